// Text styles written by real decks: text cut with an ellipsis where it
// overflows its box. The program builds a small deck and the card picture
// it saves is probed.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"

using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;
using plyvane::test::ScratchDir;
using plyvane::test::WriteBytes;

namespace {

// A deck written to a fresh folder and built; the saved card picture.
QImage BuildCard(const QString& name, const QByteArray& script) {
  const QString folder = ScratchDir() + QLatin1Char('/') + name;
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("/deck.voz");
  if (!WriteBytes(path, script)) return QImage();
  const ProgramRun run = RunPlyvane({path, QStringLiteral("/EXEC")});
  EXPECT_EQ(run.exitCode, 0) << run.stdOut.toStdString() << run.stdErr.toStdString();
  EXPECT_FALSE(run.stdOut.contains(QStringLiteral("Invalid"))) << run.stdOut.toStdString();
  return QImage(folder + QStringLiteral("/card.png")).convertToFormat(QImage::Format_RGB32);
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
  const QImage card = BuildCard(QStringLiteral("text_ellipsis"),
                                "CARDSIZE=6,7\n"
                                "CARDS=1\n"
                                "DPI=100\n"
                                "FONT=Arial,20,T,#000000\n"
                                "TEXT=1,WWWWWWWWWWWWWWWWWW,0.5,0.5,4,1,LEFT,TOP\n"
                                "FONT=Arial,20,TM,#000000\n"
                                "TEXT=1,WWWWWWWWWWWWWWWWWW,0.5,2,4,1,LEFT,TOP\n"
                                "TEXT=1,WWW WWW WWW WWW WWW WWW,0.5,3.5,4,2,LEFT,WORDWRAP\n"
                                "TEXT=1,WW,0.5,6,4,1,LEFT,TOP\n"
                                "SAVE=1,card.png\n");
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
