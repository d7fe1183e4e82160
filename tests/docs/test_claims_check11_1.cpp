// What the pages of LINKREP, LINKENCCSV, LINKBOOL, LABELMERGE, LABELSTRING,
// COMPARE and INFO say, checked against the program by an eleventh check of
// random pages. Where the words read wider than the program or left an edge
// open (the cell LINKREP looks in, with its tags and character codes, and the
// labels it leaves; the labels of LINKENCCSV; LINKBOOL under LINKUNI=OFF and
// the words of YAML; the largest
// number of LABELSTRING; another script of COMPARE that holds an error but
// draws its cards) the page now says what the program does.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// Each script follows a small card without a border.
QList<TClaim> Check111Claims() {
  // In the scripts this line stands below the LINKREP, LINKUNI and LINKBOOL lines that are to act
  // on the workbook. Its path must stay equal to the key in Check111Files.
  const QString workbook = QStringLiteral("LINK=media/LINKCOLOR-cards.xlsx\n");
  // In the first script none of the three LINKREP lines finds its text: a tag splits "Deals 2",
  // the é is held as a code, and [x] is not turned into Fox. The expected log therefore shows the
  // cells unchanged, with "Ember Fox" and "Caf&#xE9;". The two scripts after it show the forms
  // that do match.
  return {
      // ---- LINKREP ----
      {"LINKREP",
       "the text is looked for in the cell as read, with its formatting tags and character codes; labels in the "
       "line are not replaced",
       "[x]=Fox\nLINKREP=Deals 2,XX\nLINKREP=Café,Cafe\nLINKREP=[x],Cat\n" + workbook +
           "LOG=1-{(Name)},,[Name] / [Text]\n",
       ClaimLogsParts({QStringLiteral("Ember Fox / Deals <b>2</b> fire damage."), QStringLiteral("Caf&#xE9; rules.")})},
      {"LINKREP", "a character outside ASCII is found as its code in a cell read with its formatting",
       "LINKREP=&#xE9;,e\n" + workbook + "LOG=1-{(Name)},,[Name] / [Text]\n",
       ClaimLogsParts({QStringLiteral("Cafe rules.")})},
      {"LINKREP", "with LINKUNI=OFF the character is found as it is",
       "LINKUNI=OFF\nLINKREP=Café,Cafe\n" + workbook + "LOG=1-{(Name)},,[Name] / [Text]\n",
       ClaimLogsParts({QStringLiteral("Cafe rules.")})},
      {"LINKREP", "a line with one text is a wrong directive, and the deck is not valid",
       "LINKREP=fire\n" + workbook + "LOG=1,,[Name]\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Wrong directive <LINKREP=\"from\", \"to\"> : LINKREP=fire")})(r);
         // The message alone would not tell an error that stops the deck from one that lets it go
         // on, so the result of the build is checked too.
         EXPECT_FALSE(r.built) << r.Log();
       }},
      // ---- LINKENCCSV ----
      {"LINKENCCSV", "labels in the line are replaced first: the label's letters are coded, not the brackets",
       "[k]=q\nLINKENCCSV=[k]\nLINK\nName,Cost\nFire [Cost] Ice,2\nENDLINK\nLOG=1,,Card: [Name]\n",
       ClaimLogsParts({QStringLiteral("Card: \"Fire 2 Ice\"")})},
      // ---- LINKBOOL ----
      {"LINKBOOL", "with LINKUNI=OFF the cells read True and False whatever LINKBOOL says",
       "LINKBOOL=Yes,No\nLINKUNI=OFF\n" + workbook + "LOG=1-2,,[Rare]\n",
       ClaimLogsLines({QStringLiteral("True"), QStringLiteral("False")})},
      {"LINKBOOL",
       "YAML takes True and FALSE too; yes, off and a quoted \"true\" stay text",
       "LINKBOOL=Y,N\nLINK=b.yaml\nLOG=1-4,,[Name] [Rare]\n",
       ClaimLogsLines(
           {QStringLiteral("a Y"), QStringLiteral("b N"), QStringLiteral("c yes"), QStringLiteral("d true")}),
       {{QStringLiteral("b.yaml"),
         "- Name: a\n  Rare: True\n- Name: b\n  Rare: FALSE\n- Name: c\n  Rare: yes\n- Name: d\n  Rare: \"true\"\n"}}},
      // ---- LABELSTRING ----
      {"LABELSTRING", "a number past 2147483647 is a wrong call, and the script is not valid",
       "CARDS=1\n[a]=LABELSTRING(a|b|c,99999999999)\nLOG=1,,<[a]>\n",
       [](const TClaimRun& r) {
         // 99999999999 does not fit a signed 32-bit number, whose largest value is 2147483647. The
         // next claim takes the other end, -2147483648, which is still accepted and joins a, b and
         // c to "abc".
         ClaimLogsParts({QStringLiteral("Wrong function <LABELSTRING(sequence{, number})> : a|b|c,99999999999")})(r);
         EXPECT_FALSE(r.built) << r.Log();
       }},
      {"LABELSTRING", "the smallest number joins all", "CARDS=1\n[b]=LABELSTRING(a|b|c,-2147483648)\nLOG=1,,<[b]>\n",
       ClaimLogsLines({QStringLiteral("<abc>")})},
      // ---- LABELMERGE ----
      {"LABELMERGE",
       "a label defined above the line adds the values of its definitions below it; lines above a definition see "
       "the value the label has there",
       "CARDS=3\n[a]=x\nLOG=1,,above [a]\nLABELMERGE=ON\n[a]=y\n[b]=p\n[b]=q\nLOG=1-3,,[a] [b]\n",
       [](const TClaimRun& r) {
         // The first LOG line is reached while [a] holds just x. Below LABELMERGE=ON, [a]=y makes
         // it x|y, and the two lines of [b] make p|q. Card 1 then reads "x p" and card 2 "y q".
         ClaimLogsLines({QStringLiteral("above x"), QStringLiteral("x p"), QStringLiteral("y q")})(r);
         // Two values serve three cards, so card 3 starts again at the first value and logs "x p"
         // like card 1. The count of two proves that; a search for the line would be content with
         // card 1.
         EXPECT_EQ(r.log.filter(QStringLiteral("x p")).size(), 2) << r.Log();
       }},
      {"LABELMERGE", "the cards of a LINK line above the line come first, followed by those of the LINK lines below it",
       "LINK\nName\nOrc\nElf\nENDLINK\nLABELMERGE=ON\nLINK\nName\nImp\nENDLINK\nLOG=1-{(Name)},,Card [Name]\n",
       ClaimLogsLines({QStringLiteral("Card Orc"), QStringLiteral("Card Elf"), QStringLiteral("Card Imp")})},
      {"LABELMERGE", "a wrong value is said once", "LABELMERGE=maybe\nLOG=1,,x\n",
       [](const TClaimRun& r) {
         // Counting the matching lines catches a message that is given twice, which a search for
         // its text would let pass.
         EXPECT_EQ(r.log.filter(QStringLiteral("Invalid LABELMERGE switch value <maybe>")).size(), 1) << r.Log();
         EXPECT_FALSE(r.built) << r.Log();
       }},
      // ---- COMPARE ----
      {"COMPARE",
       "another script that holds an error but draws its cards is reported, and only the cards that differ are "
       "printed",
       "CARDS=2\nCOMPARE=error.voz\nPRINT=COMPARE\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B\n"
       "RECTANGLE=2,0,0,100%,100%,#2E86C1,#2E86C1\n",
       [](const TClaimRun& r) {
         // The error in error.voz is its own COMPARE line, which names a file that is not placed.
         // Its cards 1 and 2 are still drawn red. The script here draws card 1 red and card 2
         // blue, so card 2 alone differs and the printed range is 2. Both scripts start from
         // kClaimSmallCard, which keeps the set-up of their cards the same.
         ClaimLogsParts({QStringLiteral("COMPARE: the copy rendering <"), QStringLiteral("COMPARE: printing range 2")})(
             r);
         // A null picture is the wanted result here: card 1 looks the same in both scripts, so
         // PRINT=COMPARE leaves it out.
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.5, 0.5), kClaimBlue) << r.Log();
       },
       {{QStringLiteral("error.voz"),
         kClaimSmallCard.toUtf8() + "CARDS=2\nCOMPARE=nothere.voz\nRECTANGLE=1-2,0,0,100%,100%,#C0392B,#C0392B\n"}}},
      // ---- INFO ----
      {"INFO", "a call at the start of a longer text gives its result without quotes and keeps the text after it",
       "CARDS=3\nLOG=1-3,,INFO(C / N) cards\n",
       [](const TClaimRun& r) {
         // C gives the number of the card and N that of all cards, so card 2 of 3 logs "2 / 3",
         // and the word after the bracket follows without quotes. The claim after this one shows
         // the limit: INFO(C;N) gives "1;1" on a deck of one card, and its semicolon is refused
         // because more text follows.
         ClaimLogsLines({QStringLiteral("1 / 3 cards"), QStringLiteral("2 / 3 cards"), QStringLiteral("3 / 3 cards")})(
             r);
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
       }},
      {"INFO", "there a result that holds a semicolon is refused", "CARDS=1\nLOG=1,,INFO(C;N) cards\n",
       ClaimLogsParts({QStringLiteral("Function result <1;1> holds a comma, semicolon or quote and is followed by "
                                      "more text in its parameter: INFO(C;N)")})},
  };
}

TClaimFiles Check111Files() {
  // The first part of the pair is the name under which the scripts ask for the workbook, the
  // second its bytes, read from the media of the help pages.
  return {qMakePair(QStringLiteral("media/LINKCOLOR-cards.xlsx"),
                    ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/LINKCOLOR-cards.xlsx"))))};
}

}  // namespace

TEST(Check11P1Claims, WhatThePagesSay) {
  // No CARDS line goes before these scripts. Those that need a fixed number of cards, such as the
  // ones of INFO, hold the line themselves, and those with a LINK line do without it.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check111Claims()), FreshScratchFolder(QStringLiteral("check11_1_claims")),
              Check111Files());
}

// The words the claims above hold the pages to.
TEST(Check11P1Claims, PagesSayWhatTheProgramDoes) {
  const THelpPage rep = ClaimHelpPage(QStringLiteral("LINKREP"));
  // This example and the next are the two misses of the first LINKREP claim, one caused by a tag
  // and one by a character code.
  EXPECT_TRUE(rep.Description.contains(QStringLiteral("`Deals 2` does not match `Deals <b>2</b>`")));
  EXPECT_TRUE(rep.Description.contains(QStringLiteral("`Café` is found only as `Caf&#xE9;`")));
  EXPECT_TRUE(rep.Description.contains(QStringLiteral("Labels in the line are not replaced")));
  // The text breaks off after "LINKREP=", so the page may write the parameters of the message in
  // its own way.
  EXPECT_TRUE(rep.Section(QStringLiteral("Messages")).contains(QStringLiteral("`Wrong directive <LINKREP=")));
  const THelpPage encCsv = ClaimHelpPage(QStringLiteral("LINKENCCSV"));
  EXPECT_TRUE(encCsv.Description.contains(QStringLiteral("`LINKENCCSV=[k]` codes the letter `q`")));
  const THelpPage boolPage = ClaimHelpPage(QStringLiteral("LINKBOOL"));
  EXPECT_TRUE(boolPage.Description.contains(QStringLiteral("LINKBOOL does nothing then")));
  // These three words match cards c and d of the YAML claim, plus "off", which is named in that
  // claim's sentence but has no card in b.yaml.
  EXPECT_TRUE(boolPage.Description.contains(QStringLiteral("`yes`, `off` and a quoted `\"true\"` stay text")));
  const THelpPage labelString = ClaimHelpPage(QStringLiteral("LABELSTRING"));
  EXPECT_TRUE(labelString.Section(QStringLiteral("Messages"))
                  .contains(QStringLiteral("or lies outside -2147483648 to 2147483647 (`99999999999`)")));
  const THelpPage merge = ClaimHelpPage(QStringLiteral("LABELMERGE"));
  // The values are those of the LABELMERGE claim, where x stands above the switch and y below it.
  EXPECT_TRUE(merge.Description.contains(QStringLiteral("`[a]=y` gives `x|y`")));
  EXPECT_TRUE(merge.Description.contains(QStringLiteral("followed by those of the LINK lines below it")));
  const THelpPage compare = ClaimHelpPage(QStringLiteral("COMPARE"));
  // This wording would say that an error in the other script prints the whole deck, which the
  // COMPARE claim contradicts. The checks below ask for the rule that claim shows.
  EXPECT_FALSE(compare.Description.contains(QStringLiteral("cannot be found or built, the whole deck is printed")));
  EXPECT_TRUE(compare.Description.contains(QStringLiteral("only the cards that differ are printed")));
  EXPECT_TRUE(compare.Section(QStringLiteral("Messages"))
                  .contains(QStringLiteral("the cards it drew are compared all the same")));
  const THelpPage info = ClaimHelpPage(QStringLiteral("INFO"));
  // The page quotes the script line of the INFO claim and the log of its first card, so the
  // example and the claim have to change together.
  EXPECT_TRUE(info.Section(QStringLiteral("Parameters"))
                  .contains(QStringLiteral("`LOG=1-3,,INFO(C / N) cards` logs `1 / 3 cards`")));
}
