// A parameter that a help page gives a default may be left empty: the line
// validates as it does with the parameter written, and takes the default.
// The pages' own parameter tables and examples are the cases.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <memory>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_TLog.h"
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

}  // namespace

// Each directive of the list, each parameter its page gives a default, left
// empty in turn on the page's first example line of the directive.
TEST(HelpDefaults, EmptyParametersTakeThePagesDefaults) {
  const QString folder = FreshScratchFolder(QStringLiteral("help_defaults"));
  for (const char* directive :
       {"PAGE",      "RECTANGLE",  "ELLIPSE",     "CIRCLE",   "RHOMBUS", "ROUNDRECT", "TRIANGLE", "STAR",
        "PIE",       "POLY",       "TEXT",        "TEXTFONT", "LINE",    "LINERECT",  "HTMLTEXT", "FONT",
        "FONTRANGE", "HTMLBORDER", "HTMLMARGINS", "ICONS",    "LAYER",   "GRADIENTS", "IMAGE",    "TRACK",
        "TRACKRECT", "HTMLFONT",   "SYMBOL",      "HEXGRID",  "DICE",    "VORONOI",   "ZOOM",     "BRUSH",
        "PATTERN",   "COPY",       "SAVE",        "POLYGON",  "BEZIERS"}) {
    const QString name = QLatin1String(directive);
    const THelpPage page = ParseHelpPage(ReadPage(name));
    const QStringList defaults = Defaults(page);
    ASSERT_FALSE(defaults.isEmpty()) << directive;
    int tried = 0;
    for (const THelpExample& example : page.Examples) {
      QStringList lines = example.Code.split(u'\n');
      const auto written_for = [&](const QString& l) { return l.startsWith(name + u'=', Qt::CaseInsensitive); };
      // A line of the range alone (BEZIERS' start of a path) has no
      // parameter to leave empty: the first line with more is tried.
      auto at = std::find_if(lines.begin(), lines.end(),
                             [&](const QString& l) { return written_for(l) && l.contains(u','); });
      if (at == lines.end()) at = std::find_if(lines.begin(), lines.end(), written_for);
      if (at == lines.end()) continue;
      const QString written = *at;
      const QStringList params = written.mid(name.size() + 1).split(u',');
      const QStringList before = Messages(folder, example.Code);
      for (int n = 0; n < int(defaults.size()); ++n) {
        if (!GivesDefault(defaults[n])) continue;
        QStringList blank = params;
        // Parameters written only to reach this one: what a reader would write.
        while (blank.size() <= n) blank << Padding(defaults[blank.size()]);
        blank[n].clear();
        *at = name + u'=' + blank.join(u',');
        // A parameter that is the first of a pair ends the line with its
        // partner written too (empty).
        if (blank.size() == n + 1 && n + 1 < int(defaults.size()) && Messages(folder, lines.join(u'\n')) != before)
          *at += u',';
        EXPECT_EQ(Messages(folder, lines.join(u'\n')), before) << (*at).toStdString();
        ++tried;
      }
      *at = written;
      break;
    }
    EXPECT_GT(tried, 0) << directive << ": no example line to try";
  }
}
