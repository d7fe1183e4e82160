// Linked data speed: a 10,000-row CSV file and a 10,000-row XLSX workbook
// linked by a script through the whole link pass (options, filter, sort,
// LINKMULTI, labels), as validation runs it. Prints rows per second;
// targets: 50,000 CSV rows/s, 10,000 XLSX rows/s.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_Paths.h"
#include "linkdata/u_DMExcelOEX.h"
#include "linkdata/u_LinkPass.h"

namespace {

// Generates one table of rows, writes it as a CSV file and as an XLSX workbook into a temporary
// folder, and times the link pass over each. Every repeat gets a fresh deck and a fresh error
// counter, while one TLinkPass serves all repeats of a file. A failed pass or an odd card count is
// only reported on stderr; the exit code is 1 just when an input file cannot be written.
constexpr int kRows = 10000;

// A validation that only counts what goes wrong.
class TCountingValidation : public ILinkValidation {
 public:
  explicit TCountingValidation(const TDeck& deck) : deck_(deck) {}
  void Fail(const QString& message, int line) override { ++errors; }
  void Error(const QString& message, int line) override { ++errors; }
  void WrongDirective(const QString& directive, const QString& text, int line) override { ++errors; }
  void Add(const QString& message) override {}
  void SetStatus(const QString& text) override {}
  void QueueMissingCsv(const QString& file) override {}
  void QueueMissingSheet(const QString& file, const QString& sheet) override {}
  QString ExpandFunctions(const QString& text) override { return text; }
  // Looks in the deck's work folder, so SetWorkFolder has to come before the pass runs.
  QString FindFile(const QString& name) override { return FindExistingFile(deck_.WorkFolder, name); }
  void AddUsedFile(const QString& file, const QString& directive, int line) override {}
  int errors = 0;

 private:
  // Held by reference: the deck must outlive the validation.
  const TDeck& deck_;
};

QStringList MakeRows() {
  QStringList rows = {QStringLiteral("Name,Cost,Type,Text,Copies")};
  // Row 12 becomes: Card 12,2,C,"Deal 5 damage, then draw",1. The quotes keep the comma inside the
  // Text field.
  for (int i = 0; i < kRows; ++i)
    rows.append(QStringLiteral("Card %1,%2,%3,\"Deal %4 damage, then draw\",1")
                    .arg(i)
                    .arg(i % 10)
                    .arg(QLatin1Char(char('A' + i % 5)))
                    .arg(i % 7));
  return rows;
}

// Rows per second of the three link runs of a validation over the script.
double Link(const QString& folder, const QString& file, int repeats) {
  // Cost is 0 to 9 and Copies is 1 in every generated row, so the filter and LINKMULTI should
  // leave the card count at kRows.
  const QString script = QStringLiteral("LINKFILTER=Cost>=0\nLINKMULTI=Copies\nLINKSORT=Type\nLINK=") + file +
                         QStringLiteral("\nTEXT=1-{(Name)},[Name]");
  TLinkPass pass;
  QElapsedTimer timer;
  qint64 elapsed = 0;
  int cards = 0;
  for (int r = 0; r < repeats; ++r) {
    std::unique_ptr<TDeck> deck = TDeck::CreateNew();
    deck->SetWorkFolder(folder);
    deck->ResetForValidation();
    deck->LoadLines(script);
    TCountingValidation validation(*deck);
    int counts[3] = {0, 0, 0};
    // Started after the script is loaded, so creating and filling the deck is not timed.
    timer.start();
    // The first run that fails skips the rest, whose counts then stay 0.
    const bool ok = pass.Run(*deck, validation, 1, true, counts[0]) &&
                    pass.Run(*deck, validation, 1, false, counts[1]) &&
                    pass.Run(*deck, validation, 2, false, counts[2]);
    elapsed += timer.nsecsElapsed();
    if (!ok || validation.errors > 0) std::fprintf(stderr, "link pass failed on %s\n", qPrintable(file));
    // The runs go over the same rows, so the largest count is taken, not the sum.
    cards += std::max({counts[0], counts[1], counts[2]});
  }
  if (cards != kRows * repeats) std::fprintf(stderr, "unexpected card count %d\n", cards);
  // A row counts once per repeat although three runs handle it: 5 repeats in 0.5 s give 100,000
  // rows/s.
  return kRows * repeats / (elapsed / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QStringList rows = MakeRows();
  QFile f(dir.filePath(QStringLiteral("cards.csv")));
  if (!f.open(QIODevice::WriteOnly)) return 1;
  f.write(rows.join(QStringLiteral("\r\n")).toUtf8());
  f.close();
  if (!TDMExcelOEX::WriteRows(rows, dir.filePath(QStringLiteral("cards.xlsx")), false, QStringLiteral("Cards")))
    return 1;
  const double csvRate = Link(dir.path(), QStringLiteral("cards.csv"), 5);
  const double xlsxRate = Link(dir.path(), QStringLiteral("cards.xlsx"), 3);
  std::printf("link_pass: CSV  %d rows through the link pass: %.0f rows/s (target 50000)\n", kRows, csvRate);
  std::printf("link_pass: XLSX %d rows through the link pass: %.0f rows/s (target 10000)\n", kRows, xlsxRate);
  return 0;
}
