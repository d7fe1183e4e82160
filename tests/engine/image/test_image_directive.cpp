#include <webp/encode.h>

#include <QFile>
#include <QFileInfo>

#include "ImageDeckFixture.h"
#include "TinyHttpServer.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"

namespace {

using plyvane::test::TinyHttpServer;
using ImageDirective = ImageDeckFixture;

struct PixelProbe {
  int x;
  int y;
  QRgb color;
};

// The four-column fixture red, green, blue, yellow (2 rows) drawn into the
// rectangle 10..49 x 20..59 with the flags of each case.
TEST_F(ImageDirective, FlagsPlaceTheColumnsWhereTheRectangleArithmeticSays) {
  SaveBmp(Columns({kRed, kGreen, kBlue, kYellow}, 2), QStringLiteral("cols.bmp"));
  struct Case {
    const char* flags;
    const char* extra;  // parameters after the flags
    QList<PixelProbe> probes;
  };
  const Case cases[] = {
      // Stretched: each column 10 pixels wide, the box exactly covered.
      {"",
       "",
       {{10, 20, kRed},
        {19, 59, kRed},
        {20, 40, kGreen},
        {49, 59, kYellow},
        {9, 40, kWhite},
        {50, 40, kWhite},
        {15, 19, kWhite},
        {15, 60, kWhite}}},
      // Proportional: 40 x 20, centred vertically, or at the top or bottom.
      {"P", "", {{15, 29, kWhite}, {15, 30, kRed}, {45, 49, kYellow}, {15, 50, kWhite}}},
      {"PU", "", {{15, 20, kRed}, {15, 39, kRed}, {15, 40, kWhite}}},
      {"PS", "", {{15, 39, kWhite}, {15, 40, kRed}, {15, 59, kRed}}},
      // Crop: the middle square of the picture, or the one at an edge.
      {"C", "", {{15, 40, kGreen}, {45, 40, kBlue}, {9, 40, kWhite}}},
      {"CW", "", {{15, 40, kRed}, {45, 40, kGreen}}},
      {"CE", "", {{15, 40, kBlue}, {45, 40, kYellow}}},
      // Mirrored.
      {"H", "", {{15, 40, kYellow}, {45, 40, kRed}}},
      // Source crop in percent: the right half.
      {"O", ",100,50,0,50,100", {{15, 40, kBlue}, {45, 40, kYellow}}},
      // Transparent: the key colour (top-left pixel by default) is left out.
      {"T", "", {{15, 40, kWhite}, {25, 40, kGreen}}},
      // Greyscale: round(0.3 x 255) for red, round(0.89 x 255) for yellow.
      {"G", "", {{15, 40, 0x4C4C4C}, {45, 40, 0xE3E3E3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Target().Image().fill(Qt::white);
    ASSERT_TRUE(Image(QStringLiteral("1,cols.bmp,0.1,0.2,0.4,0.4,0,%1%2").arg(c.flags, c.extra)));
    for (const PixelProbe& p : c.probes) EXPECT_EQ(At(p.x, p.y), p.color) << "at " << p.x << "," << p.y;
    EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
  }
}

// Every format the loader reads reaches the card; lossy ones within a few
// levels.
TEST_F(ImageDirective, EveryFormatIsDrawn) {
  QImage picture(8, 8, QImage::Format_ARGB32);
  picture.fill(0xFFFF0000u);
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 8; ++x) picture.setPixel(x, y, 0xFF0000FFu);
  const QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
  struct Case {
    const char* name;
    std::function<bool(const QString&)> write;
    int tolerance;
  };
  const Case cases[] = {
      {"pic.bmp", [&](const QString& f) { return SaveBmp24(opaque, f); }, 0},
      {"pic.png", [&](const QString& f) { return SavePng(picture, f, TPngWriteOptions()); }, 0},
      {"pic.gif", [&](const QString& f) { return SaveGif(opaque, f); }, 0},
      {"pic.tif", [&](const QString& f) { return bool(SaveBitmapAsTiff(opaque, f, true, 300)); }, 0},
      {"pic.tiff", [&](const QString& f) { return bool(SaveBitmapAsTiff(opaque, f, false, 300)); }, 1},
      {"pic.jpg", [&](const QString& f) { return SaveJpeg(opaque, f, TJpegWriteOptions()); }, 40},
      {"pic.webp",
       [&](const QString& f) {
         uint8_t* out = nullptr;
         const size_t size = WebPEncodeLosslessBGRA(picture.constBits(), picture.width(), picture.height(),
                                                    int(picture.bytesPerLine()), &out);
         QFile file(f);
         const bool ok = size > 0 && file.open(QIODevice::WriteOnly) &&
                         file.write(reinterpret_cast<const char*>(out), qint64(size)) == qint64(size);
         WebPFree(out);
         return ok;
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.write(Path(c.name)));
    Target().Image().fill(Qt::white);
    ASSERT_TRUE(Image(QStringLiteral("1,%1,0.1,0.2,0.4,0.4").arg(c.name)));
    const QRgb left = At(15, 40), right = At(45, 40);
    EXPECT_NEAR(qRed(left), 255, c.tolerance);
    EXPECT_NEAR(qBlue(left), 0, c.tolerance);
    EXPECT_NEAR(qRed(right), 0, c.tolerance);
    EXPECT_NEAR(qBlue(right), 255, c.tolerance);
    EXPECT_EQ(At(9, 40), kWhite);
    EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
  }
}

// The card loop reaches the handlers through the standard table, with the
// bounds choice and the line index in their places.
TEST_F(ImageDirective, StandardTableDispatchesTheImageDirectives) {
  SaveBmp(Columns({kRed, kGreen, kBlue, kYellow}, 2), QStringLiteral("cols.bmp"));
  deck->LoadLines(QStringLiteral("A\nB\nC"));
  const TDispatchTable& table = TDispatchTable::Standard();
  for (const char* keyword : {"IMAGE", "IMAGEFILTER", "IMAGELIMIT", "IMAGESIZE", "TRANSFORM"})
    EXPECT_NE(table.Handler(QString::fromLatin1(keyword)), nullptr) << keyword;
  TExecCall call;
  call.Target = &Target();
  call.Deck = deck.get();
  call.Card = 1;
  call.LineIndex = 2;
  call.Params = QStringLiteral("1,cols.bmp,0.1,0.2,0.4,0.4,0,P");
  for (bool asDrawn : {true, false}) {
    call.BoundsAsDrawn = asDrawn;
    EXPECT_TRUE((*table.Handler(QStringLiteral("IMAGE")))(engine, call));
    EXPECT_EQ(engine.BuildRun().ElementBounds, asDrawn ? TRect(10, 30, 50, 50) : TRect(10, 20, 50, 60));
  }
  call.Params = QStringLiteral("1,none.png,0,0,1,1");
  (*table.Handler(QStringLiteral("IMAGE")))(engine, call);
  EXPECT_EQ(Log().last(), "3: Missing image file <none.png>");
  call.Params = QStringLiteral("lanczos,screen");
  (*table.Handler(QStringLiteral("IMAGEFILTER")))(engine, call);
  EXPECT_EQ(engine.Style().Draw.ImageFilter, 5);
}

// A clockwise quarter turn puts the left column on top; -90 equals 270.
TEST_F(ImageDirective, QuarterTurnsAreExact) {
  SaveBmp(Columns({kRed, kGreen, kBlue, kYellow}, 2), QStringLiteral("cols.bmp"));
  struct Case {
    const char* angle;
    QList<PixelProbe> probes;
  };
  const Case cases[] = {
      {"90", {{30, 25, kRed}, {30, 55, kYellow}}},
      {"270", {{30, 25, kYellow}, {30, 55, kRed}}},
      {"-90", {{30, 25, kYellow}, {30, 55, kRed}}},
      {"180", {{15, 40, kYellow}, {45, 40, kRed}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Target().Image().fill(Qt::white);
    ASSERT_TRUE(Image(QStringLiteral("1,cols.bmp,0.1,0.2,0.4,0.4,%1").arg(c.angle)));
    for (const PixelProbe& p : c.probes) EXPECT_EQ(At(p.x, p.y), p.color) << "at " << p.x << "," << p.y;
  }
}

// A PNG with a transparent half: the 32-bit picture is drawn (with N, and
// for every ".png" while flag_n_png is on), the transparent half leaves the
// card alone.
TEST_F(ImageDirective, PngTransparencyLeavesTheCardUntouched) {
  QImage half(2, 2, QImage::Format_ARGB32);
  half.fill(Qt::transparent);
  half.setPixel(0, 0, 0xFFFF0000u);
  half.setPixel(0, 1, 0xFFFF0000u);
  SavePngFile(half, QStringLiteral("half.png"));
  for (const char* flags : {"N", ""}) {
    SCOPED_TRACE(flags);
    Target().Image().fill(0xFF808080u);
    ASSERT_TRUE(Image(QStringLiteral("1,half.png,0.1,0.2,0.4,0.4,0,%1").arg(flags)));
    EXPECT_EQ(At(15, 40), kRed);
    EXPECT_EQ(At(45, 40), 0x808080u);
  }
}

// img width and height without a location: the picture keeps that size,
// centred on a transparent canvas of the rectangle's size.
TEST_F(ImageDirective, ImageSizeCentresThePictureUnscaled) {
  QImage blue(2, 2, QImage::Format_ARGB32);
  blue.fill(0xFF0000FFu);
  SavePngFile(blue, QStringLiteral("blue.png"));
  ASSERT_TRUE(Image(QStringLiteral("1,blue.png,0.1,0.2,0.4,0.4,0,N,100,0,0,0,0,0.2,0.2")));
  const PixelProbe probes[] = {{19, 40, kWhite}, {20, 40, kBlue}, {39, 40, kBlue}, {40, 40, kWhite},
                               {30, 29, kWhite}, {30, 30, kBlue}, {30, 49, kBlue}, {30, 50, kWhite}};
  for (const PixelProbe& p : probes) EXPECT_EQ(At(p.x, p.y), p.color) << "at " << p.x << "," << p.y;
  EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
}

TEST_F(ImageDirective, AlphaFiftyPercentIsLevel127) {
  SaveBmp(Columns({kRed}, 1), QStringLiteral("red.bmp"));
  ASSERT_TRUE(Image(QStringLiteral("1,red.bmp,0.1,0.2,0.4,0.4,0,,50")));
  const QRgb c = At(30, 40);
  EXPECT_EQ(qRed(c), 255);
  // White under red at 127/255.
  EXPECT_NEAR(qGreen(c), 128, 1);
  EXPECT_EQ(qGreen(c), qBlue(c));
}

TEST_F(ImageDirective, MislabelledPngWarnsAndStillDraws) {
  QImage red(2, 2, QImage::Format_ARGB32);
  red.fill(0xFFFF0000u);
  ASSERT_TRUE(SavePng(red, Path("photo.jpg"), TPngWriteOptions()));
  deck->LoadLines(QStringLiteral("IMAGE=1,photo.jpg,0.1,0.2,0.4,0.4"));
  ASSERT_TRUE(Image(QStringLiteral("1,photo.jpg,0.1,0.2,0.4,0.4")));
  ASSERT_EQ(Log().size(), 1);
  EXPECT_TRUE(Log()[0].startsWith("1: Warning: image <")) << Log()[0].toStdString();
  EXPECT_TRUE(Log()[0].endsWith("photo.jpg> is actually in .png format")) << Log()[0].toStdString();
  EXPECT_EQ(At(30, 40), kRed);
}

TEST_F(ImageDirective, MissingFilesAndCardsOutsideTheRangeDrawNothing) {
  deck->LoadLines(QStringLiteral("IMAGE=1,nothere.png,0.1,0.2,0.4,0.4"));
  EXPECT_TRUE(Image(QStringLiteral("1,nothere.png,0.1,0.2,0.4,0.4")));
  EXPECT_EQ(Log(), QStringList({"1: Missing image file <nothere.png>"}));
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(10, 20, 50, 60));
  EXPECT_EQ(At(30, 40), kWhite);

  SaveBmp(Columns({kRed}, 1), QStringLiteral("red.bmp"));
  EXPECT_FALSE(Image(QStringLiteral("1-3,red.bmp,0.1,0.2,0.4,0.4"), 5));
  EXPECT_EQ(At(30, 40), kWhite);
  // The visual editor switches the range test off.
  EXPECT_TRUE(engine.ExecIMAGE(Target(), *deck, QStringLiteral("1-3,red.bmp,0.1,0.2,0.4,0.4"), 5, true, 0, false));
  EXPECT_EQ(At(30, 40), kRed);
}

// Broken input is reported with the line, never a crash.
TEST_F(ImageDirective, DamagedPicturesAreReported) {
  QFile broken(Path("broken.png"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("\x89PNG\r\n\x1A\n garbage");
  broken.close();
  deck->LoadLines(QStringLiteral("IMAGE=1,broken.png,0.1,0.2,0.4,0.4"));
  EXPECT_TRUE(Image(QStringLiteral("1,broken.png,0.1,0.2,0.4,0.4")));
  EXPECT_EQ(Log(), QStringList({"1: Image corrupted <" + Path("broken.png") + ">"}));
  EXPECT_EQ(At(30, 40), kWhite);
}

// The proportional and crop fits, rotated fits and tiles of a picture or
// box without area have nothing to keep: nothing is drawn, the line says so.
TEST_F(ImageDirective, SizelessFitsAndTilesDrawNothingAndLog) {
  SaveBmp(Columns({kRed, kGreen}, 2), QStringLiteral("two.bmp"));
  deck->LoadLines(QStringLiteral("IMAGE"));
  struct Case {
    const char* params;
  };
  const Case cases[] = {
      {"1,two.bmp,0.1,0.2,0.4,0.4,0,O,100,0,0,0,100"},   // crop of no height
      {"1,two.bmp,0.1,0.2,0.4,0.4,0,OP,100,0,0,100,0"},  // crop of no height, fitted
      {"1,two.bmp,0.1,0.2,0.4,0.4,0,X,100,-0.1,0.1"},    // tile of negative width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    shown.ClearLines();
    Target().Image().fill(Qt::white);
    EXPECT_TRUE(Image(QString::fromLatin1(c.params)));
    EXPECT_EQ(At(30, 40), kWhite);
    ASSERT_EQ(Log().size(), 1);
    EXPECT_TRUE(Log()[0].startsWith("1: Image not drawn <two.bmp>")) << Log()[0].toStdString();
  }
}

TEST_F(ImageDirective, ZeroWidthRectangleStillDrawsOneColumn) {
  SaveBmp(Columns({kRed}, 1), QStringLiteral("red.bmp"));
  ASSERT_TRUE(Image(QStringLiteral("1,red.bmp,0.1,0.2,0,0.4")));
  EXPECT_EQ(At(10, 40), kRed);
  EXPECT_EQ(At(11, 40), kWhite);
  EXPECT_EQ(At(9, 40), kWhite);
}

// Flags come from the line and from the FLAGS table.
TEST_F(ImageDirective, FlagsTableLettersJoinTheLine) {
  SaveBmp(Columns({kRed, kGreen, kBlue, kYellow}, 2), QStringLiteral("cols.bmp"));
  SetDirectiveFlags(engine.BuildRun(), QStringLiteral("IMAGE"), QStringLiteral("H"));
  ASSERT_TRUE(Image(QStringLiteral("1,cols.bmp,0.1,0.2,0.4,0.4")));
  EXPECT_EQ(At(15, 40), kYellow);
  SetDirectiveFlags(engine.BuildRun(), QStringLiteral("IMAGE"), QStringLiteral("-H"));
  ASSERT_TRUE(Image(QStringLiteral("1,cols.bmp,0.1,0.2,0.4,0.4,0,H")));
  EXPECT_EQ(At(15, 40), kRed);
}

// With cache_img a picture is decoded once per file date: a rewritten file
// is read again.
TEST_F(ImageDirective, CachedPicturesFollowTheFileDate) {
  struct CacheSetting {
    explicit CacheSetting(bool on) : old(DMBase().CacheImg) { DMBase().SetCacheImg(on); }
    ~CacheSetting() { DMBase().SetCacheImg(old); }
    bool old;
  } cacheOn(true);
  SaveBmp(Columns({kRed}, 1), QStringLiteral("pic.bmp"));
  ASSERT_TRUE(Image(QStringLiteral("1,pic.bmp,0.1,0.2,0.4,0.4")));
  EXPECT_EQ(At(30, 40), kRed);
  EXPECT_EQ(deck->ImageCache.Count(), 1);

  RewriteLater(Columns({kBlue}, 1), QStringLiteral("pic.bmp"));
  ASSERT_TRUE(Image(QStringLiteral("1,pic.bmp,0.1,0.2,0.4,0.4")));
  EXPECT_EQ(At(30, 40), kBlue);
}

// A picture cut short (as by a copy or a download that stopped, or a file
// rewritten while a build runs) is never drawn as nothing in silence: each
// card that draws it either shows the whole picture or logs that the file
// is corrupt, with and without the picture cache, whichever kind of PNG and
// wherever it was cut.
TEST_F(ImageDirective, APictureCutShortIsReportedOnEachCard) {
  struct CacheSetting {
    explicit CacheSetting(bool on) : old(DMBase().CacheImg) { DMBase().SetCacheImg(on); }
    ~CacheSetting() { DMBase().SetCacheImg(old); }
    bool old;
  };
  QImage rgb(40, 30, QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) rgb.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) & 0xFF));
  const struct {
    const char* kind;
    QImage image;
  } kinds[] = {
      {"rgb", rgb},
      {"rgba", rgb.convertToFormat(QImage::Format_ARGB32)},
      {"palette", rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)},
      {"grey", rgb.convertToFormat(QImage::Format_Grayscale8)},
  };
  for (const bool cached : {false, true}) {
    CacheSetting setting(cached);
    for (const auto& k : kinds) {
      const QString whole = SavePngFile(k.image, QStringLiteral("whole.png"));
      QFile wholeFile(whole);
      ASSERT_TRUE(wholeFile.open(QIODevice::ReadOnly));
      const QByteArray bytes = wholeFile.readAll();
      for (const int percent : {0, 5, 30, 60, 90}) {
        const QString name = QStringLiteral("cut_%1_%2_%3.png").arg(QLatin1String(k.kind)).arg(percent).arg(cached);
        SCOPED_TRACE(name.toStdString());
        // The first card draws the whole picture, the file is then cut
        // short; the next two cards draw it again.
        QFile out(Path(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        Target().Image().fill(Qt::white);
        ASSERT_TRUE(Image(QStringLiteral("1,%1,0,0,1,1").arg(name)));
        ASSERT_NE(At(50, 50), kWhite);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes.left(bytes.size() * percent / 100));
        out.close();
        out.setFileTime(QFileInfo(out).lastModified().addSecs(10), QFileDevice::FileModificationTime);
        for (const int card : {2, 3}) {
          shown.ClearLines();
          Target().Image().fill(Qt::white);
          ASSERT_TRUE(Image(QStringLiteral("1-3,%1,0,0,1,1").arg(name), card));
          const bool drawn = At(50, 50) != kWhite && At(5, 5) != kWhite && At(95, 95) != kWhite;
          const QString said = Log().join(u'\n');
          const bool reported = said.contains(QStringLiteral("Image corrupted <")) && said.contains(name + u'>');
          EXPECT_TRUE(drawn || reported) << "card " << card << ": " << said.toStdString();
        }
      }
    }
  }
}

// Without cache_img a build still decodes a picture once, and again when the
// file is rewritten; the deck's own cache stays empty.
TEST_F(ImageDirective, WithoutTheCacheAPictureIsDecodedOnceUntilItChanges) {
  ASSERT_FALSE(DMBase().CacheImg);
  SaveBmp(Columns({kRed}, 1), QStringLiteral("pic.bmp"));
  ASSERT_TRUE(Image(QStringLiteral("1,pic.bmp,0.1,0.2,0.4,0.4")));
  ASSERT_TRUE(Image(QStringLiteral("1,pic.bmp,0.5,0.2,0.4,0.4")));
  EXPECT_EQ(At(70, 40), kRed);
  EXPECT_EQ(engine.BuildRun().DecodedImages.Count(), 1);
  EXPECT_EQ(deck->ImageCache.Count(), 0);

  RewriteLater(Columns({kBlue}, 1), QStringLiteral("pic.bmp"));
  ASSERT_TRUE(Image(QStringLiteral("1,pic.bmp,0.1,0.2,0.4,0.4")));
  EXPECT_EQ(At(30, 40), kBlue);
  EXPECT_EQ(engine.BuildRun().DecodedImages.Count(), 2);
}

// A copy of the program started with an id reads its own copy of each file,
// refreshed when the file changes.
TEST_F(ImageDirective, CopiesOfTheProgramReadPrivateCopies) {
  struct InstanceScope {
    InstanceScope() { ProgramRunState().InstanceId = QStringLiteral("42"); }
    ~InstanceScope() { ProgramRunState().InstanceId.clear(); }
  } instance;
  SaveBmp(Columns({kRed}, 1), QStringLiteral("shared.bmp"));
  ASSERT_TRUE(Image(QStringLiteral("1,shared.bmp,0.1,0.2,0.4,0.4")));
  EXPECT_EQ(At(30, 40), kRed);
  EXPECT_FALSE(
      QDir(TempFolder()).entryList({QStringLiteral("42") + OwnerTag() + QStringLiteral("*_shared.bmp")}).isEmpty());

  // Same size, other colour, later date: the copy is made again.
  RewriteLater(Columns({kBlue}, 1), QStringLiteral("shared.bmp"));
  ASSERT_TRUE(Image(QStringLiteral("1,shared.bmp,0.1,0.2,0.4,0.4")));
  EXPECT_EQ(At(30, 40), kBlue);
}

// Two addresses that end in the same name are two pictures; a second use
// of an address reuses the file.
TEST_F(ImageDirective, WebPicturesAreKeptPerAddress) {
  auto pngOf = [](QRgb color) {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(color | 0xFF000000u);
    QString scratch = plyvane::test::ScratchDir() + "/web.png";
    EXPECT_TRUE(SavePng(image, scratch, TPngWriteOptions()));
    QFile f(scratch);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  };
  const QByteArray red = pngOf(kRed), blue = pngOf(kBlue);
  TinyHttpServer server([&](const QByteArray& path) {
    if (path == "/a/pic") return TinyHttpServer::Reply("200 OK", red);
    if (path == "/b/pic") return TinyHttpServer::Reply("200 OK", blue);
    return TinyHttpServer::Reply("404 Not Found", "no");
  });
  ASSERT_TRUE(server.Running());
  deck->LoadLines(QStringLiteral("IMAGE"));
  ASSERT_TRUE(Image("1," + server.Url("/a/pic") + ",0.1,0.2,0.2,0.4"));
  ASSERT_TRUE(Image("1," + server.Url("/b/pic") + ",0.3,0.2,0.2,0.4"));
  EXPECT_EQ(At(15, 40), kRed);
  EXPECT_EQ(At(45, 40), kBlue);
  EXPECT_EQ(server.Requests(), 2);

  shown.ClearLines();
  Target().Image().fill(Qt::white);
  ASSERT_TRUE(Image("1," + server.Url("/a/pic") + ",0.1,0.2,0.2,0.4"));
  EXPECT_EQ(At(15, 40), kRed);
  EXPECT_EQ(server.Requests(), 2);
  ASSERT_EQ(Log().size(), 1);
  EXPECT_TRUE(Log()[0].startsWith("1: Using downloaded image <")) << Log()[0].toStdString();

  shown.ClearLines();
  EXPECT_TRUE(Image("1," + server.Url("/c/none.png") + ",0.1,0.2,0.2,0.4"));
  EXPECT_EQ(Log().last(), "1: Image not found <" + server.Url("/c/none.png") + ">");
}

}  // namespace

// Flag M fills the picture's transparency with the colour or gradient of
// parameter 10: the opaque pixels take the fill, the transparent ones leave
// the card as it was, whatever colour the picture had.
TEST_F(ImageDirective, MaskFillRecoloursThePicturesShape) {
  QImage shape(4, 2, QImage::Format_ARGB32);
  shape.fill(Qt::transparent);
  for (int x = 0; x < 3; ++x) shape.setPixel(x, 0, 0xFF000000u);
  shape.setPixel(3, 1, 0xFF101010u);
  SavePngFile(shape, QStringLiteral("shape.png"));
  SaveBmp(Columns({kRed, kBlue}, 2), QStringLiteral("opaque.bmp"));
  struct Case {
    const char* params;
    QList<std::pair<QPoint, QRgb>> probes;
  };
  const Case cases[] = {
      // The picture as it is, then its shape in green: the 100 x 100 card
      // holds 4 x 2 pixels of 25 x 50.
      {"1,shape.png,0,0,1,1", {{{10, 20}, 0x000000u}, {{90, 80}, 0x101010u}, {{90, 20}, 0x808080u}}},
      {"1,shape.png,0,0,1,1,0,M,100,#00FF00",
       {{{10, 20}, kGreen}, {{60, 20}, kGreen}, {{90, 80}, kGreen}, {{90, 20}, 0x808080u}, {{10, 80}, 0x808080u}}},
      {"1,shape.png,0,0,1,1,0,NM,100,#0000FF", {{{10, 20}, kBlue}, {{10, 80}, 0x808080u}}},
      // A picture without transparency fills its whole area.
      {"1,opaque.bmp,0,0,1,1,0,M,100,#00FF00", {{{10, 20}, kGreen}, {{90, 80}, kGreen}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Target().Image().fill(0xFF808080u);
    ASSERT_TRUE(Image(QLatin1String(c.params)));
    for (const auto& [at, colour] : c.probes) EXPECT_EQ(At(at.x(), at.y()), colour) << at.x() << "," << at.y();
    EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
  }
  // A gradient of two colours, as the deck's gradient settings lay it,
  // fills the shape with its colours; the transparent pixels stay as they were.
  Target().Image().fill(0xFF808080u);
  ASSERT_TRUE(Image(QStringLiteral("1,shape.png,0,0,1,1,0,M,100,#FF0000#0000FF")));
  for (const QPoint at : {QPoint(2, 20), QPoint(60, 20), QPoint(97, 80)}) {
    EXPECT_EQ(qGreen(At(at.x(), at.y())), 0) << at.x();
    EXPECT_GT(qRed(At(at.x(), at.y())) + qBlue(At(at.x(), at.y())), 200) << at.x();
  }
  EXPECT_EQ(At(90, 20), 0x808080u);
}
