// What the pages of IF, INCLUDE, IMAGEENC, IMAGECREATE, LINK, LABELMERGE
// and of the label functions INDEX, INFO, INFOFIELDS, INFOFILE,
// INFOSHEETS, JOIN, LABELRANGE, LABELSTRING, LABELSUB and LENGTH say beyond
// their examples, checked against the program: each sentence (a default
// left out, an edge a sentence names, a message) is a small script whose
// log, cards and files are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A small card whose scripts show their results in the build log.
// No DPI line: the resolution is the default.
const QString kPagesIlCard = QStringLiteral("CARDSIZE=2,2\n");

// Paints the card red where the condition holds.
QString PagesIlRedIf(const QString& condition) {
  // The condition goes in exactly as given, so a caller writes its own quotes, braces and _AND_ or
  // _NOT_. The rectangle covers the whole card in one colour for both line and fill, so any point
  // inside tells the outcome. The text ends with ENDIF and a newline, which lets two of these
  // blocks be joined with + in one script.
  return QStringLiteral("IF=") + condition + QStringLiteral("\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B\nENDIF\n");
}

// Whether card 1 was drawn red in the middle, as it should be.
std::function<void(const TClaimRun&)> PagesIlRed(bool red) {
  // The flag is captured by value because the check is stored in the claim and called long after
  // this function has returned; a reference would dangle.
  return [red](const TClaimRun& r) {
    // ASSERT leaves only this lambda, which works because the lambda returns void. It has to come
    // before the pixel is read: a claim expecting no red must not be met by a card that was never
    // built.
    ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
    // Comparing two truth values lets one line serve both outcomes. With red false, every colour
    // other than kClaimRed passes, so such a claim says that the block did not paint and nothing
    // about what else the card shows.
    EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5) == kClaimRed, red) << r.Log();
  };
}

// Each script follows kPagesIlCard.
QList<TClaim> PagesIlClaims() {
  // Two records under two columns: Orc belongs to card 1 and Elf to card 2. The LINK claims count
  // on this length: with merging on, a second file's single row, Imp, lands on card 3, and a third
  // record here would move it to card 4.
  const QByteArray names = "Name,Cost\nOrc,2\nElf,1\n";
  // An entry holds the page, the sentence under test, the script, the check and, where the script
  // reads other files, their names and contents. A new entry needs a script that gives a different
  // result when its sentence is false; LABELSUB with "0,2", for example, must give b and not an
  // item for the 0.
  return {
      // ---- IF ----
      {"IF", "<> holds when the sides differ", "CARDS=1\n" + PagesIlRedIf(QStringLiteral("a<>b")), PagesIlRed(true)},
      {"IF", "@ holds when the left text occurs in the right text",
       "CARDS=1\n" + PagesIlRedIf(QStringLiteral("ell@hello")), PagesIlRed(true)},
      {"IF", "# holds when it does not", "CARDS=1\n" + PagesIlRedIf(QStringLiteral("ell#hello")), PagesIlRed(false)},
      {"IF", "== is equal as =", "CARDS=1\n" + PagesIlRedIf(QStringLiteral("a==a")), PagesIlRed(true)},
      {"IF", "two numbers are compared as numbers", "CARDS=1\n" + PagesIlRedIf(QStringLiteral("10>9")),
       PagesIlRed(true)},
      {"IF", "a number and a text are compared as texts", "CARDS=1\n" + PagesIlRedIf(QStringLiteral("10>9a")),
       PagesIlRed(false)},
      {"IF", "texts are compared with case", "CARDS=1\n" + PagesIlRedIf(QStringLiteral("abc=ABC")), PagesIlRed(false)},
      {"IF", "a value in double quotes may hold an operator character",
       "CARDS=1\n" + PagesIlRedIf(QStringLiteral("\"a=b\"=\"a=b\"")), PagesIlRed(true)},
      {"IF", "AND binds before OR", "CARDS=1\n" + PagesIlRedIf(QStringLiteral("(1=1)_OR_(1=2)_AND_(1=2)")),
       PagesIlRed(true)},
      {"IF", "NOT turns a comparison round", "CARDS=1\n" + PagesIlRedIf(QStringLiteral("_NOT_(1=2)")),
       PagesIlRed(true)},
      {"IF", "a side is not computed unless it is in braces", "CARDS=1\n" + PagesIlRedIf(QStringLiteral("1+1=2")),
       PagesIlRed(false)},
      {"IF", "labels joined by + outside braces are warned about",
       "CARDS=1\n[w]=1\n" + PagesIlRedIf(QStringLiteral("[w]+[w]=2")) + PagesIlRedIf(QStringLiteral("{[w]+[w]}=2")),
       [](const TClaimRun& r) {
         // The warning quotes the labels as written, [w]+[w], and not their values 1+1. It belongs
         // to the first of the two blocks; the second has the same sum in braces and is the form
         // the message advises.
         EXPECT_TRUE(r.Logged(QStringLiteral("IF condition <[w]+[w]> compared as text: write {[w]+[w]} to compute")))
             << r.Log();
         // With w as 1, the braces give 1+1, which equals 2, so the second block paints. Both
         // blocks use the same red, so this line leans on the earlier claim that 1+1=2 without
         // braces does not hold.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log();
       }},
      {"IF", "a label cannot be defined inside an IF block", "CARDS=1\nIF=1=1\n[z]=3\nENDIF\n",
       [](const TClaimRun& r) {
         // The condition 1=1 holds, so the message is about where the label stands and not about a
         // block that was skipped.
         EXPECT_TRUE(r.Logged(QStringLiteral("Label definition not supported between IF/ENDIF directives"))) << r.Log();
       }},
      {"IF", "a frame cannot be defined inside an IF block", "CARDS=1\nIF=1=1\n<F>=0,0,1,1\nENDIF\n",
       [](const TClaimRun& r) {
         // The frame line is well formed, with four plain numbers, and its condition holds as
         // well. That leaves its place between IF and ENDIF as the reason for the message.
         EXPECT_TRUE(r.Logged(QStringLiteral("Frame definition not supported between IF/ENDIF directives"))) << r.Log();
       }},
      // ---- INCLUDE ----
      {"INCLUDE",
       "included files may include others",
       "CARDS=1\nINCLUDE=parts/outer.voz\n",
       PagesIlRed(true),
       {{QStringLiteral("parts/outer.voz"), "INCLUDE=parts/inner.voz\n"},
        {QStringLiteral("parts/inner.voz"), "RECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B\n"}}},
      {"INCLUDE",
       "labels in braces in the file name are substituted",
       "CARDS=1\n[n]=2\nINCLUDE=parts/in{[n]}.voz\n",
       PagesIlRed(true),
       {{QStringLiteral("parts/in2.voz"), "RECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B\n"}}},
      {"INCLUDE", "a missing file stops validation with \"Include file not found\"", "CARDS=1\nINCLUDE=nofile.voz\n",
       [](const TClaimRun& r) {
         // The match stops after the colon and the blank, so the test does not depend on how the
         // program writes the file's path.
         EXPECT_TRUE(r.Logged(QStringLiteral("Include file not found: "))) << r.Log();
         // The script asks for one card, so an empty list shows that the missing file stopped the
         // build, where the message alone could have been a mere warning.
         EXPECT_TRUE(r.CardFiles().isEmpty()) << r.Log();
       }},
      // ---- IMAGEENC ----
      {"IMAGEENC", "the decoded file is deleted after the build",
       "CARDS=1\nIMAGEENC=red.png\n"
       "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAMAAACeL25MAAAABlBMVEXAOSv///9vM3OhAAAAD0lEQVQI12NgAANGJJIBAAAoAAOM\n"
       "ZvJ4AAAAAElFTkSuQmCC\nENDIMAGEENC\nIMAGE=1,red.png,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         // Red near the corner shows that the block was decoded, that IMAGE found the result under
         // the name red.png and that it was stretched over the card. The next check needs this
         // one: a file that was never written would be absent too.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.1, 0.1), kClaimRed) << r.Log();
         EXPECT_FALSE(r.OtherFiles().contains(QStringLiteral("red.png"))) << r.Log();
       }},
      {"IMAGEENC", "a block without its closing line", "CARDS=1\nIMAGEENC=red.png\niVBORw0KGgo\n",
       [](const TClaimRun& r) {
         // The script simply ends after the first data line. The expected message names the
         // keyword that was looked for, so a change to the keyword's spelling has to be made here
         // too.
         EXPECT_TRUE(r.Logged(QStringLiteral("IMAGEENC closing keyword <ENDIMAGEENC> not found"))) << r.Log();
       }},
      {"IMAGEENC", "a closing line without a block", "CARDS=1\nENDIMAGEENC\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("IMAGEENC opening keyword <ENDIMAGEENC> not found"))) << r.Log();
       }},
      // ---- IMAGECREATE ----
      {"IMAGECREATE", "a script that does not exist is \"File not found\"",
       "CARDS=1\nIMAGE=1,IMAGECREATE(nobadge.voz,#C0392B),0,0,100%,100%\n",
       [](const TClaimRun& r) { EXPECT_TRUE(r.Logged(QStringLiteral("File not found <"))) << r.Log(); }},
      {"IMAGECREATE",
       "the pictures are temporary files removed after the build",
       "CARDS=1\nIMAGE=1,IMAGECREATE(badge.voz,#C0392B),0,0,100%,100%\n",
       [](const TClaimRun& r) {
         // The badge script names no colour of its own: it draws with [PARAM1] for both line and
         // fill. Red on the card therefore also shows that #C0392B travelled from the parentheses
         // of IMAGECREATE into that script.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log();
         // The whole list is compared, not searched for one name, because the temporary picture's
         // name is not known here. badge.voz was put there by the claim itself and must remain;
         // one leftover picture would make the list longer and fail the test.
         EXPECT_EQ(r.OtherFiles(), QStringList{QStringLiteral("badge.voz")}) << r.Log();
       },
       {{QStringLiteral("badge.voz"), "CARDSIZE=1,1\nDPI=30\nCARDS=1\nRECTANGLE=1,0,0,100%,100%,[PARAM1],[PARAM1]\n"}}},
      {"IMAGECREATE",
       "a script that makes no picture is reported",
       "CARDS=1\nIMAGE=1,IMAGECREATE(broken.voz,#C0392B),0,0,100%,100%\n",
       [](const TClaimRun& r) {
         // broken.voz exists and has a card to build, but its INCLUDE names a file that does not
         // exist, which stops its validation. This keeps the case apart from the "File not found"
         // claim, where the badge script itself is absent.
         EXPECT_TRUE(r.Logged(QStringLiteral("IMAGECREATE: no picture was made from <"))) << r.Log();
       },
       {{QStringLiteral("broken.voz"), "CARDSIZE=1,1\nCARDS=1\nINCLUDE=nofile.voz\n"}}},
      {"IMAGECREATE",
       "PNGTRANS=#RRGGBB makes that colour transparent in the picture",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#808080,#808080\n"
       "IMAGE=1,IMAGECREATE(badge.voz,PNGTRANS=#C0392B),0,0,100%,100%\n",
       [](const TClaimRun& r) { EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), 0x808080u) << r.Log(); },
       {{QStringLiteral("badge.voz"), "CARDSIZE=1,1\nDPI=30\nCARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B\n"}}},
      // ---- LINK ----
      {"LINK",
       "after LABELMERGE=ON the rows of several files joined by | follow one another",
       "LABELMERGE=ON\nLINK=a.csv|b.csv\nLOG=1-{(Name)},,Card {§}: [Name]\n",
       ClaimLogsLines({QStringLiteral("Card 1: Orc"), QStringLiteral("Card 3: Imp")}),
       {{QStringLiteral("a.csv"), names}, {QStringLiteral("b.csv"), "Name,Cost\nImp,3\n"}}},
      {"LINK",
       "without it the fields of a later file replace those of the file before",
       "LINK=a.csv|b.csv\nLOG=1-{(Name)},,Card {§}: [Name]\n",
       [](const TClaimRun& r) {
         // Both files have a Name column, and b.csv has a single row. Replacing puts Imp on card
         // 1, whereas merging would give Orc, Elf, Imp and leave Imp to card 3.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 1: Imp"))) << r.Log();
         // Orc is looked for in the whole log, not just on card 1, so the first file's row may not
         // turn up under another card number either.
         EXPECT_FALSE(r.Logged(QStringLiteral("Orc"))) << r.Log();
       },
       {{QStringLiteral("a.csv"), names}, {QStringLiteral("b.csv"), "Name,Cost\nImp,3\n"}}},
      {"LINK",
       "without field names every column is read",
       "LINK=a.csv\nLOG=1-{(Name)},,Card {§}: [Name] [Cost]\n",
       ClaimLogsLines({QStringLiteral("Card 2: Elf 1")}),
       {{QStringLiteral("a.csv"), names}}},
      {"LINK", "a file that does not exist", "LINK=nofile.csv\n",
       [](const TClaimRun& r) { EXPECT_TRUE(r.Logged(QStringLiteral("Link file not found: nofile.csv"))) << r.Log(); }},
      {"LINK", "an inline table without its closing line", "LINK\nName\nOrc\n",
       [](const TClaimRun& r) {
         // A bare LINK opens the table, and its header and row are in order, so the absent ENDLINK
         // is the one thing left to report.
         EXPECT_TRUE(r.Logged(QStringLiteral("LINK closing keyword <ENDLINK> not found"))) << r.Log();
       }},
      {"LINK",
       "a field name may not hold a colon",
       "LINK=a.csv,Na:me\n",
       [](const TClaimRun& r) {
         // a.csv is supplied with this claim so that the colon is what gets refused; without the
         // file, the "Link file not found" message could come instead.
         EXPECT_TRUE(r.Logged(QStringLiteral("Character invalid <:> in field name: <"))) << r.Log();
       },
       {{QStringLiteral("a.csv"), names}}},
      {"LINK",
       "a YAML record that lacks a field leaves it empty; other values are read as written",
       "LINK=cards.yaml\nLOG=1-{(Name)},,Card {§}: [Name] <[Cost]>\n",
       ClaimLogsLines({QStringLiteral("Card 1: Orc <007>"), QStringLiteral("Card 2: Elf <>")}),
       {{QStringLiteral("cards.yaml"), "- Name: Orc\n  Cost: 007\n- Name: Elf\n"}}},
      {"LINK",
       "a shorter YAML list leaves its field empty",
       "LINK=cards.yaml\nLOG=1-{(Name)},,Card {§}: [Name] <[Cost]>\n",
       ClaimLogsLines({QStringLiteral("Card 1: Orc <2>"), QStringLiteral("Card 2: Elf <>")}),
       {{QStringLiteral("cards.yaml"), "Name: [Orc, Elf]\nCost: [2]\n"}}},
      {"LINK",
       "only the first document of a YAML file is read",
       "LINK=cards.yaml\nLOG=1-{(Name)},,Card {§}: [Name]\n",
       [](const TClaimRun& r) {
         // The log range runs to {(Name)}, so it grows with the names read. Had the second
         // document been read as well, Elf would have had a card and a log line of its own.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Card 1: Orc"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("Elf"))) << r.Log();
       },
       {{QStringLiteral("cards.yaml"), "- Name: Orc\n---\n- Name: Elf\n"}}},
      {"LINK",
       "a list where a single value belongs is refused with its line",
       "LINK=cards.yaml\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("cards.yaml>: line 2: a list where a single value belongs"))) << r.Log();
       },
       {{QStringLiteral("cards.yaml"), "- Name: Orc\n  Cost: [1, 2]\n"}}},
      {"LINK",
       "in JSON numbers are read as numbers and null is empty",
       "LINK=cards.json\nLOG=1-{(Name)},,Card {§}: [Name] <[Cost]>\n",
       ClaimLogsLines({QStringLiteral("Card 1: Orc <2.5>"), QStringLiteral("Card 2: Elf <>")}),
       {{QStringLiteral("cards.json"), "{\"Name\": [\"Orc\", \"Elf\"], \"Cost\": [2.50, null]}\n"}}},
      // ---- LABELMERGE ----
      {"LABELMERGE", "without it a label defined twice keeps its last value",
       "CARDS=2\n[a]=x\n[a]=y\nLOG=1-2,,Card {§}: [a]\n",
       ClaimLogsLines({QStringLiteral("Card 1: y"), QStringLiteral("Card 2: y")})},
      {"LABELMERGE", "ON adds the values of a label defined again",
       "CARDS=2\nLABELMERGE=ON\n[a]=x\n[a]=y\nLOG=1-2,,Card {§}: [a]\n",
       ClaimLogsLines({QStringLiteral("Card 1: x"), QStringLiteral("Card 2: y")})},
      {"LABELMERGE", "OFF makes a new definition replace the old one again",
       "CARDS=2\nLABELMERGE=ON\nLABELMERGE=OFF\n[a]=x\n[a]=y\nLOG=1-2,,Card {§}: [a]\n",
       ClaimLogsLines({QStringLiteral("Card 1: y"), QStringLiteral("Card 2: y")})},
      // ---- INDEX ----
      {"INDEX", "the number left out finds the first occurrence; 0 counts as 1",
       "CARDS=1\n[p]=INDEX(a,banana)\n[q]=INDEX(a,banana,0)\nLOG=1,,[p] [q]\n",
       ClaimLogsLines({QStringLiteral("2 2")})},
      {"INDEX", "a negative number counts from the end, the result from the start",
       "CARDS=1\n[p]=INDEX(a,banana,-1)\n[q]=INDEX(a,banana,-2)\nLOG=1,,[p] [q]\n",
       ClaimLogsLines({QStringLiteral("6 4")})},
      {"INDEX", "with a negative number the substring is looked for as written in the text read backwards",
       "CARDS=1\n[p]=INDEX(na,banana,-1)\n[q]=INDEX(an,banana,-1)\nLOG=1,,[p] [q]\n",
       ClaimLogsLines({QStringLiteral("5 6")})},
      {"INDEX", "occurrences may overlap", "CARDS=1\n[p]=INDEX(aa,aaaa,2)\n[q]=INDEX(aa,aaaa,3)\nLOG=1,,[p] [q]\n",
       ClaimLogsLines({QStringLiteral("2 3")})},
      {"INDEX", "the longer sequence sets the number of results, the shorter one is repeated",
       "CARDS=3\n[p]=INDEX(a|n|b,banana)\nLOG=1-3,,Card {§}: [p]\n",
       ClaimLogsLines({QStringLiteral("Card 1: 2"), QStringLiteral("Card 2: 3"), QStringLiteral("Card 3: 1")})},
      // ---- INFO ----
      {"INFO", "in a label definition the card count is still 0",
       "CARDS=3\n[n]=INFO(N)\nLOG=1,,label [n] line INFO(N)\n", ClaimLogsLines({QStringLiteral("label 0 line 3")})},
      {"INFO", "in a label definition the resolution is that of the DPI line above it, 300 without one",
       "CARDS=1\n[d]=INFO(D)\nDPI=254\n[e]=INFO(D)\nLOG=1,,[d] [e]\n", ClaimLogsLines({QStringLiteral("300 254")})},
      {"INFO", "letters are read in upper case and other characters are written as they are",
       "CARDS=1\nLOG=1,,INFO(u-Q r)\n", ClaimLogsLines({QStringLiteral("cm-Q 1-1")})},
      {"INFO", "W and H are the card's size in the deck unit", "CARDS=1\nUNIT=INCH\nLOG=1,,INFO(W/H U)\n",
       ClaimLogsLines({QStringLiteral("2/2 inch")})},
      {"INFO", "F is the script's full file name, P the program's folder ending in /",
       "CARDS=1\n[f]=INFO(F)\n[p]=INFO(P)\nLOG=1,,file [f]\nLOG=1,,program [p]<\n",
       [](const TClaimRun& r) {
         // The folder and the script's name belong to the run, so the expected path is put
         // together from them. The separator is a forward slash on every platform, which is how
         // the program has to write it.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("file ") + r.folder + u'/' + r.stem + QStringLiteral(".voz")))
             << r.Log();
         // The script writes < straight after the label, so the text /< shows that the folder ends
         // in a slash, without the test having to know where the program is.
         EXPECT_TRUE(r.Logged(QStringLiteral("/<"))) << r.Log();
       }},
      {"INFO", "S is the script's name without folder and extension", "CARDS=1\n[s]=INFO(S)\nLOG=1,,name [s]\n",
       [](const TClaimRun& r) { EXPECT_TRUE(r.LoggedLine(QStringLiteral("name ") + r.stem)) << r.Log(); }},
      // ---- INFOFIELDS ----
      {"INFOFIELDS",
       "names are compared without regard to case; a missing file adds none and reports nothing",
       "CARDS=3\n[f]=INFOFIELDS(a.csv,b.csv|nofile.csv)\nLOG=1-3,,Card {§}: [f]\n",
       [](const TClaimRun& r) {
         // The columns are Name and Cost, then cost and Type. The second cost counts as a repeat
         // and the first spelling stays, which leaves three names for three cards. ClaimLogsLines
         // returns a check, so it is called here at once with the run.
         ClaimLogsLines(
             {QStringLiteral("Card 1: Name"), QStringLiteral("Card 2: Cost"), QStringLiteral("Card 3: Type")})(r);
         // The search is for the file's name rather than for a message, so a report in any wording
         // that quotes the name would fail the claim.
         EXPECT_FALSE(r.Logged(QStringLiteral("nofile"))) << r.Log();
       },
       {{QStringLiteral("a.csv"), "Name,Cost\nOrc,2\n"}, {QStringLiteral("b.csv"), "cost,Type\n2,Beast\n"}}},
      // ---- INFOFILE ----
      {"INFOFILE",
       "flags are read in upper case",
       "CARDS=1\n[f]=INFOFILE(e-w,a.csv)\nLOG=1,,file [f]\n",
       ClaimLogsLines({QStringLiteral("file 1-0")}),
       {{QStringLiteral("a.csv"), names}}},
      // ---- INFOSHEETS ----
      {"INFOSHEETS",
       "a missing file, or one that is no workbook, gives an empty result",
       "CARDS=1\n[s]=INFOSHEETS(nofile.xlsx)\n[t]=INFOSHEETS(a.csv)\nLOG=1,,sheets <[s]> <[t]>\n",
       ClaimLogsLines({QStringLiteral("sheets <> <>")}),
       {{QStringLiteral("a.csv"), names}}},
      // ---- JOIN ----
      {"JOIN", "with a single parameter the text comes back unchanged",
       "CARDS=2\n[j]=JOIN(a|b)\nLOG=1-2,,Card {§}: [j]\n",
       ClaimLogsLines({QStringLiteral("Card 1: a"), QStringLiteral("Card 2: b")})},
      {"JOIN", "the shorter sequences start again from their first item",
       "CARDS=3\n[j]=JOIN(a|b|c,1|2)\nLOG=1-3,,Card {§}: [j]\n",
       ClaimLogsLines({QStringLiteral("Card 1: a1"), QStringLiteral("Card 2: b2"), QStringLiteral("Card 3: c1")})},
      // ---- LABELRANGE ----
      {"LABELRANGE", "the value left out is 1 and the offset 0",
       "CARDS=3\n[r]=LABELRANGE(1|0|1)\n[s]=LABELRANGE(1|0|1,1,0)\nLOG=1,,[r]\nLOG=1,,[s]\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.log.count(QStringLiteral("1,3")), 2) << r.Log(); }},
      {"LABELRANGE", "the offset is added to every card number", "CARDS=3\n[r]=LABELRANGE(1|0|1,1,10)\nLOG=1,,[r]\n",
       ClaimLogsLines({QStringLiteral("11,13")})},
      {"LABELRANGE", "no match gives -1", "CARDS=3\n[r]=LABELRANGE(a|b|c,d)\nLOG=1,,[r]\n",
       ClaimLogsLines({QStringLiteral("-1")})},
      {"LABELRANGE", "with equal, * is a wildcard and case is ignored",
       "CARDS=3\n[r]=LABELRANGE(Beast|bear|Golem,BE*)\nLOG=1,,[r]\n", ClaimLogsLines({QStringLiteral("1,2")})},
      {"LABELRANGE", "with equal, ? stands for one character",
       "CARDS=3\n[r]=LABELRANGE(bad|bead|BID,B?D)\nLOG=1,,[r]\n", ClaimLogsLines({QStringLiteral("1,3")})},
      {"LABELRANGE", "numbers are compared as numbers", "CARDS=3\n[r]=LABELRANGE(2.50|3|10,>=2.5)\nLOG=1,,[r]\n",
       ClaimLogsLines({QStringLiteral("1,2,3")})},
      {"LABELRANGE", "texts are ordered by character codes", "CARDS=3\n[r]=LABELRANGE(b|B|c,>a)\nLOG=1,,[r]\n",
       ClaimLogsLines({QStringLiteral("1,3")})},
      {"LABELRANGE", "during a build the whole deck is scanned, repeating the sequence",
       "CARDS=4\nRECTANGLE=LABELRANGE(1|0),0,0,100%,100%,#C0392B,#C0392B\n",
       [](const TClaimRun& r) {
         // The value left out is 1, so the sequence 1|0 matches at its first item. Over four cards
         // it reads 1, 0, 1, 0, and the rectangle belongs on cards 1 and 3.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log();
         EXPECT_NE(ClaimPixel(r.Card(2), 0.5, 0.5), kClaimRed) << r.Log();
         // This card proves the repetition: the sequence has two items, so without starting again
         // it would match on card 1 alone.
         EXPECT_EQ(ClaimPixel(r.Card(3), 0.5, 0.5), kClaimRed) << r.Log();
         EXPECT_NE(ClaimPixel(r.Card(4), 0.5, 0.5), kClaimRed) << r.Log();
       }},
      // ---- LABELSTRING ----
      {"LABELSTRING", "the number left out joins all items into one text",
       "CARDS=1\n[s]=LABELSTRING(a|b|c)\n[t]=LABELSTRING(a|b|c,0)\nLOG=1,,[s] [t]\n",
       ClaimLogsLines({QStringLiteral("abc abc")})},
      {"LABELSTRING", "a number that is not whole is a wrong function", "CARDS=1\n[s]=LABELSTRING(a|b,x)\n",
       [](const TClaimRun& r) {
         // The match ends at the colon, before the program's own explanation. The quoted form must
         // agree with the program's text to the letter, including the braces that mark the number
         // as optional.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong function <LABELSTRING(sequence{, number})> : "))) << r.Log();
       }},
      // ---- LABELSUB ----
      {"LABELSUB", "a position past the end starts again from the first item",
       "CARDS=2\n[s]=LABELSUB(a|b|c,4-5)\nLOG=1-2,,Card {§}: [s]\n",
       ClaimLogsLines({QStringLiteral("Card 1: a"), QStringLiteral("Card 2: b")})},
      {"LABELSUB", "positions of 0 or below add nothing", "CARDS=1\n[s]=LABELSUB(a|b|c,\"0,2\")\nLOG=1,,got [s]\n",
       ClaimLogsLines({QStringLiteral("got b")})},
      // ---- LENGTH ----
      {"LENGTH", "blanks around the whole parameter are removed first, those inside kept",
       "CARDS=2\n[n]=LENGTH(  ab |c  )\nLOG=1-2,,Card {§}: [n]\n",
       ClaimLogsLines({QStringLiteral("Card 1: 3"), QStringLiteral("Card 2: 1")})},
  };
}

}  // namespace

// The whole table is one test, so a failure is traced by the log that the checks print and not by
// the test's name. The checks use EXPECT for most findings, which lets the remaining claims still
// report.
TEST(PagesIlClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("pages_il_claims"));
  // The card line is put in front of the claims' main scripts, which is why they give no CARDSIZE.
  // The scripts run by IMAGECREATE, such as badge.voz, are decks of their own and state their size
  // themselves.
  QList<TClaim> claims = ClaimsAfter(kPagesIlCard, PagesIlClaims());
  CheckClaims(claims, work);
}
