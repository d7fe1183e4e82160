#include <gtest/gtest.h>

#include <QImage>
#include <QPainterPath>
#include <functional>
#include <thread>

#include "platform/GdiCanvas.h"

namespace {

constexpr TColor kRed = RGBColor(255, 0, 0);
constexpr TColor kBlue = RGBColor(0, 0, 255);
constexpr TColor kGreen = RGBColor(0, 255, 0);

// A picture of four pixels, row by row red, green, blue and black.
QImage Swatch(int w, int h) {
  const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0, 0, 0)};
  QImage picture(w, h, QImage::Format_RGB32);
  for (int i = 0; i < 4; ++i) picture.setPixel(i % w, i / w, colours[i]);
  return picture;
}

// A white 64 x 64 card with a canvas on it: black 1 pixel pen, red brush.
class GdiCanvasTest : public testing::Test {
 protected:
  void SetUp() override {
    image = QImage(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    canvas.SetTarget(&image);
    canvas.SetBrushColor(kRed);
  }
  TColor At(int x, int y) const { return canvas.Pixel(x, y); }
  bool Painted(int x, int y) const { return At(x, y) != clWhite; }
  // First and last painted pixel of a row (or column); -1, -1 when none.
  std::pair<int, int> Extent(int index, bool row) const {
    int first = -1, last = -1;
    for (int i = 0; i < (row ? image.width() : image.height()); ++i)
      if (row ? Painted(i, index) : Painted(index, i)) {
        if (first < 0) first = i;
        last = i;
      }
    return {first, last};
  }
  std::pair<int, int> RowExtent(int y) const { return Extent(y, true); }
  std::pair<int, int> ColumnExtent(int x) const { return Extent(x, false); }
  int CountColor(TColor c) const {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += At(x, y) == c;
    return n;
  }
  // Lengths of the alternating painted and unpainted runs of row y from x0 on.
  std::vector<int> Runs(int y, int x0, int x1) const {
    std::vector<int> runs;
    bool on = Painted(x0, y);
    int len = 0;
    for (int x = x0; x <= x1; ++x) {
      if (Painted(x, y) == on) {
        ++len;
      } else {
        runs.push_back(len);
        on = !on;
        len = 1;
      }
    }
    runs.push_back(len);
    return runs;
  }
  void NoPen() { canvas.SetPen(TGdiPen::Cosmetic(clBlack, 1, TPenStyle::Clear)); }

  QImage image;
  GdiCanvas canvas;
};

TEST_F(GdiCanvasTest, RectangleCoversLeftTopButNotRightBottom) {
  canvas.Rectangle(10, 10, 20, 20);
  EXPECT_EQ(RowExtent(15), std::make_pair(10, 19));
  EXPECT_EQ(ColumnExtent(15), std::make_pair(10, 19));
  EXPECT_EQ(At(20, 15), clWhite);
  EXPECT_EQ(At(15, 20), clWhite);
  // Outline in the pen colour, everything inside it in the brush colour.
  EXPECT_EQ(At(10, 10), clBlack);
  EXPECT_EQ(At(19, 19), clBlack);
  EXPECT_EQ(At(11, 11), kRed);
  EXPECT_EQ(At(18, 18), kRed);
  EXPECT_EQ(CountColor(kRed), 8 * 8);
  // Corners given in the other order draw the same rectangle.
  QImage first = image;
  image.fill(Qt::white);
  canvas.Rectangle(20, 20, 10, 10);
  EXPECT_EQ(image, first);
}

TEST_F(GdiCanvasTest, BoxedShapesStayInsideTheirBox) {
  struct Case {
    const char* name;
    std::function<void(GdiCanvas&)> draw;
    int slack;  // curves may differ by a pixel from the platform's rasteriser
  } cases[] = {
      {"Rectangle", [](GdiCanvas& c) { c.Rectangle(10, 12, 41, 33); }, 0},
      {"Ellipse", [](GdiCanvas& c) { c.Ellipse(10, 12, 41, 33); }, 1},
      {"RoundRect", [](GdiCanvas& c) { c.RoundRect(10, 12, 41, 33, 12, 8); }, 1},
      {"Pie", [](GdiCanvas& c) { c.Pie(10, 12, 41, 33, 0, 0, 0, 0); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image.fill(Qt::white);
    c.draw(canvas);
    const auto row = RowExtent(22);
    const auto col = ColumnExtent(25);
    EXPECT_NEAR(row.first, 10, c.slack);
    EXPECT_NEAR(row.second, 40, c.slack);
    EXPECT_NEAR(col.first, 12, c.slack);
    EXPECT_NEAR(col.second, 32, c.slack);
    EXPECT_EQ(At(41, 22), clWhite);
    EXPECT_EQ(At(25, 33), clWhite);
    EXPECT_EQ(At(30, 25), kRed);
  }
}

TEST_F(GdiCanvasTest, EllipseIsSymmetricAndRoundRectKeepsStraightSides) {
  canvas.Ellipse(10, 10, 30, 24);
  for (int y = 10; y < 24; ++y) {
    const auto top = RowExtent(y), bottom = RowExtent(10 + 23 - y);
    EXPECT_EQ(top.first + top.second, 10 + 29) << "row " << y;  // mirrored left to right
    EXPECT_EQ(top, bottom) << "row " << y;                      // and top to bottom
  }
  EXPECT_EQ(At(10, 10), clWhite);  // corners are cut
  EXPECT_EQ(At(29, 23), clWhite);

  image.fill(Qt::white);
  canvas.RoundRect(10, 10, 50, 40, 20, 10);
  EXPECT_EQ(At(10, 10), clWhite);
  EXPECT_EQ(At(30, 10), clBlack);  // straight top side between the corner ellipses
  EXPECT_EQ(At(10, 25), clBlack);  // straight left side
  EXPECT_EQ(At(21, 10), clBlack);
  EXPECT_EQ(At(14, 10), clWhite);  // still in the rounded corner
}

TEST_F(GdiCanvasTest, ShapeWithoutPenLosesRightAndBottomEdge) {
  NoPen();
  canvas.Rectangle(10, 10, 20, 20);
  EXPECT_EQ(RowExtent(15), std::make_pair(10, 18));
  EXPECT_EQ(ColumnExtent(15), std::make_pair(10, 18));
  EXPECT_EQ(CountColor(kRed), 9 * 9);
}

TEST_F(GdiCanvasTest, PenWidthIsInPixelsAndZeroMeansOne) {
  struct Case {
    int width;
    int rows;
  } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    image.fill(Qt::white);
    canvas.SetPen(TGdiPen::Cosmetic(clBlack, c.width));
    canvas.MoveTo(10, 30);
    canvas.LineTo(50, 30);
    // A horizontal line is exactly as thick as the pen, centred on its row.
    EXPECT_EQ(ColumnExtent(30), std::make_pair(30 - c.rows / 2, 30 - c.rows / 2 + c.rows - 1));
  }
}

TEST_F(GdiCanvasTest, HollowBrushLeavesTheInterior) {
  image.fill(QColor(0, 0, 255));
  canvas.SetBrushStyle(TBrushStyle::Clear);
  canvas.Rectangle(4, 4, 20, 20);
  canvas.Ellipse(24, 4, 44, 20);
  canvas.Polygon({QPoint(4, 30), QPoint(20, 30), QPoint(12, 50)});
  canvas.Pie(24, 30, 44, 50, 44, 40, 34, 30);
  for (const QPoint& inside : {QPoint(12, 12), QPoint(34, 12), QPoint(12, 36), QPoint(38, 36)})
    EXPECT_EQ(At(inside.x(), inside.y()), kBlue) << inside.x() << "," << inside.y();
  EXPECT_EQ(At(4, 12), clBlack);
  EXPECT_EQ(At(24, 12), clBlack);
}

TEST_F(GdiCanvasTest, StarPolygonFillsByTheFillMode) {
  // A five-pointed star drawn in one stroke: its centre is crossed twice.
  const QVector<QPoint> star{QPoint(32, 4), QPoint(49, 58), QPoint(4, 24), QPoint(60, 24), QPoint(15, 58)};
  canvas.Polygon(star);
  EXPECT_EQ(canvas.PolyFillMode(), TPolyFillMode::Alternate);
  EXPECT_EQ(At(32, 36), clWhite);  // centre: inside twice, so outside by odd-even
  EXPECT_EQ(At(32, 14), kRed);     // a point of the star
  image.fill(Qt::white);
  canvas.SetPolyFillMode(TPolyFillMode::Winding);
  canvas.Polygon(star);
  EXPECT_EQ(At(32, 36), kRed);
  EXPECT_EQ(At(32, 14), kRed);
}

TEST_F(GdiCanvasTest, LineToLeavesOutItsLastPixel) {
  const QPoint from(30, 30);
  QVector<QPoint> ends;  // every direction and slope within a few pixels
  for (int dy = -9; dy <= 9; ++dy)
    for (int dx = -9; dx <= 9; ++dx)
      if (dx || dy) ends.append(from + QPoint(dx, dy));
  ends.append(QPoint(62, 40));
  for (const QPoint& to : ends) {
    SCOPED_TRACE(testing::Message() << to.x() << "," << to.y());
    image.fill(Qt::white);
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
    EXPECT_EQ(canvas.PenPos(), to);
    EXPECT_EQ(At(from.x(), from.y()), clBlack);
    EXPECT_EQ(At(to.x(), to.y()), clWhite);
    EXPECT_EQ(CountColor(clBlack), std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())));
    // The line back covers the same pixels: only the left-out end swaps.
    QImage forth = image;
    forth.setPixel(to, qRgb(0, 0, 0));
    image.fill(Qt::white);
    canvas.MoveTo(to.x(), to.y());
    canvas.LineTo(from.x(), from.y());
    image.setPixel(from, qRgb(0, 0, 0));
    EXPECT_EQ(image, forth);
  }
}

TEST_F(GdiCanvasTest, PolylinePaintsEveryCornerOnceButNotTheEnd) {
  canvas.Polyline({QPoint(10, 10), QPoint(30, 10), QPoint(30, 30), QPoint(10, 30)});
  EXPECT_EQ(At(10, 10), clBlack);
  EXPECT_EQ(At(30, 10), clBlack);
  EXPECT_EQ(At(30, 30), clBlack);
  EXPECT_EQ(At(10, 30), clWhite);
  EXPECT_EQ(CountColor(clBlack), 60);
  // A closed polygon's outline has no gap.
  image.fill(Qt::white);
  NoPen();
  canvas.SetPen(TGdiPen::Cosmetic(clBlack));
  canvas.SetBrushStyle(TBrushStyle::Clear);
  canvas.Polygon({QPoint(10, 10), QPoint(30, 10), QPoint(30, 30), QPoint(10, 30)});
  EXPECT_EQ(CountColor(clBlack), 80);
}

TEST_F(GdiCanvasTest, DashLengthsAreInPixels) {
  struct Case {
    const char* name;
    TGdiPen pen;
    std::vector<int> runs;  // painted, gap, painted, ... along the line's middle row from x = 2
  } cases[] = {
      {"cosmetic dash", TGdiPen::Cosmetic(clBlack, 1, TPenStyle::Dash), {18, 6, 18, 6}},
      {"cosmetic dot", TGdiPen::Cosmetic(clBlack, 1, TPenStyle::Dot), {3, 3, 3, 3}},
      {"user 4 2",
       TGdiPen::Geometric(clBlack, 1, TPenStyle::UserStyle, TPenCap::Flat, TPenJoin::Round, {4, 2}),
       {4, 2, 4, 2}},
      {"odd pattern repeats swapped",
       TGdiPen::Geometric(clBlack, 1, TPenStyle::UserStyle, TPenCap::Flat, TPenJoin::Round, {4, 2, 1}),
       {4, 2, 1, 4, 2, 1, 4}},
      {"user 6 3 at width 3",
       TGdiPen::Geometric(clBlack, 3, TPenStyle::UserStyle, TPenCap::Flat, TPenJoin::Round, {6, 3}),
       {6, 3, 6, 3}},
      {"geometric dash at width 4, flat",
       TGdiPen::Geometric(clBlack, 4, TPenStyle::Dash, TPenCap::Flat, TPenJoin::Round),
       {12, 4, 12, 4}},
      // Square ends reach half the width past each mark: the mark was shortened for them.
      {"geometric dash at width 4, square",
       TGdiPen::Geometric(clBlack, 4, TPenStyle::Dash, TPenCap::Square, TPenJoin::Round),
       {10, 4, 12, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image.fill(Qt::white);
    canvas.SetPen(c.pen);
    canvas.MoveTo(2, 30);
    canvas.LineTo(62, 30);
    const std::vector<int> runs = Runs(30, 2, 61);
    ASSERT_GE(runs.size(), c.runs.size());
    EXPECT_EQ(std::vector<int>(runs.begin(), runs.begin() + c.runs.size()), c.runs);
  }
}

TEST_F(GdiCanvasTest, EmptyOrZeroDashPatternDrawsSolid) {
  for (const QVector<quint32>& dashes : {QVector<quint32>{}, QVector<quint32>{0, 0}, QVector<quint32>{0}}) {
    for (int width : {1, 3}) {
      SCOPED_TRACE(testing::Message() << dashes.size() << " entries, width " << width);
      image.fill(Qt::white);
      canvas.SetPen(TGdiPen::Geometric(clBlack, width, TPenStyle::UserStyle, TPenCap::Flat, TPenJoin::Round, dashes));
      canvas.MoveTo(2, 30);
      canvas.LineTo(62, 30);
      EXPECT_EQ(Runs(30, 2, 61), std::vector<int>{60});
    }
  }
}

TEST_F(GdiCanvasTest, WideDotsAreRoundAndDashGapsFollowTheBackground) {
  // Round dots of a geometric pen: marks of no length, one pen width apart.
  canvas.SetPen(TGdiPen::Geometric(clBlack, 4, TPenStyle::Dot, TPenCap::Round, TPenJoin::Round));
  canvas.MoveTo(10, 30);
  canvas.LineTo(60, 30);
  EXPECT_EQ(At(10, 30), clBlack);
  EXPECT_EQ(At(18, 30), clBlack);  // every 2 widths
  EXPECT_EQ(At(14, 30), clWhite);
  EXPECT_EQ(ColumnExtent(10).second - ColumnExtent(10).first + 1, 4);

  // A plain dashed pen fills its gaps with the background colour only in Opaque mode.
  for (TBkMode mode : {TBkMode::Transparent, TBkMode::Opaque}) {
    image.fill(QColor(0, 0, 255));
    canvas.SetBkMode(mode);
    canvas.SetBkColor(kGreen);
    canvas.SetPen(TGdiPen::Cosmetic(clBlack, 1, TPenStyle::Dash));
    canvas.MoveTo(2, 10);
    canvas.LineTo(40, 10);
    EXPECT_EQ(At(22, 10), mode == TBkMode::Opaque ? kGreen : kBlue);
  }
}

TEST_F(GdiCanvasTest, CapsAndJoinsOfGeometricPens) {
  struct Case {
    TPenCap cap;
    int left, right;  // extent of a line from 20 to 40 with a 6 pixel pen
  } caps[] = {{TPenCap::Flat, 20, 39}, {TPenCap::Square, 17, 42}, {TPenCap::Round, 17, 42}};
  for (const Case& c : caps) {
    SCOPED_TRACE(int(c.cap));
    image.fill(Qt::white);
    canvas.SetPen(TGdiPen::Geometric(clBlack, 6, TPenStyle::Solid, c.cap, TPenJoin::Round));
    canvas.MoveTo(20, 30);
    canvas.LineTo(40, 30);
    EXPECT_NEAR(RowExtent(30).first, c.left, 1);
    EXPECT_NEAR(RowExtent(30).second, c.right, 1);
  }
  // Only a mitred corner fills the outer corner of a thick rectangle.
  struct Join {
    TPenJoin join;
    bool corner;
  } joins[] = {{TPenJoin::Miter, true}, {TPenJoin::Bevel, false}, {TPenJoin::Round, false}};
  for (const Join& j : joins) {
    SCOPED_TRACE(int(j.join));
    image.fill(Qt::white);
    canvas.SetPen(TGdiPen::Geometric(clBlack, 7, TPenStyle::Solid, TPenCap::Flat, j.join));
    canvas.Rectangle(20, 20, 41, 41);
    EXPECT_EQ(At(17, 17) == clBlack, j.corner);
    EXPECT_EQ(At(17, 30), clBlack);
    EXPECT_EQ(At(30, 30), kRed);
  }
}

TEST_F(GdiCanvasTest, InsideFramePenStaysInsideTheBox) {
  canvas.SetPen(TGdiPen::Geometric(clBlack, 6, TPenStyle::InsideFrame, TPenCap::Round, TPenJoin::Miter));
  canvas.Rectangle(10, 10, 40, 40);
  EXPECT_EQ(RowExtent(25), std::make_pair(10, 39));
  EXPECT_EQ(ColumnExtent(25), std::make_pair(10, 39));
  image.fill(Qt::white);
  canvas.SetPen(TGdiPen::Geometric(clBlack, 6, TPenStyle::Solid, TPenCap::Round, TPenJoin::Miter));
  canvas.Rectangle(10, 10, 40, 40);
  EXPECT_EQ(RowExtent(25), std::make_pair(7, 41));
}

TEST_F(GdiCanvasTest, HatchRepeatsEveryEightPixelsFromTheBrushOrigin) {
  const TBrushStyle hatches[] = {TBrushStyle::Horizontal, TBrushStyle::Vertical, TBrushStyle::FDiagonal,
                                 TBrushStyle::BDiagonal,  TBrushStyle::Cross,    TBrushStyle::DiagCross};
  for (TBrushStyle style : hatches) {
    SCOPED_TRACE(int(style));
    image.fill(QColor(0, 0, 255));
    canvas.SetBrushStyle(style);
    canvas.SetBrushColor(clBlack);
    canvas.SetBrushOrigin(3, 5);
    canvas.FillRect(0, 0, 64, 64);
    QImage atOrigin = image;
    int marked = 0;
    for (int y = 0; y < 56; ++y)
      for (int x = 0; x < 56; ++x) {
        ASSERT_EQ(At(x, y), At(x + 8, y)) << x << "," << y;
        ASSERT_EQ(At(x, y), At(x, y + 8)) << x << "," << y;
        ASSERT_TRUE(At(x, y) == clBlack || At(x, y) == kBlue);  // gaps left as they were
        marked += At(x, y) == clBlack;
      }
    EXPECT_GT(marked, 0);
    // The tile moves with the origin.
    image.fill(QColor(0, 0, 255));
    canvas.SetBrushOrigin(4, 6);
    canvas.FillRect(0, 0, 64, 64);
    for (int y = 0; y < 63; ++y)
      for (int x = 0; x < 63; ++x) ASSERT_EQ(At(x + 1, y + 1), QRgbToColor(atOrigin.pixel(x, y))) << x << "," << y;
  }
  // The lines sit where the platform puts them within the tile.
  image.fill(Qt::white);
  canvas.SetBrushOrigin(0, 0);
  canvas.SetBrushStyle(TBrushStyle::Horizontal);
  canvas.FillRect(0, 0, 8, 8);
  EXPECT_EQ(ColumnExtent(0), std::make_pair(3, 3));
  image.fill(Qt::white);
  canvas.SetBrushStyle(TBrushStyle::FDiagonal);
  canvas.FillRect(0, 0, 8, 8);
  EXPECT_EQ(At(0, 0), clBlack);
  EXPECT_EQ(At(7, 7), clBlack);
  EXPECT_EQ(At(7, 0), clWhite);

  // In Opaque mode the gaps take the background colour.
  canvas.SetBkMode(TBkMode::Opaque);
  canvas.SetBkColor(kGreen);
  canvas.FillRect(0, 0, 8, 8);
  EXPECT_EQ(At(7, 0), kGreen);
}

TEST_F(GdiCanvasTest, BrushPictureTilesFromTheOrigin) {
  canvas.SetBrushBitmap(Swatch(2, 2));
  canvas.SetBrushOrigin(11, 21);
  NoPen();
  canvas.Rectangle(10, 20, 30, 40);
  EXPECT_EQ(At(11, 21), kRed);
  EXPECT_EQ(At(12, 21), kGreen);
  EXPECT_EQ(At(13, 23), kRed);
  EXPECT_EQ(At(10, 20), clBlack);
  // Choosing a style drops the picture.
  canvas.SetBrushStyle(TBrushStyle::Solid);
  EXPECT_TRUE(canvas.Brush().bitmap.isNull());
}

TEST_F(GdiCanvasTest, PieCoversTheSliceBetweenItsRadialDirections) {
  // Box 10..49, centre (30, 30); rays east (50, 30) and north (30, 10).
  struct Case {
    const char* name;
    QPoint from, to;
    bool upperRight, others;
  } cases[] = {
      {"east to north: the upper right quarter", {50, 30}, {30, 10}, true, false},
      {"north to east: all but that quarter", {30, 10}, {50, 30}, false, true},
      {"equal rays: the whole ellipse", {50, 30}, {50, 30}, true, true},
      // A ray is a direction: a far point on it gives the same slice.
      {"far points on the same rays", {90, 30}, {30, -100}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image.fill(Qt::white);
    canvas.Pie(10, 10, 50, 50, c.from.x(), c.from.y(), c.to.x(), c.to.y());
    EXPECT_EQ(At(40, 20) == kRed, c.upperRight);
    EXPECT_EQ(At(20, 20) == kRed, c.others);
    EXPECT_EQ(At(20, 40) == kRed, c.others);
    EXPECT_EQ(At(40, 40) == kRed, c.others);
  }
  // The arc alone: pen only, on the outline of that quarter.
  image.fill(Qt::white);
  canvas.Arc(10, 10, 50, 50, 50, 30, 30, 10);
  EXPECT_EQ(CountColor(kRed), 0);
  EXPECT_EQ(At(49, 29), clBlack);
  EXPECT_EQ(At(10, 30), clWhite);
  EXPECT_EQ(At(30, 49), clWhite);
  for (int y = 31; y < 64; ++y) EXPECT_EQ(RowExtent(y).first, -1) << y;
  // The chord closes the arc with a straight line: the filled part is a segment.
  image.fill(Qt::white);
  canvas.Chord(10, 10, 50, 50, 50, 30, 30, 10);
  EXPECT_EQ(At(42, 20), kRed);
  EXPECT_EQ(At(33, 27), clWhite);
}

TEST_F(GdiCanvasTest, RectFillsAndRegionsUseTheBrushOnly) {
  canvas.FillRect(10, 10, 20, 14);
  EXPECT_EQ(RowExtent(12), std::make_pair(10, 19));
  EXPECT_EQ(ColumnExtent(15), std::make_pair(10, 13));
  EXPECT_EQ(CountColor(clBlack), 0);
  image.fill(Qt::white);
  canvas.FrameRect(10, 10, 20, 20);
  EXPECT_EQ(CountColor(kRed), 36);
  EXPECT_EQ(At(19, 19), kRed);
  EXPECT_EQ(At(15, 15), clWhite);
  // A polygon region holds the pixels its fill would cover, without the pen.
  image.fill(Qt::white);
  const QRegion triangle =
      canvas.CreatePolygonRgn({QPoint(10, 10), QPoint(30, 10), QPoint(10, 30)}, TPolyFillMode::Alternate);
  canvas.FillRgn(triangle);
  EXPECT_EQ(RowExtent(10), std::make_pair(10, 29));
  EXPECT_EQ(ColumnExtent(10), std::make_pair(10, 29));
  EXPECT_TRUE(canvas.CreateRoundRectRgn(10, 10, 40, 40, 12, 12).contains(QPoint(20, 10)));
  EXPECT_FALSE(canvas.CreateRoundRectRgn(10, 10, 40, 40, 12, 12).contains(QPoint(10, 10)));
  // Single pixels respect the clip.
  canvas.IntersectClipRect(0, 0, 5, 5);
  canvas.SetPixel(2, 2, kBlue);
  canvas.SetPixel(6, 2, kBlue);
  EXPECT_EQ(At(2, 2), kBlue);
  EXPECT_EQ(At(6, 2), clWhite);
}

TEST_F(GdiCanvasTest, FloodFillsByBorderOrBySurface) {
  canvas.SetBrushStyle(TBrushStyle::Clear);
  canvas.Rectangle(10, 10, 30, 30);
  canvas.SetBrushStyle(TBrushStyle::Solid);
  canvas.SetBrushColor(kRed);
  EXPECT_TRUE(canvas.FloodFill(20, 20, clBlack, TFloodFillType::Border));
  EXPECT_EQ(CountColor(kRed), 18 * 18);
  EXPECT_EQ(At(5, 5), clWhite);
  // Surface: the connected pixels of one colour.
  canvas.SetBrushColor(kBlue);
  EXPECT_TRUE(canvas.FloodFill(5, 5, clWhite, TFloodFillType::Surface));
  EXPECT_EQ(At(5, 5), kBlue);
  EXPECT_EQ(At(63, 63), kBlue);
  EXPECT_EQ(CountColor(kRed), 18 * 18);
  // Nothing to fill: a seed on the border colour, outside the bitmap, or of another colour.
  EXPECT_FALSE(canvas.FloodFill(10, 10, clBlack, TFloodFillType::Border));
  EXPECT_FALSE(canvas.FloodFill(-1, 5, clBlack, TFloodFillType::Border));
  EXPECT_FALSE(canvas.FloodFill(20, 20, clWhite, TFloodFillType::Surface));
  // The clip stops a flood like a border.
  canvas.IntersectClipRect(0, 0, 20, 64);
  canvas.SetBrushColor(kGreen);
  EXPECT_TRUE(canvas.FloodFill(15, 20, kRed, TFloodFillType::Surface));
  EXPECT_EQ(At(19, 20), kGreen);
  EXPECT_EQ(At(20, 20), kRed);
}

TEST_F(GdiCanvasTest, ClipLimitsDrawingAndSaveDcRestoresIt) {
  const int saved = canvas.SaveDC();
  EXPECT_EQ(saved, 1);
  canvas.IntersectClipRect(20, 0, 64, 64);
  canvas.SetPen(TGdiPen::Cosmetic(kBlue, 3));
  canvas.Rectangle(10, 10, 30, 30);
  EXPECT_EQ(RowExtent(20), std::make_pair(20, 30));
  EXPECT_TRUE(canvas.HasClip());
  EXPECT_TRUE(canvas.RestoreDC(-1));
  EXPECT_FALSE(canvas.HasClip());
  EXPECT_EQ(canvas.Pen(), TGdiPen::Cosmetic(clBlack));
  EXPECT_FALSE(canvas.RestoreDC(-1));  // nothing left to restore
  canvas.Rectangle(40, 40, 50, 50);
  EXPECT_EQ(At(40, 45), clBlack);
  // Clip regions combine with the current clip.
  canvas.SelectClipRgn(canvas.CreateRectRgn(0, 0, 32, 64));
  canvas.ExtSelectClipRgn(canvas.CreateRectRgn(0, 0, 64, 32), TRegionMode::And);
  EXPECT_EQ(canvas.ClipRegion(), QRegion(0, 0, 32, 32));
  canvas.ExtSelectClipRgn(canvas.CreateEllipticRgn(40, 40, 60, 60), TRegionMode::Or);
  EXPECT_TRUE(canvas.ClipRegion().contains(QPoint(50, 50)));
  EXPECT_FALSE(canvas.ClipRegion().contains(QPoint(41, 41)));
  canvas.RemoveClip();
  EXPECT_EQ(canvas.ClipRegion(), QRegion(0, 0, 64, 64));
}

TEST_F(GdiCanvasTest, PathsRecordInsteadOfDrawing) {
  canvas.BeginPath();
  canvas.MoveTo(10, 10);
  canvas.LineTo(40, 10);
  canvas.LineTo(40, 40);
  canvas.CloseFigure();
  canvas.PolyBezier({QPoint(10, 50), QPoint(20, 60), QPoint(30, 40), QPoint(40, 50)});
  canvas.EndPath();
  EXPECT_EQ(CountColor(clWhite), 64 * 64);  // nothing drawn yet
  const QVector<TPathPoint> path = canvas.GetPath();
  ASSERT_EQ(path.size(), 7);
  EXPECT_EQ(path[0], (TPathPoint{QPoint(10, 10), TPathPoint::MoveTo}));
  EXPECT_EQ(path[2], (TPathPoint{QPoint(40, 40), TPathPoint::LineTo | TPathPoint::CloseFigure}));
  EXPECT_EQ(path[4].type, TPathPoint::BezierTo);
  canvas.FlattenPath();
  const QVector<TPathPoint> flat = canvas.GetPath();
  EXPECT_GT(flat.size(), 7);
  for (int i = 4; i < flat.size(); ++i) EXPECT_EQ(flat[i].type, TPathPoint::LineTo);
  EXPECT_EQ(flat.last().point, QPoint(40, 50));

  canvas.StrokeAndFillPath();
  EXPECT_EQ(At(35, 15), kRed);              // inside the triangle
  EXPECT_EQ(At(25, 10), clBlack);           // its outline
  EXPECT_EQ(At(10, 50), clBlack);           // the curve
  EXPECT_TRUE(canvas.GetPath().isEmpty());  // used up
}

TEST_F(GdiCanvasTest, ClipPathAndTextOutlinesLimitTheFill) {
  canvas.BeginPath();
  canvas.Ellipse(10, 10, 50, 50);
  canvas.EndPath();
  EXPECT_TRUE(canvas.SelectClipPath(TRegionMode::Copy));
  NoPen();
  canvas.FillRect(0, 0, 64, 64);
  EXPECT_EQ(At(30, 30), kRed);
  EXPECT_EQ(At(11, 11), clWhite);
  EXPECT_EQ(At(5, 30), clWhite);
  canvas.RemoveClip();

  // Outlines in Qt's pixel-square coordinates fill the pixels Qt would fill.
  image.fill(Qt::white);
  QPainterPath square;
  square.addRect(5, 5, 10, 10);
  canvas.BeginPath();
  canvas.AddQtPath(square);
  canvas.EndPath();
  const QRegion region = canvas.PathToRegion();
  EXPECT_EQ(region, QRegion(5, 5, 10, 10));
}

TEST_F(GdiCanvasTest, CopyRectStretchesAndMirrors) {
  const QImage source = Swatch(4, 1);
  canvas.Draw(10, 10, source);
  EXPECT_EQ(At(10, 10), kRed);
  EXPECT_EQ(At(13, 10), clBlack);
  EXPECT_EQ(At(14, 10), clWhite);
  canvas.CopyRect(10, 20, 14, 21, source, 4, 0, 0, 1);  // source given right to left
  EXPECT_EQ(At(10, 20), clBlack);
  EXPECT_EQ(At(13, 20), kRed);
  canvas.StretchDraw(10, 30, 18, 32, source);
  EXPECT_EQ(At(10, 31), kRed);
  EXPECT_EQ(At(11, 31), kRed);
  EXPECT_EQ(At(12, 30), kGreen);
  EXPECT_EQ(At(17, 31), clBlack);
  EXPECT_EQ(At(18, 31), clWhite);
  // A source box reaching past the picture copies only the picture's part.
  canvas.CopyRect(10, 40, 18, 41, source, -4, 0, 4, 1);
  EXPECT_EQ(At(13, 40), clWhite);
  EXPECT_EQ(At(14, 40), kRed);
  EXPECT_EQ(At(17, 40), clBlack);
}

TEST_F(GdiCanvasTest, ArgbTargetsGetOpaqueDrawing) {
  QImage argb(32, 32, QImage::Format_ARGB32);
  argb.fill(Qt::transparent);
  GdiCanvas c(&argb);
  c.SetBrushColor(kRed);
  c.Rectangle(4, 4, 20, 20);
  EXPECT_EQ(argb.pixel(10, 10), qRgba(255, 0, 0, 255));
  EXPECT_EQ(qAlpha(argb.pixel(4, 10)), 255);
  EXPECT_EQ(qAlpha(argb.pixel(25, 25)), 0);
  EXPECT_EQ(c.Pixel(10, 10), kRed);
  // A transparent hatch leaves its gaps as they were, alpha included.
  c.SetBrushStyle(TBrushStyle::Horizontal);
  c.FillRect(20, 0, 32, 8);
  EXPECT_EQ(qAlpha(argb.pixel(25, 3)), 255);
  EXPECT_EQ(qAlpha(argb.pixel(25, 2)), 0);
}

// A round wide pen is written straight into 32-bit pixels when nothing
// clips it: the same pixels as through the painter, which a clip over the
// whole bitmap still takes, and a copy of the bitmap held elsewhere keeps
// its own.
TEST(GdiCanvasWidePen, StraightIntoThePixelsAsThroughThePainter) {
  const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                                    QImage::Format_RGB888};
  const std::function<void(GdiCanvas&)> shapes[] = {
      [](GdiCanvas& c) { c.RoundRect(3, 4, 60, 58, 20, 14); },
      [](GdiCanvas& c) { c.Ellipse(-10, 5, 40, 70); },
      [](GdiCanvas& c) {
        c.Polyline({QPoint(-5, 2), QPoint(30, 61), QPoint(70, 10), QPoint(31, 32)});
      },
      [](GdiCanvas& c) {
        c.Polyline({QPoint(20, 20), QPoint(20, 20)});
      },
  };
  for (const QImage::Format format : formats)
    for (size_t shape = 0; shape < std::size(shapes); ++shape)
      for (const TColor pen : {clBlack, RGBColor(10, 200, 30)}) {
        SCOPED_TRACE(testing::Message() << "format " << int(format) << ", shape " << shape << ", pen " << pen.value);
        QImage direct(64, 64, format);
        direct.fill(QColor(250, 240, 230, 120));
        QImage painted = direct.copy();
        const QImage before = direct.copy();
        const QImage held = direct;
        for (QImage* target : {&direct, &painted}) {
          GdiCanvas c(target);
          c.SetBrushStyle(TBrushStyle::Clear);
          c.SetPen(TGdiPen::Geometric(pen, 7, TPenStyle::Solid, TPenCap::Round, TPenJoin::Round));
          if (target == &painted) c.SelectClipRgn(QRegion(0, 0, 64, 64));
          shapes[shape](c);
        }
        EXPECT_EQ(direct, painted);
        EXPECT_NE(direct, held);
        EXPECT_EQ(held, before);
      }
}

TEST(GdiCanvasWidePen, ARepeatedStrokeIsDrawnAsAFirstOne) {
  // Strokes that share all but one of the things that decide their pixels,
  // drawn one after another on this thread (where wide strokes are kept),
  // each against the same stroke drawn first on a thread of its own.
  struct Stroke {
    QSize bitmap;
    TGdiPen pen;
    std::function<void(GdiCanvas&)> draw;
  };
  const auto roundPen = [](int width, TPenStyle style = TPenStyle::Solid, TPenCap cap = TPenCap::Round) {
    return TGdiPen::Geometric(clBlack, width, style, cap, TPenJoin::Round);
  };
  const auto frame = [](GdiCanvas& c) { c.RoundRect(3, 4, 60, 58, 20, 14); };
  const auto open = [](GdiCanvas& c) { c.Polyline({QPoint(5, 5), QPoint(50, 40), QPoint(10, 60)}); };
  const Stroke strokes[] = {
      {QSize(64, 64), roundPen(7), frame},
      {QSize(64, 64), roundPen(7), frame},  // the same again
      {QSize(64, 64), roundPen(8), frame},
      {QSize(64, 40), roundPen(7), frame},
      {QSize(64, 64), roundPen(7), [](GdiCanvas& c) { c.RoundRect(3, 4, 61, 58, 20, 14); }},
      {QSize(64, 64), roundPen(7, TPenStyle::Dash), frame},
      {QSize(64, 64), roundPen(7, TPenStyle::Solid, TPenCap::Square), frame},
      {QSize(64, 64), TGdiPen::Geometric(clBlack, 7, TPenStyle::Solid, TPenCap::Round, TPenJoin::Miter), frame},
      {QSize(64, 64), roundPen(7), open},
      {QSize(64, 64), roundPen(7),
       [](GdiCanvas& c) {
         c.Polygon({QPoint(5, 5), QPoint(50, 40), QPoint(10, 60)});
       }},
      {QSize(64, 64), roundPen(7, TPenStyle::Dot), open},
      {QSize(64, 64), roundPen(7), open},
  };
  const auto draw = [](const Stroke& s, TColor color) {
    QImage image(s.bitmap, QImage::Format_RGB32);
    image.fill(Qt::white);
    GdiCanvas c(&image);
    c.SetBrushStyle(TBrushStyle::Clear);
    TGdiPen pen = s.pen;
    pen.color = color;
    c.SetPen(pen);
    s.draw(c);
    return image;
  };
  for (size_t i = 0; i < std::size(strokes); ++i) {
    SCOPED_TRACE(testing::Message() << "stroke " << i);
    // Another colour each time: the colour is no part of the pixels' places.
    const TColor color = RGBColor(int(i) * 20, 40, 200);
    QImage first;
    std::thread([&] { first = draw(strokes[i], color); }).join();
    EXPECT_EQ(draw(strokes[i], color), first);
  }
}

TEST_F(GdiCanvasTest, FarAwayCoordinatesDrawOnlyTheVisiblePart) {
  canvas.MoveTo(-2000000000, 5);
  canvas.LineTo(2000000000, 5);
  EXPECT_EQ(RowExtent(5), std::make_pair(0, 63));
  image.fill(Qt::white);
  canvas.SetPen(TGdiPen::Geometric(clBlack, 3, TPenStyle::Dot, TPenCap::Round, TPenJoin::Round));
  canvas.MoveTo(-2000000000, 20);
  canvas.LineTo(2000000000, 20);
  EXPECT_GT(CountColor(clBlack), 0);
  canvas.SetPen(TGdiPen::Cosmetic(clBlack, 1, TPenStyle::Dot));
  canvas.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
  EXPECT_EQ(At(32, 32), kRed);
  canvas.RoundRect(-1000000, -1000000, 1000000, 40, 900000, 900000);
  canvas.Pie(-1000000, -1000000, 1000000, 40, 0, 0, 5, 5);
  canvas.Polygon({QPoint(-2000000000, 0), QPoint(2000000000, 10), QPoint(0, 2000000000)});
  canvas.SetPen(TGdiPen::Geometric(clBlack, 2000000000, TPenStyle::Dash, TPenCap::Round, TPenJoin::Round));
  canvas.MoveTo(0, 0);
  canvas.LineTo(10, 10);
  canvas.RoundRect(0, 0, 10, 10, -2147483647 - 1, -2147483647 - 1);
  // The picture's centre falls on the bitmap's corner: its last pixel covers the bitmap.
  canvas.StretchDraw(-2000000000, -2000000000, 2000000000, 2000000000, Swatch(2, 2));
  EXPECT_EQ(CountColor(clBlack), 64 * 64);
  canvas.CopyRect(0, 0, 10, 10, Swatch(2, 2), -2000000000, -2000000000, 2000000000, 2000000000);
  canvas.Draw(2147483647, 2147483647, Swatch(2, 2));
}

TEST(GdiCanvas, UnusableInputDrawsNothing) {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::white);
  const QImage blank = image;
  GdiCanvas c(&image);
  c.Polygon({QPoint(3, 3)});
  c.Polyline({QPoint(3, 3)});
  c.PolyBezier({QPoint(1, 1), QPoint(5, 5), QPoint(9, 1)});
  c.Rectangle(5, 5, 5, 9);
  c.Ellipse(5, 5, 9, 5);
  c.FillRect(9, 9, 5, 5);
  c.MoveTo(4, 4);
  c.LineTo(4, 4);
  EXPECT_EQ(image, blank);
  EXPECT_EQ(c.Pixel(16, 0), clNone);
  EXPECT_FALSE(c.RestoreDC(3));
  // Without a bitmap every call is harmless.
  GdiCanvas none;
  none.Rectangle(0, 0, 10, 10);
  none.Ellipse(0, 0, 10, 10);
  none.MoveTo(0, 0);
  none.LineTo(5, 5);
  none.FillRect(0, 0, 5, 5);
  EXPECT_FALSE(none.FloodFill(1, 1, clBlack, TFloodFillType::Border));
  EXPECT_EQ(none.Pixel(0, 0), clNone);
  EXPECT_TRUE(none.CreateEllipticRgn(0, 0, 10, 10).isEmpty());
}

// A fill of a bitmap whose pixels another holder shares (a finished card
// still being written out): the holder keeps its pixels, and the bitmap gets
// the pixels an unshared one would, whole fills with an opaque colour
// without a copy of the old pixels, every other fill over them.
TEST(GdiCanvasShared, AFillOfASharedBitmapLeavesTheHolderItsPixels) {
  struct TCase {
    const char* Name;
    std::function<void(GdiCanvas&)> Fill;
    bool FreshPixels;  // new pixels, not a copy of the old ones
  };
  const TCase cases[] = {
      {"whole, opaque", [](GdiCanvas& c) { c.FillRect(0, 0, 32, 24); }, true},
      {"past the edges", [](GdiCanvas& c) { c.FillRect(-5, -5, 40, 30); }, true},
      {"part", [](GdiCanvas& c) { c.FillRect(1, 0, 32, 24); }, false},
      {"half transparent", [](GdiCanvas& c) {
         c.SetBrushColor(kBlue, 128);
         c.FillRect(0, 0, 32, 24);
       }, false},
      {"clipped", [](GdiCanvas& c) {
         c.IntersectClipRect(4, 4, 20, 20);
         c.FillRect(0, 0, 32, 24);
       }, false},
      {"hatched", [](GdiCanvas& c) {
         c.SetBrushStyle(TBrushStyle::Cross);
         c.FillRect(0, 0, 32, 24);
       }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QImage original = Swatch(32, 24);
    original.setDotsPerMeterX(11811);
    original.setDotsPerMeterY(11811);
    original.setText(QStringLiteral("Card"), QStringLiteral("7"));
    // The fill on pixels of its own, as the reference.
    QImage alone = original.copy();
    GdiCanvas own(&alone);
    own.SetBrushColor(kGreen);
    c.Fill(own);
    // The same fill on pixels shared with a holder.
    QImage target = original.copy();
    const QImage holder = target;
    GdiCanvas canvas(&target);
    canvas.SetBrushColor(kGreen);
    c.Fill(canvas);
    EXPECT_EQ(holder, original);
    EXPECT_EQ(target, alone);
    EXPECT_EQ(target.dotsPerMeterX(), 11811);
    EXPECT_EQ(target.text(QStringLiteral("Card")), QStringLiteral("7"));
    EXPECT_NE(target.constBits(), holder.constBits());
    if (c.FreshPixels) {
      EXPECT_EQ(target.pixel(0, 0), qRgb(0, 255, 0));
    }
  }
}

}  // namespace

namespace {

// Whether every pixel of the image is `pixel`.
bool AllPixelsAre(const QImage& image, QRgb pixel) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != pixel) return false;
  return true;
}

}  // namespace

// The colour RectangleFill promises is what Rectangle leaves on every pixel,
// over a generated table of boxes around the bitmap's edges, pens and
// brushes; the cases a card's background takes are promised.
TEST(GdiCanvasRectangleFill, ThePromisedColourIsWhatTheRectangleLeavesEverywhere) {
  constexpr int kW = 24, kH = 17;
  const TColor fill = RGBColor(244, 240, 230);
  struct State {
    const char* name;
    TGdiPen pen;
    TGdiBrush brush;
  };
  const TGdiBrush solid{fill, TBrushStyle::Solid, QImage()};
  const std::vector<State> states = {
      {"pen of the fill's colour", TGdiPen::Cosmetic(fill), solid},
      {"wide pen of the fill's colour", TGdiPen::Cosmetic(fill, 4), solid},
      {"no pen", TGdiPen::Cosmetic(fill, 1, TPenStyle::Clear), solid},
      {"pen of another colour", TGdiPen::Cosmetic(kBlue), solid},
      {"dashed pen of the fill's colour", TGdiPen::Cosmetic(fill, 1, TPenStyle::Dash), solid},
      {"inside-frame pen of the fill's colour", TGdiPen::Cosmetic(fill, 3, TPenStyle::InsideFrame), solid},
      {"geometric pen of the fill's colour",
       TGdiPen::Geometric(fill, 3, TPenStyle::Solid, TPenCap::Flat, TPenJoin::Miter), solid},
      {"blending brush", TGdiPen::Cosmetic(fill), TGdiBrush{fill, TBrushStyle::Solid, QImage(), 128}},
      {"hatched brush", TGdiPen::Cosmetic(fill), TGdiBrush{fill, TBrushStyle::Cross, QImage()}},
      {"hollow brush", TGdiPen::Cosmetic(fill), TGdiBrush{fill, TBrushStyle::Clear, QImage()}},
  };
  int promised = 0;
  for (const State& state : states)
    for (int l : {-3, -1, 0, 1})
      for (int t : {-1, 0, 1})
        for (int r : {kW - 1, kW, kW + 1, kW + 2})
          for (int b : {kH - 1, kH, kH + 1, kH + 3})
            for (const bool reversed : {false, true}) {
              QImage image(kW, kH, QImage::Format_RGB32);
              image.fill(qRgb(9, 99, 199));
              GdiCanvas canvas(&image);
              canvas.SetPen(state.pen);
              canvas.SetBrush(state.brush);
              const std::optional<QRgb> pixel =
                  reversed ? canvas.RectangleFill(r, b, l, t, kW, kH) : canvas.RectangleFill(l, t, r, b, kW, kH);
              if (reversed)
                canvas.Rectangle(r, b, l, t);
              else
                canvas.Rectangle(l, t, r, b);
              SCOPED_TRACE(std::string(state.name) + " box " + std::to_string(l) + "," + std::to_string(t) + "," +
                           std::to_string(r) + "," + std::to_string(b) + (reversed ? " reversed" : ""));
              if (!pixel) continue;
              ++promised;
              EXPECT_EQ(*pixel, ColorToQRgb(fill));
              EXPECT_TRUE(AllPixelsAre(image, *pixel));
            }
  EXPECT_GT(promised, 0);

  // A card's background: its box exactly, a pen of its colour; or no pen
  // and a box a pixel larger.
  QImage image(kW, kH, QImage::Format_RGB32);
  GdiCanvas canvas(&image);
  canvas.SetPen(TGdiPen::Cosmetic(fill));
  canvas.SetBrush(solid);
  EXPECT_EQ(canvas.RectangleFill(0, 0, kW, kH, kW, kH), ColorToQRgb(fill));
  canvas.SetPenStyle(TPenStyle::Clear);
  EXPECT_FALSE(canvas.RectangleFill(0, 0, kW, kH, kW, kH));
  EXPECT_EQ(canvas.RectangleFill(0, 0, kW + 1, kH + 1, kW, kH), ColorToQRgb(fill));
  // Never while a path records or a clip holds.
  canvas.IntersectClipRect(0, 0, kW, kH);
  EXPECT_FALSE(canvas.RectangleFill(0, 0, kW + 1, kH + 1, kW, kH));
  canvas.RemoveClip();
  canvas.BeginPath();
  EXPECT_FALSE(canvas.RectangleFill(0, 0, kW + 1, kH + 1, kW, kH));
}
