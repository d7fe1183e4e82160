// The real program on hostile scripts (tests/data/hostile): values past the
// program's bounds and a NUL byte end the run with an error naming the line
// and exit status 1, writing nothing; scripts made to be slow end, and draw.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "TestSupport.h"

using plyvane::test::CopyDataFile;
using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;

namespace {

QStringList PngsIn(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

}  // namespace

TEST(E2eHostile, ValuesPastTheBoundsAndNulBytesAreRefusedOnTheirLine) {
  const struct {
    const char* file;
    const char* message;  // the line number and the message, as the log shows them
  } cases[] = {
      {"cards_max_int.voz", "2: CARDS: the card count <2147483647> is too large"},
      {"cards_hex.voz", "2: CARDS: the card count <0x7FFFFFFF> is too large"},
      {"range_nul.voz", "3: Invalid character (code 0) in line"},
      {"card_number_huge.voz", "2: Card number <99999999> is too large"},
      {"oversample_huge.voz", "3: OVERSAMPLE: the factor <100000> is too large"},
      {"bitmap_huge.voz", "3: The card bitmap is too large"},
      {"canvas_huge.voz", "3: The canvas bitmap is too large"},
      {"for_loop_huge.voz", "3: FOR: the loop of 2000000000 passes is too large"},
      {"expression_long.voz", "2: CARDSIZE: the expression is too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString script =
        CopyDataFile(QStringLiteral("hostile/") + QLatin1String(c.file), QStringLiteral("bounds_") + c.file);
    const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")}, QString(), 60000);
    EXPECT_EQ(run.exitCode, 1) << run.stdErr.toStdString();
    // On standard error as compilers write it: "file:line: error: message".
    const QString message = QLatin1String(c.message);
    const qsizetype colon = message.indexOf(QLatin1String(": "));
    const QString located = QLatin1String(c.file) + QLatin1Char(':') + message.left(colon) +
                            QLatin1String(": error: ") + message.mid(colon + 2);
    EXPECT_TRUE(run.stdErr.contains(located)) << run.stdErr.toStdString();
    EXPECT_TRUE(run.stdErr.contains(QLatin1String("is not valid: nothing was written"))) << run.stdErr.toStdString();
    EXPECT_TRUE(PngsIn(QFileInfo(script).absolutePath()).isEmpty());
  }
}

TEST(E2eHostile, ScriptsMadeToBeSlowEndAndDraw) {
  const struct {
    const char* file;
    const char* data;  // a file the script links, or nullptr
    QRgb centre;       // the colour the card's middle is drawn in (0: not looked at)
  } cases[] = {
      {"braces_nested.voz", nullptr, 0},
      {"alias_chain.voz", nullptr, qRgb(0xC0, 0x20, 0x20)},
      {"labels_many.voz", nullptr, qRgb(0x20, 0xA0, 0x40)},
      {"columns_wide.voz", "columns_wide.csv", qRgb(0x20, 0x40, 0xC0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString folderName = QStringLiteral("slow_") + c.file;
    const QString script = CopyDataFile(QStringLiteral("hostile/") + QLatin1String(c.file), folderName);
    if (c.data) CopyDataFile(QStringLiteral("hostile/") + QLatin1String(c.data), folderName);
    const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")}, QString(), 90000);
    ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
    const QString folder = QFileInfo(script).absolutePath();
    const QStringList pngs = PngsIn(folder);
    ASSERT_EQ(pngs.size(), 1) << pngs.join(' ').toStdString();
    if (c.centre == 0) continue;
    const QImage card(folder + u'/' + pngs[0]);
    ASSERT_FALSE(card.isNull());
    EXPECT_EQ(card.pixel(card.width() / 2, card.height() / 2) & 0xFFFFFF, c.centre & 0xFFFFFF);
  }
}
