#pragma once

#include <QString>
#include <QTemporaryFile>

// A file written beside its target under a hidden name marked with this
// process (".name.p<pid>.XXXXXX.part"), which takes the target's name once
// it is whole. It stands for QSaveFile, whose temporary file a run killed at
// the wrong moment leaves visible under a name of its own that no later run
// can tell from the user's files; a part left by a killed run goes with the
// next build into the folder (RemoveOrphanedWorkFiles). Not committed, the
// part is removed with the object.
class TPartFile : public QTemporaryFile {
 public:
  explicit TPartFile(const QString& target);
  // Writes what is buffered and syncs it to the disk (a full disk or a file
  // size limit shows here if not before), gives the part the mode the target
  // keeps (GiveOutputMode) and renames it over the target in one step.
  // False, with Error() saying why, when a step fails.
  bool Commit();
  QString Error() const { return error_; }

 private:
  QString target_;
  QString error_;
};
