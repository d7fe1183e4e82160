// What the pages of TEXTFONT, FONT and the pages after them say about their
// parameters at the edges a designer can hit (0, negative, empty, left out,
// beyond a limit, a word where a number goes), checked against the program:
// each edge is a small script, all built in one run of the program.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "ClaimTable.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A TEXTFONT line writing "Ab" in red on a blue box over the whole card, with
// `middle` standing for its alpha, font and size (after the angle) and `tail`
// following the colours.
QString Edges2TextFont(const QString& middle, const QString& tail = {}) {
  // The pieces are joined in parameter order, so `middle` must hold exactly alpha, font and size
  // with two commas and no comma at either end. `tail` brings its own leading comma, since nothing
  // follows the second colour: ",0" gives an outline width of 0, and an empty tail leaves the
  // outline out.
  return QStringLiteral("CARDS=1\nTEXTFONT=1,\"Ab\",0,0,100%,100%,CENTER,CENTER,0,") + middle +
         QStringLiteral(",B,#C0392B,#2E86C1") + tail + QStringLiteral("\n");
}

// A TEXTFONT line writing a text around an ellipse with a thin outline, at
// that circle offset.
QString Edges2Circle(const QString& offset) {
  // The offset lands right after the outline width of 0.01, so "-10" gives "0.01,-10,0,0.1". The
  // thin outline and the colours stay the same in all calls, so two cards can differ only through
  // the offset.
  return QStringLiteral(
             "CARDS=1\nTEXTFONT=1,\"ABCDEFGH\",0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,8,BC,"
             "#C0392B,#2E86C1,0.01,") +
         offset + QStringLiteral(",0,0.1\n");
}

// A card whose dot is thickened by FONT with that many steps each way over
// 1.5 cm: 119 pixels, so that more steps than 64 would move more copies.
QString Edges2Steps(int steps) {
  // One arg() call fills both %1 marks, so the steps across and down are equal. The percent signs
  // of "100%,100%" stay as they are because no digit follows them. 1.5 cm at 100 DPI is about 59
  // pixels, and 59 each way plus the middle makes the 119. The script sets its own card size and
  // is used without kClaimSmallCard.
  return QStringLiteral(
             "CARDSIZE=2,2\nDPI=100\nBORDER=NONE\nCARDS=1\nFONT=DejaVu Sans,4,,#000000,#FFFFFF,1.5,1.5,%1,%1\n"
             "TEXT=1,\".\",0,0,100%,100%\n")
      .arg(steps);
}

// A LINERECT line drawing the top and bottom sides of a box, with `middle`
// standing for its thickness, pattern and arrows and `tail` following its
// flags (the arrows' angles and the distance).
QString Edges2LineRect(const QString& middle, const QString& tail = {}) {
  // `middle` fills four parameters and so needs three commas, even when most are empty: "0,,," is
  // a thickness of 0 with no pattern and no arrows. With too few commas TB would slide into an
  // arrow's place. In `tail`, ",,,0" leaves both angles empty and sets the distance to 0.
  return QStringLiteral("CARDS=1\nLINERECT=1,0.2,0.2,1.6,1.6,#C0392B,") + middle + QStringLiteral(",TB") + tail +
         QStringLiteral("\n");
}

// Four frames of a spiral by FRAMECLOCK, with those flags, filled red.
QString Edges2Clock(const QString& flags) {
  // The flags are the last argument of the call, after the 1, so they can hold letters but no
  // comma. The RECTANGLE takes its place from <c*>, which puts all the frames on card 1, where one
  // picture comparison sees them together.
  return QStringLiteral("CARDS=1\n[c]=FRAMECLOCK(0,0,2,2,0.2,0.2,4,0,100,0,360,1,") + flags +
         QStringLiteral(")\nRECTANGLE=1,<c*>,#C0392B\n");
}

// A red to blue gradient (or the fill given) over the whole card after a
// GRADIENTS line of those parameters.
QString Edges2Gradient(const QString& params, const QString& fill = QStringLiteral("#C0392B#2E86C1@0")) {
  // The fill goes into both colour parameters of the RECTANGLE. `params` is pasted in unchanged,
  // so a caller can stop after the compression ("0") or go on to the flags, the extra axis and the
  // map.
  return QStringLiteral("CARDS=1\nGRADIENTS=1,") + params + QStringLiteral("\nRECTANGLE=1,0,0,100%,100%,") + fill +
         QStringLiteral(",") + fill + QStringLiteral(",0\n");
}

// A gradient of three colours along two axes.
const QString kEdges2TwoAxes = QStringLiteral("#C0392B#2E86C1#1E8449@0@90");

// Whether a run built its card with no refused line and left it blank.
void Edges2Blank(const TClaimRun& r) {
  // A missing card must stop the helper here: a null QImage has width and height 0, so the pixel
  // count below could match as 0 against 0 and pass for a blank card.
  ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
  // The first letter is left off so that the search finds both "Error" and "error". Warnings do
  // not contain it, so a script that only warns still passes.
  EXPECT_FALSE(r.Logged(QStringLiteral("rror"))) << r.Log();
  // The white pixels must add up to the whole area, so a stray box or a few pixels of a letter are
  // enough to fail.
  EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimWhite), r.Card(1).width() * r.Card(1).height()) << r.Log();
}

// Whether a run built its card, saved neither s.png nor t.png, and said so
// with these lines.
void Edges2NoPictures(const TClaimRun& r, const QStringList& said) {
  // A picture is also missing when the whole run went wrong, so the card and the log lines are
  // checked as well: together they tell a refused save from a failed build.
  ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
  for (const QString& line : said) EXPECT_TRUE(r.Logged(line)) << line.toStdString() << r.Log();
  // Both names are checked whatever the script, so a script using this helper should try to save
  // both; a name it never saves would pass without proving anything.
  EXPECT_TRUE(r.Picture(QStringLiteral("s.png")).isNull()) << r.Log();
  EXPECT_TRUE(r.Picture(QStringLiteral("t.png")).isNull()) << r.Log();
}

// Whether the runs drew card 1 alike, each with no refused line.
void Edges2Alike(const QList<TClaimRun>& r) {
  // The list must not be empty, as the first run is the one the others are measured against.
  // Checking only its card for null is enough: a null card in a later run would differ from it and
  // fail the comparison.
  ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
  for (const TClaimRun& run : r) {
    EXPECT_FALSE(run.Logged(QStringLiteral("rror"))) << run.Log();
    EXPECT_EQ(run.Card(1), r[0].Card(1)) << run.stem.toStdString() << run.Log();
  }
}

// The height of the ink of card 1 that is not the blue box.
int Edges2TextHeight(const TClaimRun& r) {
  // Blue is passed as the ground colour, so the bounds close around the letters and not around the
  // box. This holds while the box covers the whole card; white left around it would count as ink
  // too.
  return ClaimInkBounds(r.Card(1), kClaimBlue).height();
}

// Each script follows kClaimSmallCard.
QList<TClaim> Edges2Claims() {
  // An entry is the page's name, the claim in words, the script and the check run on its result.
  // The check is a function taking the run, or one made by a helper such as ClaimCardPixels or
  // ClaimLogsParts from the expected values. The scripts hold no card lines of their own, because
  // the test puts kClaimSmallCard before them.
  return {
      // ---- TEXTFONT ----
      {"TEXTFONT", "an alpha of 0 draws nothing, not even the box", Edges2TextFont(QStringLiteral("0,DejaVu Sans,12")),
       Edges2Blank},
      {"TEXTFONT", "a negative alpha draws nothing, as 0", Edges2TextFont(QStringLiteral("-1,DejaVu Sans,12")),
       Edges2Blank},
      {"TEXTFONT", "an alpha above 100 draws opaque", Edges2TextFont(QStringLiteral("150,DejaVu Sans,12")),
       ClaimCardPixels({{1, 5, 5, kClaimBlue}, {1, 95, 95, kClaimBlue}})},
      {"TEXTFONT", "a width of 0 draws nothing, with a warning",
       "CARDS=1\nTEXTFONT=1,\"Ab\",0,0,0,100%,CENTER,CENTER,0,100,DejaVu Sans,12,B,#C0392B,#2E86C1\n",
       [](const TClaimRun& r) {
         // The blank check looks for error lines only, so the expected warning does not fail it.
         // If it stops at a missing card, it returns just from the helper and the log is still
         // checked after it.
         Edges2Blank(r);
         EXPECT_TRUE(r.Logged(QStringLiteral("element's width equal to zero"))) << r.Log();
       }},
      {"TEXTFONT", "a negative width counts without its sign, from the same left edge",
       "CARDS=1\nTEXTFONT=1,\"\",1,0,-0.5,100%,CENTER,CENTER,0,100,DejaVu Sans,12,B,#C0392B,#2E86C1\n",
       ClaimCardPixels({{1, 40, 50, kClaimWhite}, {1, 60, 50, kClaimBlue}, {1, 85, 50, kClaimWhite}})},
      {"TEXTFONT", "a width factor so large that the box shrinks below a pixel draws nothing, not even the box",
       Edges2TextFont(QStringLiteral("100,DejaVu Sans,12"), QStringLiteral(",,25,0,1,100000,100")), Edges2Blank},
      // ---- FONT ----
      {"FONT", "outline y cannot be left out alone: a line that gives outline x without it is refused",
       "CARDS=1\nFONT=DejaVu Sans,12,B,#C0392B,#2E86C1,0.05\n",
       ClaimLogsParts({QStringLiteral("FONT: 6 parameters, only 4/5/7/9/10 are accepted")})},
      {"FONT", "step y cannot be left out alone: a line that gives step x without it is refused",
       "CARDS=1\nFONT=DejaVu Sans,12,B,#C0392B,#2E86C1,0.05,0.05,3\n",
       ClaimLogsParts({QStringLiteral("FONT: 8 parameters, only 4/5/7/9/10 are accepted")})},
      // ---- SAVE ----
      {"SAVE", "a saved picture's width below 1 saves no file and says so",
       "CARDS=1\nSAVE=1,s.png,0,0,100%,100%,,,,0,20\nSAVE=1,t.png,0,0,100%,100%,,,,-5,20\n",
       [](const TClaimRun& r) {
         // Both saves stand in one script, so the second message also shows that the run goes on
         // after the first refusal. The messages repeat the sizes as written, 0 and -5.
         Edges2NoPictures(r, {QStringLiteral("The picture of 0 x 20 pixels has no size: <s.png> not saved"),
                              QStringLiteral("The picture of -5 x 20 pixels has no size: <t.png> not saved")});
       }},
      {"SAVE", "a part wholly outside the card, or a part of negative width, saves no file and says so",
       "CARDS=1\nSAVE=1,s.png,3,0,1,1\nSAVE=1,t.png,0,0,-1,1\n",
       [](const TClaimRun& r) {
         // The two saves reach the same message by different ways: s.png starts at 3, past the
         // right edge, and t.png has a width of -1. Unlike a TEXTFONT box, a part of the card does
         // not drop the sign of its width.
         Edges2NoPictures(r, {QStringLiteral("The part of the card to save is empty: <s.png> not saved"),
                              QStringLiteral("The part of the card to save is empty: <t.png> not saved")});
       }},
      {"SAVE", "a part that reaches past the card is cut to the card",
       "CARDS=1\nRECTANGLE=1,0,0,50%,100%,#C0392B,#C0392B,0\nSAVE=1,s.png,-50%,0,100%,100%\n",
       [](const TClaimRun& r) {
         // The part runs from -50% to 50% of the card, so after the cut only the card's left half
         // is left, which the RECTANGLE has painted red.
         const QImage saved = r.Picture(QStringLiteral("s.png"));
         ASSERT_FALSE(saved.isNull()) << r.Log();
         // Half of an odd width is not a whole number of pixels, hence the tolerance of 1.
         EXPECT_NEAR(saved.width(), r.Card(1).width() / 2, 1) << r.Log();
         // The point is given as fractions of the saved picture. Near its right edge it still lies
         // in the red half, whereas a save of the card's other half would show white there. The
         // mask drops the alpha byte, which a QRgb keeps on top of the colour.
         EXPECT_EQ(ClaimPixel(saved, 0.9, 0.5) & 0xFFFFFF, kClaimRed) << r.Log();
       }},
      {"SAVE", "a colour name as the transparent colour passes and makes nothing transparent",
       "CARDS=1\nSAVE=1,s.png,0,0,100%,100%,white\n",
       [](const TClaimRun& r) {
         // Nothing is drawn on this card, so the pixel read below is white, the very colour named
         // in the SAVE line. Its alpha of 255 shows that the name did not work as a transparent
         // colour.
         const QImage saved = r.Picture(QStringLiteral("s.png"));
         ASSERT_FALSE(saved.isNull()) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("rror"))) << r.Log();
         EXPECT_EQ(qAlpha(saved.pixel(5, 5)), 255) << r.Log();
       }},
      {"SAVE", "a width beyond 32767 pixels is refused as too large",
       "CARDS=1\nSAVE=1,s.png,0,0,100%,100%,,,,40000,20\n",
       ClaimLogsParts({QStringLiteral("The picture of 40000 x 20 pixels is too large: <")})},
      {"SAVE", "the bitplanes change nothing: 8 saves the picture 24 saves",
       "CARDS=1\nRECTANGLE=1,0,0,50%,100%,#C0392B,#C0392B,0\nSAVE=1,s.png,0,0,100%,100%,,,,20,20,8\n"
       "SAVE=1,t.png,0,0,100%,100%,,,,20,20,24\n",
       [](const TClaimRun& r) {
         // Two null images compare equal, so without this check the comparison would also pass
         // when neither file was saved.
         ASSERT_FALSE(r.Picture(QStringLiteral("s.png")).isNull()) << r.Log();
         EXPECT_EQ(r.Picture(QStringLiteral("s.png")), r.Picture(QStringLiteral("t.png")));
       }},
      // ---- PAGE ----
      {"PAGE", "a page width of 0 is taken, and then no page is saved",
       "CARDS=2\nDPI=20\nPAGE=0,10,PORTRAIT\nSAVEPAGES=p.png\n",
       [](const TClaimRun& r) {
         // The message comes from saving the pages, as the zero width itself is taken; the missing
         // first page then shows that nothing was written.
         EXPECT_TRUE(r.Logged(QStringLiteral("The page width and height must be greater than zero"))) << r.Log();
         EXPECT_TRUE(r.Picture(QStringLiteral("p_1.png")).isNull()) << r.Log();
       }},
      {"PAGE", "a paper too large for the DPI is refused", "CARDS=2\nDPI=20\nPAGE=99999,10,PORTRAIT\nSAVEPAGES=p.png\n",
       ClaimLogsParts(
           {QStringLiteral("The page picture is too large at this resolution, at most 32767 pixels a side")})},
      // ---- FRAMECLOCK ----
      {"FRAMECLOCK", "a start above the end makes the arc run over the top, from the start round to the end",
       "CARDS=5\n[c]=FRAMECLOCK(0,0,2,2,0.2,0.2,8,0,100,270,90)\nLOG=1-5,,A [c_ANG]\n",
       [](const TClaimRun& r) {
         // Eight frames to a turn are 45 degrees apart. From 270 over the top to 90 the arc passes
         // 270, 315, 360, 45 and 90: five frames, which is why the script has five cards and logs
         // 1-5. ClaimLogsLines returns a check, called here at once with the run.
         ClaimLogsLines({QStringLiteral("A 45"), QStringLiteral("A 90"), QStringLiteral("A 270"),
                         QStringLiteral("A 315"), QStringLiteral("A 360")})(r);
         // 135 lies between 90 and 270 on the way round the bottom, so it would show up if the arc
         // ran the wrong way or made the full turn.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("A 135"))) << r.Log();
       }},
      {"FRAMECLOCK", "an end above 360 is the turn the number divides: 720 makes each step twice as large",
       "CARDS=4\n[c]=FRAMECLOCK(0,0,2,2,0.2,0.2,4,0,100,0,720)\nLOG=1-4,,A [c_ANG]\n",
       ClaimLogsLines(
           {QStringLiteral("A 180"), QStringLiteral("A 360"), QStringLiteral("A 540"), QStringLiteral("A 720")})},
      {"FRAMECLOCK", "a number above 100000 is refused", "CARDS=1\n[c]=FRAMECLOCK(0,0,2,2,0.2,0.2,100001)\n",
       ClaimLogsParts({QStringLiteral("FRAMECLOCK would make more than 100000 frames, none made")})},
      // ---- MANDALA ----
      {"MANDALA", "0 ornaments draw nothing", "CARDS=1\nMANDALA=1,0,0,100%,100%,0,4,8\n", Edges2Blank},
      {"MANDALA", "a negative number of curves draws nothing", "CARDS=1\nMANDALA=1,0,0,100%,100%,2,4,-1\n",
       Edges2Blank},
      {"MANDALA", "too many curves in all stop early with a warning", "CARDS=1\nMANDALA=1,0,0,100%,100%,16,16,40000\n",
       ClaimLogsParts({QStringLiteral("MANDALA cut short: too many curves")})},
      // ---- PIE ----
      {"PIE", "an end equal to the start draws the whole ellipse",
       "CARDS=1\nPIE=1,0,0,100%,100%,0,0,#C0392B,#2E86C1,0.1\n",
       ClaimCardPixels({{1, 30, 30, kClaimBlue}, {1, 70, 70, kClaimBlue}, {1, 70, 30, kClaimBlue}})},
      {"PIE", "an end below the start is reached going on clockwise: 0 to -90 is three quarters",
       "CARDS=1\nPIE=1,0,0,100%,100%,0,-90,#C0392B,#2E86C1,0.1\n",
       ClaimCardPixels({{1, 30, 30, kClaimWhite}, {1, 70, 70, kClaimBlue}, {1, 30, 70, kClaimBlue}})},
  };
}

// Each script follows kClaimSmallCard.
QList<TClaimGroup> Edges2Groups() {
  // Groups do not pass through ClaimsAfter as the single claims do, so each script here must start
  // with the card lines itself. The FONT step scripts are the exception, as they bring their own
  // card size.
  const QString card = kClaimSmallCard;
  // At 72 DPI a point is one pixel, which suits the groups that compare font sizes. It has to come
  // after the card lines and before the lines that draw.
  const QString dpi72 = QStringLiteral("DPI=72\n");
  return {
      // ---- TEXTFONT ----
      {"TEXTFONT",
       "a size written as 0 is refused and the line left out; one that comes to 0 draws at the smallest size",
       {card + dpi72 + Edges2TextFont(QStringLiteral("100,DejaVu Sans,0")),
        card + dpi72 + QStringLiteral("[s]=0\n") + Edges2TextFont(QStringLiteral("100,DejaVu Sans,{s}")),
        card + dpi72 + Edges2TextFont(QStringLiteral("100,DejaVu Sans,16"))},
       [](const QList<TClaimRun>& r) {
         // Run 0 writes the 0 in the line, run 1 gets it from {s}, and run 2 is an ordinary size
         // for comparison. Only the written 0 is refused.
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid font size, it cannot be 0 <0>"))) << r[0].Log();
         EXPECT_EQ(ClaimColourCount(r[0].Card(1), kClaimRed), 0) << r[0].Log();
         // The smallest letters may still leave a few purely red pixels, so the limit is 5 and not
         // 0. Run 2 must show more than 20, which proves that the count does see letters of a
         // normal size.
         EXPECT_LT(ClaimColourCount(r[1].Card(1), kClaimRed), 5) << r[1].Log();
         EXPECT_GT(ClaimColourCount(r[2].Card(1), kClaimRed), 20) << r[2].Log();
       }},
      {"TEXTFONT",
       "a negative size is the height of the whole line: its letters come out smaller",
       {card + dpi72 + Edges2TextFont(QStringLiteral("100,DejaVu Sans,-16")),
        card + dpi72 + Edges2TextFont(QStringLiteral("100,DejaVu Sans,16"))},
       [](const QList<TClaimRun>& r) {
         EXPECT_FALSE(r[0].Logged(QStringLiteral("rror"))) << r[0].Log();
         // A card without letters has an ink height of 0 and would pass as smaller than the other,
         // so the letters must first be shown to exist.
         EXPECT_GT(Edges2TextHeight(r[0]), 0) << r[0].Log();
         EXPECT_LT(Edges2TextHeight(r[0]), Edges2TextHeight(r[1])) << r[0].Log();
       }},
      {"TEXTFONT",
       "an outline width of 0 or less strokes the thinnest pen, as a tiny width does",
       {card + Edges2TextFont(QStringLiteral("100,DejaVu Sans,12"), QStringLiteral(",0")),
        card + Edges2TextFont(QStringLiteral("100,DejaVu Sans,12"), QStringLiteral(",-1")),
        card + Edges2TextFont(QStringLiteral("100,DejaVu Sans,12"), QStringLiteral(",0.01"))},
       Edges2Alike},
      {"TEXTFONT",
       "an outline width of 0 still draws outlines: not as the outline left out",
       {card + Edges2TextFont(QStringLiteral("100,DejaVu Sans,12"), QStringLiteral(",0")),
        card + Edges2TextFont(QStringLiteral("100,DejaVu Sans,12"))},
       [](const QList<TClaimRun>& r) { EXPECT_NE(r[0].Card(1), r[1].Card(1)) << r[0].Log(); }},
      {"TEXTFONT",
       "a width factor below 10, negative too, counts as 10",
       {card + Edges2TextFont(QStringLiteral("100,DejaVu Sans,12"), QStringLiteral(",,25,0,1,-5,100")),
        card + Edges2TextFont(QStringLiteral("100,DejaVu Sans,12"), QStringLiteral(",,25,0,1,10,100"))},
       Edges2Alike},
      {"TEXTFONT",
       "a width factor of 0 leaves the text as wide as 100 does, not narrowed as 10",
       {card + Edges2TextFont(QStringLiteral("100,DejaVu Sans,12"), QStringLiteral(",,25,0,1,0,100")),
        card + Edges2TextFont(QStringLiteral("100,DejaVu Sans,12")),
        card + Edges2TextFont(QStringLiteral("100,DejaVu Sans,12"), QStringLiteral(",,25,0,1,10,100"))},
       [](const QList<TClaimRun>& r) {
         // The three widths are those of the letters on the blue box: factor 0, no factor given,
         // and factor 10.
         const int zero = ClaimInkBounds(r[0].Card(1), kClaimBlue).width();
         EXPECT_NEAR(zero, ClaimInkBounds(r[1].Card(1), kClaimBlue).width(), 1) << r[0].Log();
         // The margin of 3 pixels is wider than the tolerance of 1 above, so a width treated as 10
         // cannot pass as a rounding difference.
         EXPECT_GT(zero, ClaimInkBounds(r[2].Card(1), kClaimBlue).width() + 3) << r[0].Log();
       }},
      {"TEXTFONT",
       "a number or a word of colour letters without its #, such as x, is refused and the line left out",
       {card +
            QStringLiteral("CARDS=1\nTEXTFONT=1,\"Ab\",0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,12,B,x,#2E86C1\n"),
        card +
            QStringLiteral("CARDS=1\nTEXTFONT=1,\"Ab\",0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,12,B,5,#2E86C1\n"),
        card + QStringLiteral(
                   "CARDS=1\nTEXTFONT=1,\"Ab\",0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,12,B,#000000,#2E86C1\n")},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid color <x>"))) << r[0].Log();
         EXPECT_TRUE(r[1].Logged(QStringLiteral("Invalid color <5>"))) << r[1].Log();
         // The box belongs to the refused line, so no blue at all shows that the whole line was
         // left out and not just its letters. Run 2, with a valid colour in the same place, shows
         // that the box is otherwise drawn.
         for (int i : {0, 1}) EXPECT_EQ(ClaimColourCount(r[i].Card(1), kClaimBlue), 0) << r[i].Log();
         EXPECT_GT(ClaimColourCount(r[2].Card(1), kClaimBlue), 0) << r[2].Log();
       }},
      {"TEXTFONT",
       "another word that names no colour is refused",
       {card +
        QStringLiteral("CARDS=1\nTEXTFONT=1,\"Ab\",0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,12,B,fire,#2E86C1\n")},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid color <fire>"))) << r[0].Log();
       }},
      {"TEXTFONT",
       "a circle offset below 0 counts as 0, above 100 as 100",
       {card + Edges2Circle(QStringLiteral("-10")), card + Edges2Circle(QStringLiteral("0")),
        card + Edges2Circle(QStringLiteral("150")), card + Edges2Circle(QStringLiteral("100"))},
       [](const QList<TClaimRun>& r) {
         // The runs are compared in pairs, each value beyond a limit with the limit itself: -10
         // with 0, then 150 with 100.
         Edges2Alike({r[0], r[1]});
         Edges2Alike({r[2], r[3]});
         // Without this the pairs would also match if the offset were ignored altogether.
         EXPECT_NE(r[0].Card(1), r[2].Card(1)) << r[0].Log();
       }},
      // ---- FONT ----
      {"FONT",
       "a size written as 0 is refused and the font before stays; one that comes to 0 draws at the smallest size",
       {card + dpi72 +
            QStringLiteral("CARDS=1\nFONT=DejaVu Sans,16,B,#C0392B,#2E86C1\nFONT=DejaVu Sans,0,B,#C0392B,#2E86C1\n"
                           "TEXT=1,\"Ab\",0,0,100%,100%\n"),
        card + dpi72 + QStringLiteral("CARDS=1\nFONT=DejaVu Sans,16,B,#C0392B,#2E86C1\nTEXT=1,\"Ab\",0,0,100%,100%\n"),
        card + dpi72 +
            QStringLiteral("CARDS=1\n[s]=0\nFONT=DejaVu Sans,{s},B,#C0392B,#2E86C1\nTEXT=1,\"Ab\",0,0,100%,100%\n")},
       [](const QList<TClaimRun>& r) {
         // Run 1 has only the first FONT line of run 0. Equal cards therefore mean that the
         // refused second line changed nothing and the text kept the size of 16.
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log();
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid font size, it cannot be 0 <0>"))) << r[0].Log();
         // This makes the equality above worth something: the text they share is really on the
         // card.
         EXPECT_GT(ClaimColourCount(r[1].Card(1), kClaimRed), 20) << r[1].Log();
         EXPECT_LT(ClaimColourCount(r[2].Card(1), kClaimRed), 5) << r[2].Log();
       }},
      {"FONT",
       "a fraction of a step is rounded: 2.6 steps draw as 3",
       {card + QStringLiteral(
                   "CARDS=1\nFONT=DejaVu Sans,12,B,#C0392B,#2E86C1,0.05,0.05,2.6,3\nTEXT=1,\"Ab\",0,0,100%,100%\n"),
        card + QStringLiteral(
                   "CARDS=1\nFONT=DejaVu Sans,12,B,#C0392B,#2E86C1,0.05,0.05,3,3\nTEXT=1,\"Ab\",0,0,100%,100%\n"),
        card + QStringLiteral("CARDS=1\nFONT=DejaVu Sans,12,B,#C0392B,#2E86C1\nTEXT=1,\"Ab\",0,0,100%,100%\n")},
       [](const QList<TClaimRun>& r) {
         // Only the first step count differs, 2.6 against 3. Cutting the fraction off would give 2
         // steps and fewer copies. Run 2 has no offsets at all and shows that they change the
         // picture.
         Edges2Alike({r[0], r[1]});
         EXPECT_NE(r[0].Card(1), r[2].Card(1)) << "the offsets thicken the letters";
       }},
      {"FONT",
       "a step above 64 draws 64 copies: 200 and 99999999 draw the card 64 does",
       {Edges2Steps(64), Edges2Steps(200), Edges2Steps(99999999)},
       Edges2Alike},
      // ---- PAGE ----
      {"PAGE",
       "an edge width below 0 draws no edge, as 0 does",
       {card + QStringLiteral("CARDS=2\nDPI=20\nPAGE=10,10,PORTRAIT,HV,,,#C0392B,-1,0,0,0\nSAVEPAGES=p.png\n"),
        card + QStringLiteral("CARDS=2\nDPI=20\nPAGE=10,10,PORTRAIT,HV,,,#C0392B,0,0,0,0\nSAVEPAGES=p.png\n"),
        card + QStringLiteral("CARDS=2\nDPI=20\nPAGE=10,10,PORTRAIT,HV,,,#C0392B,1,0,0,0\nSAVEPAGES=p.png\n")},
       [](const QList<TClaimRun>& r) {
         // The page must exist before it is compared, since three runs without a saved page would
         // look alike. Edge widths of -1 and 0 must then give the same page, and 1 a different
         // one.
         const QImage page = r[0].Picture(QStringLiteral("p_1.png"));
         ASSERT_FALSE(page.isNull()) << r[0].Log();
         EXPECT_FALSE(r[0].Logged(QStringLiteral("rror"))) << r[0].Log();
         EXPECT_EQ(page, r[1].Picture(QStringLiteral("p_1.png")));
         EXPECT_NE(page, r[2].Picture(QStringLiteral("p_1.png"))) << "an edge of 1 shows";
       }},
      // ---- LINERECT ----
      {"LINERECT",
       "a thickness below one pixel, negative too, becomes one pixel",
       {card + Edges2LineRect(QStringLiteral("-0.1,,,")), card + Edges2LineRect(QStringLiteral("0,,,")),
        card + Edges2LineRect(QStringLiteral("1px,,,")), card + Edges2LineRect(QStringLiteral("3px,,,"))},
       [](const QList<TClaimRun>& r) {
         // Run 2 asks for one pixel outright, so the negative and the zero thickness are tied to
         // that value and not merely to each other. The 3px run shows that the thickness has an
         // effect.
         Edges2Alike({r[0], r[1], r[2]});
         EXPECT_NE(r[0].Card(1), r[3].Card(1)) << "a thicker line differs";
       }},
      {"LINERECT",
       "an arrow of 0 or less draws no arrow",
       {card + Edges2LineRect(QStringLiteral("2px,,-0.3,-0.3")), card + Edges2LineRect(QStringLiteral("2px,,,")),
        card + Edges2LineRect(QStringLiteral("2px,,0.3,0.3"))},
       [](const QList<TClaimRun>& r) {
         // The negative arrows are compared with arrows left empty, at the same thickness of 2px;
         // the run with 0.3 shows that an arrow would be visible on this card.
         Edges2Alike({r[0], r[1]});
         EXPECT_NE(r[0].Card(1), r[2].Card(1)) << "an arrow of 0.3 shows";
       }},
      {"LINERECT",
       "a distance below one pixel becomes one pixel",
       {card + Edges2LineRect(QStringLiteral("2px,DS,,"), QStringLiteral(",,,0")),
        card + Edges2LineRect(QStringLiteral("2px,DS,,"), QStringLiteral(",,,-1")),
        card + Edges2LineRect(QStringLiteral("2px,DS,,"), QStringLiteral(",,,1px")),
        card + Edges2LineRect(QStringLiteral("2px,DS,,"), QStringLiteral(",,,3px"))},
       [](const QList<TClaimRun>& r) {
         // As with the thickness, the run with 1px is the value the 0 and the -1 must come to. The
         // DS pattern is the same in all four.
         Edges2Alike({r[0], r[1], r[2]});
         EXPECT_NE(r[0].Card(1), r[3].Card(1)) << "a longer distance differs";
       }},
      // ---- FRAMECLOCK ----
      {"FRAMECLOCK",
       "of several flags L counts before R and I, in any case",
       {card + Edges2Clock(QStringLiteral("RI")), card + Edges2Clock(QStringLiteral("r")),
        card + Edges2Clock(QStringLiteral("lRI")), card + Edges2Clock(QStringLiteral("L"))},
       [](const QList<TClaimRun>& r) {
         Edges2Alike({r[0], r[1]});
         Edges2Alike({r[2], r[3]});
         EXPECT_NE(r[0].Card(1), r[2].Card(1)) << "R and L differ";
       }},
      // ---- GRADIENTS ----
      {"GRADIENTS",
       "a map character outside 0-9 and A-K leaves the gradient smooth",
       {card + Edges2Gradient(QStringLiteral("1,0,N,0,0,,1,0,0,z")), card + Edges2Gradient(QStringLiteral("1"))},
       Edges2Alike},
      {"GRADIENTS",
       "a map of 0, or of a in small letters, switches sharply: only the two colours are drawn",
       {card + Edges2Gradient(QStringLiteral("1,0,N,0,0,,1,0,0,0")),
        card + Edges2Gradient(QStringLiteral("1,0,N,0,0,,1,0,0,a"))},
       [](const QList<TClaimRun>& r) {
         // Each of the two maps is checked by itself, because the claim is about the number of
         // colours and not about the runs looking alike.
         for (const TClaimRun& run : r) {
           const QImage c = run.Card(1);
           ASSERT_FALSE(c.isNull()) << run.Log();
           const int red = ClaimColourCount(c, kClaimRed), blue = ClaimColourCount(c, kClaimBlue);
           EXPECT_GT(red, 0) << run.Log();
           EXPECT_GT(blue, 0) << run.Log();
           // Red and blue must fill the card between them, so one blended pixel fails it. The two
           // checks above rule out a card of a single colour, which would also add up.
           EXPECT_EQ(red + blue, c.width() * c.height()) << run.Log();
         }
       }},
      {"GRADIENTS",
       "a compression of 0 fills the shape with the first colour",
       {card + Edges2Gradient(QStringLiteral("0"))},
       [](const QList<TClaimRun>& r) {
         // One run is enough here: the expected picture is known, the first colour on every pixel
         // of the card.
         const QImage c = r[0].Card(1);
         ASSERT_FALSE(c.isNull()) << r[0].Log();
         EXPECT_EQ(ClaimColourCount(c, kClaimRed), c.width() * c.height()) << r[0].Log();
       }},
      {"GRADIENTS",
       "a negative compression runs the colours the other way",
       {card + Edges2Gradient(QStringLiteral("-1")), card + Edges2Gradient(QStringLiteral("1"))},
       [](const QList<TClaimRun>& r) {
         EXPECT_FALSE(r[0].Logged(QStringLiteral("rror"))) << r[0].Log();
         // At 0 degrees the first colour, red, lies at the right edge.
         auto redness = [](const QImage& c, double fx) { return qRed(ClaimPixel(c, fx, 0.5)); };
         // The red part alone tells the two colours apart: it is 0xC0 = 192 in the red and 0x2E =
         // 46 in the blue. Run 1 fixes the normal direction, and run 0 must show the opposite one
         // at the same two points.
         EXPECT_GT(redness(r[1].Card(1), 0.95), redness(r[1].Card(1), 0.05));
         EXPECT_LT(redness(r[0].Card(1), 0.95), redness(r[0].Card(1), 0.05)) << r[0].Log();
       }},
      {"GRADIENTS",
       "of several flags the last in the order N F M A P counts: fm is M, PF is P",
       {card + Edges2Gradient(QStringLiteral("1,0,fm,30%,30%"), kEdges2TwoAxes),
        card + Edges2Gradient(QStringLiteral("1,0,M,30%,30%"), kEdges2TwoAxes),
        card + Edges2Gradient(QStringLiteral("1,0,PF,30%,30%"), kEdges2TwoAxes),
        card + Edges2Gradient(QStringLiteral("1,0,P,30%,30%"), kEdges2TwoAxes)},
       [](const QList<TClaimRun>& r) {
         // "fm" holds F and M, and M comes later in the list. "PF" is P although F is written
         // last, so the fixed order decides and not the place in the text. The 30% values are the
         // same in all runs.
         Edges2Alike({r[0], r[1]});
         Edges2Alike({r[2], r[3]});
         EXPECT_NE(r[0].Card(1), r[2].Card(1)) << "M and P differ";
       }},
      {"GRADIENTS",
       "a colour name as the extra axis adds nothing",
       {card + Edges2Gradient(QStringLiteral("1,0,N,0,0,red"), kEdges2TwoAxes),
        card + Edges2Gradient(QStringLiteral("1,0,N,0,0"), kEdges2TwoAxes),
        card + Edges2Gradient(QStringLiteral("1,0,N,0,0,#F1C40F#1E8449@45"), kEdges2TwoAxes)},
       [](const QList<TClaimRun>& r) {
         // Run 1 leaves the extra axis out, so a match means that the word red had no effect and
         // caused no error. Run 2 gives two colours with an angle of 45 and must differ.
         Edges2Alike({r[0], r[1]});
         EXPECT_NE(r[0].Card(1), r[2].Card(1)) << "an axis with an angle is added";
       }},
  };
}

}  // namespace

// The single claims get the card lines from ClaimsAfter, while the groups already hold them. The
// two sets work in separate subfolders of one fresh folder, so files of the same name, such as
// s.png, cannot meet between them.
TEST(Edges2Claims, WhatThePagesSayAtTheirEdges) {
  const QString work = FreshScratchFolder(QStringLiteral("edges_2_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, Edges2Claims()), work + QStringLiteral("/one"));
  CheckClaimGroups(Edges2Groups(), work + QStringLiteral("/groups"));
}

// TOKEN at its edges, on the virtual table: how many tokens a line lays and
// where the first of them lies.
TEST(Edges2Claims, TokenAtItsEdges) {
  struct TCase {
    const char* what;
    const char* line;
    int tokens;
    QRect place;  // an empty one when not checked
  };
  // The last two numbers of a TOKEN line are its middle, and the rectangles give its left and top.
  // A token of 40 by 40 at -50,50 starts at -50 - 20 = -70 and 50 - 20 = 30. With a width of 0 the
  // left edge stays at 50.
  const QList<TCase> cases = {
      {"a number of 0 lays no token", "TOKEN=a,40,40,,,0,50,50", 0, {}},
      {"a negative number lays no token", "TOKEN=a,40,40,,,-2,50,50", 0, {}},
      {"a fraction as the number lays no token", "TOKEN=a,40,40,,,2.6,50,50", 0, {}},
      {"a width of 0 lays a token 0 pixels wide", "TOKEN=a,0,40,,,1,50,50", 1, QRect(50, 30, 0, 40)},
      {"a place off the table is kept", "TOKEN=a,40,40,,,1,-50,50", 1, QRect(-70, 30, 40, 40)},
  };
  for (const TCase& c : cases) {
    // Each case gets a table of its own, so the tokens of one script are not counted in the next.
    TClaimTable table;
    // A failed build ends the whole test, so the cases after it are not tried; the message names
    // the case that stopped it.
    ASSERT_TRUE(table.Build(
        QStringLiteral("CARDSIZE=2,3\nCARDS=1\nDPI=100\n") + QString::fromUtf8(c.line) + QStringLiteral("\n"),
        QStringLiteral("edges2_token")))
        << c.what << table.Log();
    // The table is laid after the build and before the objects are read, at the same 800 by 600
    // for all cases.
    TClaimTable::LayTable(800, 600);
    QList<QRect> tokens;
    // The objects are read through ProgramTable(), and other kinds are passed over so that the
    // count is of tokens alone. toRect() rounds the place to whole pixels.
    for (const auto& o : ProgramTable().Objects())
      if (o->Kind == TTableKind::Token) tokens << o->Location.toRect();
    EXPECT_EQ(tokens.size(), c.tokens) << "TOKEN: " << c.what;
    // isNull() is true only when width and height are both 0, as in the default QRect of the first
    // three cases. isEmpty() would also skip the token 0 pixels wide and 40 high, which must be
    // checked. The second test avoids reading tokens[0] after a failed count.
    if (!c.place.isNull() && !tokens.isEmpty()) {
      EXPECT_EQ(tokens[0].topLeft(), c.place.topLeft()) << "TOKEN: " << c.what;
      EXPECT_EQ(tokens[0].width(), c.place.width()) << "TOKEN: " << c.what;
    }
  }
}
