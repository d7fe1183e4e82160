// What the tables of the IMAGE, ICONS, FRAMEBOX, RTFFILE, SAVEPDF, FRAMEPER,
// JOINIF, PAGETEXT, TRANSFORM, LAYERDRAW, GAP, FILTER, expressions, CMYK,
// SAVELABEL, TOKENIZESEQ, CANVASSIZE, LINKMULTI, SELECT, LABELRANGE, CONTOUR
// and HEXGRID pages say of each parameter and flag, checked against the
// program: each row's effect and the edges its words name, in small scripts
// built in one run of the program whose logs, cards, pages and files are
// read back. DECK's backs and starting frames and Screentop's back offset and
// container are read from the virtual table of a script built in this
// process.
#include <gtest/gtest.h>

#include <QColorSpace>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <functional>
#include <memory>

#include "ClaimScripts.h"
#include "ClaimTable.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TEngine.h"
#include "export/u_ScreentopJson.h"
#include "foundation/IUiHost.h"
#include "foundation/u_Random.h"
#include "foundation/u_TLog.h"
#include "platform/u_HeadlessUiHost.h"
#include "playtest/model/u_TTableModel.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Cards of 4 by 4 cm at 50 dots per inch (79 pixels a side), without a border.
const QString kTable4Card = QStringLiteral("CARDSIZE=4,4\nDPI=50\nBORDER=NONE\n");

// A picture of w by h pixels, coloured by `colour` at each pixel.
QByteArray Table4Png(int w, int h, const std::function<QRgb(int, int)>& colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, colour(x, y));
  return ClaimPngBytes(image);
}

// The pictures the scripts draw: red on the left and blue on the right
// ("two"), all red wide and tall, red with a transparent right half
// ("holed"), red, blue and green thirds from the top ("three"), and a white
// square with one black pixel in the middle, as a PNG and as a BMP ("dot").
TClaimFiles Table4Pictures() {
  constexpr QRgb red = 0xFF000000 | kClaimRed, blue = 0xFF000000 | kClaimBlue, green = 0xFF000000 | kClaimGreen;
  const auto dot = [](int x, int y) { return x == 10 && y == 10 ? 0xFF000000u : 0xFFFFFFFFu; };
  QImage dotImage(20, 20, QImage::Format_RGB32);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) dotImage.setPixel(x, y, dot(x, y));
  return {
      {QStringLiteral("two.png"), Table4Png(40, 20, [&](int x, int) { return x < 20 ? red : blue; })},
      {QStringLiteral("wide.png"), Table4Png(40, 20, [&](int, int) { return red; })},
      {QStringLiteral("tall.png"), Table4Png(20, 40, [&](int, int) { return red; })},
      {QStringLiteral("holed.png"), Table4Png(40, 20, [&](int x, int) { return x < 20 ? red : 0u; })},
      {QStringLiteral("three.png"),
       Table4Png(20, 30, [&](int, int y) { return y < 10 ? red : (y < 20 ? blue : green); })},
      {QStringLiteral("dot.png"), Table4Png(20, 20, dot)},
      {QStringLiteral("dot.bmp"), ClaimPictureBytes(dotImage, "BMP")},
      {QStringLiteral("a.rtf"), QByteArray("{\\rtf1\\fs20 Hi}")},
  };
}

// No line of the run was refused.
void Table4NothingRefused(const TClaimRun& r) {
  EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
}

// The columns of card n that hold black ink (all three channels below 0x40):
// the first and the last, -1 when there is none.
QPair<int, int> Table4InkColumns(const QImage& card) {
  int first = -1, last = -1;
  for (int x = 0; x < card.width(); ++x)
    for (int y = 0; y < card.height(); ++y)
      if (const QRgb c = card.pixel(x, y); qRed(c) < 0x40 && qGreen(c) < 0x40 && qBlue(c) < 0x40) {
        if (first < 0) first = x;
        last = x;
      }
  return {first, last};
}

// The colour half-way between a colour and white, as an opacity of 50 draws
// it over a white card.
void Table4ExpectHalfOverWhite(QRgb seen, QRgb colour) {
  EXPECT_NEAR(qRed(seen), (qRed(colour) + 255) / 2, 3) << std::hex << seen;
  EXPECT_NEAR(qGreen(seen), (qGreen(colour) + 255) / 2, 3) << std::hex << seen;
  EXPECT_NEAR(qBlue(seen), (qBlue(colour) + 255) / 2, 3) << std::hex << seen;
}

// Four blue cards of 4 by 4 cm at 30 dots an inch, two rows of two on a
// page of 10 by 10 cm without margins, laid out with the GAP line given.
QString Table4GapPage(const QString& gap) {
  return QStringLiteral(
             "CARDSIZE=4,4\nCARDS=4\nDPI=30\nBORDER=NONE\nPAGE=10,10,PORTRAIT,HV\nMARGINS=0,0,0,0\n%1\n"
             "RECTANGLE=1-4,0,0,100%,100%,#0000FF,#0000FF\nSAVEPAGES=page.png\n")
      .arg(gap);
}

// The pixels of a colour on the first page a run saved, and those of the
// page's column x (in pixels) from row `from` to row `to`.
int Table4PageCount(const TClaimRun& r, QRgb colour) {
  return ClaimColourCount(r.Picture(QStringLiteral("page_1.png")), colour);
}
int Table4ColumnCount(const TClaimRun& r, int x, int from, int to, QRgb colour) {
  const QImage page = r.Picture(QStringLiteral("page_1.png"));
  int n = 0;
  for (int y = from; y <= to && y < page.height(); ++y) n += (page.pixel(x, y) & 0xFFFFFF) == colour ? 1 : 0;
  return n;
}

// The number of colour components of a JPEG file (its frame header's), 0
// when it has none; and whether it carries an ICC profile.
int Table4JpegComponents(const QByteArray& jpeg) {
  for (qsizetype at = 2; at + 9 < jpeg.size(); ++at)
    if (uchar(jpeg[at]) == 0xFF && (uchar(jpeg[at + 1]) == 0xC0 || uchar(jpeg[at + 1]) == 0xC2))
      return uchar(jpeg[at + 9]);
  return 0;
}
bool Table4JpegProfile(const QByteArray& jpeg) {
  return jpeg.contains("ICC_PROFILE");
}

// The colour at points of the cards, each channel within a few steps (a
// picture drawn turned or distorted is resampled).
void Table4CardPixelsNear(const TClaimRun& r, const QList<TClaimCardPixel>& pixels) {
  for (const TClaimCardPixel& p : pixels) {
    const QRgb seen = ClaimPixel(r.Card(p.card), p.x / 100, p.y / 100);
    EXPECT_TRUE(std::abs(qRed(seen) - qRed(p.colour)) <= 12 && std::abs(qGreen(seen) - qGreen(p.colour)) <= 12 &&
                std::abs(qBlue(seen) - qBlue(p.colour)) <= 12)
        << "card " << p.card << " at " << p.x << "%," << p.y << "%: " << std::hex << seen << r.Log();
  }
}

// HEXGRID's labels with the flags given, against TEXT lines writing `first`
// and `second` in the lower halves of the first two hexagons (sides of 1 cm,
// one row, the second column half a hexagon lower): alike, part by part.
TClaimGroup Table4HexLabels(const char* what, const QString& flags, const QString& first, const QString& second) {
  const QString card = QStringLiteral("CARDSIZE=4,3\nDPI=100\nBORDER=NONE\nCARDS=1\nFONT=Arial,10,,#000000\n");
  return {"HEXGRID",
          what,
          {card + QStringLiteral("HEXGRID=1,0,0,100%,2,1,X%1,#000000\n").arg(flags),
           card + QStringLiteral("TEXT=1,\"%1\",0.5,0.866,1,1,CENTER,CENTER\nTEXT=1,\"%2\",2,1.732,1,1,CENTER,CENTER\n")
                      .arg(first, second)},
          [](const QList<TClaimRun>& r) {
            ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
            for (const QRect& part : {QRect(0, 0, 70, 118), QRect(70, 0, 87, 118)}) {
              const QImage label = ClaimInkCut(r[0].Card(1), part);
              EXPECT_FALSE(label.isNull()) << r[0].Log();
              EXPECT_EQ(label, ClaimInkCut(r[1].Card(1), part)) << r[0].Log() << r[1].Log();
            }
          }};
}

QList<TClaimGroup> Table4Groups() {
  return {
      Table4HexLabels("L labels the hexagons with letters", QStringLiteral("L"), QStringLiteral("A"),
                      QStringLiteral("B")),
      Table4HexLabels("E labels with the column as a letter and the row as a number", QStringLiteral("E"),
                      QStringLiteral("A1"), QStringLiteral("B1")),
      Table4HexLabels("C labels with column and row, - separating them", QStringLiteral("C-"), QStringLiteral("1-1"),
                      QStringLiteral("2-1")),
      Table4HexLabels("C labels with column and row, _ separating them", QStringLiteral("C_"), QStringLiteral("1_1"),
                      QStringLiteral("2_1")),
      // Sides of 1 cm in an area of 4 by 10: two columns of six rows; the
      // first hexagon's label in its lower half.
      {"HEXGRID",
       "P pads the running number with zeros",
       {QStringLiteral("CARDSIZE=4,10\nDPI=100\nBORDER=NONE\nCARDS=1\nFONT=Arial,10,,#000000\n"
                       "HEXGRID=1,0,0,4,10,1,XP,#000000\n"),
        QStringLiteral("CARDSIZE=4,10\nDPI=100\nBORDER=NONE\nCARDS=1\nFONT=Arial,10,,#000000\n"
                       "TEXT=1,\"01\",0.5,0.866,1,1,CENTER,CENTER\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         const QRect part(0, 20, 60, 60);
         const QImage label = ClaimInkCut(r[0].Card(1), part);
         EXPECT_FALSE(label.isNull()) << r[0].Log();
         EXPECT_EQ(label, ClaimInkCut(r[1].Card(1), part)) << r[0].Log() << r[1].Log();
       }},
  };
}

QList<TClaim> Table4Claims() {
  const QString grey = QStringLiteral("RECTANGLE=1,0,0,100%,100%,#808080,#808080\n");
  return {
      // ---- IMAGE ----
      {"IMAGE", "with P, E snaps the picture to the right edge and S to the bottom edge",
       kTable4Card + "CARDS=2\nIMAGE=1,tall.png,0,0,4,4,0,PE\nIMAGE=2,wide.png,0,0,4,4,0,PS\n",
       ClaimCardPixels(
           {{1, 75, 50, kClaimRed}, {1, 25, 50, kClaimWhite}, {2, 50, 75, kClaimRed}, {2, 50, 25, kClaimWhite}})},
      {"IMAGE", "skew x slants the picture across, skew y down; 0 leaves it unskewed",
       kTable4Card + "CARDS=3\nIMAGE=1,two.png,0,0,4,4,0,,100,,,0.5,0\nIMAGE=2,two.png,0,0,4,4,0,,100,,,0,0.5\n"
                     "IMAGE=3,two.png,0,0,4,4,0,,100,,,0,0\n",
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         ClaimCardPixels({// Across: the top row stays, the bottom one moves right.
                          {1, 8, 2, kClaimRed},
                          {1, 3, 97, kClaimWhite},
                          // Down: the left column stays, the right one moves down.
                          {2, 3, 97, kClaimRed},
                          {2, 97, 3, kClaimWhite},
                          {3, 3, 97, kClaimRed},
                          {3, 97, 3, kClaimBlue}})(r);
       }},
      // The picture drawn 4 cm wide and 2 cm high in a box of 4 by 4: its top
      // third red, its middle blue, its bottom green.
      {"IMAGE",
       "a negative loc y cuts the picture across and pushes the parts to the top and bottom edges, the strip next "
       "to the cut filling the gap; a wider copy y fills it with more of the picture",
       kTable4Card + "CARDS=3\nIMAGE=1,three.png,0,0,4,4,0,,100,,,0,0,4,2,50,-50\n"
                     "IMAGE=2,three.png,0,0,4,4,0,,100,,,0,0,4,2,50,50\n"
                     "IMAGE=3,three.png,0,0,4,4,0,,100,,,0,0,4,2,50,-50,10,50\n",
       ClaimCardPixels({{1, 50, 3, kClaimRed},
                        {1, 50, 32, kClaimBlue},
                        {1, 50, 50, kClaimBlue},
                        {1, 50, 97, kClaimGreen},
                        {2, 50, 3, kClaimWhite},
                        {2, 50, 97, kClaimWhite},
                        {3, 50, 3, kClaimRed},
                        {3, 50, 32, kClaimRed},
                        {3, 50, 97, kClaimGreen}})},
      {"IMAGE", "alpha is the opacity in percent: at 50 half of the white card shows through",
       kTable4Card + "CARDS=1\nIMAGE=1,two.png,0,0,4,4,0,,50\n",
       [](const TClaimRun& r) {
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         Table4ExpectHalfOverWhite(ClaimPixel(r.Card(1), 0.25, 0.5), kClaimRed);
         Table4ExpectHalfOverWhite(ClaimPixel(r.Card(1), 0.75, 0.5), kClaimBlue);
       }},
      {"IMAGE", "N uses the PNG file's own transparency: what lies under its clear half shows",
       kTable4Card + "CARDS=1\n" + grey + "IMAGE=1,holed.png,0,0,4,4,0,N\n",
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         ClaimCardPixels({{1, 25, 50, kClaimRed}, {1, 75, 50, 0x808080}})(r);
       }},
      {"IMAGE", "with M the fill may be a gradient: at the angle 0 its first colour lies at the right edge",
       kTable4Card + "CARDS=1\nIMAGE=1,wide.png,0,0,4,4,0,M,100,#C0392B#2E86C1@0\n",
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         const QRgb left = ClaimPixel(r.Card(1), 0.02, 0.5), right = ClaimPixel(r.Card(1), 0.98, 0.5);
         EXPECT_LT(qRed(left), 0x40) << std::hex << left;
         EXPECT_GT(qRed(right), 0xB0) << std::hex << right;
       }},
      // ---- ICONS ----
      {"ICONS", "N uses the PNG files' own transparency: what lies under a clear part shows",
       kTable4Card + "CARDS=1\n" + grey + "ICON=1,C,holed.png\nICONS=1,C,0,0,4,4,4,2,0,N,LEFT,TOP\n",
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         ClaimCardPixels({{1, 25, 25, kClaimRed}, {1, 75, 25, 0x808080}})(r);
       }},
      {"ICONS", "the angle turns every icon clockwise: the icon's left half comes on top",
       kTable4Card +
           "CARDS=2\nICON=1-2,C,two.png\nICONS=1,C,0,0,4,4,2,2,90,,LEFT,TOP\nICONS=2,C,0,0,4,4,2,2,0,,LEFT,TOP\n",
       ClaimCardPixels(
           {{1, 25, 6, kClaimRed}, {1, 25, 44, kClaimBlue}, {2, 6, 25, kClaimRed}, {2, 44, 25, kClaimBlue}})},
      {"ICONS", "alpha is the opacity in percent: at 50 half of the white card shows through",
       kTable4Card + "CARDS=1\nICON=1,C,two.png\nICONS=1,C,0,0,4,4,2,2,0,,LEFT,TOP,50\n",
       [](const TClaimRun& r) {
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         Table4ExpectHalfOverWhite(ClaimPixel(r.Card(1), 0.12, 0.25), kClaimRed);
         Table4ExpectHalfOverWhite(ClaimPixel(r.Card(1), 0.37, 0.25), kClaimBlue);
       }},
      {"ICONS", "A smooths an icon drawn without its own transparency; a PNG icon, drawn with its own, is not smoothed",
       kTable4Card +
           "CARDS=4\nICON=1-4,B,dot.bmp\nICON=1-4,P,dot.png\nICONS=1,B,0,0,4,4,2,2,0,A,LEFT,TOP\n"
           "ICONS=2,B,0,0,4,4,2,2,0,,LEFT,TOP\nICONS=3,P,0,0,4,4,2,2,0,A,LEFT,TOP\nICONS=4,P,0,0,4,4,2,2,0,,LEFT,TOP\n",
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         ASSERT_EQ(r.Cards().size(), 4) << r.Log();
         EXPECT_NE(r.Card(1), r.Card(2)) << "the BMP icon is smoothed";
         // Smoothed, the black dot spreads and pales.
         EXPECT_GT(qRed(ClaimPixel(r.Card(1), 20.5 / 78, 20.5 / 78)),
                   qRed(ClaimPixel(r.Card(2), 20.5 / 78, 20.5 / 78)));
         EXPECT_EQ(r.Card(3), r.Card(4)) << "the PNG icon is not";
       }},
      // Cells 1 by 1 cm spaced 2 cm down: each icon in the middle of its cell.
      {"ICONS", "the height factor spaces the cells down in percent of the icon height",
       kTable4Card + "CARDS=1\nICON=1,C,two.png\nICONS=1,C>C,0,0,4,4,1,1,0,,LEFT,TOP,100,1,100,200\n",
       ClaimCardPixels(
           {{1, 6, 5, kClaimWhite}, {1, 6, 25, kClaimRed}, {1, 6, 50, kClaimWhite}, {1, 6, 75, kClaimRed}})},
      {"ICONS", "the vertical alignment BOTTOM puts the icons at the bottom of the box",
       kTable4Card + "CARDS=1\nICON=1,C,two.png\nICONS=1,C,0,0,4,4,2,2,0,,LEFT,BOTTOM\n",
       ClaimCardPixels({{1, 6, 25, kClaimWhite}, {1, 6, 75, kClaimRed}, {1, 44, 75, kClaimBlue}})},
      // ---- FRAMEBOX ----
      {"FRAMEBOX",
       "L goes on after Z with AA, AB; N counts row by row; C names the column before the row; as many frames as "
       "fit are made across and down",
       "CARDS=1\n[l]=FRAMEBOX(0,0,28,1,1,1,L)\n[a]=COOFRAME(lZ)\n[b]=COOFRAME(lAA)\n[c]=COOFRAME(lAB)\n"
       "[n]=FRAMEBOX(0,0,2,2,1,1,N)\n[n2]=COOFRAME(n2)\n[n3]=COOFRAME(n3)\n[f]=FRAMEBOX(0,0,2.5,1.5,1,1,N)\n"
       "[fc]=FRAMECOUNT(f*)\n[k]=FRAMEBOX(0,0,3,2,1,1,C_)\n[k12]=COOFRAME(k1_2)\n"
       "LOG=1,,\"[a] / [b] / [c] / [n2] / [n3] / [fc] / [k12]\"\n",
       ClaimLogsLines({QStringLiteral("25,0,1,1 / 26,0,1,1 / 27,0,1,1 / 1,0,1,1 / 0,1,1,1 / 2 / 0,1,1,1")})},
      // ---- RTFFILE ----
      // The box is the top quarter of the card, 4 cm by 1.
      {"RTFFILE", "the angle turns the text in its box, clockwise; the paper keeps the box",
       "CARDSIZE=4,4\nDPI=50\nBORDER=NONE\nCARDS=2\nRTFFILE=1,a.rtf,0,0,4,1,#2E86C1\n"
       "RTFFILE=2,a.rtf,0,0,4,1,#2E86C1,90\n",
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         ClaimCardPixels({{1, 3, 20, kClaimBlue},
                          {1, 97, 22, kClaimBlue},
                          {1, 50, 30, kClaimWhite},
                          {2, 3, 20, kClaimBlue},
                          {2, 97, 22, kClaimBlue},
                          {2, 50, 30, kClaimWhite}})(r);
         // Unturned the text starts at the box's top-left corner; turned a
         // quarter clockwise its line runs down from the top-right corner.
         const QPair<int, int> flat = Table4InkColumns(r.Card(1)), turned = Table4InkColumns(r.Card(2));
         EXPECT_GE(flat.first, 0) << r.Log();
         EXPECT_LT(flat.second, 20);
         EXPECT_GT(turned.first, 60);
       }},
      {"RTFFILE", "the paper takes a gradient: at the angle 0 the first colour lies at the right edge",
       "CARDSIZE=4,2\nDPI=50\nBORDER=NONE\nCARDS=1\nRTFFILE=1,a.rtf,0,0,100%,100%,#C0392B#2E86C1@0\n",
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         const QRgb left = ClaimPixel(r.Card(1), 0.02, 0.9), right = ClaimPixel(r.Card(1), 0.98, 0.9);
         EXPECT_LT(qRed(left), 0x40) << std::hex << left;
         EXPECT_GT(qRed(right), 0xB0) << std::hex << right;
       }},
      // ---- SAVEPDF ----
      {"SAVEPDF",
       "C writes a CMYK copy <name>_CMYK.pdf beside the PDF, which keeps its RGB colours; L compresses less than "
       "the default and more than N; S leaves a card printed at its own size at the deck's DPI; O only writes the "
       "PDF in a run from the command line",
       "CARDSIZE=2,2\nCARDS=2\nDPI=50\nPAGE=10,10,PORTRAIT,HV\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1\n"
       "SAVEPDF=d.pdf\nSAVEPDF=c.pdf,C\nSAVEPDF=l.pdf,L\nSAVEPDF=n.pdf,N\nSAVEPDF=s.pdf,S\nSAVEPDF=o.pdf,O\n",
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         EXPECT_TRUE(r.File(QStringLiteral("c_CMYK.pdf")).contains("/DeviceCMYK")) << r.Log();
         EXPECT_TRUE(r.File(QStringLiteral("c.pdf")).startsWith("%PDF")) << r.Log();
         EXPECT_FALSE(r.File(QStringLiteral("c.pdf")).contains("/DeviceCMYK"));
         EXPECT_FALSE(r.File(QStringLiteral("d.pdf")).contains("/DeviceCMYK"));
         const qsizetype d = r.File(QStringLiteral("d.pdf")).size(), l = r.File(QStringLiteral("l.pdf")).size(),
                         n = r.File(QStringLiteral("n.pdf")).size();
         EXPECT_GT(l, d);
         EXPECT_LT(l, n);
         // The card of 2 cm at 50 dots an inch is a picture 39 pixels wide.
         EXPECT_TRUE(r.File(QStringLiteral("s.pdf")).contains("/Width 39")) << r.Log();
         EXPECT_TRUE(r.File(QStringLiteral("o.pdf")).startsWith("%PDF")) << r.Log();
       }},
      // ---- FRAMEPER ----
      // A 2 by 2 grid of frames 1 cm a side; edges 0.1 thick.
      {"FRAMEPER",
       "the edges are listed row by row, with V column by column; 2 takes the right sides and 4 the left; N names "
       "the top, right, bottom and left edges N, E, S and W",
       "CARDS=1\n[g]=FRAMEBOX(0,0,2,2,1,1,C_)\n[r]=FRAMEPER(g*,0.1,1)\n[v]=FRAMEPER(g*,0.1,1V)\n"
       "[r2]=COOFRAMES(2,r)\n[v2]=COOFRAMES(2,v)\n[t2]=FRAMEPER(g1_1,0.1,2)\n[t4]=FRAMEPER(g1_1,0.1,4)\n"
       "[c2]=COOFRAME(t2)\n[c4]=COOFRAME(t4)\n[n]=FRAMEPER(g1_1,0.1,N)\n[nn]=COOFRAME(g1_1N)\n[ne]=COOFRAME(g1_1E)\n"
       "[ns]=COOFRAME(g1_1S)\n[nw]=COOFRAME(g1_1W)\n"
       "LOG=1,,\"[r2] / [v2] / [c2] / [c4]\"\nLOG=1,,\"[nn] / [ne] / [ns] / [nw]\"\n",
       ClaimLogsLines({QStringLiteral("0.95,-0.05,1.1,0.1 / -0.05,0.95,1.1,0.1 / 0.95,-0.05,0.1,1.1 / "
                                      "-0.05,-0.05,0.1,1.1"),
                       QStringLiteral("-0.05,-0.05,1.1,0.1 / 0.95,-0.05,0.1,1.1 / -0.05,0.95,1.1,0.1 / "
                                      "-0.05,-0.05,0.1,1.1")})},
      // ---- JOINIF ----
      {"JOINIF",
       "N drops the failed items in simple mode too; a sequence true gives one text per item; value1 repeats item "
       "by item",
       "CARDS=3\n[a]=JOINIF(a|b|c,1|2|3,>,1,T,F,N)\n[b]=JOINIF(a|b|c,1|2|3,>,1,X|Y|Z,F)\n"
       "[c]=JOINIF(a|b|c|d,1|3,>,2,T,F)\nLOG=1-3,,\"c{§}: [a] / [b] / [c]\"\n",
       ClaimLogsLines({QStringLiteral("c1: bT / aF / aF"), QStringLiteral("c2: cT / bY / bT"),
                       QStringLiteral("c3: bT / cZ / cF")})},
      {"JOINIF", "value1 repeats: the fourth item is compared with value1's second",
       "CARDS=4\n[c]=JOINIF(a|b|c|d,1|3,>,2,T,F)\nLOG=4,,\"c{§}: [c]\"\n", ClaimLogsLines({QStringLiteral("c4: dT")})},
      // ---- TRANSFORM ----
      // A blue square picture over the whole card, then one 2 cm wide.
      {"TRANSFORM",
       "a corner is a percentage of the picture's width or height, a decimal too: y3 raises the bottom-right "
       "corner, x4 moves the bottom-left one across, y2 lowers the top-right one",
       kTable4Card + "CARDS=3\nTRANSFORM=1,0,0,100,0,100,50,0,100\nIMAGE=1,sq.png,0,0,100%,100%\n"
                     "TRANSFORM=2,0,0,100,0,100,100,12.5,100\nIMAGE=2,sq.png,0,0,100%,100%\n"
                     "TRANSFORM=3,0,0,100,50,100,100,0,100\nIMAGE=3,sq.png,0,0,2,4\n",
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         Table4CardPixelsNear(r, {{1, 50, 60, kClaimBlue},
                                  {1, 50, 90, kClaimWhite},
                                  {1, 97, 40, kClaimBlue},
                                  {2, 3, 97, kClaimWhite},
                                  {2, 25, 97, kClaimBlue},
                                  {2, 50, 50, kClaimBlue},
                                  {3, 45, 10, kClaimWhite},
                                  {3, 5, 10, kClaimBlue},
                                  {3, 45, 60, kClaimBlue},
                                  {3, 75, 50, kClaimWhite}});
       },
       {{QStringLiteral("sq.png"), Table4Png(20, 20, [](int, int) { return 0xFF000000 | kClaimBlue; })}}},
      // ---- LAYERDRAW ----
      {"LAYERDRAW", "the offsets shift the layer from its own place, across and down",
       kTable4Card + "CARDS=1\nLAYER=100,0,0,0,box\nRECTANGLE=1,1,1,2,2,#C0392B,#C0392B\nENDLAYER\n"
                     "LAYERDRAW=1,box,100,1,0.5\n",
       ClaimCardPixels({{1, 30, 30, kClaimWhite}, {1, 55, 40, kClaimRed}, {1, 95, 85, kClaimRed}})},
      // A square from 0.1 to 1.9 cm: at half the width about the card's
      // middle (2 cm) it spans 1.05 to 1.95 cm across.
      {"LAYERDRAW", "width and height scale the layer about its centre, the card's middle",
       kTable4Card + "CARDS=2\nLAYER=100,0,0,0,box\nRECTANGLE=1-2,0.1,0.1,1.9,1.9,#C0392B,#C0392B\nENDLAYER\n"
                     "LAYERDRAW=1,box,100,0,0,0,50,100\nLAYERDRAW=2,box,100,0,0,0,100,50\n",
       ClaimCardPixels({{1, 20, 25, kClaimWhite},
                        {1, 30, 25, kClaimRed},
                        {1, 45, 5, kClaimRed},
                        {2, 25, 20, kClaimWhite},
                        {2, 25, 30, kClaimRed},
                        {2, 5, 45, kClaimRed}})},
      // ---- GAP ----
      // The page is 119 pixels a side: its middle row and column (58) run
      // along the middle of the gaps.
      {"GAP", "line ON draws a guideline along the middle of each gap, in the style and colour given; OFF none",
       Table4GapPage(QStringLiteral("GAP=1,1,ON,OFF,SOLID,#FF0000")),
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         EXPECT_GE(Table4ColumnCount(r, 58, 0, 118, 0xFF0000), 110) << r.Log();
         const QImage page = r.Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(page.isNull()) << r.Log();
         int across = 0;
         for (int x = 0; x < page.width(); ++x) across += (page.pixel(x, 58) & 0xFFFFFF) == 0xFF0000 ? 1 : 0;
         EXPECT_GE(across, 110);
       }},
      {"GAP", "line OFF draws no guideline", Table4GapPage(QStringLiteral("GAP=1,1,OFF,OFF,SOLID,#FF0000")),
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         EXPECT_EQ(Table4PageCount(r, 0xFF0000), 0) << r.Log();
         EXPECT_GT(Table4PageCount(r, 0x0000FF), 0) << r.Log();
       }},
      // The gap between the rows of cards is rows 53 to 64.
      {"GAP", "fill ON prolongs the crosses across the gaps",
       Table4GapPage(QStringLiteral("GAP=1,1,ON,ON,CROSS,#FF0000,0.3")),
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         EXPECT_EQ(Table4ColumnCount(r, 58, 53, 64, 0xFF0000), 12) << r.Log();
       }},
      // 0.3 cm is 3.5 pixels each way from the middle of the gap.
      {"GAP", "fill OFF leaves each cross at its size: a CROSS reaches that far each way from its middle",
       Table4GapPage(QStringLiteral("GAP=1,1,ON,OFF,CROSS,#FF0000,0.3")),
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         const int down = Table4ColumnCount(r, 58, 53, 64, 0xFF0000);
         EXPECT_GE(down, 6) << r.Log();
         EXPECT_LE(down, 8) << r.Log();
       }},
      // 0.5 cm at 30 dots an inch is 6 pixels between the rows of cards.
      {"GAP", "the vertical gap is the space between two cards one above the other",
       Table4GapPage(QStringLiteral("GAP=1,0.5")),
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         const QImage page = r.Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(page.isNull()) << r.Log();
         int top = -1, gap = 0;
         for (int y = 0; y < page.height(); ++y) {
           const bool blue = (page.pixel(30, y) & 0xFFFFFF) == 0x0000FF;
           if (blue && top < 0) top = y;
           if (!blue && top >= 0) ++gap;
           if (blue && gap > 0) break;
         }
         EXPECT_NEAR(gap, 6, 1) << r.Log();
       }},
      // ---- FILTER ----
      {"FILTER", "an item passes when it matches at least one of the filters, and none of the negative ones",
       "CARDS=3\n[f]=FILTER(12|23|13,*1*,*2*)\n[g]=FILTER(12|23|13,*1*,¬*3*)\nLOG=1-3,,f{§} <[f]> <[g]>\n",
       ClaimLogsLines(
           {QStringLiteral("f1 <12> <12>"), QStringLiteral("f2 <23> <12>"), QStringLiteral("f3 <13> <12>")})},
      // ---- expressions ----
      {"expressions", "( ) group: what they hold is worked out first", "CARDS=1\nLOG=1,,g {(2+3)*2} {2*(3+1)}\n",
       ClaimLogsLines({QStringLiteral("g 10 8")})},
      // ---- CMYK ----
      {"CMYK",
       "a CMYK profile turns the colours of a CMYK file and is embedded; a profile that is not a CMYK one is left "
       "out; a higher compression is a larger file",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\nRECTANGLE=1,25%,25%,50%,50%,#2E86C1,#F1C40F,1\n"
       "CMYK=1,ON,cmyk.icc\nSAVE=1,profiled.jpg\nCMYK=1,ON,srgb.icc\nSAVE=1,other.jpg\nCMYK=1,ON\nSAVE=1,plain.jpg\n"
       "CMYK=1,OFF,,AUTO,10\nSAVE=1,low.jpg\nCMYK=1,OFF,,AUTO,95\nSAVE=1,high.jpg\n",
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         const QByteArray profiled = r.File(QStringLiteral("profiled.jpg")),
                          other = r.File(QStringLiteral("other.jpg")), plain = r.File(QStringLiteral("plain.jpg"));
         EXPECT_EQ(Table4JpegComponents(profiled), 4) << r.Log();
         EXPECT_EQ(Table4JpegComponents(other), 4) << r.Log();
         EXPECT_TRUE(Table4JpegProfile(profiled));
         EXPECT_FALSE(Table4JpegProfile(other));
         EXPECT_FALSE(Table4JpegProfile(plain));
         // The profile's colours differ from the plain conversion's.
         EXPECT_NE(QImage::fromData(profiled).pixel(2, 2), QImage::fromData(plain).pixel(2, 2));
         EXPECT_GT(r.File(QStringLiteral("high.jpg")).size(), r.File(QStringLiteral("low.jpg")).size()) << r.Log();
       },
       {{QStringLiteral("cmyk.icc"), plyvane::test::CyanOnlyCmykProfile()},
        {QStringLiteral("srgb.icc"), QColorSpace(QColorSpace::SRgb).iccProfile()}}},
      // ---- CONTOUR ----
      // The square stands from pixel 20 to 59 across; the plain contour runs
      // on those columns.
      {"CONTOUR", "a positive offset runs the contour that far outside the elements",
       kTable4Card + "CARDS=1\nRECTANGLE=1,1,1,2,2,#2E86C1,#2E86C1,0\nCONTOUR=1,0,0,100%,100%,#C0392B,,,,,0.4\n",
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         const QImage card = r.Card(1);
         ASSERT_FALSE(card.isNull()) << r.Log();
         // 0.4 cm is 8 pixels at 50 dots an inch.
         EXPECT_EQ(card.pixel(12, 39) & 0xFFFFFF, kClaimRed) << r.Log();
         EXPECT_EQ(card.pixel(67, 39) & 0xFFFFFF, kClaimRed) << r.Log();
         EXPECT_EQ(card.pixel(20, 39) & 0xFFFFFF, kClaimBlue) << r.Log();
       }},
      {"CONTOUR", "random lets the line wander from the exact outline, no further than that",
       kTable4Card + "CARDS=2\nRECTANGLE=1-2,1,1,2,2,#2E86C1,#2E86C1,0\nCONTOUR=1,0,0,100%,100%,#C0392B,,,,0.2\n"
                     "CONTOUR=2,0,0,100%,100%,#C0392B\n",
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         ASSERT_EQ(r.Cards().size(), 2) << r.Log();
         EXPECT_NE(r.Card(1), r.Card(2)) << r.Log();
         // 0.2 cm is 4 pixels: the line stays within them of the outline.
         const QImage card = r.Card(1);
         int outside = 0;
         for (int y = 0; y < card.height(); ++y)
           for (int x = 0; x < card.width(); ++x)
             if ((card.pixel(x, y) & 0xFFFFFF) == kClaimRed && (x < 16 || x > 63 || y < 16 || y > 63)) ++outside;
         EXPECT_EQ(outside, 0) << r.Log();
       }},
      // ---- SAVELABEL ----
      {"SAVELABEL", "a .xls name is refused and nothing is written: workbooks are written as .xlsx only",
       "CARDS=1\n[a]=a|b\n[w]=SAVELABEL(w.xls,a)\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("SAVELABEL: Workbooks can be written as .xlsx only: "))) << r.Log();
         EXPECT_EQ(r.File(QStringLiteral("w.xls")), QByteArray("(no file)")) << r.Log();
       }},
      // ---- TOKENIZESEQ ----
      {"TOKENIZESEQ", "the number may be an expression",
       "CARDS=2\n[v]=TOKENIZESEQ(\"a:1|b:2\",{1+1},\":\",none)\nLOG=1-2,,v{§} [v]\n",
       ClaimLogsLines({QStringLiteral("v1 1"), QStringLiteral("v2 2")})},
      // ---- CANVASSIZE ----
      // A canvas two cards wide, red on its right half: card 2's part.
      {"CANVASSIZE", "the width may be a braced expression",
       "CARDS=2\nCANVASSIZE={2*2},2\nRECTANGLE=0,2,0,2,2,#C0392B,#C0392B,0\nCANVAS=1-2\n",
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         ClaimCardPixels({{1, 50, 50, kClaimWhite}, {2, 50, 50, kClaimRed}})(r);
       }},
      // ---- LINKMULTI ----
      {"LINKMULTI",
       "numbers separated by | give the rows their copies in turn",
       "CARDSIZE=2,2\nDPI=20\nLINKMULTI=2|1\nLINK=rows.csv\nLOG=1-5,,Card {§}: [Name]\n",
       [](const TClaimRun& r) {
         // A twice, B once, C twice: the first card of a row is drawn, the
         // others are its copies.
         EXPECT_EQ(r.Cards().size(), 5) << r.Log();
         ClaimLogsLines({QStringLiteral("Card 1: A"), QStringLiteral("Card 3: B"), QStringLiteral("Card 4: C")})(r);
       },
       {{QStringLiteral("rows.csv"), QByteArray("Name,Copies\nA,1\nB,2\nC,1\n")}}},
      // ---- SELECT ----
      {"SELECT", "the value may be an expression, worked out before the CASE lines compare it, or a label",
       "CARDS=1\n[k]=Beast\nSELECT={1+1}\nCASE=2\nLOG=1,,two\nCASE=1+1\nLOG=1,,written\nENDSELECT\n"
       "SELECT=[k]\nCASE=Beast\nLOG=1,,label\nENDSELECT\n",
       [](const TClaimRun& r) {
         ClaimLogsLines({QStringLiteral("two"), QStringLiteral("label")})(r);
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("written"))) << r.Log();
       }},
      // ---- LABELRANGE ----
      {"LABELRANGE", "in a directive's range the items past the last card are left out: no card is named past it",
       "CARDS=2\nRECTANGLE=LABELRANGE(1|0|1),0,0,100%,100%,#C0392B,#C0392B\n",
       [](const TClaimRun& r) {
         Table4NothingRefused(r);
         EXPECT_FALSE(r.Logged(QStringLiteral("named but not built"))) << r.Log();
         EXPECT_EQ(r.Cards().size(), 2) << r.Log();
         ClaimCardPixels({{1, 50, 50, kClaimRed}, {2, 50, 50, kClaimWhite}})(r);
       }},
      // ---- PAGETEXT ----
      // A page of 10 by 12 cm: a box at 50% across starts 5 cm from the
      // page's left edge (not the margin's), one at 10% down 1.2 cm from its top.
      {"PAGETEXT", "a position in % is of the page's width or height, from the page's edge",
       "CARDSIZE=6,8.8\nCARDS=1\nDPI=50\nPAGE=10,12,PORTRAIT\nPAGEFONT=DejaVu Sans,60,,#C0392B\n"
       "PAGETEXT=50%,10,4,2,,\"█\"\nPAGETEXT=0,10%,4,2,,\"█\"\nRECTANGLE=1,0,0,100%,100%,#000000,#D5F5E3\n"
       "SAVEPAGES=page.png\n",
       [](const TClaimRun& r) {
         const QImage page = r.Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(page.isNull()) << r.Log();
         EXPECT_EQ(ClaimPixel(page, 0.70, 0.92), kClaimRed);
         EXPECT_EQ(ClaimPixel(page, 0.58, 0.92), kClaimWhite);
         EXPECT_EQ(ClaimPixel(page, 0.20, 0.92), kClaimWhite);
         EXPECT_EQ(ClaimPixel(page, 0.20, 0.18), kClaimRed);
         EXPECT_NE(ClaimPixel(page, 0.70, 0.18), kClaimRed);
       }},
  };
}

}  // namespace

TEST(Table4Claims, WhatTheTablesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("table4_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, Table4Claims()), work + QStringLiteral("/one"), Table4Pictures());
  CheckClaimGroups(Table4Groups(), work + QStringLiteral("/groups"));
}

namespace {

// A script validated and built in this process, so that the virtual table
// holds its decks; the table is emptied again at the end.
class Table4Decks : public ::testing::Test, protected TClaimTable {
 protected:
  // Whether the script validated and was built; the table then set up, with
  // the program's random numbers started from `seed`, on
  // a view of 1017 by 817 pixels, where a canvas of 10 by 8 cm takes 100
  // pixels a centimetre.
  bool Run(const QString& script, quint32 seed = 1) {
    if (!Build(script, QStringLiteral("table4_decks"))) return false;
    ProgramRandom().SetSeed(seed);
    LayTable(1017, 817);
    return true;
  }
};

}  // namespace

// DECK: a range of backs is paired with the cards by their numbers: card n
// shows the back at place n of the range, the range starting again from its
// first, so card 2 of a deck of cards 2 and 3 lies on back 5, not on 4.
TEST_F(Table4Decks, ARangeOfBacksPairsEachCardWithTheBackOfItsNumber) {
  ASSERT_TRUE(
      Run(QStringLiteral("CARDSIZE=2,3\nCARDS=6\nDPI=30\nBORDER=NONE\n"
                         "RECTANGLE=1-6,0,0,100%,100%,#000000|#000000|#000000|#C0392B|#2E86C1|#1E8449\n"
                         "DECK=2-3,pile,#000000,90,N,4-6\n")))
      << Log();
  const TTableObject* pile = Named(QStringLiteral("pile"));
  ASSERT_TRUE(pile) << Log();
  ASSERT_FALSE(pile->Picture.isNull());
  EXPECT_EQ(pile->Cards.first().toInt(), 2);
  const QPoint middle(pile->Picture.width() / 2, pile->Picture.height() / 2);
  EXPECT_EQ(pile->Picture.pixel(middle) & 0xFFFFFF, kClaimBlue) << Log();
}

// DECK: of several starting frames the deck lies on one, picked at random:
// on either frame, and on each of them for some start of the random numbers.
TEST_F(Table4Decks, ADeckStartsOnOneOfItsStartingFramesPickedAtRandom) {
  QSet<int> places;
  for (const quint32 seed : {1u, 16u, 99u, 1234u, 4711u, 31337u, 65536u, 99991u, 123456u, 2718281u, 31415926u}) {
    ASSERT_TRUE(Run(QStringLiteral("CARDSIZE=2,3\nCARDS=2\nDPI=30\nCANVASSIZE=10,8\n<S1>=1,1,2,3\n<S2>=6,1,2,3\n"
                                   "DECK=1-2,pile,#000000,90,,,,,S*\n"),
                    seed))
        << Log();
    const TTableObject* pile = Named(QStringLiteral("pile"));
    ASSERT_TRUE(pile) << Log();
    places << qRound(pile->Centre().x());
    ProgramTable().ClearObjects();
    ProgramTable().ClearDeckInfos();
  }
  EXPECT_EQ(places, (QSet<int>{200, 700}));
}

// Screentop: the back offset is added to the back's number; a container of
// 2000 a side doubles every anchor's distance from the middle, as the longer
// side of the card (9 cm) spans the container.
TEST_F(Table4Decks, ScreentopAddsTheBackOffsetAndSpansTheContainer) {
  ASSERT_TRUE(Run(QStringLiteral("CARDSIZE=6,9\nCARDS=9\nDPI=10\n<TOP>=0,0,1,1\n"))) << Log();
  TScreentopVariantFields v;
  v.FrontAsset = QStringLiteral("deck");
  v.FrontRange = QStringLiteral("1-2");
  v.BackAsset = QStringLiteral("backs");
  v.BackRange = QStringLiteral("5");
  v.BackOffset = QStringLiteral("3");
  const QJsonObject variants = QJsonDocument::fromJson(BuildVariantsJson(*deck, v).toUtf8()).object();
  ASSERT_EQ(variants.size(), 2);
  EXPECT_EQ(variants.value(QStringLiteral("2")).toObject().value(QStringLiteral("frontAssetIndex")).toInt(), 2);
  EXPECT_EQ(variants.value(QStringLiteral("2")).toObject().value(QStringLiteral("backAssetIndex")).toInt(), 8);
  TScreentopAnchorFields a;
  const QJsonObject plain = QJsonDocument::fromJson(BuildAnchorsJson(*deck, a).Text.toUtf8()).object();
  a.ContainerWidth = a.ContainerHeight = QStringLiteral("2000");
  const QJsonObject wide = QJsonDocument::fromJson(BuildAnchorsJson(*deck, a).Text.toUtf8()).object();
  const QJsonObject p = plain.value(QStringLiteral("1")).toObject(), w = wide.value(QStringLiteral("1")).toObject();
  // The frame's middle, 0.5 cm from the top of the 9 cm card.
  EXPECT_EQ(p.value(QStringLiteral("y")).toInt(), qRound(1000 * 0.5 / 9 - 500));
  EXPECT_NEAR(w.value(QStringLiteral("y")).toInt(), 2 * p.value(QStringLiteral("y")).toInt(), 1);
  EXPECT_NEAR(w.value(QStringLiteral("x")).toInt(), 2 * p.value(QStringLiteral("x")).toInt(), 1);
}
