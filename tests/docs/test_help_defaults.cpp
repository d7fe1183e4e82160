// A parameter that a help page gives a default may be left empty: the line
// validates as it does with the parameter written, and takes the default.
// The pages' own parameter tables and examples are the cases.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <memory>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_TLog.h"
#include "platform/u_HeadlessUiHost.h"
#include "ui/u_HelpPages.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

QString ReadPage(const QString& name) {
  QFile f(QDir::cleanPath(DataPath(QStringLiteral("../../docs/help/") + name + QStringLiteral(".md"))));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The Default column of the page's parameter table, one entry a parameter.
QStringList Defaults(const THelpPage& page) {
  QStringList defaults;
  for (const QString& row : page.Section(QStringLiteral("Parameters")).split(u'\n')) {
    if (!row.startsWith(u'|') || row.startsWith(QLatin1String("| Parameter")) || row.startsWith(QLatin1String("|---")))
      continue;
    // "\|" in a cell is a bar of the text, not a column.
    QStringList cells = QString(row).replace(QLatin1String("\\|"), QLatin1String("\x01")).split(u'|');
    if (cells.size() >= 6) defaults << cells[4].trimmed();
  }
  return defaults;
}

// A default that a reader can leave empty: the table gives a value or
// "none". A default for a parameter "left out" only (the line ends before
// it) says what an empty one does, or names no default for it.
bool GivesDefault(const QString& cell) {
  if (cell.startsWith(QLatin1String("left out:")) && !cell.contains(QLatin1String("empty:"))) return false;
  return !cell.isEmpty() && cell != QLatin1String("-") && !cell.startsWith(QLatin1String("required"));
}

// The value a line that must reach a later parameter writes for this one:
// the default a "left out" cell names in backticks, else nothing.
QString Padding(const QString& cell) {
  if (!cell.startsWith(QLatin1String("left out:")) || cell.contains(QLatin1String("empty:"))) return {};
  const qsizetype from = cell.indexOf(u'`'), to = cell.indexOf(u'`', from + 1);
  return from >= 0 && to > from ? cell.mid(from + 1, to - from - 1) : QString();
}

// The validation messages of a script, each without the line it names.
QStringList Messages(const QString& folder, const QString& script) {
  TLog log;
  TLogLinesList shown;
  log.SetLines(&shown);
  TEngine engine(&log);
  std::unique_ptr<TDeck> deck = TDeck::CreateNew();
  deck->SetFileName(folder + QStringLiteral("/deck.voz"));
  deck->SetWorkFolder(folder);
  engine.ValidateDeck(*deck, script);
  QStringList out;
  static const QRegularExpression numbered(QStringLiteral("^\\d+: "));
  for (const QString& line : shown.Lines())
    if (numbered.match(line).hasMatch()) out << line.mid(line.indexOf(u' ') + 1);
  return out;
}

// A page's keyword and where its parameters sit, from its syntax line:
// "NAME=a, b" for a directive, "[label]=NAME(a, b)" for a label function.
struct TPageKeyword {
  QString Name;
  bool Function = false;
};

TPageKeyword PageKeyword(const THelpPage& page) {
  static const QRegularExpression function(QStringLiteral("^`\\[label\\]=([A-Z0-9]+)\\(")),
      directive(QStringLiteral("^`([A-Z0-9]+)="));
  const QString syntax = page.Section(QStringLiteral("Syntax")).trimmed();
  if (const auto m = function.match(syntax); m.hasMatch()) return {m.captured(1), true};
  if (const auto m = directive.match(syntax); m.hasMatch()) return {m.captured(1), false};
  return {};
}

// The parameters of a written list, split at the commas that are not inside
// quotes, brackets or braces.
QStringList SplitParameters(const QString& text) {
  QStringList out(QString{});
  int depth = 0;
  bool quoted = false;
  for (const QChar c : text) {
    if (c == u'"')
      quoted = !quoted;
    else if (!quoted && (c == u'(' || c == u'[' || c == u'{'))
      ++depth;
    else if (!quoted && (c == u')' || c == u']' || c == u'}'))
      --depth;
    if (c == u',' && depth == 0 && !quoted)
      out << QString();
    else
      out.last() += c;
  }
  return out;
}

// A line of an example that uses the keyword with at least one parameter
// (a directive's line of the range alone, BEZIERS' start of a path, is
// passed over when a later line has more): where its parameters start and
// end in the line.
struct TKeywordUse {
  int Line = -1;
  qsizetype From = 0, To = 0;
};

TKeywordUse FindKeywordUse(const QStringList& lines, const TPageKeyword& keyword) {
  TKeywordUse found;
  for (int i = 0; i < int(lines.size()); ++i) {
    const QString& l = lines[i];
    TKeywordUse use{i, 0, l.size()};
    if (keyword.Function) {
      const qsizetype at = l.indexOf(keyword.Name + u'(');
      if (at < 0) continue;
      use.From = at + keyword.Name.size() + 1;
      int depth = 1;
      bool quoted = false;
      for (use.To = use.From; use.To < l.size(); ++use.To) {
        const QChar c = l[use.To];
        if (c == u'"') quoted = !quoted;
        if (quoted) continue;
        if (c == u'(') ++depth;
        if (c == u')' && --depth == 0) break;
      }
    } else {
      if (!l.startsWith(keyword.Name + u'=', Qt::CaseInsensitive)) continue;
      use.From = keyword.Name.size() + 1;
    }
    if (SplitParameters(l.mid(use.From, use.To - use.From)).size() > 1 || keyword.Function) return use;
    if (found.Line < 0) found = use;
  }
  return found;
}

// Pages whose defaults this test cannot try, and why.
bool UntriedPage(const QString& page) {
  static const QStringList untried = {
      // Guides with a parameter table of their own forms, not a keyword's line.
      QStringLiteral("colourstops"),
      QStringLiteral("editor"),
      QStringLiteral("sheets"),
      // Windows: their tables are the fields of a window (test_claims_outputs_exports.cpp).
      QStringLiteral("game_crafter"),
      QStringLiteral("screentop"),
      QStringLiteral("tabletop_simulator"),
  };
  return untried.contains(page);
}

// The cards a script draws, in order; none when it does not validate.
QList<QImage> Drawn(const QString& folder, const QString& script) {
  TLog log;
  TLogLinesList shown;
  log.SetLines(&shown);
  THeadlessUiHost host;
  host.SetLog(&log);
  SetUiHost(&host);
  TEngine engine(&log);
  std::unique_ptr<TDeck> deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), TDMDataSettings{}));
  deck->SetFileName(folder + QStringLiteral("/deck.voz"));
  deck->SetWorkFolder(folder);
  engine.ValidateDeck(*deck, script);
  QList<QImage> cards;
  if (deck->Validated) {
    engine.BuildDeck(*deck);
    for (int card = 1; card <= deck->LastCard && deck->Store()->LocateCard(card); ++card)
      cards << deck->Store()->CardImage();
  }
  SetUiHost(nullptr);
  return cards;
}

// The value a default cell names, to write in its place: the value in
// backticks after "empty:" where the cell says what an empty one is (a
// parameter left out may have another default), else the first value in
// backticks that opens the cell, or a plain number; none for a description
// ("none", "every card").
QString DefaultLiteral(const QString& cell) {
  static const QRegularExpression empty(QStringLiteral("empty: `([^`]*)`")), quoted(QStringLiteral("^`([^`]*)`")),
      number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
  if (const auto m = empty.match(cell); m.hasMatch()) return m.captured(1);
  if (const auto m = quoted.match(cell); m.hasMatch()) return m.captured(1);
  return number.match(cell).hasMatch() ? cell : QString();
}

// The families whose examples draw: their empty parameters are drawn too.
bool Draws(const THelpPage& page) {
  static const QStringList drawing = {QStringLiteral("shapes"), QStringLiteral("text"), QStringLiteral("images"),
                                      QStringLiteral("colour")};
  return drawing.contains(page.Family);
}

}  // namespace

// Every page that gives a parameter a default: each such parameter left
// empty in turn on the first line of the page's examples that uses its
// keyword validates as the line does with the parameter left out, or with
// its default written in its place, and an example with a picture draws
// the same cards. Some 160 pages and 470 parameters: about 25 seconds under
// the sanitizers, most of it drawing.
TEST(HelpDefaults, EmptyParametersTakeThePagesDefaults) {
  const QString folder = FreshScratchFolder(QStringLiteral("help_defaults"));
  const QDir pages(QDir::cleanPath(DataPath(QStringLiteral("../../docs/help"))));
  // The examples' pictures and data, so that they validate as the pages show them.
  QDir().mkpath(folder + QStringLiteral("/media"));
  for (const QString& file : QDir(pages.filePath(QStringLiteral("media"))).entryList(QDir::Files))
    QFile::copy(pages.filePath(QStringLiteral("media/") + file), folder + QStringLiteral("/media/") + file);
  for (const QString& file : pages.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
    const QString name = file.chopped(3);
    const THelpPage page = ParseHelpPage(ReadPage(name));
    const QStringList defaults = Defaults(page);
    if (std::none_of(defaults.begin(), defaults.end(), GivesDefault) || UntriedPage(name)) continue;
    const TPageKeyword keyword = PageKeyword(page);
    ASSERT_FALSE(keyword.Name.isEmpty()) << name.toStdString() << ": no syntax line";
    int tried = 0;
    for (const THelpExample& example : page.Examples) {
      QStringList lines = example.Code.split(u'\n');
      const TKeywordUse use = FindKeywordUse(lines, keyword);
      if (use.Line < 0) continue;
      const QString written = lines[use.Line];
      const QString head = written.left(use.From), tail = written.mid(use.To);
      const QStringList params = SplitParameters(written.mid(use.From, use.To - use.From));
      const auto with = [&](const QStringList& values) {
        lines[use.Line] = head + values.join(u',') + tail;
        return lines.join(u'\n');
      };
      const auto messages = [&](const QStringList& values) { return Messages(folder, with(values)); };
      QHash<QString, QList<QImage>> drawnAs;  // the references, drawn once each
      for (int n = 0; n < int(defaults.size()); ++n) {
        if (!GivesDefault(defaults[n])) continue;
        QStringList blank = params;
        // Parameters written only to reach this one: what a reader would write.
        while (blank.size() <= n) blank << Padding(defaults[blank.size()]);
        // What the empty parameter should mean: the line as written where it
        // was left out or later ones are written; else the default written
        // in its place, or the parameter left out where it ends the line.
        QStringList reference = params;
        const QString literal = DefaultLiteral(defaults[n]);
        if (n < int(params.size()) && !literal.isEmpty()) reference[n] = literal;
        const QStringList expected = messages(reference);
        const QStringList leftOut =
            n + 1 == int(params.size()) && literal.isEmpty() ? messages(params.mid(0, n)) : expected;
        blank[n].clear();
        QStringList got = messages(blank);
        // A parameter that opens a group (a pair, DISPLAY's part of the
        // card) ends the line with its partners written too (empty).
        while (got != expected && got != leftOut && blank.size() > n && blank.size() < defaults.size() &&
               n + 1 >= int(params.size()))
          got = messages(blank << QString());
        const QString line = lines[use.Line];
        // Where the page's example draws, the cards are drawn as with the
        // default written, or with the parameter left out.
        const bool given = n < int(params.size());
        if (Draws(page) && example.Picture && got.isEmpty() &&
            (!given || !literal.isEmpty() || n + 1 == params.size())) {
          const QList<QImage> drawn = Drawn(folder, with(blank));
          const QString as = with(!given || !literal.isEmpty() ? reference : params.mid(0, n));
          if (!drawnAs.contains(as)) drawnAs.insert(as, Drawn(folder, as));
          EXPECT_TRUE(drawn == drawnAs.value(as)) << name.toStdString() << ": " << line.toStdString()
                                                  << " is drawn otherwise than " << lines[use.Line].toStdString();
        }
        EXPECT_TRUE(got == expected || got == leftOut)
            << name.toStdString() << ": " << line.toStdString() << "\n  " << got.join(u'\n').toStdString()
            << "\n  expected " << expected.join(u'\n').toStdString();
        ++tried;
      }
      lines[use.Line] = written;
      break;
    }
    EXPECT_GT(tried, 0) << name.toStdString() << ": no example line to try";
  }
}
