/*
 * Checks how the text lines of a visual block become objects and frames, and how these become
 * lines again. The usual path is text to LoadVisualLines, which parses it under a TVisualContext,
 * then an optional edit of the resulting TVisualBlock, then GetVisualLines, whose output is
 * compared line by line. The context must be the same for reading and writing, because objects
 * hold their edges in card-area pixels while the lines mostly hold percentages. Sample texts sit
 * in one constant table that several tests share by position; contexts are made afresh, so a test
 * may alter its own. The later tests call the number formatting, frame and description helpers
 * directly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "deck/u_VisualBlock.h"

namespace {

// A card area of 300 x 400 pixels, four cards, one label.
TVisualContext Context() {
  // The numbers are chosen for easy sums: 1 % is 3 pixels across and 4 pixels down, and a
  // centimetre is 50 pixels both ways. The expected values in the tests below rest on these sizes.
  TVisualContext c;
  c.CardCount = 4;
  c.CardWidthPx = 300;
  c.CardHeightPx = 400;
  c.CardWidthCm = 6;
  c.CardHeightCm = 8;
  c.LabelNames = {QStringLiteral("[NAME]")};
  // Four values for four cards, so a range counted from the label covers the whole deck.
  c.LabelValues = {QStringLiteral("Knight|Queen|King|Rook")};
  return c;
}

// The split keeps empty parts, so blank lines survive as empty strings. The round trips need them,
// since a blank line decides whether a comment belongs to the object below it.
QStringList Lines(const char* text) {
  return QString::fromUtf8(text).split(u'\n');
}

// One block per kind of object line, with the comments, frames and quoting
// around them that a user writes.
struct BlockCase {
  // Only names the case in a failure message; the body alone is parsed.
  const char* kind;
  const char* body;
};

// Tests below pick entries by index, for instance 2 for the rectangle, 7 for the frame and 10 for
// the markers. Add new entries at the end: one put in between shifts the later indices and makes
// those tests read the wrong text.
const BlockCase kBlocks[] = {
    {"no range (FONT, ENDLAYER)", "FONT=\"Liberation Sans\",12,B,#000000\nLAYER=50\nENDLAYER"},
    {"range only (BRUSH)", "BRUSH=\"1,3\",CUSTOM,#FF0000\nBRUSH=2-4,SOLID"},
    {"rectangle (RECTANGLE)", "' a red box\nRECTANGLE=1-4,10%,20%,30%,40%,#FF0000,#000000,0.1"},
    {"two points (LINE)", "LINE=2,50%,10%,10%,50%,#000000,0.2"},
    {"signed rectangle (LINERECT)", "LINERECT=1-4,60%,10%,-20%,30%,#0000FF"},
    {"data tool (TEXT)", "TEXT=1-4,\"Hello, world\",0,0,100%,25%,CENTER,\"a b\",0,0"},
    {"data bound to a label", "TEXT=\"1-{(NAME)}\",[NAME],0%,0%,50%,10%"},
    {"frame and a reference to it",
     "<BOX>=10%,10%,50%,20%\n'on the frame\nRECTANGLE=1,<box>,#00FF00\nELLIPSE=2-3,<BOX>"},
    {"braced coordinates", "IMAGE=1,\"card.png\",{x},0,50%,50%,P"},
    {"centimetres", "ROUNDRECT=1,0.5,0.5,2,3,#FFFFFF"},
    {"markers in comments",
     "'[g]first line\n'second(locked)(snap)\nCIRCLE=1-2,0%,0%,10%,10% ''inline note\n\n'detached\n\nSTAR=3,5%,5%,10%,"
     "10%"},
    {"lines that make no object",
     "COMMENT=old note\n  ' indented\n<BAD>=1,2\n\nRHOMBUS=1,1%,1%,2%,2%\n'tail one\n'tail two"},
    {"label range", "HEXGRID=LABELRANGE([NAME],Queen),0%,0%,100%,100%,5"},
    {"comment above a frame, a track", "'the frame\n<F>=0%,0%,10%,10%\nTRACK=1,10%,10%,50%,50%,#000000"},
};

}  // namespace

TEST(VisualBlock, EveryKindOfLineReadsAndWritesBackUnchanged) {
  const TVisualContext c = Context();
  for (const BlockCase& k : kBlocks) {
    SCOPED_TRACE(k.kind);
    const QStringList body = Lines(k.body);
    const TVisualBlock block = LoadVisualLines(body, c);
    EXPECT_EQ(GetVisualLines(block, c), body);
    // The fuzz entry gets the same bytes with their length, without the closing zero, and must
    // return 0 for well-formed text too.
    EXPECT_EQ(FuzzVisualBlock(reinterpret_cast<const uint8_t*>(k.body), strlen(k.body)), 0);
  }
}

TEST(VisualBlock, ReaderFillsTheObjectsAsTheLinesSay) {
  const TVisualContext c = Context();
  {
    const TVisualBlock b = LoadVisualLines(Lines(kBlocks[2].body), c);
    ASSERT_EQ(b.Objects.size(), 1);
    const TVisualObject& o = b.Objects[0];
    // The text after the comment sign is kept exactly, its leading space included; otherwise the
    // line could not be written back unchanged.
    EXPECT_EQ(o.Comment, QStringLiteral(" a red box"));
    EXPECT_EQ(o.RangeMask, QStringLiteral("1111"));
    // The line gives position and size, the object holds edges: 10% of 300 is 30, and the width of
    // 30% adds 90, so Right is 120. Downward, 20% of 400 is 80 and 40% adds 160, so Bottom is 240.
    EXPECT_FLOAT_EQ(o.Left, 30);
    EXPECT_FLOAT_EQ(o.Top, 80);
    EXPECT_FLOAT_EQ(o.Right, 120);
    EXPECT_FLOAT_EQ(o.Bottom, 240);
    // What follows the coordinates stays one piece of text, commas and all.
    EXPECT_EQ(o.Rest, QStringLiteral("#FF0000,#000000,0.1"));
  }
  {
    const TVisualBlock b = LoadVisualLines(Lines(kBlocks[3].body), c);
    const TVisualObject& o = b.Objects[0];
    // The points are (150,40) and (30,200). The edges are stored sorted, Left 30 and Right 150, so
    // Direction is what remembers which corner the line starts from; without it the line would be
    // written back turned round.
    EXPECT_EQ(o.Direction, 3);  // leftward and downward
    EXPECT_EQ(o.RangeMask, QStringLiteral("0100"));
    EXPECT_FLOAT_EQ(o.Left, 30);
    EXPECT_FLOAT_EQ(o.Right, 150);
  }
  {
    const TVisualBlock b = LoadVisualLines(Lines(kBlocks[6].body), c);
    const TVisualObject& o = b.Objects[0];
    EXPECT_EQ(o.DataLabel, QStringLiteral("[NAME]"));
    // A data field naming a label is replaced by all the label's values, while DataLabel keeps the
    // name for writing the line back.
    EXPECT_EQ(o.Data, QStringLiteral("Knight|Queen|King|Rook"));
    EXPECT_EQ(o.RangeMask, QStringLiteral("1111"));
  }
  {
    const TVisualBlock b = LoadVisualLines(Lines(kBlocks[7].body), c);
    ASSERT_EQ(b.Frames.size(), 1);
    EXPECT_EQ(b.Frames[0].Name, QStringLiteral("BOX"));
    // A frame keeps its coordinates in percent, while the object bound to it gets pixels: 10% plus
    // 20% of 400 is the Bottom of 120 below. The reference is written <box> and still finds BOX.
    EXPECT_DOUBLE_EQ(b.Frames[0].Coo.Width, 50);
    EXPECT_EQ(b.Objects[0].FrameIndex, 0);
    EXPECT_FLOAT_EQ(b.Objects[0].Left, 30);
    EXPECT_FLOAT_EQ(b.Objects[0].Bottom, 120);
  }
  {
    const TVisualBlock b = LoadVisualLines(Lines(kBlocks[8].body), c);
    // One braced field is enough to keep all four coordinates as text and to lock the object,
    // because the editor cannot turn {x} into an edge to move.
    EXPECT_EQ(b.Objects[0].VerbatimCoords, QStringLiteral("{x},0,50%,50%"));
    EXPECT_TRUE(b.Objects[0].Locked);
  }
  {
    const TVisualBlock b = LoadVisualLines(Lines(kBlocks[10].body), c);
    ASSERT_EQ(b.Objects.size(), 2);
    const TVisualObject& circle = b.Objects[0];
    // Comment lines directly above an object are joined with character 1. The group in front and
    // the marks at the end are taken off the text and stored in their own fields.
    EXPECT_EQ(circle.Comment, QStringLiteral("first line") + QChar(1) + QStringLiteral("second"));
    EXPECT_EQ(circle.Group, QStringLiteral("g"));
    EXPECT_TRUE(circle.Locked);
    EXPECT_TRUE(circle.SnapPosition);
    EXPECT_FALSE(circle.SnapSize);
    // Two comment signs after the coordinates start an inline comment, kept apart from the comment
    // lines above the object.
    EXPECT_EQ(circle.InlineComment, QStringLiteral("inline note"));
    // A comment separated by an empty line belongs to no object.
    EXPECT_EQ(b.Objects[1].Comment, QStringLiteral("Star"));
  }
  {
    const TVisualBlock b = LoadVisualLines(Lines(kBlocks[11].body), c);
    ASSERT_EQ(b.Objects.size(), 1);
    // <BAD> has two coordinates where a frame needs four, so it makes no frame, yet its line is
    // still written back.
    EXPECT_TRUE(b.Frames.isEmpty());
    EXPECT_EQ(b.TrailingComment, QStringLiteral("tail one") + QChar(1) + QStringLiteral("tail two"));
  }
  {
    const TVisualBlock b = LoadVisualLines(Lines(kBlocks[12].body), c);
    EXPECT_EQ(b.Objects[0].VerbatimRange, QStringLiteral("LABELRANGE([NAME],Queen)"));
    // The label argument does not narrow the mask here: Queen is one of four values, but all four
    // cards are marked. The call itself is kept as text for writing.
    EXPECT_EQ(b.Objects[0].RangeMask, QStringLiteral("1111"));
  }
  {
    const TVisualBlock b = LoadVisualLines(Lines(kBlocks[13].body), c);
    ASSERT_EQ(b.Objects.size(), 1);
    const TVisualObject& track = b.Objects[0];
    EXPECT_EQ(track.Comment, QStringLiteral("Track"));  // the comment stands above the frame line
    EXPECT_EQ(track.Direction, 1);
    // A track gives two points, not a position and a size: Right is 50% of 300, thus 150, where a
    // width would have made it 180.
    EXPECT_FLOAT_EQ(track.Left, 30);
    EXPECT_FLOAT_EQ(track.Right, 150);
    EXPECT_FLOAT_EQ(track.Top, 40);
    EXPECT_FLOAT_EQ(track.Bottom, 200);
  }
}

// An edit rewrites its own line (and its comment) and leaves every other line as written.
TEST(VisualBlock, AnEditChangesOnlyItsOwnLine) {
  const TVisualContext c = Context();
  struct EditCase {
    const char* what;
    int blockIndex;
    std::function<void(TVisualBlock&)> edit;
    int changedLine;  // -1: a line is inserted at insertAt
    const char* expected;
  };
  // A range with a comma, such as 1-2,4 for the mask 1101, must be quoted or it would be read as
  // two fields. A rewritten line names its frame as the frame line spells it, so <box> becomes
  // <BOX>, while the ellipse line, not edited, stays as it was. Moving the frame leaves the object
  // lines alone, since they hold only its name.
  const EditCase cases[] = {
      {"moving a rectangle", 2,
       [](TVisualBlock& b) {
         // Both edges move by 30 pixels, a tenth of the card width, so x goes from 10% to 20% and
         // the width stays 30%. Moving Left alone would also shrink the rectangle.
         b.Objects[0].Left += 30;
         b.Objects[0].Right += 30;
       },
       1, "RECTANGLE=1-4,20%,20%,30%,40%,#FF0000,#000000,0.1"},
      {"a mask 1101 writes a quoted range", 2, [](TVisualBlock& b) { b.Objects[0].SetCardVisible(3, false); }, 1,
       "RECTANGLE=\"1-2,4\",10%,20%,30%,40%,#FF0000,#000000,0.1"},
      {"no card writes -1", 2, [](TVisualBlock& b) { b.Objects[0].RangeMask = QStringLiteral("0000"); }, 1,
       "RECTANGLE=-1,10%,20%,30%,40%,#FF0000,#000000,0.1"},
      {"new data keeps the quotes of the rest", 5, [](TVisualBlock& b) { b.Objects[0].Data = QStringLiteral("Bye"); },
       0, "TEXT=1-4,\"Bye\",0,0,100%,25%,CENTER,\"a b\",0,0"},
      {"a line read leftward is written leftward", 3,
       [](TVisualBlock& b) { b.Objects[0].Rest = QStringLiteral("#FF0000"); }, 0, "LINE=2,50%,10%,10%,50%,#FF0000"},
      {"an empty rest leaves no trailing comma", 4, [](TVisualBlock& b) { b.Objects[0].Rest.clear(); }, 0,
       "LINERECT=1-4,60%,10%,-20%,30%"},
      {"a frame-bound object keeps its reference", 7,
       [](TVisualBlock& b) { b.Objects[0].Rest = QStringLiteral("#000000"); }, 2, "RECTANGLE=1,<BOX>,#000000"},
      {"a moved frame rewrites only the frame line", 7, [](TVisualBlock& b) { b.Frames[0].Coo.X = 20; }, 0,
       "<BOX>=20%,10%,50%,20%"},
      {"a changed comment rewrites the comment", 2,
       [](TVisualBlock& b) { b.Objects[0].Comment = QStringLiteral("blue"); }, 0, "'blue"},
      {"a data-bound object keeps its label range", 6,
       [](TVisualBlock& b) { b.Objects[0].Rest = QStringLiteral("LEFT"); }, 0,
       "TEXT=\"1-{(NAME)}\",[NAME],0%,0%,50%,10%,LEFT"},
  };
  for (const EditCase& e : cases) {
    SCOPED_TRACE(e.what);
    const QStringList body = Lines(kBlocks[e.blockIndex].body);
    TVisualBlock block = LoadVisualLines(body, c);
    e.edit(block);
    QStringList expected = body;
    // Just one entry of the original text is replaced, so the comparison also fails when an edit
    // touches a neighbouring line or changes the number of lines.
    expected[e.changedLine] = QString::fromUtf8(e.expected);
    EXPECT_EQ(GetVisualLines(block, c), expected);
  }
}

// Fields are read as the engine reads the line: a function call or a braced
// expression is one field whatever commas it holds, so that an object whose
// range is such a call stands where its coordinates say and a small move
// changes its coordinates by just that much.
TEST(VisualBlock, ACallInTheRangeIsOneField) {
  TVisualContext c = Context();
  c.LabelNames << QStringLiteral("[KIND]");
  c.LabelValues << QStringLiteral("a|b|a|b");
  const QStringList body = {QStringLiteral("ELLIPSE=LABELRANGE(kind,a),20%,40%,60%,30%,#3060C0"),
                            QStringLiteral("TEXT=1-4,{IF([KIND]=a,Yes,No)},0%,0%,50%,10%,\"a, b\"")};
  TVisualBlock block = LoadVisualLines(body, c);
  ASSERT_EQ(block.Objects.size(), 2);
  const TVisualObject& ellipse = block.Objects[0];
  EXPECT_EQ(ellipse.VerbatimRange, QStringLiteral("LABELRANGE(kind,a)"));
  // An expression in the range does not lock the object; its coordinates are plain percentages, so
  // it can still be moved.
  EXPECT_FALSE(ellipse.Locked);
  EXPECT_EQ(ellipse.Rest, QStringLiteral("#3060C0"));
  EXPECT_FLOAT_EQ(ellipse.Left, 60);
  EXPECT_FLOAT_EQ(ellipse.Top, 160);
  EXPECT_FLOAT_EQ(ellipse.Right, 240);
  EXPECT_FLOAT_EQ(ellipse.Bottom, 280);
  const TVisualObject& text = block.Objects[1];
  // The braces hold two commas. Split there, the coordinates would be taken from the wrong fields
  // and Right would not be 150, half the card width.
  EXPECT_EQ(text.Data, QStringLiteral("{IF([KIND]=a,Yes,No)}"));
  EXPECT_FLOAT_EQ(text.Right, 150);
  // The quotes stay in Rest, because the comma inside them would otherwise make two fields when
  // the line is read again.
  EXPECT_EQ(text.Rest, QStringLiteral("\"a, b\""));
  // The engine draws the object over the cards of its range.
  TComposeOptions render;
  render.WithKeyword = false;
  render.RenderMode = true;
  render.IgnoreFrame = true;
  // For drawing, the line starts at the range, without the keyword, and the mask written as 1-4
  // stands in for the call. GetVisualLines below still writes the call itself.
  EXPECT_EQ(ComposeObjectLine(ellipse, block, c, render), QStringLiteral("1-4,20%,40%,60%,30%,#3060C0"));

  EXPECT_EQ(GetVisualLines(block, c), body);
  // Three pixels are 1% of 300, so 20% becomes 21% and the width stays 60%.
  block.Objects[0].Left += 3;
  block.Objects[0].Right += 3;
  EXPECT_EQ(GetVisualLines(block, c),
            QStringList({QStringLiteral("ELLIPSE=LABELRANGE(kind,a),21%,40%,60%,30%,#3060C0"), body[1]}));
}

// An object the editor cannot place (its coordinates are not percentages and
// the engine draws nothing for it) keeps its coordinates as written and is
// locked: whatever else changes, its line keeps them.
TEST(VisualBlock, AnObjectThatCannotBePlacedIsLockedAndKeepsItsCoordinates) {
  TVisualContext c = Context();
  bool drawn = false;
  // Stands in for the engine's answer about where it draws a line. The flag is captured by
  // reference, so one context serves both loads of a case; an empty rectangle means nothing was
  // drawn, otherwise the object covers a 50 pixel square.
  c.DrawnRect = [&drawn](int, const QString&, float& l, float& t, float& r, float& b) {
    l = t = 0;
    r = b = drawn ? 50 : 0;
  };
  const struct {
    const char* what;
    const char* line;
    const char* coordinates;
  } cases[] = {
      {"centimetres", "ROUNDRECT=1,0.5,0.5,2,3,#FFFFFF", "0.5,0.5,2,3"},
      {"a call with a comma", "RECTANGLE=1,CALC(1,2)%,10%,5%,5%,#FFFFFF", "CALC(1,2)%,10%,5%,5%"},
      {"too few coordinates", "STAR=1,10%,10%", "10%,10%"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const QStringList body = {QString::fromUtf8(k.line)};
    // The previous round left the flag set; without this reset the next object would be placed at
    // once and not be locked.
    drawn = false;
    TVisualBlock block = LoadVisualLines(body, c);
    ASSERT_EQ(block.Objects.size(), 1);
    TVisualObject& o = block.Objects[0];
    EXPECT_TRUE(o.Locked);
    EXPECT_EQ(o.VerbatimCoords, QString::fromUtf8(k.coordinates));
    EXPECT_EQ(GetVisualLines(block, c), body);
    o.Left += 30;
    o.Right += 30;
    // Showing the object on a second card changes its range, so its line has to be composed anew,
    // and the coordinates must survive that.
    o.SetCardVisible(2, true);
    EXPECT_TRUE(GetVisualLines(block, c).constLast().contains(QString::fromUtf8(k.coordinates)));
    // Where the engine draws it, the object is placed there and free to move.
    drawn = true;
    const TVisualBlock placed = LoadVisualLines(body, c);
    // Being drawn frees the centimetre case and the one with too few coordinates. The one with
    // CALC( stays locked, as an edit would have to replace the call.
    EXPECT_EQ(placed.Objects[0].Locked, QString::fromUtf8(k.coordinates).contains(u'('));
  }
}

TEST(VisualBlock, LockingAddsOneCommentLineAboveTheObject) {
  const TVisualContext c = Context();
  const QStringList body = Lines(kBlocks[3].body);
  TVisualBlock block = LoadVisualLines(body, c);
  block.Objects[0].Locked = true;
  block.Objects[0].Group = QStringLiteral("g");
  // Group, comment and lock mark are put together in the form the reader takes apart: group first
  // in brackets, then the text, then the mark. The object's own line stays the same.
  block.Objects[0].Comment = QStringLiteral("A");
  EXPECT_EQ(GetVisualLines(block, c), QStringList({QStringLiteral("'[g]A(locked)"), body[0]}));
}

TEST(VisualBlock, DeletedFramesAreNeverWrittenBack) {
  const TVisualContext c = Context();
  TVisualBlock block = LoadVisualLines(Lines(kBlocks[7].body), c);
  // Objects bound to the frame lose the name they referred to, so both get the frame's percentages
  // written out in its place and stay where they were. The comment between the lines is kept.
  block.DeleteFrame(0);
  EXPECT_EQ(GetVisualLines(block, c),
            QStringList({QStringLiteral("'on the frame"), QStringLiteral("RECTANGLE=1,10%,10%,50%,20%,#00FF00"),
                         QStringLiteral("ELLIPSE=2-3,10%,10%,50%,20%")}));

  // A new frame goes on top; a deleted new frame not at all.
  TVisualBlock fresh = LoadVisualLines(Lines("STAR=1,0%,0%,5%,5%"), c);
  TVisualFrame top;
  top.Name = QStringLiteral("TOP");
  // The height comes first and the width last in this structure, unlike the order x, y, width,
  // height in the text: 10 and 100 here are written as 100%,10%.
  top.Coo = TFrameCoo{10, 0, 0, 100};
  TVisualFrame gone = top;
  gone.Name = QStringLiteral("GONE");
  gone.Deleted = true;
  fresh.Frames << top << gone;
  EXPECT_EQ(GetVisualLines(fresh, c),
            QStringList({QStringLiteral("<TOP>=0%,0%,100%,10%"), QStringLiteral("STAR=1,0%,0%,5%,5%")}));
}

TEST(VisualBlock, DeletingAnObjectKeepsTheLinesAboveIt) {
  const TVisualContext c = Context();
  TVisualBlock block = LoadVisualLines(Lines(kBlocks[10].body), c);
  // The star goes, but the detached note and the blank lines around it stay, as they are not part
  // of the object.
  block.DeleteObject(1);
  EXPECT_EQ(GetVisualLines(block, c), Lines("'[g]first line\n'second(locked)(snap)\nCIRCLE=1-2,0%,0%,10%,10% ''inline "
                                            "note\n\n'detached\n"));
}

// A range covering every card stays as written in a changed line, the
// keyword in its case; a new object covering every card gets an empty range,
// which still covers every card when the deck gets more.
TEST(VisualBlock, RangesStayAsWrittenAndANewOneCoveringEveryCardIsEmpty) {
  for (const bool fixed : {false, true}) {
    TVisualContext c = Context();
    // Both settings of the flag must give the same three lines: 1-4 is kept, the empty range is
    // kept, and the new object's full mask is written as an empty range.
    c.EmptyRangeWhenAll = fixed;
    TVisualBlock block = LoadVisualLines(Lines("RECTANGLE=1-4,0%,0%,10%,10%\nrectangle=,0%,0%,10%,10%"), c);
    block.Objects[0].Rest = QStringLiteral("#000000");
    block.Objects[1].Rest = QStringLiteral("#FFFFFF");
    TVisualObject added;
    added.Type = block.Objects[0].Type;
    added.RangeMask = QStringLiteral("1111");
    // Thirty pixels are 10% of the width but 7.5% of the height, so equal edges give different
    // percentages.
    added.Right = added.Bottom = 30;
    block.Objects.append(added);
    EXPECT_EQ(GetVisualLines(block, c), QStringList({"RECTANGLE=1-4,0%,0%,10%,10%,#000000",
                                                     "rectangle=,0%,0%,10%,10%,#FFFFFF", "RECTANGLE=,0%,0%,10%,7.5%"}))
        << fixed;
  }
}

// Numbers a person reads and types: hundredths of a per cent, never a fraction.
TEST(VisualBlock, CoordinatesArePercentagesToHundredths) {
  TVisualContext c = Context();
  // Steps is the number of grid steps across the card, not their size: with 3 steps, 120 pixels
  // (40%) snap to 33.33%. A snapped size is at least one step, so 12 pixels (4%) give 10%, not 0%.
  // Tiny values of either sign give 0%, without a minus.
  const struct {
    bool snap, size;
    double steps, pixels;
    const char* text;
  } cases[] = {
      {false, false, 10, 150, "50%"},   {false, false, 10, 100, "33.33%"}, {false, false, 10, 1, "0.33%"},
      {false, false, 10, -1, "-0.33%"}, {true, false, 10, 99.9, "30%"},    {true, true, 10, 12, "10%"},
      {true, false, 3, 120, "33.33%"},  {false, false, 10, 0.001, "0%"},   {false, false, 10, -0.001, "0%"},
  };
  for (const auto& k : cases) {
    c.GridStepsX = k.steps;
    EXPECT_EQ(FormatCoordX(c, k.snap, k.size, k.pixels), QString::fromUtf8(k.text)) << k.pixels;
  }
}

// A changed coordinate keeps the unit of the field it replaces, with the
// decimals one pixel of the deck needs; an expression gives way to a percentage.
TEST(VisualBlock, ChangedCoordinatesKeepTheirFieldsUnit) {
  TVisualContext c = Context();  // 50 card-area pixels a centimetre
  c.Dpi = 300;
  // The old field's suffix picks the unit and keeps its case; a bare number takes the deck's unit,
  // but a bare 0 or an empty field gives a percentage. At 50 pixels a centimetre, 128 pixels are
  // 2.56 cm or 1.008IN. A pixel at 300 DPI is about 0.0085 cm, hence three decimals in centimetres
  // and two in millimetres.
  const struct {
    const char* like;
    bool horizontal;
    double pixels;
    int deckUnit;
    const char* text;
  } cases[] = {
      {"10%", true, 100, kUnitCm, "33.33%"},     {"", true, 100, kUnitCm, "33.33%"},
      {"0", true, 100, kUnitCm, "33.33%"},       {"{1/3}%", true, 100, kUnitCm, "33.33%"},
      {"1.5", true, 100, kUnitCm, "2"},          {" 1.5", true, 101.3, kUnitCm, "2.026"},
      {"2", false, 200, kUnitCm, "4"},           {"-1", true, -50, kUnitCm, "-1"},
      {"15mm", true, 101.3, kUnitCm, "20.26mm"}, {"1in", true, 127, kUnitCm, "1in"},
      {"1IN", true, 128, kUnitCm, "1.008IN"},    {"10px", true, 50, kUnitCm, "118px"},
      {"3", true, 101.3, kUnitMm, "20.26"},      {"3", true, 50, kUnitPx, "118"},
  };
  for (const auto& k : cases) {
    c.DeckUnit = TLengthUnit{k.deckUnit, c.Dpi};
    EXPECT_EQ(FormatCoordLike(c, QString::fromUtf8(k.like), k.horizontal, false, false, k.pixels),
              QString::fromUtf8(k.text))
        << k.like << " " << k.pixels;
  }
}

TEST(VisualBlock, FramesDrawnRectanglesAndGridSteps) {
  const TVisualContext c = Context();
  // Lengths in centimetres become percentages of the 6 x 8 cm card.
  const TFrameCoo f = ParseFrameCoords({"1.5", "25%", "3", "2"}, c);
  // Across, 1.5 of 6 cm is 25% and 3 cm is 50%; down, 2 of 8 cm is 25%. The field given in percent
  // passes through.
  EXPECT_DOUBLE_EQ(f.X, 25);
  EXPECT_DOUBLE_EQ(f.Y, 25);
  EXPECT_DOUBLE_EQ(f.Width, 50);
  EXPECT_DOUBLE_EQ(f.Height, 25);
  EXPECT_EQ(FormatFrameCoords(f), QStringLiteral("25%,25%,50%,25%"));
  // Fields that give no number, the division by zero among them, count as 0, and the rest are
  // still read: 1 of 8 cm is 12.5%.
  EXPECT_EQ(FormatFrameCoords(ParseFrameCoords({"x", "{1/0}%", "", "1"}, c)), QStringLiteral("0%,0%,0%,12.5%"));
  // A pixel deck's frames are in pixels at its DPI (600 x 800 at 254 DPI);
  // the other decks' frames stay in centimetres.
  TVisualContext px = c;
  px.FrameUnit = FrameLengthUnit({kUnitPx, 254});
  EXPECT_EQ(FormatFrameCoords(ParseFrameCoords({"150", "25%", "300", "200"}, px)), QStringLiteral("25%,25%,50%,25%"));
  EXPECT_EQ(FrameLengthUnit({kUnitMm}).Code, kUnitCm);
  EXPECT_EQ(FrameLengthUnit({kUnitInch}).Code, kUnitCm);

  float l = 10, t = 20, r = 50, b = 60;  // on a card of 100 x 200 pixels
  // The edges are converted in place. The canvas is three times as wide and twice as high as the
  // drawn card, so x values grow by 3 and y values by 2.
  DrawnRectToCanvas(0, 0, 300, 400, 100, 200, l, t, r, b);
  EXPECT_FLOAT_EQ(l, 30);
  EXPECT_FLOAT_EQ(t, 40);
  EXPECT_FLOAT_EQ(r, 150);
  EXPECT_FLOAT_EQ(b, 120);

  EXPECT_DOUBLE_EQ(GridStepFromText(" 12.5 "), 12.5);
  // A decimal comma is not read as a number, so the result falls back to 10 steps.
  EXPECT_DOUBLE_EQ(GridStepFromText("12,5"), 10);
}

TEST(VisualBlock, CommandTextAndUndoDescription) {
  TVisualObject o;
  o.Type = 29;
  o.Comment = QStringLiteral("one") + QChar(1) + QStringLiteral("two(snap)");
  o.Group = QStringLiteral("g");
  o.Locked = true;
  o.SnapPosition = true;
  // Without the flag only the last comment line is shown, with it all of them. The comment already
  // ends in (snap), and SnapPosition adds no second one.
  EXPECT_EQ(CommandText(o, false), QStringLiteral("[g]two(snap)(locked)"));
  EXPECT_EQ(CommandText(o, true), QStringLiteral("[g]one") + QChar(1) + QStringLiteral("two(snap)(locked)"));
  TObjVisUndo u(&o);
  // The right edge is the third of the four numbers in the description.
  u.Right = 2.5f;
  EXPECT_EQ(DescribeUndo(u), QStringLiteral("[g]two(snap)(locked) 0 0 2.5 0"));
  // A record made without an object has no command text to show and is named Unknown.
  EXPECT_EQ(DescribeUndo(TObjVisUndo()), QStringLiteral("Unknown 0 0 0 0"));
}

TEST(VisualBlock, FuzzEntryTakesBrokenText) {
  // Each text breaks off or nests where the parser looks for a partner: open quotes, brackets and
  // braces, an empty frame name, a reference inside another, comment signs alone, stray carriage
  // returns. The parser must come back from each with 0.
  const char* inputs[] = {
      "RECTANGLE",
      "RECTANGLE=",
      "TEXT=\"1-{(\"",
      "TEXT=1-{(X)}",
      "LINE=(,,,,",
      "<>=",
      "<A>=1,2,3,4\nSTAR=<a><a>,<A",
      "'\n'\n",
      "TEXT=\"unclosed,1,2",
      "\r\nBRUSH=1\r",
      "ICONS=LABELRANGE(,a),b,c,d,e,f",
      "<<A>>=1%,1%,1%,1%\nRECTANGLE=1,<<A>>,<<<A>",
  };
  for (const char* s : inputs) {
    SCOPED_TRACE(s);
    EXPECT_EQ(FuzzVisualBlock(reinterpret_cast<const uint8_t*>(s), strlen(s)), 0);
  }
}
