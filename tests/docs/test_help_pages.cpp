#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "HelpPageCheck.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::ScratchDir;

namespace {

QString HelpFolder() {
  return QDir::cleanPath(DataPath(QStringLiteral("../../docs/help")));
}

void WriteFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(text);
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder of pages with every required page pending but the fixture's own.
QString FixtureFolder(const QString& name, const QStringList& pages, const QStringList& alsoPending) {
  const QString folder = ScratchDir() + QStringLiteral("/pages_") + name;
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  QStringList pending = alsoPending;
  for (const QString& page : RequiredHelpPages())
    if (!pages.contains(page)) pending << page;
  pending.removeDuplicates();
  WriteFile(folder + QStringLiteral("/pending.txt"), pending.join(u'\n').toUtf8() + '\n');
  for (const QString& page : pages)
    QFile::copy(DataPath(QStringLiteral("help/") + page + QStringLiteral(".md")), folder + u'/' + page + ".md");
  return folder;
}

}  // namespace

// Every directive and function has a complete page, or is still listed in
// pending.txt; a page that is written is no longer pending.
TEST(HelpPages, EveryKeywordHasACompletePageOrIsPending) {
  const QStringList problems = HelpFolderProblems(HelpFolder());
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// The check itself: what it must refuse, on small fixture pages.
TEST(HelpPages, TheCheckRefusesMissingPendingAndIncompletePages) {
  const QString good = FixtureFolder(QStringLiteral("good"), {QStringLiteral("RECTANGLE"), QStringLiteral("TEXT")}, {});
  EXPECT_TRUE(HelpFolderProblems(good).isEmpty()) << HelpFolderProblems(good).join(u'\n').toStdString();

  const QByteArray page = ReadFile(DataPath(QStringLiteral("help/RECTANGLE.md")));
  ASSERT_FALSE(page.isEmpty());
  const struct {
    const char* what;
    QByteArray from;
    QByteArray to;
    const char* problem;
  } cases[] = {
      {"no family", "Family: shapes\n", "", "RECTANGLE: the Family: line names no family"},
      {"unknown family", "Family: shapes", "Family: drawing", "names no family of the format: \"drawing\""},
      {"no description", "Draws a rectangle on the cards of a range: an outline and a fill.\n", "", "RECTANGLE: no description"},
      {"no parameters", "## Parameters", "## Arguments", "RECTANGLE: unknown heading \"## Arguments\""},
      {"headings out of order", "## Syntax", "## See also\n\n## Syntax", "heading \"## Syntax\" out of order"},
      {"no example", "```plyvane\n", "```text\n", "RECTANGLE: 0 examples (one to three)"},
      {"too many cards", "CARDS=1\n", "CARDS=40\n", "RECTANGLE: example 1 has 40 cards"},
      {"too fine", "DPI=100\n", "DPI=600\n", "RECTANGLE: example 1 has DPI 600"},
      {"broken link", "(ELLIPSE.md)", "(ELIPSE.md)", "RECTANGLE: a link to ELIPSE.md, which is no page"},
  };
  for (const auto& c : cases) {
    const QString folder = FixtureFolder(QStringLiteral("case"), {QStringLiteral("TEXT")}, {});
    QByteArray broken = page;
    ASSERT_TRUE(broken.contains(c.from)) << c.what;
    broken.replace(broken.indexOf(c.from), c.from.size(), c.to);
    WriteFile(folder + QStringLiteral("/RECTANGLE.md"), broken);
    // The pending list names every other page, RECTANGLE included: make it honest.
    QByteArray pending = ReadFile(folder + QStringLiteral("/pending.txt"));
    pending.replace("\nRECTANGLE\n", "\n");
    WriteFile(folder + QStringLiteral("/pending.txt"), pending);
    const QString problems = HelpFolderProblems(folder).join(u'\n');
    EXPECT_TRUE(problems.contains(QLatin1String(c.problem))) << c.what << "\n" << problems.toStdString();
  }

  // A page neither written nor pending, and a written page still pending.
  const QString gone = FixtureFolder(QStringLiteral("gone"), {QStringLiteral("TEXT")}, {});
  QByteArray pending = ReadFile(gone + QStringLiteral("/pending.txt"));
  pending.replace("\nRECTANGLE\n", "\n");
  WriteFile(gone + QStringLiteral("/pending.txt"), pending);
  EXPECT_TRUE(HelpFolderProblems(gone).contains(QStringLiteral("RECTANGLE: no page RECTANGLE.md and not in pending.txt")));
  const QString still = FixtureFolder(QStringLiteral("still"), {QStringLiteral("TEXT")}, {QStringLiteral("TEXT")});
  EXPECT_TRUE(HelpFolderProblems(still).contains(QStringLiteral("TEXT: the page is written; take it out of pending.txt")));
}

// Every example of every page validates and builds with no error line, in
// one run of the program.
TEST(HelpExamples, EveryExampleValidatesAndBuilds) {
  int examples = 0;
  const QStringList problems = HelpExampleProblems(HelpFolder(), ScratchDir() + QStringLiteral("/examples"), &examples);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
  RecordProperty("examples", examples);
}

// An example that does not build is named with its page and number, and the
// examples after it are still checked.
TEST(HelpExamples, AFaultIsNamedWithItsPageAndExample) {
  const QString folder = FixtureFolder(QStringLiteral("faulty"), {QStringLiteral("RECTANGLE"), QStringLiteral("TEXT")}, {});
  QByteArray text = ReadFile(folder + QStringLiteral("/TEXT.md"));
  const qsizetype end = text.lastIndexOf("```");
  ASSERT_GT(end, 0);
  text.insert(end, "TEXT=1,[nolabel],0,0,100%,100%\n");
  WriteFile(folder + QStringLiteral("/TEXT.md"), text);
  QByteArray rectangle = ReadFile(folder + QStringLiteral("/RECTANGLE.md"));
  rectangle.replace("RECTANGLE=1,", "RECTANGLE=x-y,");
  WriteFile(folder + QStringLiteral("/ZZZ.md"), rectangle);  // checked after the page that does not build
  int examples = 0;
  const QStringList problems = HelpExampleProblems(folder, ScratchDir() + QStringLiteral("/faulty_examples"), &examples);
  const QString all = problems.join(u'\n');
  EXPECT_EQ(examples, 4);
  EXPECT_TRUE(all.contains(QLatin1String("TEXT example 2: "))) << all.toStdString();
  EXPECT_TRUE(all.contains(QLatin1String("ZZZ example 1: "))) << all.toStdString();
  EXPECT_FALSE(all.contains(QLatin1String("RECTANGLE example"))) << all.toStdString();
  EXPECT_FALSE(all.contains(QLatin1String("TEXT example 1"))) << all.toStdString();
}
