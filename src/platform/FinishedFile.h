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
// The first of them made in a folder removes the parts there that runs which
// have ended (killed) left behind.
std::unique_ptr<QTemporaryFile> TempFileBeside(const QString& target, QString* error = nullptr);
// Removes, once a process, the parts in `folder` whose process has ended.
void RemoveOrphanedParts(const QString& folder);
// Puts the finished temporary file in the target's place, with the mode of
// the file it replaces or, for a new file, the one the user's umask gives.
// False when the rename failed or the run has read the target meanwhile
// (`error` then says so; the temporary file is removed with its object).
bool CommitTempFile(QTemporaryFile& temp, const QString& target, QString* error = nullptr);
// True when a finished PDF is whole on the disk: its bytes reached the disk
// and it ends with the trailer's "%%EOF". Otherwise false with the reason.
bool CompleteOnDisk(const QString& file, QString* error);
