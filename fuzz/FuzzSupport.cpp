/*
 * Keeps one temporary folder per process and hangs everything else on it. FuzzStartQt creates its
 * subfolders and points the environment there, so it has to run before FuzzWriteFile, which does
 * not create "work" itself. FuzzLinkScript then reads back what FuzzWriteFile left there.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_TLog.h"

namespace {

QTemporaryDir& Sandbox() {
  static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/plyvane-fuzz-XXXXXX"));
  return dir;
}

}  // namespace

void FuzzStartQt() {
  // Never destroyed: Qt's own statics may be gone by the time exit handlers
  // would run its destructor.
  static QGuiApplication* app = nullptr;
  if (app) return;
  const QString root = Sandbox().path();
  for (const char* sub : {"home", "config", "tmp", "runtime", "work"}) QDir(root).mkpath(QString::fromLatin1(sub));
  // Qt expects a runtime folder that only its owner can access, whatever the umask gave mkpath.
  QFile::setPermissions(root + QStringLiteral("/runtime"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The variables must be set before the constructor below, which picks the platform plugin from
  // them.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("HOME", (root + QStringLiteral("/home")).toUtf8());
  qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
  qputenv("TMPDIR", (root + QStringLiteral("/tmp")).toUtf8());
  qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
  // QGuiApplication keeps references to argc and argv, so both must live as long as it does.
  static int argc = 1;
  static char name[] = "plyvane-fuzz";
  static char* argv[] = {name, nullptr};
  app = new QGuiApplication(argc, argv);
}

QString FuzzFolder() {
  return Sandbox().path() + QStringLiteral("/work");
}

QString FuzzWriteFile(const QString& name, const uint8_t* data, size_t size) {
  const QString path = FuzzFolder() + QLatin1Char('/') + name;
  QFile f(path);
  // Truncating stops a shorter input from keeping the previous one's tail; the path is returned
  // even if opening fails.
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(reinterpret_cast<const char*>(data), qint64(size));
  return path;
}

void FuzzLinkScript(const QString& dataFile) {
  static TLog log;
  static TEngine engine(&log);
  std::unique_ptr<TDeck> deck = TDeck::CreateNew();
  deck->SetFileName(FuzzFolder() + QStringLiteral("/deck.voz"));
  engine.ValidateDeck(*deck, QStringLiteral("LINK=") + dataFile + QStringLiteral("\nTEXT=1,[Name]"));
  log.Clear();
}
