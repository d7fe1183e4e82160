// "/SHEETGRID=": a sheet layout written as YAML, to start a layout file from.
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

#include "app/u_CommandLine.h"
#include "deck/u_SheetLayout.h"

namespace {
// The command line's exit codes: written, or an output that was not.
constexpr int kGridWritten = 0, kGridRefused = 2;
}  // namespace

// The value is tried as the name of a built-in layout first and parsed as a grid only when that
// fails, so a built-in name wins. The result is the exit code.
int RunSheetGrid(const TCommandLine& command) {
  TSheetLayout layout;
  if (!BuiltInSheetLayout(command.SheetGrid, layout)) {
    TSheetGrid grid;
    QString error;
    if (!ParseSheetGridValue(command.SheetGrid, grid, &error) || !MakeSheetGrid(grid, layout, &error)) {
      std::fprintf(stderr, "plyvane: /SHEETGRID=%s: %s\n", command.SheetGrid.toLocal8Bit().constData(),
                   error.toLocal8Bit().constData());
      return kGridRefused;
    }
    // A built-in layout skips this line and keeps the name it came with.
    layout.Name = QStringLiteral("grid ") + command.SheetGrid;
  }
  const QByteArray yaml = SheetLayoutToYaml(layout);
  if (command.OutputName.isEmpty()) {
    std::fwrite(yaml.constData(), 1, size_t(yaml.size()), stdout);
    // Written bytes may still sit in the buffer, so the flush can bring out an error while the
    // exit code can still tell of it.
    return std::fflush(stdout) == 0 ? kGridWritten : kGridRefused;
  }
  const QString file = command.OutputFolder + command.OutputName;
  // Asked before opening, because the commit below would replace an existing file.
  if (QFileInfo::exists(file)) {
    std::fprintf(stderr, "plyvane: <%s> already exists; the layout was not written\n", file.toLocal8Bit().constData());
    return kGridRefused;
  }
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(yaml) != yaml.size() || !out.commit()) {
    std::fprintf(stderr, "plyvane: unable to write <%s>\n", file.toLocal8Bit().constData());
    return kGridRefused;
  }
  return kGridWritten;
}
