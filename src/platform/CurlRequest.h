#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Web-API requests through the system's curl program, beside the downloads
// of u_Download.h. The address, the form fields and the files go to curl on
// its standard input (a curl configuration text), never on its command line,
// so passwords and session ids cannot be read from the process list. Form
// fields are sent as plain strings: a value starting with "@" or "<" is text,
// never a file to read.

struct TCurlRequest {
  QString Method = QStringLiteral("GET");
  QString Url;
  QList<QPair<QString, QString>> Fields;  // multipart text fields, in order
  QList<QPair<QString, QString>> Files;   // multipart file fields: name, local file
  int TimeoutSeconds = 120;
};

struct TCurlReply {
  bool Ran = false;  // curl ran and reached the server
  int Status = 0;    // the HTTP status, 0 when there was none
  QByteArray Body;
  QString Error;  // curl's message when it failed
  int Exit = -1;  // curl's exit code (6 no such host, 7 no connection, 28 timeout); -1 when it did not run
  bool Ok() const { return Ran && Status >= 200 && Status < 300; }
};

TCurlReply RunCurlRequest(const TCurlRequest& request);

// The curl configuration text of the request (what goes to curl's standard input).
QString CurlConfigText(const TCurlRequest& request, const QString& bodyFile);
// A value written as a quoted parameter of a curl configuration text.
QString CurlConfigQuoted(const QString& value);
// The query "?k=v&k2=v2" with every key and value percent-encoded (RFC 3986
// unreserved characters stay as they are; "&", "=", "+", "#", blanks and
// everything else are encoded).
QString EncodedQuery(const QList<QPair<QString, QString>>& items);
