/*
 * Checks how a script's frame definitions are stored and how references to those frames turn into
 * coordinates. Each test loads a script into the deck, runs LabelPass on it and reads back the
 * result: the deck's frames and variants, the rewritten lines, the labels or the log. Lines()
 * counts script lines from 0, while the number in front of a message counts from 1.
 */
#include "LabelPassFixture.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Limits.h"

namespace {

using plyvane::test::U;

using FrameLines = LabelPassFixture;

// A repeat of a name with equal coordinates adds nothing, but with other coordinates it adds a
// second frame. The slash form overwrites the first <B> and leaves the second at 2,2,2,2; with no
// <C> to overwrite, it adds one. Labels are filled in when the frame is stored, while {A*2} and
// 40% stay as text.
TEST_F(FrameLines, DefineAddAndReplaceFrames) {
  Load(
      "<A>=1, 2, 3, 4\n<a>=1,2,3,4\n<B>=1,1,1,1\n<B>=2,2,2,2\n</B>=9,9,9,9\n</C>=5,5,5,5\n<T>=0,0,0,0,#FF0000\n"
      "<P>=40%, {A*2}, [w], 1");
  deck.SetLabelValue("[W]", "3");
  EXPECT_TRUE(engine.LabelPass(deck, 1));
  const TListFrame& f = deck.Frames;
  EXPECT_EQ(f.NameList(), QStringList({"<A>", "<B>", "<B>", "<C>", "<T>", "<P>"}));
  EXPECT_EQ(f.CoordList(), QStringList({"1,2,3,4", "9,9,9,9", "2,2,2,2", "5,5,5,5", "0,0,0,0", "40%,{A*2},3,1"}));
  EXPECT_EQ(f.FrameTag("t"), "#FF0000");
  EXPECT_EQ(f.FrameGroup("A"), "");
}

// Four fields are required and a fifth is taken as the tag, so three and six both fail.
TEST_F(FrameLines, MalformedDefinitionsAreReportedAndStoreNothing) {
  const char* scripts[] = {"<A>=1,2,3", "<A>=1,2,3,4,5,6", "<A>"};
  for (const char* script : scripts) {
    Load(script);
    EXPECT_FALSE(engine.LabelPass(deck, 1)) << script;
    EXPECT_EQ(Log(),
              QStringList({"1: Invalid frame definition, syntax: <name> = position x, position y, width, height"}))
        << script;
    EXPECT_EQ(deck.Frames.Count(), 0) << script;
  }
  engine.SetEngineText("9");
  // The name must come with its angle brackets, even in a direct call.
  engine.DefineFrame(deck, "A", QString(), true, "1,2,3,4");
  EXPECT_EQ(Log().last(), "9: Invalid frame definition, syntax: <name> = position x, position y, width, height");
  EXPECT_EQ(deck.Frames.Count(), 0);
}

TEST_F(FrameLines, ReferencesBecomeCoordinatesOrVariantMarkers) {
  // The consuming <2!CARD*> has to follow the other CARD references, since it removes the frames
  // it takes.
  Load(
      "<CARD1>=0,0,1,1\n<CARD2>=1,0,1,1\n<CARD3>=2,0,1,1\n"
      "RECTANGLE=1,<CARD1>,#FF0000\n"
      "RECTANGLE=1,<card*>,#00FF00\n"
      "RECTANGLE=1,<2!CARD*>\n"
      "RECTANGLE=1,<0~X*>\n"
      "TEXT=1,<nothing>,\"<CARD1>\"\n"
      "IF=3<>4\nENDIF");
  EXPECT_TRUE(engine.LabelPass(deck, 1));
  EXPECT_TRUE(Log().isEmpty()) << Log().join("\n").toStdString();
  const QStringList lines = Lines();
  EXPECT_EQ(lines[3], "RECTANGLE=1,0,0,1,1,#FF0000");
  EXPECT_EQ(lines[4], "RECTANGLE=1,0  ,  0  ,  1  ,  1,#00FF00");
  EXPECT_EQ(lines[5], "RECTANGLE=1,0   ,   0   ,   1   ,   1");
  EXPECT_EQ(lines[6], "RECTANGLE=1,-999,-999,0.0000001,0.0000001");
  EXPECT_EQ(lines[7], "TEXT=1,<nothing>,\"<CARD1>\"");
  EXPECT_EQ(lines[8], "IF=3<>4");

  const QList<TFrameVariant>& v = deck.Frames.Variants();
  // The first frame of a pattern goes into the line itself and only the others become variants:
  // two from <card*>, one from <2!CARD*>.
  ASSERT_EQ(v.size(), 3);
  EXPECT_EQ(v[0].Name, "CARD2");
  EXPECT_EQ(v[1].Name, "CARD3");
  EXPECT_EQ(v[2].Coords, "1,0,1,1");
  // The consuming reference used the first two frames up.
  EXPECT_EQ(deck.Frames.NameList(), QStringList({"<CARD3>"}));
}

TEST_F(FrameLines, AnchorTypesAreCheckedAgainstTheirSizes) {
  Load("<F>=0,0,4,4\nTEXT=1,<F, TW, 1, 2>\nTEXT=1,<F,ZZ>\nTEXT=1,<F,TL,1,1>,<F,PTL,PBR>");
  EXPECT_FALSE(engine.LabelPass(deck, 0));  // frame reference errors are reported in both steps
  ASSERT_EQ(Log().size(), 2);
  EXPECT_EQ(Log()[0], "2: Invalid frame reference, syntax: <name, type, height>");
  EXPECT_TRUE(Log()[1].startsWith("3: Invalid frame type: ZZ, valid frame are: TL,TC,TR,CL,CC,CR,BL,BC,BR,"));
  // Sizes after an anchor type yield a full rectangle, while PTL and PBR yield one point each,
  // here the corners 0,0 and 0+4,0+4 of <F>, with the sums left unevaluated.
  EXPECT_EQ(Lines()[3], "TEXT=1,0,0,(1),(1),0,0,(0+4-),(0+4-)");
}

TEST_F(FrameLines, CardDependentReferencesRegisterEveryFrameUnderTheirCondition) {
  Load(U("<C1>=0,0,1,1\n<C2>=1,0,1,1\nRECTANGLE=1,<C{\xC2\xA7}>"));
  EXPECT_TRUE(engine.LabelPass(deck, 1));
  EXPECT_EQ(Lines()[2], "RECTANGLE=1,0  ,  0  ,  \" 000 \"  ,  \" 000 \"");
  const QList<TFrameVariant>& v = deck.Frames.Variants();
  // Unlike with a plain pattern, the first frame is registered too, so two frames give two
  // variants.
  ASSERT_EQ(v.size(), 2);
  EXPECT_EQ(v[0].Name, "C1");
  EXPECT_EQ(v[1].Condition, U("C{\xC2\xA7}"));
}

TEST_F(FrameLines, VariantLinesDefineOneLabelPerFrame) {
  Load(U("<C1>=0,0,1,1\n<C2>=1,0,1,1\n[x\xC2\xB0]=<c*>\n[n\xC2\xB5]=<c*>"));
  // Here step 0 runs before step 1. The first label form numbers its labels (X1, X2), the second
  // appends the frame's name (NC1, NC2).
  engine.LabelPass(deck, 0);
  EXPECT_TRUE(engine.LabelPass(deck, 1));
  EXPECT_EQ(Label("[X2]"), "1,0,1,1");
  EXPECT_EQ(Label("[NC2]"), "1,0,1,1");
  EXPECT_TRUE(deck.OwnLine().HasLabel("[X1]"));
  EXPECT_TRUE(deck.OwnLine().HasLabel("[NC1]"));
}

TEST_F(FrameLines, FramesThatNameThemselvesAreStopped) {
  // The first line cannot resolve <A> yet, so A keeps it as its x.
  Load("<A>=<A>,1,1,1\nTEXT=1,<A>");
  EXPECT_FALSE(engine.LabelPass(deck, 1));
  EXPECT_EQ(deck.Frames.GetFrame(0).X(), "<A>");
  EXPECT_EQ(Log(), QStringList({"2: Frame definition is recursive: 1,<A>"}));
}

TEST_F(FrameLines, AValuePastTheBoundOfFrameReferencesSaysSo) {
  // The bound's own count passes; one more is refused by its name.
  for (const int refs : {MaxLineFrameReferences, MaxLineFrameReferences + 1}) {
    QStringList names(refs, QStringLiteral("<F>"));
    Load("<F>=1,2,3,4\n[X]=" + names.join(u'|'));
    const bool passed = engine.LabelPass(deck, 1);
    if (refs <= MaxLineFrameReferences) {
      EXPECT_TRUE(passed) << Log().join("\n").toStdString();
    } else {
      EXPECT_FALSE(passed);
      // The bound is spelled out here, so a change of MaxLineFrameReferences must change this text
      // too.
      EXPECT_EQ(Log(), QStringList({"2: [X]: more than 1000 frame references"}));
    }
  }
}

// A text past the bound of a built text is no recursion: the message names
// the bound that was hit, not the text.
TEST_F(FrameLines, AValuePastTheBoundOfABuiltTextSaysSo) {
  Load("[BIG]=" + QString(MaxBuiltTextLength, u'x') + "\nLOG=1,,<[BIG]>");
  EXPECT_FALSE(engine.LabelPass(deck, 1));
  // 1000005 is the million characters of [BIG] plus the three of "1,," and the two angle brackets.
  EXPECT_EQ(Log(), QStringList({"2: LOG: the text of 1000005 characters is too long to read its frame references, at "
                                "most 1000000 characters"}));
}

}  // namespace
