#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TDMBase;
class TLog;

// The steps of the program's start and end that come before the first window
// and after the last one, shared by the window program and the command line.

// What a refused second copy tells the user.
extern const char* const kAlreadyRunningMessage;

// The single-instance rule, called first thing in main(), before any window
// or application object exists. When the setting "just_one" is on and
// another copy of the program holds the instance lock, the user is told
// (through `tell`, or on standard error) and the result is false: the
// program then ends with exit code 0, having written nothing. Copies started
// with "/ID=" (parallel rendering, comparisons) are never refused and never
// take the lock, since their parent waits for their files. The lock stays
// held until the process ends.
bool ProgramStartGuard(const QStringList& arguments, const std::function<void(const QString&)>& tell = {});
bool ProgramStartGuard(int argc, char** argv, const std::function<void(const QString&)>& tell = {});

// The instance lock in the user's runtime folder.
QString SingleInstanceLockFile();

// The log file: the data folder, the instance id and "Plyvane.log" joined.
QString LogFileName(const QString& instanceId);
// At the end of the program: with "writelog" on, every message since the
// start goes to the log file. True when nothing had to be written or the
// file was written.
bool SaveLogAtExit(const TLog& log, const TDMBase& dmBase);
