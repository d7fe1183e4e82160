// What the pages from FRAMECLOCK to HTMLTEXT say beyond their examples and
// their tables' defaults, checked against the program: each sentence is a
// small script, all built in one run of the program, whose log and cards are
// read back.
#include <gtest/gtest.h>

#include <QImage>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// The HTML files a run kept for the renderer (HTMLTEXT flag Y), joined.
QByteArray Prune3KeptHtml(const TClaimRun& r) {
  // The pages are joined in whatever order the files are listed, so checks on the result should
  // look for fragments and not for positions. A run that kept no page gives empty bytes, on which
  // a search for a fragment fails.
  QByteArray page;
  for (const QString& name : r.OtherFiles())
    if (name.endsWith(QStringLiteral(".html"))) page += r.File(name);
  return page;
}

// Each script follows kClaimSmallCard.
QList<TClaim> Prune3Claims() {
  // In the scripts for refused empty parameters, a trailing comma is what makes the last parameter
  // empty instead of absent. Where one message serves several parameters, the check counts its
  // occurrences, so adding or removing a script line means changing the expected number too.
  return {
      // ---- FRAMECLOCK ----
      {"FRAMECLOCK", "a number that is not a whole number is refused: the deck is not valid",
       "CARDS=1\n[h]=FRAMECLOCK(0,0,4,4,1,1,2.5)\n",
       ClaimLabelsRefused({QStringLiteral("Invalid FRAMECLOCK number parameter: 2.5")})},
      // ---- FRAMEHEX ----
      {"FRAMEHEX", "a negative hex size is refused: the deck is not valid", "CARDS=1\n[h]=FRAMEHEX(0,0,6,6,-1,N)\n",
       ClaimLabelsRefused({QStringLiteral("The hex size must be greater than zero")})},
      // ---- FRAMETRANS ----
      // A frame from 1 to 2 mirrored about the line x = 3, then through
      // the point 3,3.
      {"FRAMETRANS", "H mirrors about the vertical line at horiz. change, M through the point of both changes",
       "CARDS=1\n<one>=1,1,1,1\n[h]=FRAMETRANS(one,0,0,3,0,H)\n[m]=FRAMETRANS(one,0,0,3,3,M)\n[ph]=COOFRAME(h)\n"
       "[pm]=COOFRAME(m)\nLOG=1,,\"[ph] / [pm]\"\n",
       ClaimLogsLines({QStringLiteral("4,1,1,1 / 4,4,1,1")})},
      // ---- GAP ----
      {"GAP", "an empty line, fill, guideline style or guide size is refused",
       "CARDS=1\nGAP=0.3,0.3,\nGAP=0.3,0.3,OFF,\nGAP=0.3,0.3,OFF,OFF,\nGAP=0.3,0.3,OFF,OFF,CROSS,#000000,\n",
       ClaimLogsParts({QStringLiteral("Invalid gap mid-line flag <>"), QStringLiteral("Invalid gap fill flag <>"),
                       QStringLiteral("Invalid middle guideline <>"), QStringLiteral("Invalid expression <>")})},
      // Two cards of 39 pixels from the margin of 2 pixels: the second
      // starts where the first ends.
      {"GAP", "without a GAP line the cards touch",
       "CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1,#2E86C1,0\nPAGE=6,3,PORTRAIT\nMARGINS=0.1,0,0,0\n"
       "SAVEPAGES=sheet.png\n",
       [](const TClaimRun& r) {
         const QImage sheet = r.Picture(QStringLiteral("sheet_1.png"));
         // The assertion ends the check here if the sheet was not written, as the loop below would
         // otherwise read pixels of a null image.
         ASSERT_FALSE(sheet.isNull()) << r.Log();
         // The columns run from 2 to 79, the full width of both cards, along row 20, which crosses
         // them. A single white column where they meet would fail, and its number is printed. The
         // mask drops the alpha byte, which the colour constant is compared without.
         for (int x = 2; x < 2 + 2 * 39; ++x) EXPECT_EQ(sheet.pixel(x, 20) & 0xFFFFFF, kClaimBlue) << x;
       }},
      // ---- GRADIENTS ----
      {"GRADIENTS", "an empty rotation, position, factor, twist or scatter is refused",
       "CARDS=1\nGRADIENTS=1,1,\nGRADIENTS=1,1,0,N,,\nGRADIENTS=1,1,0,N,0,0,,,1\nGRADIENTS=1,1,0,N,0,0,,1,\n"
       "GRADIENTS=1,1,0,N,0,0,,1,0,\n",
       [](const TClaimRun& r) {
         // The positions are one error each.
         EXPECT_EQ(r.log.filter(QStringLiteral("Invalid expression <>")).size(), 6) << r.Log();
       }},
      // ---- GRADIENTSEQ ----
      {"GRADIENTSEQ", "a number that is a number but not whole is the wrong-function message",
       "CARDS=1\n[g]=GRADIENTSEQ(#FF0000#0000FF,2.5)\n",
       ClaimLogsParts({QStringLiteral("Wrong function <GRADIENTSEQ(gradient, number{, element})> : "
                                      "#FF0000#0000FF,2.5")})},
      // ---- GROUP ----
      {"GROUP", "an empty second parameter is refused", "CARDS=1\n[a]=GROUP(a|b,)\n",
       ClaimLogsParts({QStringLiteral("Invalid parameter <>, only COUNT (or none) are accepted")})},
      // ---- HEADER ----
      {"HEADER", "an empty alignment is refused", "CARDS=1\nPAGE=10,10,PORTRAIT\nHEADER=,Hi,\n",
       ClaimLogsParts({QStringLiteral("Invalid alignment <>, only LEFT/CENTER/RIGHT are accepted")})},
      // ---- HEXGRID ----
      {"HEXGRID", "an empty thickness is refused", "CARDS=1\nHEXGRID=1,0,0,100%,100%,0.5,,#000000,EMPTY,\n",
       ClaimLogsParts({QStringLiteral("Invalid expression <>")})},
      // ---- HTMLBORDER ----
      {"HTMLBORDER", "an empty gap or corner rounding is refused",
       "CARDS=1\nHTMLFONT=t,Arial,10,,#000000\nHTMLBORDER=t,RECTANGLE,#000000,0.1,\n"
       "HTMLBORDER=t,RECTANGLE,#000000,0.1,0,\nHTMLBORDER=t,RECTANGLE,#000000,0.1,0,0,\n"
       "HTMLBORDER=t,RECTANGLE,#000000,0.1,0,0,0,\nHTMLBORDER=t,RECTANGLE,#000000,0.1,0,0,0,0,\n",
       [](const TClaimRun& r) {
         // The first four HTMLBORDER lines each leave one gap empty, the fifth to eighth parameter
         // in turn, and give one error each. The last line fills all four with 0 and leaves the
         // ninth empty, which is the corner rounding.
         EXPECT_EQ(r.log.filter(QStringLiteral("Invalid margin <>")).size(), 4) << r.Log();
         ClaimLogsParts({QStringLiteral("Invalid corner rounding <>")})(r);
       }},
      {"HTMLBORDER", "a tag that HTMLFONT defines only after the line is warned of, on HTMLMARGINS too",
       "CARDS=1\nHTMLBORDER=t,RECTANGLE,#000000,0.1\nHTMLMARGINS=t,0\nHTMLFONT=t,Arial,30,B,#C0392B\n"
       "HTMLTEXT=1,<t>x</t>,0,0,100%,100%,#FFFFFF\n",
       [](const TClaimRun& r) {
         // One warning comes from HTMLBORDER and one from HTMLMARGINS, both written before
         // HTMLFONT. The exact count also shows that HTMLTEXT, which uses the tag after its
         // definition, adds none.
         EXPECT_EQ(r.log.filter(QStringLiteral("HTMLFONT tag not found <t>")).size(), 2) << r.Log();
       }},
      // ---- HTMLFILE ----
      {"HTMLFILE",
       "an empty angle and an empty alpha are refused",
       "CARDS=1\nHTMLFILE=1,x.html,0,0,100%,100%,#FFFFFF,\nHTMLFILE=1,x.html,0,0,100%,100%,#FFFFFF,0,,\n",
       [](const TClaimRun& r) {
         // The first line ends in an empty angle. The second gives the angle as 0, then an empty
         // flag and an empty alpha; the count of 2 means that the empty flag is not an error. The
         // script comes with its own x.html, so the refusals are not about a missing file.
         EXPECT_EQ(r.log.filter(QStringLiteral("Invalid expression <>")).size(), 2) << r.Log();
       },
       {{QStringLiteral("x.html"), QByteArrayLiteral("<p>hi</p>")}}},
      // ---- HTMLFONTSTEP ----
      {"HTMLFONTSTEP", "the step must be written; an empty width or multiple is refused",
       "CARDS=1\nHTMLFONTSTEP=1\nHTMLFONTSTEP=1,1,\nHTMLFONTSTEP=1,1,0,\n",
       [](const TClaimRun& r) {
         // The three lines differ in where they stop: the first has no second parameter at all,
         // the second has an empty third and the last an empty fourth. Only the missing one gets
         // the message of its own; the two empty ones are counted below.
         ClaimLogsParts({QStringLiteral("HTMLFONTSTEP: missing font size step (parameter 2)")})(r);
         EXPECT_EQ(r.log.filter(QStringLiteral("Invalid expression <>")).size(), 2) << r.Log();
       }},
      // ---- HTMLKEY ----
      {"HTMLKEY",
       "the htmlfont is put around the replacement, with F around the matched text only; from and to replace "
       "texts inside the match; Z keeps the replacement on one line",
       "CARDS=1\nHTMLFONT=hot,Arial,30,B,#C0392B\nHTMLKEY=1,f.re,(~~),hot,RF,~~\nHTMLKEY=1,i.e,(~~),hot,R,~~\n"
       "HTMLKEY=1,b.g,<b>~~</b>,,R,~~,u|g,0|3\nHTMLKEY=1,zap,a b,,Z\nHTMLTEXT=1,fore ice bug "
       "zap,0,0,100%,100%,#FFFFFF,0,Y\n",
       [](const TClaimRun& r) {
         // The Y at the end of HTMLTEXT makes the run keep the page, so the replacements can be
         // read as markup instead of being judged from pixels.
         const QByteArray page = Prune3KeptHtml(r);
         // This is only the tail of the span's style, as the hot font with B and #C0392B gives it.
         // Leaving out what comes before keeps the check free of how the family and size are
         // written.
         const QByteArray hot = "color: #C0392B; font-weight:bold; font-style:normal; text-decoration:none; \">";
         // With F the brackets of the replacement (~~) stay outside the span and only the matched
         // "fore" is inside it. The "ice" key has no F, so there the span holds the brackets as
         // well.
         EXPECT_TRUE(page.contains("(<span style=") && page.contains(hot + "fore</span>)")) << page.toStdString();
         EXPECT_TRUE(page.contains(hot + "(ice)</span>")) << page.toStdString();
         // The key b.g matches "bug", which takes the place of ~~ in the replacement. The lists
         // u|g and 0|3 then turn u into 0 and g into 3, giving b03. No htmlfont is named, so no
         // span stands between the b tags and the text.
         EXPECT_TRUE(page.contains("<b>b03</b>")) << page.toStdString();
         EXPECT_TRUE(page.contains("<nobr>a b</nobr>")) << page.toStdString();
       }},
      // ---- HTMLTEXT ----
      {"HTMLTEXT", "the program's own renderer does not fit by J or G, and says so",
       "CARDS=1\nHTMLFONT=body,Arial,30,,#202020\nHTMLTEXT=1,Draw two cards.,0,0,100%,100%,#FFFFFF,0,J,100,body\n"
       "HTMLTEXT=1,Draw two cards.,0,0,100%,100%,#FFFFFF,0,G,100,body\n",
       [](const TClaimRun& r) {
         // The message names J for both lines, so the G line is covered by the count of 2 and not
         // by a text of its own.
         EXPECT_EQ(
             r.log.filter(QStringLiteral("The J flag cannot be used with the internal engine in HTMLTEXT")).size(), 2)
             << r.Log();
       }},
      // ---- HTMLMARGINS ----
      {"HTMLMARGINS", "an empty margin, line spacing, cell size, stretch or angle is refused",
       "CARDS=1\nHTMLFONT=t,Arial,10,,#000000\nHTMLMARGINS=t,0,\nHTMLMARGINS=t,0,0,\nHTMLMARGINS=t,0,0,0,\n"
       "HTMLMARGINS=t,0,0,0,0,TOP,\nHTMLMARGINS=t,0,0,0,0,TOP,100,\nHTMLMARGINS=t,0,0,0,0,TOP,100,0,\n"
       "HTMLMARGINS=t,0,0,0,0,TOP,100,0,0,\nHTMLMARGINS=t,0,0,0,0,TOP,100,0,0,100,\n"
       "HTMLMARGINS=t,0,0,0,0,TOP,100,0,0,100,100,\n",
       [](const TClaimRun& r) {
         // Nine lines each leave one parameter empty: three are margins, three are reported as
         // expressions, and line spacing, cell width and cell height have messages of their own.
         // Together that is 3 + 3 + 3, so every line is accounted for.
         EXPECT_EQ(r.log.filter(QStringLiteral("Invalid margin <>")).size(), 3) << r.Log();
         EXPECT_EQ(r.log.filter(QStringLiteral("Invalid expression <>")).size(), 3) << r.Log();
         ClaimLogsParts({QStringLiteral("Invalid line spacing <>"), QStringLiteral("Invalid cell width <>"),
                         QStringLiteral("Invalid cell height <>")})(r);
       }},
  };
}

// The GAP lines' sheet of two small cards, 2 pixels from the left edge.
QString Prune3GapSheet(const QString& gap) {
  // The call to arg binds to the literal alone, before the +, so percent signs in kClaimSmallCard
  // are not touched. The gap is put in as text, which lets a caller pass a unit with it; the
  // second gap stays 0.
  return kClaimSmallCard + QStringLiteral(
                               "CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1,#2E86C1,0\nPAGE=6,3,PORTRAIT\n"
                               "MARGINS=0.1,0,0,0\nGAP=%1,0\nSAVEPAGES=sheet.png\n")
                               .arg(gap);
}

// How many pixels of the picture are not white.
int Prune3Ink(const QImage& image) {
  // A null picture has no rows and counts as 0, the same as a blank one, so a caller has to check
  // for null first where the difference matters.
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += (image.pixel(x, y) & 0xFFFFFF) != kClaimWhite ? 1 : 0;
  return ink;
}

// An HTML text on a card of its own.
QString Prune3Html(const QString& text) {
  // Unlike the claims above, this script does not start from kClaimSmallCard but sets its own
  // card, 4 by 2 at 100 DPI. The text goes in as a parameter of HTMLTEXT, so a comma in it would
  // be read as a separator.
  return QStringLiteral(
             "CARDSIZE=4,2\nDPI=100\nBORDER=NONE\nCARDS=1\nHTMLFONT=b,Arial,30,,#000000\n"
             "HTMLTEXT=1,%1,0,0,100%,100%,#FFFFFF,0,,100,b\n")
      .arg(text);
}

// A conic gradient drawn under a seed after the GRADIENTS lines.
QString Prune3Gradient(const QString& lines) {
  // The seed is the same in every script, as the cards of different runs are compared pixel by
  // pixel. The lines passed in must each end with a line break, or RECTANGLE would be joined to
  // the last of them.
  return kClaimSmallCard + QStringLiteral("CARDS=1\nSEED=5\n") + lines +
         QStringLiteral("RECTANGLE=1,0,0,100%,100%,#FFFFFF,#FF0000#0000FF#00FF00@364,0\n");
}

// Claims read from the runs of several scripts.
QList<TClaimGroup> Prune3Groups() {
  // Each entry lists whole scripts, and its check gets their runs in the same order, so r[0]
  // belongs to the first script. These scripts do not pass through ClaimsAfter, so the helpers
  // above must supply the card setup themselves.
  return {
      {"GRADIENTS",
       "a later line of the card that leaves the scatter and the map out keeps what the earlier line set",
       {Prune3Gradient(QStringLiteral("GRADIENTS=1,1,0,N,0,0,,1,0,40,9A\nGRADIENTS=1,1\n")),
        Prune3Gradient(QStringLiteral("GRADIENTS=1,1,0,N,0,0,,1,0,40,9A\n")),
        Prune3Gradient(QStringLiteral("GRADIENTS=1,1,0,N,0,0,,1,0,0,9A\n")),
        Prune3Gradient(QStringLiteral("GRADIENTS=1,1,0,N,0,0,,1,0,40\n"))},
       [](const QList<TClaimRun>& r) {
         // Two null pictures compare equal, so without this the comparison below would pass when
         // neither card was drawn.
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // Run 0 adds the short line GRADIENTS=1,1 to what run 1 has, so equal cards mean the
         // short line reset nothing. Run 2 has a scatter of 0 instead of 40 and run 3 leaves out
         // 9A; both must look different, or the equality would prove nothing about that value.
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log();
         // Both matter.
         EXPECT_NE(r[1].Card(1), r[2].Card(1)) << r[2].Log();
         EXPECT_NE(r[1].Card(1), r[3].Card(1)) << r[3].Log();
       }},
      {"HTMLTEXT",
       "<u> underlines; a character code such as &#x2665; writes its character",
       {Prune3Html(QStringLiteral("old")), Prune3Html(QStringLiteral("<u>old</u>")),
        Prune3Html(QStringLiteral("&#x2665;")), Prune3Html(QStringLiteral("\u2665"))},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // Both runs draw the same word with the same font, so the extra ink can only come from
         // the underline.
         EXPECT_GT(Prune3Ink(r[1].Card(1)), Prune3Ink(r[0].Card(1))) << r[1].Log();
         // The heart must leave some ink, as the equality below would also hold for two blank
         // cards if the character were not drawn at all.
         EXPECT_GT(Prune3Ink(r[3].Card(1)), 0) << r[3].Log();
         EXPECT_EQ(r[2].Card(1), r[3].Card(1)) << r[2].Log();
       }},
      {"GAP",
       "a gap takes its own unit: 5.08mm and 0.2in lay out as 0.508 cm",
       {Prune3GapSheet(QStringLiteral("0.508")), Prune3GapSheet(QStringLiteral("5.08mm")),
        Prune3GapSheet(QStringLiteral("0.2in"))},
       [](const QList<TClaimRun>& r) {
         // The plain number is the reference: 5.08 mm is 0.508 cm and 0.2 x 2.54 is 0.508 cm too.
         // Equal sheets alone would also result if all three gaps were ignored, so the last check
         // reads column 46, five past the first card's end at 41, and expects white.
         const QImage cm = r[0].Picture(QStringLiteral("sheet_1.png"));
         ASSERT_FALSE(cm.isNull()) << r[0].Log();
         EXPECT_EQ(r[1].Picture(QStringLiteral("sheet_1.png")), cm) << r[1].Log();
         EXPECT_EQ(r[2].Picture(QStringLiteral("sheet_1.png")), cm) << r[2].Log();
         // The second card starts past the gap.
         EXPECT_EQ(cm.pixel(2 + 39 + 5, 20) & 0xFFFFFF, kClaimWhite) << r[0].Log();
       }},
  };
}

}  // namespace

TEST(Prune3Claims, PagesSayWhatTheProgramDoes) {
  const QString work = FreshScratchFolder(QStringLiteral("prune3_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, Prune3Claims()), work + QStringLiteral("/one"));
  // The groups build in a folder beside that of the single claims, so the files of the two sets do
  // not mix.
  CheckClaimGroups(Prune3Groups(), work + QStringLiteral("/groups"));
}
