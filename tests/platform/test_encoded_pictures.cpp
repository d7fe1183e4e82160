// Pictures encoded once: a picture encoded alike again takes the bytes made
// the first time, and anything that changes the bytes is encoded afresh.
#include <gtest/gtest.h>

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/EncodedPictures.h"
#include "platform/ImageCodecs.h"
#include "platform/JpegEncoder.h"

namespace {

QImage Card(QImage::Format format = QImage::Format_ARGB32) {
  QImage image(64, 48, format);
  image.fill(0xFF336699u);
  for (int x = 0; x < image.width(); ++x) image.setPixel(x, x % image.height(), 0xFFFFEE00u);
  return image;
}

// The bytes of `image` by EncodeOnce, counting the encodings it asked for.
QByteArray Encoded(const QImage& image, const QByteArray& settings, int& encodings, const char* codec = "test") {
  QByteArray out;
  const bool ok = EncodeOnce(codec, image, settings, out, [&](QByteArray& bytes) {
    ++encodings;
    bytes = QByteArray::number(encodings);
    return true;
  });
  EXPECT_TRUE(ok);
  return out;
}

TEST(EncodedPictures, APictureEncodedAlikeAgainTakesTheBytesMadeBefore) {
  ReleaseEncodedPictures();
  int encodings = 0;
  const QImage card = Card();
  const QByteArray first = Encoded(card, "level 6", encodings);
  QImage copy = card.copy();  // the same pixels in another buffer
  EXPECT_EQ(Encoded(copy, "level 6", encodings), first);
  EXPECT_EQ(encodings, 1);

  // Each change that can change the bytes is encoded afresh.
  struct TChange {
    const char* what;
    std::function<void(QImage&, QByteArray&, const char*&)> apply;
  };
  const TChange changes[] = {
      {"one pixel", [](QImage& i, QByteArray&, const char*&) { i.setPixel(63, 47, 0xFF000000u); }},
      {"the settings", [](QImage&, QByteArray& s, const char*&) { s = "level 9"; }},
      {"the encoder", [](QImage&, QByteArray&, const char*& c) { c = "other"; }},
      {"the format", [](QImage& i, QByteArray&, const char*&) { i = i.convertToFormat(QImage::Format_RGB32); }},
      {"the size", [](QImage& i, QByteArray&, const char*&) { i = i.copy(0, 0, 64, 47); }},
      {"a text", [](QImage& i, QByteArray&, const char*&) { i.setText(QStringLiteral("Comment"), QStringLiteral("x")); }},
      {"the density", [](QImage& i, QByteArray&, const char*&) { i.setDotsPerMeterX(11811); }},
      {"the colour profile",
       [](QImage& i, QByteArray&, const char*&) { i.setColorSpace(QColorSpace(QColorSpace::AdobeRgb)); }},
  };
  for (const TChange& change : changes) {
    SCOPED_TRACE(change.what);
    QImage image = card.copy();
    QByteArray settings = "level 6";
    const char* codec = "test";
    change.apply(image, settings, codec);
    const int before = encodings;
    const QByteArray bytes = Encoded(image, settings, encodings, codec);
    EXPECT_EQ(encodings, before + 1);
    EXPECT_NE(bytes, first);
  }
  // Pixels beyond a row's end (a 24-bit row is padded to whole words) do not count.
  QImage padded(3, 2, QImage::Format_RGB888);
  padded.fill(Qt::white);
  QImage other = padded.copy();
  other.scanLine(0)[9] = 0x55;  // padding
  const int before = encodings;
  EXPECT_EQ(Encoded(other, "", encodings), Encoded(padded, "", encodings));
  EXPECT_EQ(encodings, before + 1);

  // A failed encoding is not kept; released pictures are encoded again.
  QByteArray out;
  EXPECT_FALSE(EncodeOnce("test", Card(QImage::Format_RGB32), "fails", out, [](QByteArray&) { return false; }));
  const QByteArray encodedAfresh = Encoded(Card(QImage::Format_RGB32), "fails", encodings);
  EXPECT_EQ(encodedAfresh, QByteArray::number(encodings));
  ReleaseEncodedPictures();
  const int released = encodings;
  Encoded(card, "level 6", encodings);
  EXPECT_EQ(encodings, released + 1);
}

TEST(EncodedPictures, TheKeptBytesStayWithinTheirBound) {
  ReleaseEncodedPictures();
  int encodings = 0;
  // Pictures of a tenth of the bound each: the oldest used are dropped.
  const QByteArray big(qsizetype(kEncodedPictureBytes / 10), 'x');
  const auto encodeBig = [&](int n) {
    QImage image = Card();
    image.setPixel(0, 0, uint(n));
    QByteArray out;
    EncodeOnce("big", image, "", out, [&](QByteArray& bytes) {
      ++encodings;
      bytes = big;
      return true;
    });
  };
  for (int n = 0; n < 30; ++n) encodeBig(n);
  EXPECT_EQ(encodings, 30);
  encodeBig(29);  // kept: among the last used
  EXPECT_EQ(encodings, 30);
  encodeBig(0);  // dropped long ago
  EXPECT_EQ(encodings, 31);
  ReleaseEncodedPictures();
}

TEST(EncodedPictures, EveryPngAndJpegSettingMakesItsOwnBytes) {
  // Encoded one after another with the kept bytes in use, then each alone:
  // a setting the kept bytes were not told apart by would give one
  // setting's bytes for another.
  std::vector<TPngWriteOptions> options(8);
  options[1].alpha = false;
  options[2].paletted = true;
  options[3].paletted = options[3].transparent = true;
  options[3].background = TColor(0x996633);
  options[4].interlaced = true;
  options[5].compressionLevel = 1;
  options[6].filters = 0x08;  // PNG_FILTER_NONE
  options[7].dpi = 300;
  const QImage card = Card();
  const auto encodeAll = [&](bool release) {
    std::vector<QByteArray> all;
    for (const TPngWriteOptions& o : options) {
      if (release) ReleaseEncodedPictures();
      QByteArray bytes;
      EXPECT_TRUE(EncodePng(card, o, bytes));
      all.push_back(bytes);
    }
    for (const int quality : {94, 60}) {
      if (release) ReleaseEncodedPictures();
      all.push_back(EncodeRgb32Jpeg(card, quality));
    }
    return all;
  };
  ReleaseEncodedPictures();
  const std::vector<QByteArray> together = encodeAll(false);
  const std::vector<QByteArray> alone = encodeAll(true);
  ASSERT_EQ(together.size(), alone.size());
  for (size_t i = 0; i < alone.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(alone[i].isEmpty());
    EXPECT_EQ(together[i], alone[i]);
  }
  ReleaseEncodedPictures();
}

// The pictures' files in a shared folder (claims left out).
QStringList SharedPictures(const QString& folder) {
  return QDir(folder).entryList(QDir::Files, QDir::Name).filter(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")));
}

// Processes that share a folder encode each picture once between them: one
// takes what another wrote, waits for what another is encoding, and encodes
// what another let go. Each process stands here for a sharing begun afresh
// with nothing kept.
TEST(EncodedPictures, ProcessesSharingAFolderEncodeEachPictureOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path();
  ReleaseEncodedPictures();
  int encodings = 0;
  QImage card = Card();
  const QByteArray kept = Encoded(card, "kept before", encodings);
  // What this process keeps is shared at once, and what it encodes after.
  ShareEncodedPictures(folder);
  EXPECT_EQ(SharedPictures(folder).size(), 1);
  const QByteArray shared = Encoded(card, "shared", encodings);
  EXPECT_EQ(SharedPictures(folder).size(), 2);
  EXPECT_EQ(encodings, 2);

  // Another process takes both.
  ReleaseEncodedPictures();
  ShareEncodedPictures(folder);
  EXPECT_EQ(Encoded(card, "kept before", encodings), kept);
  EXPECT_EQ(Encoded(card, "shared", encodings), shared);
  EXPECT_EQ(encodings, 2);

  // The file of a picture, named as the folder names it.
  const auto fileOf = [&](const QByteArray& settings) {
    QTemporaryDir other;
    ReleaseEncodedPictures();
    ShareEncodedPictures(other.path());
    int ignored = 0;
    Encoded(card, settings, ignored);
    ReleaseEncodedPictures();
    ShareEncodedPictures(folder);
    return QDir(folder).filePath(SharedPictures(other.path()).value(0));
  };
  // A picture another process is encoding is waited for.
  const QString awaited = fileOf("awaited");
  QFile(awaited + QStringLiteral(".claim")).open(QIODevice::WriteOnly);
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QSaveFile file(awaited);
    if (file.open(QIODevice::WriteOnly)) file.write("theirs");
    file.commit();
  });
  EXPECT_EQ(Encoded(card, "awaited", encodings), QByteArray("theirs"));
  writer.join();
  EXPECT_EQ(encodings, 2);
  // One another process lets go of is encoded here, for the others.
  const QString dropped = fileOf("dropped");
  QFile(dropped + QStringLiteral(".claim")).open(QIODevice::WriteOnly);
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QFile::remove(dropped + QStringLiteral(".claim"));
  });
  Encoded(card, "dropped", encodings);
  letGo.join();
  EXPECT_EQ(encodings, 3);
  // So is one whose claimant has ended.
  const QString orphaned = fileOf("orphaned");
  QProcess ended;
  ended.start(QStringLiteral("true"), {});
  const qint64 pid = ended.processId();
  ASSERT_TRUE(ended.waitForFinished());
  QFile claim(orphaned + QStringLiteral(".claim"));
  ASSERT_TRUE(claim.open(QIODevice::WriteOnly));
  claim.write(QByteArray::number(pid));
  claim.close();
  Encoded(card, "orphaned", encodings);
  EXPECT_EQ(encodings, 4);

  // A failed encoding and a picture too large to share let go of their
  // claims and leave no file.
  QByteArray out;
  card.setPixel(0, 0, 0xFF000000u);
  EXPECT_FALSE(EncodeOnce("test", card, "fails", out, [](QByteArray&) { return false; }));
  EXPECT_TRUE(EncodeOnce("test", card, "large", out, [](QByteArray& bytes) {
    bytes = QByteArray(qsizetype(kEncodedPictureBytes / 4 + 1), 'x');
    return true;
  }));
  const QStringList left = QDir(folder).entryList(QDir::Files);
  EXPECT_EQ(SharedPictures(folder).size(), 5) << left.join(u' ').toStdString();
  EXPECT_EQ(left.filter(QStringLiteral(".claim")).size(), 5) << left.join(u' ').toStdString();

  // Ended: nothing more is written there.
  ShareEncodedPictures(QString());
  Encoded(card, "not shared", encodings);
  EXPECT_EQ(SharedPictures(folder).size(), 5);
  ReleaseEncodedPictures();
}

// Decoded pictures go through the shared folder only while it is in
// memory, within what each process may write there: one taken, one waited
// for, one that cannot be taken decoded here without a wait, and those not
// to be shared leave neither a file nor a claim.
TEST(EncodedPictures, DecodedPicturesAreSharedOnlyThroughAFolderInMemory) {
  QTemporaryDir memory(QStringLiteral("/dev/shm/plyvane-shared-XXXXXX"));
  if (!memory.isValid()) GTEST_SKIP() << "no /dev/shm";
  const QString folder = memory.path();
  ReleaseEncodedPictures();
  ShareEncodedPictures(folder);
  if (!SharingDecodedPictures()) GTEST_SKIP() << "/dev/shm is not in memory";
  int decodes = 0;
  // The picture `name` through DecodeOnceShared: its text, and whether it
  // was taken.
  const auto decode = [&](const QString& name, std::size_t bytes = 4) {
    QByteArray text;
    const bool taken = DecodeOnceShared(
        name, [&text](QFile& file) { return !(text = file.readAll()).isEmpty(); },
        [&] {
          ++decodes;
          text = "mine";
          return bytes;
        },
        [](QIODevice& out) { return out.write("mine") == 4; });
    return std::make_pair(text, taken);
  };
  const auto files = [&] { return QDir(folder).entryList(QDir::Files, QDir::Name); };

  EXPECT_EQ(decode("a.pixels"), std::make_pair(QByteArray("mine"), false));
  EXPECT_EQ(files(), QStringList({"a.pixels", "a.pixels.claim"}));
  ReleaseEncodedPictures();
  ShareEncodedPictures(folder);
  EXPECT_EQ(decode("a.pixels"), std::make_pair(QByteArray("mine"), true));
  EXPECT_EQ(decodes, 1);
  // Written before: a picture decoded before the sharing began.
  ShareDecoded("b.pixels", 5, [](QIODevice& out) { return out.write("yours") == 5; });
  EXPECT_EQ(decode("b.pixels"), std::make_pair(QByteArray("yours"), true));
  // Waited for while another process decodes it.
  QFile(folder + QStringLiteral("/c.pixels.claim")).open(QIODevice::WriteOnly);
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QSaveFile file(folder + QStringLiteral("/c.pixels"));
    if (file.open(QIODevice::WriteOnly)) file.write("theirs");
    file.commit();
  });
  EXPECT_EQ(decode("c.pixels"), std::make_pair(QByteArray("theirs"), true));
  writer.join();
  EXPECT_EQ(decodes, 1);
  // A file that cannot be taken is decoded here at once, and left alone.
  QFile unreadable(folder + QStringLiteral("/d.pixels"));
  ASSERT_TRUE(unreadable.open(QIODevice::WriteOnly));
  unreadable.close();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(decode("d.pixels"), std::make_pair(QByteArray("mine"), false));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(QFileInfo(unreadable).size(), 0);
  // Not to be shared, or past what this process may write: no file, no claim.
  decode("e.pixels", 0);
  decode("f.pixels", kSharedDecodedBytes);
  EXPECT_FALSE(files().contains(QStringLiteral("f.pixels")));
  EXPECT_EQ(decodes, 4);
  EXPECT_EQ(files(), QStringList({"a.pixels", "a.pixels.claim", "b.pixels", "b.pixels.claim", "c.pixels",
                                  "c.pixels.claim", "d.pixels"}));

  // A folder on a disk shares encoded pictures, not decoded ones.
  QTemporaryDir disk(QDir::current().filePath(QStringLiteral("shared-XXXXXX")));
  ASSERT_TRUE(disk.isValid());
  ReleaseEncodedPictures();
  ShareEncodedPictures(disk.path());
  if (!SharingDecodedPictures()) {
    EXPECT_EQ(decode("a.pixels"), std::make_pair(QByteArray("mine"), false));
    EXPECT_TRUE(QDir(disk.path()).isEmpty());
  }
  ReleaseEncodedPictures();
  EXPECT_FALSE(SharingDecodedPictures());
}

}  // namespace
