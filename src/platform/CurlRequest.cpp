/*
 * Runs one HTTP request through a curl child process and collects the result. RunCurlRequest turns
 * the request into configuration text with CurlConfigText, which quotes each value through
 * CurlConfigQuoted, and pipes it to curl. The response body comes back through a temporary file,
 * so standard output carries just the status code and standard error the message. EncodedQuery
 * stands apart: a caller appends its result to an address.
 */
#include "platform/CurlRequest.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include "foundation/u_AppServices.h"

QString CurlConfigQuoted(const QString& value) {
  QString out = QStringLiteral("\"");
  // A raw quote or line break would end the parameter early, and the rest would be read as further
  // options.
  for (const QChar c : value) {
    switch (c.unicode()) {
      case '\\':
        out += QStringLiteral("\\\\");
        break;
      case '"':
        out += QStringLiteral("\\\"");
        break;
      case '\n':
        out += QStringLiteral("\\n");
        break;
      case '\r':
        out += QStringLiteral("\\r");
        break;
      case '\t':
        out += QStringLiteral("\\t");
        break;
      case '\v':
        out += QStringLiteral("\\v");
        break;
      default:
        out += c;
    }
  }
  return out + QLatin1Char('"');
}

QString EncodedQuery(const QList<QPair<QString, QString>>& items) {
  QString out;
  for (const auto& [key, value] : items) {
    // Nothing has been written before the first pair, so it gets the "?"; an empty list gives an
    // empty string, not a lone "?".
    out += out.isEmpty() ? QLatin1Char('?') : QLatin1Char('&');
    out += QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=') +
           QString::fromLatin1(QUrl::toPercentEncoding(value));
  }
  return out;
}

QString CurlConfigText(const TCurlRequest& request, const QString& bodyFile) {
  QStringList lines;
  lines << QStringLiteral("request = ") + CurlConfigQuoted(request.Method.toUpper())
        << QStringLiteral("url = ") + CurlConfigQuoted(request.Url)
        << QStringLiteral("output = ") + CurlConfigQuoted(bodyFile);
  for (const auto& [name, value] : request.Fields)
    lines << QStringLiteral("form-string = ") + CurlConfigQuoted(name + QLatin1Char('=') + value);
  // The file name is quoted inside the form value so that ";" and "," in it
  // are not read as form options.
  for (const auto& [name, file] : request.Files) {
    // Two layers of quoting: a"b becomes a\"b here for the form parser, then CurlConfigQuoted
    // escapes it again for the configuration parser, which strips its own layer first.
    QString escaped = file;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    lines << QStringLiteral("form = ") + CurlConfigQuoted(name + QStringLiteral("=@\"") + escaped + QLatin1Char('"'));
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

TCurlReply RunCurlRequest(const TCurlRequest& request) {
  TCurlReply reply;
  const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
  if (curl.isEmpty()) {
    reply.Error = QStringLiteral("curl not found");
    return reply;
  }
  QTemporaryFile body(OwnedTempTemplate(TempFolder(), QStringLiteral("curl_res")) + QStringLiteral(".txt"));
  if (!body.open()) {
    reply.Error = QStringLiteral("Unable to create a temporary file");
    return reply;
  }
  // Closing keeps the file and its name for curl to write to; it is removed when body goes out of
  // scope.
  body.close();

  QProcess process;
  const QStringList arguments = {
      QStringLiteral("-q"),  // no .curlrc: only these options apply
      QStringLiteral("-s"),
      QStringLiteral("-S"),
      QStringLiteral("-g"),  // brackets in an address are not curl patterns
      QStringLiteral("--proto"),
      QStringLiteral("=http,https"),
      QStringLiteral("--connect-timeout"),
      QStringLiteral("30"),
      QStringLiteral("--max-time"),
      QString::number(request.TimeoutSeconds),
      // No "100 continue" round trip before a form's body.
      QStringLiteral("-H"),
      QStringLiteral("Expect:"),
      QStringLiteral("-w"),
      QStringLiteral("%{http_code}"),
      QStringLiteral("--config"),
      QStringLiteral("-"),
  };
  process.start(curl, arguments);
  if (!process.waitForStarted(10000)) {
    reply.Error = QStringLiteral("curl could not be started");
    return reply;
  }
  process.write(CurlConfigText(request, body.fileName()).toUtf8());
  // curl reads its configuration up to end of input, so the request starts only after this close.
  process.closeWriteChannel();
  // Thirty seconds beyond curl's own limit (120 gives 150000 ms), so curl normally reports a
  // timeout itself before it is killed.
  const int limitMs = (request.TimeoutSeconds + 30) * 1000;
  if (!process.waitForFinished(limitMs)) {
    process.kill();
    process.waitForFinished(5000);
    reply.Error = QStringLiteral("curl did not answer in time");
    return reply;
  }
  reply.Status = QString::fromLatin1(process.readAllStandardOutput()).trimmed().toInt();
  if (process.exitStatus() == QProcess::NormalExit) reply.Exit = process.exitCode();
  // An HTTP error such as 404 still counts as ran, with its body kept; Ok() tells it apart.
  reply.Ran = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && reply.Status > 0;
  if (!reply.Ran) reply.Error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
  QFile file(body.fileName());
  if (file.open(QIODevice::ReadOnly)) reply.Body = file.readAll();
  return reply;
}
