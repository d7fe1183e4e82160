// What the pages of ELSE, ENDLAYER, ENDSEQUENCE, AUTORANGE, COMPARE,
// ENVIRONMENT and their neighbours say about the edges of their parameters,
// checked against the program: each claim is a small script, all built in
// one run of the program, whose log and cards are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// Each text is a whole line of the log and none of the others is.
std::function<void(const TClaimRun&)> Edges4LogsOnly(const QStringList& logged, const QStringList& absent) {
  // The lists are captured by value because the check runs long after this function has returned,
  // once the claims have been collected and the program has built their scripts.
  return [logged, absent](const TClaimRun& r) {
    // EXPECT rather than ASSERT, so one run names all the missing lines. The line and the whole
    // log go into the message, since a failure can't be understood without the program's own
    // words.
    for (const QString& line : logged) EXPECT_TRUE(r.LoggedLine(line)) << line.toStdString() << r.Log();
    // Only the lines listed here are ruled out; other lines in the log do not fail the claim. A
    // claim that says a branch is not taken must therefore list the line that branch would have
    // logged, as the ELSE claim does with b1, b2 and c3.
    for (const QString& line : absent) EXPECT_FALSE(r.LoggedLine(line)) << line.toStdString() << r.Log();
  };
}

// The script was refused: a wrong call of the function named, nothing built.
std::function<void(const TClaimRun&)> Edges4WrongCall(const QString& call) {
  // Callers pass a plain literal such as "AUTORANGE", which turns into a temporary QString. The
  // copy in the capture keeps the name alive until the check is called.
  return [call](const TClaimRun& r) {
    // The text is left open after the function's name, so it matches whatever arguments the
    // message goes on to show. For AUTORANGE the wrong call is the second one: the block of 99999
    // cards ends at card 99999, and two more would end at 100001, one past the last card allowed.
    EXPECT_TRUE(r.Logged(QStringLiteral("Wrong function <") + call)) << r.Log();
    // The message alone would not prove the refusal, since a script may log an error and still
    // draw its cards. A null picture of card 1 shows that nothing was built.
    EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
  };
}

// The help pages' workbook of three cards, whose first row's text holds a
// bold word, a red word, a line break and a tab, beside a script.
TClaimFiles Edges4Workbook() {
  // The workbook is read from the help pages' own media and given to the script as cards.xlsx, the
  // name its LINK line uses. The texts expected by the LINKFONT, LINKNEW and LINKTAB claims come
  // from its first row, so editing that workbook changes what these claims must expect.
  return {{QStringLiteral("cards.xlsx"),
           ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/LINKCOLOR-cards.xlsx")))}};
}

// The lines that print the cards PRINT=COMPARE chooses on a page of 21 cm,
// cards of 2 cm side by side, saved as page_1.png.
const QString kEdges4Compared = QStringLiteral(
    "PRINT=COMPARE\nPAGE=21,29.7,PORTRAIT\nMARGINS=0,0,0,0\nGAP=0,0\nSAVEPAGES=page.png\n"
    "RECTANGLE=1-2,0,0,100%,100%,#C0392B,#C0392B,0\nRECTANGLE=2,0,0,100%,100%,#2E86C1,#2E86C1,0\n");

// The colours of the first three places of the page PRINT=COMPARE saved.
QList<QRgb> Edges4PagePlaces(const TClaimRun& r) {
  // SAVEPAGES=page.png gives the base name, and the page's number is added to it. Two cards of 2
  // cm fit easily on the first page, so no other page is read.
  const QImage page = r.Picture(QStringLiteral("page_1.png"));
  // Without margins or gaps the cards lie at 0-2, 2-4 and 4-6 cm. On a page 21 cm wide the three
  // points are at 1.05, 3.15 and 5.25 cm, near the middle of each place, and 0.02 of 29.7 cm is
  // about 0.6 cm down, inside the first row. Changing PAGE, MARGINS, GAP or the card size moves
  // the cards away from these points.
  return {ClaimPixel(page, 0.05, 0.02), ClaimPixel(page, 0.15, 0.02), ClaimPixel(page, 0.25, 0.02)};
}

// The page's picture of 4 by 4 pixels, red with white pixels on its
// diagonal inside, as the lines of an IMAGEENC block.
const QString kEdges4RedPng = QStringLiteral(
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAMAAACeL25MAAAABlBMVEXAOSv///9vM3OhAAAAD0lEQVQI12NgAANGJJIBAAAoAAOM\n"
    "ZvJ4AAAAAElFTkSuQmCC\n");

// Each script follows kClaimSmallCard.
QList<TClaim> Edges4Claims() {
  // The other versions that the COMPARE scripts name. old1.voz has one card, red like card 1 of
  // the new deck, so card 1 is unchanged and card 2 has no counterpart. bad.voz has a RECTANGLE
  // that stops before its width and height, which keeps it from being built. Both carry their own
  // CARDSIZE, since they are separate scripts.
  const TClaimFiles oldScripts = {
      {QStringLiteral("old1.voz"),
       QByteArray("CARDSIZE=2,2\nDPI=50\nBORDER=NONE\nCARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\n")},
      {QStringLiteral("bad.voz"), QByteArray("CARDSIZE=2,2\nCARDS=1\nRECTANGLE=1,0,0\n")}};
  // Each entry gives the page, what it says, the script, the check of its run and, where needed,
  // the files put beside the script. In the ELSE script {§} is the card's number: card 1 meets the
  // IF and logs a1, card 2 meets the ELSEIF and logs e2, card 3 falls to the first ELSE and logs
  // b3. The second ELSE turns the choice round, so cards 1 and 2 log c1 and c2 and card 3 does
  // not. The ELSE after ENDIF has no block to act on, so all three cards log their d line.
  return {
      // ---- ELSE ----
      {"ELSE",
       "anything after ELSE= is ignored; a second ELSE takes the cards where the IF or an ELSEIF condition held; "
       "an ELSE outside an IF block changes nothing",
       "CARDS=3\nIF={§}=1\nLOG=1-3,,a{§}\nELSEIF={§}=2\nLOG=1-3,,e{§}\nELSE=x\nLOG=1-3,,b{§}\nELSE\n"
       "LOG=1-3,,c{§}\nENDIF\nELSE\nLOG=1-3,,d{§}\n",
       Edges4LogsOnly({QStringLiteral("a1"), QStringLiteral("e2"), QStringLiteral("b3"), QStringLiteral("c1"),
                       QStringLiteral("c2"), QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("d3")},
                      {QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("c3"), QStringLiteral("a2"),
                       QStringLiteral("e3")})},
      // ---- ENDLAYER ----
      {"ENDLAYER", "anything after ENDLAYER= is ignored: the line closes the layer, which is laid onto the card",
       "CARDS=1\nLAYER=100\nRECTANGLE=1,0.5,0.5,1,1,#C0392B,#C0392B,0\nENDLAYER=x\n",
       [](const TClaimRun& r) {
         // The square lies from 0.5 to 1.5 cm on the 2 cm card, so the middle is red only if the
         // layer that holds it was laid onto the card.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log();
         // The warning for an ENDLAYER that closes nothing reads "ENDLAYER without LAYER"; its
         // absence shows that ENDLAYER=x was matched with the open LAYER.
         EXPECT_FALSE(r.Logged(QStringLiteral("without"))) << r.Log();
       }},
      // ---- ENDSEQUENCE ----
      {"ENDSEQUENCE", "a line holding | gives several values, blanks around a line are cut, an empty line is skipped",
       "CARDS=4\nSEQUENCE=M\na|b\n\n   c   \nENDSEQUENCE\nLOG=1-4,,{§}<[M]>\n",
       ClaimLogsLines(
           {QStringLiteral("1<a>"), QStringLiteral("2<b>"), QStringLiteral("3<c>"), QStringLiteral("4<a>")})},
      {"ENDSEQUENCE", "the closing line may be written in small letters",
       "CARDS=1\nSEQUENCE=M\na\nendsequence\nLOG=1,,<[M]>\n", ClaimLogsLines({QStringLiteral("<a>")})},
      {"ENDSEQUENCE", "ENDSEQUENCE= does not close the block", "CARDS=1\nSEQUENCE=M\na\nENDSEQUENCE=\nLOG=1,,<[M]>\n",
       [](const TClaimRun& r) {
         // With the "=" the line is not seen as the closing one, so the block runs on to the end
         // of the script, past the LOG line, and the missing keyword is reported.
         EXPECT_TRUE(r.Logged(QStringLiteral("SEQUENCE closing keyword <ENDSEQUENCE> not found"))) << r.Log();
         // An unclosed block stops the whole script, not just the label it should have filled.
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
       }},
      // ---- AUTORANGE ----
      {"AUTORANGE", "a block may end at card 100000; a decimal number is given back as written",
       "CARDS=1\n[a]=AUTORANGE(-100000)\n[b]=AUTORANGE(1.5)\nLOG=1,,<[a]> <[b]>\n",
       ClaimLogsLines({QStringLiteral("<1-100000> <1.5>")})},
      {"AUTORANGE", "a block that would end beyond card 100000 makes the call wrong and the script is not built",
       "CARDS=1\n[a]=AUTORANGE(-99999)\n[b]=AUTORANGE(2)\nLOG=1,,<[b]>\n", Edges4WrongCall("AUTORANGE")},
      // ---- COMPARE ----
      {"COMPARE", "a card the other version does not have counts as changed",
       "CARDS=2\nCOMPARE=old1.voz\n" + kEdges4Compared,
       [](const TClaimRun& r) {
         // Card 1 is the same red card in both scripts, so only card 2, which old1.voz lacks, is
         // left to print.
         EXPECT_TRUE(r.Logged(QStringLiteral("COMPARE: printing range 2"))) << r.Log();
         // The chosen card takes the first place on the page, not the place it would have in the
         // whole deck. Blue comes first, and the next two places show bare paper.
         EXPECT_EQ(Edges4PagePlaces(r), (QList<QRgb>{kClaimBlue, kClaimWhite, kClaimWhite})) << r.Log();
       },
       oldScripts},
      {"COMPARE", "a name in double quotes is found", "CARDS=2\nCOMPARE=\"old1.voz\"\n" + kEdges4Compared,
       [](const TClaimRun& r) {
         // Had the quotes stayed in the name, the script would have been reported as not found.
         EXPECT_FALSE(r.Logged(QStringLiteral("not found"))) << r.Log();
         // The page must be the same as without quotes. This tells a real comparison from the
         // fallback, which prints the whole deck and would put the red card first.
         EXPECT_EQ(Edges4PagePlaces(r), (QList<QRgb>{kClaimBlue, kClaimWhite, kClaimWhite})) << r.Log();
       },
       oldScripts},
      {"COMPARE", "another script that cannot be built is an error, and the whole deck is printed",
       "CARDS=2\nCOMPARE=bad.voz\n" + kEdges4Compared,
       [](const TClaimRun& r) {
         // Only the start of the message is compared, up to the bracket that opens the name.
         EXPECT_TRUE(r.Logged(QStringLiteral("COMPARE: the copy rendering <"))) << r.Log();
         // With nothing to compare against, both cards are printed: card 1 is red, card 2 blue,
         // and the third place stays empty because the deck has two cards.
         EXPECT_EQ(Edges4PagePlaces(r), (QList<QRgb>{kClaimRed, kClaimBlue, kClaimWhite})) << r.Log();
       },
       oldScripts},
      {"COMPARE", "a script not found is reported, an empty name too, and the whole deck is printed",
       "CARDS=2\nCOMPARE=\n" + kEdges4Compared,
       [](const TClaimRun& r) {
         // The name follows the colon in this message. Here it is empty, so the text ends with the
         // blank.
         EXPECT_TRUE(r.Logged(QStringLiteral("Plyvane script not found: "))) << r.Log();
         // The same page as for a script that cannot be built: either failure of COMPARE leads to
         // printing the whole deck rather than no card.
         EXPECT_EQ(Edges4PagePlaces(r), (QList<QRgb>{kClaimRed, kClaimBlue, kClaimWhite})) << r.Log();
       }},
      // ---- ENVIRONMENT ----
      {"ENVIRONMENT", "a call with nothing in it is a wrong call, and the script is not built",
       "CARDS=1\n[a]=ENVIRONMENT()\nLOG=1,,<[a]>\n", Edges4WrongCall("ENVIRONMENT")},
      {"ENVIRONMENT", "double quotes around the name are taken off",
       "CARDS=1\n[a]=ENVIRONMENT(\"EDGES4_VARIABLE\")\nLOG=1,,<[a]>\n", ClaimLogsLines({QStringLiteral("<set>")})},
      // ---- IMAGEENC ----
      {"IMAGEENC", "a name in double quotes is taken",
       "CARDS=1\nIMAGEENC=\"red.png\"\n" + kEdges4RedPng +
           "ENDIMAGEENC\nIMAGEFILTER=NEAREST\n"
           "IMAGE=1,red.png,0,0,100%,100%\n",
       ClaimCardPixels({{1, 65, 35, kClaimRed}})},
      {"IMAGEENC", "a name holding ../ is refused", "CARDS=1\nIMAGEENC=../red.png\n" + kEdges4RedPng + "ENDIMAGEENC\n",
       [](const TClaimRun& r) {
         // The name is expected in the message exactly as written in the script, with its ../
         // still there.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid IMAGEENC file name <../red.png>"))) << r.Log();
         // A refused name ends the build; the block is not merely left out.
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
       }},
      {"IMAGEENC", "an empty name is a wrong directive", "CARDS=1\nIMAGEENC=\n" + kEdges4RedPng + "ENDIMAGEENC\n",
       [](const TClaimRun& r) {
         // The brackets of this message hold the directive's general form, as in
         // <LINKSEP=separator>, not the line of the script. Stopping at the "=" keeps the check
         // free of the wording of the parameters.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <IMAGEENC="))) << r.Log();
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
       }},
      {"IMAGEENC",
       "of two blocks of one name every line uses the last; a block that is no picture gives a corrupted one",
       "CARDS=2\nIMAGEENC=a.png\naGVsbG8=\nENDIMAGEENC\nIMAGEFILTER=NEAREST\nIMAGE=1,a.png,0,0,100%,100%\n"
       "IMAGEENC=a.png\n" +
           kEdges4RedPng +
           "ENDIMAGEENC\nIMAGEENC=b.png\n\nENDIMAGEENC\n"
           "IMAGE=2,b.png,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         // The IMAGE line stands between the two blocks named a.png, so red here shows that even a
         // line above the last block gets its picture. At 0.65 and 0.35 of a 4 by 4 picture the
         // point falls in column 2, row 1, counted from 0, which is off the white diagonal.
         // NEAREST keeps the enlarged pixels from mixing their colours.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.65, 0.35), kClaimRed) << r.Log();
         // The block of b.png holds only an empty line, so card 2 asks for a picture that cannot
         // be read.
         EXPECT_TRUE(r.Logged(QStringLiteral("Image corrupted"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("a.png> corrupted"))) << r.Log();
       }},
      // ---- LENGTH ----
      {"LENGTH", "double quotes around the whole parameter are taken off, then the blanks",
       "CARDS=1\n[a]=LENGTH(\" x \")\nLOG=1,,<[a]>\n", ClaimLogsLines({QStringLiteral("<1>")})},
      {"LENGTH", "an empty call is wrong", "CARDS=1\n[a]=LENGTH()\nLOG=1,,<[a]>\n", Edges4WrongCall("LENGTH")},
      {"LENGTH", "a comma outside double quotes makes the call wrong", "CARDS=1\n[a]=LENGTH(a,b)\nLOG=1,,<[a]>\n",
       Edges4WrongCall("LENGTH")},
      // ---- LINKCSV ----
      {"LINKCSV",
       "the word may be in small letters; a byte that is not UTF-8 comes as &#xFFFD;",
       "LINKCSV=utf8\nLINK=latin.csv\nLOG=1,,b <[Name]>\n",
       ClaimLogsLines({QStringLiteral("b <Cr&#xFFFD;me>")}),
       {{QStringLiteral("latin.csv"), QByteArray("Name\nCr\xE8me\n")}}},
      {"LINKCSV", "UTF-8 written with a hyphen is a wrong directive", "CARDS=1\nLINKCSV=UTF-8\n",
       [](const TClaimRun& r) {
         // The word without the hyphen is accepted in the claim above, even in small letters, so
         // it is the hyphen that makes this line wrong.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <LINKCSV="))) << r.Log();
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
       }},
      // ---- LINKFONT ----
      {"LINKFONT", "ON in small letters writes the tags; another word is reported and the option keeps its value",
       "LINKFONT=on\nLINKFONT=yes\nLINK=cards.xlsx\nLOG=1,,a <[Text]>\n",
       ClaimLogsParts({QStringLiteral("Invalid LINKFONT switch value <yes>, only ON/OFF are accepted"),
                       QStringLiteral("a <Deals <b>2</b> <#C0392B>fire</#C0392B> damage.")}),
       Edges4Workbook()},
      {"LINKFONT", "it does not act on the LINK lines above it", "LINK=cards.xlsx\nLINKFONT=ON\nLOG=1,,a <[Text]>\n",
       ClaimLogsParts({QStringLiteral("a <Deals <b>2</b> fire damage.")}), Edges4Workbook()},
      // ---- LINKNEW ----
      {"LINKNEW", "double quotes are kept as part of the text", "LINKNEW=\" \"\nLINK=cards.xlsx\nLOG=1,,a <[Text]>\n",
       ClaimLogsParts({QStringLiteral("a <Deals <b>2</b> fire damage.\" \"Then")}), Edges4Workbook()},
      {"LINKNEW", "character codes may stand inside a text", "LINKNEW=a\\65\\b\nLINK=cards.xlsx\nLOG=1,,a <[Text]>\n",
       ClaimLogsParts({QStringLiteral("a <Deals <b>2</b> fire damage.aAbThen")}), Edges4Workbook()},
      {"LINKNEW",
       "a code of no character such as \\0\\ gives the replacement character; the text after the break is kept",
       "LINKNEW=\\0\\\nLINK=cards.xlsx\nLOG=1,,a <[Text]> end\n",
       ClaimLogsParts({QStringLiteral("a <Deals <b>2</b> fire damage.\uFFFDThen"), QStringLiteral("rest.> end")}),
       Edges4Workbook()},
      // ---- LINKTAB ----
      {"LINKTAB", "blanks around the text are cut; double quotes are kept",
       "LINKNEW=~\nLINKTAB=  /  \nLINK=cards.xlsx\nLOG=1,,a <[Text]>\nLINKTAB=\"-\"\nLINK=cards.xlsx\nLOG=1,,b "
       "<[Text]>\n",
       ClaimLogsParts({QStringLiteral("Then/rest.>"), QStringLiteral("Then\"-\"rest.>")}), Edges4Workbook()},
      // ---- RANGECOUNT ----
      {"RANGECOUNT", "a run counts either way round; any other item that is not a run counts 1, unchecked",
       "CARDS=1\n[a]=RANGECOUNT(3-1)\n[b]=RANGECOUNT(0-3)\n[c]=RANGECOUNT(\"0,-2,x,2.5\")\n"
       "LOG=1,,<[a]> <[b]> <[c]>\n",
       ClaimLogsLines({QStringLiteral("<3> <4> <4>")})},
      {"RANGECOUNT", "a range of 100000 cards is counted", "CARDS=1\n[a]=RANGECOUNT(1-100000)\nLOG=1,,<[a]>\n",
       ClaimLogsLines({QStringLiteral("<100000>")})},
      {"RANGECOUNT", "a range of more than 100000 cards makes the call wrong and the script is not built",
       "CARDS=1\n[b]=RANGECOUNT(\"1-100000,7\")\nLOG=1,,<[b]>\n",
       [](const TClaimRun& r) {
         // The range 1-100000 is still allowed by itself, as the claim above shows. The 7 brings
         // the count to 100001, one over the limit, although it names a card the run already
         // holds: repeated cards are counted again.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong function <RANGECOUNT("))) << r.Log();
         // The call gives the value of label [b], so its failure makes the labels invalid and ends
         // the run at their validation.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid labels, validation aborted"))) << r.Log();
         // The line that LOG would have written if the count had been given back in spite of the
         // limit.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("<100001>"))) << r.Log();
       }},
      // ---- SEQUENCE ----
      {"SEQUENCE",
       "a name may have brackets; SEQUENCE= empty reads label|value lines, skipping a line without the separator; "
       "MULTI=0 adds none and an empty MULTI one; TRIMVALUE=on trims; an empty SEPARATOR leaves |",
       "CARDS=2\nSEQUENCE=[M]\na\nb\nENDSEQUENCE\nSEQUENCE=\nN|x\nnobar\nMULTI=0\nN|y\nMULTI=\nTRIMVALUE=on\n"
       "SEPARATOR=\nN|  z\nENDSEQUENCE\nLOG=1-2,,{§}<[M]><[N]>\n",
       ClaimLogsLines({QStringLiteral("1<a><x>"), QStringLiteral("2<b><z>")})},
      {"SEQUENCE", "without TRIMVALUE the blanks before a value are kept",
       "CARDS=1\nSEQUENCE\nN|  z\nENDSEQUENCE\nLOG=1,,<[N]>\n", ClaimLogsLines({QStringLiteral("<  z>")})},
      // ---- UNIT ----
      {"UNIT", "a blank between number and unit, and inch written after a number, are invalid expressions",
       "CARDS=1\nRECTANGLE=1,0,0,1 cm,1,#C0392B\nRECTANGLE=1,0,0,0.2inch,1,#C0392B\n",
       ClaimLogsParts({QStringLiteral("Invalid expression <1 cm>"), QStringLiteral("Invalid expression <0.2inch>")})},
      // ---- CARDSIZE ----
      {"CARDSIZE", "a size in per cent is an invalid expression", "CARDSIZE=50%,2\nCARDS=1\n",
       ClaimLogsParts({QStringLiteral("Invalid expression <50%>")})},
      {"CARDSIZE", "a card too large at the DPI is refused", "CARDSIZE=100000,2\nCARDS=1\n",
       ClaimLogsParts(
           {QStringLiteral("The card bitmap is too large at this resolution, at most 32767 pixels a side")})},
      {"CARDSIZE", "a width of 0 is refused on its line and nothing is built", "CARDSIZE=0,2\nCARDS=1\n",
       [](const TClaimRun& r) {
         // The line number counts from the top of the built script. CARDSIZE=0,2 is the claim's
         // own first line and comes fourth, after the lines of kClaimSmallCard, so adding or
         // removing a line there changes the number expected here.
         EXPECT_TRUE(r.Logged(QStringLiteral(".voz:4: error: CARDSIZE: the card width <0> must be greater than zero")))
             << r.Log();
         // The zero width must be caught on its own line, not show up later as a complaint about a
         // picture without pixels.
         EXPECT_FALSE(r.Logged(QStringLiteral("empty image"))) << r.Log();
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
       }},
  };
}

// Claims that compare the runs of several scripts, each after kClaimSmallCard.
QList<TClaimGroup> Edges4Groups() {
  // The square covers the middle of the card and leaves white around it, so a shift or a change of
  // scale shows when two whole cards are compared.
  const QString square = QStringLiteral("RECTANGLE=1,0.5,0.5,1,1,#C0392B,#C0392B,0\n");
  // A line that uses <C>, made above <B> from it: it needs a third pass.
  const QString chain = QStringLiteral("ELLIPSE=1,<C>,#1E8449\n<C>=<B>\n<B>=0.5,0.5,1,1\n");
  // Four cards, which one page holds, each page saved as a picture,
  // with the PAGEBREAK values %1.
  const QString pages = QStringLiteral(
      "CARDSIZE=6,8.8\nCARDS=4\nDPI=10\nSAVEPAGES=page.png\nPAGEBREAK=%1\n"
      "RECTANGLE=1-4,0,0,100%,100%,#000000,#2E86C1\n");
  // A group gives several scripts and one check, which gets their runs in the order of the
  // scripts: r[0] belongs to the first. These scripts write kClaimSmallCard out themselves, apart
  // from the PAGEBREAK ones, which set a size and DPI of their own.
  return {
      {"ENDLAYER",
       "an ENDLAYER without an open LAYER is warned of and changes nothing on the card",
       {kClaimSmallCard + QStringLiteral("CARDS=1\n") + square + QStringLiteral("ENDLAYER\n"),
        kClaimSmallCard + QStringLiteral("CARDS=1\n") + square},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("ENDLAYER without LAYER closes no layer"))) << r[0].Log();
         // ASSERT is needed here: two null pictures compare as equal, so the comparison below
         // would pass if neither script had been built.
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // The two scripts differ only in the stray ENDLAYER line, so equal pictures mean that it
         // drew and removed nothing.
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log();
       }},
      {"FRAMEREC",
       "a label holding a whole number counts; an expression or a decimal is ignored without a message; of two "
       "lines the last counts",
       {kClaimSmallCard + QStringLiteral("CARDS=1\n[n]=3\nFRAMEREC=[n]\n") + chain,
        kClaimSmallCard + QStringLiteral("CARDS=1\nFRAMEREC={1+2}\n") + chain,
        kClaimSmallCard + QStringLiteral("CARDS=1\nFRAMEREC=3.5\n") + chain,
        kClaimSmallCard + QStringLiteral("CARDS=1\nFRAMEREC=3\nFRAMEREC=2\n") + chain},
       [](const QList<TClaimRun>& r) {
         // The first pass reaches <B> last, the second can then make <C> from it, and the third
         // can at last draw the ellipse that uses <C>. Green in the middle shows that the label's
         // 3 was taken as the number of passes.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.5), kClaimGreen) << r[0].Log();
         // The other three runs must stop short of the third pass: {1+2} and 3.5 are ignored, and
         // in the last script the 2 replaces the 3 above it. The ellipse is then never drawn.
         for (int n = 1; n < 4; ++n) {
           EXPECT_EQ(ClaimPixel(r[n].Card(1), 0.5, 0.5), kClaimWhite) << r[n].Log();
           // The directive's name must not appear at all, which shows that a value it cannot use
           // is passed over in silence.
           EXPECT_FALSE(r[n].Logged(QStringLiteral("FRAMEREC"))) << r[n].Log();
         }
       }},
      {"PAGEBREAK",
       "a shorter sequence starts again from its first value; capitals and blanks around a value count",
       {pages.arg(QStringLiteral("A|B")), pages.arg(QStringLiteral("a|A|a|A")), pages.arg(QStringLiteral("A|A |A|A")),
        pages.arg(QStringLiteral("A|A|A|A"))},
       [](const QList<TClaimRun>& r) {
         // The number of pages each script made, taken from the page pictures it saved.
         QList<int> counts;
         for (const TClaimRun& run : r) counts << int(run.OtherFiles().filter(QStringLiteral("page_")).size());
         // One page has room for all four cards, so each further page comes from a change of
         // value. A|B repeats as A, B, A, B and breaks before every card, giving 4; a|A|a|A gives
         // 4 because case counts; "A |" differs from A on both sides, giving 3; four equal values
         // give 1.
         EXPECT_EQ(counts, (QList<int>{4, 4, 3, 1})) << r[0].Log();
       }},
      {"UNIT",
       "UNIT=IN is refused and left out: the lengths stay in centimetres",
       {kClaimSmallCard + QStringLiteral("UNIT=IN\nCARDS=1\n") + square,
        kClaimSmallCard + QStringLiteral("CARDS=1\n") + square},
       [](const QList<TClaimRun>& r) {
         // The message lists the accepted words, INCH among them, so it is the spelling IN that is
         // refused.
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Invalid unit <IN>, only CM/MM/INCH/PX are accepted"))) << r[0].Log();
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         // If IN had been taken as inches, the square would start at 1.27 cm and be 2.54 cm wide,
         // and the cards would differ.
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log();
       }},
  };
}

}  // namespace

TEST(Edges4Claims, WhatThePagesSay) {
  // This must come before the scripts are run, because a program gets its environment when it is
  // started. The value is what the ENVIRONMENT claim expects to read back as <set>.
  qputenv("EDGES4_VARIABLE", "set");
  // ClaimsAfter puts kClaimSmallCard before each script, so a claim states only the lines it is
  // about and may still set its own CARDSIZE further down.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Edges4Claims()), FreshScratchFolder(QStringLiteral("edges4_claims")));
}

TEST(Edges4Claims, WhatThePagesSayOfSeveralScripts) {
  // The scripts go in as they are, without ClaimsAfter, since each group has already composed its
  // scripts in full. The folder differs from the one above, so the two tests cannot read each
  // other's pictures.
  CheckClaimGroups(Edges4Groups(), FreshScratchFolder(QStringLiteral("edges4_groups")));
}
