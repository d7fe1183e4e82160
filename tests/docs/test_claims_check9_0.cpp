// What the pages of OVERSAMPLE, ENVIRONMENT, STORE, LINKENCODE and HTMLKEY
// say, checked against the program by a ninth check of random pages. Where
// the words left an edge open or misled (a factor below 1 or one too large
// for the card bitmap, the thinned border, the command line's factor, the
// quotes and labels of a variable's value, a card left out of a DISPLAY
// sheet, the codes that label functions and column names see, a key whose
// tag is unknown or that is defined again) the page now says what the
// program does.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A card of 2 cm at 50 DPI (39 pixels a side) with the border every card
// gets without a BORDER line.
const QString kCheck9aBorderedCard = QStringLiteral("CARDSIZE=2,2\nDPI=50\nCARDS=1\n");

// The colour of the middle of the left edge of card 1: the default border.
QRgb Check9aBorderPixel(const TClaimRun& r) {
  const QImage card = r.Card(1);
  return card.isNull() ? 0 : card.pixel(0, card.height() / 2) & 0xFFFFFF;
}

// An HTML text "fire" on a small card, the tag hot in bold red.
const QString kCheck9aHtmlCard = QStringLiteral(
    "CARDSIZE=6,3\nDPI=30\nBORDER=NONE\nHTMLFONT=body,Arial,30,,#000000\nHTMLFONT=hot,Arial,30,B,#C0392B\n");
const QString kCheck9aHtmlText = QStringLiteral("HTMLTEXT=,fire,0,0,6,3,#FFFFFF,0,,100,body\n");

// Each card in turn shows red or not.
std::function<void(const TClaimRun&)> Check9aRedCards(const QList<bool>& red) {
  return [red](const TClaimRun& r) {
    ASSERT_EQ(r.Cards().size(), red.size()) << r.Log();
    for (int n = 1; n <= int(red.size()); ++n)
      EXPECT_EQ(ClaimColourCount(r.Card(n), kClaimRed) > 0, red[n - 1]) << "card " << n << r.Log();
  };
}

// A workbook of a column Name and a column Note, one row: "Orc" and "x,y".
QByteArray Check9aCodesBook(const QString& file) {
  return ClaimWorkbook(file, {{QStringLiteral("S"), R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Name</t></is></c>)"
                                                    R"(<c r="B1" t="inlineStr"><is><t>Note</t></is></c></row>)"
                                                    R"(<row r="2"><c r="A2" t="inlineStr"><is><t>Orc</t></is></c>)"
                                                    R"(<c r="B2" t="inlineStr"><is><t>x,y</t></is></c></row>)"}});
}

QList<TClaim> Check9aClaims(const QByteArray& book) {
  const TClaimFiles bookFiles = {{QStringLiteral("media/codes.xlsx"), book}};
  const QString red = QStringLiteral("RECTANGLE=1,0,0,100%,100%,#1E8449,#1E8449\n");
  return {
      // ---- OVERSAMPLE ----
      {"OVERSAMPLE", "below 1 the cards are enlarged to their own size, even when a card is drawn on one pixel",
       kClaimSmallCard + "CARDS=1\nOVERSAMPLE=0.02\n" + red,
       [](const TClaimRun& r) {
         EXPECT_EQ(r.Card(1).size(), QSize(39, 39)) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimGreen) << r.Log();
       }},
      {"OVERSAMPLE", "a factor at which a card is drawn less than a pixel wide leaves every card empty",
       kClaimSmallCard + "CARDS=1\nOVERSAMPLE=0.01\n" + red,
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("holds no picture")})(r);
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimWhite) << r.Log();
       }},
      {"OVERSAMPLE", "12 for a card of 6.3 by 8.8 cm at 300 DPI makes the card bitmap too large: nothing is built",
       QStringLiteral("CARDSIZE=6.3,8.8\nDPI=300\nCARDS=1\nOVERSAMPLE=12\n"),
       [](const TClaimRun& r) {
         ClaimLogsParts(
             {QStringLiteral("The card bitmap is too large at this resolution, at most 32767 pixels a side "
                             "and 100 million pixels")})(r);
         EXPECT_TRUE(r.Cards().isEmpty()) << r.Log();
       }},
      {"OVERSAMPLE", "the default border is thinned with the card: a grey line at 3",
       kCheck9aBorderedCard + "OVERSAMPLE=3\n",
       [](const TClaimRun& r) { EXPECT_EQ(Check9aBorderPixel(r), 0xAAAAAAu) << r.Log(); }},
      {"OVERSAMPLE", "a border given a thickness stays dark",
       kCheck9aBorderedCard + "OVERSAMPLE=3\nBORDER=RECTANGLE,#000000,0.1\n",
       [](const TClaimRun& r) { EXPECT_LT(qRed(Check9aBorderPixel(r)), 0x40) << r.Log(); }},
      // ---- ENVIRONMENT ----
      {"ENVIRONMENT",
       "a value holding a blank or a semicolon comes back in double quotes; a label in it is replaced, an expression "
       "in braces worked out",
       kClaimSmallCard + "CARDS=1\n[y]=Q\n[b]=ENVIRONMENT(CHECK9A_BLANK)\n[s]=ENVIRONMENT(CHECK9A_SEMI)\n"
                         "[l]=ENVIRONMENT(CHECK9A_LABEL)\n[e]=ENVIRONMENT(CHECK9A_BRACES)\n"
                         "LOG=1,,Home folder: [b]\nLOG=1,,<[s]>\nLOG=1,,<[l]>\nLOG=1,,<[e]>\n",
       ClaimLogsLines({QStringLiteral("Home folder: \"/home/ann lee\""), QStringLiteral("<\"a;b\">"),
                       QStringLiteral("<xQz>"), QStringLiteral("<2>")})},
      {"ENVIRONMENT", "a label in the value that the script does not define makes the script not valid",
       kClaimSmallCard + "CARDS=1\n[l]=ENVIRONMENT(CHECK9A_LABEL)\nLOG=1,,<[l]>\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Label unknown: <[Y]>")})(r);
         EXPECT_FALSE(r.built) << r.Log();
       }},
      // ---- STORE ----
      {"STORE", "a card not kept is left out of a DISPLAY sheet, and the cards after it move up a place",
       kClaimSmallCard + "CARDS=3\nSTORE=2,OFF\nSTORE=3,ON\nRECTANGLE=1-3,0,0,100%,100%,#C0392B,#C0392B\n"
                         "RECTANGLE=3,0,0,100%,100%,#2E86C1,#2E86C1\nDISPLAY=sheet.png,1,3,3x1\n",
       [](const TClaimRun& r) {
         const QImage sheet = r.Picture(QStringLiteral("sheet.png"));
         EXPECT_EQ(ClaimPixel(sheet, 1.0 / 6, 0.5), kClaimRed) << r.Log();
         EXPECT_EQ(ClaimPixel(sheet, 0.5, 0.5), kClaimBlue) << r.Log();
         EXPECT_EQ(ClaimPixel(sheet, 5.0 / 6, 0.5), kClaimWhite) << r.Log();
       }},
      // ---- LINKENCODE ----
      {"LINKENCODE", "label functions see the codes: LENGTH of a cell x,y is 6 and STRINGSUB cuts a code in two",
       kClaimSmallCard + "LINK=media/codes.xlsx\nLOG=1,,n=<{LENGTH([Note])}>\n[t]=STRINGSUB([Note],1,2)\n"
                         "LOG=1,,t=<[t]> [Note]\n",
       ClaimLogsLines({QStringLiteral("n=<6>"), QStringLiteral("t=<x\\> x,y")}), bookFiles},
      {"LINKENCODE", "an empty list still codes the double quote, the comma and the semicolon",
       kClaimSmallCard + "LINKENCODE=\nLINK=media/codes.xlsx\nLOG=1,,n=<{LENGTH([Note])}> [Note]\n",
       ClaimLogsLines({QStringLiteral("n=<6> x,y")}), bookFiles},
      {"LINKENCODE", "a listed character in a column's name leaves the column without a label by that name",
       kClaimSmallCard + "LINKENCODE=e\nLINK=media/codes.xlsx\nLOG=1,,[Name]\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Label unknown: <[NAME]>")})(r);
         EXPECT_FALSE(r.built) << r.Log();
       },
       bookFiles},
      // ---- HTMLKEY ----
      {"HTMLKEY", "a key whose tag no HTMLFONT line defines is reported and defined all the same, without the tag",
       kCheck9aHtmlCard + "CARDS=1\nHTMLKEY=1,fire,<hot>WWW</hot>,nofont\n" + kCheck9aHtmlText,
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Font tag <nofont> not found")})(r);
         Check9aRedCards({true})(r);
       }},
      {"HTMLKEY", "a key deleted and defined again comes last: a key defined before it then puts in what it replaces",
       kCheck9aHtmlCard +
           "CARDS=2\nHTMLKEY=1,ice,<hot>WWW</hot>\nHTMLKEY=1,fire,ice\nHTMLKEY=2,ice\n"
           "HTMLKEY=2,ice,<hot>WWW</hot>\n" +
           kCheck9aHtmlText,
       Check9aRedCards({false, true})},
  };
}

}  // namespace

TEST(Check9AClaims, WhatThePagesSay) {
  qputenv("CHECK9A_BLANK", "/home/ann lee");
  qputenv("CHECK9A_SEMI", "a;b");
  qputenv("CHECK9A_LABEL", "x[y]z");
  qputenv("CHECK9A_BRACES", "{1+1}");
  const QString work = FreshScratchFolder(QStringLiteral("check9a_claims"));
  CheckClaims(Check9aClaims(Check9aCodesBook(work + QStringLiteral("/book/codes.xlsx"))),
              work + QStringLiteral("/run"));
}

// OVERSAMPLE: a factor given on the command line draws in place of the
// script's, and /OVERSAMPLE=1 leaves the script's factor as it is: the
// default border is the grey line of a factor of 3 both times.
TEST(Check9AClaims, TheCommandLineFactorTakesThePlaceOfTheScripts) {
  const QString work = FreshScratchFolder(QStringLiteral("check9a_oversample_switch"));
  const TClaimRun line = RunClaimScript({QStringLiteral("line"), kCheck9aBorderedCard + "OVERSAMPLE=1\n", {}}, work,
                                        {QStringLiteral("/CREATEPNG"), QStringLiteral("/OVERSAMPLE=3")});
  EXPECT_EQ(Check9aBorderPixel(line), 0xAAAAAAu) << line.Log();
  const TClaimRun one = RunClaimScript({QStringLiteral("one"), kCheck9aBorderedCard + "OVERSAMPLE=3\n", {}}, work,
                                       {QStringLiteral("/CREATEPNG"), QStringLiteral("/OVERSAMPLE=1")});
  EXPECT_EQ(Check9aBorderPixel(one), 0xAAAAAAu) << one.Log();
}
