// What the pages of LINE, DIRFILES, LINKENCODE, LABELRANGE and PAGETEXT say
// that a seventh check of random pages read, checked against the program:
// each sentence is a small script, all built in one run of the program, whose
// log, cards and pages are read back.
#include <gtest/gtest.h>

#include <QImage>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

constexpr QRgb kCheck7fBlack = 0x000000;

// A line across the middle of card 1 in that colour, 3 pixels thick.
QString Check7fLine(const QString& y, const QString& colour) {
  // The multi-argument arg fills both %1 markers with y in one pass, so the two ends share a
  // height and the line is level. Text put in is not scanned again, so the % sign of a y such as
  // 50% is harmless.
  return QStringLiteral("LINE=1,0,%1,100%,%1,%2,3px\n").arg(y, colour);
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check7fCardClaims() {
  // An entry holds the page, the sentence, the script, the check and, where the script reads
  // files, their names and bytes. In the first five, one bad letter is enough: hello is refused
  // for its o alone. The claim on a position down uses a card 2 cm wide and 4 cm high: 75% of the
  // height is 3 cm, while 75% of the width would be 1.5 cm, or 37.5% down, where the card must
  // stay white. In the second LABELRANGE the value 1 is on cards 2 and 3, and the offset -1 makes
  // that 1,2.
  return {
      {"BEZIER", "a colour word with a letter outside A to I, L and V to Z is refused",
       "CARDS=1\nBEZIER=1,0,0,1,1,1,1,0,0,hello,0.1\n", ClaimLogsParts({QStringLiteral("Invalid color <hello>")})},
      {"STAR", "a colour word with a letter outside A to I, L and V to Z is refused",
       "CARDS=1\nSTAR=1,0,0,1,1,5,0,40,kilo,#F4D03F,0.05\n", ClaimLogsParts({QStringLiteral("Invalid color <kilo>")})},
      {"RTFTEXT", "a colour word with a letter outside A to I, L and V to Z is refused",
       "CARDS=1\nRTFTEXT=1,\"{\\rtf1 Deal}\",0,0,1,1,moon\n", ClaimLogsParts({QStringLiteral("Invalid color <moon>")})},
      {"HTMLTEXT", "a colour word with a letter outside A to I, L and V to Z is refused",
       "CARDS=1\nHTMLTEXT=1,Deals,0,0,1,1,pony,0,,100\n", ClaimLogsParts({QStringLiteral("Invalid color <pony>")})},
      {"PAGESHAPE", "a colour word with a letter outside A to I, L and V to Z is refused",
       "CARDS=1\nPAGESHAPE=0.5,0.5,5,5,M3A,hello\n", ClaimLogsParts({QStringLiteral("Invalid color <hello>")})},
      // ---- LINE ----
      {"LINE",
       "a word that names no colour, colour letters or digits without their #, a minus sign or a point are "
       "refused, and the line is left out",
       "CARDS=1\n" + Check7fLine(QStringLiteral("50%"), QStringLiteral("blah")) +
           Check7fLine(QStringLiteral("25%"), QStringLiteral("hello")) +
           Check7fLine(QStringLiteral("75%"), QStringLiteral("-1")) +
           Check7fLine(QStringLiteral("75%"), QStringLiteral("0.5")) +
           "LINE=1,0,40%,100%,40%,1234567,5px\nLINE=1,0,60%,100%,60%,abcdefg,5px\n",
       [](const TClaimRun& r) {
         // ClaimLogsParts returns a check, which is called here at once with r so that the pixels
         // can be tested in the same claim. Each of the six lines must bring its own message.
         ClaimLogsParts({QStringLiteral("Invalid color <blah>"), QStringLiteral("Invalid color <hello>"),
                         QStringLiteral("Invalid color <-1>"), QStringLiteral("Invalid color <0.5>"),
                         QStringLiteral("Invalid color <1234567>"), QStringLiteral("Invalid color <abcdefg>")})(r);
         // The points lie at the heights of the refused lines, and 75 serves two of them. White
         // there shows that a line was left out, not drawn in some substitute colour.
         ClaimCardPixels({{1, 50, 50, kClaimWhite},
                          {1, 50, 25, kClaimWhite},
                          {1, 50, 75, kClaimWhite},
                          {1, 50, 40, kClaimWhite},
                          {1, 50, 60, kClaimWhite}})(r);
       }},
      {"LINE", "an empty range draws on every card; a position down is in % of the card's height",
       "CARDSIZE=2,4\nCARDS=2\nLINE=,0,75%,100%,75%,#C0392B,3px\n",
       ClaimCardPixels({{1, 50, 75, kClaimRed}, {2, 50, 75, kClaimRed}, {1, 50, 37.5, kClaimWhite}})},
      {"LINE", "an empty thickness is refused and the line left out", "CARDS=1\nLINE=1,0,50%,100%,50%,#C0392B,\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Invalid expression <>")})(r);
         // Red is counted over the whole card because a line of unknown thickness could miss a
         // single sample point.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
       }},
      // ---- DIRFILES ----
      {"DIRFILES",
       "* as the extension lists every file; without one, the path may end in a pattern",
       "CARDS=2\n[all]=DIRFILES(art,*)\n[svg]=DIRFILES(art/*.svg)\nLOG=1-2,,[all]\nLOG=1,,[svg]\n",
       [](const TClaimRun& r) {
         ClaimLogsLines({QStringLiteral("art/a.png"), QStringLiteral("art/c.svg")})(r);
         // The name must come twice: once from [all], which gives each of its two cards one file,
         // and once from [svg] on card 1. The check above would not notice if one of the two were
         // missing.
         EXPECT_EQ(r.log.count(QStringLiteral("art/c.svg")), 2) << r.Log();
       },
       {{QStringLiteral("art/a.png"), QByteArray("a")}, {QStringLiteral("art/c.svg"), QByteArray("c")}}},
      // ---- LINKENCODE ----
      {"LINKENCODE",
       "a brace left out of the list is script syntax again: a cell's {1+1} is worked out",
       "LINKENCODE=[]\nLINK=codes.xlsx\nLOG=1,,\"[Text]\"\n",
       ClaimLogsLines({QStringLiteral("a [b] 2 c;d")}),
       {{QStringLiteral("codes.xlsx"),
         ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/LINKENCODE-codes.xlsx")))}}},
      // ---- LABELRANGE ----
      {"LABELRANGE", "the matching cards are each listed, not joined into a span; an offset may be negative",
       "CARDS=3\n[r]=LABELRANGE(1|1|1)\n[s]=LABELRANGE(0|1|1,1,-1)\nLOG=1,,[r]\nLOG=1,,[s]\n",
       ClaimLogsLines({QStringLiteral("1,2,3"), QStringLiteral("1,2")})},
  };
}

// A page of 10 by 12 cm holding one card; a block written at the foot of
// the page, left (20%, 92%).
QList<TClaim> Check7fPageClaims() {
  // These scripts are run without kClaimSmallCard, so the deck sets its own sizes. With one card
  // to a page, two cards make one odd and one even page, which the flag claims need.
  const QString deck = QStringLiteral("CARDSIZE=6,8.8\nCARDS=2\nDPI=50\nPAGE=10,12,PORTRAIT\n");
  const QString tail = QStringLiteral("RECTANGLE=1-2,0,0,100%,100%,#000000,#D5F5E3\nSAVEPAGES=page.png\n");
  const QString red = QStringLiteral("PAGEFONT=DejaVu Sans,60,,#C0392B\n");
  // The block's colour on page 1 and page 2.
  const auto pages = [](QRgb first, QRgb second) {
    // The colours are captured by value because the check runs long after this call has returned.
    return [first, second](const TClaimRun& r) {
      const QImage one = r.Picture(QStringLiteral("page_1.png")), two = r.Picture(QStringLiteral("page_2.png"));
      ASSERT_FALSE(one.isNull()) << r.Log();
      // The text box starts at 0,10 and is 4 by 2 cm. On the 10 by 12 cm page the point is 2 cm
      // across and about 11 cm down, near the middle of that box.
      EXPECT_EQ(ClaimPixel(one, 0.20, 0.92), first) << r.Log();
      EXPECT_EQ(ClaimPixel(two, 0.20, 0.92), second) << r.Log();
    };
  };
  // The flags take pages away: with o the text is missing on page 1 and present on page 2, so E
  // and O together leave it nowhere.
  return {
      {"PAGETEXT", "the font is the last PAGEFONT above the line: one below it does not change it",
       deck + red + "PAGETEXT=0,10,4,2,,\"█\"\nPAGEFONT=DejaVu Sans,60,,#2E86C1\n" + tail, pages(kClaimRed, kClaimRed)},
      {"PAGETEXT", "the flags in either letter case", deck + red + "PAGETEXT=0,10,4,2,o,\"█\"\n" + tail,
       pages(kClaimWhite, kClaimRed)},
      {"PAGETEXT", "both flags write the text on no page", deck + red + "PAGETEXT=0,10,4,2,EO,\"█\"\n" + tail,
       [pages](const TClaimRun& r) {
         // White pages alone would also result from a refused line, so the message must be absent
         // too.
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid PAGETEXT flags"))) << r.Log();
         pages(kClaimWhite, kClaimWhite)(r);
       }},
  };
}

}  // namespace

TEST(Check7FClaims, WhatThePagesSay) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check7fCardClaims()), FreshScratchFolder(QStringLiteral("check7f_cards")));
  // No common card is put in front here, since each page script begins with its own deck lines.
  CheckClaims(Check7fPageClaims(), FreshScratchFolder(QStringLiteral("check7f_pages")));
}
