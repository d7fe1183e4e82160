// What the pages of VISUAL, RANGEADD, STRINGLABEL, ROUND, STORE, CANVASSIZE,
// FRAMEPATTERN, colourstops, SECTION, places, JOINIF and ELLIPSE say, checked
// against the program sentence by sentence: the scripts run by the program,
// and what the visual editor does with its block, opened as the main window
// opens it.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "../visual/VisualEditorTestBase.h"
#include "ClaimScripts.h"
#include "TestSupport.h"
#include "visual/u_VisualRender.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Each script follows kClaimSmallCard.
QList<TClaim> Sweep8DScriptClaims() {
  // An entry is filled by position: the page's name, the sentence checked, the script lines that
  // play it, and a check run over the finished run. The check is either a lambda or the result of
  // a maker such as ClaimLogsLines. Adjacent string literals join into one script, so each piece
  // has to carry its own \n at the end of a script line, or two directives would fuse into one.
  return {
      // ---- VISUAL ----
      {"VISUAL", "blank lines, frame lines and comments may stand in the block; the option letters in either case",
       "CARDS=1\nvisual=hqz,wide,-5\n\n<A>=0,0,50%,50%\n; a note\nRECTANGLE=1,0,0,100%,100%,#C0392B\nENDVISUAL\n"
       "LOG=1,,built\n",
       [](const TClaimRun& r) {
         // The LOG line stands behind ENDVISUAL, so its text shows that the block was read to its
         // end in spite of the blank line, the frame line and the note.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
         // A block passed over as a whole would still log "built". The red middle shows that the
         // RECTANGLE inside it was drawn too.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log();
       }},
      {"VISUAL", "a label line in the block stops the deck from being built",
       "CARDS=1\nVISUAL=HV\n[a]=1\nRECTANGLE=1,0,0,100%,100%,#C0392B\nENDVISUAL\nLOG=1,,built\n",
       [](const TClaimRun& r) {
         // Three signs are asked for together: the message quoting the label line, no text from
         // the LOG line behind the block, and no picture of card 1. The RECTANGLE in the same
         // block is valid, so the label line alone has to stop the deck.
         EXPECT_TRUE(r.Logged(QStringLiteral("Unsupported directive in visual section: [a]=1"))) << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
       }},
      {"VISUAL", "a block the script never closes: the message, and no deck",
       "CARDS=1\nVISUAL=HV\nRECTANGLE=1,0,0,100%,100%,#C0392B\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("You must use a <ENDVISUAL> to close the current visual structure")))
             << r.Log();
         // This script has no LOG line, so the null picture is what tells that no deck came out of
         // the unclosed block.
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
       }},
      // ---- RANGEADD ----
      {"RANGEADD",
       "words, fractions and negative numbers add no card; 0 adds a 0, an empty range alone nothing and beside "
       "others a 0",
       "CARDS=1\n[a]=RANGEADD(3#2,abc,1.5,-3,9)\n[b]=RANGEADD(0)\n[c]=RANGEADD(\"\")\n[d]=RANGEADD(\"\",2)\n"
       "LOG=1,,[a]\nLOG=1,,b<[b]> c<[c]>\nLOG=1,,[d]\n",
       ClaimLogsLines({QStringLiteral("3-4,9"), QStringLiteral("b<0> c<-1>"), QStringLiteral("0,2")})},
      {"RANGEADD", "a result with a comma comes in double quotes, one parameter of a line",
       "CARDS=3\n[a]=RANGEADD(3,1)\nRECTANGLE=[a],0,0,100%,100%,#C0392B\nLOG=1,,a<[a]>\n",
       [](const TClaimRun& r) {
         // RANGEADD(3,1) comes back sorted and quoted. Put bare into the RECTANGLE line, 1,3 would
         // give one parameter more, and the 3 would be read as the x position.
         EXPECT_TRUE(r.Logged(QStringLiteral("a<\"1,3\">"))) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log();
         // Card 2 tells a list from a span: "1,3" leaves it white, while 1-3 would have painted it
         // red like its neighbours.
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.5, 0.5), kClaimWhite) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(3), 0.5, 0.5), kClaimRed) << r.Log();
       }},
      {"RANGEADD", "a span keeps at most its first 100000 cards",
       "CARDS=1\n[a]=RANGEADD(1-99999999)\n[b]=RANGEADD(99999-100005)\nLOG=1,,a<[a]> b<[b]>\n",
       ClaimLogsLines({QStringLiteral("a<1-100000> b<99999-100005>")})},
      // ---- STRINGLABEL ----
      {"STRINGLABEL",
       "a fraction or a larger number than 2147483647 counts as 1; blanks before or after the number are passed over",
       "CARDS=2\n[a]=STRINGLABEL(abcd,2.5)\n[b]=STRINGLABEL(abcd,2147483648)\n[c]=STRINGLABEL(abcd,2 )\n"
       "[d]=STRINGLABEL(abcd,2147483647)\n[e]=STRINGLABEL(abcd, 2)\nLOG=1-2,,c{§} [a] [b] [c] [d] [e]\n",
       ClaimLogsLines({QStringLiteral("c1 a a ab abcd ab"), QStringLiteral("c2 b b cd abcd cd")})},
      {"STRINGLABEL", "a | in the text stays in its piece and splits the sequence there too",
       "CARDS=4\n[a]=STRINGLABEL(\"a|b|c\",2)\nLOG=1-4,,c{§} <[a]>\n",
       ClaimLogsLines(
           {QStringLiteral("c1 <a>"), QStringLiteral("c2 <>"), QStringLiteral("c3 <b>"), QStringLiteral("c4 <>")})},
      // ---- ROUND ----
      {"ROUND",
       "UP rounds toward the larger number, DOWN toward the smaller, in any case; a precision that is a fraction, a "
       "word or past 2147483647 counts as 0, blanks before or after it are passed over",
       "CARDS=1\n[a]=ROUND(-2.5,0,UP)\n[b]=ROUND(-2.5,0,down)\n[c]=ROUND(2.2,0,up)\n[d]=ROUND(2.44,1.5)\n"
       "[e]=ROUND(2.44,abc)\n[f]=ROUND(2.44,1 )\n[g]=ROUND(2.44, 1)\n[h]=ROUND(2.44,99999999999)\n"
       "LOG=1,,\"[a] [b] [c] [d] [e] [f] [g] [h]\"\n",
       ClaimLogsLines({QStringLiteral("-2 -3 3 2 2 2.4 2.4 2")})},
      {"ROUND", "a word counts as 0; one holding a letter from A to J logs an unset counter",
       "CARDS=1\n[a]=ROUND(hello)\n[b]=ROUND(xyz)\nLOG=1,,<[a]> <[b]>\n",
       [](const TClaimRun& r) {
         // Both words give 0, so the value alone does not tell them apart; the log does. hello
         // holds letters between A and J, among them the E that the message names, while xyz holds
         // none.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("<0> <0>"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("counter E used without initialization: hello"))) << r.Log();
         // The LOG line prints the values and not the words, so xyz could reach the log only
         // through a message about it.
         EXPECT_FALSE(r.Logged(QStringLiteral("xyz"))) << r.Log();
       }},
      // ---- STORE ----
      {"STORE", "the switch in any case; a refused or empty one leaves the switch as it was",
       "CARDS=3\nSTORE=1,off\nSTORE=2,MAYBE\nSTORE=3,\nRECTANGLE=1-3,0,0,100%,100%,#C0392B\n",
       [](const TClaimRun& r) {
         // The switch goes off at card 1. MAYBE at card 2 and the empty value at card 3 are both
         // refused, so it has to stay off through the whole deck.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid store value <>, only ON/OFF are accepted"))) << r.Log();
         // The RECTANGLE covers all three cards, so a refused value that turned storing back on
         // would make its card read red here.
         for (int card = 1; card <= 3; ++card) EXPECT_EQ(ClaimPixel(r.Card(card), 0.5, 0.5), kClaimWhite) << card;
       }},
      // ---- FRAMEPATTERN ----
      {"FRAMEPATTERN",
       "the tiles start at the pattern's place: a frame left of it is never kept; the flags in either case; the "
       "count runs up to the last tile that keeps a frame",
       "CARDS=1\n[g]=FRAMEBOX(0,0,4,1,1,1,N)\n[p]=FRAMELIST(g2)\n[a]=FRAMEPATTERN(g*,p,p,n)\n"
       "[h]=FRAMEBOX(0,0,3,1,1,1,N)\n[q]=FRAMELIST(h1,h2)\n[r]=FRAMELIST(h2)\n[b]=FRAMEPATTERN(h*,q,r,N)\n"
       "[n]=FRAMECOUNT(a*)\n[m]=FRAMECOUNT(b*)\n[a1]=COOFRAME(a1)\n[g2]=COOFRAME(g2)\n"
       "LOG=1,,\"a [n] [a_COUNT] b [m] [b_COUNT] / [a1] / [g2]\"\n",
       ClaimLogsLines({QStringLiteral("a 3 3 b 1 1 / 1,0,1,1 / 1,0,1,1")})},
      // ---- colourstops ----
      {"colourstops",
       "a place below 0 counts as 0, one that is no number as none; colour names, #RGB and colour letters are stops",
       "CARDS=6\nRECTANGLE=1,0,0,100%,100%,#000000,LINEAR(#C0392B@-50 #2E86C1@50),0\n"
       "RECTANGLE=2,0,0,100%,100%,#000000,LINEAR(#C0392B@0 #2E86C1@50),0\n"
       "RECTANGLE=3,0,0,100%,100%,#000000,LINEAR(#C0392B@abc #2E86C1),0\n"
       "RECTANGLE=4,0,0,100%,100%,#000000,LINEAR(#C0392B #2E86C1),0\n"
       "RECTANGLE=5,0,0,100%,100%,#000000,LINEAR(red #00F),0\n"
       "RECTANGLE=6,0,0,100%,100%,#000000,LINEAR(#FF0000 #0000FF),0\n",
       ClaimCardsAlike({{1, 2}, {3, 4}, {5, 6}}, {{2, 4}})},
      {"colourstops", "one stop alone fills the shape; a place above 100 counts as 100",
       "CARDS=2\nRECTANGLE=1,0,0,100%,100%,#000000,LINEAR(#C0392B),0\n"
       "RECTANGLE=2,0,0,100%,100%,#000000,LINEAR(#C0392B@150 #2E86C1),0\n",
       ClaimCardPixels({{1, 50, 50, kClaimRed}, {1, 90, 50, kClaimRed}, {2, 90, 50, kClaimRed}})},
      {"colourstops",
       "before the first end the first colour, past the second the last; a stop without a place is set "
       "halfway between its neighbours",
       "CARDS=3\nRECTANGLE=1,0,0,100%,100%,#000000,LINEAR(25 0 75 0 #C0392B #2E86C1),0\n"
       "RECTANGLE=2,0,0,100%,100%,#000000,LINEAR(#C0392B@0 #1E8449 #2E86C1@20),0\n"
       "RECTANGLE=3,0,0,100%,100%,#000000,LINEAR(#C0392B@0 #1E8449@10 #2E86C1@20),0\n",
       [](const TClaimRun& r) {
         // The four numbers put the ends of the gradient at 25% and 75% of the width. The points
         // at 15% and 85% lie outside them and must show the pure end colours, not a blend.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.15, 0.5), kClaimRed) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.85, 0.5), kClaimBlue) << r.Log();
         // Card 2 gives its middle stop no place. Its neighbours stand at 0 and 20, so it belongs
         // at (0 + 20) / 2 = 10, which card 3 writes out. ClaimCardsAlike returns a check, so it
         // is called on the run at once.
         ClaimCardsAlike({{2, 3}}, {})(r);
       }},
      {"colourstops",
       "no stops, a place with %, three ends, a colour with opacity: the messages, and the line left out",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#000000,LINEAR(),0\n"
       "RECTANGLE=1,0,0,100%,100%,#000000,LINEAR(#C0392B@50% #2E86C1),0\n"
       "RECTANGLE=1,0,0,100%,100%,#000000,LINEAR(0 0 100 #C0392B #2E86C1),0\n"
       "RECTANGLE=1,0,0,100%,100%,#000000,LINEAR(transparent #2E86C1),0\n"
       "RECTANGLE=1,0,0,100%,100%,LINEAR(hello #2E86C1),#C0392B,0.2\n",
       [](const TClaimRun& r) {
         // The first four lines have the gradient as their seventh parameter, where the message
         // reads "color | keyword". The fifth has it as the sixth, where the message says "color"
         // alone, so the two forms must not be merged.
         for (const char* text :
              {"Invalid color | keyword <LINEAR()>", "Invalid color | keyword <LINEAR(#C0392B@50% #2E86C1)>",
               "Invalid color | keyword <LINEAR(0 0 100 #C0392B #2E86C1)>",
               "Invalid color | keyword <LINEAR(transparent #2E86C1)>", "Invalid color <LINEAR(hello #2E86C1)>"})
           EXPECT_TRUE(r.Logged(QString::fromLatin1(text))) << text << r.Log();
         // Each of the five rectangles covers the whole card, so a single one that was drawn in
         // spite of its message would colour the middle.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimWhite) << r.Log();
       }},
      // ---- places ----
      {"places", "a number may carry its own unit; a negative width reaches left",
       "CARDS=2\nRECTANGLE=1,10mm,0,0.5in,100%,#C0392B,#C0392B\nRECTANGLE=2,1,0,-1,100%,#C0392B,#C0392B\n",
       ClaimCardPixels(
           {{1, 25, 50, kClaimWhite}, {1, 75, 50, kClaimRed}, {2, 25, 50, kClaimRed}, {2, 75, 50, kClaimWhite}})},
      {"places", "two definitions of one name in any case give it two boxes; an undefined name refuses the line",
       "CARDS=1\n<b>=0,0,50%,100%\n<B>=50%,0,50%,100%\nRECTANGLE=1,<b>,#C0392B,#C0392B\n"
       "RECTANGLE=1,<nope>,#2E86C1,#2E86C1\n",
       [](const TClaimRun& r) {
         // <b> is first the left half and then, written <B>, the right half. One RECTANGLE on the
         // name has to paint both; had the second definition replaced the first, the point at 0.25
         // would not be red.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.25, 0.5), kClaimRed) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.75, 0.5), kClaimRed) << r.Log();
         // The message quotes the refused line in full before it gives the reason, which ties it
         // to the <nope> line and not to the valid one above it.
         EXPECT_TRUE(r.Logged(QStringLiteral("RECTANGLE=1,<nope>,#2E86C1,#2E86C1 — RECTANGLE: missing"))) << r.Log();
       }},
      // ---- JOINIF ----
      {"JOINIF",
       "texts: <> is the opposite of the mask without case, > compares character codes; the flags in either case, "
       "other letters passed over",
       "CARDS=2\n[o]=JOINIF(p|q,a|B,<>,b,T,F)\n[i]=JOINIF(p|q,b|B,>,a,T,F)\n[n]=JOINIF(p|q,1|5,>,2,T,F,n)\n"
       "[z]=JOINIF(p|q,1|5,>,2,T,F,Z)\nLOG=1-2,,c{§} [o] [i] [n] [z]\n",
       ClaimLogsLines({QStringLiteral("c1 pT pT qT pF"), QStringLiteral("c2 qF qF qT qT")})},
      {"JOINIF", "with M, N drops the items that got nothing appended: with a false text none",
       "CARDS=2\n[b]=JOINIF(p|q,1|5,>,3|9,T,,MN)\n[c]=JOINIF(p|q,1|5,>,3|9,T,F,MN)\nLOG=1-2,,c{§} [b] [c]\n",
       ClaimLogsLines({QStringLiteral("c1 qT pFF"), QStringLiteral("c2 qT qTF")})},
      // ---- ELLIPSE ----
      {"ELLIPSE",
       "a range with a comma in double quotes; 0 and a negative thickness draw 1 pixel, as one left out; the point "
       "and the flag in either case",
       "CARDS=6\nELLIPSE=\"1,2\",10%,10%,80%,80%,#C0392B,#2E86C1\nELLIPSE=3,10%,10%,80%,80%,#C0392B,#2E86C1,0\n"
       "ELLIPSE=4,10%,10%,80%,80%,#C0392B,#2E86C1,-1\nELLIPSE=5,10%,10%,80%,60%,#C0392B,#2E86C1,0.2,30@tl,u\n"
       "ELLIPSE=6,10%,10%,80%,60%,#C0392B,#2E86C1,0.2,30@TL,U\n",
       ClaimCardsAlike({{1, 2}, {1, 3}, {1, 4}, {5, 6}}, {})},
      {"ELLIPSE", "a width of 0 draws nothing, the deck still built; a bad point or flag: the messages",
       "CARDS=1\nELLIPSE=1,10%,10%,0,80%,#C0392B,#2E86C1\nELLIPSE=1,10%,10%,80%,80%,#C0392B,#2E86C1,0.1,30@XX\n"
       "ELLIPSE=1,10%,10%,80%,80%,#C0392B,#2E86C1,0.1,0,UX\n",
       [](const TClaimRun& r) {
         // A width of 0 is reported, yet the card must exist for the last check of this entry to
         // have something to read.
         EXPECT_TRUE(r.Logged(QStringLiteral("element's width equal to zero"))) << r.Log();
         EXPECT_TRUE(
             r.Logged(QStringLiteral("Invalid turning point <30@XX>, only angle@C/TL/T/TR/L/R/BL/B/BR is accepted")))
             << r.Log();
         // U is a known flag, but it does not save the line: one foreign letter refuses the flags
         // as a whole, and the message shows them as written.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid ELLIPSE flags <UX>, only U are accepted"))) << r.Log();
         // The second and third ellipses reach from 10% to 90% in both directions, so their fill
         // would cover the middle. White there means that neither was drawn.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimWhite) << r.Log();
       }},
  };
}

// The visual editor on one block, opened as the main window opens it; the
// scripts' claims share its suite.
class Sweep8DClaims : public VisualEditorTestBase {
 protected:
  // The settings live outside the editor and outlast each test. The string has nothing before its
  // first comma, which means no option letters, and grid steps of 10. A string without any
  // parameters would not do, since such a VISUAL line takes over what was set last. The base
  // class's TearDown has to be called by hand, as an override replaces it.
  void TearDown() override {
    // The options of a block become the editor's settings: the tests after
    // this one start from the plain ones.
    DMBase().SetVisualEditorOptions(QStringLiteral(", 10, 10"));
    VisualEditorTestBase::TearDown();
  }
  // A deck of one 6 x 9 cm card with a VISUAL line of `options` over `body`.
  void OpenBlock(const QString& visualLine, const QStringList& body) {
    // join() puts line ends between the body's lines but none behind the last, so the closing
    // literal starts with one. A body of two lines A and B gives VISUAL..., A, B, ENDVISUAL, each
    // on a line of its own.
    OpenScriptBlock(QStringLiteral("CARDS=1\nCARDSIZE=6,9\nDPI=100\n") + visualLine + QLatin1Char('\n') +
                    body.join(QLatin1Char('\n')) + QStringLiteral("\nENDVISUAL\n"));
    // Callers read editor_ right after this. The fatal form of the check needs a function that
    // returns void, as this one does.
    ASSERT_NE(editor_, nullptr);
  }
  // The name must be the object name of a check box in the open editor, because findChild() gives
  // null for an unknown name and the result is used directly. The names begin with cbo although
  // the widgets are check boxes.
  bool Box(const char* name) const { return editor_->findChild<QCheckBox*>(QLatin1String(name))->isChecked(); }
};

}  // namespace

TEST_F(Sweep8DClaims, WhatTheScriptsShow) {
  // ClaimsAfter puts the small card's lines before each script, which is why the scripts
  // themselves give no card size.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Sweep8DScriptClaims()), FreshScratchFolder(QStringLiteral("sweep8d")));
}

// A VISUAL line without options takes those of the last VISUAL line the
// editor was opened on, though that editing was cancelled.
TEST_F(Sweep8DClaims, AVisualLineWithoutOptionsTakesTheLastOnesGiven) {
  const QStringList body = {QStringLiteral("RECTANGLE=1,10%,10%,20%,20%,#FF0000")};
  // HG switches on the horizontal ruler and the grid but not the vertical ruler, with steps of 5
  // and 4. This mix of on and off is what the lines opened later are compared with.
  OpenBlock(QStringLiteral("VISUAL=HG, 5, 4"), body);
  // Closing without confirming comes before the next block is opened, so whatever carries over was
  // stored when the editor opened and not when its result was accepted.
  editor_.reset();  // cancelled: nothing confirmed
  // The bare line has to take over everything. The second line gives a word as its horizontal
  // step, which is no number, so the earlier 5 has to stay while HG and 4 are read as written.
  for (const char* line : {"VISUAL", "VISUAL=HG, wide, 4"}) {
    SCOPED_TRACE(line);
    OpenBlock(QString::fromLatin1(line), body);
    EXPECT_TRUE(Box("cboHRuler"));
    // V was not among the letters given first, so the set taken over has to leave the vertical
    // ruler off. This tells it apart from a default with everything switched on.
    EXPECT_FALSE(Box("cboVRuler"));
    EXPECT_TRUE(Box("cboShowGrid"));
    // The step is 5 in both rounds: in the first because nothing was written, in the second
    // because "wide" could not be read as a number.
    EXPECT_DOUBLE_EQ(editor_->GridStepX(), 5);
    EXPECT_DOUBLE_EQ(editor_->GridStepY(), 4);
  }
  // With parameters, letters left out are no options.
  OpenBlock(QStringLiteral("VISUAL=, 5, 4"), body);
  // The loop leaves the ruler and the grid on, so this line starts from there and has to switch
  // both off. Only a line without any parameters takes over the earlier letters; a comma with
  // nothing before it is an empty set of letters.
  EXPECT_FALSE(Box("cboHRuler"));
  EXPECT_FALSE(Box("cboShowGrid"));
}

// A TEXT the editor adds gets a FONT line of black ink in a clear box above
// it, unless the font it falls under already draws so; a TEXTFONT carries its
// own font and gets none.
TEST_F(Sweep8DClaims, ANewTextGetsABlackClearFontLineOnlyWhereItNeedsOne) {
  // The first FONT fails on its red ink. The second is black but has B where T is needed for a
  // clear box, so it fails too. The third has both, and nothing is added. The fourth repeats the
  // red font with TEXTFONT, which shows that the tool decides there and not the font above it.
  const struct {
    const char* font;
    const char* tool;
    bool fontAdded;
  } cases[] = {
      {"FONT=Arial,20,,#FF0000", "TEXT", true},
      {"FONT=Arial,20,B,#000000", "TEXT", true},
      {"FONT=Arial,20,T,#000000", "TEXT", false},
      {"FONT=Arial,20,,#FF0000", "TEXTFONT", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + c.tool);
    OpenBlock(QStringLiteral("VISUAL=, 10, 10"), {QString::fromLatin1(c.font)});
    const int added = editor_->AddToolObject(VisualToolOfKeyword(QString::fromLatin1(c.tool)));
    ASSERT_GE(added, 0);
    const QStringList lines = editor_->GetVisualLines();
    // The lines are the given FONT, the added FONT if there is one, and the new text: 3 or 2. The
    // check is fatal because the lines are read by index below.
    ASSERT_EQ(lines.size(), c.fontAdded ? 3 : 2) << lines.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(lines[0], QString::fromLatin1(c.font));
    EXPECT_TRUE(lines.last().startsWith(QString::fromLatin1(c.tool) + QLatin1Char('=')));
    if (c.fontAdded) {
      // section() from 1 drops everything up to the first equals sign, and split() keeps empty
      // parts, so a FONT line without flags still has four fields. FONT=Arial,20,T,#000000 gives
      // Arial, 20, T and #000000, with the flags at index 2 and the ink at index 3.
      const QStringList font = lines[1].section(QLatin1Char('='), 1).split(QLatin1Char(','));
      ASSERT_EQ(font.size(), 4) << lines[1].toStdString();
      EXPECT_TRUE(font[2].contains(QLatin1Char('T'))) << lines[1].toStdString();
      EXPECT_EQ(font[3], QStringLiteral("#000000"));
    }
  }
}

// A build of some cards runs no STORE line of the cards it skips: card 3
// alone is kept though card 2 switched storing off.
TEST_F(Sweep8DClaims, StoreUnderABuildOfSomeCards) {
  // /RANGE=3 builds the last card alone. In a build of the whole deck the OFF at card 2 would
  // still hold at card 3, as the switch stays until another line changes it.
  const TClaimRun run = RunClaimScript(
      {QStringLiteral("deck"),
       kClaimSmallCard + QStringLiteral("CARDS=3\nSTORE=2,OFF\nRECTANGLE=1-3,0,0,100%,100%,#C0392B\n"),
       {}},
      FreshScratchFolder(QStringLiteral("sweep8d_store")), {QStringLiteral("/RANGE=3"), QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(run.exitStatus, 0) << run.Log();
  // Red means that card 3 was kept and drawn, so the STORE line of card 2 was not run on the way
  // to it.
  EXPECT_EQ(ClaimPixel(run.Card(3), 0.5, 0.5), kClaimRed) << run.Log();
}

// The canvas /SAVECANVAS writes: a size may carry its own unit, a refused
// size stays the card's while the other holds, the last CANVASSIZE line of
// the script holds wherever it stands, and a height of 0 gives no canvas.
TEST_F(Sweep8DClaims, TheCanvasEachCanvasSizeGives) {
  // All canvas runs share this folder, so each call needs a stem of its own; the stem names both
  // the script and the picture read back.
  const QString work = FreshScratchFolder(QStringLiteral("sweep8d_canvas"));
  // `lines` go before the RECTANGLE and `after` behind it, so a caller can place a CANVASSIZE line
  // on either side of the drawing. The exit status is handed out only to callers that pass a
  // pointer.
  const auto canvas = [&](const QString& stem, const QString& lines, int* status = nullptr,
                          const QString& after = QString()) {
    const TClaimRun run = RunClaimScript({stem,
                                          kClaimSmallCard + QStringLiteral("CARDS=1\n") + lines +
                                              QStringLiteral("RECTANGLE=0,0,0,100%,100%,#C0392B\n") + after,
                                          {}},
                                         work, {QStringLiteral("/CREATEPNG"), QStringLiteral("/SAVECANVAS")});
    if (status) *status = run.exitStatus;
    // The canvas is saved as number 0, so a stem of wide gives wide_0.png. The size of a null
    // picture is empty, which is how a run without a canvas shows.
    return std::make_pair(run.Picture(stem + QStringLiteral("_0.png")).size(), run);
  };
  // Without a CANVASSIZE line the canvas has the card's size. The refused width further down is
  // measured against this one.
  const QSize card = canvas(QStringLiteral("plain"), QString()).first;
  const auto wideRun = canvas(QStringLiteral("wide"), QStringLiteral("CANVASSIZE=4,6\n"));
  const QSize wide = wideRun.first;
  // The line of range 0 draws on the canvas.
  EXPECT_EQ(ClaimPixel(wideRun.second.Picture(QStringLiteral("wide_0.png")), 0.9, 0.9), kClaimRed)
      << wideRun.second.Log();
  // Two runs that wrote nothing would have equal, empty sizes and would pass the comparisons
  // below, so both sizes have to be real first.
  ASSERT_FALSE(card.isEmpty() || wide.isEmpty());
  // The wide canvas must differ from the card in width, or the percentage case could not show
  // which of the two widths was used. The next check follows from 4 by 6 and would catch a swap of
  // width and height.
  ASSERT_GT(wide.width(), card.width());
  ASSERT_GT(wide.height(), wide.width());
  // 40 mm is 4 cm and 60 mm is 6 cm, so the picture has to match the one from 4,6 to the pixel.
  EXPECT_EQ(canvas(QStringLiteral("units"), QStringLiteral("CANVASSIZE=40mm,60mm\n")).first, wide);
  int status = 0;
  // The 2,2 stands before the RECTANGLE and the 4,6 behind it. The later line gives the size
  // although the drawing came first. The status is passed here because `after` follows it in the
  // parameter list.
  EXPECT_EQ(
      canvas(QStringLiteral("late"), QStringLiteral("CANVASSIZE=2,2\n"), &status, QStringLiteral("CANVASSIZE=4,6\n"))
          .first,
      wide);
  const auto percent = canvas(QStringLiteral("percent"), QStringLiteral("CANVASSIZE=50%,6\n"), &status);
  // 50% is refused, so the width falls back to the card's, while the 6 is still taken for the
  // height.
  EXPECT_EQ(percent.first, QSize(card.width(), wide.height())) << percent.second.Log();
  EXPECT_TRUE(percent.second.Logged(QStringLiteral("Invalid expression <50%>"))) << percent.second.Log();
  // The run logged an error but wrote its picture, and ends with 3. The run with a height of 0
  // below writes none and ends with 2.
  EXPECT_EQ(status, 3);
  const auto flat = canvas(QStringLiteral("flat"), QStringLiteral("CANVASSIZE=4,0\n"), &status);
  EXPECT_TRUE(flat.first.isEmpty());
  EXPECT_TRUE(flat.second.Logged(QStringLiteral("the deck has no canvas"))) << flat.second.Log();
  EXPECT_EQ(status, 2);
}

// The cycle build from the command line: a loop of 0 or a word builds once,
// a loop of 2 twice; a SECTION line of the same name in another case is the
// same section, with its first line's N flag. A switch in brackets turns a
// section on or off whatever its line says.
TEST_F(Sweep8DClaims, SectionsInTheCycleBuildAndFromTheCommandLine) {
  const QString work = FreshScratchFolder(QStringLiteral("sweep8d_sections"));
  // Sections b, c and d are off and give the loops 0, x and 2. The last section repeats the first
  // one's name as A, and has no N of its own.
  const QString script = kClaimSmallCard + QStringLiteral(
                                               "CARDS=1\nSECTION=a,on,n\nLOG=1,,in a\nENDSECTION\nSECTION=b,OFF,,0\n"
                                               "LOG=1,,in b\nENDSECTION\nSECTION=c,OFF,,x\nLOG=1,,in c\nENDSECTION\n"
                                               "SECTION=d,OFF,,2\nLOG=1,,in d\nENDSECTION\nSECTION=A,OFF\nLOG=1,,in A\n"
                                               "ENDSECTION\n");
  const TClaimRun cycle = RunClaimScript({QStringLiteral("cycle"), script, {}}, work + QStringLiteral("/cycle"),
                                         {QStringLiteral("/CYCLEBUILD")});
  EXPECT_EQ(cycle.exitStatus, 0) << cycle.Log();
  // in a is expected 1 + 1 + 2 = 4 times, once in each pass of b, c and d, and so has no pass of
  // its own. Were A a separate section without N, it would get a pass and log in A once, instead
  // of never.
  const struct {
    const char* line;
    qsizetype times;
  } passes[] = {{"in a", 4}, {"in b", 1}, {"in c", 1}, {"in d", 2}, {"in A", 0}};
  for (const auto& p : passes)
    EXPECT_EQ(cycle.log.count(QString::fromLatin1(p.line)), p.times) << p.line << cycle.Log();
  // Each switch goes against its section's line: b is written OFF and is turned on, a is written
  // on and is turned off. The B in the switch and the b in the script differ in case, so the name
  // has to match without it.
  const TClaimRun switched =
      RunClaimScript({QStringLiteral("switched"), script, {}}, work + QStringLiteral("/switched"),
                     {QStringLiteral("/(B)=ON"), QStringLiteral("/(a)=off"), QStringLiteral("/CREATEPNG")});
  EXPECT_TRUE(switched.LoggedLine(QStringLiteral("in b"))) << switched.Log();
  EXPECT_FALSE(switched.LoggedLine(QStringLiteral("in a"))) << switched.Log();
}
