/*
 * Checks help pages against the page format, the program's own vocabulary tables and what their
 * example scripts really do. The format and vocabulary checks read only text; the folder check
 * applies the format check to each page it finds. The example check writes the scripts into
 * folders of their own, has the program run them in lists, and compares the logs and results with
 * the promises on the page. Problems come back as lines of text, and an empty list means that none
 * were found.
 */
#include "HelpPageCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include "PagePromises.h"
#include "TestSupport.h"
#include "foundation/u_Const.h"
#include "ui/u_HelpPages.h"

namespace {

// The "## " headings of a page in the order of the format; Flags and
// Messages may be left out.
const QStringList kHeadings = {QStringLiteral("Syntax"),   QStringLiteral("Parameters"), QStringLiteral("Flags"),
                               QStringLiteral("Messages"), QStringLiteral("Examples"),   QStringLiteral("See also")};
const QStringList kOptionalHeadings = {QStringLiteral("Flags"), QStringLiteral("Messages")};
// Examples stay cheap: the whole check runs under the sanitizers on two cores.
constexpr int kMaxExampleCards = 4;
constexpr int kMaxExamples = 3;
constexpr int kMaxCheckedExamples = 8;
constexpr int kMaxExampleDpi = 150;

// A file that cannot be opened reads as empty, so a folder without pending.txt simply has no
// pending pages.
QString ReadUtf8(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// `at` is the lowest place in kHeadings that the next heading may take. A heading in order moves
// it just past its own place; a late one is reported and leaves it alone. With Syntax, Examples,
// Parameters it becomes 1, then 5, and Parameters at place 1 is out of order. A repeated heading
// is reported the same way, since its place is already behind `at`.
QStringList HeadingProblems(const QStringList& headings) {
  QStringList problems;
  qsizetype at = 0;
  for (const QString& h : headings) {
    const qsizetype known = kHeadings.indexOf(h);
    if (known < 0)
      problems << QStringLiteral("unknown heading \"## %1\"").arg(h);
    else if (known < at)
      problems << QStringLiteral("heading \"## %1\" out of order").arg(h);
    else
      at = known + 1;
  }
  for (const QString& h : kHeadings)
    if (!kOptionalHeadings.contains(h) && !headings.contains(h))
      problems << QStringLiteral("no \"## %1\" section").arg(h);
  return problems;
}

// The value of a script's "NAME=" line as a number; -1 when there is none.
int ScriptNumber(const QString& code, const QString& name) {
  // The first line that gives the name digits counts, in either case and with spaces allowed: "dpi
  // = 150" gives 150. Digits end the value, so whatever follows them is ignored.
  const QRegularExpression line(QStringLiteral("^\\s*%1\\s*=\\s*([0-9]+)").arg(name),
                                QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = line.match(code);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The exit status of the program run on a script alone, in a copy of its
// folder as the script found it (the pages' media/ beside it), so that the
// files the list's run wrote are neither read nor written again.
int ExitStatusAlone(const QString& script, const QString& work) {
  const QFileInfo info(script);
  const QString alone = info.absolutePath() + QStringLiteral("_alone");
  // What an earlier run left is removed first: QFile::copy does not overwrite an existing file,
  // and old output must not be taken for this run's.
  QDir(alone).removeRecursively();
  QDir().mkpath(alone);
  // The link's target is relative to the folder holding the link, so it leads to the media folder
  // beside that folder.
  QFile::link(QStringLiteral("../media"), alone + QStringLiteral("/media"));
  const QString copy = alone + u'/' + info.fileName();
  if (!QFile::copy(script, copy)) return -1;
  return plyvane::test::RunPlyvaneWith({copy, QStringLiteral("/CREATEPNG")},
                                       {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                                        {QStringLiteral("XDG_RUNTIME_DIR"), work + QStringLiteral("/runtime")}},
                                       {}, alone)
      .exitCode;
}

// The syntax the program shows for the directive or function whose page
// this is (its hint, its wrong-directive message) and, for a directive, the
// letters its flag help explains; no syntax for a page of neither.
struct TPageVocabulary {
  // Empty for a page of neither kind, which HelpVocabularyProblems takes as nothing to compare.
  QString Syntax;
  bool Directive = false;
  QStringList Letters;
};

// Rows count from 1 in both tables. Directives are searched first, so a page name found in both is
// treated as a directive and has its flag letters compared.
TPageVocabulary VocabularyOfPage(const QString& pageName) {
  for (int row = 1; row <= KEYWORD_COUNT; ++row) {
    if (HelpPageName(QLatin1String(KeywordRow(row).Name)) != pageName) continue;
    QStringList letters;
    // The letter is what stands before the first ")" of a help item: "T) top" gives "T".
    for (const QString& item : DirectiveFlagHelp(QLatin1String(KeywordRow(row).Name)))
      letters << item.section(u')', 0, 0);
    return {KeywordSyntax(row), true, letters};
  }
  for (int row = 1; row <= FUNCTION_COUNT; ++row)
    if (QLatin1String(FunctionRow(row).Name) == pageName) return {VocabText(FunctionRow(row).Syntax), false, {}};
  return {};
}

// The letters the rows of a "## Flags" table explain ("| T, B, L, R | ... |"
// explains four), in order.
QStringList FlagTableLetters(const QString& section) {
  // Only table rows count; the header row, the dashes under it and ordinary text are skipped. The
  // row "| T, B | ... |" loses its leading bar, and its first cell is split at the comma into T
  // and B.
  QStringList letters;
  for (QString line : section.split(u'\n')) {
    line = line.trimmed();
    if (!line.startsWith(u'|') || line.startsWith(QLatin1String("| Flag |")) || line.startsWith(QLatin1String("|---")))
      continue;
    // The first cell, where "\|" is a letter and no cell's end.
    const QString cell = line.mid(1).replace(QLatin1String("\\|"), QStringLiteral("\x01")).section(u'|', 0, 0);
    // The \x01 character kept the place of an escaped bar while the row was cut at its bars. It
    // turns back into a bar only here, after the cut, so a cell holding `\|` yields the letter
    // "|".
    for (const QString& letter : cell.split(u','))
      letters << QString(letter).remove(u'`').replace(u'\x01', u'|').trimmed();
  }
  return letters;
}

// The 1-based line of the page that begins with `start` after its "## "
// heading, or of the heading itself when `start` is empty; 0 when none does.
int LineUnder(const QString& markdown, const QString& heading, const QString& start = {}) {
  const QStringList lines = markdown.split(u'\n');
  const qsizetype at = lines.indexOf(QStringLiteral("## ") + heading);
  // indexOf counts from 0 and gives -1 for a missing heading, so adding 1 yields both the 1-based
  // line and the 0 that stands for none.
  if (at < 0 || start.isEmpty()) return int(at) + 1;
  // The search ends at the next "## " heading, so a line that starts alike in a later section is
  // not taken for this one.
  for (qsizetype i = at + 1; i < lines.size() && !lines[i].startsWith(QLatin1String("## ")); ++i)
    if (lines[i].startsWith(start)) return int(i) + 1;
  return 0;
}

// The problems named with their page ("RECTANGLE: ...").
QStringList PageProblems(const QString& pageName, QStringList problems) {
  for (QString& p : problems) p = pageName + QStringLiteral(": ") + p;
  return problems;
}

}  // namespace

QStringList RequiredHelpPages() {
  QStringList pages;
  for (int row = 1; row <= KEYWORD_COUNT; ++row) pages << HelpPageName(QLatin1String(KeywordRow(row).Name));
  for (int row = 1; row <= FUNCTION_COUNT; ++row) pages << HelpPageName(QLatin1String(FunctionRow(row).Name));
  pages << QStringLiteral("MACRO") << QStringLiteral("ENDX") << QStringLiteral("editor");
  // A page name that comes up more than once keeps its first place, so HelpFolderProblems looks at
  // each page once.
  pages.removeDuplicates();
  return pages;
}

// Gathers the problems of all its checks instead of stopping at the first. `pages` holds the names
// a link may lead to; HelpFolderProblems passes written and pending pages together, so a link to a
// page still listed as pending is accepted.
QStringList HelpPageProblems(const QString& pageName, const QString& markdown, const QSet<QString>& pages) {
  const THelpPage page = ParseHelpPage(markdown);
  QStringList problems;
  if (page.Title.isEmpty()) problems << QStringLiteral("no \"# \" title");
  if (!HelpFamilies().contains(page.Family))
    problems << QStringLiteral("the Family: line names no family of the format: \"%1\"").arg(page.Family);
  if (page.Description.isEmpty()) problems << QStringLiteral("no description under the family line");
  // The editor's page explains the editor; it has no syntax of its own.
  if (pageName != QLatin1String("editor")) {
    problems << HeadingProblems(page.Headings);
    if (!page.Section(QStringLiteral("Syntax")).contains(u'`')) problems << QStringLiteral("no syntax line");
    const QString parameters = page.Section(QStringLiteral("Parameters"));
    if (!parameters.contains(QLatin1String("| Parameter |")) &&
        !parameters.contains(QLatin1String("This directive takes no parameters.")) &&
        !parameters.contains(QLatin1String("This function takes no parameters.")))
      problems << QStringLiteral("no parameter table and no \"takes no parameters\" sentence");
    // Examples beyond the third each show a promise of the page at work.
    const bool allChecked = std::all_of(page.Examples.begin(), page.Examples.end(),
                                        [](const THelpExample& e) { return !e.Promises.isEmpty(); });
    // The empty case needs its own test because all_of is true for an empty list. Three examples
    // pass with or without promises, four pass only when all four have them, and nine fail in
    // either case.
    if (page.Examples.isEmpty() || page.Examples.size() > kMaxCheckedExamples ||
        (page.Examples.size() > kMaxExamples && !allChecked))
      problems << QStringLiteral("%1 examples (one to three, up to %2 when each says what it gives)")
                      .arg(page.Examples.size())
                      .arg(kMaxCheckedExamples);
  }
  // Each "Gives:" paragraph is read as the list of the example above it.
  const qsizetype gives = markdown.count(QRegularExpression(QStringLiteral("(^|\n)Gives:\r?\n")));
  // The paragraphs are counted in the raw text and the lists in the parsed examples, so a "Gives:"
  // that the parser attached to no example shows up as a difference: two paragraphs and one list
  // are reported.
  const qsizetype given = std::count_if(page.Examples.begin(), page.Examples.end(),
                                        [](const THelpExample& e) { return !e.Promises.isEmpty(); });
  if (gives != given)
    problems << QStringLiteral(
                    "%1 \"Gives:\" paragraphs, but %2 lists read after examples (each follows its "
                    "example's block, with its items \"- \" after a blank line)")
                    .arg(gives)
                    .arg(given);
  for (const THelpExample& example : page.Examples) {
    // A script without the line gives -1, which is below the limit, so an example need not set its
    // cards or resolution.
    const int cards = ScriptNumber(example.Code, QStringLiteral("CARDS"));
    const int dpi = ScriptNumber(example.Code, QStringLiteral("DPI"));
    if (cards > kMaxExampleCards)
      problems << QStringLiteral("example %1 has %2 cards (at most %3)")
                      .arg(example.Number)
                      .arg(cards)
                      .arg(kMaxExampleCards);
    if (dpi > kMaxExampleDpi)
      problems << QStringLiteral("example %1 has DPI %2 (at most %3)").arg(example.Number).arg(dpi).arg(kMaxExampleDpi);
  }
  for (const QString& link : page.Links)
    if (!pages.contains(link)) problems << QStringLiteral("a link to %1.md, which is no page").arg(link);
  return PageProblems(pageName, problems);
}

// A required page must either exist as a .md file or be listed in pending.txt, but not both. After
// that each page found in the folder is checked, whether it is required or not.
QStringList HelpFolderProblems(const QString& folder) {
  const QDir dir(folder);
  QSet<QString> written;
  for (const QString& file : dir.entryList({QStringLiteral("*.md")}, QDir::Files)) written.insert(file.chopped(3));
  QSet<QString> pending;
  // The lines of pending.txt pass through HelpPageName, so they compare with the names
  // RequiredHelpPages gives.
  for (const QString& line : ReadUtf8(dir.filePath(QStringLiteral("pending.txt"))).split(u'\n'))
    if (!line.trimmed().isEmpty()) pending.insert(HelpPageName(line.trimmed()));
  QStringList problems;
  for (const QString& name : RequiredHelpPages()) {
    if (written.contains(name) && pending.contains(name))
      problems << name + QStringLiteral(": the page is written; take it out of pending.txt");
    else if (!written.contains(name) && !pending.contains(name))
      problems << name + QStringLiteral(": no page ") + name + QStringLiteral(".md and not in pending.txt");
  }
  const QSet<QString> pages = written + pending;
  QStringList names(written.begin(), written.end());
  // A QSet has no fixed order; sorting keeps the report in the same order from run to run.
  names.sort();
  for (const QString& name : names) problems << HelpPageProblems(name, ReadUtf8(dir.filePath(name + ".md")), pages);
  return problems;
}

// Compares the page with what the program itself shows: the syntax line for directives and
// functions, and the flag letters for directives only. The line numbers in the messages come from
// LineUnder, which gives 0 when the page has no such line.
QStringList HelpVocabularyProblems(const QString& pageName, const QString& markdown) {
  const TPageVocabulary vocabulary = VocabularyOfPage(pageName);
  if (vocabulary.Syntax.isEmpty()) return {};
  const THelpPage page = ParseHelpPage(markdown);
  QStringList problems;
  static const QRegularExpression code(QStringLiteral("`([^`]*)`"));
  QStringList spans;
  for (const QRegularExpressionMatch& m : code.globalMatch(page.Section(QStringLiteral("Syntax"))))
    spans << m.captured(1);
  // One code span of the section must equal the program's syntax exactly, spaces included; further
  // spans beside it do no harm.
  if (!spans.contains(vocabulary.Syntax))
    problems << QStringLiteral("line %1: the syntax line is not the program's `%2`")
                    .arg(LineUnder(markdown, QStringLiteral("Syntax"), QStringLiteral("`")))
                    .arg(vocabulary.Syntax);
  if (!vocabulary.Directive) return PageProblems(pageName, problems);
  QStringList table = FlagTableLetters(page.Section(QStringLiteral("Flags")));
  QStringList wanted = vocabulary.Letters;
  // Sorting both lists makes the order of the table's rows irrelevant. Repeats still count: a
  // letter explained twice in the table but once in the flag help is a difference.
  table.sort();
  wanted.sort();
  const QString explained = wanted.isEmpty() ? QStringLiteral("none") : wanted.join(QStringLiteral(", "));
  if (table.isEmpty() && !wanted.isEmpty())
    problems << QStringLiteral("no flag table, the directive's flag help explains %1").arg(explained);
  else if (table != wanted)
    problems << QStringLiteral("line %1: the flag table explains %2, the directive's flag help %3")
                    .arg(LineUnder(markdown, QStringLiteral("Flags")))
                    .arg(table.join(QStringLiteral(", ")), explained);
  return PageProblems(pageName, problems);
}

// A line counts when it starts like "12: " or holds one of the words anywhere, in either case and
// even inside a longer word: "failed" matches through "fail". An innocent line with such a word
// counts too, and HelpExampleProblems lets it pass only when the example promises it.
bool IsErrorLine(const QString& line) {
  // A message about a script line starts with its number.
  static const QRegularExpression numbered(QStringLiteral("^\\d+: "));
  static const QRegularExpression words(
      QStringLiteral("error|invalid|unknown|not found|unable|fail|wrong|refused|not valid|not built|warning|"
                     "aborted|you must|missing|too large|cannot|placeholder"),
      QRegularExpression::CaseInsensitiveOption);
  return numbered.match(line).hasMatch() || words.match(line).hasMatch();
}

// Runs the program on the list, then again on the scripts after the last one it gave a result for,
// until none remain. A line such as "<path> built" closes a script's log: the lines since the
// previous result belong to that script. An empty list starts no run and comes back without a
// failure.
TScriptListRun RunScriptList(const QStringList& scripts, const QStringList& switches, const QString& work) {
  using plyvane::test::RunPlyvaneWith;
  TScriptListRun out;
  const QString runtime = work + QStringLiteral("/runtime");
  // This also creates `work` itself when needed, and the list file is written there next.
  QDir().mkpath(runtime);
  // The XDG rules ask for a runtime folder that only its owner can use. Qt can print a warning
  // about other permissions, and that line would end up in a script's log.
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  static const QRegularExpression result(QStringLiteral("^<(.+)> (built|not built|not found)"));
  QStringList rest = scripts;
  while (!rest.isEmpty()) {
    QFile list(work + QStringLiteral("/list.txt"));
    if (!list.open(QIODevice::WriteOnly)) {
      out.Failure = QStringLiteral("cannot write the list of scripts");
      return out;
    }
    list.write(rest.join(u'\n').toUtf8() + '\n');
    list.close();
    const auto run = RunPlyvaneWith(QStringList{list.fileName(), QStringLiteral("/LIST")} + switches,
                                    {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                                     {QStringLiteral("XDG_RUNTIME_DIR"), runtime}},
                                    {}, work, 280000);
    // What the earlier rounds gathered stays in `out` beside the failure.
    if (run.exitCode < 0) {
      out.Failure = QStringLiteral("the program did not finish");
      return out;
    }
    QStringList lines;
    qsizetype taken = -1;
    for (const QString& line : (run.stdErr + run.stdOut).split(u'\n')) {
      const QRegularExpressionMatch m = result.match(line);
      // A line shaped like a result that names no script of this round is kept as an ordinary log
      // line.
      const qsizetype at = m.hasMatch() ? rest.indexOf(m.captured(1)) : -1;
      if (at < 0) {
        lines << line;
        continue;
      }
      // A result other than "built" also stays as the last line of the script's log, where
      // IsErrorLine recognises "not built" and "not found".
      if (m.captured(2) != QLatin1String("built")) lines << line;
      out.Logs.insert(rest[at], lines);
      if (m.captured(2) == QLatin1String("built")) out.Built.insert(rest[at]);
      lines.clear();
      taken = at;
    }
    // The lines after the last result belong to no script, so they are kept apart.
    out.Trailing << lines;
    // Without a single result the list would not get shorter, and the loop would start the same
    // run for ever.
    if (taken < 0) {
      out.Failure = QStringLiteral("the run built no script: ") + run.stdErr;
      return out;
    }
    // This relies on results coming in the list's order. With five scripts and the last result for
    // the third, `taken` is 2 and the next round gets the fourth and fifth.
    rest = rest.mid(taken + 1);
  }
  return out;
}

// Writes the examples as scripts, runs them and reports two kinds of problem: an error line that
// no promise announces, and a promise that does not hold. `examples`, when given, receives the
// number of scripts written. An entry of `knownBroken` must have the exact form "PAGE example N:
// promise" to excuse that promise.
QStringList HelpExampleProblems(const QString& folder, const QString& work, int* examples,
                                const QStringList& knownBroken) {
  QDir().mkpath(work + QStringLiteral("/media"));
  const QDir media(folder + QStringLiteral("/media"));
  for (const QString& file : media.entryList(QDir::Files)) QFile::copy(media.filePath(file), work + "/media/" + file);
  QHash<QString, QString> nameOf;  // script path -> "PAGE example N"
  QHash<QString, QStringList> promisesOf;
  QStringList scripts;
  const QDir dir(folder);
  for (const QString& file : dir.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
    const QString page = file.chopped(3);
    for (const THelpExample& example : ParseHelpPage(ReadUtf8(dir.filePath(file))).Examples) {
      const QString stem = page + u'_' + QString::number(example.Number);
      const QString sub = work + u'/' + stem;
      QDir().mkpath(sub);
      // Each example has a folder of its own, so the link lets a path such as "media/cards.csv"
      // resolve beside its script.
      QFile::link(QStringLiteral("../media"), sub + QStringLiteral("/media"));
      QFile script(sub + u'/' + stem + QStringLiteral(".voz"));
      if (!script.open(QIODevice::WriteOnly)) continue;
      script.write(example.Code.toUtf8() + '\n');
      // Promises about pages need one more line in the script, which follows the example's own
      // code; only such examples are run with something the page does not show.
      if (PromisesPages(example.Promises)) script.write(PromisePagesLine().toUtf8() + '\n');
      // The absolute path is both the line in the program's list and the key of the maps, so the
      // program must name the script by this same text for its result to be matched.
      scripts << QFileInfo(script).absoluteFilePath();
      nameOf.insert(scripts.last(), page + QStringLiteral(" example ") + QString::number(example.Number));
      promisesOf.insert(scripts.last(), example.Promises);
    }
  }
  if (examples) *examples = int(scripts.size());
  // The examples that promise something of their cards have them written;
  // the others are only built, which is quicker.
  QStringList drawn, built;
  for (const QString& script : scripts) (PromisesCards(promisesOf[script]) ? drawn : built) << script;
  // The two runs must follow one another, because both write list.txt in the same `work`. Their
  // results are then merged, and if both failed the first failure is the one kept.
  TScriptListRun run = RunScriptList(built, {QStringLiteral("/EXEC")}, work);
  const TScriptListRun pictures = RunScriptList(drawn, {QStringLiteral("/CREATEPNG")}, work);
  run.Logs.insert(pictures.Logs);
  run.Built.unite(pictures.Built);
  run.Trailing << pictures.Trailing;
  if (run.Failure.isEmpty()) run.Failure = pictures.Failure;
  QStringList problems;
  // Starts as the whole list and loses an entry whenever a page's promise matches it; what is left
  // at the end is reported as listed without need.
  QStringList unused = knownBroken;
  for (const QString& script : scripts) {
    // A script that got no result has no log to compare. When the runner gave up, its reason is
    // added as the last problem.
    if (!run.Logs.contains(script)) continue;
    const QStringList& promises = promisesOf[script];
    for (const QString& l : run.Logs.value(script))
      if (IsErrorLine(l) && !PromisedLogLine(promises, l)) problems << nameOf.value(script) + QStringLiteral(": ") + l;
    TExampleBuild build{run.Logs.value(script), QFileInfo(script).absolutePath(), QFileInfo(script).completeBaseName(),
                        run.Built.contains(script)};
    // A list run has one exit status for all its scripts, so a promise about the status needs the
    // program started again on this script alone.
    if (PromisesExitStatus(promises)) build.ExitStatus = ExitStatusAlone(script, work);
    for (const QString& promise : promises) {
      const QString named = nameOf.value(script) + QStringLiteral(": ") + promise;
      const QString broken = BrokenPromise(promise, build);
      // A broken promise that is listed passes in silence, and so does one that holds and is not
      // listed. The other two cases are problems: broken but not listed, and listed but holding
      // again, so the list cannot go stale.
      const bool known = unused.removeOne(named);
      if (!broken.isEmpty() && !known)
        problems << named + QStringLiteral(": does not hold, ") + broken;
      else if (broken.isEmpty() && known)
        problems << named + QStringLiteral(": holds now; take it off the list of known broken promises");
    }
  }
  for (const QString& l : run.Trailing)
    if (IsErrorLine(l)) problems << QStringLiteral("after the last example: ") + l;
  for (const QString& named : unused)
    problems << named + QStringLiteral(": listed as a known broken promise, but no page makes it");
  if (!run.Failure.isEmpty()) problems << run.Failure;
  return problems;
}
