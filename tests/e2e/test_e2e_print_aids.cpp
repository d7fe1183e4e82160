// Print and design aids written by the real program: print sheets that cut
// the bleed off (PAGE flag C) on page pictures, PDF pages and DISPLAY
// sheets, and the /HINTS switch that outlines the text and picture boxes of
// the cards. Each deck is built by the binary and the files it wrote are
// decoded and probed.
#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QFileInfo>
#include <QImage>
#include <memory>

#include "../foundation/FileBytes.h"
#include "E2ePixels.h"
#include "TestSupport.h"

using plyvane::test::CountNear;
using plyvane::test::kBlack;
using plyvane::test::kBlue;
using plyvane::test::kGreen;
using plyvane::test::kRed;
using plyvane::test::kWhite;
using plyvane::test::Near;
using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;
using plyvane::test::WriteBytes;

namespace {

// Poker cards drawn with 3 mm of bleed (6.9 x 9.5 cm): the bleed red, the
// trim box (6.3 x 8.9 cm) blue. Nine of them on US letter.
QByteArray BleedDeck(const char* pageFlags) {
  return QByteArray(
             "CARDSIZE=6.9,9.5\n"
             "CARDS=9\n"
             "DPI=60\n"
             "PAGE=21.59,27.94,PORTRAIT,") +
         pageFlags +
         "\n"
         "RECTANGLE=,0,0,100%,100%,#FF0000,#FF0000\n"
         "RECTANGLE=,0.3,0.3,6.3,8.9,#0000FF,#0000FF\n"
         "SAVEPAGES=page.png\n"
         "SAVEPDF=deck.pdf\n"
         "DISPLAY=sheet.png,1,3,3x1\n";
}

// Builds `script` in a fresh folder named `name`; the folder.
QString Build(const QString& name, const QByteArray& script, const QStringList& extra = {}) {
  const QString dir = plyvane::test::FreshScratchFolder(name);
  const QString path = dir + QStringLiteral("/deck.voz");
  EXPECT_TRUE(WriteBytes(path, script));
  const ProgramRun run = RunPlyvane(QStringList{path, QStringLiteral("/EXEC")} + extra);
  EXPECT_EQ(run.exitCode, 0) << run.stdOut.toStdString() << run.stdErr.toStdString();
  return dir;
}

// The pages are small (60 DPI) and their edges blur into each other.
constexpr int kAidTolerance = 60;

// The DISPLAY sheet of three poker cards in a row, cut at their trim size:
// 6.3 cm each at 60 DPI, blue to its edges, none of the red bleed.
void ExpectTrimmedSheet(const QString& file) {
  const QImage sheet = QImage(file).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(sheet.isNull());
  EXPECT_NEAR(sheet.width(), 3 * 6.3 / 2.54 * 60, 2);
  EXPECT_NEAR(sheet.height(), 8.9 / 2.54 * 60, 2);
  EXPECT_EQ(CountNear(sheet, kRed, kAidTolerance), 0);
  EXPECT_TRUE(Near(sheet.pixel(0, 0), kBlue, kAidTolerance));
  EXPECT_TRUE(Near(sheet.pixel(sheet.width() - 1, sheet.height() - 1), kBlue, kAidTolerance));
}

}  // namespace

TEST(E2ePrintAids, FlagCLaysNinePokerCardsOnLetterAtTheirTrimSizeWithCropMarks) {
  const QString dir = Build(QStringLiteral("trim_on"), BleedDeck("HVC"));
  // Nine trimmed cards (3 x 6.3 by 3 x 8.9 cm) fit one letter page.
  EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/page_1.png")));
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/page_2.png")));
  const QImage page = QImage(dir + QStringLiteral("/page_1.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(page.isNull());
  // 60 dpi: 21.59 x 27.94 cm is 510 x 660 pixels; the block of cards is
  // 18.9 x 26.7 cm, centred: from (31.8, 14.6) to (478.3, 645.4).
  EXPECT_NEAR(page.width(), 510, 1);
  EXPECT_NEAR(page.height(), 660, 1);
  EXPECT_EQ(CountNear(page, kRed, kAidTolerance), 0) << "the bleed is cut off";
  EXPECT_GT(CountNear(page, kBlue, kAidTolerance), 200000);
  for (const QPoint& p : {QPoint(36, 20), QPoint(255, 330), QPoint(474, 642), QPoint(180, 225)})
    EXPECT_TRUE(Near(page.pixel(p), kBlue, kAidTolerance)) << p.x() << "," << p.y();
  // Left and right of the block: paper; crop marks run through the margins
  // at the trim lines (the top of the first row, 14.6 pixels down).
  EXPECT_TRUE(Near(page.pixel(10, 100), kWhite, kAidTolerance));
  EXPECT_TRUE(Near(page.pixel(500, 100), kWhite, kAidTolerance));
  bool mark = false;
  for (int y = 13; y <= 18; ++y) mark = mark || qGray(page.pixel(10, y)) < 100;
  EXPECT_TRUE(mark) << "a crop mark at the trim line in the left margin";

  // The PDF holds the same single page, the bleed cut off.
  auto pdf = Poppler::Document::load(dir + QStringLiteral("/deck.pdf"));
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf->numPages(), 1);
  std::unique_ptr<Poppler::Page> first(pdf->page(0));
  ASSERT_TRUE(first);
  const QImage rendered = first->renderToImage(60, 60).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(CountNear(rendered, kRed, 80), 0);
  EXPECT_TRUE(Near(rendered.pixel(255, 330), kBlue, kAidTolerance));

  // The DISPLAY sheet: three cards in a row at 6.3 cm each, no red.
  ExpectTrimmedSheet(dir + QStringLiteral("/sheet.png"));
}

// Poker cards drawn with 5 mm of bleed (7.3 x 9.9 cm) cut with the width
// PAGE gives after the edges: the same 6.3 x 8.9 cm trim box, nine a page.
TEST(E2ePrintAids, TheTrimWidthPageGivesCutsThatMuchOffEachSide) {
  const QByteArray script =
      "CARDSIZE=7.3,9.9\n"
      "CARDS=9\n"
      "DPI=60\n"
      "PAGE=21.59,27.94,PORTRAIT,HVC,,,,0,0,0,0,5mm\n"
      "RECTANGLE=,0,0,100%,100%,#FF0000,#FF0000\n"
      "RECTANGLE=,0.5,0.5,6.3,8.9,#0000FF,#0000FF\n"
      "SAVEPAGES=page.png\n"
      "DISPLAY=sheet.png,1,3,3x1\n";
  const QString dir = Build(QStringLiteral("trim_width"), script);
  EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/page_1.png")));
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/page_2.png")));
  const QImage page = QImage(dir + QStringLiteral("/page_1.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(CountNear(page, kRed, kAidTolerance), 0) << "the whole 5 mm bleed is cut off";
  for (const QPoint& p : {QPoint(36, 20), QPoint(255, 330), QPoint(474, 642), QPoint(180, 225)})
    EXPECT_TRUE(Near(page.pixel(p), kBlue, kAidTolerance)) << p.x() << "," << p.y();
  EXPECT_TRUE(Near(page.pixel(10, 100), kWhite, kAidTolerance));
  EXPECT_TRUE(Near(page.pixel(500, 100), kWhite, kAidTolerance));

  ExpectTrimmedSheet(dir + QStringLiteral("/sheet.png"));
}

TEST(E2ePrintAids, WithoutFlagCTheCardsKeepTheirBleedAsToday) {
  const QString dir = Build(QStringLiteral("trim_off"), BleedDeck("HV"));
  // Two rows of 9.5 cm fit: six cards a page, two pages.
  EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/page_2.png")));
  const QImage page = QImage(dir + QStringLiteral("/page_1.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(CountNear(page, kRed, kAidTolerance), 10000);
  const QImage sheet = QImage(dir + QStringLiteral("/sheet.png")).convertToFormat(QImage::Format_RGB32);
  EXPECT_NEAR(sheet.width(), 3 * 6.9 / 2.54 * 60, 2);
  EXPECT_TRUE(Near(sheet.pixel(5, 5), kRed, kAidTolerance));
}

TEST(E2ePrintAids, HintsOutlineTheTextAndPictureBoxesOnlyWhenAsked) {
  const QString dir = plyvane::test::FreshScratchFolder(QStringLiteral("hints_picture"));
  QImage picture(20, 20, QImage::Format_RGB32);
  picture.fill(Qt::white);
  ASSERT_TRUE(picture.save(dir + QStringLiteral("/white.png")));
  const QByteArray deck =
      "CARDSIZE=6,6\n"
      "CARDS=1\n"
      "DPI=254\n"
      "FONT=Arial,12,T,#000000\n"
      "TEXT=1,Hi,1,1,4,1,CENTER,CENTER\n"
      "IMAGE=1,white.png,1,3,2,2\n"
      "SAVE=1,card.png\n";
  ASSERT_TRUE(WriteBytes(dir + QStringLiteral("/deck.voz"), deck));
  const auto build = [&](const QStringList& extra) {
    const ProgramRun run = RunPlyvane(QStringList{dir + QStringLiteral("/deck.voz"), QStringLiteral("/EXEC")} + extra);
    EXPECT_EQ(run.exitCode, 0) << run.stdOut.toStdString() << run.stdErr.toStdString();
    return QImage(dir + QStringLiteral("/card.png")).convertToFormat(QImage::Format_RGB32);
  };
  const QImage plain = build({});
  ASSERT_FALSE(plain.isNull());
  EXPECT_EQ(CountNear(plain, 0xFFFF00FFu, 40), 0);
  EXPECT_EQ(CountNear(plain, 0xFF00A0FFu, 40), 0);

  const QImage hinted = build({QStringLiteral("/hints")});
  ASSERT_FALSE(hinted.isNull());
  // The text box (100, 100)-(500, 200) outlined magenta on its four sides;
  // its inside keeps the card's white away from the glyphs.
  for (const QPoint& p : {QPoint(100, 150), QPoint(499, 150), QPoint(300, 100), QPoint(150, 199)})
    EXPECT_TRUE(Near(hinted.pixel(p), 0xFFFF00FFu, 40)) << p.x() << "," << p.y();
  EXPECT_TRUE(Near(hinted.pixel(110, 150), kWhite, 10));
  // The picture box (100, 300)-(300, 500) outlined blue.
  for (const QPoint& p : {QPoint(100, 400), QPoint(299, 400), QPoint(200, 300), QPoint(200, 499)})
    EXPECT_TRUE(Near(hinted.pixel(p), 0xFF00A0FFu, 40)) << p.x() << "," << p.y();
  EXPECT_TRUE(Near(hinted.pixel(200, 400), kWhite, 10));
  // Nothing else changed.
  EXPECT_TRUE(Near(hinted.pixel(550, 550), kWhite, 10));
}

// With /HINTS a plain text that its box cuts off is reported on its line
// with its card; a text that fits, or one that its style lets overflow or
// sizes to the box, is not; without /HINTS nothing is said.
TEST(E2ePrintAids, HintsSayWhichTextsTheirBoxesCutOff) {
  const QString dir = plyvane::test::FreshScratchFolder(QStringLiteral("hints_cut_text"));
  const QByteArray deck =
      "CARDSIZE=6,6\n"
      "CARDS=2\n"
      "DPI=100\n"
      "FONT=Arial,12,T,#000000\n"
      "TEXT=1,Fits,1,1,4,1,LEFT,TOP\n"
      "TEXT=2,A sentence far too long for the box it is written in,1,2,2,0.5,LEFT,TOP\n"
      "TEXT=1,Many words wrapped in a box too low for them all,1,3,2,0.6,CENTER,WWCENTER\n"
      "FONT=Arial,12,TN,#000000\n"
      "TEXT=1,A sentence far too long for the box it is written in,1,4,2,0.5,LEFT,TOP\n"
      "FONT=Arial,12,TX,#000000\n"
      "TEXT=1,A sentence far too long for the box it is written in,1,5,2,0.5,LEFT,TOP\n";
  ASSERT_TRUE(WriteBytes(dir + QStringLiteral("/deck.voz"), deck));
  const auto warnings = [&](const QStringList& extra) {
    const ProgramRun run = RunPlyvane(QStringList{dir + QStringLiteral("/deck.voz"), QStringLiteral("/EXEC")} + extra);
    EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
    QStringList lines;
    for (const QString& line : run.stdErr.split(u'\n'))
      if (line.contains(QStringLiteral("cut off"))) lines << line.mid(line.indexOf(QStringLiteral("deck.voz:")));
    return lines;
  };
  EXPECT_EQ(warnings({QStringLiteral("/HINTS")}),
            QStringList({"deck.voz:7: warning: card 1: the text is cut off by its box <Many words wrapped in a box "
                         "to...>",
                         "deck.voz:6: warning: card 2: the text is cut off by its box <A sentence far too long for "
                         "th...>"}));
  EXPECT_TRUE(warnings({}).isEmpty());
}

// Four cards, red, green, blue and black, nine to an A4 page in three
// columns, printed two-sided: every back is behind its own front (the same
// row of the next page, the mirrored column), whatever DUPLEX line before
// it has no back (`0`), and a page of fronts without a back is still
// followed by its blank page of backs.
TEST(E2ePrintAids, EveryDuplexBackLiesBehindItsOwnFrontAfterALineWithoutBacks) {
  struct TCase {
    const char* lines;
    QStringList pages;  // the places of each page by rows: R G B K, or _ for paper
  };
  const TCase cases[] = {
      {"DUPLEX=4,0\nDUPLEX=1-3,2-4\n", {"KRG/B__/___", "BG_/__K/___"}},
      {"DUPLEX=1,2\nDUPLEX=4,0\nDUPLEX=3,1\n", {"RKB/___/___", "R_G/___/___"}},
      {"DUPLEX=4,0,9\nDUPLEX=1,2\n", {"KKK/KKK/KKK", "___/___/___", "R__/___/___", "__G/___/___"}},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.lines);
    const QString dir = Build(QStringLiteral("duplex_backs_%1").arg(++n),
                              QByteArray("CARDSIZE=6.3,8.8\nDPI=20\nBORDER=NONE\nCARDS=4\n"
                                         "RECTANGLE=1-4,0,0,100%,100%,#FF0000|#00FF00|#0000FF|#000000\n") +
                                  c.lines + "PRINT=DUPLEX\nSAVEPDF=deck.pdf\n");
    auto pdf = Poppler::Document::load(dir + QStringLiteral("/deck.pdf"));
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), c.pages.size());
    for (int p = 0; p < pdf->numPages(); ++p) {
      std::unique_ptr<Poppler::Page> page(pdf->page(p));
      ASSERT_TRUE(page);
      const QImage image = page->renderToImage(40, 40).convertToFormat(QImage::Format_RGB32);
      QString places;
      for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
          // The block of cards (18.9 x 26.4 cm) is centred on the page.
          const double xCm = (21 - 18.9) / 2 + 6.3 * column + 3.15;
          const double yCm = (29.7 - 26.4) / 2 + 8.8 * row + 4.4;
          const QRgb pixel = image.pixel(int(xCm / 2.54 * 40), int(yCm / 2.54 * 40));
          places += Near(pixel, kRed, 40)     ? u'R'
                    : Near(pixel, kGreen, 40) ? u'G'
                    : Near(pixel, kBlue, 40)  ? u'B'
                    : Near(pixel, kBlack, 40) ? u'K'
                    : Near(pixel, kWhite, 40) ? u'_'
                                              : u'?';
        }
        if (row < 2) places += u'/';
      }
      EXPECT_EQ(places, c.pages[p]) << "page " << p + 1;
    }
  }
}
