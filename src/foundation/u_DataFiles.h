#pragma once

#include <QString>
#include <QStringList>

// The data files that come with the program (the script library, the
// print-service templates of the new-deck wizard). They lie in a "data"
// folder beside the executable (the build tree, a portable copy) or in
// "share/plyvane" of the installation prefix or of a folder of
// $XDG_DATA_DIRS. A copy of the same name in the user's data folder
// (AppDataFolder) comes first: that is where updates and the user's own
// versions go.

// The folders that may hold the program's own data files, each with a
// trailing "/", in the order they are searched; only existing folders.
QStringList ProgramDataFolders();
// The first program data folder holding the file; empty when none does.
QString ShippedDataFile(const QString& name);
// The user's copy in the data folder when there is one, else the shipped
// file; empty when there is neither.
QString DataFile(const QString& name);
