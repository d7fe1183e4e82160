// What the pages of HTMLTEXT and the pages after it say a parameter does at
// its edges (empty, 0, negative, a word where a number goes, beyond a limit),
// checked against the program: each claim is a small script, all built in
// one run of the program, whose log and cards are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "ClaimScripts.h"
#include "ClaimTable.h"
#include "TestSupport.h"
#include "export/u_TgcSession.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_TColor.h"

using plyvane::test::FreshScratchFolder;

namespace {

// What the program's own renderer paints for a background it cannot read as a colour, so it stands
// for a failed reading and not for a colour the script asked for.
constexpr QRgb kEdges0Black = 0x000000;
// The value of the CSS colour name deepskyblue, expected for the name in one word and, with the
// rich-text renderer, in three.
constexpr QRgb kEdges0SkyBlue = 0x00BFFF;

// The cards of a run, each present.
QList<QImage> Edges0Cards(const TClaimRun& r, int count) {
  // Card n lands at index n - 1, so cards[0] in the checks below is card 1 of the script. The list
  // gets an entry even for a missing card, which keeps every index below count valid.
  QList<QImage> cards;
  for (int n = 1; n <= count; ++n) {
    cards.append(r.Card(n));
    // Two null QImages compare equal, so without this line a check such as cards[1] == cards[0]
    // would pass for a run that drew neither card.
    EXPECT_FALSE(cards.last().isNull()) << "card " << n << r.Log();
  }
  return cards;
}

// The line ran without a refusal: no "error" in the log.
void Edges0NoError(const TClaimRun& r) {
  // The search ignores case and reports each matching line by itself. Checks that expect a warning
  // or a refusal look for its text with ClaimLogsParts instead of calling this.
  for (const QString& line : r.log)
    EXPECT_FALSE(line.contains(QStringLiteral("error"), Qt::CaseInsensitive)) << r.Log();
}

// A text box over the whole small card with the rich-text renderer, drawn on
// card n with the background, the text and the parameters after the flags.
QString Edges0Html(int card, const QString& background, const QString& text = QStringLiteral("."),
                   const QString& flags = QStringLiteral("I"), const QString& rest = QStringLiteral("100")) {
  // The background comes before the text in the arguments but after it in the script. The first
  // arg() fills %1 and the second fills the other four in one pass, so a percent sign inside the
  // text is not taken for a marker. Edges0Html(1, "#F00", ".", "A") gives
  // HTMLTEXT=1,.,0,0,100%,100%,#F00,0,A,100.
  return QStringLiteral("HTMLTEXT=%1,%2,0,0,100%,100%,%3,0,%4,%5\n").arg(card).arg(text, background, flags, rest);
}

// A red section of track of 1 cm (or `width`) on card n with the lanes and
// spaces given ("2,3").
QString Edges0Track(int card, const QString& lanesSpaces, const QString& width = QStringLiteral("1")) {
  // lanesSpaces holds two parameters in one string, comma included: Edges0Track(6, "2,2.6") ends
  // in 1,#C0392B,2,2.6,SE, with 1 as the track width. The SE at the end closes both ends of the
  // section.
  return QStringLiteral("TRACKRECT=%1,0.2,0.2,1.4,1,%2,#C0392B,%3,SE\n").arg(card).arg(width, lanesSpaces);
}

// A black "Ho" over the small card on card n, with the parameters after
// the box.
QString Edges0Text(int card, const QString& rest) {
  // The FONT line is repeated before each TEXT because TEXT names no font itself. The parameters
  // in rest start at the horizontal alignment, so "CENTER,CENTER,0,100" ends with the alpha.
  return QStringLiteral("FONT=Arial,20,,#000000\nTEXT=%1,Ho,0,0,100%,100%,%2\n").arg(card).arg(rest);
}

// The grey level (0 black to 255 white) of the darkest pixel of a picture.
int Edges0Darkest(const QImage& image) {
  // Starting at white means that a picture without pixels gives 255. The checks use the result to
  // tell solid black letters from faint ones.
  int darkest = 255;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

// A rich text "x" in a box at 0.5 cm from the top left corner on card n,
// with the size and the parameters after it ("1,1,#C0392B").
QString Edges0Rtf(int card, const QString& rest) {
  // After the C++ escapes the script holds "{\rtf1 x}" in double quotes, a very small RTF
  // document. The width and the height are the first two values of rest, so a claim can make them
  // 0 or negative.
  return QStringLiteral("RTFTEXT=%1,\"{\\rtf1 x}\",0.5,0.5,%2\n").arg(card).arg(rest);
}

// A circular outlined text on card n with that circle offset.
QString Edges0Circle(int card, const QString& offset) {
  // The text runs in a circle through flag C of the FONT line, which the claim has to write before
  // these lines. The 0.02 in front of the offset is the outline width.
  return QStringLiteral("TEXT=%1,Hello world,0,0,100%,100%,CENTER,CENTER,0,100,0.02,%2,0\n").arg(card).arg(offset);
}

// Each script follows kClaimSmallCard.
QList<TClaim> Edges0Claims() {
  // Defines the tag tx alone, so that in the claim about unknown tags "100,nope" fails on the main
  // tag, while "100,tx,none" gets past it and fails on the paragraph tag.
  const QString fonts = QStringLiteral("HTMLFONT=tx,Arial,14,,#000000\n");
  // Painted under the text boxes. Where a box draws nothing the card stays green, which tells
  // "nothing drawn" apart from "drawn in white".
  const QString green = QStringLiteral("RECTANGLE=,0,0,100%,100%,#1E8449,#1E8449,0\n");
  // An entry gives a card to each variant and another to the value it should equal, so both come
  // from one run. Some results follow from arithmetic. CALC's H takes codes round 256: 321 - 256 =
  // 65 is A, -1 + 256 = 255 is U+00FF, and 256 comes to 0, which gives U+FFFD. CALC's X takes the
  // word abc as black, so #FF0000 is halved: 255 / 2 is 127.5, rounded to 128, or 80 in hex.
  return {
      // ---- HTMLTEXT ----
      {"HTMLTEXT",
       "the background reads #RGB and a colour name of one word; with the program's own renderer rgb() and a name "
       "with blanks draw black, where the rich-text renderer reads them",
       "CARDS=6\n" + Edges0Html(1, QStringLiteral("#F00"), QStringLiteral("."), QStringLiteral("A")) +
           Edges0Html(2, QStringLiteral("deepskyblue"), QStringLiteral("."), QStringLiteral("A")) +
           Edges0Html(3, QStringLiteral("rgb(255 0 0)"), QStringLiteral("."), QStringLiteral("A")) +
           Edges0Html(4, QStringLiteral("deep sky blue"), QStringLiteral("."), QStringLiteral("A")) +
           Edges0Html(5, QStringLiteral("rgb(255 0 0)")) + Edges0Html(6, QStringLiteral("deep sky blue")),
       [](const TClaimRun& r) {
         // Also part of the claim: the colours that come out black on cards 3 and 4 are not
         // refused in the log, unlike abc in the next entry.
         Edges0NoError(r);
         // ClaimCardPixels returns a check, and the (r) at the end runs it at once. Cards 3 and 5
         // hold the same colour text and differ in the flag alone, A against I, as do cards 4 and
         // 6. The text is a single dot, so the background fills the point read.
         ClaimCardPixels({{1, 90, 90, 0xFF0000},
                          {2, 90, 90, kEdges0SkyBlue},
                          {3, 90, 90, kEdges0Black},
                          {4, 90, 90, kEdges0Black},
                          {5, 90, 90, 0xFF0000},
                          {6, 90, 90, kEdges0SkyBlue}})(r);
       }},
      {"HTMLTEXT", "a background written without its # is refused",
       "CARDS=1\n" + Edges0Html(1, QStringLiteral("abc"), QStringLiteral("."), QStringLiteral("A")),
       ClaimLogsParts({QStringLiteral("Invalid color <abc>")})},
      {"HTMLTEXT", "a background with an opacity, #RRGGBBAA, is refused",
       "CARDS=1\n" + Edges0Html(1, QStringLiteral("#FF000080")),
       ClaimLogsParts({QStringLiteral("Invalid color <#FF000080>")})},
      {"HTMLTEXT", "a negative height turns the text upside down as flag V does",
       "CARDS=3\nHTMLTEXT=1,Ab,0,0,100%,-100%,#FFFFFF,0,I,100\n" +
           Edges0Html(2, QStringLiteral("#FFFFFF"), QStringLiteral("Ab"), QStringLiteral("IV")) +
           Edges0Html(3, QStringLiteral("#FFFFFF"), QStringLiteral("Ab")),
       [](const TClaimRun& r) {
         Edges0NoError(r);
         const QList<QImage> cards = Edges0Cards(r, 3);
         // Card 1 has the height -100% and card 2 flag V.
         EXPECT_EQ(cards[0], cards[1]) << r.Log();
         // Card 3 is the upright text. If turning had no effect, the equality above would still
         // hold, so this line is what proves that the letters were turned.
         EXPECT_NE(cards[0], cards[2]) << r.Log();
       }},
      {"HTMLTEXT", "a width or a height of 0 draws nothing and is warned of",
       "CARDS=2\nHTMLTEXT=1,x,0,0,0,100%,#C0392B,0,I,100\nHTMLTEXT=2,x,0,0,100%,0,#C0392B,0,I,100\n",
       [](const TClaimRun& r) {
         // Both messages must be in the log, one for each card. There is no call of Edges0NoError
         // here, since the script is meant to be warned about.
         ClaimLogsParts(
             {QStringLiteral("element's width equal to zero"), QStringLiteral("element's height equal to zero")})(r);
         // The box has a red background, so a single red pixel would mean that it was drawn after
         // all.
         for (int n = 1; n <= 2; ++n) EXPECT_EQ(ClaimColourCount(r.Card(n), kClaimRed), 0) << "card " << n << r.Log();
       }},
      {"HTMLTEXT", "an alpha of 0 or less draws nothing; above 100 draws as 100",
       "CARDS=4\n" + green +
           Edges0Html(1, QStringLiteral("#C0392B"), QStringLiteral("."), QStringLiteral("I"), QStringLiteral("0")) +
           Edges0Html(2, QStringLiteral("#C0392B"), QStringLiteral("."), QStringLiteral("I"), QStringLiteral("-5")) +
           Edges0Html(3, QStringLiteral("#C0392B"), QStringLiteral("."), QStringLiteral("I"), QStringLiteral("150")) +
           Edges0Html(4, QStringLiteral("#C0392B"), QStringLiteral("."), QStringLiteral("I"), QStringLiteral("100")),
       [](const TClaimRun& r) {
         Edges0NoError(r);
         // Cards 1 and 2, with the alphas 0 and -5, keep the green rectangle below. Card 3, with
         // 150, is plain red with no green mixed in.
         ClaimCardPixels({{1, 90, 90, kClaimGreen}, {2, 90, 90, kClaimGreen}, {3, 90, 90, kClaimRed}})(r);
         // Compares the whole card with the one at alpha 100, so the dot and its edges have to
         // match as well as the background.
         EXPECT_EQ(r.Card(3), r.Card(4)) << r.Log();
       }},
      {"HTMLTEXT", "a main or a paragraph tag that no HTMLFONT line defines is refused",
       "CARDS=1\n" + fonts +
           Edges0Html(1, QStringLiteral("#FFFFFF"), QStringLiteral("x"), QStringLiteral("I"),
                      QStringLiteral("100,nope")) +
           Edges0Html(1, QStringLiteral("#FFFFFF"), QStringLiteral("x"), QStringLiteral("I"),
                      QStringLiteral("100,tx,none")),
       ClaimLogsParts({QStringLiteral("Font tag <nope> not found"), QStringLiteral("Font tag <none> not found")})},
      // ---- editor ----
      {"editor", "a ; outside double quotes ends a directive's text and a label's value; inside quotes it stays",
       "CARDS=1\nLOG=1,,Draw; discard\nLOG=1,,\"Keep; this\"\n[L]=p;q\nLOG=1,,[L]\n",
       ClaimLogsLines({QStringLiteral("Draw"), QStringLiteral("Keep; this"), QStringLiteral("p")})},
      {"editor", "two comment marks start a comment even inside double quotes", "CARDS=1\nLOG=1,,\"keep ;; cut\"\n",
       [](const TClaimRun& r) {
         ClaimLogsLines({QStringLiteral("keep")})(r);
         // The first check finds the line "keep"; this one makes sure that the text after the two
         // marks did not reach the log in some other line.
         for (const QString& line : r.log) EXPECT_FALSE(line.contains(QStringLiteral("cut"))) << r.Log();
       }},
      {"editor", "the lines of a multi-line value are joined with nothing between them, their end blanks dropped",
       "CARDS=1\n{LOG=1,,a   \n   b   \n  c}\n", ClaimLogsLines({QStringLiteral("abc")})},
      {"editor", "without a closing } every later line is joined to the multi-line value",
       "CARDS=1\nLOG=1,,before\n{LOG=1,,open\nLOG=1,,after\n",
       [](const TClaimRun& r) {
         // The two later lines meet with nothing between them, hence "open" directly followed by
         // "LOG". What should have been a directive has become part of the logged text.
         ClaimLogsParts({QStringLiteral("LOG=1,,openLOG=1,,after")})(r);
         // This has to ask for a whole line. The joined line above also ends in "after", so a
         // search for a part of a line would find it there.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("after"))) << r.Log();
       }},
      {"editor", "the keyword's case is ignored", "CARDS=1\nrectangle=1,0,0,100%,100%,#C0392B\nLog=1,,small\n",
       [](const TClaimRun& r) {
         Edges0NoError(r);
         // The keyword is written "Log" here and "rectangle" for the shape checked below, so mixed
         // and small letters are both covered.
         ClaimLogsLines({QStringLiteral("small")})(r);
         ClaimCardPixels({{1, 50, 50, kClaimRed}})(r);
       }},
      // ---- CALC ----
      {"CALC",
       "R and O leave out a ratio outside -1 to 1; H takes a code round 256, gives the replacement character for "
       "one that comes to 0 and leaves out an item that is no whole number",
       "CARDS=1\n[r]=CALC(R,2)\n[o]=CALC(O,-2)\n[h]=CALC(H,321)\n[k]=CALC(H,-1)\n[f]=CALC(H,65.5)\n[z]=CALC(H,256)\n"
       "LOG=1,,R:[r]:O:[o]:H:[h][k]:[f]:[z]:\n",
       ClaimLogsLines({QStringLiteral("R::O::H:A\u00FF::\uFFFD:")})},
      {"CALC",
       "1, 2 and 3 give an empty item for a text shorter than #RRGGBB; X counts a word that is no colour as black",
       "CARDS=1\n[s]=CALC(1,#F00)\n[n]=CALC(2,red)\n[x]=CALC(X,#FF0000,abc)\nLOG=1,,([s])([n]) [x]\n",
       ClaimLogsLines({QStringLiteral("()() #800000")})},
      {"CALC",
       "J and K shift once when the count is no whole number, K the other way for a negative count; U counts "
       "occurrences that do not overlap, and 0 for an empty value2; small flag letters are read",
       "CARDS=1\n[j]=CALC(J,a|b|c,x)\n[k]=CALC(K,a|b|c,-1)\n[u]=CALC(U,aaaa,aa)\n[e]=CALC(U,banana,)\n"
       "[s]=CALC(s,90)\nLOG=1,,[j] [k] [u] [e] [s]\n",
       ClaimLogsLines({QStringLiteral("b b 2 0 1")})},
      // ---- TRACKRECT ----
      {"TRACKRECT",
       "fewer than 1 lane or space draws one, more than 256 lanes draw 256, a fraction is rounded; a track width of "
       "0 draws every lane's line as one",
       "CARDS=9\n" + Edges0Track(1, QStringLiteral("1,1")) + Edges0Track(2, QStringLiteral("0,-2")) +
           Edges0Track(3, QStringLiteral("256,1")) + Edges0Track(4, QStringLiteral("300,1")) +
           Edges0Track(5, QStringLiteral("2,3")) + Edges0Track(6, QStringLiteral("2,2.6")) +
           Edges0Track(7, QStringLiteral("2,3"), QStringLiteral("0")) +
           Edges0Track(8, QStringLiteral("1,3"), QStringLiteral("0")) + Edges0Track(9, QStringLiteral("2,2.4")),
       [](const TClaimRun& r) {
         Edges0NoError(r);
         const QList<QImage> cards = Edges0Cards(r, 9);
         // Card 2 asks for 0 lanes and -2 spaces and must match card 1 with one of each.
         EXPECT_EQ(cards[1], cards[0]) << "0 lanes, -2 spaces";
         EXPECT_EQ(cards[3], cards[2]) << "300 lanes";
         // 256 lanes must not look like one lane. Otherwise the equality of 300 and 256 above
         // could come from a lane count that has no effect.
         EXPECT_NE(cards[2], cards[0]) << "256 lanes";
         // 2.6 rounds up to the 3 spaces of card 5, while 2.4 on card 9 rounds down to 2 and so
         // must differ from it. Together the two lines rule out both cutting off and always
         // rounding up.
         EXPECT_EQ(cards[5], cards[4]) << "2.6 spaces";
         EXPECT_NE(cards[8], cards[4]) << "2.4 spaces";
         // With a width of 0 the lines of 2 lanes fall on those of 1 lane. Card 7 must still
         // differ from card 5, which has the same lanes and spaces on a track 1 cm wide.
         EXPECT_EQ(cards[6], cards[7]) << "track width 0";
         EXPECT_NE(cards[6], cards[4]) << "track width 0";
       }},
      // ---- HEXGRID ----
      {"HEXGRID",
       "an area narrower than a hexagon, even 0 or negative wide, gets one column, and a width of 0 is warned of; "
       "the same for the rows",
       "CARDS=6\nHEXGRID=1,0,0,0,100%,0.3,D,#C0392B\nHEXGRID=2,0,0,-1,100%,0.3,D,#C0392B\n"
       "HEXGRID=3,0,0,0.5,100%,0.3,D,#C0392B\nHEXGRID=4,0,0,100%,0,0.3,D,#C0392B\n"
       "HEXGRID=5,0,0,100%,-1,0.3,D,#C0392B\nHEXGRID=6,0,0,100%,0.4,0.3,D,#C0392B\n",
       [](const TClaimRun& r) {
         // Cards 1 and 4 cause these two messages. The negative sizes on cards 2 and 5 have no
         // message of their own in the claim.
         ClaimLogsParts(
             {QStringLiteral("element's width equal to zero"), QStringLiteral("element's height equal to zero")})(r);
         const QList<QImage> cards = Edges0Cards(r, 6);
         // Card 3, 0.5 cm wide, is the model of a single column. It must hold some red, or the two
         // equalities below could compare blank cards.
         EXPECT_GT(ClaimColourCount(cards[2], kClaimRed), 0) << r.Log();
         EXPECT_EQ(cards[0], cards[2]) << "width 0";
         EXPECT_EQ(cards[1], cards[2]) << "width -1";
         // Card 6, 0.4 cm high, is the model of a single row, with the same guard against blank
         // cards.
         EXPECT_GT(ClaimColourCount(cards[5], kClaimRed), 0) << r.Log();
         EXPECT_EQ(cards[3], cards[5]) << "height 0";
         EXPECT_EQ(cards[4], cards[5]) << "height -1";
         // One column and one row must look different, so a grid that ignored its area would fail
         // here.
         EXPECT_NE(cards[2], cards[5]) << r.Log();
       }},
      {"HEXGRID", "a thickness of 0 or below draws one pixel, as one left out does; small flag letters are read",
       "CARDS=3\nHEXGRID=1,0,0,100%,100%,0.3,D,#C0392B\nHEXGRID=2,0,0,100%,100%,0.3,d,#C0392B,EMPTY,0\n"
       "HEXGRID=3,0,0,100%,100%,0.3,D,#C0392B,EMPTY,-0.1\n",
       [](const TClaimRun& r) {
         Edges0NoError(r);
         const QList<QImage> cards = Edges0Cards(r, 3);
         // Card 2 changes two things at once, the small d and the thickness 0, so this one
         // equality covers both rules.
         EXPECT_EQ(cards[1], cards[0]) << r.Log();
         EXPECT_EQ(cards[2], cards[0]) << r.Log();
       }},
      // ---- PAGESHAPE ----
      {"PAGESHAPE",
       "with several of E, O, F and Q all must hold; a negative width puts the box left of pos x; #RGB and a "
       "colour name are read",
       "CARDS=3\nPAGE=5,5,PORTRAIT\nRECTANGLE=1-3,0,0,100%,100%,#2E86C1\nPAGESHAPE=0,0,1,1,EFA,#C0392B\n"
       "PAGESHAPE=4,0,1,1,OQA,#C0392B\nPAGESHAPE=0,4,1,1,EQA,#C0392B\nPAGESHAPE=4,5,-1,-1,A,#F00\n"
       "PAGESHAPE=2,4,1,1,A,red\nSAVEPAGES=page.png\n",
       [](const TClaimRun& r) {
         Edges0NoError(r);
         // Short names for the table below, which gives for each point the colour expected on page
         // 1, 2 and 3.
         const QRgb white = kClaimWhite, red = kClaimRed;
         const struct {
           // Each point is the middle of a square centimetre. EFA paints the top left square on
           // page 1 and EQA the bottom left one on page 3. If one flag were enough, E would bring
           // both squares to both pages. The box at 4,5 with the size -1,-1 covers 3 to 4 cm
           // across and 4 to 5 cm down, so 3.5,4.5 is red and 4.5,4.5 stays white.
           double x, y;  // in cm on the 5 cm page
           QRgb on1, on2, on3;
         } points[] = {{0.5, 0.5, red, white, white},   {4.5, 0.5, white, white, white},
                       {0.5, 4.5, white, white, red},   {3.5, 4.5, 0xFF0000, 0xFF0000, 0xFF0000},
                       {4.5, 4.5, white, white, white}, {2.5, 4.5, 0xFF0000, 0xFF0000, 0xFF0000}};
         for (int n = 1; n <= 3; ++n) {
           // SAVEPAGES=page.png writes a file for each page, with the page number added to the
           // name: page_1.png to page_3.png.
           const QImage page = r.Picture(QStringLiteral("page_%1.png").arg(n));
           // Ends the check here, because reading points of a page that was not written would only
           // add misleading failures.
           ASSERT_FALSE(page.isNull()) << n << r.Log();
           // Dividing by the page's 5 cm turns a place into a fraction: 3.5 cm is 0.7 and 4.5 cm
           // is 0.9. The mask drops the alpha byte of a QRgb, since the colours in the table have
           // none.
           for (const auto& p : points)
             EXPECT_EQ(ClaimPixel(page, p.x / 5, p.y / 5) & 0xFFFFFFu, n == 1   ? p.on1
                                                                       : n == 2 ? p.on2
                                                                                : p.on3)
                 << "page " << n << " at " << p.x << "," << p.y << " cm";
         }
       }},
      // ---- BACKGROUND ----
      {"BACKGROUND",
       "with two frames flag I never adds the offset where O does; a pattern that matches no frame paints nothing; "
       "a | sequence of frames gives each card its item",
       "CARDS=5\n<x1>=0.2,0.2,0.5,0.5\n<x2>=1.2,1.2,0.5,0.5\nRECTANGLE=1-5,0.2,0.2,0.5,0.5,#C0392B\n"
       "RECTANGLE=1-5,1.2,1.2,0.5,0.5,#2E86C1\nBACKGROUND=1,0,0,100%,100%,x*,E\n"
       "BACKGROUND=2,0,0,100%,100%,x*,I,300,200,0,0\nBACKGROUND=3,0,0,100%,100%,x*,O,300,200,0,0\n"
       "BACKGROUND=4,0,0,100%,100%,nope*,E\nBACKGROUND=5,0,0,100%,100%,x1|x2,E\n",
       [](const TClaimRun& r) {
         Edges0NoError(r);
         const QList<QImage> cards = Edges0Cards(r, 5);
         // Card 2 gives the same offset of 200 as card 3, but with flag I, and must equal card 1,
         // which has no offset.
         EXPECT_EQ(cards[1], cards[0]) << "I";
         EXPECT_NE(cards[2], cards[0]) << "O";
         // The same point is read on card 1 below, where the background does paint it, so white
         // here means that nope* painted nothing and not that the point lies out of reach.
         EXPECT_EQ(ClaimPixel(cards[3], 0.9, 0.1) & 0xFFFFFFu, kClaimWhite) << "no frame";
         EXPECT_NE(ClaimPixel(cards[0], 0.9, 0.1) & 0xFFFFFFu, kClaimWhite);
         // Card 5 takes x1 alone: the whole box outside it is red.
         EXPECT_EQ(ClaimPixel(cards[4], 0.9, 0.1) & 0xFFFFFFu, kClaimRed);
         EXPECT_EQ(ClaimPixel(cards[4], 0.72, 0.72) & 0xFFFFFFu, kClaimRed);
       }},
      {"BACKGROUND",
       "an offset beyond 255 or below -255 gives what 255 or -255 gives: each channel stays within 0 to 255",
       "CARDS=4\n<x1>=0.2,0.2,0.5,0.5\n<x2>=1.2,1.2,0.5,0.5\nRECTANGLE=1-4,0.2,0.2,0.5,0.5,#C0392B\n"
       "RECTANGLE=1-4,1.2,1.2,0.5,0.5,#2E86C1\nBACKGROUND=1,0,0,100%,100%,x*,O,300,300,-300,0\n"
       "BACKGROUND=2,0,0,100%,100%,x*,O,300,255,-255,0\nBACKGROUND=3,0,0,100%,100%,x*,O,300,100,-100,0\n"
       "BACKGROUND=4,0,0,100%,100%,x*,E\n",
       [](const TClaimRun& r) {
         Edges0NoError(r);
         const QList<QImage> cards = Edges0Cards(r, 4);
         // The offsets 300 and -300 against 255 and -255, pixel for pixel.
         EXPECT_EQ(cards[0], cards[1]);
         // Offsets of 100 and -100 must give another picture, which shows that the limit lies
         // beyond them and that the size of an offset matters.
         EXPECT_NE(cards[2], cards[1]);
         // Even the lower red of the two frames goes past the top: 0x2E is 46, and 46 + 255 = 301
         // is held at 255. Even the higher green goes below the bottom: 0x86 is 134, and 134 - 255
         // = -121 is held at 0.
         EXPECT_EQ(qRed(ClaimPixel(cards[0], 0.9, 0.1)), 255);
         EXPECT_EQ(qGreen(ClaimPixel(cards[0], 0.9, 0.1)), 0);
         // Without an offset the green at this point is above 0, so the 0 on card 1 comes from the
         // offset.
         EXPECT_NE(qGreen(ClaimPixel(cards[3], 0.9, 0.1)), 0);
       }},
      // ---- TEXT ----
      {"TEXT", "an alpha of 0 or less draws nothing; above 100 draws as 100",
       "CARDS=4\n" + Edges0Text(1, QStringLiteral("CENTER,CENTER,0,100")) +
           Edges0Text(2, QStringLiteral("CENTER,CENTER,0,0")) + Edges0Text(3, QStringLiteral("CENTER,CENTER,0,-1")) +
           Edges0Text(4, QStringLiteral("CENTER,CENTER,0,150")),
       [](const TClaimRun& r) {
         Edges0NoError(r);
         const QList<QImage> cards = Edges0Cards(r, 4);
         // Makes sure that the normal card has nearly black letters; it is also the model for the
         // alpha of 150 below.
         EXPECT_LT(Edges0Darkest(cards[0]), 40) << r.Log();
         // No ink at all, which is stricter than a lighter text: an alpha of 0 must leave the card
         // blank.
         EXPECT_TRUE(ClaimInkBounds(cards[1]).isEmpty()) << "alpha 0";
         EXPECT_TRUE(ClaimInkBounds(cards[2]).isEmpty()) << "alpha -1";
         EXPECT_EQ(cards[3], cards[0]) << "alpha 150";
       }},
      {"TEXT", "a width factor from 1 to 9 or below 0 counts as 10; 0 draws the text as wide as 100 does, but faint",
       "CARDS=5\n" + Edges0Text(1, QStringLiteral("CENTER,CENTER,0,100,,25,0,10,100")) +
           Edges0Text(2, QStringLiteral("CENTER,CENTER,0,100,,25,0,5,100")) +
           Edges0Text(3, QStringLiteral("CENTER,CENTER,0,100,,25,0,-1,100")) +
           Edges0Text(4, QStringLiteral("CENTER,CENTER,0,100,,25,0,0,100")) +
           Edges0Text(5, QStringLiteral("CENTER,CENTER,0,100,,25,0,100,100")),
       [](const TClaimRun& r) {
         Edges0NoError(r);
         const QList<QImage> cards = Edges0Cards(r, 5);
         // The width factor is the last value but one: cards 1, 2 and 3 have 10, 5 and -1 there
         // and must be the same.
         EXPECT_EQ(cards[1], cards[0]) << "5";
         EXPECT_EQ(cards[2], cards[0]) << "-1";
         // Card 4 has the factor 0 and card 5 the factor 100. The widths may differ by 2 pixels,
         // as letters this faint need not show ink in exactly the same columns.
         EXPECT_NEAR(ClaimInkBounds(cards[3]).width(), ClaimInkBounds(cards[4]).width(), 2) << "0";
         // Faint means that the darkest pixel is more than 40 grey levels lighter than that of the
         // text at 100.
         EXPECT_GT(Edges0Darkest(cards[3]), Edges0Darkest(cards[4]) + 40) << "0";
       }},
      {"TEXT", "an outline width of 0 or below draws the thinnest outline, not solid letters",
       "CARDS=3\n" + Edges0Text(1, QStringLiteral("CENTER,CENTER,0,100")) +
           Edges0Text(2, QStringLiteral("CENTER,CENTER,0,100,0")) +
           Edges0Text(3, QStringLiteral("CENTER,CENTER,0,100,-1")),
       [](const TClaimRun& r) {
         Edges0NoError(r);
         const QList<QImage> cards = Edges0Cards(r, 3);
         // Card 1 leaves the outline width out and has solid letters. A written 0 is therefore not
         // the same as none, and -1 on card 3 must give what 0 gives.
         EXPECT_NE(cards[1], cards[0]);
         EXPECT_EQ(cards[2], cards[1]);
       }},
      {"TEXT",
       "CHARWRAP wraps inside a word, where WORDWRAP keeps it on one line; alignments are read in either case; LEFT "
       "as a vertical alignment is refused with the vertical message",
       "CARDS=3\nFONT=Arial,10,,#000000\nTEXT=1,abcdefghijklmnopqrst,0.3,0,1,100%,center,charwrap\n"
       "TEXT=2,abcdefghijklmnopqrst,0.3,0,1,100%,CENTER,WORDWRAP\nTEXT=3,x,0,0,100%,100%,CENTER,LEFT\n",
       [](const TClaimRun& r) {
         // Only card 3 is refused. Cards 1 and 2 are still drawn in the same run and are measured
         // below; the small letters of center,charwrap on card 1 cover the rule about case.
         ClaimLogsParts(
             {QStringLiteral("Invalid alignment <LEFT>, only "
                             "TOP/CENTER/BOTTOM/WORDWRAP/CHARWRAP/WWTOP/WWCENTER/WWBOTTOM are accepted")})(r);
         const QRect wrapped = ClaimInkBounds(r.Card(1)), word = ClaimInkBounds(r.Card(2));
         // An empty rectangle has the height 0, and twice 0 would be exceeded by any ink on card
         // 1, so the comparison needs text on card 2.
         ASSERT_FALSE(word.isEmpty()) << r.Log();
         // The box is 1 cm wide and the word has 20 letters. Ink more than twice as high as the
         // single line of card 2 means that the word was broken into several lines.
         EXPECT_GT(wrapped.height(), word.height() * 2) << r.Log();
       }},
      // ---- RTFTEXT ----
      {"RTFTEXT",
       "a width or height of 0 or less draws nothing, 0 being warned of; an alpha of 0 or less draws nothing and one "
       "above 100 draws as 100; a colour written without its # is refused; small flag letters are read",
       "CARDS=8\n" + Edges0Rtf(1, QStringLiteral("1,1,#C0392B")) + Edges0Rtf(2, QStringLiteral("0,1,#C0392B")) +
           Edges0Rtf(3, QStringLiteral("-1,1,#C0392B")) + Edges0Rtf(4, QStringLiteral("1,0,#C0392B")) +
           Edges0Rtf(5, QStringLiteral("1,1,#C0392B,0,,0")) + Edges0Rtf(6, QStringLiteral("1,1,#C0392B,0,,150")) +
           Edges0Rtf(7, QStringLiteral("1,1,abc")) + Edges0Rtf(8, QStringLiteral("1,1,#C0392B,0,t")),
       [](const TClaimRun& r) {
         ClaimLogsParts(
             {QStringLiteral("element's width equal to zero"), QStringLiteral("element's height equal to zero")})(r);
         const QList<QImage> cards = Edges0Cards(r, 8);
         // Shows that this point lies in the box of card 1, so that white at the same point on
         // cards 7 and 8 means something.
         EXPECT_EQ(ClaimPixel(cards[0], 0.7, 0.7) & 0xFFFFFFu, kClaimRed) << r.Log();
         // The numbers are cards of the script, hence n - 1: width 0, width -1, height 0 and alpha
         // 0.
         for (int n : {2, 3, 4, 5}) EXPECT_EQ(ClaimColourCount(cards[n - 1], kClaimRed), 0) << "card " << n;
         EXPECT_EQ(cards[5], cards[0]) << "alpha 150";
         EXPECT_EQ(ClaimPixel(cards[6], 0.7, 0.7) & 0xFFFFFFu, kClaimWhite) << "abc";
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid color <abc>"))) << r.Log();
         // Card 8 names the same red as card 1, so a white point can only come from the small t
         // being read.
         EXPECT_EQ(ClaimPixel(cards[7], 0.7, 0.7) & 0xFFFFFFu, kClaimWhite) << "t";
       }},
      // ---- DISPLAY ----
      {"DISPLAY",
       "a first card of 0 or less counts as 1 and one beyond the deck writes no sheet; a last card of 0 or less or "
       "beyond the deck counts as the last",
       "CARDS=4\nRECTANGLE=1-4,0,0,100%,100%,#C0392B|#2E86C1|#1E8449|#000000\nDISPLAY=whole.png,1,4,2x2\n"
       "DISPLAY=zero.png,0,4,2x2\nDISPLAY=minus.png,-1,0,2x2\nDISPLAY=beyond.png,1,9,2x2\n"
       "DISPLAY=none.png,5,9,2x2\n",
       [](const TClaimRun& r) {
         Edges0NoError(r);
         const QImage whole = r.Picture(QStringLiteral("whole.png"));
         // Must stop here: r.Picture gives a null image for a file that is missing, and null
         // images are equal, so the comparisons below would pass with no sheet written. The four
         // cards have four colours, so a sheet with a card missing or out of place differs from
         // whole.png.
         ASSERT_FALSE(whole.isNull()) << r.Log();
         EXPECT_EQ(r.Picture(QStringLiteral("zero.png")), whole);
         // Covers both ends in one sheet: the first card -1 counts as 1 and the last card 0 as 4.
         EXPECT_EQ(r.Picture(QStringLiteral("minus.png")), whole);
         EXPECT_EQ(r.Picture(QStringLiteral("beyond.png")), whole);
         EXPECT_TRUE(r.Picture(QStringLiteral("none.png")).isNull());
         // A null picture could also come from a file that cannot be read. This line makes sure
         // that no file of that name was written.
         EXPECT_FALSE(r.OtherFiles().contains(QStringLiteral("none.png")));
       }},
      {"TEXT", "with an outline width a circle offset below 0 counts as 0 and one above 100 as 100",
       "CARDSIZE=3,3\nCARDS=5\nFONT=Arial,12,C,#000000\n" + Edges0Circle(1, QStringLiteral("0")) +
           Edges0Circle(2, QStringLiteral("-10")) + Edges0Circle(3, QStringLiteral("100")) +
           Edges0Circle(4, QStringLiteral("150")) + Edges0Circle(5, QStringLiteral("50")),
       [](const TClaimRun& r) {
         Edges0NoError(r);
         const QList<QImage> cards = Edges0Cards(r, 5);
         EXPECT_EQ(cards[1], cards[0]) << "-10";
         EXPECT_EQ(cards[3], cards[2]) << "150";
         // The offset 50 must differ from both limits. That shows that the offset moves the text,
         // so the equalities above come from holding it within 0 to 100.
         EXPECT_NE(cards[4], cards[0]) << "50";
         EXPECT_NE(cards[4], cards[2]) << "50";
       }},
      {"TRACKRECT", "the flag letters are read in either case: se closes both ends as SE does",
       "CARDS=3\nTRACKRECT=1,0.2,0.2,1.4,1,1,#C0392B,2,3,SE\nTRACKRECT=2,0.2,0.2,1.4,1,1,#C0392B,2,3,se\n"
       "TRACKRECT=3,0.2,0.2,1.4,1,1,#C0392B,2,3\n",
       [](const TClaimRun& r) {
         Edges0NoError(r);
         const QList<QImage> cards = Edges0Cards(r, 3);
         EXPECT_EQ(cards[1], cards[0]);
         // Card 3 has no flags and must look different, or se could match SE simply because
         // neither has any effect.
         EXPECT_NE(cards[2], cards[0]) << "without S and E";
       }},
  };
}

// Scripts on a card of 4 by 2 cm with a black font tag tx.
QList<TClaimGroup> Edges0Groups() {
  // These lines go before every script of the groups, which do not get kClaimSmallCard. The card
  // needs 4 cm so that texts such as A//B can be compared by their width on one line.
  const QString card = QStringLiteral("CARDSIZE=4,2\nDPI=50\nBORDER=NONE\nCARDS=1\nHTMLFONT=tx,Arial,14,,#000000\n");
  // The card text is captured by reference, which holds because the lambda is used only while the
  // list below is being built. The string passed in starts with the text to draw.
  const auto html = [&card](const QString& rest) {
    return card + QStringLiteral("HTMLTEXT=1,") + rest + QStringLiteral("\n");
  };
  // A group is a set of scripts that are run separately and compared with each other. The check
  // gets the runs in the order of the scripts, so runs[1] belongs to the second one.
  return {
      {"HTMLTEXT",
       "the paragraph tag takes the separators out: with the default <br> the paragraphs run on in one line, and "
       "with another separator the same",
       {html(QStringLiteral("A<br>B,0,0,100%,100%,#FFFFFF,0,I,100,,tx")),
        html(QStringLiteral("AB,0,0,100%,100%,#FFFFFF,0,I,100,,tx")),
        html(QStringLiteral("A//B,0,0,100%,100%,#FFFFFF,0,I,100,,tx,//"))},
       [](const QList<TClaimRun>& runs) {
         for (const TClaimRun& r : runs) Edges0NoError(r);
         // The plain AB is the model for the other two and must have ink, so that blank cards
         // cannot pass as equal.
         ASSERT_FALSE(ClaimInkBounds(runs[1].Card(1)).isEmpty()) << runs[1].Log();
         EXPECT_EQ(runs[0].Card(1), runs[1].Card(1)) << runs[0].Log();
         EXPECT_EQ(runs[2].Card(1), runs[1].Card(1)) << runs[2].Log();
       }},
      {"HTMLTEXT",
       "without a paragraph tag the separator is not read: it stays in the text",
       {html(QStringLiteral("A//B,0,0,100%,100%,#FFFFFF,0,I,100,tx,,//")),
        html(QStringLiteral("A//B,0,0,100%,100%,#FFFFFF,0,I,100,tx")),
        html(QStringLiteral("AB,0,0,100%,100%,#FFFFFF,0,I,100,tx"))},
       [](const QList<TClaimRun>& runs) {
         for (const TClaimRun& r : runs) Edges0NoError(r);
         ASSERT_FALSE(runs[0].Card(1).isNull()) << runs[0].Log();
         EXPECT_EQ(runs[0].Card(1), runs[1].Card(1)) << runs[0].Log();
         // Both runs compared above could have lost the slashes in the same way. Being more than 3
         // pixels wider than plain AB proves that they are drawn.
         EXPECT_GT(ClaimInkBounds(runs[0].Card(1)).width(), ClaimInkBounds(runs[2].Card(1)).width() + 3)
             << runs[2].Log();
       }},
      {"HTMLTEXT",
       "a width or height factor of 0, a negative number or a word draws unstretched; 50 stretches",
       {html(QStringLiteral("Ab,0,0,100%,100%,#FFFFFF,0,A,100,tx,,,100,100")),
        html(QStringLiteral("Ab,0,0,100%,100%,#FFFFFF,0,A,100,tx,,,0,-1")),
        html(QStringLiteral("Ab,0,0,100%,100%,#FFFFFF,0,A,100,tx,,,abc,abc")),
        html(QStringLiteral("Ab,0,0,100%,100%,#FFFFFF,0,A,100,tx,,,50,100"))},
       [](const QList<TClaimRun>& runs) {
         for (const TClaimRun& r : runs) Edges0NoError(r);
         ASSERT_FALSE(runs[0].Card(1).isNull()) << runs[0].Log();
         // The second script gives 0 as the width factor and -1 as the height factor; the third
         // gives the word abc for both. Neither is refused, and both must match 100,100.
         EXPECT_EQ(runs[0].Card(1), runs[1].Card(1)) << runs[1].Log();
         EXPECT_EQ(runs[0].Card(1), runs[2].Card(1)) << runs[2].Log();
         // A valid factor of 50 has to change the picture, which shows that these two parameters
         // are read at all.
         EXPECT_NE(runs[0].Card(1), runs[3].Card(1)) << runs[3].Log();
       }},
  };
}

}  // namespace

TEST(Edges0Claims, WhatThePagesSayAtTheEdges) {
  // The single claims and the groups each get a folder of their own below this one, so their
  // scripts and pictures stay apart.
  const QString work = FreshScratchFolder(QStringLiteral("edges_0_claims"));
  // ClaimsAfter puts the small card in front of each script. The groups below are passed as they
  // are, because Edges0Groups already writes its own card lines.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Edges0Claims()), work + QStringLiteral("/claims"));
  CheckClaimGroups(Edges0Groups(), work + QStringLiteral("/groups"));
}

// The Game Crafter's border: what its colour field and its width give a card
// file, through the functions the window's upload calls.
TEST(Edges0Claims, TheGameCraftersBorderAtItsEdges) {
  // Takes the text of the colour field through the whole chain, from the options to the border
  // colour to the pixel value, so the tests see the colour that is drawn and not just the text.
  // The mask drops the alpha byte.
  const auto colour = [](const char* field) {
    TTgcExportOptions options;
    options.BorderColor = QString::fromUtf8(field);
    return ColorToQRgb(HtmlToColor(TgcBorderColor(options, {}, 1))) & 0xFFFFFFu;
  };
  // Any form of a colour is read; a text no colour uses, or an opacity, is white.
  EXPECT_EQ(colour("#C0392B"), 0xC0392Bu);
  EXPECT_EQ(colour("red"), 0xFF0000u);
  EXPECT_EQ(colour("deep sky blue"), 0x00BFFFu);
  EXPECT_EQ(colour("rgb(0 0 255)"), 0x0000FFu);
  EXPECT_EQ(colour("hello"), 0xFFFFFFu);
  EXPECT_EQ(colour(""), 0xFFFFFFu);
  // The opacity makes the text unusable as a whole: the result is white and not the red of its
  // first six digits.
  EXPECT_EQ(colour("#FF000080"), 0xFFFFFFu);
  // Digits and colour letters without their "#" are no colour either.
  EXPECT_EQ(colour("abc"), 0xFFFFFFu);
  EXPECT_EQ(colour("zzz"), 0xFFFFFFu);

  // A border of 0 or less leaves the card edge to edge; one of half the card
  // or more still leaves the card's middle.
  const TTgcCardType& poker = TgcCardTypes().first();
  // The card is blue all over and the border red, so a pixel's colour alone tells which of the two
  // it belongs to.
  QImage card(10, 10, QImage::Format_RGB32);
  card.fill(qRgb(0, 0, 255));
  // Counts along the middle row, which crosses the left and the right border but not the top and
  // bottom ones.
  const auto redInMiddleRow = [&](int border) {
    const QImage file = TgcCardImage(card, poker, border, qRgb(255, 0, 0), false);
    int red = 0;
    for (int x = 0; x < file.width(); ++x) red += (file.pixel(x, file.height() / 2) & 0xFFFFFFu) == 0xFF0000u ? 1 : 0;
    return red;
  };
  EXPECT_EQ(redInMiddleRow(-30), 0);
  EXPECT_EQ(redInMiddleRow(0), 0);
  // 30 pixels on the left and 30 on the right make 60. The count is exact, so the edge between
  // border and card may not be blended.
  EXPECT_EQ(redInMiddleRow(30), 60);
  const QImage wide = TgcCardImage(card, poker, 1000, qRgb(255, 0, 0), false);
  // The centre is still the card's blue although 1000 was asked for, while a point 5 pixels from
  // the left edge is border.
  EXPECT_EQ(wide.pixel(wide.width() / 2, wide.height() / 2) & 0xFFFFFFu, 0x0000FFu);
  EXPECT_EQ(wide.pixel(5, wide.height() / 2) & 0xFFFFFFu, 0xFF0000u);

  // The prefix loses the blanks at its ends; an empty one starts the name with the code.
  EXPECT_EQ(TgcCardFileName(QStringLiteral("  Deck A "), poker, 7), QStringLiteral("Deck Apkr00000007.jpg"));
  // The number is filled up with zeros to eight digits, 7 becoming 00000007. The code pkr belongs
  // to the first entry of TgcCardTypes, so a change in the order of that list changes the names
  // expected here.
  EXPECT_EQ(TgcCardFileName(QString(), poker, 7), QStringLiteral("pkr00000007.jpg"));
}

// TABLE's draw count and flags at their edges, read on the virtual table.
TEST(Edges0Claims, TheTablesDrawCountAndFlagsAtTheirEdges) {
  TClaimTable table;
  // A reference, not a copy: each build changes the program's one set of table options, and they
  // keep their values from one build to the next. The checks below rely on that, so the order of
  // the builds is part of the test.
  TTableOptions& options = ProgramTable().Options;
  // Ends in "TABLE=", so that a build only adds the parameters: build("0,tl") gives the line
  // TABLE=0,tl.
  const QString cards = QStringLiteral("CARDSIZE=2,3\nCARDS=2\nDPI=20\nDECK=1-2,pile,#C0392B,90,U,,50%,50%\nTABLE=");
  const auto build = [&](const QString& line) {
    EXPECT_TRUE(table.Build(cards + line + QLatin1Char('\n'), QStringLiteral("edges_0_table")))
        << line.toStdString() << table.Log();
    // "rror" finds both "Error" and "error" without a search that ignores case.
    EXPECT_FALSE(table.Logged(QStringLiteral("rror"))) << table.Log();
  };
  // A count below 1 draws 1, one above 1000 draws 1000; small letters are read.
  build(QStringLiteral("0,tl"));
  // The 0 has become 1, and the small t and l have switched the tags on and set the direction to
  // Left.
  EXPECT_EQ(options.DrawCount, 1);
  EXPECT_TRUE(options.ShowTags);
  EXPECT_EQ(options.Position, TTablePosition::Left);
  build(QStringLiteral("2000,T"));
  EXPECT_EQ(options.DrawCount, 1000);
  // A count that is no whole number leaves the count as it was; without R, L,
  // U or B the direction stays.
  build(QStringLiteral("7,T"));
  // Starts from 7, a value that is neither a limit nor the result of rounding 2.5, so a count that
  // was reset, held to a limit or rounded would show.
  build(QStringLiteral("2.5,T"));
  EXPECT_EQ(options.DrawCount, 7);
  build(QStringLiteral("abc,T"));
  EXPECT_EQ(options.DrawCount, 7);
  // Left was set by the first build. The four builds since then had T alone or with another count,
  // and none of them moved it.
  EXPECT_EQ(options.Position, TTablePosition::Left);
  // An empty flag parameter clears every option, where one left out keeps them.
  build(QStringLiteral("7"));
  // The tags are still on from the T of the build before, since this line has no flag parameter at
  // all.
  EXPECT_TRUE(options.ShowTags);
  build(QStringLiteral("7,"));
  EXPECT_FALSE(options.ShowTags);
  // The comma alone switched the tags off, but the direction is not among the options it clears
  // and remains Left.
  EXPECT_EQ(options.Position, TTablePosition::Left);
}
