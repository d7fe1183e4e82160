// Sheet layout files (PAGE=layout): what the reader takes from a YAML file,
// what it refuses and where, the built-in layouts and the grid generator.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cmath>

#include "deck/u_SheetLayout.h"
#include "foundation/u_Limits.h"

namespace sheet_layout {

// A refused text is reported with the reader's own message, but the test goes on with whatever
// layout came back. Callers that index Slots therefore assert its size first.
TSheetLayout Read(const char* text) {
  TSheetLayout layout;
  QString error;
  EXPECT_TRUE(ParseSheetLayout(QByteArray(text), layout, &error)) << error.toStdString();
  return layout;
}

}  // namespace sheet_layout

using namespace sheet_layout;

TEST(SheetLayout, ReadsPaperCardSlotsAndCuts) {
  // The lengths mix units on purpose, and everything is held in centimetres: 2.5in becomes 6.35,
  // 88.9mm becomes 8.89, 72pt is one inch or 2.54, and a bare 2 is already centimetres. The
  // capitals in Reference and Both show that letter case does not matter there.
  const TSheetLayout l = Read(
      "paper: {width: 21cm, height: 297mm}\n"
      "card: {width: 2.5in, height: 88.9mm}\n"
      "Reference: centre\n"
      "slots:\n"
      "  - {x: 1cm, y: 2}\n"
      "  - {x: 8, y: 1, turn: -90, flip: Both, reference: top-left}\n"
      "cuts:\n"
      "  vertical: [1cm, 72pt]\n"
      "  horizontal: 3\n"
      "  style: dotted\n"
      "  width: 0.5mm\n"
      "  colour: '#00ff00'\n"
      "  place: over\n");
  EXPECT_DOUBLE_EQ(l.PaperWidth, 21);
  EXPECT_DOUBLE_EQ(l.PaperHeight, 29.7);
  EXPECT_DOUBLE_EQ(l.CardWidth, 6.35);
  EXPECT_DOUBLE_EQ(l.CardHeight, 8.89);
  ASSERT_EQ(l.Slots.size(), 2);
  // The first slot takes the reference set for the whole sheet, while the second names its own,
  // which wins for that slot alone.
  EXPECT_TRUE(l.Slots[0].Centre);
  EXPECT_DOUBLE_EQ(l.Slots[0].Y, 2);
  EXPECT_FALSE(l.Slots[1].Centre);
  // A turn is brought into the range of a full circle: -90 + 360 = 270.
  EXPECT_DOUBLE_EQ(l.Slots[1].Turn, 270);
  EXPECT_EQ(l.Slots[1].Flip, TSheetFlip::Both);
  EXPECT_EQ(l.Cuts.Vertical, (QList<double>{1, 2.54}));
  // A single number is accepted where a list may stand and becomes a list of one cut.
  EXPECT_EQ(l.Cuts.Horizontal, QList<double>{3});
  EXPECT_EQ(l.Cuts.Style, TSheetCutStyle::Dotted);
  EXPECT_DOUBLE_EQ(l.Cuts.Width, 0.05);
  EXPECT_EQ(l.Cuts.Color, QStringLiteral("#00FF00"));
  EXPECT_EQ(l.Cuts.Place, TSheetCutPlace::Over);
  // A paper by name, with L for landscape.
  EXPECT_DOUBLE_EQ(Read("paper: letterL\ncard: {width: 1, height: 1}\nslots: [{x: 0, y: 0}]\n").PaperWidth, 27.94);
}

TEST(SheetLayout, RefusesWhatIsNoLayoutSayingWhere) {
  const std::string slots = "slots: [{x: 1, y: 1}]\n";
  const std::string head = "paper: A4\ncard: {width: 6, height: 9}\n";
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"- a\n- b\n", "line 1: a sheet layout is a map"},
      {head, "slots is missing"},
      {"card: {width: 6, height: 9}\n" + slots, "paper is missing"},
      {"paper: B7\ncard: {width: 6, height: 9}\n" + slots, "line 1: paper <B7> is none of"},
      {"paper: {width: 0, height: 9}\ncard: {width: 6, height: 9}\n" + slots,
       "the paper's width <0> must be greater than 0"},
      {"paper: A4\ncard: {width: 6 furlongs, height: 9}\n" + slots,
       "line 2: the card's width <6 furlongs> is not a length"},
      {head + "slots:\n  - {x: 1, y: 1}\n  - {x: 1, why: 1}\n", "line 5: unknown key <why> in slot 2"},
      {head + "slots:\n  - {x: 1}\n", "slot 1: y is missing"},
      {head + "slots:\n  - {x: 1, y: 100}\n", "line 4: slot 1: y <100> lies far outside the paper"},
      {head + "slots:\n  - {x: 1, y: 1, turn: left}\n", "slot 1: turn <left> is not an angle"},
      {head + "slots:\n  - {x: 1, y: 1, flip: sideways}\n", "slot 1: flip <sideways> is none of none, horizontal"},
      {head + "slots: []\n", "slots must be a list of slots"},
      {head + slots + "cuts: {vertical: [30]}\n", "a vertical cut <30> lies outside the paper"},
      {head + slots + "cuts: {style: wavy}\n", "the cuts' style <wavy> is none of solid, dotted, dashed"},
      {head + slots + "cuts: {color: red}\n", "the cuts' colour <red> is not a #RRGGBB colour"},
      {head + slots + "cuts: {width: 2}\n", "the cuts' width <2> must be 0 to 1 cm"},
      {head + "slots:\n  - &a {x: 1, y: 1}\n  - *a\n", "line 5: aliases (*name) are not read"},
      {head + "slots: [{x: 1, y: 1}\n", "line"},
      {[] {
         // One hundred maps are opened and none is closed. The limit on depth has to answer first,
         // before the end of the text is found to lack its closing braces.
         std::string deep = "slots: ";
         for (int i = 0; i < 100; ++i) deep += "{a: ";
         return deep;
       }(),
       "nested more than 8 deep"},
  };
  for (const Case& c : cases) {
    TSheetLayout layout;
    QString error;
    EXPECT_FALSE(ParseSheetLayout(QByteArray::fromStdString(c.text), layout, &error)) << c.text;
    EXPECT_TRUE(error.contains(QLatin1String(c.message))) << c.text << " -> " << error.toStdString();
    // A refused file must leave no slots behind, even when a good slot was read before the bad
    // one, as in the case with the unknown key in slot 2.
    EXPECT_TRUE(layout.Slots.isEmpty());
  }
}

TEST(SheetLayout, BoundsTheSlotsAndCutsOfAFile) {
  const QByteArray head = "paper: A4\ncard: {width: 1, height: 1}\n";
  QByteArray slots = head + "slots:\n";
  // The loop includes its upper bound, so it writes MaxSheetSlots + 1 slots, the smallest number
  // that must be refused.
  for (int i = 0; i <= MaxSheetSlots; ++i) slots += "  - {x: 1, y: 1}\n";
  TSheetLayout layout;
  QString error;
  EXPECT_FALSE(ParseSheetLayout(slots, layout, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("more than %1 slots").arg(MaxSheetSlots))) << error.toStdString();
  QByteArray cuts = head + "slots: [{x: 1, y: 1}]\ncuts: {horizontal: [";
  // The loop writes MaxSheetCuts + 1 cuts, each followed by a comma, and the closing line adds one
  // more so that the list ends on a value.
  for (int i = 0; i <= MaxSheetCuts; ++i) cuts += "1, ";
  cuts += "1]}\n";
  EXPECT_FALSE(ParseSheetLayout(cuts, layout, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("more than %1 horizontal cuts").arg(MaxSheetCuts))) << error.toStdString();
}

// The names in the table vary in letter case, as "a4-EURO" does, and must still be found. The
// paper sizes also tell which layouts lie in landscape.
TEST(SheetLayout, BuiltInLayoutsFitTheirPaper) {
  struct Case {
    const char* name;
    double paperW, paperH;
    int slots;
  } cases[] = {
      {"A4-poker", 21, 29.7, 9},   {"letter-poker", 21.59, 27.94, 9},  {"a4-EURO", 21, 29.7, 9},
      {"A4-bridge", 29.7, 21, 10}, {"letter-bridge", 21.59, 27.94, 9}, {"A4-mini", 29.7, 21, 21},
      {"A4-square", 21, 29.7, 12}, {"A4-fold8", 29.7, 21, 8},          {"letter-fold8", 27.94, 21.59, 8},
  };
  for (const Case& c : cases) {
    TSheetLayout l;
    ASSERT_TRUE(BuiltInSheetLayout(QLatin1String(c.name), l)) << c.name;
    EXPECT_DOUBLE_EQ(l.PaperWidth, c.paperW) << c.name;
    EXPECT_DOUBLE_EQ(l.PaperHeight, c.paperH) << c.name;
    EXPECT_EQ(l.Slots.size(), c.slots) << c.name;
    // X and Y are read here as the top left corner of a card, so its far edges are X + CardWidth
    // and Y + CardHeight. All four edges must stay half a centimetre inside the paper; the 1e-9
    // only absorbs rounding in the sums.
    for (const TSheetSlot& s : l.Slots) {
      EXPECT_GE(s.X, 0.5 - 1e-9) << c.name;
      EXPECT_LE(s.X + l.CardWidth, l.PaperWidth - 0.5 + 1e-9) << c.name;
      EXPECT_GE(s.Y, 0.5 - 1e-9) << c.name;
      EXPECT_LE(s.Y + l.CardHeight, l.PaperHeight - 0.5 + 1e-9) << c.name;
    }
  }
  EXPECT_EQ(BuiltInSheetLayoutNames().size(), 12);
  for (const QString& name : BuiltInSheetLayoutNames()) {
    TSheetLayout l;
    EXPECT_TRUE(BuiltInSheetLayout(name, l)) << name.toStdString();
  }
  TSheetLayout l;
  EXPECT_FALSE(BuiltInSheetLayout(QStringLiteral("A4-tarot"), l));
  // The fold: each back mirrors its front across the middle of the sheet.
  ASSERT_TRUE(BuiltInSheetLayout(QStringLiteral("A4-fold8"), l));
  // Slots 0 to 3 are the fronts and slot i + 4 is the back of slot i. A front's distance from the
  // left edge must equal its back's distance from the right edge: with cards 6 wide on a 29.7
  // sheet, a front at 1 needs its back at 22.7.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(l.Slots[i].X + l.CardWidth + l.Slots[i + 4].X, l.PaperWidth, 1e-9);
    EXPECT_DOUBLE_EQ(l.Slots[i].Y, l.Slots[i + 4].Y);
  }
}

TEST(SheetLayout, GridGeneratorAndItsYamlReadBack) {
  TSheetGrid grid;
  QString error;
  // The parts stand in a fixed order: paper, card width, card height, gap, margin, reference point
  // and place of the cuts.
  ASSERT_TRUE(ParseSheetGridValue(QStringLiteral("A4L, 6cm, 9cm, 5mm, 1, top-left, over"), grid, &error))
      << error.toStdString();
  TSheetLayout l;
  ASSERT_TRUE(MakeSheetGrid(grid, l, &error)) << error.toStdString();
  // 29.7 x 21 with 1 cm margins: (27.7 + 0.5) / 6.5 = 4 across, (19 + 0.5) / 9.5 = 2 down.
  ASSERT_EQ(l.Slots.size(), 8);
  // Slots run along a row before the next row starts. With four across, slot 5 is the second card
  // of the second row: X is 1 + 6.5 = 7.5 and Y is 1 + 9.5 = 10.5.
  EXPECT_DOUBLE_EQ(l.Slots[0].X, 1);
  EXPECT_DOUBLE_EQ(l.Slots[5].X, 7.5);
  EXPECT_DOUBLE_EQ(l.Slots[5].Y, 10.5);
  // With a gap each card has two cut lines of its own in each direction, so 4 columns give 8
  // vertical cuts and 2 rows give 4 horizontal ones.
  EXPECT_EQ(l.Cuts.Vertical.size(), 8);
  EXPECT_EQ(l.Cuts.Horizontal.size(), 4);
  EXPECT_EQ(l.Cuts.Place, TSheetCutPlace::Over);
  // Without a gap neighbouring cards share their cut line.
  ASSERT_TRUE(ParseSheetGridValue(QStringLiteral("10x10, 2, 2, 0, 0, centre, margins"), grid, &error));
  // The layout of the first grid is passed in again and must be replaced, not added to: 10 / 2 = 5
  // each way gives 25 slots.
  ASSERT_TRUE(MakeSheetGrid(grid, l, &error));
  EXPECT_EQ(l.Slots.size(), 25);
  EXPECT_EQ(l.Cuts.Vertical, (QList<double>{0, 2, 4, 6, 8, 10}));

  TSheetLayout back;
  ASSERT_TRUE(ParseSheetLayout(SheetLayoutToYaml(l), back, &error)) << error.toStdString();
  EXPECT_EQ(back.Slots.size(), l.Slots.size());
  EXPECT_DOUBLE_EQ(back.Slots[24].X, l.Slots[24].X);
  EXPECT_EQ(back.Cuts.Vertical, l.Cuts.Vertical);
  EXPECT_EQ(back.Cuts.Place, TSheetCutPlace::Margins);

  // A value may fail in either step, since the generator runs only on what the reader accepted.
  // Whichever step refuses it has to leave a message.
  for (const char* value : {"A4, 6", "B5, 6, 9", "A4, 6, wide", "A4, 30, 40", "A4, 6, 9, 0, 1, middle",
                           "A4, 6, 9, 0, 1, centre, some", "1x1, 0.01, 0.01"}) {
    const bool ok = ParseSheetGridValue(QLatin1String(value), grid, &error) && MakeSheetGrid(grid, l, &error);
    EXPECT_FALSE(ok) << value;
    EXPECT_FALSE(error.isEmpty()) << value;
  }
}
