#pragma once

#include <QString>

// Every file the program fetches from the network goes through these
// routines, which run the system's curl program. A transfer counts only when
// it ends with a success status: an HTTP error page is a failure, not a file.
// Whatever happens, a failed transfer leaves no target file (also none that
// existed before), and a successful one replaces the target whole.

// Address (http, https, ftp or ftps) and target file; a relative target is
// placed in the data folder. True when the target holds the answer.
bool DownloadFile(const QString& url, const QString& file);
// The same route under the names callers used for curl's own behaviour.
bool DownloadWithCurl(const QString& url, const QString& file);
bool DownloadWithCurlHere(const QString& url, const QString& file);

// A transfer that has not ended after this long is stopped and counts as failed.
constexpr int kDownloadTimeoutSeconds = 15 * 60;
constexpr int kDownloadConnectTimeoutSeconds = 30;
