#include "foundation/u_FileAssociation.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QStandardPaths>

#include "foundation/u_AppServices.h"
#include "foundation/u_DesktopFiles.h"
#include "foundation/IUiHost.h"

const char* const kScriptMimeType = "application/x-plyvane-script";
const char* const kStoreMimeType = "application/x-plyvane-store";
const char* const kDesktopFileName = "plyvane.desktop";

namespace {

constexpr int kToolTimeoutMs = 60 * 1000;

// One argument of an Exec line: quoted when it holds a character the
// desktop would read otherwise, then escaped as a string value.
QString ExecArgument(const QString& arg) {
  static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  bool quote = false;
  for (QChar c : arg) quote = quote || kReserved.contains(c);
  QString out;
  for (QChar c : arg) {
    if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\')) out += u'\\';
    if (c == u'%') out += u'%';
    out += c;
  }
  if (quote) out = u'"' + out + u'"';
  // The Exec value is itself a string: its backslashes are doubled.
  out.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
  return out;
}

bool WriteFile(const QString& path, const QString& text, TAssociationResult& result) {
  QSaveFile file(path);
  const QByteArray bytes = text.toUtf8();
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() || !file.commit()) {
    result.Error = QStringLiteral("cannot write <") + path + QStringLiteral(">: ") + file.errorString();
    return false;
  }
  result.Written.append(path);
  return true;
}

// Runs a desktop tool; an empty text when it did its work, else why not.
// `required`: a tool that is not installed is a failure too.
QString RunTool(const QString& name, const QStringList& arguments, const QString& dataHome, bool required) {
  const QString program = QStandardPaths::findExecutable(name);
  if (program.isEmpty()) {
    return required ? name + QStringLiteral(" was not found (install xdg-utils)") : QString();
  }
  TCommand command;
  command.Program = program;
  command.Arguments = arguments;
  command.HasEnvironment = true;
  command.Environment = QProcessEnvironment::systemEnvironment();
  command.Environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
  const TExecResult r = RunProgram(command, kToolTimeoutMs, true);
  if (!r.Started) return name + QStringLiteral(" could not be started");
  if (r.TimedOut) return name + QStringLiteral(" did not finish in time");
  if (r.ExitCode != 0) {
    const QString said = QString::fromLocal8Bit(r.StdErr).trimmed();
    return name + QStringLiteral(" failed (exit status ") + QString::number(r.ExitCode) + u')' +
           (said.isEmpty() ? QString() : QStringLiteral(": ") + said.left(300));
  }
  return QString();
}

}  // namespace

QString UserDataHome() {
  const QString env = qEnvironmentVariable("XDG_DATA_HOME");
  if (!env.isEmpty() && QDir::isAbsolutePath(env)) return QDir::cleanPath(env);
  return QDir::homePath() + QStringLiteral("/.local/share");
}

QString DesktopEntryText(const QString& executable) {
  // The installed entry starts the program through the PATH; a build that
  // was not installed is started by its full path.
  QStringList lines = QString::fromUtf8(kPackagedDesktopEntry).split(u'\n');
  for (QString& line : lines) {
    if (!line.startsWith(QLatin1String("Exec="))) continue;
    const qsizetype blank = line.indexOf(u' ');
    line = QStringLiteral("Exec=") + ExecArgument(executable) + (blank < 0 ? QString() : line.mid(blank));
  }
  return lines.join(u'\n');
}

QString MimeInfoText() {
  return QString::fromUtf8(kPackagedMimeInfo);
}

QString IconText() {
  return QString::fromUtf8(kPackagedIcon);
}

QString InstalledDesktopEntry(const QString& executable) {
  const QDir bin = QFileInfo(executable).absoluteDir();
  if (bin.dirName() != QLatin1String("bin")) return QString();
  const QString entry = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/applications/")) + u'/' +
                                        QLatin1String(kDesktopFileName));
  return QFileInfo(entry).isFile() ? entry : QString();
}

TAssociationResult RegisterFileAssociation(const QString& executable, const QString& dataHome) {
  TAssociationResult result;
  const QString applications = dataHome + QStringLiteral("/applications");
  const QString packages = dataHome + QStringLiteral("/mime/packages");
  const QString icons = dataHome + QStringLiteral("/icons/hicolor/scalable/apps");
  for (const QString& folder : {applications, packages, icons}) {
    if (!QDir().mkpath(folder)) {
      result.Error = QStringLiteral("cannot create the folder <") + folder + u'>';
      return result;
    }
  }
  if (!WriteFile(applications + u'/' + QLatin1String(kDesktopFileName), DesktopEntryText(executable), result) ||
      !WriteFile(packages + QStringLiteral("/plyvane.xml"), MimeInfoText(), result) ||
      !WriteFile(icons + QStringLiteral("/plyvane.svg"), IconText(), result))
    return result;
  // The caches only speed the desktop up; without their tools the files
  // still count once the desktop scans them.
  QString error =
      RunTool(QStringLiteral("update-mime-database"), {dataHome + QStringLiteral("/mime")}, dataHome, false);
  if (error.isEmpty()) error = RunTool(QStringLiteral("update-desktop-database"), {applications}, dataHome, false);
  if (error.isEmpty()) {
    error = RunTool(QStringLiteral("xdg-mime"),
                    {QStringLiteral("default"), QLatin1String(kDesktopFileName), QLatin1String(kScriptMimeType),
                     QLatin1String(kStoreMimeType)},
                    dataHome, true);
  }
  result.Error = error;
  result.Ok = error.isEmpty();
  return result;
}

void RegisterVozExtension() {
  // An installed program's own entry and MIME types already serve every
  // user; a copy in the user's folders would only shadow them.
  const QString installed = InstalledDesktopEntry(ExeFileName());
  if (!installed.isEmpty()) {
    UiHost().ShowMessage(QStringLiteral("Plyvane is installed: its desktop entry <") + installed +
                         QStringLiteral("> already opens .voz scripts and .vur stores; nothing was registered."));
    return;
  }
  const TAssociationResult r = RegisterFileAssociation(ExeFileName(), UserDataHome());
  if (r.Ok) {
    UiHost().ShowMessage(QStringLiteral("Registered .voz extension"));
  } else {
    UiHost().ShowMessage(QStringLiteral("The .voz extension was not registered: ") + r.Error, TUiMessageKind::Error);
  }
}
