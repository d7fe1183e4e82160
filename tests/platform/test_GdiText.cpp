#include <gtest/gtest.h>

#include <QPainter>
#include <QSet>
#include <climits>

#include "GdiTextProbe.h"
#include "platform/GdiCanvas.h"
#include "platform/GdiFont.h"
#include "platform/GdiText.h"

using namespace textprobe;

namespace {

GdiFont Arial(int points) {
  GdiFont font;
  font.Name = QStringLiteral("Arial");
  font.SetSize(points);
  return font;
}

QStringList LineTexts(const TGdiTextLayout& layout) {
  QStringList texts;
  for (const TGdiTextLine& line : layout.lines) texts << line.text;
  return texts;
}

class GdiTextTest : public ::testing::Test {
 protected:
  GdiFont font = Arial(12);
  GdiFontMetrics metrics{font};
  int W(const QString& s) const { return metrics.TextWidth(s); }
};

TEST_F(GdiTextTest, WordBreaksFallAtBlanks) {
  const QString abc = QStringLiteral("alpha beta gamma");
  struct Case {
    QString text;
    int width;
    unsigned format;
    QStringList lines;
  } cases[] = {
      // Two words fit, the third goes down; the blank at the break is on neither line.
      {abc, W(QStringLiteral("alpha beta")) + 2, DT_WORDBREAK, {"alpha beta", "gamma"}},
      {abc, W(QStringLiteral("alpha")) + 1, DT_WORDBREAK, {"alpha", "beta", "gamma"}},
      {abc, 10000, DT_WORDBREAK, {abc}},
      // A word wider than the box is not cut.
      {QStringLiteral("abcdefghij klm"), 10, DT_WORDBREAK, {"abcdefghij", "klm"}},
      {QStringLiteral("x abcdefghij"), W(QStringLiteral("x abc")), DT_WORDBREAK, {"x", "abcdefghij"}},
      // Runs of blanks at a break vanish; blanks inside a line stay.
      {QStringLiteral("aa     bb"), W(QStringLiteral("aa  ")), DT_WORDBREAK, {"aa", "bb"}},
      {QStringLiteral("aa  bb"), 10000, DT_WORDBREAK, {"aa  bb"}},
      // Indenting blanks stay with the first word.
      {QStringLiteral("   abcdefghij"), 5, DT_WORDBREAK, {"   abcdefghij"}},
      // Explicit breaks: CR LF, lone CR, lone LF; a break at the end adds no line.
      {QStringLiteral("a\r\nb\rc\nd\r\n"), 10000, DT_WORDBREAK, {"a", "b", "c", "d"}},
      {QStringLiteral("a\n\nb"), 10000, 0, {"a", "", "b"}},
      // Without DT_WORDBREAK only explicit breaks break.
      {abc, 5, DT_LEFT, {abc}},
      // A single line ignores breaks of both kinds.
      {QStringLiteral("a\r\nb c"), 5, DT_SINGLELINE | DT_WORDBREAK, {"ab c"}},
      // Tabs are blanks.
      {QStringLiteral("a\tb"), 10000, 0, {"a b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const TGdiTextLayout layout = LayoutGdiText(metrics, c.text, QRect(0, 0, c.width, 500), c.format | DT_NOPREFIX);
    EXPECT_EQ(LineTexts(layout), c.lines);
  }
}

TEST_F(GdiTextTest, CalcRectIsTheWidestLineByTheLines) {
  const int lh = metrics.Height();
  struct Case {
    QString text;
    int boxWidth;
    unsigned format;
    int lines;
    QString widest;
  } cases[] = {
      {QStringLiteral("alpha beta gamma"), W(QStringLiteral("alpha beta")) + 2, DT_WORDBREAK, 2, "alpha beta"},
      {QStringLiteral("alpha beta gamma"), W(QStringLiteral("gamma")), DT_WORDBREAK | DT_CENTER, 3, "gamma"},
      // The widest word widens the box.
      {QStringLiteral("a abcdefghijkl"), 10, DT_WORDBREAK, 2, "abcdefghijkl"},
      {QStringLiteral("one\ntwo three"), 10000, 0, 2, "two three"},
      {QStringLiteral("one line"), 3, DT_SINGLELINE, 1, "one line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    QRect box(7, 11, c.boxWidth, 5);
    const int height = CalcTextRect(font, c.text, box, c.format | DT_NOPREFIX);
    EXPECT_EQ(height, c.lines * lh);
    EXPECT_EQ(box, QRect(7, 11, W(c.widest), c.lines * lh));
  }

  // DrawText with DT_CALCRECT measures and leaves the bitmap alone.
  QImage image = WhiteImage(100, 100);
  QRect box(0, 0, 100, 100);
  EXPECT_EQ(DrawText(image, font, TGdiTextStyle(), QStringLiteral("x"), box, DT_CALCRECT), lh);
  EXPECT_TRUE(InkBounds(image).isNull());
  EXPECT_EQ(box.height(), lh);

  QRect empty(3, 4, 50, 50);
  EXPECT_EQ(CalcTextRect(font, QString(), empty, DT_WORDBREAK), 0);
  EXPECT_EQ(empty, QRect(3, 4, 0, 0));
}

TEST_F(GdiTextTest, AlignmentPutsTheInkOnTheSideItNames) {
  const QRect box(20, 20, 260, 120);
  const int lh = metrics.Height();
  const int tw = W(QStringLiteral("Hi"));
  struct Case {
    unsigned format;
    int hSide;  // -1 left, 0 centre, 1 right
    int vSide;  // -1 top, 0 centre, 1 bottom
  } cases[] = {
      {DT_LEFT | DT_TOP | DT_SINGLELINE, -1, -1},
      {DT_CENTER | DT_TOP | DT_SINGLELINE, 0, -1},
      {DT_RIGHT | DT_TOP | DT_SINGLELINE, 1, -1},
      {DT_LEFT | DT_VCENTER | DT_SINGLELINE, -1, 0},
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, 0},
      {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 1, 1},
      // Vertical placement needs a single line: a wrapped block starts at the top.
      {DT_CENTER | DT_VCENTER | DT_WORDBREAK, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    QImage image = WhiteImage(300, 160);
    QRect r = box;
    DrawText(image, font, TGdiTextStyle(), QStringLiteral("Hi"), r, c.format | DT_NOPREFIX);
    const QRect ink = InkBounds(image);
    ASSERT_FALSE(ink.isNull());
    ASSERT_TRUE(box.contains(ink));
    // Ink lies inside the text's cell, which is where the alignment puts it.
    const int cellLeft = c.hSide < 0   ? box.left()
                         : c.hSide > 0 ? box.left() + box.width() - tw
                                       : box.left() + (box.width() - tw) / 2;
    const int cellTop = c.vSide < 0   ? box.top()
                        : c.vSide > 0 ? box.top() + box.height() - lh
                                      : box.top() + (box.height() - lh) / 2;
    EXPECT_GE(ink.left(), cellLeft - 1);
    EXPECT_LE(ink.right(), cellLeft + tw);
    EXPECT_GE(ink.top(), cellTop);
    EXPECT_LE(ink.bottom(), cellTop + lh - 1);
  }
}

TEST_F(GdiTextTest, AnOpaqueBackgroundCoversExactlyTheTextCells) {
  TGdiTextStyle style;
  style.opaque = true;
  style.bkColor = RGBColor(255, 0, 0);
  const QRgb red = ColorToQRgb(style.bkColor);
  struct Case {
    QString text;
    unsigned format;
  } cases[] = {
      {QStringLiteral("Hello"), DT_SINGLELINE | DT_CENTER | DT_VCENTER},
      {QStringLiteral("a longer line\nshort"), DT_CENTER | DT_WORDBREAK},
      {QStringLiteral("right"), DT_RIGHT | DT_BOTTOM | DT_SINGLELINE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const QRect box(10, 10, 200, 80);
    QImage image = WhiteImage(220, 100);
    QRect r = box;
    DrawText(image, font, style, c.text, r, c.format | DT_NOPREFIX);
    const TGdiTextLayout layout = LayoutGdiText(metrics, c.text, box, c.format | DT_NOPREFIX);
    QRegion cells;
    for (const TGdiTextLine& line : layout.lines) cells += line.cell;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y) & 0xFFFFFF;
        if (cells.contains(QPoint(x, y))) {
          ASSERT_NE(p, 0xFFFFFFu) << x << "," << y;  // background or ink
        } else {
          ASSERT_EQ(p, 0xFFFFFFu) << x << "," << y;
        }
      }
    }
    EXPECT_GT(CountPixels(image, box, [&](QRgb p) { return p == red; }), 0);
  }
}

TEST_F(GdiTextTest, TheBoxClipsUnlessToldNotTo) {
  const QRect box(40, 40, 30, 8);
  for (unsigned noclip : {0u, unsigned(DT_NOCLIP)}) {
    QImage image = WhiteImage(200, 100);
    QRect r = box;
    DrawText(image, Arial(20), TGdiTextStyle(), QStringLiteral("Wide text here"), r, DT_NOPREFIX | noclip);
    const QRect ink = InkBounds(image);
    ASSERT_FALSE(ink.isNull());
    EXPECT_EQ(box.contains(ink), noclip == 0);
  }
}

TEST_F(GdiTextTest, AntialiasingIsOurFlag) {
  for (bool antialias : {false, true}) {
    QImage image = WhiteImage(200, 60);
    QRect box(0, 0, 200, 60);
    TGdiTextStyle style;
    style.antialias = antialias;
    DrawText(image, Arial(24), style, QStringLiteral("Smooth?"), box, DT_NOPREFIX);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
    }
    if (antialias) {
      EXPECT_GT(colours.size(), 2);
    } else {
      EXPECT_EQ(colours, (QSet<QRgb>{0xFFFFFFu, 0x000000u}));
    }
  }
}

TEST_F(GdiTextTest, TextColourAndOutlinePath) {
  TGdiTextStyle style;
  style.color = RGBColor(0, 0, 255);
  QImage image = WhiteImage(200, 60);
  QRect box(10, 10, 180, 40);
  DrawText(image, Arial(20), style, QStringLiteral("Blue"), box, DT_NOPREFIX);
  const QRect ink = InkBounds(image);
  EXPECT_EQ(ink, InkBounds(image, [](QRgb p) { return (p & 0xFFFFFF) == 0x0000FFu; }));

  // The outline path covers the same place as the drawn ink.
  const QRectF outline = GdiTextPath(Arial(20), QStringLiteral("Blue"), box, DT_NOPREFIX).boundingRect();
  EXPECT_NEAR(outline.left(), ink.left(), 2);
  EXPECT_NEAR(outline.right(), ink.right() + 1, 2);
  EXPECT_NEAR(outline.top(), ink.top(), 2);
  EXPECT_NEAR(outline.bottom(), ink.bottom() + 1, 2);
  EXPECT_TRUE(GdiTextPath(Arial(20), QString(), box, 0).isEmpty());
}

TEST_F(GdiTextTest, PrefixesAreHiddenUnlessNoPrefixIsAsked) {
  const QRect box(0, 0, 500, 100);
  const TGdiTextLayout with = LayoutGdiText(metrics, QStringLiteral("&File && more&"), box, 0);
  ASSERT_EQ(with.lines.size(), 1);
  EXPECT_EQ(with.lines[0].text, QStringLiteral("File & more"));
  EXPECT_EQ(with.lines[0].underlined, QVector<int>{0});

  const TGdiTextLayout without = LayoutGdiText(metrics, QStringLiteral("&File"), box, DT_NOPREFIX);
  EXPECT_EQ(without.lines[0].text, QStringLiteral("&File"));
  EXPECT_TRUE(without.lines[0].underlined.isEmpty());

  // The underline is drawn below the prefixed letter only.
  QImage image = WhiteImage(200, 40);
  QRect r(5, 5, 190, 30);
  DrawText(image, Arial(16), TGdiTextStyle(), QStringLiteral("&ace ace"), r, 0);
  const GdiFontMetrics m(Arial(16));
  const int below = 5 + m.Ascent() + 1;
  const QRect underline = InkBounds(image.copy(0, below, 200, 40 - below));
  ASSERT_FALSE(underline.isNull());
  EXPECT_LE(underline.right() + 1, 5 + m.TextWidth(QStringLiteral("a")) + 1);
}

TEST_F(GdiTextTest, EscapementTurnsLinesAboutTheirCorner) {
  GdiFont up = Arial(16);
  up.Escapement = 900;
  QImage image = WhiteImage(100, 200);
  QRect box(40, 150, 100, 30);
  DrawText(image, up, TGdiTextStyle(), QStringLiteral("Upward"), box, DT_NOCLIP | DT_NOPREFIX);
  const QRect ink = InkBounds(image);
  ASSERT_FALSE(ink.isNull());
  EXPECT_GT(ink.height(), 2 * ink.width());
  EXPECT_LE(ink.bottom(), 150);  // it reads upwards from the corner
  EXPECT_GE(ink.left(), 40 - 1);
}

TEST_F(GdiTextTest, TextBoundsMeasuresAndAlignsTheBlock) {
  const QString word = QStringLiteral("Hello");
  const QRect box(10, 20, 200, 100);
  const int lh = metrics.Height();
  const int trueWidth = TrueTextWidth(metrics, word) + 1;
  const int plainWidth = W(word);
  struct Case {
    bool ansi;
    int vAlign, hAlign;
    QRect expected;
  } cases[] = {
      {true, 0, 0, QRect(10, 20, trueWidth, lh)},
      {false, 0, 0, QRect(10, 20, plainWidth, lh)},
      {true, 2, 2, QRect(210 - trueWidth, 120 - lh, trueWidth, lh)},
      // Centred: the margin on each side is (box - text) div 2.
      {false, 1, 1,
       QRect(10 + (200 - plainWidth) / 2, 20 + (100 - lh) / 2, 200 - 2 * ((200 - plainWidth) / 2),
             100 - 2 * ((100 - lh) / 2))},
  };
  for (const Case& c : cases) {
    const unsigned format = DT_SINGLELINE | DT_NOPREFIX;
    const QRect r = c.ansi ? TextBoundsA(font, word, box, false, format, c.vAlign, c.hAlign)
                           : TextBoundsW(font, word, box, false, format, c.vAlign, c.hAlign);
    EXPECT_EQ(r, c.expected) << c.ansi << c.vAlign << c.hAlign;
  }

  // A line wider than the box counts box-wide lines, and DrawText's own
  // wrapping gets the last word on a line of its own.
  const QString text = QStringLiteral("alpha beta gamma");
  const int narrow = W(QStringLiteral("alpha beta")) + 2;
  const QRect wrapped = TextBoundsW(font, text, QRect(0, 0, narrow, 10), false, DT_WORDBREAK | DT_NOPREFIX, 0, 0);
  EXPECT_EQ(wrapped.width(), narrow);
  EXPECT_EQ(wrapped.height(), 2 * lh);

  // With the box edges included the calculated box widens the result; the
  // height is the larger of the estimate (one line per box width and blank)
  // and the calculated three lines.
  const QRect tiny(0, 0, 1, 1);
  const QRect edges = TextBoundsW(font, text, tiny, true, DT_WORDBREAK | DT_NOPREFIX, 0, 0);
  const int widest = std::max({W(QStringLiteral("alpha")), W(QStringLiteral("beta")), W(QStringLiteral("gamma"))});
  const int step = 1 + W(QStringLiteral(" "));
  const int estimate = (W(text) + step - 1) / step;
  EXPECT_EQ(edges.width(), widest);
  EXPECT_EQ(edges.height(), std::max(estimate, 3) * lh);

  // A zero-wide box still ends, one word a line.
  const QRect zero = TextBoundsA(font, text, QRect(0, 0, 0, 0), false, DT_WORDBREAK | DT_NOPREFIX, 0, 0);
  EXPECT_EQ(zero.height(), 3 * lh);
}

TEST_F(GdiTextTest, OnACanvasTextKeepsToItsClipAndTakesItsBackground) {
  QImage image = WhiteImage(200, 60);
  GdiCanvas canvas(&image);
  canvas.IntersectClipRect(0, 0, 100, 60);
  canvas.SetBkMode(TBkMode::Opaque);
  canvas.SetBkColor(RGBColor(0, 255, 0));
  const TGdiTextStyle style = CanvasTextStyle(canvas, clBlack, false);
  EXPECT_TRUE(style.opaque);
  EXPECT_EQ(style.bkColor, RGBColor(0, 255, 0));
  EXPECT_EQ(style.brushColor, canvas.Brush().color);  // the default brush is solid

  QRect box(10, 10, 180, 40);
  DrawText(canvas, Arial(20), style, QStringLiteral("Clipped in the middle"), box, DT_SINGLELINE | DT_NOPREFIX);
  const QRect ink = InkBounds(image);
  ASSERT_FALSE(ink.isNull());
  EXPECT_EQ(ink.right(), 99);
  EXPECT_EQ(box, QRect(10, 10, 180, 40));

  canvas.SetBrushStyle(TBrushStyle::Clear);
  canvas.SetBkMode(TBkMode::Transparent);
  EXPECT_FALSE(CanvasTextStyle(canvas, clBlack, false).opaque);
  EXPECT_EQ(CanvasTextStyle(canvas, clBlack, false).brushColor, clNone);

  // Without a bitmap nothing is drawn and the box stays as it was.
  GdiCanvas none;
  QRect kept(1, 2, 3, 4);
  EXPECT_EQ(DrawText(none, font, style, QStringLiteral("x"), kept, 0), metrics.Height());
  EXPECT_EQ(kept, QRect(1, 2, 3, 4));
}

TEST_F(GdiTextTest, BadInputDrawsOrMeasuresWithoutHarm) {
  QImage image = WhiteImage(50, 50);
  const QString odd = QString(QChar(0xD800)) + QStringLiteral("\x01\x02&") + QString(QChar(0xDC00));
  const QRect boxes[] = {QRect(INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX), QRect(10, 10, -30, -30), QRect(0, 0, 0, 0),
                         QRect(INT_MAX - 20, INT_MAX - 20, 10, 10)};
  for (const QRect& b : boxes) {
    for (unsigned format : {0u, unsigned(DT_WORDBREAK), unsigned(DT_SINGLELINE | DT_VCENTER | DT_RIGHT),
                            unsigned(DT_WORDBREAK | DT_CENTER | DT_NOCLIP)}) {
      QRect r = b;
      DrawText(image, font, TGdiTextStyle(), odd + QStringLiteral(" word ") + odd, r, format);
      r = b;
      CalcTextRect(font, QStringLiteral("a b c d e f"), r, format);
      TextBoundsA(font, QStringLiteral("a b\nc"), b, true, format, 1, 1);
    }
  }
  QImage none;
  QRect r(0, 0, 10, 10);
  EXPECT_GT(DrawText(none, font, TGdiTextStyle(), QStringLiteral("x"), r, 0), 0);
  EXPECT_EQ(r, QRect(0, 0, 10, 10));
}

}  // namespace

TEST_F(GdiTextTest, ElidingCutsOverflowingTextAndMarksTheCut) {
  const QString e = QString(QChar(0x2026));
  const int lh = metrics.Height();
  const QString abc = QStringLiteral("alpha beta gamma");
  const int narrow = std::max(W(QStringLiteral("alpha")), W(QStringLiteral("beta") + e)) + 1;
  struct Case {
    const char* name;
    QString text;
    QRect box;
    unsigned format;
    QString expected;
  } cases[] = {
      // Text that fits is left alone, on one line or wrapped.
      {"fits", abc, QRect(0, 0, W(abc) + 1, lh), DT_SINGLELINE, abc},
      {"wrapped fits", abc, QRect(0, 0, W(QStringLiteral("alpha beta")) + 2, 2 * lh), DT_WORDBREAK, abc},
      // One line: the most characters that fit with the ellipsis, blanks before it dropped.
      {"one line", abc, QRect(0, 0, W(QStringLiteral("alpha b") + e), lh), DT_SINGLELINE,
       QStringLiteral("alpha b") + e},
      {"blank before the cut", abc, QRect(0, 0, W(QStringLiteral("alpha ") + e), lh), DT_SINGLELINE,
       QStringLiteral("alpha") + e},
      {"nothing fits", abc, QRect(0, 0, 1, lh), DT_SINGLELINE, e},
      // Wrapped: the lines the height holds, the last one marked.
      {"wrapped", abc, QRect(0, 0, W(QStringLiteral("alpha beta") + e), lh + lh / 2), DT_WORDBREAK,
       QStringLiteral("alpha beta") + e},
      {"wrapped, several lines", abc, QRect(0, 0, narrow, 2 * lh), DT_WORDBREAK,
       QStringLiteral("alpha\nbeta") + e},
      // A word too wide for the box is cut on its own line.
      {"long word", QStringLiteral("abcdefghij klm"), QRect(0, 0, W(QStringLiteral("abcd") + e), 4 * lh),
       DT_WORDBREAK, QStringLiteral("abcd") + e + QStringLiteral("\nklm")},
      // An empty box or text gives the text back.
      {"empty box", abc, QRect(0, 0, 0, lh), DT_SINGLELINE, abc},
      {"empty text", QString(), QRect(0, 0, 100, lh), DT_SINGLELINE, QString()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ElideGdiText(font, c.text, c.box, c.format | DT_NOPREFIX), c.expected) << c.name;
  }
}
