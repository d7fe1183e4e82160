#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The checks of the help pages in docs/help/: every keyword has a complete
// page or is listed in pending.txt, and every example builds. Each returns
// its problems as readable lines ("RECTANGLE: no Family: line"), empty when
// all is well.

// The page every directive and function needs, plus "MACRO", "ENDX" and
// "editor", by page name ("UNITX" for UNIT).
QStringList RequiredHelpPages();

// The problems of one written page: the headings of the page format in
// order, a family of the format, a description, a syntax line, a parameter
// table (or the no-parameters sentence), one to three cheap examples, links
// to pages in `pages` (written or pending) only.
QStringList HelpPageProblems(const QString& pageName, const QString& markdown, const QSet<QString>& pages);

// The problems of a pages folder: a required page neither written nor
// pending, a pending page already written, and the problems of every page.
QStringList HelpFolderProblems(const QString& folder);

// The problems of a written page against the vocabulary, each named with the
// page and the line to mend ("RECTANGLE: line 9: ..."): a directive's or
// function's page shows the program's syntax line word for word, and a
// directive's flag table explains the letters of its flag help, each once.
QStringList HelpVocabularyProblems(const QString& pageName, const QString& markdown);

// A line of the program's log that reports a fault (a script line's message,
// an error, a warning, a missing file, a failed output).
bool IsErrorLine(const QString& line);

// Validates and builds every example of every page of the folder in one
// run of the program ("/LIST /CREATEPNG"; a list stops at a script that does
// not build, so the run goes on after it), and checks what each example's
// "Gives:" list promises (PagePromises.h). Each error line the example does
// not promise is named with its page and example ("RECTANGLE example 2: 4:
// Invalid color <#12>"), and so is each promise that does not hold, with what
// was found ("LINKSORT example 1: 3 cards: does not hold, 4 written").
// `knownBroken` names promises that fail because the program breaks them
// ("LINKSORT example 1: 3 cards"): they are not problems, but one that holds,
// or that no page makes, is. `work` is a scratch folder. `examples` receives
// the number of examples run.
QStringList HelpExampleProblems(const QString& folder, const QString& work, int* examples = nullptr,
                                const QStringList& knownBroken = {});

// One run of the program over a list of scripts ("/LIST" and the switches),
// going on after a script that does not build. Logs: the lines each script
// logged, by its path (a script that did not build ends with its
// "<path> not built" line); Built: the scripts that built; Trailing: the lines
// after the last script; Failure: why the run stopped early, empty when it
// did not.
struct TScriptListRun {
  QHash<QString, QStringList> Logs;
  QSet<QString> Built;
  QStringList Trailing;
  QString Failure;
};
TScriptListRun RunScriptList(const QStringList& scripts, const QStringList& switches, const QString& work);
