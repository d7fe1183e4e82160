#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <atomic>

#include "foundation/u_TStringListD.h"

// Folders, work files and outside programs. Copies of the program running in
// parallel keep apart through the instance id ("/ID=" of the command line) in
// every work-file name.

// The data folder, with a trailing "/": "Plyvane" in $XDG_CONFIG_HOME (or
// ~/.config), created on demand; the executable's folder when it cannot be
// made. Worked out again at every call.
QString AppDataFolder();
// A private folder of this user under the system's temporary folder, with a
// trailing "/"; empty when it cannot be made safely. The first call of a
// process removes what runs that have ended left in it (their work files
// carry OwnerTag).
QString TempFolder();

// Work files that a process leaves behind when it is killed are known by
// the mark ".p<process id>." in their names: a later run removes those whose
// process has ended.
QString OwnerTag();
// Gives a finished work file `part` the mode it keeps once it takes
// `target`'s place: the mode of the file it replaces, or, for a new file,
// what the user's umask leaves of 0666, as a new file of any program gets.
// Work files are made private (0600) whatever the umask, so every output
// that is renamed into place passes here first. False when it cannot be set.
bool GiveOutputMode(const QString& part, const QString& target);
// A QTemporaryFile or QTemporaryDir template in `folder` (ending in "/"):
// the prefix, the owner tag and "XXXXXX".
QString OwnedTempTemplate(const QString& folder, const QString& prefix);
// True while a process of this id runs (another user's too); one that has
// ended but was not waited for yet is not running.
bool ProcessAlive(qint64 pid);
// True while the process that made `entry` (a file or folder whose name
// carries `pid`) may still be running: this process, or a Plyvane program of
// that number that started before the entry last changed. A number given
// again to another program, or to a Plyvane run started since, is not the
// maker's.
bool OwnerAlive(qint64 pid, const QString& entry);
// Removes the entries of `folder` (files and whole folders) whose names
// `owned` matches, with the owner's process id as its first capture, when
// the entry is this user's and its maker has ended (OwnerAlive).
void RemoveOrphanedEntries(const QString& folder, const QRegularExpression& owned);
// Removes from `folder` what builds that have ended left beside their
// outputs: hidden parts of files (".name.p<pid>.XXXXXX.part") and folders of
// cards their copies made (".plyvane-cards.p<pid>.XXXXXX"). Every build does
// this in the folders it writes into, whatever road it takes.
void RemoveOrphanedWorkFiles(const QString& folder);
// The same in the program's temporary folder `folder`: the work files of
// ended runs (".p<pid>." in their names) and their counts of copies
// ("copies-<pid>").
void RemoveOrphanedTempEntries(const QString& folder);

// SIGINT, SIGTERM and SIGHUP in a run without a window: the handler only
// notes the signal; the build stops at its next card and unwinds, its
// temporary files and parts going with their objects.
void InstallStopSignals();
// The stop signal received, or 0.
int StopSignalReceived();
// Once the run has cleaned up: ends the process by the signal received, as
// its default action would have, so that whoever started it sees how it
// ended. Returns when no signal was received.
void EndByStopSignal();
// The program's file: the path it was started under (the starter program's,
// see SetExeFileName), else the running executable's.
QString ExeFileName();
// Records the path the starter program was started under (src/launch.cpp).
void SetExeFileName(const QString& file);
QString ExeBaseName();

// True when the file lies inside the folder or one of its subfolders (".."
// steps and symbolic links of the existing part of the path resolved).
bool IsInsideFolder(const QString& file, const QString& folder);
// Whether a script's validation may write the file: always inside the
// folder; outside it when the setting allow_outside_files is on or the user
// agrees (`what` names the writer in the question). A headless run never
// agrees; the caller logs the refusal.
bool MayWriteOutsideFolder(const QString& file, const QString& folder, const QString& what);

// What this run of the program was started with, apart from its settings:
// set from the command line, never written to the configuration file.
struct TProgramRun {
  // The text of "/ID=": marks every temporary and result file of this copy;
  // empty in a copy started by the user.
  QString InstanceId;
  // "/NOPDFDIAG" clears it: no cancel dialog while a PDF is written.
  bool ShowProgressDialogs = true;
  // "/NOINISAVE": the main window does not write its own settings at exit.
  bool NoSettingsSave = false;
  // The online version check has still to run in this process (at most once).
  bool VersionCheckPending = true;
  // The cards this process has built, counted as each is drawn; the
  // settings add them to their count ("card_count") when the program ends.
  std::atomic<int> CardsBuilt{0};

  // "/[label]=value": validation starts from these labels, in order. The
  // names keep their brackets, upper-cased; a name that is not bracketed and
  // at least two characters long is left out.
  TStringList LabelOverrideNames;
  TStringList LabelOverrideValues;  // parallel to the names
  void AddLabelOverride(const QString& name, const QString& value);
  // "/(section)=value": the section turned on or off whatever the script
  // says. Names without their parentheses and values upper-cased; the last
  // value given for a section wins.
  TStringList SectionOverrideNames;
  TStringList SectionOverrideValues;  // parallel to the names
  void AddSectionOverride(const QString& name, const QString& value);
  bool IsSectionOverridden(const QString& name) const;
  bool IsSectionOn(const QString& name) const;
};
TProgramRun& ProgramRunState();

// The instance id of this copy: empty in a copy started by the user.
QString CurrentInstanceId();

// Copies of the program started by the program itself (parallel builds,
// PLYVANE, IMAGECREATE) carry how deeply they are nested in the environment,
// so scripts that run one another end after a few steps instead of starting
// copies for ever.
inline constexpr int kMaxPlyvaneNesting = 4;
// How many copies deep this process runs (0 when a person started it).
int PlyvaneNestingDepth();
// True when this process may start copies of itself (the nesting limit is
// not reached).
bool MayStartPlyvaneCopy();
// The environment of a copy started from here: this process's environment
// with the depth one higher and the off-screen platform (copies show no
// window). With `partOfBuild` the copy builds a range of a deck whose
// whole-deck outputs the starting process writes itself.
QProcessEnvironment PlyvaneCopyEnvironment(bool partOfBuild = false);
// True in a copy started to build a part of a deck.
bool IsPartBuildCopy();
// The worker threads each copy building part of a deck may use for its
// outputs: the starting process shares the free processors among its copies.
void SetPartBuildWorkers(QProcessEnvironment& env, int workers);
// In such a copy: its share (1 when not told, at most the processors).
int PartBuildWorkers();
// The folder in which each copy building part of a deck paints the pages of
// the command line's PDF that hold only its own cards (empty: none).
void SetPdfPartsFolder(QProcessEnvironment& env, const QString& folder);
// In such a copy: that folder, or empty.
QString PdfPartsFolder();
// The folder through which the copies building parts of a deck and the
// process that starts them share the pictures they encode and decode
// (empty: none).
void SetSharedPicturesFolder(QProcessEnvironment& env, const QString& folder);
// In such a copy: that folder, or empty.
QString SharedPicturesFolder();

// The name inside TempFolder, or inside AppDataFolder when there is no temporary folder.
QString TempFileName(const QString& name);
// TempFileName of prefix, instance id, "_", a random number 0..999999, the
// owner tag (without its final "."), suffix.
QString RandomTempFileName(const QString& prefix, const QString& suffix);

// Work files of the text renderers; each returns the file's name, or an empty
// text when it could not be written. The folder, when used, ends in "/".
QString SaveTempRtf(const QString& text, const QString& folder, bool useTemp);
QString SaveTempHtml(const QString& text, const QString& folder, bool useTemp, int number, bool alternative);

// Outside programs. A program always receives its arguments as a list, never
// as a command line through a shell, so blanks and quotes in file names and
// addresses stay inside their argument. Every wait has a time limit.

constexpr int kExecFailed = -1;
constexpr int kDefaultExecTimeoutMs = 10 * 60 * 1000;

struct TCommand {
  QString Program;
  QStringList Arguments;
  QString WorkFolder;        // empty: the program's current folder
  QString StdOutFile;        // empty: discarded, unless captured
  QString StdErrFile;        // empty: discarded, unless captured
  bool MergeStdErr = false;  // "2>&1": errors go where the output goes
  bool HasEnvironment = false;
  QProcessEnvironment Environment;
};

struct TExecResult {
  bool Started = false;
  bool TimedOut = false;
  bool Crashed = false;
  int ExitCode = kExecFailed;  // kExecFailed unless the program ended by itself
  QByteArray StdOut;           // captured only when asked and not sent to a file
  QByteArray StdErr;
};

// Runs the program and waits for its end (at most timeoutMs; a program that
// takes longer is killed).
TExecResult RunProgram(const TCommand& command, int timeoutMs = kDefaultExecTimeoutMs, bool capture = false);
// The program's exit code, or kExecFailed when it could not be started,
// crashed or ran past the time limit.
int ExecuteAndWait(const QString& program, const QStringList& arguments, int timeoutMs = kDefaultExecTimeoutMs,
                   const QString& workFolder = QString());
int ExecuteAndWait(const TCommand& command, int timeoutMs = kDefaultExecTimeoutMs);

// A command template of the settings ("#NAME#" placeholders, double quotes
// around arguments with blanks, "> file" and "2> file" redirections) turned
// into a command. The template is split into arguments first and the values
// are put in afterwards, so a value is never split or read as an option or a
// redirection of its own. Placeholders compare ignoring case. False when the
// template names no program.
using TPlaceholders = QList<QPair<QString, QString>>;
bool CommandFromTemplate(const QString& templ, const TPlaceholders& values, TCommand& command);
// Every "#NAME#" of the text replaced by its value, in one pass (a value that
// holds a placeholder's name stays as it is).
QString ReplacePlaceholders(const QString& text, const TPlaceholders& values);

// Opens a document or an address with the program the desktop associates with
// it, or starts a program with its arguments; returns at once.
bool ShellOpen(const QString& file, const QStringList& parameters = QStringList(), const QString& folder = QString());
// The program the desktop opens the file with, or an empty text.
QString FindExecutableFor(const QString& file);
// The same for files of an extension (".rtf").
QString ExecutableForExtension(const QString& extension);

// Ghostscript.
// The Ghostscript template of the settings for the CMYK copy of a PDF; the
// braced part applies only when a colour profile is given.
extern const char* const kDefaultGhostscriptTemplate;
// The CMYK copy's name: the PDF without its extension, "_CMYK", ".pdf".
QString GhostscriptCmykFileName(const QString& pdfFile);
// Fills the template and runs it (placeholders as in the settings dialog;
// "#STDOUT#" and "#STDERR#" are "gscript_log.txt" and "gscript_err.txt"
// beside the PDF). The copy goes to `cmykFile` when given (a temporary name
// that the caller renames into place), else to GhostscriptCmykFileName.
// Returns the exit code, kExecFailed when it did not run.
int WriteGhostscriptBatch(const QString& templ, const QString& ghostscriptPath, const QString& iccProfile,
                          const QString& pdfFile, const QString& cmykFile = QString());
// The arguments that render every page of the PDF into image files; a card
// number mark in the output name becomes the page number.
QStringList GhostscriptToImageArguments(const QString& pdfFile, const QString& outputFile, int dpi,
                                        QChar cardNumberMark);
int GhostscriptToImage(const QString& ghostscriptPath, const QString& pdfFile, const QString& outputFile, int dpi);

// The system version as the Windows code of old; every current system counts
// as the newest (9).
int WindowsVersionCode();
// Deletes the files directly inside the folder, then the folder when that left it empty.
bool DeleteFolder(const QString& folder);

// Auxiliary tools: curl is the system's program; secure connections use the
// system's libraries, so there is nothing to fetch.
bool HasCurl();
bool DownloadCurl();
inline bool HasOpenSslDlls() {
  return true;
}
inline bool DownloadOpenSslDlls() {
  return true;
}

// Platform tests.
inline bool IsWine() {
  return false;
}
// True when the file starts with a zip local file header ("PK", 3, 4).
bool IsZipFile(const QString& path);
