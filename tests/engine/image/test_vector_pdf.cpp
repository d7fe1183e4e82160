#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "ImageDeckFixture.h"
#include "engine/textimage/image/u_VectorReaders.h"
#include "foundation/u_IniFile.h"

namespace {

// A 20 x 10 document: its left half red, its right half blue.
constexpr const char* kSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10' viewBox='0 0 20 10'>"
    "<rect x='0' y='0' width='10' height='10' fill='#ff0000'/>"
    "<rect x='10' y='0' width='10' height='10' fill='#0000ff'/></svg>";

class Vectors : public ImageDeckFixture {
 protected:
  void SetUp() override {
    ImageDeckFixture::SetUp();
    Target().Image().fill(Qt::white);
    WriteFile(QStringLiteral("pic.svg"), kSvg);
  }
  void TearDown() override { WriteSettingString(QStringLiteral("main"), QStringLiteral("inkscape_exe"), QString()); }
  void WriteFile(const QString& name, const QByteArray& data) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  bool Vector(const QString& params) { return engine.ExecVECTOR(Target(), *deck, params, 1, false, 0); }
  bool Pdf(const QString& params) { return engine.ExecLOADPDF(Target(), *deck, params, 1, false, 0, true); }
  bool LogHas(const QString& message) const {
    for (const QString& line : Log())
      if (line.endsWith(message)) return true;
    return false;
  }
  // A stand-in for Inkscape that copies a red|blue PNG to the file it is
  // asked to write and counts its runs.
  QString FakeInkscape() {
    const QString png = SavePngFile(Columns({kRed, kRed, kBlue, kBlue}, 2), QStringLiteral("fake.png"));
    const QString script = Path(QStringLiteral("inkscape.sh"));
    WriteFile(QStringLiteral("inkscape.sh"),
              QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in --export-filename=*) out=\"${a#--export-"
                             "filename=}\";; esac; done\necho run >> '%1'\ncp '%2' \"$out\"\n")
                  .arg(Path(QStringLiteral("runs.txt")), png)
                  .toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
  }
  int InkscapeRuns() {
    QFile f(Path(QStringLiteral("runs.txt")));
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
  }
};

TEST_F(Vectors, SvgIsDrawnProportionallyIntoItsBox) {
  ASSERT_TRUE(Vector(QStringLiteral("1,pic.svg,0,0,1,1")));
  // 100 x 50, centred vertically.
  EXPECT_EQ(At(25, 50), kRed);
  EXPECT_EQ(At(75, 50), kBlue);
  EXPECT_EQ(At(2, 27), kRed);
  EXPECT_EQ(At(50, 22), kWhite);
  EXPECT_EQ(At(50, 78), kWhite);
  EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
}

TEST_F(Vectors, SvgAngleAndAlpha) {
  ASSERT_TRUE(Vector(QStringLiteral("1,pic.svg,0,0,1,1,90")));
  // Turned clockwise about the box centre: the left half goes to the top.
  EXPECT_EQ(At(50, 25), kRed);
  EXPECT_EQ(At(50, 75), kBlue);
  EXPECT_EQ(At(15, 50), kWhite);
  Target().Image().fill(Qt::white);
  ASSERT_TRUE(Vector(QStringLiteral("1,pic.svg,0,0,1,1,0,50")));
  const QRgb half = At(25, 50);
  EXPECT_EQ(qRed(half), 255);
  EXPECT_NEAR(qGreen(half), 128, 1);
}

TEST_F(Vectors, VectorRefusesOtherExtensionsAndReportsMissingFiles) {
  ASSERT_TRUE(Vector(QStringLiteral("1,pic.SVG,0,0,1,1")));
  EXPECT_TRUE(LogHas(QStringLiteral("Wrong extension <.SVG> instead of <.svg>")));
  ASSERT_TRUE(Vector(QStringLiteral("1,none.svg,0,0,1,1")));
  EXPECT_TRUE(LogHas(QStringLiteral("Missing image file <none.svg>")));
  WriteFile(QStringLiteral("broken.svg"), "<svg");
  ASSERT_TRUE(Vector(QStringLiteral("1,broken.svg,0,0,1,1")));
  EXPECT_EQ(At(50, 50), kWhite);
  EXPECT_FALSE(Vector(QStringLiteral("2,pic.svg,0,0,1,1")));
}

TEST_F(Vectors, FromToTextEditsACopy) {
  ASSERT_TRUE(Vector(QStringLiteral("1,pic.svg,0,0,1,1,0,100,I,#FF0000,#00ff00")));
  EXPECT_EQ(At(25, 50), kGreen);
  QFile original(Path(QStringLiteral("pic.svg")));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_TRUE(original.readAll().contains("#ff0000"));
}

TEST_F(Vectors, ExternalEngineFallsBackWithoutInkscape) {
  ASSERT_TRUE(Vector(QStringLiteral("1,pic.svg,0,0,1,1,0,100,E")));
  EXPECT_TRUE(LogHas(QStringLiteral("Inkscape executable path not set in Config, switching to internal engine")));
  EXPECT_EQ(At(25, 50), kRed);
}

TEST_F(Vectors, ExternalEngineRunsOncePerFileAndPassesItsAngleWithAPoint) {
  WriteSettingString(QStringLiteral("main"), QStringLiteral("inkscape_exe"), FakeInkscape());
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German));
  // A decimal comma in the angle would turn the P flag into a stray "5"
  // and stretch the picture over the whole box.
  ASSERT_TRUE(Vector(QStringLiteral("1,pic.svg,0,0,1,1,0.5,100,E")));
  QLocale::setDefault(saved);
  EXPECT_EQ(At(50, 10), kWhite);
  EXPECT_EQ(At(20, 50), kRed);
  EXPECT_EQ(At(80, 50), kBlue);
  ASSERT_TRUE(Vector(QStringLiteral("1,pic.svg,0,0,1,1,0,100,E")));
  EXPECT_EQ(InkscapeRuns(), 1);
  EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
}

TEST_F(Vectors, ConvertedPngIsKeyedByPathSizeAndTime) {
  ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("other"))));
  WriteFile(QStringLiteral("other/pic.svg"), kSvg);
  const QString first = InkscapePngName(Path(QStringLiteral("pic.svg")));
  EXPECT_NE(first, InkscapePngName(Path(QStringLiteral("other/pic.svg"))));
  EXPECT_EQ(first, InkscapePngName(Path(QStringLiteral("pic.svg"))));
  QFile f(Path(QStringLiteral("pic.svg")));
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
  f.close();
  EXPECT_NE(first, InkscapePngName(Path(QStringLiteral("pic.svg"))));
}

TEST_F(Vectors, InkscapeOutputMustExistAndNotBeBlank) {
  const QString script = Path(QStringLiteral("silent.sh"));
  WriteFile(QStringLiteral("silent.sh"), "#!/bin/sh\nexit 0\n");
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QString error;
  EXPECT_FALSE(
      RunInkscape(script, false, Path(QStringLiteral("pic.svg")), Path(QStringLiteral("out.png")), 10000, &error));
  EXPECT_FALSE(error.isEmpty());
}

// A one-page PDF of 72 x 36 points, its left half red, its right half blue.
QByteArray OnePagePdf() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(72, 36), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    const int w = writer.width(), h = writer.height();
    painter.fillRect(QRect(0, 0, w / 2, h), Qt::red);
    painter.fillRect(QRect(w / 2, 0, w - w / 2, h), Qt::blue);
  }
  return bytes;
}

TEST_F(Vectors, PdfPageIsStretchedIntoItsBox) {
  WriteFile(QStringLiteral("doc.pdf"), OnePagePdf());
  ASSERT_TRUE(Pdf(QStringLiteral("1,doc.pdf,0.1,0.1,0.8,0.8,1,72")));
  EXPECT_EQ(At(30, 50), kRed);
  EXPECT_EQ(At(70, 50), kBlue);
  EXPECT_EQ(At(5, 50), kWhite);
  EXPECT_EQ(At(50, 95), kWhite);
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(10, 10, 90, 90));
  EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
}

TEST_F(Vectors, PdfPageTurnsAndMissingPagesDrawNothing) {
  WriteFile(QStringLiteral("doc.pdf"), OnePagePdf());
  // 450 degrees is a quarter turn: the red half goes to the top.
  ASSERT_TRUE(Pdf(QStringLiteral("1,doc.pdf,0,0,1,1,1,72,450")));
  EXPECT_EQ(At(50, 25), kRed);
  EXPECT_EQ(At(50, 75), kBlue);
  Target().Image().fill(Qt::white);
  // Each page or resolution that cannot be drawn is said, with its reason,
  // whichever engine was asked for.
  struct Case {
    const char* params;
    const char* reason;
  } cases[] = {
      {"1,doc.pdf,0,0,1,1,2,72", "no page 2"},
      {"1,doc.pdf,0,0,1,1,0,72", "no page 0, pages are counted from 1"},
      {"1,doc.pdf,0,0,1,1,-1,72,0,E", "no page -1, pages are counted from 1"},
      {"1,doc.pdf,0,0,1,1,1,0", "the resolution 0 DPI is not above 0"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.params);
    shown.ClearLines();
    ASSERT_TRUE(Pdf(QString::fromLatin1(k.params)));
    EXPECT_TRUE(LogHas(QStringLiteral("PDF page not drawn <doc.pdf>: ") + QLatin1String(k.reason)))
        << Log().join('\n').toStdString();
    EXPECT_EQ(At(50, 50), kWhite);
  }
  ASSERT_TRUE(Pdf(QStringLiteral("1,gone.pdf,0,0,1,1")));
  EXPECT_TRUE(LogHas(QStringLiteral("Missing PDF file <gone.pdf>")));
}

TEST(VectorReaders, BadBytesAreRefusedQuietly) {
  const QByteArray samples[] = {QByteArray(), QByteArray("<svg"), QByteArray("%PDF-1.4\n1 0 obj"),
                                QByteArray(4096, '\xff'),
                                QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='1e9' height='1e9'/>")};
  for (const QByteArray& s : samples) {
    EXPECT_EQ(FuzzSvgReader(reinterpret_cast<const uint8_t*>(s.constData()), size_t(s.size())), 0);
    EXPECT_EQ(FuzzPdfReader(reinterpret_cast<const uint8_t*>(s.constData()), size_t(s.size())), 0);
  }
  QImage out;
  EXPECT_FALSE(RenderSvg(QByteArray(kSvg), 100000, 100000, 0, out));
  EXPECT_TRUE(RenderPdfPage(OnePagePdf(), 1, 1000000).isNull());
}

}  // namespace

namespace {

TEST_F(Vectors, PdfThroughGhostscriptWhenAsked) {
  WriteFile(QStringLiteral("doc.pdf"), OnePagePdf());
  // Without the setting: the warning, then the page from the reader in process.
  ASSERT_TRUE(Pdf(QStringLiteral("1,doc.pdf,0,0,1,1,1,72,0,E")));
  EXPECT_TRUE(LogHas(QStringLiteral("Ghostscript executable path not set in Config, switching to internal engine")));
  EXPECT_EQ(At(25, 50), kRed);
  if (!QFileInfo::exists(QStringLiteral("/usr/bin/gs"))) GTEST_SKIP() << "no Ghostscript";
  WriteSettingString(QStringLiteral("main"), QStringLiteral("pdf_convert_exe"), QStringLiteral("/usr/bin/gs"));
  Target().Image().fill(Qt::white);
  shown.ClearLines();
  ASSERT_TRUE(Pdf(QStringLiteral("1,doc.pdf,0,0,1,1,1,72,0,IE")));
  WriteSettingString(QStringLiteral("main"), QStringLiteral("pdf_convert_exe"), QString());
  EXPECT_EQ(At(25, 50), kRed);
  EXPECT_EQ(At(75, 50), kBlue);
  EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
}

}  // namespace

namespace {

// 20 x 10: the left half red with a green square in its top-left quarter,
// the right half blue; each part has an id.
constexpr const char* kPartsSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10' viewBox='0 0 20 10'>"
    "<rect id='left' x='0' y='0' width='10' height='10' fill='#ff0000'/>"
    "<rect id='right' x='10' y='0' width='10' height='10' fill='#0000ff'/>"
    "<rect id='dot' x='0' y='0' width='5' height='5' fill='#00ff00'/></svg>";

}  // namespace

// One element by its id fills the box as a picture of its own; H and V
// mirror; C cuts the document to the box's aspect; O keeps a part given in
// percent. The document drawn whole (100 x 50, 25 pixels down) shows the
// green square at (10, 30) and red at (10, 70).
TEST_F(Vectors, ElementCropAndMirror) {
  WriteFile(QStringLiteral("parts.svg"), kPartsSvg);
  struct Case {
    const char* params;
    QList<std::pair<QPoint, QRgb>> probes;
  };
  const Case cases[] = {
      {"1,parts.svg,0,0,1,1", {{{10, 30}, kGreen}, {{10, 70}, kRed}, {{90, 50}, kBlue}, {{50, 10}, kWhite}}},
      {"1,parts.svg#right,0,0,1,1", {{{5, 5}, kBlue}, {{50, 50}, kBlue}, {{95, 95}, kBlue}}},
      {"1,parts.svg#dot,0,0,1,0.5", {{{50, 25}, kGreen}, {{20, 25}, kWhite}, {{50, 75}, kWhite}}},
      {"1,parts.svg,0,0,1,1,0,100,H", {{{90, 30}, kGreen}, {{10, 30}, kBlue}, {{90, 70}, kRed}}},
      {"1,parts.svg,0,0,1,1,0,100,V", {{{10, 70}, kGreen}, {{10, 30}, kRed}, {{90, 50}, kBlue}}},
      // The element alone: the green square drawn over it is another element.
      {"1,parts.svg#left,0,0,1,1,0,100,HV", {{{90, 90}, kRed}, {{10, 10}, kRed}}},
      {"1,parts.svg,0,0,1,1,0,100,HV", {{{90, 70}, kGreen}, {{10, 30}, kBlue}, {{90, 30}, kRed}}},
      {"1,parts.svg,0,0,1,1,0,100,C", {{{2, 2}, kRed}, {{25, 95}, kRed}, {{75, 5}, kBlue}, {{75, 95}, kBlue}}},
      {"1,parts.svg,0,0,1,1,0,100,O,,,50,0,50,100", {{{5, 5}, kBlue}, {{95, 95}, kBlue}}},
      {"1,parts.svg,0,0,1,1,0,100,O,,,0,0,25,50", {{{5, 5}, kGreen}, {{95, 95}, kGreen}}},
      // Turned first (the left half up), then mirrored as IMAGE mirrors.
      {"1,parts.svg,0,0,1,1,90,100,H", {{{35, 10}, kGreen}, {{65, 10}, kRed}, {{50, 80}, kBlue}, {{10, 50}, kWhite}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Target().Image().fill(Qt::white);
    ASSERT_TRUE(Vector(QLatin1String(c.params)));
    for (const auto& [at, colour] : c.probes) EXPECT_EQ(At(at.x(), at.y()), colour) << at.x() << "," << at.y();
    EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
  }
}

// An element drawn by its id fills its 100 x 100 box by what it draws:
// strokes, mitred corners and the transforms of its groups included, so that
// its drawing touches two opposite sides of the box and is centred between
// the other two at its own proportions (width / height, when known).
TEST_F(Vectors, ElementsFillTheirBoxByWhatTheyDraw) {
  WriteFile(QStringLiteral("shapes.svg"),
            "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200' viewBox='0 0 200 200'>"
            "<rect id='thick' x='20' y='30' width='60' height='40' fill='#ff0000' stroke='#0000ff' stroke-width='10'/>"
            "<polygon id='spike' points='100,20 110,80 90,80' fill='#ff0000' stroke='#0000ff' stroke-width='8' "
            "stroke-miterlimit='10'/>"
            "<path id='round' d='M10 150 L40 100 L70 150' fill='none' stroke='#00ff00' stroke-width='12' "
            "stroke-linejoin='round' stroke-linecap='round'/>"
            "<circle id='ring' cx='150' cy='150' r='30' fill='#ff0000' stroke='#0000ff' stroke-width='10'/>"
            "<g id='moved' transform='translate(30,40)'><rect x='100' y='10' width='60' height='40' fill='#ff0000' "
            "stroke='#0000ff' stroke-width='10'/></g>"
            "<g id='scaled' transform='scale(2)'><rect x='10' y='60' width='20' height='10' fill='#ff0000' "
            "stroke='#0000ff' stroke-width='4'/></g>"
            "<g id='diamond' transform='rotate(45 100 100)'><rect x='80' y='80' width='40' height='40' "
            "fill='#ff0000'/></g>"
            "<g id='upright' transform='rotate(90 100 100)'><rect id='lying' x='80' y='90' width='40' height='20' "
            "fill='#ff0000'/></g>"
            "<g id='nested' transform='translate(10,0)'><g transform='rotate(30 60 60)'><rect x='40' y='50' "
            "width='40' height='20' fill='#ff0000' stroke='#0000ff' stroke-width='6' stroke-linejoin='miter'/>"
            "</g></g></svg>");
  struct Case {
    const char* id;
    double aspect;  // width / height of what is drawn, 0 when not worked out here
  };
  const Case cases[] = {
      {"thick", 70.0 / 50},  {"spike", 0},   {"round", 0},           {"ring", 1},    {"moved", 70.0 / 50},
      {"scaled", 48.0 / 28}, {"diamond", 1}, {"upright", 20.0 / 40}, {"lying", 0.5}, {"nested", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Target().Image().fill(Qt::white);
    ASSERT_TRUE(Vector(QStringLiteral("1,shapes.svg#%1,0,0,1,1").arg(QLatin1String(c.id))));
    EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
    int left = 100, top = 100, right = -1, bottom = -1;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        if (At(x, y) != kWhite) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, 0) << "nothing drawn";
    const bool fillsWidth = left <= 1 && right >= 98, fillsHeight = top <= 1 && bottom >= 98;
    EXPECT_TRUE(fillsWidth || fillsHeight) << left << "," << top << " - " << right << "," << bottom;
    EXPECT_NEAR(left, 99 - right, 2);
    EXPECT_NEAR(top, 99 - bottom, 2);
    if (c.aspect > 0) {
      EXPECT_NEAR(double(right - left + 1) / (bottom - top + 1), c.aspect, 0.05);
    }
  }
}

// An id the document does not hold, or an empty one, draws nothing and says so.
TEST_F(Vectors, UnknownOrEmptyElementIdsDrawNothing) {
  WriteFile(QStringLiteral("parts.svg"), kPartsSvg);
  ASSERT_TRUE(Vector(QStringLiteral("1,parts.svg#none,0,0,1,1")));
  EXPECT_TRUE(LogHas(QStringLiteral("Image not drawn <parts.svg>: no element of the id <none>")));
  ASSERT_TRUE(Vector(QStringLiteral("1,parts.svg#,0,0,1,1")));
  EXPECT_TRUE(LogHas(QStringLiteral("Invalid SVG element id <>")));
  EXPECT_EQ(At(50, 50), kWhite);
}

// IMAGE draws an SVG file as a picture, mirrored by H and V as any picture.
TEST_F(Vectors, ImageOfAnSvgFileMirrors) {
  WriteFile(QStringLiteral("parts.svg"), kPartsSvg);
  ASSERT_TRUE(engine.ExecIMAGE(Target(), *deck, QStringLiteral("1,parts.svg,0,0,1,1,0,H"), 1, false, 0, true));
  EXPECT_EQ(At(10, 50), kBlue);
  EXPECT_EQ(At(90, 80), kRed);
  EXPECT_EQ(At(90, 20), kGreen);
  Target().Image().fill(Qt::white);
  ASSERT_TRUE(engine.ExecIMAGE(Target(), *deck, QStringLiteral("1,parts.svg,0,0,1,1,0,V"), 1, false, 0, true));
  EXPECT_EQ(At(10, 80), kGreen);
  EXPECT_EQ(At(10, 20), kRed);
}
