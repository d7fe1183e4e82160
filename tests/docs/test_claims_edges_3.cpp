// What the pages of IMAGE and the pages after it say of their parameters'
// edges (empty, 0, negative, beyond a limit, a letter outside the set),
// checked against the program: each claim is a small script, all built in one
// run of the program, whose log and cards are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>

#include "ClaimScripts.h"
#include "ClaimTable.h"
#include "TestSupport.h"
#include "export/u_ScreentopJson.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The alpha bits of an opaque QRgb. kClaimRed is compared further down with pixels masked by
// 0xFFFFFF, so it carries no alpha itself, and without this OR the ARGB32 pictures would hold a
// fully transparent red.
constexpr QRgb kEdges3Opaque = 0xFF000000;

// A picture of w by h pixels, coloured by `colour` at each pixel.
QByteArray Edges3Png(int w, int h, const std::function<QRgb(int, int)>& colour) {
  // A QImage made from a size starts with undefined pixels, so the loops below have to write each
  // one before the picture is encoded.
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, colour(x, y));
  return ClaimPngBytes(image);
}

// The pictures the scripts draw: all red, square ("red") and wide ("wide"),
// and red darkening from left to right ("ramp").
TClaimFiles Edges3Pictures() {
  // Both red pictures are one flat colour, so with them cards can differ only in the area covered.
  // The ramp gives each column its own red, from 250 at x = 0 down to 250 - 6 * 39 = 16 at x = 39,
  // which stays within 0 to 255 and makes a shift along x visible.
  return {
      {QStringLiteral("red.png"), Edges3Png(20, 20, [](int, int) { return kEdges3Opaque | kClaimRed; })},
      {QStringLiteral("wide.png"), Edges3Png(40, 20, [](int, int) { return kEdges3Opaque | kClaimRed; })},
      {QStringLiteral("ramp.png"), Edges3Png(40, 20, [](int x, int) { return qRgb(250 - 6 * x, 0, 0); })},
  };
}

// No line of the script was refused or warned of.
void Edges3NothingRefused(const TClaimRun& r) {
  // These are EXPECTs, so a failure here is noted and the caller still goes on to its pixel
  // checks. The words are matched in lower case anywhere in a line, so a claim that expects a
  // warning can't use this helper and checks the log itself.
  EXPECT_TRUE(r.built) << r.Log();
  for (const QString& line : r.log)
    EXPECT_FALSE(line.contains(QStringLiteral("error")) || line.contains(QStringLiteral("warning"))) << r.Log();
}

// Card n is blank paper.
void Edges3Blank(const TClaimRun& r, int n) {
  const QImage card = r.Card(n);
  // A null image is 0 by 0, so the expected count below would be 0 and a card that was not built
  // could pass as blank. The ASSERT leaves this function only; the claim's other checks still run.
  ASSERT_FALSE(card.isNull()) << "card " << n << r.Log();
  // The count must reach the full area, 39 * 39 = 1521 on the small card, so a single tinted pixel
  // at a blended edge is enough to fail.
  EXPECT_EQ(ClaimColourCount(card, kClaimWhite), card.width() * card.height()) << "card " << n << r.Log();
}

// Cards a and b are drawn alike, and unlike card c.
std::function<void(const TClaimRun&)> Edges3AlikeUnlike(int a, int b, int c) {
  // The numbers are captured by value because the check runs after this function has returned.
  // Some claims hand over the run at once, as in Edges3AlikeUnlike(1, 2, 3)(r).
  return [a, b, c](const TClaimRun& r) {
    // Two null images compare equal, so card a has to exist before the comparison; a missing card
    // b then fails against it.
    ASSERT_FALSE(r.Card(a).isNull()) << r.Log();
    EXPECT_EQ(r.Card(a), r.Card(b)) << "cards " << a << " and " << b << r.Log();
    // The unlike card is the control: if the program ignored the parameter altogether, a and b
    // would match as well, and only the difference from c shows that it has an effect.
    EXPECT_NE(r.Card(a), r.Card(c)) << "cards " << a << " and " << c << r.Log();
  };
}

// The yellow of the coin picture.
constexpr QRgb kEdges3Coin = 0xF1C40F;

// Each script follows kClaimSmallCard (39 pixels a side).
QList<TClaim> Edges3ImageClaims() {
  // An entry holds the page, the sentence being checked, the script and the check that receives
  // the run; the sheets entries add a fifth part with the YAML files their script names. Where a
  // script draws several cards, they usually differ in one parameter, so a difference in the
  // pixels can be traced to it.
  return {
      // ---- IMAGE ----
      {"IMAGE", "an empty file name draws nothing, without a message", "CARDS=1\nIMAGE=1,,0,0,2,2\n",
       [](const TClaimRun& r) {
         // A refused line would leave the card blank too, so the blank card proves the claim only
         // together with a log free of errors and warnings.
         Edges3NothingRefused(r);
         Edges3Blank(r, 1);
       }},
      {"IMAGE", "a width of 0 draws a line one pixel wide with a warning; a negative one draws nothing",
       "CARDS=2\nIMAGE=1,red.png,0.5,0,0,2\nIMAGE=2,red.png,0.5,0,-1,2\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("element's width equal to zero"))) << r.Log();
         // The box is as high as the card, so a line one pixel wide has exactly one red pixel in
         // each row: 39 on this card. A wider line, or one blended over two columns, would give
         // another count.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), r.Card(1).height()) << r.Log();
         Edges3Blank(r, 2);
       }},
      {"IMAGE", "the flags are read in either case",
       "CARDS=3\nIMAGE=1,wide.png,0,0,2,2,0,p\nIMAGE=2,wide.png,0,0,2,2,0,P\nIMAGE=3,wide.png,0,0,2,2,0\n",
       [](const TClaimRun& r) {
         Edges3NothingRefused(r);
         // The wide picture goes into a square box, and card 3, without the flag, shows that P
         // changes the drawing; p and P being equal would say nothing if both were ignored.
         Edges3AlikeUnlike(1, 2, 3)(r);
       }},
      {"IMAGE", "an alpha of 0 or less draws nothing; above 100 draws as 100",
       "CARDS=4\nIMAGE=1,red.png,0,0,2,2,0,,0\nIMAGE=2,red.png,0,0,2,2,0,,-20\nIMAGE=3,red.png,0,0,2,2,0,,150\n"
       "IMAGE=4,red.png,0,0,2,2,0,,100\n",
       [](const TClaimRun& r) {
         Edges3NothingRefused(r);
         Edges3Blank(r, 1);
         Edges3Blank(r, 2);
         // The mask drops the alpha so that the pixel can be compared with kClaimRed. This check
         // is needed beside the next one, because cards 3 and 4 would also be equal if both were
         // blank.
         EXPECT_EQ(ClaimPixel(r.Card(3), 0.5, 0.5) & 0xFFFFFF, kClaimRed) << r.Log();
         EXPECT_EQ(r.Card(3), r.Card(4)) << r.Log();
       }},
      {"IMAGE",
       "the rows shift across the further down they lie, cut off at the box: 1 slants the picture by 45 degrees, "
       "-1 the other way, 10 leaves only a sliver at the box's top",
       "CARDS=3\nIMAGE=1,red.png,0,0,2,2,0,,100,,,1,0\nIMAGE=2,red.png,0,0,2,2,0,,100,,,-1,0\n"
       "IMAGE=3,red.png,0,0,2,2,0,,100,,,10,0\n",
       [](const TClaimRun& r) {
         Edges3NothingRefused(r);
         // Positions are percentages of the card. With a slant of 1 the row at 75% starts 75% to
         // the right, so 25 is white there, while the row at 25% still covers 75. With -1 the row
         // at 75% has moved left and ends at 25%, so 10 is red and 75 white.
         ClaimCardPixels(
             {{1, 75, 25, kClaimRed}, {1, 25, 75, kClaimWhite}, {2, 10, 75, kClaimRed}, {2, 75, 75, kClaimWhite}})(r);
         const QRect ink = ClaimInkBounds(r.Card(3));
         // An empty QRect has its bottom at -1, which would pass the limit below, so a card
         // without ink has to be ruled out first.
         EXPECT_FALSE(ink.isEmpty()) << r.Log();
         // At a slant of 10 a row has left the box once it lies a tenth of the height down, about
         // 4 of the 39 rows. The limit is 39 / 6 = 6 in whole numbers, which leaves a little room
         // for rounding and blended edges.
         EXPECT_LT(ink.bottom(), r.Card(3).height() / 6) << r.Log();
       }},
      {"IMAGE", "a negative img width is refused as a negative image size",
       "CARDS=1\nIMAGE=1,red.png,0,0,2,2,0,,100,,,0,0,-1,1\n",
       ClaimLogsParts({QStringLiteral("Image not placed <red.png>: The image size is negative")})},
      {"IMAGE", "an empty loc x is read as -1, not as the 50 left out gives",
       "CARDS=3\nIMAGE=1,ramp.png,0,0,2,2,0,,100,,,0,0,1,1,,50\nIMAGE=2,ramp.png,0,0,2,2,0,,100,,,0,0,1,1,-1,50\n"
       "IMAGE=3,ramp.png,0,0,2,2,0,,100,,,0,0,1,1,50,50\n",
       [](const TClaimRun& r) {
         Edges3NothingRefused(r);
         // Card 1 leaves the field empty, card 2 writes -1 and card 3 writes 50, the value that
         // applies when the parameter is left out. The ramp is used because a flat red could hide
         // where the picture was placed.
         Edges3AlikeUnlike(1, 2, 3)(r);
       }},
      {"IMAGE", "a copy x of 0 or less is the 10 left out gives",
       "CARDS=4\nIMAGE=1,ramp.png,0,0,2,1,0,,100,,,0,0,1,1,-50,50,0,10\n"
       "IMAGE=2,ramp.png,0,0,2,1,0,,100,,,0,0,1,1,-50,50,10,10\n"
       "IMAGE=3,ramp.png,0,0,2,1,0,,100,,,0,0,1,1,-50,50,50,10\n"
       "IMAGE=4,ramp.png,0,0,2,1,0,,100,,,0,0,1,1,-50,50,-5,10\n",
       [](const TClaimRun& r) {
         Edges3NothingRefused(r);
         Edges3AlikeUnlike(1, 2, 3)(r);
         // Card 2 writes 10, and card 1 with 0 was just found equal to it, so this ties the
         // negative value to the same result. Card 3 with 50 showed that the distance matters.
         EXPECT_EQ(r.Card(4), r.Card(2)) << r.Log();
       }},
      // ---- INFO ----
      {"INFO", "a separator may be any character but a comma; a comma or no flag at all is refused",
       "CARDS=1\nLOG=1,,INFO(C/N-Y.)\nLOG=1,,INFO(C,N)\nLOG=1,,INFO()\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong function <INFO(flags SFPCNRWHDUYMAOIEXLGB)> : C,N"))) << r.Log();
         // The refusal of C,N begins with the same words, so a plain search would find that line
         // instead. The $ right after the colon and space accepts only the message whose argument
         // is empty.
         EXPECT_FALSE(r.log.filter(QRegularExpression(QStringLiteral("Wrong function <INFO.*> : $"))).isEmpty())
             << r.Log();
         // The slash, the hyphen and the full stop come through unchanged between the values. The
         // four digits of Y are matched by their shape, so the test doesn't depend on when it
         // runs.
         EXPECT_FALSE(r.log.filter(QRegularExpression(QStringLiteral("^1/1-\\d{4}\\.$"))).isEmpty()) << r.Log();
       }},
      // ---- PATTERN ----
      {"PATTERN", "a count is rounded to a whole number, and 0 or less draws nothing",
       "CARDS=4\nPATTERN=1,red.png,2.7,0,0,2,2,0.5,0.5\nPATTERN=2,red.png,3,0,0,2,2,0.5,0.5\n"
       "PATTERN=3,red.png,2,0,0,2,2,0.5,0.5\nPATTERN=4,red.png,-1,0,0,2,2,0.5,0.5\n",
       [](const TClaimRun& r) {
         Edges3NothingRefused(r);
         // 2.7 has to look like 3 and unlike 2, which tells rounding from cutting off the
         // fraction.
         Edges3AlikeUnlike(1, 2, 3)(r);
         // The log was found free of messages above, so a count of -1 is accepted quietly and not
         // refused.
         Edges3Blank(r, 4);
       }},
      {"PATTERN", "a count above 10000 draws 10000 with a warning",
       "CARDS=1\nPATTERN=1,red.png,10001,0,0,2,2,0.01,0.01\n",
       ClaimLogsParts({QStringLiteral("Pattern count limited to 10000")})},
      {"PATTERN",
       "an object width of 0 is refused as no size, a negative width or height as less than zero, a width wider "
       "than the area as too big",
       "CARDS=1\nPATTERN=1,red.png,3,0,0,2,2,0,0.5\nPATTERN=1,red.png,3,0,0,2,2,-0.5,0.5\n"
       "PATTERN=1,red.png,3,0,0,2,2,0.5,-0.5\nPATTERN=1,red.png,3,0,0,2,2,3,0.5\n",
       [](const TClaimRun& r) {
         // Each line asks for 3 objects, and the totals come to one message per object: one line
         // of width 0 gives 3, the two lines with a negative width or height give 2 * 3 = 6, and
         // the one line that is too wide gives 3.
         EXPECT_EQ(r.log.filter(QStringLiteral("Pattern size equal to zero")).size(), 3) << r.Log();
         EXPECT_EQ(r.log.filter(QStringLiteral("Pattern size less than zero")).size(), 6) << r.Log();
         EXPECT_EQ(r.log.filter(QStringLiteral("Pattern size too big for pattern area")).size(), 3) << r.Log();
       }},
      {"PATTERN", "an alpha of 0 or less draws nothing; above 100 draws as 100",
       "CARDS=3\nPATTERN=1,red.png,3,0,0,2,2,0.5,0.5,0,,CENTER,CENTER,0\n"
       "PATTERN=2,red.png,3,0,0,2,2,0.5,0.5,0,,CENTER,CENTER,150\nPATTERN=3,red.png,3,0,0,2,2,0.5,0.5\n",
       [](const TClaimRun& r) {
         Edges3NothingRefused(r);
         Edges3Blank(r, 1);
         // Card 3 stops after the object's size, so this also shows that angle 0, the empty flags
         // and CENTER twice give the same picture as leaving them out, besides 150 counting as
         // full alpha.
         EXPECT_EQ(r.Card(2), r.Card(3)) << r.Log();
       }},
      {"PATTERN", "the alignments are read in either case",
       "CARDS=3\nPATTERN=1,red.png,3,0,0,2,2,0.5,0.5,0,,left,bottom\n"
       "PATTERN=2,red.png,3,0,0,2,2,0.5,0.5,0,,LEFT,BOTTOM\nPATTERN=3,red.png,3,0,0,2,2,0.5,0.5\n",
       [](const TClaimRun& r) {
         Edges3NothingRefused(r);
         // Card 3 has no alignment written, and its difference shows that left and bottom move the
         // objects at all.
         Edges3AlikeUnlike(1, 2, 3)(r);
       }},
      // ---- BEZIER ----
      {"BEZIER", "a colour written without its # is refused, EMPTY too",
       "CARDS=3\nBEZIER=1,0.2,1.8,0.2,0.2,1.8,0.2,1.8,1.8,abc,0.2\n"
       "BEZIER=2,0.2,1.8,0.2,0.2,1.8,0.2,1.8,1.8,#000000,0.2\nBEZIER=3,0.2,1.8,0.2,0.2,1.8,0.2,1.8,1.8,#C0392B,0.2\n"
       "BEZIER=1,0.2,1.8,0.2,0.2,1.8,0.2,1.8,1.8,EMPTY\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid color <abc>"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid color <EMPTY>"))) << r.Log();
         // Both refused lines, abc and EMPTY, are aimed at card 1, so one blank card shows that
         // neither of them drew.
         Edges3Blank(r, 1);
         // The two curves differ only in their colour, so this shows that a colour with its # is
         // really used.
         EXPECT_NE(r.Card(2), r.Card(3)) << r.Log();
       }},
      {"BEZIER", "a thickness of 0 or less, or empty, draws one pixel",
       "CARDS=4\nBEZIER=1,0.2,1.8,0.2,0.2,1.8,0.2,1.8,1.8,#C0392B,0\n"
       "BEZIER=2,0.2,1.8,0.2,0.2,1.8,0.2,1.8,1.8,#C0392B,-0.5\nBEZIER=3,0.2,1.8,0.2,0.2,1.8,0.2,1.8,1.8,#C0392B,\n"
       "BEZIER=4,0.2,1.8,0.2,0.2,1.8,0.2,1.8,1.8,#C0392B,0.3\n",
       [](const TClaimRun& r) {
         Edges3NothingRefused(r);
         Edges3AlikeUnlike(1, 2, 4)(r);
         // Card 1 is the common reference: 0 equals -0.5 in the check above and the empty value
         // here, so all three thicknesses draw alike. Card 4 at 0.3 shows that a real thickness
         // looks different.
         EXPECT_EQ(r.Card(1), r.Card(3)) << r.Log();
       }},
      {"BEZIER", "a fill written without its # is refused and the curve left out; the flag U is read in either case",
       "CARDS=4\nBEZIER=1,0.2,1.8,0.2,0.2,1.8,0.2,1.8,1.8,#C0392B,0.3,0,0,45,45,abc\n"
       "BEZIER=2,0.2,1.8,0.2,0.2,1.8,0.2,1.8,1.8,#C0392B,0.3,0,0,45,45,#000000\n"
       "BEZIER=3,0.2,1.8,0.2,0.2,1.8,0.2,1.8,1.8,#C0392B,0.3,0,0,45,45,#000000,u\n"
       "BEZIER=4,0.2,1.8,0.2,0.2,1.8,0.2,1.8,1.8,#C0392B,0.3,0,0,45,45,#000000,U\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid color | keyword <abc>"))) << r.Log();
         // The outline's colour and thickness are valid here, so the blank card shows that a bad
         // fill drops the whole line and not just the filling.
         Edges3Blank(r, 1);
         // Card 2 has the same fill without the flag. The difference shows that u is acted on,
         // which gives the equality of u and U below its meaning.
         EXPECT_NE(r.Card(2), r.Card(3)) << r.Log();
         EXPECT_EQ(r.Card(3), r.Card(4)) << r.Log();
       }},
      // ---- sheets ----
      {"sheets",
       "a slot may turn by any angle up to 3600 degrees and name its reference topleft in any case",
       "CARDS=1\nPAGE=media/turn.yaml\n",
       Edges3NothingRefused,
       {{QStringLiteral("media/turn.yaml"),
         QByteArray("paper: {width: 17cm, height: 15cm}\ncard: {width: 2cm, height: 2cm}\nslots:\n"
                    "  - {x: 1cm, y: 1cm, turn: 45, reference: TopLeft}\n  - {x: 5cm, y: 1cm, turn: -3600}\n")}}},
      {"sheets",
       "a turn beyond 3600 degrees, an empty slot list, paper above 500 cm, a cut width above 1 cm and a "
       "colour name are refused",
       "CARDS=1\nPAGE=media/turn.yaml\nPAGE=media/none.yaml\nPAGE=media/wide.yaml\nPAGE=media/cut.yaml\n"
       "PAGE=media/red.yaml\n",
       ClaimLogsParts({QStringLiteral("turn <3601> is not an angle in degrees (-3600 to 3600)"),
                       QStringLiteral("slots must be a list of slots"),
                       QStringLiteral("the paper's width <501cm> must be greater than 0 and at most 500 cm"),
                       QStringLiteral("the cuts' width <2cm> must be 0 to 1 cm"),
                       QStringLiteral("the cuts' colour <red> is not a #RRGGBB colour")}),
       {{QStringLiteral("media/turn.yaml"),
         QByteArray("paper: A4\ncard: {width: 2cm, height: 2cm}\nslots:\n  - {x: 1cm, y: 1cm, turn: 3601}\n")},
        {QStringLiteral("media/none.yaml"), QByteArray("paper: A4\ncard: {width: 2cm, height: 2cm}\nslots: []\n")},
        {QStringLiteral("media/wide.yaml"),
         QByteArray(
             "paper: {width: 501cm, height: 15cm}\ncard: {width: 2cm, height: 2cm}\nslots:\n  - {x: 1cm, y: 1cm}\n")},
        {QStringLiteral("media/cut.yaml"),
         QByteArray("paper: A4\ncard: {width: 2cm, height: 2cm}\nslots:\n"
                    "  - {x: 1cm, y: 1cm}\ncuts:\n  vertical: [1cm]\n  width: 2cm\n")},
        {QStringLiteral("media/red.yaml"),
         QByteArray("paper: A4\ncard: {width: 2cm, height: 2cm}\nslots:\n"
                    "  - {x: 1cm, y: 1cm}\ncuts:\n  vertical: [1cm]\n  color: red\n")}}},
      // ---- STAR ----
      {"STAR", "fewer than 2 points draw nothing, with a warning",
       "CARDS=2\nSTAR=1,0.2,0.2,1.6,1.6,1,0,50,#C0392B\nSTAR=2,0.2,0.2,1.6,1.6,-5,0,50,#C0392B\n",
       [](const TClaimRun& r) {
         // Warnings are expected here, so only the finished build is required and not a quiet log.
         EXPECT_TRUE(r.built) << r.Log();
         // One message for each line, for 1 point and for -5, so the negative count is caught by
         // the same rule as the one just below the limit of 2.
         EXPECT_EQ(r.log.filter(QStringLiteral("STAR with fewer than 2 points, nothing drawn")).size(), 2) << r.Log();
         for (int n = 1; n <= 2; ++n) Edges3Blank(r, n);
       }},
      {"STAR", "an outline or a fill written without its # is refused; EMPTY as the outline too",
       "CARDS=4\nSTAR=1,0.2,0.2,1.6,1.6,5,0,50,abc,abc\nSTAR=2,0.2,0.2,1.6,1.6,5,0,50,#000000,#000000\n"
       "STAR=3,0.2,0.2,1.6,1.6,5,0,50,#C0392B,#000000\nSTAR=4,0.2,0.2,1.6,1.6,5,0,50,EMPTY\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid color <abc>"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid color <EMPTY>"))) << r.Log();
         Edges3Blank(r, 1);
         // Both stars are filled with #000000 and differ only in the outline, so the difference
         // comes from the outline's colour alone.
         EXPECT_NE(r.Card(2), r.Card(3)) << r.Log();
       }},
      // ---- LINE ----
      {"LINE", "an empty colour draws black; one written without its # is refused, EMPTY too",
       "CARDS=4\nLINE=1,0.2,1,1.8,1,abc,0.2\nLINE=2,0.2,1,1.8,1,,0.2\nLINE=3,0.2,1,1.8,1,#000000,0.2\n"
       "LINE=4,0.2,1,1.8,1,#C0392B,0.2\nLINE=1,0.2,1,1.8,1,EMPTY\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid color <abc>"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid color <EMPTY>"))) << r.Log();
         // abc and EMPTY are both written for card 1, so neither may leave a mark on it.
         Edges3Blank(r, 1);
         // The empty colour has to equal a written #000000; the red line on card 4 shows that the
         // colour does reach the drawing.
         Edges3AlikeUnlike(2, 3, 4)(r);
       }},
      {"LINE", "an arrow of 0 or less draws none; a pattern's distance of 0 or less is one pixel",
       "CARDS=4\nLINE=1,0.2,1,1.8,1,#C0392B,0.1,,-0.3\nLINE=2,0.2,1,1.8,1,#C0392B,0.1\n"
       "LINE=3,0.2,1,1.8,1,#C0392B,0.1,DS,0,0,45,45,-0.1\nLINE=4,0.2,1,1.8,1,#C0392B,0.1,DS,0,0,45,45,0.02\n",
       [](const TClaimRun& r) {
         Edges3NothingRefused(r);
         // Card 2 is the same line with no arrow parameter at all, so a negative arrow has to
         // leave no trace, not even a small head.
         EXPECT_EQ(r.Card(1), r.Card(2)) << r.Log();
         // On a card of 39 pixels for 2 cm, a distance of 0.02 is about 0.4 of a pixel, so card 4
         // stands for the smallest distance and -0.1 has to match it. The plain line on card 2
         // shows that the pattern is drawn.
         Edges3AlikeUnlike(3, 4, 2)(r);
       }},
      // ---- VECTOR ----
      {"VECTOR", "a width of 0 draws nothing with a warning; a negative height draws nothing",
       "CARDS=3\nVECTOR=1,media/star.svg,0,0,0,2\nVECTOR=2,media/star.svg,0,0,2,-1\nVECTOR=3,media/star.svg,0,0,2,2\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("element's width equal to zero"))) << r.Log();
         // A width of 0 gives the same warning as for IMAGE, but there it leaves a line one pixel
         // wide and here it leaves nothing.
         Edges3Blank(r, 1);
         Edges3Blank(r, 2);
         // The two blank cards mean something only if the star can be drawn, so the same file at a
         // normal size has to leave at least one pixel that is not white.
         EXPECT_NE(ClaimColourCount(r.Card(3), kClaimWhite), r.Card(3).width() * r.Card(3).height()) << r.Log();
       }},
      {"VECTOR", "an alpha of 0 or less draws nothing; above 100 draws as 100",
       "CARDS=4\nVECTOR=1,media/star.svg,0,0,2,2,0,0\nVECTOR=2,media/star.svg,0,0,2,2,0,-10\n"
       "VECTOR=3,media/star.svg,0,0,2,2,0,150\nVECTOR=4,media/star.svg,0,0,2,2,0,100\n",
       [](const TClaimRun& r) {
         Edges3NothingRefused(r);
         Edges3Blank(r, 1);
         Edges3Blank(r, 2);
         EXPECT_EQ(r.Card(3), r.Card(4)) << r.Log();
         // Two blank cards would be equal as well, so card 3 has to show some ink for the
         // comparison above to count.
         EXPECT_NE(ClaimColourCount(r.Card(3), kClaimWhite), r.Card(3).width() * r.Card(3).height()) << r.Log();
       }},
      {"VECTOR", "the flags are read in either case",
       "CARDS=3\nVECTOR=1,media/star.svg,0,0,2,2,0,100,v\nVECTOR=2,media/star.svg,0,0,2,2,0,100,V\n"
       "VECTOR=3,media/star.svg,0,0,2,2,0,100\n",
       [](const TClaimRun& r) {
         Edges3NothingRefused(r);
         // v and V have to match each other and differ from the star drawn without a flag.
         Edges3AlikeUnlike(1, 2, 3)(r);
       }},
      {"VECTOR", "with O a crop width or height of 0 or less is refused",
       "CARDS=1\nVECTOR=1,media/star.svg,0,0,2,2,0,100,O,,,0,0,0,100\nVECTOR=1,media/"
       "star.svg,0,0,2,2,0,100,O,,,0,0,100,-5\n",
       [](const TClaimRun& r) {
         // One line has a crop width of 0 and the other a crop height of -5, and each gives the
         // message once. The message names the picture without its folder.
         EXPECT_EQ(
             r.log.filter(QStringLiteral("Image not drawn <star.svg>: the picture or its area has no size")).size(), 2)
             << r.Log();
       }},
      {"VECTOR", "the four crop parameters are written together",
       "CARDS=1\nVECTOR=1,media/star.svg,0,0,2,2,0,100,O,,,0,0\n",
       ClaimLogsParts({QStringLiteral("VECTOR: 13 parameters, only 6/7/8/9/11/15 are accepted")})},
      {"IMAGE", "the parameters after alpha come in pairs: one of a pair alone is refused",
       "CARDS=1\nIMAGE=1,red.png,0,0,2,2,0,,100,,,0,0,1,1,50\n",
       ClaimLogsParts({QStringLiteral("IMAGE: 16 parameters, only 6/7/8/9/11/13/15/17/19 are accepted")})},
  };
}

// Each script follows kClaimSmallCard and a card black on the left, red on
// the right, with the top quarter white.
QList<TClaim> Edges3ColorChangeClaims() {
  // The rectangles start at 0.5 of the 2 cm height, which leaves the top quarter white, and meet
  // at 1, the middle of the width. Their range is left empty so that they lie on each card the
  // script asks for, be it one, two or three.
  const QString card = kClaimSmallCard + QStringLiteral(
                                             "RECTANGLE=,0,0.5,1,1.5,#000000,#000000,0\n"
                                             "RECTANGLE=,1,0.5,1,1.5,#C0392B,#C0392B,0\n");
  constexpr QRgb black = 0x000000;
  // Card n: white above, then black on the left and red on the right.
  const auto as = [](int n, QRgb top, QRgb left, QRgb right) {
    // The three points lie well inside their areas, in percent of the card: 10 is above the edge
    // at 25, and 25 and 75 are the middles of the two halves. Blended pixels at the borders can't
    // disturb them.
    return QList<TClaimCardPixel>{{n, 50, 10, top}, {n, 25, 60, left}, {n, 75, 60, right}};
  };
  // Builds the check for one claim from a list of points for each card. The returned function
  // keeps its own copy of the list, since it runs after this function has ended.
  const auto pixels = [](const QList<QList<TClaimCardPixel>>& cards) {
    return [cards](const TClaimRun& r) {
      // A quiet log is part of the check, so a line said to change nothing must not have been
      // refused either. The claim about a colour without its # expects a message and therefore has
      // its own check.
      Edges3NothingRefused(r);
      for (const auto& card : cards) ClaimCardPixels(card)(r);
    };
  };
  // The expected colours follow from the replaced ones. The flag i inverts: white becomes black,
  // black becomes white, and 0xFFFFFF - 0xC0392B = 0x3FC6D4. For the rounding, the box runs from
  // 0.5 to 2, so its middle is at 1.25, about 62% of the card; at half of 1.5 = 0.75 the left side
  // still reaches the edge there, while at 3 even the point near the centre stays black.
  return ClaimsAfter(
      card,
      {
          {"COLORCHANGE", "a negative width or height changes nothing",
           "CARDS=3\nCOLORCHANGE=1,0,0,-2,2,#000000,#1E8449\nCOLORCHANGE=2,0,0,2,-2,#000000,#1E8449\n"
           "COLORCHANGE=3,0,0,2,2,#000000,#1E8449\n",
           pixels({as(1, kClaimWhite, black, kClaimRed), as(2, kClaimWhite, black, kClaimRed),
                   as(3, kClaimWhite, kClaimGreen, kClaimRed)})},
          {"COLORCHANGE", "an empty colour to replace matches no pixel, black and white neither",
           "CARDS=1\nCOLORCHANGE=1,0,0,2,2,,#1E8449\n", pixels({as(1, kClaimWhite, black, kClaimRed)})},
          {"COLORCHANGE", "an empty new colour changes nothing", "CARDS=1\nCOLORCHANGE=1,0,0,2,2,#000000,\n",
           pixels({as(1, kClaimWhite, black, kClaimRed)})},
          {"COLORCHANGE", "a colour written without its # is refused and the line left out",
           "CARDS=2\nCOLORCHANGE=1,0,0,2,2,abc,#1E8449\nCOLORCHANGE=2,0,0,2,2,#000000,abc\n",
           [as, black](const TClaimRun& r) {
             ClaimLogsParts({QStringLiteral("Invalid color <abc>")})(r);
             // Card 1 has the bad colour as the one to replace and card 2 as the new one; both
             // have to keep all three areas as they were.
             for (int n : {1, 2}) ClaimCardPixels(as(n, kClaimWhite, black, kClaimRed))(r);
           }},
          {"COLORCHANGE", "a level of 0 matches the colour itself only, below 0 nothing, 255 every pixel",
           "CARDS=3\nCOLORCHANGE=1,0,0,2,2,#000000,#1E8449,0\nCOLORCHANGE=2,0,0,2,2,#000000,#1E8449,-1\n"
           "COLORCHANGE=3,0,0,2,2,#000000,#1E8449,255\n",
           pixels({as(1, kClaimWhite, kClaimGreen, kClaimRed), as(2, kClaimWhite, black, kClaimRed),
                   as(3, kClaimGreen, kClaimGreen, kClaimGreen)})},
          {"COLORCHANGE",
           "a corner rounding above half of the box's smaller side shrinks the changed part: at 3 on a box of 2 by 1.5 "
           "nothing is changed, while at half of 1.5 the middle of the left side is",
           "CARDS=2\nCOLORCHANGE=1,0,0.5,2,1.5,#000000,#1E8449,0,S,,,3\nCOLORCHANGE=2,0,0.5,2,1.5,#000000,#1E8449,0,S,,"
           ",0.75\n",
           pixels({{{1, 5, 62, black}, {1, 45, 62, black}}, {{2, 5, 62, kClaimGreen}}})},
          {"COLORCHANGE", "the flags are read in either case", "CARDS=1\nCOLORCHANGE=1,0,0,2,2,,,0,i\n",
           pixels({as(1, black, kClaimWhite, 0x3FC6D4)})},
          {"COLORCHANGE", "a mask file not found is passed over without a message: the whole box is changed",
           "CARDS=1\nCOLORCHANGE=1,0,0,2,2,#000000,#1E8449,0,S,nofile.png\n",
           pixels({as(1, kClaimWhite, kClaimGreen, kClaimRed)})},
      });
}

// A key COIN on cards of 3 by 1 cm at 100 DPI, each with the text "a coin b"
// in a box the card's size; the line ahead of the text is the script's own.
QList<TClaim> Edges3HtmlImageClaims() {
  // Each script puts this line after its HTMLIMAGE lines. The text has coin in small letters while
  // the key is COIN, so the picture appears only where case is ignored.
  const QString text = QStringLiteral("HTMLTEXT=1-3,a coin b,0,0,100%,100%,#FFFFFF,0,,100,body\n");
  const auto coins = [](const QList<bool>& shown) {
    // The list decides how many cards are looked at, and entry n - 1 belongs to card n. One pixel
    // of the exact coin yellow counts as the picture being shown, so its size and place are not
    // tested. The quiet log means that sizes of 0 and -1 are accepted without a message.
    return [shown](const TClaimRun& r) {
      Edges3NothingRefused(r);
      for (int n = 1; n <= int(shown.size()); ++n)
        EXPECT_EQ(ClaimColourCount(r.Card(n), kEdges3Coin) > 0, shown[n - 1]) << "card " << n << r.Log();
    };
  };
  return ClaimsAfter(
      QStringLiteral("CARDSIZE=3,1\nDPI=100\nBORDER=NONE\nCARDS=3\nHTMLFONT=body,Arial,14,,#202020\n"),
      {
          {"HTMLIMAGE", "an empty key is refused", "HTMLIMAGE=1,,media/ICON-coin.png,0.5,0.5\n" + text,
           ClaimLogsParts({QStringLiteral("Image name can't be empty")})},
          {"HTMLIMAGE", "a width or a height of 0 or less draws no picture",
           "HTMLIMAGE=1,COIN,media/ICON-coin.png,0,0.5\nHTMLIMAGE=2,COIN,media/ICON-coin.png,0.5,-1\n"
           "HTMLIMAGE=3,COIN,media/ICON-coin.png,0.5,0.5\n" +
               text,
           coins({false, false, true})},
          {"HTMLIMAGE", "the flags are read in either case: c keeps the key from matching coin",
           "HTMLIMAGE=1,COIN,media/ICON-coin.png,0.5,0.5,c\nHTMLIMAGE=2,COIN,media/ICON-coin.png,0.5,0.5\n" + text,
           // The key stays on card 3, which no line changes.
           coins({false, true, true})},
      });
}

// Keys over the text "aB" on cards of 3 by 1 cm at 100 DPI.
QList<TClaim> Edges3HtmlKeyClaims() {
  // The text pairs a small a with a capital B, so the key b can match only when case is ignored.
  const QString text = QStringLiteral("HTMLTEXT=1-4,aB,0,0,100%,100%,#FFFFFF,0,,100,body\n");
  return ClaimsAfter(
      QStringLiteral("CARDSIZE=3,1\nDPI=100\nBORDER=NONE\nHTMLFONT=body,Arial,30,,#000000\n"),
      {
          {"HTMLKEY", "an empty key replaces nothing; the flag c is C",
           "CARDS=4\nHTMLKEY=2,,XXXXX\nHTMLKEY=3,b,XXXXX,,c\nHTMLKEY=4,b,XXXXX,,C\n" + text,
           [](const TClaimRun& r) {
             Edges3NothingRefused(r);
             // Missing cards could compare equal to one another, so all four have to be there
             // before the comparisons.
             ASSERT_EQ(r.Cards().size(), 4) << r.Log();
             // Card 1 has no key line of its own and is the reference. An empty key that matched
             // anywhere would bring XXXXX into card 2, and a small c that was not understood would
             // let b replace B on card 3.
             EXPECT_EQ(r.Card(1), r.Card(2)) << r.Log();
             EXPECT_EQ(r.Card(1), r.Card(3)) << r.Log();
             EXPECT_EQ(r.Card(1), r.Card(4)) << r.Log();
           }},
          {"HTMLKEY", "without C the key replaces B", "CARDS=4\nHTMLKEY=2,b,XXXXX\n" + text,
           [](const TClaimRun& r) {
             Edges3NothingRefused(r);
             // The counterpart to the claim above: the same key without the flag does change the
             // text, so the equal cards there are the work of C and not of a key that fails to
             // match.
             EXPECT_NE(r.Card(1), r.Card(2)) << r.Log();
           }},
          {"HTMLKEY", "a tag that no HTMLFONT line defines and a key that is no regular expression are refused",
           "CARDS=1\nHTMLKEY=1,b,Q,nofont\nHTMLKEY=1,\"a(\",Z,,R\n" + text,
           ClaimLogsParts({QStringLiteral("Font tag <nofont> not found"),
                           QStringLiteral("Invalid HTMLKEY expression <a(>: missing closing parenthesis")})},
      });
}

}  // namespace

TEST(Edges3Claims, WhatThePagesSayAtTheEdges) {
  TClaimFiles files = Edges3Pictures();
  // The coin and the star are read from the help pages' own media folder, found relative to the
  // test data, and are handed over under the names the scripts use.
  files << qMakePair(QStringLiteral("media/ICON-coin.png"),
                     ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/ICON-coin.png"))));
  files << qMakePair(QStringLiteral("media/star.svg"),
                     ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/star.svg"))));
  // Only the IMAGE list needs kClaimSmallCard put in front here; the other three lists have
  // already joined their own opening lines to their scripts. All the claims are checked in one
  // call and share one fresh folder and one set of pictures.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Edges3ImageClaims()) + Edges3HtmlImageClaims() + Edges3ColorChangeClaims() +
                  Edges3HtmlKeyClaims(),
              FreshScratchFolder(QStringLiteral("edges3_claims")), files);
}

// DECK on the virtual table: a height of 0 lays a deck of no size, an empty
// range takes every card, an empty name is taken, the flags are read in
// either case.
TEST(Edges3Table, DeckAtItsEdges) {
  TClaimTable table;
  // The five decks differ from one another in a single point each: height 0, height 100, no range,
  // no name, and the flags nu. tall is the plain one that the others are measured against.
  ASSERT_TRUE(table.Build(QStringLiteral("CARDSIZE=2,3\nCARDS=4\nDPI=100\nRECTANGLE=1-4,0,0,100%,100%,#000000,#D5F5E3\n"
                                         "DECK=1-2,flat,#C0392B,0\nDECK=1-2,tall,#C0392B,100\nDECK=,every,#C0392B,100\n"
                                         "DECK=1-2,,#C0392B,100\nDECK=1-2,small,#C0392B,100,nu\n"),
                          QStringLiteral("edges3_deck")))
      << table.Log();
  EXPECT_FALSE(table.Logged(QStringLiteral("error"))) << table.Log();
  // The table is laid out before the decks are looked up by name. These functions are static, so
  // they are called on the class and not on the table built above.
  TClaimTable::LayTable(800, 600);
  const TTableObject *flat = TClaimTable::Named(QStringLiteral("flat")),
                     *tall = TClaimTable::Named(QStringLiteral("tall")),
                     *every = TClaimTable::Named(QStringLiteral("every")), *unnamed = TClaimTable::Named(QString()),
                     *small = TClaimTable::Named(QStringLiteral("small"));
  // The lookups give pointers that are followed below, so a deck that is not found has to end the
  // test here.
  ASSERT_TRUE(flat && tall && every && unnamed && small) << table.Log();
  // The empty rectangle is the deck of no size. tall, with the same cards and a height of 100,
  // shows that a deck normally takes up room.
  EXPECT_TRUE(flat->Location.isEmpty());
  EXPECT_FALSE(tall->Location.isEmpty());
  // The script makes 4 cards and this deck names no range, so it holds all 4; the unnamed deck
  // keeps to its range 1-2 and holds 2.
  EXPECT_EQ(every->Cards.size(), 4);
  EXPECT_EQ(unnamed->Cards.size(), 2);
  // The small letters nu have to turn both settings round from what tall has without flags:
  // shuffled and face down there, unshuffled and face up here.
  EXPECT_FALSE(small->Shuffle);
  EXPECT_TRUE(small->FaceUp);
  EXPECT_TRUE(tall->Shuffle);
  EXPECT_FALSE(tall->FaceUp);
}

// Screentop's fields at their edges, over a deck of nine cards with one frame
// at the top left: an offset may be negative, an empty one or a fraction
// writes no variant; "Read data" leaves an offset field as it was when the
// offset is 0; a container of a word counts as 1000, a negative one mirrors
// the anchors, and an offset that is a word counts as 0.
TEST(Edges3Screentop, FieldsAtTheirEdges) {
  TClaimTable table;
  ASSERT_TRUE(
      table.Build(QStringLiteral("CARDSIZE=6,9\nCARDS=9\nDPI=10\n<TOP>=0,0,1,1\n"), QStringLiteral("edges3_st")))
      << table.Log();
  // Only the two offsets vary between calls; the assets and ranges stay the same. Text that is not
  // valid JSON also parses to an empty object, so the results of size 0 below rely on the filled
  // one being checked first.
  const auto variants = [&](const QString& frontOffset, const QString& backOffset) {
    TScreentopVariantFields v;
    v.FrontAsset = QStringLiteral("deck");
    v.FrontRange = QStringLiteral("1-2");
    v.FrontOffset = frontOffset;
    v.BackAsset = QStringLiteral("backs");
    v.BackRange = QStringLiteral("5");
    v.BackOffset = backOffset;
    return QJsonDocument::fromJson(BuildVariantsJson(*table.deck, v).toUtf8()).object();
  };
  const QJsonObject negative = variants(QStringLiteral("-5"), QStringLiteral("0"));
  // The front range 1-2 gives two variants although the back range names the single card 5.
  ASSERT_EQ(negative.size(), 2);
  // The first front card is 1, and 1 - 5 = -4. A missing field would read as 0, so it can't be
  // taken for this result.
  EXPECT_EQ(negative.value(QStringLiteral("1")).toObject().value(QStringLiteral("frontAssetIndex")).toInt(), -4);
  EXPECT_EQ(variants(QString(), QStringLiteral("0")).size(), 0);
  EXPECT_EQ(variants(QStringLiteral("0"), QString()).size(), 0);
  EXPECT_EQ(variants(QStringLiteral("1.5"), QStringLiteral("0")).size(), 0);

  TScreentopVariantFields read;
  // The field starts at 7 so that an offset of 0 copied over it would be noticed.
  read.FrontOffset = QStringLiteral("7");
  ApplyDeckTexts(read, {QStringLiteral("deck"), QStringLiteral("1-2"), QStringLiteral("5"), QStringLiteral("0"),
                        QStringLiteral("0")});
  EXPECT_EQ(read.FrontOffset, QStringLiteral("7"));
  EXPECT_EQ(read.BackOffset, QStringLiteral("0"));

  // Builds the anchors for one container width and one x offset and returns the x of anchor 1.
  // toInt gives 0 for a missing value as well as for a real 0, which is why the plain result is
  // checked first.
  const auto anchorX = [&](const QString& width, const QString& offset) {
    TScreentopAnchorFields a;
    a.ContainerWidth = width;
    a.OffsetX = offset;
    const QJsonObject anchors = QJsonDocument::fromJson(BuildAnchorsJson(*table.deck, a).Text.toUtf8()).object();
    return anchors.value(QStringLiteral("1")).toObject().value(QStringLiteral("x")).toInt();
  };
  const int plain = anchorX(QStringLiteral("1000"), QStringLiteral("0"));
  // If this were 0, the comparisons below would hold even with no anchor written, since 0 equals
  // both itself and -0.
  EXPECT_NE(plain, 0);
  EXPECT_EQ(anchorX(QStringLiteral("abc"), QStringLiteral("abc")), plain);
  // Another pair of values that are not usable numbers here: an empty width counts as 1000, like a
  // word, and the fraction 2.5 counts as an offset of 0 and is not rounded.
  EXPECT_EQ(anchorX(QString(), QStringLiteral("2.5")), plain);
  EXPECT_EQ(anchorX(QStringLiteral("-1000"), QStringLiteral("0")), -plain);
  // A width of 0 is a number and is kept, not replaced by 1000, so the anchor falls on 0.
  EXPECT_EQ(anchorX(QStringLiteral("0"), QStringLiteral("0")), 0);
}
