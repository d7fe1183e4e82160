// What the pages from STAR to ZOOM say in their prose, their notes and their
// messages, read sentence by sentence against the program: each sentence is
// a small script, all built in one run of the program, whose log and cards
// are read back.
#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QImage>
#include <functional>
#include <memory>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A blue square picture of 10 pixels, for the TRANSFORM claims.
TClaimFiles ReadStZoFiles() {
  // One flat colour, the #2E86C1 that the scripts also paint with, so a claim can test any spot
  // the picture covers and expect the same blue. The fill is needed because a new QImage starts
  // with undefined pixels.
  QImage square(10, 10, QImage::Format_RGB32);
  square.fill(QColor(0x2E, 0x86, 0xC1));
  // The names must match the ones in the scripts: the TRANSFORM claims load sq.png with IMAGE, and
  // a STORELOAD claim loads bad.vur. The file none.vur of the other STORELOAD claim must stay out
  // of this list, since that claim expects the message of a missing file.
  return {{QStringLiteral("sq.png"), ClaimPngBytes(square)},
          {QStringLiteral("bad.vur"), QByteArray("these bytes are no card store\n")}};
}

// Whether the cards n and m of a run are the same picture (both present).
void ReadStZoSame(const TClaimRun& r, int n, int m, bool same) {
  // Two null images compare equal in Qt, so without this check a claim of sameness would pass when
  // neither card was built. The ASSERT leaves only this helper; the check that called it goes on
  // with its next line.
  ASSERT_FALSE(r.Card(n).isNull() || r.Card(m).isNull()) << r.Log();
  // The comparison is of whole pictures, so one differing pixel makes the cards different. Claims
  // that expect sameness therefore draw both cards with the same sizes and positions.
  EXPECT_EQ(r.Card(n) == r.Card(m), same) << "cards " << n << " and " << m << "\n" << r.Log();
}

// Each script follows kClaimSmallCard.
QList<TClaim> ReadStZoClaims() {
  // An entry holds the directive, the sentence being checked, the script lines and the check that
  // gets the finished run. Many checks come in pairs: one comparison shows that two cards agree,
  // and another shows that the setting has an effect at all, so that a setting which is simply
  // ignored cannot pass.
  return {
      // ---- STAR ----
      {"STAR",
       "with an angle of 0 one point is straight up; the outer points lie on a circle as large as the smaller side "
       "of the box, centred in it",
       "CARDSIZE=4,2\nCARDS=1\nSTAR=1,0,0,100%,100%,5,0,40,#C0392B\n",
       ClaimCardPixels(
           {{1, 50, 3, kClaimRed}, {1, 50, 50, kClaimRed}, {1, 20, 50, kClaimWhite}, {1, 80, 50, kClaimWhite}})},
      {"STAR", "a star with a schema is not filled", "CARDS=1\nSTAR=1,0,0,100%,100%,5,0,90,#C0392B,#2E86C1,0.05,0,1\n",
       [](const TClaimRun& r) {
         // The red outline is counted first to prove that a star was drawn. On a blank card the
         // blue count would be 0 as well, and the claim that #2E86C1 fills nothing would pass for
         // the wrong reason.
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         EXPECT_GT(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimBlue), 0) << r.Log();
       }},
      // ---- STORE ----
      {"STORE",
       "the switch carries over from card to card until another STORE line changes it; a card not kept is written "
       "as an empty card",
       "CARDS=3\nSTORE=2,OFF\nRECTANGLE=1-3,0,0,100%,100%,#C0392B\n",
       [](const TClaimRun& r) {
         // Only card 2 is named by the STORE line. Card 1 comes before it and must keep its red,
         // while card 3, which no STORE line names, must still be white because the switch stayed
         // off after card 2.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(3), 0.5, 0.5), kClaimWhite) << r.Log();
         // The text stops at the opening bracket because what follows it depends on the run; the
         // end of the message is looked for separately.
         EXPECT_TRUE(r.Logged(QStringLiteral("Card 3 holds no picture: <"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("is an empty card"))) << r.Log();
       }},
      {"STORE", "a switch other than ON and OFF: the message", "CARDS=1\nSTORE=1,MAYBE\n",
       ClaimLogsParts({QStringLiteral("Invalid store value <MAYBE>")})},
      // ---- STORELOAD ----
      {"STORELOAD", "a missing file is named without its folder", "STORELOAD=old/none.vur\nCARDS=1\n",
       ClaimLogsParts({QStringLiteral("Missing store file <none.vur>")})},
      {"STORELOAD", "a file that is no store file: the message, and the deck keeps its own number of cards",
       "STORELOAD=bad.vur\nCARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B\n",
       [](const TClaimRun& r) {
         // The message is tested in two parts, before and after the file name, so the check does
         // not depend on how the path is written.
         EXPECT_TRUE(r.Logged(QStringLiteral("Unable to load store file <"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("> : not a card store file"))) << r.Log();
         // One card file and a red card 1 together show that the failed load neither changed the
         // count given by CARDS=1 nor stopped the lines after it.
         EXPECT_EQ(r.CardFiles().size(), 1) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log();
       }},
      // ---- STORESAVE ----
      {"STORESAVE", "the store file is zipped",
       "CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#C0392B|#2E86C1\nSTORESAVE=cards.vur\n",
       [](const TClaimRun& r) {
         // These four bytes open the first entry of a zip archive. An archive with no entries
         // starts with other bytes, so this also shows that something was stored.
         EXPECT_TRUE(r.File(QStringLiteral("cards.vur")).startsWith("PK\x03\x04")) << r.Log();
       }},
      // ---- STRINGLABEL, TOKENIZESEQ ----
      {"STRINGLABEL", "a length of 0 or less leaves the text whole, one piece",
       "CARDS=2\n[a]=STRINGLABEL(abcde,0)\n[b]=STRINGLABEL(abcde,-2)\nLOG=1-2,,card{§} [a] [b]\n",
       ClaimLogsLines({QStringLiteral("card1 abcde abcde"), QStringLiteral("card2 abcde abcde")})},
      {"TOKENIZESEQ", "a single number below 1 gives every item the default",
       "CARDS=2\n[v]=TOKENIZESEQ(\"a:1|b:2\",0,\":\",none)\nLOG=1-2,,card{§} [v]\n",
       ClaimLogsLines({QStringLiteral("card1 none"), QStringLiteral("card2 none")})},
      // ---- STRINGSUB ----
      {"STRINGSUB",
       "a start below 1 counts as 1, an empty start item as 1; the length left out takes the rest; start and length "
       "may be sequences, one item per text, and expressions in braces",
       "CARDS=2\n[a]=STRINGSUB(abcdef,0,2)\n[b]=STRINGSUB(abcdef,-3)\n[c]=STRINGSUB(abcdef|uvwxyz,2|4,1|3)\n"
       "[d]=STRINGSUB(abcdef,|3,2)\n[e]=STRINGSUB(abcdef,{1+2},{1+1})\nLOG=1,,a [a]\nLOG=1,,b [b]\n"
       "LOG=1-2,,c{§} [c]\nLOG=1-2,,d{§} [d]\nLOG=1,,e [e]\n",
       ClaimLogsLines({QStringLiteral("a ab"), QStringLiteral("b abcdef"), QStringLiteral("c1 b"),
                       QStringLiteral("c2 xyz"), QStringLiteral("d1 ab"), QStringLiteral("d2 ab"),
                       QStringLiteral("e cd")})},
      // ---- TABLE ----
      {"TABLE", "a flag letter that is none of the flags: the message", "CARDS=2\nTABLE=2,RX\n",
       ClaimLogsParts({QStringLiteral("Invalid TABLE flags <RX>, only R/L/U/B/O/P/N/A/C/I/S/T/F/M/H are accepted")})},
      // ---- TAGFRAME ----
      {"TAGFRAME", "the result is the tags of the matching frames, separated by |",
       "CARDSIZE=6,4\nCARDS=3\n[g]=FRAMEBOX(0,0,6,2,2,2,N)\n[t]=TAGFRAME(g*,x|y)\n[all]=TAGFRAME(g*)\n"
       "LOG=1-3,,card{§} [all]\n",
       ClaimLogsLines({QStringLiteral("card1 x"), QStringLiteral("card2 y"), QStringLiteral("card3 x")})},
      // ---- TEXT ----
      {"TEXT",
       "an HTMLTEXT makes its background colour the font background of the TEXT lines after it on the card, and "
       "not on the next card",
       "CARDSIZE=4,2\nCARDS=2\nFONT=Arial,8,,#000000\nHTMLFONT=body,Arial,8,,#000000\n"
       "HTMLTEXT=1,x,0,0,10%,10%,#2E86C1,0,,100,body\nTEXT=1-2,\".\",0,50%,100%,50%\n",
       ClaimCardPixels({{1, 50, 75, kClaimBlue}, {1, 95, 5, kClaimWhite}, {2, 50, 75, kClaimWhite}})},
      {"TEXT", "&#44; is a comma inside the text; &#10; breaks the line, as ¶ does inside a quoted text",
       "CARDSIZE=4,2\nCARDS=5\nFONT=DejaVu Sans,14,T,#000000\nTEXT=1,\"a&#44;b\",0,0,100%,100%\n"
       "TEXT=2,\"a,b\",0,0,100%,100%\nTEXT=3,one&#10;two,0,0,100%,100%\nTEXT=4,\"one¶two\",0,0,100%,100%\n"
       "TEXT=5,onetwo,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         // Cards 1 and 2 differ only in how the comma is written, cards 3 and 4 only in how the
         // line break is written. Card 5 has the same letters without a break: if both break codes
         // were dropped, cards 3 and 4 would still match each other, but they would match card 5
         // too.
         ReadStZoSame(r, 1, 2, true);
         ReadStZoSame(r, 3, 4, true);
         ReadStZoSame(r, 3, 5, false);
       }},
      {"TEXT", "the alpha is the opacity of the text and of its background",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B\nFONT=Arial,8,,#000000,#2E86C1\n"
       "TEXT=1,\".\",0,0,100%,100%,CENTER,CENTER,0,50\n",
       [](const TClaimRun& r) {
         // Half the red card and half the blue background.
         const QRgb mixed = ClaimPixel(r.Card(1), 0.1, 0.1);
         // The point at 10% lies well away from the centred full stop, so only the background
         // mixes with the card there. An opacity of 50 gives the mean of each channel: red (192 +
         // 46) / 2 = 119, green (57 + 134) / 2 = 95, blue (43 + 193) / 2 = 118. The tolerance of 2
         // leaves room for rounding.
         EXPECT_NEAR(qRed(mixed), (0xC0 + 0x2E) / 2, 2) << r.Log();
         EXPECT_NEAR(qGreen(mixed), (0x39 + 0x86) / 2, 2) << r.Log();
         EXPECT_NEAR(qBlue(mixed), (0x2B + 0xC1) / 2, 2) << r.Log();
       }},
      {"TEXT", "a width factor below 10 counts as 10",
       "CARDSIZE=4,2\nCARDS=3\nFONT=DejaVu Sans,20,T,#000000\n"
       "TEXT=1-3,Wide,0,0,100%,100%,CENTER,CENTER,0,100,,,,5|10|50\n",
       [](const TClaimRun& r) {
         // The sequence 5|10|50 deals one factor to each card. Card 1 with 5 must look like card 2
         // with 10, and card 3 with 50 must differ, which rules out that the factor is ignored
         // altogether.
         ReadStZoSame(r, 1, 2, true);
         ReadStZoSame(r, 2, 3, false);
       }},
      // ---- TEXTFONT ----
      {"TEXTFONT", "the text colour and the background colour it sets stay in use for the text lines that follow",
       "CARDSIZE=4,2\nCARDS=1\nFONT=Arial,8,,#000000,#FFFFFF\n"
       "TEXTFONT=1,\"█\",0,0,50%,100%,CENTER,CENTER,0,100,DejaVu Sans,20,,#C0392B,#2E86C1\n"
       "TEXT=1,\"█\",50%,0,50%,100%\n",
       ClaimCardPixels({{1, 75, 50, kClaimRed}, {1, 75, 5, kClaimBlue}})},
      {"TEXTFONT",
       "the style letters X and Y do nothing on a TEXTFONT line, written in its style or left by a FONT line",
       "CARDSIZE=4,2\nCARDS=5\nFONT=DejaVu Sans,20,,#000000\n"
       "TEXTFONT=1,\"A long long text\",0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,20,,#000000\n"
       "TEXTFONT=2,\"A long long text\",0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,20,X,#000000\n"
       "TEXTFONT=3,\"A long long text\",0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Sans,20,Y,#000000\n"
       "FONT=DejaVu Sans,20,X,#000000\nTEXTFONT=4,\"A long long text\",0,0,100%,100%,CENTER,CENTER,0,100\n"
       "TEXT=5,\"A long long text\",0,0,100%,100%,CENTER,CENTER,0,100\n",
       [](const TClaimRun& r) {
         // Cards 1 to 3 have no style letter, X and Y on the TEXTFONT line itself; card 4 names no
         // font and so takes the X from the FONT line before it. Card 5 is the control: it proves
         // that the text is long enough for X to matter in this box, without which the three
         // matches would say nothing.
         ReadStZoSame(r, 1, 2, true);
         ReadStZoSame(r, 1, 3, true);
         ReadStZoSame(r, 1, 4, true);
         // The same FONT line does shrink a TEXT.
         ReadStZoSame(r, 1, 5, false);
       }},
      {"TEXTFONT", "the style letter L does nothing on a TEXTFONT line, though it changes a turned TEXT",
       "CARDSIZE=4,2\nCARDS=4\n"
       "TEXTFONT=1,\"Wide words\",0,0,100%,100%,CENTER,CENTER,30,100,DejaVu Sans,20,T,#000000\n"
       "TEXTFONT=2,\"Wide words\",0,0,100%,100%,CENTER,CENTER,30,100,DejaVu Sans,20,TL,#000000\n"
       "FONT=DejaVu Sans,20,T,#000000\nTEXT=3,\"Wide words\",0,0,100%,100%,CENTER,CENTER,30\n"
       "FONT=DejaVu Sans,20,TL,#000000\nTEXT=4,\"Wide words\",0,0,100%,100%,CENTER,CENTER,30\n",
       [](const TClaimRun& r) {
         // All four texts are turned by 30, since L is said to matter for turned text. Cards 3 and
         // 4 repeat the pair T and TL with TEXT and must differ, so the match of cards 1 and 2
         // comes from TEXTFONT and not from a letter without effect.
         ReadStZoSame(r, 1, 2, true);
         ReadStZoSame(r, 3, 4, false);
       }},
      // ---- TEXTLIMIT ----
      {"TEXTLIMIT",
       "the switch is off again on the next card, and the variables keep their values until a text sets them",
       "CARDSIZE=4,4\nCARDS=2\nFONT=Arial,12,T,#000000\nTEXTLIMIT=1,ON\n"
       "TEXT=1-2,\"Wide words here\",0,1|2,4,1,CENTER,CENTER\nLOG=1-2,,card{§} TB={TB}\n",
       [](const TClaimRun& r) {
         // The filter keeps the log lines that contain the marker. The LOG line writes one for
         // each card, with the value of TB at that point of the build.
         const QStringList card1 = r.log.filter(QStringLiteral("card1 TB=")),
                           card2 = r.log.filter(QStringLiteral("card2 TB="));
         // Exactly one line is required before index 0 is read below; an empty list would have no
         // such element.
         ASSERT_EQ(card1.size(), 1) << r.Log();
         ASSERT_EQ(card2.size(), 1) << r.Log();
         // Everything after the first equals sign is the number. Text that is no number gives 0
         // here, which then fails the lower bound.
         const double tb = card1[0].section(u'=', 1).toDouble();
         // On card 1 the text is centred in a box that runs from 1 to 2 down the card, so its
         // middle is at 1.5 and TB must fall in the lower half, between 1.5 and 2.
         EXPECT_GT(tb, 1.5) << r.Log();
         EXPECT_LT(tb, 2.0) << r.Log();
         // Card 2 has its box from 2 to 3, so a value set by its own text would be above 2. The
         // same number as on card 1 shows that the switch was off and the variable was left alone.
         // Exact equality is fine, as both numbers are read from logged text.
         EXPECT_EQ(card2[0].section(u'=', 1).toDouble(), tb) << r.Log();
       }},
      // ---- THREADS ----
      {"THREADS", "a number below 1 or above the number of cards is brought into that span, with a note in the log",
       "CARDS=2\nTHREADS=0\nRECTANGLE=1-2,0,0,100%,100%,#C0392B\n",
       ClaimLogsLines({QStringLiteral("THREADS 0 for 2 cards: the cards are built in this process")})},
      {"THREADS", "a count above the number of cards is brought down to it, with a note in the log",
       "CARDS=2\nTHREADS=9\nRECTANGLE=1-2,0,0,100%,100%,#C0392B\n",
       ClaimLogsLines({QStringLiteral("THREADS 9 for 2 cards: 2 copies of the program")})},
      {"THREADS", "a fraction: the message", "CARDS=1\nTHREADS=2.5\n",
       ClaimLogsParts({QStringLiteral("THREADS must be a whole number, not <2.5>")})},
      // ---- TOKEN ----
      {"TOKEN", "pos x is given with pos y: a line that ends after pos x is refused",
       "CARDS=1\nTOKEN=0,40,40,#FFFFFF,#C0392B,1,70%\n",
       ClaimLogsParts({QStringLiteral("TOKEN: 7 parameters, only 5/6/8/9/10/11/12/13/14/15/16 are accepted")})},
      {"TOKEN", "the messages of the flags and of a height too large",
       "CARDS=1\nTOKEN=0,40,40,#FFFFFF,#C0392B,1,70%,20%,,,,,,X\nTOKEN=0,40,500%,#FFFFFF,#C0392B\n",
       ClaimLogsParts({QStringLiteral("Invalid TOKEN flags <X>, only F/B/L/S are accepted"),
                       QStringLiteral("TOKEN: the height <500%> is too large, at most 4096 pixels or 400% of the "
                                      "table")})},
      // ---- TOKENIZE ----
      {"TOKENIZE",
       "codes \\nnn\\ are decoded; 0 gives all tokens as a sequence; a sequence of numbers counts round; the "
       "default stands for a token past the last; a quoted part is not split; the separator left out is |",
       "CARDS=3\n[a]=TOKENIZE(\"x\\59\\y\\59\\z\",2,\";\")\n[b]=TOKENIZE(\"x;y;z\",0,\";\")\n"
       "[c]=TOKENIZE(\"x;y;z\",\"3|5\",\";\")\n[d]=TOKENIZE(\"x;y\",4,\";\",none)\n"
       "[e]=TOKENIZE(x;\"p;q\";r,3,\";\")\n[f]=TOKENIZE(\"x|y|z\",{1+1})\n"
       "LOG=1,,a [a]\nLOG=1-3,,b{§} [b]\nLOG=1-2,,c{§} [c]\nLOG=1,,d [d]\nLOG=1,,e [e]\nLOG=1,,f [f]\n",
       ClaimLogsLines({QStringLiteral("a y"), QStringLiteral("b1 x"), QStringLiteral("b2 y"), QStringLiteral("b3 z"),
                       QStringLiteral("c1 z"), QStringLiteral("c2 y"), QStringLiteral("d none"), QStringLiteral("e r"),
                       QStringLiteral("f y")})},
      // ---- TRACKRECT ----
      {"TRACKRECT",
       "the section runs from the box's corner at pos x, pos y across the box; a negative width turns the direction",
       "CARDSIZE=4,2\nCARDS=3\nTRACKRECT=1,0.5,1,3,0,1,#C0392B,1,1,S,0.1\nTRACKRECT=2,3.5,1,-3,0,1,#C0392B,1,1,S,0.1\n"
       "TRACK=3,3.5,1,0.5,1,1,#C0392B,1,1,S,0.1\n",
       [](const TClaimRun& r) {
         // The start's cross line (flag S) lies at the left on card 1, at the right on card 2.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.125, 0.5), kClaimRed) << r.Log();
         // The sample points are the two ends of the section on a card 4 wide: 0.125 is position
         // 0.5 and 0.875 is position 3.5. Card 1 starts at 0.5 with width 3, so the far end at 3.5
         // has no cross line and stays white.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.875, 0.5), kClaimWhite) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.875, 0.5), kClaimRed) << r.Log();
         // Card 3 writes the same section as a TRACK with both ends given. Card 2 starts at 3.5
         // with width -3, which ends at 3.5 - 3 = 0.5, so the two pictures must agree in full.
         ReadStZoSame(r, 2, 3, true);
       }},
      // ---- TRANSFORM ----
      {"TRANSFORM", "the range is not tested while the deck is built: a line for card 2 acts on card 1",
       "CARDS=1\nTRANSFORM=2,0,0,100,0,100,100,50,100\nIMAGE=1,sq.png,0,0,100%,100%\n",
       ClaimCardPixels({{1, 10, 90, kClaimWhite}, {1, 50, 50, kClaimBlue}})},
      {"TRANSFORM",
       "a letter that no expression uses is refused; a word of the letters A to J is read as counters, with a "
       "warning",
       "CARDS=1\nTRANSFORM=1,xy,0,100,0,100,100,0,100\nTRANSFORM=1,ab,0,100,0,100,100,0,100\n",
       [](const TClaimRun& r) {
         // The letters x and y lie outside A to J, so xy is refused. The word ab lies inside, so
         // it must not bring the same message, only the warning about a counter; the check asks
         // for the one naming A.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid expression <xy>"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid expression <ab>"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("counter A used without initialization: ab"))) << r.Log();
       }},
      {"TRANSFORM", "the eight corner values come together: a line with only some of them is refused",
       "CARDS=1\nTRANSFORM=1,0,0,100,0,100,100,0\n",
       ClaimLogsParts({QStringLiteral("TRANSFORM: 8 parameters, only 1/9 are accepted")})},
      {"TRANSFORM", "a corner may be an expression; a line with the range alone puts the pictures back",
       "CARDS=3\nTRANSFORM=1,0,0,{25+25},0,50,100,0,100\nTRANSFORM=2,0,0,50,0,50,100,0,100\n"
       "IMAGE=1,sq.png,0,0,100%,100%\nTRANSFORM=1\nIMAGE=2,sq.png,0,0,100%,100%\n"
       "TRANSFORM=3,0,0,50,0,50,100,0,100\nTRANSFORM=3\nIMAGE=3,sq.png,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         // With the right-hand corners at 50 the picture is squeezed into the left half of the
         // card, so a point at 25% is blue and one at 75% is still the white of the card.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.25, 0.5), kClaimBlue) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.75, 0.5), kClaimWhite) << r.Log();
         // The order of the script lines matters: the line with the range alone stands after
         // IMAGE=1 and before IMAGE=2, so card 1 is drawn squeezed and card 2 at full width again.
         // Blue at 75% is possible only without the squeeze.
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.75, 0.5), kClaimBlue) << r.Log();
         // Card 3 sets the corners and takes them back directly, both under its own number, and
         // must also be covered at 75%.
         EXPECT_EQ(ClaimPixel(r.Card(3), 0.75, 0.5), kClaimBlue) << r.Log();
       }},
      // ---- TRIMSTRING ----
      {"TRIMSTRING",
       "blanks written \\32\\ go too; L trims the start of the text and of each item alone, every blank there",
       "CARDS=2\n[a]=TRIMSTRING(\"\\32\\ x \\32\\\",LR)\n[b]=TRIMSTRING(\"  a  |  b  \",L)\nLOG=1,,\"a <[a]>\"\n"
       "LOG=1-2,,b{§} <[b]>\n",
       ClaimLogsLines({QStringLiteral("a <x>"), QStringLiteral("b1 <a  >"), QStringLiteral("b2 <b  >")})},
      // ---- TYPOGRAPHY ----
      {"TYPOGRAPHY", "the switch is off again at the start of every card",
       "CARDSIZE=4,2\nCARDS=3\nFONT=DejaVu Sans,30,T,#000000\nTYPOGRAPHY=1,ON\nTYPOGRAPHY=3,OFF\n"
       "TEXT=1-3,a--b,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         // Card 2 has no TYPOGRAPHY line and card 3 switches it off outright, so their match means
         // that the ON of card 1 did not reach card 2. The next comparison proves that ON changes
         // the look of a--b.
         ReadStZoSame(r, 2, 3, true);
         ReadStZoSame(r, 1, 2, false);
       }},
      {"TYPOGRAPHY", "the messages of the two switches", "CARDS=1\nTYPOGRAPHY=1,MAYBE\nTYPOGRAPHY=1,ON,SOMETIMES\n",
       ClaimLogsParts({QStringLiteral("Invalid typography flag for text <MAYBE>, only ON/OFF are accepted"),
                       QStringLiteral("Invalid typography flag for HTML <SOMETIMES>, only ON/OFF are accepted")})},
      // ---- VISUAL ----
      {"VISUAL", "a line the visual editor cannot show: the message", "CARDS=1\nVISUAL=HV\nLINK=cards.csv\nENDVISUAL\n",
       ClaimLogsParts({QStringLiteral("Unsupported directive in visual section: LINK=cards.csv")})},
      // ---- VORONOI ----
      {"VORONOI", "a thickness of less than one pixel draws no lines",
       "CARDSIZE=4,2\nCARDS=2\n<C1>=1,1,0.2,0.2,#C0392B\n<C2>=3,1,0.2,0.2,#2E86C1\n"
       "VORONOI=1,0,0,100%,100%,C*,E\nVORONOI=2,0,0,100%,100%,C*,E,0.001\n",
       [](const TClaimRun& r) { ReadStZoSame(r, 1, 2, true); }},
      {"VORONOI", "a weight below 100 after % makes the cell smaller; H wins over R",
       "CARDSIZE=4,2\nCARDS=4\n<C1>=1,1,0.01,0.01,#C0392B%50\n<C2>=3,1,0.01,0.01,#2E86C1\n"
       "<D1>=1,1,0.01,0.01,#C0392B\n<D2>=3,1,0.01,0.01,#2E86C1\nVORONOI=1,0,0,100%,100%,C*,E\n"
       "VORONOI=2,0,0,100%,100%,D*,E\nVORONOI=3,0,0,100%,100%,D*,H\nVORONOI=4,0,0,100%,100%,D*,RH\n",
       [](const TClaimRun& r) {
         // The lambda below reads pixels of these two cards directly, so they must exist. Cards 3
         // and 4 are tested inside ReadStZoSame.
         ASSERT_FALSE(r.Card(1).isNull() || r.Card(2).isNull()) << r.Log();
         // Where the red cell ends along the middle row.
         const auto redEnd = [](const QImage& card) {
           // Counts the unbroken run of red from the left edge along the middle row. The result is
           // 0 if the first pixel is not red and the full width if the whole row is. The mask
           // drops the alpha byte, which would otherwise spoil the comparison with the plain
           // colour.
           int x = 0;
           while (x < card.width() && (card.pixel(x, card.height() / 2) & 0xFFFFFF) == kClaimRed) ++x;
           return x;
         };
         // Cards 1 and 2 have their points at the same places, 1 and 3 on a card 4 wide; only the
         // red one on card 1 carries %50. Without a weight the border lies halfway, at 2, so on
         // card 1 the red must end sooner.
         EXPECT_LT(redEnd(r.Card(1)), redEnd(r.Card(2))) << r.Log();
         // A red cell that had vanished, or did not start at the left edge, would give 0 and pass
         // the comparison above, so some red is required.
         EXPECT_GT(redEnd(r.Card(1)), 0) << r.Log();
         ReadStZoSame(r, 3, 4, true);
       }},
  };
}

}  // namespace

// A further sentence needs only an entry in ReadStZoClaims, plus a file in ReadStZoFiles if its
// script loads one.
TEST(ReadStZoClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("read_st_zo_claims"));
  QList<TClaim> claims = ClaimsAfter(kClaimSmallCard, ReadStZoClaims());
  CheckClaims(claims, work, ReadStZoFiles());
}

// STORE: a card built while the switch is off is not kept for the PDF: in a
// deck built afresh its place on the page holds nothing, as a card drawn
// blank does.
TEST(ReadStZoClaims, ACardNotStoredLeavesNothingOnThePdfPage) {
  // Both runs below work in this one folder, and the PDF is later found by folder and stem, so the
  // two scripts need different names.
  const QString work = FreshScratchFolder(QStringLiteral("read_st_zo_store_pdf"));
  // The scripts here do not go through ClaimsAfter, so the card settings are written out. Both
  // runs must share them, or their pixel counts could not be compared.
  const QString card = QStringLiteral("CARDSIZE=6,8.8\nDPI=50\nBORDER=NONE\nCARDS=2\n");
  // STORE stands before RECTANGLE, so the switch is already off when card 2 is drawn in full blue.
  const TClaimRun off = RunClaimScript(
      {QStringLiteral("off"), card + QStringLiteral("STORE=2,OFF\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1\n"), {}}, work,
      {QStringLiteral("/CREATEPDF")});
  // The deck to compare with: card 2 exists but nothing is drawn on it, so the page should show
  // the blue of card 1 alone.
  const TClaimRun blank =
      RunClaimScript({QStringLiteral("blank"), card + QStringLiteral("RECTANGLE=1,0,0,100%,100%,#2E86C1\n"), {}}, work,
                     {QStringLiteral("/CREATEPDF")});
  // The blue pixels of the PDF's one page (-1 without it).
  const auto blue = [](const TClaimRun& r) {
    // The load gives a null pointer when the file is missing or cannot be read, which the next
    // line turns into -1. More than one page gives -1 as well, since only the first page is
    // counted.
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(r.folder + u'/' + r.stem + ".pdf");
    if (!doc || doc->numPages() != 1) return -1;
    // The rendered image owns its pixels, so the page object may go at the end of this statement.
    // A coarse 20 dpi is enough, because the count is only compared with another one made the same
    // way.
    const QImage page = std::unique_ptr<Poppler::Page>(doc->page(0))->renderToImage(20, 20);
    int count = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) count += qBlue(page.pixel(x, y)) > 150 && qRed(page.pixel(x, y)) < 100;
    return count;
  };
  const int offBlue = blue(off), blankBlue = blue(blank);
  // This has to stop the test first: if neither PDF could be read, both counts would be -1 and the
  // comparison below would pass. The tolerance there is a twentieth of the blank deck's count,
  // while a second blue card would roughly double it.
  ASSERT_GT(blankBlue, 0) << blank.Log();
  // One card's blue, not two: the card not kept shows nothing.
  EXPECT_NEAR(offBlue, blankBlue, blankBlue / 20) << off.Log();
}
