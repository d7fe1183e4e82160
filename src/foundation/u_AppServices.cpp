#include "foundation/u_AppServices.h"
#include "foundation/u_CopyBudget.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "foundation/u_DMBase.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "foundation/IUiHost.h"

namespace {

QString WithSlash(const QString& folder) {
  return folder.isEmpty() ? folder : IncludeTrailingSlash(folder);
}

// The user's configuration folder as the XDG rules give it: a relative
// $XDG_CONFIG_HOME does not count.
QString ConfigHome() {
  const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
  return QDir::homePath() + QStringLiteral("/.config");
}

bool WriteWorkFile(const QString& path, const QString& text, TTextEncoding encoding) {
  // A stale file of the same name must not be rendered when this write fails.
  QFile::remove(path);
  // A new file: its lines end with LF, as TTextFormat's do.
  TTextFormat format;
  format.encoding = encoding;
  QString body = text;
  if (!body.isEmpty() && !body.endsWith(QLatin1Char('\n'))) body += QStringLiteral("\n");
  body.replace(QStringLiteral("\r\n"), format.lineBreak());
  return WriteTextFileAtomic(path, body, format);
}

}  // namespace

QString AppDataFolder() {
  const QString folder = ConfigHome() + QStringLiteral("/Plyvane/");
  if (QDir().mkpath(folder)) return folder;
  return WithSlash(QFileInfo(ExeFileName()).absolutePath());
}

QString TempFolder() {
  const QString folder = QDir::tempPath() + QStringLiteral("/plyvane-") + QString::number(::getuid());
  QDir().mkpath(folder);
  // Shared temporary folders are writable by everyone: use the folder only
  // when it is a real folder of this user that nobody else may enter.
  struct stat st {};
  if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    return QString();
  }
  if ((st.st_mode & 077) != 0) ::chmod(QFile::encodeName(folder).constData(), 0700);
  // What killed runs left behind goes once a process, in the folder
  // TMPDIR names now.
  static QMutex swept;
  static QSet<QString> sweptFolders;
  {
    QMutexLocker hold(&swept);
    if (!sweptFolders.contains(folder)) {
      sweptFolders.insert(folder);
      RemoveOrphanedTempEntries(folder);
    }
  }
  return folder + QLatin1Char('/');
}

void RemoveOrphanedTempEntries(const QString& folder) {
  static const QRegularExpression owned(QStringLiteral("\\.p(\\d+)\\."));
  // The count of copies a build started, named after the build's process.
  static const QRegularExpression copies(QStringLiteral("^copies-(\\d+)$"));
  RemoveOrphanedEntries(folder, owned);
  RemoveOrphanedEntries(folder, copies);
}

void RemoveOrphanedWorkFiles(const QString& folder) {
  // ".name.p<pid>.XXXXXX" (a folder of cards a build's copies made), with
  // ".part" (an output being written) and the ending of a step of its own
  // (".part.jpeg": the PDF with its pictures put in).
  static const QRegularExpression owned(
      QStringLiteral("^\\..+\\.p(\\d+)\\.[A-Za-z0-9]{6}(\\.part(\\.[A-Za-z0-9]+)?)?$"));
  RemoveOrphanedEntries(folder, owned);
}

QString OwnerTag() {
  return QStringLiteral(".p") + QString::number(::getpid()) + u'.';
}

namespace {

// The process's umask. /proc says it without changing it: umask() alone
// would set it, for a moment, under the other threads' new files too.
mode_t CurrentUmask() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
      if (!line.startsWith("Umask:")) continue;
      bool ok = false;
      const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
      if (ok) return mode_t(mask & 0777);
    }
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

}  // namespace

bool GiveOutputMode(const QString& part, const QString& target) {
  struct stat replaced {};
  const mode_t mode = ::stat(QFile::encodeName(target).constData(), &replaced) == 0 ? (replaced.st_mode & 07777)
                                                                                    : (0666 & ~CurrentUmask());
  return ::chmod(QFile::encodeName(part).constData(), mode) == 0;
}

QString OwnedTempTemplate(const QString& folder, const QString& prefix) {
  return folder + prefix + OwnerTag() + QStringLiteral("XXXXXX");
}

bool ProcessAlive(qint64 pid) {
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  if (::kill(pid_t(pid), 0) != 0 && errno != EPERM) return false;
  // A killed process that its parent has not waited for yet still answers
  // signals, but it has ended: its state is Z (or X while it goes).
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.read(4096);
  const qsizetype close = line.lastIndexOf(')');
  const char state = close >= 0 && close + 2 < line.size() ? line[close + 2] : 'R';
  return state != 'Z' && state != 'X';
}

namespace {

// When the process started, in seconds since the epoch; -1 when unknown.
qint64 ProcessStartTime(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  // The name in brackets may hold blanks: the fields count from its end.
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(')');
  if (close < 0) return -1;
  const QList<QByteArray> fields = line.mid(close + 2).split(' ');
  // Field 22 of the line, the start in clock ticks after the boot, is the
  // 20th after the name.
  bool ok = false;
  const qint64 ticks = fields.size() > 19 ? fields[19].toLongLong(&ok) : 0;
  if (!ok) return -1;
  QFile system(QStringLiteral("/proc/stat"));
  if (!system.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& row : system.readAll().split('\n')) {
    if (!row.startsWith("btime ")) continue;
    const qint64 boot = row.mid(6).trimmed().toLongLong(&ok);
    return ok ? boot + ticks / std::max(1L, ::sysconf(_SC_CLK_TCK)) : -1;
  }
  return -1;
}

// False when the process is no program of Plyvane's (its program file is
// known and named otherwise); true when it is one or cannot be told. The
// project's tests, benchmarks and fuzz targets run the same code and make
// the same work files.
bool IsPlyvaneProcess(qint64 pid) {
  const QString program = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
  if (program.isEmpty()) return true;
  QString name = QFileInfo(program).fileName();
  name.remove(QStringLiteral(" (deleted)"));
  if (name == ExeBaseName()) return true;
  for (const char* prefix : {"plyvane", "tests_", "bench_", "fuzz_"})
    if (LowerCase(name).startsWith(QLatin1String(prefix))) return true;
  return false;
}

}  // namespace

bool OwnerAlive(qint64 pid, const QString& entry) {
  if (pid == ::getpid()) return true;
  if (!ProcessAlive(pid)) return false;
  if (!IsPlyvaneProcess(pid)) return false;
  // A process that started after the entry last changed did not make it:
  // its number was given again after the maker ended.
  struct stat st {};
  const qint64 started = ProcessStartTime(pid);
  if (started >= 0 && ::lstat(QFile::encodeName(entry).constData(), &st) == 0 && started > qint64(st.st_mtime) + 1)
    return false;
  return true;
}

void RemoveOrphanedEntries(const QString& folder, const QRegularExpression& owned) {
  if (folder.isEmpty()) return;
  QDir dir(folder);
  const QStringList names =
      dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    const QRegularExpressionMatch m = owned.match(name);
    if (!m.hasMatch()) continue;
    bool number = false;
    const qint64 pid = m.captured(1).toLongLong(&number);
    const QString path = dir.filePath(name);
    if (!number || OwnerAlive(pid, path)) continue;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || st.st_uid != ::getuid()) continue;
    if (S_ISDIR(st.st_mode))
      QDir(path).removeRecursively();
    else
      QFile::remove(path);
  }
}

namespace {

volatile sig_atomic_t stopSignal = 0;

extern "C" void NoteStopSignal(int signal) {
  stopSignal = signal;
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal ignored by whoever started the run (nohup, a background job)
    // stays ignored.
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

int StopSignalReceived() {
  return stopSignal;
}

void EndByStopSignal() {
  const int signal = stopSignal;
  if (signal == 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
}

namespace {
QString& StartedProgramFile() {
  static QString file;
  return file;
}
}  // namespace

void SetExeFileName(const QString& file) {
  StartedProgramFile() = file;
}

QString ExeFileName() {
  if (!StartedProgramFile().isEmpty()) return StartedProgramFile();
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString ExeBaseName() {
  return QFileInfo(ExeFileName()).fileName();
}

void TProgramRun::AddLabelOverride(const QString& name, const QString& value) {
  if (name.size() < 2 || !name.startsWith(QLatin1Char('[')) || !name.endsWith(QLatin1Char(']'))) return;
  LabelOverrideNames.Add(UpperCase(name));
  LabelOverrideValues.Add(value);
}

void TProgramRun::AddSectionOverride(const QString& name, const QString& value) {
  if (name.size() < 2 || !name.startsWith(QLatin1Char('(')) || !name.endsWith(QLatin1Char(')'))) return;
  const QString key = UpperCase(name.mid(1, name.size() - 2));
  const int i = SectionOverrideNames.IndexOf(key);
  if (i < 0) {
    SectionOverrideNames.Add(key);
    SectionOverrideValues.Add(UpperCase(value));
  } else {
    SectionOverrideValues.Put(i, UpperCase(value));
  }
}

bool TProgramRun::IsSectionOverridden(const QString& name) const {
  return SectionOverrideNames.IndexOf(UpperCase(name)) >= 0;
}

bool TProgramRun::IsSectionOn(const QString& name) const {
  const int i = SectionOverrideNames.IndexOf(UpperCase(name));
  return i >= 0 && SectionOverrideValues[i] == QLatin1String("ON");
}

TProgramRun& ProgramRunState() {
  static TProgramRun run;
  return run;
}

QString CurrentInstanceId() {
  return ProgramRunState().InstanceId;
}

namespace {
// The path with the longest existing part resolved through symbolic links.
QString ResolvedPath(const QString& path) {
  QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QString rest;
  while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
    const QFileInfo info(existing);
    rest = rest.isEmpty() ? info.fileName() : info.fileName() + u'/' + rest;
    const QString parent = info.path();
    if (parent == existing) break;
    existing = parent;
  }
  const QString canonical = QFileInfo(existing).canonicalFilePath();
  const QString base = canonical.isEmpty() ? existing : canonical;
  return rest.isEmpty() ? base : QDir::cleanPath(base + u'/' + rest);
}
}  // namespace

bool IsInsideFolder(const QString& file, const QString& folder) {
  if (file.isEmpty() || folder.isEmpty()) return false;
  QString root = ResolvedPath(folder);
  if (!root.endsWith(u'/')) root += u'/';
  return ResolvedPath(file).startsWith(root);
}

bool MayWriteOutsideFolder(const QString& file, const QString& folder, const QString& what) {
  if (IsInsideFolder(file, folder) || DMBase().AllowOutsideFiles) return true;
  return UiHost().AskYesNo(what + QStringLiteral(" wants to write <") + QDir::toNativeSeparators(file) +
                           QStringLiteral("> outside the folder of the script. Do you allow it?"));
}

namespace {
const char kNestingVariable[] = "PLYVANE_NESTING";
const char kPartBuildVariable[] = "PLYVANE_PART_BUILD";
const char kCopyBudgetVariable[] = "PLYVANE_COPY_BUDGET";
const char kPartWorkersVariable[] = "PLYVANE_PART_WORKERS";
const char kPdfPartsVariable[] = "PLYVANE_PDF_PARTS";
const char kSharedPicturesVariable[] = "PLYVANE_SHARED_PICTURES";

// The budget file of this run: the one a parent passed down, else one of this
// process's own, removed when the process ends.
class TCopyBudget {
 public:
  TCopyBudget() {
    file_ = qEnvironmentVariable(kCopyBudgetVariable);
    if (!file_.isEmpty()) return;
    file_ = TempFileName(QStringLiteral("copies-") + QString::number(::getpid()));
    owned_ = true;
    // A file left by an earlier process of the same number counts nothing.
    QFile::remove(file_);
  }
  ~TCopyBudget() {
    if (owned_) QFile::remove(file_);
  }
  const QString& File() const { return file_; }
  void Reset() {
    if (owned_) QFile::remove(file_);
  }

 private:
  QString file_;
  bool owned_ = false;
};

TCopyBudget& CopyBudget() {
  static TCopyBudget budget;
  return budget;
}

// Adds `count` to the copies counted in the file, under a lock shared by
// every copy of the tree; false (nothing added) past the budget.
bool TakeFromBudget(const QString& file, int count) {
  const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool taken = false;
  if (::flock(fd, LOCK_EX) == 0) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    const int used = n > 0 ? std::max(0, std::atoi(text)) : 0;
    if (count >= 0 && used <= MaxProgramCopies - count) {
      const QByteArray next = QByteArray::number(used + count);
      taken = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, next.constData(), size_t(next.size()), 0) == next.size();
    }
    ::flock(fd, LOCK_UN);
  }
  ::close(fd);
  return taken;
}
}  // namespace

int PlyvaneNestingDepth() {
  bool ok = false;
  const int depth = qEnvironmentVariableIntValue(kNestingVariable, &ok);
  return ok ? std::max(depth, 0) : 0;
}

bool MayStartPlyvaneCopy() {
  return PlyvaneNestingDepth() < kMaxPlyvaneNesting;
}

bool TakePlyvaneCopies(int count) {
  return TakeFromBudget(CopyBudget().File(), count);
}

void ResetPlyvaneCopies() {
  CopyBudget().Reset();
}

void EndWithThisProcess(QProcess& process) {
  const pid_t parent = ::getpid();
  process.setChildProcessModifier([parent]() {
    // Only async-signal-safe calls between fork and exec.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have ended before the line above took effect.
    if (::getppid() != parent) ::_exit(1);
  });
}

QProcessEnvironment PlyvaneCopyEnvironment(bool partOfBuild) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kNestingVariable), QString::number(PlyvaneNestingDepth() + 1));
  env.insert(QString::fromLatin1(kCopyBudgetVariable), CopyBudget().File());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // Only the process that starts a copy says where it paints.
  env.remove(QString::fromLatin1(kPdfPartsVariable));
  env.remove(QString::fromLatin1(kSharedPicturesVariable));
  if (partOfBuild)
    env.insert(QString::fromLatin1(kPartBuildVariable), QStringLiteral("1"));
  else
    env.remove(QString::fromLatin1(kPartBuildVariable));
  return env;
}

bool IsPartBuildCopy() {
  return qEnvironmentVariableIntValue(kPartBuildVariable) == 1 && !CurrentInstanceId().isEmpty();
}

void SetPartBuildWorkers(QProcessEnvironment& env, int workers) {
  env.insert(QString::fromLatin1(kPartWorkersVariable), QString::number(std::max(workers, 1)));
}

int PartBuildWorkers() {
  return std::clamp(qEnvironmentVariableIntValue(kPartWorkersVariable), 1, std::max(1, QThread::idealThreadCount()));
}

namespace {

// A folder a copy building part of a deck is told of (none when empty), and
// what the copy reads of it.
void SetCopyFolder(QProcessEnvironment& env, const char* variable, const QString& folder) {
  if (folder.isEmpty())
    env.remove(QString::fromLatin1(variable));
  else
    env.insert(QString::fromLatin1(variable), folder);
}

QString CopyFolder(const char* variable) {
  return IsPartBuildCopy() ? qEnvironmentVariable(variable) : QString();
}

}  // namespace

void SetPdfPartsFolder(QProcessEnvironment& env, const QString& folder) {
  SetCopyFolder(env, kPdfPartsVariable, folder);
}

QString PdfPartsFolder() { return CopyFolder(kPdfPartsVariable); }

void SetSharedPicturesFolder(QProcessEnvironment& env, const QString& folder) {
  SetCopyFolder(env, kSharedPicturesVariable, folder);
}

QString SharedPicturesFolder() { return CopyFolder(kSharedPicturesVariable); }

QString TempFileName(const QString& name) {
  const QString folder = TempFolder();
  return (folder.isEmpty() ? AppDataFolder() : folder) + name;
}

QString RandomTempFileName(const QString& prefix, const QString& suffix) {
  // Not the program's seeded generator: a deck's random choices must not
  // depend on how many work files were named before them.
  const quint32 n = QRandomGenerator::global()->bounded(1000000u);
  return TempFileName(prefix + CurrentInstanceId() + QLatin1Char('_') + QString::number(n) + OwnerTag().chopped(1) +
                      suffix);
}

QString SaveTempRtf(const QString& text, const QString& folder, bool useTemp) {
  const QString path = (useTemp || folder.isEmpty())
                           ? RandomTempFileName(QStringLiteral("temp"), QStringLiteral(".rtf"))
                           : WithSlash(folder) + QStringLiteral("temp") + CurrentInstanceId() + QStringLiteral(".rtf");
  return WriteWorkFile(path, text, TTextEncoding::Windows1252) ? path : QString();
}

QString SaveTempHtml(const QString& text, const QString& folder, bool useTemp, int number, bool alternative) {
  const QString name = (alternative ? QStringLiteral("tmpa") : QStringLiteral("temp")) + CurrentInstanceId() +
                       QLatin1Char('_') + TimeStamp() + QLatin1Char('_') +
                       QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0')) + QStringLiteral(".html");
  const QString path = (useTemp || folder.isEmpty()) ? TempFileName(name) : WithSlash(folder) + name;
  return WriteWorkFile(path, text, TTextEncoding::Utf8) ? path : QString();
}

TExecResult RunProgram(const TCommand& command, int timeoutMs, bool capture) {
  TExecResult result;
  if (command.Program.isEmpty()) return result;
  QProcess p;
  p.setProgram(command.Program);
  p.setArguments(command.Arguments);
  if (!command.WorkFolder.isEmpty()) p.setWorkingDirectory(command.WorkFolder);
  if (command.HasEnvironment) p.setProcessEnvironment(command.Environment);
  // Nobody types into an outside program: it must not wait for input.
  p.setStandardInputFile(QProcess::nullDevice());
  EndWithThisProcess(p);
  if (command.MergeStdErr) p.setProcessChannelMode(QProcess::MergedChannels);
  if (!command.StdOutFile.isEmpty()) {
    p.setStandardOutputFile(command.StdOutFile);
  } else if (!capture) {
    p.setStandardOutputFile(QProcess::nullDevice());
  }
  if (!command.MergeStdErr) {
    if (!command.StdErrFile.isEmpty()) {
      p.setStandardErrorFile(command.StdErrFile);
    } else if (!capture) {
      p.setStandardErrorFile(QProcess::nullDevice());
    }
  }
  p.start();
  if (!p.waitForStarted(30000)) {
    p.kill();
    p.waitForFinished(5000);
    return result;
  }
  result.Started = true;
  if (!p.waitForFinished(timeoutMs < 0 ? kDefaultExecTimeoutMs : timeoutMs)) {
    result.TimedOut = true;
    p.kill();
    p.waitForFinished(5000);
    return result;
  }
  if (capture) {
    result.StdOut = p.readAllStandardOutput();
    result.StdErr = p.readAllStandardError();
  }
  if (p.exitStatus() != QProcess::NormalExit) {
    result.Crashed = true;
    return result;
  }
  result.ExitCode = p.exitCode();
  return result;
}

int ExecuteAndWait(const QString& program, const QStringList& arguments, int timeoutMs, const QString& workFolder) {
  TCommand command;
  command.Program = program;
  command.Arguments = arguments;
  command.WorkFolder = workFolder;
  return ExecuteAndWait(command, timeoutMs);
}

int ExecuteAndWait(const TCommand& command, int timeoutMs) {
  return RunProgram(command, timeoutMs).ExitCode;
}

QString ReplacePlaceholders(const QString& text, const TPlaceholders& values) {
  QString out;
  qsizetype i = 0;
  while (i < text.size()) {
    bool matched = false;
    for (const auto& kv : values) {
      const QString& name = kv.first;
      if (!name.isEmpty() && CompareText(text.mid(i, name.size()), name) == 0) {
        out += kv.second;
        i += name.size();
        matched = true;
        break;
      }
    }
    if (!matched) out += text[i++];
  }
  return out;
}

bool CommandFromTemplate(const QString& templ, const TPlaceholders& values, TCommand& command) {
  command = TCommand();
  const QStringList tokens = QProcess::splitCommand(templ);
  QString* pendingTarget = nullptr;
  bool first = true;
  for (const QString& token : tokens) {
    if (pendingTarget) {
      *pendingTarget = ReplacePlaceholders(token, values);
      pendingTarget = nullptr;
      continue;
    }
    // Redirections of the template (never of a value, which is put in only afterwards).
    if (token == QLatin1String("2>&1")) {
      command.MergeStdErr = true;
      continue;
    }
    QString* target = nullptr;
    QString rest;
    if (token.startsWith(QLatin1String("2>"))) {
      target = &command.StdErrFile;
      rest = token.mid(2);
    } else if (token.startsWith(QLatin1String("1>"))) {
      target = &command.StdOutFile;
      rest = token.mid(2);
    } else if (token.startsWith(QLatin1Char('>'))) {
      target = &command.StdOutFile;
      rest = token.mid(1);
    }
    if (target) {
      if (rest.isEmpty()) {
        pendingTarget = target;
      } else {
        *target = ReplacePlaceholders(rest, values);
      }
      continue;
    }
    const QString arg = ReplacePlaceholders(token, values);
    if (first) {
      command.Program = arg;
      first = false;
    } else {
      command.Arguments.append(arg);
    }
  }
  return !command.Program.isEmpty();
}

bool ShellOpen(const QString& file, const QStringList& parameters, const QString& folder) {
  if (file.isEmpty()) return false;
  const QFileInfo info(QDir(folder.isEmpty() ? QDir::currentPath() : folder), file);
  const bool isProgram = info.exists() && info.isFile() && info.isExecutable();
  if (!parameters.isEmpty() || isProgram) {
    return QProcess::startDetached(isProgram ? info.absoluteFilePath() : file, parameters, folder);
  }
  const QUrl url = info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl::fromUserInput(file);
  return QDesktopServices::openUrl(url);
}

namespace {

// The program of the desktop's default application for a type of files.
QString ExecutableForMimeType(const QString& mimeType) {
  if (mimeType.isEmpty()) return QString();
  const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (xdgMime.isEmpty()) return QString();
  TCommand query;
  query.Program = xdgMime;
  query.Arguments = {QStringLiteral("query"), QStringLiteral("default"), mimeType};
  const TExecResult answer = RunProgram(query, 10000, true);
  if (answer.ExitCode != 0) return QString();
  const QString desktopId = QString::fromUtf8(answer.StdOut).trimmed();
  if (desktopId.isEmpty()) return QString();
  const QString desktopFile = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
  if (desktopFile.isEmpty()) return QString();
  QString text;
  if (!ReadTextFile(desktopFile, text)) return QString();
  QString exec;
  if (!TIniText(text).Find(QStringLiteral("Desktop Entry"), QStringLiteral("Exec"), exec)) return QString();
  const QStringList parts = QProcess::splitCommand(exec);
  if (parts.isEmpty()) return QString();
  const QString program = QStandardPaths::findExecutable(parts.first());
  return program.isEmpty() && QFileInfo(parts.first()).isExecutable() ? parts.first() : program;
}

}  // namespace

QString FindExecutableFor(const QString& file) {
  if (file.isEmpty()) return QString();
  return ExecutableForMimeType(QMimeDatabase().mimeTypeForFile(file).name());
}

QString ExecutableForExtension(const QString& extension) {
  QString ext = extension;
  if (!ext.startsWith(QLatin1Char('.'))) ext.prepend(QLatin1Char('.'));
  const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("file") + ext, QMimeDatabase::MatchExtension);
  if (type.isDefault()) return QString();
  return ExecutableForMimeType(type.name());
}

const char* const kDefaultGhostscriptTemplate =
    "\"#GSCRIPT#\" -dSAFER -dBATCH -dNOPAUSE -dNOCACHE -sDEVICE=pdfwrite -dPDFSETTINGS=/printer "
    "-dEncodeColorImages=false -dEncodeGrayImages=false -dEncodeMonoImages=false "
    "-sColorConversionStrategy=CMYK -dProcessColorModel=/DeviceCMYK "
    "{-I#ICC_PATH# -sProofProfile=\"#ICC_PROFILE#\"} -sOutputFile=\"#PDF_CMYK#\" \"#PDF_RGB#\" "
    "> \"#STDOUT#\" 2> \"#STDERR#\"";

QString GhostscriptCmykFileName(const QString& pdfFile) {
  return ChangeFileExt(pdfFile, QString()) + QStringLiteral("_CMYK.pdf");
}

int WriteGhostscriptBatch(const QString& templ, const QString& ghostscriptPath, const QString& iccProfile,
                          const QString& pdfFile, const QString& cmykFile) {
  // The braced part holds what applies to a colour profile only. It is
  // settled on the template itself, before any value is put in, so braces in
  // a file name are never taken for it.
  QString t = templ;
  if (!iccProfile.isEmpty()) {
    t.remove(QLatin1Char('{'));
    t.remove(QLatin1Char('}'));
  } else {
    const qsizetype open = t.indexOf(QLatin1Char('{'));
    const qsizetype close = t.indexOf(QLatin1Char('}'));
    if (open >= 0 && close > open) t.remove(open, close - open + 1);
  }
  const QString pdfFolder = ExtractFilePath(pdfFile);
  const TPlaceholders values = {
      {QStringLiteral("#GSCRIPT#"), ghostscriptPath},
      {QStringLiteral("#ICC_PATH#"), ExtractFilePath(iccProfile)},
      {QStringLiteral("#ICC_PROFILE#"), iccProfile},
      {QStringLiteral("#PDF_CMYK#"), cmykFile.isEmpty() ? GhostscriptCmykFileName(pdfFile) : cmykFile},
      {QStringLiteral("#PDF_RGB#"), pdfFile},
      {QStringLiteral("#STDOUT#"), pdfFolder + QStringLiteral("gscript_log.txt")},
      {QStringLiteral("#STDERR#"), pdfFolder + QStringLiteral("gscript_err.txt")},
  };
  TCommand command;
  if (!CommandFromTemplate(t, values, command)) return kExecFailed;
  return ExecuteAndWait(command);
}

QStringList GhostscriptToImageArguments(const QString& pdfFile, const QString& outputFile, int dpi,
                                        QChar cardNumberMark) {
  const QString ext = LowerCase(ExtractFileExt(outputFile));
  QString device = QStringLiteral("png16m");
  if (ext == QLatin1String(".bmp")) {
    device = QStringLiteral("bmp16m");
  } else if (ext == QLatin1String(".jpeg")) {
    device = QStringLiteral("jpeg");
  } else if (ext == QLatin1String(".tiff")) {
    device = QStringLiteral("tiff24nc");
  }
  // Ghostscript reads "%" in the output name as a format: a literal one is
  // doubled before the card number mark becomes the page number.
  QString pattern = QFileInfo(outputFile).absoluteFilePath();
  pattern.replace(QLatin1Char('%'), QStringLiteral("%%"));
  if (!cardNumberMark.isNull()) pattern.replace(cardNumberMark, QStringLiteral("%d"));
  // An absolute name never starts with "-", so it is never read as an option.
  return {QStringLiteral("-dSAFER"),
          QStringLiteral("-dBATCH"),
          QStringLiteral("-dNOPAUSE"),
          QStringLiteral("-r") + QString::number(dpi),
          QStringLiteral("-sDEVICE=") + device,
          QStringLiteral("-sOutputFile=") + pattern,
          QFileInfo(pdfFile).absoluteFilePath()};
}

int GhostscriptToImage(const QString& ghostscriptPath, const QString& pdfFile, const QString& outputFile, int dpi) {
  return ExecuteAndWait(ghostscriptPath,
                        GhostscriptToImageArguments(pdfFile, outputFile, dpi, DMBase().CardNumberMark));
}

int WindowsVersionCode() {
  return 9;
}

bool DeleteFolder(const QString& folder) {
  QDir dir(folder);
  if (folder.isEmpty() || !dir.exists()) return false;
  const QFileInfoList entries =
      dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& e : entries) {
    // A link is removed as a link, never followed into what it points at.
    if (e.isSymLink() || !e.isDir()) QFile::remove(e.absoluteFilePath());
  }
  return QDir().rmdir(dir.absolutePath());
}

bool HasCurl() {
  return !QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty();
}

bool DownloadCurl() {
  return HasCurl();
}

bool IsZipFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = f.read(4);
  return head == QByteArray("PK\x03\x04", 4);
}
