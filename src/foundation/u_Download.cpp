#include "foundation/u_Download.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cstdio>

#include "foundation/u_AppServices.h"
#include "foundation/u_Paths.h"

namespace {

QString TargetPath(const QString& file) {
  const QString name = NormalizeSeparators(file);
  return QDir::isAbsolutePath(name) ? name : AppDataFolder() + name;
}

}  // namespace

bool DownloadFile(const QString& url, const QString& file) {
  if (url.trimmed().isEmpty() || file.isEmpty()) return false;
  const QString target = TargetPath(file);
  // A failed transfer must not leave an earlier file that looks like its result.
  QFile::remove(target);
  const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
  if (curl.isEmpty()) return false;

  // The answer goes to a file of its own beside the target and becomes the
  // target only when the transfer succeeded, so no partial file is left.
  const QString part = target + QStringLiteral(".") +
                       QString::number(QRandomGenerator::global()->bounded(1000000000u)) + QStringLiteral(".part");
  TCommand command;
  command.Program = curl;
  command.Arguments = {
      QStringLiteral("-q"),  // ignore any .curlrc: only these options apply
      QStringLiteral("-f"),  // an HTTP error status is a failure
      QStringLiteral("-L"),  // follow redirections
      QStringLiteral("-s"),
      QStringLiteral("-S"),
      QStringLiteral("-g"),  // brackets and braces in an address are not curl patterns
      QStringLiteral("--proto"),
      QStringLiteral("=http,https,ftp,ftps"),
      QStringLiteral("--proto-redir"),
      QStringLiteral("=http,https,ftp,ftps"),
      QStringLiteral("--connect-timeout"),
      QString::number(kDownloadConnectTimeoutSeconds),
      QStringLiteral("--max-time"),
      QString::number(kDownloadTimeoutSeconds),
      QStringLiteral("-A"),
      ExeBaseName().isEmpty() ? QStringLiteral("Plyvane") : ExeBaseName(),
      QStringLiteral("-w"),
      QStringLiteral("%{scheme} %{response_code}"),
      QStringLiteral("-o"),
      part,
      QStringLiteral("--url"),
      url.trimmed(),
  };
  const TExecResult run = RunProgram(command, (kDownloadTimeoutSeconds + 60) * 1000, true);

  // curl answers "-f" only for statuses from 400 on; any other final status
  // that is not 2xx (a redirection without a target, say) is no file either.
  bool ok = run.ExitCode == 0;
  if (ok) {
    const QStringList w = QString::fromLatin1(run.StdOut).trimmed().split(QLatin1Char(' '));
    const QString scheme = w.value(0).toUpper();
    const int status = w.value(1).toInt();
    if (scheme.startsWith(QLatin1String("HTTP"))) ok = status >= 200 && status < 300;
  }
  if (!ok) {
    QFile::remove(part);
    return false;
  }
  // An empty answer creates no file in curl; it is still a valid, empty file.
  if (!QFileInfo::exists(part)) {
    QFile empty(part);
    if (!empty.open(QIODevice::WriteOnly)) return false;
  }
  // rename() replaces the old file in one step; removing it first would lose
  // it when the rename fails.
  if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
    QFile::remove(part);
    return false;
  }
  return true;
}

bool DownloadWithCurl(const QString& url, const QString& file) {
  return DownloadFile(url, file);
}

bool DownloadWithCurlHere(const QString& url, const QString& file) {
  return DownloadFile(url, file);
}
