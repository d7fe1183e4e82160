#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// What the machine offers: memory for the budgets of readers and decoders,
// free disk space for the card store and the pictures shared in memory.

// Installed memory in bytes (at least 1 GB is assumed when it cannot be read).
qint64 PhysicalMemoryBytes();

// Bytes an unprivileged user may still write in the file system of `folder`
// (the folder itself, or the nearest existing folder above it), from
// statvfs. -1 when it cannot be known: no such folder, or a file system that
// reports no size at all, as some container and pseudo file systems do.
qint64 FreeDiskBytes(const QString& folder);

// Whether `folder` lies in a file system held in memory (tmpfs, as /dev/shm).
bool FolderInMemory(const QString& folder);

// Replaces the probe behind FreeDiskBytes (tests); an empty function puts
// statvfs back.
void SetFreeDiskProbe(std::function<qint64(const QString&)> probe);
