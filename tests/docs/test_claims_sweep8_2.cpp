// What the pages of LINK, LINKFILL, INFOFILE, STRINGSUB, CONCAT, COMMENT,
// FRAMEPATH, MACRO, REPLACE, BEZIERS and LAYOUT say, each sentence tried
// against the program. Where a sentence read wider or narrower than the
// program (an empty file name that starts no inline table, field names of
// which only some are in the first row, the YAML words that are booleans, the
// digits a JSON number keeps) the page now says what the program does.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A data file of three columns and three rows, the second left out.
const QByteArray kSweepCards = "Name,Cost,Kind\nOrc,2,Beast\n;Elf,1,Fey\nImp,3,Demon\n";

// A workbook whose second row holds two rows' cells; what it gives logged.
const QString kSweepBookLog = QStringLiteral("LOG=1-{(Name)},,c{§} <[Name]> <[Cost]>\n");
// Gives row 2 four cells under a header of two, Name and Cost. C2 and D2 lie past the last named
// column, so Elf and 1 show up in a log only when LINKFILL moves them down into a row of their
// own: Orc,2 then Elf,1. Read as it stands, the sheet yields one row, Orc,2. The LINKFILL checks
// tell a filled table from an unfilled one by this, so a third header cell or a shorter second row
// would blunt them.
QByteArray SweepLongRowBook(const QString& file) {
  // The adjacent raw strings join into one run of sheet XML, two row elements long. Texts are
  // written as inlineStr cells, which carry their own text and need no shared string table, while
  // the costs are plain number cells with a v element.
  return ClaimWorkbook(file, {{QStringLiteral("S"), R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Name</t></is></c>)"
                                                    R"(<c r="B1" t="inlineStr"><is><t>Cost</t></is></c></row>)"
                                                    R"(<row r="2"><c r="A2" t="inlineStr"><is><t>Orc</t></is></c>)"
                                                    R"(<c r="B2"><v>2</v></c><c r="C2" t="inlineStr"><is><t>Elf</t>)"
                                                    R"(</is></c><c r="D2"><v>1</v></c></row>)"}});
}

// Each script follows kClaimSmallCard; `book` is a workbook's bytes
// (SweepLongRowBook).
QList<TClaim> Sweep8CClaims(const QByteArray& book) {
  // An entry holds the directive's name, the sentence under trial, the script, the check made on
  // its run and, where the script reads files, their names and bytes. Scripts are C++ strings, so
  // a doubled backslash reaches the script as one: LINKSEP gets \9\, and v.txt has tabs between
  // its columns. In the first FRAMEPATH entry the sums are 20 frames less the 3 deleted by S and
  // the 7 inner ones deleted by D, which leaves 10; the last path then takes g4_1 out and leaves
  // 9.
  return {
      // ---- LINK ----
      {"LINK", "LINK and LINK= alone start an inline table; LINK=\"\" and LINK=,Name look for a file with no name",
       "LINK=\nName\nOrc\nENDLINK\nLINK\nKind\nFey\nENDLINK\nLOG=1,,<[Name]> <[Kind]>\n",
       ClaimLogsLines({QStringLiteral("<Orc> <Fey>")})},
      {"LINK", "LINK=\"\" starts no inline table", "LINK=\"\"\nName\nOrc\nENDLINK\n",
       ClaimLogsParts({QStringLiteral("Link file not found: "), QStringLiteral("Validation aborted")})},
      {"LINK", "LINK=,Name starts no inline table", "LINK=,Name\nName\nOrc\nENDLINK\nLOG=1,,built\n",
       [](const TClaimRun& r) {
         // The comma straight after the equals sign leaves the file name empty and makes Name a
         // column name. The message shows that LINK went looking for a file instead of reading the
         // lines below it as a table.
         EXPECT_TRUE(r.Logged(QStringLiteral("Link file not found: "))) << r.Log();
         // The script's last line logs this word, so its absence shows that the run did not carry
         // on past the missing file.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
       }},
      {"LINK",
       "when one of the names is in the first row (in any case) that row names the columns and a name it lacks is "
       "empty; a row starting with ; makes no card",
       "LINK=cards.csv,Bogus,kind\nLOG=1-{(Kind)},,c{§} <[Bogus]> <[Kind]>\n",
       ClaimLogsLines({QStringLiteral("c1 <> <Beast>"), QStringLiteral("c2 <> <Demon>")}),
       {{QStringLiteral("cards.csv"), kSweepCards}}},
      {"LINK",
       "when none is, the names take the columns in order and the first row is data; more than ten may follow",
       "LINK=wide.csv,A,B,C,D,E,F,G,H,I,J,K,L\nLOG=1-{(A)},,c{§} <[A]> <[K]> <[L]>\n",
       ClaimLogsLines({QStringLiteral("c1 <q> <v> <w>"), QStringLiteral("c2 <1> <11> <12>")}),
       {{QStringLiteral("wide.csv"), "q,r,s,t,u,x,y,z,zz,zy,v,w\n1,2,3,4,5,6,7,8,9,10,11,12\n"}}},
      {"LINK",
       "in YAML True, TRUE, False and FALSE are booleans, Null and NULL empty; tRUE and yes stay as written",
       "LINKBOOL=Yes,No\nLINK=b.yaml\nLOG=1,,<[A]><[B]><[C]><[D]><[E]><[F]><[G]><[H]>\n",
       ClaimLogsLines({QStringLiteral("<Yes><Yes><No><No><><><tRUE><yes>")}),
       {{QStringLiteral("b.yaml"),
         "- Name: Orc\n  A: True\n  B: TRUE\n  C: False\n  D: FALSE\n  E: Null\n  F: NULL\n  G: tRUE\n  H: yes\n"}}},
      {"LINK",
       "a JSON number keeps 15 digits; a quoted code is kept as written",
       "LINK=n.json\nLOG=1,,<[A]> <[B]> <[C]>\n",
       ClaimLogsLines({QStringLiteral("<123456789012345> <1.23456789012346E15> <1234567890123456>")}),
       {{QStringLiteral("n.json"),
         R"([{"Name":"Orc","A":123456789012345,"B":1234567890123456,"C":"1234567890123456"}])"}}},
      {"LINK",
       "a list among a JSON file's records is refused with its record's number",
       "LINK=m.json\n",
       ClaimLogsParts({QStringLiteral("m.json>: item 2 of the list holds a list or an object where a single value "
                                      "belongs")}),
       {{QStringLiteral("m.json"), R"([{"Name":"Orc"},{"Name":"Elf","Cost":{"a":1}}])"}}},
      {"LINK",
       "a list among a JSON file's lists is refused with its field's name",
       "LINK=m.json\n",
       ClaimLogsParts({QStringLiteral("m.json>: field <Cost> holds a list or an object where a single value belongs")}),
       {{QStringLiteral("m.json"), R"({"Name":["Orc"],"Cost":[[1]]})"}}},
      {"LINK",
       "a YAML map where a value belongs is refused with its line",
       "LINK=m.yaml\n",
       ClaimLogsParts({QStringLiteral("m.yaml>: line 2: a map where a single value belongs")}),
       {{QStringLiteral("m.yaml"), "- Name: Orc\n  Cost: {a: 1}\n"}}},
      {"LINK", "a missing .csv or .xlsx name is offered for creation, a missing .json or .ods name is not",
       "LINK=no.csv|no.xlsx|no.json|no.ods\n",
       [](const TClaimRun& r) {
         // One LINK line names four files parted by bars, and the entry supplies none of them, so
         // a single run tries all four endings.
         EXPECT_TRUE(r.Logged(QStringLiteral("no.csv> not found, do you want to create it?"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("no.xlsx> not found, do you want to create it?"))) << r.Log();
         // The text stops at "not found", before the question, so this fails on the offer to
         // create the file and equally on a plain notice worded the same way.
         EXPECT_FALSE(r.Logged(QStringLiteral("no.json> not found"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("no.ods> not found"))) << r.Log();
       }},
      // ---- LINKFILL ----
      {"LINKFILL",
       "a workbook is reflowed whatever the separator; OFF, or LINKFILL below the LINK line, keeps it",
       "LINKFILL=OFF\nLINK=w.xlsx\n" + kSweepBookLog + "LINK=w.xlsx\nLINKFILL=ON\n" + kSweepBookLog +
           "LINKFILL=on\nLINK=w.xlsx\n" + kSweepBookLog,
       [](const TClaimRun& r) {
         // ClaimLogsLines returns a check, which is called here on the same run so that a count
         // can be added to it. Both lines come from the third LINK, the one with LINKFILL=on above
         // it; the first two can give c1 but no c2.
         ClaimLogsLines({QStringLiteral("c1 <Orc> <2>"), QStringLiteral("c2 <Elf> <1>")})(r);
         // The script reads and logs the workbook three times: under OFF, again before the ON line
         // that follows its LINK, and last under on. An exact count of 1 is what proves the first
         // two were left alone; if OFF were ignored, or ON reached back to the LINK above it, the
         // line would come up two or three times.
         EXPECT_EQ(r.log.count(QStringLiteral("c2 <Elf> <1>")), 1) << r.Log();
       },
       {{QStringLiteral("w.xlsx"), book}}},
      {"LINKFILL",
       "a comma file read as UTF8 is reflowed",
       "LINKCSV=UTF8\nLINKFILL=ON\nLINK=c.csv\n" + kSweepBookLog,
       ClaimLogsLines({QStringLiteral("c1 <Orc> <2>"), QStringLiteral("c2 <Elf> <1>")}),
       {{QStringLiteral("c.csv"), "Name,Cost\nOrc,2,Elf,1\n"}}},
      {"LINKFILL",
       "empty cells at the end of a line are dropped and later cells move up, unless columns fills the line back; "
       "the cells left over make a last row",
       "LINKSEP=\\9\\\nLINKFILL=ON\nLINK=v.txt\nLOG=1-{(Name)},,a{§} <[Name]> <[Cost]> <[Kind]>\n"
       "LINKFILL=ON,3\nLINK=v.txt\nLOG=1-{(Name)},,b{§} <[Name]> <[Cost]> <[Kind]>\n",
       ClaimLogsLines({QStringLiteral("a1 <Orc> <2> <Elf>"), QStringLiteral("a2 <1> <Fey> <>"),
                       QStringLiteral("b1 <Orc> <2> <>"), QStringLiteral("b2 <Elf> <1> <Fey>")}),
       {{QStringLiteral("v.txt"), "Name\tCost\tKind\nOrc\t2\t\nElf\t1\tFey\n"}}},
      {"LINKFILL",
       "a word, a fraction or a negative number of columns adds none",
       "LINKSEP=\\9\\\nLINKFILL=ON,abc\nLINK=v.txt\nLOG=1,,a <[Kind]>\nLINKFILL=ON,2.5\nLINK=v.txt\n"
       "LOG=1,,b <[Kind]>\nLINKFILL=ON,-3\nLINK=v.txt\nLOG=1,,c <[Kind]>\n",
       ClaimLogsLines({QStringLiteral("a <Elf>"), QStringLiteral("b <Elf>"), QStringLiteral("c <Elf>")}),
       {{QStringLiteral("v.txt"), "Name\tCost\tKind\nOrc\t2\t\nElf\t1\tFey\n"}}},
      {"LINKFILL",
       "another word than ON or OFF is refused and the rows are read as they are",
       "LINKFILL=YES\nLINK=w.xlsx\n" + kSweepBookLog,
       [](const TClaimRun& r) {
         // YES draws a message but does not stop the run, unlike the empty switch in the next
         // entry, so the two checks below can look at what was read afterwards.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid LINKFILL switch value <YES>, only ON/OFF are accepted")))
             << r.Log();
         // Elf sits in C2, beyond the two named columns, so it could reach the log only through a
         // fill.
         EXPECT_FALSE(r.Logged(QStringLiteral("<Elf>"))) << r.Log();
         // Shows that the table was still read and logged; without this, a run that stopped at the
         // refusal would pass the check above.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("c1 <Orc> <2>"))) << r.Log();
       },
       {{QStringLiteral("w.xlsx"), book}}},
      {"LINKFILL",
       "an empty switch is a wrong directive and the script is not valid",
       "LINKFILL=\nLINK=w.xlsx\n" + kSweepBookLog,
       [](const TClaimRun& r) {
         // The message ends with the line as the script has it, so nothing follows the last equals
         // sign.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <LINKFILL=fill ON/OFF, {columns}> : LINKFILL=")))
             << r.Log();
         // The lines kSweepBookLog writes start with c and the card's number, so the blank after
         // c1 is enough to find the first of them. None may appear, since the script is not valid
         // and its LOG line is not carried out.
         EXPECT_FALSE(r.Logged(QStringLiteral("c1 "))) << r.Log();
       },
       {{QStringLiteral("w.xlsx"), book}}},
      // ---- INFOFILE ----
      {"INFOFILE",
       "a small letter that is no flag is written as its capital; an empty flag gives an empty text",
       "CARDS=1\n[a]=INFOFILE(e-x.w/h,p.bmp)\n[b]=INFOFILE(,p.bmp)\nLOG=1,,<[a]> <[b]>\n",
       ClaimLogsLines({QStringLiteral("<1-X.31/21> <>")}),
       {{QStringLiteral("p.bmp"), ClaimPictureBytes(QImage(31, 21, QImage::Format_RGB32), "BMP")}}},
      {"INFOFILE",
       "one item per file, card 1 the first: a file that is no picture exists with no size, a folder does not exist, "
       "a JPEG and an SVG give their sizes",
       "CARDS=4\n[f]=INFOFILE(E/W/H,t.txt|sub|p.jpg|p.svg)\nLOG=1-4,,c{§} [f]\n",
       ClaimLogsLines({QStringLiteral("c1 1/0/0"), QStringLiteral("c2 0/0/0"), QStringLiteral("c3 1/30/20"),
                       QStringLiteral("c4 1/40/25")}),
       {{QStringLiteral("t.txt"), "hi\n"},
        {QStringLiteral("sub/t.txt"), "hi\n"},
        {QStringLiteral("p.jpg"), ClaimPictureBytes(QImage(30, 20, QImage::Format_RGB32), "JPG")},
        {QStringLiteral("p.svg"),
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="25"><rect width="40" height="25"/></svg>)"}}},
      // ---- STRINGSUB ----
      {"STRINGSUB",
       "a fraction is rounded to the nearest whole number, a half to the even one; a word start counts as 1; 0, a "
       "negative or a word length and a start past the end give an empty text",
       "CARDS=1\n[a]=STRINGSUB(abcdef,1.5,2)\n[b]=STRINGSUB(abcdef,2.5,1.5)\n[c]=STRINGSUB(abcdef,x,2)\n"
       "[d]=STRINGSUB(abcdef,2,0)\n[e]=STRINGSUB(abcdef,2,-1)\n[f]=STRINGSUB(abcdef,2,x)\n[g]=STRINGSUB(abcdef,9,2)\n"
       "LOG=1,,<[a]> <[b]> <[c]> <[d]> <[e]> <[f]> <[g]>\n",
       ClaimLogsLines({QStringLiteral("<bc> <bc> <ab> <> <> <> <>")})},
      {"STRINGSUB", "a shorter sequence of starts starts again from its first item",
       "CARDS=3\n[s]=STRINGSUB(abc|def|ghi,1|2)\nLOG=1-3,,s{§} [s]\n",
       ClaimLogsLines({QStringLiteral("s1 abc"), QStringLiteral("s2 ef"), QStringLiteral("s3 ghi")})},
      // ---- CONCAT ----
      {"CONCAT", "a fraction writes nothing; blanks before or after a count are passed over",
       "CARDS=1\n[a]=CONCAT(x,2.6,y,1)\n[b]=CONCAT(x,2 ,y,1)\n[c]=CONCAT(x, 2,y,1)\nLOG=1,,<[a]> <[b]> <[c]>\n",
       ClaimLogsLines({QStringLiteral("<y> <xxy> <xxy>")})},
      {"CONCAT", "a result of 1000000 characters is made, one of more is refused, all items counted",
       "CARDS=2\n[a]=CONCAT(x,1000000)\n[n]=LENGTH([a])\nLOG=1,,made [n]\n[b]=CONCAT(x|y,500000|500001)\n",
       [](const TClaimRun& r) {
         // Both calls would be refused with the same wording, so the parameters after the colon
         // tell them apart. Here x is repeated 1000000 times, which is exactly the limit and must
         // not be refused.
         EXPECT_FALSE(
             r.Logged(QStringLiteral("CONCAT(param1, repeat1, param2, repeat2, …paramN, repeatN)> : x,1000000")))
             << r.Log();
         // The lengths of all items are added: 500000 of x and 500001 of y make 1000001, one over
         // the limit, though each item alone is far below it. A limit applied item by item would
         // let this call through.
         EXPECT_TRUE(
             r.Logged(QStringLiteral("Wrong function <CONCAT(param1, repeat1, param2, repeat2, …paramN, "
                                     "repeatN)> : x|y,500000|500001")))
             << r.Log();
       }},
      // ---- COMMENT ----
      {"COMMENT", "the doubled character starts a comment inside double quotes too",
       "CARDS=1\nLOG=1,,\"a ;; bzq\"\nLOG=1,,c;;dzq\n",
       [](const TClaimRun& r) {
         // The first text is cut inside its quotes, which leaves an opening quote, the letter a
         // and a blank; the log shows just a. The second is cut with no blank before the doubled
         // character.
         ClaimLogsLines({QStringLiteral("a"), QStringLiteral("c")})(r);
         // The letters zq end both cut tails and stand nowhere else in the script, so one search
         // covers both lines.
         EXPECT_FALSE(r.Logged(QStringLiteral("zq"))) << r.Log();
       }},
      {"COMMENT",
       "of a longer character only the first counts; inline in small letters is read; the line acts on the lines "
       "above it too",
       "#[a]=x\nCOMMENT=#x,inline\nCARDS=1\n#LOG=1,,hash\nLOG=1,,ok ## c\nLOG=1,,ok2 #x c\n",
       [](const TClaimRun& r) {
         // COMMENT is given #x, of which # alone counts. The doubled ## therefore cuts the first
         // text down to ok, while #x in the second is no comment mark and stays in the logged
         // text.
         ClaimLogsLines({QStringLiteral("ok"), QStringLiteral("ok2 #x c")})(r);
         // This LOG line starts with a single #, which makes the whole line a comment, so its word
         // must not be logged.
         EXPECT_FALSE(r.Logged(QStringLiteral("hash"))) << r.Log();
         // Guards the script's first line, #[a]=x, which stands above the COMMENT line and must
         // already count as a comment rather than as a label.
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid label flag"))) << r.Log();
         // Guards the COMMENT line itself: neither the second character nor inline in small
         // letters may get it refused.
         EXPECT_FALSE(r.Logged(QStringLiteral("Wrong directive"))) << r.Log();
       }},
      {"COMMENT", "blanks may stand before the comment character",
       "COMMENT=#\nCARDS=1\n  #[a]=x\n\t#[b]=y\nLOG=1,,built\n",
       [](const TClaimRun& r) {
         // One commented label has two blanks before its #, the other a tab. Reaching the last
         // line shows that neither of them stopped the script.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid label flag"))) << r.Log();
       }},
      {"COMMENT", "an empty character is refused and validation stops", "COMMENT=\nCARDS=1\nLOG=1,,built\n",
       [](const TClaimRun& r) {
         // The message repeats the offending line, which ends at its equals sign because no
         // character was given.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <COMMENT=char, {INLINE}> : COMMENT="))) << r.Log();
         // The LOG line itself is sound, so its silence comes from the refusal two lines above it.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
       }},
      // ---- FRAMEPATH ----
      // A grid of 5 by 4 frames; g3_2, g2_1 and g2_3 deleted (each the start
      // of a short path with S) leave g2_2 a pocket open to the left only and
      // g1_1 a corner open below only. From g1_2 to g5_2 the walk steps into
      // g2_2, back, into g1_1, back, and round by row 4: g1_2 g1_3 g1_4 g2_4
      // g3_4 g3_3 g4_3 g4_2 g5_2, whose 7 inner frames D deletes.
      {"FRAMEPATH",
       "a walk that reaches a dead end steps back and tries the next nearest neighbour, so a path is found wherever "
       "one exists; a path from a frame to itself is empty; flags in small letters are read",
       "CARDSIZE=5,4\nCARDS=1\n[g]=FRAMEBOX(0,0,5,4,1,1,C_)\n[x1]=FRAMEPATH(g3_2,g3_1,S)\n"
       "[x2]=FRAMEPATH(g2_1,g1_1,S)\n[x3]=FRAMEPATH(g2_3,g1_3,S)\n[p]=FRAMEPATH(g1_2,g5_2,D)\n[pc]=FRAMECOUNT(p)\n"
       "[m]=FRAMECOUNT(g*)\n[in]=FRAMECOUNT(g2_2,g1_1,g1_3,g2_4,g3_3,g4_2)\n[s]=FRAMEPATH(g1_1,g1_1)\n"
       "[sc]=FRAMECOUNT(s)\n[f]=FRAMEPATH(g3_1,g5_1,fd)\n[fc]=FRAMECOUNT(f)\n[k]=FRAMECOUNT(g*)\n"
       "LOG=1,,path [pc] left [m] [in] self [sc] small [fc] [k]\n",
       ClaimLogsLines({QStringLiteral("path 9 left 10 2 self 0 small 2 9")})},
      {"FRAMEPATH", "where no path exists the path is empty and nothing is deleted",
       "CARDSIZE=5,4\nCARDS=1\n[g]=FRAMEBOX(0,0,3,1,1,1,C_)\n[x]=FRAMEPATH(g2_1,g1_1,S)\n"
       "[p]=FRAMEPATH(g1_1,g3_1,SDE)\n[pc]=FRAMECOUNT(p)\n[m]=FRAMECOUNT(g*)\nLOG=1,,path [pc] left [m]\n",
       ClaimLogsLines({QStringLiteral("path 0 left 2")})},
      {"FRAMEPATH", "a frame name that does not exist, or a pattern, is refused as frames of two groups are",
       "CARDSIZE=5,4\nCARDS=1\n[g]=FRAMEBOX(0,0,5,4,1,1,C_)\n[p]=FRAMEPATH(nosuch,g1_1)\n[q]=FRAMEPATH(g*,g3_1)\n",
       [](const TClaimRun& r) {
         // The script makes two faulty calls, one with the unknown name nosuch and one with the
         // pattern g*, and each must add one message. The exact count of 2 catches a call that
         // slips through as well as one that is reported twice.
         EXPECT_EQ(r.log.filter(QStringLiteral("FRAMEPATH function must use frames from the same group")).size(), 2)
             << r.Log();
         ClaimLabelsRefused({})(r);
       }},
      // ---- MACRO ----
      {"MACRO",
       "a blank ends a default and what follows counts as one more parameter; a placeholder in another case is left "
       "as written; a call may stand above the block, and a keyword alone takes every default",
       "CARDS=1\nM=a,b,c\nMACRO=M,(t)hello world,(u)x\nLOG=1,,<(t)> <(u)> <(T)>\nEND\nM\n",
       ClaimLogsLines({QStringLiteral("<a> <c> <(T)>"), QStringLiteral("<hello> <x> <(T)>")})},
      {"MACRO", "a macro named after a directive takes its lines as calls, the set-up lines too",
       "CARDS=1\nMACRO=CARDSIZE,(a)x\nLOG=1,,size (a)\nEND\n", ClaimLogsLines({QStringLiteral("size 2")})},
      {"MACRO", "a second block of a name, in any letter case, is refused",
       "CARDS=1\nMACRO=M,(a)x\nLOG=1,,first (a)\nEND\nMACRO=m,(b)y\nLOG=1,,second (b)\nEND\nM=1\n",
       [](const TClaimRun& r) {
         // The second block writes its name as a small m, yet the message gives M, so the two
         // names were matched without regard to case.
         EXPECT_TRUE(r.Logged(QStringLiteral("Macro <M> already defined, validation aborted"))) << r.Log();
         // M=1 would log "first 1" if the first block stayed in use after the clash. Nothing may
         // come from it, because validation ends before any line is carried out.
         EXPECT_FALSE(r.Logged(QStringLiteral("first"))) << r.Log();
       }},
      // ---- REPLACE ----
      {"REPLACE",
       "an empty from changes nothing; finds are taken from the left without overlap; small flag letters are read, "
       "another letter changes nothing",
       "CARDS=1\n[a]=REPLACE(abc,\"\",x)\n[e]=REPLACE(aaa,aa,b)\n[c]=REPLACE(aBc,b,x,i)\n[b]=REPLACE(aBc,b,x,X)\n"
       "LOG=1,,<[a]> <[e]> <[c]> <[b]>\n",
       ClaimLogsLines({QStringLiteral("<abc> <ba> <axc> <aBc>")})},
      {"REPLACE", "a result of 1000000 characters is made, one of more is refused",
       "CARDS=1\n[x]=REPEAT(x,1000)\n[y]=REPEAT(y,1000)\n[z]=REPEAT(z,1001)\n[a]=REPLACE([x],x,[y])\n"
       "[b]=REPLACE([x],x,[z])\n",
       [](const TClaimRun& r) {
         // Each of the 1000 x's would become 1001 z's, making 1001000 characters, which is over
         // the limit. The message shows the parameters with their labels filled in, hence the long
         // runs built here; the text begins at the colon and leaves out the function's name.
         EXPECT_TRUE(
             r.Logged(QStringLiteral("> : ") + QString(1000, u'x') + QStringLiteral(",x,") + QString(1001, u'z')))
             << r.Log();
         // With 1000 y's for each x the result is 1000 times 1000, exactly 1000000 characters, and
         // must be accepted. A single y after the second comma is enough to tell this call's
         // message from the one above.
         EXPECT_FALSE(r.Logged(QStringLiteral("> : ") + QString(1000, u'x') + QStringLiteral(",x,y"))) << r.Log();
       }},
      // ---- BEZIERS ----
      {"BEZIERS",
       "the first point of a chain draws its end arrow, and its start arrow alike, at the point; without them nothing",
       "CARDS=3\nBEZIERS=1-3\nBEZIERS=1,50%,50%,50%,0,#C0392B,0.05,40%\nBEZIERS=2,50%,50%,50%,0,#C0392B,0.05,,40%\n"
       "BEZIERS=3,50%,50%,50%,0,#C0392B,0.05\n",
       [](const TClaimRun& r) {
         // The first list names cards that must look the same, the second cards that must differ.
         // Card 1 has its 40% right after the thickness, card 2 leaves that place empty and fills
         // the next, and card 3 has neither.
         ClaimCardsAlike({{1, 2}}, {{1, 3}})(r);
         // With no arrow a lone point leaves no ink at all, so whatever is found on card 1 belongs
         // to its arrow head.
         EXPECT_TRUE(ClaimInkBounds(r.Card(3)).isEmpty());
         const QRect head = ClaimInkBounds(r.Card(1));
         // The point is at half the card's height and its handle at the top edge, so the head
         // should reach down to the point and no further. These limits are pixel rows on the small
         // card; another card size would move them.
         EXPECT_LE(head.bottom(), 21) << "the head lies at the point, on its handle's side";
         // The lower limit keeps the head from floating above the point: together the two checks
         // hold its lowest row between 18 and 21.
         EXPECT_GE(head.bottom(), 18);
       }},
      {"BEZIERS",
       "a range-only line breaks the chain only on the cards of its range, and a point line adds a point only there",
       "CARDS=2\nBEZIERS=1-2\nBEZIERS=1-2,10%,50%,10%,0,#C0392B,0.05\nBEZIERS=1-2,50%,50%,50%,0,#C0392B,0.05\n"
       "BEZIERS=2\nBEZIERS=2,50%,95%,50%,95%,#C0392B,0.05\nBEZIERS=1-2,90%,50%,90%,0,#C0392B,0.05\n",
       [](const TClaimRun& r) {
         // Card 1 gets points at 10%, 50% and 90% of the width, all at half height with handles at
         // the top edge. The line BEZIERS=2 lies between the second and the third, so a break that
         // wrongly touched card 1 would end its ink near the middle.
         const QRect one = ClaimInkBounds(r.Card(1));
         EXPECT_GE(one.right(), 31) << "card 1's chain goes on to the third point";
         // Card 2's extra point is at 95% of the height, so ink that low on card 1 would mean it
         // had been added there too.
         EXPECT_LE(one.bottom(), 22) << "and takes no point of card 2's lines";
         // On card 2 the chain starts afresh at 50%,95% and runs to 90%,50%, so its ink must reach
         // close to the bottom edge, where card 1 has none.
         EXPECT_GE(ClaimInkBounds(r.Card(2)).bottom(), 33) << "card 2's new chain starts at its own point";
       }},
      {"BEZIERS", "an empty, 0 or negative thickness draws 1 pixel, as one left out",
       "CARDS=5\nBEZIERS=1-5\nBEZIERS=1-5,10%,70%,10%,10%,#C0392B,0.3\nBEZIERS=1,90%,70%,90%,10%,#C0392B\n"
       "BEZIERS=2,90%,70%,90%,10%,#C0392B,\nBEZIERS=3,90%,70%,90%,10%,#C0392B,0\n"
       "BEZIERS=4,90%,70%,90%,10%,#C0392B,-1\nBEZIERS=5,90%,70%,90%,10%,#C0392B,0.3\n",
       ClaimCardsAlike({{1, 2}, {1, 3}, {1, 4}}, {{1, 5}})},
      {"BEZIERS", "a line of 4 parameters is a wrong directive", "CARDS=1\nBEZIERS=1\nBEZIERS=1,2,2,2\n",
       ClaimLogsParts({QStringLiteral("BEZIERS: 4 parameters, only 1/6/7/8/9/10/11 are accepted")})},
      // ---- LAYOUT ----
      {"LAYOUT",
       "a directive above the LAYOUT line finds its frames, with their last place; a </NAME> line above it moves "
       "nothing",
       "CARDS=2\nRECTANGLE=1,<NUMBER>,#C0392B,#C0392B\nLAYOUT=tarot\n</NUMBER>=0,0,50%,50%\n"
       "</VALUE>=0,0,30%,30%\nLAYOUT=economy\nRECTANGLE=2,<VALUE>,#C0392B,#C0392B\n",
       ClaimCardPixels(
           {{1, 25, 25, kClaimRed}, {1, 60, 4, kClaimWhite}, {2, 15, 15, kClaimRed}, {2, 73, 88, kClaimRed}})},
      {"LAYOUT", "an empty name is unknown and validation stops", "CARDS=1\nLAYOUT=\nLOG=1,,built\n",
       [](const TClaimRun& r) {
         // The angle brackets hold the name as given, so an empty name shows as an empty pair.
         EXPECT_TRUE(r.Logged(QStringLiteral("Unknown layout <>, only poker/hand/fantasy/economy/tarot are accepted")))
             << r.Log();
         // An unknown layout must end the run rather than be passed over, so the LOG line below it
         // may not be carried out.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
       }},
  };
}

}  // namespace

// Runs the whole table as one test. The workbook is made first because its bytes go into the
// table, where three LINKFILL entries hand them out as w.xlsx.
TEST(Sweep8CClaims, WhatThePagesSay) {
  // The test starts from a fresh folder of its own, so files from an earlier run cannot stand in
  // for ones a script expects to be missing.
  const QString work = FreshScratchFolder(QStringLiteral("sweep8c_claims"));
  // The workbook is built under book, apart from the claims folder, and reaches the scripts
  // through the returned bytes.
  const QByteArray book = SweepLongRowBook(work + QStringLiteral("/book/w.xlsx"));
  // ClaimsAfter puts the shared opening lines before the scripts, so the numbers in the pixel
  // checks depend on those lines as well as on the scripts shown here.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Sweep8CClaims(book)), work + QStringLiteral("/claims"));
}
