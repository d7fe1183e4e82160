// What the pages of the control lines (SELECT, CASE, CASEELSE, ENDSELECT,
// IF, ELSEIF, NEXT), ENDIMAGEENC and the pages after them say about their
// edges: an empty or left-out value, a word without an operator, a `|`
// sequence, text beside a label, a line with "=" where none is taken, a
// block line outside its block. Each is a small script, all built in one run
// of the program, whose log and cards are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Four cards whose label [v] holds 1 to 4.
const QString kEdges5Four = QStringLiteral("CARDS=4\n[v]=1|2|3|4\n");
// A red card, drawn where a branch is taken.
const QString kEdges5Red = QStringLiteral("RECTANGLE=1-4,0,0,100%,100%,#C0392B,#C0392B,0\n");

// Each card in turn is red (true) or white (false) in its middle, and no
// line was refused.
std::function<void(const TClaimRun&)> Edges5RedCards(const QList<bool>& red) {
  // The list is copied into the check, which is called only after the scripts have been built. Its
  // length decides how many cards are looked at.
  return [red](const TClaimRun& r) {
    QList<TClaimCardPixel> pixels;
    // Cards are numbered from 1 and the list from 0, hence red[n - 1]. For {false, true, false,
    // true} the middles of cards 2 and 4 must be red and those of cards 1 and 3 white.
    for (int n = 1; n <= int(red.size()); ++n) pixels.append({n, 50, 50, red[n - 1] ? kClaimRed : kClaimWhite});
    // ClaimCardPixels gives back a check of its own, which is called at once on this run; the
    // RANGE and LINKMULTI claims combine checks in the same way.
    ClaimCardPixels(pixels)(r);
    // A white card may mean that the branch was not taken, but also that a line was refused and
    // nothing was drawn. Asking for a log without the word "error" rules out the second.
    EXPECT_TRUE(r.log.filter(QStringLiteral("error")).isEmpty()) << r.Log();
  };
}

// The four cards after a SELECT on `value` with one CASE line.
QString Edges5Case(const QString& select, const QString& caseLine) {
  // Both parameters are whole lines and may hold more than one: "[e]=1||3|\nSELECT=[e]" first
  // makes the label, whose second and fourth items are empty. Two of these blocks joined in one
  // script draw on the same four cards, so a card is red if either block takes it: CASE==>4 takes
  // card 4 and CASE==<1 card 1. After "CASE=1\nCASE=" the red rectangle belongs to the second CASE
  // only.
  return kEdges5Four + select + QStringLiteral("\n") + caseLine + QStringLiteral("\n") + kEdges5Red +
         QStringLiteral("ENDSELECT\n");
}

// The four cards after an IF line whose condition is given.
QString Edges5If(const QString& condition) {
  // Two of these blocks may be joined as well, a card being red if either condition holds. In
  // [v]+1 the text joins only the last item, so the values are 1, 2, 3 and 4+1: "=2" takes card 2,
  // and "=4" takes none, not even card 4. With AND bound first, ([v]=1)_OR_([v]=2)_AND_([v]=3)
  // leaves card 1; with OR first no card would be red.
  return kEdges5Four + QStringLiteral("IF=") + condition + QStringLiteral("\n") + kEdges5Red +
         QStringLiteral("ENDIF\n");
}

// A linked file of four rows whose Copies cells are 2, 0, -1 and x, and the
// line that logs each card's number and name.
const TClaimFiles kEdges5Rows = {
    {QStringLiteral("media/rows.csv"), QByteArray("Name,Cost,Copies\nAx,1,2\nBo,3,0\nCy,10,-1\nDu,abc,x\n")},
    {QStringLiteral("media/blank.csv"), QByteArray("Name Cost\nAx 1\n")}};
// The linked rows decide how many cards there are, so the number before each name shows how many
// cards the rows before it made. With LINKMULTI=copies, Ax makes cards 1 and 2, Bo and Cy none,
// and Du, whose cell is no number, card 3. With Copies|2 the rows take the items in turn: Ax makes
// one card, Bo makes cards 2 and 3, and Cy is card 4.
const QString kEdges5Log = QStringLiteral("LOG=1-4,,{§}:[Name]\n");

// Each script follows kClaimSmallCard.
QList<TClaim> Edges5Claims() {
  // The claims that read media/rows.csv or media/blank.csv name no files, since the test below
  // gives those to every script. In the first script card 1 meets CASE=1 and turns green, and the
  // others turn blue in the first CASEELSE. The second CASEELSE would paint them red over the
  // blue, so blue cards show that it was not taken.
  return {
      // ---- CASEELSE ----
      {"CASEELSE", "a second CASEELSE in the block is never taken",
       kEdges5Four +
           "SELECT=[v]\nCASE=1\nRECTANGLE=1-4,0,0,100%,100%,#1E8449,#1E8449,0\nCASEELSE\n"
           "RECTANGLE=1-4,0,0,100%,100%,#2E86C1,#2E86C1,0\nCASEELSE\n" +
           kEdges5Red + "ENDSELECT\n",
       ClaimCardPixels({{1, 50, 50, kClaimGreen}, {2, 50, 50, kClaimBlue}, {4, 50, 50, kClaimBlue}})},
      {"CASEELSE", "outside a SELECT block the line is passed over: the lines after it are used on every card",
       kEdges5Four + "CASEELSE\n" + kEdges5Red, Edges5RedCards({true, true, true, true})},
      // ---- CASE ----
      {"CASE", "an empty CASE matches an empty SELECT value only", Edges5Case("[e]=1||3|\nSELECT=[e]", "CASE="),
       Edges5RedCards({false, true, false, true})},
      {"CASE",
       "=> and =< are read as >= and <=", Edges5Case("SELECT=[v]", "CASE==>4") + Edges5Case("SELECT=[v]", "CASE==<1"),
       Edges5RedCards({true, false, false, true})},
      {"CASE", "a | sequence gives each card its own item", Edges5Case("SELECT=[v]", "CASE=1|3|2|4"),
       Edges5RedCards({true, false, false, true})},
      // ---- SELECT ----
      {"SELECT", "left out, only an empty CASE matches", Edges5Case("SELECT", "CASE=1\nCASE="),
       Edges5RedCards({true, true, true, true})},
      {"SELECT", "left out, a CASE with a value does not match", Edges5Case("SELECT", "CASE=1"),
       Edges5RedCards({false, false, false, false})},
      {"SELECT", "a | sequence gives each card its own item", Edges5Case("SELECT=2|2|3|4", "CASE=2"),
       Edges5RedCards({true, true, false, false})},
      // ---- ENDSELECT ----
      {"ENDSELECT", "blocks may be nested; the lines after the inner ENDSELECT stay in the outer branch",
       kEdges5Four + "SELECT=[v]\nCASE=>1\nSELECT=[v]\nCASE=2\nENDSELECT\n" + kEdges5Red + "ENDSELECT\n",
       Edges5RedCards({false, true, true, true})},
      // ---- IF ----
      {"IF", "an empty condition, or a value without an operator, never holds", Edges5If("") + Edges5If("[v]"),
       Edges5RedCards({false, false, false, false})},
      {"IF", "=> and =< are read as >= and <=", Edges5If("[v]=>4") + Edges5If("[v]=<1"),
       Edges5RedCards({true, false, false, true})},
      {"IF", "AND binds before OR", Edges5If("([v]=1)_OR_([v]=2)_AND_([v]=3)"),
       Edges5RedCards({true, false, false, false})},
      {"IF", "without the parentheses two comparisons are one comparison of texts, which does not hold",
       Edges5If("1=1_OR_2=2"), Edges5RedCards({false, false, false, false})},
      {"IF", "text beside a sequence label joins only the item at that end", Edges5If("[v]+1=2") + Edges5If("[v]+1=4"),
       Edges5RedCards({false, true, false, false})},
      // ---- ELSEIF ----
      {"ELSEIF", "an empty condition, or a value without an operator, never holds",
       kEdges5Four + "IF=[v]=9\nELSEIF=\n" + kEdges5Red + "ELSEIF=[v]\n" + kEdges5Red + "ENDIF\n",
       Edges5RedCards({false, false, false, false})},
      {"ELSEIF", "outside an IF block it is passed over", kEdges5Four + "ELSEIF=[v]=9\n" + kEdges5Red,
       Edges5RedCards({true, true, true, true})},
      {"ELSEIF", "=> is read as >=; without parentheses two comparisons do not hold",
       kEdges5Four + "IF=[v]=9\nELSEIF=[v]=>3\n" + kEdges5Red + "ENDIF\nIF=[v]=9\nELSEIF=1=1_OR_2=2\n" + kEdges5Red +
           "ENDIF\n",
       Edges5RedCards({false, false, true, true})},
      // ---- NEXT ----
      {"NEXT", "NEXT= with anything after it is refused and the deck is not valid, as without the NEXT",
       "CARDS=1\nFOR=A,1,3\nLOG=1,,A={A}\nNEXT=x\nLOG=1,,after\n",
       [](const TClaimRun& r) {
         // NEXT takes no parameter, so the form shown in the message is the bare word and can be
         // compared with its closing bracket.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <NEXT>"))) << r.Log();
         // This would be the line of the loop's first turn. The LOG stands above the wrong NEXT
         // and is correct in itself, yet must not run, because the loop has no valid end.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("A=1"))) << r.Log();
         // The line below the loop is not reached either: the whole deck is refused, not only the
         // loop.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("after"))) << r.Log();
       }},
      // ---- ENDIMAGEENC ----
      {"ENDIMAGEENC", "ENDIMAGEENC= does not end the block", "CARDS=1\nIMAGEENC=a.png\niVBORw0KGgo=\nENDIMAGEENC=\n",
       ClaimLogsParts({QStringLiteral("IMAGEENC closing keyword <ENDIMAGEENC> not found")})},
      // ---- FRAME ----
      {"FRAME", "a letter on the FRAME line splits its cells in either case",
       "CARDS=1\nFRAME=a\nAA\nBB\nENDFRAME\nCIRCLE=1,<A>,#C0392B,#C0392B\n",
       ClaimCardPixels({{1, 20, 25, kClaimRed}, {1, 80, 25, kClaimRed}, {1, 20, 75, kClaimWhite}})},
      {"FRAME", "an item of two letters on the FRAME line splits nothing: the group stays one frame",
       "CARDS=1\nFRAME=AB\nAA\nBB\nENDFRAME\nCIRCLE=1,<A>,#C0392B,#C0392B\n",
       ClaimCardPixels({{1, 50, 25, kClaimRed}, {1, 10, 25, kClaimWhite}})},
      {"FRAME", "cells of a and A make one group; an empty line is no row",
       "CARDS=1\nFRAME\nab\n\nAA\nENDFRAME\nRECTANGLE=1,<A>,#C0392B,#C0392B,0\n",
       // the group's frame covers the b cell, and the rows are halves
       ClaimCardPixels({{1, 75, 25, kClaimRed}, {1, 75, 60, kClaimRed}})},
      // ---- LABELMERGE ----
      {"LABELMERGE", "ON is read in any letter case", "CARDS=2\n[a]=x|y\nLABELMERGE=on\n[a]=z\nLOG=2,,[a]\n",
       ClaimLogsLines({QStringLiteral("y")})},
      {"LABELMERGE", "another word is refused and the deck is not valid", "CARDS=1\nLABELMERGE=YES\nLOG=1,,built\n",
       [](const TClaimRun& r) {
         // The message repeats the word as written. Letter case is not the trouble, since "on" is
         // accepted in the claim above; YES is simply neither of the two words.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid LABELMERGE switch value <YES>, only ON/OFF are accepted")))
             << r.Log();
         // The LOG line is correct and would write "built" on card 1 of a valid deck. Its absence
         // shows that the refused switch stopped the build and was not just skipped.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
       }},
      {"LABELMERGE", "no value is refused", "CARDS=1\nLABELMERGE\n",
       ClaimLogsParts({QStringLiteral("Wrong directive <LABELMERGE=merge ON/OFF>")})},
      // ---- LINKMULTI ----
      {"LINKMULTI", "a cell of 0 or less makes no card, a cell that is not a number one; the name in any case",
       "LINKMULTI=copies\nLINK=media/rows.csv\n" + kEdges5Log,
       ClaimLogsLines({QStringLiteral("1:Ax"), QStringLiteral("2:Ax"), QStringLiteral("3:Du")})},
      {"LINKMULTI", "a number such as 1.5 is a field no LINK has: every row makes one card",
       "LINKMULTI=1.5\nLINK=media/rows.csv\n" + kEdges5Log,
       [](const TClaimRun& r) {
         // 1.5 is read as the name of a field and not as a number of copies, so it is reported
         // like any field that no linked file has.
         EXPECT_TRUE(r.Logged(QStringLiteral("LINKMULTI field(s) not used"))) << r.Log();
         // One card for each row puts Bo on card 2 and Du on card 4. Had the Copies column been
         // used, Bo with its 0 would have no card and Du would be card 3.
         ClaimLogsLines({QStringLiteral("2:Bo"), QStringLiteral("4:Du")})(r);
       }},
      {"LINKMULTI", "a fixed 0 makes no card at all", "LINKMULTI=0\nLINK=media/rows.csv\n" + kEdges5Log,
       ClaimLogsParts({QStringLiteral("Label unknown: <[NAME]>")})},
      {"LINKMULTI", "a word in a list makes one card; 2 makes two (the row after them is card 4)",
       "LINKMULTI=Copies|2\nLINK=media/rows.csv\n" + kEdges5Log,
       ClaimLogsLines({QStringLiteral("1:Ax"), QStringLiteral("2:Bo"), QStringLiteral("4:Cy")})},
      // ---- LINKFILTER ----
      {"LINKFILTER", "the field's name is read in any letter case; a text cell compares as text",
       "LINKFILTER=cost>=3\nLINK=media/rows.csv\n" + kEdges5Log,
       ClaimLogsLines({QStringLiteral("1:Bo"), QStringLiteral("2:Cy"), QStringLiteral("3:Du")})},
      {"LINKFILTER", "=> is read as >=, as IF reads it", "LINKFILTER=Cost=>3\nLINK=media/rows.csv\n" + kEdges5Log,
       ClaimLogsLines({QStringLiteral("1:Bo"), QStringLiteral("2:Cy"), QStringLiteral("3:Du")})},
      {"LINKFILTER", "=< is read as <=", "LINKFILTER=Cost=<3\nLINK=media/rows.csv\n" + kEdges5Log,
       ClaimLogsLines({QStringLiteral("1:Ax"), QStringLiteral("2:Bo")})},
      {"LINKFILTER", "| is no list after =: Cost=1|3 keeps no row",
       "LINKFILTER=Cost=1|3\nLINK=media/rows.csv\n" + kEdges5Log,
       ClaimLogsParts({QStringLiteral("Label unknown: <[NAME]>")})},
      {"LINKFILTER", "a field without an operator is refused", "LINKFILTER=Cost\nLINK=media/rows.csv\n",
       ClaimLogsParts({QStringLiteral("Wrong directive <LINKFILTER")})},
      // ---- LINK ----
      {"LINK", "a run without a window fetches no online sheet: it says so, and the line fails", "LINK=sheetkey\n",
       ClaimLogsParts({QStringLiteral("LINK refused: the online sheet <sheetkey> was not fetched"),
                       QStringLiteral("Unable to link Google Sheet file <sheetkey>")})},
      // ---- LINKSEP ----
      {"LINKSEP", "a blank alone is refused", "LINKSEP= \nLINK=media/blank.csv\n",
       ClaimLogsParts({QStringLiteral("Wrong directive <LINKSEP")})},
      {"LINKSEP", "a negative code is refused", "LINKSEP=\\-59\\\nLINK=media/blank.csv\n",
       ClaimLogsParts({QStringLiteral("Wrong directive <LINKSEP=separator> : LINKSEP=\\-59\\")})},
      {"LINKSEP", "\\32\\ is the blank", "LINKSEP=\\32\\\nLINK=media/blank.csv\nLOG=1,,[Cost]\n",
       ClaimLogsLines({QStringLiteral("1")})},
      {"LINKSEP", "a code of no character gives the replacement character as the separator",
       "LINKSEP=\\55296\\\nLINK\nName\uFFFDCost\nOrc\uFFFD2\nENDLINK\nLOG=1,,[Cost]\n",
       ClaimLogsLines({QStringLiteral("2")})},
      {"LINKSEP", "a code of a character above 65535 changes nothing",
       "LINKSEP=\\128512\\\nLINK\nName,Cost\nOrc,2\nENDLINK\nLOG=1,,[Cost]\n", ClaimLogsLines({QStringLiteral("2")})},
      {"LINKSEP", "a written character above 65535 changes nothing",
       "LINKSEP=\U0001F600\nLINK\nName,Cost\nOrc,2\nENDLINK\nLOG=1,,[Cost]\n", ClaimLogsLines({QStringLiteral("2")})},
      // ---- RANGE ----
      {"RANGE", "a negative offset shifts back; a card number below 1 names no card, without a message",
       "CARDS=4\nRANGE=-1\nRECTANGLE=1-3,0,0,100%,100%,#C0392B,#C0392B,0\n",
       [](const TClaimRun& r) {
         // The offset -1 turns the range 1-3 into 0, 1 and 2. There is no card 0, so cards 1 and 2
         // are red, and card 3 stays white although the script names it.
         Edges5RedCards({true, true, false, false})(r);
         // Errors are already ruled out by the line above; this rules out a warning about card 0
         // as well.
         EXPECT_TRUE(r.log.filter(QStringLiteral("warning")).isEmpty()) << r.Log();
       }},
      {"RANGE", "a fraction is rounded: 0.5 to 0, 1.5 to 2",
       "CARDS=4\nRANGE=0.5\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\nRANGE=1.5\n"
       "RECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\n",
       Edges5RedCards({true, false, true, false})},
      {"RANGE", "an empty range, every card, is not shifted",
       "CARDS=4\nRANGE=2\nRECTANGLE=,0,0,100%,100%,#C0392B,#C0392B,0\n", Edges5RedCards({true, true, true, true})},
      // ---- OVERSAMPLE ----
      {"OVERSAMPLE", "below 1 the cards are drawn smaller and enlarged, which blurs them",
       "CARDS=1\nOVERSAMPLE=0.5\nCIRCLE=1,0,0,100%,100%,#C0392B,#C0392B\n",
       [](const TClaimRun& r) {
         // The picture is brought to one known pixel format before its colours are counted. The
         // comparison below asks for more than 8 pixels that are neither the disk's red nor the
         // white, which only the blur of enlarging can give. Converting a null picture gives a
         // null one, so the next line still notices a card that was not built.
         const QImage card = r.Card(1).convertToFormat(QImage::Format_RGB32);
         // For a null picture the size below would come to 0 * 0 - 8 = -8, which no count can be
         // less than. The test stops here instead, with the log to explain it.
         ASSERT_FALSE(card.isNull()) << r.Log();
         // A value below 1 must be accepted and not refused, so the blur counted below does come
         // from it.
         EXPECT_TRUE(r.log.filter(QStringLiteral("error")).isEmpty()) << r.Log();
         // drawn at the card's size the disk holds its red and the white only
         EXPECT_LT(ClaimColourCount(card, kClaimRed) + ClaimColourCount(card, kClaimWhite),
                   card.width() * card.height() - 8)
             << r.Log();
       }},
      {"OVERSAMPLE", "an expression is refused as a word", "CARDS=1\nOVERSAMPLE=(1+1)\n",
       ClaimLogsParts({QStringLiteral("Invalid oversample value (only positive numbers allowed): (1+1)")})},
      // ---- LINKCACHE ----
      {"LINKCACHE", "no value is refused and the deck is not valid", "CARDS=1\nLINKCACHE=\nLOG=1,,built\n",
       [](const TClaimRun& r) {
         // The text stops at the directive's name, so the check does not depend on how its
         // parameters are described.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <LINKCACHE"))) << r.Log();
         // As for LABELMERGE, a correct LOG line serves as the probe: without its text in the log
         // the deck was not built.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
       }},
      // ---- CONCAT1 ----
      {"CONCAT1", "blanks before a text are dropped, blanks after it kept",
       "CARDS=1\n[j]=CONCAT1( a ,b)\nLOG=1,,<[j]>\n",
       [](const TClaimRun& r) {
         // The blank after the "a" must survive between the two texts, which joins them as "a b".
         EXPECT_TRUE(r.Logged(QStringLiteral("a b"))) << r.Log();
         // If the blank before the first text were kept, the value would be logged as "< a b>".
         // The search covers the whole log and not just that line, so a new message of the program
         // with a word that starts with "a" after a blank would fail here too.
         EXPECT_FALSE(r.Logged(QStringLiteral(" a"))) << r.Log();
       }},
      {"CONCAT1", "no text at all is refused", "CARDS=1\n[j]=CONCAT1()\n",
       ClaimLogsParts({QStringLiteral("Wrong function <CONCAT1(")})},
      // ---- THREADS ----
      {"THREADS", "a number below 1 is brought to 1, with a note", "CARDS=2\nTHREADS=-1\n",
       ClaimLogsParts({QStringLiteral("THREADS -1 for 2 cards: the cards are built in this process")})},
      // ---- DIRFILES ----
      {"DIRFILES",
       "an extension is read in any letter case; with its dot, or empty, it lists nothing",
       "CARDS=2\n[f]=DIRFILES(art,PNG)\n[g]=DIRFILES(art,.png)\n[h]=DIRFILES(art,)\nLOG=1-2,,{§}=[f]/[g]/[h]\n",
       ClaimLogsLines({QStringLiteral("1=art/B.PNG//"), QStringLiteral("2=art/a.png//")}),
       {{QStringLiteral("art/a.png"), QByteArray("a")},
        {QStringLiteral("art/B.PNG"), QByteArray("b")},
        {QStringLiteral("art/c.jpg"), QByteArray("c")}}},
      // ---- FONTCHANGE ----
      {"FONTCHANGE", "an empty first name replaces nothing, without a message",
       "CARDS=2\nFONTCHANGE=,DejaVu Serif\nFONT=DejaVu Sans,30,,#000000\nTEXT=1,Wg,0,0,100%,100%,CENTER,CENTER\n"
       "FONT=DejaVu Serif,30,,#000000\nTEXT=2,Wg,0,0,100%,100%,CENTER,CENTER\n",
       [](const TClaimRun& r) {
         // If card 1 were missing and card 2 present, the two would differ and the next line would
         // pass for the wrong reason.
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         // Both cards show the same text at the same size, one in DejaVu Sans and one in DejaVu
         // Serif. If the empty name stood for every font, the Sans text would be drawn in Serif
         // too and the cards would be equal. The two fonts must therefore be available to the
         // program.
         EXPECT_NE(r.Card(1), r.Card(2)) << r.Log();
         EXPECT_TRUE(r.log.filter(QStringLiteral("error")).isEmpty()) << r.Log();
       }},
      // ---- INFOFIELDS ----
      {"INFOFIELDS",
       "an empty header cell adds an empty item; without a LINKSEP line a ; file gives one name",
       "CARDS=3\n[f]=INFOFIELDS(media/gap.csv)\n[g]=INFOFIELDS(media/semi.csv)\nLOG=1-3,,{§}=[f]/[g]\n",
       ClaimLogsLines({QStringLiteral("1=Cost/\"Name;Cost\""), QStringLiteral("2=/\"Name;Cost\""),
                       QStringLiteral("3=Name/\"Name;Cost\"")}),
       {{QStringLiteral("media/gap.csv"), QByteArray("Cost,,Name\n1,2,3\n")},
        {QStringLiteral("media/semi.csv"), QByteArray("Name;Cost\nAx;1\n")}}},
      {"INFOFIELDS",
       "a LINKSEP line below splits the file",
       "CARDS=2\n[g]=INFOFIELDS(media/semi.csv)\nLINKSEP=;\nLOG=1-2,,{§}=[g]\n",
       ClaimLogsLines({QStringLiteral("1=Name"), QStringLiteral("2=Cost")}),
       {{QStringLiteral("media/semi.csv"), QByteArray("Name;Cost\nAx;1\n")}}},
  };
}

}  // namespace

TEST(Edges5Claims, WhatThePagesSay) {
  // kEdges5Rows is given once for all the scripts. The DIRFILES and INFOFIELDS claims add files of
  // their own, kept in "art" or under other names in "media", so they do not replace the shared
  // ones.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Edges5Claims()), FreshScratchFolder(QStringLiteral("edges5_claims")),
              kEdges5Rows);
}

// This is kept apart from the claims above because the program must be started with an option of
// its own, which the list of claims has no place for.
TEST(Edges5Claims, CanvasSizeOfZeroGivesNoCanvas) {
  const QString work = FreshScratchFolder(QStringLiteral("edges5_canvas"));
  // The first item names the script, which becomes canvas.voz, the second is its text, and the
  // third, left empty, is for files beside it. Only the canvas width is zero; the height of 2 is
  // valid. The RECTANGLE with range 0 gives the canvas something to draw, so an empty script is
  // not the reason for its absence.
  const TClaimRun run =
      RunClaimScript({QStringLiteral("canvas"),
                      kClaimSmallCard + QStringLiteral("CARDS=1\nCANVASSIZE=0,2\nRECTANGLE=0,0,0,100%,100%,#C0392B\n"),
                      {}},
                     work, {QStringLiteral("/SAVECANVAS")});
  // /SAVECANVAS asks for a canvas that this deck does not have, and the program answers with this
  // message.
  EXPECT_TRUE(run.Logged(QStringLiteral("the deck has no canvas"))) << run.Log();
  // Messages about a line of the script begin with the script's name and the line number. None may
  // appear, so the zero width and the drawing on the missing canvas pass without complaint.
  EXPECT_TRUE(run.log.filter(QStringLiteral("canvas.voz:")).isEmpty()) << run.Log();
}
