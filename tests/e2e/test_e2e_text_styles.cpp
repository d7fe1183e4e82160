// Text styles and layouts written by real decks: text cut with an ellipsis
// where it overflows its box, font weights, the generic family names and
// the frames of built-in layouts. The program builds one small deck and the
// card pictures it saves are probed.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"

using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;
using plyvane::test::WriteBytes;

namespace {

// Card 1: text with and without the ellipsis style M. Card 2: weights and
// the generic family names. Card 3: frames of built-in layouts.
const QByteArray kStylesDeck =
    "CARDSIZE=6,7\n"
    "CARDS=3\n"
    "DPI=100\n"
    "LAYOUT=poker\n"
    "LAYOUT=hand\n"
    "FONT=Arial,20,T,#000000\n"
    "TEXT=1,WWWWWWWWWWWWWWWWWW,0.5,0.5,4,1,LEFT,TOP\n"
    "FONT=Arial,20,TM,#000000\n"
    "TEXT=1,WWWWWWWWWWWWWWWWWW,0.5,2,4,1,LEFT,TOP\n"
    "TEXT=1,WWW WWW WWW WWW WWW WWW,0.5,3.5,4,2,LEFT,WORDWRAP\n"
    "TEXT=1,WW,0.5,6,4,1,LEFT,TOP\n"
    "FONT=DejaVu Sans,20,T:thin,#000000\n"
    "TEXT=2,Weight,0.2,0.1,5.6,0.9,LEFT,TOP\n"
    "FONT=DejaVu Sans,20,T,#000000\n"
    "TEXT=2,Weight,0.2,1.1,5.6,0.9,LEFT,TOP\n"
    "FONT=DejaVu Sans,20,TB:regular,#000000\n"
    "TEXT=2,Weight,0.2,2.1,5.6,0.9,LEFT,TOP\n"
    "FONT=DejaVu Sans,20,T:900,#000000\n"
    "TEXT=2,Weight,0.2,3.1,5.6,0.9,LEFT,TOP\n"
    "FONT=Monospace,20,T,#000000\n"
    "TEXT=2,iiiiii,0.2,4.1,5.6,0.9,LEFT,TOP\n"
    "TEXT=2,MMMMMM,0.2,5.1,5.6,0.9,LEFT,TOP\n"
    "FONT=Sans,20,T,#000000\n"
    "TEXT=2,iiiiii,3.2,4.1,2.6,0.9,LEFT,TOP\n"
    "TEXT=2,MMMMMM,3.2,5.1,2.6,0.9,LEFT,TOP\n"
    "FONT=Serif,20,T,#000000\n"
    "TEXT=2,Serif,0.2,6.1,5.6,0.9,LEFT,TOP\n"
    "RECTANGLE=3,<ART>,#000000,#FF0000\n"
    "RECTANGLE=3,<TEXT>,#000000,#0000FF\n"
    "RECTANGLE=3,<CORNER>,#000000,#00FF00\n"
    "SAVE=1,card1.png\n"
    "SAVE=2,card2.png\n"
    "SAVE=3,card3.png\n";

// The deck below, built once by the real program for every test here; the
// folder it saved its cards in.
QString BuiltDeck() {
  static const QString folder = [] {
    const QString dir = plyvane::test::FreshScratchFolder(QStringLiteral("text_styles"));
    const QString path = dir + QStringLiteral("/deck.voz");
    EXPECT_TRUE(WriteBytes(path, kStylesDeck));
    const ProgramRun run = RunPlyvane({path, QStringLiteral("/EXEC")});
    EXPECT_EQ(run.exitCode, 0) << run.stdOut.toStdString() << run.stdErr.toStdString();
    const QString log = run.stdOut + run.stdErr;
    EXPECT_FALSE(log.contains(QStringLiteral("Invalid")) || log.contains(QStringLiteral("Unknown")))
        << log.toStdString();
    return dir;
  }();
  return folder;
}

QImage Card(int n) {
  return QImage(BuiltDeck() + QStringLiteral("/card%1.png").arg(n)).convertToFormat(QImage::Format_RGB32);
}

bool Ink(const QImage& image, int x, int y) {
  return qGray(image.pixel(x, y)) < 160;
}

// Inked pixels in the rectangle [x0, x1) x [y0, y1).
int InkIn(const QImage& image, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, image.height()); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, image.width()); ++x) n += Ink(image, x, y) ? 1 : 0;
  }
  return n;
}

// The rightmost inked column of the band of rows [y0, y1), or -1.
int RightmostInk(const QImage& image, int y0, int y1) {
  for (int x = image.width() - 1; x >= 0; --x) {
    if (InkIn(image, x, y0, x + 1, y1) > 0) return x;
  }
  return -1;
}

}  // namespace

// At 100 DPI a centimetre is 39.4 pixels; 20 points are an em of 28 pixels
// whose capitals stand about 20 pixels tall above the baseline, lines are
// 31 pixels apart. Each band
// below is one line of text: its upper half holds the capitals' ink, its
// lower part the baseline where the three dots of "…" sit.
TEST(E2eTextStyles, OverflowingTextEndsWithAnEllipsis) {
  const QImage card = Card(1);
  ASSERT_FALSE(card.isNull());
  const int boxRight = 177;  // 0.5 + 4 cm
  struct Band {
    const char* name;
    int top;  // the line's top, pixels
    bool ellipsis;
  } bands[] = {
      {"without the style", 20, false},
      {"one line", 79, true},
      {"second wrapped line", 138 + 31, true},
  };
  for (const Band& b : bands) {
    const int right = RightmostInk(card, b.top, b.top + 28);
    ASSERT_GT(right, 40) << b.name;
    EXPECT_LE(right, boxRight) << b.name;
    // Capitals reach the box's right end without the style; with it the
    // line's last glyph is the ellipsis, ink on the baseline only.
    const int upper = InkIn(card, right - 8, b.top + 6, right + 1, b.top + 16);
    const int baseline = InkIn(card, right - 8, b.top + 18, right + 1, b.top + 28);
    EXPECT_GT(baseline, 0) << b.name;
    if (b.ellipsis) {
      EXPECT_EQ(upper, 0) << b.name;
    } else {
      EXPECT_GT(upper, 0) << b.name;
      EXPECT_GE(right, boxRight - 3) << b.name;
    }
  }
  // Text that fits is not touched: both W's stand whole, no dots after them.
  const int right = RightmostInk(card, 236, 264);
  EXPECT_GT(InkIn(card, right - 8, 236 + 6, right + 1, 236 + 16), 0);
  // The wrapped text keeps the two lines its 79-pixel box holds: nothing of
  // a third line shows at the bottom of the box.
  EXPECT_EQ(InkIn(card, 0, 138 + 2 * 31 + 2, card.width(), 217), 0);
}

// Card 2: bands of 0.9 cm (35 pixels) from 0.1 cm down, one text each.
TEST(E2eTextStyles, WeightsAndGenericFamilies) {
  // The thin weight is drawn in DejaVu Sans's lightest face.
  ASSERT_TRUE(plyvane::test::FontFaceInstalled("DejaVu Sans", "ExtraLight", "fonts-dejavu-extra"));
  const QImage card = Card(2);
  ASSERT_FALSE(card.isNull());
  auto band = [&](int i, int x0 = 0, int x1 = 236) { return InkIn(card, x0, 4 + 39 * i, x1, 4 + 39 * i + 35); };
  const int thin = band(0), regular = band(1), boldRegular = band(2), black = band(3);
  EXPECT_GT(thin, 0);
  EXPECT_LT(thin, regular);
  // A weight given with B is the weight: the same ink as plain text.
  EXPECT_EQ(boldRegular, regular);
  EXPECT_GT(black, regular + regular / 5);
  // Monospace: six i's as wide as six M's; Sans: far narrower.
  auto rightEnd = [&](int i, int x0, int x1) {
    for (int x = x1 - 1; x >= x0; --x)
      if (InkIn(card, x, 4 + 39 * i, x + 1, 4 + 39 * i + 35) > 0) return x;
    return -1;
  };
  const int monoI = rightEnd(4, 0, 118), monoM = rightEnd(5, 0, 118);
  const int sansI = rightEnd(4, 126, 236), sansM = rightEnd(5, 126, 236);
  EXPECT_LE(std::abs(monoM - monoI), 12);
  EXPECT_GT(sansM - sansI, 30);
  // Serif is drawn (the run's log has no "Unknown font" for any of the three).
  EXPECT_GT(band(6), 0);
}

// Card 3 (6 x 7 cm at 100 DPI, 236 x 276 pixels): rectangles filling
// frames of the poker and hand layouts. Both layouts have an ART and a TEXT
// frame: a reference to one of those names draws in both frames (hand's
// TEXT starts at 57%, poker's ART ends at 55%).
TEST(E2eTextStyles, LayoutFramesPlaceWhatTheyName) {
  const QImage card = Card(3);
  ASSERT_FALSE(card.isNull());
  struct Probe {
    const char* name;
    int x, y;
    QRgb colour;
  } probes[] = {
      {"poker ART (6%, 13%, 88%, 42%)", 118, 75, qRgb(255, 0, 0)},
      {"poker TEXT (6%, 63%, 88%, 25%)", 118, 208, qRgb(0, 0, 255)},
      {"hand CORNER (3%, 3%, 14%, 14%)", 23, 27, qRgb(0, 255, 0)},
      {"outside every frame", 118, 30, qRgb(255, 255, 255)},
      {"between ART and the TEXT frames", 118, 155, qRgb(255, 255, 255)},
  };
  for (const Probe& p : probes) EXPECT_EQ(card.pixel(p.x, p.y), p.colour | 0xFF000000u) << p.name;
}
