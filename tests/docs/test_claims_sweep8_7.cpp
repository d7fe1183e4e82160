// What the pages of RANGETRANS, TAG, LINKSPLIT, PRODUCT, RANGEINS, RENDER,
// FOR, LOADPDF, BRUSH, MARGINS, the expressions and the labels say at their
// edges, checked against the program: cards shifted below 0, a tag given
// twice, fields named in no list or in two, empty items, positions and
// counts of 0 or below, the files a build range still writes, rounded loop
// bounds, PDF pages that are not drawn, how long a hatch holds, refused
// margins, signs and fractions of # and £, and labels used above their
// definition.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "ClaimScripts.h"
#include "ClaimTable.h"
#include "TestSupport.h"
#include "playtest/sim/u_HandSimulation.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// A linked list of two rows for LINKSPLIT.
const TClaimFiles kSweepRows = {
    {QStringLiteral("rows.csv"), QByteArray("Name,Kind,Cost,Power\nA,k1,c1,p1\nB,k2,c2,p2\n")}};

// The help pages' sample PDFs: PDFMERGE-pages.pdf has a blue square on page
// 1 and a red disk on page 2; LOADPDF-star.pdf a yellow star on a page all
// blue.
TClaimFiles SweepPdfs() {
  // The entries are keyed by bare file name, because the scripts name the PDFs without a folder;
  // only the reading side goes through the docs path.
  TClaimFiles files;
  for (const char* name : {"PDFMERGE-pages.pdf", "LOADPDF-star.pdf"})
    files.append({QLatin1String(name),
                  ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/") + QLatin1String(name)))});
  return files;
}

// A sequence of the numbers 1 to n, as a label's value.
QString SweepNumbers(int n) {
  // SweepNumbers(3) gives "1|2|3". The bar is what makes the label a sequence, so PRODUCT counts n
  // items; for n below 1 the loop does not run and the text is empty.
  QStringList items;
  for (int i = 1; i <= n; ++i) items << QString::number(i);
  return items.join(u'|');
}

// Whether the colour is the blue of the sample pages (not white, not red).
bool SweepBlue(QRgb c) {
  // Limits are used instead of one exact colour, so a slightly different blue from the PDF drawing
  // still counts. White fails on its full red, and the red disk and the yellow star fail on both
  // parts.
  return qBlue(c) > 150 && qRed(c) < 100;
}

// Each script follows kClaimSmallCard.
QList<TClaim> SweepLabelClaims() {
  // An entry holds the page's name, the claim in words, the script, the check and, if needed, the
  // files the script reads. Worked numbers: RANGETRANS(1-3,-2) shifts to -1, 0 and 1, and dropping
  // -1 leaves 0-1. LINKSPLIT makes two cards of each row, so c3 and c4 are row B. In the
  // expressions, 2^3^2 is 8^2 = 64, 7.5£2 is 8 by 2 = 4, 6.5£2 is 6 by 2 = 3, and 7.4£2 is 7 by 2
  // = 3.5, cut to 3.
  return {
      // ---- RANGETRANS ----
      {"RANGETRANS", "a card that falls below 0 is left out; 0 stays",
       "CARDS=1\n[a]=RANGETRANS(1-3,-2)\n[b]=RANGETRANS(1-3,-5)\nLOG=1,,a=[a] b=[b].\n",
       ClaimLogsLines({QStringLiteral("a=0-1 b=.")})},
      // ---- LINKSPLIT ----
      {"LINKSPLIT",
       "a field named in no list is on both cards; one named in two lists goes by the first; names in any case; a "
       "list may be empty",
       "LINKSPLIT=,KIND|power,kind|Cost\nLINK=rows.csv\nLOG=1-{(Name)},,c{§} <[Name]> <[Kind]> <[Cost]> <[Power]>\n",
       ClaimLogsLines({QStringLiteral("c1 <A> <k1> <> <p1>"), QStringLiteral("c2 <A> <> <c1> <>"),
                       QStringLiteral("c3 <B> <k2> <> <p2>"), QStringLiteral("c4 <B> <> <c2> <>")}),
       kSweepRows},
      {"LINKSPLIT",
       "a blank before a comma or beside a | is part of the name: the field it was meant for is on both cards",
       "LINKSPLIT=Name, Kind ,Cost| Power\nLINK=rows.csv\nLOG=1-{(Name)},,c{§} <[Kind]> <[Cost]> <[Power]>\n",
       ClaimLogsLines({QStringLiteral("c1 <k1> <> <p1>"), QStringLiteral("c2 <k1> <c1> <p1>")}), kSweepRows},
      {"LINKSPLIT", "a line without exactly three lists is refused and the deck is not valid",
       "LINKSPLIT=Name,Kind\nLINK=rows.csv\nRECTANGLE=1-{(Name)},0,0,100%,100%,#C0392B\n",
       [](const TClaimRun& r) {
         // The script gives two lists where three are needed: for every row, for the odd cards and
         // for the even ones. An empty list still counts, as in the first LINKSPLIT claim, so it
         // is the missing comma that is refused here.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <LINKSPLIT=every row, odd rows, even rows> : ")))
             << r.Log();
         // The RECTANGLE line is correct and would draw a card for each row, so an empty result
         // shows that the one refused line stops the whole build.
         EXPECT_TRUE(r.Cards().isEmpty()) << r.Log();
       },
       kSweepRows},
      // ---- PRODUCT ----
      {"PRODUCT", "an empty item is an item too", "CARDS=6\n[p]=PRODUCT(A||K,1|2)\nLOG=1-6,,p{§}<[p]>\n",
       ClaimLogsLines({QStringLiteral("p1<A1>"), QStringLiteral("p2<A2>"), QStringLiteral("p3<1>"),
                       QStringLiteral("p4<2>"), QStringLiteral("p5<K1>"), QStringLiteral("p6<K2>")})},
      {"PRODUCT", "more than 100000 items are refused with a Wrong function message; no card is built",
       QStringLiteral("CARDS=1\n[s]=%1\n[p]=PRODUCT([s],[s],[s])\nRECTANGLE=1,0,0,100%,100%,#C0392B\n")
           .arg(SweepNumbers(50)),
       [](const TClaimRun& r) {
         // The label holds 50 items, so three of them make 50 * 50 * 50 = 125000 combinations,
         // over the limit of 100000; two would give only 2500. If SweepNumbers gets a smaller
         // argument, the cube must stay above the limit: 46 gives 97336 and would no longer be
         // refused.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong function <PRODUCT(sequence1, sequence2, …sequenceN)> : ")))
             << r.Log();
         EXPECT_TRUE(r.Cards().isEmpty()) << r.Log();
       }},
      // ---- RANGEINS ----
      {"RANGEINS",
       "a position of 0, below 0 or beyond the first range's count inserts nothing; a fraction gives an empty result",
       "CARDS=1\n[a]=RANGEINS(\"1-4\",0,\"20\")\n[b]=RANGEINS(\"1-5\",-1,\"20\")\n[c]=RANGEINS(\"1-3\",7,\"20\")\n"
       "[d]=RANGEINS(\"1-4\",2.5,\"20\")\nLOG=1,,[a]\nLOG=1,,[b]\nLOG=1,,[c]\nLOG=1,,d=[d].\n",
       ClaimLogsLines(
           {QStringLiteral("1,2,3,4"), QStringLiteral("1,2,3,4,5"), QStringLiteral("1,2,3"), QStringLiteral("d=.")})},
      {"RANGEINS",
       "times 0 inserts nothing; a negative, fractional or unreadable count means no limit; such an offset turns "
       "nothing",
       "CARDS=1\n[a]=RANGEINS(\"2-5\",2,\"20\",0)\n[b]=RANGEINS(\"1-4\",2,\"21\",-1)\n"
       "[c]=RANGEINS(\"1-4\",2,\"22\",1.5)\n[d]=RANGEINS(\"1-4\",2,\"23\",x)\n[e]=RANGEINS(\"1-4\",2,\"24\",,-1)\n"
       "[f]=RANGEINS(\"1-4\",2,\"25\",,1.5)\n[g]=RANGEINS(\"1-4\",2,\"26\",,x)\n"
       "LOG=1,,[a]\nLOG=1,,[b]\nLOG=1,,[c]\nLOG=1,,[d]\nLOG=1,,[e]\nLOG=1,,[f]\nLOG=1,,[g]\n",
       ClaimLogsLines({QStringLiteral("2,3,4,5"), QStringLiteral("1,2,21,3,4,21"), QStringLiteral("1,2,22,3,4,22"),
                       QStringLiteral("1,2,23,3,4,23"), QStringLiteral("1,2,24,3,4,24"),
                       QStringLiteral("1,2,25,3,4,25"), QStringLiteral("1,2,26,3,4,26")})},
      {"RANGEINS", "a card written twice stays twice; the range goes in only after each full group",
       "CARDS=1\n[a]=RANGEINS(\"3,1,3\",1,\"20\")\n[b]=RANGEINS(\"1-5\",2,\"20\")\nLOG=1,,[a]\nLOG=1,,[b]\n",
       ClaimLogsLines({QStringLiteral("3,20,1,20,3,20"), QStringLiteral("1,2,20,3,4,20,5")})},
      {"RANGEINS", "a result of 100000 cards is made",
       "CARDS=1\n[a]=RANGEINS(\"1-50000\",1,\"1\")\n[n]=RANGECOUNT([a])\nLOG=1,,n=[n]\n",
       ClaimLogsLines({QStringLiteral("n=100000")})},
      {"RANGEINS", "more than 100000 cards are refused; no card is built",
       "CARDS=1\n[a]=RANGEINS(\"1-50001\",1,\"1\")\nRECTANGLE=1,0,0,100%,100%,#C0392B\n",
       [](const TClaimRun& r) {
         // Inserting one card after each of 50001 gives 100002 cards, the first such size over the
         // limit. The claim before it uses 1-50000, which gives exactly 100000 and is accepted, so
         // the two together fix the limit from both sides. The message must also repeat the
         // arguments as they were written, quotes included.
         EXPECT_TRUE(r.Logged(QStringLiteral(
             "Wrong function <RANGEINS(\"range\", position, \"range\"{, times, offset})> : \"1-50001\",1,\"1\"")))
             << r.Log();
         EXPECT_TRUE(r.Cards().isEmpty()) << r.Log();
       }},
      // ---- expressions ----
      {"expressions",
       "^ goes from the left; a leading minus belongs to its number; # keeps the sign of the number divided and "
       "works on fractions; £ rounds both numbers, a half to the even one, and drops the result's fraction",
       "CARDS=1\nLOG=1,,a{2^3^2} b{-2^2} c{-7#3} d{2.5#1} e{7.5£2} f{-7£2} g{7.4£2} h{6.5£2}\n",
       ClaimLogsLines({QStringLiteral("a64 b4 c-1 d0.5 e4 f-3 g3 h3")})},
      // ---- labels ----
      {"labels",
       "a label defined again holds its new value from that line on; a line above the first definition gets the last "
       "one's value",
       "CARDS=1\nLOG=1,,before <[x]>\n[x]=one\nLOG=1,,after <[x]>\n[x]=two\nLOG=1,,again <[x]>\n",
       ClaimLogsLines({QStringLiteral("before <two>"), QStringLiteral("after <one>"), QStringLiteral("again <two>")})},
      {"labels",
       "an item number beyond the count goes round, 0 gives an empty text, -1 the last item, -2 the one before; the "
       "count of a name that is no label stays as written",
       "CARDS=1\n[w]=p|q|r\nLOG=1,,<{w?4}> <{w?0}> <{w?-1}> <{w?-2}> <{(nolabel)}>\n",
       ClaimLogsLines({QStringLiteral("<p> <> <r> <q> <{(nolabel)}>")})},
      {"labels", "an empty value makes an empty label of one item", "CARDS=1\n[e]=\nLOG=1,,<[e]> {(e)}\n",
       ClaimLogsLines({QStringLiteral("<> 1")})},
      // ---- FOR ----
      {"FOR", "the counter's letter may be in lower case; a fraction is rounded, a half to the even number",
       "CARDS=1\nFOR=a,2.5,3\nLOG=1,,s{A}\nNEXT\nFOR=B,1,6,1.5\nLOG=1,,t{B}\nNEXT\nFOR=C,1,2,0.5\nLOG=1,,u{C}\n"
       "NEXT\nLOG=1,,end\n",
       [](const TClaimRun& r) {
         // FOR=a,2.5,3 starts at 2, since 2.5 goes to the even number, and logs s2 and s3. The
         // step 1.5 becomes 2, so B takes 1, 3 and 5. The line "end" shows that the script goes on
         // after the last loop, whose step 0.5 becomes 0.
         for (const char* line : {"s2", "s3", "t1", "t3", "t5", "end"})
           EXPECT_TRUE(r.LoggedLine(QLatin1String(line))) << line << r.Log();
         // These lines would betray another rule: t2 a step cut down to 1, u1 a loop body that
         // runs although its step is 0, and s4 a loop that passes its upper bound.
         for (const char* line : {"s4", "t2", "u1"}) EXPECT_FALSE(r.LoggedLine(QLatin1String(line))) << line << r.Log();
       }},
      {"FOR", "an inner loop with the same letter moves the outer loop's counter",
       "CARDS=1\nFOR=A,1,2\nFOR=A,5,6\nLOG=1,,v{A}\nNEXT\nNEXT\nLOG=1,,end\n",
       [](const TClaimRun& r) {
         // The inner loop leaves A above the outer loop's bound of 2, so the outer loop ends after
         // one turn.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("v6")) && r.LoggedLine(QStringLiteral("end"))) << r.Log();
         // Exactly two lines, v5 and v6, may appear. With a counter of its own the outer loop
         // would turn twice and log four. The anchors in the pattern keep out log lines that
         // merely contain such a text.
         EXPECT_EQ(r.log.filter(QRegularExpression(QStringLiteral("^v\\d$"))).size(), 2) << r.Log();
       }},
      {"FOR", "a refused FOR line is passed over: the lines up to NEXT run once, the counter keeping its value",
       "CARDS=1\nFOR=K,1,2\nLOG=1,,k{A}\nNEXT\nCOUNTER=1,B,5\nFOR=B,1,3,\nLOG=1,,e{B}\nNEXT\n",
       [](const TClaimRun& r) {
         // K lies outside the ten letters A to J. The body still logs {A}, a counter nothing has
         // set, which is why the check below expects k0.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid counter <K>, valid counters are ABCDEFGHIJ"))) << r.Log();
         // The comma at the end of FOR=B,1,3, leaves an empty step. An empty step is refused, not
         // taken as the default of 1 that a missing one has in FOR=A,1,2.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid integer expression <>"))) << r.Log();
         // B keeps the 5 from the COUNTER line, so e5 shows that the refused FOR did not even set
         // its start value. A working loop would have logged e1, e2 and e3. Comparing the whole
         // list also checks that each body ran only once.
         EXPECT_EQ(r.log.filter(QRegularExpression(QStringLiteral("^[ke]\\d$"))),
                   QStringList({QStringLiteral("k0"), QStringLiteral("e5")}))
             << r.Log();
       }},
      {"FOR", "a loop without its NEXT makes the deck not valid",
       "CARDS=1\nFOR=A,1,2\nRECTANGLE=1,0,0,100%,100%,#C0392B\n",
       [](const TClaimRun& r) {
         // The script's RECTANGLE line is correct in itself, so the missing NEXT is the only
         // reason for the message and for the lack of cards.
         EXPECT_TRUE(r.Logged(QStringLiteral("FOR is lacking its closing NEXT"))) << r.Log();
         EXPECT_TRUE(r.Cards().isEmpty()) << r.Log();
       }},
  };
}

// Each script follows a card of 2 cm at 50 DPI without a border.
QList<TClaim> SweepPdfClaims() {
  return {
      {"LOADPDF", "a fraction draws page 1; page 0 or below draws nothing, and the line says there is no such page",
       "CARDS=3\nLOADPDF=1,PDFMERGE-pages.pdf,0,0,100%,100%,2.5\nLOADPDF=2,PDFMERGE-pages.pdf,0,0,100%,100%,0\n"
       "LOADPDF=3,PDFMERGE-pages.pdf,0,0,100%,100%,-1\n",
       [](const TClaimRun& r) {
         // The two pages differ in the middle, blue on page 1 and red on page 2, so this pixel
         // tells that 2.5 led to page 1 and was not rounded to 2 or up to 3.
         EXPECT_TRUE(SweepBlue(ClaimPixel(r.Card(1), 0.5, 0.5))) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.5, 0.5), kClaimWhite) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(3), 0.5, 0.5), kClaimWhite) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral(".voz:5:"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral(
             ".voz:6: error: PDF page not drawn <PDFMERGE-pages.pdf>: no page 0, pages are counted from 1")))
             << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral(
             ".voz:7: error: PDF page not drawn <PDFMERGE-pages.pdf>: no page -1, pages are counted from 1")))
             << r.Log();
       }},
      {"LOADPDF",
       "a | sequence of pages or angles counts as the default, page 1 and 0 degrees; {§} is worked out for each card",
       "CARDS=4\nLOADPDF=1-2,PDFMERGE-pages.pdf,0,0,100%,50%,1|2\nLOADPDF=1-2,PDFMERGE-pages.pdf,0,50%,100%,50%,{§}\n"
       "LOADPDF=3,LOADPDF-star.pdf,0,0,100%,100%,1,100,90|0\nLOADPDF=4,LOADPDF-star.pdf,0,0,100%,100%,1,100,0\n",
       [](const TClaimRun& r) {
         // The upper half takes its page from 1|2 and is sampled at its middle, a quarter of the
         // way down. If the sequence were dealt out card by card, card 2 would show the red disk
         // here.
         EXPECT_TRUE(SweepBlue(ClaimPixel(r.Card(1), 0.5, 0.25)) && SweepBlue(ClaimPixel(r.Card(2), 0.5, 0.25)))
             << r.Log();
         // The lower half takes its page from {§}, the card's number: card 1 gets page 1 here and
         // card 2 gets page 2 in the next check.
         EXPECT_TRUE(SweepBlue(ClaimPixel(r.Card(1), 0.5, 0.75))) << r.Log();
         EXPECT_GT(qRed(ClaimPixel(r.Card(2), 0.5, 0.75)), 150) << "page 2, the red disk" << r.Log();
         // Two null images compare equal, so without this line the comparison below would also
         // pass if neither card had been written.
         EXPECT_FALSE(r.Card(3).isNull()) << r.Log();
         // Card 3 has the angle 90|0 and card 4 a plain 0. Equal pictures mean the sequence
         // counted as 0 degrees, not as its first item of 90.
         EXPECT_EQ(r.Card(3), r.Card(4)) << r.Log();
       }},
      {"LOADPDF", "a resolution of 0 or below draws nothing, with the message the page quotes",
       "CARDS=2\nLOADPDF=1,PDFMERGE-pages.pdf,0,0,100%,100%,1,0\nLOADPDF=2,PDFMERGE-pages.pdf,0,0,100%,100%,1,-5\n",
       [](const TClaimRun& r) {
         // The message carries the number as given, 0 here and -5 below. The cards stay white
         // because the page is left out, not drawn at some other resolution.
         EXPECT_TRUE(r.Logged(QStringLiteral(
             ".voz:5: error: PDF page not drawn <PDFMERGE-pages.pdf>: the resolution 0 DPI is not above 0")))
             << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral(
             ".voz:6: error: PDF page not drawn <PDFMERGE-pages.pdf>: the resolution -5 DPI is not above 0")))
             << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimWhite) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.5, 0.5), kClaimWhite) << r.Log();
       }},
      {"LOADPDF", "at 45 degrees the page is turned inside its box, whose corners stay blank",
       "CARDS=2\nLOADPDF=1,LOADPDF-star.pdf,0,0,100%,100%,1,100,45\nLOADPDF=2,LOADPDF-star.pdf,0,0,100%,100%,1,100,0\n",
       [](const TClaimRun& r) {
         // The star's page is blue all over, so a white pixel can only be a place the page does
         // not cover. The middle must be covered at every angle; the two opposite corners, sampled
         // 3 % in from the edges, must not be once the page is turned.
         EXPECT_NE(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimWhite) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.03, 0.03), kClaimWhite) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.97, 0.97), kClaimWhite) << r.Log();
         // Card 2 is the comparison: the same spot is blue at 0 degrees, so the white corners of
         // card 1 come from the turning and not from the page or the box.
         EXPECT_TRUE(SweepBlue(ClaimPixel(r.Card(2), 0.03, 0.03))) << "unturned, the page fills the box" << r.Log();
       }},
      {"LOADPDF", "the flag may be in lower case; another letter is refused and nothing is drawn",
       "CARDS=2\nLOADPDF=1,PDFMERGE-pages.pdf,0,0,100%,100%,1,100,0,i\n"
       "LOADPDF=2,PDFMERGE-pages.pdf,0,0,100%,100%,1,100,0,X\n",
       [](const TClaimRun& r) {
         // Both lines differ only in the flag, so card 1 drawn and card 2 white put the difference
         // down to the letter alone.
         EXPECT_TRUE(SweepBlue(ClaimPixel(r.Card(1), 0.5, 0.5))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral(".voz:5:"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral(".voz:6: error: Invalid LOADPDF flags <X>, only I/E are accepted")))
             << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.5, 0.5), kClaimWhite) << r.Log();
       }},
      {"LOADPDF", "a page number, resolution or angle that is no number is refused with the messages the page quotes",
       "CARDS=3\nLOADPDF=1,PDFMERGE-pages.pdf,0,0,100%,100%,x\nLOADPDF=2,PDFMERGE-pages.pdf,0,0,100%,100%,1,x\n"
       "LOADPDF=3,PDFMERGE-pages.pdf,0,0,100%,100%,1,100,x\n",
       [](const TClaimRun& r) {
         // Each line spoils one value and keeps those before it correct, so each message belongs
         // to one value: the page on card 1, the resolution on card 2 and the angle on card 3.
         for (const char* message : {"Page number not valid: x", "DPI value not valid: x", "Angle not valid: <x>"})
           EXPECT_TRUE(r.Logged(QLatin1String(message))) << message << r.Log();
         for (int card = 1; card <= 3; ++card) EXPECT_EQ(ClaimPixel(r.Card(card), 0.5, 0.5), kClaimWhite) << card;
       }},
  };
}

// BRUSH: each script follows kClaimSmallCard and fills its cards red with
// the brush; emblem.png (the help pages' sample picture) has transparent
// corners.
QList<TClaim> SweepBrushClaims() {
  // This line goes at the end of each script, so the brushes are set before it draws and the
  // numbers of the BRUSH lines in the expected messages do not move. Its range 1-4 covers the
  // largest deck here; the decks have one to three cards.
  const QString fill = QStringLiteral("RECTANGLE=1-4,0,0,100%,100%,#C0392B,#C0392B,0\n");
  // In the pixel checks an entry is the card, x, y and the colour. The point 5,5 lies in a
  // transparent corner of the picture and 25,25 in its painted part, so the third entry shows that
  // the picture itself was drawn.
  return {
      {"BRUSH", "a picture's transparent parts draw black; with T white",
       "CARDS=2\nBRUSH=1,CUSTOM,emblem.png,1,1\nBRUSH=2,CUSTOM,emblem.png,1,1,T\n" + fill,
       ClaimCardPixels({{1, 5, 5, 0x000000}, {2, 5, 5, kClaimWhite}, {1, 25, 25, 0xFADC5A}})},
      {"BRUSH", "a width of 0 or an empty picture fills solid, without a message; the picture alone is refused",
       "CARDS=3\nBRUSH=1,CUSTOM,emblem.png,0,1\nBRUSH=2,CUSTOM,,1,1\nBRUSH=3,CUSTOM,emblem.png\n" + fill,
       [](const TClaimRun& r) {
         // 39 * 39 is every pixel of the card: 2 cm at 50 DPI is 2 / 2.54 * 50 = 39.37, so 39 a
         // side. One pixel of a hatch or a picture in another colour would lower the count.
         for (int card = 1; card <= 3; ++card)
           EXPECT_EQ(ClaimColourCount(r.Card(card), kClaimRed), 39 * 39) << card << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral(".voz:5:")) || r.Logged(QStringLiteral(".voz:6:"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral(".voz:7: error: Wrong directive <BRUSH="))) << r.Log();
       }},
      {"BRUSH", "the type may be in lower case; a | sequence of types is refused",
       "CARDS=1\nBRUSH=1,cross\nBRUSH=1,CROSS|SOLID\n" + fill,
       [](const TClaimRun& r) {
         // A hatch leaves gaps that show the white card, while a solid fill leaves none. Over 100
         // white pixels therefore proves a hatch without tying the test to its exact pattern. It
         // also shows that the refused second BRUSH line left the first one in force.
         EXPECT_GT(ClaimColourCount(r.Card(1), kClaimWhite), 100) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral(".voz:6: error: Invalid style <CROSS|SOLID>"))) << r.Log();
       }},
      {"BRUSH",
       "a hatch holds for the cards built after it; a refused style or flag leaves the brush as it was, with the "
       "messages the page quotes",
       "CARDS=3\nBRUSH=2,CROSS\nBRUSH=2,DOTS\nBRUSH=3,CUSTOM,emblem.png,1,1,X\n" + fill,
       [](const TClaimRun& r) {
         // The cards are built in order and the first BRUSH line is for card 2, so card 1 is still
         // filled solid.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 39 * 39) << r.Log();
         EXPECT_GT(ClaimColourCount(r.Card(2), kClaimWhite), 100) << r.Log();
         // Card 3's own BRUSH line is refused for its flag X. The brush is not reset between
         // cards, so the CROSS of card 2 carries over and the two pictures are the same in every
         // pixel.
         EXPECT_EQ(r.Card(3), r.Card(2)) << "card 3 keeps card 2's hatch" << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral(
             "Invalid style <DOTS>, only SOLID/DIAGLEFT/DIAGRIGHT/CROSS/SQUARE/HORIZONTAL/VERTICAL/CUSTOM are "
             "accepted")))
             << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid BRUSH flags <X>, only A/R/T/P are accepted"))) << r.Log();
       }},
  };
}

// MARGINS: one card of 1 cm on a page of 3 cm, at 50 DPI (20 pixels to the
// centimetre), written as page_1.png; each script follows kClaimSmallCard.
QList<TClaim> SweepMarginClaims() {
  // The later CARDSIZE replaces the size in kClaimSmallCard. The MARGINS lines go in at %1; the
  // percent signs in 100%,100% are followed by a comma, not a digit, so arg() leaves them alone.
  const QString page = QStringLiteral(
      "CARDSIZE=1,1\nCARDS=1\nRECTANGLE=1,0,0,100%,100%,#2E86C1,#2E86C1,0\nPAGE=3,3,PORTRAIT\n%1\n"
      "SAVEPAGES=page.png\n");
  // The card is the only thing drawn on the page, so the top left of the ink is where the margins
  // and shifts put it. The claims hold this lambda by value, because they are run after this
  // function has returned.
  const auto corner = [](const TClaimRun& r) {
    const QRect ink = ClaimInkBounds(r.Picture(QStringLiteral("page_1.png")));
    return ink.topLeft();
  };
  return {
      {"MARGINS", "a refused margin alone keeps 1 cm, a refused shift 0, and the line's other values hold",
       page.arg(QStringLiteral("MARGINS=0.5?,0,0.5,0,0.4,0.2,,0")),
       [corner](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid expression <0.5?>"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid expression <>"))) << r.Log();
         // Across, the refused margin counts as 1 cm and the shift adds 0.4: 1.4 / 2.54 * 50 =
         // 27.6, so pixel 28. Down, 0.5 + 0.2 = 0.7 cm gives 13.8, so pixel 14. The empty seventh
         // value is the refused shift and adds nothing.
         EXPECT_EQ(corner(r), QPoint(28, 14)) << "1.4 cm across, 0.7 cm down" << r.Log();
       }},
      {"MARGINS", "a margin in % is refused", page.arg(QStringLiteral("MARGINS=10%,0,0.5,0")),
       [corner](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid expression <10%>"))) << r.Log();
         // Had 10% been taken as a share of the 3 cm page, the card would start at 0.3 cm, near
         // pixel 6; pixel 20 is the default of 1 cm.
         EXPECT_EQ(corner(r), QPoint(20, 10)) << "1 cm across, 0.5 cm down" << r.Log();
       }},
      {"MARGINS", "a refused margin keeps what an earlier MARGINS line set",
       page.arg(QStringLiteral("MARGINS=0.5,0,0.5,0\nMARGINS=1.5?,0,1,0")),
       [corner](const TClaimRun& r) { EXPECT_EQ(corner(r), QPoint(10, 20)) << r.Log(); }},
      {"MARGINS", "a negative margin lays the cards past the paper's edge; of two lines the later holds",
       page.arg(QStringLiteral("MARGINS=1,0,1,0\nMARGINS=-0.5,0,-0.5,0")),
       [corner](const TClaimRun& r) {
         // The card starts half a centimetre outside the page on both sides, so its visible part
         // begins at the page's first pixel.
         EXPECT_EQ(corner(r), QPoint(0, 0)) << r.Log();
         // The corner alone would be the same for a margin of 0. Only the size tells them apart:
         // half of the 1 cm card is cut off each way, leaving about 10 of its 20 pixels.
         EXPECT_EQ(ClaimInkBounds(r.Picture(QStringLiteral("page_1.png"))).size(), QSize(10, 10)) << r.Log();
       }},
      {"MARGINS", "margins that leave less room than a card lay out one column, with the warning",
       page.arg(QStringLiteral("MARGINS=2.5,0,0.5,0")),
       [corner](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("the card width is greater than the page; one column is laid out")))
             << r.Log();
         // The page is 3 cm wide, so a margin of 2.5 leaves 0.5 cm for a card of 1 cm. The margin
         // is still obeyed and the card runs off the right edge: 2.5 / 2.54 * 50 = 49.2, pixel 49.
         EXPECT_EQ(corner(r), QPoint(49, 10)) << "2.5 cm across" << r.Log();
       }},
  };
}

// RENDER: which cards a build range writes. Each script follows
// kClaimSmallCard, four cards and the build range; every card is red.
QList<TClaimGroup> SweepRenderClaims() {
  // The RENDER lines go in at %1. Every card is red when built, so a card has three states to tell
  // apart: no file, a white file (written but not built) and a red file.
  const QString deck = kClaimSmallCard + QStringLiteral("CARDS=4\n%1\nRECTANGLE=1-4,0,0,100%,100%,#C0392B\n");
  const auto red = [](const TClaimRun& r, int card) { return ClaimPixel(r.Card(card), 0.5, 0.5) == kClaimRed; };
  // A claim here may have several scripts; r[0], r[1] and so on are their runs in the order the
  // scripts are listed.
  return {
      {"RENDER",
       "the range's cards outside the first to the last card are not built; those cards are written blank",
       {deck.arg(QStringLiteral("RENDER=2,3,,\"1,4\""))},
       [](const QList<TClaimRun>& r) {
         // RENDER=2,3 sets which cards get a file, and the range "1,4" which are built. The two
         // have no card in common, so cards 2 and 3 are written but blank, and 1 and 4 are not
         // written at all.
         EXPECT_EQ(r[0].CardFiles().size(), 2) << r[0].Log();
         EXPECT_TRUE(r[0].Card(1).isNull() && r[0].Card(4).isNull()) << r[0].Log();
         EXPECT_EQ(ClaimPixel(r[0].Card(2), 0.5, 0.5), kClaimWhite) << r[0].Log();
         EXPECT_EQ(ClaimPixel(r[0].Card(3), 0.5, 0.5), kClaimWhite) << r[0].Log();
       }},
      {"RENDER",
       "an empty or unreadable card keeps an earlier line's value, else 1; below 1 counts as 1; the last line holds",
       {deck.arg(QStringLiteral("RENDER=x,3")), deck.arg(QStringLiteral("RENDER=2,x")),
        deck.arg(QStringLiteral("RENDER=2,3\nRENDER=,4")), deck.arg(QStringLiteral("RENDER=-2,3"))},
       [red](const QList<TClaimRun>& r) {
         // An unreadable first card with nothing set before counts as 1, so x,3 writes cards 1 to
         // 3.
         EXPECT_EQ(r[0].CardFiles().size(), 3) << r[0].Log();
         EXPECT_TRUE(red(r[0], 1) && red(r[0], 3)) << r[0].Log();
         // Here the unreadable last card counts as 1 too, not as the deck's last card. The range
         // runs from 2 back to 1 and nothing is written.
         EXPECT_TRUE(r[1].CardFiles().isEmpty()) << r[1].Log();
         // The second line has no first card and keeps the 2 of the line before, while its 4
         // replaces the 3: cards 2 to 4.
         EXPECT_EQ(r[2].CardFiles().size(), 3) << r[2].Log();
         EXPECT_TRUE(r[2].Card(1).isNull() && red(r[2], 2) && red(r[2], 4)) << r[2].Log();
         // The -2 counts as 1, so the range is 1 to 3 and has three files, as in the first script.
         EXPECT_EQ(r[3].CardFiles().size(), 3) << r[3].Log();
         EXPECT_TRUE(red(r[3], 1)) << r[3].Log();
       }},
  };
}

}  // namespace

TEST(Sweep8HClaims, LabelsLinksAndLoops) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, SweepLabelClaims()), FreshScratchFolder(QStringLiteral("sweep8h_labels")));
}

TEST(Sweep8HClaims, PdfPages) {
  // This opening is three lines long, as the line numbers in the expected messages need. It has no
  // border, so the pixels sampled close to the corners show the PDF page or the bare card.
  CheckClaims(ClaimsAfter(QStringLiteral("CARDSIZE=2,2\nDPI=50\nBORDER=NONE\n"), SweepPdfClaims()),
              FreshScratchFolder(QStringLiteral("sweep8h_pdf")), SweepPdfs());
}

TEST(Sweep8HClaims, Brushes) {
  const TClaimFiles emblem = {
      {QStringLiteral("emblem.png"), ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/emblem.png")))}};
  CheckClaims(ClaimsAfter(kClaimSmallCard, SweepBrushClaims()), FreshScratchFolder(QStringLiteral("sweep8h_brush")),
              emblem);
}

// BRUSH under /RANGE=: a hatch set on card 1 reaches card 2 only when card 1
// is built.
TEST(Sweep8HClaims, BrushUnderABuildOfSomeCards) {
  // The two runs share one script and get a folder each, so the card files of the full build
  // cannot be taken for those of the partial one.
  const QString work = FreshScratchFolder(QStringLiteral("sweep8h_brush_range"));
  const TClaimScript script = {
      QStringLiteral("deck"),
      kClaimSmallCard + QStringLiteral("CARDS=2\nBRUSH=1,CROSS\nRECTANGLE=1-2,0,0,100%,100%,#C0392B,#C0392B,0\n"),
      {}};
  const TClaimRun whole = RunClaimScript(script, work + QStringLiteral("/whole"), {QStringLiteral("/CREATEPNG")});
  // This is the comparison run: with card 1 built, its CROSS is still in force when card 2 is
  // filled.
  EXPECT_GT(ClaimColourCount(whole.Card(2), kClaimWhite), 100) << whole.Log();
  const TClaimRun two =
      RunClaimScript(script, work + QStringLiteral("/two"), {QStringLiteral("/RANGE=2"), QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(two.exitStatus, 0) << two.Log();
  // With /RANGE=2 card 1 is skipped together with its BRUSH line, so card 2 is filled solid in all
  // its 39 * 39 pixels.
  EXPECT_EQ(ClaimColourCount(two.Card(2), kClaimRed), 39 * 39) << two.Log();
}

TEST(Sweep8HClaims, Margins) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, SweepMarginClaims()), FreshScratchFolder(QStringLiteral("sweep8h_margins")));
}

TEST(Sweep8HClaims, RenderRanges) {
  CheckClaimGroups(SweepRenderClaims(), FreshScratchFolder(QStringLiteral("sweep8h_render")));
}

// RENDER's exit statuses and the switch /RANGE=, which need a run of the
// script alone.
TEST(Sweep8HClaims, RenderExitStatusesAndTheRangeSwitch) {
  const QString work = FreshScratchFolder(QStringLiteral("sweep8h_render_alone"));
  const QString deck = kClaimSmallCard + QStringLiteral("CARDS=4\n%1\nRECTANGLE=1-4,0,0,100%,100%,#C0392B\n");
  const QStringList png = {QStringLiteral("/CREATEPNG")};

  // RENDER=3,2 ends before it starts, so no card is left to write. That is exit status 2, apart
  // from the 3 that a wrong line gives further down.
  const TClaimRun backwards =
      RunClaimScript({QStringLiteral("back"), deck.arg(QStringLiteral("RENDER=3,2")), {}}, work + "/back", png);
  EXPECT_EQ(backwards.exitStatus, 2) << backwards.Log();
  EXPECT_TRUE(backwards.CardFiles().isEmpty()) << backwards.Log();
  const TClaimRun backwardsPdf = RunClaimScript({QStringLiteral("back"), deck.arg(QStringLiteral("RENDER=3,2")), {}},
                                                work + "/back_pdf", {QStringLiteral("/CREATEPDF")});
  EXPECT_EQ(backwardsPdf.exitStatus, 2) << backwardsPdf.Log();
  // File() gives the text "(no file)" in place of contents when the file is missing, so this
  // checks that no PDF was written, not even an empty one.
  EXPECT_EQ(backwardsPdf.File(QStringLiteral("back.pdf")), QByteArray("(no file)")) << backwardsPdf.Log();

  const TClaimRun wrong =
      RunClaimScript({QStringLiteral("wrong"), deck.arg(QStringLiteral("RENDER=2,3,,x")), {}}, work + "/wrong", png);
  // The unreadable range x is an error and sets exit status 3, yet the files are still written. A
  // caller that looks only at the files would miss it.
  EXPECT_EQ(wrong.exitStatus, 3) << wrong.Log();
  EXPECT_TRUE(wrong.Logged(QStringLiteral("Wrong range <x>"))) << wrong.Log();
  EXPECT_EQ(wrong.CardFiles().size(), 2) << wrong.Log();
  // The card is red, not blank as with the range "1,4": the refused range is dropped and cards 2
  // and 3 are built as if none had been given.
  EXPECT_EQ(ClaimPixel(wrong.Card(2), 0.5, 0.5), kClaimRed) << wrong.Log();

  const TClaimRun both = RunClaimScript({QStringLiteral("both"), deck.arg(QStringLiteral("RENDER=2,3")), {}},
                                        work + "/both", {QStringLiteral("/RANGE=3-4"), QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(both.exitStatus, 0) << both.Log();
  // RENDER allows cards 2 to 3 and the switch 3 to 4. Neither overrides the other; only card 3,
  // which is in both, gets a file.
  EXPECT_EQ(both.CardFiles().size(), 1) << both.Log();
  EXPECT_EQ(ClaimPixel(both.Card(3), 0.5, 0.5), kClaimRed) << both.Log();
}

// TAG: the values the simulator reads, of a deck validated and built in this
// process.
TEST(Sweep8HClaims, TagValues) {
  TClaimTable table;
  // ASSERT, not EXPECT, because the code below reads through table.deck, which is of use only
  // after a successful build.
  ASSERT_TRUE(table.Build(
      QStringLiteral("CARDSIZE=2,3\nCARDS=3\nDPI=30\nTAG=1,COST,abc\nTAG=2,COST,(1+1)\n"
                     "TAG=3,COST,{1+1}\nTAG=1-2,POW,3\nTAG=2,POW,4\nTAG=\"1,3\",X,1\nTAG=2#2,Y,7\nTAG=2-3,S,5|6\n"),
      QStringLiteral("sweep8h_tags")))
      << table.Log();
  // Neither abc nor (1+1) is a number, yet the log must not mention the tag: such values turn into
  // 0 without notice.
  EXPECT_FALSE(table.Logged(QStringLiteral("COST"))) << "no message" << table.Log();
  const TSimInput in = SimInputFromDeck(*table.deck);
  // The simulator counts cards from 0 and the script from 1, so the first value in the list
  // belongs to card 1. A card without the tag reads as 0.
  const auto values = [&in](const char* tag) {
    QList<double> list;
    for (int card = 0; card < in.CardCount; ++card) list << in.Value(card, in.TagIndex(QLatin1String(tag)));
    return list;
  };
  // Card 1 has abc and card 2 has (1+1), both read as 0. Only the braces on card 3 make the
  // program work out the sum, which gives 2.
  EXPECT_EQ(values("COST"), QList<double>({0, 0, 2})) << "a word or an expression outside braces counts 0";
  EXPECT_EQ(values("POW"), QList<double>({3, 4, 0})) << "a later line replaces a card's value";
  EXPECT_EQ(values("X"), QList<double>({1, 0, 1})) << "a list of cards in quotes";
  // 2#2 starts at card 2 and takes two cards, 2 and 3; it does not mean card 2 twice.
  EXPECT_EQ(values("Y"), QList<double>({0, 7, 7})) << "a first card and a count";
  // The item goes by the card's own number, not by its place in the range 2-3. Card 2 takes the
  // second item, 6, and card 3 goes round to the first, 5; counting by place would give 5 and then
  // 6.
  EXPECT_EQ(values("S"), QList<double>({0, 6, 5})) << "a | list gives each card the item of its number";
}
