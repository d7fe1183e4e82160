#include <gtest/gtest.h>

#include <QImage>

#include "TestSupport.h"
#include "output/u_PageLayout.h"
#include "output/PagePainter.h"

namespace {

constexpr double cm = kReportUnitsPerCm;
// At 254 dots per inch one pixel is 100 report units (a tenth of a mm).
constexpr int kDpi = 254;

QImage RenderedPage(const TPageSetup& setup, int page = 1, int cards = 9, TCardImageSource source = {}) {
  TPageLayout layout;
  EXPECT_TRUE(layout.SetupLayout(setup).Ok);
  PagePainter painter(layout, layout.Paginate(CardNumbers(cards)), std::move(source));
  return painter.RenderPage(page, kDpi);
}

bool IsWhite(QRgb c) {
  return (c & 0xFFFFFF) == 0xFFFFFF;
}

// Whether any pixel within `r` pixels of (x, y) is not white: hairlines
// land on either pixel next to their exact position.
bool InkNear(const QImage& image, int x, int y, int r = 1) {
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const QPoint p(x + dx, y + dy);
      if (image.rect().contains(p) && !IsWhite(image.pixel(p))) return true;
    }
  return false;
}

QList<TPageCommand> Lines(const QList<TPageCommand>& commands) {
  QList<TPageCommand> lines;
  for (const TPageCommand& c : commands)
    if (c.Kind == TPageCmdKind::Line) lines.append(c);
  return lines;
}

}  // namespace

TEST(PageGuides, GuideTypesDrawWhereTheyBelong) {
  // A4, 3 x 3 cards of 6 x 9 cm from (1 cm, 1 cm), no gaps: guides at the
  // card edges x = 1, 7, 13, 19 cm and y = 1, 10, 19, 28 cm (pixels 100,
  // 700, 1300, 1900 and 100, 1000, 1900, 2800).
  struct Probe {
    int x, y;
    bool ink;
  };
  struct Case {
    const char* name;
    int type;
    double size;
    int half;
    std::vector<Probe> probes;
  } cases[] = {
      {"solid lines cross the whole page", gtSolid, 0, ghNone,
       {{5, 100, true}, {1000, 1000, true}, {2095, 1900, true}, {700, 5, true}, {700, 2965, true}, {400, 500, false}}},
      {"marks stay in the margins", gtMark, 0, ghNone,
       {{50, 100, true}, {2050, 1000, true}, {100, 50, true}, {1300, 2920, true},
        {400, 100, false}, {1000, 1000, false}, {700, 500, false}}},
      // Crosses: margin marks plus arms of 0.5 cm (50 px) at every crossing.
      {"crosses at the card corners", gtCross, 0.5, ghNone,
       {{50, 100, true}, {660, 1000, true}, {700, 960, true}, {620, 1000, false}, {700, 920, false},
        {1000, 1000, false}}},
      // Half code T keeps the guides at or below the middle (14.85 cm).
      {"guides of the lower half only", gtSolid, 0, ghTop,
       {{5, 100, false}, {5, 1000, false}, {5, 1900, true}, {100, 1000, false}, {100, 2000, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPageSetup setup;
    setup.BorderGuideStyle = c.type;
    setup.BorderMarkSize = c.size;
    setup.PageGuideHalf = c.half;
    const QImage page = RenderedPage(setup);
    ASSERT_EQ(page.size(), QSize(2100, 2970));
    for (const Probe& p : c.probes) EXPECT_EQ(InkNear(page, p.x, p.y), p.ink) << "at " << p.x << ", " << p.y;
  }
}

TEST(PageGuides, GapGuidelineRunsInTheMiddleOfTheGap) {
  TPageSetup setup;
  setup.GapH = 1;
  setup.GapLine = true;
  setup.GapGuideStyle = gtSolid;
  setup.GapGuideColor = QStringLiteral("#FF0000");
  const QImage page = RenderedPage(setup);
  // Columns at 1, 8 and 15 cm: the first gap spans 7 to 8 cm, its middle
  // 7.5 cm.
  bool red = false;
  for (int x = 748; x <= 751; ++x) red = red || page.pixel(x, 1500) == qRgb(255, 0, 0);
  EXPECT_TRUE(red);
  EXPECT_FALSE(InkNear(page, 720, 1500, 2));
  EXPECT_FALSE(InkNear(page, 780, 1500, 2));
}

// The spans "from-to" of the lines of one guide: horizontal lines at y (or
// vertical ones at x) of the page's guide commands, in drawing order.
QStringList Spans(const TPageLayout& layout, bool horizontal, double at) {
  QStringList spans;
  for (const TPageCommand& c : Lines(layout.GuideCommands(1))) {
    const bool isHorizontal = c.From.y() == c.To.y();
    if (isHorizontal != horizontal || (horizontal ? c.From.y() : c.From.x()) != at) continue;
    spans << (horizontal ? QStringLiteral("%1-%2").arg(c.From.x()).arg(c.To.x())
                         : QStringLiteral("%1-%2").arg(c.From.y()).arg(c.To.y()));
  }
  return spans;
}

TEST(PageGuides, CrossesBridgeTheGapsWhenFilled) {
  // Columns at 1, 8 and 15 cm with 1 cm gaps; border guides at every card
  // edge; arms of 0.5 cm that, filled, reach across the gaps.
  TPageSetup setup;
  setup.GapH = 1;
  setup.BorderGuideStyle = gtCross;
  setup.BorderMarkSize = 0.5;
  setup.GapFill = true;
  TPageLayout layout;
  ASSERT_TRUE(layout.SetupLayout(setup).Ok);
  // The top guide (y 1 cm, its hairline 0.05 mm above): both margin marks,
  // then a mark at each column edge.
  EXPECT_EQ(Spans(layout, true, 9950).join(u' '),
            QStringLiteral("0-10000 200000-210000 0-15000 65000-80000 70000-85000 135000-150000 140000-155000 "
                           "205000-220000"));
  // The left column edge: top and bottom margin marks, then one arm into
  // each card row from its edge (no vertical gap to bridge).
  EXPECT_EQ(Spans(layout, false, 9950).join(u' '),
            QStringLiteral("0-10000 287000-297000 10000-15000 95000-100000 185000-190000 275000-280000"));

  // Half code L: guides and marks of the right half only, clipped at the
  // middle (10.5 cm); no left margin mark.
  setup.PageGuideHalf = ghLeft;
  ASSERT_TRUE(layout.SetupLayout(setup).Ok);
  EXPECT_EQ(Spans(layout, true, 9950).join(u' '),
            QStringLiteral("200000-210000 135000-150000 140000-155000 205000-220000"));
  EXPECT_TRUE(Spans(layout, false, 9950).isEmpty());
  EXPECT_FALSE(Spans(layout, false, 139950).isEmpty());
}

TEST(PageGuides, BundlesThicknessAndColours) {
  TPageSetup setup;
  setup.BorderGuideStyle = gtSolid;
  setup.BorderGuideCount = 2;
  setup.BorderGuideColor = QStringLiteral("#FF0000#00FF00");
  TPageLayout layout;
  ASSERT_TRUE(layout.SetupLayout(setup).Ok);
  // Five lines 0.1 mm apart around the top guide at y = 10000, coloured in
  // turn.
  QList<double> ys;
  QList<TColor> colors;
  for (const TPageCommand& c : Lines(layout.GuideCommands(1)))
    if (c.From.y() == c.To.y() && c.From.y() < 10500) {
      ys.append(c.From.y());
      colors.append(c.Color);
      EXPECT_EQ(c.Weight, 0);
    }
  EXPECT_EQ(ys, (QList<double>{9750, 9850, 9950, 10050, 10150}));
  const TColor red = RGBColor(255, 0, 0), green = RGBColor(0, 255, 0);
  EXPECT_EQ(colors, (QList<TColor>{red, green, red, green, red}));

  // A thickness puts the lines side by side, each as wide as the thickness,
  // the middle one centred on the guide.
  setup.BorderGuideCount = 0;
  setup.BorderGuideThickness = 0.1;
  const QImage page = RenderedPage(setup);
  for (int y : {96, 100, 104}) EXPECT_TRUE(InkNear(page, 1000, y, 0)) << y;
  for (int y : {93, 107}) EXPECT_FALSE(InkNear(page, 1000, y, 0)) << y;
}

TEST(PageGuides, PagesWithoutGuidesAndGuidesThatFollowTheCards) {
  TPageSetup setup;
  setup.BorderGuideStyle = gtSolid;
  setup.PageNoGuidesEven = true;
  TPageLayout layout;
  ASSERT_TRUE(layout.SetupLayout(setup).Ok);
  EXPECT_FALSE(layout.GuideCommands(1).isEmpty());
  EXPECT_TRUE(layout.GuideCommands(2).isEmpty());
  setup.PageNoGuidesOdd = true;  // E and O: no page keeps its guides
  ASSERT_TRUE(layout.SetupLayout(setup).Ok);
  EXPECT_TRUE(layout.GuideCommands(1).isEmpty());
  EXPECT_TRUE(layout.GuideCommands(2).isEmpty());

  // Mirrored margins 1 and 3 and an odd-page offset: the vertical guides
  // stand on the cards' edges of each page.
  setup = TPageSetup();
  setup.BorderGuideStyle = gtSolid;
  setup.MarginLeft = 1;
  setup.MarginRight = 3;
  setup.PageMirrorMargins = true;
  setup.MarginOddH = 0.5;
  ASSERT_TRUE(layout.SetupLayout(setup).Ok);
  for (int page : {1, 2}) {
    SCOPED_TRACE(page);
    QList<double> xs;
    for (const TPageCommand& c : Lines(layout.GuideCommands(page)))
      if (c.From.x() == c.To.x()) xs.append(c.From.x() + 50);  // hairlines lie 0.05 mm before the edge
    const QList<double> columns = layout.PageColumnPositions(page);
    EXPECT_EQ(xs, (QList<double>{columns[0], columns[0] + 6 * cm, columns[1] + 6 * cm}));
  }
}

TEST(PageDecorations, PaperEdgesAndOrder) {
  TPageSetup setup;
  setup.PaperColor = QStringLiteral("#FF0000|#00FF00");
  setup.PageEdgeEnabled = true;
  setup.PageEdgeColor = QStringLiteral("#0000FF");
  setup.PageEdgeLeft = 1;
  setup.PageEdgeRight = 2;
  setup.PageMirrorMargins = true;
  TPageLayout layout;
  ASSERT_TRUE(layout.SetupLayout(setup).Ok);
  const TPagePlan plan = layout.Paginate(CardNumbers(27));
  ASSERT_EQ(plan.PageCount(), 3);
  const TColor red = RGBColor(255, 0, 0), green = RGBColor(0, 255, 0), blue = RGBColor(0, 0, 255);
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const QList<TPageCommand> cmds = layout.PageCommands(plan, page);
    ASSERT_GE(cmds.size(), 3);
    // The paper colours alternate; the edges follow under the cards.
    EXPECT_EQ(cmds[0].Kind, TPageCmdKind::Fill);
    EXPECT_EQ(cmds[0].Rect, QRectF(0, 0, 21 * cm, 29.7 * cm));
    EXPECT_EQ(cmds[0].Color, page % 2 ? red : green);
    // Mirrored: the 1 cm left edge changes sides on even pages.
    EXPECT_EQ(cmds[1].Color, blue);
    EXPECT_EQ(cmds[1].Rect, QRectF(0, 0, page % 2 ? 1 * cm : 2 * cm, 29.7 * cm));
    EXPECT_EQ(cmds[3].Kind, TPageCmdKind::Card);
  }

  // White paper paints nothing; with flag U the edges come after the guides.
  setup.PaperColor = QStringLiteral("#FFFFFF");
  setup.PageEdgesOverGuides = true;
  setup.BorderGuideStyle = gtSolid;
  ASSERT_TRUE(layout.SetupLayout(setup).Ok);
  const QList<TPageCommand> cmds = layout.PageCommands(plan, 1);
  EXPECT_EQ(cmds.first().Kind, TPageCmdKind::Card);
  EXPECT_EQ(cmds.last().Kind, TPageCmdKind::Fill);
  EXPECT_EQ(cmds[cmds.size() - 3].Kind, TPageCmdKind::Line);
}

TEST(PageDecorations, ShapesFollowTheirFlagsInOrder) {
  struct Case {
    QString flags;
    QString range;
    QList<int> pages;  // pages of 4 that show the shape
    QString kinds;     // L line, R rectangle, E ellipse
    TPagePenStyle pen;     // of the last command
    bool filled;
  } cases[] = {
      {QStringLiteral("2A"), QString(), {1, 2, 3, 4}, QStringLiteral("R"), TPagePenStyle::Dot, true},
      {QStringLiteral("A2"), QString(), {1, 2, 3, 4}, QStringLiteral("R"), TPagePenStyle::Solid, true},
      {QStringLiteral("MI"), QString(), {1, 2, 3, 4}, QStringLiteral("E"), TPagePenStyle::Solid, false},
      {QStringLiteral("TBLRHVDG3"), QString(), {1, 2, 3, 4}, QStringLiteral("LLLLLLLL"), TPagePenStyle::Solid, true},
      {QStringLiteral("eT"), QString(), {1, 3}, QStringLiteral("L"), TPagePenStyle::Solid, true},
      {QStringLiteral("OT"), QString(), {2, 4}, QStringLiteral("L"), TPagePenStyle::Solid, true},
      {QStringLiteral("FT"), QString(), {1}, QStringLiteral("L"), TPagePenStyle::Solid, true},
      {QStringLiteral("QT"), QString(), {4}, QStringLiteral("L"), TPagePenStyle::Solid, true},
      {QStringLiteral("T"), QStringLiteral("2-3"), {2, 3}, QStringLiteral("L"), TPagePenStyle::Solid, true},
      {QStringLiteral("XYZ"), QString(), {1, 2, 3, 4}, QString(), TPagePenStyle::Solid, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags.toStdString());
    TPageSetup setup;
    setup.PageShapes.append({c.flags, 1, 2, 3, 4, RGBColor(10, 20, 30), c.range});
    TPageLayout layout;
    ASSERT_TRUE(layout.SetupLayout(setup).Ok);
    const TPagePlan plan = layout.Paginate(CardNumbers(36));
    ASSERT_EQ(plan.PageCount(), 4);
    for (int page = 1; page <= 4; ++page) {
      QString kinds;
      TPageCommand last;
      for (const TPageCommand& cmd : layout.PageCommands(plan, page)) {
        if (cmd.Kind == TPageCmdKind::Card) continue;
        kinds += cmd.Kind == TPageCmdKind::Line ? u'L' : cmd.Kind == TPageCmdKind::Rectangle ? u'R' : u'E';
        last = cmd;
      }
      const bool shown = c.pages.contains(page);
      EXPECT_EQ(kinds, shown ? c.kinds : QString()) << "page " << page;
      if (!shown || kinds.isEmpty()) continue;
      EXPECT_EQ(last.Pen, c.pen);
      EXPECT_EQ(last.Filled, c.filled);
      EXPECT_EQ(last.Color, RGBColor(10, 20, 30));
    }
  }
  // The box: x 2 cm, y 1 cm, 4 cm wide, 3 cm high; D runs from its top left
  // corner to the bottom right, G the other way.
  TPageSetup setup;
  setup.PageShapes.append({QStringLiteral("ADG"), 1, 2, 3, 4, clBlack, QString()});
  TPageLayout layout;
  ASSERT_TRUE(layout.SetupLayout(setup).Ok);
  const QList<TPageCommand> cmds = layout.PageCommands(layout.Paginate({}), 1);
  ASSERT_EQ(cmds.size(), 3);
  EXPECT_EQ(cmds[0].Rect, QRectF(2 * cm, 1 * cm, 4 * cm, 3 * cm));
  EXPECT_EQ(cmds[1].From, QPointF(2 * cm, 1 * cm));
  EXPECT_EQ(cmds[1].To, QPointF(6 * cm, 4 * cm));
  EXPECT_EQ(cmds[2].From, QPointF(2 * cm, 4 * cm));
  EXPECT_EQ(cmds[2].To, QPointF(6 * cm, 1 * cm));
}

TEST(PageDecorations, HeaderFooterTextsAndWatermark) {
  TPageSetup setup;
  setup.Footer.Right.append({QStringLiteral("Page {p} of {N}"), QStringLiteral("2-3")});
  setup.Header.Left.append({QStringLiteral("[deck]")});
  setup.PageTexts.append({QStringLiteral("O"), 5, 5, 2, 8, clBlack, QStringLiteral("Proof")});
  setup.PageImageFile = QStringLiteral("/nonexistent/mark.png");
  setup.PageImageSkipOdd = true;
  TPageLayout layout;
  ASSERT_TRUE(layout.SetupLayout(setup).Ok);
  const TPagePlan plan = layout.Paginate(CardNumbers(36));
  ASSERT_EQ(plan.PageCount(), 4);
  const TPageTextSubstitute substitute = [](const QString& text, int page) {
    return QString(text).replace(QStringLiteral("[deck]"), QStringLiteral("Deck ") + QString::number(page));
  };
  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE(page);
    QStringList texts;
    int watermarks = 0;
    for (const TPageCommand& c : layout.PageCommands(plan, page, substitute)) {
      if (c.Kind == TPageCmdKind::Text) texts << c.Text;
      if (c.Kind == TPageCmdKind::Watermark) ++watermarks;
    }
    QStringList expected{QStringLiteral("Deck ") + QString::number(page)};
    if (page == 2 || page == 3) expected << QStringLiteral("Page %1 of 4").arg(page);
    if (page % 2 == 0) expected << QStringLiteral("Proof");
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(watermarks, page % 2 == 0 ? 1 : 0);
  }
  EXPECT_EQ(TPageLayout::ExpandPageLabelText(QStringLiteral("{P}/{n} {x}"), 3, 7, {}), QStringLiteral("3/7 {x}"));
}

TEST(PagePainting, CardsTextsAndPaperLandInTheirPlaces) {
  TPageSetup setup;
  setup.PaperColor = QStringLiteral("#FFFF00");
  setup.Header.Center.append({QStringLiteral("HEADER"), QString(), QStringLiteral("Arial"), 14});
  setup.PageTexts.append({QString(), 27.5, 3, 1.5, 15, RGBColor(0, 0, 255), QStringLiteral("Cut here")});
  // Card n is grey level 10 n; card 2 is half transparent red.
  const TCardImageSource source = [](int card) {
    QImage image(60, 90, QImage::Format_ARGB32);
    image.fill(card == 2 ? qRgba(255, 0, 0, 128) : qRgb(10 * card, 10 * card, 10 * card));
    return image;
  };
  const QImage page = RenderedPage(setup, 1, 4, source);
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.dotsPerMeterX(), 10000);
  EXPECT_EQ(page.pixel(400, 500), qRgb(10, 10, 10));     // card 1 at 1..7 x 1..10 cm
  EXPECT_EQ(page.pixel(1600, 500), qRgb(30, 30, 30));    // card 3
  EXPECT_EQ(page.pixel(400, 1500), qRgb(40, 40, 40));    // card 4 on the second row
  EXPECT_EQ(page.pixel(1600, 1500), qRgb(255, 255, 0));  // no fifth card: paper
  const QRgb blended = page.pixel(1000, 500);            // card 2 over yellow paper
  EXPECT_EQ(qRed(blended), 255);
  EXPECT_NEAR(qGreen(blended), 127, 2);
  EXPECT_EQ(qBlue(blended), 0);

  // Texts: ink inside their boxes only (header band 0..1 cm, page text box
  // 3..18 x 27.5..29 cm).
  auto inkIn = [&](const QRect& r, QRgb paper) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (page.pixel(x, y) != paper) return true;
    return false;
  };
  const QRgb yellow = qRgb(255, 255, 0);
  EXPECT_TRUE(inkIn(QRect(900, 20, 300, 60), yellow));
  EXPECT_FALSE(inkIn(QRect(100, 5, 600, 90), yellow));
  EXPECT_TRUE(inkIn(QRect(800, 2760, 500, 130), yellow));
  EXPECT_FALSE(inkIn(QRect(100, 2905, 1900, 60), yellow));
}
