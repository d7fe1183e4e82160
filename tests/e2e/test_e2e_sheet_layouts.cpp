// Sheet layouts (PAGE=layout) built by the real program: every card at its
// slot, turned and flipped, on page pictures and PDF pages; cut lines where
// the layout puts them; a new sheet when the slots run out; the built-in
// layouts; the grid written by /SHEETGRID read back by PAGE; refusals.
#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cmath>
#include <memory>

#include "../foundation/FileBytes.h"
#include "E2ePixels.h"
#include "TestSupport.h"

using plyvane::test::Near;
using plyvane::test::kBlack;
using plyvane::test::kBlue;
using plyvane::test::kGreen;
using plyvane::test::kMagenta;
using plyvane::test::kRed;
using plyvane::test::kWhite;
using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;
using plyvane::test::WriteBytes;

namespace sheet_e2e {

// A 10 x 9.5 cm sheet made for 3 x 4 cm cards: slot 1 at its top left
// corner, slot 2 a quarter turn counter-clockwise in the place from (5, 1)
// to (9, 4), slot 3 centred on (7, 7) and flipped upside down. Magenta cut
// lines beneath the cards: x = 4.5 cm, y = 4.75 cm.
constexpr const char* kDieLayout =
    "paper: {width: 10cm, height: 95mm}\n"
    "card: {width: 3cm, height: 4cm}\n"
    "slots:\n"
    "  - {x: 1cm, y: 1cm}\n"
    "  - {x: 5cm, y: 1cm, turn: 90}\n"
    "  - {x: 7cm, y: 7cm, reference: centre, flip: vertical}\n"
    "cuts:\n"
    "  vertical: [4.5cm]\n"
    "  horizontal: [4.75cm]\n"
    "  width: 1mm\n"
    "  color: '#FF00FF'\n"
    "  place: beneath\n";

// Seven cards, red, green and blue in turn, each with a black square of
// 1 cm in its top left corner that shows how it was turned. The rectangles
// run past the card's edges so that the colour reaches its last pixel.
constexpr const char* kDieDeck =
    "CARDSIZE=3,4\n"
    "CARDS=7\n"
    "DPI=300\n"
    "PAGE=die.yaml\n"
    "RECTANGLE=,-1,-1,5,6,#FF0000|#00FF00|#0000FF,#FF0000|#00FF00|#0000FF\n"
    "RECTANGLE=,-1,-1,2,2,#000000,#000000\n"
    "SAVEPAGES=sheet.png\n"
    "SAVEPDF=sheet.pdf\n"
    "DISPLAY=display\xC2\xA7.png,1,7,die.yaml\n";

constexpr double kPxPerCm = 300 / 2.54;
// The pages are drawn at 300 DPI and compared colour by colour.
constexpr int kSheetTolerance = 40;

QRgb At(const QImage& page, double xCm, double yCm) {
  return page.pixel(int(xCm * kPxPerCm), int(yCm * kPxPerCm));
}

// The first and last pixel of `colour` along a row (or a column), -1 when none.
std::pair<int, int> ColourRun(const QImage& page, bool row, int at, QRgb colour) {
  int first = -1, last = -1;
  const int n = row ? page.width() : page.height();
  for (int i = 0; i < n; ++i) {
    if (!Near(row ? page.pixel(i, at) : page.pixel(at, i), colour, kSheetTolerance)) continue;
    if (first < 0) first = i;
    last = i;
  }
  return {first, last};
}

// The first and last pixel that is not paper along a row (or a column)
// between `lo` and `hi`: a card's edge pixels are blends of its colour.
std::pair<int, int> InkRun(const QImage& page, bool row, int at, int lo, int hi) {
  int first = -1, last = -1;
  for (int i = std::max(lo, 0); i < std::min(hi, row ? page.width() : page.height()); ++i) {
    const QRgb p = row ? page.pixel(i, at) : page.pixel(at, i);
    if (Near(p, kWhite, kSheetTolerance) || Near(p, kMagenta, kSheetTolerance)) continue;
    if (first < 0) first = i;
    last = i;
  }
  return {first, last};
}

// The first sheet of the die deck, as a page picture or a DISPLAY sheet at
// 300 DPI: every slot's edges within a pixel of where the layout puts them.
void ExpectDieSheet(const QImage& page) {
  ASSERT_FALSE(page.isNull());
  EXPECT_NEAR(page.width(), 10 * kPxPerCm, 1);
  EXPECT_NEAR(page.height(), 9.5 * kPxPerCm, 1);
  // Slot 1: red from x 1 to 4 cm and y 1 to 5 cm, its black corner top left.
  // Each edge within a pixel of where the layout puts it.
  auto expectEdges = [&page](bool row, double atCm, QRgb colour, double fromCm, double toCm) {
    const int at = int(atCm * kPxPerCm);
    const auto [first, last] = InkRun(page, row, at, int((fromCm - 0.3) * kPxPerCm), int((toCm + 0.3) * kPxPerCm));
    EXPECT_NEAR(first, fromCm * kPxPerCm, 1) << (row ? "row " : "column ") << atCm;
    EXPECT_NEAR(last + 1, toCm * kPxPerCm, 1) << (row ? "row " : "column ") << atCm;
    EXPECT_TRUE(Near(
        row ? page.pixel(int((fromCm + toCm) / 2 * kPxPerCm), at) : page.pixel(at, int((fromCm + toCm) / 2 * kPxPerCm)),
        colour, kSheetTolerance));
  };
  expectEdges(true, 3, kRed, 1, 4);
  expectEdges(false, 3, kRed, 1, 5);
  EXPECT_TRUE(Near(At(page, 1.5, 1.5), kBlack, kSheetTolerance));
  EXPECT_TRUE(Near(At(page, 3.5, 4.5), kRed, kSheetTolerance));
  // Slot 2: green across its place (5 to 9 cm by 1 to 4 cm); a quarter turn
  // counter-clockwise takes the black corner to the bottom left.
  expectEdges(true, 2, kGreen, 5, 9);
  expectEdges(false, 8, kGreen, 1, 4);
  EXPECT_TRUE(Near(At(page, 5.5, 3.5), kBlack, kSheetTolerance));
  EXPECT_TRUE(Near(At(page, 5.5, 1.5), kGreen, kSheetTolerance));
  // Slot 3: blue from 5.5 to 8.5 cm by 5 to 9 cm, flipped upside down: the
  // corner at the bottom left.
  expectEdges(true, 6, kBlue, 5.5, 8.5);
  expectEdges(false, 8, kBlue, 5, 9);
  EXPECT_TRUE(Near(At(page, 6, 8.5), kBlack, kSheetTolerance));
  EXPECT_TRUE(Near(At(page, 6, 5.5), kBlue, kSheetTolerance));

  // The cut lines, 1 mm wide, centred where the layout puts them and hidden
  // under the cards.
  const auto [vFirst, vLast] = ColourRun(page, true, int(2 * kPxPerCm), kMagenta);
  EXPECT_NEAR((vFirst + vLast + 1) / 2.0, 4.5 * kPxPerCm, 1);
  EXPECT_NEAR(vLast + 1 - vFirst, 0.1 * kPxPerCm, 1);
  const auto [hFirst, hLast] = ColourRun(page, false, int(0.5 * kPxPerCm), kMagenta);
  EXPECT_NEAR((hFirst + hLast + 1) / 2.0, 4.75 * kPxPerCm, 1);
  EXPECT_TRUE(Near(At(page, 2.5, 4.75), kRed, kSheetTolerance)) << "beneath the card";
  EXPECT_TRUE(Near(At(page, 0.5, 0.5), kWhite, kSheetTolerance));
}

ProgramRun BuildIn(const QString& dir, const QByteArray& script) {
  EXPECT_TRUE(WriteBytes(dir + QStringLiteral("/deck.voz"), script));
  return RunPlyvane({dir + QStringLiteral("/deck.voz"), QStringLiteral("/EXEC")});
}

}  // namespace sheet_e2e

using namespace sheet_e2e;

TEST(E2eSheetLayouts, PlacesTurnsAndFlipsEachCardAtItsSlotWithCutLinesBeneath) {
  const QString dir = plyvane::test::FreshScratchFolder(QStringLiteral("sheet_die"));
  ASSERT_TRUE(WriteBytes(dir + QStringLiteral("/die.yaml"), kDieLayout));
  const ProgramRun run = BuildIn(dir, kDieDeck);
  ASSERT_EQ(run.exitCode, 0) << run.stdOut.toStdString() << run.stdErr.toStdString();

  // Seven cards in three slots: three sheets, the last with one card.
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/sheet_%1.png").arg(n))) << n;
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/sheet_4.png")));
  const QImage page = QImage(dir + QStringLiteral("/sheet_1.png")).convertToFormat(QImage::Format_RGB32);

  ExpectDieSheet(page);
  ExpectDieSheet(QImage(dir + QStringLiteral("/display1.png")).convertToFormat(QImage::Format_RGB32));
  EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/display3.png")));
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/display4.png")));

  // The third sheet holds card 7 (red) in slot 1 only.
  const QImage last = QImage(dir + QStringLiteral("/sheet_3.png")).convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(Near(At(last, 3, 3), kRed, kSheetTolerance));
  EXPECT_TRUE(Near(At(last, 7, 2.5), kWhite, kSheetTolerance));

  // The PDF: the same three sheets of 10 x 9.5 cm, slot 2 green.
  std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(dir + QStringLiteral("/sheet.pdf"));
  ASSERT_TRUE(pdf);
  ASSERT_EQ(pdf->numPages(), 3);
  std::unique_ptr<Poppler::Page> first = pdf->page(0);
  EXPECT_NEAR(first->pageSizeF().width(), 10 / 2.54 * 72, 0.5);
  EXPECT_NEAR(first->pageSizeF().height(), 9.5 / 2.54 * 72, 0.5);
  const QImage rendered = first->renderToImage(300, 300).convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(Near(At(rendered, 7.5, 2), kGreen, kSheetTolerance));
  EXPECT_TRUE(Near(At(rendered, 5.5, 3.5), kBlack, kSheetTolerance));
}

TEST(E2eSheetLayouts, ADisplaySheetOfALayoutHasThePixelsOfThePagePicture) {
  const QString dir = plyvane::test::FreshScratchFolder(QStringLiteral("sheet_display_size"));
  // A4 at 30 dpi is 248.03 x 350.79 pixels: the page picture rounds both up.
  const ProgramRun run = BuildIn(dir,
                                 "CARDSIZE=6.35,8.89\nCARDS=1\nDPI=30\nPAGE=A4-poker\n"
                                 "RECTANGLE=1,0,0,100%,100%,#0000FF,#0000FF\nSAVEPAGES=page.png\n"
                                 "DISPLAY=sheet.png,1,1,A4-poker\n");
  ASSERT_EQ(run.exitCode, 0) << run.stdOut.toStdString() << run.stdErr.toStdString();
  const QImage page(dir + QStringLiteral("/page_1.png"));
  EXPECT_EQ(page.size(), QSize(249, 351));
  EXPECT_EQ(QImage(dir + QStringLiteral("/sheet.png")).size(), page.size());
}

TEST(E2eSheetLayouts, BuiltInLayoutsAndTheGridSwitchGiveTheirPagesAndWarnOfLargeCards) {
  const QString dir = plyvane::test::FreshScratchFolder(QStringLiteral("sheet_builtin"));
  // Ten poker cards with 3 mm of bleed on US letter: nine a sheet, two
  // sheets; the cards are larger than the layout was made for.
  ProgramRun run = BuildIn(dir,
                           "CARDSIZE=6.95,9.49\nCARDS=10\nDPI=30\nPAGE=Letter-Poker\n"
                           "RECTANGLE=,0,0,100%,100%,#0000FF,#0000FF\nSAVEPDF=letter.pdf\n");
  EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  // Said once, at the PAGE line, not again at the line of each output.
  const QString log = run.stdOut + run.stdErr;
  EXPECT_EQ(log.count(QStringLiteral("larger than the sheet layout <letter-poker>")), 1) << log.toStdString();
  EXPECT_TRUE(
      log.contains(QStringLiteral("deck.voz:4: warning: the cards (6.95 x 9.49 cm) are larger than the "
                                  "sheet layout <letter-poker>")))
      << log.toStdString();
  std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(dir + QStringLiteral("/letter.pdf"));
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf->numPages(), 2);
  EXPECT_NEAR(pdf->page(0)->pageSizeF().width(), 612, 0.5);
  // Printed pages follow the layout too.
  run = plyvane::test::RunPlyvaneWith(
      {dir + QStringLiteral("/deck.voz"), QStringLiteral("/PRINT")},
      {{QStringLiteral("PLYVANE_PRINT_TO_PDF"), dir + QStringLiteral("/printed.pdf")}});
  EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  std::unique_ptr<Poppler::Document> printed = Poppler::Document::load(dir + QStringLiteral("/printed.pdf"));
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->numPages(), 2);
  // Cut at their trim size (flag C) they fit without a warning.
  run = BuildIn(dir, "CARDSIZE=6.95,9.49\nCARDS=10\nDPI=30\nPAGE=letter-poker,C\nSAVEPDF=trim.pdf\n");
  EXPECT_FALSE((run.stdOut + run.stdErr).contains(QStringLiteral("larger than")));

  // A grid written by the switch, read back by PAGE: 2 x 2 cm cards on a
  // 10 x 6 cm sheet with 1 cm margins are 4 x 2 a sheet.
  run = RunPlyvane({QStringLiteral("/SHEETGRID=10x6,2,2,0,1,top-left,none"),
                    QStringLiteral("/OUTPUT=") + dir + QStringLiteral("/grid.yaml")});
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  run = RunPlyvane(
      {QStringLiteral("/SHEETGRID=10x6,2,2"), QStringLiteral("/OUTPUT=") + dir + QStringLiteral("/grid.yaml")});
  EXPECT_EQ(run.exitCode, 2) << "an existing file is left as it is";
  run = BuildIn(dir,
                "CARDSIZE=2,2\nCARDS=9\nDPI=60\nPAGE=grid.yaml\nRECTANGLE=,0,0,100%,100%,#FF0000\n"
                "SAVEPAGES=grid.png\n");
  EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/grid_2.png")));
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/grid_3.png")));
  const QImage grid = QImage(dir + QStringLiteral("/grid_1.png")).convertToFormat(QImage::Format_RGB32);
  EXPECT_NEAR(grid.width(), 10 / 2.54 * 60, 1);
  EXPECT_TRUE(Near(grid.pixel(int(8.5 / 2.54 * 60), int(4.5 / 2.54 * 60)), kRed, kSheetTolerance));
  EXPECT_TRUE(Near(grid.pixel(int(9.5 / 2.54 * 60), int(4.5 / 2.54 * 60)), kWhite, kSheetTolerance));
}

TEST(E2eSheetLayouts, RefusalsNameTheScriptLineAndTheLayoutLine) {
  const QString dir = plyvane::test::FreshScratchFolder(QStringLiteral("sheet_refused"));
  ASSERT_TRUE(
      WriteBytes(dir + QStringLiteral("/bad.yaml"), "paper: A4\ncard: {width: 6, height: 9}\nslots:\n  - {x: 1}\n"));
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"PAGE=bad.yaml", "deck.voz:2: error: PAGE: sheet layout <bad.yaml>, line 4: slot 1: y is missing"},
      {"PAGE=missing.yaml", "deck.voz:2: error: PAGE: sheet layout file not found <missing.yaml>"},
      {"PAGE=A4-tarot", "deck.voz:2: error: PAGE: unknown sheet layout <A4-tarot>, the built-in layouts are A4-poker"},
      {"PAGE=A4-poker,X", "deck.voz:2: error: Invalid PAGE flags <X>"},
      {"DISPLAY=s.png,1,1,gone.yml", "deck.voz:2: error: DISPLAY: sheet layout file not found <gone.yml>"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = BuildIn(dir, QByteArray("CARDS=1\n") + c.line + "\nRECTANGLE=,0,0,1,1,#FF0000\n");
    EXPECT_NE(run.exitCode, 0) << c.line;
    EXPECT_TRUE(run.stdErr.contains(QLatin1String(c.message))) << c.line << "\n" << run.stdErr.toStdString();
  }
}
