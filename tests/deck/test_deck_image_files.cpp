// Image files a script names: the file check with placeholders, the used-files
// list, the cache of decoded pictures and the memory figures of a build.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "DeckTestSupport.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_ImageCache.h"
#include "deck/u_TDeck.h"
#include "platform/EncodedPictures.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_TLog.h"

namespace {

// The colour most pixels of the picture have: a placeholder's fill.
QRgb MainColor(const QImage& image) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) & 0xFFFFFFu];
  QRgb best = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > counts.value(best, -1)) best = it.key();
  return best;
}

void SavePicture(const QString& path, int width, int height, QRgb color) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

// The picture saved again a pixel wider, its time of last change ten
// seconds later: another state of the file.
void RewritePicture(const QString& path) {
  const QDateTime written = QFileInfo(path).lastModified();
  SavePicture(path, 5, 4, qRgb(1, 2, 3));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.setFileTime(written.addSecs(10), QFileDevice::FileModificationTime);
}

// The picture written again with `color`, at the same size, and given back
// the modification time it had, as cp -p, tar x or a checkout leave a file:
// in place, or written beside it and renamed over it.
void PutPictureBack(const QString& path, QRgb color, bool renamedOver) {
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
  // The system's clock for change times moves in steps of a few milliseconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const QString written = renamedOver ? path + QStringLiteral(".new") : path;
  QImage image(6, 6, QImage::Format_RGB32);
  image.fill(color);
  ASSERT_TRUE(image.save(written, "BMP"));
  ASSERT_EQ(QFileInfo(written).size(), qint64(before.st_size));
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(written).constData(), times, 0), 0);
  if (renamedOver) {
    ASSERT_EQ(::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()), 0);
  }
}

class DeckImageFiles : public decktest::DeckInFolder {
protected:
  void SetUp() override {
    DeckInFolder::SetUp();
    deck->LoadLines("CARDS=1\nIMAGE=1,x.png,0,0,1,1");
    log.SetLines(&shown);
    DMBase().SetUsePlaceholders(false);
  }
  void TearDown() override { DMBase().SetUsePlaceholders(true); }

  TLogLinesList shown;
  TLog log;
};

TEST_F(DeckImageFiles, EveryItemIsCheckedAndOnlyRealFileNamesAreLookedFor) {
  SavePicture(Path("there.png"), 4, 4, qRgb(1, 2, 3));
  QDir(folder).mkdir("unzip");
  deck->SetZipFolder(Path("unzip"));
  SavePicture(Path("unzip/packed.png"), 4, 4, qRgb(1, 2, 3));
  const QString marked = QString(GroupStartChar) + "gone.png" + QString(GroupEndChar);
  struct Case {
    QString text;
    bool result;
    QStringList log;
  } cases[] = {
      {"there.png", true, {}},
      {"\"there.png\"", true, {}},
      {"THERE.PNG", true, {}},  // a single match ignoring case is the file
      {"packed.png", true, {}},
      {"there.png|gone.png|also gone.png",
       false,
       {"2: Missing image file <gone.png>", "2: Missing image file <also gone.png>"}},
      {"{[name]}.png|https://example.com/a.png|folder/|", true, {}},
      {marked, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    shown.ClearLines();
    EXPECT_EQ(deck->CheckImageFiles(c.text, 1, log), c.result);
    EXPECT_EQ(shown.Lines(), c.log);
  }
  EXPECT_EQ(deck->PlaceholderCount(), 0);
}

// A missing SVG drawing gets a placeholder drawing, listed with the missing
// pictures (the Placeholders window shows them), as a missing picture does;
// other vector files have none, nor has anything with the setting off.
TEST_F(DeckImageFiles, AMissingSvgDrawingGetsAPlaceholderDrawing) {
  SavePicture(Path("shape.png"), 4, 4, qRgb(1, 2, 3));
  EXPECT_TRUE(deck->CheckFilesExist(" shape.png |{x}.svg", 1, log));
  EXPECT_FALSE(deck->CheckFilesExist("shape.png|gone.svg", 0, log));
  EXPECT_EQ(shown.Lines(), QStringList{"1: Missing image file <gone.svg>"});
  EXPECT_FALSE(QFileInfo::exists(Path("gone.svg")));
  shown.ClearLines();
  DMBase().SetUsePlaceholders(true);
  EXPECT_TRUE(deck->CheckFilesExist("shape.png|gone.svg", 0, log));
  EXPECT_EQ(shown.Lines(), QStringList{"1: Create placeholder image for file <gone.svg>"});
  EXPECT_EQ(deck->PlaceholderCount(), 1);
  QFile drawing(Path("gone.svg"));
  ASSERT_TRUE(drawing.open(QIODevice::ReadOnly));
  EXPECT_TRUE(drawing.readAll().startsWith("<svg "));
  shown.ClearLines();
  EXPECT_FALSE(deck->CheckFilesExist("gone.eps", 0, log));
  EXPECT_EQ(shown.Lines(), QStringList{"1: Missing image file <gone.eps>"});
}

TEST_F(DeckImageFiles, PlaceholderColoursCycleThroughTwentyEightPairs) {
  DMBase().SetUsePlaceholders(true);
  struct Expect {
    int n;  // 1-based number of the placeholder made
    QRgb fill;
  } expected[] = {{1, qRgb(0, 0, 0)},        {2, qRgb(0xFF, 0, 0)}, {7, qRgb(0xFF, 0xFF, 0)}, {16, qRgb(0, 0xCC, 0)},
                  {28, qRgb(0xFF, 0, 0xCC)}, {29, qRgb(0, 0, 0)},   {30, qRgb(0xFF, 0, 0)}};
  for (int n = 1; n <= 30; ++n) {
    const QString name = QStringLiteral("missing%1.png").arg(n);
    ASSERT_TRUE(deck->CheckImageFiles(name, 1, log));
  }
  ASSERT_EQ(deck->PlaceholderCount(), 30);
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.n);
    const QString file = Path(QStringLiteral("missing%1.png").arg(e.n));
    EXPECT_EQ(deck->PlaceholderFile(e.n - 1), file);
    const QImage image(file);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(300, 300));
    EXPECT_EQ(MainColor(image), e.fill & 0xFFFFFFu);
  }
  EXPECT_EQ(shown.Lines().first(), "2: Create placeholder image for file <missing1.png>");
  EXPECT_EQ(shown.Lines().size(), 30);
}

TEST_F(DeckImageFiles, PlaceholdersThatCannotBeMadeAreReportedMissing) {
  DMBase().SetUsePlaceholders(true);
  // Only pictures of known types are drawn; a folder in the way stops it too.
  QFile(Path("blocker")).open(QIODevice::WriteOnly);
  EXPECT_FALSE(deck->CheckImageFiles("gone.tga|blocker/gone.png", 0, log));
  EXPECT_EQ(shown.Lines(),
            (QStringList{"1: Missing image file <gone.tga>", "1: Missing image file <blocker/gone.png>"}));
  EXPECT_EQ(deck->PlaceholderCount(), 0);
}

// The folders made for placeholders go with them, unless something else
// came into them; folders that were there before stay, empty or not.
TEST_F(DeckImageFiles, FoldersMadeForPlaceholdersGoWithThem) {
  DMBase().SetUsePlaceholders(true);
  QDir(folder).mkpath("before");
  ASSERT_TRUE(deck->CheckImageFiles("art/sub/knight.png|before/rook.png|kept/queen.png", 1, log));
  ASSERT_TRUE(QFileInfo::exists(Path("art/sub/knight.png")));
  SavePicture(Path("kept/other.png"), 4, 4, qRgb(1, 2, 3));
  deck->DeletePlaceholderFiles();
  EXPECT_FALSE(QFileInfo::exists(Path("art")));
  EXPECT_TRUE(QFileInfo(Path("before")).isDir());
  EXPECT_FALSE(QFileInfo::exists(Path("before/rook.png")));
  EXPECT_TRUE(QFileInfo::exists(Path("kept/other.png")));
  // A placeholder that cannot be made leaves no folder behind.
  EXPECT_FALSE(deck->CheckImageFiles("made/gone.tga", 1, log));
  EXPECT_FALSE(QFileInfo::exists(Path("made")));
}

TEST_F(DeckImageFiles, OnlyUntouchedPlaceholdersAreDeleted) {
  DMBase().SetUsePlaceholders(true);
  ASSERT_TRUE(deck->CheckImageFiles("keep.png|drop.png|vanished.png|forgotten.png", 1, log));
  // The user draws the real picture over one, deletes another.
  SavePicture(Path("keep.png"), 300, 300, qRgb(10, 20, 30));
  QFile::remove(Path("vanished.png"));
  // The placeholders window forgets one, letter case ignored.
  deck->RemoveMissingImage(Path("forgotten.png").toUpper());
  EXPECT_EQ(deck->PlaceholderCount(), 3);
  EXPECT_EQ(deck->PlaceholderFile(3), QString());
  EXPECT_EQ(deck->PlaceholderFile(-1), QString());

  deck->DeletePlaceholderFiles();
  EXPECT_EQ(deck->PlaceholderCount(), 0);
  EXPECT_TRUE(QFileInfo::exists(Path("keep.png")));
  EXPECT_FALSE(QFileInfo::exists(Path("drop.png")));
  EXPECT_TRUE(QFileInfo::exists(Path("forgotten.png")));

  // The deck's end removes what its last validation left.
  ASSERT_TRUE(deck->CheckImageFiles("late.png", 1, log));
  deck.reset();
  EXPECT_FALSE(QFileInfo::exists(Path("late.png")));
}

TEST_F(DeckImageFiles, UsedFilesKeepTheirFirstUse) {
  deck->AddUsedFile("back.png", "IMAGE", 3);
  deck->AddUsedFile("BACK.png", "ICON", 9);
  deck->AddUsedFile("/abs/front.png", "BRUSH", 4);
  deck->AddUsedFile("plain.txt", "", 0);
  deck->AddUsedFile("gone.png", "IMAGE", 1);
  deck->RemoveUsedFile("GONE.png");
  deck->RemoveUsedFile("never listed.png");
  EXPECT_EQ(deck->UsedFilesText(),
            Path("back.png") + " (IMAGE - Line 3)\r\n/abs/front.png (BRUSH - Line 4)\r\n" + Path("plain.txt"));
}

// ---- The image cache ----

TEST_F(DeckImageFiles, CacheDecodesAFileOnceAndNoticesChanges) {
  const QString file = Path("art.png");
  SavePicture(file, 8, 6, qRgb(200, 10, 10));
  QImage first = deck->LoadCachedBitmap("art.png");
  ASSERT_EQ(first.size(), QSize(8, 6));
  EXPECT_EQ(first.format(), QImage::Format_RGB32);
  // The caller's picture is its own.
  first.fill(Qt::black);
  const QImage second = deck->LoadCachedBitmap(file);
  EXPECT_EQ(second.pixel(0, 0), qRgb(200, 10, 10));
  EXPECT_EQ(deck->ImageCacheCount(), 1);

  // A changed file misses the cache; the stale entry stays until purged.
  SavePicture(file, 9, 6, qRgb(10, 200, 10));
  EXPECT_EQ(deck->LoadCachedBitmap(file).pixel(0, 0), qRgb(10, 200, 10));
  EXPECT_EQ(deck->ImageCacheCount(), 2);
  deck->PurgeStaleImages();
  EXPECT_EQ(deck->ImageCacheCount(), 1);
  QFile::remove(file);
  deck->PurgeStaleImages();
  EXPECT_EQ(deck->ImageCacheCount(), 0);

  // Files that cannot be read are not kept.
  EXPECT_TRUE(deck->LoadCachedBitmap("nothing.png").isNull());
  QFile(Path("broken.png")).open(QIODevice::WriteOnly);
  EXPECT_TRUE(deck->LoadCachedBitmap("broken.png").isNull());
  EXPECT_EQ(deck->ImageCacheCount(), 0);
}

// A picture put back with its old size and modification time is another
// state of the file for every cache of decoded pictures.
TEST_F(DeckImageFiles, APicturePutBackWithItsOldTimeIsDecodedAgain) {
  for (const bool renamedOver : {false, true}) {
    SCOPED_TRACE(renamedOver ? "renamed over" : "rewritten in place");
    const QString file = Path(renamedOver ? "renamed.bmp" : "rewritten.bmp");
    QImage red(6, 6, QImage::Format_RGB32);
    red.fill(qRgb(200, 10, 10));
    ASSERT_TRUE(red.save(file, "BMP"));
    TDecodedImages decoded;
    const auto decodeFile = [&] {
      TDecodedImage image;
      image.Image24 = QImage(file);
      return image;
    };
    const auto failed = [](const TDecodedImage& image) { return image.Image24.isNull(); };
    const auto fact = [&](const char* answer) {
      return decoded.Fact(QStringLiteral("type"), file, [answer] { return QString::fromLatin1(answer); });
    };
    EXPECT_EQ(deck->LoadCachedBitmap(file).pixel(0, 0), qRgb(200, 10, 10));
    EXPECT_EQ(decoded.Get(QStringLiteral("bmp"), file, decodeFile, failed).Image24.pixel(0, 0), qRgb(200, 10, 10));
    EXPECT_EQ(fact(".bmp"), QStringLiteral(".bmp"));

    PutPictureBack(file, qRgb(10, 200, 10), renamedOver);
    EXPECT_EQ(deck->LoadCachedBitmap(file).pixel(0, 0), qRgb(10, 200, 10));
    EXPECT_EQ(decoded.Get(QStringLiteral("bmp"), file, decodeFile, failed).Image24.pixel(0, 0), qRgb(10, 200, 10));
    EXPECT_EQ(fact(".png"), QStringLiteral(".png"));
    // The entry of the old state is stale.
    const int entries = deck->ImageCacheCount();
    deck->PurgeStaleImages();
    EXPECT_EQ(deck->ImageCacheCount(), entries - 1);
  }
}

// The pictures of one build: each file decoded once for each way of decoding
// it, again when its size or time changes, failures never kept, and the
// least recently used dropped when the budget is full.
TEST_F(DeckImageFiles, DecodedImagesKeepEachFileOnceWithinTheirBudget) {
  const qint64 picture = 10 * 10 * 4;
  TDecodedImages decoded(2 * picture);
  int decodes = 0;
  auto decodeAs = [&](QRgb color) {
    return [&decodes, color] {
      ++decodes;
      TDecodedImage image;
      image.Image24 = QImage(10, 10, QImage::Format_RGB32);
      image.Image24.fill(color);
      return image;
    };
  };
  const auto failed = [](const TDecodedImage& image) { return image.Image24.isNull(); };
  const auto get = [&](const QString& kind, const QString& name, QRgb color) {
    return decoded.Get(kind, Path(name), decodeAs(color), failed).Image24.pixel(0, 0);
  };
  for (const char* name : {"a.png", "b.png", "c.png"}) SavePicture(Path(name), 4, 4, qRgb(1, 2, 3));

  EXPECT_EQ(get("png", "a.png", qRgb(255, 0, 0)), qRgb(255, 0, 0));
  EXPECT_EQ(get("png", "a.png", qRgb(0, 255, 0)), qRgb(255, 0, 0));
  EXPECT_EQ(decodes, 1);
  EXPECT_EQ(decoded.ByteSize(), picture);
  // Another way of decoding the same file is an entry of its own.
  EXPECT_EQ(get("jpg|alt", "a.png", qRgb(0, 0, 255)), qRgb(0, 0, 255));
  EXPECT_EQ(decodes, 2);

  // A rewritten file is decoded again.
  RewritePicture(Path("a.png"));
  EXPECT_EQ(get("png", "a.png", qRgb(0, 255, 0)), qRgb(0, 255, 0));
  EXPECT_EQ(decodes, 3);
  EXPECT_EQ(decoded.Count(), 2);
  EXPECT_EQ(decoded.ByteSize(), 2 * picture);

  // b.png pushes out the least recently used ("jpg|alt" a.png); the fresh
  // "png" a.png stays.
  EXPECT_EQ(get("png", "b.png", qRgb(9, 9, 9)), qRgb(9, 9, 9));
  EXPECT_EQ(decoded.Count(), 2);
  EXPECT_EQ(get("png", "a.png", qRgb(7, 7, 7)), qRgb(0, 255, 0));
  EXPECT_EQ(decodes, 4);
  EXPECT_EQ(get("jpg|alt", "a.png", qRgb(7, 7, 7)), qRgb(7, 7, 7));
  EXPECT_EQ(decodes, 5);

  // A failed decoding and a picture past the whole budget are not kept.
  const int before = decoded.Count();
  EXPECT_TRUE(decoded.Get("png", Path("c.png"), [] { return TDecodedImage(); }, failed).Image24.isNull());
  TDecodedImages small(picture - 1);
  small.Get("png", Path("c.png"), decodeAs(qRgb(1, 1, 1)), failed);
  EXPECT_EQ(small.Count(), 0);
  EXPECT_EQ(decoded.Count(), before);
  decoded.Clear();
  EXPECT_EQ(decoded.Count(), 0);
  EXPECT_EQ(decoded.ByteSize(), 0);
}

// Processes that build one deck together share what they decode through a
// folder in memory: a picture decoded in one is taken by another from a
// file of the same bytes (each process reads its own copy of the file),
// pixels, resolution and flags alike. Each TDecodedImages stands for a
// process, with sharing begun afresh.
TEST_F(DeckImageFiles, DecodedPicturesAreTakenFromAnotherProcessOfTheBuild) {
  if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable()) GTEST_SKIP() << "no /dev/shm";
  QTemporaryDir shared(QStringLiteral("/dev/shm/plyvane-decoded-XXXXXX"));
  ASSERT_TRUE(shared.isValid());
  const auto begin = [&] {
    ReleaseEncodedPictures();
    ShareEncodedPictures(shared.path());
  };
  begin();
  if (!SharingDecodedPictures()) GTEST_SKIP() << "/dev/shm is not in memory";
  int decodes = 0;
  const auto decodeAs = [&decodes](QRgb color, bool plain = true) {
    return [&decodes, color, plain] {
      ++decodes;
      TDecodedImage image;
      image.Image24 = QImage(7, 5, QImage::Format_RGB32);
      image.Image24.fill(color);
      image.Image24.setDotsPerMeterX(11811);
      image.Image24.setDotsPerMeterY(5906);
      if (!plain) image.Image24.setColorSpace(QColorSpace::SRgb);
      image.Image32 = Bitmap32(3, 2, qRgba(9, 8, 7, 60));
      image.AlphaUsed = true;
      return image;
    };
  };
  const auto failed = [](const TDecodedImage& image) { return image.Image24.isNull(); };
  const auto pixels = [&] { return QDir(shared.path()).entryList({QStringLiteral("*.pixels")}, QDir::Files); };
  SavePicture(Path("a.png"), 4, 4, qRgb(1, 2, 3));
  ASSERT_TRUE(QFile::copy(Path("a.png"), Path("copy of a.png")));
  SavePicture(Path("b.png"), 4, 4, qRgb(4, 5, 6));

  TDecodedImages first;
  const TDecodedImage made = first.Get("png", Path("a.png"), decodeAs(qRgb(200, 0, 0)), failed);
  EXPECT_EQ(decodes, 1);
  EXPECT_EQ(pixels().size(), 1);
  begin();
  TDecodedImages second;
  const TDecodedImage taken = second.Get("png", Path("copy of a.png"), decodeAs(qRgb(0, 200, 0)), failed);
  EXPECT_EQ(decodes, 1);
  EXPECT_EQ(taken.Image24, made.Image24);
  EXPECT_EQ(taken.Image24.dotsPerMeterX(), 11811);
  EXPECT_EQ(taken.Image24.dotsPerMeterY(), 5906);
  EXPECT_EQ(taken.Image32.Image(), made.Image32.Image());
  EXPECT_TRUE(taken.AlphaUsed);
  EXPECT_FALSE(taken.PaletteImage);
  // What is taken can be drawn on, which leaves the shared picture alone.
  QImage drawnOn = taken.Image24;
  drawnOn.setPixel(0, 0, qRgb(1, 1, 1));
  EXPECT_EQ(second.Get("png", Path("copy of a.png"), decodeAs(0), failed).Image24.pixel(0, 0), qRgb(200, 0, 0));

  // Other bytes, or another way of decoding them, are decoded afresh.
  second.Get("png", Path("b.png"), decodeAs(qRgb(0, 0, 200)), failed);
  second.Get("jpg|alt", Path("a.png"), decodeAs(qRgb(0, 0, 200)), failed);
  EXPECT_EQ(decodes, 3);
  EXPECT_EQ(pixels().size(), 3);
  // A picture that carries more than the file holds (a colour space) is
  // decoded in each process.
  SavePicture(Path("c.png"), 4, 4, qRgb(7, 8, 9));
  second.Get("png", Path("c.png"), decodeAs(qRgb(1, 1, 1), false), failed);
  begin();
  TDecodedImages third;
  third.Get("png", Path("c.png"), decodeAs(qRgb(1, 1, 1), false), failed);
  EXPECT_EQ(decodes, 5);
  EXPECT_EQ(pixels().size(), 3);

  // Pictures decoded before the sharing began are shared when it begins,
  // those of files that have not changed since.
  ShareEncodedPictures(QString());
  TDecodedImages before;
  SavePicture(Path("d.png"), 4, 4, qRgb(10, 20, 30));
  SavePicture(Path("e.png"), 4, 4, qRgb(40, 50, 60));
  before.Get("png", Path("d.png"), decodeAs(qRgb(10, 0, 0)), failed);
  before.Get("png", Path("e.png"), decodeAs(qRgb(20, 0, 0)), failed);
  RewritePicture(Path("e.png"));
  EXPECT_EQ(pixels().size(), 3);
  begin();
  before.Share();
  EXPECT_EQ(pixels().size(), 4);
  begin();
  TDecodedImages after;
  EXPECT_EQ(after.Get("png", Path("d.png"), decodeAs(0), failed).Image24.pixel(0, 0), qRgb(10, 0, 0));
  EXPECT_EQ(decodes, 7);
  ReleaseEncodedPictures();
}

// Another process of the user may rewrite or cut a shared picture: a
// picture taken before keeps its pixels, and one taken after is decoded
// afresh, never made of what the file holds now.
TEST_F(DeckImageFiles, ASharedPictureRewrittenOrCutIsDecodedAfresh) {
  if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable()) GTEST_SKIP() << "no /dev/shm";
  QTemporaryDir shared(QStringLiteral("/dev/shm/plyvane-decoded-XXXXXX"));
  ASSERT_TRUE(shared.isValid());
  const auto begin = [&] {
    ReleaseEncodedPictures();
    ShareEncodedPictures(shared.path());
  };
  begin();
  if (!SharingDecodedPictures()) GTEST_SKIP() << "/dev/shm is not in memory";
  constexpr QRgb red = qRgb(200, 0, 0);
  int decodes = 0;
  const auto decode = [&decodes] {
    ++decodes;
    TDecodedImage image;
    image.Image24 = QImage(64, 64, QImage::Format_RGB32);
    image.Image24.fill(red);
    return image;
  };
  const auto failed = [](const TDecodedImage& image) { return image.Image24.isNull(); };
  SavePicture(Path("a.png"), 4, 4, qRgb(1, 2, 3));
  TDecodedImages maker;
  maker.Get("png", Path("a.png"), decode, failed);
  const QStringList files = QDir(shared.path()).entryList({QStringLiteral("*.pixels")}, QDir::Files);
  ASSERT_EQ(files.size(), 1);
  const QString file = shared.path() + u'/' + files[0];
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray whole = written.readAll();
  written.close();
  begin();
  TDecodedImages taker;
  const QImage taken = taker.Get("png", Path("a.png"), decode, failed).Image24;
  ASSERT_EQ(decodes, 1);

  // The last bytes of the pixels changed, and the file cut to half its length.
  QByteArray changed = whole;
  changed[changed.size() - 2] = char(0x11);
  struct TDamage {
    const char* what;
    QByteArray bytes;
  };
  for (const TDamage& d : {TDamage{"rewritten", changed}, TDamage{"cut", whole.left(whole.size() / 2)}}) {
    SCOPED_TRACE(d.what);
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    ASSERT_TRUE(damaged.resize(0));
    ASSERT_EQ(damaged.write(d.bytes), d.bytes.size());
    damaged.close();
    EXPECT_EQ(taken.pixel(63, 63), red);
    begin();
    const int before = decodes;
    TDecodedImages later;
    const QImage image = later.Get("png", Path("a.png"), decode, failed).Image24;
    EXPECT_EQ(decodes, before + 1);
    EXPECT_EQ(image.pixel(63, 63), red);
    EXPECT_EQ(image.pixel(0, 0), red);
  }
  ReleaseEncodedPictures();
}

// What a look into a file found (its type, a size refusal, its resolution)
// is kept for the state of the file, as a decoded picture is.
TEST_F(DeckImageFiles, FactsOfAFileAreFoundOncePerStateOfTheFile) {
  TDecodedImages decoded;
  int looks = 0;
  const auto fact = [&](const char* what, const char* name, const char* answer) {
    return decoded.Fact(QLatin1String(what), Path(QLatin1String(name)), [&] {
      ++looks;
      return QString::fromLatin1(answer);
    });
  };
  SavePicture(Path("a.png"), 4, 4, qRgb(1, 2, 3));
  EXPECT_EQ(fact("type", "a.png", ".png"), QStringLiteral(".png"));
  EXPECT_EQ(fact("type", "a.png", ".gif"), QStringLiteral(".png"));
  EXPECT_EQ(looks, 1);
  // Another fact of the same file is looked for on its own.
  EXPECT_EQ(fact("dpi", "a.png", "72"), QStringLiteral("72"));
  EXPECT_EQ(looks, 2);

  // A rewritten file is looked into again.
  RewritePicture(Path("a.png"));
  EXPECT_EQ(fact("type", "a.png", ".gif"), QStringLiteral(".gif"));
  EXPECT_EQ(looks, 3);

  // So is one rewritten at the same size within the same millisecond (a
  // step of the build that writes the picture again between two cards).
  const auto stampAt = [&](long nanoseconds) {
    const timespec times[2] = {{1700000000, nanoseconds}, {1700000000, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Path("a.png")).constData(), times, 0), 0);
  };
  stampAt(100000);
  EXPECT_EQ(fact("type", "a.png", ".jpg"), QStringLiteral(".jpg"));
  EXPECT_EQ(looks, 4);
  stampAt(300000);
  EXPECT_EQ(fact("type", "a.png", ".tif"), QStringLiteral(".tif"));
  EXPECT_EQ(looks, 5);

  // A missing file keeps nothing; nor does a cleared cache.
  EXPECT_EQ(fact("type", "gone.png", ""), QString());
  EXPECT_EQ(fact("type", "gone.png", ""), QString());
  EXPECT_EQ(looks, 7);
  decoded.Clear();
  EXPECT_EQ(fact("type", "a.png", ".bmp"), QStringLiteral(".bmp"));
  EXPECT_EQ(looks, 8);
}

TEST_F(DeckImageFiles, BothLoadersKeepEntriesOfTheirOwnAndNamesKeepTheirCase) {
  QImage see(4, 4, QImage::Format_ARGB32);
  see.fill(qRgba(0, 0, 255, 0));
  see.setPixel(1, 1, qRgba(0, 0, 255, 255));
  ASSERT_TRUE(see.save(Path("Glass.png"), "PNG"));
  SavePicture(Path("glass.png"), 4, 4, qRgb(255, 255, 0));

  // 24 bits: alpha dropped, colours kept.
  EXPECT_EQ(deck->LoadCachedBitmap("Glass.png").pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(deck->LoadCachedBitmap("glass.png").pixel(0, 0), qRgb(255, 255, 0));

  bool alpha = false, palette = true;
  Bitmap32 b = deck->LoadCachedBitmap32("Glass.png", alpha, palette);
  ASSERT_FALSE(b.IsEmpty());
  EXPECT_EQ(qAlpha(b.Pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(b.Pixel(1, 1)), 255);
  EXPECT_TRUE(alpha);
  EXPECT_FALSE(palette);
  EXPECT_EQ(deck->ImageCacheCount(), 3);

  // A cache answer leaves the caller's flags alone.
  bool alpha2 = false, palette2 = true;
  b = deck->LoadCachedBitmap32("Glass.png", alpha2, palette2);
  EXPECT_EQ(qAlpha(b.Pixel(1, 1)), 255);
  EXPECT_FALSE(alpha2);
  EXPECT_TRUE(palette2);
  EXPECT_EQ(deck->ImageCacheCount(), 3);

  deck->ClearImageCache();
  EXPECT_EQ(deck->ImageCacheCount(), 0);
}

TEST_F(DeckImageFiles, CacheSizeCountsThreeBytesPerPixelOfFreshEntries) {
  EXPECT_EQ(deck->ImageCacheSizeText(), "0 MBytes");
  SavePicture(Path("big.png"), 1024, 1024, qRgb(1, 2, 3));
  SavePicture(Path("gone.png"), 1024, 1024, qRgb(1, 2, 3));
  deck->LoadCachedBitmap("big.png");
  deck->LoadCachedBitmap("gone.png");
  bool a = false, p = false;
  deck->LoadCachedBitmap32("big.png", a, p);
  QFile::remove(Path("gone.png"));
  EXPECT_EQ(deck->ImageCacheSizeText(), "6 MBytes");
  EXPECT_EQ(deck->BuildMemoryText(true), deck->DeckSizeText() + " (Cache: 6 MBytes)");
  EXPECT_EQ(deck->BuildMemoryText(false), deck->DeckSizeText());
}

// ---- Memory and disk ----

TEST_F(DeckImageFiles, DeckSizeRoundsTheUnroundedCardAreaOnce) {
  struct Case {
    double width, height;
    int dpi;
    int cards;
    qint64 cardBytes;
  } cases[] = {
      {2.54, 2.54, 10, 3, 400},
      // 6 / 2.54 x 300 by 9 / 2.54 x 300 is 753,301.5 pixels; the rounded
      // pixel sizes (709 x 1063) would give 753,667.
      {6, 9, 300, 1000, 753302 * 4},
      {0, 9, 300, 5, 0},
  };
  for (const Case& c : cases) {
    deck->SetCardWidth(c.width);
    deck->SetCardHeight(c.height);
    deck->SetDpi(c.dpi);
    deck->SetCardsCount(c.cards);
    EXPECT_EQ(deck->CardByteSize(), c.cardBytes);
    EXPECT_EQ(deck->DeckByteSize(), c.cardBytes * c.cards);
  }
  // 1,000 cards of 6 x 9 cm at 300 dpi: 3,013,208,000 bytes.
  deck->SetCardWidth(6);
  deck->SetDpi(300);
  deck->SetCardsCount(1000);
  EXPECT_EQ(deck->DeckSizeText(), "Deck size: " + QLocale().toString(2874) + " MBytes");
}

TEST_F(DeckImageFiles, FreeDiskSpaceIsThatOfTheStoreFolder) {
  TDMDataSettings s;
  s.storageKind = TDMData::kDiskStore;
  s.storeFolder = folder;
  auto withStore = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), s));
  const QString text = withStore->FreeDiskText();
  EXPECT_TRUE(text.startsWith("Free disk space: ")) << text.toStdString();
  EXPECT_TRUE(text.endsWith(" MBytes"));
  withStore->SetCardsCount(1);
  EXPECT_TRUE(withStore->StoreFitsOnDisk());
  // No disk holds a deck of a billion big cards.
  withStore->SetCardsCount(1000000000);
  EXPECT_FALSE(withStore->StoreFitsOnDisk());
  EXPECT_EQ(deck->FreeDiskText(), "Free disk space: 0 MBytes");
}

}  // namespace
