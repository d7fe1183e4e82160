#pragma once

#include <QString>

// Scripts written on other systems name files with "\" as well as "/";
// every file name passes through these helpers before it reaches the disk.

// "\" becomes "/".
QString NormalizeSeparators(const QString& name);
// True for "C:..." names, which have no meaning on this system.
bool IsDriveLetterPath(const QString& name);
// The file a script names: relative names resolve against the deck's working
// folder (never the process's current folder). When the exact name is missing
// and exactly one file in the same folder matches it ignoring case, that file
// is returned. A drive-letter path or an empty name gives an empty result;
// otherwise a missing file gives its normalised absolute path.
QString ResolveFileName(const QString& workFolder, const QString& name);
// The same, but empty when no file is found.
QString FindExistingFile(const QString& workFolder, const QString& name);
// The folder a FOLDER line names, found as ResolveFileName finds a file from the
// folder in effect at that line: absolute and clean, or empty when it is no
// folder.
QString FindFolder(const QString& workFolder, const QString& name);

// The name a script writes for a file: relative to the folder (with "/")
// when the file lies in it or below it, else the file's own name.
QString ScriptFileName(const QString& folder, const QString& file);

// Name parts, accepting both separators: "a/b.c" -> "b.c", "a/", ".c".
QString ExtractFileName(const QString& path);
QString ExtractFilePath(const QString& path);  // with its trailing separator
QString ExtractFileExt(const QString& path);   // with its dot, or empty
QString ChangeFileExt(const QString& path, const QString& ext);
QString IncludeTrailingSlash(const QString& folder);

// The state of a file as what was made from it is known by: its size, its
// modification time, its change time and its device and inode, in one text
// ("" when there is no such file). A file rewritten with its old size and
// modification time put back (cp -p, tar x, a checkout) still differs: the
// system sets the change time and no user can set it back, and a file
// replaced by a rename is another inode.
QString FileStateText(const QString& path);
