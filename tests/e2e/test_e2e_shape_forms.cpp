// The real program draws the newer shape forms: turned boxes, chords,
// filled curves, strokes under fills, dash lengths and gradients with
// stops. One small deck, one card per family, probed pixel by pixel.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <utility>
#include <vector>

#include "TestSupport.h"

using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;

namespace {

// 200 x 150 pixels a card: one inch is 50 pixels (0.02 inch is one).
const char* const kDeck =
    "UNIT=INCH\n"
    "CARDSIZE=4,3\n"
    "CARDS=3\n"
    "DPI=50\n"
    "BORDER=NONE\n"
    // Card 1: a bar and an ellipse turned upright, a rounded bar turned half
    // round with its gradient.
    "RECTANGLE=1,0.2,0.9,1.6,0.2,#FF0000,#FF0000,0.02,90\n"
    "ELLIPSE=1,2.2,0.9,1.6,0.2,#0000FF,#0000FF,0.02,90\n"
    "ROUNDRECT=1,0.5,2.2,3,0.6,#000000,#FF0000#0000FF@0,0.02,0.1,0.1,R,180\n"
    // Card 2: a segment, a filled arch, an outline under its fill, dashes of
    // 0.2 and 0.1 inch.
    "PIE=2,0.2,0.2,1.6,1.6,0,90,#FF0000,#FF0000,0.02,C\n"
    "BEZIER=2,2.2,1.6,2.2,0.2,3.8,0.2,3.8,1.6,#000000,0.02,,,,,#00FF00\n"
    "RECTANGLE=2,0.2,2.2,1.6,0.6,#FF0000,#0000FF,0.2,0,U\n"
    "EDGE=2,CUSTOM,0.2 0.1,FLAT\n"
    "RECTANGLE=2,2.2,2.2,1.6,0.6,#FF0000,EMPTY\n"
    "EDGE=2,SOLID\n"
    // Card 3: gradients of colour stops, left to right and top to bottom.
    "RECTANGLE=3,0,0,4,1,LINEAR(#FF0000@0 #00FF00@50 #0000FF@100)\n"
    "RECTANGLE=3,0,1.5,4,1.5,#000000,LINEAR(0 0 0 100 #FFFF00 #FF00FF)\n";

QString WriteShapeFormsDeck(const QString& name, const QByteArray& text) {
  const QString folder = plyvane::test::FreshScratchFolder(name);
  QFile f(folder + QStringLiteral("/") + name + QStringLiteral(".voz"));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
  return f.fileName();
}

QRgb ShapeRgb(const QImage& image, int x, int y) {
  return image.pixel(x, y) & 0xFFFFFFu;
}

// The painted runs of row y from x0 to x1: (first, last) pixel pairs.
std::vector<std::pair<int, int>> Runs(const QImage& image, int y, int x0, int x1) {
  std::vector<std::pair<int, int>> runs;
  for (int x = x0; x <= x1; ++x) {
    if (ShapeRgb(image, x, y) == 0xFFFFFFu) continue;
    if (runs.empty() || runs.back().second != x - 1) runs.push_back({x, x});
    else runs.back().second = x;
  }
  return runs;
}

// Which of red, green and blue is the strongest at (x, y).
char Strongest(const QImage& image, int x, int y) {
  const QColor c = image.pixelColor(x, y);
  if (c.red() > c.green() && c.red() > c.blue()) return 'R';
  if (c.green() > c.blue()) return 'G';
  return 'B';
}

}  // namespace

TEST(E2eShapeForms, NewShapeFormsAreDrawnByTheProgram) {
  const QString script = WriteShapeFormsDeck(QStringLiteral("shapeforms"), kDeck);
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")});
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString() << run.stdOut.toStdString();
  const QString folder = QFileInfo(script).absolutePath();
  const QImage card1(folder + QStringLiteral("/shapeforms_1.png"));
  ASSERT_FALSE(card1.isNull());
  ASSERT_EQ(card1.size(), QSize(200, 150));

  // The red bar (x 10 .. 90, y 45 .. 55) stands upright about (50, 50).
  EXPECT_EQ(ShapeRgb(card1, 50, 15), 0xFF0000u);
  EXPECT_EQ(ShapeRgb(card1, 50, 85), 0xFF0000u);
  EXPECT_EQ(ShapeRgb(card1, 15, 50), 0xFFFFFFu);
  EXPECT_EQ(ShapeRgb(card1, 85, 50), 0xFFFFFFu);
  // So does the blue ellipse about (150, 50).
  EXPECT_EQ(ShapeRgb(card1, 150, 20), 0x0000FFu);
  EXPECT_EQ(ShapeRgb(card1, 150, 80), 0x0000FFu);
  EXPECT_EQ(ShapeRgb(card1, 120, 50), 0xFFFFFFu);
  // The gradient's first colour lay at the right end; half round it is at the left.
  const QColor left = card1.pixelColor(40, 125), right = card1.pixelColor(160, 125);
  EXPECT_GT(left.red(), left.blue());
  EXPECT_GT(right.blue(), right.red());

  const QImage card2(folder + QStringLiteral("/shapeforms_2.png"));
  ASSERT_EQ(card2.size(), QSize(200, 150));
  // The segment of the circle about (50, 50): the chord from (50, 10) to
  // (90, 50) cuts the centre off.
  EXPECT_EQ(ShapeRgb(card2, 75, 25), 0xFF0000u);
  EXPECT_EQ(ShapeRgb(card2, 60, 40), 0xFFFFFFu);
  // The arch from (110, 80) to (190, 80) is filled green under its outline.
  EXPECT_EQ(ShapeRgb(card2, 150, 60), 0x00FF00u);
  EXPECT_EQ(ShapeRgb(card2, 150, 90), 0xFFFFFFu);
  // The 10 pixel outline of the box from x 10 lies under the blue fill.
  EXPECT_EQ(ShapeRgb(card2, 7, 125), 0xFF0000u);
  EXPECT_EQ(ShapeRgb(card2, 12, 125), 0x0000FFu);
  // Dashes of 10 pixels and gaps of 5 along the top of the box from x 110.
  const auto runs = Runs(card2, 110, 105, 195);
  ASSERT_GE(runs.size(), 4u);
  EXPECT_EQ(runs[1].second - runs[1].first + 1, 10);
  EXPECT_EQ(runs[2].first - runs[1].second - 1, 5);

  const QImage card3(folder + QStringLiteral("/shapeforms_3.png"));
  ASSERT_EQ(card3.size(), QSize(200, 150));
  EXPECT_EQ(Strongest(card3, 5, 25), 'R');
  EXPECT_EQ(Strongest(card3, 100, 25), 'G');
  EXPECT_EQ(Strongest(card3, 195, 25), 'B');
  const QColor top = card3.pixelColor(100, 80), bottom = card3.pixelColor(100, 145);
  EXPECT_GT(top.green(), top.blue());        // yellow above
  EXPECT_GT(bottom.blue(), bottom.green());  // magenta below
}
