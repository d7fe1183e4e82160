// Pictures encoded once: a picture encoded alike again takes the bytes made
// the first time, and anything that changes the bytes is encoded afresh.
#include <gtest/gtest.h>

#include <QColorSpace>
#include <QImage>
#include <functional>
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
  EXPECT_EQ(Encoded(Card(QImage::Format_RGB32), "fails", encodings), QByteArray::number(encodings));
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

}  // namespace
