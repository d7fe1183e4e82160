#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <vector>

#include "PngSamples.h"
#include "TestSupport.h"
#include "platform/Compositor.h"
#include "platform/ImageCodecs.h"

// A picture given a row at a time, top to bottom, and drawn a band of the
// canvas at a time has exactly the pixels of the same picture drawn whole,
// whatever the sizes, places, scales, filters, steps and band boundaries.

namespace {

// Opaque, or with its own alpha from clear to opaque.
QImage RowsPicture(int w, int h, bool alpha = false) {
  QImage picture(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture.setPixel(x, y,
                       qRgba((x * 37 + y * 5) % 256, (y * 23) % 256, (x * y * 7) % 256, alpha ? (x * 29 + y * 13) % 256 : 255));
  // A run of the key colour, which keying takes out.
  for (int x = 0; x < w / 2; ++x) picture.setPixel(x, h / 2, qRgb(0, 0, 0));
  return picture;
}

QImage RowsBackdrop(int w, int h) {
  QImage canvas(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) canvas.setPixel(x, y, qRgb(255 - x % 256, (40 + y) % 256, (x + y) % 256));
  return canvas;
}

// The picture's rows handed out in order; a row asked past the last fails.
TNextPictureRow RowsOf(const QImage& picture, int& given) {
  given = 0;
  return [&picture, &given](QRgb* row) {
    if (given >= picture.height()) return false;
    const QRgb* from = reinterpret_cast<const QRgb*>(picture.constScanLine(given++));
    std::copy_n(from, picture.width(), row);
    return true;
  };
}

struct TRowsCase {
  int width, height;  // the picture
  TRect source, dest;
};

}  // namespace

TEST(PictureRows, DrawnInBandsAsWhole) {
  const QImage canvasBefore = RowsBackdrop(97, 61);
  const TRowsCase cases[] = {
      {37, 23, TRect(0, 0, 37, 23), TRect(5, 3, 86, 58)},      // enlarged
      {83, 71, TRect(0, 0, 83, 71), TRect(10, 9, 31, 20)},     // shrunk
      {83, 71, TRect(7, 11, 60, 70), TRect(-9, 40, 70, 95)},   // a part, past two edges
      {40, 40, TRect(3, 0, 40, 17), TRect(20, -13, 60, 27)},   // the top part, above the canvas
      {29, 13, TRect(0, 0, 29, 13), TRect(33, 21, 62, 34)},    // its own size
      {50, 9, TRect(0, 0, 50, 9), TRect(0, 0, 97, 61)},        // wide and flat over the whole canvas
      {5, 90, TRect(1, 30, 4, 89), TRect(40, 2, 41, 60)},      // one column
      {64, 64, TRect(0, 0, 64, 64), TRect(2, 30, 95, 31)},     // one row
  };
  // Bands of one row, of a few odd rows, and the program's own.
  const qint64 bands[] = {4 * 97, 7 * 4 * 97 + 3, 0};
  for (const TRowsCase& c : cases) {
    for (const bool alpha : {false, true}) {
      // With its own alpha the picture is drawn as a 32-bit bitmap is.
      const QImage picture = RowsPicture(c.width, c.height, alpha);
      for (int f = 0; f < StretchFilterCount; ++f) {
        for (int variant = 0; variant < 5; ++variant) {
          TDrawOptions o;
          InitAlphaSpec(o.Alpha);
          InitTransformQuad(o.Quad);
          o.Filter = TStretchFilter(f);
          if (variant == 1) {
            o.Alpha.Level = 128;
            o.FlipH = true;
          }
          if (variant == 2) o.Blend = TBlendMode::Screen;
          if (variant == 3) {
            o.UseKey = true;
            o.KeyColors = {TColor(0)};
            o.KeyTolerances = {30};
            o.FlipH = true;
          }
          if (variant == 4) {
            o.UseKey = true;
            o.KeyColors = {TColor(0)};
            o.TintText = QStringLiteral("#9070A0");
            o.AdjustText = QStringLiteral("#70A0C0");
          }
          ASSERT_TRUE(RowsDrawable(o));
          SCOPED_TRACE(testing::Message() << "picture " << c.width << "x" << c.height << " to " << c.dest.Left << ","
                                          << c.dest.Top << " filter " << f << " variant " << variant << " alpha "
                                          << alpha);
          QImage whole = canvasBefore.copy();
          ASSERT_TRUE(alpha ? DrawBitmap32Transformed(whole, Bitmap32(picture), c.source, c.dest, o)
                            : DrawGraphic(whole, picture, c.source, c.dest, o));
          for (const qint64 band : bands) {
            SetComposeBandBytes(band);
            QImage banded = canvasBefore.copy();
            int given = 0;
            const TBitmapResult r = DrawGraphicRows(banded, picture.width(), picture.height(), RowsOf(picture, given),
                                                    c.source, c.dest, o, alpha);
            SetComposeBandBytes(0);
            ASSERT_TRUE(r) << r.error.toStdString();
            EXPECT_EQ(banded, whole) << "band bytes " << band;
            // Rows below the part drawn are never read.
            EXPECT_LE(given, c.source.Bottom);
          }
        }
      }
    }
  }
}

// Steps that need more than a pixel's own value, and a source reaching past
// the picture, are refused without drawing; a row that cannot be read stops
// the drawing with an error.
TEST(PictureRows, RefusalsAndUnreadableRows) {
  const QImage picture = RowsPicture(20, 20);
  const QImage before = RowsBackdrop(30, 30);
  const auto refused = [&](const TDrawOptions& o, const TRect& source) {
    QImage canvas = before.copy();
    int given = 0;
    const TBitmapResult r = DrawGraphicRows(canvas, 20, 20, RowsOf(picture, given), source, TRect(0, 0, 30, 30), o);
    return !r && canvas == before && given == 0;
  };
  const TRect all(0, 0, 20, 20);
  const auto with = [](auto change) {
    TDrawOptions o;
    InitAlphaSpec(o.Alpha);
    change(o);
    return o;
  };
  EXPECT_TRUE(refused(with([](TDrawOptions& o) { o.FlipV = true; }), all));
  EXPECT_TRUE(refused(with([](TDrawOptions& o) { o.Tile = true; }), all));
  EXPECT_TRUE(refused(with([](TDrawOptions& o) { o.SkewX = 0.2; }), all));
  EXPECT_TRUE(refused(with([](TDrawOptions& o) { o.UseQuad = true; }), all));
  EXPECT_TRUE(refused(with([](TDrawOptions& o) { o.Alpha.Angle = 90; }), all));
  EXPECT_TRUE(refused(with([](TDrawOptions& o) { o.MaskFile = QStringLiteral("mask.png"); }), all));
  EXPECT_TRUE(refused(with([](TDrawOptions& o) {
                        o.UseKey = true;
                        o.KeyMode = kmCenter;
                      }),
                      all));
  EXPECT_TRUE(refused(with([](TDrawOptions&) {}), TRect(-1, 0, 20, 20)));
  EXPECT_TRUE(refused(with([](TDrawOptions&) {}), TRect(0, 0, 20, 21)));

  // Rows run out at 12 of 20.
  QImage canvas = before.copy();
  int read = 0;
  const TNextPictureRow twelve = [&](QRgb* row) {
    if (read >= 12) return false;
    const QRgb* from = reinterpret_cast<const QRgb*>(picture.constScanLine(read++));
    std::copy_n(from, picture.width(), row);
    return true;
  };
  SetComposeBandBytes(4 * 30);
  const TBitmapResult r = DrawGraphicRows(canvas, 20, 20, twelve, all, TRect(0, 0, 30, 30), with([](TDrawOptions&) {}));
  SetComposeBandBytes(0);
  EXPECT_FALSE(r);
  EXPECT_NE(canvas, before);
}

namespace {

bool WriteRowsFile(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A PNG's rows read one at a time; a null picture when a row fails (Error
// says why).
QImage PngByRows(const QString& file, bool opaque, TPngRowReader& reader) {
  if (!reader.Open(file, opaque)) return QImage();
  QImage rows(reader.Width(), reader.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < rows.height(); ++y)
    if (!reader.ReadRow(reinterpret_cast<QRgb*>(rows.scanLine(y)))) return QImage();
  // Past the last row there is none.
  std::vector<QRgb> past(size_t(rows.width()) + 1);
  if (reader.ReadRow(past.data())) return QImage();
  return rows;
}

}  // namespace

// A PNG read a row at a time has the pixels of the whole decode, and its
// facts, for every colour type, bit depth, tRNS and gamma, at odd sizes;
// the 24-bit rows are the same pixels made opaque.
TEST(PictureRows, PngRowsAreTheWholeDecode) {
  QList<TPngSample> samples = AllPngSamples(13, 7);
  for (const QSize size : {QSize(1, 1), QSize(37, 3), QSize(2, 29)}) {
    TPngSample s;
    s.width = size.width();
    s.height = size.height();
    samples.append(s);
  }
  // Gamma: linear, a file gamma near sRGB's, and sRGB said by its chunk.
  for (const quint32 gamma : {100000u, 45455u, 70000u})
    for (const int depth : {8, 16}) {
      TPngSample s;
      s.width = 11;
      s.height = 5;
      s.colorType = depth == 8 ? 3 : 6;
      s.bitDepth = depth;
      s.transparency = depth == 8;
      s.gamma = gamma;
      samples.append(s);
      s.colorType = 0;
      s.transparency = true;
      samples.append(s);
    }
  TPngSample srgb;
  srgb.width = 9;
  srgb.height = 4;
  srgb.bitDepth = 16;
  srgb.srgb = true;
  samples.append(srgb);

  const QString file = plyvane::test::ScratchPath(QStringLiteral("rows.png"));
  for (const TPngSample& s : samples) {
    SCOPED_TRACE(testing::Message() << "type " << s.colorType << " depth " << s.bitDepth << " tRNS "
                                    << s.transparency << " gamma " << s.gamma << " sRGB " << s.srgb << " "
                                    << s.width << "x" << s.height);
    ASSERT_TRUE(WriteRowsFile(file, MakePngSample(s)));
    Bitmap32 whole;
    TPngInfo wholeInfo;
    ASSERT_TRUE(PngFileToBitmap(whole, file, wholeInfo));
    TPngRowReader reader;
    const QImage rows = PngByRows(file, false, reader);
    ASSERT_FALSE(rows.isNull()) << reader.Error().toStdString();
    EXPECT_EQ(rows, whole.Image());
    EXPECT_EQ(reader.Info().colorType, wholeInfo.colorType);
    EXPECT_EQ(reader.Info().alphaUsed, wholeInfo.alphaUsed);
    EXPECT_EQ(reader.Info().paletteImage, wholeInfo.paletteImage);
    TPngRowReader opaque;
    const QImage rows24 = PngByRows(file, true, opaque);
    EXPECT_EQ(rows24.convertToFormat(QImage::Format_RGB32), Bitmap32::OpaqueImage24(whole.Image()));
  }
}

// What the row reader cannot read it says, naming the file: an interlaced
// PNG (whose rows are whole only after its last pass), a file cut short in
// its header or in its image data, and one that is not a PNG at all. None
// gives a row.
TEST(PictureRows, PngRowsRefusals) {
  QImage picture(41, 23, QImage::Format_ARGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgba(x * 6, y * 11, x ^ y, 40 + x + y));
  TPngWriteOptions interlaced;
  interlaced.interlaced = true;
  QByteArray adam7;
  ASSERT_TRUE(EncodePng(picture, interlaced, adam7));
  TPngSample s;
  s.width = 300;
  s.height = 200;
  s.colorType = 6;
  const QByteArray plain = MakePngSample(s);
  const struct {
    const char* name;
    QByteArray bytes;
    bool opens;  // the header reads; a row fails
  } cases[] = {
      {"adam7.png", adam7, false},
      {"header.png", plain.left(20), false},
      {"data.png", plain.left(plain.size() / 2), true},
      {"text.png", QByteArray("not a picture at all"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = plyvane::test::ScratchPath(QString::fromLatin1(c.name));
    ASSERT_TRUE(WriteRowsFile(file, c.bytes));
    TPngRowReader reader;
    const bool opened = reader.Open(file);
    EXPECT_EQ(opened, c.opens);
    std::vector<QRgb> row(size_t(std::max(reader.Width(), 1)));
    int read = 0;
    while (opened && reader.ReadRow(row.data())) ++read;
    EXPECT_LT(read, s.height);
    EXPECT_TRUE(reader.Error().contains(file)) << reader.Error().toStdString();
  }
  TPngRowReader missing;
  EXPECT_FALSE(missing.Open(plyvane::test::ScratchPath(QStringLiteral("missing.png"))));
  EXPECT_TRUE(missing.Error().contains(QStringLiteral("missing.png")));
}
