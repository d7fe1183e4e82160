// What the pages of the picture directives ICON, ICONS, IMAGE,
// IMAGEFILTER, IMAGELIMIT, IMAGESIZE, LIMIT and LAYOUT say of their
// defaults and behaviour, checked against the program: the defaults their
// tables give as a description ("that of ICONS", "the box", "no mask") drawn
// as the rule's value written, and each behaviour sentence that no example
// shows as a small script whose cards and log are read back. The pictures
// are small ones made here: a square of one red, one of one blue, a square
// red on its left half and blue on its right (and the same turned, red on
// top), a red one twice as wide as high (once more marked 127 dots an
// inch), a red one whose right half is transparent, a strip of ten bands
// and a pair of pixels, red and blue.
#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTransform>
#include <algorithm>
#include <functional>
#include <tuple>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// The colours carry no alpha byte, so a pixel read from a card must have its alpha bits cleared
// before it can equal one of them. QColor ignores the missing alpha and takes these values as
// opaque.
constexpr QRgb kIlRed = 0xC0392B, kIlBlue = 0x2E86C1, kIlWhite = 0xFFFFFF;

// At 254 dots per inch one pixel is 0.01 cm: the card is 400 by 200 pixels,
// and an icon cell of 1 by 1 is a quarter of its width and half its height.
const QString kIlCard = QStringLiteral("CARDSIZE=4,2\nCARDS=1\nDPI=254\nBORDER=NONE\n");

// The pictures the scripts name as "$M/name.png", written into `media`.
void WriteIlPictures(const QString& media) {
  // mkpath also creates the missing parent folders, so the work folder need not exist yet. The
  // ASSERT below leaves only the lambda: after a failed save the test is marked as failed, but the
  // remaining pictures are still written.
  QDir().mkpath(media);
  const auto save = [&](const QImage& image, const char* name) {
    ASSERT_TRUE(image.save(media + u'/' + QString::fromUtf8(name), "PNG")) << name;
  };
  // The format decides which claims a picture can serve. The RGB32 ones have no transparency at
  // all, and only the ARGB32 one can hold the clear half that the claims about a PNG file's own
  // transparency need.
  QImage red(20, 20, QImage::Format_RGB32), blue(20, 20, QImage::Format_RGB32), two(20, 20, QImage::Format_RGB32),
      wide(40, 20, QImage::Format_RGB32), holed(20, 20, QImage::Format_ARGB32), bands(100, 20, QImage::Format_RGB32);
  red.fill(QColor(kIlRed));
  blue.fill(QColor(kIlBlue));
  wide.fill(QColor(kIlRed));
  two.fill(QColor(kIlRed));
  // The painter is a temporary that ends with this statement, so painting is finished before the
  // picture is turned or saved. The blue covers columns 10 to 19, which leaves 0 to 9 red.
  QPainter(&two).fillRect(10, 0, 10, 20, QColor(kIlBlue));
  // With y running downwards a turn of 90 degrees is clockwise, so the left half comes out on top.
  // It must follow the blue fill, or the turned picture would be red all over.
  QImage over = two.transformed(QTransform().rotate(90));  // red on top, blue below
  // A new QImage holds undefined pixels. The clear fill gives the right half an alpha of 0 before
  // only the left half is painted.
  holed.fill(Qt::transparent);
  QPainter(&holed).fillRect(0, 0, 10, 20, QColor(kIlRed));
  {
    // The block ends the painter before the strip is saved. Each band is 10 of 100 pixels, so a
    // strip of 10% is one band and one of 30% is three. The hues step by 36 degrees from 0 to 324,
    // so no two bands are alike and a wider strip must show.
    QPainter painter(&bands);
    for (int b = 0; b < 10; ++b) painter.fillRect(b * 10, 0, 10, 20, QColor::fromHsv(b * 36, 255, 200));
  }
  // 5000 dots a metre is 127 dots an inch: 40 by 20 pixels are 0.8 by 0.4 cm.
  QImage dpi = wide;
  // The copy shares its pixels with the wide picture until this first change detaches it, so the
  // wide picture keeps its own resolution and the two files differ only in the size they claim.
  dpi.setDotsPerMeterX(5000);
  dpi.setDotsPerMeterY(5000);
  save(dpi, "dpi.png");
  save(red, "red.png");
  save(blue, "blue.png");
  save(two, "two.png");
  save(over, "over.png");
  save(wide, "wide.png");
  save(holed, "holed.png");
  save(bands, "bands.png");
}

// A script's text with "$M" standing for the folder of the pictures.
QString WithIlMedia(QString text, const QString& media) {
  // The text is taken by value, so the change in place touches only this copy. Each $M in it is
  // replaced, which matters for scripts that name several pictures.
  return text.replace(QLatin1String("$M"), media);
}

// A red icon bound to C and a blue one to B, for the ICONS lines.
const QString kIlKeys = QStringLiteral("ICON=1,C,$M/red.png\nICON=1,B,$M/blue.png\n");
// An ICONS box as large as the card, its cells 1 by 1, filled from the top
// left: the cells' middles are at 12.5%, 37.5%, 62.5%, 87.5% across and 25%
// and 75% down.
QString IconsTopLeft(const QString& keys, const QString& rest = QString()) {
  // Both values go in with one call of arg, so a percent sign and digit inside the keys would not
  // be taken for a second place to fill. With the keys CZB and nothing else the line reads
  // ICONS=1,CZB,0,0,4,2,1,1,0,,LEFT,TOP; the empty field is where the flags go.
  return QStringLiteral("ICONS=1,%1,0,0,4,2,1,1,0,%2,LEFT,TOP").arg(keys, rest);
}

// Each row pairs a script that leaves a value out with one that writes it, and the two must draw
// the same. A row that ends in false is the counterpart: its scripts must draw differently, which
// shows that the value matters and that the equal pair is no accident. For the added angles, 90 on
// the ICONS line must equal 30 on the ICON line plus 60 on the ICONS line.
QList<TDescribedDefault> DefaultIlClaims() {
  // It starts with a line break because it is joined to an ICON line that has none. The 50 at its
  // end is the alpha that an ICON line without one should take over.
  const QString iconsHalf = QStringLiteral("\nICONS=1,C,0,0,4,2,1,1,0,,LEFT,TOP,50");
  return {
      {"ICON", "the alpha left out is that of the ICONS line", "ICON=1,C,$M/two.png" + iconsHalf,
       "ICON=1,C,$M/two.png,100,100,0,0,50" + iconsHalf},
      {"ICON", "an alpha of its own is used in place of that of ICONS", "ICON=1,C,$M/two.png" + iconsHalf,
       "ICON=1,C,$M/two.png,100,100,0,0,100" + iconsHalf, false},
      {"ICON", "the angle is added to the angle of the ICONS line",
       "ICON=1,C,$M/two.png\nICONS=1,C,0,0,4,2,1,1,90,,LEFT,TOP",
       "ICON=1,C,$M/two.png,100,100,0,0,100,30\nICONS=1,C,0,0,4,2,1,1,60,,LEFT,TOP"},
      {"ICON", "an angle turns the icon", "ICON=1,C,$M/two.png\nICONS=1,C,0,0,4,2,1,1,0,,LEFT,TOP",
       "ICON=1,C,$M/two.png,100,100,0,0,100,90\nICONS=1,C,0,0,4,2,1,1,0,,LEFT,TOP", false},
      {"ICONS", "the frames left out lay the icons out in the box",
       "FRAME=F\nF..F\n....\nENDFRAME\n" + kIlKeys + "ICONS=1,CB,0,0,4,2,1,1,0,,LEFT,TOP,100,1,100,100",
       "FRAME=F\nF..F\n....\nENDFRAME\n" + kIlKeys + "ICONS=1,CB,0,0,4,2,1,1,0,,LEFT,TOP"},
      {"ICONS", "L without W or H changes nothing", kIlKeys + "ICONS=1,CBCBC,0,0,4,2,1,1,0,,LEFT,TOP",
       kIlKeys + "ICONS=1,CBCBC,0,0,4,2,1,1,0,L,LEFT,TOP"},
      {"ICONS", "the alignments left out are CENTER", kIlKeys + "ICONS=1,CB,0,0,4,2,1,1,0,",
       kIlKeys + "ICONS=1,CB,0,0,4,2,1,1,0,,CENTER,CENTER"},
      {"ICONS", "another horizontal alignment places the icons otherwise",
       kIlKeys + "ICONS=1,CB,0,0,4,2,1,1,0,,CENTER,TOP", kIlKeys + "ICONS=1,CB,0,0,4,2,1,1,0,,RIGHT,TOP", false},
      // A picture box of 2 by 1 inside the 4 by 2 box: the box is its size
      // when left out, and 50 centres it.
      {"IMAGE", "the picture's width and height left out are the box", "IMAGE=1,$M/two.png,0,0,4,2,0,,100,,,0,0",
       "IMAGE=1,$M/two.png,0,0,4,2,0,,100,,,0,0,4,2"},
      {"IMAGE", "a smaller picture leaves the rest of the box clear", "IMAGE=1,$M/two.png,0,0,4,2,0,,100,,,0,0",
       "IMAGE=1,$M/two.png,0,0,4,2,0,,100,,,0,0,2,1", false},
      {"IMAGE", "the places left out centre the picture in the box", "IMAGE=1,$M/two.png,0,0,4,2,0,,100,,,0,0,2,1",
       "IMAGE=1,$M/two.png,0,0,4,2,0,,100,,,0,0,2,1,50,50"},
      {"IMAGE", "a place of 0 puts the picture at the box's edge", "IMAGE=1,$M/two.png,0,0,4,2,0,,100,,,0,0,2,1,50,50",
       "IMAGE=1,$M/two.png,0,0,4,2,0,,100,,,0,0,2,1,0,50", false},
      {"IMAGE", "the strips left out are 10% of the picture", "IMAGE=1,$M/bands.png,0,0,4,2,0,,100,,,0,0,2,2,-50,50",
       "IMAGE=1,$M/bands.png,0,0,4,2,0,,100,,,0,0,2,2,-50,50,10,10"},
      {"IMAGE", "a wider strip fills the gap otherwise", "IMAGE=1,$M/bands.png,0,0,4,2,0,,100,,,0,0,2,2,-50,50",
       "IMAGE=1,$M/bands.png,0,0,4,2,0,,100,,,0,0,2,2,-50,50,30,10", false},
      {"IMAGE", "with an angle, the flag R turns the box whole", "IMAGE=1,$M/wide.png,1,0.5,2,1,90",
       "IMAGE=1,$M/wide.png,1,0.5,2,1,90,R", false},
      {"IMAGE", "the turning point left out is the middle", "IMAGE=1,$M/two.png,1,0.5,2,1,30",
       "IMAGE=1,$M/two.png,1,0.5,2,1,30@C"},
      {"IMAGE", "the turning point left out is the middle, with R too", "IMAGE=1,$M/two.png,1,0.5,2,1,30,R",
       "IMAGE=1,$M/two.png,1,0.5,2,1,30@C,R"},
      {"IMAGE", "another turning point places the picture otherwise", "IMAGE=1,$M/two.png,1,0.5,2,1,30@C",
       "IMAGE=1,$M/two.png,1,0.5,2,1,30@BR", false},
      {"IMAGEFILTER", "the mask left out is no mask", "IMAGEFILTER=LINEAR,SOLID\nIMAGE=1,$M/two.png,0,0,4,2",
       "IMAGEFILTER=LINEAR,SOLID,\nIMAGE=1,$M/two.png,0,0,4,2"},
      {"IMAGEFILTER", "a mask picture masks the pictures drawn after it",
       "IMAGEFILTER=LINEAR,SOLID\nIMAGE=1,$M/two.png,0,0,4,2",
       "IMAGEFILTER=LINEAR,SOLID,$M/holed.png\nIMAGE=1,$M/two.png,0,0,4,2", false},
      {"IMAGEFILTER", "an empty mask file removes the mask", "IMAGE=1,$M/two.png,0,0,4,2",
       "IMAGEFILTER=LINEAR,SOLID,$M/holed.png\nIMAGEFILTER=LINEAR,SOLID,\nIMAGE=1,$M/two.png,0,0,4,2"},
      {"IMAGEFILTER", "a mask file that is missing is ignored", "IMAGE=1,$M/two.png,0,0,4,2",
       "IMAGEFILTER=LINEAR,SOLID,$M/nomask.png\nIMAGE=1,$M/two.png,0,0,4,2"},
      {"IMAGEFILTER", "another blend mixes the picture with the card",
       "RECTANGLE=1,0,0,100%,100%,#808080,#808080\nIMAGEFILTER=LINEAR\nIMAGE=1,$M/two.png,0,0,4,2",
       "RECTANGLE=1,0,0,100%,100%,#808080,#808080\nIMAGEFILTER=LINEAR,DARKEN\nIMAGE=1,$M/two.png,0,0,4,2", false},
  };
}

// The colour of card n at a point given in fractions of its size.
QRgb IlAt(const TClaimRun& r, double fx, double fy, int card = 1) {
  // Fractions keep the checks free of the resolution. On the usual card 0.125 across and 0.25 down
  // is about pixel 50,50, the middle of the first icon cell.
  return ClaimPixel(r.Card(card), fx, fy);
}

// Each script follows kIlCard, with "$M" for the pictures' folder.
QList<TClaim> IlPictureClaims() {
  // Each row holds the directive, the sentence it stands for, a script and a check of the run. The
  // points lie well inside or outside the shapes, so smoothing along an edge cannot decide a
  // result. The log is added to each message because a script that was refused would otherwise
  // show up only as a wrong colour.
  return {
      // ---- ICON ----
      {"ICON", "the key is matched without regard to case", "ICON=1,c,$M/red.png\n" + IconsTopLeft(QStringLiteral("C")),
       [](const TClaimRun& r) { EXPECT_EQ(IlAt(r, 0.125, 0.25), kIlRed) << r.Log(); }},
      {"ICON", "the binding lasts to the end of the card",
       "CARDS=2\nICON=1,C,$M/red.png\nICONS=1-2,C,0,0,4,2,1,1,0,,LEFT,TOP",
       [](const TClaimRun& r) {
         // The ICONS line covers both cards but the ICON line only the first, so the second card
         // has the key without a picture and must stay white at the same point.
         EXPECT_EQ(IlAt(r, 0.125, 0.25), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.125, 0.25, 2), kIlWhite) << r.Log();
       }},
      {"ICON", "an ICON line after the ICONS line binds nothing for it",
       IconsTopLeft(QStringLiteral("C")) + "\nICON=1,C,$M/red.png",
       [](const TClaimRun& r) { EXPECT_EQ(IlAt(r, 0.125, 0.25), kIlWhite) << r.Log(); }},
      // A cell is 100 pixels: half its width is 25 to 75, a shift of half
      // the icon's width moves it to 50 to 150; with both, 75 to 125.
      {"ICON", "the width factor is a percentage of the cell's width",
       "ICON=1,C,$M/red.png,50\n" + IconsTopLeft(QStringLiteral("C")),
       [](const TClaimRun& r) {
         // Across, the points are pixels 16 and 50, outside and inside the narrowed icon. The
         // third, 10 pixels down, is still red, which shows that the factor leaves the height
         // whole: an icon halved in height too would start at 25.
         EXPECT_EQ(IlAt(r, 0.04, 0.25), kIlWhite) << r.Log();
         EXPECT_EQ(IlAt(r, 0.125, 0.25), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.125, 0.05), kIlRed) << r.Log();
       }},
      {"ICON", "the offset x is a percentage of the icon's width",
       "ICON=1,C,$M/red.png,50,100,100\n" + IconsTopLeft(QStringLiteral("C")),
       [](const TClaimRun& r) {
         // The points are pixels 40, 100 and 140 across. Were the offset a percentage of the cell,
         // the icon would move by 100 pixels to 125 to 175, and the middle point would be white.
         EXPECT_EQ(IlAt(r, 0.1, 0.25), kIlWhite) << r.Log();
         EXPECT_EQ(IlAt(r, 0.25, 0.25), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.35, 0.25), kIlWhite) << r.Log();
       }},
      {"ICON", "the offset y is a percentage of the icon's height",
       "ICON=1,C,$M/red.png,100,100,0,50\n" + IconsTopLeft(QStringLiteral("C")),
       [](const TClaimRun& r) {
         // Half of the icon's 100 pixels moves it down to 50 to 150, so pixel 20 is clear and
         // pixel 120 is red. The second point lies below the cell's end at 100, so the icon is not
         // cut off at its cell.
         EXPECT_EQ(IlAt(r, 0.125, 0.1), kIlWhite) << r.Log();
         EXPECT_EQ(IlAt(r, 0.125, 0.6), kIlRed) << r.Log();
       }},
      // A name with braces is looked for only when the card is built.
      {"ICON", "a picture not found on the card is reported; its key keeps its place and draws nothing",
       "ICON=1,X,$M/nofile{§}.png\n" + kIlKeys + IconsTopLeft(QStringLiteral("XC")),
       [](const TClaimRun& r) {
         // On card 1 the braces become 1, which gives the name nofile1.png. The message is matched
         // with the bare name, without the folder.
         EXPECT_TRUE(r.Logged(QStringLiteral("Missing image file <nofile1.png>"))) << r.Log();
         // Red in the second cell is what shows that the missing picture kept its place: had its
         // key been dropped, C would have moved up into the first cell.
         EXPECT_EQ(IlAt(r, 0.125, 0.25), kIlWhite) << r.Log();
         EXPECT_EQ(IlAt(r, 0.375, 0.25), kIlRed) << r.Log();
       }},
      {"ICON", "a key of blanks is refused", "ICON=1, ,$M/red.png",
       [](const TClaimRun& r) { EXPECT_TRUE(r.Logged(QStringLiteral("Icon key can't be empty"))) << r.Log(); }},
      // ---- ICONS ----
      {"ICONS", "an unknown key leaves an empty cell", kIlKeys + IconsTopLeft(QStringLiteral("CZB")),
       [](const TClaimRun& r) {
         EXPECT_EQ(IlAt(r, 0.125, 0.25), kIlRed) << r.Log();
         // The gap in the second cell, with blue in the third, shows that Z takes up a cell
         // although no picture is bound to it.
         EXPECT_EQ(IlAt(r, 0.375, 0.25), kIlWhite) << r.Log();
         EXPECT_EQ(IlAt(r, 0.625, 0.25), kIlBlue) << r.Log();
       }},
      {"ICONS", "< draws the next icon over the previous one", kIlKeys + IconsTopLeft(QStringLiteral("C<B")),
       [](const TClaimRun& r) {
         // Blue hides the red below it in the first cell. The white second cell shows that neither
         // the sign nor the second icon moved the layout on.
         EXPECT_EQ(IlAt(r, 0.125, 0.25), kIlBlue) << r.Log();
         EXPECT_EQ(IlAt(r, 0.375, 0.25), kIlWhite) << r.Log();
       }},
      {"ICONS", "_ reserves a cell that is merged into the next icon's cell",
       kIlKeys + IconsTopLeft(QStringLiteral("_C")),
       [](const TClaimRun& r) {
         // The points are pixels 50 and 150, the middles of the first two cells. Both are red
         // because one icon is drawn across the merged pair, while the third cell stays free.
         EXPECT_EQ(IlAt(r, 0.125, 0.25), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.375, 0.25), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.625, 0.25), kIlWhite) << r.Log();
       }},
      {"ICONS", "the alignments left out centre the icons in the box", kIlKeys + "ICONS=1,C,0,0,4,2,1,1",
       [](const TClaimRun& r) {
         // One cell of 100 pixels centred in 400 by 200 covers 150 to 250 across and 50 to 150
         // down. The second point, at 50,50, would be red with the alignment LEFT and TOP.
         EXPECT_EQ(IlAt(r, 0.5, 0.5), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.125, 0.25), kIlWhite) << r.Log();
       }},
      {"ICONS", "R fills the rows from the bottom", kIlKeys + IconsTopLeft(QStringLiteral("C>B"), QStringLiteral("R")),
       [](const TClaimRun& r) {
         // The > starts a new row, so C is the first row and B the second. Filled from the bottom,
         // the first row is the lower one.
         EXPECT_EQ(IlAt(r, 0.125, 0.75), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.125, 0.25), kIlBlue) << r.Log();
       }},
      {"ICONS", "V fills columns first, top to bottom",
       kIlKeys + IconsTopLeft(QStringLiteral("CB>C"), QStringLiteral("V")),
       [](const TClaimRun& r) {
         // C and B go down the first column, and > starts the next one, so the last C is at the
         // top of the second column. Filled by rows, the B would stand there instead and the point
         // would be blue.
         EXPECT_EQ(IlAt(r, 0.125, 0.25), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.125, 0.75), kIlBlue) << r.Log();
         EXPECT_EQ(IlAt(r, 0.375, 0.25), kIlRed) << r.Log();
       }},
      // Six icons: without W four fit a row; with W the near-square grid has
      // three columns, each a third of the box, the icons centred in them.
      {"ICONS", "W spreads the icons over the width of the box",
       kIlKeys + IconsTopLeft(QStringLiteral("CCCBBB"), QStringLiteral("W")),
       [](const TClaimRun& r) {
         // The columns are about 133 pixels wide and the icons 100, so the first icon starts near
         // 17 and pixel 8 stays clear.
         EXPECT_EQ(IlAt(r, 0.02, 0.25), kIlWhite) << r.Log();
         EXPECT_EQ(IlAt(r, 0.5, 0.25), kIlRed) << r.Log();
         // Pixel 350 tells the two layouts apart: with three columns the third C is there, from
         // about 283 to 383, while four icons in a row would put the first B there.
         EXPECT_EQ(IlAt(r, 0.875, 0.25), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.5, 0.75), kIlBlue) << r.Log();
       }},
      // Icons half a centimetre: with W and L the six share one row of
      // cells a sixth of the box wide.
      {"ICONS", "with W, L keeps all icons in one line", kIlKeys + "ICONS=1,CCCBBB,0,0,4,2,0.5,0.5,0,WL,LEFT,TOP",
       [](const TClaimRun& r) {
         // A cell is about 67 pixels wide, so the middles of the third, fourth and sixth are near
         // 167, 233 and 367, which gives the fractions 0.417, 0.583 and 0.917.
         EXPECT_EQ(IlAt(r, 0.417, 0.125), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.583, 0.125), kIlBlue) << r.Log();
         EXPECT_EQ(IlAt(r, 0.917, 0.125), kIlBlue) << r.Log();
         // An icon is 50 pixels high, so the row ends there. This point, 75 pixels down, would be
         // inside a second row if the icons had wrapped.
         EXPECT_EQ(IlAt(r, 0.5, 0.375), kIlWhite) << r.Log();
       }},
      {"ICONS", "H spreads the icons over the height of the box",
       kIlKeys + IconsTopLeft(QStringLiteral("C"), QStringLiteral("H")),
       [](const TClaimRun& r) {
         // A single row gets the whole height of 200, and its icon sits in the middle from 50 to
         // 150. Pixel 20 is therefore clear and 120 red, although the line says TOP.
         EXPECT_EQ(IlAt(r, 0.125, 0.1), kIlWhite) << r.Log();
         EXPECT_EQ(IlAt(r, 0.125, 0.6), kIlRed) << r.Log();
       }},
      {"ICONS", "T does not draw the chroma-key colour, the picture's top-left pixel",
       "RECTANGLE=1,0,0,100%,100%,#808080,#808080\nICON=1,C,$M/two.png\n" +
           IconsTopLeft(QStringLiteral("C"), QStringLiteral("T")),
       [](const TClaimRun& r) {
         // The grey card behind lets a part that is not drawn be told from one drawn in white. The
         // icon's red half ends at pixel 50, so pixel 24 shows the card and pixel 76 the blue
         // half.
         EXPECT_EQ(IlAt(r, 0.06, 0.25), 0x808080u) << r.Log();
         EXPECT_EQ(IlAt(r, 0.19, 0.25), kIlBlue) << r.Log();
       }},
      {"ICONS", "a PNG file's own transparency is used without N while the setting is on, as it is at first",
       "RECTANGLE=1,0,0,100%,100%,#808080,#808080\nICON=1,C,$M/holed.png\n" + IconsTopLeft(QStringLiteral("C")),
       [](const TClaimRun& r) {
         // The halves are split at pixel 50. Grey at pixel 76 means that the clear half lets the
         // card through without a flag on the line.
         EXPECT_EQ(IlAt(r, 0.06, 0.25), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.19, 0.25), 0x808080u) << r.Log();
       }},
      {"ICONS", "P keeps each picture's aspect ratio in its cell",
       "ICON=1,C,$M/wide.png\n" + IconsTopLeft(QStringLiteral("C"), QStringLiteral("P")),
       [](const TClaimRun& r) {
         // Twice as wide as high, the picture becomes 100 by 50 pixels in the square cell and lies
         // from 25 to 75 down. Stretched to the cell it would also be red at pixel 10.
         EXPECT_EQ(IlAt(r, 0.125, 0.05), kIlWhite) << r.Log();
         EXPECT_EQ(IlAt(r, 0.125, 0.25), kIlRed) << r.Log();
       }},
      {"ICONS", "C crops each picture to its cell's aspect ratio, filling the cell",
       "ICON=1,C,$M/two.png\nICONS=1,C,0,0,4,2,2,1,0,C,LEFT,TOP",
       [](const TClaimRun& r) {
         // The cell is 200 by 100 pixels, so the square picture loses height and keeps its full
         // width. The points at 8 and 192 are near the cell's sides and would be white if the
         // picture were fitted whole, from 50 to 150.
         EXPECT_EQ(IlAt(r, 0.02, 0.25), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.48, 0.25), kIlBlue) << r.Log();
       }},
      {"ICONS", "the key length reads the keys that many characters at a time",
       "ICON=1,AB,$M/red.png\nICON=1,CD,$M/blue.png\nICONS=1,ABCD,0,0,4,2,1,1,0,,LEFT,TOP,100,2",
       [](const TClaimRun& r) {
         // Four characters read in twos are the keys AB and CD, so only two cells are filled.
         EXPECT_EQ(IlAt(r, 0.125, 0.25), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.375, 0.25), kIlBlue) << r.Log();
       }},
      // Two keys of two characters centred in the box: 1 to 2 cm and 2 to 3
      // cm across; a third slot for the E left over would move them.
      {"ICONS", "characters left over after the last whole key are ignored",
       "ICON=1,AB,$M/red.png\nICON=1,CD,$M/blue.png\nICONS=1,ABCDE,0,0,4,2,1,1,0,,CENTER,CENTER,100,2",
       [](const TClaimRun& r) {
         // The points are at 1.8 and 2.8 cm. With a third slot the row would start at 0.5 cm: 1.8
         // cm would then fall on the blue icon and 2.8 cm on the empty slot.
         EXPECT_EQ(IlAt(r, 0.45, 0.5), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.7, 0.5), kIlBlue) << r.Log();
       }},
      {"ICONS", "with X, < between keys of different lengths draws the next over the previous",
       "ICON=1,A,$M/red.png\nICON=1,BC,$M/blue.png\n" + IconsTopLeft(QStringLiteral("A<BC"), QStringLiteral("X")),
       [](const TClaimRun& r) {
         // The second key has two characters, and still the sign joins it to the first cell. The
         // white second cell shows that no character of it was laid out by itself.
         EXPECT_EQ(IlAt(r, 0.125, 0.25), kIlBlue) << r.Log();
         EXPECT_EQ(IlAt(r, 0.375, 0.25), kIlWhite) << r.Log();
       }},
      {"ICONS", "X finds keys of different lengths by matching the defined keys",
       "ICON=1,A,$M/red.png\nICON=1,BC,$M/blue.png\n" + IconsTopLeft(QStringLiteral("ABCA"), QStringLiteral("X")),
       [](const TClaimRun& r) {
         // ABCA is split into A, BC and A by the keys that are bound, so four characters fill
         // three cells.
         EXPECT_EQ(IlAt(r, 0.125, 0.25), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.375, 0.25), kIlBlue) << r.Log();
         EXPECT_EQ(IlAt(r, 0.625, 0.25), kIlRed) << r.Log();
       }},
      // Cells twice an icon wide: each icon in the middle of its cell.
      {"ICONS", "the width factor spaces the cells in percent of the icon width",
       kIlKeys + "ICONS=1,CB,0,0,4,2,1,1,0,,LEFT,TOP,100,1,200",
       [](const TClaimRun& r) {
         // The cells are 200 pixels wide and the icons 100, so they lie at 50 to 150 and 250 to
         // 350. Pixels 40 and 200 fall in the gaps between them.
         EXPECT_EQ(IlAt(r, 0.1, 0.25), kIlWhite) << r.Log();
         EXPECT_EQ(IlAt(r, 0.25, 0.25), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.5, 0.25), kIlWhite) << r.Log();
         EXPECT_EQ(IlAt(r, 0.75, 0.25), kIlBlue) << r.Log();
       }},
      {"ICONS", "frames draw one icon in each frame instead of the layout in the box",
       "FRAME=F\nF..F\n....\nENDFRAME\n" + kIlKeys + "ICONS=1,CB,0,0,4,2,1,1,0,,LEFT,TOP,100,1,100,100,F",
       [](const TClaimRun& r) {
         // The frame's letters stand in the first and last of four columns in the upper row. The
         // box layout would have put B into the second column, at 0.375, which must stay white
         // here.
         EXPECT_EQ(IlAt(r, 0.125, 0.25), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.875, 0.25), kIlBlue) << r.Log();
         EXPECT_EQ(IlAt(r, 0.375, 0.25), kIlWhite) << r.Log();
       }},
      {"ICONS", "with fewer frames than keys the icons start again at the first frame",
       "FRAME=F\nF..F\n....\nENDFRAME\n" + kIlKeys + "ICONS=1,CBB,0,0,4,2,1,1,0,,LEFT,TOP,100,1,100,100,F",
       [](const TClaimRun& r) {
         // C goes to the first frame and B to the second. The last B starts again at the first and
         // covers the C, so no red is left.
         EXPECT_EQ(IlAt(r, 0.125, 0.25), kIlBlue) << r.Log();
         EXPECT_EQ(IlAt(r, 0.875, 0.25), kIlBlue) << r.Log();
       }},
      // tarot's title is at the bottom of the card, economy's at the top.
      {"LAYOUT", "two layouts' frames of one name are the frames of that name, each once",
       "LAYOUT=tarot\nLAYOUT=economy\n" + kIlKeys + "ICONS=1,CBB,0,0,4,2,1,1,0,,LEFT,TOP,100,1,100,100,TITLE",
       [](const TClaimRun& r) {
         // Three keys meet two frames, so the third key is drawn over the first. Both titles end
         // up blue whichever of the two frames comes first.
         EXPECT_EQ(IlAt(r, 0.5, 0.91), kIlBlue) << r.Log();
         EXPECT_EQ(IlAt(r, 0.5, 0.08), kIlBlue) << r.Log();
       }},
      {"ICONS", "a cell larger than the box is \"Icon size too big for icon area\"", kIlKeys + "ICONS=1,C,0,0,1,1,2,2",
       [](const TClaimRun& r) { EXPECT_TRUE(r.Logged(QStringLiteral("Icon size too big for icon area"))) << r.Log(); }},
      {"ICONS",
       "a cell of size 0 is \"The icon width/height must be greater than zero\" and each key's \"Icon size equal to "
       "zero\"",
       kIlKeys + "ICONS=1,C,0,0,4,2,0,1",
       [](const TClaimRun& r) {
         // The same zero width is reported twice, once for the line's size and once for the key,
         // so both messages are looked for.
         EXPECT_TRUE(r.Logged(QStringLiteral("The icon width/height must be greater than zero"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Icon size equal to zero"))) << r.Log();
       }},
      // ---- IMAGE ----
      {"IMAGE", "H mirrors the picture horizontally", "IMAGE=1,$M/two.png,0,0,4,2,0,H",
       [](const TClaimRun& r) {
         // Without the flag the picture is red on the left, so the swapped colours show the
         // mirroring.
         EXPECT_EQ(IlAt(r, 0.25, 0.5), kIlBlue) << r.Log();
         EXPECT_EQ(IlAt(r, 0.75, 0.5), kIlRed) << r.Log();
       }},
      {"IMAGE", "V mirrors the picture vertically", "IMAGE=1,$M/over.png,0,0,4,2,0,V",
       [](const TClaimRun& r) {
         // This needs the turned picture, red on top: the one split left and right looks the same
         // when mirrored top to bottom.
         EXPECT_EQ(IlAt(r, 0.5, 0.25), kIlBlue) << r.Log();
         EXPECT_EQ(IlAt(r, 0.5, 0.75), kIlRed) << r.Log();
       }},
      {"IMAGE", "G draws the picture in greys", "IMAGE=1,$M/red.png,0,0,4,2,0,G",
       [](const TClaimRun& r) {
         const QRgb c = IlAt(r, 0.5, 0.5);
         // White also has three equal channels, so an empty card would pass the first two
         // comparisons. The last one makes sure that something was drawn.
         EXPECT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && c != kIlWhite) << std::hex << c;
       }},
      {"IMAGE", "P keeps the picture's aspect ratio, centred in the box", "IMAGE=1,$M/wide.png,0,0,4,4,0,P",
       [](const TClaimRun& r) {
         // The box is 4 cm high and reaches below the 2 cm card. The picture, 4 by 2 cm, is
         // centred in it from 1 to 3 cm, so only the card's lower half is red.
         EXPECT_EQ(IlAt(r, 0.5, 0.2), kIlWhite) << r.Log();
         EXPECT_EQ(IlAt(r, 0.5, 0.75), kIlRed) << r.Log();
       }},
      {"IMAGE", "C cuts the picture to the box's aspect ratio so that it fills the box",
       "IMAGE=1,$M/two.png,0,0,4,1,0,C",
       [](const TClaimRun& r) {
         // Cut to four times as wide as high, the picture keeps its full width and both colours.
         // The last point is 1.5 cm down, below the box of 1 cm, and shows that the crop does not
         // overflow it.
         EXPECT_EQ(IlAt(r, 0.1, 0.25), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.9, 0.25), kIlBlue) << r.Log();
         EXPECT_EQ(IlAt(r, 0.5, 0.75), kIlWhite) << r.Log();
       }},
      {"IMAGE", "T does not draw the colour of the picture's top-left pixel",
       "RECTANGLE=1,0,0,100%,100%,#808080,#808080\nIMAGE=1,$M/two.png,0,0,4,2,0,T",
       [](const TClaimRun& r) {
         // The top-left pixel is red, so the whole left half drops out and the grey rectangle
         // shows through.
         EXPECT_EQ(IlAt(r, 0.25, 0.5), 0x808080u) << r.Log();
         EXPECT_EQ(IlAt(r, 0.75, 0.5), kIlBlue) << r.Log();
       }},
      {"IMAGE", "a PNG file's own transparency is used without a flag",
       "RECTANGLE=1,0,0,100%,100%,#808080,#808080\nIMAGE=1,$M/holed.png,0,0,4,2",
       [](const TClaimRun& r) {
         // The left half of the file is opaque and the right half has an alpha of 0, so grey on
         // the right means that the file's alpha was used.
         EXPECT_EQ(IlAt(r, 0.25, 0.5), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.75, 0.5), 0x808080u) << r.Log();
       }},
      {"IMAGE", "with M a picture without transparency fills its whole box",
       "IMAGE=1,$M/two.png,0,0,2,2,0,M,100,#27AE60",
       [](const TClaimRun& r) {
         // The first two points lie in what would be the red and the blue half. Both have the
         // fill's colour, so the picture gives only the shape, and the third point, outside the
         // box of 2 cm, stays white.
         EXPECT_EQ(IlAt(r, 0.1, 0.5), 0x27AE60u) << r.Log();
         EXPECT_EQ(IlAt(r, 0.4, 0.5), 0x27AE60u) << r.Log();
         EXPECT_EQ(IlAt(r, 0.75, 0.5), kIlWhite) << r.Log();
       }},
      // The picture of 40 by 20 pixels, the card of 400 by 200.
      {"IMAGE", "width and height left empty draw the picture at its own size in pixels", "IMAGE=1,$M/wide.png,0,0,,",
       [](const TClaimRun& r) {
         // The first point is pixel 36,18, just inside the picture's far corner. The other two are
         // just past its right side, at 44 across, and its lower side, at 22 down.
         EXPECT_EQ(IlAt(r, 0.09, 0.09), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.11, 0.05), kIlWhite) << r.Log();
         EXPECT_EQ(IlAt(r, 0.05, 0.11), kIlWhite) << r.Log();
       }},
      // At 127 dots an inch the picture is 80 by 40 pixels of the card.
      {"IMAGE", "D draws at the physical size the file's DPI gives, centred in the box",
       "IMAGE=1,$M/dpi.png,0,0,4,2,0,D",
       [](const TClaimRun& r) {
         // Centred in the box the picture covers 160 to 240 across and 80 to 120 down. The point
         // at 0.42 is pixel 168, which would be white if the picture were drawn at its plain 40
         // pixels, from 180 to 220.
         EXPECT_EQ(IlAt(r, 0.5, 0.5), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.38, 0.5), kIlWhite) << r.Log();
         EXPECT_EQ(IlAt(r, 0.42, 0.5), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.5, 0.35), kIlWhite) << r.Log();
       }},
      {"IMAGE", "W with D snaps the picture to the left edge", "IMAGE=1,$M/dpi.png,0,0,4,2,0,DW",
       [](const TClaimRun& r) {
         // Moved to the left the picture covers pixels 0 to 80, and the card's middle, red in the
         // claim before, is now white.
         EXPECT_EQ(IlAt(r, 0.1, 0.5), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.5, 0.5), kIlWhite) << r.Log();
       }},
      {"IMAGE", "U with P snaps the picture to the top edge", "IMAGE=1,$M/wide.png,0,0,2,2,0,PU",
       [](const TClaimRun& r) {
         // The fitted picture is 200 by 100 pixels. At the top it ends at 100; centred it would
         // lie from 50 to 150, and both points would have the other colour.
         EXPECT_EQ(IlAt(r, 0.25, 0.1), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.25, 0.6), kIlWhite) << r.Log();
       }},
      // Tiles 1 cm wide: each tile red on its left half, blue on its right.
      {"IMAGE", "X tiles the picture over the box with the texture size", "IMAGE=1,$M/two.png,0,0,4,2,0,X,100,1,1",
       [](const TClaimRun& r) {
         // The points are pixels 40 and 80 in the two halves of the first tile, and 240 in the
         // left half of the third. One stretched picture would be red at 80 and blue at 240.
         EXPECT_EQ(IlAt(r, 0.1, 0.25), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.2, 0.25), kIlBlue) << r.Log();
         EXPECT_EQ(IlAt(r, 0.6, 0.25), kIlRed) << r.Log();
       }},
      {"IMAGE", "O draws only the part of the picture given in percent",
       "IMAGE=1,$M/two.png,0,0,4,2,0,O,100,0,0,50,100",
       [](const TClaimRun& r) {
         // The part from 0 to 50% across is the red half. It is stretched over the whole box, so
         // red on the card's right side shows that the blue half was left out.
         EXPECT_EQ(IlAt(r, 0.25, 0.5), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.75, 0.5), kIlRed) << r.Log();
       }},
      // The square box 1 to 2 cm across, 0.5 to 1.5 down, turned a quarter
      // clockwise about its top-left corner, stands 0 to 1 cm across, its
      // red left half on top.
      {"IMAGE", "with R the box turned about a point lands where turning it about that point puts it",
       "IMAGE=1,$M/two.png,1,0.5,1,1,90@TL,R",
       [](const TClaimRun& r) {
         EXPECT_EQ(IlAt(r, 0.125, 0.375), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.125, 0.625), kIlBlue) << r.Log();
         // This is the middle of the box before the turn, at 1.5 cm across. It must be empty,
         // since a turn about the box's own middle would have left the box there.
         EXPECT_EQ(IlAt(r, 0.375, 0.5), kIlWhite) << r.Log();
       }},
      {"IMAGE", "M without its fill is refused", "IMAGE=1,$M/two.png,0,0,2,2,0,M",
       [](const TClaimRun& r) {
         // The line ends at the flag, so there is no field for the fill at all. The claim about
         // nocolour below is the other case, a fill that is written but cannot be read.
         EXPECT_TRUE(r.Logged(QStringLiteral("IMAGE flag M (mask) needs a colour or gradient as parameter 10")))
             << r.Log();
       }},
      {"IMAGE", "M with X or O is refused", "IMAGE=1,$M/two.png,0,0,2,2,0,MX,100,#27AE60",
       [](const TClaimRun& r) {
         // The text looked for ends at the opening bracket, so the check does not depend on how
         // the refused line is quoted.
         EXPECT_TRUE(r.Logged(QStringLiteral("IMAGE flag M (mask) cannot be combined with X or O: <"))) << r.Log();
       }},
      {"IMAGE", "M with a fill that is no colour is \"Invalid mask colour\"",
       "IMAGE=1,$M/two.png,0,0,2,2,0,M,100,nocolour",
       [](const TClaimRun& r) { EXPECT_TRUE(r.Logged(QStringLiteral("Invalid mask colour <nocolour>"))) << r.Log(); }},
      {"IMAGE", "an angle turned about no point of the box is refused", "IMAGE=1,$M/two.png,0,0,2,2,90@ZZ",
       [](const TClaimRun& r) { EXPECT_TRUE(r.Logged(QStringLiteral("Invalid turning point <90@ZZ>"))) << r.Log(); }},
      {"IMAGE", "only one of width and height empty is an empty \"Invalid expression\"", "IMAGE=1,$M/two.png,0,0,,2",
       [](const TClaimRun& r) { EXPECT_TRUE(r.Logged(QStringLiteral("Invalid expression <>"))) << r.Log(); }},
      {"IMAGE", "a file not found on the card is reported and nothing is drawn", "IMAGE=1,$M/nofile{§}.png,0,0,4,2",
       [](const TClaimRun& r) {
         // The braces keep the name unknown until the card is built, which is why this gives a
         // missing file and an empty card. The next claim has a plain name and gets a placeholder.
         EXPECT_TRUE(r.Logged(QStringLiteral("Missing image file <nofile1.png>"))) << r.Log();
         EXPECT_EQ(IlAt(r, 0.5, 0.5), kIlWhite) << r.Log();
       }},
      {"IMAGE", "a missing file gets a placeholder picture while the setting is on, as it is at first",
       "IMAGE=1,$M/gone.png,0,0,4,2",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Create placeholder image for file <"))) << r.Log();
         // The placeholder's look is left open: it is enough that the card's middle is no longer
         // white.
         EXPECT_NE(IlAt(r, 0.5, 0.5), kIlWhite) << r.Log();
       }},
      // ---- IMAGEFILTER ----
      // A picture of two pixels stretched over the card: NEAREST keeps them
      // hard, LINEAR mixes them where they meet.
      {"IMAGEFILTER", "each card starts with LINEAR again",
       "CARDS=2\nIF={§}=1\nIMAGEFILTER=NEAREST\nENDIF\nIMAGE=1-2,$M/pair.png,0,0,4,2",
       [](const TClaimRun& r) {
         // The two pixels meet at 200, and pixel 180 is just left of that. NEAREST gives the plain
         // red there.
         EXPECT_EQ(IlAt(r, 0.45, 0.5), kIlRed) << r.Log();
         // The IF block runs only for card 1, so card 2 shows the filter it starts with. A blend
         // is neither of the two colours, hence two checks.
         EXPECT_NE(IlAt(r, 0.45, 0.5, 2), kIlRed) << r.Log();
         EXPECT_NE(IlAt(r, 0.45, 0.5, 2), kIlBlue) << r.Log();
       }},
      {"IMAGEFILTER", "a name written in the line that is no filter or blend is refused", "IMAGEFILTER=BOGUS,WHAT",
       [](const TClaimRun& r) {
         // Both names are on the same line, so this also shows that the refusal of the first does
         // not hide that of the second.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid filter <BOGUS>"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid blend <WHAT>"))) << r.Log();
       }},
      {"IMAGEFILTER", "an unknown name made on the card leaves the setting as it was",
       "IMAGEFILTER=NEAREST\nIMAGEFILTER=JOIN(BO,GUS)\nIMAGE=1,$M/pair.png,0,0,4,2",
       [](const TClaimRun& r) { EXPECT_EQ(IlAt(r, 0.45, 0.5), kIlRed) << r.Log(); }},
      // ---- IMAGELIMIT ----
      {"IMAGELIMIT", "an area of the background alone gives an inverted box",
       "IMAGELIMIT=1,0,0,100%,100%,#FFFFFF\nIF={PL}>{PR}\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B\nENDIF",
       [](const TClaimRun& r) { EXPECT_EQ(IlAt(r, 0.5, 0.5), kIlRed) << r.Log(); }},
      {"IMAGELIMIT", "a threshold of 0 counts every other colour as content, a larger one near colours too",
       "RECTANGLE=1,1,0.5,1,1,#FAFAFA,#FAFAFA\n"
       "IMAGELIMIT=1,0,0,100%,100%,#FFFFFF,10\nIF={PL}>{PR}\nRECTANGLE=1,3,0,1,1,#2E86C1,#2E86C1\nENDIF\n"
       "IMAGELIMIT=1,0,0,2.5,100%,#FFFFFF\nRECTANGLE=1,{PL},{PT},{PR-PL},{PB-PT},#C0392B,#C0392B",
       [](const TClaimRun& r) {
         // #FAFAFA is 5 below white in each channel, so the first IMAGELIMIT, with a threshold of
         // 10, finds only background. The second, with none, finds the square from 1 to 2 cm, and
         // the red rectangle drawn from its edges covers just that square.
         EXPECT_EQ(IlAt(r, 0.375, 0.5), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.125, 0.5), kIlWhite) << r.Log();
         // The blue square is drawn only if the first box came out inverted. The second IMAGELIMIT
         // stops at 2.5 cm so that this square, which starts at 3 cm, does not widen the edges.
         EXPECT_EQ(IlAt(r, 0.875, 0.25), kIlBlue) << r.Log();
       }},
      {"IMAGELIMIT", "an empty colour does nothing",
       "RECTANGLE=1,1,0.5,1,1,#303030,#303030\nLIMIT=1\nIMAGELIMIT=1,0,0,100%,100%,\n"
       "RECTANGLE=1,{PL},{PT},{PR-PL},{PB-PT},#C0392B,#C0392B",
       [](const TClaimRun& r) {
         // LIMIT has already taken the edges of the dark square. Red over that square and white
         // beside it show that the line with the empty colour left them as they were.
         EXPECT_EQ(IlAt(r, 0.375, 0.5), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.125, 0.5), kIlWhite) << r.Log();
       }},
      // ---- IMAGESIZE ----
      {"IMAGESIZE", "IW and IH are the picture's size in pixels, whatever the DPI",
       "IMAGESIZE=1,$M/wide.png\nLOG=1,,size {IW}x{IH}",
       [](const TClaimRun& r) { EXPECT_TRUE(r.LoggedLine(QStringLiteral("size 40x20"))) << r.Log(); }},
      {"IMAGESIZE", "a missing file is reported and IW and IH keep their earlier values",
       "IMAGESIZE=1,$M/wide.png\nIMAGESIZE=1,$M/nofile{§}.png\nLOG=1,,size {IW}x{IH}",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Missing image file <nofile1.png>"))) << r.Log();
         // The size is first set from a picture that exists, so that values kept from before can
         // be told from values that were reset.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("size 40x20"))) << r.Log();
       }},
      {"IMAGESIZE", "a file missing when the script is checked is measured as its placeholder",
       "IMAGESIZE=1,$M/wide.png\nIMAGESIZE=1,$M/ghost.png\nLOG=1,,size {IW}x{IH}",
       [](const TClaimRun& r) {
         // The name has no braces, so a placeholder is made for it, unlike in the claim before.
         EXPECT_TRUE(r.Logged(QStringLiteral("Create placeholder image for file <"))) << r.Log();
         // Without this check the next one would also pass if the LOG line had not run at all.
         EXPECT_TRUE(r.Logged(QStringLiteral("size "))) << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("size 40x20"))) << r.Log();
       }},
      // ---- LIMIT ----
      {"LIMIT", "OFF: only this line sets the edges; later elements leave them",
       "RECTANGLE=1,1,0.5,1,1,#303030,#303030\nLIMIT=1\nRECTANGLE=1,3,1.5,0.2,0.2,#303030,#303030\n"
       "RECTANGLE=1,{PL},{PT},{PR-PL},{PB-PT},#C0392B,#C0392B",
       [](const TClaimRun& r) {
         // The edges come from the first square, so the last rectangle repaints it in red.
         EXPECT_EQ(IlAt(r, 0.375, 0.5), kIlRed) << r.Log();
         // The point is pixel 310,160, inside the small square drawn after LIMIT. Had that square
         // moved the edges, the red rectangle would have reached over it.
         EXPECT_NE(IlAt(r, 0.775, 0.8), kIlRed) << r.Log();
       }},
      {"LIMIT", "ON: every later element updates the edges by itself",
       "LIMIT=1,ON\nRECTANGLE=1,1,0.5,1,1,#303030,#303030\n"
       "RECTANGLE=1,{PL},{PT},{PR-PL},{PB-PT},#C0392B,#C0392B",
       [](const TClaimRun& r) {
         // LIMIT comes before the square here, so the edges can only have come from the square
         // itself.
         EXPECT_EQ(IlAt(r, 0.375, 0.5), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.125, 0.5), kIlWhite) << r.Log();
       }},
      // ---- LAYOUT ----
      {"LAYOUT", "the name is read in upper or lower case; hand has a corner at the bottom right",
       "LAYOUT=HAND\nRECTANGLE=1,<CORNER2>,#C0392B,#C0392B",
       [](const TClaimRun& r) {
         // The layout's name is written in capitals to test the reading in either case. The white
         // point beside the red one, 40 pixels to the left, shows that the frame is a narrow
         // corner and not a strip along the bottom.
         EXPECT_EQ(IlAt(r, 0.9, 0.9), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.8, 0.9), kIlWhite) << r.Log();
       }},
      {"LAYOUT", "a frame redefined with </NAME> moves",
       "LAYOUT=tarot\n</NUMBER>=0%,50%,20%,20%\nRECTANGLE=1,<NUMBER>,#C0392B,#C0392B",
       [](const TClaimRun& r) {
         EXPECT_EQ(IlAt(r, 0.1, 0.6), kIlRed) << r.Log();
         // This point is inside the place the layout gives to NUMBER, as the next claim shows.
         // White means that the redefined frame replaced that place.
         EXPECT_EQ(IlAt(r, 0.5, 0.05), kIlWhite) << r.Log();
       }},
      {"LAYOUT", "a frame line with <NAME> adds a second frame, and the first one is still found",
       "LAYOUT=tarot\n<NUMBER>=0%,50%,20%,20%\nRECTANGLE=1,<NUMBER>,#C0392B,#C0392B",
       [](const TClaimRun& r) {
         // The new frame covers 0 to 20% across and 50% to 70% down, so this point is its middle.
         // The second point lies in the layout's own frame of that name.
         EXPECT_EQ(IlAt(r, 0.1, 0.6), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.5, 0.05), kIlRed) << r.Log();
       }},
      {"LAYOUT", "two layouts' frames of one name are both drawn",
       "LAYOUT=tarot\nLAYOUT=economy\nRECTANGLE=1,<TITLE>,#C0392B,#C0392B",
       [](const TClaimRun& r) {
         // One RECTANGLE line names the frame once and still paints both places, about 16 and 182
         // pixels down the card.
         EXPECT_EQ(IlAt(r, 0.5, 0.08), kIlRed) << r.Log();
         EXPECT_EQ(IlAt(r, 0.5, 0.91), kIlRed) << r.Log();
       }},
      {"LAYOUT", "an unknown layout is refused", "LAYOUT=poster",
       [](const TClaimRun& r) {
         EXPECT_TRUE(
             r.Logged(QStringLiteral("Unknown layout <poster>, only poker/hand/fantasy/economy/tarot are accepted")))
             << r.Log();
       }},
      {"LAYOUT", "a LAYOUT line inside an IF block is refused", "IF=1=1\nLAYOUT=poker\nENDIF",
       [](const TClaimRun& r) {
         // The condition 1=1 holds, so the refusal is due to where the line stands and not to a
         // block that is passed over.
         EXPECT_TRUE(r.Logged(QStringLiteral("Frame definition not supported between IF/ENDIF directives"))) << r.Log();
       }},
  };
}

}  // namespace

TEST(DefaultsIlClaims, DescribedDefaultsDrawAsTheRuleWritten) {
  const QString work = FreshScratchFolder(QStringLiteral("defaults_il_claims"));
  const QString media = work + QStringLiteral("/media");
  // The pictures must be on disk before any script runs: a missing file would give a placeholder
  // or an error in place of the colours compared.
  WriteIlPictures(media);
  QList<TDescribedDefault> defaults = DefaultIlClaims();
  // The loop takes references so that the folder is written into the list itself. Both scripts of
  // a row need it, as either may name a picture.
  for (TDescribedDefault& d : defaults) {
    d.leftOut = WithIlMedia(d.leftOut, media);
    d.written = WithIlMedia(d.written, media);
  }
  // The rows do not contain the card's lines, so these are handed over separately here, while the
  // test below puts them in front of each script itself.
  ExpectDescribedDefaults(defaults, kIlCard, work);
}

TEST(DefaultsIlClaims, PictureDirectivesDoWhatTheirPagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("pictures_il_claims"));
  const QString media = work + QStringLiteral("/media");
  WriteIlPictures(media);
  // Two pixels are the smallest picture with a colour border, and stretching them 200 times leaves
  // a wide zone where the filters differ. It is made here because only the claims of this test use
  // it.
  QImage pair(2, 1, QImage::Format_RGB32);
  // setPixel stores the value as given, so the alpha byte that the constants lack is added.
  pair.setPixel(0, 0, 0xFF000000 | kIlRed);
  pair.setPixel(1, 0, 0xFF000000 | kIlBlue);
  ASSERT_TRUE(pair.save(media + QStringLiteral("/pair.png"), "PNG"));
  QList<TClaim> claims = IlPictureClaims();
  // The card's lines come first, so a claim that needs two cards can follow CARDS=1 with its own
  // CARDS=2. The rows end without a line break, so one is added.
  for (TClaim& c : claims) c.script = kIlCard + WithIlMedia(c.script, media) + u'\n';
  CheckClaims(claims, work);
}

// The table of layouts on the LAYOUT page is what LAYOUT gives: each frame
// it lists, drawn alone on a card of its own, covers its box (a point just
// inside each edge) and no more (a point just outside each edge).
TEST(DefaultsIlClaims, LayoutPageTableIsTheFramesDrawn) {
  // The first pattern takes a table row whose second cell starts with a frame, which passes over
  // the heading and the dashes. The second takes a frame's name and its four whole numbers, and is
  // applied again and again within that cell.
  static const QRegularExpression row(QStringLiteral("^\\| (\\w+) \\| (`<.*) \\|$")),
      frame(QStringLiteral("`<(\\w+)>` (\\d+),(\\d+),(\\d+),(\\d+)"));
  struct TLayoutFrame {
    QString layout, name;
    // Left, top, width and height as percentages of the card, in the order of the page.
    int box[4];
  };
  // The frames of all layouts share one list in the order of the page, while there is one script
  // for each layout. A frame's card number is not stored: it is counted again below, so this order
  // must not change.
  QList<TLayoutFrame> frames;
  QList<TClaimScript> scripts;
  for (const QString& line :
       ClaimHelpPage(QStringLiteral("LAYOUT")).Section(QStringLiteral("Parameters")).split(u'\n')) {
    const QRegularExpressionMatch m = row.match(line.trimmed());
    if (!m.hasMatch()) continue;
    // This card is about 248 by 346 pixels, so the step of 1% used below is more than two pixels
    // and clears the edge it tests.
    QString script = QStringLiteral("CARDSIZE=6.3,8.8\nDPI=100\nBORDER=NONE\nLAYOUT=%1\n").arg(m.captured(1));
    int card = 0;
    for (auto it = frame.globalMatch(m.captured(2)); it.hasNext();) {
      const QRegularExpressionMatch f = it.next();
      frames.append({m.captured(1),
                     f.captured(1),
                     {f.captured(2).toInt(), f.captured(3).toInt(), f.captured(4).toInt(), f.captured(5).toInt()}});
      // The counter rises before it is used, so the first frame is on card 1. With one frame to a
      // card, a neighbouring frame cannot colour a point that should be outside.
      script += QStringLiteral("RECTANGLE=%1,<%2>,#C0392B,#C0392B\n").arg(++card).arg(f.captured(1));
    }
    // The number of cards is known only after the frames have been read, so the CARDS line is put
    // in front at the end.
    scripts.append({QStringLiteral("layout_") + m.captured(1), QStringLiteral("CARDS=%1\n").arg(card) + script, {}});
  }
  // If the page's table changed its form, no row would match and the loops below would check
  // nothing and pass. The count prevents that.
  ASSERT_EQ(scripts.size(), 5);
  QString failure;
  const QList<TClaimRun> runs =
      RunClaimScripts(scripts, FreshScratchFolder(QStringLiteral("layout_il_claims")), &failure);
  // This must come before the runs are indexed below, since that relies on one run for each
  // script, in the same order.
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  QHash<QString, int> cardOf;
  for (const TLayoutFrame& f : frames) {
    SCOPED_TRACE(QStringLiteral("LAYOUT: %1 <%2>").arg(f.layout, f.name).toStdString());
    // The run is found by the position of the script with this layout's stem. There is one for
    // each frame, as frames and scripts are filled in the same pass over the page.
    const TClaimRun& run =
        runs[int(std::find_if(scripts.begin(), scripts.end(),
                              [&](const TClaimScript& s) { return s.Stem == QStringLiteral("layout_") + f.layout; }) -
                 scripts.begin())];
    // A layout not yet seen starts at 0 in the hash and is raised to 1, so the numbers repeat
    // those given when the script was written.
    const QImage card = run.Card(++cardOf[f.layout]);
    ASSERT_FALSE(card.isNull()) << run.Log();
    // A box of 0,50,20,20 becomes left 0, right 0.2, top 0.5 and bottom 0.7, with its middle at
    // 0.1,0.6.
    const double left = f.box[0] / 100.0, top = f.box[1] / 100.0, right = (f.box[0] + f.box[2]) / 100.0,
                 bottom = (f.box[1] + f.box[3]) / 100.0, midX = (left + right) / 2, midY = (top + bottom) / 2;
    EXPECT_EQ(ClaimPixel(card, midX, midY), kIlRed) << run.Log();
    // Four points lie 1% inside the edges and four 1% outside, each in the middle of its side.
    // Together they catch a box that is shifted, too large or too small.
    for (const auto& [x, y, inside] : {std::tuple{left + 0.01, midY, true}, std::tuple{right - 0.01, midY, true},
                                       std::tuple{midX, top + 0.01, true}, std::tuple{midX, bottom - 0.01, true},
                                       std::tuple{left - 0.01, midY, false}, std::tuple{right + 0.01, midY, false},
                                       std::tuple{midX, top - 0.01, false}, std::tuple{midX, bottom + 0.01, false}}) {
      // A frame that touches the card's border has no outside there. With a left edge of 0 the
      // outer point would be at -0.01, so it is passed over.
      if (x < 0 || x > 1 || y < 0 || y > 1) continue;
      // The comparison is held against the flag, so one line serves both kinds of point: red
      // inside, and anything but red outside.
      EXPECT_EQ(ClaimPixel(card, x, y) == kIlRed, inside) << "at " << x << "," << y;
    }
  }
}
