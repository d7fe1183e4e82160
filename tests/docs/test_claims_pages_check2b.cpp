// What a second check of random pages read on the pages of the frame
// functions, the range functions, the LINK options, layers, sections, fonts,
// HTML text, footers, ranges and printing, beyond their examples, checked
// against the program: each sentence is a small script, all built in one run
// of the program, whose log, cards and files are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <tuple>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A small card without a border: 24 pixels a side.
const QString kCheck2bCard = QStringLiteral("CARDSIZE=2,2\nDPI=30\nBORDER=NONE\n");

// A grid of 3 columns and 2 rows named g1 to g6, row by row: the frames'
// corners are 0, 0.5 and 1 across and 0 and 0.5 down.
const QString kCheck2bGrid = QStringLiteral("[g]=FRAMEBOX(0,0,1.5,1,0.5,0.5,N)\n");

// The frames of a group in their order, one a card: card n logs the n-th
// place of the label, as "x,y,w,h".
QString Check2bPlaces(const QString& label) {
  // LOG runs once on each of cards 1 to 6 and takes the label's item for that card, so the log
  // lists a group's order from top to bottom. A group of fewer than six frames starts again at its
  // first one. The quotes keep the four numbers together as one parameter although they hold
  // commas.
  return QStringLiteral("LOG=1-6,,\"[") + label + QStringLiteral("]\"\n");
}
// The places the log holds ("x,y,w,h" lines), in their order.
QStringList Check2bLoggedPlaces(const TClaimRun& r) {
  // A place is known only by its shape, exactly three commas, so the count lines of the same
  // scripts (counts 1 0, none 0) fall out. A script read with this must not log other text with
  // three commas, or that line is taken for a place.
  QStringList places;
  for (const QString& line : r.log)
    if (line.count(QLatin1Char(',')) == 3) places << line;
  return places;
}
// Turns corners written as x,y into full places by adding the frame size: 1,0 becomes 1,0,0.5,0.5.
// It fits only grids whose frames are 0.5 by 0.5, as those of FRAMELIST and FRAMERECT below are.
// The numbers must be spelled as the program logs them, since they are compared as text.
QStringList Check2bCorners(const QStringList& corners) {
  QStringList places;
  for (const QString& corner : corners) places << corner + QStringLiteral(",0.5,0.5");
  return places;
}

// Each script follows kCheck2bCard.
QList<TClaim> Check2bClaims() {
  // An entry holds the page's name, the sentence under test, the script without its card lines,
  // and the check of the run. A fifth member, where present, gives the files the script reads, by
  // name and content, as c.csv for the LINK claims. The checks are lambdas where order, pixels or
  // files matter, and ready-made ones where whole log lines or parts of them are enough.
  return {
      // ---- FRAMELIST ----
      {"FRAMELIST", "£ takes each row right to left, the rows still from the top",
       "CARDS=6\n" + kCheck2bGrid + "[r]=FRAMELIST(£g*)\n" + Check2bPlaces(QStringLiteral("r")),
       [](const TClaimRun& r) {
         // The grid holds g1 to g3 in the top row and g4 to g6 below, so the expected order is g3,
         // g2, g1, g6, g5, g4. Card 1 therefore logs g3, whose corner is 1,0.
         EXPECT_EQ(Check2bLoggedPlaces(r), Check2bCorners({"1,0", "0.5,0", "0,0", "1,0.5", "0.5,0.5", "0,0.5"}))
             << r.Log();
       }},
      {"FRAMELIST", "% takes column by column, and with £ each column bottom to top",
       "CARDS=6\n" + kCheck2bGrid + "[c]=FRAMELIST(%g*)\n[u]=FRAMELIST(%£g*)\n" + Check2bPlaces(QStringLiteral("c")) +
           Check2bPlaces(QStringLiteral("u")),
       [](const TClaimRun& r) {
         // By name, down is g1, g4, g2, g5, g3, g6, and up is g4, g1, g5, g2, g6, g3: the columns
         // still go left to right, and only the order inside each one turns over.
         const QStringList down = Check2bCorners({"0,0", "0,0.5", "0.5,0", "0.5,0.5", "1,0", "1,0.5"}),
                           up = Check2bCorners({"0,0.5", "0,0", "0.5,0.5", "0.5,0", "1,0.5", "1,0"});
         // The log is written card by card, not directive by directive, so the two LOG lines
         // alternate: card 1 gives 0,0 from c and then 0,0.5 from u. Expecting the whole of c
         // before the whole of u would fail.
         QStringList expected;
         // The two lines of every card, in card order.
         for (int n = 0; n < 6; ++n) expected << down[n] << up[n];
         EXPECT_EQ(Check2bLoggedPlaces(r), expected) << r.Log();
       }},
      {"FRAMELIST", "- reverses; + numbers from 1 again for each parameter; a range takes no sign and no &n",
       "CARDS=1\n" + kCheck2bGrid +
           "[b]=FRAMELIST(-g*)\n[n]=FRAMELIST(+g1,+g2)\n[s]=FRAMELIST(+g1..g3)\n[t]=FRAMELIST(g1..g3&2)\n"
           "[p]=FRAMELIST(+g*&2)\n[bc]=FRAMECOUNT(b)\n[n1]=FRAMECOUNT(n1)\n[n2]=FRAMECOUNT(n2)\n[sc]=FRAMECOUNT(s*)\n"
           "[tc]=FRAMECOUNT(t)\n[p3]=FRAMECOUNT(p3)\n[p4]=FRAMECOUNT(p4)\n"
           "LOG=1,,\"[b]\"\nLOG=1,,counts [bc] [n1] [n2] [sc] [tc] [p3] [p4]\n",
       ClaimLogsLines({QStringLiteral("1,0.5,0.5,0.5"), QStringLiteral("counts 6 2 0 0 0 1 0")})},
      {"FRAMELIST", "names that match nothing add nothing; a label ending in / replaces the frames of its name",
       "CARDS=1\n" + kCheck2bGrid +
           "<k>=0,0,2,2\n<k>=1,1,1,1\n[k/]=FRAMELIST(g1)\n[e]=FRAMELIST(none*)\n[kc]=FRAMECOUNT(k)\n"
           "[ec]=FRAMECOUNT(e)\nLOG=1,,counts [kc] [ec]\n",
       ClaimLogsLines({QStringLiteral("counts 1 0")})},
      // ---- FRAMERECT ----
      {"FRAMERECT", "the block's frames in the order of the grid; an end left of or above the start picks none",
       "CARDS=6\n[c]=FRAMEBOX(0,0,2,2,0.5,0.5,C_)\n[z]=FRAMERECT(c2_2,c3_3)\n[y]=FRAMERECT(c3_3,c2_2)\n"
       "[zl]=FRAMELIST(z)\n[yc]=FRAMECOUNT(y)\nLOG=1,,none [yc]\n" +
           Check2bPlaces(QStringLiteral("zl")),
       [](const TClaimRun& r) {
         // The names are column and row, so c2_2 has its corner at 0.5,0.5 and c3_3 at 1,1, and
         // the block between them has two columns and two rows. Label y runs the other way, from
         // c3_3 back to c2_2, and must count 0 frames. Six cards log the four frames of z, so
         // cards 5 and 6 repeat the first two, and only the first four places are compared.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("none 0"))) << r.Log();
         // Four frames, each logged on its card, then again from the first.
         EXPECT_EQ(Check2bLoggedPlaces(r).mid(0, 4), Check2bCorners({"0.5,0.5", "1,0.5", "0.5,1", "1,1"})) << r.Log();
       }},
      {"FRAMERECT", "frames of two groups are refused: the deck is not valid",
       "CARDS=1\n[c]=FRAMEBOX(0,0,2,2,0.5,0.5,C_)\n[d]=FRAMEBOX(0,0,2,2,0.5,0.5,C_)\n[x]=FRAMERECT(c1_1,d2_2)\n",
       ClaimLabelsRefused({QStringLiteral("FRAMERECT function must use frames from the same group")})},
      {"FRAMERECT", "a label ending in / replaces its frames",
       "CARDS=1\n[c]=FRAMEBOX(0,0,2,2,0.5,0.5,C_)\n<w>=0,0,1,1\n[w/]=FRAMERECT(c1_1,c2_2)\n[wc]=FRAMECOUNT(w)\n"
       "LOG=1,,counts [wc]\n",
       ClaimLogsLines({QStringLiteral("counts 4")})},
      // ---- FRAMEMELD ----
      {"FRAMEMELD",
       "the covering frame spans all; _AVG is a square on the mean centre, its half side twice their mean "
       "distance from it",
       "CARDS=1\n<g>=0,0,1,1\n<g>=2,0,1,1\n[z]=FRAMEMELD(g)\n[m]=FRAMELIST(z)\n[a]=FRAMELIST(z_AVG)\n"
       "LOG=1,,\"[m]\"\nLOG=1,,\"[a]\"\n",
       ClaimLogsLines({QStringLiteral("0,0,3,1"), QStringLiteral("-0.5,-1.5,4,4")})},
      // ---- FRAMENET ----
      {"FRAMENET", "the four directions: straight right is 1, straight down 2, straight left 3; together all links",
       "CARDS=1\n<t>=0,0,1,1\n<t>=2,0,1,1\n<t>=2,2,1,1\n[l]=FRAMENET(t,t)\n[a]=FRAMENET(t,t,0,999999,1)\n"
       "[b]=FRAMENET(t,t,0,999999,2)\n[c]=FRAMENET(t,t,0,999999,3)\n[d]=FRAMENET(t,t,0,999999,4)\n"
       "[lc]=FRAMECOUNT(l)\n[ac]=FRAMECOUNT(a)\n[bc]=FRAMECOUNT(b)\n[cc]=FRAMECOUNT(c)\n[dc]=FRAMECOUNT(d)\n"
       "LOG=1,,counts [lc] [ac] [bc] [cc] [dc]\n",
       ClaimLogsLines({QStringLiteral("counts 6 2 2 1 1")})},
      {"FRAMENET", "with F a copy equal to the first frame of the label's name adds no frame",
       "CARDS=1\n<t>=0,0,1,1\n<t>=2,0,1,1\n<t>=2,2,1,1\n[f]=FRAMENET(t,t,0,999999,F)\n[fc]=FRAMECOUNT(f)\n"
       "LOG=1,,copies [fc]\n",
       // Six links end at B, C, A, C, A and B: the last B is the first frame made.
       ClaimLogsLines({QStringLiteral("copies 5")})},
      // ---- RANGEINT ----
      {"RANGEINT", "the cards of the first range in its order that are in every other range; -1 when none is",
       "CARDS=1\n[a]=RANGEINT(1-3,5-8)\n[b]=RANGEINT(5-1,2-4)\n[c]=RANGEINT(1-6,2-5,4-8)\n"
       "LOG=1,,[a]\nLOG=1,,[b]\nLOG=1,,[c]\n",
       ClaimLogsLines({QStringLiteral("-1"), QStringLiteral("4,3,2"), QStringLiteral("4,5")})},
      // ---- RANGEMUL ----
      {"RANGEMUL", "an unreadable count writes nothing; ranges are written as they are",
       "CARDS=1\n[a]=RANGEMUL(1-2,x,5,1)\n[b]=RANGEMUL(3-1,2)\nLOG=1,,a [a]\nLOG=1,,[b]\n",
       ClaimLogsLines({QStringLiteral("a 5"), QStringLiteral("3-1,3-1")})},
      // ---- SAVELABEL ----
      {"SAVELABEL",
       "the folder is made; a name that is no label adds no column; items with a blank, comma, semicolon or double "
       "quote are quoted, a double quote doubled, and an item in double quotes is written as what they hold",
       "CARDS=1\n[n]=a b|c,d|e;f|g|say \"hi\"|\"x, y\"\n[c]=1|2\n[f]=SAVELABEL(sub/deep/o.csv,n,nolabel,c)\n"
       "[w]=SAVELABEL(o.xlsx,c)\nLOG=1,,saved [f]\n",
       [](const TClaimRun& r) {
         // The label f holds what SAVELABEL returned, which is the file name as the script gave
         // it, with its folders.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("saved sub/deep/o.csv"))) << r.Log();
         // Line ends are made the same first, so the check holds for either kind. Label n has six
         // items and c has two, so c starts again: 1, 2, 1, 2, 1, 2. The item g has nothing that
         // calls for quotes and stays bare. The last item loses its own quotes and then gets new
         // ones for its comma and blank. The unknown name between n and c leaves no empty column.
         EXPECT_EQ(r.File(QStringLiteral("sub/deep/o.csv")).replace("\r\n", "\n"),
                   QByteArray("\"a b\",1\n\"c,d\",2\n\"e;f\",1\ng,2\n\"say \"\"hi\"\"\",1\n\"x, y\",2\n"))
             << r.Log();
         // A workbook is a zip archive.
         EXPECT_TRUE(r.File(QStringLiteral("o.xlsx")).startsWith("PK")) << r.Log();
       }},
      {"SAVELABEL", "no name that is a label: nothing is written", "CARDS=1\n[f]=SAVELABEL(none.csv,x,y)\n",
       [](const TClaimRun& r) {
         // The message is checked in two parts, up to the opening bracket and from the file name
         // on, so that whatever path is printed before the name does not matter.
         EXPECT_TRUE(r.Logged(QStringLiteral("SAVELABEL: no label to write, <"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("none.csv> not written"))) << r.Log();
         // File answers with this text when there is nothing to read, so a file that was created
         // but left empty would fail here too.
         EXPECT_EQ(r.File(QStringLiteral("none.csv")), QByteArray("(no file)")) << r.Log();
       }},
      // ---- LAYERDRAW ----
      {"LAYERDRAW",
       "an unknown name of the list is reported and the others are drawn; the drawing is never more opaque than kept",
       "CARDS=1\nLAYER=50,0,0,0,half\nCIRCLE=1,0.5,0.5,1,1,#0000FF,#0000FF\nENDLAYER\n"
       "LAYERDRAW=1,\"half,nope\",100\n",
       [](const TClaimRun& r) {
         // The unknown name must be reported without stopping the directive: the pixel checks
         // below need the layer half, named before it in the same list, to be drawn.
         EXPECT_TRUE(r.Logged(QStringLiteral("Layer not found <nope>"))) << r.Log();
         // The circle's box starts at 0.5,0.5 cm and is 1 cm wide and high, so its centre is the
         // middle of the 2 cm card. The two numbers here are shares of the card's width and
         // height, not centimetres.
         const QRgb middle = ClaimPixel(r.Card(1), 0.5, 0.5);
         // Blue is 255 on white and on the circle alike, so this only rules out a wrong colour.
         // The red value below tells whether, and how strongly, the layer was drawn.
         EXPECT_EQ(qBlue(middle), 255) << r.Log();
         // Half of white's 255 shows through the blue, which gives about 128. Had the 100 of
         // LAYERDRAW replaced the 50 the layer was kept with, red would be 0; had both been lost,
         // 255. The tolerance of 8 takes up rounding.
         EXPECT_NEAR(qRed(middle), 128, 8) << r.Log();
       }},
      {"LAYERDRAW", "an offset x without an offset y is refused", "CARDS=1\nLAYERDRAW=1,half,100,1\n",
       ClaimLogsParts({QStringLiteral("LAYERDRAW: 4 parameters, only 2/3/5/6/7/8 are accepted")})},
      // ---- ENDSECTION ----
      {"ENDSECTION", "a SECTION without ENDSECTION, and an ENDSECTION without SECTION, are warned about",
       "CARDS=1\nSECTION=a,ON\nLOG=1,,in a\n",
       ClaimLogsParts({QStringLiteral("SECTION and ENDSECTION are not balanced")})},
      {"ENDSECTION", "an ENDSECTION without SECTION is warned about", "CARDS=1\nLOG=1,,x\nENDSECTION\n",
       ClaimLogsParts({QStringLiteral("SECTION and ENDSECTION are not balanced")})},
      {"ENDSECTION", "sections nest: a section off inside one on, and one on inside one off, are left out",
       "CARDS=1\nSECTION=outer,ON\nLOG=1,,o1\nSECTION=inner,OFF\nLOG=1,,i1\nENDSECTION\nLOG=1,,o2\nENDSECTION\n"
       "SECTION=off,OFF\nSECTION=in2,ON\nLOG=1,,f2\nENDSECTION\nENDSECTION\n",
       [](const TClaimRun& r) {
         // Seeing o2 as well as o1 shows that the first ENDSECTION closed only the inner section
         // and left the outer one on.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("o1")) && r.LoggedLine(QStringLiteral("o2"))) << r.Log();
         // i1 stands in a section that is off itself. f2 stands in one that is on but lies inside
         // one that is off, so the outer switch has to win.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("i1")) || r.LoggedLine(QStringLiteral("f2"))) << r.Log();
         // Four SECTION lines meet four ENDSECTION lines. The pair inside the section that is off
         // must count as well, or its ENDSECTION would close the outer section and leave the last
         // one over.
         EXPECT_FALSE(r.Logged(QStringLiteral("not balanced"))) << r.Log();
       }},
      // ---- HTMLTEXT ----
      {"HTMLTEXT", "an empty angle and an empty alpha are refused",
       "CARDS=1\nHTMLTEXT=1,x,0,0,1,1,#FFFFFF,,\nHTMLTEXT=1,y,0,0,1,1,#FFFFFF,0,,\n",
       [](const TClaimRun& r) {
         // The first HTMLTEXT line leaves the angle empty, the second gives angle 0 and leaves the
         // alpha empty. The number is a lower bound, so further reports of the same kind do no
         // harm.
         int refused = 0;
         for (const QString& line : r.log) refused += line.contains(QStringLiteral("Invalid expression <>")) ? 1 : 0;
         EXPECT_GE(refused, 2) << r.Log();
       }},
      // ---- LINKCOLOR, LINKNEW ----
      {"LINKCOLOR", "it acts on the LINK lines that follow it only",
       "CARDS=1\nLINK\nName\nx\nENDLINK\nLINKCOLOR=Back,Name,B\nLOG=1,,<[Back]>\n",
       ClaimLogsParts({QStringLiteral("Label unknown: <[BACK]>")})},
      {"LINKNEW", "the text is required: an empty one is refused", "CARDS=1\nLINKNEW=\n",
       ClaimLogsParts({QStringLiteral("Wrong directive <LINKNEW")})},
      // ---- LINKENCCSV ----
      {"LINKENCCSV",
       "it codes the characters of a text file read as ANSI",
       "CARDS=1\nLINKENCCSV=[]\nLINK=c.csv\nLOG=1,,a=[Name]\n",
       ClaimLogsLines({QStringLiteral("a=Fire [Cost] Ice")}),
       {{QStringLiteral("c.csv"), QByteArray("Name,Cost\nFire [Cost] Ice,2\n")}}},
      {"LINKENCCSV",
       "a file read with LINKCSV=UTF8 is read as cells: LINKENCODE codes it, LINKENCCSV does not",
       "CARDS=1\nLINKENCODE=\nLINKENCCSV=[]\nLINKCSV=UTF8\nLINK=c.csv\nLOG=1,,a=[Name]\n",
       ClaimLogsLines({QStringLiteral("a=\"Fire 2 Ice\"")}),
       {{QStringLiteral("c.csv"), QByteArray("Name,Cost\nFire [Cost] Ice,2\n")}}},
      {"ranges", "under BASERANGE OFF the places of a backwards range count from its lowest card",
       "CARDS=4\nBASERANGE=,OFF\nLOG=4-1,,B1|B2|B3|B4\nLOG=3-2,,C1|C2\n",
       [](const TClaimRun& r) {
         // The log goes card by card. Card 2 is the lowest of 3-2 and so takes C1, right after its
         // own B2; card 3 then logs B3 and C2. Counting from the start of the range as written
         // would put B4 on card 1.
         QStringList logged;
         for (const QString& line : r.log)
           if (line.size() == 2 && (line[0] == u'B' || line[0] == u'C')) logged << line;
         EXPECT_EQ(logged, QStringList({"B1", "B2", "C1", "B3", "C2", "B4"})) << r.Log();
       }},
      // ---- ranges ----
      {"ranges", "a#n is n cards from a; -1 is no card; an empty range is every card",
       "CARDS=5\nLOG=2#3,,b{§}\nLOG=-1,,c{§}\nLOG=,,d{§}\n",
       [](const TClaimRun& r) {
         // Card 1 logs only d1, cards 2 to 4 log b and then d, and card 5 logs only d5, as 2#3
         // covers cards 2, 3 and 4. The filter lets c lines through on purpose: if -1 reached any
         // card, its line would join the list and break the comparison. Taking lines of two
         // characters works because the card numbers have one digit.
         QStringList logged;
         for (const QString& line : r.log)
           if (line.size() == 2 && QStringLiteral("bcd").contains(line[0])) logged << line;
         EXPECT_EQ(logged, QStringList({"d1", "b2", "d2", "b3", "d3", "b4", "d4", "d5"})) << r.Log();
       }},
  };
}

// Claims whose scripts set their own card.
QList<TClaimGroup> Check2bGroups() {
  // The marker %1 stands in the flags' place of HTMLTEXT, so an empty argument means no flag. The
  // percent signs of the sizes are safe from arg(), since a comma and not a digit follows them.
  const QString html = QStringLiteral(
      "CARDSIZE=3,1\nDPI=300\nBORDER=NONE\nCARDS=1\nHTMLFONT=b,Arial,14,,#000000\nHTMLMARGINS=b,0,0,0,0\n"
      "HTMLTEXT=1,<b>IIII</b>,0,0,100%,100%,#FFFFFF,0,%1,100,b\n");
  // The first marker is the font family and the second the flags; the size stays at 20, so two
  // pictures can differ only by family or flags. Both are filled by one arg() call, which keeps
  // the text of one argument from being searched for the other's marker.
  const QString font = QStringLiteral(
      "CARDSIZE=3,1\nDPI=100\nBORDER=NONE\nCARDS=1\nFONTRANGE=1,%1,20,%2,#000000\n"
      "TEXT=1,Wave,0,0,100%,100%\n");
  // The card is 2.54 cm high, exactly one inch, which makes the share easy to follow: 50% is half
  // an inch, or 48 pixels at 96 an inch, and that number is used as the points.
  const QString size = QStringLiteral(
      "CARDSIZE=4,2.54\nDPI=100\nBORDER=NONE\nCARDS=1\nFONTRANGE=1,DejaVu Sans,%1,T,#000000\n"
      "TEXT=1,Hxg,0,0,100%,100%\n");
  // The marker takes whole FOOTER lines, each with its own line end, because SAVEPAGES follows it
  // directly. That is how one template serves for one footer or two.
  const QString footer =
      QStringLiteral("CARDSIZE=2,2\nCARDS=1\nDPI=20\nPAGEFONT=DejaVu Sans,30,,#C0392B\n%1SAVEPAGES=page.png\n");
  // A group runs several scripts for one sentence and hands all the runs to one check, in the
  // order of the scripts: r[0] is the run of the first. The scripts are complete, as kCheck2bCard
  // is not put before them.
  return {
      {"HTMLTEXT",
       "the program's renderer starts the text about 25 pixels inside its box at 300 DPI; flag I starts at the edge "
       "(flag E, which does too, costs seconds a run and is left out)",
       {html.arg(QString()), html.arg(QStringLiteral("I"))},
       [](const QList<TClaimRun>& r) {
         EXPECT_GE(ClaimLeftInk(r[0].Card(1)), 25) << r[0].Log();
         EXPECT_LE(ClaimLeftInk(r[0].Card(1)), 34) << r[0].Log();
         // The lower bound of 0 is not idle: a negative answer, which is no place on the card,
         // fails here instead of passing as a small one.
         EXPECT_GE(ClaimLeftInk(r[1].Card(1)), 0) << r[1].Log();
         EXPECT_LE(ClaimLeftInk(r[1].Card(1)), 9) << r[1].Log();
       }},
      {"HTMLTEXT",
       "a negative width mirrors the text; flag T leaves the background colour out",
       {QStringLiteral("CARDSIZE=3,1\nDPI=100\nBORDER=NONE\nCARDS=3\nHTMLFONT=b,Arial,14,,#000000\n"
                       "RECTANGLE=,0,0,100%,100%,#00FF00,#00FF00,0\nHTMLTEXT=1,<b>Ab</b>,0,0,3,1,#FFFFFF,0,,100,b\n"
                       "HTMLTEXT=2,<b>Ab</b>,0,0,-3,1,#FFFFFF,0,,100,b\n"
                       "HTMLTEXT=3,<b>Ab</b>,0,0,3,1,#FFFFFF,0,T,100,b\n")},
       [](const QList<TClaimRun>& r) {
         // One script draws all three variants: card 1 is the plain text, card 2 has the width -3,
         // and card 3 has the flag T.
         const QImage plain = r[0].Card(1), mirrored = r[0].Card(2), clear = r[0].Card(3);
         ASSERT_FALSE(plain.isNull() || mirrored.isNull() || clear.isNull()) << r[0].Log();
         // Column x of the plain card must equal column width - 1 - x of the mirrored one, pixel
         // for pixel and without tolerance.
         int differ = 0;
         for (int y = 0; y < plain.height(); ++y)
           for (int x = 0; x < plain.width(); ++x)
             differ += plain.pixel(x, y) != mirrored.pixel(plain.width() - 1 - x, y) ? 1 : 0;
         EXPECT_EQ(differ, 0) << r[0].Log();
         // Two blank cards, or a text that is its own mirror image, would pass the comparison
         // above. This makes sure that the mirroring changed something.
         EXPECT_NE(plain, mirrored);
         // The point lies near the top left corner, away from the ink. Both cards have a green
         // rectangle below the text, so white here means that HTMLTEXT painted its background over
         // it, and green on the third card means that it did not.
         EXPECT_EQ(ClaimPixel(plain, 0.02, 0.05), 0xFFFFFFu) << r[0].Log();
         EXPECT_EQ(ClaimPixel(clear, 0.02, 0.05), 0x00FF00u) << r[0].Log();
       }},
      {"FONTRANGE",
       "a size in % is that share of the card's height at 96 pixels an inch in points: 50% of one inch is 48 points",
       {size.arg(QStringLiteral("50%")), size.arg(QStringLiteral("48")), size.arg(QStringLiteral("36"))},
       [](const QList<TClaimRun>& r) {
         // Two null images compare equal, so without this stop a failed run could pass the next
         // check.
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log();
         // 36 points is what half an inch would be at the usual 72 points an inch. The picture
         // must differ from that one, which also shows that the size has an effect on it at all.
         EXPECT_NE(r[0].Card(1), r[2].Card(1)) << r[0].Log();
       }},
      {"FONTRANGE",
       "Sans and Monospace are the system's families; a weight the family lacks draws with its nearest one",
       {font.arg(QStringLiteral("Sans"), QStringLiteral("T")),
        font.arg(QStringLiteral("DejaVu Sans"), QStringLiteral("T")),
        font.arg(QStringLiteral("Monospace"), QStringLiteral("T")),
        font.arg(QStringLiteral("DejaVu Sans Mono"), QStringLiteral("T")),
        font.arg(QStringLiteral("DejaVu Sans"), QStringLiteral("B:black")),
        font.arg(QStringLiteral("DejaVu Sans"), QStringLiteral("BT"))},
       ClaimSystemFamilies()},
      {"printing",
       "without PAGE, MARGINS and GAP the page is A4 with 1 cm margins and touching cards",
       {QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=4\nDPI=50\nBORDER=NONE\n"
                       "RECTANGLE=,0,0,100%,100%,#0000FF,#0000FF,0\nSAVEPAGES=page.png\n")},
       [](const QList<TClaimRun>& r) {
         // SAVEPAGES puts the page number into the name, so the first page of page.png is
         // page_1.png.
         const QImage page = r[0].Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(page.isNull()) << r[0].Log();
         // 21 by 29.7 cm at 50 DPI; 1 cm is 20 pixels, a card 124 by 173.
         EXPECT_EQ(page.size(), QSize(414, 585));
         // Each pair of points straddles an edge. The cards start at pixel 20, so 19 is paper and
         // 20 is blue. Three cards across end at 20 + 3 * 124 = 392, so 391 is the last blue
         // column. The joins at 144 across and 193 down are blue on both sides, which leaves no
         // room for a gap. The fourth card is needed to start the second row, where the point
         // 100,193 lies.
         for (const auto& [x, y, blue] :
              {std::tuple{19, 100, false}, std::tuple{20, 100, true}, std::tuple{100, 19, false},
               std::tuple{100, 20, true}, std::tuple{143, 100, true}, std::tuple{144, 100, true},
               std::tuple{100, 192, true}, std::tuple{100, 193, true}, std::tuple{391, 100, true},
               std::tuple{392, 100, false}})
           EXPECT_EQ((page.pixel(x, y) & 0xFFFFFF) == 0x0000FF, blue) << x << "," << y;
       }},
      {"FOOTER",
       "two footers with the same alignment are both drawn",
       {footer.arg(QStringLiteral("FOOTER=,AAA,LEFT\n")), footer.arg(QStringLiteral("FOOTER=,WWWWWW,LEFT\n")),
        footer.arg(QStringLiteral("FOOTER=,AAA,LEFT\nFOOTER=,WWWWWW,LEFT\n"))},
       [](const QList<TClaimRun>& r) {
         // The first two runs show each footer alone, and the third has both lines. The scripts
         // are otherwise the same, so the pages have one size and can be compared by pixel.
         const QImage one = r[0].Picture(QStringLiteral("page_1.png")),
                      other = r[1].Picture(QStringLiteral("page_1.png")),
                      both = r[2].Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(one.isNull() || other.isNull() || both.isNull()) << r[2].Log();
         // Every pixel of ink of either footer alone is ink on the page with both.
         int missed = 0;
         // The footer's colour has a grey value of about 101, well below 200. A pixel counts as
         // missed only if it is ink on one page and almost white, above 240, on the page with
         // both. The gap between the limits forgives pale letter edges where the two texts
         // overlap.
         for (int y = 0; y < both.height(); ++y)
           for (int x = 0; x < both.width(); ++x)
             if ((qGray(one.pixel(x, y)) < 200 || qGray(other.pixel(x, y)) < 200) && qGray(both.pixel(x, y)) > 240)
               ++missed;
         EXPECT_EQ(missed, 0) << r[2].Log();
         // If only one of the two footers were drawn, the page would equal that footer's own page,
         // so it has to differ from both.
         EXPECT_NE(both, one);
         EXPECT_NE(both, other);
       }},
      {"FOOTER",
       "the text uses the font of PAGEFONT",
       {QStringLiteral("CARDSIZE=2,2\nCARDS=1\nDPI=20\nPAGEFONT=DejaVu Sans,40,,#C0392B\nFOOTER=,WWW\n"
                       "SAVEPAGES=page.png\n")},
       [](const QList<TClaimRun>& r) {
         const QImage page = r[0].Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(page.isNull()) << r[0].Log();
         int red = 0;
         // Only the lowest quarter of the page is searched, where the footer stands, so nothing
         // drawn on the card at the top can count.
         for (int y = page.height() * 3 / 4; y < page.height(); ++y)
           for (int x = 0; x < page.width(); ++x) {
             const QRgb p = page.pixel(x, y);
             // The colour of PAGEFONT is 192, 57, 43 and passes all three limits. White paper
             // fails on green and blue, and black text fails on red, so a footer in a default
             // black font counts nothing.
             red += qRed(p) > 150 && qGreen(p) < 110 && qBlue(p) < 110 ? 1 : 0;
           }
         EXPECT_GT(red, 20) << r[0].Log();
       }},
  };
}

}  // namespace

TEST(Check2bClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("pages_check2b_claims"));
  // ClaimsAfter puts the small card before each script, which is why those scripts start with
  // CARDS or a later directive.
  QList<TClaim> claims = ClaimsAfter(kCheck2bCard, Check2bClaims());
  // The single claims and the groups work in folders of their own, so their scripts and the files
  // they write do not mix.
  CheckClaims(claims, work + QStringLiteral("/one"));
  CheckClaimGroups(Check2bGroups(), work + QStringLiteral("/groups"));
}

// Switches on the command line: a section switched off leaves its lines
// out, so the printing guide's card files of a duplex deck are the script's
// own cards alone.
TEST(Check2bClaims, ASectionSwitchedOffOnTheCommandLineIsLeftOut) {
  const QString work = FreshScratchFolder(QStringLiteral("pages_check2b_sections"));
  // The script itself says ON, so leaving the section out can only come from the switch. The check
  // member is empty because the run is looked at here.
  const TClaimRun guides =
      RunClaimScript({QStringLiteral("guides"),
                      kCheck2bCard + QStringLiteral("CARDS=1\nSECTION=guides,ON\nLOG=1,,in guides\n"
                                                    "ENDSECTION\nLOG=1,,after\n"),
                      {}},
                     work, {QStringLiteral("/(guides)=OFF"), QStringLiteral("/CREATEPNG")});
  // The line after the section has to be there first: a run that failed early would also lack the
  // section's line and would seem to prove the point.
  EXPECT_TRUE(guides.LoggedLine(QStringLiteral("after"))) << guides.Log();
  EXPECT_FALSE(guides.LoggedLine(QStringLiteral("in guides"))) << guides.Log();

  // Seven cards with fronts 1-6 and card 7 as their back. With its section off, neither DUPLEX nor
  // PRINT may act.
  const TClaimRun duplex =
      RunClaimScript({QStringLiteral("deck"),
                      QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=7\nDPI=10\nSECTION=duplex,ON\nDUPLEX=1-6,7\n"
                                     "PRINT=DUPLEX\nENDSECTION\n"),
                      {}},
                     work, {QStringLiteral("/(duplex)=OFF"), QStringLiteral("/CREATEPNG")});
  QStringList files;
  for (int n = 1; n <= 7; ++n) files << QStringLiteral("deck_%1.png").arg(n);
  // The whole lists are compared, so a card file too many fails as well as a missing one.
  EXPECT_EQ(duplex.CardFiles(), files) << duplex.Log();
}

// SAVESHOWCASE: a file name without a folder goes to the output folder.
TEST(Check2bClaims, AShowcaseWithoutAFolderGoesToTheOutputFolder) {
  const QString work = FreshScratchFolder(QStringLiteral("pages_check2b_showcase"));
  // The output folder is given apart from the folder the script runs in, so the two places a file
  // could go to can be told apart.
  const TClaimRun run = RunClaimScript(
      {QStringLiteral("show"), QStringLiteral("CARDSIZE=2,2\nCARDS=2\nDPI=20\nSAVESHOWCASE=row.png\n"), {}}, work,
      {QStringLiteral("/OUTPUT=") + work + QStringLiteral("/out/"), QStringLiteral("/CREATEPNG")});
  // Decoding the bytes asks for more than a file of that name: it has to be a picture that can be
  // read.
  EXPECT_FALSE(QImage::fromData(ClaimFileBytes(work + QStringLiteral("/out/row.png"))).isNull()) << run.Log();
  // A second copy in the usual place would mean that the name was also taken relative to the
  // script.
  EXPECT_EQ(run.File(QStringLiteral("row.png")), QByteArray("(no file)")) << run.Log();
}
