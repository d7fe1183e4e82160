#include "engine/cardloop/u_TBuildRun.h"

#include <QFile>

TBuildRun::~TBuildRun() {
  DeleteTemporaryFiles();
}

void TBuildRun::DeleteTemporaryFiles() {
  for (qsizetype i = TemporaryFiles.size() - 1; i >= 0; --i)
    if (QFile::exists(TemporaryFiles[i])) QFile::remove(TemporaryFiles[i]);
  TemporaryFiles.clear();
}
