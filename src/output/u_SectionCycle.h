#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDeck;
class TEngine;
class TLog;
struct TScriptRun;
struct TScriptRunOptions;
enum class TScriptRunResult;

// One SECTION of a script: exclusive (O: switching it on switches the
// others off, except those marked N), not in the cycle (N), and how many
// times a cycle build builds it.
struct TSectData {
  bool NotInCycle = false;
  bool Exclusive = false;
  int Loops = 1;
};

// A section as the section pass of validation lists it, in the order found.
struct TSectionItem {
  QString Name;
  TSectData Data;
  bool On = false;
};

// The most builds a section's repeat count asks of one cycle.
inline constexpr int MaxSectionLoops = 1000;

// SECTION lines of a script.
// Whether the line is a SECTION line (a non-comment line whose text before
// the first "=" is "SECTION"); its parameters when it is.
bool IsSectionLine(const QString& line, QStringList* parameters = nullptr);
// The line written back for the section switched on or off: the keyword
// and ON/OFF in upper or lower case, the name quoted when needed, the flags
// and repeat count kept. Lines that are not SECTION lines of that name, or
// that do not have two to four parameters, come back unchanged.
QString RewriteSectionLine(const QString& line, const QString& name, bool on, bool upperCase);

// The script text of one pass of the cycle: the SECTION lines of every
// section in the cycle switched on for `current` (an index into `sections`)
// and off for the others; the lines of sections marked N stay as written.
QString SectionPassText(const QString& script, const QList<TSectionItem>& sections, int current, bool upperCase);

// The section cycle build, the one road of the sections window and of the
// command line: for each section in the cycle, in list order, a copy of the
// script with only that section on is validated and built, as many times as
// the section's repeat count says (`buildPass` gets the text and the
// repetition number, 1 for the first). The script itself is never changed,
// so the editor and the file keep what the user wrote. Returns the number
// of passes.
int RunSectionCycle(const QString& script, const QList<TSectionItem>& sections, bool upperCase,
                    const std::function<void(const QString& text, int loop)>& buildPass);

// The sections a validation of the script finds, in the order found, with
// their ON/OFF state (after the command line's section overrides). Runs the
// engine's validation with a collecting sections window in place of its own.
QList<TSectionItem> CollectSections(TEngine& engine, TDeck& deck, const QString& script);

// What a cycle build built, pass by pass, for the log: "Section <B>: 3
// cards, deck.pdf" ("(2)" after the name for a second repetition, "not
// built" for a pass that did not build), then a summary line.
class TCycleReport {
 public:
  // `cards` is -1 for a pass that did not build; `files` are what it saved.
  void AddPass(const QString& section, int loop, int cards, const QStringList& files);
  QStringList Lines() const;

 private:
  QStringList passes_;
  int built_ = 0;
  qsizetype files_ = 0;
};

// "PDF merge" after a cycle: every PDF file of `saved` (the files the
// builds reported, in order) appended into one file named after the script
// with ".pdf" ("deck.pdf" without a script name). Nothing is written when no
// page was found. The message to show when the result could not be written,
// else empty.
QString MergeCyclePdfFiles(const QString& script, const QStringList& saved);

// The command line's build of a script: the section cycle when `cycle` asks
// for it ("/CYCLEBUILD") or the script's last SECTION line carries A, else
// one build. Each pass writes what the script writes; the PDF files follow
// the sections window's "PDF merge" setting (`mergeFailed` set, the reason
// logged, when the merged file could not be written). Built when every pass
// was; the deck is left as the last pass built it, for the queued outputs.
TScriptRunResult ValidateAndBuildSections(const QString& script, const TScriptRunOptions& options, bool cycle,
                                          TLog& log, TScriptRun& run, bool& mergeFailed);
