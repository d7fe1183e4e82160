/*
 * Checks text laid out and drawn along a path, from the point helpers and ellipse paths up to
 * painted pixels. The layout tests compare glyph centres, cell origins and turns with values
 * worked out from the measured glyph widths, so they hold whatever widths the font gives. Two of
 * the drawing tests paint on a white image and bound the distance of the ink from the path; the
 * last counts pure stroke and fill colours. The fixture shares a font, its metrics and a level
 * curve on which distance along the path is simply x minus 50.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <numbers>

#include "GdiTextProbe.h"
#include "platform/GdiFont.h"
#include "platform/GdiTextCurve.h"

using namespace textprobe;

namespace {

constexpr double Pi = std::numbers::pi;

GdiFont CurveArial(int points) {
  GdiFont font;
  font.Name = QStringLiteral("CurveArial");
  font.SetSize(points);
  return font;
}

// Distance from a point to a polyline.
double DistanceToPolyline(QPointF p, const QVector<QPoint>& line) {
  // A line of fewer than two points leaves this huge value, so an upper bound on the distance
  // fails instead of passing by accident.
  double best = 1e300;
  for (qsizetype i = 1; i < line.size(); ++i) {
    const QPointF a = line[i - 1], b = line[i];
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    // Clamping keeps the nearest point on the segment itself: for (0,0)-(10,0) and the point
    // (13,4), t is 1.3, becomes 1, and the distance is 5. Repeated points give a zero length,
    // where t is 0 to avoid dividing by zero.
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = a + t * ab;
    best = std::min(best, std::hypot(p.x() - q.x(), p.y() - q.y()));
  }
  return best;
}

// Angles run from 0 up to 2 Pi, counterclockwise as seen on the screen. Since y grows downward
// there, a target ten pixels higher has a y difference of -10 and must give Pi / 2. Two equal
// points have no direction, and the expected answer for them is also Pi / 2.
TEST(GdiTextCurvePoints, HelpersFollowTheScreenWithYCountedUpward) {
  struct AngleCase {
    QPoint p, q;
    double angle;
  } angles[] = {
      {{0, 0}, {10, 0}, 0},          {{0, 0}, {0, -10}, Pi / 2},  {{0, 0}, {-10, 0}, Pi},
      {{0, 0}, {0, 10}, 3 * Pi / 2}, {{0, 0}, {10, -10}, Pi / 4}, {{0, 0}, {10, 10}, 7 * Pi / 4},
      {{5, 5}, {5, 5}, Pi / 2},
  };
  for (const AngleCase& c : angles) EXPECT_NEAR(SegmentAngle(c.p, c.q), c.angle, 1e-12);

  EXPECT_EQ(MovePoint(QPoint(10, 10), 5, 0), QPoint(15, 10));
  EXPECT_EQ(MovePoint(QPoint(10, 10), 5, Pi / 2), QPoint(10, 5));
  EXPECT_EQ(MovePoint(QPoint(10, 10), 5, Pi), QPoint(5, 10));

  EXPECT_EQ(LerpPoint(QPoint(0, 7), QPoint(10, 7), 0.25), QPoint(2, 7));    // 2.5 rounds to even
  EXPECT_EQ(LerpPoint(QPoint(0, 0), QPoint(10, 20), 2.0), QPoint(20, 40));  // extrapolates
  // A result beyond the int range must stop at its limit, because converting such a double
  // straight to int is undefined.
  EXPECT_EQ(LerpPoint(QPoint(0, 0), QPoint(10, 20), -1e300), QPoint(INT_MIN, INT_MIN));
}

TEST(GdiTextCurvePoints, EllipsePathsStartAtTheTopCentreAndCutToTheArc) {
  const QRect box(0, 0, 200, 100);
  const QVector<QPoint> cw = EllipseTextPath(box, true, 0, 0);
  // Four cubic segments, one per quarter, share their end points: 4 * 3 + 1 = 13. Indices 0, 3, 6,
  // 9 and 12 therefore lie on the ellipse and the others are control points.
  ASSERT_EQ(cw.size(), 13);
  EXPECT_EQ(cw.first(), QPoint(100, 0));
  EXPECT_EQ(cw.last(), QPoint(100, 0));
  EXPECT_EQ(cw[3], QPoint(200, 50));  // clockwise: right side first
  EXPECT_EQ(cw[6], QPoint(100, 100));
  EXPECT_EQ(EllipseTextPath(box, false, 0, 0)[3], QPoint(0, 50));

  struct ArcCase {
    int arc;
    int points;
  } arcs[] = {{0, 13}, {1, 10}, {2, 7}, {3, 4}};
  // Each step of the arc value removes one quarter, which is three points: 13 - 3 * 2 = 7 leaves
  // half the ellipse.
  for (const ArcCase& c : arcs) EXPECT_EQ(EllipseTextPath(box, true, c.arc, 0).size(), c.points);
  EXPECT_EQ(EllipseTextPath(box, true, 1, 0).last(), QPoint(0, 50));
  // One quarter counterclockwise from the top ends at the left side, the same point that three
  // quarters clockwise reach above.
  EXPECT_EQ(EllipseTextPath(box, false, 3, 0).last(), QPoint(0, 50));

  // The inset is clamped to 0..99 percent.
  EXPECT_EQ(EllipseTextPath(box, true, 0, 100), EllipseTextPath(box, true, 0, 99));
  EXPECT_EQ(EllipseTextPath(box, true, 0, -5), EllipseTextPath(box, true, 0, 0));
  // The inset shrinks the ellipse about its centre: half of the radius 100 is 50, so the right
  // side moves from x = 200 to 150.
  EXPECT_EQ(EllipseTextPath(box, true, 0, 50)[3], QPoint(150, 50));
}

class GdiTextCurveTest : public ::testing::Test {
 protected:
  GdiFont font = CurveArial(16);
  // Must stay declared after the font, since members are initialised in order of declaration and
  // this one is built from it.
  GdiFontMetrics metrics{font};
  // A straight level curve 300 pixels long.
  QVector<QPoint> level{{50, 100}, {150, 100}, {250, 100}, {350, 100}};
};

TEST_F(GdiTextCurveTest, CharactersSitEdgeToEdgeOnTheirCentres) {
  const QString text = QStringLiteral("WiW");
  const TCurveTextLayout layout = LayoutTextOnBezier(metrics, level, text, 0, false, false, 0, 0);
  ASSERT_EQ(layout.glyphs.size(), 3);
  EXPECT_EQ(layout.spacing, 0);
  EXPECT_NEAR(layout.pathLength, 300, 0.5);
  int advance = 50;
  for (const TCurveGlyph& g : layout.glyphs) {
    const int h = g.width / 2;  // widths here are even or rounding is within a pixel
    EXPECT_NEAR(g.center.x(), advance + g.width / 2.0, 1.0);
    EXPECT_EQ(g.center.y(), 100);
    // Level text is turned by one degree, never zero.
    EXPECT_EQ(g.degrees, 1);
    // The cell starts half a width back and two thirds of a line up.
    EXPECT_NEAR(g.origin.x(), g.center.x() - h, 1.0);
    // The offset is cut down to a whole number, not rounded: a height of 25 gives 16.67 and so 16.
    EXPECT_EQ(g.origin.y(), 100 - int(2.0 / 3.0 * metrics.Height()));
    advance += g.width;
  }
  // A character space adds to every advance.
  const TCurveTextLayout spaced = LayoutTextOnBezier(metrics, level, text, 0, false, false, 7, 0);
  EXPECT_EQ(spaced.spacing, 7);
  // Two gaps precede the third character, so it moves by 2 * 7 = 14.
  EXPECT_NEAR(spaced.glyphs[2].center.x() - layout.glyphs[2].center.x(), 14, 1.0);
}

TEST_F(GdiTextCurveTest, JustifiedTextSpreadsOverThePath) {
  // One character: at the start with the left layout, in the middle centred.
  const TCurveTextLayout left = LayoutTextOnBezier(metrics, level, QStringLiteral("X"), 0, false, true, 0, 0);
  ASSERT_EQ(left.glyphs.size(), 1);
  // A single character on an open path has no gap to share the spare length, so the spacing has to
  // be 0 and not a division by zero.
  EXPECT_EQ(left.spacing, 0);
  EXPECT_NEAR(left.glyphs[0].center.x(), 50 + left.glyphs[0].width / 2.0, 1.0);
  const TCurveTextLayout centred = LayoutTextOnBezier(metrics, level, QStringLiteral("X"), 0, false, true, 0, 1);
  EXPECT_NEAR(centred.glyphs[0].center.x(), 200, 1.0);

  // Open path: the first and last characters touch its ends.
  const QString text = QStringLiteral("ABCDE");
  const TCurveTextLayout open = LayoutTextOnBezier(metrics, level, text, 0, false, true, 0, 0);
  int sum = 0;
  for (const TCurveGlyph& g : open.glyphs) sum += g.width;
  // Five characters leave four gaps between them, and the length not used by the glyphs is divided
  // among those.
  EXPECT_NEAR(open.spacing, (300.0 - sum) / 4, 0.5);
  EXPECT_NEAR(open.glyphs.last().center.x() + open.glyphs.last().width / 2.0, 350, 2.0);

  // Closed path: the gap after the last character equals the others.
  const TCurveTextLayout closed = LayoutTextOnBezier(metrics, level, text, 0, true, true, 0, 0);
  // The same straight curve serves here, so it is the closed flag and not the shape that adds the
  // fifth gap.
  EXPECT_NEAR(closed.spacing, (300.0 - sum) / 5, 0.5);

  // Longer than the path: negative spacing, characters overlap.
  const TCurveTextLayout crowded =
      LayoutTextOnBezier(metrics, level, QString(60, QLatin1Char('M')), 0, false, true, 0, 0);
  EXPECT_LT(crowded.spacing, 0);
}

TEST_F(GdiTextCurveTest, RightAlignmentEndsAtTheEndPointUpright) {
  const QString text = QStringLiteral("end");
  const TCurveTextLayout layout = LayoutTextOnBezier(metrics, level, text, 0, false, false, 0, 2);
  ASSERT_EQ(layout.glyphs.size(), 3);
  // Laid out backwards: the first glyph placed is the text's last letter.
  EXPECT_EQ(layout.glyphs[0].code, U'd');
  // Placing starts at the path's end, x = 350, and the first glyph's centre lies half its width
  // before it.
  EXPECT_NEAR(layout.glyphs[0].center.x(), 350 - layout.glyphs[0].width / 2.0, 1.0);
  for (const TCurveGlyph& g : layout.glyphs) {
    EXPECT_EQ(g.degrees, 1);
    EXPECT_LT(g.origin.y(), 100);  // cells above the path: upright
  }
}

TEST_F(GdiTextCurveTest, NothingIsLaidOutForEmptyTextOrAMalformedPath) {
  EXPECT_TRUE(LayoutTextOnBezier(metrics, level, QString(), 0, false, true, 0, 0).glyphs.isEmpty());
  // Joined cubic segments need 3n + 1 points, such as 4, 7 or 10; five points make no whole number
  // of segments.
  const QVector<QPoint> five{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
  const TCurveTextLayout bad = LayoutTextOnBezier(metrics, five, QStringLiteral("abc"), 0, false, true, 0, 0);
  EXPECT_TRUE(bad.glyphs.isEmpty());
  EXPECT_EQ(bad.spacing, 0);
  // A path that collapses to a point has no direction.
  const QVector<QPoint> dot(4, QPoint(9, 9));
  EXPECT_TRUE(LayoutTextOnBezier(metrics, dot, QStringLiteral("abc"), 0, false, true, 0, 0).glyphs.isEmpty());
  // The painter is null here, so a box of no size must give spacing 0 without anything being
  // painted.
  EXPECT_EQ(DrawTextOnEllipse(nullptr, font, TGdiTextStyle(), QStringLiteral("abc"), QRect(5, 5, 0, 0), true, true, 0,
                              25, 0, 0, 0, 1),
            0);
  // Huge spacings and extra angles stay finite.
  const TCurveTextLayout far = LayoutTextOnBezier(metrics, level, QStringLiteral("ab"), 1e12, false, false, 1e300, 1);
  EXPECT_EQ(far.glyphs.size(), 2);
}

TEST_F(GdiTextCurveTest, TextOnAnEllipseKeepsItsInkNearTheCurve) {
  const QRect box(20, 20, 260, 260);  // a circle of radius 130 about (150, 150)
  for (bool clockwise : {true, false}) {
    QImage image = WhiteImage(300, 300);
    QPainter painter(&image);
    const double spacing = DrawTextOnEllipse(&painter, font, TGdiTextStyle(), QStringLiteral("ROUND AND ROUND WE GO"),
                                             box, clockwise, true, 0, 0, 0, 0, 0, 1);
    painter.end();
    // The circle is about 817 pixels round, more than the 21 characters take up, so justifying
    // must push them apart.
    EXPECT_GT(spacing, 0);
    int inkPixels = 0;
    int quadrants[4] = {0, 0, 0, 0};
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 300; ++x) {
        if (IsWhite(image.pixel(x, y))) continue;
        ++inkPixels;
        // Adding 0.5 measures from the middle of the pixel. The bound below leaves room for a cell
        // that reaches two thirds of a line to one side of the circle and a third to the other,
        // plus two pixels for corners and smoothing.
        const double r = std::hypot(x + 0.5 - 150, y + 0.5 - 150);
        // Letters stand on the circle: within one line height of it.
        ASSERT_LE(std::abs(r - 130), metrics.Height() + 2) << x << "," << y;
        // The index is 0 top left, 1 top right, 2 bottom left and 3 bottom right; the pixel (200,
        // 40) counts in 1.
        ++quadrants[(x >= 150 ? 1 : 0) + (y >= 150 ? 2 : 0)];
      }
    }
    EXPECT_GT(inkPixels, 200);
    for (int q : quadrants) EXPECT_GT(q, 0);  // justified all the way round
  }
}

TEST_F(GdiTextCurveTest, TextOnABezierFollowsTheCurve) {
  const QPoint p0(20, 200), p1(100, 20), p2(250, 380), p3(380, 150);
  const QVector<QPoint> flat = FlattenBezier({p0, p1, p2, p3});
  ASSERT_GT(flat.size(), 8);
  EXPECT_EQ(flat.first(), p0);
  EXPECT_EQ(flat.last(), p3);

  const TCurveTextLayout layout =
      LayoutTextOnBezier(metrics, {p0, p1, p2, p3}, QStringLiteral("along the curve"), 0, false, true, 0, 0);
  // Blanks are glyphs too: 5 + 1 + 3 + 1 + 5 = 15.
  ASSERT_EQ(layout.glyphs.size(), 15);
  for (const TCurveGlyph& g : layout.glyphs) EXPECT_LE(DistanceToPolyline(g.center, flat), 1.5);

  QImage image = WhiteImage(400, 400);
  QPainter painter(&image);
  DrawTextOnCurve(&painter, font, TGdiTextStyle(), QStringLiteral("along the curve"), p0, p1, p2, p3, true, 0, 0, 0, 0);
  painter.end();
  int ink = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 400; ++x) {
      if (IsWhite(image.pixel(x, y))) continue;
      ++ink;
      ASSERT_LE(DistanceToPolyline(QPointF(x + 0.5, y + 0.5), flat), metrics.Height() + 2) << x << "," << y;
    }
  }
  EXPECT_GT(ink, 100);
}

TEST_F(GdiTextCurveTest, APolylineTurnsTheCharactersAtItsCorners) {
  // Right for 60 pixels, then straight down; repeated points are harmless.
  const QVector<QPoint> corner{{10, 10}, {10, 10}, {70, 10}, {70, 200}};
  const TCurveTextLayout layout =
      LayoutTextOnPolyline(metrics, corner, QStringLiteral("mmmmmmmm"), 0, false, false, 0, 0);
  ASSERT_EQ(layout.glyphs.size(), 8);
  // The legs are 60 and 190 pixels long, and the repeated first point adds nothing.
  EXPECT_NEAR(layout.pathLength, 250, 1e-9);
  for (const TCurveGlyph& g : layout.glyphs) {
    EXPECT_LE(DistanceToPolyline(g.center, corner), 1.0);
    // Glyphs within about ten pixels of the corner match neither condition, so their turn is left
    // open. Downward text reports -90, the direction for which SegmentAngle gives 3 * Pi / 2.
    if (g.center.y() > 20) {  // written downwards
      EXPECT_EQ(g.degrees, -90);
    }
    if (g.center.x() < 60) {
      EXPECT_EQ(g.degrees, 1);
    }
  }
}

TEST_F(GdiTextCurveTest, OutlinedCharactersAreStrokedAndFilledWithTheBrush) {
  GdiFont big = CurveArial(48);
  TGdiTextStyle style;
  style.color = RGBColor(0, 0, 0);
  style.brushColor = RGBColor(255, 0, 0);
  // The filled pass has to come first: the style is shared by both passes, and the second one
  // clears its brush colour for good.
  for (bool filled : {true, false}) {
    if (!filled) style.brushColor = clNone;
    QImage image = WhiteImage(120, 120);
    QPainter painter(&image);
    DrawRotatedChar(painter, GdiFontMetrics(big), style, QPoint(60, 60), U'O', 0, 3, -20, -40);
    painter.end();
    // Only exact colours count, so blended edge pixels are neither red nor black. The stroke must
    // show in both passes, the red only while there is a brush colour.
    const int red = CountPixels(image, image.rect(), [](QRgb p) { return (p & 0xFFFFFF) == 0xFF0000u; });
    const int black = CountPixels(image, image.rect(), [](QRgb p) { return (p & 0xFFFFFF) == 0u; });
    EXPECT_GT(black, 0);
    EXPECT_EQ(red > 0, filled);
  }
}

}  // namespace
