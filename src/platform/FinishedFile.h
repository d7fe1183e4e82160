#pragma once

#include <QString>
#include <memory>

class QTemporaryFile;

// Output files are written beside their target and put in its place only
// when whole, so that a failed write never leaves a truncated file under the
// target's name.

// A temporary file beside `target` (same folder, so the final rename stays on
// one file system and replaces the target in one step); null when it cannot
// be made, or when the target may not be written by the run (`error` then
// says why, see OutputRefusal). It removes itself unless committed.
std::unique_ptr<QTemporaryFile> TempFileBeside(const QString& target, QString* error = nullptr);
// Puts the finished temporary file in the target's place, with the usual
// permissions of a user's document. False when the rename failed (the
// temporary file is then removed with its object).
bool CommitTempFile(QTemporaryFile& temp, const QString& target);
// True when a finished PDF is whole on the disk: its bytes reached the disk
// and it ends with the trailer's "%%EOF". Otherwise false with the reason.
bool CompleteOnDisk(const QString& file, QString* error);
