// The help window's search ranks as the HTML manual's does: the tables of
// queries both are checked with (tests/data/help_search/: queries.txt, which
// the search was tuned with, and untuned.txt, which it never was), on the
// pages compiled into the program; the rows of guide and gallery pages,
// which only the manual has, are passed over.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <iostream>
#include <optional>
#include <vector>

#include "TestSupport.h"
#include "ui/u_HelpPages.h"
#include "ui/u_HelpSearch.h"

using plyvane::test::DataPath;

namespace {

// The lines of a table of tests/data/help_search/ that are no comment.
QStringList SearchTableRows(const QString& name) {
  QFile table(DataPath(QStringLiteral("help_search/") + name));
  EXPECT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text)) << name.toStdString();
  QStringList rows;
  for (const QString& line : QString::fromUtf8(table.readAll()).split(u'\n'))
    if (!line.trimmed().isEmpty() && !line.startsWith(u'#')) rows << line;
  return rows;
}

// A small page as the search sees it, made from its name and its Markdown.
THelpSearchPage SearchPage(const char* name, const char* markdown) {
  THelpSearchPage p{QString::fromUtf8(name), QString::fromUtf8(name), {}, {}};
  for (const auto& [weight, text] : HelpSearchFields(p.Name, p.Title, QString::fromUtf8(markdown), {}))
    p.Fields.append({weight, HelpSearchWords(text)});
  return p;
}

// A query and the pages it must find, in their order.
struct TRankedQuery {
  const char* Query;
  QStringList Ranked;
};

void ExpectRanked(const QList<THelpSearchPage>& pages, const std::vector<TRankedQuery>& queries) {
  for (const auto& q : queries) EXPECT_EQ(RankHelpPages(pages, QString::fromUtf8(q.Query), {}), q.Ranked) << q.Query;
}

}  // namespace

TEST(HelpSearch, TheWindowFindsThePagesTheManualFinds) {
  SetHelpSources(QString(), QString());
  const QStringList pages = HelpPageNames();
  // Each row of a table: whether the search found its page where the row
  // says (nullopt for a row of a page of the manual alone).
  const auto found = [&](const QString& line) -> std::optional<bool> {
    const QStringList cells = line.split(u'|');
    EXPECT_EQ(cells.size(), 3) << line.toStdString();
    const QString query = cells.value(0).trimmed(), where = cells.value(2).trimmed();
    const QStringList results = SearchHelpPages(query);
    if (where == QLatin1String("none")) return results.isEmpty();
    // Any of the pages the row names answers the query ("IMAGE or COPYCARD").
    QStringList fair;
    for (const QString& page : cells.value(1).split(QStringLiteral(" or ")))
      if (pages.contains(page.trimmed())) fair << page.trimmed();
    if (fair.isEmpty()) return std::nullopt;
    const qsizetype first = where == QLatin1String("first") ? 1 : where == QLatin1String("top3") ? 3 : 5;
    return std::ranges::any_of(fair, [&](const QString& page) { return results.mid(0, first).contains(page); });
  };
  const auto shown = [](const QString& line) {
    return line.toStdString() + ": " +
           SearchHelpPages(line.section(u'|', 0, 0).trimmed()).mid(0, 5).join(u' ').toStdString();
  };
  int tuned = 0;
  for (const QString& line : SearchTableRows(QStringLiteral("queries.txt"))) {
    const std::optional<bool> hit = found(line);
    if (!hit) continue;
    EXPECT_TRUE(*hit) << shown(line);
    ++tuned;
  }
  EXPECT_GT(tuned, 50);
  // The queries nobody tuned the search for: nine in ten at least.
  int untuned = 0, hits = 0;
  std::string misses;
  for (const QString& line : SearchTableRows(QStringLiteral("untuned.txt"))) {
    const std::optional<bool> hit = found(line);
    if (!hit) continue;
    ++untuned;
    if (*hit)
      ++hits;
    else
      misses += "\n  " + shown(line);
  }
  std::cout << "untuned queries found: " << hits << " of " << untuned << misses << "\n";
  EXPECT_GE(hits * 10, untuned * 9) << "untuned queries found: " << hits << " of " << untuned << misses;
  EXPECT_GT(untuned, 50);
}

// Words are compared by their stems, as the manual's search compares them:
// the stems of the words of the pages (stems.txt, which the manual's search
// is checked with too), and the pages a query finds through them.
TEST(HelpSearch, WordsAreComparedByTheirStems) {
  int checked = 0;
  for (const QString& row : SearchTableRows(QStringLiteral("stems.txt"))) {
    const QStringList cells = row.split(u' ');
    ASSERT_EQ(cells.size(), 2) << row.toStdString();
    EXPECT_EQ(HelpSearchWords(cells[0]), QStringList{cells[1]}) << cells[0].toStdString();
    ++checked;
  }
  EXPECT_GT(checked, 1000);
  const QList<THelpSearchPage> pages = {
      SearchPage("STRIPED", "# STRIPED\n\nFamily: shapes\n\nFills a box with striped lines.\n"),
      SearchPage("FADES", "# FADES\n\nFamily: images\n\nA picture that fades out, dotted all over.\n"),
      SearchPage("OTHER", "# OTHER\n\nFamily: images\n\nDraws a strip of paper, a fad of the day.\n"),
  };
  EXPECT_EQ(RankHelpPages(pages, QStringLiteral("stripes"), {}).first(), QStringLiteral("STRIPED"));
  EXPECT_EQ(RankHelpPages(pages, QStringLiteral("fading"), {}).first(), QStringLiteral("FADES"));
  EXPECT_EQ(RankHelpPages(pages, QStringLiteral("dots"), {}), QStringList{QStringLiteral("FADES")});
  // A small word of the table is left out in any of its forms ("does", "do").
  EXPECT_EQ(RankHelpPages(pages, QStringLiteral("does stripes"), {QStringLiteral("does")}).first(),
            QStringLiteral("STRIPED"));
  // A word ending in "eed" is no past form: "bleed" is not "ble", which
  // "blends" starts with.
  const QList<THelpSearchPage> edges = {
      SearchPage("BLEEDING", "# BLEEDING\n\nFamily: deck\n\nRepeats the edge as a bleed.\n"),
      SearchPage("BLENDS", "# BLENDS\n\nFamily: images\n\nBlends two pictures.\n"),
  };
  EXPECT_EQ(RankHelpPages(edges, QStringLiteral("bleed"), {}), QStringList{QStringLiteral("BLEEDING")});
  // An "-ing" with no vowel before it is no ending: "string" is not "str",
  // which "stretches" starts with.
  const QList<THelpSearchPage> cords = {
      SearchPage("STRETCHING", "# STRETCHING\n\nFamily: text\n\nStretches a text.\n"),
      SearchPage("CORD", "# CORD\n\nFamily: shapes\n\nDraws a string through a hole.\n"),
  };
  EXPECT_EQ(RankHelpPages(cords, QStringLiteral("string"), {}), QStringList{QStringLiteral("CORD")});
}

// How a page's texts are weighed: a word in a heading or in a table row's
// name or meaning counts more than the same word in passing; a word found on
// every page counts for nearly nothing.
TEST(HelpSearch, WhereAWordStandsAndHowRareItIs) {
  const QList<THelpSearchPage> pages = {
      SearchPage("PASSING",
                 "# PASSING\n\nFamily: deck\n\nDraws a box on a card.\n\nA later line sets the spacing of the card's "
                 "lines.\n"),
      SearchPage("ROW",
                 "# ROW\n\nFamily: deck\n\nDraws a box on a card.\n\n| Parameter | Meaning |\n|---|---|\n"
                 "| line spacing | The spacing of the card's lines. |\n"),
      SearchPage("HEADING",
                 "# HEADING\n\nFamily: deck\n\nDraws a box on a card.\n\n**Line spacing** is set elsewhere.\n"),
      SearchPage("APART",
                 "# APART\n\nFamily: deck\n\nDraws a line on a card; spacing is not this page's concern at all.\n"),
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
  // The first sentence above a passing mention; the page's name above both;
  // and a name as typed above a name of the same stem.
  const QList<THelpSearchPage> more = {
      SearchPage("MENTION", "# MENTION\n\nFamily: deck\n\nDraws a box.\n\nIts edge may be dotted.\n"),
      SearchPage("FIRST", "# FIRST\n\nFamily: deck\n\nDraws a dotted edge.\n"),
      SearchPage("DOTS", "# DOTS\n\nFamily: deck\n\nDraws a box.\n"),
      SearchPage("DOT", "# DOT\n\nFamily: deck\n\nDraws a box.\n"),
  };
  EXPECT_EQ(RankHelpPages(more, QStringLiteral("dotted"), {}).mid(0, 2), (QStringList{"DOT", "DOTS"}));
  EXPECT_EQ(RankHelpPages(more, QStringLiteral("dotted"), {}).mid(2), (QStringList{"FIRST", "MENTION"}));
  EXPECT_EQ(RankHelpPages(more, QStringLiteral("dots"), {}).first(), QStringLiteral("DOTS"));
  // A query equal to a name with its small words beats one equal to a name
  // without them ("dot of": DOTOF, then DOT).
  QList<THelpSearchPage> named = more;
  named << SearchPage("DOTOF", "# DOTOF\n\nFamily: deck\n\nDraws a box.\n");
  EXPECT_EQ(RankHelpPages(named, QStringLiteral("dot of"), {QStringLiteral("of")}).mid(0, 2),
            (QStringList{"DOTOF", "DOT"}));
}

// An example's caption names what it shows before its colon: that name, of
// six words or fewer, counts as a heading, above the same words in passing;
// a longer lead, or one outside the examples, is read as any text.
TEST(HelpSearch, AnExamplesCaptionNamesWhatItShows) {
  const QList<THelpSearchPage> pages = {
      SearchPage("NOTED",
                 "# NOTED\n\nFamily: labels\n\nWrites a text.\n\n## Notes\n\nEmpty pips: a note that "
                 "leaves empty pips as they are.\n"),
      SearchPage("CAPTIONED",
                 "# CAPTIONED\n\nFamily: labels\n\nWrites a text.\n\n## Examples\n\nFull and empty "
                 "pips: each card shows its cost.\n"),
      SearchPage("LONG",
                 "# LONG\n\nFamily: labels\n\nWrites a text.\n\n## Examples\n\nA row of many small and "
                 "pretty empty pips: its cost.\n"),
  };
  ExpectRanked(pages, {
                          {"empty pips", {"CAPTIONED", "NOTED", "LONG"}},
                          {"full", {"CAPTIONED"}},
                          // The words after the colon are the caption's text.
                          {"card cost", {"CAPTIONED", "LONG"}},
                      });
}

// The designers' words for the words of the pages ("=" lines of the table):
// a query's word finds a page through them, below a page that says the word
// itself, and holds the words of a designers' phrase they stand for; only a
// single typed word is read, and small words among the pages' words are
// passed over.
TEST(HelpSearch, DesignersWordsStandForThePagesWords) {
  const THelpWordsTable table = ReadHelpWordsTable(
      QStringLiteral("! of the\n= letters, two words: characters, the\n= rows: lines\nnumber of lines: COUNTED\n"));
  EXPECT_EQ(table.Alike.value(QStringLiteral("letter")), HelpSearchWords(QStringLiteral("characters the")));
  EXPECT_EQ(table.Alike.value(QStringLiteral("row")), HelpSearchWords(QStringLiteral("lines")));
  EXPECT_FALSE(table.Alike.contains(QStringLiteral("two")));
  QList<THelpSearchPage> pages = {
      SearchPage("MEASURED", "# MEASURED\n\nFamily: labels\n\nGives the number of characters of a text.\n"),
      SearchPage("SPELLED", "# SPELLED\n\nFamily: labels\n\nGives the letters of a text, one by one.\n"),
      SearchPage("COUNTED", "# COUNTED\n\nFamily: labels\n\nGives a total.\n"),
      SearchPage("OTHER", "# OTHER\n\nFamily: labels\n\nGives the number of the card.\n"),
  };
  for (const auto& [phrase, place] : table.Phrases.value(QStringLiteral("COUNTED")))
    pages[2].Phrases.append({HelpSearchWords(phrase), HelpPhraseWeight(place)});
  const QStringList small = table.SmallWords;
  EXPECT_EQ(RankHelpPages(pages, QStringLiteral("number of letters"), small, table.Alike).first(),
            QStringLiteral("MEASURED"));
  EXPECT_NE(RankHelpPages(pages, QStringLiteral("number of letters"), small).first(), QStringLiteral("MEASURED"));
  EXPECT_EQ(RankHelpPages(pages, QStringLiteral("letters"), small, table.Alike).mid(0, 2),
            (QStringList{"SPELLED", "MEASURED"}));
  // "the" stands among the pages' words for "letters", but finds nothing.
  EXPECT_FALSE(RankHelpPages(pages, QStringLiteral("letters"), small, table.Alike).contains(QStringLiteral("OTHER")));
  EXPECT_EQ(RankHelpPages(pages, QStringLiteral("number of rows"), small, table.Alike).first(),
            QStringLiteral("COUNTED"));
}

// A contraction's or a possessive's ending is no word of its own: "doesn't"
// is "doesn" (a small word of the table), not also a "t" that nearly every
// page holds (every word starting with "t" starts with it), so a page that
// says the query's words comes above one that only holds more of its bits.
TEST(HelpSearch, AContractionsEndingIsNoWord) {
  const struct {
    const char* Text;
    QStringList Words;
  } words[] = {
      {"doesn't", {"doesn"}},
      {"the card's back", {"the", "card", "back"}},
      {"don\u2019t fit", {"don", "fit"}},
      {"'quoted' text", {"quot", "text"}},
      {"5'6 rock\u2019n\u2019roll", {"5", "6", "rock", "roll"}},
  };
  for (const auto& w : words) EXPECT_EQ(HelpSearchWords(QString::fromUtf8(w.Text)), w.Words) << w.Text;
  const QList<THelpSearchPage> pages = {
      SearchPage("ALIGNED", "# ALIGNED\n\nFamily: deck\n\nShifts backs so each lines up with its front.\n"),
      SearchPage("CHATTY",
                 "# CHATTY\n\nFamily: deck\n\nDraws a box.\n\nThe line doesn't draw a card's back; it isn't "
                 "up to it.\n"),
  };
  EXPECT_EQ(RankHelpPages(pages, QStringLiteral("back doesn't line up"), {QStringLiteral("doesn")}).first(),
            QStringLiteral("ALIGNED"));
}

// A size typed as width x height ("4x6", "63x88") finds the pages about a
// size, below a page that says the same numbers; a word of more or other
// parts is no size.
TEST(HelpSearch, ASizeTypedAsWidthByHeightIsASize) {
  const QList<THelpSearchPage> pages = {
      SearchPage("OTHER", "# OTHER\n\nFamily: deck\n\nDraws a box on every card.\n"),
      SearchPage("SETUP", "# SETUP\n\nFamily: deck\n\nSets the size of every card.\n"),
      SearchPage("PHOTO", "# PHOTO\n\nFamily: output\n\nPrints 4x6 photos.\n"),
  };
  ExpectRanked(pages, {
                          {"4x6 inch cards", {"SETUP", "OTHER", "PHOTO"}},
                          {"63x88", {"SETUP"}},
                          {"4x6", {"PHOTO", "SETUP"}},
                          {"4x6x2", {}},
                          {"x6", {}},
                      });
}

// A number typed, in digits or as a word ("1 to 75", "four cards"), is the
// designer's own value, which a page holds only in an example or in passing:
// a page that says the query's other words where they weigh comes above one
// that also mentions the number in passing, and a number alone still finds
// the pages that hold it.
TEST(HelpSearch, ANumberTypedIsTheDesignersOwnValue) {
  const QList<THelpSearchPage> pages = {
      SearchPage("PADDED",
                 "# PADDED\n\nFamily: labels\n\nDraws a box.\n\nA list of numbers such as 75 and 76 is padded; four "
                 "cards of a page show it.\n"),
      SearchPage("COUNTING", "# COUNTING\n\nFamily: labels\n\nMakes a list of numbers from a start to an end.\n"),
      SearchPage("SHEET", "# SHEET\n\nFamily: output\n\nPuts the cards on each page.\n"),
  };
  const QStringList small = {QStringLiteral("of"), QStringLiteral("to"), QStringLiteral("on"), QStringLiteral("a")};
  EXPECT_EQ(RankHelpPages(pages, QStringLiteral("list of numbers 1 to 75"), small).first(), QStringLiteral("COUNTING"));
  EXPECT_EQ(RankHelpPages(pages, QStringLiteral("four cards on a page"), small).first(), QStringLiteral("SHEET"));
  EXPECT_EQ(RankHelpPages(pages, QStringLiteral("75"), small), QStringList{QStringLiteral("PADDED")});
  EXPECT_EQ(RankHelpPages(pages, QStringLiteral("four"), small), QStringList{QStringLiteral("PADDED")});
}
