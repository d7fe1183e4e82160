#pragma once

#include <QString>
#include <functional>

// File-level services of the image directives: cleaning names, the private
// copies that keep parallel copies of the program from reading one file at
// the same time, and pictures named by web addresses.

// SanitizePath, then every doubled backslash made one.
QString NormalizeFilePath(const QString& name);
// Bytes of the file, -1 when it is missing.
qint64 FileSizeOf(const QString& file);

// The temporary copy of `file` named after the instance id, this process,
// the file's whole path and its name: copies of the program, builds running
// at the same time and pictures of one name in two folders never share a
// copy. The copy is made again unless this process made it from the file in
// the state it is in now (FileStateText: a file rewritten with its old size
// and time still counts as changed). The copy's name is returned either way; the
// source's name when the temporary folder cannot be written. The copies are
// removed at the end of the build (RemoveRunTemporaries), those of a process
// that was killed by the next run that sweeps the temporary folder.
QString CopyToTempIfChanged(const QString& file, const QString& instanceId);
// A fresh temporary copy of `file` whose extension is `ext` (".png"), named
// and removed as above: an old copy is replaced; when it cannot be removed,
// `file` itself is returned.
QString CopyToTempWithExt(const QString& file, const QString& ext, const QString& instanceId);

// A downloaded file without an extension renamed by its first bytes (".jpg",
// ".png", ".gif", ".bmp", ".tif"); the new name, or `file` when nothing
// matched or the rename failed.
QString AddSniffedExtension(const QString& file);

// The local file that stands for a picture named by a web address, in
// `folder` (the temporary folder when empty). Names that are not web
// addresses come back unchanged (with "/" separators). The local name
// carries a hash of the whole address, so two addresses that end alike never
// share a file. An earlier download is reused ("Using downloaded image <");
// otherwise it is fetched ("Downloading image <"); a failed fetch logs
// "Image not found <" and gives an empty name. `log` receives each message.
QString FetchImageUrl(const QString& name, const QString& folder, const std::function<void(const QString&)>& log);
// The file name FetchImageUrl stores an address under (without a sniffed extension).
QString WebImageFileName(const QString& url);

// The first existing of: `name` itself (resolved against the working folder),
// the unpacked-zip folder plus the bare name, the working folder plus the
// bare name. Empty when none exists.
QString FindImageCandidate(const QString& name, const QString& zipFolder, const QString& workFolder);
