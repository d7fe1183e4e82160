// The main window's build switches: "Partial" and the element highlights.
#include "BuildFixture.h"

#include "deck/u_DMData.h"

namespace plyvane::test {
namespace {

// The window's switches as its build sees them; the deck asks the same
// window whether a single card is built.
class TSwitchHost : public IDeckHost, public TUiHostBuildEvents {
 public:
  explicit TSwitchHost(IUiHost& host) : TUiHostBuildEvents(host) {}
  int PreviewPanelWidth() const override { return 300; }
  int MainWindowHeight() const override { return 800; }
  bool BuildingSingleCard() const override { return single; }
  bool PartialBuild() const override { return partial; }
  bool HighlightAll() const override { return all; }
  QString HighlightLineText() const override { return current; }
  // Blue only, so tinting a pure blue element changes its blue channel and leaves red and green at
  // 0.
  TColor HighlightLineColor() const override { return RGBColor(0, 0, 200); }

  // Off by default, so a test turns on just the switch it is about.
  bool partial = false;
  bool single = false;
  bool all = false;
  QString current;
};

// Gives the build a script and a caret position to read; edits and colouring sent to it are
// dropped.
class TScriptEditor : public IDeckEditor {
 public:
  QString Text() const override { return lines.join('\n'); }
  QStringList Lines() const override { return lines; }
  int CaretLine() const override { return caret; }
  void ReplaceText(int, int, const QString&) override {}
  void ApplyColors(const TEditorColors&) override {}

  QStringList lines;
  int caret = 0;
};

class BuildSwitchesTest : public BuildTest {
 protected:
  // One object serves as both the deck's host and the engine's build events, so both read the same
  // switch values.
  void SetUp() override {
    BuildTest::SetUp();
    deck->SetHost(&switches);
    engine.SetBuildEvents(&switches);
    deck->SetEditor(&editor);
  }
  // The host and editor are members of this fixture and are destroyed before the base part, so the
  // deck must let go of them first.
  void TearDown() override {
    deck->SetHost(nullptr);
    deck->SetEditor(nullptr);
    BuildTest::TearDown();
  }
  ::testing::AssertionResult BuildScript(const QStringList& lines) {
    // The editor must hold the very lines being built, because the caret is an index into them.
    editor.lines = lines;
    return Build(lines);
  }
  TSwitchHost switches{host};
  TScriptEditor editor;
};

// The boxes touch only at a corner: on a 39 x 59 pixel card of 2 x 3 units, pixel (5, 5) lies in
// the first and (25, 25) in the second.
const QStringList kTwoBoxes = SmallDeck(1, {"RECTANGLE=1,0,0,1,1,#C80000", "RECTANGLE=1,1,1,1,1,#0000FF"});

TEST_F(BuildSwitchesTest, PartialRunsTheLinesUpToTheCaret) {
  switches.partial = true;
  // Counted from 0: SmallDeck puts three lines ahead of those it is given.
  editor.caret = 3;  // the first RECTANGLE
  ASSERT_TRUE(BuildScript(kTwoBoxes));
  EXPECT_EQ(Pixel(1, 5, 5), 0xC80000u);
  EXPECT_EQ(Pixel(1, 25, 25), 0xFFFFFFu);
  // The caret stays on the first box, so the second one appearing shows that the caret counts only
  // while the switch is on.
  switches.partial = false;
  ASSERT_TRUE(BuildScript(kTwoBoxes));
  EXPECT_EQ(Pixel(1, 25, 25), 0x0000FFu);
}

TEST_F(BuildSwitchesTest, HighlightAllTintsEachElementAndColoursItsLine) {
  switches.all = true;
  ASSERT_TRUE(BuildScript(kTwoBoxes));
  ASSERT_EQ(deck->Highlights.size(), 2);
  EXPECT_EQ(deck->Highlights[0].Text, "RECTANGLE=1,0,0,1,1,#C80000");
  // This colour is also the tint: 0.3 x 200 + 0.7 x 0 = 60, the 0x3C expected below.
  EXPECT_EQ(deck->Highlights[0].Color, RGBColor(0, 0, 0));
  EXPECT_EQ(deck->Highlights[1].Color, RGBColor(255, 0, 0));
  EXPECT_EQ(deck->Highlights[1].TextColor, RGBColor(255, 255, 255));
  // 30 % of the element's red under the black of the first entry.
  EXPECT_EQ(Pixel(1, 5, 5), 0x3C0000u);
}

TEST_F(BuildSwitchesTest, HighlightCurrentTintsTheChosenLinesElement) {
  switches.current = "RECTANGLE=1,1,1,1,1,#0000FF";
  ASSERT_TRUE(BuildScript(kTwoBoxes));
  // Unlike highlighting all, this mode tints the element without listing any line.
  EXPECT_TRUE(deck->Highlights.isEmpty());
  EXPECT_EQ(Pixel(1, 5, 5), 0xC80000u);
  // 0.3 x 255 + 0.7 x 200 = 216.5, halves to even.
  EXPECT_EQ(Pixel(1, 25, 25), 0x0000D8u);
}

TEST_F(BuildSwitchesTest, RebuildingOneCardKeepsTheOtherRows) {
  ASSERT_TRUE(BuildScript(SmallDeck(3, {"RECTANGLE=,0,0,1,1,#C80000"})));
  // Without this switch, a build over a shorter range leaves the cards outside it with no picture.
  switches.single = true;
  engine.ValidateDeck(*deck, SmallDeck(3, {"RECTANGLE=,0,0,1,1,#0000FF"}).join('\n'));
  // The range is set between validation and build, so the two steps are called separately here.
  deck->SetFirstCard(2);
  deck->SetLastCard(2);
  engine.BuildDeck(*deck);
  EXPECT_EQ(Pixel(1, 5, 5), 0xC80000u);
  EXPECT_EQ(Pixel(2, 5, 5), 0x0000FFu);
  EXPECT_EQ(Pixel(3, 5, 5), 0xC80000u);
  EXPECT_EQ(deck->Store()->CardCount(), 3);
}

}  // namespace
}  // namespace plyvane::test
