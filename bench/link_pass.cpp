// Linked data speed: a 10,000-row CSV file and a 10,000-row XLSX workbook
// read and turned into label lines, as the link pass does for one LINK line.
// Prints rows per second; targets: 50,000 CSV rows/s, 10,000 XLSX rows/s.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "deck/u_TarCounters.h"
#include "linkdata/u_LinkRows.h"
#include "linkdata/u_LinkSource.h"

namespace {

constexpr int kRows = 10000;

QStringList MakeRows() {
  QStringList rows = {QStringLiteral("Name,Cost,Type,Text,Copies")};
  for (int i = 0; i < kRows; ++i)
    rows.append(QStringLiteral("Card %1,%2,%3,\"Deal %4 damage, then draw\",1")
                    .arg(i)
                    .arg(i % 10)
                    .arg(QLatin1Char(char('A' + i % 5)))
                    .arg(i % 7));
  return rows;
}

double Link(const QString& file, int repeats) {
  TLinkSourceOptions source;
  TLinkRowsSettings settings;
  settings.Filters = {QStringLiteral("Cost>=0")};
  settings.MultiFields = {QStringLiteral("Copies")};
  settings.SortField = QStringLiteral("Type");
  TarCounters counters;
  TLinkRowsContext context;
  context.Counters = &counters;
  QElapsedTimer timer;
  timer.start();
  int cards = 0;
  for (int r = 0; r < repeats; ++r) {
    TLinkFileRows rows;
    QChar separator;
    if (!ReadLinkSource(file, QString(), source, rows.Rows, separator)) {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
      return 0;
    }
    settings.Separator = separator;
    TLinkRowsResult result;
    LinkRowsToLabels(rows, settings, context, result);
    cards += result.Cards;
  }
  const double seconds = timer.nsecsElapsed() / 1e9;
  if (cards != kRows * repeats) std::fprintf(stderr, "unexpected card count %d\n", cards);
  return kRows * repeats / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QStringList rows = MakeRows();
  const QString csv = dir.filePath(QStringLiteral("cards.csv"));
  QFile f(csv);
  if (!f.open(QIODevice::WriteOnly)) return 1;
  f.write(rows.join(QStringLiteral("\r\n")).toUtf8());
  f.close();
  const QString xlsx = dir.filePath(QStringLiteral("cards.xlsx"));
  if (!TDMExcelOEX::WriteRows(rows, xlsx, false, QStringLiteral("Cards"))) return 1;

  const double csvRate = Link(csv, 5);
  const double xlsxRate = Link(xlsx, 3);
  std::printf("link_pass: CSV  %d rows: %.0f rows/s (target 50000)\n", kRows, csvRate);
  std::printf("link_pass: XLSX %d rows: %.0f rows/s (target 10000)\n", kRows, xlsxRate);
  return 0;
}
