// The real program on hostile inputs (tests/data/hostile): pipes and devices
// named as linked, included, HTML, RTF and PDF files, workbooks that expand
// past every bound, and sizes of a billion centimetres. Each run ends by
// itself in bounded memory with a log line naming the file it refused, and
// leaves the script and its data files as they were.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>

#include "TestSupport.h"

using plyvane::test::CopyDataFile;
using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;

namespace {

// What a data file beside the script is.
enum class TData { None, Fifo, Generated };

// The exit status of a run whose failure is that of an output, which this
// test does not decide on.
constexpr int kAnyExit = 99;

// The regular files of the folder with a digest of each.
QMap<QString, QByteArray> Digests(const QString& folder) {
  QMap<QString, QByteArray> out;
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
    if (!info.isFile()) continue;
    QFile f(info.filePath());
    if (!f.open(QIODevice::ReadOnly)) continue;
    out.insert(info.fileName(), QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
  }
  return out;
}

// The largest resident size of any program this test has run, in bytes.
qint64 PeakChildBytes() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return qint64(usage.ru_maxrss) * 1024;
}

}  // namespace

TEST(E2eHostileInputs, PipesDevicesBombsAndHugeSizesEndWithTheFileNamed) {
  const struct {
    const char* script;
    TData kind;
    const char* data;  // the FIFO's or the generated file's name
    int exitCode;
    const char* message;  // a part of the log that names what was refused
  } cases[] = {
      {"link_fifo.voz", TData::Fifo, "fifo.csv", 1, "fifo.csv>: not a regular file"},
      {"link_zero.voz", TData::None, nullptr, 1, "Unable to read linked file </dev/zero>: not a regular file"},
      {"include_fifo.voz", TData::Fifo, "fifo.voz", 1, "fifo.voz>: not a regular file"},
      {"include_zero.voz", TData::None, nullptr, 1, "Unable to read include file </dev/zero>: not a regular file"},
      // A file a line cannot read is an error of that line: status 3.
      {"infofields_fifo.voz", TData::Fifo, "fifo.csv", 3, "fifo.csv>: not a regular file"},
      {"modulepdf_device.voz", TData::None, nullptr, kAnyExit, "Unable to read </dev/urandom>: not a regular file"},
      {"htmlfile_zero.voz", TData::None, nullptr, 3, "Cannot read the HTML text file </dev/zero>"},
      {"rtffile_zero.voz", TData::None, nullptr, 3, "Cannot read the RTF text file </dev/zero>: not a regular file"},
      {"link_shared_string.voz", TData::Generated, "xlsx/shared_string_bomb.xlsx", 1,
       "shared_string_bomb.xlsx>: Part xl/sharedStrings.xml unpacks to"},
      {"link_repeat.voz", TData::Generated, "ods/repeat_bomb.ods", 1,
       "repeat_bomb.ods>: the sheets expand to more than 2000000 cells"},
      // Sizes past any bitmap draw what shows, without overflowing.
      {"track_huge.voz", TData::None, nullptr, 0, nullptr},
      {"grid_huge.voz", TData::None, nullptr, 0, nullptr},
      {"colorchange_huge.voz", TData::None, nullptr, 0, nullptr},
      {"line_huge.voz", TData::None, nullptr, 0, nullptr},
  };
  constexpr qint64 kMostBytes = qint64(2560) * 1024 * 1024;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const QString script =
        CopyDataFile(QStringLiteral("hostile/") + QLatin1String(c.script), QStringLiteral("inputs_") + c.script);
    const QString folder = QFileInfo(script).absolutePath();
    if (c.kind == TData::Fifo) {
      const QString fifo = folder + u'/' + QLatin1String(c.data);
      QFile::remove(fifo);
      ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    } else if (c.kind == TData::Generated) {
      const QString from = QStringLiteral(PLYVANE_FUZZ_GENERATED_DIR "/") + QLatin1String(c.data);
      ASSERT_TRUE(QFile::copy(from, folder + u'/' + QFileInfo(from).fileName())) << from.toStdString();
    }
    const QMap<QString, QByteArray> before = Digests(folder);
    QElapsedTimer clock;
    clock.start();
    const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")}, QString(), 60000);
    const QString log = run.stdErr + run.stdOut;
    ASSERT_NE(run.exitCode, -1) << "did not end in 60 s";
    std::printf("    %-24s exit %d in %.1f s\n", c.script, run.exitCode, clock.nsecsElapsed() / 1e9);
    if (c.exitCode != kAnyExit) {
      EXPECT_EQ(run.exitCode, c.exitCode) << log.toStdString();
    }
    if (c.message) {
      EXPECT_TRUE(log.contains(QLatin1String(c.message))) << log.toStdString();
    }
    EXPECT_FALSE(log.contains(QLatin1String("runtime error"))) << log.toStdString();
    EXPECT_LT(PeakChildBytes(), kMostBytes);
    const QMap<QString, QByteArray> after = Digests(folder);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
      EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString() << " changed";
  }
}

TEST(E2eHostileInputs, ATextPastWhatACardShowsIsNotLaidOut) {
  // A linked value longer than any card shows, well within the file bounds.
  const struct {
    const char* name;
    QByteArray cell;
    const char* said;
  } cases[] = {
      {"long_line", QByteArray(100000, 'w'), "TEXT: the text of 100000 characters and 1 lines is too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = plyvane::test::ScratchDir() + QStringLiteral("/long_text_") + QLatin1String(c.name);
    QDir().mkpath(folder);
    QFile csv(folder + QStringLiteral("/values.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("Value\n\"" + c.cell + "\"\n");
    csv.close();
    QFile script(folder + QStringLiteral("/deck.voz"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("LINK=values.csv\nCARDSIZE=6,9\nDPI=50\nFONT=Arial,8,,#000000\nTEXT=1,[Value],0,0,6,9\n");
    script.close();
    const ProgramRun run = RunPlyvane({script.fileName(), QStringLiteral("/EXEC")}, QString(), 120000);
    // The line not drawn is an error of the build.
    EXPECT_EQ(run.exitCode, 3) << run.stdErr.left(2000).toStdString();
    EXPECT_TRUE(run.stdErr.contains(QLatin1String(c.said))) << run.stdErr.left(2000).toStdString();
  }
}

TEST(E2eHostileInputs, ALinkedRowPastTheBoundIsRefusedOnTheLinkLine) {
  // A value of 2 MB, in a CSV cell and in a YAML record: the LINK line is
  // refused with the row named, before any value is made a label. A CSV
  // file of millions of short lines (here a quoted cell that runs over all
  // of them) is refused before its lines become strings: it ran for minutes.
  const QByteArray value(2 * 1024 * 1024, 'w');
  QByteArray lines = "Value\n\"";
  for (int k = 0; k < 1100000; ++k) lines += "w\n";
  const struct {
    const char* file;
    QByteArray data;
    const char* said;
  } cases[] = {
      {"values.csv", "Value\nshort\n\"" + value + "\"\n", ">: the data's row 3 holds "},
      // The records come after a row of field names, as in the CSV file.
      {"values.yaml", "- Value: short\n- Value: " + value + "\n", ">: the data's row 3 holds "},
      {"lines.csv", lines + "\"\n", ">: the file holds 1100003 lines, at most 1000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString folder = plyvane::test::ScratchDir() + QStringLiteral("/long_row_") + QLatin1String(c.file);
    QDir().mkpath(folder);
    QFile data(folder + u'/' + QLatin1String(c.file));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(c.data);
    data.close();
    QFile script(folder + QStringLiteral("/deck.voz"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("CARDSIZE=6,9\nDPI=50\nLINK=" + QByteArray(c.file) + "\nTEXT=1,[Value],0,0,6,9\n");
    script.close();
    const ProgramRun run = RunPlyvane({script.fileName(), QStringLiteral("/CREATEPNG")}, QString(), 120000);
    const QString log = run.stdErr + run.stdOut;
    EXPECT_EQ(run.exitCode, 1) << log.left(2000).toStdString();
    const QString said = QLatin1String(c.said);
    EXPECT_TRUE(log.contains(QStringLiteral("deck.voz:3: error: Unable to read linked file <")) && log.contains(said))
        << log.left(2000).toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/deck_1.png")));
  }
}

TEST(E2eHostileInputs, PagePicturesAndCopiedAreasPastTheBitmapBoundsAreRefusedOnTheirLine) {
  // Each used to be drawn at its full size, for a minute and gigabytes.
  const struct {
    const char* name;
    const char* script;
    int exitCode;
    const char* said;
  } cases[] = {
      {"page of ten metres", "CARDS=1\nCARDSIZE=6,9\nDPI=40\nPAGE=1000,1000,PORTRAIT\nSAVEPAGES=big.png\n", 1,
       "deck.voz:5: error: The page picture is too large at this resolution"},
      // COPY's area is bounded by the card it copies from; the card is built.
      {"copy from a box of a kilometre", "CARDS=1\nCARDSIZE=6,9\nDPI=300\nCOPY=1,0,0,100000,100000,0,0,6,9\n", 3,
       "deck.voz:4: error: Copy area has no size or is too large"},
      {"copy kept for a box of a kilometre", "CARDS=2\nCARDSIZE=6,9\nDPI=300\nCOPY=1|2,0,0,6,9,0,0,100000,100000\n", 3,
       "deck.voz:4: error: Copy area has no size or is too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = plyvane::test::ScratchDir() + QStringLiteral("/bitmap_bounds_") +
                           QString::fromLatin1(c.name).replace(u' ', u'_');
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile script(folder + QStringLiteral("/deck.voz"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(c.script);
    script.close();
    const ProgramRun run = RunPlyvane({script.fileName(), QStringLiteral("/CREATEPNG")}, QString(), 60000);
    const QString log = run.stdErr + run.stdOut;
    ASSERT_NE(run.exitCode, -1) << "did not end in 60 s";
    EXPECT_EQ(run.exitCode, c.exitCode) << log.left(2000).toStdString();
    EXPECT_TRUE(log.contains(QLatin1String(c.said))) << log.left(2000).toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/big_1.png")));
  }
}

// A picture cut short (the first half of an interrupted download) is an
// error of its line whatever its format, also under /STRICT: a JPEG, whose
// decoder makes up the missing rows in grey, as a PNG.
TEST(E2eHostileInputs, APictureCutShortIsAnErrorOfItsLineWhateverItsFormat) {
  QImage photo(300, 300, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x * 255 / 300, y * 255 / 300, (x ^ y) & 255));
  for (const char* name : {"cut.png", "cut.jpg"}) {
    SCOPED_TRACE(name);
    const QString folder = plyvane::test::ScratchDir() + QStringLiteral("/cut_") + QString::fromLatin1(name).left(7);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString picture = folder + u'/' + QLatin1String(name);
    ASSERT_TRUE(photo.save(picture));
    QFile cut(picture);
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cut.resize(cut.size() / 2));
    cut.close();
    QFile script(folder + QStringLiteral("/deck.voz"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("CARDS=1\nCARDSIZE=2,3\nDPI=100\nIMAGE=1," + QByteArray(name) + ",0,0,2,3\n");
    script.close();
    for (const QString& strict : {QString(), QStringLiteral("/STRICT")}) {
      QStringList args{script.fileName(), QStringLiteral("/CREATEPNG")};
      if (!strict.isEmpty()) args << strict;
      const ProgramRun run = RunPlyvane(args, folder);
      EXPECT_EQ(run.exitCode, 3) << run.stdErr.toStdString();
      EXPECT_TRUE(run.stdErr.contains(QStringLiteral("deck.voz:4: error: Image corrupted <")))
          << run.stdErr.toStdString();
      EXPECT_TRUE(run.stdErr.contains(QLatin1Char('/') + QLatin1String(name) + QLatin1Char('>')))
          << run.stdErr.toStdString();
    }
  }
}
