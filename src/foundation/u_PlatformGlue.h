#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

#include "foundation/u_AppServices.h"

class TLog;

// Small services between the program and the system: the embedded browser's
// emulation mode (which this system does not have), fonts loaded for the
// running program only, and a thread that runs one outside program.

// ---- Browser emulation -------------------------------------------------------
// There is no embedded Internet Explorer and no registry here: nothing is
// stored, every read finds no value (mode 0) and every write is refused (0).
// The engines that would have needed it use the program's own HTML engines.

// The mode code of a stored emulation value: 7000 -> 1, 8888 -> 2, 9999 -> 3,
// 10001 -> 4, 11000..11999 -> 5, anything else 0.
int BrowserEmulationModeOfValue(qint64 value);
// The value a mode code stands for: 1..4 -> 7000, 8888, 9999, 10001; any
// other code but 0 -> 11001; 0 -> 0 (nothing to write).
int BrowserEmulationValueOfMode(int mode);
// Reading returns the mode code of the stored value, writing the value
// stored; 0 here, where nothing can be stored.
int BrowserEmulationMode(bool write, int mode, const QString& valueName = QString());
bool SetBrowserEmulation(int mode, const QString& valueName = QString());
int GetBrowserEmulation(const QString& valueName = QString());
bool IsIE11Mode();
// Says that the switch does not exist on this system (there is nothing to enable).
void EnableIE11Mode();
extern const char* const kNoIE11ModeMessage;

// ---- Fonts for the running program only ---------------------------------------

// Appends the full path of every ".ttf" and ".otf" file (extension in any
// case) of the folder; with `recursive` also of its subfolders. A folder that
// cannot be listed adds nothing.
void ListFontFiles(const QString& folder, QStringList& list, bool recursive);
// Adds the file's fonts for this program (not for other programs, not
// permanently); the number of font families added, 0 when the file is
// missing or not a font. Text drawing and the font checks see them at once.
int LoadFontFile(const QString& path);
// Removes the fonts a LoadFontFile of the same path added.
void UnloadFontFile(const QString& path);
// The font files of the data folder's "fonts" folder, then those directly in
// the data folder, loaded one by one with a log line each ("Font loaded <name>"
// or "ERROR: font not loaded <name>"). Returns the files loaded.
QStringList LoadAutoFonts(TLog* log);
// The first family of a font file that LoadFontFile loaded; empty otherwise.
QString LoadedFontFamily(const QString& path);

// The icon font is the loaded font file whose name starts, in any letter
// case, with this prefix.
inline constexpr char kIconFontPrefix[] = "gameicons-font";
// Among loaded font files, the first that is the icon font: its file and its
// family (the file name without extension when the family cannot be read).
// False when none is.
bool FindIconFont(const QStringList& loadedFiles, QString& family, QString& file);

// ---- Outside command thread -----------------------------------------------------

// Runs one program with its arguments (a list, never a command line for a
// shell) on a thread of its own, waiting at most the time limit for it, so
// that the user-interface thread goes on at once. Nothing runs unless both
// the program and the arguments are given. With AutoFree set the thread
// deletes itself when it ends; the owner keeps no reference after Start.
class TThreadCmd : public QThread {
 public:
  explicit TThreadCmd(QObject* parent = nullptr) : QThread(parent) {}
  void SetCmdFile(const QString& file) { cmdFile_ = file; }
  void SetCmdParameters(const QStringList& arguments) { cmdParameters_ = arguments; }
  void SetTimeLimit(int ms) { timeLimitMs_ = ms; }
  const QString& CmdFile() const { return cmdFile_; }
  const QStringList& CmdParameters() const { return cmdParameters_; }
  // Deletes itself once the program ended (the event loop must run).
  void SetAutoFree(bool on);
  // What the run gave: not started when nothing was run.
  const TExecResult& Result() const { return result_; }

 protected:
  void run() override;

 private:
  QString cmdFile_;
  QStringList cmdParameters_;
  int timeLimitMs_ = kDefaultExecTimeoutMs;
  TExecResult result_;
};
