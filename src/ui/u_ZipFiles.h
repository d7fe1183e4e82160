#pragma once

#include <QString>
#include <QStringList>

// Writes a zip archive holding each of the files under its bare name (no
// folders). The archive is written beside its final name and renamed over
// it, so a failure leaves an existing archive as it was. Files that do not
// exist, and later files whose bare name is already stored, are left out
// and named in `skipped`. False, with a reason in `error`, when the archive
// cannot be written or no file could be stored.
bool ZipFilesFlat(const QString& archive, const QStringList& files, QStringList* skipped = nullptr,
                  QString* error = nullptr);
