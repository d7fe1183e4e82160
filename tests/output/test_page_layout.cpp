#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "output/u_PageLayout.h"

namespace {

// Report units per centimetre.
constexpr double kLayoutCm = kReportUnitsPerCm;

TPageLayout Laid(const TPageSetup& setup) {
  TPageLayout layout;
  const TLayoutResult r = layout.SetupLayout(setup);
  EXPECT_TRUE(r.Ok) << r.Error.toStdString();
  return layout;
}

}  // namespace

TEST(PageLayout, DefaultA4HoldsThreeByThreeCards) {
  const TPageLayout layout = Laid(TPageSetup());
  EXPECT_EQ(layout.PaperWidth(), 21 * kLayoutCm);
  EXPECT_EQ(layout.PaperHeight(), 29.7 * kLayoutCm);
  EXPECT_EQ(layout.Columns(), 3);  // 19 / 6
  EXPECT_EQ(layout.Rows(), 3);     // 27.7 / 9
  EXPECT_EQ(layout.MarginLeft(), 1 * kLayoutCm);
  EXPECT_EQ(layout.MarginRight(), 1 * kLayoutCm);
  EXPECT_EQ(layout.MarginTop(), 1 * kLayoutCm);
  EXPECT_EQ(layout.ColumnPositions(), (QList<double>{1 * kLayoutCm, 7 * kLayoutCm, 13 * kLayoutCm}));

  const TPagePlan plan = layout.Paginate(CardNumbers(10));
  ASSERT_EQ(plan.PageCount(), 2);
  EXPECT_EQ(plan.Pages[0], (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(plan.Pages[1], QList<int>{10});
  // Slots run along the rows.
  EXPECT_EQ(layout.CardRect(1, 0), QRectF(1 * kLayoutCm, 1 * kLayoutCm, 6 * kLayoutCm, 9 * kLayoutCm));
  EXPECT_EQ(layout.CardRect(1, 5), QRectF(13 * kLayoutCm, 10 * kLayoutCm, 6 * kLayoutCm, 9 * kLayoutCm));
  EXPECT_EQ(layout.CardRect(2, 0), QRectF(1 * kLayoutCm, 1 * kLayoutCm, 6 * kLayoutCm, 9 * kLayoutCm));
}

TEST(PageLayout, CountsAndMarginsFollowTheSettings) {
  struct Case {
    const char* name;
    std::function<void(TPageSetup&)> set;
    int columns, rows;
    double left, right, top;
    bool override;
    double overrideWidth;
  } cases[] = {
      {"landscape exchanges the sides", [](TPageSetup& s) { s.PagePortrait = 0; }, 4, 2, 1 * kLayoutCm, 1 * kLayoutCm,
       1 * kLayoutCm, false, 0},
      // Centred both ways with gaps: 4 columns of 6.5 kLayoutCm leave 3.7 kLayoutCm, split
      // evenly once the trailing gap is counted; 2 rows of 9.5 kLayoutCm leave 2 kLayoutCm.
      {"landscape centred with gaps",
       [](TPageSetup& s) {
         s.PagePortrait = 0;
         s.PageCenterH = s.PageCenterV = true;
         s.GapH = s.GapV = 0.5;
       },
       4, 2, 2.1 * kLayoutCm, 1.6 * kLayoutCm, 1.25 * kLayoutCm, false, 0},
      // The gap does not fit in the right margin: the margin goes to 0 and
      // its width is kept as the override.
      {"gap wider than the right margin",
       [](TPageSetup& s) {
         s.MarginLeft = s.MarginRight = 1;
         s.GapH = 1.5;
       },
       2, 3, 1 * kLayoutCm, 0, 1 * kLayoutCm, true, 1 * kLayoutCm},
      // Centring would leave 1.5 kLayoutCm, under the 2 kLayoutCm asked for: both margins
      // become 2 kLayoutCm and the cards are counted again (17 kLayoutCm hold 2).
      {"centring keeps requested margins",
       [](TPageSetup& s) {
         s.PageCenterH = true;
         s.MarginLeft = s.MarginRight = 2;
       },
       2, 3, 4.5 * kLayoutCm, 4.5 * kLayoutCm, 1 * kLayoutCm, false, 0},
      // Counting fits 2 cards of 4 kLayoutCm with one 3 kLayoutCm gap in 12 kLayoutCm while the
      // division by 7 kLayoutCm says 1: the 2 cards laid out are the ones centred.
      {"centring centres every laid-out column",
       [](TPageSetup& s) {
         s.PageCenterH = true;
         s.MarginLeft = s.MarginRight = 4.5;
         s.CardWidth = 4;
         s.GapH = 3;
       },
       2, 3, 5 * kLayoutCm, 2 * kLayoutCm, 1 * kLayoutCm, true, 5 * kLayoutCm},
      {"centred across from no margins", [](TPageSetup& s) { s.PageCenterH = true; }, 3, 3, 1.5 * kLayoutCm,
       1.5 * kLayoutCm, 1 * kLayoutCm, false, 0},
      // -1 cm is a margin like any other: the cards start past the paper's
      // edges and 23 cm across hold 3 cards of 7 cm.
      {"margins of -1 cm",
       [](TPageSetup& s) {
         s.MarginLeft = s.MarginRight = s.MarginTop = s.MarginBottom = -1;
         s.CardWidth = 7;
       },
       3, 3, -1 * kLayoutCm, -1 * kLayoutCm, -1 * kLayoutCm, false, 0},
      {"explicit zero margins count by division",
       [](TPageSetup& s) { s.MarginLeft = s.MarginRight = s.MarginTop = s.MarginBottom = 0; }, 3, 3, 0, 0, 0, false, 0},
      {"centred down without margins", [](TPageSetup& s) { s.PageCenterV = true; }, 3, 3, 1 * kLayoutCm, 1 * kLayoutCm,
       1.35 * kLayoutCm, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPageSetup setup;
    c.set(setup);
    const TPageLayout layout = Laid(setup);
    EXPECT_EQ(layout.Columns(), c.columns);
    EXPECT_EQ(layout.Rows(), c.rows);
    EXPECT_NEAR(layout.MarginLeft(), c.left, 1e-6);
    EXPECT_NEAR(layout.MarginRight(), c.right, 1e-6);
    EXPECT_NEAR(layout.MarginTop(), c.top, 1e-6);
    EXPECT_EQ(layout.RightOverride(), c.override);
    if (c.override) {
      EXPECT_NEAR(layout.RightOverrideWidth(), c.overrideWidth, 1e-6);
    }
  }
}

TEST(PageLayout, LandscapeCentredCardsSitWhereTheMarginsSay) {
  TPageSetup setup;
  setup.PagePortrait = 0;
  setup.PageCenterH = setup.PageCenterV = true;
  setup.GapH = setup.GapV = 0.5;
  const TPageLayout layout = Laid(setup);
  EXPECT_EQ(layout.PaperWidth(), 29.7 * kLayoutCm);
  EXPECT_EQ(layout.PaperHeight(), 21 * kLayoutCm);
  // First card 2.1 kLayoutCm from the left and 1.25 kLayoutCm from the top; the fifth
  // starts the second row one card and one gap lower.
  EXPECT_EQ(layout.CardRect(1, 0), QRectF(2.1 * kLayoutCm, 1.25 * kLayoutCm, 6 * kLayoutCm, 9 * kLayoutCm));
  EXPECT_EQ(layout.CardRect(1, 3), QRectF(21.6 * kLayoutCm, 1.25 * kLayoutCm, 6 * kLayoutCm, 9 * kLayoutCm));
  EXPECT_EQ(layout.CardRect(1, 4), QRectF(2.1 * kLayoutCm, 10.75 * kLayoutCm, 6 * kLayoutCm, 9 * kLayoutCm));
  // The block is centred: as much paper right of the last column as left of
  // the first, and below the last row as above the first.
  const QRectF last = layout.CardRect(1, 7);
  EXPECT_NEAR(layout.PaperWidth() - last.right(), 2.1 * kLayoutCm, 1e-6);
  EXPECT_NEAR(layout.PaperHeight() - last.bottom(), 1.25 * kLayoutCm, 1e-6);
}

TEST(PageLayout, RefusesEmptySizesAndClampsOversizedCards) {
  struct Case {
    double cardW, cardH, pageW, pageH;
    bool ok;
    int columns, rows, warnings, fitWarnings;
  } cases[] = {
      {0, 9, 21, 29.7, false, 0, 0, 0, 0},
      {6, -1, 21, 29.7, false, 0, 0, 0, 0},
      {6, 9, 0, 29.7, false, 0, 0, 0, 0},
      {std::nan(""), 9, 21, 29.7, false, 0, 0, 0, 0},
      {30, 9, 21, 29.7, true, 1, 3, 0, 1},   // wider than the page
      {30, 40, 21, 29.7, true, 1, 1, 0, 2},  // larger both ways
      {1e-5, 1e-5, 21, 29.7, true, kMaxCardsAcross, kMaxCardsAcross, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cardW << " x " << c.cardH << " on " << c.pageW << " x " << c.pageH);
    TPageSetup setup;
    setup.CardWidth = c.cardW;
    setup.CardHeight = c.cardH;
    setup.PageWidth = c.pageW;
    setup.PageHeight = c.pageH;
    setup.BorderGuideStyle = gtCrossDot;
    setup.BorderGuideCount = 2000000000;
    TPageLayout layout;
    const TLayoutResult r = layout.SetupLayout(setup);
    EXPECT_EQ(r.Ok, c.ok);
    EXPECT_EQ(r.Error.isEmpty(), c.ok);
    // Too many guides are drawn as many as may be: validation warns of them,
    // at the BORDER line, so laying the pages out says nothing.
    EXPECT_EQ(r.Warnings.size(), c.warnings) << r.Warnings.join(u'\n').toStdString();
    // The card too large for the paper, or too small for 100 across: apart,
    // as validation gives these once.
    EXPECT_EQ(r.FitWarnings.size(), c.fitWarnings) << r.FitWarnings.join(u'\n').toStdString();
    if (!c.ok) continue;
    EXPECT_EQ(layout.Columns(), c.columns);
    EXPECT_EQ(layout.Rows(), c.rows);
    // Every card still lands on a page of its own slot, and the guides stay
    // few enough to be drawn.
    const TPagePlan plan = layout.Paginate(CardNumbers(3));
    EXPECT_EQ(plan.PageCount(), (3 + layout.CardsPerPage() - 1) / layout.CardsPerPage());
    int lines = 0;
    layout.VisitGuideCommands(1, [&lines](const TPageCommand&) { ++lines; });
    EXPECT_GT(lines, 0);
    EXPECT_LT(lines, 20000000);
  }
}

TEST(PageLayout, PrintChecksCompareTheCardWithThePrintableArea) {
  TPageSetup setup;
  setup.MarginLeft = setup.MarginRight = 8;  // 5 kLayoutCm left for a 6 kLayoutCm card
  TPageLayout layout = Laid(setup);
  EXPECT_FALSE(layout.CardFitsWidth());
  EXPECT_TRUE(layout.CardFitsHeight());

  setup = TPageSetup();
  setup.CardHeight = 28;
  setup.GapV = 0.5;  // 28.5 of the 27.7 kLayoutCm left
  layout = Laid(setup);
  EXPECT_TRUE(layout.CardFitsWidth());
  EXPECT_FALSE(layout.CardFitsHeight());

  // A header band stands in the top margin and is no room for cards.
  setup = TPageSetup();
  setup.CardHeight = 28;
  setup.Header.Center.append(TPageLabel{QStringLiteral("Title")});
  layout = Laid(setup);
  EXPECT_EQ(layout.MarginTop(), 0);
  EXPECT_EQ(layout.HeaderHeight(), 1 * kLayoutCm);
  EXPECT_FALSE(layout.CardFitsHeight());
  EXPECT_EQ(layout.CardRect(1, 0).top(), 1 * kLayoutCm);
}

TEST(PageLayout, OddAndEvenPagesMoveTheCards) {
  // Mirrored margins 1 and 3 without gaps: on even pages the block moves
  // 2 kLayoutCm right, as far from the left edge as it is from the right on odd
  // pages.
  TPageSetup setup;
  setup.MarginLeft = 1;
  setup.MarginRight = 3;
  setup.PageMirrorMargins = true;
  TPageLayout layout = Laid(setup);
  ASSERT_EQ(layout.Columns(), 2);
  EXPECT_EQ(layout.PageColumnPositions(1), (QList<double>{1 * kLayoutCm, 7 * kLayoutCm}));
  EXPECT_EQ(layout.PageColumnPositions(2), (QList<double>{3 * kLayoutCm, 9 * kLayoutCm}));
  EXPECT_EQ(layout.PageColumnPositions(3), (QList<double>{1 * kLayoutCm, 7 * kLayoutCm}));

  // Offsets: odd pages by the odd values, even pages by the even ones.
  setup = TPageSetup();
  setup.MarginOddH = 0.5;
  setup.MarginEvenV = -0.25;
  layout = Laid(setup);
  EXPECT_EQ(layout.CardRect(1, 0).topLeft(), QPointF(1.5 * kLayoutCm, 1 * kLayoutCm));
  EXPECT_EQ(layout.CardRect(2, 0).topLeft(), QPointF(1 * kLayoutCm, 0.75 * kLayoutCm));
}

TEST(PageLayout, PageBreakValuesStartNewPages) {
  TPageSetup setup;
  setup.PageBreakValues = QStringLiteral("a|a|b|b|b|c");
  const TPagePlan plan = Laid(setup).Paginate(CardNumbers(7));
  // Card 3 changes the value from "a" to "b", card 6 to "c" and card 7 (the
  // sequence starting over) back to "a".
  ASSERT_EQ(plan.PageCount(), 4);
  EXPECT_EQ(plan.Pages[0], (QList<int>{1, 2}));
  EXPECT_EQ(plan.Pages[1], (QList<int>{3, 4, 5}));
  EXPECT_EQ(plan.Pages[2], QList<int>{6});
  EXPECT_EQ(plan.Pages[3], QList<int>{7});

  // Only the store's rows are laid out, in their order; an empty store
  // still gives one sheet.
  const TPagePlan some = Laid(TPageSetup()).Paginate({4, 9, 12});
  ASSERT_EQ(some.PageCount(), 1);
  EXPECT_EQ(some.Pages[0], (QList<int>{4, 9, 12}));
  EXPECT_EQ(Laid(TPageSetup()).Paginate({}).PageCount(), 1);
}

TEST(PageLayout, GuidesArePlacedAtCardEdgesAndGapMiddles) {
  TPageSetup setup;
  setup.GapH = 0.5;
  setup.BorderGuideStyle = gtSolid;
  setup.GapLine = true;
  setup.GapGuideStyle = gtDashed;
  setup.BorderGuideOffsetY = 0.1;
  const TPageLayout layout = Laid(setup);
  ASSERT_EQ(layout.Columns(), 3);
  QStringList cols, rows;
  for (const TGuidePos& g : layout.ColumnGuides()) cols << g.Label + QString::number(g.Pos);
  for (const TGuidePos& g : layout.RowGuides()) rows << g.Label + QString::number(g.Pos);
  EXPECT_EQ(cols.join(u' '), QStringLiteral("L10000 R70000 C72500 L75000 R135000 C137500 L140000 R200000"));
  // Without a vertical gap a row's bottom and the next row's top coincide;
  // the guide offset moves them apart, inwards, and the gap guide marks the
  // joint.
  EXPECT_EQ(rows.join(u' '), QStringLiteral("T11000 B99000 M100000 T101000 B189000 M190000 T191000 B279000"));
  EXPECT_EQ(layout.ColumnGuides()[2].Guide.Type, gtDashed);

  // No BORDER type and no GAP line switch: no guides.
  setup.BorderGuideStyle = gtNone;
  setup.GapLine = false;
  const TPageLayout bare = Laid(setup);
  EXPECT_TRUE(bare.ColumnGuides().isEmpty());
  EXPECT_TRUE(bare.RowGuides().isEmpty());
}

// Cut bleed: the cards are laid out at their trim size and each card command
// draws only the trim box of its picture; no trim draws the whole picture.
TEST(PageLayout, ATrimLaysTheCardsOutAtTheirTrimSize) {
  TPageSetup setup;
  setup.CardWidth = 6.9;
  setup.CardHeight = 9.5;
  setup.PageWidth = 21.59;
  setup.PageHeight = 27.94;
  setup.PageCenterH = setup.PageCenterV = true;
  const TPageLayout whole = Laid(setup);
  EXPECT_EQ(whole.CardsPerPage(), 6);
  for (const TPageCommand& c : whole.PageCommands(whole.Paginate(CardNumbers(1)), 1))
    if (c.Kind == TPageCmdKind::Card) {
      EXPECT_TRUE(c.Source.isEmpty());
    }

  setup.Trim = 0.3;
  const TPageLayout trimmed = Laid(setup);
  EXPECT_EQ(trimmed.CardsPerPage(), 9);
  EXPECT_NEAR(trimmed.CardWidth(), 6.3 * kLayoutCm, 0.5);
  EXPECT_NEAR(trimmed.CardHeight(), 8.9 * kLayoutCm, 0.5);
  int cards = 0;
  for (const TPageCommand& c : trimmed.PageCommands(trimmed.Paginate(CardNumbers(9)), 1)) {
    if (c.Kind != TPageCmdKind::Card) continue;
    ++cards;
    EXPECT_NEAR(c.Source.left(), 0.3 / 6.9, 1e-9);
    EXPECT_NEAR(c.Source.top(), 0.3 / 9.5, 1e-9);
    EXPECT_NEAR(c.Source.width(), 6.3 / 6.9, 1e-9);
    EXPECT_NEAR(c.Source.height(), 8.9 / 9.5, 1e-9);
  }
  EXPECT_EQ(cards, 9);

  // A trim that leaves no card, or is no length, is refused.
  for (const double bad : {3.45, -0.1, std::nan("")}) {
    setup.Trim = bad;
    TPageLayout layout;
    EXPECT_FALSE(layout.SetupLayout(setup).Ok) << bad;
  }
}
