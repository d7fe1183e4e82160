#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include "HelpPageCheck.h"
#include "TestSupport.h"
#include "foundation/u_Const.h"
#include "ui/u_HelpPages.h"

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
      {"no description", "Draws a rectangle on the cards of a range: an outline and a fill.\n", "",
       "RECTANGLE: no description"},
      {"no parameters", "## Parameters", "## Arguments", "RECTANGLE: unknown heading \"## Arguments\""},
      {"headings out of order", "## Syntax", "## See also\n\n## Syntax", "heading \"## Syntax\" out of order"},
      {"no example", "```plyvane\n", "```text\n", "RECTANGLE: 0 examples (one to three"},
      {"too many cards", "CARDS=1\n", "CARDS=40\n", "RECTANGLE: example 1 has 40 cards"},
      {"too fine", "DPI=100\n", "DPI=600\n", "RECTANGLE: example 1 has DPI 600"},
      {"broken link", "(ELLIPSE.md)", "(ELIPSE.md)", "RECTANGLE: a link to ELIPSE.md, which is no page"},
      {"promises after no example", "A gold card", "Gives:\n\n- 1 card\n\nA gold card",
       "RECTANGLE: 1 \"Gives:\" paragraphs, but 0 lists read after examples"},
      {"a fourth example that promises nothing", "## See also",
       "```plyvane\nCARDS=1\n```\n\nGives:\n\n- 1 card\n\n```plyvane\nCARDS=1\n```\n\n"
       "```plyvane\nCARDS=1\n```\n\n## See also",
       "RECTANGLE: 4 examples (one to three, up to 8 when each says what it gives)"},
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
  EXPECT_TRUE(
      HelpFolderProblems(gone).contains(QStringLiteral("RECTANGLE: no page RECTANGLE.md and not in pending.txt")));
  const QString still = FixtureFolder(QStringLiteral("still"), {QStringLiteral("TEXT")}, {QStringLiteral("TEXT")});
  EXPECT_TRUE(
      HelpFolderProblems(still).contains(QStringLiteral("TEXT: the page is written; take it out of pending.txt")));
}

// Every directive's and function's page shows the syntax the program shows
// (its hint, its wrong-directive message) word for word, and a directive's
// flag table explains the letters of its flag help from flags.tsv, each once.
TEST(HelpPages, SyntaxLinesAndFlagTablesAreTheProgramsOwn) {
  QStringList problems;
  int checked = 0;
  for (const QString& page : RequiredHelpPages()) {
    const QByteArray markdown = ReadFile(HelpFolder() + u'/' + page + QStringLiteral(".md"));
    if (markdown.isEmpty()) continue;  // pending: the other test holds it there
    problems << HelpVocabularyProblems(page, QString::fromUtf8(markdown));
    ++checked;
  }
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
  EXPECT_GE(checked, KEYWORD_COUNT);
}

// The check itself, on a small page of RECTANGLE written from the vocabulary
// and changed where a fault would be: each fault is named with the line of
// the page to mend.
TEST(HelpPages, AWrongSyntaxLineOrFlagTableIsNamedWithItsLine) {
  const QString syntax = KeywordSyntax(IndexOfKeywordName(QStringLiteral("RECTANGLE")));
  QString rows;
  for (const QString& item : DirectiveFlagHelp(QStringLiteral("RECTANGLE")))
    rows += QStringLiteral("| %1 | %2 |\n").arg(item.section(u')', 0, 0), item.section(u')', 1).trimmed());
  const QString table = QStringLiteral("| Flag | Meaning |\n|---|---|\n");
  const QString page = QStringLiteral("# RECTANGLE\n\nFamily: shapes\n\nDraws a rectangle.\n\n## Syntax\n\n`") +
                       syntax + QStringLiteral("`\n\n## Flags\n\n") + table + rows + QStringLiteral("\n## Examples\n");
  EXPECT_TRUE(HelpVocabularyProblems(QStringLiteral("RECTANGLE"), page).isEmpty());
  const struct {
    const char* what;
    QString from;
    QString to;
    QString problem;
  } cases[] = {
      {"a syntax line of its own", syntax + u'`', syntax + QStringLiteral(", more`"),
       QStringLiteral("RECTANGLE: line 9: the syntax line is not the program's `") + syntax + u'`'},
      {"a flag it does not take", table, table + QStringLiteral("| \u03A9 | Not a flag. |\n"),
       QStringLiteral("RECTANGLE: line 11: the flag table explains ")},
      {"no flag table", table + rows, QString(),
       QStringLiteral("RECTANGLE: no flag table, the directive's flag help explains ")},
  };
  for (const auto& c : cases) {
    const QStringList problems =
        HelpVocabularyProblems(QStringLiteral("RECTANGLE"), QString(page).replace(c.from, c.to));
    ASSERT_EQ(problems.size(), 1) << c.what << "\n" << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems[0].startsWith(c.problem)) << c.what << "\n" << problems[0].toStdString();
  }
}

// Promises of the pages that the program breaks: each states what its page
// says the program must do, and the program does otherwise. The runner
// expects them to fail, and says so when one holds again.
const QStringList kPromisesTheProgramBreaks = {};

// Every example of every page validates and builds with no error line but
// those it shows on purpose, and gives what its page says it gives, in one
// run of the program.
TEST(HelpExamples, EveryExampleBuildsAndGivesWhatItsPageSays) {
  int examples = 0;
  const QStringList problems = HelpExampleProblems(HelpFolder(), ScratchDir() + QStringLiteral("/examples"), &examples,
                                                   kPromisesTheProgramBreaks);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
  RecordProperty("examples", examples);
}

// Each form of promise, kept and broken, on a fixture page: a promise that
// does not hold is named with its page, example and what was found; an error
// line an example promises is no problem; a known broken promise that holds
// is named too.
TEST(HelpExamples, ABrokenPromiseIsNamedWithItsPageAndPromise) {
  const QString folder = FixtureFolder(QStringLiteral("promises"), {}, {});
  WriteFile(folder + QStringLiteral("/PROMISES.md"),
            "# PROMISES\n\nFamily: shapes\n\n## Examples\n\n"
            "```plyvane\nCARDSIZE=2,2\nDPI=50\nCARDS=2\nRECTANGLE=1,0,0,50%,100%,#FF0000,#FF0000\n"
            "LOG=,,Card {\xC2\xA7}\nLOG=,list.txt,Line {\xC2\xA7}\nRECTANGLE=2,0,0,1,1,#12\n```\n\n"
            "Gives:\n\n"
            "- 2 cards\n- 3 cards\n"
            "- card 1 at 25%,50% is #FF0000\n- card 1 at 75%,50% is #FF0000\n- card 1 at 75%,50% is not #FF0000\n"
            "- card 1 is 39x39 pixels\n- card 2 is 40x40 pixels\n"
            "- the log shows `Card 2`\n- the log shows `Card 3`\n- the log does not show `Card 1`\n"
            "- the log shows `Invalid color <#12>`\n"
            "- the file `list.txt` holds `Line 2`\n- the file `list.txt` holds `Line 3`\n- no file `list.txt`\n"
            "- exit status 3\n- exit status 0\n"
            "- 1 page\n- 2 pages\n- page 1 at 1%,1% is #FFFFFF\n- page 2 at 1%,1% is #FFFFFF\n"
            "- a card of cheese\n\n"
            "```plyvane-nopicture\nCOMMENT=#,X\nCARDSIZE=2,2\nCARDS=1\n```\n\n"
            "Gives:\n\n- the deck is not built\n- the log shows `Wrong directive <COMMENT=`\n"
            "- the log shows `Validation aborted`\n- 1 card\n\n"
            "## See also\n\n[TEXT](TEXT.md)\n");
  const QStringList known = {QStringLiteral("PROMISES example 1: 3 cards"),
                             QStringLiteral("PROMISES example 1: card 1 at 25%,50% is #FF0000"),
                             QStringLiteral("PROMISES example 3: 1 card")};
  const QStringList problems =
      HelpExampleProblems(folder, ScratchDir() + QStringLiteral("/promise_examples"), nullptr, known);
  const QStringList expected = {
      "PROMISES example 1: card 1 at 25%,50% is #FF0000: holds now; take it off the list of known broken promises",
      "PROMISES example 1: card 1 at 75%,50% is #FF0000: does not hold, it is #FFFFFF",
      "PROMISES example 1: card 2 is 40x40 pixels: does not hold, it is 39x39 pixels",
      "PROMISES example 1: the log shows `Card 3`: does not hold, the log is:",
      "PROMISES example 1: the log does not show `Card 1`: does not hold, the log is:",
      "PROMISES example 1: the file `list.txt` holds `Line 3`: does not hold, the file holds:",
      "PROMISES example 1: no file `list.txt`: does not hold, the file is written",
      "PROMISES example 1: exit status 0: does not hold, it is 3",
      "PROMISES example 1: 2 pages: does not hold, 1 written",
      "PROMISES example 1: page 2 at 1%,1% is #FFFFFF: does not hold, no picture of page 2",
      "PROMISES example 1: a card of cheese: does not hold, no check reads a promise of this form",
      "PROMISES example 2: 1 card: does not hold, 0 written",
      "PROMISES example 3: 1 card: listed as a known broken promise, but no page makes it",
  };
  QStringList found;
  for (const QString& p : problems) found << p.section(u'\n', 0, 0);
  EXPECT_EQ(found, QStringList(expected.begin(), expected.end())) << problems.join(u'\n').toStdString();
}

// An example that does not build is named with its page and number, and the
// examples after it are still checked.
TEST(HelpExamples, AFaultIsNamedWithItsPageAndExample) {
  const QString folder =
      FixtureFolder(QStringLiteral("faulty"), {QStringLiteral("RECTANGLE"), QStringLiteral("TEXT")}, {});
  QByteArray text = ReadFile(folder + QStringLiteral("/TEXT.md"));
  const qsizetype end = text.lastIndexOf("```");
  ASSERT_GT(end, 0);
  text.insert(end, "TEXT=1,[nolabel],0,0,100%,100%\n");
  WriteFile(folder + QStringLiteral("/TEXT.md"), text);
  QByteArray rectangle = ReadFile(folder + QStringLiteral("/RECTANGLE.md"));
  rectangle.replace("RECTANGLE=1,", "RECTANGLE=x-y,");
  WriteFile(folder + QStringLiteral("/ZZZ.md"), rectangle);  // checked after the page that does not build
  int examples = 0;
  const QStringList problems =
      HelpExampleProblems(folder, ScratchDir() + QStringLiteral("/faulty_examples"), &examples);
  const QString all = problems.join(u'\n');
  EXPECT_EQ(examples, 4);
  EXPECT_TRUE(all.contains(QLatin1String("TEXT example 2: "))) << all.toStdString();
  EXPECT_TRUE(all.contains(QLatin1String("ZZZ example 1: "))) << all.toStdString();
  EXPECT_FALSE(all.contains(QLatin1String("RECTANGLE example"))) << all.toStdString();
  EXPECT_FALSE(all.contains(QLatin1String("TEXT example 1"))) << all.toStdString();
}

// The help window shows what an example gives as a list under "Gives:",
// one item a promise, as the pages compiled into the program write it.
TEST(HelpExamples, TheHelpWindowShowsEachPromiseAsAListItem) {
  SetHelpSources(QString(), QString());
  int shown = 0;
  for (const QString& name : HelpPageNames()) {
    QString markdown, html;
    if (!HelpPageMarkdown(name, markdown)) continue;
    QStringList promises;
    for (const THelpExample& example : ParseHelpPage(markdown).Examples) promises << example.Promises;
    if (promises.isEmpty()) continue;
    ASSERT_TRUE(HelpPageText(name, html));
    QTextDocument doc;
    doc.setHtml(html);
    QStringList items;
    bool heading = false;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
      heading = heading || block.text() == QLatin1String("Gives:");
      if (block.textList()) items << block.text();
    }
    EXPECT_TRUE(heading) << name.toStdString();
    for (const QString& promise : promises)
      EXPECT_TRUE(items.contains(QString(promise).remove(u'`'))) << name.toStdString() << ": " << promise.toStdString();
    ++shown;
  }
  EXPECT_GT(shown, 0);
}
