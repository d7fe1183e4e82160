// What the recipes of the guide and the pages of FRAMELINE, FACTORS, EXPAND,
// GRADIENTSEQ, SAVEPAGES, CANVAS, TRANSFORM, EDGE, ORIGIN and FRAMEMOSAIC say,
// sentence by sentence, against the program. Where a sentence read wider than
// the program (a key word found only as a whole word, crop marks that meet the
// tiles on a page that is not full) the words, or the recipe, now say what the
// program does.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The `number`th script of the recipes (1 the first) whose block's info
// string is `info`.
QString RecipeScript(const QString& info, int number) {
  // Numbering runs per info string, so a plyvane block added to the recipes ahead of those used
  // below shifts the numbers 3, 6 and 7 that the tests ask for, while the plyvane-page blocks keep
  // theirs.
  return ClaimGuideScript(QStringLiteral("recipes"), info, number);
}

// The files the recipes read, beside each script as media/.
TClaimFiles RecipeMedia() {
  // The names are the relative paths the scripts write, and the bytes are read from the help's own
  // media folder, so a changed places.csv or coin picture changes what the recipe tests see.
  return {{QStringLiteral("media/places.csv"),
           ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/places.csv")))},
          {QStringLiteral("media/ICON-coin.png"),
           ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/ICON-coin.png")))}};
}

// Whether a pixel is dark ink (a text or an outline of the recipes' browns).
bool DarkInk(QRgb pixel) {
  // The limit is on the sum of the three channels: #3E2723 gives 62+39+35 = 136 and #5D4037 gives
  // 212, both dark, while the light fill #D7CCC8 gives 619. Alpha plays no part.
  return qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 250;
}

// The runs of rows of `part` of the picture that hold dark ink, each as its
// first and last row.
QList<QPair<int, int>> InkRowRuns(const QImage& image, const QRect& part) {
  // The part must lie inside the picture, since its coordinates go to pixel() unchecked. A part
  // without dark ink gives an empty list.
  QList<QPair<int, int>> runs;
  for (int y = part.top(); y <= part.bottom(); ++y) {
    bool ink = false;
    // The scan of a row stops at its first dark pixel, as one is enough to count the row.
    for (int x = part.left(); x <= part.right() && !ink; ++x) ink = DarkInk(image.pixel(x, y));
    if (!ink) continue;
    // A row directly under the last run extends it, and any blank row between starts a new one:
    // ink in rows 10, 11, 12 and 20 gives {10, 12} and {20, 20}. Two lines of text are therefore
    // counted apart only when a row without dark ink separates them.
    if (!runs.isEmpty() && runs.last().second == y - 1)
      runs.last().second = y;
    else
      runs.append({y, y});
  }
  return runs;
}

// The rows (or, `across`, the columns) at which a line of the picture at
// `at` holds dark ink, each run of them as its first pixel.
QList<int> InkStarts(const QImage& image, int at, bool across) {
  QList<int> starts;
  const int length = across ? image.width() : image.height();
  // Starting from no ink makes a run that begins at pixel 0 count as well.
  bool before = false;
  for (int n = 0; n < length; ++n) {
    const bool ink = DarkInk(across ? image.pixel(n, at) : image.pixel(at, n));
    // Only the change from blank to ink is recorded, so a mark several pixels thick counts once:
    // ink at 3, 4 and 9 gives 3 and 9.
    if (ink && !before) starts << n;
    before = ink;
  }
  return starts;
}

// The smallest rectangle of the pixels of that colour.
QRect ColourBounds(const QImage& image, QRgb colour) {
  // A null rectangle united with another gives that other one, so the first match sets the bounds.
  // Without a match the result stays null, which callers can test with isEmpty().
  QRect bounds;
  // Alpha is masked off the picture's pixel but not off the colour asked for, so that must be
  // passed as 0xRRGGBB. The match is exact, which leaves out the blended pixels along smoothed
  // edges.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == colour) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

QList<TClaimGroup> RecipeClaims() {
  // The %1 takes the word to print. The percent signs in 100% are followed by a comma, not a
  // digit, so arg() leaves them alone.
  const QString coin = QStringLiteral(
      "CARDSIZE=4,1.5\nDPI=60\nBORDER=NONE\nCARDS=1\nHTMLFONT=body,Arial,12,,#3E2723,CENTER\n"
      "HTMLIMAGE=1,GOLD,media/ICON-coin.png,0.45,0.45,P\nHTMLTEXT=1,%1,0,0,100%,100%,#F5F0E1,0,,100,body\n");
  // Each group gives a page name, the claim, the scripts to run, a check, and in some cases extra
  // files. The check finds the runs in the order of the scripts, so r[1] belongs to the second
  // script; reordering scripts means renumbering the check.
  return {
      {"recipes",
       "recipe 1: lines both scripts need, the LINK among them, can go in a file each reads with INCLUDE",
       {QStringLiteral("INCLUDE=shared.voz\nCARDSIZE=6.3,8.8\nLOG=1-{(Name)},,card {§} [Kind]\n"),
        QStringLiteral("INCLUDE=shared.voz\nCARDSIZE=3,3\nLOG=1-{(Name)},,tile {§} [Kind]\n")},
       [](const QList<TClaimRun>& r) {
         // Neither script names the table itself, so a row's Kind in both logs shows that the LINK
         // line inside shared.voz took effect in each.
         EXPECT_TRUE(r[0].LoggedLine(QStringLiteral("card 4 Trade"))) << r[0].Log();
         EXPECT_TRUE(r[1].LoggedLine(QStringLiteral("tile 4 Trade"))) << r[1].Log();
         // The count comes from the 1-{(Name)} range, which takes its end from the linked table,
         // so a row added to places.csv changes this number.
         EXPECT_EQ(r[0].Cards().size(), 4) << r[0].Log();
         EXPECT_EQ(r[1].Cards().size(), 4) << r[1].Log();
       },
       {{QStringLiteral("shared.voz"), QByteArray("LINK=media/places.csv\nDPI=30\nBORDER=NONE\n")}}},
      {"recipes",
       "recipe 2: the long title is broken into two lines, both smaller than a short title's, inside the box",
       {RecipeScript(QStringLiteral("plyvane"), 3)},
       [](const QList<TClaimRun>& r) {
         // Card 1 carries the long title and card 2 the short one that serves as the measure.
         const QImage hall = r[0].Card(1), forest = r[0].Card(2);
         ASSERT_FALSE(hall.isNull()) << r[0].Log();
         // The card is 6.3 cm wide at 100 dots per inch; the box 0.4 cm in, 5.5 by 1.6 cm.
         const double perCm = hall.width() / 6.3;
         // At 100 dots per inch a centimetre is about 39.4 pixels, so the box starts near pixel 16
         // and is about 217 by 63 pixels. Working from the card's real width absorbs its rounding
         // to whole pixels.
         const QRect box(qRound(0.4 * perCm), qRound(0.4 * perCm), qRound(5.5 * perCm), qRound(1.6 * perCm));
         // The strip starts just under the box and is a centimetre tall. It leaves out 8 pixels at
         // each side so that ink along the card's sides is not taken for the title.
         const QRect below(8, box.bottom() + 2, hall.width() - 16, qRound(perCm));
         EXPECT_TRUE(InkRowRuns(hall, below).isEmpty()) << "the title reaches below its box";
         // The box is drawn in by 2 pixels on all sides to keep ink on its border out of the count
         // of lines.
         const auto lines = InkRowRuns(hall, box.adjusted(2, 2, -2, -2));
         const auto one = InkRowRuns(forest, box.adjusted(2, 2, -2, -2));
         // Both counts are asserted, not just expected, because the comparison below indexes into
         // the lists.
         ASSERT_EQ(lines.size(), 2) << r[0].Log();
         ASSERT_EQ(one.size(), 1) << r[0].Log();
         // Last row minus first row stands for the letter height, so the first of the two broken
         // lines must be shorter than the single line of the short title.
         EXPECT_LT(lines[0].second - lines[0].first, one[0].second - one[0].first);
       }},
      {"recipes",
       "recipe 3: the key is found in any letter case and inside a longer word: Golden is a coin and en",
       {coin.arg(QStringLiteral("Golden")), coin.arg(QStringLiteral("GOLDen")), coin.arg(QStringLiteral("Xolden"))},
       [](const QList<TClaimRun>& r) {
         // Two null images compare equal, so without this check the next comparison could pass
         // with no card drawn at all.
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // The two words differ in case only in their first four letters. Identical cards are
         // possible only if those letters gave way to the same picture and left the same "en"
         // behind.
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log() << r[1].Log();
         // Xolden does not contain the key, so its card has to differ; this shows that the
         // equality above does not come from the text being missing on both.
         EXPECT_NE(r[0].Card(1), r[2].Card(1)) << r[2].Log();
       }},
      {"recipes",
       "recipe 5: the cards that cost wood or stone say how many materials, 2 materials on each of the three",
       {RecipeScript(QStringLiteral("plyvane"), 6),
        QStringLiteral("CARDSIZE=6.3,8.8\nDPI=100\nCARDS=1\nRECTANGLE=1,0,0,100%,100%,#5D4037,#F5F0E1,0.1\n"
                       "FONT=Arial,14,BT,#3E2723\nTEXT=1,2 materials,0,3.6,100%,1.4,CENTER,CENTER\n")},
       [](const QList<TClaimRun>& r) {
         // The second script is a reference card written by hand with the expected text already in
         // place of the recipe's count.
         ASSERT_FALSE(r[1].Card(1).isNull()) << r[1].Log();
         // The comparison covers the whole card, so a change to the recipe's size, frame, font or
         // text box has to be repeated in the reference script.
         for (int card = 2; card <= 4; ++card)
           EXPECT_EQ(r[0].Card(card), r[1].Card(1)) << "card " << card << r[0].Log();
       }},
      {"recipes",
       "recipe 7: the 35 tiles fill the page, so the crop marks meet the tiles at the bottom too, and nothing is "
       "drawn in the gaps",
       {RecipeScript(QStringLiteral("plyvane-page"), 1) + QStringLiteral("SAVEPAGES=page.png\n")},
       [](const QList<TClaimRun>& r) {
         const QImage page = r[0].Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(page.isNull()) << r[0].Log();
         // A null picture means that no second page was written, so the 35 tiles fit on one.
         EXPECT_TRUE(r[0].Picture(QStringLiteral("page_2.png")).isNull()) << "the 35 tiles take a second page";
         // The 21.59 cm are 8.5 inches, the width of Letter paper. With another paper width in the
         // recipe, the tolerances below would be scaled wrongly.
         const double perCm = page.width() / 21.59;
         // The marks of the left edge, one for each edge of every row, the
         // last at the bottom of the last row of tiles.
         const QList<int> rows = InkStarts(page, 1, false);
         // The marks are read along lines close to the paper's edge, column 1 for the rows and the
         // last row but one for the columns, where the tiles themselves do not reach.
         const QList<int> columns = InkStarts(page, page.height() - 2, true);
         // A row of tiles has a mark at its top and one at its bottom, so 7 rows give 14; 5
         // columns give 10 in the same way, and 7 times 5 are the 35 tiles.
         ASSERT_EQ(rows.size(), 14) << r[0].Log();
         ASSERT_EQ(columns.size(), 10) << r[0].Log();
         // The lowest circle lies 0.1 cm above its tile's edge.
         QRect circles;
         // The tiles have three fill colours, and joining their bounds gives the extent of all the
         // circles, whichever colour happens to lie outermost.
         for (const QRgb fill : {0xD7CCC8u, 0xF4D03Fu, 0x90A4AEu}) circles |= ColourBounds(page, fill);
         // The tolerance of a quarter centimetre takes in the 0.1 cm between circle and tile edge
         // plus the thickness of the marks. Marks a whole row of tiles lower would fail.
         EXPECT_NEAR(rows.last(), circles.bottom(), 0.25 * perCm);
         EXPECT_NEAR(columns.first(), circles.left(), 0.25 * perCm);
         // The gap between the first two columns of tiles holds no ink.
         const int gap = (columns[1] + columns[2]) / 2;
         // columns[1] is the right edge of the first column of tiles and columns[2] the left edge
         // of the second, so their mean lies in the gap. The walk goes from the top mark to the
         // bottom one and stops at the first pixel that is not white.
         for (int y = rows.first(); y <= rows.last(); ++y)
           ASSERT_EQ(page.pixel(gap, y) & 0xFFFFFF, kClaimWhite) << "ink in the gap at row " << y;
       }},
      {"recipes",
       "recipe 8: the round backs are printed behind the fronts, on the mirrored places of page 2",
       {RecipeScript(QStringLiteral("plyvane-page:2"), 1) + QStringLiteral("SAVEPAGES=page.png\n")},
       [](const QList<TClaimRun>& r) {
         const QImage fronts = r[0].Picture(QStringLiteral("page_1.png"));
         const QImage backs = r[0].Picture(QStringLiteral("page_2.png"));
         ASSERT_FALSE(backs.isNull()) << r[0].Log();
         // Fronts are located by their light fill and backs by their dark one, each on its own
         // page.
         const QRect front = ColourBounds(fronts, 0xD7CCC8), back = ColourBounds(backs, 0x3E2723);
         // This also catches an absent first page, since a null picture has no pixels and gives
         // empty bounds.
         ASSERT_FALSE(front.isEmpty()) << r[0].Log();
         // The middles of the two rows of discs, mirrored left to right.
         EXPECT_NEAR(back.center().x(), fronts.width() - 1 - front.center().x(), 2);
         // Only the horizontal place is mirrored: on a page 1000 pixels wide, fronts centred at
         // 300 need backs centred at 699, on the same rows.
         EXPECT_NEAR(back.center().y(), front.center().y(), 2);
         // The two bounds come from different colours on different artwork, so their widths are
         // held only to within a fifth.
         EXPECT_NEAR(back.width(), front.width(), 0.2 * front.width());
       }},
  };
}

// A picture of 20 pixels, blue all over.
QByteArray BlueSquarePng() {
  // RGB32 has no alpha channel, so the picture is opaque whatever the top byte of the colour
  // constant holds.
  QImage square(20, 20, QImage::Format_RGB32);
  square.fill(kClaimBlue);
  return ClaimPngBytes(square);
}

// A square picture of `side` pixels at 300 dots per inch.
QByteArray TilePng(int side) {
  QImage tile(side, side, QImage::Format_RGB32);
  tile.fill(kClaimBlue);
  // Qt stores the resolution in dots per metre: 300 per inch times 39.37 inches is 11811. A tile
  // of 60 pixels is then 0.2 inch, about 0.51 cm, and two of them fit easily in the 6 cm area of
  // the mosaic.
  tile.setDotsPerMeterX(11811);
  tile.setDotsPerMeterY(11811);
  return ClaimPngBytes(tile);
}

// A mask of 10 by 10 pixels, black, whose left half is transparent when
// it has an alpha channel.
QByteArray MaskPng(QImage::Format format) {
  // The format decides what the same drawing yields. ARGB32 keeps the zero alpha written to
  // columns 0 to 4, while RGB32 drops it and leaves a plain black picture with no transparency.
  QImage mask(10, 10, format);
  mask.fill(0xFF000000);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 5; ++x) mask.setPixel(x, y, 0x00000000);
  return ClaimPngBytes(mask);
}

// Four tiles of a canvas 4 cm square drawn red, blue, white and green,
// row by row, for cards 2 cm square.
const QString kFourTiles = QStringLiteral(
    "RECTANGLE=0,0,0,2,2,#C0392B,#C0392B\nRECTANGLE=0,2,0,2,2,#2E86C1,#2E86C1\n"
    "RECTANGLE=0,2,2,2,2,#1E8449,#1E8449\n");

// Each script follows kClaimSmallCard.
QList<TClaim> PageClaims() {
  // The expected values follow from the scripts. The line from cell1_1 to cell5_3 goes 4 steps
  // across and 2 down, so it picks 1+4+2 = 7 frames, and the diagonal picks 3. On the canvas, the
  // lower left tile is left undrawn, so a card that takes tile 3 stays white.
  return {
      // ---- FRAMELINE ----
      {"FRAMELINE",
       "every picked frame carries the label's name with no number; a slanted line steps across and down over "
       "every frame it passes, a line at 45 degrees takes the diagonal only",
       "CARDS=7\n[cell]=FRAMEBOX(0,0,5,5,1,1,C_)\n[s]=FRAMELINE(cell1_1,cell5_3)\n[d]=FRAMELINE(cell1_1,cell3_3)\n"
       "[sl]=FRAMELIST(s)\n[sr]=REPLACE([sl],\",\",\";\")\n[n]=FRAMECOUNT(s)\n[m]=FRAMECOUNT(d)\n"
       "[one]=FRAMECOUNT(s1)\nLOG=1-7,,s{§} [sr]\nLOG=1,,counts [n] [m] [one]\n",
       ClaimLogsLines({QStringLiteral("s1 0;0;1;1"), QStringLiteral("s2 1;0;1;1"), QStringLiteral("s3 1;1;1;1"),
                       QStringLiteral("s4 2;1;1;1"), QStringLiteral("s5 3;1;1;1"), QStringLiteral("s6 3;2;1;1"),
                       QStringLiteral("s7 4;2;1;1"), QStringLiteral("counts 7 3 0")})},
      // ---- EXPAND ----
      {"EXPAND",
       "a numseq that is no whole number writes the sequence once; a negative count leaves its item out, an empty "
       "numele every item",
       "CARDS=2\n[a]=EXPAND(x|y,abc)\n[b]=EXPAND(x|y,2.5)\n[c]=EXPAND(x|y,2)\n[d]=EXPAND(x|y,1,-1|2)\n"
       "[e]=EXPAND(x|y,3,)\nLOG=1,,\"counts {(a)} {(b)} {(c)} {(d)}\"\nLOG=1-2,,d{§} [d] e<[e]>\n",
       ClaimLogsLines({QStringLiteral("counts 2 2 4 2"), QStringLiteral("d1 y e<>"), QStringLiteral("d2 y e<>")})},
      {"EXPAND", "a result of up to 1000000 characters is made", "CARDS=1\n[a]=EXPAND(ab|c,200000)\nLOG=1,,n {(a)}\n",
       ClaimLogsLines({QStringLiteral("n 400000")})},
      {"EXPAND", "a longer result is the wrong-function message, and no card is built",
       "CARDS=1\n[a]=EXPAND(ab|c,200001)\nLOG=1,,n {(a)}\n",
       [](const TClaimRun& r) {
         // One round of ab|c is 3 letters and 2 separators. So 200000 rounds come to 999999
         // characters, just within the limit, and one round more makes 1000004.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong function <EXPAND(sequence, numseq{, numele})> : ab|c,200001")))
             << r.Log();
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
       }},
      // ---- GRADIENTSEQ ----
      {"GRADIENTSEQ",
       "an empty, unreadable or fractional element counts as 0, a negative one gives nothing; a colour name gives "
       "nothing; every piece keeps the angle and its options",
       "CARDS=1\n[e]=GRADIENTSEQ(#FF0000#00FF00#0000FF@90,2,x)\n[f]=GRADIENTSEQ(#FF0000#00FF00#0000FF@90,2,)\n"
       "[j]=GRADIENTSEQ(#FF0000#00FF00#0000FF@45,2,1.5)\n[d]=GRADIENTSEQ(#FF0000#00FF00#0000FF,2,-1)\n"
       "[i]=GRADIENTSEQ(red#0000FF,2)\n[h]=GRADIENTSEQ(#FF0000#00FF00#0000FF@90V,2,2)\n"
       "LOG=1,,\"e[e] f[f] j[j] d<[d]> i<[i]> h[h] {(e)}\"\n",
       ClaimLogsLines({QStringLiteral("e#00FF00#0000FF@90 f#00FF00#0000FF@90 j#00FF00#0000FF@45 d<> i<> "
                                      "h#FF0000#00FF00@90V 2")})},
      {"GRADIENTSEQ", "all pieces of a gradient cut in 66666 are made",
       "CARDS=1\n[g]=GRADIENTSEQ(#FF0000#0000FF,66666)\nLOG=1,,n {(g)}\n", ClaimLogsLines({QStringLiteral("n 66666")})},
      {"GRADIENTSEQ", "a result longer than 1000000 characters is the wrong-function message, and no card is built",
       "CARDS=1\n[g]=GRADIENTSEQ(#FF0000#0000FF,66667)\nLOG=1,,n {(g)}\n",
       [](const TClaimRun& r) {
         // A piece is two colours of 7 characters, plus a separator between pieces: 66666 pieces
         // take 15 x 66666 - 1 = 999989 characters, and 66667 take 1000004, past the limit.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong function <GRADIENTSEQ(gradient, number{, element})>"))) << r.Log();
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
       }},
      // ---- SAVEPAGES ----
      {"SAVEPAGES", "the CMYK switch is read in either case; a folder in the name is made",
       "CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1\nSAVEPAGES=lo.jpg,on\nSAVEPAGES=up.jpg,ON\n"
       "SAVEPAGES=off.jpg,Off\nSAVEPAGES=plain.jpg\nSAVEPAGES=pages/page.png\n",
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid CMYK value"))) << r.Log();
         // The comparisons that follow are of file bytes, and two empty results would compare
         // equal, so the first file must be shown to exist.
         EXPECT_FALSE(r.File(QStringLiteral("lo_1.jpg")).isEmpty()) << r.Log();
         EXPECT_EQ(r.File(QStringLiteral("lo_1.jpg")), r.File(QStringLiteral("up_1.jpg"))) << r.Log();
         // The plain file has no CMYK field. Differing from it proves that the switch did
         // something, and the next line shows that leaving it out means the same as Off.
         EXPECT_NE(r.File(QStringLiteral("lo_1.jpg")), r.File(QStringLiteral("plain_1.jpg"))) << r.Log();
         EXPECT_EQ(r.File(QStringLiteral("off_1.jpg")), r.File(QStringLiteral("plain_1.jpg"))) << r.Log();
         EXPECT_FALSE(r.Picture(QStringLiteral("pages/page_1.png")).isNull()) << r.Log();
       }},
      {"SAVEPAGES",
       "the mask is stretched to the page; one without an alpha channel is named and left out, a missing one is "
       "passed over without a message",
       "CARDS=1\nSAVEPAGES=m.png,OFF,,,mask.png\nSAVEPAGES=n.png,OFF,,,opaque.png\n"
       "SAVEPAGES=q.png,OFF,,,nofile.png\n",
       [](const TClaimRun& r) {
         const QImage masked = r.Picture(QStringLiteral("m_1.png"));
         ASSERT_FALSE(masked.isNull()) << r.Log();
         // The mask changes from transparent to opaque at its middle. Sampling at a quarter and at
         // three quarters of the page keeps clear of any blending where the halves meet, and both
         // hold only if the 10 pixel mask was stretched over the page.
         EXPECT_EQ(qAlpha(masked.pixel(masked.width() / 4, masked.height() / 2)), 0) << r.Log();
         EXPECT_EQ(qAlpha(masked.pixel(masked.width() * 3 / 4, masked.height() / 2)), 255) << r.Log();
         // The page is still written when its mask is unusable, and the spot the good mask made
         // transparent stays opaque.
         for (const char* file : {"n_1.png", "q_1.png"}) {
           const QImage page = r.Picture(QString::fromLatin1(file));
           ASSERT_FALSE(page.isNull()) << file << r.Log();
           EXPECT_EQ(qAlpha(page.pixel(page.width() / 4, page.height() / 2)), 255) << file;
         }
         // Comparing the whole filtered list proves that there is exactly one message, for
         // opaque.png; a message about the missing file would make a second entry.
         EXPECT_EQ(r.log.filter(QStringLiteral("Mask file")),
                   QStringList(QStringLiteral("Mask file does not contain transparency info.")))
             << r.Log();
       },
       {{QStringLiteral("mask.png"), MaskPng(QImage::Format_ARGB32)},
        {QStringLiteral("opaque.png"), MaskPng(QImage::Format_RGB32)}}},
      // ---- CANVAS ----
      {"CANVAS", "past the last tile the tiles start again from the first",
       "CANVASSIZE=4,4\nCARDS=6\n" + kFourTiles + "CANVAS=1-6\n",
       ClaimCardPixels(
           {{1, 50, 50, kClaimRed}, {4, 50, 50, kClaimGreen}, {5, 50, 50, kClaimRed}, {6, 50, 50, kClaimBlue}})},
      {"CANVAS", "the cards take the tiles in the order of their numbers, whatever order the range lists",
       "CANVASSIZE=4,4\nCARDS=4\n" + kFourTiles + "CANVAS=\"4,2,3,1\"\n",
       ClaimCardPixels({{1, 50, 50, kClaimRed}, {2, 50, 50, kClaimBlue}, {4, 50, 50, kClaimGreen}})},
      // ---- EDGE ----
      {"EDGE", "INSIDE keeps the outline inside the shape's box, where SOLID lies across its edge",
       "CARDS=2\nEDGE=1,INSIDE\nEDGE=2,SOLID\nRECTANGLE=1-2,20%,20%,60%,60%,#C0392B,#2E86C1,0.3\n",
       // The box's left edge lies at 20%: 2 pixels to its left the solid
       // outline has ink, the inside one none; 2 pixels to its right both.
       ClaimCardPixels(
           {{1, 15, 50, kClaimWhite}, {1, 26, 50, kClaimRed}, {2, 15, 50, kClaimRed}, {2, 26, 50, kClaimRed}})},
      // ---- ORIGIN ----
      {"ORIGIN", "in 25%+25% only the first term is scaled: at a scale of 50 it is 1.5 cm on a card 4 cm wide",
       "CARDSIZE=4,4\nCARDS=1\nORIGIN=1,0,0,50\nRECTANGLE=1,25%+25%,0,1,1,#C0392B,#C0392B,0\n",
       ClaimCardPixels({{1, 33, 5, kClaimWhite}, {1, 40, 5, kClaimRed}, {1, 49, 5, kClaimRed}})},
      {"ORIGIN", "an empty range moves every card; a shift in % is of the card",
       "CARDSIZE=4,4\nCARDS=2\nORIGIN=,50%,25%\nRECTANGLE=1-2,0,0,1,1,#C0392B,#C0392B,0\n",
       ClaimCardPixels({{1, 5, 5, kClaimWhite}, {1, 55, 30, kClaimRed}, {2, 55, 30, kClaimRed}})},
      // ---- FRAMEMOSAIC ----
      {"FRAMEMOSAIC",
       "a page that is no whole number is 1, 0 or past the last gives no frames; a zoom of 0 gives none and 0 pages, "
       "one that is no number is 100; a missing folder gives none and 0 pages; flags in either case, others ignored",
       "CARDS=1\n[one]=FRAMEMOSAIC(art,0,0,6,6,x)\n[zero]=FRAMEMOSAIC(art,0,0,6,6,0)\n"
       "[past]=FRAMEMOSAIC(art,0,0,6,6,2)\n[none]=FRAMEMOSAIC(art,0,0,6,6,1,,0)\n"
       "[word]=FRAMEMOSAIC(art,0,0,6,6,1,,abc)\n[plain]=FRAMEMOSAIC(art,0,0,6,6)\n"
       "[miss]=FRAMEMOSAIC(nosuch,0,0,6,6)\n[low]=FRAMEMOSAIC(art,0,0,6,6,1,hQ)\n[up]=FRAMEMOSAIC(art,0,0,6,6,1,H)\n"
       "[c1]=FRAMECOUNT(one*)\n[c2]=FRAMECOUNT(zero*)\n[c3]=FRAMECOUNT(past*)\n[c4]=FRAMECOUNT(none*)\n"
       "[c5]=FRAMECOUNT(word*)\n[c6]=FRAMECOUNT(miss*)\n[w1]=COOFRAME(word1)\n[p1]=COOFRAME(plain1)\n"
       "[l1]=COOFRAME(low1)\n[u1]=COOFRAME(up1)\n"
       "LOG=1,,\"counts [c1] [c2] [c3] [c4] [c5] [c6] [nonePAGES] [missPAGES] / [w1] / [p1] / [l1] / [u1]\"\n",
       [](const TClaimRun& r) {
         QString line;
         // The script logs all its results in one line, which is picked out of the rest of the log
         // by its first word. If it is absent, the line stays empty and the check on the number of
         // parts fails.
         for (const QString& logged : r.log)
           if (logged.startsWith(QStringLiteral("counts "))) line = logged;
         const QStringList parts = line.split(QStringLiteral(" / "));
         ASSERT_EQ(parts.size(), 5) << r.Log();
         // The art folder holds two pictures, so a mosaic that works counts 2: the page "x" and
         // the zoom "abc". The other four counts are 0, and the last two figures are the PAGES
         // values for zoom 0 and for the missing folder.
         EXPECT_EQ(parts[0], QStringLiteral("counts 2 0 0 0 2 0 0 0")) << r.Log();
         EXPECT_EQ(parts[1], parts[2]) << r.Log();
         // The flags here are hQ and H, so equal frames show both that case does not matter and
         // that the unknown Q is ignored.
         EXPECT_EQ(parts[3], parts[4]) << r.Log();
         // The flag has to move the first frame compared with the plain call, or the equality
         // above would say nothing about H. The two pictures differ in size, which lets a change
         // in the layout show.
         EXPECT_NE(parts[2], parts[4]) << r.Log();
       },
       {{QStringLiteral("art/a.png"), TilePng(60)}, {QStringLiteral("art/b.png"), TilePng(40)}}},
  };
}

// An HTML text in a font of `points` on a card 6 by 3 cm, the lines given
// following it.
QString HtmlFontCard(const QString& lines, int points = 20) {
  // Only the fixed part passes through arg(), so a percent sign in the added lines is left as
  // written. Those lines land after HTMLTEXT, which means that the FACTORS lines of the tests act
  // on a text already given.
  return QStringLiteral(
             "CARDSIZE=6,3\nDPI=40\nBORDER=NONE\nCARDS=1\nHTMLFONT=rule,Arial,%1,,#1B4F72\n"
             "HTMLTEXT=1,<rule>Draw two</rule>,0.2,0.2,5.6,2.6\n")
             .arg(points) +
         lines;
}

// A canvas one and a half cards wide, red all over.
const QString kHalfCanvas = QStringLiteral("CANVASSIZE=3,2\nCARDS=2\nRECTANGLE=0,0,0,100%,100%,#C0392B,#C0392B\n");

// A framed square after the lines given, on a small card.
QString EdgeCard(const QString& lines) {
  // Unlike in the HTML font card, the added lines go before the drawing, so that the EDGE style is
  // set when the rectangle is reached.
  return kClaimSmallCard + QStringLiteral("CARDS=1\n") + lines +
         QStringLiteral("RECTANGLE=1,20%,20%,60%,60%,#C0392B,#2E86C1,0.3\n");
}

// A blue picture over a small card, mapped into the corners given.
QString TransformCard(const QString& corners) {
  // The corners are eight numbers, x and y in percent, going round from top left through top right
  // and bottom right to bottom left. The picture sq.png is not made here; a group that uses this
  // card has to supply it among its files.
  return kClaimSmallCard + QStringLiteral("CARDS=1\nTRANSFORM=1,%1\nIMAGE=1,sq.png,0,0,100%,100%\n").arg(corners);
}

// These claims need several scripts run side by side, since they are about two cards being equal
// or different, which a single run cannot show.
QList<TClaimGroup> PageGroups() {
  return {
      {"FACTORS",
       "a factor left out or not a number keeps what an earlier FACTORS line set; with a font factor of 0 or below "
       "the text no longer follows the HTMLFONT size",
       {HtmlFontCard(QStringLiteral("FACTORS=1,0.5\n")), HtmlFontCard(QStringLiteral("FACTORS=1,0.5\nFACTORS=1\n")),
        HtmlFontCard(QStringLiteral("FACTORS=1,0.5\nFACTORS=1,abc\n")), HtmlFontCard({}), HtmlFontCard({}, 10),
        HtmlFontCard(QStringLiteral("FACTORS=1,0\n")), HtmlFontCard(QStringLiteral("FACTORS=1,0\n"), 10),
        HtmlFontCard(QStringLiteral("FACTORS=1,-1\n")), HtmlFontCard(QStringLiteral("FACTORS=1,-1\n"), 10)},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // Runs 1 and 2 repeat FACTORS with the font factor missing or unreadable. They must match
         // the card at 0.5, not fall back to the card without a factor.
         EXPECT_EQ(r[1].Card(1), r[0].Card(1)) << r[1].Log();
         EXPECT_EQ(r[2].Card(1), r[0].Card(1)) << r[2].Log();
         // Run 3 has no FACTORS line, so its taller ink shows that the 0.5 really shrank the text
         // in the cards compared above.
         EXPECT_LT(ClaimInkBounds(r[0].Card(1)).height(), ClaimInkBounds(r[3].Card(1)).height()) << r[0].Log();
         // With a factor of 1 the font's size shows; with 0 or -1 it does not.
         EXPECT_NE(r[3].Card(1), r[4].Card(1)) << r[4].Log();
         // Runs 5 and 6 differ only in the HTMLFONT size, 20 against 10 points, as do runs 7 and 8
         // with a factor of -1. Equal cards mean that the size has dropped out.
         EXPECT_EQ(r[5].Card(1), r[6].Card(1)) << r[5].Log() << r[6].Log();
         EXPECT_EQ(r[7].Card(1), r[8].Card(1)) << r[7].Log() << r[8].Log();
       }},
      {"CANVAS",
       "the flags are read in either case",
       {kClaimSmallCard + kHalfCanvas + QStringLiteral("CANVAS=1-2,h\n"),
        kClaimSmallCard + kHalfCanvas + QStringLiteral("CANVAS=1-2,H\n"),
        kClaimSmallCard + kHalfCanvas + QStringLiteral("CANVAS=1-2\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log() << r[1].Log();
         // Without this, a flag ignored in both cases would pass the comparison above.
         EXPECT_NE(r[0].Card(1), r[2].Card(1)) << r[2].Log();
       }},
      {"TRANSFORM",
       "an empty corner takes its default: an empty x2 is 100",
       {kClaimSmallCard + QStringLiteral("CARDS=1\nTRANSFORM=1,0,0,,0,50,100,0,100\nIMAGE=1,sq.png,0,0,100%,100%\n"),
        kClaimSmallCard + QStringLiteral("CARDS=1\nTRANSFORM=1,0,0,100,0,50,100,0,100\nIMAGE=1,sq.png,0,0,100%,100%\n"),
        kClaimSmallCard + QStringLiteral("CARDS=1\nTRANSFORM=1,0,0,0,0,50,100,0,100\nIMAGE=1,sq.png,0,0,100%,100%\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log() << r[1].Log();
         // The third script writes x2 as 0. Its different card shows that an empty corner is not
         // simply read as zero.
         EXPECT_NE(r[0].Card(1), r[2].Card(1)) << r[2].Log();
       },
       {{QStringLiteral("sq.png"), BlueSquarePng()}}},
      {"EDGE",
       "the words are read in either case; a refused line, named, leaves the style as it was",
       {EdgeCard(QStringLiteral("EDGE=1,dash,,square,miter\n")),
        EdgeCard(QStringLiteral("EDGE=1,DASH,,SQUARE,MITER\n")),
        EdgeCard(QStringLiteral("EDGE=1,DASH,,SQUARE,MITER\nEDGE=1,WAVY\nEDGE=1,CUSTOM,OX\nEDGE=1,CUSTOM\n"
                                "EDGE=1,SOLID,,POINTY\nEDGE=1,SOLID,,ROUND,POINTY\n")),
        EdgeCard({})},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log() << r[1].Log();
         // Run 2 sets the dashes and then gives five refused lines. The last two name SOLID along
         // with a bad tip or join, so an equal card also shows that a refused line is not applied
         // in part.
         EXPECT_EQ(r[2].Card(1), r[1].Card(1)) << r[2].Log();
         // The card without an EDGE line must look different, or dashes that never appeared would
         // satisfy the comparisons above.
         EXPECT_NE(r[3].Card(1), r[1].Card(1)) << r[3].Log();
         for (const char* message :
              {"Invalid style <WAVY>, only SOLID/INSIDE/DOT/DASH/DASHDOT/DASHDOTDOT/NULL/CUSTOM are accepted",
               "Invalid pattern <OX>, only O/D/S are accepted", "You must specify a custom edge pattern",
               "Invalid tip <POINTY>, only ROUND/SQUARE/FLAT are accepted",
               "Invalid join <POINTY>, only ROUND/BEVEL/MITER are accepted"})
           EXPECT_TRUE(r[2].Logged(QString::fromLatin1(message))) << message << r[2].Log();
       }},
      {"TRANSFORM",
       "corners that make no convex shape (two together, three on a line, sides crossing, a corner pushed inward) "
       "draw no picture, with the message, and the card is built; a corner pushed in less is drawn",
       {TransformCard(QStringLiteral("0,0,0,0,100,100,0,100")),
        TransformCard(QStringLiteral("0,0,50,50,100,100,25,25")),
        TransformCard(QStringLiteral("0,0,100,0,0,100,100,100")),
        TransformCard(QStringLiteral("0,0,100,0,30,30,0,100")), TransformCard(QStringLiteral("0,0,100,0,60,60,0,100"))},
       [](const QList<TClaimRun>& r) {
         // The first four scripts are the refused shapes. In the fourth, the corner at 30,30 lies
         // inside the line from 100,0 to 0,100, because 30+30 is below 100, and so the shape is
         // dented. In the fifth, 60+60 is above 100, and the shape stays convex.
         for (int n = 0; n < 4; ++n) {
           EXPECT_TRUE(
               r[n].Logged(QStringLiteral("Image not drawn <sq.png>: The transformation quadrilateral has no area")))
               << r[n].Log();
           // White near the top left corner shows that nothing of the picture was drawn, and
           // reading it at all relies on the card having been built. The accepted shape below is
           // blue at the same spot.
           EXPECT_EQ(ClaimPixel(r[n].Card(1), 0.1, 0.1), kClaimWhite) << r[n].Log();
         }
         EXPECT_FALSE(r[4].Logged(QStringLiteral("Image not drawn"))) << r[4].Log();
         EXPECT_EQ(ClaimPixel(r[4].Card(1), 0.1, 0.1), kClaimBlue) << r[4].Log();
       },
       {{QStringLiteral("sq.png"), BlueSquarePng()}}},
  };
}

}  // namespace

// The small card's lines are put ahead of each script here, which is why the claims themselves
// start at CARDS or at a setting of their own.
TEST(Sweep8BClaims, WhatThePagesSay) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, PageClaims()), FreshScratchFolder(QStringLiteral("sweep8b_pages")));
}

// Nothing is put ahead of the scripts here. Each brings its complete setup, since the cards for
// FACTORS have another size than the small one.
TEST(Sweep8BClaims, WhatThePagesSayOverSeveralRuns) {
  CheckClaimGroups(PageGroups(), FreshScratchFolder(QStringLiteral("sweep8b_groups")));
}

// The recipe media go to the whole set of groups, so the scripts written out above can read the
// table and the coin by the same paths as the recipes.
TEST(Sweep8BClaims, WhatTheRecipesGive) {
  CheckClaimGroups(RecipeClaims(), FreshScratchFolder(QStringLiteral("sweep8b_recipes")), RecipeMedia());
}

// Recipe 6: the section is switched off on the command line, and the run
// with it writes the two-sided PDF.
TEST(Sweep8BClaims, TheDuplexRecipeFromTheCommandLine) {
  // The two runs below write to separate subfolders, so the list of card files in the second
  // cannot pick up output of the first.
  const QString work = FreshScratchFolder(QStringLiteral("sweep8b_recipe_duplex"));
  const TClaimScript script = {QStringLiteral("deck"), RecipeScript(QStringLiteral("plyvane"), 7), RecipeMedia()};
  const TClaimRun pdf = RunClaimScript(script, work + QStringLiteral("/pdf"), {QStringLiteral("/CREATEPDF")});
  EXPECT_EQ(pdf.exitStatus, 0) << pdf.Log();
  // The script is named deck, which gives the PDF its name. Two pages are the fronts and the backs
  // of one sheet, with the duplex section left as the recipe has it.
  EXPECT_EQ(ClaimPdfPages(pdf, QStringLiteral("deck.pdf")).size(), 2) << pdf.Log();
  // The same script is run again, unchanged; only the command line switches the section off and
  // asks for pictures of the cards instead of the PDF.
  const TClaimRun cards = RunClaimScript(script, work + QStringLiteral("/cards"),
                                         {QStringLiteral("/(duplex)=OFF"), QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(cards.exitStatus, 0) << cards.Log();
  // The whole list is compared, so a sixth picture, such as one for a back, would fail as surely
  // as a missing one.
  EXPECT_EQ(cards.CardFiles(), QStringList({"deck_1.png", "deck_2.png", "deck_3.png", "deck_4.png", "deck_5.png"}))
      << cards.Log();
}
