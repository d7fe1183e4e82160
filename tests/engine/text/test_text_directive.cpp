// TEXT and TEXTFONT on a small deck: boxes, backgrounds and where the ink lies.
#include <QSet>

#include "TextFixture.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "engine/textimage/text/u_TextGeometry.h"
#include "platform/GdiFont.h"
#include "platform/GdiText.h"

using namespace texttest;

namespace {

constexpr QRgb kRed = 0xFFFF0000u;

class TextDirective : public TextTest {};

TEST_F(TextDirective, BackgroundFillsExactlyTheBoxUnlessTransparent) {
  struct Case {
    QString style;
    bool boxFilled;
  } cases[] = {{QString(), true}, {QStringLiteral("T"), false}, {QStringLiteral("B"), true}};
  const QRect box = Box(1, 1, 3, 1.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style.toStdString());
    Clear();
    Font(QStringLiteral("Arial,12,%1,#000000,#FF0000").arg(c.style));
    ASSERT_TRUE(Text(QStringLiteral("1,\"Hello\",1,1,3,1.5")));
    const QImage& img = Image();
    // Ink is there, inside the box.
    const QRect ink = Bounds(img, IsDark);
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(box.contains(ink));
    if (c.boxFilled) {
      // Every pixel of the box is background or ink; none outside it is red.
      EXPECT_EQ(Count(img, [](QRgb p) { return IsColor(p, kRed) || IsDark(p); }, box), box.width() * box.height());
      EXPECT_EQ(Bounds(img, [](QRgb p) { return IsColor(p, kRed); }), box);
    } else {
      EXPECT_EQ(Count(img, [](QRgb p) { return IsColor(p, kRed); }), 0);
      EXPECT_EQ(Count(img, [](QRgb p) { return !IsWhite(p) && !IsDark(p); }), 0);
    }
  }
}

TEST_F(TextDirective, AlignmentPutsTheInkOnTheNamedSide) {
  struct Case {
    const char* h;
    const char* v;
    int side;      // -1 near the left/top edge, 0 centred, 1 near the right/bottom edge
    bool vertical;  // probe the vertical axis
  } cases[] = {
      {"LEFT", "CENTER", -1, false},  {"RIGHT", "CENTER", 1, false}, {"CENTER", "CENTER", 0, false},
      {"CENTER", "TOP", -1, true},    {"CENTER", "BOTTOM", 1, true}, {"CENTER", "CENTER", 0, true},
      {"SIDEWAYS", "CENTER", -1, false},  // an unknown word draws left-aligned
  };
  const QRect box = Box(0.5, 1, 5, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.h) + "/" + c.v);
    Clear();
    Font(QStringLiteral("Arial,14,T,#000000"));
    ASSERT_TRUE(Text(QStringLiteral("1,\"Word\",0.5,1,5,4,%1,%2").arg(c.h, c.v)));
    const QRect ink = Bounds(Image(), IsDark);
    ASSERT_FALSE(ink.isNull());
    const int before = c.vertical ? ink.top() - box.top() : ink.left() - box.left();
    const int after = c.vertical ? box.bottom() - ink.bottom() : box.right() - ink.right();
    const int slack = c.vertical ? box.height() / 6 : box.width() / 6;
    if (c.side < 0) {
      EXPECT_LT(before, slack);
      EXPECT_GT(after, 2 * slack);
    } else if (c.side > 0) {
      EXPECT_LT(after, slack);
      EXPECT_GT(before, 2 * slack);
    } else {
      EXPECT_NEAR(before, after, 6);
    }
  }
}

TEST_F(TextDirective, WrappedTextBreaksAtBlanks) {
  GdiFont font;
  font.Name = QStringLiteral("Arial");
  font.SetSize(12);
  const GdiFontMetrics metrics(font);
  const int lineHeight = metrics.Height();
  // A box that holds "alpha beta" but not "alpha beta gamma": two lines.
  const int widthPx = metrics.TextWidth(QStringLiteral("alpha beta")) + 8;
  const double widthCm = widthPx / (96 / 2.54);
  struct Case {
    const char* vertical;
    int lines;
  } cases[] = {{"WORDWRAP", 2}, {"WWTOP", 2}, {"CENTER", 1}, {"TOP", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertical);
    Clear();
    Font(QStringLiteral("Arial,12,T,#000000"));
    ASSERT_TRUE(Text(QStringLiteral("1,\"alpha beta gamma\",0.5,0.5,%1,5,LEFT,%2").arg(widthCm).arg(c.vertical)));
    EXPECT_EQ(engine.BuildRun().TextBounds.Height(), c.lines * lineHeight);
    // The ink's rows fall into that many lines, each narrower than the box.
    const QRect ink = Bounds(Image(), IsDark);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.height(), (c.lines - 1) * lineHeight);
    EXPECT_LE(ink.height(), c.lines * lineHeight);
    if (c.lines == 2) {
      EXPECT_LE(ink.width(), widthPx);
    }
  }
  // A line break wraps even under CENTER.
  Clear();
  ASSERT_TRUE(Text(QStringLiteral("1,\"one\ntwo\",0.5,0.5,5,5")));
  // Centred in the box, halves cut toward zero on both sides.
  EXPECT_GE(engine.BuildRun().TextBounds.Height(), 2 * lineHeight);
  EXPECT_LE(engine.BuildRun().TextBounds.Height(), 2 * lineHeight + 1);
}

// The shape directives' gradient painters, as the build installs them.
struct PainterScope {
  PainterScope() { InstallGradientFill(); }
};

TEST_F(TextDirective, TwoColourTextRepaintsOnlyGlyphPixels) {
  // The same text in plain black and in a red-to-blue gradient covers the
  // same pixels; the background keeps its colour exactly.
  PainterScope painter;
  const QString line = QStringLiteral("1,\"Gradient\",0.5,1,5,2");
  Font(QStringLiteral("Arial,20,,#000000,#00FF00"));
  ASSERT_TRUE(Text(line));
  const QImage plain = Image().copy();
  Clear();
  Font(QStringLiteral("Arial,20,,#FF0000#0000FF@0,#00FF00"));
  ASSERT_TRUE(Text(line));
  const QImage& grad = Image();
  const QRect box = Box(0.5, 1, 5, 2);
  int glyphs = 0;
  bool red = false, blue = false;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      const bool wasGlyph = !IsColor(plain.pixel(x, y), 0xFF00FF00u);
      const QRgb p = grad.pixel(x, y);
      ASSERT_EQ(wasGlyph, !IsColor(p, 0xFF00FF00u)) << x << "," << y;
      if (!wasGlyph) continue;
      ++glyphs;
      EXPECT_FALSE(IsColor(p, 0xFFFFFFFEu)) << "marker left at " << x << "," << y;
      red |= qRed(p) > qBlue(p) + 60;
      blue |= qBlue(p) > qRed(p) + 60;
    }
  }
  EXPECT_GT(glyphs, 50);
  EXPECT_TRUE(red && blue);
}

TEST_F(TextDirective, ComposedGradientTextLeavesNoMarker) {
  // Style A (the gradient spans the letters only) and a turn take the work
  // bitmap road; the marker is replaced there before the text reaches the card.
  PainterScope painter;
  for (const char* params : {"1,\"Gradient\",0.5,1,5,2", "1,\"Gradient\",0.5,1,5,2,CENTER,CENTER,20"}) {
    SCOPED_TRACE(params);
    Clear();
    Font(QStringLiteral("Arial,20,A,#FF0000#0000FF@0,#00FF00"));
    ASSERT_TRUE(Text(QString::fromLatin1(params)));
    const QRect box = Box(0.5, 1, 5, 2);
    EXPECT_EQ(Count(Image(), [](QRgb p) { return qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240; }, box), 0);
    EXPECT_GT(Count(Image(), [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80; }, box), 5);
    EXPECT_GT(Count(Image(), [](QRgb p) { return qBlue(p) > 180 && qGreen(p) < 80 && qRed(p) < 80; }, box), 5);
    EXPECT_GT(Count(Image(), [](QRgb p) { return IsColor(p, 0xFF00FF00u); }, box), box.width() * box.height() / 2);
  }
}

TEST_F(TextDirective, OutsideTheRangeNothingHappens) {
  Font(QStringLiteral("Arial,12,,#000000,#FF0000"));
  engine.BuildRun().TextBounds = TRect(1, 2, 3, 4);
  EXPECT_FALSE(Text(QStringLiteral("2-3,\"Hi\",1,1,3,1"), 1));
  EXPECT_EQ(Count(Image(), [](QRgb p) { return !IsWhite(p); }), 0);
  EXPECT_EQ(engine.BuildRun().TextBounds, TRect(1, 2, 3, 4));
  EXPECT_TRUE(Text(QStringLiteral("2-3,\"Hi\",1,1,3,1"), 2));
}

TEST_F(TextDirective, ZeroSizeDrawsNothingButSetsTheBounds) {
  Font(QStringLiteral("Arial,12,,#000000,#FF0000"));
  for (const char* params : {"1,\"Hi\",1,1,0,1", "1,\"Hi\",1,1,3,0", "1,\"Hi\",1,1,0,1,LEFT,TOP,30"}) {
    SCOPED_TRACE(params);
    Clear();
    engine.BuildRun().TextBounds = TRect();
    EXPECT_TRUE(Text(QString::fromLatin1(params)));
    EXPECT_EQ(Count(Image(), [](QRgb p) { return !IsWhite(p); }), 0);
    EXPECT_EQ(engine.BuildRun().ElementBounds.Left, Box(1, 1, 1, 1).left());
  }
}

TEST_F(TextDirective, EmptyTextHasAnEmptyRectangleAtTheBoxOrigin) {
  Font(QStringLiteral("Arial,12,,#000000,#FF0000"));
  ASSERT_TRUE(Text(QStringLiteral("1,\"\",1,1,3,1")));
  const QRect box = Box(1, 1, 3, 1);
  EXPECT_EQ(engine.BuildRun().TextBounds, TRect(box.left(), box.top(), box.left(), box.top()));
  // The background box is still drawn.
  EXPECT_EQ(Bounds(Image(), [](QRgb p) { return IsColor(p, kRed); }), box);
}

TEST_F(TextDirective, ComposedRoadKeepsTheInkInsideTheBox) {
  // Each of these takes the composed road; the text stays in its box, the
  // background (when drawn) fills it, and mirroring puts left-aligned ink
  // on the right.
  struct Case {
    const char* params;
    const char* style;
    bool background;
    int side;  // -1 ink near the left edge, 1 near the right, 0 not probed
  } cases[] = {
      {"1,\"Turned\",0.5,1,5,5,CENTER,CENTER,90", "", true, 0},
      {"1,\"Turned\",0.5,1,5,5,CENTER,CENTER,30", "T", false, 0},
      {"1,\"Mirror\",0.5,1,5,2,LEFT,CENTER", "T", false, -1},
      {"1,\"Mirror\",0.5,1,-5,2,LEFT,CENTER", "T", false, 1},
      {"1,\"Mirror\",0.5,1,-5,2,LEFT,CENTER", "", true, 1},
      {"1,\"Half\",0.5,1,5,2,CENTER,CENTER,0,50", "", true, 0},
      {"1,\"Squeezed text here\",0.5,1,5,2,CENTER,CENTER,0,100,,,,50", "T", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Clear();
    Font(QStringLiteral("Arial,14,%1,#000000,#FF0000").arg(QLatin1String(c.style)));
    ASSERT_TRUE(Text(QString::fromLatin1(c.params)));
    const QString params = QString::fromLatin1(c.params);
    const QStringList p = params.split(QLatin1Char(','));
    const double w = std::abs(p[4].toDouble());
    const QRect box = Box(p[2].toDouble(), p[3].toDouble(), w, p[5].toDouble());
    auto notWhite = [](QRgb q) { return !IsWhite(q); };
    const QRect ink = Bounds(Image(), notWhite);
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                                          << ink.height();
    if (c.background) {
      // Solid or translucent red fills the box.
      const int reddish =
          Count(Image(), [](QRgb q) { return qRed(q) > 200 && qGreen(q) < 200 && qBlue(q) < 200; }, box);
      EXPECT_GT(reddish, box.width() * box.height() / 2);
    }
    if (c.side != 0) {
      const QRect dark = Bounds(Image(), IsDark);
      ASSERT_FALSE(dark.isNull());
      if (c.side < 0) {
        EXPECT_LT(dark.left() - box.left(), box.width() / 6);
      } else {
        EXPECT_LT(box.right() - dark.right(), box.width() / 6);
      }
    }
  }
}

TEST_F(TextDirective, TranslucentTextBlendsWithTheCard) {
  Image().fill(QColor(0, 0, 255));
  Font(QStringLiteral("Arial,28,T,#FF0000"));
  ASSERT_TRUE(Text(QStringLiteral("1,\"MMM\",0.5,1,5,2,CENTER,CENTER,0,50")));
  // No pure red: every letter pixel is half red, half the blue card.
  EXPECT_EQ(Count(Image(), [](QRgb p) { return IsColor(p, kRed); }), 0);
  EXPECT_GT(Count(Image(), [](QRgb p) { return qRed(p) > 100 && qBlue(p) > 100; }), 30);
}

TEST_F(TextDirective, HollowTextShowsTheCardThroughTheLetters) {
  Image().fill(QColor(0, 0, 255));
  Font(QStringLiteral("Arial,28,OT,#000000,#FF0000"));
  EXPECT_FALSE(engine.Style().Font.FontTransparentBack);
  ASSERT_TRUE(Text(QStringLiteral("1,\"MMM\",0.5,1,5,2")));
  const QRect box = Box(0.5, 1, 5, 2);
  // No black ink: the letters are holes in the red box.
  EXPECT_EQ(Count(Image(), IsDark, box), 0);
  EXPECT_GT(Count(Image(), [](QRgb p) { return IsColor(p, 0xFF0000FFu); }, box), 30);
  EXPECT_GT(Count(Image(), [](QRgb p) { return IsColor(p, kRed); }, box), box.width() * box.height() / 2);
}

TEST_F(TextDirective, ShrinkAndFitKeepALongTextInItsBox) {
  const QString text = QStringLiteral("A rather long line of text");
  struct Case {
    const char* style;
  } cases[] = {{"X"}, {"F"}};
  const QRect box = Box(1, 1, 2, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Clear();
    Font(QStringLiteral("Arial,24,T%1,#000000").arg(QLatin1String(c.style)));
    ASSERT_TRUE(Text(QStringLiteral("1,\"%1\",1,1,2,1").arg(text)));
    const QRect ink = Bounds(Image(), [](QRgb p) { return !IsWhite(p); });
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(ink));
    // The text spans most of the box's width: shrunk, not lost.
    EXPECT_GT(ink.width(), box.width() / 2);
  }
  // F reports the size it settled on and the one it started from.
  EXPECT_GT(deck->Values().Counters.FitFontSize, 0);
  EXPECT_LT(deck->Values().Counters.FitFontSize, deck->Values().Counters.StartFontSize);
  EXPECT_DOUBLE_EQ(deck->Values().Counters.StartFontSize, 24);
  // The target's own font keeps its size.
  EXPECT_EQ(Target().Font.Size(), 24);
}

TEST_F(TextDirective, FitFromAHugeSizeEnds) {
  // A runaway size still settles on one that fits the small box.
  Font(QStringLiteral("Arial,1000000,TF,#000000"));
  ASSERT_TRUE(Text(QStringLiteral("1,\"Fit me in\",1,1,2,1")));
  EXPECT_GT(deck->Values().Counters.FitFontSize, 5);
  EXPECT_LT(deck->Values().Counters.FitFontSize, 40);
  EXPECT_TRUE(Box(1, 1, 2, 1).adjusted(-1, -1, 1, 1).contains(Bounds(Image(), [](QRgb p) { return !IsWhite(p); })));
}

// F settles on the largest size that fits the box: started from that size
// it keeps it, started one size larger it goes lower. A table of box sizes,
// text lengths and starting sizes (some far too large, where the search
// must not step past the fit).
TEST_F(TextDirective, FitSettlesOnTheLargestSizeThatFits) {
  struct Case {
    const char* box;
    const char* text;
    int start;
  } cases[] = {
      {"1,1,2,1", "Fit me in", 200},
      {"1,1,4,3", "A rather long line of text that wraps over several lines of the box", 300},
      {"0.5,0.5,5,8", "Short", 1000},
      {"1,1,3,0.6", "Wide words everywhere", 120},
      {"1,1,1.5,5", "Narrow column of many small words to wrap", 400},
      {"0.2,0.2,5.5,8.5", "Many words in a large box fill it line after line until the box is full of text", 900},
      {"1,1,2,2", "x", 60},
      // Short words wrapped over many more lines than the box holds: the
      // lines shrink with the size twice over, in width and in count.
      {"0.2,0.2,5.5,8.5,LEFT,WORDWRAP",
       "an ox is at it as we go up to my pa in an old ox cart so we do go on to be at ease as i am", 40},
      {"0.5,0.5,4,4,LEFT,WWCENTER",
       "to be or not to be is it so or is it no we go up as we do and so on to the end of it", 36},
      {"0.5,0.5,3,6,LEFT,WORDWRAP",
       "a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h i j k l m n o p", 48},
      {"0.5,0.5,5,3,LEFT,WORDWRAP", "A rather long line of text that wraps over several lines of the box", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.text);
    const QString line = QStringLiteral("1,\"%1\",%2").arg(QLatin1String(c.text), QLatin1String(c.box));
    auto fitFrom = [&](int start) {
      Clear();
      Font(QStringLiteral("Arial,%1,TF,#000000").arg(start));
      EXPECT_TRUE(Text(line));
      return int(deck->Values().Counters.FitFontSize);
    };
    const int fitted = fitFrom(c.start);
    ASSERT_GT(fitted, 0);
    ASSERT_LT(fitted, c.start);
    EXPECT_EQ(fitFrom(fitted), fitted);
    EXPECT_LT(fitFrom(fitted + 1), fitted + 1) << "one size larger fits too";
  }
}

TEST_F(TextDirective, OutlineCopiesWidenTheInk) {
  Font(QStringLiteral("Arial,20,T,#000000"));
  ASSERT_TRUE(Text(QStringLiteral("1,\"I\",1,1,3,2")));
  const QRect single = Bounds(Image(), IsDark);
  Clear();
  // Outline distances of about 0.1 cm left, right, up and down.
  Font(QStringLiteral("Arial,20,T,#000000,#FFFFFF,0.1,0.1,3,3"));
  EXPECT_EQ(engine.Style().Font.FontOutlineX, engine.Line().PosTextToPixelX(QStringLiteral("0.1"), false));
  ASSERT_TRUE(Text(QStringLiteral("1,\"I\",1,1,3,2")));
  const QRect spread = Bounds(Image(), IsDark);
  const int d = engine.Style().Font.FontOutlineX;
  EXPECT_EQ(spread.width(), single.width() + 2 * d);
  EXPECT_EQ(spread.left(), single.left() - d);
}

TEST_F(TextDirective, ABrushPictureFillsTheLetters) {
  // A two-colour picture from BRUSH shows through the letters instead of the
  // font colour; outlined text keeps the font colour.
  QImage picture(4, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture.setPixel(x, y, (x + y) % 2 ? 0xFFFF0000u : 0xFF00C000u);
  engine.BuildRun().BrushImage = picture;
  Font(QStringLiteral("Arial,28,T,#000000"));
  ASSERT_TRUE(Text(QStringLiteral("1,\"MMM\",0.5,1,5,2")));
  auto red = [](QRgb p) { return IsColor(p, 0xFFFF0000u); };
  auto green = [](QRgb p) { return IsColor(p, 0xFF00C000u); };
  EXPECT_GT(Count(Image(), red), 30);
  EXPECT_GT(Count(Image(), green), 30);
  EXPECT_EQ(Count(Image(), IsDark), 0);
  EXPECT_TRUE(Box(0.5, 1, 5, 2).contains(Bounds(Image(), [](QRgb p) { return !IsWhite(p); })));
  Clear();
  ASSERT_TRUE(Text(QStringLiteral("1,\"MMM\",0.5,1,5,2,CENTER,CENTER,0,100,0.03")));
  EXPECT_EQ(Count(Image(), red), 0);
  EXPECT_GT(Count(Image(), IsDark), 30);
  engine.BuildRun().BrushImage = QImage();
}

TEST_F(TextDirective, EntitiesAreDecodedBeforeTheTextIsSet) {
  Font(QStringLiteral("Arial,20,T,#000000"));
  ASSERT_TRUE(Text(QStringLiteral("1,\"A&amp;B&#67;\",0.5,1,5,2")));
  const TRect encoded = engine.BuildRun().TextBounds;
  const QImage first = Image().copy();
  Clear();
  ASSERT_TRUE(Text(QStringLiteral("1,\"A&BC\",0.5,1,5,2")));
  EXPECT_EQ(engine.BuildRun().TextBounds, encoded);
  EXPECT_EQ(Image(), first);
  // Hexadecimal references name characters beyond the code page.
  Clear();
  ASSERT_TRUE(Text(QStringLiteral("1,\"&#x3A9;&#x3A9;\",0.5,1,5,2")));
  EXPECT_GT(Count(Image(), IsDark), 20);
}

TEST_F(TextDirective, MalformedLinesNeitherCrashNorHang) {
  Font(QStringLiteral("Arial,12,,#000000,#FF0000"));
  for (const char* params :
       {"", "1", "1,\"x\"", "1,\"x\",a,b,c,d", "1,\"x\",0,0,99999999999,99999999999",
        "1,\"x\",-99999999999,-99999999999,99999999999,-99999999999", "1,\"x\",0,0,3,3,,,{1/0}",
        "1,\"x\",0,0,3,3,CENTER,CENTER,0,,,,,0,0", "1,\"x\",0,0,3000,3000,CENTER,CENTER,45"}) {
    SCOPED_TRACE(params);
    Clear();
    EXPECT_TRUE(Text(QString::fromLatin1(params)));
    EXPECT_TRUE(TextFont(QString::fromLatin1(params)));
  }
  // A turned box too large for the work bitmaps is reported, not drawn.
  EXPECT_FALSE(log.Messages().filter(QStringLiteral("Text box too large")).isEmpty());
}

TEST_F(TextDirective, TextFontSetsTheFontForLaterLines) {
  ASSERT_TRUE(TextFont(QStringLiteral("1,\"Hi\",1,1,3,1,CENTER,CENTER,,,Courier New,20,BHT,#0000FF")));
  EXPECT_EQ(Target().Font.Name, QStringLiteral("Courier New"));
  EXPECT_EQ(Target().Font.Size(), 20);
  EXPECT_TRUE(Target().Font.Bold);
  EXPECT_TRUE(engine.Style().Font.FontTransparentBack);
  EXPECT_EQ(engine.Style().Font.FontColor, QStringLiteral("#0000FF"));
  // The arc letter serves the call only.
  EXPECT_EQ(engine.Style().Font.FontCircleArc, 0);
  // The box joins the card's element list twice: once on its own, once as the bounds.
  EXPECT_EQ(engine.BuildRun().Card.ElementRects.size(), 2);
  EXPECT_GT(Count(Image(), [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 60; }), 10);
  EXPECT_EQ(Count(Image(), [](QRgb p) { return IsColor(p, 0xFFFFFFFFu) == false && qBlue(p) < 200; }), 0);
}

TEST_F(TextDirective, FontSmoothingSwitchDecidesTheEdges) {
  auto greys = [&] {
    return Count(Image(), [](QRgb p) { return !IsWhite(p) && !IsColor(p, 0xFF000000u); });
  };
  Font(QStringLiteral("Arial,20,T,#000000"));
  ASSERT_TRUE(engine.ExecFONTALIAS(*deck, QStringLiteral("1,ON"), 1, false, 0));
  EXPECT_TRUE(GetFontSmoothing());
  ASSERT_TRUE(Text(QStringLiteral("1,\"Smooth\",1,1,4,2")));
  EXPECT_GT(greys(), 20);
  Clear();
  ASSERT_TRUE(engine.ExecFONTALIAS(*deck, QStringLiteral("1,off"), 1, false, 0));
  EXPECT_FALSE(GetFontSmoothing());
  ASSERT_TRUE(Text(QStringLiteral("1,\"Smooth\",1,1,4,2")));
  EXPECT_EQ(greys(), 0);
  // Another word leaves the switch alone; a card outside the range too.
  EXPECT_TRUE(engine.ExecFONTALIAS(*deck, QStringLiteral("1,MAYBE"), 1, false, 0));
  EXPECT_FALSE(engine.ExecFONTALIAS(*deck, QStringLiteral("2,ON"), 1, false, 0));
  EXPECT_FALSE(GetFontSmoothing());
}

TEST_F(TextDirective, EdgeAlphaBlendsSmoothEdgesWithTheCard) {
  // The text's background is sampled at the box's top-left pixel (blue)
  // while the card under the letters is red. Keying the sample leaves the
  // smooth edges as opaque blue-black blends (a blue halo on red); with L
  // they become translucent and take the red of the card.
  SetFontSmoothing(true);
  const QRect box = Box(0.5, 1, 5, 2);
  auto halo = [&](const char* style) {
    Image().fill(QColor(255, 0, 0));
    Image().setPixel(box.topLeft(), 0xFF0000FFu);
    Font(QStringLiteral("Arial,28,%1,#000000").arg(QLatin1String(style)));
    EXPECT_TRUE(Text(QStringLiteral("1,\"MMM\",0.5,1,5,2,CENTER,CENTER,0,99")));
    EXPECT_GT(Count(Image(), IsDark, box), 30);
    return Count(Image(), [](QRgb p) { return qBlue(p) > qRed(p) + 20; }, box.adjusted(1, 1, 0, 0));
  };
  const int keyed = halo("T");
  const int graded = halo("TL");
  EXPECT_GT(keyed, 10);
  EXPECT_LT(graded, keyed / 3);
}

}  // namespace
