// What the pages from INFOFIELDS to LINKSTYLES say beyond their examples and
// their tables' defaults, checked against the program: each sentence read
// whole (a rule of the prose, a message, a note under a table, a parameter's
// description) is a small script, all built in one run of the program, whose
// log and cards are read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The row of the card that holds the most pixels of the colour, written as "X"
// for that colour and "." for any other, from the left.
QString ReadInLiInkRow(const QImage& card, QRgb colour) {
  // The count to beat starts at 0 and the test further down is strict, so a row needs at least one
  // matching pixel to be chosen, and of several equally full rows the topmost wins. A line two
  // pixels thick therefore gives its upper row.
  int best = -1, bestCount = 0;
  for (int y = 0; y < card.height(); ++y) {
    int count = 0;
    // QImage::pixel returns the alpha in the top byte, and the mask drops it. The colour passed in
    // must therefore have a top byte of zero, as the kClaim constants do, since one with alpha set
    // would match no pixel.
    for (int x = 0; x < card.width(); ++x) count += (card.pixel(x, y) & 0xFFFFFF) == colour ? 1 : 0;
    if (count > bestCount) {
      best = y;
      bestCount = count;
    }
  }
  QString row;
  // No row holds the colour, or the card is a null image with no rows at all. The empty text then
  // makes a startsWith check in the callers fail instead of reading pixels at row -1.
  if (best < 0) return row;
  for (int x = 0; x < card.width(); ++x) row += QLatin1Char((card.pixel(x, best) & 0xFFFFFF) == colour ? 'X' : '.');
  return row;
}

// How many pixels of the card in the box (pixels, from the top left) have the
// colour.
int ReadInLiCountIn(const QImage& card, const QRect& box, QRgb colour) {
  // The box is in pixels, unlike the percentages of the pixel lists in the claims. QImage::copy
  // accepts a box that reaches past the image and fills the outside part with pixels of value 0,
  // which are neither the red nor the blue looked for here.
  return ClaimColourCount(card.copy(box), colour);
}

// Whether the lines were logged in this order (each a whole line).
std::function<void(const TClaimRun&)> ReadInLiLogsInOrder(const QStringList& lines) {
  // The list is captured by value because the returned function is stored in a claim and runs long
  // after the argument of this call is gone.
  return [lines](const TClaimRun& r) {
    // Starting at -1 lets the first search begin at index 0 and also makes a missing first line
    // fail, since indexOf then returns -1, which is not greater than -1.
    qsizetype at = -1;
    for (const QString& line : lines) {
      // The search begins just after the previous match, so other lines may stand between the
      // expected ones, and a line that is expected twice must have been logged twice. A line that
      // occurs only before the previous match counts as missing.
      const qsizetype next = r.log.indexOf(line, at + 1);
      EXPECT_GT(next, at) << line.toStdString() << "\n" << r.Log();
      // EXPECT_GT does not end the loop. After a miss this sets the position back to -1, so the
      // lines that remain are searched for from the top of the log again and each gets its own
      // verdict, with its order judged only against the lines after the miss.
      at = next;
    }
  };
}

// The answers remembered beside a script named ReadInLiAnswers<kind>.
TClaimFiles ReadInLiAnswers(const char* kind, const QByteArray& answer) {
  // Only v is given an answer. The INPUT scripts also ask for w with the same default, so one
  // logged line shows both cases: for INPUTNUMBER the file says 2 and the default is 3, which
  // gives "2 3". The kind must make the same name as the script name that ends the claim, or the
  // file would not lie beside its script under the matching name.
  return {{QStringLiteral("ReadInLiAnswers%1.ini").arg(QLatin1String(kind)), "[Parameters]\nv=" + answer + "\n"}};
}

// Each script follows kClaimSmallCard.
QList<TClaim> ReadInLiClaims() {
  // An entry holds the directive, the sentence, the script and its check, then, where needed,
  // files of its own and a script name. Pixel lists give the card, x and y in percent, and the
  // colour. For LAYER scaled to 50,50, the right half of the card shrinks about the centre to x 50
  // to 75 and y 25 to 75, so 60,50 is red while 60,20 and 90,50 stay blue. For JOINIF with M, 5>1
  // holds and appends x, 5>7 does not and appends +, hence "Ax+".
  return {
      // ---- INPUTCHOICE, INPUTLIST, INPUTNUMBER, INPUTTEXT ----
      {"INPUTCHOICE", "from the command line the answer remembered beside the script is used, not the default",
       "CARDS=1\nINPUTCHOICE=v,Background,#F1C40F,Gold(#F1C40F)|Sea(#2E86C1)\n"
       "INPUTCHOICE=w,Other,#F1C40F,Gold(#F1C40F)|Sea(#2E86C1)\nLOG=1,,[v] [w]\n",
       ClaimLogsLines({QStringLiteral("#2E86C1 #F1C40F")}), ReadInLiAnswers("Choice", "#2E86C1"),
       "ReadInLiAnswersChoice"},
      {"INPUTLIST", "from the command line the answer remembered beside the script is used, not the default",
       "CARDS=1\nINPUTLIST=v,Kind,Beast,Beast|Spirit\nINPUTLIST=w,Kind,Beast,Beast|Spirit\nLOG=1,,[v] [w]\n",
       ClaimLogsLines({QStringLiteral("Spirit Beast")}), ReadInLiAnswers("List", "Spirit"), "ReadInLiAnswersList"},
      {"INPUTNUMBER", "from the command line the answer remembered beside the script is used, not the default",
       "CARDS=1\nINPUTNUMBER=v,Count,3,1,4\nINPUTNUMBER=w,Count,3,1,4\nLOG=1,,[v] [w]\n",
       ClaimLogsLines({QStringLiteral("2 3")}), ReadInLiAnswers("Number", "2"), "ReadInLiAnswersNumber"},
      {"INPUTTEXT", "from the command line the answer remembered beside the script is used, not the default",
       "CARDS=1\nINPUTTEXT=v,Title,Dragon\nINPUTTEXT=w,Title,Dragon\nLOG=1,,[v] [w]\n",
       ClaimLogsLines({QStringLiteral("Wyrm Dragon")}), ReadInLiAnswers("Text", "Wyrm"), "ReadInLiAnswersText"},
      {"INPUTNUMBER", "a default, minimum or maximum that is not a whole number stops validation",
       "CARDS=1\nINPUTNUMBER=n,Count,x,1,4\nLOG=1,,n [n]\n",
       [](const TClaimRun& r) {
         // The message quotes the rejected value first and then the whole directive, so the script
         // line above and this text must be changed together.
         EXPECT_TRUE(r.Logged(QStringLiteral("x is not a valid number: INPUTNUMBER=n,Count,x,1,4"))) << r.Log();
         // The message alone could also come with a build that goes on; this second check is what
         // proves that validation stopped it.
         EXPECT_FALSE(r.built) << r.Log();
       }},
      // ---- JOINIF ----
      {"JOINIF", "a single item is repeated to the length of value1",
       "CARDS=3\n[a]=JOINIF(A,1|2|3,>,1,T,F)\nLOG=1-3,,Card {§}: [a]\n",
       ClaimLogsLines({QStringLiteral("Card 1: AF"), QStringLiteral("Card 2: AT"), QStringLiteral("Card 3: AT")})},
      {"JOINIF", "a sequence of conditions gives one per item; any other text means =",
       "CARDS=3\n[a]=JOINIF(a|b|c,3|1|2,>|<|x,2,T,F)\nLOG=1-3,,Card {§}: [a]\n",
       ClaimLogsLines({QStringLiteral("Card 1: aT"), QStringLiteral("Card 2: bT"), QStringLiteral("Card 3: cT")})},
      {"JOINIF",
       "a whole value2 compares whole numbers, a decimal one numbers; an item that is not such a number fails",
       "CARDS=3\n[a]=JOINIF(a|b|c,2.5|2|x,=,2,Y,N)\n[b]=JOINIF(a|b|c,x|2|1,>,1.5,T,F)\n"
       "LOG=1-3,,Card {§}: [a] [b]\n",
       ClaimLogsLines(
           {QStringLiteral("Card 1: aN aF"), QStringLiteral("Card 2: bY bT"), QStringLiteral("Card 3: cN cF")})},
      {"JOINIF", "texts: = is a wildcard mask without regard to case; # is does not contain",
       "CARDS=3\n[a]=JOINIF(cat|dog|cow,cat|dog|cow,=,C*,Y,Z)\n[b]=JOINIF(cat|dog|bat,cat|dog|bat,#,AT,Y,Z)\n"
       "LOG=1-3,,Card {§}: [a] [b]\n",
       ClaimLogsLines({QStringLiteral("Card 1: catY catZ"), QStringLiteral("Card 2: dogZ dogY"),
                       QStringLiteral("Card 3: cowY batZ")})},
      {"JOINIF", "sequence false left out appends nothing",
       "CARDS=3\n[a]=JOINIF(a|b|c,1|2|3,>,2,T)\nLOG=1-3,,Card {§}: [a]\n",
       ClaimLogsLines({QStringLiteral("Card 1: a"), QStringLiteral("Card 2: b"), QStringLiteral("Card 3: cT")})},
      {"JOINIF", "M compares each item with every value2 and appends the texts of all comparisons",
       "CARDS=2\n[a]=JOINIF(A|B,5,>,1|7,x|y,-|+,M)\nLOG=1-2,,Card {§}: [a]\n",
       ClaimLogsLines({QStringLiteral("Card 1: Ax+"), QStringLiteral("Card 2: Bx+")})},
      {"JOINIF", "N in M mode drops the items that got nothing appended",
       "CARDS=2\n[a]=JOINIF(A|B|C,5|0|9,>,1|7,x|y,,MN)\nLOG=1-2,,Card {§}: [a]\n",
       ClaimLogsLines({QStringLiteral("Card 1: Ax"), QStringLiteral("Card 2: Cxy")})},
      // ---- LABELRANGE ----
      {"LABELRANGE", "@ is contains, # does not contain, <> different; without an operator the items equal it",
       "CARDS=1\n[a]=LABELRANGE(fire|water|ice,@ir)\n[b]=LABELRANGE(fire|water|ice,#ir)\n"
       "[c]=LABELRANGE(1|2|3,<>2)\n[d]=LABELRANGE(a|A|b,a)\nLOG=1,,a [a]\nLOG=1,,[b]\nLOG=1,,[c]\nLOG=1,,[d]\n",
       ReadInLiLogsInOrder(
           {QStringLiteral("a 1"), QStringLiteral("2,3"), QStringLiteral("1,3"), QStringLiteral("1,2")})},
      // ---- LABELSTRING ----
      {"LABELSTRING", "an empty number is refused", "CARDS=1\n[s]=LABELSTRING(a|b|c,)\nLOG=1,,[s]\n",
       ClaimLogsParts({QStringLiteral("Wrong function <LABELSTRING(sequence{, number})> : a|b|c,")})},
      // ---- language ----
      {"language",
       "comments, a comment after a directive, empty lines, a directive in lower case, {§+1} and character codes",
       "; a comment\ncards=2\n\nLOG=1-2,,x {§+1} \\65\\\\44\\B ;; trailing\n",
       ClaimLogsLines({QStringLiteral("x 2 A,B"), QStringLiteral("x 3 A,B")})},
      {"language", "a parameter that holds a comma is written in double quotes", "CARDS=1\nLOG=1,,\"a,b\"\n",
       ClaimLogsLines({QStringLiteral("a,b")})},
      {"language", "¶ splits the script line in two outside double quotes, not inside them",
       "CARDS=1\nLOG=1,,\"p¶q\"\nLOG=1,,r¶LOG=1,,s\n",
       ClaimLogsLines({QStringLiteral("p¶q"), QStringLiteral("r"), QStringLiteral("s")})},
      // ---- LAYER, LAYERDRAW ----
      {"LAYER", "a layer with a name is kept, not drawn at ENDLAYER; LAYERDRAW with an empty range draws on every card",
       "CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1,#2E86C1\nLAYER=100,0,0,0,stamp\n"
       "RECTANGLE=1-2,40%,40%,20%,20%,#C0392B,#C0392B\nENDLAYER\nLAYERDRAW=,stamp,100,-30%,-30%\n",
       ClaimCardPixels(
           {{1, 50, 50, kClaimBlue}, {1, 20, 20, kClaimRed}, {2, 50, 50, kClaimBlue}, {2, 20, 20, kClaimRed}})},
      {"LAYER", "width and height scale the layer about the card's centre",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#2E86C1,#2E86C1\nLAYER=100,0,0,0,,50,50\n"
       "RECTANGLE=1,50%,0,50%,100%,#C0392B,#C0392B\nENDLAYER\n",
       ClaimCardPixels({{1, 60, 50, kClaimRed},
                        {1, 70, 30, kClaimRed},
                        {1, 70, 70, kClaimRed},
                        {1, 60, 20, kClaimBlue},
                        {1, 90, 50, kClaimBlue}})},
      {"LAYER", "alpha@angle fades the layer across the card",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#2E86C1,#2E86C1\nLAYER=100@0\n"
       "RECTANGLE=1,10%,10%,80%,80%,#C0392B,#C0392B\nENDLAYER\n",
       [](const TClaimRun& r) {
         // Both samples lie inside the red rectangle, which spans 10% to 90% of the width, so any
         // difference between them comes from the fade and not from the rectangle's edge.
         const QRgb left = ClaimPixel(r.Card(1), 0.15, 0.5), right = ClaimPixel(r.Card(1), 0.85, 0.5);
         // Pure #C0392B has a red part of 192 and the blue below it one of 46, a span of 146. The
         // margin of 60 asks for a clear fall from left to right without fixing the exact blend at
         // either point.
         EXPECT_GT(qRed(left), qRed(right) + 60) << r.Log();
         // The layer is already partly transparent at 15% of the width, so the left sample is a
         // blend and not the plain rectangle colour.
         EXPECT_NE(left & 0xFFFFFF, kClaimRed) << r.Log();
         // At 85% some of the layer must still show. Together with the check before it, this rules
         // out a hard switch from opaque to invisible somewhere between the two samples.
         EXPECT_NE(right & 0xFFFFFF, kClaimBlue) << r.Log();
       }},
      {"LAYER", "an offset x is given together with an offset y", "CARDS=1\nLAYER=100,10\nENDLAYER\n",
       ClaimLogsParts({QStringLiteral("LAYER: 2 parameters, only 0/1/3/4/5/6/7/8 are accepted")})},
      {"LAYERDRAW", "no layer of that name kept earlier: the message", "CARDS=1\nLAYERDRAW=1,nothing\n",
       ClaimLogsParts({QStringLiteral("Layer not found <nothing>")})},
      // ---- LAYOUT ----
      {"LAYOUT", "the frames of fantasy, economy and hand lie where the table says",
       "CARDS=3\nLAYOUT=fantasy\nRECTANGLE=1,<STATS>,#C0392B,#C0392B\nRECTANGLE=1,<FLAVOR>,#2E86C1,#2E86C1\n"
       "LAYOUT=economy\nRECTANGLE=2,<VALUE>,#C0392B,#C0392B\nRECTANGLE=2,<COST>,#2E86C1,#2E86C1\n"
       "LAYOUT=hand\nRECTANGLE=3,<CORNER>,#C0392B,#C0392B\n",
       ClaimCardPixels({{1, 84, 96, kClaimRed},
                        {1, 50, 85, kClaimBlue},
                        {1, 50, 50, kClaimWhite},
                        {2, 73, 88, kClaimRed},
                        {2, 27, 88, kClaimBlue},
                        {2, 50, 50, kClaimWhite},
                        {3, 10, 10, kClaimRed},
                        {3, 50, 50, kClaimWhite}})},
      {"LAYOUT", "a LAYOUT line inside a SELECT or FOR block: the message names that block",
       "CARDS=1\nSELECT=a\nCASE=a\nLAYOUT=poker\nENDSELECT\nFOR=i,1,2\nLAYOUT=hand\nNEXT\n",
       ClaimLogsParts({QStringLiteral("Frame definition not supported between SELECT/ENDSELECT directives"),
                       QStringLiteral("Frame definition not supported between FOR/NEXT directives")})},
      // ---- LINE ----
      {"LINE", "a pattern with another letter is refused and the line left out; the letters in either case",
       "CARDS=1\nLINE=1,0,50%,100%,50%,#C0392B,0.3,DX\nLINE=1,50%,0,50%,100%,#2E86C1,0.3,ds\n",
       [](const TClaimRun& r) {
         // The script draws two lines in two colours so that each can be judged alone: the red
         // horizontal one has the refused pattern DX, the blue vertical one the accepted pattern
         // ds in lower case.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid pattern <DX>, only O/D/S are accepted"))) << r.Log();
         // Not one red pixel may appear, which means that a refused pattern drops the line and
         // does not fall back to a solid one.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
         // The card is 39 pixels wide and high, so index 19 is its middle column, where the line
         // at 50% runs. Changing the size set by kClaimSmallCard would mean changing these numbers
         // as well.
         const QImage column = r.Card(1).copy(19, 0, 1, 39);
         // More than 10 blue pixels show that the line was drawn along the column, and fewer than
         // all 39 that it has gaps. A solid line would fill the column and fail the second check.
         EXPECT_GT(ClaimColourCount(column, kClaimBlue), 10) << r.Log();
         EXPECT_LT(ClaimColourCount(column, kClaimBlue), 39) << r.Log();
       }},
      {"LINE", "a gradient paints the line's pixels only",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#2E86C1,#2E86C1\nLINE=1,0,50%,100%,50%,#FF0000#0000FF@0,20%\n",
       [](const TClaimRun& r) {
         // The points at 20% and 80% of the height lie above and below the line, which runs at
         // half height. They must keep the background blue, so a gradient spread over the whole
         // card would fail here.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.2) & 0xFFFFFF, kClaimBlue) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.8) & 0xFFFFFF, kClaimBlue) << r.Log();
         // The two ends of the line are compared only with each other, since the claim needs the
         // colour to change along the line and not any particular blend.
         EXPECT_NE(ClaimPixel(r.Card(1), 0.05, 0.5), ClaimPixel(r.Card(1), 0.95, 0.5)) << r.Log();
       }},
      {"LINE", "a thickness below one pixel becomes one pixel", "CARDS=1\nLINE=1,0,50%,100%,50%,#C0392B,0.001\n",
       [](const TClaimRun& r) { EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 39) << r.Log(); }},
      {"LINE", "dashes and spaces are 1.5 times the distance, and 2 pixels when it is 1 pixel",
       "CARDS=2\nLINE=1,0,50%,100%,50%,#C0392B,1px,DS\nLINE=2,0,50%,100%,50%,#C0392B,1px,DS,,,,,2px\n",
       [](const TClaimRun& r) {
         // With no distance given, the 1px line gets dashes and spaces of 2 pixels. The row is
         // found by its ink, so the test need not know on which pixel row the line at 50% falls,
         // and only the start is compared because the right edge may cut a dash short.
         EXPECT_TRUE(ReadInLiInkRow(r.Card(1), kClaimRed).startsWith(QStringLiteral("XX..XX..XX"))) << r.Log();
         // Here the last parameter sets the distance to 2px, and 1.5 times 2 gives dashes and
         // spaces of 3 pixels.
         EXPECT_TRUE(ReadInLiInkRow(r.Card(2), kClaimRed).startsWith(QStringLiteral("XXX...XXX..."))) << r.Log();
       }},
      // ---- LINERECT ----
      {"LINERECT", "flags T, R, B, L, H with V, and G draw their lines",
       "CARDS=6\nLINERECT=1,0,0,100%,100%,#C0392B,10%,,,,T\nLINERECT=2,0,0,100%,100%,#C0392B,10%,,,,R\n"
       "LINERECT=3,0,0,100%,100%,#C0392B,10%,,,,B\nLINERECT=4,0,0,100%,100%,#C0392B,10%,,,,L\n"
       "LINERECT=5,0,0,100%,100%,#C0392B,10%,,,,HV\nLINERECT=6,0,0,100%,100%,#C0392B,10%,,,,G\n",
       ClaimCardPixels({{1, 50, 2, kClaimRed},
                        {1, 50, 98, kClaimWhite},
                        {2, 98, 50, kClaimRed},
                        {2, 2, 50, kClaimWhite},
                        {3, 50, 98, kClaimRed},
                        {3, 50, 2, kClaimWhite},
                        {4, 2, 50, kClaimRed},
                        {4, 98, 50, kClaimWhite},
                        {5, 50, 2, kClaimRed},
                        {5, 98, 50, kClaimRed},
                        {5, 25, 25, kClaimWhite},
                        {6, 25, 75, kClaimRed},
                        {6, 25, 25, kClaimWhite},
                        {6, 50, 50, kClaimRed}})},
      {"LINERECT", "the end arrow of the middle vertical line is at the top; that of the bottom side at the left",
       "CARDS=2\nLINERECT=1,0,0,100%,100%,#C0392B,2px,,30%,,V\nLINERECT=2,0,0,100%,100%,#C0392B,2px,,30%,,B\n",
       [](const TClaimRun& r) {
         // The box covers columns 5 to 14 and rows 0 to 11, to the left of the 2px line in the
         // middle, so red in it can only come from the arrow head.
         EXPECT_GT(ReadInLiCountIn(r.Card(1), QRect(5, 0, 10, 12), kClaimRed), 0) << r.Log();
         // The same columns at rows 27 to 38, the foot of the card, must hold no red, which fixes
         // the end of the line at the top.
         EXPECT_EQ(ReadInLiCountIn(r.Card(1), QRect(5, 27, 10, 12), kClaimRed), 0) << r.Log();
         // Rows 27 to 35 end just above the bottom side, so again only the arrow head is counted
         // and not the line itself.
         EXPECT_GT(ReadInLiCountIn(r.Card(2), QRect(2, 27, 9, 9), kClaimRed), 0) << r.Log();
         // The mirrored box at the right, columns 28 to 36, stays empty: the bottom side is drawn
         // from right to left and its end arrow sits at the left.
         EXPECT_EQ(ReadInLiCountIn(r.Card(2), QRect(28, 27, 9, 9), kClaimRed), 0) << r.Log();
       }},
      {"LINERECT", "a negative width extends to the left", "CARDS=1\nLINERECT=1,100%,0,-50%,100%,#C0392B,10%,,,,TB\n",
       ClaimCardPixels(
           {{1, 75, 2, kClaimRed}, {1, 75, 98, kClaimRed}, {1, 25, 2, kClaimWhite}, {1, 25, 98, kClaimWhite}})},
      // ---- LINK ----
      {"LINK",
       "a JSON map of field names to lists: one row per value, a shorter list leaves its field empty",
       "LINK=map.json\nLOG=1-{(Name)},,Card {§}: [Name] <[Cost]>\n",
       ClaimLogsLines({QStringLiteral("Card 1: Orc <2>"), QStringLiteral("Card 2: Elf <>")}),
       {{QStringLiteral("map.json"), R"({"Name": ["Orc", "Elf"], "Cost": [2]})"}}},
      {"LINK",
       "in YAML true and false are booleans, written as LINKBOOL says; ~ is empty",
       "LINKBOOL=Yes,No\nLINK=bools.yaml\nLOG=1-{(Name)},,Card {§}: [Name] <[Rare]> <[Cost]>\n",
       ClaimLogsLines({QStringLiteral("Card 1: Orc <Yes> <007>"), QStringLiteral("Card 2: Elf <No> <>")}),
       {{QStringLiteral("bools.yaml"),
         "- Name: Orc\n  Rare: true\n  Cost: 007\n- Name: Elf\n  Rare: false\n  Cost: ~\n"}}},
      {"LINK", "file.xlsx!Sheet reads a named sheet",
       "LINK=media/INFOSHEETS-decks.xlsx!Spells\nLOG=1-{(Spell)},,Card {§}: [Spell]\n",
       ClaimLogsLines({QStringLiteral("Card 1: Spark"), QStringLiteral("Card 2: Frost")})},
      // ---- LINKAUTO, LINKCACHE ----
      {"LINKAUTO", "on in lower case is accepted; more than one value is a wrong directive",
       "LINKAUTO=on\nLINKAUTO=ON,OFF\nLINK=media/cards.csv\n",
       [](const TClaimRun& r) {
         // The two LINKAUTO lines produce different messages, so this check speaks only for the
         // lower case value, and the next one only for the line with two values.
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid LINKAUTO switch value"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <LINKAUTO=auto ON/OFF> : LINKAUTO=ON,OFF"))) << r.Log();
       }},
      {"LINKCACHE", "on in lower case is accepted; more than one value is a wrong directive",
       "LINKCACHE=on\nLINKCACHE=ON,OFF\nLINK=media/cards.csv\n",
       [](const TClaimRun& r) {
         // As for LINKAUTO, the missing message belongs to the first line of the script and the
         // expected one to the second.
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid LINKCACHE switch value"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <LINKCACHE=cache ON/OFF> : LINKCACHE=ON,OFF")))
             << r.Log();
       }},
      // ---- LINKCSV ----
      {"LINKCSV",
       "without it a file that is not UTF-8 is read as single-byte Windows text",
       "LINK=latin.csv\nLOG=1,,Card {§}: [Name]\n",
       ClaimLogsLines({QStringLiteral("Card 1: Crème Fox")}),
       {{QStringLiteral("latin.csv"), QByteArray("Name\nCr\xE8me Fox\n")}}},
      {"LINKCSV",
       "UTF16: the characters beyond ASCII reach the labels as their codes",
       "LINKCSV=UTF16\nLINK=wide.csv\nLOG=1,,Card {§}: [Name]\n",
       ClaimLogsLines({QStringLiteral("Card 1: Cr&#xE8;me")}),
       {{QStringLiteral("wide.csv"), QByteArray("N\0a\0m\0e\0\n\0C\0r\0\xE8\0m\0e\0\n\0", 24)}}},
      // ---- LINKEXEC ----
      {"LINKEXEC", "the lines made are added right after the LINK line, one per card",
       "LINKEXEC=\"LOG,§,,Name\"\nLINK\nName\nOrc\nElf\nENDLINK\nLOG=1-2,,after {§}\n",
       ReadInLiLogsInOrder(
           {QStringLiteral("Orc"), QStringLiteral("after 1"), QStringLiteral("Elf"), QStringLiteral("after 2")})},
      // ---- LINKFILL ----
      {"LINKFILL",
       "columns: each line of the file is first padded with empty cells to that many",
       "LINKSEP=\\9\\\nLINKFILL=ON,2\nLINK=t.txt\nLOG=1-{(Name)},,Card {§}: [Name] <[Cost]>\n"
       "LINKFILL=ON\nLINK=t.txt\nLOG=1-{(Name)},,Again {§}: [Name] <[Cost]>\n",
       ClaimLogsLines({QStringLiteral("Card 1: Orc <>"), QStringLiteral("Card 2: Elf <1>"),
                       QStringLiteral("Again 1: Orc <Elf>"), QStringLiteral("Again 2: 1 <>")}),
       {{QStringLiteral("t.txt"), "Name\tCost\nOrc\nElf\t1\n"}}},
      {"LINKFILL",
       "it works only when the separator is the tab",
       "LINKFILL=ON\nLINK=c.csv\nLOG=1-{(Name)},,Card {§}: [Name] <[Cost]>\n",
       [](const TClaimRun& r) {
         // The data line has six cells under two headings. Only Orc and 2 are used, and the other
         // four cells do not become further records.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 1: Orc <2>"))) << r.Log();
         // If the cells were dealt out over new rows, as the tab file above has them with
         // LINKFILL=ON, where Orc, Elf and 1 become Orc with Elf and then 1 with an empty cost,
         // Elf would turn up here as card 2.
         EXPECT_FALSE(r.Logged(QStringLiteral("Card 2"))) << r.Log();
       },
       {{QStringLiteral("c.csv"), "Name,Cost\nOrc,2,Elf,1,Imp,3\n"}}},
      // ---- LINKFONT ----
      {"LINKFONT", "what differs goes into one tag, separated by blanks, in place of the part's style tags",
       "LINKFONT=ON\nLINK=fonts.xlsx\nLOG=1,,on [Text]\nLINKFONT=OFF\nLINK=fonts.xlsx\nLOG=1,,off [Text]\n",
       ClaimLogsLines({QStringLiteral("on a <#C0392B>red</#C0392B> b <Georgia 14>big</Georgia 14>"),
                       QStringLiteral("off a <b>red</b> b big")})},
      // ---- LINKMULDIS ----
      {"LINKMULDIS", "several fields separated by commas are spread alike",
       "LINKSEP=;\nLINKMULTI=Copies\nLINKMULDIS=Weapon,Armour\nLINK\nName;Copies;Weapon;Armour\n"
       "Orc;2;axe|bow;mail|plate\nENDLINK\nLOG=1-{(Name)},,Card {§}: [Name] [Weapon] [Armour]\n",
       ClaimLogsLines({QStringLiteral("Card 1: Orc axe mail"), QStringLiteral("Card 2: Orc bow plate")})},
      // ---- LINKSORT ----
      {"LINKSORT", "without N texts are compared without regard to case; N compares numbers by value",
       "LINKSORT=Name\nLINK\nName\nbeta\nAlpha\ngamma\nENDLINK\nLOG=1-3,,Card {§}: [Name]\n"
       "LINKSORT=Cost,N\nLINK\nCost\n10\n9\n100\nENDLINK\nLOG=1-3,,Cost {§}: [Cost]\n",
       ClaimLogsLines({QStringLiteral("Card 1: Alpha"), QStringLiteral("Card 2: beta"), QStringLiteral("Card 3: gamma"),
                       QStringLiteral("Cost 1: 9"), QStringLiteral("Cost 2: 10"), QStringLiteral("Cost 3: 100")})},
      // ---- LINKSPLIT ----
      {"LINKSPLIT", "it acts on the LINK lines that follow it, not on those before",
       "LINK\nName,Kind,Cost\nOrc,Beast,2\nENDLINK\nLINKSPLIT=Name,Kind,Cost\n"
       "LOG=1-{(Name)},,Card {§}: [Name] /[Kind]/[Cost]/\n",
       [](const TClaimRun& r) {
         // The record linked before the LINKSPLIT line keeps Beast and 2 in their own fields.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 1: Orc /Beast/2/"))) << r.Log();
         // The LOG range runs to the number of Name values, so a second line would appear if the
         // earlier link had gained a record.
         EXPECT_FALSE(r.Logged(QStringLiteral("Card 2"))) << r.Log();
       }},
  };
}

// Claims whose scripts (each after kClaimSmallCard) are compared.
QList<TClaimGroup> ReadInLiGroups() {
  // A group lists its scripts in the order in which the check receives their runs. These scripts
  // do not pass through ClaimsAfter, so each has to put kClaimSmallCard in front itself. Here r[0]
  // turns a kept layer by its own 30 degrees plus 60 from LAYERDRAW, and r[1] turns the same layer
  // by 90 at once.
  return {
      {"LAYERDRAW",
       "its angle is added to the layer's own rotation",
       {kClaimSmallCard + QStringLiteral("CARDS=1\nLAYER=100,0,0,30,stamp\n"
                                         "RECTANGLE=1,10%,10%,80%,20%,#C0392B,#C0392B\nENDLAYER\n"
                                         "LAYERDRAW=1,stamp,100,0,0,60\n"),
        kClaimSmallCard + QStringLiteral("CARDS=1\nLAYER=100,0,0,90\n"
                                         "RECTANGLE=1,10%,10%,80%,20%,#C0392B,#C0392B\nENDLAYER\n")},
       [](const QList<TClaimRun>& r) {
         // This must come first and must be an ASSERT: two null images compare equal, so without
         // it two failed builds would pass the comparison at the end.
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // Two cards on which the layer was never drawn would be equal too, so some red has to be
         // there before equality means anything.
         EXPECT_GT(ClaimColourCount(r[0].Card(1), kClaimRed), 0) << r[0].Log();
         // QImage compares size and pixels exactly, with no tolerance, so the sum of the angles
         // has to give the very same picture as the single rotation.
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log() << r[1].Log();
       }},
  };
}

// A workbook of one column, Text, whose one cell holds "a red b big": "red"
// bold and red, "big" in Georgia at 14 points, the rest in the cell's font.
QByteArray ReadInLiFontsWorkbook(const QString& folder) {
  // In the sheet, t="s" makes the cell value an index into the shared strings passed last: 0 is
  // the heading and 1 the text in four runs. The preserve attributes keep the blanks of "a " and "
  // b ", which the expected log lines contain. The colour is written with its alpha first, so
  // FFC0392B appears in the tag as #C0392B. Making red both bold and coloured lets the claim tell
  // ON, with the colour tag, from OFF, with the plain b tag.
  return ClaimWorkbook(
      folder + QStringLiteral("/fonts.xlsx"),
      {{QStringLiteral("S"), R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"
                             R"(<row r="2"><c r="A2" t="s"><v>1</v></c></row>)"}},
      R"(<si><t>Text</t></si><si><r><t xml:space="preserve">a </t></r>)"
      R"(<r><rPr><b/><color rgb="FFC0392B"/></rPr><t>red</t></r><r><t xml:space="preserve"> b </t></r>)"
      R"(<r><rPr><sz val="14"/><rFont val="Georgia"/></rPr><t>big</t></r></si>)");
}

// The help pages' workbook of two sheets and their CSV file beside every
// script as media/.
TClaimFiles ReadInLiMedia() {
  TClaimFiles files;
  // The media/ prefix has to match the paths in the LINK lines of the claims. A claim that links
  // another file of the help pages needs its name added to this list.
  for (const char* name : {"INFOSHEETS-decks.xlsx", "cards.csv"})
    files.append({QStringLiteral("media/") + QLatin1String(name),
                  ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/") + QLatin1String(name)))});
  return files;
}

}  // namespace

TEST(ReadInLiClaims, WhatThePagesSayBeyondTheirExamples) {
  // The claims, the workbook and the groups each get their own subfolder of this scratch folder,
  // so files of one step do not mix with those of another.
  const QString work = FreshScratchFolder(QStringLiteral("read_in_li_claims"));
  // Adding the card setup here keeps it out of the single scripts, which is why their first line
  // can be CARDS or LINK.
  QList<TClaim> claims = ClaimsAfter(kClaimSmallCard, ReadInLiClaims());
  // The files passed here are offered to all claims, in addition to those that a claim brings
  // itself. The workbook is made while this argument is built, so it exists before any script that
  // links fonts.xlsx runs.
  CheckClaims(claims, work + QStringLiteral("/one"),
              ReadInLiMedia() + TClaimFiles{{QStringLiteral("fonts.xlsx"),
                                             ReadInLiFontsWorkbook(work + QStringLiteral("/workbook"))}});
  // The groups are given no shared files, so a group script that links one of the media files or
  // fonts.xlsx would need another way to get it.
  CheckClaimGroups(ReadInLiGroups(), work + QStringLiteral("/groups"));
}
