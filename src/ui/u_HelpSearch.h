#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The search of the help pages. The HTML manual's search.js (written by
// tools/help_manual.py) ranks alike, from the same pages and the same table
// of designers' words and small words (docs/search-words.txt):
// - words are compared by their stems (HelpSearchStem): "stripes", "striped"
//   and "stripe" are one word;
// - a query's words, without the small words ("of", "the"...), each match a
//   word of a page that equals it (fully) or starts with it (0.6); a word
//   the designers' table gives other words for ("letters": "characters")
//   also matches those, at 0.75 of that, and a size typed as width x height
//   ("4x6") the word "size";
// - a hit counts the weight of the text it stands in (name and title 16,
//   the rest of a name made of another page's name 8, a heading or an
//   example's caption's name (its words before the colon, six or fewer) 6,
//   the first sentence and a table row's name and meaning 5, anything else
//   1), or the weight of a designers' phrase whose words the query all holds
//   (14 for its first page, 2 less for each next one);
// - a word's score is its best hit plus half the log of 1 + the others,
//   times its rarity, ln((pages + 1) / (pages holding it + 0.5)), so that a
//   word on every page ("card") counts for nearly nothing;
// - two neighbouring words of the query found side by side on a page (in
//   order; within three words either way for half) score the same way, with
//   the rarity of the pair;
// - a query equal to a page's name or title (blanks left out or not, word
//   stems compared) puts it first, the query with its small words ahead of
//   the query without them ("colour change": COLORCHANGE, then colours), and
//   ahead of those the page whose name or title it is exactly as typed;
//   pages holding more of the query's words come first (in the manual, a
//   guide page, which the window has not, holds a word only where it
//   stands above a passing mention).

// One page as the search sees it.
struct THelpSearchPage {
  QString Name;
  QString Title;
  QList<QPair<double, QStringList>> Fields;   // words, each text with its weight
  QList<QPair<QStringList, double>> Phrases;  // designers' phrases for the page, with their weights
};

// The stem of a lower-case word as both searches compare it: a plural and
// then a past or "-ing" form taken off (not the "ed" of "-eed": "bleed", nor
// an ending with no vowel before it: "string"), a
// doubled consonant they leave made single and a final "e" dropped, so that
// "stripes", "striped" and "stripe" all give "strip". A word of three
// letters or fewer, or one with a character other than a to z, is its own
// stem.
QString HelpSearchStem(const QString& word);

// The words of a text as the search compares them: lower case, letters and
// digits, each by its stem, "colour" spelt "color" ("grey" "gray", "centre"
// "center"), a contraction's or a possessive's ending left out ("doesn't":
// "doesn", "card's": "card").
QStringList HelpSearchWords(const QString& text);

// The texts of a written page with their weights (name and title, the parts
// of its name, its first sentence, headings, table rows and the rest).
QList<QPair<double, QString>> HelpSearchFields(const QString& name, const QString& title, const QString& markdown,
                                               const QStringList& nameParts);

// The texts of a page made from the tables: its name and title, and its text.
QList<QPair<double, QString>> HelpSearchTableFields(const QString& name, const QString& title, const QString& text);

// For each name that starts with another of the names, the rest of it when
// that has three letters or more (LINKFILTER: "filter").
QHash<QString, QStringList> HelpNameParts(const QStringList& names);

// The table of docs/search-words.txt: the designers' phrases of each page,
// with the page's place among the pages of its line (0 first), the small
// words of its "!" lines and the words of its "=" lines.
struct THelpWordsTable {
  QHash<QString, QList<QPair<QString, int>>> Phrases;  // by page name
  QStringList SmallWords;
  QHash<QString, QStringList> Alike;  // by a query word's stem: the stems of the pages' words for it
};
THelpWordsTable ReadHelpWordsTable(const QString& text);
// The weight of a designers' phrase of the page at that place.
double HelpPhraseWeight(int place);

// The names of the pages that match the query, best first; alike holds the
// pages' words for a query's word (THelpWordsTable::Alike).
QStringList RankHelpPages(const QList<THelpSearchPage>& pages, const QString& query, const QStringList& smallWords,
                          const QHash<QString, QStringList>& alike = {});
