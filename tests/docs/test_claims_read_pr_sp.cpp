// What the pages from PRODUCT to SPECIAL, and the recipes of the guide, say
// beyond their examples, checked against the program: each sentence (a rule
// of the prose, a note under a table, a message) is a small script, all
// built in one run of the program, whose log, cards and files are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// Bare RGB without alpha, as the pixel checks expect. It is the #F1C40F that the second QRCODE
// line gives as its background.
constexpr QRgb kReadPrSpYellow = 0xF1C40F;

// A small card without a border: 24 pixels a side.
const QString kReadPrSpCard = QStringLiteral("CARDSIZE=2,2\nDPI=30\nBORDER=NONE\n");

// The delays of the frames of a GIF file, in hundredths of a second, as its
// graphic control blocks give them.
QList<int> ReadPrSpGifDelays(const QByteArray& gif) {
  // The list stays empty when no control block is found, as in bytes that are no GIF at all, so a
  // comparison with the expected delays fails by itself.
  QList<int> delays;
  // A control block begins with the bytes 21 F9 04. After these come a byte of flags, two bytes of
  // delay and the index of the transparent colour, so the block must reach to at + 6 to be read.
  // The search goes on one byte after the last find.
  for (qsizetype at = gif.indexOf("\x21\xF9\x04"); at >= 0 && at + 6 < gif.size();
       at = gif.indexOf("\x21\xF9\x04", at + 1))
    delays << (static_cast<unsigned char>(gif[at + 4]) | static_cast<unsigned char>(gif[at + 5]) << 8);
  return delays;
}

// Whether every frame of a GIF file has a transparent colour.
bool ReadPrSpGifTransparent(const QByteArray& gif) {
  // Remembers whether a control block was seen, so that a file without one is not reported as
  // transparent.
  bool any = false;
  for (qsizetype at = gif.indexOf("\x21\xF9\x04"); at >= 0 && at + 6 < gif.size();
       at = gif.indexOf("\x21\xF9\x04", at + 1)) {
    // The lowest bit of the flags byte says that the frame has a transparent colour. One frame
    // without it decides the answer, whatever the others have.
    if (!(gif[at + 3] & 1)) return false;
    any = true;
  }
  return any;
}

// Each script follows kReadPrSpCard.
QList<TClaim> ReadPrSpClaims() {
  // A function's result is put into a label and a LOG line writes it out, so the expected log
  // lines are the values themselves. Quotes keep a list with commas together as one parameter:
  // RANGEADD("1,3","3,2") has two ranges and gives 1-3, while RANGEADD(5,1) has the two ranges 5
  // and 1 and gives 1,5. Angle brackets around a label in a LOG text make an empty result visible.
  return {
      // ---- RANGEADD ----
      {"RANGEADD", "every card in at least one range, sorted, each once; -1 when the ranges hold no card",
       "CARDS=1\n[a]=RANGEADD(\"1,3\",\"3,2\")\n[b]=RANGEADD(-1)\n[c]=RANGEADD(5,1)\n"
       "LOG=1,,a=[a]\nLOG=1,,b=[b]\nLOG=1,,[c]\n",
       ClaimLogsLines({QStringLiteral("a=1-3"), QStringLiteral("b=-1"), QStringLiteral("1,5")})},
      // ---- RANGECOUNT ----
      {"RANGECOUNT", "a card listed twice counts twice; -1 counts nothing; without a range the result is 0",
       "CARDS=1\n[a]=RANGECOUNT(\"1,1,2\")\n[b]=RANGECOUNT(-1)\n[c]=RANGECOUNT()\n[d]=RANGECOUNT(\"2,-1,3\")\n"
       "LOG=1,,[a] [b] [c] [d]\n",
       ClaimLogsLines({QStringLiteral("3 0 0 2")})},
      // ---- RANGEINS ----
      {"RANGEINS",
       "the result keeps the order and is not sorted; an unreadable position gives an empty result; unreadable "
       "times and offset are no limit and 0",
       "CARDS=1\n[a]=RANGEINS(\"5,1\",1,\"3\")\n[b]=RANGEINS(\"1-4\",x,\"9\")\n[c]=RANGEINS(\"1-4\",1,\"9\",y,z)\n"
       "LOG=1,,[a]\nLOG=1,,b=<[b]>\nLOG=1,,[c]\n",
       ClaimLogsLines({QStringLiteral("5,3,1,3"), QStringLiteral("b=<>"), QStringLiteral("1,9,2,9,3,9,4,9")})},
      // ---- RANGELABEL ----
      {"RANGELABEL",
       "a sequence of numbers becomes a range with commas; a range is listed as a sequence; without it the result "
       "is empty",
       "CARDS=2\n[a]=RANGELABEL(1|3|5)\n[b]=RANGELABEL()\n[c]=RANGELABEL(\"2,5\")\nLOG=1,,[a]\nLOG=1,,b=<[b]>\n"
       "LOG=1-2,,c{§}=[c]\n",
       ClaimLogsLines(
           {QStringLiteral("1,3,5"), QStringLiteral("b=<>"), QStringLiteral("c1=2"), QStringLiteral("c2=5")})},
      // ---- RANGEMERGE ----
      {"RANGEMERGE", "every shorter range starts again from its first card until the longest is used up",
       "CARDS=1\n[a]=RANGEMERGE(1-2,10-13,20)\nLOG=1,,[a]\n",
       ClaimLogsLines({QStringLiteral("1,10,20,2,11,20,1,12,20,2,13,20")})},
      // ---- RANGEREM ----
      {"RANGEREM",
       "one occurrence is taken out for each card removed; the result is sorted and compact, each card once",
       "CARDS=1\n[a]=RANGEREM(\"1,1,2\",1)\n[b]=RANGEREM(\"3,3,1\",9)\n[c]=RANGEREM(\"5,1,3\")\n"
       "LOG=1,,a=[a]\nLOG=1,,[b]\nLOG=1,,[c]\n",
       ClaimLogsLines({QStringLiteral("a=1-2"), QStringLiteral("1,3"), QStringLiteral("1,3,5")})},
      {"RANGEREM",
       "when every card is removed the result is empty, not -1, and as a directive's range it means every card",
       "CARDS=2\n[a]=RANGEREM(1-2,1-2)\nLOG=1,,a=<[a]>\nLOG=[a],,every {§}\n",
       ClaimLogsLines({QStringLiteral("a=<>"), QStringLiteral("every 1"), QStringLiteral("every 2")})},
      // ---- RANGEREP ----
      {"RANGEREP",
       "a -1 the second range leaves is filled by the third, each range counting round from its first card; "
       "without a second range nothing changes",
       "CARDS=1\n[a]=RANGEREP(\"-1,-1,-1\",\"-1,5\",7)\n[b]=RANGEREP(\"-1,2\")\nLOG=1,,[a]\nLOG=1,,[b]\n",
       ClaimLogsLines({QStringLiteral("7,5,7"), QStringLiteral("-1,2")})},
      // ---- RANGESUB ----
      {"RANGESUB",
       "an unreadable start counts as 0 and hands out the next block; a start past the end gives nothing; a number "
       "of 0 takes all to the end",
       "CARDS=1\n[a]=RANGESUB(1-10,x,3)\n[b]=RANGESUB(1-10,0,3)\n[c]=RANGESUB(1-5,9)\n[d]=RANGESUB(1-10,2,0)\n"
       "LOG=1,,[a] [b] <[c]> [d]\n",
       ClaimLogsLines({QStringLiteral("1-3 4-6 <> 2-10")})},
      // ---- RANGETRANS ----
      {"RANGETRANS", "a negative offset moves the cards down; an unreadable one counts as 0; the result is sorted",
       "CARDS=1\n[a]=RANGETRANS(5-7,-4)\n[b]=RANGETRANS(\"3,1\",x)\nLOG=1,,a=[a]\nLOG=1,,[b]\n",
       ClaimLogsLines({QStringLiteral("a=1-3"), QStringLiteral("1,3")})},
      // ---- REPEAT ----
      {"REPEAT",
       "the shorter sequence repeats; an item written no times stays as an empty item; 0, negative or unreadable "
       "counts write nothing; a count may be an expression",
       "CARDS=3\n[a]=REPEAT(\"a|b|c\",2|0)\n[b]=REPEAT(ab,-2)\n[c]=REPEAT(ab,q)\n[d]=REPEAT(ab,{1+1})\n"
       "LOG=1-3,,a{§}=<[a]>\nLOG=1,,<[b]> <[c]> <[d]>\n",
       ClaimLogsLines({QStringLiteral("a1=<aa>"), QStringLiteral("a2=<>"), QStringLiteral("a3=<cc>"),
                       QStringLiteral("<> <> <abab>")})},
      // ---- REPLACE ----
      {"REPLACE",
       "the pairs apply one after the other; only as many pairs as the shortest list; C by default, I ignores case, "
       "M changes nothing; Q leaves out the quotes",
       "CARDS=1\n[a]=REPLACE(\"abc\",\"a|b\",\"b|x\")\n[b]=REPLACE(\"abc\",\"a|b|c\",\"1|2\")\n"
       "[c]=REPLACE(\"Abc\",\"a\",\"z\")\n[d]=REPLACE(\"Abc aBC\",\"b\",\"z\",I)\n[e]=REPLACE(\"Abc\",\"a\",\"z\",M)\n"
       "[f]=REPLACE(\"a b\",\"a\",\"c\",Q)\n[g]=REPLACE(\"a b\",\"a\",\"c\")\nLOG=1,,[a] [b] [c] [e]\nLOG=1,,d=[d]\n"
       "LOG=1,,f=<[f]> g=<[g]>\n",
       ClaimLogsLines({QStringLiteral("xxc 12c Abc Abc"), QStringLiteral("d=\"Azc azC\""),
                       QStringLiteral("f=<c b> g=<\"c b\">")})},
      // ---- ROUND ----
      {"ROUND",
       "a half goes to the even neighbour; a negative precision rounds to hundreds; DOWN and UP; an unreadable item "
       "is 0; an item may be an expression; another keyword rounds to the nearest",
       "CARDS=3\n[a]=ROUND(2.5|3.5|-2.5)\n[b]=ROUND(1234,-2)\n[c]=ROUND(1.29,1,DOWN)\n[d]=ROUND(abc)\n"
       "[e]=ROUND({1+0.26},1)\n[f]=ROUND(-1.2,0,UP)\n[g]=ROUND(1.25,1,SIDEWAYS)\nLOG=1-3,,a{§}=[a]\n"
       "LOG=1,,[b] [c] [d] [e] [f] [g]\n",
       ClaimLogsLines({QStringLiteral("a1=2"), QStringLiteral("a2=4"), QStringLiteral("a3=-2"),
                       QStringLiteral("1200 1.2 0 1.3 -1 1.2")})},
      // ---- SCHEMA ----
      {"SCHEMA",
       "a header, a body per group of values and a footer whose placeholders count from the last group's first "
       "value; further bodies are used in turn",
       "CARDS=2\n[s]=SCHEMA(a_b_c_d|x_y_z,2,<((1))>,</((1))((2))>,:((1))-((2)):)\nLOG=1-2,,s{§}=[s]\n"
       "[t]=SCHEMA(a_b_c_d_e_f,2,H,F,B1((1))((2)),B2((1))((2)))\nLOG=1,,t=[t]\n",
       ClaimLogsLines({QStringLiteral("s1=<a>:a-b::c-d:</cd>"), QStringLiteral("s2=<x>:x-y:</xy>"),
                       QStringLiteral("t=HB1abB2cdB1efF")})},
      {"SCHEMA", "an unreadable number counts as 1; a placeholder whose value does not exist becomes empty",
       "CARDS=1\n[u]=SCHEMA(a_b_c,q,H((5)),F,((1))((3)))\nLOG=1,,u=[u]\n",
       ClaimLogsLines({QStringLiteral("u=HacbcF")})},
      {"SCHEMA",
       "with fewer than five parameters, or a number below 1, the message is logged, and the deck is not valid: no "
       "card is built",
       "CARDS=1\n[w]=SCHEMA(a_b,1,H,F)\n[z]=SCHEMA(a_b,0,H,F,B)\nLOG=1,,w=<[w]>\n",
       [](const TClaimRun& r) {
         // The two labels break different rules: the first call has four parameters, and the
         // second has five but a number of 0. The same message is expected for both, told apart by
         // the parameters it quotes at the end.
         EXPECT_TRUE(
             r.Logged(QStringLiteral("Wrong function <SCHEMA(sequence, number, header, footer, body)> : "
                                     "a_b,1,H,F")))
             << r.Log();
         EXPECT_TRUE(
             r.Logged(QStringLiteral("Wrong function <SCHEMA(sequence, number, header, footer, body)> : "
                                     "a_b,0,H,F,B")))
             << r.Log();
         // A deck that is not valid writes no card file, so an empty list is the sign that the
         // build stopped.
         EXPECT_TRUE(r.CardFiles().isEmpty()) << r.Log();
         // The LOG line belongs to card 1. As no card is built it never runs, and not even the
         // empty value of the label appears.
         EXPECT_FALSE(r.Logged(QStringLiteral("w=<"))) << r.Log();
       }},
      // ---- PRODUCT, RANGEINS, RANGEMERGE, REPEAT ----
      {"REPEAT",
       "a result of more than 1000000 characters, or 100000 items or cards, is refused, and the deck is not built",
       "CARDS=1\n[a]=REPEAT(ab,500001)\n[b]=RANGEINS(1-3,1,1-40000)\n[c]=RANGEMERGE(1-50001,1-2)\n"
       "[d]=PRODUCT(0|1|2|3|4|5|6|7|8|9,0|1|2|3|4|5|6|7|8|9,0|1|2|3|4|5|6|7|8|9,0|1|2|3|4|5|6|7|8|9,0|1|2|3|4|5|6|7|8|"
       "9|x)"
       "\n[e]=REPEAT(ab,500000)\n",
       [](const TClaimRun& r) {
         // Each call lies just over a limit. REPEAT makes 2 x 500001 = 1000002 characters.
         // RANGEINS puts 40000 cards after each of three, 120003 in all. RANGEMERGE takes 50001
         // turns of two cards, 100002. PRODUCT combines four sequences of ten items with one of
         // eleven, 110000.
         for (const char* part :
              {"Wrong function <REPEAT(\"string\", number)> : ab,500001",
               "Wrong function <RANGEINS(\"range\", position, \"range\"{, times, offset})> : 1-3,1,1-40000",
               "Wrong function <RANGEMERGE(\"range1\", \"range2\", …\"rangeN\")> : 1-50001,1-2",
               "Wrong function <PRODUCT(sequence1, sequence2, …sequenceN)> : 0|1"})
           EXPECT_TRUE(r.Logged(QString::fromUtf8(part))) << part << r.Log();
         // The last label makes exactly 1000000 characters, which is still allowed, so the limit
         // itself must not be named. The searched text ends in 500000 and therefore does not match
         // the refused call with 500001.
         EXPECT_FALSE(r.Logged(QStringLiteral(": ab,500000"))) << r.Log();
         EXPECT_TRUE(r.CardFiles().isEmpty()) << r.Log();
       }},
      // ---- SELECT ----
      {"SELECT", "CASEELSE catches a value that no CASE matched, and only then",
       "CARDS=1\nSELECT=zz\nCASE=a\nLOG=1,,case a\nCASEELSE\nLOG=1,,else one\nENDSELECT\n"
       "SELECT=a\nCASE=a\nLOG=1,,case two\nCASEELSE\nLOG=1,,else two\nENDSELECT\n",
       [](const TClaimRun& r) {
         // The first block has no matching CASE and must fall through to CASEELSE. The second
         // matches and must skip it. Each branch logs its own words, so both the branch taken and
         // the one left out can be checked.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("else one"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("case two"))) << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("case a"))) << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("else two"))) << r.Log();
       }},
      // ---- SEQUENCE ----
      {"SEQUENCE",
       "the label name may be written in brackets; TRIMVALUE=ON trims the values of the lines after it; SEPARATOR "
       "sets another separator, after which | is part of the value",
       "CARDS=2\nSEQUENCE=[n]\none\ntwo\nENDSEQUENCE\nSEQUENCE\nk| sp\nTRIMVALUE=ON\nk| sq \nSEPARATOR=::\n"
       "j::a|b\nENDSEQUENCE\nLOG=1-2,,n{§}=<[n]> k=<[k]> j=<[j]>\n",
       ClaimLogsLines({QStringLiteral("n1=<one> k=< sp> j=<a>"), QStringLiteral("n2=<two> k=<sq> j=<b>")})},
      {"SEQUENCE", "a block without ENDSEQUENCE is named", "CARDS=1\nSEQUENCE=n\none\nLOG=1,,after\n",
       ClaimLogsParts({QStringLiteral("SEQUENCE closing keyword <ENDSEQUENCE> not found")})},
      // ---- SET ----
      {"SET",
       "a label that does not exist is created, its value's labels and braces replaced first; a name in brackets is "
       "replaced by the label's value, so SET sets a label of that name",
       "CARDS=3\n[v]=x\n[title]=Common\nSET=2,[title],Rare\nSET=2,fresh,new {1+1} [v]\n"
       "LOG=1-3,,c{§} <«fresh»> «title» <«Common»>\n",
       ClaimLogsLines({QStringLiteral("c1 <> Common <>"), QStringLiteral("c2 <new 2 x> Common <Rare>"),
                       QStringLiteral("c3 <new 2 x> Common <Rare>")})},
      {"SET", "a name in brackets that is no label is refused", "CARDS=1\nSET=1,[fresh],new\n",
       ClaimLogsParts({QStringLiteral("Label unknown: <[FRESH]>")})},
      // ---- RECTANGLE ----
      {"RECTANGLE",
       "@TL turns the shape about its top-left corner, clockwise; an outline thinner than a pixel is one pixel wide",
       "CARDSIZE=4,4\nDPI=50\nCARDS=2\nRECTANGLE=1,50%,0,40%,10%,#C0392B,#C0392B,0.01,90@TL\n"
       "RECTANGLE=2,10%,10%,80%,80%,#C0392B,EMPTY,0.0001\n",
       [](const TClaimRun& r) {
         // Unturned, the box runs from 2 to 3.6 cm across and down to 0.4 cm. A quarter turn
         // clockwise about its top-left corner makes it hang down, from 1.6 to 2 cm across and
         // down to 1.6 cm. This point, at 1.8 and 0.8 cm, is only then covered.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.45, 0.2), kClaimRed) << r.Log();
         // At 2.8 and 0.2 cm, this point is inside the box before the turn and outside it
         // afterwards.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.7, 0.05), kClaimWhite) << r.Log();
         // A one-pixel frame of about 63 pixels a side.
         EXPECT_GT(ClaimColourCount(r.Card(2), kClaimRed), 200) << r.Log();
         // Four sides of 63 pixels make about 250. A frame two pixels wide would have nearly 500,
         // and one that was not drawn has none, so the two limits leave one pixel as the only
         // width.
         EXPECT_LT(ClaimColourCount(r.Card(2), kClaimRed), 300) << r.Log();
       }},
      // ---- SAVELABEL ----
      {"SAVELABEL",
       "a shorter column repeats its items from the first; the result is the file name; a workbook's sheet is "
       "SAVELABEL",
       "CARDS=1\n[a]=a|b|c\n[b]=x|y\n[f]=SAVELABEL(out/t.csv,a,b)\nLOG=1,,f=[f]\n[g]=SAVELABEL(w.xlsx,a)\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("f=out/t.csv"))) << r.Log();
         // The second column has two items for three rows, so its third row is x again. Carriage
         // returns are removed first, which leaves the kind of line end out of the test.
         EXPECT_EQ(r.File(QStringLiteral("out/t.csv")).replace("\r", ""), QByteArray("a,x\nb,y\nc,x\n")) << r.Log();
         // An .xlsx workbook is a ZIP archive and begins with the letters PK.
         EXPECT_TRUE(r.File(QStringLiteral("w.xlsx")).startsWith("PK")) << r.Log();
       }},
      // ---- SECTION ----
      {"SECTION", "more than four parameters are refused and validation stops",
       "CARDS=1\nSECTION=a,ON,N,2,9\nLOG=1,,built\nENDSECTION\n",
       [](const TClaimRun& r) {
         // The line has the name, the state, the flag and the loop, and then a fifth value that
         // has no place. The LOG line after it must not run, which shows that the script was not
         // carried on with.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <SECTION="))) << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
       }},
      // ---- QRCODE ----
      {"QRCODE", "the code is a square centred in its box; either colour may be a gradient",
       "CARDSIZE=4,2\nDPI=50\nCARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#C0392B\nQRCODE=1,hello,0,0,100%,100%\n"
       "QRCODE=2,hello,0,0,100%,100%,#1B2631#2E86C1@0,#F1C40F\n",
       [](const TClaimRun& r) {
         // The box is 4 by 2 cm, so a centred square takes 2 cm from 25% to 75% of the width. The
         // points at 10% and 90% must keep the red laid under the code.
         for (int n = 1; n <= 2; ++n) {
           EXPECT_EQ(ClaimPixel(r.Card(n), 0.1, 0.5), kClaimRed) << r.Log();
           EXPECT_EQ(ClaimPixel(r.Card(n), 0.9, 0.5), kClaimRed) << r.Log();
           // The middle of the code may be a dark or a light module, depending on the text, so the
           // check is only that the red is covered.
           EXPECT_NE(ClaimPixel(r.Card(n), 0.5, 0.5), kClaimRed) << r.Log();
         }
         // The second code gives its own two colours. Yellow must appear as the light one, and no
         // white may be left, since the background of the code replaces it and the red rectangle
         // covers the rest of the card.
         EXPECT_GT(ClaimColourCount(r.Card(2), kReadPrSpYellow), 0) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(2), kClaimWhite), 0) << r.Log();
       }},
      // ---- RHOMBUS ----
      {"RHOMBUS", "the corners touch the middles of the box's sides",
       "CARDSIZE=4,4\nDPI=50\nCARDS=1\nRHOMBUS=1,0,0,100%,100%,#C0392B\n",
       ClaimCardPixels({{1, 50, 5, kClaimRed},
                        {1, 5, 50, kClaimRed},
                        {1, 95, 50, kClaimRed},
                        {1, 50, 95, kClaimRed},
                        {1, 10, 10, kClaimWhite},
                        {1, 90, 90, kClaimWhite}})},
      // ---- RENDER ----
      {"RENDER", "from the command line RENDER=2,3 builds and writes cards 2 and 3; a wrong range is named",
       "CARDS=4\nRENDER=2,3\nRECTANGLE=1-4,0,0,100%,100%,#C0392B\n",
       [](const TClaimRun& r) {
         // The complete list of card files is compared, so cards 1 and 4 must be missing as well
         // as 2 and 3 present. The comma makes a list of cards here and does not begin another
         // parameter.
         EXPECT_EQ(r.CardFiles(), QStringList({r.stem + QStringLiteral("_2.png"), r.stem + QStringLiteral("_3.png")}))
             << r.Log();
       }},
      {"RENDER", "a range that is not a range is named", "CARDS=2\nRENDER=1,2,,x-y\n",
       ClaimLogsParts({QStringLiteral("Wrong range <x-y>")})},
      // ---- RTFFILE ----
      {"RTFFILE",
       "a missing file is named and nothing is drawn; the paper takes the colour",
       "CARDSIZE=4,2\nCARDS=1\nRTFFILE=1,none.rtf,0,0,100%,100%,#2E86C1\nRTFFILE=1,a.rtf,0,50%,100%,50%,#2E86C1\n",
       [](const TClaimRun& r) {
         // The two lines use different halves of the card, the missing file the upper one and
         // a.rtf the lower one. The points lie near the right edge, away from the short text, so
         // they show the paper and not a letter.
         EXPECT_TRUE(r.Logged(QStringLiteral("Missing RTF text file <none.rtf>"))) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.95, 0.2), kClaimWhite) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.95, 0.9), kClaimBlue) << r.Log();
       },
       {{QStringLiteral("a.rtf"), QByteArray("{\\rtf1 Hi}")}}},
      {"RTFFILE",
       "flag T keys the paper out; an alpha of 50 lets half of what lies under the box through",
       "CARDSIZE=4,2\nCARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#C0392B\nRTFFILE=1,a.rtf,0,0,100%,100%,#2E86C1,0,T\n"
       "RTFFILE=2,a.rtf,0,0,100%,100%,#2E86C1,0,,50\n",
       [](const TClaimRun& r) {
         // With T the blue paper is left out and the red rectangle underneath shows through, at a
         // point the short text does not reach.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.9, 0.9), kClaimRed) << r.Log();
         // Half of each colour is expected: red (192 + 46) / 2 = 119 and blue (43 + 193) / 2 =
         // 118. The tolerance of 2 allows for rounding when the alpha is applied.
         const QRgb half = ClaimPixel(r.Card(2), 0.9, 0.9);
         EXPECT_NEAR(qRed(half), (0xC0 + 0x2E) / 2, 2) << r.Log();
         EXPECT_NEAR(qBlue(half), (0x2B + 0xC1) / 2, 2) << r.Log();
       },
       {{QStringLiteral("a.rtf"), QByteArray("{\\rtf1 Hi}")}}},
      {"RTFFILE",
       "a | list gives each card its own file",
       "CARDSIZE=4,2\nCARDS=2\nRTFFILE=1-2,a.rtf|none.rtf,0,0,100%,100%,#2E86C1\n",
       [](const TClaimRun& r) {
         // Card 1 takes the first name of the list and card 2 the second, which does not exist.
         // The message and the white second card belong together, and the blue first card shows
         // that the missing file does not stop the rest.
         EXPECT_TRUE(r.Logged(QStringLiteral("Missing RTF text file <none.rtf>"))) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.9, 0.9), kClaimBlue) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.9, 0.9), kClaimWhite) << r.Log();
       },
       {{QStringLiteral("a.rtf"), QByteArray("{\\rtf1 Hi}")}}},
      // ---- ROUNDRECT ----
      {"ROUNDRECT", "flag U draws the outline under the fill, which covers the outline's inner half",
       "CARDSIZE=4,4\nDPI=50\nCARDS=2\nROUNDRECT=1,20%,20%,60%,60%,#C0392B,#2E86C1,20%,5,5,F\n"
       "ROUNDRECT=2,20%,20%,60%,60%,#C0392B,#2E86C1,20%,5,5,FU\n",
       ClaimCardPixels({{1, 25, 50, kClaimRed}, {2, 25, 50, kClaimBlue}, {2, 15, 50, kClaimRed}})},
      // ---- SAVEPDF ----
      {"SAVEPDF",
       "flag A writes a PDF/A file, J compresses the pictures as JPEG, N leaves them uncompressed, M compresses "
       "most",
       "CARDS=2\nPAGE=10,10,PORTRAIT,HV\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1\nSAVEPDF=a.pdf,A\nSAVEPDF=j.pdf,J\n"
       "SAVEPDF=n.pdf,N\nSAVEPDF=m.pdf,M\nSAVEPDF=d.pdf\n",
       [](const TClaimRun& r) {
         // pdfaid is the prefix of the metadata by which a PDF/A file identifies itself. The file
         // saved without flags must not have it, or finding it would say nothing about flag A.
         EXPECT_TRUE(r.File(QStringLiteral("a.pdf")).contains("pdfaid")) << r.Log();
         EXPECT_FALSE(r.File(QStringLiteral("d.pdf")).contains("pdfaid")) << r.Log();
         // DCTDecode is the name of the JPEG filter in a PDF file. FlateDecode, searched for
         // below, is that of the lossless compression, which flag N has to leave out altogether.
         EXPECT_TRUE(r.File(QStringLiteral("j.pdf")).contains("DCTDecode")) << r.Log();
         EXPECT_FALSE(r.File(QStringLiteral("d.pdf")).contains("DCTDecode")) << r.Log();
         EXPECT_FALSE(r.File(QStringLiteral("n.pdf")).contains("FlateDecode")) << r.Log();
         // Equal sizes are accepted, because a picture this plain may already be as small as it
         // gets by default. Against the uncompressed file the difference has to be real.
         EXPECT_LE(r.File(QStringLiteral("m.pdf")).size(), r.File(QStringLiteral("d.pdf")).size()) << r.Log();
         EXPECT_LT(r.File(QStringLiteral("d.pdf")).size(), r.File(QStringLiteral("n.pdf")).size()) << r.Log();
       }},
      // ---- SAVEGIFA ----
      {"SAVEGIFA",
       "the name gets .gif in place of its extension; a later line replaces the name and time of an earlier one, "
       "and its flags only where it writes them; msec sets each frame's delay",
       "CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#C0392B|#2E86C1\nSAVEGIFA=first.gif,500,T\nSAVEGIFA=anim.png,250\n",
       [](const TClaimRun& r) {
         // GIF counts in hundredths of a second, so 250 ms is 25, once for each of the two cards.
         // The 500 ms of the earlier line would show as 50.
         EXPECT_EQ(ReadPrSpGifDelays(r.File(QStringLiteral("anim.gif"))), QList<int>({25, 25})) << r.Log();
         // The earlier line's T holds: the later line writes no flags.
         EXPECT_TRUE(ReadPrSpGifTransparent(r.File(QStringLiteral("anim.gif")))) << r.Log();
         // One file is written for the two lines, under the later name with its extension changed.
         // Neither the earlier name nor the .png as written may exist.
         EXPECT_EQ(r.File(QStringLiteral("first.gif")), QByteArray("(no file)")) << r.Log();
         EXPECT_EQ(r.File(QStringLiteral("anim.png")), QByteArray("(no file)")) << r.Log();
       }},
      {"SAVEGIFA", "each card is shown 1000 ms when msec is left out; a wrong flag is named",
       "CARDS=2\nSAVEGIFA=bad.gif,100,Q\nSAVEGIFA=def.gif\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid SAVEGIFA flags <Q>"))) << r.Log();
         // 1000 ms is 100 hundredths. The 100 ms of the line with the wrong flag would show as 10.
         EXPECT_EQ(ReadPrSpGifDelays(r.File(QStringLiteral("def.gif"))), QList<int>({100, 100})) << r.Log();
         // No line here writes T, so this is the counterpart of the claim before, where the flag
         // was kept.
         EXPECT_FALSE(ReadPrSpGifTransparent(r.File(QStringLiteral("def.gif")))) << r.Log();
       }},
      // ---- SAVEHAND ----
      {"SAVEHAND", "the messages of a wrong file, angle, trim, corner radius, fan range and range",
       "CARDSIZE=2,3\nCARDS=3\nSAVEHAND=a.jpg\nSAVEHAND=b.png,1-3,50\nSAVEHAND=c.png,1-3,8,-1\n"
       "SAVEHAND=d.png,1-3,8,0,-1\nSAVEHAND=e.png,1-3,8,0,0,10\nSAVEHAND=f.png,1-3,8,0,0,-100..30\n"
       "SAVEHAND=g.png,x-y\n",
       [](const TClaimRun& r) {
         // Each line of the script breaks one rule and keeps the parameters before it valid, so
         // one run yields all the messages. The text is read as UTF-8 and repeated in the failure,
         // which tells which of them was not logged.
         for (const char* part : {"Invalid picture file <a.jpg>, only .png files are accepted",
                                  "Invalid fan angle <50>, only 0 to 45 degrees are accepted",
                                  "Invalid trim <-1>, only 0 or more is accepted",
                                  "Invalid corner radius <-1>, only 0 or more is accepted",
                                  "Invalid fan range <10>, only from..to in degrees from -90 to 90 is accepted",
                                  "Invalid fan range <-100..30>, only from..to in degrees from -90 to 90 is accepted",
                                  "Wrong range <x-y>"})
           EXPECT_TRUE(r.Logged(QString::fromUtf8(part))) << part << r.Log();
       }},
      {"SAVEHAND", "a trim of half the card or more is warned of and the cards are shown whole; a fill colour fills",
       "CARDSIZE=2,3\nCARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#C0392B\nSAVEHAND=g.png,1-3,8,1.5\n"
       "SAVEHAND=h.png,1-3,8,0,0,,#2E86C1\n",
       [](const TClaimRun& r) {
         // The trim is taken off both sides: 2 x 1.5 cm is the whole height of the 3 cm card and
         // more than its width of 2 cm. The picture must be written all the same.
         EXPECT_TRUE(r.Logged(QStringLiteral("the trim leaves nothing of the cards: they are shown whole"))) << r.Log();
         EXPECT_FALSE(r.Picture(QStringLiteral("g.png")).isNull()) << r.Log();
         const QImage filled = r.Picture(QStringLiteral("h.png"));
         // This is a raw pixel of the image, so the alpha byte has to be added to the constant.
         // The corner lies outside the fan and shows the fill colour itself.
         EXPECT_EQ(filled.pixel(0, 0), 0xFF000000 | kClaimBlue) << r.Log();
         const QImage clear = r.Picture(QStringLiteral("g.png"));
         ASSERT_FALSE(clear.isNull()) << r.Log();
         // g.png has no fill colour, so the same corner must be fully transparent. This is also
         // why the alpha is read here and not the colour.
         EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 0) << r.Log();
       }},
      {"SAVEHAND",
       "the first card lies at the back on the left, the last in front on the right; after the 54th the cards are "
       "left out, with a warning",
       "CARDSIZE=2,3\nCARDS=55\nRECTANGLE=1-54,0,0,100%,100%,#2E86C1\nRECTANGLE=55,0,0,100%,100%,#C0392B\n"
       "SAVEHAND=all.png,1-55,0\nSAVEHAND=two.png,\"1,55\",20\n",
       [](const TClaimRun& r) {
         // Card 55 alone is red. At a fan angle of 0 the cards lie exactly on each other, so the
         // middle shows the front card: blue for the 54th, and red if the 55th had not been left
         // out.
         EXPECT_TRUE(r.Logged(QStringLiteral("warning: More than 54 cards, the first 54 are shown"))) << r.Log();
         // Laid on each other, the front card is the 54th.
         EXPECT_EQ(ClaimPixel(r.Picture(QStringLiteral("all.png")), 0.5, 0.5), kClaimBlue) << r.Log();
         // The limit is on how many cards are shown and not on their numbers: "1,55" is a hand of
         // two, and card 55 is accepted in it.
         const QImage two = r.Picture(QStringLiteral("two.png"));
         EXPECT_EQ(ClaimPixel(two, 0.2, 0.5), kClaimBlue) << r.Log();
         EXPECT_EQ(ClaimPixel(two, 0.8, 0.5), kClaimRed) << r.Log();
         // Where the two cards overlap in the middle, the last one has to be on top.
         EXPECT_EQ(ClaimPixel(two, 0.5, 0.5), kClaimRed) << r.Log();
       }},
      // ---- SAVESHOWCASE ----
      {"SAVESHOWCASE", "more than 54 cards are warned of", "CARDS=55\nSAVESHOWCASE=row.png\n",
       ClaimLogsParts({QStringLiteral("warning: More than 54 cards, the first 54 are shown")})},
  };
}

// Claims that compare the runs of several scripts, or set their own card.
QList<TClaimGroup> ReadPrSpGroups() {
  // Recipe 6, the seventh picture of the recipes.
  const QString duplex = ClaimGuideScript(QStringLiteral("recipes"), QStringLiteral("plyvane"), 7);
  // The recipe's text is copied and one word in it changed, so the two decks are otherwise the
  // same. If the guide words its SECTION line differently, nothing is replaced and the comparison
  // of the card files below fails.
  QString sectionOff = duplex;
  sectionOff.replace(QStringLiteral("SECTION=duplex,ON"), QStringLiteral("SECTION=duplex,OFF"));
  // The %1 is filled with the lines of each case. Percent signs such as those of 100% are in the
  // inserted lines and not in this template, so arg() does not take them for places. The later
  // CARDSIZE and DPI are meant to replace those of the small card.
  const QString rtf = kReadPrSpCard + QStringLiteral("CARDSIZE=4,2\nDPI=60\nCARDS=1\n%1\n");
  // Here too the runs reach the check in the order of the scripts, and the files listed last are
  // laid beside them.
  return {
      {"RTFTEXT",
       "a comma inside the text is written \\44\\",
       {rtf.arg(QStringLiteral("RTFTEXT=1,\"{\\rtf1\\fs40 a\\44\\b}\",0,0,100%,100%,#F1C40F")),
        rtf.arg(QStringLiteral("RTFFILE=1,comma.rtf,0,0,100%,100%,#F1C40F")),
        rtf.arg(QStringLiteral("RTFTEXT=1,\"{\\rtf1\\fs40 ab}\",0,0,100%,100%,#F1C40F"))},
       [](const QList<TClaimRun>& r) {
         // 44 is the character code of the comma, so the first script is meant to draw "a,b". The
         // second reads that text from a file, where a comma separates nothing, and so shows how
         // it has to look.
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log() << r[1].Log();
         // The text without the comma must look different. Otherwise two cards without any text
         // would pass the comparison above.
         EXPECT_NE(r[0].Card(1), r[2].Card(1)) << r[2].Log();
       },
       {{QStringLiteral("comma.rtf"), QByteArray("{\\rtf1\\fs40 a,b}")}}},
      {"RTFTEXT",
       "labels in the text are replaced",
       {rtf.arg(QStringLiteral("[v]=Hello\nRTFTEXT=1,\"{\\rtf1\\fs40 [v]}\",0,0,100%,100%,#F1C40F")),
        rtf.arg(QStringLiteral("RTFTEXT=1,\"{\\rtf1\\fs40 Hello}\",0,0,100%,100%,#F1C40F"))},
       [](const QList<TClaimRun>& r) {
         // The second script has the label's value typed in, so equal pictures mean that the label
         // was replaced before the text was drawn.
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log() << r[1].Log();
       }},
      {"RECTANGLE",
       "a point may be spelt out (TOPLEFT is TL); an empty angle or 0 stands the shape straight",
       {kReadPrSpCard + QStringLiteral("CARDSIZE=4,4\nCARDS=1\nRECTANGLE=1,50%,0,40%,10%,#C0392B,#C0392B,0.01,90@TL\n"),
        kReadPrSpCard +
            QStringLiteral("CARDSIZE=4,4\nCARDS=1\nRECTANGLE=1,50%,0,40%,10%,#C0392B,#C0392B,0.01,90@TOPLEFT\n"),
        kReadPrSpCard + QStringLiteral("CARDSIZE=4,4\nCARDS=1\nRECTANGLE=1,50%,0,40%,10%,#C0392B,#C0392B,0.01,\n"),
        kReadPrSpCard + QStringLiteral("CARDSIZE=4,4\nCARDS=1\nRECTANGLE=1,50%,0,40%,10%,#C0392B,#C0392B,0.01,0\n"),
        kReadPrSpCard + QStringLiteral("CARDSIZE=4,4\nCARDS=1\nRECTANGLE=1,50%,0,40%,10%,#C0392B,#C0392B,0.01\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[1].Log();
         // The last script has no angle and is the reference for the straight shape. The turned
         // one must differ from it, or the equalities around this line would hold for an angle
         // that is ignored.
         EXPECT_NE(r[0].Card(1), r[4].Card(1)) << r[4].Log();
         // An angle left empty after its comma and an angle written as 0 must each give the same
         // picture as no angle at all.
         EXPECT_EQ(r[2].Card(1), r[4].Card(1)) << r[2].Log();
         EXPECT_EQ(r[3].Card(1), r[4].Card(1)) << r[3].Log();
       }},
      {"SAVEHAND",
       "a fan range turns the first card by from and the last by to, the others evenly between: -30..30 over "
       "three cards is a fan angle of 30",
       {kReadPrSpCard + QStringLiteral("CARDSIZE=2,3\nCARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#C0392B|#2E86C1|#F1C40F\n"
                                       "SAVEHAND=fan.png,1-3,30\nSAVEHAND=range.png,1-3,8,0,0,-30..30\n")},
       [](const QList<TClaimRun>& r) {
         const QImage fan = r[0].Picture(QStringLiteral("fan.png"));
         ASSERT_FALSE(fan.isNull()) << r[0].Log();
         // With 30 degrees from card to card, three cards stand at -30, 0 and 30, which is what
         // the range spells out. The second line also gives a fan angle of 8, and the equality
         // shows that the range takes its place.
         EXPECT_EQ(fan, r[0].Picture(QStringLiteral("range.png"))) << r[0].Log();
       }},
      {"ROUNDRECT",
       "a factor gives the corner curve the box's width divided by it: 5 on a 4 cm box is a radius of 0.4 cm",
       {kReadPrSpCard + QStringLiteral("CARDSIZE=4,4\nDPI=50\nCARDS=1\nROUNDRECT=1,0,0,4,4,#C0392B,#C0392B,0.02,5\n"),
        kReadPrSpCard +
            QStringLiteral("CARDSIZE=4,4\nDPI=50\nCARDS=1\nROUNDRECT=1,0,0,4,4,#C0392B,#C0392B,0.02,0.4,0.4,R\n"),
        kReadPrSpCard +
            QStringLiteral("CARDSIZE=4,4\nDPI=50\nCARDS=1\nROUNDRECT=1,0,0,4,4,#C0392B,#C0392B,0.02,0.8,0.8,R\n"),
        kReadPrSpCard + QStringLiteral("CARDSIZE=4,4\nDPI=50\nCARDS=1\nROUNDRECT=1,0,0,4,4,#C0392B,#C0392B,0.02,0\n")},
       [](const QList<TClaimRun>& r) {
         // The box fills the whole card, so the only white is what the rounded corners leave free,
         // and counting it measures the radius. A factor of 5 makes the curve 4 / 5 = 0.8 cm wide,
         // a radius of 0.4 cm.
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_EQ(ClaimColourCount(r[0].Card(1), kClaimWhite), ClaimColourCount(r[1].Card(1), kClaimWhite))
             << r[0].Log() << r[1].Log();
         // A radius of 0.8 cm cuts off more. It stands for the misreading in which the 0.8 cm
         // width of the curve is taken for its radius.
         EXPECT_LT(ClaimColourCount(r[0].Card(1), kClaimWhite), ClaimColourCount(r[2].Card(1), kClaimWhite))
             << r[2].Log();
         // A factor of 0 counts as 5.
         EXPECT_EQ(r[3].Card(1), r[0].Card(1)) << r[3].Log();
       }},
      {"recipes",
       "recipe 4: the Town Hall costs no wood and no stone, so neither circle is drawn on it, and its gold is",
       {ClaimGuideScript(QStringLiteral("recipes"), QStringLiteral("plyvane"), 5)},
       [](const QList<TClaimRun>& r) {
         // The wood circle lies 0.4 to 1.6 cm from the left, the gold one 4.7 to 5.9 cm, on a 6.3 cm card.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.111, 0.114), 0xF5F0E1u) << r[0].Log();
         // The gold circle is tested at 0.778 x 6.3 = 4.9 cm, inside its 4.7 to 5.9 cm. Its
         // presence shows that the card was drawn and that it is the cost of 0 that keeps the
         // other circles away.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.778, 0.114), 0xF4D03Fu) << r[0].Log();
         // The same point on card 2 has the wood colour. That confirms that the spot tested on the
         // Town Hall is one where the circle would be.
         EXPECT_EQ(ClaimPixel(r[0].Card(2), 0.111, 0.114), 0x8D6E63u) << r[0].Log();
       }},
      {"recipes",
       "recipe 5: without the braces the condition holds on the Quarry too, with them on the Town Hall alone",
       {QStringLiteral("LINK=media/places.csv\n") + kReadPrSpCard +
        QStringLiteral("IF=[Wood]+[Stone]=0\nLOG=1-{(Name)},,plain [Name]\nENDIF\n"
                       "IF={[Wood]+[Stone]}=0\nLOG=1-{(Name)},,braced [Name]\nENDIF\n")},
       [](const QList<TClaimRun>& r) {
         // Only lines that begin with one of the two words are kept, so the program's own messages
         // do not enter the comparison.
         QStringList logged;
         for (const QString& line : r[0].log)
           if (line.startsWith(QStringLiteral("plain ")) || line.startsWith(QStringLiteral("braced "))) logged << line;
         // The order is by card: both lines of the Town Hall come before the Quarry's, although
         // the two IF blocks stand one after the other in the script. The missing "braced Quarry"
         // is the point of the claim.
         EXPECT_EQ(logged, QStringList({QStringLiteral("plain Town Hall of the Northern Valley Guilds"),
                                        QStringLiteral("braced Town Hall of the Northern Valley Guilds"),
                                        QStringLiteral("plain Quarry")}))
             << r[0].Log();
       }},
      {"recipes",
       "recipe 6: with PRINT=DUPLEX /CREATEPNG writes deck_06.png to deck_20.png; with the section off, one file "
       "per card, the back the fifth",
       {duplex, sectionOff},
       [](const QList<TClaimRun>& r) {
         QStringList printed, plain;
         // The numbers are padded to two digits, as 06, because the printed deck runs up to 20.
         // The deck of five cards has single digits.
         for (int n = 6; n <= 20; ++n) printed << r[0].stem + QStringLiteral("_%1.png").arg(n, 2, 10, QLatin1Char('0'));
         for (int n = 1; n <= 5; ++n) plain << r[1].stem + QStringLiteral("_%1.png").arg(n);
         // The lists are complete, so with PRINT=DUPLEX the five cards as designed must not be
         // among the files.
         EXPECT_EQ(r[0].CardFiles(), printed) << r[0].Log();
         EXPECT_EQ(r[1].CardFiles(), plain) << r[1].Log();
         // The fifth card is the back, dark all over.
         EXPECT_EQ(ClaimPixel(r[1].Card(5), 0.5, 0.5), 0x3E2723u) << r[1].Log();
         // Printed: the fronts, blanks to the end of the first page, then the
         // backs mirrored with blanks between them.
         QString places;
         // Each card becomes one letter by the colour at its middle: F for a front, B for a back,
         // a dot for a blank. Anything else becomes a question mark, so a failure shows where the
         // layout went wrong.
         for (int n = 6; n <= 20; ++n) {
           const QRgb middle = ClaimPixel(r[0].Card(n), 0.5, 0.5);
           places += middle == 0xF5F0E1u ? u'F' : middle == 0x3E2723u ? u'B' : middle == kClaimWhite ? u'.' : u'?';
         }
         // A page holds nine cards in rows of three. Cards 6 to 14 are the first page, four fronts
         // and five blanks. On the second page the back of the fourth front moves from the first
         // to the third column of its row, hence "BBB" and then "..B".
         EXPECT_EQ(places, QStringLiteral("FFFF.....BBB..B")) << r[0].Log();
       }},
  };
}

// The locations of the recipes beside every script as media/.
TClaimFiles ReadPrSpMedia() {
  // The recipes script reads the table by the path media/places.csv, so the name given here has to
  // be the same.
  return {{QStringLiteral("media/places.csv"),
           ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/places.csv")))}};
}

}  // namespace

// The single claims bring the files they need in their own entries, so just the groups are given
// the shared table. ClaimsAfter adds the small card to the single scripts, while a group's scripts
// include it themselves where they want it.
TEST(ReadPrSpClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("read_pr_sp_claims"));
  QList<TClaim> claims = ClaimsAfter(kReadPrSpCard, ReadPrSpClaims());
  CheckClaims(claims, work + QStringLiteral("/one"));
  CheckClaimGroups(ReadPrSpGroups(), work + QStringLiteral("/groups"), ReadPrSpMedia());
}

// SECTION: the cycle build builds the deck once for each section, with only
// that one on, as many times as its loop says; a section marked N keeps its
// state while the others take turns.
TEST(ReadPrSpClaims, SectionsTakeTurnsInTheCycleBuild) {
  // The four sections cover the cases: a is on with a loop of 2, b is off, and c and d are marked
  // N, one off and one on. Each logs its own letter, so the log tells which were on in each build.
  const TClaimRun run = RunClaimScript(
      {QStringLiteral("cycle"),
       kReadPrSpCard + QStringLiteral("CARDS=1\nSECTION=a,ON,,2\nLOG=1,,in a\nENDSECTION\nSECTION=b,OFF\n"
                                      "LOG=1,,in b\nENDSECTION\nSECTION=c,OFF,N\nLOG=1,,in c\nENDSECTION\n"
                                      "SECTION=d,ON,N\nLOG=1,,in d\nENDSECTION\n"),
       {}},
      FreshScratchFolder(QStringLiteral("read_pr_sp_cycle")), {QStringLiteral("/CYCLEBUILD")});
  // The three characters of "in " are cut off, which leaves the letters in the order of the
  // builds.
  QStringList sections;
  for (const QString& line : run.log)
    if (line.startsWith(QStringLiteral("in "))) sections << line.mid(3);
  // Read in pairs, one for each build: a with d, a with d again for the loop of 2, then b with d.
  // b is off in the script but is switched on for its turn. c is marked N and off, so it gets no
  // turn and does not appear.
  EXPECT_EQ(sections, QStringList({"a", "d", "a", "d", "b", "d"})) << run.Log();
}
