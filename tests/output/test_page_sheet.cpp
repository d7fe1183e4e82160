// Pages laid out by a sheet layout: where each card goes, turned and
// flipped, the sheets the slots make, the cut lines and the size warning.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "deck/u_SheetLayout.h"
#include "output/u_PageLayout.h"

namespace page_sheet {

constexpr double kCm = kReportUnitsPerCm;

// Three slots on a 20 x 10 cm sheet made for 4 x 6 cm cards: one at a top
// left corner, one turned a quarter about its centre, one flipped.
std::shared_ptr<TSheetLayout> ThreeSlots(TSheetCutPlace place) {
  auto sheet = std::make_shared<TSheetLayout>();
  sheet->Name = QStringLiteral("three");
  sheet->PaperWidth = 20;
  sheet->PaperHeight = 10;
  sheet->CardWidth = 4;
  sheet->CardHeight = 6;
  sheet->Slots = {{1, 1, false, 0, TSheetFlip::None},
                  {6, 2, false, 90, TSheetFlip::None},
                  {16, 5, true, 180, TSheetFlip::Horizontal}};
  sheet->Cuts.Vertical = {1, 5};
  sheet->Cuts.Horizontal = {7};
  sheet->Cuts.Place = place;
  sheet->Cuts.Style = TSheetCutStyle::Dashed;
  sheet->Cuts.Width = 0.1;
  return sheet;
}

TPageSetup SheetSetup(double cardW, double cardH, TSheetCutPlace place = TSheetCutPlace::Beneath) {
  TPageSetup setup;
  setup.CardWidth = cardW;
  setup.CardHeight = cardH;
  setup.Sheet = ThreeSlots(place);
  return setup;
}

}  // namespace page_sheet

using namespace page_sheet;

TEST(PageSheet, PlacesEachCardAtItsSlotAndStartsASheetWhenTheSlotsRunOut) {
  TPageLayout layout;
  const TLayoutResult r = layout.SetupLayout(SheetSetup(4, 6));
  ASSERT_TRUE(r.Ok) << r.Error.toStdString();
  EXPECT_TRUE(r.Warnings.isEmpty());
  EXPECT_EQ(layout.PaperWidth(), 20 * kCm);
  EXPECT_EQ(layout.PaperHeight(), 10 * kCm);
  EXPECT_EQ(layout.CardsPerPage(), 3);
  const TPagePlan plan = layout.Paginate(CardNumbers(7));
  ASSERT_EQ(plan.PageCount(), 3);
  EXPECT_EQ(plan.Pages[2], QList<int>{7});

  // The card unturned about the centre of its place: the quarter-turned
  // card's place is 6 wide and 4 high from (6, 2), so its centre is (9, 4).
  EXPECT_EQ(layout.CardRect(1, 0), QRectF(1 * kCm, 1 * kCm, 4 * kCm, 6 * kCm));
  EXPECT_EQ(layout.CardRect(1, 1), QRectF(7 * kCm, 1 * kCm, 4 * kCm, 6 * kCm));
  EXPECT_EQ(layout.CardRect(1, 2), QRectF(14 * kCm, 2 * kCm, 4 * kCm, 6 * kCm));
  QList<TPageCommand> cards;
  for (const TPageCommand& c : layout.PageCommands(plan, 1))
    if (c.Kind == TPageCmdKind::Card) cards << c;
  ASSERT_EQ(cards.size(), 3);
  EXPECT_EQ(cards[1].Angle, 90);
  EXPECT_FALSE(cards[1].FlipH);
  EXPECT_EQ(cards[2].Angle, 180);
  EXPECT_TRUE(cards[2].FlipH);
  EXPECT_FALSE(cards[2].FlipV);
}

TEST(PageSheet, CutLinesGoBeneathOverOrInTheMarginsOnly) {
  struct Case {
    TSheetCutPlace place;
    bool beforeCards;
    int lines;
  } cases[] = {
      {TSheetCutPlace::Beneath, true, 3}, {TSheetCutPlace::Over, false, 3}, {TSheetCutPlace::Margins, false, 6}};
  for (const Case& c : cases) {
    TPageLayout layout;
    ASSERT_TRUE(layout.SetupLayout(SheetSetup(4, 6, c.place)).Ok);
    const QList<TPageCommand> commands = layout.PageCommands(layout.Paginate(CardNumbers(3)), 1);
    QList<TPageCommand> lines;
    int firstCard = -1, firstLine = -1;
    for (int i = 0; i < commands.size(); ++i) {
      if (commands[i].Kind == TPageCmdKind::Card && firstCard < 0) firstCard = i;
      if (commands[i].Kind == TPageCmdKind::Line) {
        if (firstLine < 0) firstLine = i;
        lines << commands[i];
      }
    }
    ASSERT_EQ(lines.size(), c.lines) << int(c.place);
    EXPECT_EQ(firstLine < firstCard, c.beforeCards) << int(c.place);
    EXPECT_EQ(lines[0].Pen, TPagePenStyle::Dash);
    EXPECT_EQ(lines[0].Weight, 0.1 * kCm);
    if (c.place == TSheetCutPlace::Margins) {
      // The slots take the box from (1, 1) to (18, 8): the vertical line at
      // x 1 runs from the paper's top to 1 and from 8 to its bottom.
      EXPECT_EQ(lines[0].From, QPointF(1 * kCm, 0));
      EXPECT_EQ(lines[0].To, QPointF(1 * kCm, 1 * kCm));
      EXPECT_EQ(lines[1].From, QPointF(1 * kCm, 8 * kCm));
      EXPECT_EQ(lines[1].To, QPointF(1 * kCm, 10 * kCm));
    } else {
      EXPECT_EQ(lines[2].From, QPointF(0, 7 * kCm));
      EXPECT_EQ(lines[2].To, QPointF(20 * kCm, 7 * kCm));
    }
  }
}

TEST(PageSheet, WarnsOfCardsLargerThanTheLayoutAndCentresThemOnTheirPlace) {
  const std::shared_ptr<TSheetLayout> sheet = ThreeSlots(TSheetCutPlace::Beneath);
  EXPECT_EQ(SheetCardsTooLargeWarning(*sheet, 4.6, 6.6),
            QStringLiteral("Warning: the cards (4.6 x 6.6 cm) are larger than the sheet layout <three> "
                           "was made for (4 x 6 cm)"));
  EXPECT_EQ(SheetCardsTooLargeWarning(*sheet, 4, 6.0005), QString()) << "within the tolerance";
  // The layout itself does not warn: validation does, once, at the PAGE line.
  TPageLayout layout;
  TLayoutResult r = layout.SetupLayout(SheetSetup(4.6, 6.6));
  ASSERT_TRUE(r.Ok);
  EXPECT_TRUE(r.Warnings.isEmpty());
  EXPECT_EQ(layout.CardRect(1, 0), QRectF(7000, 7000, 46000, 66000));
  // Cut at their trim size (PAGE=layout,C) they fit.
  TPageSetup trimmed = SheetSetup(4.6, 6.6);
  trimmed.Trim = 0.3;
  r = layout.SetupLayout(trimmed);
  EXPECT_EQ(layout.CardRect(1, 0), QRectF(1 * kCm, 1 * kCm, 4 * kCm, 6 * kCm));
}
