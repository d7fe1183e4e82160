/*
 * Exercises the picture helpers on real files and small in-memory images: finding a type from
 * content, comparing suffixes, listing and moving files, decoding hex entities, drawing QR codes,
 * recolouring and writing CSS gradients. Input files are written to ScratchPath locations and the
 * function under test is then given the path. Every test prepares its own input, so none relies on
 * another having run. Where a result depends on the machine, such as codecs, zbarimg or a browser,
 * the check is passed over or loosened.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "TestSupport.h"
#include "foundation/u_Function_Image.h"
#include "platform/ImageCodecs.h"

namespace {

using plyvane::test::ScratchPath;

// The file is closed when f goes out of scope, so the bytes are written out before the caller uses
// the returned path. EXPECT_TRUE is needed because ASSERT_TRUE returns without a value, which does
// not compile in a function returning QString.
QString WriteImageFile(const QString& name, const QByteArray& bytes) {
  const QString path = ScratchPath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

}  // namespace

TEST(ImageFiles, DetectImageTypeBySignatureNotName) {
  // Real pictures saved under a misleading extension are known by their bytes.
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(0xFF336699u);
  const struct {
    const char* format;
    const char* ext;
  } saved[] = {{"PNG", ".png"}, {"JPEG", ".jpg"}, {"BMP", ".bmp"}, {"GIF", ".gif"}, {"TIFF", ".tif"}};
  for (const auto& c : saved) {
    SCOPED_TRACE(c.format);
    const QString path = ScratchPath(QStringLiteral("picture_%1.dat").arg(QLatin1String(c.format)));
    if (!picture.save(path, c.format)) continue;  // a codec plugin that is not installed
    EXPECT_EQ(DetectImageType(path), QString::fromLatin1(c.ext));
  }
  // The opening RIFF is enough for .webp: the bytes hold no WEBP tag, and the .png name has no
  // say.
  EXPECT_EQ(DetectImageType(WriteImageFile(QStringLiteral("riff.png"), "RIFF\x10\0\0\0WAVEfmt ")),
            QStringLiteral(".webp"));
  // A lone B is half of the two-byte BM signature. Too short, empty and missing files alike give
  // an empty string.
  EXPECT_EQ(DetectImageType(WriteImageFile(QStringLiteral("b.bmp"), "B")), QString());
  EXPECT_EQ(DetectImageType(WriteImageFile(QStringLiteral("empty.png"), QByteArray())), QString());
  EXPECT_EQ(DetectImageType(ScratchPath(QStringLiteral("missing.png"))), QString());
}

TEST(ImageFiles, SameImageExtIsCaseSensitiveAndOneWay) {
  EXPECT_TRUE(SameImageExt(QStringLiteral(".jpeg"), QStringLiteral(".jpg")));
  EXPECT_TRUE(SameImageExt(QStringLiteral(".tiff"), QStringLiteral(".tif")));
  EXPECT_FALSE(SameImageExt(QStringLiteral(".jpg"), QStringLiteral(".jpeg")));
  EXPECT_FALSE(SameImageExt(QStringLiteral(".PNG"), QStringLiteral(".png")));
  EXPECT_TRUE(SameImageExt(QStringLiteral(".png"), QStringLiteral(".png")));
}

TEST(ImageFiles, ListFilesBySuffixSkipsFoldersAndHiddenFiles) {
  const QString folder = ScratchPath(QStringLiteral("list"));
  // A folder named sub.png matches by suffix, so its absence from the result shows that the entry
  // type is looked at too. mkpath also creates the list folder itself, which the files below need.
  QDir().mkpath(folder + QStringLiteral("/sub.png"));
  for (const char* name : {"b.png", "A.PNG", "c.jpg", ".hidden.png"}) {
    QFile f(folder + QLatin1Char('/') + QString::fromLatin1(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(ListFilesBySuffix(folder, QStringLiteral(".png")),
            (QStringList{folder + QStringLiteral("/A.PNG"), folder + QStringLiteral("/b.png")}));
  EXPECT_TRUE(ListFilesBySuffix(folder + QStringLiteral("/none"), QStringLiteral(".png")).isEmpty());
}

TEST(ImageFiles, TimestampAndHexEntities) {
  const QString stamp = TimestampNow();
  EXPECT_EQ(stamp.size(), 17);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{17}$")).match(stamp).hasMatch());

  EXPECT_TRUE(HasHexEntity(QStringLiteral("a&#x41;")));
  EXPECT_FALSE(HasHexEntity(QStringLiteral("a&#65;")));
  // In the third row &#x26; becomes &, which makes the text &#x41; and so A. Of the codes that
  // give U+FFFD, 0x110000 is one past the last code point 0x10FFFF, 0x10000000000 needs more than
  // 32 bits, and 0xD800 is half of a surrogate pair.
  struct Case {
    QString in, out;
  } cases[] = {
      {QStringLiteral("A&#x263A;B"), QStringLiteral("A\u263AB")},
      {QStringLiteral("&#x263A"), QStringLiteral("&#x263A")},            // no ";": left as it is
      {QStringLiteral("&#x26;#x41;"), QStringLiteral("A")},              // decoded again from the start
      {QStringLiteral("&#x1F600;"), QStringLiteral("\U0001F600")},       // the whole code point
      // A code of no character is the replacement character, never a NUL.
      {QStringLiteral("a&#x110000;b&#x10000000000;c"), QStringLiteral("a\uFFFDb\uFFFDc")},
      {QStringLiteral("a&#xD800;b&#x0;c"), QStringLiteral("a\uFFFDb\uFFFDc")},
      {QStringLiteral("&#xZZ;&#x42;"), QStringLiteral("&#xZZ;B")},       // not hexadecimal: kept
      {QStringLiteral("&#x;"), QStringLiteral("&#x;")},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeHexEntitiesWide(c.in), c.out) << c.in.toStdString();
}

TEST(ImageFiles, MoveFileToWideCreatesFoldersAndReplaces) {
  const QString source = WriteImageFile(QStringLiteral("move_src.txt"), "new");
  const QString target = ScratchPath(QStringLiteral("deep/er/\u263A.txt"));
  QDir().mkpath(ScratchPath(QStringLiteral("deep/er")));
  WriteImageFile(QStringLiteral("deep/er/\u263A.txt"), "old");
  ASSERT_TRUE(MoveFileToWide(source, target));
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("new"));
  EXPECT_FALSE(QFile::exists(source));
  EXPECT_FALSE(MoveFileToWide(WriteImageFile(QStringLiteral("move2.txt"), "x"), QStringLiteral("bare.txt")));
  EXPECT_FALSE(MoveFileToWide(ScratchPath(QStringLiteral("absent.txt")), ScratchPath(QStringLiteral("t/absent.txt"))));
}

TEST(ImageDrawing, QrCodeOfAShortTextIsVersionOneAndDecodes) {
  const QString text = QStringLiteral("Plyvane 1");
  // With a border of 0 the image has one pixel per module, and a version 1 symbol is 21 modules
  // wide. A border of 4 is added on both sides: 21 + 2 * 4 = 29.
  const QImage qr = QrCodeBitmap(text, 0, clBlack, clWhite);
  ASSERT_EQ(qr.size(), QSize(21, 21));
  // Finder pattern: the top-left module is dark, the one inside its ring light.
  EXPECT_EQ(qr.pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(qr.pixel(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(QrCodeBitmap(text, 4, clBlack, clWhite).size(), QSize(29, 29));
  EXPECT_TRUE(QrCodeBitmap(QString(), 0, clBlack, clWhite).isNull());

  const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
  if (zbar.isEmpty()) GTEST_SKIP() << "zbarimg is not installed";
  const QImage framed = QrCodeBitmap(text, 4, RGBColor(0, 0, 128), clWhite).scaled(29 * 8, 29 * 8);
  const QString png = ScratchPath(QStringLiteral("qr.png"));
  ASSERT_TRUE(framed.save(png));
  QProcess p;
  p.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), png});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), text);
}

TEST(ImageDrawing, RecolorExceptOnlyTouchesOpaqueBitmapsInsideTheArea) {
  QImage img(4, 4, QImage::Format_RGB888);
  img.fill(QColor(Qt::white));
  img.setPixel(1, 1, 0xFF000000u);
  // The area runs from column 1 up to but not including 3, and from row 1 to 10, which is past the
  // last row and is cut at the image. Inside it, pixels other than black turn red.
  RecolorExcept(img, 1, 1, 3, 10, clBlack, RGBColor(255, 0, 0));
  EXPECT_EQ(img.pixel(1, 1), 0xFF000000u);  // the kept colour stays
  EXPECT_EQ(img.pixel(2, 1), 0xFFFF0000u);
  EXPECT_EQ(img.pixel(2, 3), 0xFFFF0000u);
  EXPECT_EQ(img.pixel(3, 1), 0xFFFFFFFFu);  // right edge excluded
  EXPECT_EQ(img.pixel(0, 0), 0xFFFFFFFFu);

  // The pixels are opaque white and inside the area, yet stay as they are: the format with an
  // alpha channel decides, not the alpha values.
  QImage alpha(2, 2, QImage::Format_ARGB32);
  alpha.fill(0xFFFFFFFFu);
  RecolorExcept(alpha, 0, 0, 2, 2, clBlack, RGBColor(255, 0, 0));
  EXPECT_EQ(alpha.pixel(0, 0), 0xFFFFFFFFu);
}

TEST(ImageDrawing, CssGradientText) {
  // A plain angle is negated, and a missing or unreadable one gives -90deg. After 364 the second
  // number is taken from 90: 90 - 30 = 60 and 90 - 200 = -110. 362 yields the bare first colour
  // whatever rgba says, and a text without colours yields nothing.
  struct Case {
    const char* spec;
    bool rgba;
    const char* expected;
  } cases[] = {
      {"#FF0000#0000FF@45", false, "background-image: linear-gradient(-45deg, #FF0000, #0000FF); "},
      {"#FF0000#0000FF", false, "background-image: linear-gradient(-90deg, #FF0000, #0000FF); "},
      {"#FF0000#0000FF@360", false, "background-image: radial-gradient(circle, #FF0000, #0000FF); "},
      {"#FF0000#0000FF@361", false, "background-image: radial-gradient(#FF0000, #0000FF); "},
      {"#FF0000#0000FF@364@30", false, "background-image: conic-gradient(from 60deg, #FF0000, #0000FF); "},
      {"#FF0000#0000FF@364@200", false, "background-image: conic-gradient(from -110deg, #FF0000, #0000FF); "},
      {"#FF0000#0000FF@362", false, "#FF0000"},
      {"#FF0000#0000FF@362", true, "#FF0000"},
      {"@500", false, ""},
      {"#FF0000#00FF00@x", true,
       "background-image: linear-gradient(-90deg, rgba(255, 0, 0, 0.5), rgba(0, 255, 0, 0.5)); "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    EXPECT_EQ(CssGradientText(QString::fromLatin1(c.spec), c.rgba, 50), QString::fromLatin1(c.expected));
  }
}

// Both results depend on the machine, so a zero width and an empty path are accepted; a path that
// is returned must be executable.
TEST(Desktop, WorkAreaAndBrowserLookupDoNotFail) {
  const TRect area = DesktopWorkArea();
  EXPECT_GE(area.Width(), 0);
  const QString chrome = ChromeExePath();
  if (!chrome.isEmpty()) {
    EXPECT_TRUE(QFileInfo(chrome).isExecutable());
  }
}
