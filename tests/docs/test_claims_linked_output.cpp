// What the pages of LINK, LINKPOST, LINKRANDOM, LINKREP, LINKBOOL, DISPLAY
// and CARDS say, each sentence a small script written from the page's words,
// all built in one run of the program: what the page promises is read back
// from the log, the cards and the sheets written.
#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <algorithm>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The colour in the middle of every card, in card order.
QList<QRgb> LinkedCardColours(const TClaimRun& run) {
  // Cards are sampled in the order Cards() gives them, so entry 0 belongs to card 1 and the list
  // can be compared with the rows of a linked table.
  QList<QRgb> colours;
  // One pixel at half the width and half the height stands for the whole card, which works because
  // the scripts compared this way paint the full card in one flat colour. The colours it is
  // compared with have no alpha byte, such as 0xC0392B.
  for (const QImage& card : run.Cards()) colours << ClaimPixel(card, 0.5, 0.5);
  return colours;
}

// Whether something other than white is drawn in the middle third of the card.
bool LinkedInkInTheMiddle(const QImage& image) {
  // A picture that was not written counts as having no ink, so a check for drawn text fails on it.
  if (image.isNull()) return false;
  // The bounds are whole numbers and the upper one is left out: 157 pixels across gives columns 52
  // to 103. Staying inside the middle third keeps a border along the card's edge from passing for
  // text. The mask on each pixel drops the alpha byte, without which opaque white would differ
  // from 0xFFFFFF and count as ink.
  for (int y = image.height() / 3; y < image.height() * 2 / 3; ++y)
    for (int x = image.width() / 3; x < image.width() * 2 / 3; ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu) return true;
  return false;
}

const QString kLinkedCard = QStringLiteral("CARDSIZE=2,2\nDPI=20\n");
// Written without an alpha byte, in the form the sampled pixels are compared in.
constexpr QRgb kLinkedRed = 0xFF0000;
// The rows of the help pages' cards.csv, by their Color column.
const QList<QRgb> kLinkedRowColours = {0xC0392B, 0x2E86C1, 0x7F8C8D, 0x27AE60};

// A file of the tests' data folder, or of the help pages' media.
QByteArray LinkedTestData(const QString& relative) {
  // The path is taken from the tests' data folder, and the content is handed on as bytes, so text
  // tables and binary workbooks go the same way.
  return ClaimFileBytes(DataPath(relative));
}
QByteArray LinkedMedia(const QString& name) {
  // The path climbs two folders out of the data folder to reach the media of the help pages, so
  // the claims run on the very files the pages use.
  return LinkedTestData(QStringLiteral("../../docs/help/media/") + name);
}

// The lines that paint cards 1 to `cards` red where the condition holds.
QString LinkedRedWhere(const QString& condition, int cards = 4) {
  // Only the second literal goes through arg, so a percent sign in the condition is left as it is.
  // The condition is tested with each card's own row, and cards where it fails stay unpainted.
  // `cards` should not exceed the rows of the table: with no CARDS line, a range of 1-4 over a
  // table of two rows would build four cards and upset a check of the count.
  return QStringLiteral("IF=") + condition +
         QStringLiteral("\nRECTANGLE=1-%1,0,0,100%,100%,#FF0000,#FF0000\nENDIF\n").arg(cards);
}

// Each card painted with its row's Color.
const QString kLinkedPaintRows = QStringLiteral("RECTANGLE=1-{(Name)},0,0,100%,100%,[Color],[Color]\n");

// The card colours of a build are the four rows, each once.
void ExpectLinkedRowsOnce(const TClaimRun& r) {
  // Both lists are sorted before they are compared, so the order does not matter but the number of
  // times each colour comes up does. A build that drew one row twice and lost another has four
  // cards too, yet fails here.
  QList<QRgb> colours = LinkedCardColours(r);
  std::sort(colours.begin(), colours.end());
  QList<QRgb> rows = kLinkedRowColours;
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(colours, rows) << r.Log();
}

// Builds that each shuffled the rows: the orders are not all the same.
void ExpectLinkedOrdersDiffer(const QList<TClaimRun>& runs) {
  // Each build adds its whole order as one element and equal orders fall together, so the size of
  // the set is the number of different orders seen.
  QSet<QList<QRgb>> orders;
  for (const TClaimRun& r : runs) {
    // Each build must first hold all four rows. Without this, a build that lost a row would count
    // as one more order and could make the shuffle look as if it worked.
    ExpectLinkedRowsOnce(r);
    orders.insert(LinkedCardColours(r));
  }
  // Two different orders among the builds are enough, since a good shuffle may repeat some of
  // them. Four rows have 24 orders, so six free shuffles all agree about once in 7,962,624 tries.
  EXPECT_GT(orders.size(), 1) << runs.size() << " builds, one order";
}

// Builds that must share one order, whatever that order is: no particular sequence is expected, so
// a change of the random generator would not break the claims.
void ExpectLinkedOrdersSame(const QList<TClaimRun>& runs) {
  for (const TClaimRun& r : runs) ExpectLinkedRowsOnce(r);
  // Every build is compared with the first, which is enough to show that all are equal. With an
  // empty list the loop does not run, so first() is not called on it.
  for (const TClaimRun& r : runs) EXPECT_EQ(LinkedCardColours(r), LinkedCardColours(runs.first())) << r.Log();
}

QStringList LinkedCopies(const QString& script, int n) {
  // Each entry of a group's script list is a build of its own, so n equal entries give the check n
  // runs to compare.
  return QStringList(n, script);
}

// Six builds of a shuffle that changes at every build share one order by
// chance once in 24 to the fifth.
constexpr int kLinkedShuffles = 6;

// Each group names its pages and the sentence it proves, then gives the scripts, the check and the
// files the scripts read. The check gets one run per script in the same order, so r[0] belongs to
// the first script. Groups that need no files leave the last part out. A script that gives no
// error message shows its result mostly by colour: it paints a card where a cell reads as
// expected.
QList<TClaimGroup> LinkedClaims() {
  // Four rows with four different names, Fox first. A condition on Fox therefore marks card 1 and
  // no other, and a count of four cards shows that the whole table was read.
  const QByteArray lk =
      "Name,Cost,Kind,Flag,Note\nFox,1,Beast,TRUE,a\nWisp,2,Spirit,FALSE,b\n"
      "Warden,3,Golem,TRUE,c\nStag,4,Beast,FALSE,d\n";
  // Read once here and shared by the groups below, each of which lists it under the file name its
  // script asks for.
  const QByteArray cards = LinkedMedia(QStringLiteral("cards.csv"));
  const QByteArray workbook = LinkedMedia(QStringLiteral("LINKCOLOR-cards.xlsx"));
  // Used wherever the cell should still read Fox. The LINKREP claims turn this round: where the
  // replacement must not happen they look for Fox, and where it must they look for the new word.
  const QString redFox = LinkedRedWhere(QStringLiteral("[Name]=Fox"));
  // Three checks that work together: four cards show the table was linked, red on card 1 shows its
  // cell held the wanted text, and card 2 not being red shows the condition was tested row by row
  // and did not paint the whole range.
  const auto firstCardRed = [](const QList<TClaimRun>& r) {
    EXPECT_EQ(r[0].Cards().size(), 4) << r[0].Log();
    EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.5), kLinkedRed) << r[0].Log();
    EXPECT_NE(ClaimPixel(r[0].Card(2), 0.5, 0.5), kLinkedRed) << r[0].Log();
  };
  // Makes the check for a refused LINK line. The number is that of the LINK line in the script: 3
  // when it follows the two opening lines directly, 4 when LINKPOST=ON stands between.
  const auto unknownLabel = [](int line) {
    // The line number is captured by value because the check runs long after this call has
    // returned.
    return [line](const QList<TClaimRun>& r) {
      // The message shows the label in capitals, although the script writes [file].
      EXPECT_TRUE(r[0].Logged(QStringLiteral(".voz:%1: error: Label unknown in LINK file name: <[FILE]>, define it on "
                                             "a line above the LINK line")
                                  .arg(line)))
          << r[0].Log();
      EXPECT_TRUE(r[0].Logged(QStringLiteral("Validation aborted"))) << r[0].Log();
      // A name without an extension could be taken for something to fetch, so the log must also
      // show that no download was tried.
      EXPECT_FALSE(r[0].Logged(QStringLiteral("download"))) << r[0].Log();
      EXPECT_FALSE(r[0].built);
    };
  };
  // The order of the groups follows the pages. The scripts do not depend on one another, so a
  // group can be added or moved freely as long as the line numbers inside its own script still
  // fit.
  return {
      // ---- LINK and LINKPOST: when a label is known ----
      {"LINK, LINKPOST",
       "a name without extension holding a label defined below is refused, not fetched",
       {kLinkedCard + "LINK=[file]\n[file]=lk.csv\n" + redFox},
       unknownLabel(3),
       {{"lk.csv", lk}}},
      {"LINKPOST",
       "LINKPOST=ON does not make a label defined below known",
       {kLinkedCard + "LINKPOST=ON\nLINK=[file]\n[file]=lk.csv\n" + redFox},
       unknownLabel(4),
       {{"lk.csv", lk}}},
      {"LINKPOST",
       "with an extension the line is refused as a file not found",
       {kLinkedCard + "LINK=[file].csv\n[file]=lk\n" + redFox},
       [](const QList<TClaimRun>& r) {
         // The file lk.csv is there and the label would lead to it, so the failure comes from the
         // label being defined one line too late. The name is reported with the label still in it,
         // in capitals, and the extension as written.
         EXPECT_TRUE(r[0].Logged(QStringLiteral(".voz:3: error: Link file not found: [FILE].csv"))) << r[0].Log();
         EXPECT_FALSE(r[0].built);
       },
       {{"lk.csv", lk}}},
      {"LINKPOST",
       "a label line above is known",
       {kLinkedCard + "[file]=lk.csv\nLINKPOST=ON\nLINK=[file]\n" + redFox},
       firstCardRed,
       {{"lk.csv", lk}}},
      {"LINKPOST",
       "a label function in the label's value is worked out",
       {kLinkedCard + "[file]=JOIN(lk,.csv)\nLINK=[file]\n" + redFox},
       firstCardRed,
       {{"lk.csv", lk}}},
      {"LINKPOST",
       "an input dialog line above gives a known label",
       {kLinkedCard + "INPUTTEXT=[file],File,lk.csv\nLINK=[file]\n" + redFox},
       firstCardRed,
       {{"lk.csv", lk}}},
      {"LINKPOST",
       "a LINK option takes a label defined above",
       {kLinkedCard + "[sep]=;\nLINKSEP=[sep]\nLINK=semi.csv\n" + LinkedRedWhere(QStringLiteral("[Name]=Fox"), 2)},
       [](const QList<TClaimRun>& r) {
         // Two rows make two cards whatever the separator is, so this count alone would not show
         // that the label was used.
         EXPECT_EQ(r[0].Cards().size(), 2) << r[0].Log();
         // This is the proof that [sep] became a semicolon: read with another separator, the
         // header would be the single column "Name;Cost" and no cell called Name would match Fox.
         EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.5), kLinkedRed) << r[0].Log();
       },
       {{"semi.csv", "Name;Cost\nFox;1\nWisp;2\n"}}},
      {"LINKPOST",
       "the page's example: the four rows of the file make four cards",
       {QStringLiteral(
           "CARDSIZE=6,2\nDPI=100\n[data]=media/cards.csv\nLINKPOST=ON\nLINK=[data]\nFONT=Arial,14,BT,#202020\n"
           "TEXT=1-{(Name)},[Name],0,0,100%,100%,CENTER,CENTER\n")},
       [](const QList<TClaimRun>& r) {
         // The count comes from the rows: {(Name)} stands for the four rows of the file, so the
         // range reads 1-4.
         EXPECT_EQ(r[0].Cards().size(), 4) << r[0].Log();
         // The name is centred on the card, so some ink must fall in the middle third whatever its
         // length.
         for (const QImage& card : r[0].Cards()) EXPECT_TRUE(LinkedInkInTheMiddle(card)) << r[0].Log();
       },
       {{"media/cards.csv", cards}}},
      {"LINKPOST, LINKRANDOM",
       "after LINKPOST=ON the SEED line decides the shuffled order",
       LinkedCopies(kLinkedCard + "SEED=5\nLINKPOST=ON\nLINKRANDOM=ON\nLINK=cards.csv\n" + kLinkedPaintRows, 2),
       ExpectLinkedOrdersSame,
       {{"cards.csv", cards}}},
      {"LINKPOST",
       "OFF reads the LINK lines after it early again, before the SEED line",
       LinkedCopies(
           kLinkedCard + "SEED=5\nLINKPOST=ON\nLINKPOST=OFF\nLINKRANDOM=ON\nLINK=cards.csv\n" + kLinkedPaintRows,
           kLinkedShuffles),
       ExpectLinkedOrdersDiffer,
       {{"cards.csv", cards}}},

      // ---- LINKRANDOM (the setting's runs are in their own test) ----
      {"LINKRANDOM",
       "with the random seed setting at 0 the order changes at every build",
       LinkedCopies(kLinkedCard + "LINKRANDOM=ON\nLINK=cards.csv\n" + kLinkedPaintRows, kLinkedShuffles),
       ExpectLinkedOrdersDiffer,
       {{"cards.csv", cards}}},
      {"LINKRANDOM",
       "a SEED line does not decide the order",
       LinkedCopies(kLinkedCard + "SEED=5\nLINKRANDOM=ON\nLINK=cards.csv\n" + kLinkedPaintRows, kLinkedShuffles),
       ExpectLinkedOrdersDiffer,
       {{"cards.csv", cards}}},
      {"LINKRANDOM",
       "a LINK line naming a label not known yet is shuffled after the SEED line and follows it",
       LinkedCopies(
           kLinkedCard + "SEED=5\nINPUTTEXT=[file],File,cards.csv\nLINKRANDOM=ON\nLINK=[file]\n" + kLinkedPaintRows, 2),
       ExpectLinkedOrdersSame,
       {{"cards.csv", cards}}},

      // ---- LINKREP: the spreadsheet reader's cells only ----
      {"LINKREP",
       "a CSV file read without LINKCSV is not replaced",
       {kLinkedCard + "LINKREP=Fox,Vixen\nLINK=lk.csv\n" + redFox},
       firstCardRed,
       {{"lk.csv", lk}}},
      {"LINKREP",
       "a CSV file read with LINKCSV=ANSI is not replaced",
       {kLinkedCard + "LINKCSV=ANSI\nLINKREP=Fox,Vixen\nLINK=lk.csv\n" + redFox},
       firstCardRed,
       {{"lk.csv", lk}}},
      {"LINKREP",
       "a CSV file read with LINKCSV=UTF8 is replaced",
       {kLinkedCard + "LINKCSV=UTF8\nLINKREP=Fox,Vixen\nLINK=lk.csv\n" +
        LinkedRedWhere(QStringLiteral("[Name]=Vixen"))},
       firstCardRed,
       {{"lk.csv", lk}}},
      {"LINKREP",
       "several LINKREP lines apply in order",
       {kLinkedCard + "LINKCSV=UTF8\nLINKREP=Fox,Wolf\nLINKREP=Wolf,Bear\nLINK=lk.csv\n" +
        LinkedRedWhere(QStringLiteral("[Name]=Bear"))},
       firstCardRed,
       {{"lk.csv", lk}}},
      {"LINKREP",
       "an inline table is not replaced",
       {kLinkedCard + "LINKREP=Fox,Vixen\nLINK=\nName\nFox\nWisp\nENDLINK\n" +
        LinkedRedWhere(QStringLiteral("[Name]=Fox"), 2)},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.5), kLinkedRed) << r[0].Log(); }},
      {"LINKREP",
       "an inline table read with LINKCSV=UTF8 is replaced",
       {kLinkedCard + "LINKCSV=UTF8\nLINKREP=Fox,Vixen\nLINK=\nName\nFox\nWisp\nENDLINK\n" +
        LinkedRedWhere(QStringLiteral("[Name]=Vixen"), 2)},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.5), kLinkedRed) << r[0].Log(); }},
      {"LINKREP",
       "a JSON file is replaced",
       {kLinkedCard + "LINKREP=Fox,Vixen\nLINK=lk.json\n" + LinkedRedWhere(QStringLiteral("[Name]=Vixen"), 2)},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.5), kLinkedRed) << r[0].Log(); },
       {{"lk.json", "[{\"Name\": \"Fox\"}, {\"Name\": \"Wisp\"}]\n"}}},
      {"LINKREP",
       "an .ods and an .xls workbook are replaced",
       {kLinkedCard + "LINKREP=Orc,Troll\nLINK=deck.ods\n" + LinkedRedWhere(QStringLiteral("[Name]=Troll"), 3),
        kLinkedCard + "LINKREP=Orc,Troll\nLINK=deck.xls\n" + LinkedRedWhere(QStringLiteral("[Name]=Troll"), 3)},
       [](const QList<TClaimRun>& r) {
         // The same claim for two workbook formats, one run each. Troll is the word painted, so
         // red on card 1 means the Orc of the first row was replaced.
         for (const TClaimRun& run : r) EXPECT_EQ(ClaimPixel(run.Card(1), 0.5, 0.5), kLinkedRed) << run.Log();
       },
       {{"deck.ods", LinkedTestData(QStringLiteral("linkdata/deck.ods"))},
        {"deck.xls", LinkedTestData(QStringLiteral("linkdata/deck.xls"))}}},
      {"LINKREP",
       "a YAML file is replaced",
       {kLinkedCard + "LINKREP=Fox,Vixen\nLINK=lk.yaml\n" + LinkedRedWhere(QStringLiteral("[Name]=Vixen"), 2)},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.5), kLinkedRed) << r[0].Log(); },
       {{"lk.yaml", "- Name: Fox\n- Name: Wisp\n"}}},
      {"LINKREP",
       "the page's example: \"fire\" in the workbook's texts becomes \"frost\"",
       {kLinkedCard + "LINKREP=fire,frost\nLINK=LINKCOLOR-cards.xlsx\n" +
        LinkedRedWhere(QStringLiteral("frost@\"[Text]\""), 3)},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.5), kLinkedRed) << r[0].Log(); },
       {{"LINKCOLOR-cards.xlsx", workbook}}},
      {"LINKREP",
       "a workbook read with LINKADO=ON is not replaced",
       {kLinkedCard + "LINKADO=ON\nLINKREP=fire,frost\nLINK=LINKCOLOR-cards.xlsx\n" +
        LinkedRedWhere(QStringLiteral("fire@\"[Text]\""), 3)},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(ClaimPixel(r[0].Card(1), 0.5, 0.5), kLinkedRed) << r[0].Log(); },
       {{"LINKCOLOR-cards.xlsx", workbook}}},

      // ---- LINKBOOL: exactly two texts ----
      {"LINKBOOL",
       "one text is refused and the deck is not valid",
       {kLinkedCard + "LINKBOOL=Yes\nLINK=LINKCOLOR-cards.xlsx\n" + LinkedRedWhere(QStringLiteral("[Rare]=True"), 3)},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(
             r[0].Logged(QStringLiteral(".voz:3: error: Wrong directive <LINKBOOL=true, false> : LINKBOOL=Yes")))
             << r[0].Log();
         // The refusal does not fall back on True and False: it makes the whole deck invalid, so
         // nothing is built.
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Deck not valid"))) << r[0].Log();
         EXPECT_FALSE(r[0].built) << r[0].Log();
       },
       {{"LINKCOLOR-cards.xlsx", workbook}}},
      {"LINKBOOL",
       "three texts are refused, after a line of two texts too, and the deck is not valid",
       {kLinkedCard + "LINKBOOL=Sure,Nope\nLINKBOOL=Yes,No,Maybe\nLINK=LINKCOLOR-cards.xlsx\n" +
        LinkedRedWhere(QStringLiteral("[Rare]=Sure"), 3)},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(
             QStringLiteral(".voz:4: error: Wrong directive <LINKBOOL=true, false> : LINKBOOL=Yes,No,Maybe")))
             << r[0].Log();
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Deck not valid"))) << r[0].Log();
         EXPECT_FALSE(r[0].built) << r[0].Log();
       },
       {{"LINKCOLOR-cards.xlsx", workbook}}},
      {"LINKBOOL",
       "the page's example: Yes on the first card, No on the other two",
       {kLinkedCard + "LINKBOOL=Yes,No\nLINK=LINKCOLOR-cards.xlsx\n" + LinkedRedWhere(QStringLiteral("[Rare]=Yes"), 3) +
        "IF=[Rare]=No\nRECTANGLE=1-3,0,0,100%,100%,#0000FF,#0000FF\nENDIF\n"},
       [](const QList<TClaimRun>& r) {
         // Red means the cell read Yes and blue that it read No. A cell with any other text would
         // leave its card unpainted, so the three colours account for all three rows. The list
         // stands in parentheses because the macro would otherwise split it at its commas.
         EXPECT_EQ(LinkedCardColours(r[0]), (QList<QRgb>{kLinkedRed, 0x0000FF, 0x0000FF})) << r[0].Log();
       },
       {{"LINKCOLOR-cards.xlsx", workbook}}},
      {"LINKBOOL",
       "without it the cells read True and False",
       {kLinkedCard + "LINK=LINKCOLOR-cards.xlsx\n" + LinkedRedWhere(QStringLiteral("[Rare]=True"), 3) +
        "IF=[Rare]=False\nRECTANGLE=1-3,0,0,100%,100%,#0000FF,#0000FF\nENDIF\n"},
       [](const QList<TClaimRun>& r) {
         // The same workbook gives the same pattern of cards as with Yes and No, so the LINKBOOL
         // line changes the texts and not which rows are true.
         EXPECT_EQ(LinkedCardColours(r[0]), (QList<QRgb>{kLinkedRed, 0x0000FF, 0x0000FF})) << r[0].Log();
       },
       {{"LINKCOLOR-cards.xlsx", workbook}}},

      // ---- DISPLAY: sheets and their files ----
      {"DISPLAY",
       "without the section sign every sheet replaces the last: card 3 alone is left, and the line is warned",
       {kLinkedCard + "CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#FF0000|#00FF00|#0000FF,#FF0000|#00FF00|#0000FF\n"
                      "DISPLAY=sheet.png,1,3,2x1\n"},
       [](const QList<TClaimRun>& r) {
         // Three cards on sheets of 2x1 make two sheets, cards 1 and 2 and then card 3, both
         // written under the one name.
         EXPECT_EQ(r[0].OtherFiles(), QStringList{"sheet.png"});
         const QImage sheet = r[0].Picture(QStringLiteral("sheet.png"));
         // A quarter and three quarters of the width are the middles of the left and right cells.
         // The colours between bars go to the cards in turn, so blue on the left is card 3.
         EXPECT_EQ(ClaimPixel(sheet, 0.25, 0.5), 0x0000FFu) << r[0].Log();
         // The second cell of the last sheet has no card. White here shows that the file was
         // replaced whole and that card 2 does not remain from the first sheet.
         EXPECT_EQ(ClaimPixel(sheet, 0.75, 0.5), 0xFFFFFFu) << r[0].Log();
         // DISPLAY is the fifth line of the script. The warning names sheet 2, the one that does
         // the replacing.
         EXPECT_TRUE(
             r[0].Logged(QStringLiteral(".voz:5: warning: DISPLAY sheet 2 replaces an earlier sheet in <sheet.png>")))
             << r[0].Log();
       }},
      {"DISPLAY",
       "the section sign numbers the sheets",
       {kLinkedCard + "CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#FF0000|#00FF00|#0000FF,#FF0000|#00FF00|#0000FF\n"
                      "DISPLAY=sheet\u00A7.png,1,3,2x1\n"},
       [](const QList<TClaimRun>& r) {
         // The section sign becomes the sheet's number, counted from 1.
         EXPECT_EQ(r[0].OtherFiles(), (QStringList{"sheet1.png", "sheet2.png"}));
         EXPECT_EQ(ClaimPixel(r[0].Picture(QStringLiteral("sheet1.png")), 0.25, 0.5), 0xFF0000u);
         EXPECT_EQ(ClaimPixel(r[0].Picture(QStringLiteral("sheet1.png")), 0.75, 0.5), 0x00FF00u);
         // Card 3 starts the second sheet in its left cell, as it did without the section sign,
         // but now the first sheet is kept beside it.
         EXPECT_EQ(ClaimPixel(r[0].Picture(QStringLiteral("sheet2.png")), 0.25, 0.5), 0x0000FFu);
         // With a name of its own for each sheet nothing is replaced, so the warning must not
         // appear.
         EXPECT_FALSE(r[0].Logged(QStringLiteral("DISPLAY sheet"))) << r[0].Log();
       }},
      {"DISPLAY",
       "/n closes a sheet after n cards and the next sheet starts",
       {kLinkedCard + "CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#FF0000,#FF0000\nDISPLAY=s\u00A7.png,1,3,2x2/1\n"},
       [](const QList<TClaimRun>& r) {
         // A grid of 2x2 has room for all three cards, so three files can come only from the /1
         // that closes each sheet after one card.
         EXPECT_EQ(r[0].OtherFiles(), (QStringList{"s1.png", "s2.png", "s3.png"}));
       }},
      {"DISPLAY",
       "# becomes the number of cards on the sheet",
       {kLinkedCard + "CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#FF0000,#FF0000\nDISPLAY=s\u00A7-#.png,1,3,2x1\n"},
       [](const QList<TClaimRun>& r) {
         // The number after the dash is how many cards the sheet really holds, not how many fit:
         // the second sheet of 2x1 has one card and is named s2-1.
         EXPECT_EQ(r[0].OtherFiles(), (QStringList{"s1-2.png", "s2-1.png"}));
       }},
      {"DISPLAY",
       "a second DISPLAY line naming the same file is warned",
       {kLinkedCard + "CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#FF0000|#00FF00|#0000FF,#FF0000|#00FF00|#0000FF\n"
                      "DISPLAY=sheet.png,1,1\nDISPLAY=sheet.png,2,3\n"},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(
             r[0].Logged(QStringLiteral(".voz:6: warning: DISPLAY sheet 1 replaces an earlier sheet in <sheet.png>")))
             << r[0].Log();
         // The later line wins: its sheet starts with card 2, which is green, while the first
         // line's sheet held just the red card 1.
         EXPECT_EQ(ClaimPixel(r[0].Picture(QStringLiteral("sheet.png")), 0.25, 0.5), 0x00FF00u);
       }},
      {"DISPLAY",
       "an empty file name saves nothing",
       {kLinkedCard + "CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#FF0000,#FF0000\nDISPLAY=,1,3,2x1\n"},
       [](const QList<TClaimRun>& r) {
         // An empty name is no error, so the deck must still be built. Without this check a failed
         // build, which writes no sheet either, would pass.
         EXPECT_TRUE(r[0].built) << r[0].Log();
         // The names are joined into one text so that a failure tells which files were written.
         EXPECT_TRUE(r[0].OtherFiles().isEmpty()) << r[0].OtherFiles().join(u' ').toStdString();
       }},
      {"DISPLAY",
       "the page's example: the four cards on one sheet of two columns and two rows",
       {QStringLiteral("CARDSIZE=3,4\nCARDS=4\nDPI=100\n"
                       "RECTANGLE=1-4,0.3,0.3,2.4,3.4,#C0392B|#2E86C1|#27AE60|#F1C40F\nDISPLAY=sheet.png,1,4,2x2\n")},
       [](const QList<TClaimRun>& r) {
         // The four points are the middles of the cells, well inside the painted rectangles, which
         // leave 0.3 cm free at the edges of each card. Cards fill the sheet row by row: card 2 is
         // to the right of card 1, and card 3 starts the row below.
         const QImage sheet = r[0].Picture(QStringLiteral("sheet.png"));
         EXPECT_EQ(ClaimPixel(sheet, 0.25, 0.25), 0xC0392Bu) << r[0].Log();
         EXPECT_EQ(ClaimPixel(sheet, 0.75, 0.25), 0x2E86C1u) << r[0].Log();
         EXPECT_EQ(ClaimPixel(sheet, 0.25, 0.75), 0x27AE60u) << r[0].Log();
         EXPECT_EQ(ClaimPixel(sheet, 0.75, 0.75), 0xF1C40Fu) << r[0].Log();
       }},

      // ---- CARDS: the count built ----
      {"CARDS",
       "CARDS=3 with RECTANGLE=1-6 builds three cards and warns on the range's line",
       {kLinkedCard + "CARDS=3\nRECTANGLE=1-6,0,0,100%,100%,#FF0000,#FF0000\n"},
       [](const QList<TClaimRun>& r) {
         // CARDS sets the count and the range does not raise it: cards 4 to 6 are named and left
         // out.
         EXPECT_EQ(r[0].Cards().size(), 3) << r[0].Log();
         EXPECT_TRUE(
             r[0].Logged(QStringLiteral(".voz:4: warning: cards 4-6 are named but not built: CARDS gives 3 cards")))
             << r[0].Log();
       }},
      {"CARDS",
       "without it the highest card a range names",
       {kLinkedCard + "RECTANGLE=1-3,0,0,100%,100%,#FF0000,#FF0000\n"},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(r[0].Cards().size(), 3) << r[0].Log(); }},
      {"CARDS",
       "without it the linked rows when they give more",
       {kLinkedCard + "LINK=lk.csv\nRECTANGLE=1-2,0,0,100%,100%,#FF0000,#FF0000\n"},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(r[0].Cards().size(), 4) << r[0].Log(); },
       {{"lk.csv", lk}}},
      {"CARDS",
       "a label [Count] is a count",
       {kLinkedCard + "[Count]=2\nCARDS=[Count]\nRECTANGLE=1,0,0,100%,100%,#FF0000,#FF0000\n"},
       [](const QList<TClaimRun>& r) {
         // The rectangle names card 1 alone, so without the CARDS line there would be one card.
         // The second card shows that the label's value was used.
         EXPECT_EQ(r[0].Cards().size(), 2) << r[0].Log();
         EXPECT_FALSE(r[0].Logged(QStringLiteral("CARDS must be"))) << r[0].Log();
       }},
      {"CARDS",
       "a braced {[Count]} is a count",
       {kLinkedCard + "[Count]=2\nCARDS={[Count]}\nRECTANGLE=1,0,0,100%,100%,#FF0000,#FF0000\n"},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(r[0].Cards().size(), 2) << r[0].Log(); }},
      {"CARDS",
       "a braced expression {[Count]*2} is a count",
       {kLinkedCard + "[Count]=2\nCARDS={[Count]*2}\nRECTANGLE=1,0,0,100%,100%,#FF0000,#FF0000\n"},
       [](const QList<TClaimRun>& r) { EXPECT_EQ(r[0].Cards().size(), 4) << r[0].Log(); }},
      {"CARDS",
       "{Count} is no count: reported, and the ranges give the cards",
       {kLinkedCard + "[Count]=2\nCARDS={Count}\nRECTANGLE=1,0,0,100%,100%,#FF0000,#FF0000\n"},
       [](const QList<TClaimRun>& r) {
         // Braces around a plain word do not reach the label, which needs its square brackets. The
         // text is matched up to the opening bracket, leaving open how the refused value is
         // printed.
         EXPECT_TRUE(r[0].Logged(QStringLiteral(".voz:4: error: CARDS must be a whole number, not <"))) << r[0].Log();
         // With the count refused, the highest card named decides, and that is card 1.
         EXPECT_EQ(r[0].Cards().size(), 1) << r[0].Log();
       }},
      {"CARDS",
       "a text that is no whole number cancels an earlier CARDS line and is reported",
       {kLinkedCard + "CARDS=2\nCARDS=x\nRECTANGLE=1-3,0,0,100%,100%,#FF0000,#FF0000\n"},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral(".voz:4: error: CARDS must be a whole number, not <x>"))) << r[0].Log();
         // Three cards come from the range 1-3. Two would mean that the earlier CARDS line was
         // still in force.
         EXPECT_EQ(r[0].Cards().size(), 3) << r[0].Log();
       }},
      {"CARDS",
       "the page's example: four cards, each with its number drawn",
       {QStringLiteral("CARDSIZE=4,5\nDPI=100\nCARDS=4\nBORDER=ROUNDED,#2E86C1,0.1\nFONT=Arial,48,B,#2E86C1\n"
                       "TEXT=1-4,{\u00A7},0,0,100%,100%,CENTER,CENTER\n")},
       [](const QList<TClaimRun>& r) {
         EXPECT_EQ(r[0].Cards().size(), 4) << r[0].Log();
         // This shows that something is drawn in the middle of each card, where the number
         // belongs. The rounded border lies outside the middle third and cannot make it pass.
         for (const QImage& card : r[0].Cards()) EXPECT_TRUE(LinkedInkInTheMiddle(card)) << r[0].Log();
       }},
  };
}

}  // namespace

TEST(LinkedOutputClaims, WhatThePagesSayIsWhatTheProgramDoes) {
  CheckClaimGroups(LinkedClaims(), FreshScratchFolder(QStringLiteral("linked_output_claims")));
}

// LINKRANDOM: with a random seed in the settings, the shuffled order is the
// same at every build, whatever the SEED line says.
TEST(LinkedOutputClaims, LinkRandomFollowsTheRandomSeedSetting) {
  const QString work = FreshScratchFolder(QStringLiteral("linked_output_seed"));
  // This needs a test of its own, because a seed in the settings would also fix the orders that
  // other claims expect to differ. It is a named variable so that it lives until the builds are
  // done.
  const TClaimConfigFolder settings(work + QStringLiteral("/config"),
                                    {{QStringLiteral("Plyvane.ini"), "[main]\nrandom_seed=7\n"}});
  const QByteArray cards = LinkedMedia(QStringLiteral("cards.csv"));
  // Two builds have no SEED line and the third has SEED=0. All three orders must be equal, so the
  // claim covers both a repeated build and a SEED line that has no say.
  const QList<TClaimGroup> claims = {
      {"LINKRANDOM",
       "a random seed in the settings gives the same order at every build",
       LinkedCopies(kLinkedCard + "LINKRANDOM=ON\nLINK=cards.csv\n" + kLinkedPaintRows, 2) +
           LinkedCopies(kLinkedCard + "SEED=0\nLINKRANDOM=ON\nLINK=cards.csv\n" + kLinkedPaintRows, 1),
       ExpectLinkedOrdersSame,
       {{"cards.csv", cards}}}};
  CheckClaimGroups(claims, work);
}
