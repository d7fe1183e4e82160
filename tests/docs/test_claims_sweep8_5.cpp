// What the pages of SEEDRANGE, JOIN, FLAGS, RANGESUB, EXPRESSION, LOG,
// INPUTNUMBER, POLY, VORONOI, COLORS, INPUTTEXT, PIE and the page of the
// script language say, tried sentence by sentence against the program: each
// claim is a small script, all built in one run, whose log and cards are
// read back.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSlider>

#include "ClaimScripts.h"
#include "TestSupport.h"
#include "foundation/IUiHost.h"
#include "ui/u_frmInput.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Two dice of a thousand faces read on cards 1 to n, logged as "<tag><card>
// <A> <B>"; the two make a repeat by chance all but impossible.
QString Sweep8FRolls(const QString& tag, int cards) {
  // The first arg fills all three %1 with the card count and the second fills %2 with the tag: tag
  // "s" and 3 cards give DICE=1-3,A,1-1000, then DICE=1-3,B,1-1000, then LOG=1-3,,s{§} {A} {B}.
  // Whatever stands before these lines in the script, such as a SEEDRANGE line, acts on the card
  // before its dice are rolled.
  return QStringLiteral("DICE=1-%1,A,1-1000\nDICE=1-%1,B,1-1000\nLOG=1-%1,,%2{§} {A} {B}\n").arg(cards).arg(tag);
}

// The words logged after "<tag><card> " on card n (empty when none).
QString Sweep8FLogged(const TClaimRun& r, const QString& tag, int card) {
  // The blank after the number belongs to the match: without it, card 1 under tag "z" would also
  // match the line "z10 ..." in a script of 40 cards.
  const QString head = tag + QString::number(card) + QLatin1Char(' ');
  // The first matching line wins, so a tag has to be used by one LOG line per card within a
  // script.
  for (const QString& line : r.log)
    if (line.startsWith(head)) return line.mid(head.size());
  // Callers must check for this empty result before they compare two cards, since two missing
  // lines would otherwise count as equal rolls.
  return {};
}

// A card holding an HTML text "Cost <cost> Hi" after the lines given.
QString Sweep8FCost(const QString& lines, const QString& cost) {
  // Only the last literal goes through arg, so percent signs in the lines handed in are left
  // alone. Those lines come after the font and before the HTMLTEXT line, and font, frame and card
  // size are the same for each caller, so two cards differ only by what the text turns into.
  return QStringLiteral("CARDSIZE=6,3\nDPI=60\nBORDER=NONE\nCARDS=1\nHTMLFONT=cost,Arial,12,,#1B4F72\n") + lines +
         QStringLiteral("HTMLTEXT=1,<cost>Cost %1 Hi</cost>,0.2,0.2,5.6,2.6\n").arg(cost);
}

// The lines of a file the run wrote, without their line ends.
QStringList Sweep8FLines(const TClaimRun& r, const QString& file) {
  // Splitting an empty file still gives one empty string; the last step below drops it, so an
  // empty file comes back as an empty list.
  QStringList lines = QString::fromUtf8(r.File(file)).split(QLatin1Char('\n'));
  // Carriage returns go, so the expected lists hold whichever line end the run writes.
  for (QString& line : lines) line.remove(QLatin1Char('\r'));
  // A file that ends in a line end splits into one empty string too many: "c1\nc2\n" gives c1, c2
  // and an empty one. Only that one is dropped, so a blank line written at the end of the file
  // still shows up.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Each script follows kClaimSmallCard.
QList<TClaim> Sweep8FClaims() {
  // Each entry gives the page, the sentence tried, the script and the check of its run. Entries
  // that need remembered answers add an .ini file and, last, a name equal to that file's base
  // name; the two have to be changed together.
  return {
      // ---- SEEDRANGE ----
      {"SEEDRANGE",
       "the seed is set where the line stands on each card: the later lines roll alike on every card; an empty "
       "range is every card",
       QStringLiteral("CARDS=3\nSEEDRANGE=,77\n") + Sweep8FRolls(QStringLiteral("s"), 3),
       [](const TClaimRun& r) {
         // Card 1 must have logged something before it serves as the measure, or three missing
         // lines would pass as three equal rolls.
         const QString first = Sweep8FLogged(r, QStringLiteral("s"), 1);
         EXPECT_FALSE(first.isEmpty()) << r.Log();
         EXPECT_EQ(Sweep8FLogged(r, QStringLiteral("s"), 2), first) << r.Log();
         EXPECT_EQ(Sweep8FLogged(r, QStringLiteral("s"), 3), first) << r.Log();
       }},
      {"SEEDRANGE",
       "a label holding the seed and a seed with blanks round it are read; -2147483648 and 2147483647 are taken",
       "CARDS=5\n[s]=5\nSEEDRANGE=1,5\nSEEDRANGE=2,[s]\nSEEDRANGE=3, 5 \nSEEDRANGE=4,2147483647\n"
       "SEEDRANGE=5,-2147483648\nDICE=1-5,A,1-1000\nDICE=1-5,B,1-1000\nLOG=1-5,,l{§} {A} {B}\n",
       [](const TClaimRun& r) {
         // Cards 1, 2 and 3 all get seed 5, written plainly, through the label and with blanks
         // round it, so card 1's rolls are the measure for the other two.
         const QString five = Sweep8FLogged(r, QStringLiteral("l"), 1);
         EXPECT_FALSE(five.isEmpty()) << r.Log();
         EXPECT_EQ(Sweep8FLogged(r, QStringLiteral("l"), 2), five) << r.Log();
         EXPECT_EQ(Sweep8FLogged(r, QStringLiteral("l"), 3), five) << r.Log();
         // The seeds of cards 4 and 5, the two ends of the span, are checked here only: their
         // rolls are compared with nothing, so the missing complaint is what shows they were
         // taken.
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid integer value"))) << r.Log();
       }},
      {"SEEDRANGE",
       "0 draws a new seed each time the line runs, a different one on every card, however quickly the cards are "
       "built",
       QStringLiteral("CARDS=40\nSEEDRANGE=,0\n") + Sweep8FRolls(QStringLiteral("z"), 40),
       [](const TClaimRun& r) {
         // A set drops repeats, so its size is the number of different rolls. Two dice of a
         // thousand faces make a million pairs, and 40 cards make 780 pairings, so two cards agree
         // by chance in fewer than one run in a thousand.
         QSet<QString> rolls;
         for (int card = 1; card <= 40; ++card) rolls.insert(Sweep8FLogged(r, QStringLiteral("z"), card));
         // This comes apart from the count because one card without a log line would add the empty
         // string as a value of its own, and the set could still reach 40.
         EXPECT_FALSE(rolls.contains(QString())) << r.Log();
         EXPECT_EQ(rolls.size(), 40) << r.Log();
       }},
      {"SEEDRANGE",
       "an empty seed, one beyond the whole numbers' span, a braced expression or a | sequence is named and sets "
       "nothing",
       "CARDS=2\nSEEDRANGE=1-2,5\nSEEDRANGE=2,\nSEEDRANGE=2,2147483648\nSEEDRANGE=2,{2+3}\nSEEDRANGE=2,6|7\n"
       "DICE=1-2,A,1-1000\nDICE=1-2,B,1-1000\nLOG=1-2,,r{§} {A} {B}\n",
       [](const TClaimRun& r) {
         // The first SEEDRANGE line gives both cards seed 5, and the four bad ones follow on card
         // 2 alone. Each must be named in the log with its text as written; the empty seed shows
         // as <>.
         for (const char* seed : {"<>", "<2147483648>", "<{2+3}>", "<6|7>"})
           EXPECT_TRUE(r.Logged(QStringLiteral("Invalid integer value ") + QLatin1String(seed))) << seed << r.Log();
         EXPECT_FALSE(Sweep8FLogged(r, QStringLiteral("r"), 1).isEmpty()) << r.Log();
         // Had one of the refused lines changed the seed, card 2 would no longer roll what card 1
         // rolls from seed 5.
         EXPECT_EQ(Sweep8FLogged(r, QStringLiteral("r"), 1), Sweep8FLogged(r, QStringLiteral("r"), 2)) << r.Log();
       }},
      // ---- JOIN ----
      {"JOIN",
       "of two or more parameters each loses the blanks in front of it and keeps those after it and inside its "
       "items; three sequences join item by item over the longest, the shorter starting again",
       "CARDS=3\n[a]=JOIN(a ,b)\n[b]=JOIN(a,  b)\n[c]=JOIN(a| b|c,1|2,X)\nLOG=1-3,,j{§} <[a]> <[b]> <[c]>\n",
       ClaimLogsLines({QStringLiteral("j1 <\"a b\"> <ab> <a1X>"), QStringLiteral("j2 <\"a b\"> <ab> < b2X>"),
                       QStringLiteral("j3 <\"a b\"> <ab> <c1X>")})},
      // ---- FLAGS ----
      // U draws the outline under the fill: cards 1 (U written) and 2 (none)
      // are the two looks the others take.
      {"FLAGS",
       "the letters go to later lines only, in any case, from a sequence by the card's number in the deck, for every "
       "card under an "
       "empty range; a word no directive has changes nothing; a RECTANGLE line without its flag parameter gets none",
       "CARDS=9\n[box]=20%,20%,60%,60%,#C0392B,#2E86C1,0.4\nRECTANGLE=1,[box],0,U\nRECTANGLE=2,[box]\n"
       "RECTANGLE=3,[box],0,\nFLAGS=3,RECTANGLE,U\nFLAGS=4, rectangle , u \nRECTANGLE=4,[box],0,\n"
       "FLAGS=5,NOPE,U\nRECTANGLE=5,[box],0,\nFLAGS=6-7,ELLIPSE|RECTANGLE,U\nRECTANGLE=6-7,[box],0,\n"
       "FLAGS=,RECTANGLE,U\nRECTANGLE=8,[box]\nRECTANGLE=9,[box],0,\n",
       ClaimCardsAlike({{1, 4}, {1, 6}, {1, 9}, {2, 3}, {2, 5}, {2, 7}, {2, 8}}, {{1, 2}})},
      // ---- RANGESUB ----
      {"RANGESUB",
       "a card written twice counts once; positions before the first card give nothing; a negative number takes "
       "nothing, a word all to the end",
       "CARDS=1\n[d]=RANGESUB(\"5,1,1,2\",2)\n[a]=RANGESUB(1-10,-1,3)\n[b]=RANGESUB(1-10,2,-1)\n"
       "[c]=RANGESUB(1-10,8,x)\nLOG=1,,[d]\nLOG=1,,a[a] b<[b]> c[c]\n",
       ClaimLogsLines({QStringLiteral("2,5"), QStringLiteral("a1 b<> c8-10")})},
      {"RANGESUB",
       "a call with start 0 that takes all to the end does not move on; a range written otherwise counts apart",
       "CARDS=1\n[e]=RANGESUB(1-6,0)\n[f]=RANGESUB(1-6,0,2)\n[h]=RANGESUB(6-1,0,2)\n[g]=RANGESUB(1-6,0,2)\n"
       "LOG=1,,[e] [f] [h] [g]\n",
       ClaimLogsLines({QStringLiteral("1-6 1-2 1-2 3-4")})},
      {"RANGESUB",
       "in a directive's line each card gets the next block, the first card the block after those the label lines "
       "took; the canvas takes none",
       "CARDS=3\n[a]=RANGESUB(1-20,0,2)\nLOG=1-3,,c{§} [a] RANGESUB(1-20,0,2)\n",
       ClaimLogsLines({QStringLiteral("c1 1-2 3-4"), QStringLiteral("c2 1-2 5-6"), QStringLiteral("c3 1-2 7-8")})},
      // ---- LOG ----
      {"LOG", "a text with a comma goes whole in double quotes, which are not written",
       "CARDS=1\nLOG=1,,\"a, b\"\nLOG=1,q.txt,\"c, d\"\n",
       [](const TClaimRun& r) {
         // The same quoted form is tried on both ways out: an empty second parameter sends the
         // text to the log, a file name sends it to that file.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("a, b"))) << r.Log();
         EXPECT_EQ(Sweep8FLines(r, QStringLiteral("q.txt")), QStringList{QStringLiteral("c, d")}) << r.Log();
       }},
      // ---- INPUTNUMBER, INPUTTEXT ----
      {"INPUTNUMBER",
       "the default is given as written, + included, over the whole span of whole numbers; a remembered answer is "
       "taken even when it is no number",
       "CARDS=1\nINPUTNUMBER=a,N,+3,1,4\nINPUTNUMBER=b,N,-2147483648,1,4\nINPUTNUMBER=c,N,2147483647,1,4\n"
       "INPUTNUMBER=m,N,2,1,4\nLOG=1,,<[a]> <[b]> <[c]> <[m]>\n",
       ClaimLogsLines({QStringLiteral("<+3> <-2147483648> <2147483647> <abc>")}),
       {{QStringLiteral("Sweep8FNumber.ini"), "[Parameters]\nm=abc\n"}},
       "Sweep8FNumber"},
      {"INPUTNUMBER", "blanks before or after the default, minimum or maximum are dropped",
       "CARDS=1\nINPUTNUMBER=d,N,2 ,1 ,4 \nINPUTNUMBER=e,N, 3, 1, 4\nLOG=1,,<[d]> <[e]>\n",
       ClaimLogsLines({QStringLiteral("<2> <3>")})},
      {"INPUTTEXT",
       "a remembered answer with a blank, kept in the file in double quotes, comes into the label quoted once; one "
       "without quotes is quoted too",
       "CARDS=1\nINPUTTEXT=a,Title,x\nINPUTTEXT=b,Title,x\nLOG=1,,<[a]> <[b]>\n",
       ClaimLogsLines({QStringLiteral("<\"Old Tale\"> <\"Two words\">")}),
       {{QStringLiteral("Sweep8FText.ini"), "[Parameters]\na=\"Old Tale\"\nb=Two words\n"}},
       "Sweep8FText"},
      {"INPUTTEXT", "an answer with a comma and no blank is used as typed: written alone it is two parameters",
       "CARDS=1\nINPUTTEXT=c,Title,\"x,y\"\nLOG=1,,[c]\n",
       ClaimLogsParts({QStringLiteral("LOG=1,,x,y"), QStringLiteral("LOG: 4 parameters, at most 3")})},
      // ---- POLY ----
      {"POLY", "one point draws nothing, two draw a line between them",
       "CARDS=2\nPOLY=1,50%,50%,#C0392B,#C0392B,0.2\nPOLY=2,10%,50%\nPOLY=2,90%,50%,#C0392B,#C0392B,0.1\n",
       [](const TClaimRun& r) {
         // Finding no red means something only on a card that was built, so the card is required
         // first. A failed ASSERT leaves this check alone; the other claims still run.
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0);
         // The line runs from 10% to 90% of the width at half the height, so the centre lies on
         // it, while the point at 20% of the height is well clear of its 0.2 inch or less of
         // thickness.
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.5, 0.5), kClaimRed);
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.5, 0.2), kClaimWhite);
       }},
      {"POLY", "where the outline crosses itself, what it encloses twice stays clear",
       "CARDS=1\nPOLY=1,50%,2%\nPOLY=1,80%,98%\nPOLY=1,2%,35%\nPOLY=1,98%,35%\nPOLY=1,20%,98%,#000000,#C0392B\n",
       ClaimCardPixels({{1, 50, 50, kClaimWhite}, {1, 50, 25, kClaimRed}, {1, 25, 45, kClaimRed}})},
      {"POLY",
       "an outline word, colour letters without their # among them, or a fill word, is refused and its line adds "
       "no point",
       "CARDS=3\nPOLY=1-2,10%,10%\nPOLY=1-2,90%,10%\nPOLY=1,50%,90%,hello\nPOLY=2,50%,90%,#C0392B,j\n"
       "POLY=1-2,10%,90%,#C0392B\nPOLY=3,10%,10%\nPOLY=3,90%,10%\nPOLY=3,50%,90%,LIVZ,#C0392B,0.2\n",
       [](const TClaimRun& r) {
         // A bad outline and a bad fill are named by different messages, so each is looked for
         // with its own wording.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid color <hello>"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid color | keyword <j>"))) << r.Log();
         for (int card : {1, 2}) {
           // With the refused point left out, the corners are (10,10), (90,10) and (10,90), and
           // the long side runs where x + y = 100. So (30,30) lies inside, and (60,60) outside.
           // Had the point (50,90) been kept, the side from (90,10) to it would pass x = 65 at
           // height 60, and (60,60) would be red.
           EXPECT_EQ(ClaimPixel(r.Card(card), 0.3, 0.3), kClaimRed) << card << r.Log();
           EXPECT_EQ(ClaimPixel(r.Card(card), 0.6, 0.6), kClaimWhite) << card;
         }
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid color <LIVZ>"))) << r.Log();
       }},
      // ---- VORONOI ----
      {"VORONOI",
       "the lines are left unpainted, between blended cells too; a tag of two colours shades the cell from the first "
       "to the last at its farthest point; frames without a tag get colours; a pattern matching no frame draws "
       "nothing",
       "CARDSIZE=4,2\nCARDS=5\nRECTANGLE=1-2,0,0,100%,100%,#000000\n<C1>=1,1,0.2,0.2,#C0392B\n"
       "<C2>=3,1,0.2,0.2,#2E86C1\n<R1>=1.9,0.9,0.2,0.2,#C0392B#2E86C1\n<N1>=1,1,0.2,0.2\n<N2>=3,1,0.2,0.2\n"
       "VORONOI=1,0,0,100%,100%,C*,E,0.2\nVORONOI=2,0,0,100%,100%,C*,R,0.2\nVORONOI=3,0,0,100%,100%,R*\n"
       "VORONOI=4,0,0,100%,100%,N*\nVORONOI=5,0,0,100%,100%,Q*\n",
       [](const TClaimRun& r) {
         // The centres of the two frames are at x = 1.1 and 3.1, so the border between the cells
         // is at 2.1 of a card 4 wide, or 0.525 of the width; 0.53 falls within the line. Black is
         // drawn under both cards, so a line left unpainted shows black rather than the card's
         // white.
         for (int card : {1, 2}) {
           EXPECT_EQ(ClaimPixel(r.Card(card), 0.53, 0.5), 0x000000u) << card << r.Log();
           EXPECT_NE(ClaimPixel(r.Card(card), 0.2, 0.5), 0x000000u) << card;
         }
         // The frame R1 has its centre at 1.9 + 0.1 = 2 and 0.9 + 0.1 = 1, the middle of the 4 by
         // 2 card. The corners are therefore the farthest points of its only cell and must show
         // the last colour in full.
         EXPECT_EQ(ClaimPixel(r.Card(3), 0, 0), kClaimBlue);
         const QRgb middle = ClaimPixel(r.Card(3), 0.5, 0.5);
         // Near the middle the shade is only required to lean to the first colour, which leaves
         // room for the blend to have moved on a little within one pixel.
         EXPECT_GT(qRed(middle), qBlue(middle));
         const QRgb left = ClaimPixel(r.Card(4), 0.1, 0.5), right = ClaimPixel(r.Card(4), 0.9, 0.5);
         // The page promises some colour and not which, so the two untagged cells need only differ
         // from the white card and from each other.
         EXPECT_NE(left, kClaimWhite);
         EXPECT_NE(left, right);
         ASSERT_FALSE(r.Card(5).isNull());
         // Each pixel must be white, which also catches a stray line along a cell border that a
         // few sample points would miss.
         EXPECT_EQ(ClaimColourCount(r.Card(5), kClaimWhite), r.Card(5).width() * r.Card(5).height());
         // Leaving out the first letter finds both "Error" and "error". A pattern that matches no
         // frame must not be reported as one.
         EXPECT_FALSE(r.Logged(QStringLiteral("rror"))) << r.Log();
       }},
      // ---- COLORS ----
      {"COLORS", "a register is named in capitals only: #zzzzzz draws black; an empty first colour leaves Z unchanged",
       "CARDS=1\nCOLORS=1,#C0392B\nCOLORS=1,,#2E86C1\nRECTANGLE=1,0,0,50%,100%,#zzzzzz,#zzzzzz,0\n"
       "RECTANGLE=1,50%,0,50%,100%,#ZZZZZZ,#ZZZZZZ,0\n",
       ClaimCardPixels({{1, 25, 50, 0x000000}, {1, 75, 50, kClaimRed}})},
      // ---- language ----
      {"language",
       ";; starts a comment inside double quotes too, \\59\\\\59\\ writes two semicolons; a line of blanks is "
       "skipped; blanks before the directive and before = are allowed",
       "CARDS=1\n   \nLOG=1,,\"quoted ;; gone\"\nLOG=1,,o\\59\\\\59\\p\n  LOG =1,,spaced\n",
       ClaimLogsLines({QStringLiteral("quoted"), QStringLiteral("o;;p"), QStringLiteral("spaced")})},
      {"language",
       "a code is the character's Unicode number; a number of no character gives the replacement character and "
       "the line goes on",
       "CARDS=1\nLOG=1,,c\\8364\\d\nLOG=1,,k\\0\\l\\55296\\m\\1114112\\n\n",
       ClaimLogsLines({QStringLiteral("c\u20ACd"), QStringLiteral("k\uFFFDl\uFFFDm\uFFFDn")})},
      // ---- PIE ----
      {"PIE",
       "the flags are read in either case; another letter, an outline word (colour letters without their # too) "
       "and a fill word are refused and nothing is drawn",
       "CARDS=5\nPIE=1,0,0,100%,100%,0,90,#C0392B,#C0392B,0.1,cu\nPIE=2,0,0,100%,100%,0,180,#C0392B,#C0392B,0.1,X\n"
       "PIE=3,0,0,100%,100%,0,180,hello\nPIE=4,0,0,100%,100%,0,180,#C0392B,u\nPIE=5,0,0,100%,100%,0,180,LIVZ\n",
       [](const TClaimRun& r) {
         // The quarter from 0 to 90 fills the upper right, and its chord runs from the right
         // edge's middle to the top edge's middle, where x - y = 0.5. At (0.85, 0.15) the
         // difference is 0.7, beyond the chord yet still within the arc, so it is filled.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.85, 0.15), kClaimRed) << r.Log();
         // Here the difference is 0.2, between the centre and the chord. A slice closed through
         // the centre would fill this point, so white tells the two closings apart.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.6, 0.4), kClaimWhite) << "c closes the arc by its chord";
         for (const char* refused :
              {"Invalid PIE flags <X>, only C/U are accepted", "Invalid color <hello>", "Invalid color | keyword <u>"})
           EXPECT_TRUE(r.Logged(QString::fromUtf8(refused))) << refused << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid color <LIVZ>"))) << r.Log();
         for (int card : {2, 3, 4, 5}) {
           // A card that was not built has no pixels, and none white out of none would pass the
           // count below; so it must exist first.
           ASSERT_FALSE(r.Card(card).isNull()) << card;
           EXPECT_EQ(ClaimColourCount(r.Card(card), kClaimWhite), r.Card(card).width() * r.Card(card).height()) << card;
         }
       }},
  };
}

// Claims that compare the runs of two or more scripts.
QList<TClaimGroup> Sweep8FGroups() {
  // Each group holds several whole scripts, and its check gets their runs in the same order, so
  // r[n] belongs to the script at place n. Adding a script in the middle shifts the numbers used
  // in the check.
  return {
      {"SEEDRANGE",
       "a seed of 0 draws a new seed: another build draws otherwise",
       {kClaimSmallCard + QStringLiteral("CARDS=1\nSEEDRANGE=1,0\n") + Sweep8FRolls(QStringLiteral("z"), 1),
        kClaimSmallCard + QStringLiteral("CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#C0392B\n"),
        kClaimSmallCard + QStringLiteral("CARDS=1\nSEEDRANGE=1,0\n") + Sweep8FRolls(QStringLiteral("z"), 1)},
       [](const QList<TClaimRun>& r) {
         // Runs 0 and 2 come from the same text, with a different script between them that the
         // check does not read. Equal rolls would mean the seed was repeated; chance alone gives
         // that once in a million.
         EXPECT_FALSE(Sweep8FLogged(r[0], QStringLiteral("z"), 1).isEmpty()) << r[0].Log();
         EXPECT_NE(Sweep8FLogged(r[0], QStringLiteral("z"), 1), Sweep8FLogged(r[2], QStringLiteral("z"), 1))
             << r[2].Log();
       }},
      {"SEEDRANGE",
       "what the lines before the seed draw on the card changes when an earlier line changes",
       {kClaimSmallCard + QStringLiteral("SEED=1\nCARDS=2\n") + Sweep8FRolls(QStringLiteral("b"), 2) +
            QStringLiteral("SEEDRANGE=2,77\nDICE=2,C,1-1000\nDICE=2,D,1-1000\nLOG=2,,a{§} {C} {D}\n"),
        kClaimSmallCard + QStringLiteral("SEED=1\nCARDS=2\nDICE=1,E,1-1000\nLOG=1,,{E}\n") +
            Sweep8FRolls(QStringLiteral("b"), 2) +
            QStringLiteral("SEEDRANGE=2,77\nDICE=2,C,1-1000\nDICE=2,D,1-1000\nLOG=2,,a{§} {C} {D}\n")},
       [](const QList<TClaimRun>& r) {
         // Both scripts start from SEED=1, but the second rolls one more die on card 1 before the
         // shared lines. That moves the rolls which follow, so card 2's "b" line must change.
         EXPECT_FALSE(Sweep8FLogged(r[0], QStringLiteral("b"), 2).isEmpty()) << r[0].Log();
         EXPECT_NE(Sweep8FLogged(r[0], QStringLiteral("b"), 2), Sweep8FLogged(r[1], QStringLiteral("b"), 2))
             << r[1].Log();
         EXPECT_FALSE(Sweep8FLogged(r[0], QStringLiteral("a"), 2).isEmpty()) << r[0].Log();
         // The "a" line is rolled after SEEDRANGE=2,77, which puts both scripts back on the same
         // footing, so the extra die no longer shows.
         EXPECT_EQ(Sweep8FLogged(r[0], QStringLiteral("a"), 2), Sweep8FLogged(r[1], QStringLiteral("a"), 2))
             << r[1].Log();
       }},
      // ---- EXPRESSION ----
      {"EXPRESSION",
       "the last EXPRESSION line holds for the texts above it too; a label in square brackets is replaced outside "
       "the marks; a mark keeps the blanks after it and loses those in front",
       {Sweep8FCost({}, QStringLiteral("5")),
        Sweep8FCost(QStringLiteral("EXPRESSION=((,))\n"), QStringLiteral("<<2+3>>")) +
            QStringLiteral("EXPRESSION=<<,>>\n"),
        Sweep8FCost(QStringLiteral("[x]=5\nEXPRESSION=((,))\n"), QStringLiteral("[x]")),
        Sweep8FCost(QStringLiteral("EXPRESSION= (( , ))\n"), QStringLiteral("(( 2+3))")),
        Sweep8FCost(QStringLiteral("EXPRESSION= (( , ))\n"), QStringLiteral("((2+3))"))},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // Run 0 has a plain 5 and is the measure. Run 1 evaluates <<2+3>> through marks set only
         // after the text, run 2 puts in the label, and run 3 has the start mark "(( ", whose
         // blank after it is kept. All three must give the very same picture.
         for (int n = 1; n <= 3; ++n) EXPECT_EQ(r[n].Card(1), r[0].Card(1)) << n << r[n].Log();
         EXPECT_FALSE(r[4].Card(1).isNull()) << r[4].Log();
         // Run 4 writes ((2+3)) without the blank that belongs to the start mark, so nothing is
         // evaluated and the picture differs. It is checked for being built first, since a missing
         // card would differ too.
         EXPECT_NE(r[4].Card(1), r[0].Card(1)) << r[4].Log();
       }},
      {"EXPRESSION",
       "with an empty start or end mark nothing in the texts is evaluated",
       {Sweep8FCost(QStringLiteral("EXPRESSION=@@@,@@@\n"), QStringLiteral("<<2+3")),
        Sweep8FCost(QStringLiteral("EXPRESSION=<<,\n"), QStringLiteral("<<2+3")),
        Sweep8FCost(QStringLiteral("EXPRESSION=@@@,@@@\n"), QStringLiteral("{2+3}")),
        Sweep8FCost(QStringLiteral("EXPRESSION=,\n"), QStringLiteral("{2+3}"))},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // Run 0 uses marks that its text does not contain, so it shows how the unevaluated text
         // looks; the missing end mark must give the same.
         EXPECT_EQ(r[1].Card(1), r[0].Card(1)) << r[1].Log();
         ASSERT_FALSE(r[2].Card(1).isNull()) << r[2].Log();
         // The second pair does the same for {2+3}: with both marks empty the braces must stay in
         // the text, as they do under marks that never occur in it.
         EXPECT_EQ(r[3].Card(1), r[2].Card(1)) << r[3].Log();
       }},
  };
}

// A script run alone, and the exit status its refused line leaves: the cards
// are still written.
struct TSweep8FExit {
  const char* page;
  const char* what;
  // Only the claim's own lines; the test puts kClaimSmallCard in front.
  QString script;
  int exitStatus;
  // False in the rows that end with 1, where nothing is built. The rows ending with 2 or 3 still
  // write card 1.
  bool built = true;        // whether card 1 is written
  const char* logged = "";  // a part of a line of the log
  // Either the script's own name or that of a data file beside it; empty when the row has no file
  // to compare.
  const char* kept = "";    // a file whose bytes the run leaves as they were
};

// The rows lean on names fixed by the test that runs them: the script is saved as deck.voz and a
// data.csv lies beside it. Renaming either there means changing the LOG rows here, or they would
// no longer aim at a file the run reads.
QList<TSweep8FExit> Sweep8FExits() {
  return {
      {"SEEDRANGE", "a seed that is no whole number is named, the cards are built and the run ends with 3",
       "CARDS=1\nSEEDRANGE=1,2.5\n", 3, true, "Invalid integer value <2.5>"},
      {"EXPRESSION", "marks whose round or square brackets do not pair within the line are refused, nothing is built",
       "CARDS=1\nEXPRESSION=[[,))\n", 1, false, "( and ) are not balanced"},
      {"LOG", "a line that would write into the script is refused: the script is kept and the run ends with 2",
       "CARDS=1\nLOG=1,deck.voz,more\n", 2, true, "is the script or a file it reads", "deck.voz"},
      {"LOG", "a line that would delete a file the script reads is refused: the file is kept and the run ends with 2",
       "CARDS=1\nLINK=data.csv\nLOG=1,data.csv\n", 2, true, "is the script or a file it reads", "data.csv"},
      {"INPUTNUMBER",
       "a default beyond the whole numbers' span stops validation: nothing is built, the run ends with 1",
       "CARDS=1\nINPUTNUMBER=n,N,2147483648,1,4\n", 1, false, "2147483648 is not a valid number"},
      {"INPUTNUMBER", "a maximum written as an expression is not a whole number",
       "CARDS=1\nINPUTNUMBER=n,N,2,1,{2+2}\n", 1, false, "{2+2} is not a valid number"},
  };
}

}  // namespace

TEST(Sweep8FClaims, WhatThePagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("sweep8_5_claims"));
  // The claims get kClaimSmallCard put in front here, while the groups below carry it in their own
  // scripts, so it must not be added to them a second time. The two sets work in separate folders.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Sweep8FClaims()), work + QStringLiteral("/claims"));
  CheckClaimGroups(Sweep8FGroups(), work + QStringLiteral("/groups"));
}

// These scripts run one at a time because an exit status belongs to a whole run: built together,
// one refused line would settle it for all.
TEST(Sweep8FClaims, ARefusedLineLeavesTheCardsAndItsExitStatus) {
  const QString work = FreshScratchFolder(QStringLiteral("sweep8_5_exits"));
  int n = 0;
  for (const TSweep8FExit& claim : Sweep8FExits()) {
    SCOPED_TRACE(std::string(claim.page) + ": " + claim.what);
    // Each script gets data.csv beside it, including those that do not read it; the row with LINK
    // needs it.
    const TClaimScript script = {
        QStringLiteral("deck"), kClaimSmallCard + claim.script, {{QStringLiteral("data.csv"), QByteArray("a\nx\n")}}};
    // The counter goes up before use, so the runs work in folders 1, 2, 3 and so on, and none can
    // find a card or log left by the one before.
    const TClaimRun run =
        RunClaimScript(script, work + QLatin1Char('/') + QString::number(++n), {QStringLiteral("/CREATEPNG")});
    EXPECT_EQ(run.exitStatus, claim.exitStatus) << run.Log();
    EXPECT_EQ(!run.Card(1).isNull(), claim.built) << run.Log();
    EXPECT_TRUE(run.Logged(QString::fromUtf8(claim.logged))) << run.Log();
    const QString kept = QString::fromUtf8(claim.kept);
    // The script's own text is the expected content unless the kept name matches one of the files
    // beside it. So deck.voz is compared with the script, and data.csv with the bytes "a\nx\n" it
    // was given.
    QByteArray before = script.Text.toUtf8();
    for (const auto& [name, bytes] : script.Files) {
      if (name == kept) before = bytes;
    }
    if (!kept.isEmpty()) {
      EXPECT_EQ(run.File(kept), before) << run.Log();
    }
  }
}

// A build of some cards runs the LOG lines of those cards only: the line
// that deletes the list on card 1 does not run, and the list grows.
TEST(Sweep8FClaims, LogUnderABuildOfSomeCards) {
  // Both runs share this folder on purpose: the second must find the list that the first one left.
  const QString work = FreshScratchFolder(QStringLiteral("sweep8_5_log_range"));
  // The LOG line without a text deletes list.txt on card 1, and the next line adds one line per
  // card. Their order matters: the other way round, card 1's own line would be lost.
  const TClaimScript script = {
      QStringLiteral("deck"), kClaimSmallCard + QStringLiteral("CARDS=3\nLOG=1,list.txt\nLOG=1-3,list.txt,c{§}\n"), {}};
  const TClaimRun whole = RunClaimScript(script, work, {QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(Sweep8FLines(whole, QStringLiteral("list.txt")), (QStringList{"c1", "c2", "c3"})) << whole.Log();
  const TClaimRun some = RunClaimScript(script, work, {QStringLiteral("/RANGE=2-3"), QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(some.exitStatus, 0) << some.Log();
  // The three old lines stay and c2 and c3 are added. Had card 1's deletion run in this build,
  // only c2 and c3 would be left.
  EXPECT_EQ(Sweep8FLines(some, QStringLiteral("list.txt")), (QStringList{"c1", "c2", "c3", "c2", "c3"})) << some.Log();
}

// The input window: the slider of INPUTNUMBER keeps to the minimum and the
// maximum, while a typed answer is taken as typed; INPUTTEXT's capital
// letters give their buttons in order, once each; an answer holding a blank
// comes to the label quoted and is written to the file quoted.
TEST(Sweep8FClaims, TheInputWindowTakesWhatIsTyped) {
  const QString work = FreshScratchFolder(QStringLiteral("sweep8_5_input"));
  const TClaimConfigFolder config(work + QStringLiteral("/config"), {});
  const QString saved = work + QStringLiteral("/answers.ini");
  TInputDialogServices services;
  // The dialog gets its file name from this function instead of asking a person. It holds saved by
  // reference, so saved is declared before the dialog and outlives it.
  services.SaveFileName = [&saved](const QString&, const QString&) { return saved; };
  TInputRow number;
  number.Name = QStringLiteral("count");
  number.Prompt = QStringLiteral("Count:");
  number.Value = QStringLiteral("2");
  number.LineIndex = QStringLiteral("1");
  number.Minimum = QStringLiteral("1");
  number.Maximum = QStringLiteral("4");
  // The second row starts as a copy, so it keeps the prompt and the value 2; the minimum and
  // maximum have to be cleared to make it a text row without a span.
  TInputRow text = number;
  text.Name = QStringLiteral("title");
  text.LineIndex = QStringLiteral("2");
  text.Minimum.clear();
  text.Maximum.clear();
  // The small c must give no button and the repeated C and R no second one, which leaves R and
  // then C. Counting the small letter would put the colour button first.
  text.Buttons = QStringLiteral("cRCR");
  TInputRequest request;
  request.Rows = {number, text};
  TfrmInput dialog(services);
  dialog.SetRequest(request);
  // The rows are reached by number below, so a wrong count has to stop the test here.
  ASSERT_EQ(dialog.RowCount(), 2);

  QSlider* slider = dialog.Row(0).Track;
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->minimum(), 1);
  EXPECT_EQ(slider->maximum(), 4);
  dialog.Row(0).Edit->setText(QStringLiteral("9"));
  // 9 lies beyond the maximum of 4, so the slider stays at the row's starting value 2, neither
  // following nor jumping to 4. The answer checked at the end is still 9.
  EXPECT_EQ(slider->value(), 2);

  const QList<QPushButton*>& buttons = dialog.Row(1).Buttons;
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_EQ(buttons[0]->text(), QStringLiteral("Pick a gradient"));
  EXPECT_EQ(buttons[1]->text(), QStringLiteral("Pick a color"));
  dialog.Row(1).Edit->setText(QStringLiteral("Hi there"));

  // Saving comes after both texts are typed, since the file is to hold what stands in the fields
  // now. It goes to the path the service above returns.
  dialog.SaveAnswers();
  const QString file = QString::fromUtf8(ClaimFileBytes(saved));
  EXPECT_TRUE(file.contains(QStringLiteral("title=\"Hi there\""))) << file.toStdString();
  dialog.Confirm(false);
  const TInputAnswers answers = dialog.Answers();
  // The values come in the order of the request's rows. The 9 is passed on though it is out of
  // range, and the text with a blank has gained its double quotes, just as in the saved file.
  EXPECT_EQ(answers.Values, (QStringList{QStringLiteral("9"), QStringLiteral("\"Hi there\"")}));
}
