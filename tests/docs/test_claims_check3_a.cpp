// What eight pages that a third check of random pages read say beyond their
// examples (expressions, REPEAT, DIRFILES, VECTOR, AUTORANGE, FRAMEMAZE,
// LINKCOLOR and FRAMEPATTERN), checked against the program: each sentence is
// a small script, all built in one run of the program, whose log and cards
// are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// These colours leave the top (alpha) byte at 0, while QImage::pixel returns 0xFF there for an
// opaque pixel, so a raw pixel value has to lose that byte before it can equal one of them.
constexpr QRgb kCheck3aRed = 0xFF0000;
constexpr QRgb kCheck3aBlue = 0x0000FF;
// The colour expected at the middle of the card when the element dot of media/star.svg is drawn by
// itself.
constexpr QRgb kCheck3aDot = 0xC0392B;

// An SVG drawing of 32 by 16 pixels in its viewBox, its left half red and
// its right half blue, with the width and height attributes given (none
// when empty).
QByteArray Check3aHalves(const char* width, const char* height) {
  // Only width is tested: when it is empty, height is ignored and neither attribute is written.
  // Both must be non-null, since width is dereferenced and both are appended. The values go in as
  // they stand, so units survive: "0.5in" and "0.25in" give width="0.5in" height="0.25in", and
  // "50%" stays a percentage. The leading space keeps the attribute apart from the xmlns one
  // before it.
  const QByteArray size = *width ? QByteArray(" width=\"") + width + "\" height=\"" + height + "\"" : QByteArray();
  return "<svg xmlns=\"http://www.w3.org/2000/svg\"" + size +
         " viewBox=\"0 0 32 16\"><rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" fill=\"#FF0000\"/>"
         "<rect x=\"16\" y=\"0\" width=\"16\" height=\"16\" fill=\"#0000FF\"/></svg>";
}

// Card 1's ink is w by h pixels, give or take a pixel of a cut edge.
std::function<void(const TClaimRun&)> Check3aInkSize(int w, int h) {
  // The sizes are captured by value because the returned check runs after this function has ended.
  // It returns nothing, which the ASSERT macro needs in order to leave it early.
  return [w, h](const TClaimRun& r) {
    // A null card has no ink to measure, so the check stops here and shows the log instead of two
    // misleading size failures.
    ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
    const QRect ink = ClaimInkBounds(r.Card(1));
    // The tolerance also absorbs rounding: 0.25 inch at 50 dots per inch is 12.5 pixels, the claim
    // asks for 13, and anything from 12 to 14 passes.
    EXPECT_NEAR(ink.width(), w, 1) << r.Log();
    EXPECT_NEAR(ink.height(), h, 1) << r.Log();
  };
}

// A maze of 4 by 4 cells with its way shaded, under a seed.
QString Check3aMaze(int seed) {
  // The small card's lines are put in front here because the group scripts, unlike the claims, do
  // not go through ClaimsAfter. The call to arg binds to the literal alone, so only the SEED line
  // is filled in. The box of 2 by 2 in steps of 0.5 gives the 4 by 4 cells. The shaded way is
  // drawn before the walls, so that the walls lie on top of it.
  return kClaimSmallCard + QStringLiteral(
                               "CARDS=1\nSEED=%1\n[cell]=FRAMEBOX(0,0,2,2,0.5,0.5)\n[edge]=FRAMEPER(cell,0.08)\n"
                               "[maze]=FRAMEMAZE(edge,4,4,0,0,S)\nRECTANGLE=1,<mazeSOLUTION>,#F9E79F,#F9E79F,0\n"
                               "RECTANGLE=1,<maze>,#303030,#303030,0\n")
                               .arg(seed);
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check3aClaims() {
  // An entry holds the page's name, the sentence, the script, the check and, where needed, the
  // files put beside the script as pairs of name and bytes. Expected values follow from the
  // script's numbers. In the first FRAMEMAZE entry the way from cell 2 to cell 4 has 3 frames,
  // hence n=3. Cell 4 starts at 3 and is 1 wide; FRAMEPER with 0.1 takes 0.05 off each side, hence
  // e=3.05,0.05,0.9,0.9. In the first FRAMEPATTERN entry 2 tiles across times 4 down make na=8.
  return {
      // ---- expressions ----
      {"expressions", "a remainder or a whole division by 0 divides by 1 as a division does",
       "CARDS=1\nLOG=1,,r {7#0} {7£0} {7/0}\n", ClaimLogsLines({QStringLiteral("r 0 7 7")})},
      {"expressions", "AA to JJ are the decimal twins of the counters, and they step each time they are read",
       "CARDS=1\nCOUNTER=1,AA,1.5,0.25\nLOG=1,,aa {AA} {AA}\n", ClaimLogsLines({QStringLiteral("aa 1.5 1.75")})},
      {"expressions",
       "a word of the counter letters is an expression, and a counter read before it was set is warned of",
       "CARDS=1\nCOUNTER=1,C,3\nLOG=1,,word {CAB}\n",
       [](const TClaimRun& r) {
         // ClaimLogsLines returns a check, which is called at once with this run; that is how one
         // claim joins several checks. Only C was set, to 3, and the expected 300 has that 3 in
         // front and a 0 for each of the unset letters A and B.
         ClaimLogsLines({QStringLiteral("word 300")})(r);
         ClaimLogsParts({QStringLiteral("counter A used without initialization: CAB")})(r);
       }},
      {"expressions", "{(name)} is the number of items of the label",
       "CARDS=1\n[col]=red|green|blue\nLOG=1,,n {(col)} {(col)*2}\n", ClaimLogsLines({QStringLiteral("n 3 6")})},
      {"expressions", "conditions compare with =, <>, <, >, <= and >=",
       "CARDS=1\nIF=1=1\nLOG=1,,eq\nENDIF\nIF=1<>2\nLOG=1,,ne\nENDIF\nIF=1<2\nLOG=1,,lt\nENDIF\nIF=2>1\nLOG=1,,gt\n"
       "ENDIF\nIF=1<=1\nLOG=1,,le\nENDIF\nIF=1>=1\nLOG=1,,ge\nENDIF\nIF=2<=1\nLOG=1,,wrong\nENDIF\n",
       [](const TClaimRun& r) {
         // These six conditions are all true, one for each operator, so their lines alone would
         // also appear if the blocks were run without looking at the condition.
         ClaimLogsLines({QStringLiteral("eq"), QStringLiteral("ne"), QStringLiteral("lt"), QStringLiteral("gt"),
                         QStringLiteral("le"), QStringLiteral("ge")})(r);
         // 2<=1 is the one false condition of the script. Its missing line shows that an IF block
         // is really skipped.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("wrong"))) << r.Log();
       }},
      // ---- REPEAT ----
      {"REPEAT", "a count that is not whole writes nothing: it is not rounded",
       "CARDS=1\n[a]=REPEAT(ab,2.5)\n[b]=REPEAT(ab,{5/2})\n[c]=REPEAT(ab,{4/2})\nLOG=1,,<[a]> <[b]> <[c]>\n",
       ClaimLogsLines({QStringLiteral("<> <> <abab>")})},
      {"REPEAT", "the longer sequence sets the number of items, the shorter one is repeated",
       "CARDS=3\n[a]=REPEAT(ab,1|2|3)\n[b]=REPEAT(\"x|y\",2)\nLOG=1-3,,a{§}=[a]\nLOG=1-2,,b{§}=[b]\n",
       ClaimLogsLines({QStringLiteral("a1=ab"), QStringLiteral("a2=abab"), QStringLiteral("a3=ababab"),
                       QStringLiteral("b1=xx"), QStringLiteral("b2=yy")})},
      // ---- DIRFILES ----
      {"DIRFILES",
       "several folders take the extensions in turn, one each, and one extension serves every folder; a folder "
       "written twice takes two",
       "CARDS=4\n[a]=DIRFILES(art|pics,png|jpg)\n[b]=DIRFILES(art|pics,png)\n"
       "[c]=DIRFILES(art|art|pics|pics,png|jpg)\n[n]=RANGECOUNT(\"1-{(a)}\")\n[m]=RANGECOUNT(\"1-{(c)}\")\n"
       "LOG=1-2,,a{§} [a]\nLOG=1-2,,b{§} [b]\nLOG=1-4,,c{§} [c]\nLOG=1,,counts [n] [m]\n",
       ClaimLogsLines({QStringLiteral("a1 art/a.png"), QStringLiteral("a2 pics/q.jpg"), QStringLiteral("b1 art/a.png"),
                       QStringLiteral("b2 pics/p.png"), QStringLiteral("c1 art/a.png"), QStringLiteral("c2 art/e.jpg"),
                       QStringLiteral("c3 pics/p.png"), QStringLiteral("c4 pics/q.jpg"), QStringLiteral("counts 2 4")}),
       {{QStringLiteral("art/a.png"), "a"},
        {QStringLiteral("art/e.jpg"), "e"},
        {QStringLiteral("pics/p.png"), "p"},
        {QStringLiteral("pics/q.jpg"), "q"}}},
      {"DIRFILES",
       "a [ or ] of a file name is not read as a label: the name comes back whole",
       "CARDS=1\n[a]=DIRFILES(art,png)\nLOG=1,,a [a]\n",
       [](const TClaimRun& r) {
         // The [1] in the file name has the form of a label call. The line must hold it unchanged
         // after passing through both the label [a] and the LOG directive.
         ClaimLogsLines({QStringLiteral("a art/b[1].png")})(r);
         // The text could come back whole even though a label had been looked up and not found, so
         // the absence of that message is checked separately.
         EXPECT_FALSE(r.Logged(QStringLiteral("Label unknown"))) << r.Log();
       },
       {{QStringLiteral("art/b[1].png"), "b"}}},
      // ---- AUTORANGE ----
      {"AUTORANGE",
       "a run from the command line validates once: without a number the block counts 0 linked rows, "
       "a written count counts them",
       "LINK=cards.csv\n[a]=AUTORANGE()\n[b]=AUTORANGE({(Name)})\nLOG=1,,\"a<[a]> b<[b]>\"\n",
       ClaimLogsLines({QStringLiteral("a<1-0> b<1-3>")}),
       {{QStringLiteral("cards.csv"), "Name,Cost\na,1\nb,2\nc,3\n"}}},
      // ---- VECTOR ----
      // At 50 dots per inch: half an inch is 25 pixels.
      {"VECTOR",
       "with no box, a size in inches is drawn at the deck's DPI",
       "CARDS=1\nVECTOR=1,inch.svg,0,0,,\n",
       Check3aInkSize(25, 13),
       {{QStringLiteral("inch.svg"), Check3aHalves("0.5in", "0.25in")}}},
      {"VECTOR",
       "with no box, a size in per cents is that share of the viewBox's pixels",
       "CARDS=1\nVECTOR=1,pct.svg,0,0,,\n",
       Check3aInkSize(16, 8),
       {{QStringLiteral("pct.svg"), Check3aHalves("50%", "50%")}}},
      {"VECTOR",
       "with no box and no size, the viewBox's pixels are the card's",
       "CARDS=1\nVECTOR=1,bare.svg,0,0,,\n",
       Check3aInkSize(32, 16),
       {{QStringLiteral("bare.svg"), Check3aHalves("", "")}}},
      // The 32 by 16 picture cut to a square keeps its middle: red on the
      // left up to the top of the box, blue on the right.
      {"VECTOR",
       "flag C cuts the picture to the box's shape, centred, so that it fills the box",
       "CARDS=1\nVECTOR=1,bare.svg,0,0,1,1,0,100,C\n",
       ClaimCardPixels({{1, 10, 5, kCheck3aRed}, {1, 40, 5, kCheck3aBlue}, {1, 10, 45, kCheck3aRed}}),
       {{QStringLiteral("bare.svg"), Check3aHalves("", "")}}},
      {"VECTOR",
       "an element or a mirror is drawn by the internal renderer, even with flag E, without a warning",
       "CARDS=2\nVECTOR=1,media/star.svg#dot,0,0,2,2,0,100,E\nVECTOR=2,bare.svg,0,0,2,2,0,100,EH\n",
       [](const TClaimRun& r) {
         // The halves are red on the left and blue on the right, so the mirrored card 2 must show
         // blue at a quarter of the width and red at three quarters. The points lie at half
         // height, which a centred picture covers whether it is stretched to the square box or
         // fitted into it.
         ClaimCardPixels({{1, 50, 50, kCheck3aDot}, {2, 25, 50, kCheck3aBlue}, {2, 75, 50, kCheck3aRed}})(r);
         // This message would tell that flag E had sent the drawing towards Inkscape instead of
         // the internal renderer.
         EXPECT_FALSE(r.Logged(QStringLiteral("Inkscape executable path not set"))) << r.Log();
       },
       {{QStringLiteral("bare.svg"), Check3aHalves("", "")}}},
      {"VECTOR",
       "an empty angle or alpha is refused, and so is an empty element id: nothing is drawn",
       "CARDS=1\nVECTOR=1,bare.svg,0,0,2,2,,100\nVECTOR=1,bare.svg,0,0,2,2,0,\nVECTOR=1,bare.svg#,0,0,2,2\n",
       [](const TClaimRun& r) {
         // The empty angle and the empty alpha are expected to give the same text, so it is listed
         // once; the second text belongs to the line whose file name ends in # with no id after
         // it.
         ClaimLogsParts({QStringLiteral("Invalid expression <>"), QStringLiteral("Invalid SVG element id <>")})(r);
         // Each of the three boxes covers the middle of the card, so a single line that drew
         // anything would colour this point.
         ClaimCardPixels({{1, 50, 50, kClaimWhite}})(r);
       },
       {{QStringLiteral("bare.svg"), Check3aHalves("", "")}}},
      {"VECTOR", "a missing file whose name is made on the card: the message, no placeholder, nothing drawn",
       "CARDS=1\nVECTOR=1,{§}none.svg,0,0,2,2\n",
       [](const TClaimRun& r) {
         // On card 1 the {§} becomes 1, so the message has to carry the finished name 1none.svg
         // and not the name as written in the script.
         ClaimLogsParts({QStringLiteral("Missing image file <1none.svg>")})(r);
         // The log must not speak of a placeholder for this name, which takes its final form only
         // once the card number is known.
         EXPECT_FALSE(r.Logged(QStringLiteral("Create placeholder image"))) << r.Log();
         ClaimCardPixels({{1, 50, 50, kClaimWhite}})(r);
       }},
      // ---- FRAMEMAZE ----
      // Four cells in a row from the second: the fourth is two cells away,
      // the first one; with E the start on the border has its exit.
      {"FRAMEMAZE",
       "the end is the cell farthest from the start along the maze; with E a start on the border gets its exit "
       "and one inside none",
       "CARDS=1\n[cell]=FRAMEBOX(0,0,4,1,1,1)\n[edge]=FRAMEPER(cell,0.1)\n[m]=FRAMEMAZE(edge,4,1,2,1,S)\n"
       "[e]=COOFRAME(mEND)\n[n]=FRAMECOUNT(mSOLUTION)\n[x]=FRAMEMAZE(edge,4,1,2,1,E)\n[xs]=FRAMECOUNT(xSTARTEDGE)\n"
       "[sq]=FRAMEBOX(0,2,3,3,1,1)\n[sqe]=FRAMEPER(sq,0.1)\n[y]=FRAMEMAZE(sqe,3,3,2,2,E)\n"
       "[ys]=FRAMECOUNT(ySTARTEDGE)\n[ye]=FRAMECOUNT(yENDEDGE)\nLOG=1,,\"e=[e] n=[n] xs=[xs] ys=[ys] ye=[ye]\"\n",
       ClaimLogsLines({QStringLiteral("e=3.05,0.05,0.9,0.9 n=3 xs=1 ys=0 ye=1")})},
      {"FRAMEMAZE", "a width or height of 0, below 0 or not whole is refused",
       "CARDS=1\n[cell]=FRAMEBOX(0,0,3,3,1,1)\n[edge]=FRAMEPER(cell,0.1)\n[a]=FRAMEMAZE(edge,0,3)\n"
       "[b]=FRAMEMAZE(edge,3,2.5)\n[c]=FRAMEMAZE(edge,-1,3)\n",
       ClaimLogsParts({QStringLiteral("> : FRAMEMAZE(edge,0,3)"), QStringLiteral("> : FRAMEMAZE(edge,3,2.5)"),
                       QStringLiteral("> : FRAMEMAZE(edge,-1,3)")})},
      // ---- LINKCOLOR ----
      {"LINKCOLOR", "F reads the font colour of each cell as #RRGGBB",
       "LINKCOLOR=Ink,Name,F\nLINKCOLOR=Body,Text,F\nLINK=media/LINKCOLOR-cards.xlsx\nLOG=1-3,,Card {§}: [Ink] "
       "[Body]\n",
       ClaimLogsLines({QStringLiteral("Card 1: #FFFFFF #000000"), QStringLiteral("Card 3: #FFFFFF #000000")})},
      // ---- FRAMEPATTERN ----
      // A pattern two cells wide over a grid of 4 by 4: 2 tiles across and 4
      // down, the first cell of each kept.
      {"FRAMEPATTERN",
       "without a naming letter every kept frame carries the label's name; C, E, R and L name them by tile",
       "CARDS=1\n[g]=FRAMEBOX(0,0,4,4,1,1,C_)\n[pair]=FRAMELIST(g1_1,g2_1)\n[first]=FRAMELIST(g1_1)\n"
       "[a]=FRAMEPATTERN(g*,pair,first)\n[na]=FRAMECOUNT(a)\n[b]=FRAMEPATTERN(g*,pair,first,C_)\n"
       "[b21]=COOFRAME(b2_1)\n[b14]=COOFRAME(b1_4)\n[e]=FRAMEPATTERN(g*,pair,first,E)\n[eb]=COOFRAME(eB4)\n"
       "[r]=FRAMEPATTERN(g*,pair,first,R)\n[rb]=COOFRAME(rB4)\n[l]=FRAMEPATTERN(g*,pair,first,L)\n"
       "[lb]=COOFRAME(lB)\n"
       "LOG=1,,\"na=[na] b21=[b21] b14=[b14] eb=[eb] rb=[rb] lb=[lb] tiles=[b_COUNT]\"\n",
       ClaimLogsLines({QStringLiteral("na=8 b21=2,0,1,1 b14=0,3,1,1 eb=2,3,1,1 rb=2,0,1,1 lb=2,0,1,1 tiles=8")})},
      {"FRAMEPATTERN", "a flag outside the letters is refused: the deck is not valid",
       "CARDS=1\n[g]=FRAMEBOX(0,0,4,4,1,1,C_)\n[pair]=FRAMELIST(g1_1,g2_1)\n[first]=FRAMELIST(g1_1)\n"
       "[q]=FRAMEPATTERN(g*,pair,first,Q)\n",
       ClaimLabelsRefused({QStringLiteral("Invalid FRAMEPATTERN flags <Q>, only L/N/P/C/E/R/./-/_ are accepted")})},
  };
}

// Claims read from the runs of several scripts.
QList<TClaimGroup> Check3aGroups() {
  // The runs reach the check in the order of the scripts: r[0] and r[1] come from seed 7, r[2]
  // from seed 8. Changing the list of scripts means changing the indexes below.
  return {
      {"FRAMEMAZE",
       "the maze depends on the random seed: a SEED gives the same maze every time, another seed another",
       {Check3aMaze(7), Check3aMaze(7), Check3aMaze(8)},
       [](const QList<TClaimRun>& r) {
         // Two null images compare equal, so without this guard two failed builds would pass as
         // the same maze.
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // QImage compares size and pixels, so equality here means that walls and shaded way agree
         // in every pixel.
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[1].Log();
         // The scripts differ only in their SEED line, so a difference in the picture can come
         // only from the seed.
         EXPECT_NE(r[0].Card(1), r[2].Card(1)) << r[2].Log();
       }},
  };
}

// The help pages' star and workbook beside every script as media/.
TClaimFiles Check3aMedia() {
  // The names carry the media/ prefix because the scripts refer to the files that way:
  // media/star.svg#dot in VECTOR and media/LINKCOLOR-cards.xlsx in LINKCOLOR. A file that a
  // further claim needs has to be added to the loop's list. The bytes are read from the help
  // pages' own folder, so changing those files can change what the claims expect, such as the
  // dot's colour.
  TClaimFiles files;
  for (const char* name : {"star.svg", "LINKCOLOR-cards.xlsx"})
    files.append({QStringLiteral("media/") + QLatin1String(name),
                  ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/") + QLatin1String(name)))});
  return files;
}

}  // namespace

// The claims share one call of CheckClaims, while the maze claim needs several decks to compare
// and goes through CheckClaimGroups. Both receive the same media files, and each has its own
// subfolder so that their output does not mix.
TEST(Check3aClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("check3a_claims"));
  // ClaimsAfter puts the small card's lines in front of the claim scripts, which is why those
  // begin at CARDS or LINK and set no card size of their own.
  QList<TClaim> claims = ClaimsAfter(kClaimSmallCard, Check3aClaims());
  CheckClaims(claims, work + QStringLiteral("/one"), Check3aMedia());
  CheckClaimGroups(Check3aGroups(), work + QStringLiteral("/groups"), Check3aMedia());
}
