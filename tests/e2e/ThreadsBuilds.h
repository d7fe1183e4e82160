// What the THREADS tests share: a build with its copies forced whatever the
// machine's load, and what a build wrote, file by file.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"

namespace plyvane::test {

// The environment of a build whose copies start whatever the machine's
// load, and pay at once.
inline QProcessEnvironment CopiesForcedEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("PLYVANE_FREE_CORES"), QStringLiteral("8"));
  env.insert(QStringLiteral("PLYVANE_COPY_START_MS"), QStringLiteral("0"));
  return env;
}

// What a build wrote below its folder (the script left out), file by file,
// the PDF files without their run stamps.
inline QMap<QString, QByteArray> WrittenBelow(const QString& folder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString name = QDir(folder).relativeFilePath(path);
    if (name != QLatin1String("deck.voz"))
      files.insert(name, name.endsWith(QLatin1String(".pdf")) ? PdfWithoutRunStamps(path) : ReadBytes(path));
  }
  return files;
}

}  // namespace plyvane::test
