// What the pages of MARGINS, GRID, DUPLEX, MERGEPDF and PDFMERGE say, checked
// against the program by a tenth check of random pages. Where the words left
// an edge open or misled (flag V centring without margins, the margins that
// centring keeps, a margin of -1 cm, the shifts a later MARGINS line leaves
// out, a word for a number of cells, the backs of an added deck without
// PRINT=DUPLEX, ranges of different lengths, copies of 0, a line without
// backs before others, the working folder of a merge, an open page range, an
// empty result name) the page now says what the program does.
#include <gtest/gtest.h>

#include <QRect>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// Green cards on an A4 page at 50 DPI (20 pixels to the centimetre) with the
// page line and the MARGINS lines given (%1), written as page_1.png.
const QString kCheck10eMarginPage = QStringLiteral(
    "CARDSIZE=%2\nCARDS=%3\nDPI=50\nBORDER=NONE\nPAGE=21,29.7,PORTRAIT%1\n"
    "RECTANGLE=,0,0,100%,100%,#1E8449,#1E8449\nSAVEPAGES=page.png\n");

// The text in lines goes straight behind PORTRAIT, so `,V` adds a flag to the PAGE line while a
// text that starts with a line break adds lines below it. The first arg call fills %1 and %2
// together and the second fills %3, so lines must not hold a percent sign followed by a digit,
// which would be taken as a place to fill. The `100%,` in the template is no such place.
QString Check10eMargins(const QString& lines, const QString& card = QStringLiteral("6.3,8.8"), int cards = 3) {
  return kCheck10eMarginPage.arg(lines, card).arg(cards);
}

// Where the cards of page 1 lie.
QRect Check10eBlock(const TClaimRun& r) {
  // The cards are filled to their edges and have no border, so the bounds of all ink on the page
  // are the bounds of the block of cards.
  return ClaimInkBounds(r.Picture(QStringLiteral("page_1.png")));
}

// The card files' colours, as ClaimCardColourLetters gives them.
std::function<void(const TClaimRun&)> Check10eLetters(const QString& letters) {
  // The letters are captured by value because the check runs later, when the argument may be gone.
  // In `GBK______RGR` the fronts lie at 0, 1 and 2 and the second page starts at 9. The place
  // behind 0 is 11 (red), behind 1 it is 10 (green), and behind 2 it is 9 (red again, as the two
  // backs start over).
  return [letters](const TClaimRun& r) { EXPECT_EQ(ClaimCardColourLetters(r), letters) << r.Log(); };
}

// The name under which the scripts find the PDF. The test hands the file over under the same
// constant, and the claims with FOLDER=media reach it as PDFMERGE-pages.pdf, so the folder part
// has to stay `media`. The claims rely on its page 1 being blue and its page 2 red.
const QString kCheck10ePages = QStringLiteral("media/PDFMERGE-pages.pdf");

// At 50 DPI a centimetre is 50 / 2.54, about 19.7 pixels. Margins of 2 and 1 cm with the kept
// shifts of 1 cm start the block at 3 and 2 cm, pixels 59 and 39; with shifts of 0 it would start
// near 39 and 20. A margin of 1 cm and a shift of 5mm make 1.5 cm, pixel 30. What lies past the
// paper's edge is not in the picture, so a negative margin shows as ink that starts at pixel 0.
QList<TClaim> Check10eClaims() {
  // Both GRID claims start from these three cards. In the first one the cards differ only in one
  // number of cells: `two` on card 1 must look like 1 on card 2 and unlike 2 on card 3, which
  // shows that the word is not read as the number 2.
  const QString grid = kClaimSmallCard + QStringLiteral("CARDS=3\n");
  return {
      // ---- MARGINS ----
      {"MARGINS", "without MARGINS flag V centres the block down the page with no top margin kept: a row more fits",
       Check10eMargins(QStringLiteral(",V"), QStringLiteral("6.8,9.5"), 9),
       [](const TClaimRun& r) {
         // Three rows of 9.5 cm (187 pixels each), 0.6 cm from the top.
         EXPECT_EQ(Check10eBlock(r).top(), 12) << r.Log();
         // Two rows would be 374 pixels high, so the height proves that the third row is on the
         // page, which the top edge alone does not.
         EXPECT_EQ(Check10eBlock(r).height(), 561) << r.Log();
       }},
      {"MARGINS", "with MARGINS flag H keeps the larger margin on both sides: 3 cm or more left and right",
       Check10eMargins(QStringLiteral(",H\nMARGINS=3,1,1,1")),
       [](const TClaimRun& r) {
         // Side margins of 3 cm leave 15 cm of the 21 cm page, room for two columns of 6.3 cm.
         // Centred, these 12.6 cm leave 4.2 cm on each side, so the margin is checked as a lower
         // bound and not as an exact place.
         const QRect block = Check10eBlock(r);
         EXPECT_GE(block.left(), 59) << r.Log();
         // QRect::right() is the last column that still belongs to the block, so the blank columns
         // to its right number width - 1 - right.
         EXPECT_GE(r.Picture(QStringLiteral("page_1.png")).width() - 1 - block.right(), 59) << r.Log();
       }},
      {"MARGINS", "a margin of -1 cm lays the cards past the paper's edge as any other negative margin does",
       Check10eMargins(QStringLiteral("\nMARGINS=-1,1,-10mm,1")),
       [](const TClaimRun& r) { EXPECT_EQ(Check10eBlock(r).topLeft(), QPoint(0, 0)) << r.Log(); }},
      {"MARGINS", "any other negative margin lays the cards past the paper's edge",
       Check10eMargins(QStringLiteral("\nMARGINS=-0.5,1,1,1")),
       [](const TClaimRun& r) { EXPECT_EQ(Check10eBlock(r).left(), 0) << r.Log(); }},
      {"MARGINS", "a later MARGINS line that leaves the shifts out keeps those of the earlier line",
       Check10eMargins(QStringLiteral("\nMARGINS=1,1,1,1,1,1\nMARGINS=2,1,1,1")),
       [](const TClaimRun& r) { EXPECT_EQ(Check10eBlock(r).topLeft(), QPoint(59, 39)) << r.Log(); }},
      {"MARGINS", "a shift may carry its own unit", Check10eMargins(QStringLiteral("\nMARGINS=1,1,1,1,5mm,0")),
       [](const TClaimRun& r) { EXPECT_EQ(Check10eBlock(r).topLeft(), QPoint(30, 20)) << r.Log(); }},
      // ---- GRID ----
      {"GRID", "a word of the letters expressions use, such as two, is not refused: it counts 0, the frame only",
       grid + "GRID=1,0,0,100%,100%,#C0392B,1px,two,2\nGRID=2,0,0,100%,100%,#C0392B,1px,1,2\n"
              "GRID=3,0,0,100%,100%,#C0392B,1px,2,2\n",
       ClaimCardsAlike({{1, 2}}, {{1, 3}})},
      {"GRID", "a number of cells that no expression can be is refused and the grid left out",
       grid + "GRID=1,0,0,100%,100%,#C0392B,1px,xyz,2\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Invalid expression <xyz>")})(r);
         // The message does not show what happened to the grid. Its colour must be missing from
         // the card as well, since a grid drawn with 0 cells would still leave a frame.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
       }},
      // ---- DUPLEX ----
      // Pages of nine cards in three columns: the place behind file i (from
      // 0) is on the next page, in the same row, in the mirrored column.
      {"DUPLEX", "without PRINT=DUPLEX the backs fall behind their fronts when the script's cards end a row",
       ClaimFourColourDeck("RECTANGLE=5-6,0,0,100%,100%,#FFFFFF,#FFFFFF\nDUPLEX=1-3,2-4\n"),
       // Red in place 7 of page 1, green (its back) in place 9 of page 2.
       Check10eLetters(QStringLiteral("RGBK__RGB______KBG"))},
      {"DUPLEX", "with 7 cards they do not",
       ClaimFourColourDeck("RECTANGLE=5-7,0,0,100%,100%,#FFFFFF,#FFFFFF\nDUPLEX=1-3,2-4\n"),
       // Red in place 8 of page 1; place 8 of page 2 holds black.
       Check10eLetters(QStringLiteral("RGBK___RGB______KBG"))},
      {"DUPLEX", "of ranges of different lengths the shorter starts again: the first back goes behind the third front",
       ClaimFourColourDeck("DUPLEX=2-4,1-2\nPRINT=DUPLEX\n"), Check10eLetters(QStringLiteral("GBK______RGR"))},
      {"DUPLEX", "one front with three backs is added three times, once with each back",
       ClaimFourColourDeck("DUPLEX=1,2-4\nPRINT=DUPLEX\n"), Check10eLetters(QStringLiteral("RRR______KBG"))},
      {"DUPLEX", "copies of 0 or a negative number add no card, without a message",
       ClaimFourColourDeck("DUPLEX=1-3,4,0\nDUPLEX=1-3,4,-1\n"),
       [](const TClaimRun& r) {
         // Just the four cards of the script remain, so neither 0 nor -1 is taken as one copy.
         EXPECT_EQ(ClaimCardColourLetters(r), QStringLiteral("RGBK")) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid"))) << r.Log();
       }},
      {"DUPLEX", "written first, a line whose back is 0 leaves each back of a later line behind its own front",
       ClaimFourColourDeck("DUPLEX=4,0\nDUPLEX=1-3,2-4\nPRINT=DUPLEX\n"),
       // Green, the back of red (place 2), in place 2 of the next page; the
       // place behind black stays blank.
       Check10eLetters(QStringLiteral("KRGB_____BG___K"))},
      {"DUPLEX", "a page of fronts none of which has a back is followed by its blank page of backs",
       ClaimFourColourDeck("DUPLEX=4,0,9\nDUPLEX=1,2\nPRINT=DUPLEX\n"),
       Check10eLetters(QStringLiteral("KKKKKKKKK_________R__________G"))},
      {"DUPLEX", "written last, a line whose back is 0 leaves the backs behind their fronts",
       ClaimFourColourDeck("DUPLEX=1-3,2-4\nDUPLEX=4,0\nPRINT=DUPLEX\n"),
       Check10eLetters(QStringLiteral("RGBK_____KBG"))},
      // ---- BORDER ----
      {"BORDER",
       "more than 20 guides draw 20, warned of once at the BORDER line however many outputs lay the pages out",
       QStringLiteral("CARDSIZE=2,2\nDPI=50\nCARDS=1\nBORDER=NONE,#000000,0,SOLID,#000000,0,0,0,30\n"
                      "SAVEPDF=g.pdf\nSAVEPAGES=g.png\n"),
       [](const TClaimRun& r) {
         // Two outputs, the PDF and the page pictures, each lay out the pages, so a warning given
         // per output would be counted twice.
         EXPECT_EQ(QString::fromStdString(r.Log()).count(QStringLiteral("more than 20 guides on each side")), 1)
             << r.Log();
       }},
      // ---- MERGEPDF ----
      {"MERGEPDF", "a range left open is an invalid page range, and that result is not written",
       kClaimSmallCard + "CARDS=1\nMERGEPDF=open.pdf," + kCheck10ePages + ",2-\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Invalid page range <2->")})(r);
         // A missing file shows as the single entry "(no PDF)", which tells a result that was not
         // written from one with the wrong pages.
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("open.pdf")), QStringList({"(no PDF)"})) << r.Log();
       }},
      {"MERGEPDF", "names count from the folder of the last FOLDER line",
       kClaimSmallCard + "CARDS=1\nFOLDER=media\nMERGEPDF=r.pdf,PDFMERGE-pages.pdf,2\n",
       [](const TClaimRun& r) {
         // The script names the source without `media/`, so finding page 2 (red) proves that the
         // folder applies to the PDF read as well as to the one written. The next check makes sure
         // that no result lies beside the script.
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("media/r.pdf")), QStringList({"red"})) << r.Log();
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("r.pdf")), QStringList({"(no PDF)"})) << r.Log();
       }},
      {"MERGEPDF", "two lines into one result do not add up: the later replaces the file",
       kClaimSmallCard + "CARDS=1\nMERGEPDF=one.pdf," + kCheck10ePages + ",1\nMERGEPDF=one.pdf," + kCheck10ePages +
           ",2\n",
       [](const TClaimRun& r) {
         // Adding up would give blue and then red; only the page of the second line may be left.
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("one.pdf")), QStringList({"red"})) << r.Log();
       }},
      {"MERGEPDF", "the result is named as written: no .pdf is added",
       kClaimSmallCard + "CARDS=1\nMERGEPDF=bare," + kCheck10ePages + ",1\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("bare")), QStringList({"blue"})) << r.Log();
         // The result has to be found under the bare name and must be missing under the name with
         // an ending, or a copy under both names would pass.
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("bare.pdf")), QStringList({"(no PDF)"})) << r.Log();
       }},
      {"MERGEPDF", "an empty result name is refused as missing, and nothing is written",
       kClaimSmallCard + "CARDS=1\nMERGEPDF=," + kCheck10ePages + ",1\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("error: MERGEPDF: missing filename (parameter 1)")})(r);
         // The call is refused for its parameter, so there must be no second message about a file
         // that could not be saved.
         EXPECT_FALSE(r.Logged(QStringLiteral("not saved"))) << r.Log();
       }},
      // ---- PDFMERGE ----
      {"PDFMERGE", "an empty result name is refused as missing, and nothing is written",
       kClaimSmallCard + "CARDS=1\n[m]=PDFMERGE(," + kCheck10ePages + ",1)\nLOG=1,,<[m]>\n",
       [](const TClaimRun& r) {
         // The label stays empty when its call is refused, and the LOG line that uses it is still
         // written.
         ClaimLogsLines({QStringLiteral("<>")})(r);
         ClaimLogsParts({QStringLiteral("error: PDFMERGE: missing filename (parameter 1)")})(r);
         EXPECT_FALSE(r.Logged(QStringLiteral("not saved"))) << r.Log();
       }},
      {"PDFMERGE", "names count from the folder of the last FOLDER line, also one below the label line",
       kClaimSmallCard + "CARDS=1\n[m]=PDFMERGE(r.pdf,PDFMERGE-pages.pdf,1)\nFOLDER=media\nLOG=1,,[m]\n",
       [](const TClaimRun& r) {
         // The FOLDER line stands below the label, yet result and source are both looked for in
         // media: the folder in force where the label line stands does not decide.
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("media/r.pdf")), QStringList({"blue"})) << r.Log();
         EXPECT_EQ(ClaimPdfPages(r, QStringLiteral("r.pdf")), QStringList({"(no PDF)"})) << r.Log();
       }},
  };
}

}  // namespace

// These scripts bring their own card sizes, since the MARGINS and BORDER claims need others than
// the small card, so the table is passed on without ClaimsAfter.
TEST(Check10EClaims, WhatThePagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("check10e_claims"));
  // The third argument names a file that the scripts need and gives its bytes. They are read from
  // the PDF among the help pages' own media, so the claims run on the same file that belongs to
  // the documentation.
  CheckClaims(Check10eClaims(), work,
              {{kCheck10ePages, ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/PDFMERGE-pages.pdf")))}});
}

// The words the claims above hold the pages to.
TEST(Check10EClaims, PagesSayWhatTheProgramDoes) {
  // Description and the sections are searched separately, so a rule has to stand in the part of
  // the page where it is looked for here.
  const THelpPage margins = ClaimHelpPage(QStringLiteral("MARGINS"));
  EXPECT_TRUE(margins.Description.contains(QStringLiteral("with flag `V` down the page with no top or bottom margin")));
  EXPECT_TRUE(margins.Description.contains(QStringLiteral("each side gets at least the larger of the two margins")));
  const QString marginRules = margins.Section(QStringLiteral("Parameters"));
  // `-1` and `-10mm` are the same length in two spellings, and the claim finds both treated like
  // any other negative margin, so the page may not make an exception of them.
  EXPECT_FALSE(marginRules.contains(QStringLiteral("except a margin of exactly -1 cm")));
  EXPECT_TRUE(marginRules.contains(QStringLiteral("-1 cm (`-1`, `-10mm`) as any other")));
  EXPECT_TRUE(marginRules.contains(QStringLiteral("except for the shifts it leaves out")));
  // A table row that gives 0 for a shift left out is not true after an earlier MARGINS line: the
  // claim finds the earlier shifts of 1 cm still at work.
  EXPECT_FALSE(marginRules.contains(QStringLiteral("left out: `0` (an empty one is refused) | a number, may be")));
  const THelpPage grid = ClaimHelpPage(QStringLiteral("GRID"));
  EXPECT_TRUE(grid.Section(QStringLiteral("Parameters")).contains(QStringLiteral("such as `two`, is not refused")));
  const THelpPage duplex = ClaimHelpPage(QStringLiteral("DUPLEX"));
  const QString duplexRules = duplex.Section(QStringLiteral("Parameters"));
  // Without PRINT=DUPLEX it depends on the count of the script's cards. With 6 of them the added
  // deck starts in the first column and the backs fit; with 7 it starts in the second, and black
  // instead of green lies behind red.
  EXPECT_FALSE(duplexRules.contains(QStringLiteral("and the backs do not fall behind their fronts")));
  EXPECT_TRUE(duplexRules.contains(QStringLiteral("only when the script's own cards end a row of the page")));
  EXPECT_TRUE(duplexRules.contains(QStringLiteral("the shorter starts again from its beginning")));
  EXPECT_TRUE(duplexRules.contains(QStringLiteral("`0` or a negative number adds no card")));
  // The order of the lines does not matter for this. In `KRGB_____BG___K` the front without a back
  // comes first, its place behind stays blank, and green still lies behind red.
  EXPECT_FALSE(duplexRules.contains(QStringLiteral("Write the lines without backs last")));
  EXPECT_TRUE(duplexRules.contains(QStringLiteral("its place on the page of backs stays blank, wherever its line is")));
  // Nine black fronts fill page 1 and page 2 stays blank. Without that page, red would start on a
  // page of backs and lose its place in front of green.
  EXPECT_TRUE(duplexRules.contains(QStringLiteral("followed by its page of backs even when none of its fronts")));
  const THelpPage border = ClaimHelpPage(QStringLiteral("BORDER"));
  // The claim counts this warning with two outputs in the script, so the page must tie it to the
  // BORDER line and not to an output.
  EXPECT_TRUE(
      border.Section(QStringLiteral("Parameters")).contains(QStringLiteral("warns of it once, at the `BORDER`")));
  const THelpPage merge = ClaimHelpPage(QStringLiteral("MERGEPDF"));
  EXPECT_TRUE(merge.Section(QStringLiteral("Messages")).contains(QStringLiteral("`Invalid page range <...>`")));
  // Both lines of the claim write one.pdf, and only page 2 from the second line is in it
  // afterwards.
  EXPECT_TRUE(merge.Section(QStringLiteral("Parameters")).contains(QStringLiteral("the later one replaces the file")));
  EXPECT_TRUE(merge.Section(QStringLiteral("Parameters")).contains(QStringLiteral("last [FOLDER](FOLDER.md) line")));
  EXPECT_TRUE(merge.Section(QStringLiteral("Messages")).contains(QStringLiteral("(`MERGEPDF=,deck.pdf`)")));
  const THelpPage pdfmerge = ClaimHelpPage(QStringLiteral("PDFMERGE"));
  EXPECT_TRUE(pdfmerge.Section(QStringLiteral("Messages")).contains(QStringLiteral("(`PDFMERGE(,deck.pdf)`)")));
  // The script's folder is the starting point only as long as no FOLDER line names another, so
  // this phrase may not stand among the parameters.
  EXPECT_FALSE(
      pdfmerge.Section(QStringLiteral("Parameters")).contains(QStringLiteral("relative to the script's folder")));
  EXPECT_TRUE(pdfmerge.Section(QStringLiteral("Parameters")).contains(QStringLiteral("last [FOLDER](FOLDER.md) line")));
}
