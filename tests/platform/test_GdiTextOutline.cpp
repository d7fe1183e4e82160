// Glyph outlines recorded into a canvas path and stroked: the road of
// outlined text. Glyph outlines are long runs of curve segments, the case
// where the flattened figure grows while its own last point is still read.
#include <gtest/gtest.h>

#include "GdiTextProbe.h"
#include "platform/GdiCanvas.h"
#include "platform/GdiFont.h"
#include "platform/GdiText.h"

using namespace textprobe;

namespace {

TEST(GdiTextOutline, StrokedGlyphOutlinesStayInTheTextBox) {
  GdiFont font;
  font.Name = QStringLiteral("Arial");
  font.SetSize(28);
  struct Case {
    QString text;
    int penWidth;
    bool centreIsHole;
  } cases[] = {{QStringLiteral("Round: gS@&"), 1, false}, {QStringLiteral("O"), 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    QImage image = WhiteImage(400, 80);
    GdiCanvas canvas(&image);
    canvas.SetPen(TGdiPen::Cosmetic(clBlack, c.penWidth));
    canvas.SetBrushStyle(TBrushStyle::Clear);
    const QRect box(10, 10, 380, 60);
    const QPainterPath outline = GdiTextPath(font, c.text, box, DT_NOPREFIX);
    canvas.BeginPath();
    canvas.AddQtPath(outline);
    canvas.EndPath();
    canvas.StrokeAndFillPath();
    const QRect ink = InkBounds(image);
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(box.adjusted(-c.penWidth, -c.penWidth, c.penWidth, c.penWidth).contains(ink));
    // A clear brush leaves the inside of the "O" white: an outline, not a blot.
    const QRect o = outline.boundingRect().toAlignedRect();
    if (c.centreIsHole) {
      EXPECT_TRUE(IsWhite(image.pixel(o.center())));
    }
  }
}

}  // namespace
