#include "foundation/u_FileAssociation.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QStandardPaths>

#include "foundation/u_AppServices.h"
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
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Plyvane\n"
             "GenericName=Card deck designer\n"
             "Comment=Design card decks with scripts and produce print pages, PDF and images\n"
             "Exec=") +
         ExecArgument(executable) +
         QStringLiteral(
             " %f\n"
             "Icon=plyvane\n"
             "Terminal=false\n"
             "Categories=Graphics;\n"
             "MimeType=") +
         QLatin1String(kScriptMimeType) + u';' + QLatin1String(kStoreMimeType) + QStringLiteral(";\n");
}

QString MimeInfoText() {
  return QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"application/x-plyvane-script\">\n"
      "    <comment>Plyvane script</comment>\n"
      "    <sub-class-of type=\"text/plain\"/>\n"
      "    <generic-icon name=\"plyvane\"/>\n"
      "    <glob pattern=\"*.voz\"/>\n"
      "  </mime-type>\n"
      "  <mime-type type=\"application/x-plyvane-store\">\n"
      "    <comment>Plyvane card store</comment>\n"
      "    <generic-icon name=\"plyvane\"/>\n"
      "    <glob pattern=\"*.vur\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n");
}

QString IconText() {
  // Three fanned cards.
  return QStringLiteral(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
      "  <rect x=\"8\" y=\"12\" width=\"30\" height=\"42\" rx=\"4\" fill=\"#3b6fb6\" transform=\"rotate(-14 23 "
      "33)\"/>\n"
      "  <rect x=\"17\" y=\"10\" width=\"30\" height=\"42\" rx=\"4\" fill=\"#e8a33d\"/>\n"
      "  <rect x=\"26\" y=\"12\" width=\"30\" height=\"42\" rx=\"4\" fill=\"#ffffff\" stroke=\"#333333\" "
      "stroke-width=\"2\" transform=\"rotate(14 41 33)\"/>\n"
      "  <circle cx=\"41\" cy=\"33\" r=\"7\" fill=\"#c0392b\" transform=\"rotate(14 41 33)\"/>\n"
      "</svg>\n");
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
  const TAssociationResult r = RegisterFileAssociation(ExeFileName(), UserDataHome());
  if (r.Ok) {
    UiHost().ShowMessage(QStringLiteral("Registered .voz extension"));
  } else {
    UiHost().ShowMessage(QStringLiteral("The .voz extension was not registered: ") + r.Error, TUiMessageKind::Error);
  }
}
