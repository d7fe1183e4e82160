// What the pages of ZOOM, TRANSLATE, GROUP, LIMIT, INDEX, CASESTRING, TEXTLIMIT, FOOTER, SPECIAL, CORRECTION and
// LINKREP say, checked against the program: which value wins where a page left it open, and which values are ignored.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// The check that card 1 is a square of that many pixels a side.
std::function<void(const TClaimRun&)> CardSide(int side) {
  // The check is stored in a TClaim and runs only after this function has returned, so side is
  // captured by value; a reference would dangle. The expected sides tell the rules apart: ZOOM=50
  // then ZOOM=200 must give 79 pixels, where multiplied scales would cancel out and leave the 39
  // of the unscaled card.
  return [side](const TClaimRun& run) {
    const QImage card = run.Card(1);
    // A card that was not built is a null image of size 0 x 0, so it fails here too, with the log
    // as explanation.
    EXPECT_EQ(card.size(), QSize(side, side)) << run.Log();
    // A ZOOM value that is ignored must be ignored quietly: the right size is not enough if the
    // run logged an error.
    EXPECT_FALSE(run.Logged(QStringLiteral("error"))) << run.Log();
  };
}

// Each script follows kClaimSmallCard: a card of 39 x 39 pixels.
QList<TClaim> Sweep8iClaims() {
  // Appended after the ZOOM lines of each script, so it needs its own closing newline while those
  // lines need theirs before it.
  const QString red = QStringLiteral("RECTANGLE=1,0,0,2,2,#FF0000\n");
  // Each entry gives the keyword, the sentence to prove, the script and the check; an entry whose
  // script reads a file, such as LINKREP with c.csv, adds the file's name and bytes as a fifth
  // part.
  return {
      // ---- ZOOM ----
      {"ZOOM", "of several ZOOM lines the last holds; the scales do not multiply",
       QStringLiteral("CARDS=1\nZOOM=50\nZOOM=200\n") + red, CardSide(79)},
      {"ZOOM", "the same scale twice is that scale, not its square",
       QStringLiteral("CARDS=1\nZOOM=50\nZOOM=50\n") + red, CardSide(20)},
      {"ZOOM", "a scale written with %, in braces or as a sequence is ignored",
       QStringLiteral("CARDS=1\nZOOM=50%\nZOOM={25*2}\nZOOM=50|200\n") + red, CardSide(39)},
      {"ZOOM", "a height of 0 or a word takes the horizontal scale",
       QStringLiteral("CARDS=1\nZOOM=50,0\nZOOM=50,x\n") + red, CardSide(20)},
      // ---- TRANSLATE ----
      {"TRANSLATE", "blanks around an item count: it matches no key; an empty item matches an empty key",
       QStringLiteral("CARDS=2\n[t]=TRANSLATE( a |a,a|b,x|y)\n[e]=TRANSLATE(,a|,1|2)\nLOG=1-2,,c{§}<[t]> <[e]>\n"),
       ClaimLogsLines({QStringLiteral("c1<> <2>"), QStringLiteral("c2<x> <2>")})},
      // ---- GROUP ----
      {"GROUP",
       "empty items are one group, first; whole numbers by value come next and texts last, a number with a decimal "
       "point being a text; count may be written in small letters",
       QStringLiteral("CARDS=5\n[g]=GROUP(b|2|1.5||-1|10|1.5)\n[n]=GROUP(b|2|1.5||-1|10|1.5,count)\n"
                      "LOG=1-5,,c{§}<[g]> [n]\n"),
       ClaimLogsLines({QStringLiteral("c1<> 1"), QStringLiteral("c2<-1> 1"), QStringLiteral("c3<2> 1"),
                       QStringLiteral("c4<10> 1"), QStringLiteral("c5<1.5> 2")})},
      // ---- LIMIT ----
      {"LIMIT",
       "the variables are 0 until a LIMIT line sets them, then keep their values from card to card; a LIMIT line "
       "on a card that has drawn nothing reads what an earlier card drew last",
       QStringLiteral("CARDS=3\nDPI=127\nLOG=1,,before {PL} {PB}\nRECTANGLE=1,0.4,0.2,1,1,#FF0000\nLIMIT=1\n"
                      "LIMIT=3\nLOG=2-3,,c{§} {PL} {PT} {PR} {PB}\n"),
       ClaimLogsLines(
           {QStringLiteral("before 0 0"), QStringLiteral("c2 0.4 0.2 1.4 1.2"), QStringLiteral("c3 0.4 0.2 1.4 1.2")})},
      // ---- INDEX ----
      {"INDEX",
       "small and capital letters differ; an empty text to look for is never found; an empty number, a word or "
       "2.9 counts as 1",
       QStringLiteral("CARDS=1\n[a]=INDEX(A,banana)\n[e]=INDEX(,banana)\n[w]=INDEX(a,banana,x)\n"
                      "[b]=INDEX(a,banana,)\n[f]=INDEX(a,banana,2.9)\nLOG=1,,[a] [e] [w] [b] [f]\n"),
       ClaimLogsLines({QStringLiteral("0 0 2 2 2")})},
      // ---- CASESTRING ----
      {"CASESTRING", "every letter changes its case, accented ones too; a letter with no single capital stays",
       QStringLiteral("CARDS=1\n[u]=CASESTRING(héllo straße,U)\n[l]=CASESTRING(ÉCOLE,L)\n"
                      "[f]=CASESTRING(éCOLE ñANDÚ,F)\nLOG=1,,<[u]> <[l]> <[f]>\n"),
       ClaimLogsLines({QStringLiteral("<\"HÉLLO STRAßE\"> <école> <\"École Ñandú\">")})},
      // ---- TEXTLIMIT ----
      {"TEXTLIMIT",
       "the variables are 0 before any text; a TEXT gives the part of its box the words fill, an HTML text its whole "
       "box; the switches may be in small letters",
       QStringLiteral("CARDSIZE=6,6\nDPI=127\nCARDS=1\nLOG=1,,before {TL} {TB}\nTEXTLIMIT=1,on,on\n"
                      "TEXT=1,Hi,1,1,4,4,LEFT,TOP\nLOG=1,,text {TL} {TT} {TR}\n"
                      "HTMLTEXT=1,\"<b>hi</b>\",1,1,4,4\nLOG=1,,html {TL} {TT} {TR} {TB}\n"),
       [](const TClaimRun& run) {
         // ClaimLogsLines returns a check, which is called at once on this run. The HTML line can
         // be given exactly, because its box starts at 1 and is 4 wide and high, hence 5 for right
         // and bottom; the TEXT line cannot, as its right edge depends on the width of the drawn
         // words.
         ClaimLogsLines({QStringLiteral("before 0 0"), QStringLiteral("html 1 1 5 5")})(run);
         // LEFT and TOP put the words at the box's corner, so left and top are both 1 and can be
         // part of the pattern.
         const QStringList text = run.log.filter(QRegularExpression(QStringLiteral("^text 1 1 ")));
         // Stops the check here when the line is absent or doubled, since first() below must not
         // be called on an empty list.
         ASSERT_EQ(text.size(), 1) << run.Log();
         // Split at blanks, the line is text, left, top, right, so the right edge is field 3. A
         // field that is no number becomes 0 and fails the lower bound below.
         const double right = text.first().section(u' ', 3, 3).toDouble();
         EXPECT_GT(right, 1) << run.Log();
         // The whole box would end at 5; a value under 3, the middle of the box, shows that the
         // words were measured instead.
         EXPECT_LT(right, 3) << run.Log();
       }},
      // ---- SPECIAL ----
      {"SPECIAL",
       "the markers count in the lines above too; of two SPECIAL lines the last holds everywhere, and the default "
       "marker is then text",
       QStringLiteral("CARDS=2\nLOG=1-2,,above {@} {~}\nSPECIAL=~\nSPECIAL=@\nLOG=1-2,,below {@} {§}\n"),
       ClaimLogsLines({QStringLiteral("above 1 {~}"), QStringLiteral("below 1 {§}"), QStringLiteral("above 2 {~}"),
                       QStringLiteral("below 2 {§}")})},
      // ---- CORRECTION ----
      {"CORRECTION",
       "off, in small letters too, takes a pixel off the right and bottom of a rectangle, an ellipse, a circle, a "
       "rounded rectangle and a rhombus, and leaves a triangle, a polygon and a pie as they are",
       QStringLiteral("CARDS=2\nDPI=127\nCORRECTION=2,off\nRECTANGLE=1-2,0.2,0.2,0.4,0.4,#FF0000\n"
                      "ELLIPSE=1-2,0.8,0.2,0.4,0.4,#FF0000\nCIRCLE=1-2,1.4,0.2,0.4,0.4,#FF0000\n"
                      "ROUNDRECT=1-2,0.2,0.8,0.4,0.4,#FF0000,#FF0000,0\nRHOMBUS=1-2,0.8,0.8,0.4,0.4,#FF0000\n"
                      "TRIANGLE=1-2,1.4,0.8,1.8,0.8,1.6,1.2,#0000FF\nPOLYGON=1-2,0.2,1.4,0.4,0.4,6,0,#0000FF\n"
                      "PIE=1-2,0.8,1.4,0.4,0.4,0,360,#0000FF\n"),
       [](const TClaimRun& run) {
         // Both cards carry the same shapes, and the CORRECTION line names card 2 only, so card 1
         // serves as the reference with correction on.
         const QImage on = run.Card(1), off = run.Card(2);
         ASSERT_FALSE(on.isNull()) << run.Log();
         ASSERT_FALSE(off.isNull()) << run.Log();
         // Shows that the small-letter off was accepted as a value.
         EXPECT_FALSE(run.Logged(QStringLiteral("Invalid correction"))) << run.Log();
         // Each red shape's box ends at pixel 30 (0.6 cm) to the right of its
         // left edge at 10; the pixel at 30 is inked with correction on only.
         for (const QPoint at : {QPoint(30, 20), QPoint(60, 20), QPoint(90, 20), QPoint(30, 50), QPoint(60, 50)}) {
           // At 127 dots per inch a centimetre is 50 pixels, so the second column ends at (0.8 +
           // 0.4) * 50 = 60 and the third at 90. The heights 20 and 50 are the middles of the two
           // rows, where the ellipse, circle and rhombus reach furthest right. The mask drops the
           // alpha byte that pixel() returns.
           EXPECT_EQ(on.pixel(at) & 0xFFFFFF, 0xFF0000u) << at.x() << "," << at.y();
           EXPECT_EQ(off.pixel(at) & 0xFFFFFF, kClaimWhite) << at.x() << "," << at.y();
         }
         // The triangle, polygon and pie are the only blue shapes, so one count per card covers
         // all three; losing a column or row of pixels would make the counts differ.
         EXPECT_EQ(ClaimColourCount(on, 0x0000FF), ClaimColourCount(off, 0x0000FF));
         EXPECT_NE(on, off);
       }},
      // ---- LINKREP ----
      {"LINKREP",
       "the text is replaced inside longer words and in its own case only; the lines apply in turn; an empty from "
       "replaces nothing; only the LINK lines after it",
       QStringLiteral("LINKCSV=UTF8\nLINKREP=fire,frost\nLINKREP=frost,ice\nLINKREP=,x\nLINK=c.csv\n"
                      "LINKREP=no,yes\nLOG=1-2,,c{§} <[Text]>\n"),
       ClaimLogsLines({QStringLiteral("c1 <ice Fire iceball>"), QStringLiteral("c2 <no ice>")}),
       {{QStringLiteral("c.csv"), QByteArray("Name,Text\nA,fire Fire fireball\nB,no fire\n")}}},
      // ---- FRAMEMELD ----
      {"FRAMEMELD",
       "the covering frame and the _AVG square, half side twice the mean distance; a name matching no frame is "
       "passed over; none matching makes no frame; both frames of a name written twice count",
       QStringLiteral("CARDS=1\n<a>=0,0,1,1\n<b>=2,2,1,1\n<d>=0,0,1,1\n<d>=2,0,1,1\n[m]=FRAMEMELD(a,b)\n"
                      "[s]=FRAMEMELD(a,zz)\n[z]=FRAMEMELD(zz)\n[w]=FRAMEMELD(d)\n[mc]=COOFRAME(m)\n"
                      "[mv]=COOFRAME(m_AVG)\n[sc]=COOFRAME(s)\n[wc]=COOFRAME(w)\n[wv]=COOFRAME(w_AVG)\n"
                      "[zn]=FRAMECOUNT(z*)\nLOG=1,,\"[mc] / [mv] / [sc] / [zn] / [wc] / [wv]\"\n"),
       ClaimLogsLines({QStringLiteral("0,0,3,3 / -1.32842712,-1.32842712,5.65685425,5.65685425 / 0,0,1,1 / 0 / "
                                      "0,0,3,1 / -0.5,-1.5,4,4")})},
      // ---- FONTALIAS ----
      {"FONTALIAS",
       "OFF draws a TEXT and a TEXTFONT in the text's colour alone, on its card only; an HTML text keeps its "
       "smoothing",
       QStringLiteral("CARDSIZE=4,2\nDPI=100\nCARDS=4\nFONT=Arial,22,B,#000000\nFONTALIAS=1-3,OFF\n"
                      "TEXT=\"1,4\",Sharp,0,0,100%,100%,CENTER,CENTER\n"
                      "TEXTFONT=2,Sharp,0,0,100%,100%,CENTER,CENTER,0,100,Arial,22,B,#000000\n"
                      "HTMLTEXT=3,\"<b>Sharp</b>\",0,0,100%,100%\n"),
       [](const TClaimRun& run) {
         const QList<QImage> cards = run.Cards();
         // Must come before the cards are indexed below, as a shorter list would be read past its
         // end.
         ASSERT_EQ(cards.size(), 4) << run.Log();
         // Counts the different pixel values of a card: background and text colour make 2, and
         // each blended shade at a smoothed edge adds to that.
         auto colours = [](const QImage& card) {
           QSet<QRgb> seen;
           for (int y = 0; y < card.height(); ++y)
             for (int x = 0; x < card.width(); ++x) seen.insert(card.pixel(x, y));
           return seen.size();
         };
         // Exactly 2 also proves that the text was drawn, since an empty card would have a single
         // colour.
         EXPECT_EQ(colours(cards[0]), 2);
         EXPECT_EQ(colours(cards[1]), 2);
         // Card 3 lies inside the range 1-3 of the OFF line, so its extra shades show that
         // HTMLTEXT does not follow it.
         EXPECT_GT(colours(cards[2]), 2);
         EXPECT_GT(colours(cards[3]), 2) << "card 4 starts with the smoothing on";
       }},
  };
}

// A page of one card with `lines` above the card's drawing, saved as p_1.png.
QString Sweep8iPage(const QString& lines) {
  // The literal after lines opens with a newline, so callers pass their last line without one. The
  // card is filled with light blue, which keeps it apart from the red footer text that the check
  // counts.
  return QStringLiteral("CARDSIZE=6,8.8\nCARDS=1\nDPI=20\nBORDER=NONE\nPAGE=21,29.7,PORTRAIT,HV\n") + lines +
         QStringLiteral("\nRECTANGLE=1,0,0,100%,100%,#AED6F1\nSAVEPAGES=p.png\n");
}

// The claims compared across runs.
QList<TClaimGroup> Sweep8iGroups() {
  // Shared by the first and third script, so that only its place relative to the FOOTER line
  // differs. Its colour is the one counted as kClaimRed below.
  const QString font = QStringLiteral("PAGEFONT=DejaVu Sans,40,,#C0392B");
  return {
      {"FOOTER",
       "a PAGEFONT line below the FOOTER line does not change it; one above it does",
       {Sweep8iPage(QStringLiteral("FOOTER=,WWW\n") + font), Sweep8iPage(QStringLiteral("FOOTER=,WWW")),
        Sweep8iPage(font + QStringLiteral("\nFOOTER=,WWW"))},
       [](const QList<TClaimRun>& r) {
         // The runs come in the order of the scripts above: font line below the footer, no font
         // line, font line above it.
         const QImage below = r[0].Picture(QStringLiteral("p_1.png")), none = r[1].Picture(QStringLiteral("p_1.png")),
                      above = r[2].Picture(QStringLiteral("p_1.png"));
         // Two null images compare as equal, so without this stop the next comparison would pass
         // even if no page had been saved.
         ASSERT_FALSE(below.isNull()) << r[0].Log();
         EXPECT_EQ(below, none);
         EXPECT_NE(above, none) << r[2].Log();
         // A page that was never written would also differ from none; finding red pixels proves
         // that the footer was drawn in the PAGEFONT colour.
         EXPECT_GT(ClaimColourCount(above, kClaimRed), 0) << r[2].Log();
       }},
  };
}

}  // namespace

TEST(Sweep8IClaims, WhatThePagesSay) {
  // ClaimsAfter puts the small card's lines before each script, so a script may still set its own
  // CARDSIZE or DPI after them, as TEXTLIMIT does.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Sweep8iClaims()), FreshScratchFolder(QStringLiteral("sweep8i_claims")));
  // These scripts set up their own card and page, so they are passed on without the small card's
  // lines, and they get a scratch folder of their own.
  CheckClaimGroups(Sweep8iGroups(), FreshScratchFolder(QStringLiteral("sweep8i_groups")));
}
