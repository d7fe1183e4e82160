// LAYOUT: a built-in layout's frames, from the layouts file the program
// ships, defined by the label pass like frame lines.
#include "../../foundation/FileBytes.h"
#include "LabelPassFixture.h"
#include "deck/u_Layouts.h"

namespace {

// The layouts file as shipped in the source tree's data folder.
QString ShippedLayoutsText() {
  // The path climbs two folders from the test data directory, so this reads the real
  // data/layouts.txt and not a copy kept for the tests.
  return QString::fromUtf8(
      plyvane::test::ReadBytes(QStringLiteral(PLYVANE_TEST_DATA_DIR) + QStringLiteral("/../../data/layouts.txt")));
}

// SetUp installs the shipped table before each test and TearDown takes it out again. The table is
// handed over through a free function and is not a member here, so without the reset it would stay
// installed for tests that follow.
class Layouts : public LabelPassFixture {
 protected:
  void SetUp() override {
    LabelPassFixture::SetUp();
    SetBuiltInLayouts(std::make_unique<TLayoutTable>(TLayoutTable::Parse(ShippedLayoutsText())));
  }
  void TearDown() override { SetBuiltInLayouts(nullptr); }

  // Gives the coordinate text of the frame the lookup finds, or a null string when the deck has no
  // such frame. Where two frames share a name, this is the one defined first.
  QString Coords(const QString& name) const {
    const int i = deck.Frames.IndexOfName(name);
    return i < 0 ? QString() : deck.Frames.GetFrame(i).CoordText();
  }
};

TEST_F(Layouts, TheShippedFileReadsWhole) {
  const TLayoutTable table = TLayoutTable::Parse(ShippedLayoutsText());
  EXPECT_EQ(table.Errors(), QStringList());
  EXPECT_EQ(table.NameList(), QStringLiteral("poker/hand/fantasy/economy/tarot"));
  // Naming the layout in the message shows which one fell short, as the loop goes on after a
  // failure.
  for (const TLayout& layout : table.Layouts()) EXPECT_GE(layout.Frames.size(), 3) << layout.Name.toStdString();
}

TEST_F(Layouts, TheFileFormat) {
  struct Case {
    const char* name;
    const char* text;
    const char* layouts;  // names, "/"-joined
    QStringList errors;
  } cases[] = {
      {"comments and blanks", "; x\n\n[a]\n ; y\n<T> = 1, 2, 3%, 4.5%\r\n", "a", {}},
      {"frame before any layout", "<T>=1,2,3,4\n[a]\n", "a", {"line 1: frame outside a layout"}},
      {"three values", "[a]\n<T>=1,2,3\n", "a", {"line 2: not a frame line <<T>=1,2,3>"}},
      {"not a number", "[a]\n<T>=1,2,3,x\n", "a", {"line 2: not a frame line <<T>=1,2,3,x>"}},
      {"no brackets", "[a]\nT=1,2,3,4\n", "a", {"line 2: not a frame line <T=1,2,3,4>"}},
      {"twice", "[a]\n[A]\n<T>=1,2,3,4\n", "a", {"line 2: layout <A> given twice", "line 3: frame outside a layout"}},
      {"bad name", "[a b]\n", "", {"line 1: invalid layout name <a b>"}},
  };
  for (const Case& c : cases) {
    const TLayoutTable table = TLayoutTable::Parse(QString::fromUtf8(c.text));
    EXPECT_EQ(table.NameList(), QString::fromUtf8(c.layouts)) << c.name;
    EXPECT_EQ(table.Errors(), c.errors) << c.name;
  }
  // The frame name comes out in upper case and the blanks around the values are dropped. The
  // values stay text, so 3% keeps its percent sign.
  const TLayoutTable one = TLayoutTable::Parse(QStringLiteral("[a]\n<t> = 1, 2, 3%, 4.5%"));
  // These size checks must stop the test, because the lines below index into both lists.
  ASSERT_EQ(one.Layouts().size(), 1);
  ASSERT_EQ(one.Layouts()[0].Frames.size(), 1);
  const TLayoutFrame& f = one.Layouts()[0].Frames[0];
  EXPECT_EQ(QStringList({f.Name, f.X, f.Y, f.Width, f.Height}), QStringList({"T", "1", "2", "3%", "4.5%"}));
}

TEST_F(Layouts, ALayoutDefinesItsFramesForTheLinesBelow) {
  ASSERT_TRUE(Validate("LAYOUT=poker\nTEXT=1,a,<TITLE>\nRECTANGLE=1,<art>,#000000"));
  EXPECT_EQ(Log(), QStringList());
  EXPECT_EQ(deck.Frames.Count(), 6);
  EXPECT_EQ(Coords("TITLE"), QStringLiteral("6%,4%,70%,8%"));
  // The frame name gives way to its four coordinates, which then stand as separate items of the
  // line.
  EXPECT_EQ(Lines()[1], QStringLiteral("TEXT=1,a,6%,4%,70%,8%"));
  EXPECT_EQ(Lines()[2], QStringLiteral("RECTANGLE=1,6%,13%,88%,42%,#000000"));

  // Names are read without regard to case; a frame line replaces a layout's frame with "</".
  ASSERT_TRUE(Validate("layout= Fantasy \n</STATS>=1,2,3,4\nTEXT=1,a,<STATS>"));
  EXPECT_EQ(Coords("STATS"), QStringLiteral("1,2,3,4"));
  EXPECT_EQ(Lines()[2], QStringLiteral("TEXT=1,a,1,2,3,4"));
  // Two layouts add up: a name both have is there twice, the first layout's first.
  ASSERT_TRUE(Validate("LAYOUT=economy\nLAYOUT=tarot"));
  // This is economy's title. The poker title from the first script was 70% wide, so each Validate
  // starts without the frames of the script before.
  EXPECT_EQ(Coords("TITLE"), QStringLiteral("6%,4%,88%,8%"));
  EXPECT_NE(deck.Frames.IndexOfName("NUMBER"), -1);
}

TEST_F(Layouts, WhatIsNoLayoutIsRefusedAndOlderFormsStayAsTheyWere) {
  // The number before each message is the script line, so LAYOUT inside the IF block reports 2. A
  // refused line leaves no frames behind.
  struct Case {
    const char* script;
    bool valid;
    QStringList log;
    int frames;
  } cases[] = {
      {"LAYOUT=pokr", false, {"1: Unknown layout <pokr>, only poker/hand/fantasy/economy/tarot are accepted"}, 0},
      {"LAYOUT=", false, {"1: Unknown layout <>, only poker/hand/fantasy/economy/tarot are accepted"}, 0},
      {"LAYOUT=poker,hand",
       false,
       {"1: Wrong directive <LAYOUT=layout poker/hand/fantasy/economy/tarot> : LAYOUT=poker,hand"},
       0},
      {"IF=1\nLAYOUT=poker\nENDIF", false, {"2: Frame definition not supported between IF/ENDIF directives"}, 0},
      // A label or a frame of that name means what it meant.
      {"[layout]=poker\n<LAYOUT>=1,2,3,4", true, {}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Validate(QString::fromUtf8(c.script)), c.valid) << c.script;
    EXPECT_EQ(Log(), c.log) << c.script;
    EXPECT_EQ(deck.Frames.Count(), c.frames) << c.script;
  }
  // Reads the deck as the last case left it, so the label case has to stay at the end of the
  // table.
  EXPECT_EQ(Label("[LAYOUT]"), QStringLiteral("poker"));
}

TEST_F(Layouts, ABrokenLayoutsFileIsNamedWithItsFaults) {
  const QString file = plyvane::test::ScratchDir() + QStringLiteral("/layouts.txt");
  ASSERT_TRUE(plyvane::test::WriteBytes(file, "[mine]\n<A>=1,2,3,4\n<B>=1,2\n"));
  // Replaces the table SetUp installed, so only the layout "mine" is known from here on.
  SetBuiltInLayouts(std::make_unique<TLayoutTable>(TLayoutTable::Load(file)));
  // The frames it does hold still serve.
  EXPECT_TRUE(Validate("LAYOUT=mine"));
  // Two line numbers meet here: 1 is the LAYOUT line in the script, 3 the faulty line in the
  // layouts file. The fault is logged although the script still counts as valid.
  EXPECT_EQ(Log(), QStringList({"1: Invalid layouts file <" + file + ">, line 3: not a frame line <<B>=1,2>"}));
  EXPECT_EQ(Coords("A"), QStringLiteral("1,2,3,4"));

  // An empty path loads a table without layouts, and its messages fall back to the plain name
  // layouts.txt.
  SetBuiltInLayouts(std::make_unique<TLayoutTable>(TLayoutTable::Load(QString())));
  EXPECT_FALSE(Validate("LAYOUT=poker"));
  // The file's fault comes first, then the refused name. With no layouts to list, the second
  // message names the file instead of the accepted names.
  EXPECT_EQ(Log(), QStringList({"1: Invalid layouts file <layouts.txt>, the file is missing",
                                "1: Unknown layout <poker>, the layouts file <layouts.txt> holds no layout"}));
}

}  // namespace
