// The help window's search ranks as the HTML manual's does: the table of
// queries both are checked with (tests/data/help_search/queries.txt), on the
// pages compiled into the program; the rows of guide and gallery pages,
// which only the manual has, are passed over.
#include <gtest/gtest.h>

#include <QFile>

#include "TestSupport.h"
#include "ui/u_HelpPages.h"
#include "ui/u_HelpSearch.h"

using plyvane::test::DataPath;

TEST(HelpSearch, TheWindowFindsThePagesTheManualFinds) {
  SetHelpSources(QString(), QString());
  QFile table(DataPath(QStringLiteral("help_search/queries.txt")));
  ASSERT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text));
  const QStringList pages = HelpPageNames();
  int checked = 0;
  for (const QString& line : QString::fromUtf8(table.readAll()).split(u'\n')) {
    if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
    const QStringList cells = line.split(u'|');
    ASSERT_EQ(cells.size(), 3) << line.toStdString();
    const QString query = cells[0].trimmed(), page = cells[1].trimmed(), where = cells[2].trimmed();
    const QStringList found = SearchHelpPages(query);
    const std::string shown = query.toStdString() + ": " + found.mid(0, 5).join(u' ').toStdString();
    if (where == QLatin1String("none")) {
      EXPECT_TRUE(found.isEmpty()) << shown;
      ++checked;
      continue;
    }
    if (!pages.contains(page)) continue;  // a page of the manual alone
    const qsizetype first = where == QLatin1String("first") ? 1 : where == QLatin1String("top3") ? 3 : 5;
    EXPECT_TRUE(found.mid(0, first).contains(page))
        << page.toStdString() << " is not " << where.toStdString() << " for " << shown;
    ++checked;
  }
  EXPECT_GT(checked, 40);
}

// How a page's texts are weighed: a word in a heading or in a table row's
// name or meaning counts more than the same word in passing; a word found on
// every page counts for nearly nothing.
TEST(HelpSearch, WhereAWordStandsAndHowRareItIs) {
  const auto page = [](const char* name, const char* markdown) {
    THelpSearchPage p{QString::fromUtf8(name), QString::fromUtf8(name), {}, {}};
    for (const auto& [weight, text] : HelpSearchFields(p.Name, p.Title, QString::fromUtf8(markdown), {}))
      p.Fields.append({weight, HelpSearchWords(text)});
    return p;
  };
  const QList<THelpSearchPage> pages = {
      page("PASSING",
           "# PASSING\n\nFamily: deck\n\nDraws a box on a card.\n\nA later line sets the spacing of the card's "
           "lines.\n"),
      page("ROW",
           "# ROW\n\nFamily: deck\n\nDraws a box on a card.\n\n| Parameter | Meaning |\n|---|---|\n"
           "| line spacing | The spacing of the card's lines. |\n"),
      page("HEADING", "# HEADING\n\nFamily: deck\n\nDraws a box on a card.\n\n**Line spacing** is set elsewhere.\n"),
      page("APART", "# APART\n\nFamily: deck\n\nDraws a line on a card; spacing is not this page's concern at all.\n"),
  };
  // A heading, then a table row, above the passing mention.
  EXPECT_EQ(RankHelpPages(pages, QStringLiteral("line spacing"), {}).mid(0, 2), (QStringList{"HEADING", "ROW"}));
  // "card" is on every page: the word that tells them apart decides.
  EXPECT_EQ(RankHelpPages(pages, QStringLiteral("card concern"), {}).first(), QStringLiteral("APART"));
  // A query equal to a name, blanks left out, puts its page first.
  EXPECT_EQ(RankHelpPages(pages, QStringLiteral("hea ding"), {}).first(), QStringLiteral("HEADING"));
  // Small words are left out, unless the query has no other.
  EXPECT_EQ(RankHelpPages(pages, QStringLiteral("the concern"), {QStringLiteral("the")}),
            QStringList{QStringLiteral("APART")});
  EXPECT_TRUE(RankHelpPages(pages, QStringLiteral("qwxzzy"), {}).isEmpty());
}
