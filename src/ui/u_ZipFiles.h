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

// Unpacks every file of the archive into the folder (created when missing)
// under its bare name: folders inside the archive are dropped. Entries stored
// with a path from a root ("/etc/x", "C:/x") or climbing out ("../x") are
// refused and named in `refused`; they are never written anywhere. Entries
// whose bare name is empty or ".", and later entries of a name already
// unpacked, are skipped. `extracted` receives the full paths written. False,
// with a reason, when the archive does not exist (the folder is then not
// made), cannot be read, unpacks to far more than its own size, or a file
// cannot be written.
bool ExtractZipFlat(const QString& archive, const QString& folder, QStringList* extracted = nullptr,
                    QString* error = nullptr, QStringList* refused = nullptr);
// The bare file name an archive entry is unpacked as; empty for an entry
// that is not unpacked (a folder, a rooted or climbing path, only dots).
QString ZipEntryBareName(const QString& entryName);
