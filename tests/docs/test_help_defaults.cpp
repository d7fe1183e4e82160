// A parameter that a help page gives a default takes it: left out, written
// as the default, or left empty where the page allows that, the line
// validates alike and gives the same cards. The pages' own parameter tables
// and examples are the cases.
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
#include "engine/cardloop/u_BuildEvents.h"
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

// What a Default cell says of its parameter: the value it takes when it is
// left out (the line ends before it), as a reader writes it, and what an
// empty value does. The cells read: a value or a description ("`0`",
// "none": an empty value takes it too), "left out: ... (an empty one is
// refused)", "left out: ...; empty: `Y`" (an empty value means Y), and
// "required", maybe with "(empty means `Y`)".
struct TDefaultCell {
  QString LeftOut;              // the value named in backticks first, or a plain number; empty when none
  bool Given = false;           // the cell gives a default at all
  bool EmptyAsLeftOut = false;  // an empty value takes the default
  bool EmptyTaken = false;      // an empty value is accepted (with EmptyAsLeftOut, or meaning EmptyValue)
  QString EmptyValue;           // what an empty value means where that differs, when named
};

TDefaultCell ReadDefaultCell(const QString& cell) {
  static const QRegularExpression quoted(QStringLiteral("^(?:left out: )?`([^`]*)`")),
      number(QStringLiteral("^-?\\d+(\\.\\d+)?$")), empty(QStringLiteral("empty(?: means|:) `([^`]*)`"));
  TDefaultCell d;
  if (cell.isEmpty() || cell == QLatin1String("-")) return d;
  const bool required = cell.startsWith(QLatin1String("required"));
  const bool leftOut = cell.startsWith(QLatin1String("left out:"));
  d.Given = !required;
  if (const auto m = quoted.match(cell); m.hasMatch())
    d.LeftOut = m.captured(1);
  else if (number.match(cell).hasMatch())
    d.LeftOut = cell;
  if (const auto m = empty.match(cell); m.hasMatch()) {
    d.EmptyTaken = true;
    d.EmptyValue = m.captured(1);
  } else if (required) {
    d.EmptyTaken = cell.contains(QLatin1String("may be empty"));
  } else {
    d.EmptyTaken = !leftOut || cell.contains(QLatin1String("empty:"));
    d.EmptyAsLeftOut = !leftOut;
  }
  return d;
}

// What validating a script gave: its messages, each without the line it
// names, and what it defined: the labels with their values, the frames with
// their places and the number of cards.
struct TDefaultValidation {
  QStringList Messages;
  QStringList Defined;
  bool operator==(const TDefaultValidation& other) const {
    return Messages == other.Messages && Defined == other.Defined;
  }
  std::string Text() const { return (Messages + Defined).join(QLatin1String("\n    ")).toStdString(); }
};

// A "Wrong directive" or "Wrong function" message: the line's parameters do
// not go together.
bool RefusedForDefaults(const TDefaultValidation& validation) {
  return std::any_of(validation.Messages.begin(), validation.Messages.end(), [](const QString& m) {
    return m.startsWith(QLatin1String("Wrong directive")) || m.startsWith(QLatin1String("Wrong function"));
  });
}

// The label that holds a frame function's call holds the call's text, not
// what it made: labels whose value calls `function` are left out.
TDefaultValidation ValidateForDefaults(const QString& folder, const QString& script, const QString& function) {
  TLog log;
  TLogLinesList shown;
  log.SetLines(&shown);
  TEngine engine(&log);
  std::unique_ptr<TDeck> deck = TDeck::CreateNew();
  deck->SetFileName(folder + QStringLiteral("/deck.voz"));
  deck->SetWorkFolder(folder);
  engine.ValidateDeck(*deck, script);
  TDefaultValidation out;
  static const QRegularExpression numbered(QStringLiteral("^\\d+: "));
  for (const QString& line : shown.Lines())
    if (numbered.match(line).hasMatch()) out.Messages << line.mid(line.indexOf(u' ') + 1);
  for (int i = 0; i < deck->Values().LabelNames.Count() && i < deck->Values().LabelValues.Count(); ++i)
    if (!deck->Values().LabelValues[i].contains(function + u'(', Qt::CaseInsensitive))
      out.Defined << deck->Values().LabelNames[i] + u'=' + deck->Values().LabelValues[i];
  const QStringList frames = deck->Frames.NameList(), places = deck->Frames.CoordList();
  for (int i = 0; i < frames.size() && i < places.size(); ++i) out.Defined << frames[i] + u'=' + places[i];
  out.Defined << QStringLiteral("cards: %1").arg(deck->LastCard);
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
  TUiHostBuildEvents events(host);
  engine.SetBuildEvents(&events);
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

// Whether the cards of a page's examples show its defaults: the play-test
// and editor pages set up the virtual table and the editor, not the cards.
bool Draws(const THelpPage& page) {
  return page.Family != QLatin1String("play-test") && page.Family != QLatin1String("editor");
}

// Defaults not taken as their pages state them, each as "PAGE parameter N"
// with who is wrong. Expected to fail; one that holds is named.
const QStringList kDefaultsNotTakenAsThePagesSay = {};

}  // namespace

// Every page that gives a parameter a default, on the first line of its
// examples that uses its keyword: each such parameter in turn left out
// (where the line can end before it), written as its default and left
// empty (where the page allows that) validates alike, defines the same
// labels, frames and cards, and, in an example with a picture, draws the
// same cards. Some 200 pages and 600 parameters: about 40 seconds under the
// sanitizers, most of it drawing.
TEST(HelpDefaults, LeftOutWrittenAndEmptyParametersTakeThePagesDefaults) {
  const QString folder = FreshScratchFolder(QStringLiteral("help_defaults"));
  const QDir pages(QDir::cleanPath(DataPath(QStringLiteral("../../docs/help"))));
  // The examples' pictures and data, so that they validate as the pages show them.
  QDir().mkpath(folder + QStringLiteral("/media"));
  for (const QString& file : QDir(pages.filePath(QStringLiteral("media"))).entryList(QDir::Files))
    QFile::copy(pages.filePath(QStringLiteral("media/") + file), folder + QStringLiteral("/media/") + file);
  // Examples that roll dice or draw at random draw other cards every time.
  static const QRegularExpression random(
      QStringLiteral("^\\s*(DICE|SEED)\\s*=|RANDOM"),
      QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
  QStringList unused = kDefaultsNotTakenAsThePagesSay;
  for (const QString& file : pages.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
    const QString name = file.chopped(3);
    const THelpPage page = ParseHelpPage(ReadPage(name));
    QList<TDefaultCell> cells;
    for (const QString& cell : Defaults(page)) cells << ReadDefaultCell(cell);
    const auto tryable = [](const TDefaultCell& c) { return c.Given || !c.EmptyValue.isEmpty(); };
    if (std::none_of(cells.begin(), cells.end(), tryable) || UntriedPage(name)) continue;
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
      const auto lineOf = [&](const QStringList& values) { return (head + values.join(u',') + tail).toStdString(); };
      QHash<QString, QList<QImage>> drawnAs;  // each script drawn once
      const auto drawn = [&](const QString& script) {
        if (!drawnAs.contains(script)) drawnAs.insert(script, Drawn(folder, script));
        return drawnAs.value(script);
      };
      for (int n = 0; n < int(cells.size()); ++n) {
        const TDefaultCell& cell = cells[n];
        if (!tryable(cell)) continue;
        const bool given = n < int(params.size());
        // The parameters before this one, those the example leaves out
        // written as a reader would write them to reach it; one that can
        // be neither empty nor written as a value stands in the way.
        QStringList before = params.mid(0, n);
        bool reachable = true;
        for (int k = int(before.size()); k < n; ++k) {
          before << (cells[k].EmptyAsLeftOut ? QString() : cells[k].LeftOut);
          reachable = reachable && (cells[k].EmptyAsLeftOut || !cells[k].LeftOut.isEmpty());
        }
        const auto at = [&](const QString& value) {
          return given ? QStringList(params.mid(0, n)) << value << params.mid(n + 1) : QStringList(before) << value;
        };
        // The ways of giving the default, in groups that must come out alike:
        // left out (where the line can end before it), written, empty (where
        // the page lets it mean the default); and apart, an empty value and
        // the value the page says it means.
        struct TWay {
          QString Name;
          QStringList Values;
          TDefaultValidation Result;
        };
        const auto way = [&](const QString& wayName, const QStringList& values) {
          return TWay{wayName, values, ValidateForDefaults(folder, with(values), keyword.Name)};
        };
        QList<QList<TWay>> groups(2);
        if (cell.Given) {
          if (!given) groups[0] << way(QStringLiteral("left out"), params);
          if (n + 1 == int(params.size())) groups[0] << way(QStringLiteral("left out"), params.mid(0, n));
          if (!cell.LeftOut.isEmpty() && reachable)
            groups[0] << way(QStringLiteral("written as ") + cell.LeftOut, at(cell.LeftOut));
          if (cell.EmptyAsLeftOut && reachable) groups[0] << way(QStringLiteral("empty"), at(QString()));
        }
        if (!cell.EmptyValue.isEmpty() && reachable)
          groups[1] << way(QStringLiteral("written as ") + cell.EmptyValue, at(cell.EmptyValue))
                    << way(QStringLiteral("empty"), at(QString()));
        // A parameter that opens a group (a pair, DISPLAY's part of the
        // card) is written with its partners written as their defaults, or
        // left empty with them.
        for (QList<TWay>& group : groups)
          for (TWay& w : group)
            while (RefusedForDefaults(w.Result) && w.Values.size() > n && w.Values.size() < cells.size() &&
                   n + 1 >= int(params.size())) {
              const TDefaultCell& next = cells[w.Values.size()];
              w.Values << (w.Values[n].isEmpty() || next.EmptyAsLeftOut ? QString() : next.LeftOut);
              w.Result = ValidateForDefaults(folder, with(w.Values), keyword.Name);
            }
        // The last of a group is not left out alone: the line without it is
        // refused where writing it is not.
        QList<TWay>& main = groups[0];
        if (!main.isEmpty() && main.first().Name == QLatin1String("left out") &&
            RefusedForDefaults(main.first().Result) &&
            std::any_of(main.begin() + 1, main.end(), [](const TWay& w) { return !RefusedForDefaults(w.Result); }))
          main.removeFirst();
        // Given amid others and without a value to write: the empty one
        // validates as the example's own value does.
        const bool messagesOnly = main.size() == 1 && main.first().Name == QLatin1String("empty") && given;
        if (messagesOnly) main.prepend(way(QStringLiteral("as the example writes it"), params));
        const QString id = QStringLiteral("%1 parameter %2").arg(name).arg(n + 1);
        const bool known = unused.removeOne(id);
        bool alike = true, compared = false;
        for (const QList<TWay>& group : groups) {
          if (group.size() < 2) continue;
          compared = true;
          const TWay& reference = group.first();
          for (qsizetype w = 1; w < group.size(); ++w) {
            const TWay& other = group[w];
            // A function takes an empty argument as one it was given: the
            // empty one only validates alike.
            const bool loose = messagesOnly || (keyword.Function && other.Name == QLatin1String("empty"));
            const bool same =
                loose ? other.Result.Messages == reference.Result.Messages : other.Result == reference.Result;
            alike = alike && same;
            if (!known) {
              EXPECT_TRUE(same) << id.toStdString() << " (" << Defaults(page)[n].toStdString() << ") "
                                << other.Name.toStdString() << ": " << lineOf(other.Values) << "\n    "
                                << other.Result.Text() << "\n  but " << reference.Name.toStdString() << ": "
                                << lineOf(reference.Values) << "\n    " << reference.Result.Text();
            }
            // Where the page's example draws, the cards are drawn alike too.
            if (loose || !same || !other.Result.Messages.isEmpty() || !Draws(page) || !example.Picture ||
                random.match(example.Code).hasMatch())
              continue;
            const bool drawnAlike = drawn(with(other.Values)) == drawn(with(reference.Values));
            alike = alike && drawnAlike;
            if (!known) {
              EXPECT_TRUE(drawnAlike) << id.toStdString() << ": " << lineOf(other.Values) << " is drawn otherwise than "
                                      << lineOf(reference.Values);
            }
          }
        }
        lines[use.Line] = written;
        if (!compared) continue;
        EXPECT_FALSE(known && alike) << id.toStdString()
                                     << " is taken as the page says now; take it off the list of defaults not taken";
        ++tried;
      }
      break;
    }
    // A page whose parameters may be left empty shows one in an example.
    if (std::any_of(cells.begin(), cells.end(), [](const TDefaultCell& c) { return c.EmptyAsLeftOut; })) {
      EXPECT_GT(tried, 0) << name.toStdString() << ": no example line to try";
    }
  }
  EXPECT_TRUE(unused.isEmpty()) << "listed as defaults not taken, but no page gives them: "
                                << unused.join(QLatin1String(", ")).toStdString();
}
