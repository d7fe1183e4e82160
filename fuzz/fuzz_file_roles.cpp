// The input as a script built in a folder of files it may read (a picture,
// a drawing, HTML and RTF pages, data, text, an included script, PDFs, a
// colour profile): whatever the script writes, no file the run read is
// written over. A file the run read (ReadInputRefusal names it) whose bytes
// changed aborts the target. The corpus holds a script a writer of the
// table of writers, aimed at a file of each reader of the table of readers.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_TLog.h"
#include "output/u_ScriptRun.h"

namespace {

QByteArray Bytes(const QString& file) {
  QFile in(file);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void WriteBytes(const QString& file, const QByteArray& bytes) {
  QFile out(file);
  if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(bytes);
}

// The files a script of the corpus reads, made afresh for every input.
void WriteReadFiles(const QString& folder) {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(qRgba(10, 20, 30, 200));
  image.save(folder + QStringLiteral("/in.png"), "PNG");
  WriteBytes(folder + QStringLiteral("/in.svg"),
             "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' height='4'/></svg>");
  WriteBytes(folder + QStringLiteral("/in.html"), "<p>html</p>");
  WriteBytes(folder + QStringLiteral("/in.rtf"), "{\\rtf1\\ansi rtf}");
  WriteBytes(folder + QStringLiteral("/in.csv"), "name;cost\nA;1\n");
  WriteBytes(folder + QStringLiteral("/in.txt"), "text\n");
  WriteBytes(folder + QStringLiteral("/in.voz"), "RECTANGLE=1,0,0,1,1,#808080\n");
  WriteBytes(folder + QStringLiteral("/in.icc"), "profile");
  for (const char* name : {"/in.pdf", "/other.pdf"}) {
    QPdfWriter pdf(folder + QLatin1String(name));
    QPainter painter(&pdf);
    painter.drawText(100, 100, QStringLiteral("page"));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  // A copy of the program is not started (the fuzz target is none), and a
  // write outside the folder is refused, as no window can allow it.
  qputenv("PLYVANE_NESTING", QByteArray::number(kMaxPlyvaneNesting));
  SetAskBeforeWritingOutside(true);
  const QString folder = FuzzFolder() + QStringLiteral("/roles");
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  WriteReadFiles(folder);
  const QString script = folder + QStringLiteral("/deck.voz");
  WriteBytes(script, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  QHash<QString, QByteArray> before;
  for (const QString& name : QDir(folder).entryList(QDir::Files)) before.insert(name, Bytes(folder + u'/' + name));

  TLog log;
  TScriptRun run;
  TScriptRunOptions options;
  options.OutputFolder = folder;
  ValidateAndBuild(script, options, log, run);
  for (auto it = before.cbegin(); it != before.cend(); ++it) {
    const QString file = folder + u'/' + it.key();
    if (!ReadInputRefusal(file).isEmpty() && Bytes(file) != it.value()) {
      std::fprintf(stderr, "a file the script read was written over: %s\n", qPrintable(file));
      std::abort();
    }
  }
  return 0;
}
