// The real program on hostile HTML and rich text (tests/data/hostile): spans
// and sizes past what a page can use, tables of too many cells and text
// boxes far larger than the card end by themselves within a memory limit,
// draw what lands on the card, say what they refuse on its line and leave
// the script as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"

using plyvane::test::CopyDataFile;
using plyvane::test::ProgramRun;

using plyvane::test::ReadBytes;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The program's memory is held to 2.5 GB of address space; under the
// address sanitizer, which reserves far more address space than it uses,
// to 1 GB of resident memory, which the sanitizer keeps (a card-sized run
// needs a few hundred megabytes there).
constexpr qint64 kAddressLimitMb = 2560;
constexpr qint64 kResidentLimitMb = 1024;

ProgramRun RunWithinMemory(const QString& script, const QString& action = QStringLiteral("/CREATEPNG")) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  if (kAddressSanitizer) {
    const QString options = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), (options.isEmpty() ? QString() : options + u':') +
                                                   QStringLiteral("hard_rss_limit_mb=%1").arg(kResidentLimitMb));
  } else {
    p.setChildProcessModifier([] {
      const rlimit limit{rlim_t(kAddressLimitMb) << 20, rlim_t(kAddressLimitMb) << 20};
      setrlimit(RLIMIT_AS, &limit);
    });
  }
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(QFileInfo(script).absolutePath());
  return plyvane::test::RunPlyvaneIn(p, {script, action});
}

bool HostileDark(QRgb p) {
  return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100;
}

}  // namespace

TEST(E2eHtmlHostile, HugeSpansTablesAndBoxesEndWithinMemoryAndDrawOnTheCard) {
  const struct {
    const char* file;
    const char* data;     // a file the script reads, or nullptr
    const char* message;  // a line the log must show, or nullptr
    bool ink;             // the card shows text
  } cases[] = {
      {"html_colspan.voz", nullptr, nullptr, true},
      {"html_colspan_link.voz", "html_colspan.csv", nullptr, true},
      {"html_colspan_file.voz", "html_colspan.html", nullptr, true},
      {"html_table_grid.voz", nullptr, "4: The HTML text of the line is not drawn: its tables have too many cells",
       false},
      {"box_huge_rtffile.voz", "hostile.rtf", nullptr, true},
      {"box_huge_rtftext.voz", nullptr, nullptr, true},
      {"box_huge_htmltext.voz", nullptr, nullptr, true},
      {"box_huge_htmlfile.voz", "hostile.html", nullptr, true},
      {"box_tall_rtffile.voz", "hostile.rtf", nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString folderName = QStringLiteral("html_hostile_") + QLatin1String(c.file);
    const QString script = CopyDataFile(QStringLiteral("hostile/") + QLatin1String(c.file), folderName);
    if (c.data) CopyDataFile(QStringLiteral("hostile/") + QLatin1String(c.data), folderName);
    const QByteArray before = ReadBytes(script);
    const ProgramRun run = RunWithinMemory(script);
    ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
    if (c.message) {
      EXPECT_TRUE(run.stdErr.contains(QLatin1String(c.message))) << run.stdErr.toStdString();
    }
    EXPECT_EQ(ReadBytes(script), before);
    const QString folder = QFileInfo(script).absolutePath();
    const QStringList pngs = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(pngs.size(), 1) << pngs.join(' ').toStdString();
    const QImage card(folder + u'/' + pngs[0]);
    ASSERT_EQ(card.size(), QSize(227, 151));
    // Inside the card's outline.
    bool ink = false;
    for (int y = 1; y < card.height() - 1 && !ink; ++y)
      for (int x = 1; x < card.width() - 1 && !ink; ++x) ink = HostileDark(card.pixel(x, y));
    EXPECT_EQ(ink, c.ink);
  }
}

// A page or a sheet past the bitmap bounds is refused with a message before
// any of it is made (whether the run counts as failed is the outputs' rule).
TEST(E2eHtmlHostile, PagesAndSheetsPastTheBitmapBoundsAreRefused) {
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"page_huge.voz", "page_huge.voz:5: error: The page picture is too large at this resolution"},
      {"display_huge.voz", "The picture of 1000000 x 1000000 pixels is too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString script =
        CopyDataFile(QStringLiteral("hostile/") + QLatin1String(c.file), QStringLiteral("bitmap_") + c.file);
    const QByteArray before = ReadBytes(script);
    const ProgramRun run = RunWithinMemory(script, QStringLiteral("/EXEC"));
    EXPECT_NE(run.exitCode, -1) << run.stdErr.toStdString();
    EXPECT_TRUE(run.stdErr.contains(QLatin1String(c.message))) << run.stdErr.toStdString();
    EXPECT_EQ(ReadBytes(script), before);
  }
}
