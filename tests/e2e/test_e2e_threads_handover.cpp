// THREADS: the files the processes of a build share are theirs alone. A
// file another process of this user puts in their place never becomes a
// card, and the copies of a build end with it, writing nothing after.
#include <gtest/gtest.h>
#include <signal.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <thread>

#include "ThreadsBuilds.h"

namespace plyvane::test {
namespace {

// The folders where the build of process `pid` hands its cards over and
// shares its pictures (in memory, or in the temporary folder).
QStringList HandOverFolders(qint64 pid) {
  QStringList folders;
  const QString prefix = QStringLiteral("threads.p%1.").arg(pid);
  for (const QString& root : {QStringLiteral("/dev/shm"), QDir::tempPath()})
    for (const QString& name : QDir(root).entryList({prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot))
      folders << root + u'/' + name;
  return folders;
}

// Another process of this user at work while a build runs: every picture
// file the processes share is replaced by other bytes as soon as it is
// there, and a black bitmap is put under the name of each of the deck's
// `cards` cards that a copy hands over, as soon as the folder is there
// (each file whole, under its name at once).
class TPlanter {
 public:
  TPlanter(qint64 pid, int cards) : pid_(pid), cards_(cards), thread_([this] { Run(); }) {}
  ~TPlanter() {
    stop_ = true;
    thread_.join();
  }
  int Planted() const { return planted_; }

 private:
  void Replace(const QString& file, const QByteArray& bytes) {
    const QString temporary = QFileInfo(file).absolutePath() + QStringLiteral("/.planted");
    if (WriteBytes(temporary, bytes) &&
        std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(file).constData()) == 0)
      ++planted_;
  }
  void Run() {
    QSet<QString> done;
    while (!stop_) {
      for (const QString& folder : HandOverFolders(pid_)) {
        const QString pictures = folder + QStringLiteral("/pictures");
        for (const QString& name : QDir(pictures).entryList(QDir::Files)) {
          const QString file = pictures + u'/' + name;
          if (name.endsWith(QLatin1String(".claim")) || name.startsWith(u'.') || done.contains(file)) continue;
          done.insert(file);
          Replace(file, QByteArray(512, '\x5a'));
        }
        for (int card = 1; card <= cards_; ++card) {
          const QString file = folder + QStringLiteral("/deck_%1.bmp").arg(card, 2, 10, QLatin1Char('0'));
          if (done.contains(file)) continue;
          done.insert(file);
          QImage black(118, 157, QImage::Format_RGB32);
          black.fill(Qt::black);
          QByteArray bytes;
          QBuffer buffer(&bytes);
          buffer.open(QIODevice::WriteOnly);
          black.save(&buffer, "BMP");
          Replace(file, bytes);
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  qint64 pid_;
  int cards_;
  std::atomic<bool> stop_{false};
  std::atomic<int> planted_{0};
  std::thread thread_;
};

// Forty cards alike, with a picture (each copy would take the others'
// decoded picture and encoded card), to PNG files and a PDF; the copies
// write their own files, or (with a SAVEPDF line) hand their cards over as
// bitmaps. The deck and its picture in `folder`.
void WriteAlikeDeck(const QString& folder, const char* threads, bool handedOver) {
  QImage picture(300, 200, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
  ASSERT_TRUE(picture.save(folder + QStringLiteral("/picture.png")));
  QByteArray deck = QByteArray("CARDS=40\nCARDSIZE=3,4\nDPI=100\n") + threads + "\nPAGE=7,9,PORTRAIT\n";
  if (handedOver) deck += "SAVEPDF=sheets\n";
  deck +=
      "RECTANGLE=,0,0,100%,100%,#F0E8D0\nIMAGE=,picture.png,0.2,0.2,2.6,1.8\nELLIPSE=,0.5,2,1,1,#C03030\n"
      "TEXT=,Alike,0,3,3,1\n";
  ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/deck.voz"), deck));
}

TEST(E2eThreadsHandOver, FilesPlantedWhereTheProcessesShareTheirsNeverBecomeCards) {
  for (const bool handedOver : {false, true}) {
    SCOPED_TRACE(handedOver ? "handed over" : "written by the copies");
    const QString name = handedOver ? QStringLiteral("planted_bitmaps") : QStringLiteral("planted_pictures");
    const QString one = FreshScratchFolder(name + QStringLiteral("/one"));
    const QString copies = FreshScratchFolder(name + QStringLiteral("/copies"));
    WriteAlikeDeck(one, "THREADS=1", handedOver);
    WriteAlikeDeck(copies, "THREADS=4", handedOver);
    const QStringList switches = {QStringLiteral("/CREATEPNG"), QStringLiteral("/CREATEPDF")};
    ASSERT_EQ(RunPlyvaneWith(QStringList{one + QStringLiteral("/deck.voz")} + switches,
                             {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}})
                  .exitCode,
              0);
    QProcess build;
    build.setProcessEnvironment(CopiesForcedEnvironment());
    build.start(QStringLiteral(PLYVANE_BINARY), QStringList{copies + QStringLiteral("/deck.voz")} + switches);
    ASSERT_TRUE(build.waitForStarted(10000));
    int planted = 0;
    {
      const TPlanter planter(build.processId(), 40);
      ASSERT_TRUE(build.waitForFinished(120000));
      planted = planter.Planted();
    }
    const QString said = QString::fromUtf8(build.readAllStandardError());
    EXPECT_EQ(build.exitCode(), 0) << said.toStdString();
    EXPECT_GT(planted, 0) << "nothing was planted: the copies shared nothing";
    const QMap<QString, QByteArray> expected = WrittenBelow(one), written = WrittenBelow(copies);
    EXPECT_EQ(written.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
      EXPECT_TRUE(written.value(it.key()) == it.value()) << it.key().toStdString() << "\n" << said.toStdString();
  }
}

// The copies of this build: the processes whose command line names its
// folder and an id.
QList<qint64> CopiesOf(const QString& folder) {
  return ProcessesWhoseCommandLineHolds(folder, "/ID=");
}

// The files below the folders last written after `msecs` (since the epoch).
QStringList FilesWrittenAfter(const QStringList& folders, qint64 msecs) {
  QStringList written;
  for (const QString& folder : folders) {
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QFileInfo info(it.next());
      if (info.lastModified().toMSecsSinceEpoch() > msecs) written << info.filePath();
    }
  }
  return written;
}

TEST(E2eThreadsHandOver, CopiesEndWithTheirKilledParentAndWriteNothingAfter) {
  const QString folder = FreshScratchFolder(QStringLiteral("killed_parent"));
  // Cards of most of a second each (large turned texts), each copy writing
  // its own card files: a copy that outlived its parent would go on drawing
  // and writing them for that long. This process builds the first of the
  // four ranges.
  QByteArray deck = "CARDS=40\nCARDSIZE=20,20\nDPI=200\nTHREADS=4\nFONT=Arial,200,B,#000000\n";
  for (int i = 0; i < 3; ++i)
    deck += "TEXT=,Card \xc2\xa7,0,0,18,10,CENTER,CENTER," + QByteArray::number(5 + 17 * i) + "\n";
  ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/deck.voz"), deck));
  QProcess build;
  build.setProcessEnvironment(CopiesForcedEnvironment());
  build.setStandardOutputFile(QProcess::nullDevice());
  build.setStandardErrorFile(QProcess::nullDevice());
  build.start(QStringLiteral(PLYVANE_BINARY), {folder + QStringLiteral("/deck.voz"), QStringLiteral("/CREATEPNG")});
  ASSERT_TRUE(build.waitForStarted(10000));
  const qint64 pid = build.processId();
  // None is left behind for the next test, whatever this one found.
  const auto cleanUp = qScopeGuard([&] {
    for (const qint64 copy : CopiesOf(folder)) ::kill(pid_t(copy), SIGKILL);
    for (const QString& handOver : HandOverFolders(pid)) QDir(handOver).removeRecursively();
  });
  // The copies at work (a process that is being started may read as none
  // for a moment: they are counted until they read as three twice).
  QElapsedTimer clock;
  clock.start();
  for (int seen = 0; seen < 2 && clock.elapsed() < 60000 && build.state() == QProcess::Running;) {
    seen = CopiesOf(folder).size() == 3 ? seen + 1 : 0;
    QThread::msleep(seen > 0 ? 300 : 5);
  }
  ASSERT_EQ(CopiesOf(folder).size(), 3) << "the copies were not all at work";
  const qint64 killed = QDateTime::currentMSecsSinceEpoch();
  ::kill(pid_t(pid), SIGKILL);
  build.waitForFinished(10000);
  // They end at once with it, not after the card they are drawing.
  clock.restart();
  while (!CopiesOf(folder).isEmpty() && clock.elapsed() < 10000) QThread::msleep(5);
  EXPECT_LT(clock.elapsed(), 500);
  EXPECT_TRUE(CopiesOf(folder).isEmpty());
  // And nothing is written in the build's folders once it was killed (a
  // write under way as the copies ended may land just after).
  QThread::msleep(1000);
  EXPECT_EQ(FilesWrittenAfter(HandOverFolders(pid) << folder, killed + 500), QStringList());
}

}  // namespace
}  // namespace plyvane::test
