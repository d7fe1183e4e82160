// A free turn smooths the picture's edges into the background colour: a
// picture of the background's own colour leaves no seam.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/BitmapTransforms.h"

namespace {

TEST(RotateEdges, AUniformPictureTurnsWithoutSeams) {
  struct Case {
    QRgb colour;
    double angle;
    bool trim;
  } cases[] = {{0xFFFFFFFFu, 30, true}, {0xFFFFFF00u, 17.5, false}, {0xFF2040C0u, 200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    QImage source(60, 60, QImage::Format_RGB32);
    source.fill(c.colour);
    QImage dest(60, 60, QImage::Format_RGB32);
    dest.fill(c.colour);
    RotateBitmap(source, dest, c.trim, c.angle);
    int off = 0;
    for (int y = 0; y < dest.height(); ++y)
      for (int x = 0; x < dest.width(); ++x) off += (dest.pixel(x, y) & 0xFFFFFF) != (c.colour & 0xFFFFFF) ? 1 : 0;
    EXPECT_EQ(off, 0);
  }
}

}  // namespace
