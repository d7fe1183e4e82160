#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Every file that comes from outside the program (a script, an included
// script, linked data, an HTML, RTF or PDF page) is read through these two
// helpers: only a regular file is opened, since a pipe blocks the reader for
// ever and a device such as /dev/zero never ends, and only up to its reader's
// bound (u_Limits.h), so that a huge file is refused before it fills memory.

// Why the file cannot be read, as a short text ("not a regular file",
// "larger than 67108864 bytes", the system's reason it cannot be opened);
// empty when it can. For readers that open the file themselves (libzip,
// libfreexl, libqpdf).
QString OutsideFileProblem(const QString& path, qint64 maxBytes);

// The whole file's bytes; false with the reason in `error` when the file is
// not a regular file, cannot be opened or holds more than maxBytes.
bool ReadOutsideFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* error = nullptr);

// Why reading an outside file's content stops; `line` is 1-based, 0 when the
// place is not known.
struct TReadError {
  QString message;
  int line = 0;
};
// "line N: <message>", or the message alone when the line is not known.
QString ReadErrorText(const TReadError& e);
