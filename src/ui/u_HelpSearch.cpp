#include "ui/u_HelpSearch.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// The weights of the texts of a page (tools/help_manual.py, SEARCH_WEIGHTS).
constexpr double kSearchTitle = 16, kSearchNamePart = 8, kSearchHeading = 6, kSearchSummary = 5, kSearchRow = 5,
                 kSearchText = 1;
// An example's caption names what it shows in the words before its colon
// ("Full and empty pips: each card shows..."); a name of this many words or
// fewer counts as a heading (tools/help_manual.py, SEARCH_CAPTION_WORDS).
constexpr qsizetype kSearchCaptionWords = 6;
// A page's word that only starts with the query's word counts this much.
constexpr double kSearchPrefix = 0.6;
// A page's word the designers' table gives for the query's word counts this
// much (not the full worth, so that a page saying the designer's own word
// comes first).
constexpr double kSearchAlike = 0.75;
// Two query words this many words apart or less (not side by side) count half.
constexpr int kSearchWindow = 3;
// The hits after a word's best one count by the log of their sum, this much.
constexpr double kSearchFrequency = 0.5;
constexpr double kSearchNameBonus = 1000;

const QRegularExpression& SearchLinkPattern() {
  static const QRegularExpression link(QStringLiteral("\\[([^\\]]*)\\]\\([^)]*\\)"));
  return link;
}

// The first sentence of the page's description, as the manual's index shows it.
QString SearchSummary(const QStringList& lines) {
  const bool hasFamily =
      std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(QLatin1String("Family:")); });
  QStringList description;
  bool started = false;
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1String("Family:")) || (!hasFamily && line.startsWith(QLatin1String("# ")))) {
      started = true;
      continue;
    }
    if (!started) continue;
    if (line.startsWith(u'#')) break;
    if (!line.trimmed().isEmpty())
      description << line.trimmed();
    else if (!description.isEmpty())
      break;
  }
  QString plain = description.join(u' ');
  plain.replace(SearchLinkPattern(), QStringLiteral("\\1"));
  plain.remove(u'`');
  static const QRegularExpression sentence(QStringLiteral("^(.+?[.:])(\\s|$)"));
  const QRegularExpressionMatch m = sentence.match(plain);
  return m.hasMatch() ? m.captured(1) : plain;
}

// A query's word and the pages' words for it (the designers' "=" lines),
// each with what a hit on it is worth: 1 for the word itself, kSearchAlike
// for the others.
using TSearchForms = QList<QPair<QString, double>>;

// A hit's worth: the form's for the same word, kSearchPrefix of it for a
// word it starts.
double SearchQuality(const QString& word, const TSearchForms& forms) {
  double best = 0;
  for (const auto& [form, worth] : forms)
    best = std::max(best, word == form ? worth : word.startsWith(form) ? worth * kSearchPrefix : 0);
  return best;
}

// What the word of a designers' phrase is worth to the query's word (0: not
// one of its forms).
double SearchFormWorth(const QString& word, const TSearchForms& forms) {
  double best = 0;
  for (const auto& [form, worth] : forms)
    if (form == word) best = std::max(best, worth);
  return best;
}

// The best hit plus a part of the log of the others.
double SearchSummed(const QList<double>& hits) {
  if (hits.isEmpty()) return 0;
  const double top = *std::max_element(hits.begin(), hits.end());
  double all = 0;
  for (double h : hits) all += h;
  return top + kSearchFrequency * std::log(1 + all - top);
}

// A designers' phrase counts for a query that holds all its words but the
// small ones (all of them, when the phrase has no other), as a query's own
// small words are left out; a phrase word that is one of the pages' words
// for a query's word is held by the query.
QList<double> SearchTermHits(const THelpSearchPage& page, const TSearchForms& forms, const QList<TSearchForms>& terms,
                             const QStringList& small) {
  double phrase = 0;
  for (const auto& [words, weight] : page.Phrases) {
    const bool onlySmall = std::all_of(words.begin(), words.end(), [&](const QString& w) { return small.contains(w); });
    const bool held = std::all_of(words.begin(), words.end(), [&](const QString& w) {
      return (!onlySmall && small.contains(w)) ||
             std::any_of(terms.begin(), terms.end(), [&](const TSearchForms& t) { return SearchFormWorth(w, t) > 0; });
    });
    if (!held) continue;
    for (const QString& w : words) phrase = std::max(phrase, weight * SearchFormWorth(w, forms));
  }
  QList<double> hits;
  if (phrase > 0) hits << phrase;
  for (const auto& [weight, words] : page.Fields)
    for (const QString& word : words)
      if (const double q = SearchQuality(word, forms); q > 0) hits << weight * q;
  return hits;
}

QList<double> SearchPairHits(const THelpSearchPage& page, const TSearchForms& a, const TSearchForms& b) {
  QList<double> hits;
  for (const auto& [weight, words] : page.Fields) {
    const int count = int(words.size());
    for (int i = 0; i < count; ++i) {
      const double qa = SearchQuality(words[i], a);
      if (qa == 0) continue;
      for (int j = std::max(0, i - kSearchWindow); j <= std::min(count - 1, i + kSearchWindow); ++j) {
        const double qb = j == i ? 0 : SearchQuality(words[j], b);
        if (qb > 0) hits << weight * qa * qb * (j == i + 1 ? 1 : 0.5);
      }
    }
  }
  return hits;
}

}  // namespace

QString HelpSearchStem(const QString& word) {
  if (word.size() <= 3) return word;
  for (const QChar c : word)
    if (c < u'a' || c > u'z') return word;
  QString w = word;
  // A doubled consonant left by "-ed" or "-ing" is one ("dotted": "dot").
  const auto undouble = [](QString& stem) {
    const qsizetype n = stem.size();
    if (n >= 2 && stem[n - 1] == stem[n - 2] && QStringLiteral("bcdfghjkmnpqrtvwxy").contains(stem[n - 1]))
      stem.chop(1);
  };
  if (w.size() > 4 && w.endsWith(QLatin1String("ies")))
    w = w.chopped(3) + u'y';
  else if (w.endsWith(u's') && !w.endsWith(QLatin1String("ss")) && !w.endsWith(QLatin1String("us")) &&
           !w.endsWith(QLatin1String("is")))
    w.chop(1);
  // An "-ing" or "-ed" is an ending only after a vowel ("string" is no
  // "str" that "stretch" and "strike" start with).
  const auto voiced = [](const QString& stem) {
    return std::any_of(stem.begin(), stem.end(), [](QChar c) { return QStringLiteral("aeiouy").contains(c); });
  };
  if (w.endsWith(QLatin1String("ing")) && w.size() - 3 >= 3 && voiced(w.chopped(3))) {
    w.chop(3);
    undouble(w);
  } else if (w.endsWith(QLatin1String("ed")) && !w.endsWith(QLatin1String("eed")) && w.size() - 2 >= 3 &&
             voiced(w.chopped(2))) {
    w.chop(2);
    undouble(w);
  }
  if (w.endsWith(u'e') && w.size() > 3) w.chop(1);
  return w;
}

QStringList HelpSearchWords(const QString& text) {
  QStringList words;
  QString word;
  const QString lower = text.toLower();
  for (qsizetype i = 0; i <= lower.size(); ++i) {
    const QChar c = i < lower.size() ? lower[i] : QChar();
    const auto letter = [&](qsizetype at) { return at < lower.size() && lower[at] >= u'a' && lower[at] <= u'z'; };
    const bool apostrophe = c == u'\'' || c == QChar(0x2019);
    // A contraction's or a possessive's ending is left out ("doesn't":
    // "doesn", "card's": "card").
    if (apostrophe && !word.isEmpty() && letter(i + 1)) {
      while (letter(i + 1)) ++i;
    } else if (i < lower.size() && !apostrophe &&
               ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c.unicode() >= 0xC0)) {
      word += c;
      continue;
    }
    if (word.isEmpty()) continue;
    word = HelpSearchStem(word);
    // One spelling for the words written both ways ("centre", "centred":
    // "center").
    if (word == QLatin1String("colour"))
      word = QStringLiteral("color");
    else if (word == QLatin1String("grey"))
      word = QStringLiteral("gray");
    else if (word == QLatin1String("centr"))
      word = QStringLiteral("center");
    words << word;
    word.clear();
  }
  return words;
}

QList<QPair<double, QString>> HelpSearchFields(const QString& name, const QString& title, const QString& markdown,
                                               const QStringList& nameParts) {
  const QStringList lines = markdown.split(u'\n');
  QList<QPair<double, QString>> fields = {{kSearchTitle, name + u' ' + title},
                                          {kSearchNamePart, nameParts.join(u' ')},
                                          {kSearchSummary, SearchSummary(lines)}};
  static const QRegularExpression bold(QStringLiteral("^\\*\\*([^*]+)\\*\\*")), bar(QStringLiteral("(?<!\\\\)\\|")),
      caption(QStringLiteral("^([^:`]+): ")), blank(QStringLiteral("\\s+"));
  bool fence = false, examples = false;
  for (const QString& raw : lines) {
    if (raw.startsWith(QLatin1String("```"))) {
      fence = !fence;
      continue;
    }
    QString line = raw.endsWith(u'\r') ? raw.chopped(1) : raw;
    line.replace(SearchLinkPattern(), QStringLiteral("\\1"));
    const QRegularExpressionMatch head = bold.match(line);
    const QRegularExpressionMatch named = examples ? caption.match(line) : QRegularExpressionMatch();
    if (fence || line.trimmed().isEmpty()) {
      fields.append({kSearchText, line});
    } else if (line.startsWith(u'#')) {
      if (line.startsWith(QLatin1String("## "))) examples = line.trimmed() == QLatin1String("## Examples");
      qsizetype hashes = 0;
      while (hashes < line.size() && line[hashes] == u'#') ++hashes;
      fields.append({kSearchHeading, line.mid(hashes)});
    } else if (line.startsWith(u'|')) {
      if (line.startsWith(QLatin1String("|---"))) continue;
      const QStringList cells = line.trimmed().split(bar);
      const QStringList inner = cells.mid(1, cells.size() - 2);
      fields.append({kSearchRow, inner.mid(0, 2).join(u' ')});
      fields.append({kSearchText, inner.mid(2).join(u' ')});
    } else if (head.hasMatch()) {
      fields.append({kSearchHeading, head.captured(1)});
      fields.append({kSearchText, line.mid(head.capturedEnd())});
    } else if (named.hasMatch() && named.captured(1).split(blank, Qt::SkipEmptyParts).size() <= kSearchCaptionWords) {
      fields.append({kSearchHeading, named.captured(1)});
      fields.append({kSearchText, line.mid(named.capturedEnd())});
    } else {
      fields.append({kSearchText, line});
    }
  }
  // Lines of plain text in a row make one text, so that a phrase may run on.
  QList<QPair<double, QString>> merged;
  for (const auto& [weight, text] : fields) {
    const QString t = text.trimmed();
    if (t.isEmpty()) continue;
    if (!merged.isEmpty() && weight == kSearchText && merged.last().first == kSearchText)
      merged.last().second += u' ' + t;
    else
      merged.append({weight, t});
  }
  return merged;
}

QList<QPair<double, QString>> HelpSearchTableFields(const QString& name, const QString& title, const QString& text) {
  return {{kSearchTitle, name + u' ' + title}, {kSearchText, text}};
}

QHash<QString, QStringList> HelpNameParts(const QStringList& names) {
  QHash<QString, QStringList> parts;
  for (const QString& name : names)
    for (const QString& other : names)
      if (other != name && name.startsWith(other, Qt::CaseInsensitive) && name.size() - other.size() >= 3)
        parts[name] << name.mid(other.size()).toLower();
  return parts;
}

THelpWordsTable ReadHelpWordsTable(const QString& text) {
  THelpWordsTable table;
  for (const QString& raw : text.split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.startsWith(u'!')) {
      table.SmallWords << line.mid(1).split(u' ', Qt::SkipEmptyParts);
      continue;
    }
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) continue;
    if (line.startsWith(u'=')) {
      // Words a designer types, and the words the pages say for them.
      const QStringList said = HelpSearchWords(line.mid(colon + 1));
      for (const QString& typed : line.mid(1, colon - 1).split(u','))
        if (const QStringList word = HelpSearchWords(typed); word.size() == 1)
          for (const QString& s : said)
            if (s != word.first() && !table.Alike[word.first()].contains(s)) table.Alike[word.first()] << s;
      continue;
    }
    const QStringList pages = line.mid(colon + 1).split(u' ', Qt::SkipEmptyParts);
    for (int place = 0; place < pages.size(); ++place)
      for (const QString& phrase : line.left(colon).split(u','))
        if (!phrase.trimmed().isEmpty()) table.Phrases[pages[place]].append({phrase.trimmed().toLower(), place});
  }
  return table;
}

double HelpPhraseWeight(int place) {
  return std::max(1, 14 - 2 * place);
}

QStringList RankHelpPages(const QList<THelpSearchPage>& pages, const QString& query, const QStringList& smallWords,
                          const QHash<QString, QStringList>& alike) {
  QStringList terms;
  const QStringList all = HelpSearchWords(query);
  const QStringList small = HelpSearchWords(smallWords.join(u' '));
  for (const QString& w : all)
    if (!small.contains(w)) terms << w;
  if (terms.isEmpty()) terms = all;
  if (terms.isEmpty()) return {};
  // A size typed as width x height ("4x6", "63x88") also stands for the word
  // "size", as a designers' word stands for the pages' words.
  static const QRegularExpression dimensions(QStringLiteral("^[0-9]+x[0-9]+$"));
  const QString size = HelpSearchWords(QStringLiteral("size")).first();
  QList<TSearchForms> forms;
  for (const QString& term : terms) {
    forms.append({{term, 1.0}});
    if (dimensions.match(term).hasMatch()) forms.last().append({size, kSearchAlike});
    for (const QString& other : alike.value(term))
      if (!small.contains(other)) forms.last().append({other, kSearchAlike});
  }
  // A number typed, in digits or as a word ("1 to 75", "four cards"), is
  // the designer's own value, which a page holds only in an example or in
  // passing: it adds to a page's score but does not make the page hold more
  // of the query's words.
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  static const QStringList numberWords =
      HelpSearchWords(QStringLiteral("two three four five six seven eight nine ten eleven twelve"));
  QList<bool> counted;
  for (const QString& term : terms) counted << !(digits.match(term).hasMatch() || numberWords.contains(term));
  struct TFound {
    const THelpSearchPage* Page;
    QList<QList<double>> Terms, Pairs;
    int Matched = 0;
    bool Found = false;
    double Score = 0;
  };
  QList<TFound> found;
  QList<int> termPages(terms.size()), pairPages(terms.size());
  for (const THelpSearchPage& page : pages) {
    TFound f{&page, {}, {}};
    for (qsizetype i = 0; i < terms.size(); ++i) {
      f.Terms << SearchTermHits(page, forms[i], forms, small);
      if (!f.Terms.last().isEmpty()) ++termPages[i];
      if (i == 0) continue;
      f.Pairs << SearchPairHits(page, forms[i - 1], forms[i]);
      if (!f.Pairs.last().isEmpty()) ++pairPages[i];
    }
    found << f;
  }
  const auto rarity = [&](int count) { return std::log((pages.size() + 1) / (count + 0.5)); };
  const QString joined = terms.join(u' '), compact = terms.join(QString()), typed = query.trimmed().toLower();
  const QString whole = all.join(QString());
  for (TFound& f : found) {
    for (qsizetype i = 0; i < terms.size(); ++i) {
      if (!f.Terms[i].isEmpty()) {
        f.Found = true;
        if (counted[i]) ++f.Matched;
      }
      f.Score += SearchSummed(f.Terms[i]) * rarity(termPages[i]);
      if (i > 0) f.Score += SearchSummed(f.Pairs[i - 1]) * rarity(pairPages[i]);
    }
    const QStringList name = HelpSearchWords(f.Page->Name), title = HelpSearchWords(f.Page->Title);
    const bool wholeNamed = whole == name.join(QString()) || whole == title.join(QString());
    if (joined == name.join(u' ') || joined == title.join(u' ') || compact == name.join(QString()) ||
        compact == title.join(QString()) || wholeNamed)
      f.Score += kSearchNameBonus;
    // The whole query beats the query without its small words ("colour
    // change": COLORCHANGE, then the colours).
    if (wholeNamed && whole != compact) f.Score += kSearchNameBonus / 2;
    // The name as typed beats a name of the same stem ("icon": ICON, then ICONS).
    if (typed == f.Page->Name.toLower() || typed == f.Page->Title.toLower()) f.Score += kSearchNameBonus;
  }
  found.removeIf([](const TFound& f) { return !f.Found; });
  std::stable_sort(found.begin(), found.end(), [](const TFound& a, const TFound& b) {
    if (a.Matched != b.Matched) return a.Matched > b.Matched;
    if (a.Score != b.Score) return a.Score > b.Score;
    return a.Page->Title.compare(b.Page->Title, Qt::CaseInsensitive) < 0;
  });
  QStringList names;
  for (const TFound& f : found) names << f.Page->Name;
  return names;
}
