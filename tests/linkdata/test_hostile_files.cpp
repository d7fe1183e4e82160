// Linked files from outside: a pipe is refused with the reason instead of
// blocking the reader, and workbooks whose few kilobytes expand to more cells
// or text than any deck links are refused instead of filling memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>

#include "TestSupport.h"
#include "foundation/u_Limits.h"
#include "foundation/u_TStringListD.h"
#include "linkdata/u_LinkGrid.h"
#include "linkdata/u_LinkSource.h"
#include "linkdata/u_TWorkbook.h"
#include "linkdata/u_WorkbookBudget.h"
#include "linkdata/u_ZipPackage.h"

using plyvane::test::ScratchDir;

namespace {

// A FIFO with a writer that comes within a second and leaves without
// writing: a reader that opens the FIFO as a file gets an empty file after
// the wait instead of blocking the test for ever.
class TFifo {
 public:
  explicit TFifo(const QString& name) : path_(ScratchDir() + u'/' + name) {
    QFile::remove(path_);
    made_ = mkfifo(QFile::encodeName(path_).constData(), 0600) == 0;
    writer_ = std::thread([file = QFile::encodeName(path_)] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      while (std::chrono::steady_clock::now() < until) {
        const int fd = ::open(file.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          ::close(fd);
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~TFifo() {
    writer_.join();
    QFile::remove(path_);
  }
  const QString& Path() const { return path_; }
  bool Made() const { return made_; }

 private:
  QString path_;
  bool made_ = false;
  std::thread writer_;
};

QString LinkHeaderError(const QString& file) {
  TStringList names;
  QString error;
  ReadLinkHeader(file, QString(), TLinkSourceOptions(), names, &error);
  return error;
}

QString LinkSourceError(const QString& file) {
  TSheetRows rows;
  QChar separator;
  QString error;
  EXPECT_FALSE(ReadLinkSource(file, QString(), TLinkSourceOptions(), rows, separator, &error));
  return error;
}

QString WorkbookError(const QString& file) {
  TWorkbook book;
  QString error;
  EXPECT_FALSE(LoadWorkbook(file, book, &error));
  EXPECT_TRUE(book.Sheets.isEmpty());
  return error;
}

QString GridError(const QString& file) {
  TLinkGrid grid;
  QString error;
  EXPECT_FALSE(grid.LoadFile(file, &error));
  return error;
}

// An ODS package of one sheet with the rows given as content.xml's table.
QString OdsWithRows(const QString& name, const QByteArray& rows) {
  const QString file = ScratchDir() + u'/' + name;
  TZipWriter zip;
  zip.AddEntry(QStringLiteral("content.xml"),
               "<?xml version=\"1.0\"?><office:document-content "
               "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
               "<table:table table:name=\"S\">" +
                   rows + "</table:table></office:spreadsheet></office:body></office:document-content>");
  EXPECT_TRUE(zip.Save(file));
  return file;
}

QByteArray RepeatedRow(qint64 rows, qint64 columns) {
  return "<table:table-row table:number-rows-repeated=\"" + QByteArray::number(rows) +
         "\"><table:table-cell table:number-columns-repeated=\"" + QByteArray::number(columns) +
         "\" office:value-type=\"string\"><text:p>A</text:p></table:table-cell></table:table-row>";
}

}  // namespace

TEST(HostileLinkFiles, PipesAreRefusedWithTheReasonByEveryReader) {
  const struct {
    const char* name;
    std::function<QString(const QString&)> read;
  } cases[] = {
      {"text.csv", LinkSourceError},    {"text.txt", LinkSourceError}, {"book.xlsx", LinkSourceError},
      {"book.ods", LinkSourceError},    {"book.xls", WorkbookError},   {"header.csv", LinkHeaderError},
      {"header.xlsx", LinkHeaderError}, {"grid.csv", GridError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TFifo fifo(QLatin1String(c.name));
    ASSERT_TRUE(fifo.Made());
    EXPECT_EQ(c.read(fifo.Path()).right(18), QStringLiteral("not a regular file"));
  }
}

TEST(HostileLinkFiles, WorkbooksThatExpandPastTheBoundsAreRefused) {
  const QString generated = QStringLiteral(PLYVANE_FUZZ_GENERATED_DIR "/");
  const struct {
    QString file;
    QString error;
  } bombs[] = {
      // One shared string of 50 MB shown by 4,000 cells: refused before it is unpacked.
      {generated + QStringLiteral("xlsx/shared_string_bomb.xlsx"),
       QStringLiteral("Part xl/sharedStrings.xml unpacks to 50000157 bytes, more than this package may hold "
                      "(16776303 bytes)")},
      // A row of 16384 repeated cells repeated a million times.
      {generated + QStringLiteral("ods/repeat_bomb.ods"),
       QStringLiteral("the sheets expand to more than %1 cells").arg(MaxWorkbookCells)},
      {OdsWithRows(QStringLiteral("over.ods"), RepeatedRow(MaxWorkbookCells / 100 + 1, 100)),
       QStringLiteral("the sheets expand to more than %1 cells").arg(MaxWorkbookCells)},
  };
  for (const auto& c : bombs) {
    SCOPED_TRACE(c.file.toStdString());
    ASSERT_TRUE(QFileInfo::exists(c.file));
    ASSERT_LT(QFileInfo(c.file).size(), 256 * 1024) << "a bomb is small";
    EXPECT_EQ(WorkbookError(c.file), c.error);
    EXPECT_EQ(LinkSourceError(c.file), c.error);
  }

  // A sheet of exactly as many cells as the bound is read whole.
  TWorkbook book;
  QString error;
  ASSERT_TRUE(
      LoadWorkbook(OdsWithRows(QStringLiteral("full.ods"), RepeatedRow(MaxWorkbookCells / 100, 100)), book, &error))
      << error.toStdString();
  ASSERT_EQ(book.Sheets.size(), 1);
  EXPECT_EQ(book.Sheets.first().Rows.size(), MaxWorkbookCells / 100);
  EXPECT_EQ(book.Sheets.first().Rows.last().size(), 100);
}

TEST(HostileLinkFiles, TheBudgetCountsCellsAndTextUpToTheBounds) {
  TWorkbookBudget budget;
  EXPECT_TRUE(budget.Add(MaxWorkbookCells, MaxWorkbookTextChars));
  EXPECT_FALSE(budget.Refused());
  EXPECT_FALSE(budget.Add(1, 0));
  EXPECT_EQ(budget.Refusal(), QStringLiteral("the sheets expand to more than %1 cells").arg(MaxWorkbookCells));

  TWorkbookBudget text;
  EXPECT_FALSE(text.Add(1, std::numeric_limits<qint64>::max()));
  EXPECT_EQ(text.Refusal(),
            QStringLiteral("the cells expand to more than %1 characters of text").arg(MaxWorkbookTextChars));
  EXPECT_FALSE(text.Add(0, 0)) << "a refused book stays refused";
}
