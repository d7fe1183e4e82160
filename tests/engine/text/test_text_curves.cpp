// Text along the ellipse of its box (styles C and R) and along the last
// BEZIER curve (style Z): the ink follows the path.
#include <cmath>

#include "TextFixture.h"

using namespace texttest;

namespace {

class TextOnCurve : public TextTest {};

// Distance of (x, y) from the segment a-b.
double SegmentDistance(QPointF p, QPointF a, QPointF b) {
  const QPointF d = b - a;
  const double len2 = d.x() * d.x() + d.y() * d.y();
  double t = len2 > 0 ? ((p - a).x() * d.x() + (p - a).y() * d.y()) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const QPointF q = a + t * d;
  return std::hypot(p.x() - q.x(), p.y() - q.y());
}

TEST_F(TextOnCurve, EllipseTextRunsRoundTheInsetEllipse) {
  for (const char* style : {"TC", "TR", "TCE"}) {
    SCOPED_TRACE(style);
    Clear();
    Font(QStringLiteral("Arial,12,%1,#000000").arg(QLatin1String(style)));
    ASSERT_TRUE(Text(QStringLiteral("1,\"ROUND AND ROUND THE CARD WE GO\",0.5,0.5,5,5")));
    const QRect box = Box(0.5, 0.5, 5, 5);
    // Offset 25: the ellipse is inset by an eighth of the box on each side.
    const double cx = box.left() + box.width() / 2.0, cy = box.top() + box.height() / 2.0;
    const double radius = box.width() * 0.75 / 2;
    int inside = 0, far = 0, ink = 0;
    int quadrants[4] = {0, 0, 0, 0};
    const QImage& img = Image();
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        if (!IsDark(img.pixel(x, y))) continue;
        ++ink;
        const double d = std::hypot(x - cx, y - cy);
        if (d < radius - 20) ++inside;
        if (d > radius + 20) ++far;
        quadrants[(x >= cx ? 1 : 0) + (y >= cy ? 2 : 0)]++;
      }
    }
    EXPECT_GT(ink, 200);
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(far, 0);
    // The justified text closes round the whole ellipse; the three-quarter
    // arc (E) leaves the quarter before the top free.
    const bool threeQuarters = QLatin1String(style) == QLatin1String("TCE");
    EXPECT_GT(quadrants[0], threeQuarters ? -1 : 20);
    EXPECT_GT(quadrants[1], 20);
    EXPECT_GT(quadrants[2], 20);
    EXPECT_GT(quadrants[3], 20);
    if (threeQuarters) {
      EXPECT_LT(quadrants[0], quadrants[1] / 3);
    }
    // The box is the text's bounds.
    EXPECT_EQ(engine.BuildRun().TextBounds, TRect::FromQRect(box));
  }
}

TEST_F(TextOnCurve, BezierTextFollowsTheLastCurve) {
  const QPoint start(20, 300), end(200, 60);
  // A straight curve: both control points on the line.
  const QPoint c1 = start + (end - start) / 3, c2 = start + (end - start) * 2 / 3;
  engine.Style().SetLastBezier(start.x(), start.y(), c1.x(), c1.y(), c2.x(), c2.y(), end.x(), end.y());
  Font(QStringLiteral("Arial,12,TZ,#000000"));
  ASSERT_TRUE(Text(QStringLiteral("1,\"ALONG THE LINE\",0,0,1,1")));
  const QImage& img = Image();
  int ink = 0, off = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (!IsDark(img.pixel(x, y))) continue;
      ++ink;
      if (SegmentDistance(QPointF(x, y), start, end) > 20) ++off;
    }
  }
  EXPECT_GT(ink, 100);
  EXPECT_EQ(off, 0);
  // Justified from end to end.
  const QRect inked = Bounds(img, IsDark);
  EXPECT_GT(inked.width(), (end.x() - start.x()) * 3 / 4);
  EXPECT_GT(inked.height(), (start.y() - end.y()) * 3 / 4);
}

TEST_F(TextOnCurve, FitShrinksTextUntilItFitsThePath) {
  // A long text on a small ellipse does not fit at 20 points; F shrinks it.
  Font(QStringLiteral("Arial,20,TCF,#000000"));
  ASSERT_TRUE(Text(QStringLiteral("1,\"A TEXT FAR TOO LONG FOR THIS LITTLE RING\",1,1,3,3")));
  EXPECT_LT(deck->Values().Counters.FitFontSize, 20);
  EXPECT_GT(deck->Values().Counters.FitFontSize, 0);
  EXPECT_GT(Count(Image(), IsDark), 50);
}

}  // namespace
