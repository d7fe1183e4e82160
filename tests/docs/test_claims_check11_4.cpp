// What the pages of GRADIENTSEQ, COLORS, TOKEN, HTMLMARGINS, HTMLFILE,
// FONTCHANGE, SYMBOL and PATTERN say, checked against the program by an
// eleventh check of random pages. Where the words read wider than the program
// or left an edge open (the colours that do not read a register, a register
// or a blank in GRADIENTSEQ's gradient, a random register, a "%" sample, a
// turned HTML page cut to its box, a paragraph's size at any DPI, a line above
// FONTCHANGE, a code covering the codes before it, PATTERN's missing picture
// and tiny copies, where the rich-text renderer starts) the page now says what
// the program does.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "ClaimScripts.h"
#include "ClaimTable.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// An HTML file of one black block as high as a page, and one of a paragraph
// given no size, and the same paragraph with a size.
const QByteArray kCheck114BlockHtml = "<div style=\"background-color: #000000; height: 2000px\">&nbsp;</div>";
// With no size of its own the paragraph takes whatever the program gives it, which is what the
// HTMLFILE claim measures at two resolutions.
const QByteArray kCheck114ParagraphHtml = "<p>MMMM</p>";
// The same letters as above, so that a difference in the width of the ink comes from the CSS size.
const QByteArray kCheck114SizedParagraphHtml = "<style>p { font-size: 16px }</style><p>MMMM</p>";

// A picture of 20 pixels, red all over, as PNG bytes.
QByteArray Check114RedPng() {
  // Format_RGB32 has no transparency, so a copy that is drawn puts down plain red pixels that can
  // be counted.
  QImage square(20, 20, QImage::Format_RGB32);
  square.fill(kClaimRed);
  return ClaimPngBytes(square);
}

// The words of a logged line that starts with `start`, split at blanks
// (empty when there is none).
QStringList Check114LoggedWords(const TClaimRun& r, const QString& start) {
  // Only the first matching line is used. `start` must include the blank after it, or the first
  // word of the result would be empty.
  for (const QString& line : r.log)
    if (line.startsWith(start)) return line.mid(start.size()).split(u' ');
  return {};
}

// Claims that each follow a small card of one card.
QList<TClaim> Check114Claims() {
  // These scripts have no card lines of their own; the test puts them in front. In the first claim
  // element 1 of 2 is the second half of the gradient, so it begins midway: from black to #0000FF
  // that is #000080, from #FF0000 it is #800080. ZZZZZZ was set to red, so the black start shows
  // that the register was not read, while the label in `d` was.
  return {
      // ---- GRADIENTSEQ ----
      {"GRADIENTSEQ",
       "a register reads as black; short colours or a blank give an empty result; a label holding a colour is read",
       "COLORS=1,#FF0000\n[r]=#FF0000\n[a]=GRADIENTSEQ(#ZZZZZZ#0000FF,2,1)\n[b]=GRADIENTSEQ(#F00#00F,2)\n"
       "[c]=GRADIENTSEQ(#FF0000 #0000FF,2)\n[d]=GRADIENTSEQ([r]#0000FF,2,1)\nLOG=1,,a<[a]> b<[b]> c<[c]> d<[d]>\n",
       ClaimLogsLines({QStringLiteral("a<#000080#0000FF> b<> c<> d<#800080#0000FF>")})},
      {"GRADIENTSEQ", "a colour written with an opacity, first or last, is refused and the deck is not valid",
       "[a]=GRADIENTSEQ(#FF000080#0000FF,2)\n[b]=GRADIENTSEQ(#FF0000#0000FF80@90,2,1)\n",
       ClaimLabelsRefused({QStringLiteral("Wrong function <GRADIENTSEQ(gradient, number{, element})> : "
                                          "#FF000080#0000FF,2"),
                           QStringLiteral("Wrong function <GRADIENTSEQ(gradient, number{, element})> : "
                                          "#FF0000#0000FF80@90,2,1")})},
      // ---- COLORS ----
      {"COLORS",
       "HTMLFONT's colour and the backgrounds of HTMLTEXT and HTMLFILE draw a register black, a label in its colour",
       "COLORS=1,#C0392B\n[red]=#C0392B\nHTMLFONT=f,DejaVu Sans,8,,#ZZZZZZ\n"
       "HTMLTEXT=1,<f>x</f>,0,0,50%,50%,#ZZZZZZ\nHTMLTEXT=1,<f>x</f>,50%,0,50%,50%,[red]\n"
       "HTMLFILE=1,page.html,0,50%,50%,50%,#ZZZZZZ\nHTMLFILE=1,page.html,50%,50%,50%,50%,[red]\n",
       ClaimCardPixels({{1, 10, 40, 0x000000}, {1, 90, 40, kClaimRed}, {1, 10, 90, 0x000000}, {1, 90, 90, kClaimRed}}),
       {{QStringLiteral("page.html"), QByteArray(" ")}}},
      {"COLORS", "a sample point may be written in % of the card",
       "RECTANGLE=1,0,0,50%,100%,#C0392B,#C0392B,0\nRECTANGLE=1,50%,0,50%,100%,#2E86C1,#2E86C1,0\n"
       "COLORS=1,#75%ç50%,#25%ç50%\nLOG=1,,#ZZZZZZ #YYYYYY\n",
       ClaimLogsLines({QStringLiteral("#2E86C1 #C0392B")})},
      {"COLORS", "a register set to #HHHHHH is random at each reading; #HHHHHH+0 stores one colour",
       "COLORS=1,#HHHHHH,#HHHHHH+0\nLOG=1,,random #ZZZZZZ #ZZZZZZ #ZZZZZZ #YYYYYY #YYYYYY\n",
       [](const TClaimRun& r) {
         // The logged line reads the first register three times and the second one twice, which
         // makes five words.
         const QStringList words = Check114LoggedWords(r, QStringLiteral("random "));
         // Stops before words[4] is read from a shorter list, which is what a missing line would
         // give.
         ASSERT_EQ(words.size(), 5) << r.Log();
         // Fails only when all three readings agree. Two random colours may happen to match, and a
         // third reading makes a chance failure far less likely.
         EXPECT_FALSE(words[0] == words[1] && words[1] == words[2]) << r.Log();
         // The +0 fixes the colour when the register is set, so both readings must be the same.
         EXPECT_EQ(words[3], words[4]) << r.Log();
       }},
      // ---- PATTERN ----
      {"PATTERN", "a missing picture is repeated as a placeholder, with a warning and no error",
       "PATTERN=1,nothere.png,3,0,0,100%,100%,0.5,0.5\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("warning: Create placeholder image for file <nothere.png>")})(r);
         // The missing file may be logged as a warning but not as an error, so no line may contain
         // `error:`.
         EXPECT_TRUE(r.log.filter(QStringLiteral("error:")).isEmpty()) << r.Log();
         // Fewer white pixels than the card has means that something was drawn. How the
         // placeholder looks is left open.
         EXPECT_LT(ClaimColourCount(r.Card(1), kClaimWhite), r.Card(1).width() * r.Card(1).height()) << r.Log();
       }},
      {"PATTERN",
       "a size that comes to 0 pixels is refused as equal to zero, a negative one as less; once for every copy",
       "PATTERN=1,red.png,3,0,0,100%,100%,0.02,0.5\nPATTERN=1,red.png,2,0,0,100%,100%,-0.5,0.5\n",
       [](const TClaimRun& r) {
         // 0.02 cm at 50 DPI is about 0.4 pixel, which comes to 0. The line asks for 3 copies and
         // the message is expected once for each.
         EXPECT_EQ(r.log.filter(QStringLiteral("Pattern size equal to zero")).size(), 3) << r.Log();
         // The second PATTERN line asks for 2 copies with a negative width, so this message comes
         // twice and does not mix with the one above.
         EXPECT_EQ(r.log.filter(QStringLiteral("Pattern size less than zero")).size(), 2) << r.Log();
         // The picture is supplied with the claim and is red all over, so a single copy drawn in
         // spite of the messages would show.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
       },
       {{QStringLiteral("red.png"), Check114RedPng()}}},
  };
}

// Claims whose runs are compared, each on cards of their own.
QList<TClaimGroup> Check114Groups() {
  // Groups bring their own card lines, since the test puts none in front of them as it does for
  // the single claims.
  const QString card = QStringLiteral("CARDSIZE=3,3\nDPI=100\nBORDER=NONE\n");
  // The font text goes in front of the HTMLFILE line because only a FONT line above it counts for
  // the page. Left empty, it gives a script without a FONT line.
  const auto htmlFile = [](int dpi, const char* file, const char* font = "") {
    // The first arg() fills %1. The second takes both strings at once and fills %2 and %3 by
    // number, not by their place in the text, where %3 comes first. The percent signs of the box
    // are followed by a comma or a line end and are left alone.
    return QStringLiteral("CARDSIZE=6,4\nDPI=%1\nBORDER=NONE\nCARDS=1\n%3HTMLFILE=1,%2,0,0,100%,100%\n")
        .arg(dpi)
        .arg(QLatin1String(file), QLatin1String(font));
  };
  // Both files go with every script of the first HTMLFILE group, and each script names the one it
  // draws.
  const TClaimFiles paragraphs = {{QStringLiteral("plain.html"), kCheck114ParagraphHtml},
                                  {QStringLiteral("sized.html"), kCheck114SizedParagraphHtml}};
  return {
      // ---- SYMBOL ----
      {"SYMBOL",
       "codes are cut into threes in either case; a frame drawn later covers the codes before it with its fill",
       {card + QStringLiteral("CARDS=6\n"
                              "SYMBOL=1,XYZ,0.5,0.7,2,1.4,#000000,#85C1E9,0.05\n"
                              "SYMBOL=2,INF MTN,0.5,0.7,2,1.4,#000000,#85C1E9,0.05\n"
                              "SYMBOL=3,INFXYZ,0.5,0.7,2,1.4,#000000,#85C1E9,0.05\n"
                              "SYMBOL=4,INF,0.5,0.7,2,1.4,#000000,,0.05\n"
                              "SYMBOL=5,INFXYZ,0.5,0.7,2,1.4,#000000,,0.05\n"
                              "SYMBOL=6,inf,0.5,0.7,2,1.4,#000000,,0.05\n")},
       [](const QList<TClaimRun>& r) {
         // The first list holds cards that must be alike, the second cards that must differ. Cards
         // 1 to 3 have a fill, so what INF draws on 2 and 3 is covered and they match card 1,
         // which lacks it. Cards 4 to 6 have none: INF stays visible under XYZ, and small letters
         // give the same symbol. Cards 1 and 4 must differ, or the matches could come from blank
         // cards.
         ClaimCardsAlike({{1, 2}, {1, 3}, {4, 5}, {4, 6}}, {{1, 4}})(r[0]);
       }},
      // ---- HTMLFILE ----
      {"HTMLFILE",
       "a paragraph without a font takes the last FONT line's and grows with the DPI; without a FONT line it keeps "
       "its pixels at any DPI; one given a size in the file's CSS grows with the DPI",
       {htmlFile(100, "plain.html"), htmlFile(300, "plain.html"), htmlFile(100, "sized.html"),
        htmlFile(300, "sized.html"), htmlFile(100, "plain.html", "FONT=DejaVu Serif,30,T,#C0392B\n"),
        htmlFile(300, "plain.html", "FONT=DejaVu Serif,30,T,#C0392B\n")},
       [](const QList<TClaimRun>& r) {
         // ink[i] belongs to script i: plain at 100 and 300 DPI, sized at 100 and 300, then plain
         // with a FONT line at 100 and 300.
         QList<QRect> ink;
         for (const TClaimRun& run : r) ink << ClaimInkBounds(run.Card(1));
         // An empty rectangle has width 0, and the comparisons below would pass with widths of 0.
         // So all runs are checked for ink first.
         for (int i = 0; i < r.size(); ++i) ASSERT_FALSE(ink[i].isEmpty()) << i << r[i].Log();
         // No size and no FONT line: three times the DPI leaves the width as it was, with 2 pixels
         // allowed for rounding.
         EXPECT_LE(qAbs(ink[1].width() - ink[0].width()), 2) << r[1].Log();
         // From 100 to 300 DPI the ink should grow about three times. Asking for twice leaves room
         // for rounding and for how letters are fitted to pixels.
         EXPECT_GE(ink[3].width(), 2 * ink[2].width()) << r[3].Log();
         // The file sets no colour, so red letters can only come from the FONT line.
         EXPECT_GT(ClaimColourCount(r[4].Card(1), kClaimRed), 0) << r[4].Log();
         // 30 points at 100 DPI are about 42 pixels, far more than the size a paragraph gets
         // without a FONT line. This shows that the size is taken over along with the colour.
         EXPECT_GE(ink[4].width(), 2 * ink[0].width()) << r[4].Log();
         EXPECT_GE(ink[5].width(), 2 * ink[4].width()) << r[5].Log();
       },
       paragraphs},
      {"HTMLFILE",
       "a turned page is cut to the box",
       {QStringLiteral("CARDSIZE=4,4\nDPI=100\nBORDER=NONE\nCARDS=1\nRECTANGLE=1,0,0,100%,100%,#2E86C1,#2E86C1\n"
                       "HTMLFILE=1,block.html,25%,25%,50%,50%,#FFFFFF,45\n")},
       [](const QList<TClaimRun>& r) {
         // The box reaches from 25% to 75%. Turned by 45 degrees, its corners would lie about 35%
         // from the centre, at 15% and 85%, so the points at 20% and 80% would be covered if the
         // page were not cut. They must keep the blue of the rectangle below, and the black centre
         // shows that the page was drawn.
         ClaimCardPixels({{1, 50, 50, 0x000000},
                          {1, 50, 20, kClaimBlue},
                          {1, 20, 50, kClaimBlue},
                          {1, 80, 50, kClaimBlue},
                          {1, 50, 80, kClaimBlue}})(r[0]);
       },
       {{QStringLiteral("block.html"), kCheck114BlockHtml}}},
      // ---- HTMLMARGINS ----
      {"HTMLMARGINS",
       "the rich-text renderer starts at the box's left edge, the program's renderer inside it",
       {QStringLiteral("CARDSIZE=6,4\nDPI=100\nBORDER=NONE\nCARDS=2\nHTMLFONT=b,DejaVu Sans,14,,#000000\n"
                       "HTMLMARGINS=b,0,0,0,0\nHTMLTEXT=1,<b>MMMM</b>,0,0,100%,100%,#FFFFFF,0,I\n"
                       "HTMLTEXT=2,<b>MMMM</b>,0,0,100%,100%,#FFFFFF,0,A\n")},
       [](const QList<TClaimRun>& r) {
         EXPECT_LE(ClaimInkBounds(r[0].Card(1)).left(), 3) << r[0].Log();
         EXPECT_GE(ClaimInkBounds(r[0].Card(2)).left(), 20) << r[0].Log();
       }},
  };
}

}  // namespace

TEST(Check11P4Claims, WhatThePagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("check11_4_claims"));
  // Puts the card lines in front of each claim's script. At 50 DPI the card is 39 pixels a side,
  // on which the sizes in the PATTERN claim depend.
  const QList<TClaim> claims =
      ClaimsAfter(QStringLiteral("CARDSIZE=2,2\nDPI=50\nBORDER=NONE\nCARDS=1\n"), Check114Claims());
  CheckClaims(claims, work + QStringLiteral("/one"));
  CheckClaimGroups(Check114Groups(), work + QStringLiteral("/groups"));
}

// FONTCHANGE: the line above it draws as the replacement does, and a chain of
// two replacements stops at the first.
TEST(Check11P4Claims, FontChangeAboveAndChained) {
  const QString work = FreshScratchFolder(QStringLiteral("check11_4_fonts"));
  QString failure;
  const QString card = QStringLiteral("CARDSIZE=4,2\nDPI=50\nBORDER=NONE\nCARDS=1\n");
  // The runs come back in the order of the scripts: 0 above, 1 serif, 2 chain, 3 mono. Runs 1 and
  // 3 name their font directly and are the pictures the other two are compared with.
  const QList<TClaimRun> runs = RunClaimScripts(
      {{QStringLiteral("above"),
        card + QStringLiteral("FONT=Nowhere Face,30,T,#000000\nTEXT=1,Wg,0,0,100%,100%,CENTER,CENTER\n"
                              "FONTCHANGE=Nowhere Face,DejaVu Serif\n"),
        {}},
       {QStringLiteral("serif"),
        card + QStringLiteral("FONT=DejaVu Serif,30,T,#000000\nTEXT=1,Wg,0,0,100%,100%,CENTER,CENTER\n"),
        {}},
       {QStringLiteral("chain"),
        card + QStringLiteral("FONTCHANGE=Arial,DejaVu Serif\nFONTCHANGE=DejaVu Serif,DejaVu Sans Mono\n"
                              "FONT=Arial,30,T,#000000\nTEXT=1,Wg,0,0,100%,100%,CENTER,CENTER\n"),
        {}},
       {QStringLiteral("mono"),
        card + QStringLiteral("FONT=DejaVu Sans Mono,30,T,#000000\nTEXT=1,Wg,0,0,100%,100%,CENTER,CENTER\n"),
        {}}},
      work, &failure);
  // A failed start may leave fewer runs than scripts, so the indexes below are used only after
  // this.
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  // The FONT line is checked before the FONTCHANGE below it is read, so the unknown face is still
  // reported. The text stops at `using <`, which leaves the name of the substitute open.
  EXPECT_TRUE(runs[0].Logged(QStringLiteral("warning: Unknown font <Nowhere Face>, using <"))) << runs[0].Log();
  ASSERT_FALSE(runs[1].Card(1).isNull()) << runs[1].Log();
  // In spite of that warning the card is drawn with the replacement, exactly as if the FONT line
  // had named DejaVu Serif.
  EXPECT_EQ(runs[0].Card(1), runs[1].Card(1)) << runs[0].Log();
  // Arial becomes DejaVu Serif and stays so, although another line replaces DejaVu Serif by DejaVu
  // Sans Mono.
  EXPECT_EQ(runs[2].Card(1), runs[1].Card(1)) << runs[2].Log();
  // The two faces must look different here. If both fell back to one font, the chain would match
  // the serif card whichever replacement it ended with.
  EXPECT_NE(runs[3].Card(1), runs[1].Card(1)) << runs[3].Log();
}

// TOKEN: a register in its colours is read when the script is checked, so a
// COLORS line above it does not reach it; a colour name is read.
TEST(Check11P4Claims, TokenColoursReadNoRegisterSetByTheBuild) {
  // Builds a table with one token in the given pair of colours and returns a pixel that shows the
  // second of them. The COLORS line stands above the TOKEN line, so the register is already set in
  // script order.
  const auto tokenBack = [](const QString& colours) {
    TClaimTable table;
    const QString script =
        QStringLiteral("CARDSIZE=2,3\nCARDS=1\nDPI=100\nCOLORS=,#C0392B\nTOKEN=a,40,40,%1,1,50,50\n").arg(colours);
    if (!table.Build(script, QStringLiteral("check11_4_token"))) {
      ADD_FAILURE() << script.toStdString() << table.Log();
      // The lambda returns a value, so the ASSERT macros cannot be used in it. This colour is none
      // of the expected ones, and the comparison below fails as well as the reported build.
      return QRgb(0x123456);
    }
    // The table is laid out before its objects are searched, and the token's picture is read from
    // the object found.
    TClaimTable::LayTable(800, 600);
    for (const auto& o : ProgramTable().Objects())
      if (o->Kind == TTableKind::Token) return ClaimPixel(o->Picture, 0.15, 0.15);
    // Reached when the build succeeded but no object on the table is a token.
    ADD_FAILURE() << "no token: " << script.toStdString();
    return QRgb(0x123456);
  };
  // The register holds #C0392B by the COLORS line, so black shows that the token did not get it.
  EXPECT_EQ(tokenBack(QStringLiteral("#FFFFFF,#ZZZZZZ")), 0x000000u);
  // A name in the same place gives its own colour, which shows that the pixel follows this
  // parameter and the black above is not just what a token has there.
  EXPECT_EQ(tokenBack(QStringLiteral("#FFFFFF,navy")), 0x000080u);
}

// The words the claims above hold the pages to.
TEST(Check11P4Claims, PagesSayWhatTheProgramDoes) {
  const THelpPage colors = ClaimHelpPage(QStringLiteral("COLORS"));
  // A sentence that promises too much must be absent, and the ones below that limit it present.
  // The register claims and the token test above are what these words rest on.
  EXPECT_FALSE(colors.Description.contains(QStringLiteral("Any later colour parameter can then name a register")));
  EXPECT_TRUE(colors.Description.contains(QStringLiteral("so a register there draws black")));
  EXPECT_TRUE(colors.Description.contains(QStringLiteral("before any COLORS line has run")));
  const QString colorsTable = colors.Section(QStringLiteral("Parameters"));
  EXPECT_FALSE(colorsTable.contains(QStringLiteral("takes the pixel at 2, 3")));
  // The ç belongs to the way a sample point is written, as in the script above, so this file has
  // to stay in UTF-8 for the search to match.
  EXPECT_TRUE(colorsTable.contains(QStringLiteral("`#50%ç50%` the card's middle")));
  EXPECT_TRUE(colorsTable.contains(QStringLiteral("gives a new random colour at each reading")));
  const THelpPage token = ClaimHelpPage(QStringLiteral("TOKEN"));
  EXPECT_TRUE(token.Section(QStringLiteral("Parameters"))
                  .contains(QStringLiteral("is read when the script is checked, before any COLORS line has run")));
  const THelpPage sequence = ClaimHelpPage(QStringLiteral("GRADIENTSEQ"));
  const QString sequenceTable = sequence.Section(QStringLiteral("Parameters"));
  // These two gradients are the ones that give an empty result in claims `b` and `c`.
  EXPECT_TRUE(sequenceTable.contains(QStringLiteral("and so do `#F00#00F` and `#FF0000 #0000FF`")));
  EXPECT_TRUE(sequence.Section(QStringLiteral("Messages"))
                  .contains(QStringLiteral("written with an opacity, as eight hexadecimal digits")));
  EXPECT_TRUE(sequenceTable.contains(QStringLiteral("(`#ZZZZZZ`) or a colour letter is read as black")));
  const THelpPage file = ClaimHelpPage(QStringLiteral("HTMLFILE"));
  EXPECT_TRUE(file.Description.contains(QStringLiteral("that keeps the same number of pixels at any DPI")));
  EXPECT_TRUE(
      file.Description.contains(QStringLiteral("the font of the last [FONT](FONT.md) line above the HTMLFILE line")));
  const QString fileTable = file.Section(QStringLiteral("Parameters"));
  EXPECT_TRUE(fileTable.contains(QStringLiteral("the page is turned about the box's centre and cut to the box")));
  EXPECT_TRUE(fileTable.contains(QStringLiteral("(`#ZZZZZZ`) draws black")));
  const THelpPage change = ClaimHelpPage(QStringLiteral("FONTCHANGE"));
  // The page may not give the early check as if it kept the lines above out of the replacement,
  // since the font test shows that such a line draws with it.
  EXPECT_FALSE(change.Description.contains(QStringLiteral("(the lines above it are checked before it is read)")));
  EXPECT_TRUE(change.Description.contains(QStringLiteral("but it too draws with the replacement")));
  EXPECT_TRUE(change.Description.contains(QStringLiteral("a replacement is not replaced again")));
  const THelpPage symbol = ClaimHelpPage(QStringLiteral("SYMBOL"));
  EXPECT_TRUE(symbol.Description.contains(QStringLiteral("over what the codes before it drew")));
  const QString patternMessages = ClaimHelpPage(QStringLiteral("PATTERN")).Section(QStringLiteral("Messages"));
  EXPECT_TRUE(patternMessages.contains(QStringLiteral("- `Create placeholder image for file <...>`")));
  EXPECT_TRUE(patternMessages.contains(QStringLiteral("so small that it comes to 0 pixels of the card")));
  // Searches the bytes of the page's file itself instead of a section of a help page. The path
  // climbs from the test data folder to docs/help, so moving either folder breaks it.
  EXPECT_TRUE(ClaimFileBytes(plyvane::test::DataPath(QStringLiteral("../../docs/help/HTMLMARGINS.md")))
                  .contains("The rich-text renderer (flag I) starts at the box's left edge"));
}
