// The real program run on small scripts, and what it wrote read back.
#include <gtest/gtest.h>
#include <poppler-form.h>
#include <poppler-qt6.h>
#include <tiffio.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <memory>
#include <qpdf/QPDF.hh>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"
#include "foundation/u_IniFile.h"
#include "platform/ImageCodecs.h"

using plyvane::test::DataPath;
using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;
using plyvane::test::ScratchDir;

namespace {

// A copy of a script of tests/data/e2e in a fresh folder of its own, so
// that what the program writes beside it is this test's alone.
QString CopyScript(const QString& name, const QString& folderName) {
  const QString target = plyvane::test::CopyDataFile(QStringLiteral("e2e/") + name, folderName);
  EXPECT_TRUE(QFileInfo::exists(target));
  return target;
}

QStringList FilesIn(const QString& folder, const QString& pattern) {
  return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

ProgramRun RunOk(const QStringList& args) {
  ProgramRun run = RunPlyvane(args);
  if (run.exitCode != 0) std::fprintf(stderr, "plyvane said:\n%s\n", run.stdErr.toLocal8Bit().constData());
  return run;
}

std::unique_ptr<Poppler::Document> LoadPdf(const QString& file) {
  auto doc = Poppler::Document::load(file);
  EXPECT_TRUE(doc) << file.toStdString();
  return doc;
}

// Bounding boxes of the runs of pixels of one colour along a row.
QList<QPair<int, int>> RunsOfColor(const QImage& image, int y, QRgb color, int tolerance = 40) {
  QList<QPair<int, int>> runs;
  int start = -1;
  for (int x = 0; x <= image.width(); ++x) {
    const QRgb p = x < image.width() ? image.pixel(x, y) : 0;
    const bool in = x < image.width() && qAbs(qRed(p) - qRed(color)) <= tolerance &&
                    qAbs(qGreen(p) - qGreen(color)) <= tolerance && qAbs(qBlue(p) - qBlue(color)) <= tolerance;
    if (in && start < 0) start = x;
    if (!in && start >= 0) {
      runs.append({start, x - 1});
      start = -1;
    }
  }
  return runs;
}

}  // namespace

TEST(E2eImages, OnePngPerCardNamedAfterTheScriptWithItsResolution) {
  const QString script = CopyScript(QStringLiteral("deck.voz"), QStringLiteral("png"));
  const QString folder = QFileInfo(script).absolutePath();
  const ProgramRun run = RunOk({script, QStringLiteral("/createpng")});
  ASSERT_EQ(run.exitCode, 0);
  QStringList expected;
  for (int i = 1; i <= 12; ++i) expected << QStringLiteral("deck_%1.png").arg(i, 2, 10, QLatin1Char('0'));
  EXPECT_EQ(FilesIn(folder, QStringLiteral("*.png")), expected);
  // 6 x 9 cm at 100 dpi, the resolution in the file.
  const QImage first(folder + QStringLiteral("/deck_01.png"));
  EXPECT_EQ(first.size(), QSize(236, 354));
  EXPECT_EQ(ReadPngDpi(folder + QStringLiteral("/deck_01.png")), 100);
  // Every PNG carries an alpha channel, opaque without transparency rules.
  EXPECT_TRUE(first.hasAlphaChannel());
  EXPECT_EQ(qAlpha(first.pixel(10, 10)), 255);
}

TEST(E2eImages, RangeDpiOutputIdNameAndTransparencySwitches) {
  struct Case {
    const char* name;
    QStringList extra;  // besides the script and "/CREATEPNG"
    QString outputSub;  // "/OUTPUT=" folder below the script's folder, or none
    QStringList files;
    QSize size;
    int dpi;
    int alphaAt10;
  } cases[] = {
      {"range", {"/RANGE=3-5"}, "", {"deck_03.png", "deck_04.png", "deck_05.png"}, QSize(236, 354), 100, 255},
      {"dpi", {"/RANGE=1", "/DPI=50"}, "", {"deck_01.png"}, QSize(118, 177), 50, 255},
      {"output folder", {"/RANGE=2"}, "Out Put", {"deck_02.png"}, QSize(236, 354), 100, 255},
      // The instance id names PDF files and card stores, not images.
      {"id", {"/RANGE=12", "/ID=7"}, "", {"deck_12.png"}, QSize(236, 354), 100, 255},
      {"name label",
       {"/RANGE=1-3", "/NAME=names", "/[NAMES]=ace|two|three"},
       "",
       {"ace.png", "three.png", "two.png"},
       QSize(236, 354),
       100,
       255},
      {"transparency", {"/RANGE=1", "/PNGTRANS=#ffffff"}, "", {"deck_01.png"}, QSize(236, 354), 100, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const QString script = CopyScript(QStringLiteral("deck.voz"), QStringLiteral("switch_") + k.name);
    QString folder = QFileInfo(script).absolutePath();
    QStringList args{script, QStringLiteral("/CREATEPNG")};
    args << k.extra;
    if (!k.outputSub.isEmpty()) {
      folder += u'/' + k.outputSub;
      args << QStringLiteral("/OUTPUT=") + folder + u'/';
    }
    ASSERT_EQ(RunOk(args).exitCode, 0);
    EXPECT_EQ(FilesIn(folder, QStringLiteral("*.png")), k.files);
    const QImage image(folder + u'/' + k.files.first());
    EXPECT_EQ(image.size(), k.size);
    EXPECT_EQ(ReadPngDpi(folder + u'/' + k.files.first()), k.dpi);
    EXPECT_EQ(qAlpha(image.pixel(10, 10)), k.alphaAt10);
  }
}

TEST(E2eImages, EveryImageFormatIsWrittenAndReadsBack) {
  struct Case {
    const char* sw;
    const char* first;
    int count;
  } cases[] = {
      {"/CREATEBMP", "deck_01.bmp", 2},  {"/CREATEJPG", "deck_01.jpg", 2},      {"/CREATEGIF", "deck_01.gif", 2},
      {"/CREATETIF", "deck_01.tiff", 2}, {"/CREATETIFCMYK", "deck_01.tiff", 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sw);
    const QString script = CopyScript(QStringLiteral("deck.voz"), QStringLiteral("fmt") + QString(k.sw).mid(1));
    const QString folder = QFileInfo(script).absolutePath();
    ASSERT_EQ(RunOk({script, QString::fromLatin1(k.sw), QStringLiteral("/RANGE=1-2")}).exitCode, 0);
    const QString ext = QFileInfo(QString::fromLatin1(k.first)).suffix();
    EXPECT_EQ(FilesIn(folder, QStringLiteral("*.") + ext).size(), k.count);
    const QString file = folder + u'/' + QString::fromLatin1(k.first);
    const QImage image = LoadPicture(file);
    EXPECT_EQ(image.size(), QSize(236, 354));
    EXPECT_GT(qGray(image.pixel(100, 100)), 240);  // a white card stays white
    EXPECT_EQ(ReadImageDpi(file) != 0 || ext == QLatin1String("gif") || ext == QLatin1String("tiff"), true);
    if (ext == QLatin1String("tiff")) {
      TIFF* tif = TIFFOpen(QFile::encodeName(file).constData(), "r");
      ASSERT_NE(tif, nullptr);
      uint16_t photometric = 0;
      float xres = 0;
      TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
      TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
      TIFFClose(tif);
      const bool cmyk = QString::fromLatin1(k.sw).endsWith(QLatin1String("CMYK"));
      EXPECT_EQ(photometric, cmyk ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB);
      EXPECT_FLOAT_EQ(xres, 100.0f);
    }
  }
}

TEST(E2eImages, AnimatedGifBesideTheScript) {
  const QString script = CopyScript(QStringLiteral("deck.voz"), QStringLiteral("gifa"));
  ASSERT_EQ(RunOk({script, QStringLiteral("/CREATEGIFA"), QStringLiteral("/RANGE=1-3")}).exitCode, 0);
  int loops = -1;
  const QList<TGifFrame> frames = LoadGifFrames(QFileInfo(script).absolutePath() + QStringLiteral("/deck.gif"), &loops);
  ASSERT_EQ(frames.size(), 3);
  EXPECT_EQ(frames[0].delayCs, 100);  // 1000 ms
  EXPECT_EQ(loops, 0);
  EXPECT_EQ(frames[0].image.size(), QSize(236, 354));
}

TEST(E2ePdf, TenCardsMakeTwoA4PagesWithTitleAndCreator) {
  const QString script = CopyScript(QStringLiteral("ten.voz"), QStringLiteral("pdf"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_EQ(RunOk({script, QStringLiteral("/CREATEPDF"), QStringLiteral("/ID=7")}).exitCode, 0);
  const auto doc = LoadPdf(folder + QStringLiteral("/ten7.pdf"));
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->numPages(), 2);
  const QSizeF size = doc->page(0)->pageSizeF();  // points
  EXPECT_NEAR(size.width(), 595.3, 1);
  EXPECT_NEAR(size.height(), 841.9, 1);
  EXPECT_EQ(doc->info(QStringLiteral("Title")), "ten");
  EXPECT_EQ(doc->info(QStringLiteral("Creator")), "Plyvane");
  // The instance id is part of the name.
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/ten.pdf")));
}

TEST(E2ePdf, LandscapePageCentresItsCardsWithGaps) {
  const QString script = CopyScript(QStringLiteral("landscape.voz"), QStringLiteral("landscape"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_EQ(RunOk({script, QStringLiteral("/CREATEPDF")}).exitCode, 0);
  const auto doc = LoadPdf(folder + QStringLiteral("/landscape.pdf"));
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->numPages(), 1);
  const QSizeF size = doc->page(0)->pageSizeF();
  EXPECT_NEAR(size.width(), 841.9, 1);
  EXPECT_NEAR(size.height(), 595.3, 1);
  // At 100 dpi a centimetre is 39.37 pixels. Four 6 cm cards with 0.5 cm
  // gaps take 25.5 cm of 29.7: 2.1 cm on each side once the trailing gap
  // is counted in the middle.
  const QImage page = doc->page(0)->renderToImage(100, 100);
  const double px = 100 / 2.54;
  // The cards take the paper colour; their black border lines give their
  // edges: two dark runs per card across the first row.
  const auto edges = RunsOfColor(page, int(5 * px), qRgb(0, 0, 0), 90);
  ASSERT_EQ(edges.size(), 8);
  EXPECT_NEAR(edges[0].first, 2.1 * px, 3);
  EXPECT_NEAR(page.width() - 1 - edges[7].second, 2.1 * px, 3);
  EXPECT_NEAR(edges[2].first - edges[1].second - 1, 0.5 * px, 3);  // the gap
  EXPECT_NEAR(edges[1].second - edges[0].first + 1, 6 * px, 3);
  // Centred down for two rows of 9 cm and a 0.5 cm gap: 1.25 cm above.
  const int x = (edges[0].first + edges[1].second) / 2;
  int top = -1, bottom = -1;
  for (int y = 0; y < page.height(); ++y) {
    const QRgb p = page.pixel(x, y);
    if (qRed(p) < 160) {  // darker than the red card and paper
      if (top < 0) top = y;
      bottom = y;
    }
  }
  EXPECT_NEAR(top, 1.25 * px, 3);
  EXPECT_NEAR(bottom - top + 1, 9 * px, 3);
}

TEST(E2ePdf, GuidesRunAlongTheCardEdges) {
  const QString script = CopyScript(QStringLiteral("guides.voz"), QStringLiteral("guides"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_EQ(RunOk({script, QStringLiteral("/CREATEPDF")}).exitCode, 0);
  const auto doc = LoadPdf(folder + QStringLiteral("/guides.pdf"));
  ASSERT_TRUE(doc);
  const QImage page = doc->page(0)->renderToImage(100, 100);
  const double px = 100 / 2.54;
  // Solid guides: blue lines across the green paper at the top and bottom
  // card edges (1 cm and 10 cm down) and along the left card edge (1 cm).
  auto blueNear = [&](int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const QRgb p = page.pixel(qBound(0, x + dx, page.width() - 1), qBound(0, y + dy, page.height() - 1));
        if (qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 100) return true;
      }
    return false;
  };
  EXPECT_TRUE(blueNear(int(0.5 * px), int(1 * px)));   // in the margin, on the top edge's line
  EXPECT_TRUE(blueNear(int(0.5 * px), int(10 * px)));  // bottom edge
  EXPECT_TRUE(blueNear(int(1 * px), int(20 * px)));    // left edge, below the cards
  EXPECT_FALSE(blueNear(int(0.5 * px), int(5 * px)));  // nothing between
}

TEST(E2ePdf, PdfAHasItsMetadata) {
  const QString script = CopyScript(QStringLiteral("ten.voz"), QStringLiteral("pdfa"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_EQ(RunOk({script, QStringLiteral("/CREATEPDFA"), QStringLiteral("/RANGE=1-2")}).exitCode, 0);
  QFile file(folder + QStringLiteral("/ten.pdf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.contains("pdfaid:part"));
  EXPECT_TRUE(bytes.contains("/OutputIntents"));
  const auto doc = LoadPdf(file.fileName());
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->numPages(), 1);
}

TEST(E2ePrint, PrintGoesToThePrinterFileAndRefusesOversizeCards) {
  const QString target = ScratchDir() + QStringLiteral("/printed.pdf");
  qputenv("PLYVANE_PRINT_TO_PDF", QFile::encodeName(target));
  const QString script = CopyScript(QStringLiteral("ten.voz"), QStringLiteral("print"));
  ASSERT_EQ(RunOk({script, QStringLiteral("/PRINT")}).exitCode, 0);
  const auto doc = LoadPdf(target);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->numPages(), 2);

  // A card larger than the page prints nothing and says so for both sides.
  QFile::remove(target);
  const QString big = CopyScript(QStringLiteral("oversize.voz"), QStringLiteral("print_big"));
  const ProgramRun run = RunPlyvane({big, QStringLiteral("/PRINT")});
  qunsetenv("PLYVANE_PRINT_TO_PDF");
  EXPECT_NE(run.exitCode, 0);
  EXPECT_TRUE(run.stdErr.contains("Unable to print: the card width is greater than the page."))
      << run.stdErr.toStdString();
  EXPECT_TRUE(run.stdErr.contains("Unable to print: the card height is greater than the page."));
  EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(E2eFailures, NothingIsWrittenAndTheStatusSaysWhy) {
  struct Case {
    const char* name;
    const char* script;
    QStringList args;
    bool expectZero;
    const char* message;
  } cases[] = {
      {"invalid script", "invalid.voz", {"/CREATEPNG"}, false, "not valid"},
      {"no script", nullptr, {"/CREATEPNG", "/home/nobody/none.voz"}, false, "</home/nobody/none.voz> does not exist"},
      {"zero card size", "zerosize.voz", {"/CREATEPDF"}, false, "greater than zero"},
      {"folder is a file",
       "deck.voz",
       {"/CREATEPDF", "/RANGE=1", "/OUTPUT=%1/deck.voz/sub/"},
       false,
       "Unable to create folder"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QStringList args;
    QString folder;
    if (k.script) {
      const QString script = CopyScript(QString::fromLatin1(k.script), QStringLiteral("fail_") + k.name);
      folder = QFileInfo(script).absolutePath();
      args << script;
    }
    for (const QString& a : k.args) args << (a.contains(QLatin1String("%1")) ? a.arg(folder) : a);
    const ProgramRun run = RunPlyvane(args);
    EXPECT_EQ(run.exitCode == 0, k.expectZero);
    EXPECT_TRUE(run.stdErr.contains(QLatin1String(k.message))) << run.stdErr.toStdString();
    if (!folder.isEmpty()) {
      EXPECT_TRUE(FilesIn(folder, QStringLiteral("*.png")).isEmpty());
    }
  }
}

TEST(E2eSave, SaveWritesTheNamedAreasWithAlpha) {
  const QString script = CopyScript(QStringLiteral("save.voz"), QStringLiteral("save"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_EQ(RunOk({script, QStringLiteral("/EXEC")}).exitCode, 0);
  // One name per card from the sequence; white made fully transparent.
  for (const char* name : {"first.png", "second.png"}) {
    SCOPED_TRACE(name);
    const QImage image(folder + u'/' + QLatin1String(name));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(79, 118));  // 2 x 3 cm at 100 dpi
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
    EXPECT_EQ(ReadPngDpi(image.isNull() ? QString() : folder + u'/' + QLatin1String(name)), 100);
  }
  // An area of 1 x 1.5 cm with the whole image half transparent.
  const QImage part(folder + QStringLiteral("/part.png"));
  ASSERT_FALSE(part.isNull());
  EXPECT_EQ(part.size(), QSize(40, 59));
  EXPECT_EQ(qAlpha(part.pixel(3, 3)), 0x80);
  // No extension: written as BMP; an upper-case extension still counts.
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/noext.bmp")));
  EXPECT_EQ(DetectImageFileFormat(folder + QStringLiteral("/plain.JPG")), ".jpg");
}

TEST(E2eImages, CanvasAndScriptListsWithoutAWindow) {
  // "/SAVECANVAS": card 0 as a PNG beside the script.
  const QString script = CopyScript(QStringLiteral("deck.voz"), QStringLiteral("canvas"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_EQ(RunOk({script, QStringLiteral("/SAVECANVAS")}).exitCode, 0);
  EXPECT_EQ(QImage(folder + QStringLiteral("/deck_0.png")).size(), QSize(236, 354));

  // "/LIST": each script of the list file built with the chosen output.
  const QString other = CopyScript(QStringLiteral("ten.voz"), QStringLiteral("canvas"));
  QFile list(folder + QStringLiteral("/scripts.txt"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write("deck.voz\n\nten.voz\n");
  list.close();
  ASSERT_EQ(RunOk({list.fileName(), QStringLiteral("/LIST"), QStringLiteral("/CREATEBMP")}).exitCode, 0);
  EXPECT_EQ(FilesIn(folder, QStringLiteral("deck_*.bmp")).size(), 12);
  EXPECT_EQ(FilesIn(folder, QStringLiteral("ten_*.bmp")).size(), 10);
  EXPECT_TRUE(QFileInfo::exists(other));
}

TEST(E2eLabels, FileNamesComputedByNestedLabelFunctions) {
  const QString script = CopyScript(QStringLiteral("labelfunctions.voz"), QStringLiteral("labelfunctions"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_EQ(RunOk({script, QStringLiteral("/EXEC")}).exitCode, 0);
  // A label made of calls nested three deep names the files of cards 1-3;
  // AUTORANGE starts again in every label step, so its span is cards 1-2
  // (not 3-4); a call nested in the directive line itself is expanded for
  // its card.
  EXPECT_EQ(FilesIn(folder, QStringLiteral("*.png")),
            QStringList({"card01.png", "card02.png", "card03.png", "pair1.png", "pair2.png", "xx.png"}));
  const QImage first(folder + QStringLiteral("/card01.png"));
  EXPECT_EQ(first.size(), QSize(79, 118));
}

TEST(E2eDisplay, ThreeByThreeSheetIsSavedAtItsOwnSize) {
  const QString script = CopyScript(QStringLiteral("display.voz"), QStringLiteral("display"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_EQ(RunOk({script, QStringLiteral("/EXEC")}).exitCode, 0);
  // The canvas (10 x 10 cm) is larger than the sheet (3 x 3 cards of 2 x 3
  // cm): the sheet is saved at 6 x 9 cm, not at the canvas size.
  const QImage sheet(folder + QStringLiteral("/sheet.png"));
  ASSERT_FALSE(sheet.isNull());
  EXPECT_NEAR(sheet.width(), 118, 1);
  EXPECT_NEAR(sheet.height(), 177, 1);
  const QRgb colors[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x800000, 0x008000, 0x000080};
  for (int i = 0; i < 9; ++i) {
    const QPoint centre((i % 3) * sheet.width() / 3 + sheet.width() / 6,
                        (i / 3) * sheet.height() / 3 + sheet.height() / 6);
    EXPECT_EQ(sheet.pixel(centre) & 0xFFFFFF, colors[i]) << "card " << i + 1;
  }
}

TEST(E2eList, EachScriptOfAListWritesBesideItselfAndAFailedBuildEndsTheRun) {
  const QString folder = ScratchDir() + QStringLiteral("/list");
  const QString sub = folder + QStringLiteral("/sub");
  QDir(sub).removeRecursively();
  QDir().mkpath(sub);
  ASSERT_TRUE(QFile::copy(DataPath(QStringLiteral("e2e/ten.voz")), sub + QStringLiteral("/ten.voz")));
  ASSERT_TRUE(QFile::copy(DataPath(QStringLiteral("e2e/invalid.voz")), folder + QStringLiteral("/invalid.voz")));
  ASSERT_TRUE(QFile::copy(DataPath(QStringLiteral("e2e/deck.voz")), folder + QStringLiteral("/deck.voz")));
  QFile list(folder + QStringLiteral("/scripts.txt"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write("sub/ten.voz\ninvalid.voz\ndeck.voz\n");
  list.close();
  const QString elsewhere = ScratchDir() + QStringLiteral("/list-output/");
  const ProgramRun run =
      RunPlyvane({list.fileName(), QStringLiteral("/LIST"), QStringLiteral("/CREATEPDF"), "/OUTPUT=" + elsewhere});
  // The first script's PDF lies beside it, not beside the list or in the
  // command line's output folder; the invalid second script ends the run
  // before the third.
  EXPECT_TRUE(QFileInfo::exists(sub + QStringLiteral("/ten.pdf")));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/ten.pdf")));
  EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("ten.pdf")));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/deck.pdf")));
  EXPECT_EQ(run.exitCode, 1);
}

TEST(E2eLabels, AFolderOfPicturesListedAndDrawnOneACard) {
  const QString script = CopyScript(QStringLiteral("dirfiles.voz"), QStringLiteral("dirfiles"));
  const QString folder = QFileInfo(script).absolutePath();
  // Three pictures, listed in name order: red, green, blue.
  QDir().mkpath(folder + QStringLiteral("/pictures"));
  const QList<QPair<QString, QRgb>> pictures = {
      {"a.png", qRgb(255, 0, 0)}, {"b.png", qRgb(0, 255, 0)}, {"c.png", qRgb(0, 0, 255)}};
  for (const auto& [name, color] : pictures) {
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(color);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/pictures/") + name));
  }
  ASSERT_EQ(RunOk({script, QStringLiteral("/createpng")}).exitCode, 0);
  EXPECT_EQ(FilesIn(folder, QStringLiteral("*.png")),
            QStringList({"dirfiles_1.png", "dirfiles_2.png", "dirfiles_3.png"}));
  for (int card = 1; card <= 3; ++card) {
    const QImage image(folder + QStringLiteral("/dirfiles_%1.png").arg(card));
    ASSERT_FALSE(image.isNull()) << card;
    // The picture covers the card: its middle and a point near a corner.
    EXPECT_EQ(image.pixel(39, 39) & 0xFFFFFF, pictures[card - 1].second & 0xFFFFFF) << card;
    EXPECT_EQ(image.pixel(3, 74) & 0xFFFFFF, pictures[card - 1].second & 0xFFFFFF) << card;
  }
}

TEST(E2eLabels, AnImageMadeFromAnotherScriptIsMadeOncePerBuild) {
  const QString script = CopyScript(QStringLiteral("imagecreate.voz"), QStringLiteral("imagecreate"));
  const QString folder = QFileInfo(script).absolutePath();
  CopyScript(QStringLiteral("green.voz"), QStringLiteral("imagecreate"));
  const QString out = folder + QStringLiteral("/out");
  ASSERT_EQ(RunOk({script, QStringLiteral("/createpng"), QStringLiteral("/OUTPUT=") + out + u'/'}).exitCode, 0);
  // Two calls with the same script and arguments: one copy of the program
  // ran, and its picture is the one both cards show. The picture lived in a
  // temporary folder for the build; neither it nor the copy's script is
  // left beside the script.
  EXPECT_EQ(FilesIn(folder, QStringLiteral("*.png")), QStringList());
  EXPECT_EQ(FilesIn(folder, QStringLiteral("*.txt")), QStringList());
  for (int card = 1; card <= 2; ++card) {
    const QImage image(out + QStringLiteral("/imagecreate_%1.png").arg(card));
    ASSERT_FALSE(image.isNull()) << card;
    EXPECT_EQ(image.pixel(39, 39) & 0xFFFFFF, 0x00FF00u) << card;
  }
}

TEST(E2eLabels, AnImageThatIsNotMadeFailsTheRun) {
  const QString script = CopyScript(QStringLiteral("imagecreate_none.voz"), QStringLiteral("imagecreate_none"));
  const QString folder = QFileInfo(script).absolutePath();
  CopyScript(QStringLiteral("nocards.voz"), QStringLiteral("imagecreate_none"));
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/createpng")});
  const QString output = run.stdOut + run.stdErr;
  // The picture is made when the build of the valid script starts: a copy
  // that makes none fails the run as an output does.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(output.contains("IMAGECREATE: no picture was made from <nocards.voz>")) << output.toStdString();
  EXPECT_FALSE(output.contains("placeholder", Qt::CaseInsensitive)) << output.toStdString();
  // The card's own file, no placeholder picture beside the script.
  EXPECT_EQ(FilesIn(folder, QStringLiteral("*.png")), QStringList{QStringLiteral("imagecreate_none_1.png")});
}

TEST(E2eLayers, KeptLayersCopiesAndColourChangesFromTheCommandLine) {
  const QString script = CopyScript(QStringLiteral("layers.voz"), QStringLiteral("layers"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_EQ(RunOk({script, QStringLiteral("/createpng")}).exitCode, 0);
  const auto pixel = [&](int card, int x, int y) {
    return QImage(folder + QStringLiteral("/layers_%1.png").arg(card)).pixel(x, y) & 0xFFFFFFu;
  };
  EXPECT_EQ(pixel(1, 20, 20), 0xFFFFFFu);  // the kept layer is not drawn where it is made
  EXPECT_EQ(pixel(1, 10, 70), 0x00FF00u);  // blue changed to green
  EXPECT_EQ(pixel(2, 70, 70), 0x0000FFu);  // the layer, moved by half the card
  EXPECT_EQ(pixel(3, 90, 90), 0x0000FFu);  // pasted from card 1 before its colour change
  EXPECT_EQ(pixel(3, 10, 70), 0xFFFFFFu);
}

TEST(E2eFrames, HexMapOfCirclesAtFrameHexPositions) {
  const QString script = CopyScript(QStringLiteral("hexmap.voz"), QStringLiteral("hexmap"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_EQ(RunOk({script, QStringLiteral("/createpng")}).exitCode, 0);
  const QImage card(folder + QStringLiteral("/hexmap_1.png"));
  ASSERT_EQ(card.size(), QSize(236, 236));
  // Hexes of size 1 cm in columns 1.5 cm apart, every other column half a
  // row lower; circles of half the hex box (1 cm) on their centres.
  const auto isRed = [&](int x, int y) { return card.pixelColor(x, y) == QColor(255, 0, 0); };
  const auto isWhite = [&](int x, int y) { return card.pixelColor(x, y) == QColor(255, 255, 255); };
  EXPECT_TRUE(isRed(39, 34));    // column 1, row 1: centre (1, 0.87) cm
  EXPECT_TRUE(isRed(98, 68));    // column 2 (shifted), row 1: (2.5, 1.73) cm
  EXPECT_TRUE(isRed(157, 170));  // column 3, row 3: (4, 4.33) cm
  // Between two hexes of a column, and where a fourth column would not fit.
  EXPECT_TRUE(isWhite(39, 68));
  EXPECT_TRUE(isWhite(216, 100));
  // The edge of the first circle: 0.5 cm (20 px) from its centre.
  EXPECT_TRUE(isRed(39 + 17, 34));
  EXPECT_TRUE(isWhite(39 + 23, 34));
}

namespace {

// What zbarimg reads from a picture file, without its "QR-Code:" prefix.
QString ZbarText(const QString& file) {
  QProcess zbar;
  zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), file});
  if (!zbar.waitForFinished(30000)) return QStringLiteral("<zbarimg hung>");
  return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

int CountNear(const QImage& image, const QRect& box, QColor color) {
  int n = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n +=
          qAbs(c.red() - color.red()) < 30 && qAbs(c.green() - color.green()) < 30 && qAbs(c.blue() - color.blue()) < 30
              ? 1
              : 0;
    }
  return n;
}

// The page count `pdfinfo` reports, -1 when it cannot read the file.
int PdfInfoPages(const QString& file) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {file});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return -1;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
    if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

// The colour spaces of the image streams of a PDF, read with qpdf.
QStringList ImageColorSpaces(const QString& file) {
  QStringList spaces;
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  pdf.processFile(QFile::encodeName(file).constData());
  for (QPDFObjectHandle& o : pdf.getAllObjects()) {
    if (!o.isStream()) continue;
    QPDFObjectHandle dict = o.getDict();
    if (!dict.getKey("/Subtype").isNameAndEquals("/Image")) continue;
    QPDFObjectHandle cs = dict.getKey("/ColorSpace");
    spaces << (cs.isName() ? QString::fromStdString(cs.getName()) : QString::fromStdString(cs.unparse()));
  }
  return spaces;
}

QString PageText(Poppler::Document& doc, int index) {
  std::unique_ptr<Poppler::Page> page = doc.page(index);
  return page ? page->text(QRectF()) : QString();
}

// The THREADS tests count on the copies they ask for, however busy the
// machine that runs them is.
const bool kEveryProcessorFree = qputenv("PLYVANE_FREE_CORES", "64");
// Nor do the small cards they draw pay for the copies' start.
const bool kCopiesStartAtNoCost = qputenv("PLYVANE_COPY_START_MS", "0");

// The script of tests/data/e2e with its THREADS line replaced, in a folder of its own.
QString ThreadsScript(const QString& folderName, const QString& threadsLine, const QString& extraLine = QString()) {
  const QString script = CopyScript(QStringLiteral("threads.voz"), folderName);
  QFile file(script);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(file.readAll());
  file.close();
  text.replace(QStringLiteral("THREADS=4"), threadsLine);
  if (!extraLine.isEmpty()) text += extraLine + u'\n';
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.toUtf8());
  return script;
}

}  // namespace

TEST(E2E, ProceduralDrawingCardsCarryTheirQrCodeGridSymbolAndTrack) {
  const QString script = CopyScript(QStringLiteral("procedural.voz"), QStringLiteral("procedural"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_EQ(RunOk({script, QStringLiteral("/createpng")}).exitCode, 0);
  for (int card = 1; card <= 2; ++card) {
    SCOPED_TRACE(card);
    const QString file = folder + QStringLiteral("/procedural_%1.png").arg(card);
    const QImage image(file);
    ASSERT_EQ(image.size(), QSize(236, 236));
    EXPECT_EQ(ZbarText(file), QStringLiteral("Plyvane card %1").arg(card));
    // Grid (3.5 .. 5.5 cm, 138 .. 217 px), symbol and track in their places.
    EXPECT_GT(CountNear(image, QRect(134, 16, 88, 84), QColor(255, 0, 0)), 200);
    EXPECT_GT(CountNear(image, QRect(16, 134, 84, 64), QColor(0, 0, 255)), 200);
    EXPECT_GT(CountNear(image, QRect(134, 140, 84, 40), QColor(0, 170, 0)), 100);
  }
  // The button's raised bevel lightens the left edge of card 2 only, and
  // darkens its right edge.
  const QImage one(folder + QStringLiteral("/procedural_1.png"));
  const QImage two(folder + QStringLiteral("/procedural_2.png"));
  EXPECT_EQ(one.pixelColor(1, 118), QColor(255, 255, 255));
  EXPECT_EQ(two.pixelColor(1, 118), QColor(255, 255, 255));  // white cannot get lighter
  EXPECT_LT(two.pixelColor(234, 118).red(), 160);
}

TEST(E2E, MandalaCardsRepeatWithTheirSeed) {
  const QString script = CopyScript(QStringLiteral("mandala.voz"), QStringLiteral("mandala"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_EQ(RunOk({script, QStringLiteral("/createpng")}).exitCode, 0);
  QImage cards[3];
  for (int i = 0; i < 3; ++i) {
    cards[i] = QImage(folder + QStringLiteral("/mandala_%1.png").arg(i + 1)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(cards[i].size(), QSize(157, 157));
  }
  EXPECT_EQ(cards[0], cards[1]);  // the same seed
  EXPECT_NE(cards[0], cards[2]);
  // Drawn inside its box (0.5 cm = 20 px from the edges) only, and something
  // drawn; the strip between the card's border and the box stays white.
  EXPECT_EQ(CountNear(cards[0], QRect(8, 8, 141, 10), QColor(255, 255, 255)), 141 * 10);
  EXPECT_LT(CountNear(cards[0], QRect(20, 20, 117, 117), QColor(255, 255, 255)), 117 * 117);
}

TEST(E2eSavePages, PngAndJpegPagesAreNumberedBesideTheScriptAndABadFolderIsSkipped) {
  const QString script = CopyScript(QStringLiteral("pages.voz"), QStringLiteral("savepages"));
  const QString folder = QFileInfo(script).absolutePath();
  // A file where the third request wants its folder.
  QFile blocker(folder + QStringLiteral("/blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The blocked request fails the run; the others are written.
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/EXEC")});
  ASSERT_EQ(run.exitCode, 2);
  // Twelve 6 x 9 cm cards, nine to an A4 page: two pages per request.
  EXPECT_EQ(FilesIn(folder + QStringLiteral("/out"), QStringLiteral("*")), QStringList({"page_1.png", "page_2.png"}));
  EXPECT_EQ(FilesIn(folder, QStringLiteral("sheet*")), QStringList({"sheet_1.jpeg", "sheet_2.jpeg"}));
  // Any other extension is written as BMP pages.
  EXPECT_EQ(FilesIn(folder, QStringLiteral("odd*")), QStringList({"odd_1.bmp", "odd_2.bmp"}));
  EXPECT_EQ(ReadBmpDpi(folder + QStringLiteral("/odd_2.bmp")), 50);
  // A transparent colour clears the paper and keeps the cards.
  const QImage clear(folder + QStringLiteral("/clear_1.png"));
  ASSERT_FALSE(clear.isNull());
  EXPECT_EQ(qAlpha(clear.pixel(5, 5)), 0);
  EXPECT_EQ(qAlpha(clear.pixel(80, 100)), 255);
  EXPECT_TRUE(run.stdErr.contains(QStringLiteral("/blocked/sub/page.png> not saved.")));
  // Each page file written is named in the log once, as the other outputs are.
  for (const char* page : {"out/page_1.png", "out/page_2.png", "sheet_1.jpeg", "sheet_2.jpeg", "odd_1.bmp", "odd_2.bmp",
                           "clear_1.png", "clear_2.png"})
    EXPECT_EQ(run.stdErr.count(QStringLiteral("...<") + QDir::cleanPath(folder + u'/' + QLatin1String(page)) +
                               QStringLiteral("> saved.")),
              1)
        << page << run.stdErr.toStdString();
  // The page at the deck's 50 dpi, red cards from 1 cm in on white paper.
  const QString png = folder + QStringLiteral("/out/page_1.png");
  const QImage page(png);
  ASSERT_FALSE(page.isNull());
  EXPECT_NEAR(page.width(), 21 / 2.54 * 50, 1);
  EXPECT_NEAR(page.height(), 29.7 / 2.54 * 50, 1);
  EXPECT_EQ(ReadPngDpi(png), 50);
  const double px = 50 / 2.54;
  EXPECT_EQ(page.pixel(int(0.5 * px), int(0.5 * px)) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(page.pixel(int(4 * px), int(5 * px)) & 0xFFFFFF, 0xFF0000u);
  // The second page holds the last three cards in its first row only.
  const QImage second(folder + QStringLiteral("/out/page_2.png"));
  EXPECT_EQ(second.pixel(int(16 * px), int(5 * px)) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(second.pixel(int(4 * px), int(15 * px)) & 0xFFFFFF, 0xFFFFFFu);
  // The CMYK switch stores four components; the colours read back.
  QImageReader reader(folder + QStringLiteral("/sheet_1.jpeg"));
  const QImage jpeg = reader.read();
  ASSERT_FALSE(jpeg.isNull());
  EXPECT_EQ(jpeg.size(), page.size());
  EXPECT_EQ(ReadJfifDensity(folder + QStringLiteral("/sheet_1.jpeg")), 50);
  const QRgb red = jpeg.pixel(int(4 * px), int(5 * px));
  EXPECT_GT(qRed(red), 200);
  EXPECT_LT(qGreen(red), 60);
  QFile raw(folder + QStringLiteral("/sheet_1.jpeg"));
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  EXPECT_TRUE(raw.readAll().contains("Adobe"));  // the marker of a CMYK JPEG
}

TEST(E2eMergePdf, MergedPdfHoldsThePagesOfItsSourcesAndAFailedJobLeavesTheOthers) {
  const QString first = CopyScript(QStringLiteral("one.voz"), QStringLiteral("merge"));
  const QString folder = QFileInfo(first).absolutePath();
  ASSERT_EQ(RunOk({first, QStringLiteral("/CREATEPDF")}).exitCode, 0);
  ASSERT_EQ(PdfInfoPages(folder + QStringLiteral("/one.pdf")), 1);
  const QString script = plyvane::test::CopyDataFile(QStringLiteral("e2e/merge.voz"), QStringLiteral("merge"));
  // bad.pdf, whose source is missing, is not written: the run fails.
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/EXEC")});
  ASSERT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.stdErr.contains(QStringLiteral("bad.pdf> not saved."))) << run.stdErr.toStdString();
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/bad.pdf")));
  EXPECT_EQ(PdfInfoPages(folder + QStringLiteral("/two.pdf")), 2);
  EXPECT_EQ(PdfInfoPages(folder + QStringLiteral("/merged.pdf")), 3);
  // A result that is one of the files the run has read (its own source, and
  // a source of the merges before it) is refused and keeps what it held.
  EXPECT_TRUE(run.stdErr.contains(QStringLiteral("one.pdf> is the script or a file it reads"))) << run.stdErr.toStdString();
  EXPECT_EQ(PdfInfoPages(folder + QStringLiteral("/one.pdf")), 1);
  // Page 2 of two.pdf turned by 100 degrees (a quarter turn), then one.pdf
  // with 350 degrees (no turn).
  const auto turned = LoadPdf(folder + QStringLiteral("/turned.pdf"));
  ASSERT_TRUE(turned);
  ASSERT_EQ(turned->numPages(), 2);
  EXPECT_EQ(turned->page(0)->orientation(), Poppler::Page::Landscape);
  EXPECT_EQ(turned->page(1)->orientation(), Poppler::Page::Portrait);
  EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(E2eMergePdf, FormFieldsArePrintedWidgetsNamedInScriptOrder) {
  const QString first = CopyScript(QStringLiteral("one.voz"), QStringLiteral("form"));
  const QString folder = QFileInfo(first).absolutePath();
  ASSERT_EQ(RunOk({first, QStringLiteral("/CREATEPDF")}).exitCode, 0);
  const QString script = plyvane::test::CopyDataFile(QStringLiteral("e2e/merge.voz"), QStringLiteral("form"));
  // The same script's bad.pdf fails the run; form.pdf is written.
  ASSERT_EQ(RunPlyvane({script, QStringLiteral("/EXEC")}).exitCode, 2);
  const auto doc = LoadPdf(folder + QStringLiteral("/form.pdf"));
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->numPages(), 2);
  const auto onFirst = doc->page(0)->formFields();
  ASSERT_EQ(onFirst.size(), 1u);
  ASSERT_EQ(onFirst[0]->type(), Poppler::FormField::FormText);
  const auto* text = static_cast<const Poppler::FormFieldText*>(onFirst[0].get());
  EXPECT_EQ(text->fullyQualifiedName(), "field1");
  EXPECT_EQ(text->text(), "Hello");
  EXPECT_TRUE(text->isPrintable());
  EXPECT_TRUE(text->isVisible());
  // 1 cm in, 4 x 1 cm (in points: 28.35 and 113.4 of a 595 x 842 page).
  const QRectF box = text->rect();  // normalised to the page
  EXPECT_NEAR(box.left() * 595.3, 28.35, 1);
  EXPECT_NEAR(box.width() * 595.3, 113.4, 1);
  // The check box asked on page 9 of two lands on the last page, ticked.
  const auto onSecond = doc->page(1)->formFields();
  ASSERT_EQ(onSecond.size(), 1u);
  ASSERT_EQ(onSecond[0]->type(), Poppler::FormField::FormButton);
  const auto* box2 = static_cast<const Poppler::FormFieldButton*>(onSecond[0].get());
  EXPECT_EQ(box2->buttonType(), Poppler::FormFieldButton::CheckBox);
  EXPECT_EQ(box2->fullyQualifiedName(), "field2");
  EXPECT_TRUE(box2->state());
  EXPECT_TRUE(box2->isPrintable());
  // The appearance is drawn: ink in the text field's box when printed.
  const QImage page = doc->page(0)->renderToImage(100, 100);
  const double px = 100 / 2.54;
  int dark = 0;
  for (int y = int(1 * px); y < int(2 * px); ++y)
    for (int x = int(1 * px); x < int(5 * px); ++x)
      if (qBlue(page.pixel(x, y)) > 60 && qRed(page.pixel(x, y)) < 60 && qGreen(page.pixel(x, y)) < 60) ++dark;
  EXPECT_GT(dark, 20);
}

TEST(E2ePdf, CmykCopiesOfCreatePdfAndSavePdfHaveCmykImages) {
  if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty()) GTEST_SKIP() << "Ghostscript is not installed";
  const QString script = CopyScript(QStringLiteral("cmyk.voz"), QStringLiteral("cmyk"));
  const QString folder = QFileInfo(script).absolutePath();
  const QString config = ScratchDir() + QStringLiteral("/cmykconfig");
  QDir().mkpath(config + QStringLiteral("/Plyvane"));
  QFile ini(config + QStringLiteral("/Plyvane/Plyvane.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[main]\npdf_convert=1\n");
  ini.close();
  const ProgramRun run = plyvane::test::RunPlyvaneWith(
      {script, QStringLiteral("/CREATEPDF")},
      {{QStringLiteral("XDG_CONFIG_HOME"), config}, {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  const QString copy = folder + QStringLiteral("/cmyk_CMYK.pdf");
  ASSERT_TRUE(QFileInfo::exists(copy)) << run.stdErr.toStdString();
  EXPECT_EQ(PdfInfoPages(copy), 1);
  const QStringList rgb = ImageColorSpaces(folder + QStringLiteral("/cmyk.pdf"));
  ASSERT_FALSE(rgb.isEmpty());
  EXPECT_FALSE(rgb.contains(QStringLiteral("/DeviceCMYK")));
  // The copy of /CREATEPDF (the setting) and that of SAVEPDF's C flag.
  for (const QString& file : {copy, folder + QStringLiteral("/saved_CMYK.pdf")}) {
    SCOPED_TRACE(file.toStdString());
    const QStringList spaces = ImageColorSpaces(file);
    ASSERT_FALSE(spaces.isEmpty());
    for (const QString& s : spaces) EXPECT_EQ(s, "/DeviceCMYK");
  }
}

TEST(E2ePdf, HeaderFooterShapesAndTextsDecorateTheirPages) {
  const QString script = CopyScript(QStringLiteral("decorations.voz"), QStringLiteral("decorations"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_EQ(RunOk({script, QStringLiteral("/CREATEPDF")}).exitCode, 0);
  const auto doc = LoadPdf(folder + QStringLiteral("/decorations.pdf"));
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->numPages(), 2);
  const QString first = PageText(*doc, 0), second = PageText(*doc, 1);
  EXPECT_TRUE(first.contains(QStringLiteral("Head 1 of 2"))) << first.toStdString();
  EXPECT_TRUE(second.contains(QStringLiteral("Head 2 of 2"))) << second.toStdString();
  // The footer's range is page 2; the page text is for odd pages.
  EXPECT_FALSE(first.contains(QStringLiteral("Foot only two")));
  EXPECT_TRUE(second.contains(QStringLiteral("Foot only two")));
  EXPECT_TRUE(first.contains(QStringLiteral("Odd text")));
  EXPECT_FALSE(second.contains(QStringLiteral("Odd text")));
  // The header text sits in the top centimetre, at the left.
  std::unique_ptr<Poppler::Page> page = doc->page(0);
  const QImage image = page->renderToImage(100, 100);
  const double px = 100 / 2.54;
  int ink = 0;
  for (int y = 0; y < int(1 * px); ++y)
    for (int x = 0; x < int(5 * px); ++x)
      if (qGray(image.pixel(x, y)) < 100) ++ink;
  EXPECT_GT(ink, 20);
  // The red square of PAGESHAPE in the left margin.
  EXPECT_EQ(image.pixel(int(0.4 * px), int(20.8 * px)) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(int(0.4 * px), int(22 * px)) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(E2ePdf, WatermarkCoversOddPagesKeepingItsAspect) {
  const QString script = CopyScript(QStringLiteral("watermark.voz"), QStringLiteral("watermark"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_TRUE(QFile::copy(DataPath(QStringLiteral("e2e/mark.png")), folder + QStringLiteral("/mark.png")));
  ASSERT_EQ(RunOk({script, QStringLiteral("/CREATEPDF")}).exitCode, 0);
  const auto doc = LoadPdf(folder + QStringLiteral("/watermark.pdf"));
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->numPages(), 2);
  const double px = 50 / 2.54;
  auto blue = [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 50 && qGreen(p) < 50; };
  // A square picture stretched to the paper's width, centred down (P):
  // 21 cm high from 4.35 cm.
  const QImage first = doc->page(0)->renderToImage(50, 50);
  EXPECT_TRUE(blue(first.pixel(int(10.5 * px), int(14.85 * px))));
  EXPECT_TRUE(blue(first.pixel(int(10.5 * px), int(5 * px))));
  EXPECT_FALSE(blue(first.pixel(int(10.5 * px), int(3.5 * px))));
  // E: not on even pages.
  const QImage second = doc->page(1)->renderToImage(50, 50);
  EXPECT_FALSE(blue(second.pixel(int(10.5 * px), int(14.85 * px))));
}

TEST(E2eSavePages, ABuildInTheWindowWritesTheScriptsPdfAndPages) {
  const QString script = CopyScript(QStringLiteral("window.voz"), QStringLiteral("window"));
  const QString folder = QFileInfo(script).absolutePath();
  const QString picture = folder + QStringLiteral("/window.png");
  const ProgramRun run = plyvane::test::RunPlyvaneWith(
      {script}, {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                 {QStringLiteral("PLYVANE_SCREENSHOT"), picture}});
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  EXPECT_EQ(PdfInfoPages(folder + QStringLiteral("/win.pdf")), 1);
  EXPECT_EQ(FilesIn(folder, QStringLiteral("winpage*")), QStringList({"winpage_1.png"}));
}

TEST(E2eSavePages, APageTooLargeToRenderIsRefusedOnItsLine) {
  // Ten metres square at 300 dpi: far past what one page image may hold.
  const QString script = CopyScript(QStringLiteral("bigpage.voz"), QStringLiteral("bigpage"));
  const QString folder = QFileInfo(script).absolutePath();
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/EXEC")});
  ASSERT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.stdErr.contains(QStringLiteral("bigpage.voz:5: error: The page picture is too large")))
      << run.stdErr.toStdString();
  EXPECT_TRUE(FilesIn(folder, QStringLiteral("big*.png")).isEmpty());
}

TEST(E2eThreads, FourCopiesWriteTheFilesAndPixelsOfOneProcess) {
  // The resolution and oversampling given on the command line hold in the copies too.
  const QString parallel = CopyScript(QStringLiteral("threads.voz"), QStringLiteral("threads4"));
  const QString single = ThreadsScript(QStringLiteral("threads1"), QStringLiteral("THREADS=1"));
  const QStringList options = {QStringLiteral("/CREATEPNG"), QStringLiteral("/DPI=50"),
                               QStringLiteral("/OVERSAMPLE=2")};
  ASSERT_EQ(RunOk(QStringList{single} + options).exitCode, 0);
  // Every process adds the cards it built to the count in the settings,
  // whichever ends last.
  const QString config = QFileInfo(parallel).absolutePath() + QStringLiteral("/config");
  ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/Plyvane")));
  ASSERT_TRUE(plyvane::test::WriteBytes(config + QStringLiteral("/Plyvane/Plyvane.ini"), "[main]\ncard_count=5\n"));
  const ProgramRun run = plyvane::test::RunPlyvaneWith(
      QStringList{parallel} + options,
      {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}, {QStringLiteral("XDG_CONFIG_HOME"), config}});
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  EXPECT_EQ(ReadIniString(config + QStringLiteral("/Plyvane/Plyvane.ini"), QStringLiteral("main"),
                          QStringLiteral("card_count"), QString()),
            QStringLiteral("45"));
  EXPECT_EQ(QImage(QFileInfo(single).absolutePath() + QStringLiteral("/threads_40.png")).size(), QSize(59, 79));
  const QString a = QFileInfo(parallel).absolutePath();
  const QString b = QFileInfo(single).absolutePath();
  const QStringList files = FilesIn(a, QStringLiteral("*"));
  EXPECT_EQ(files, FilesIn(b, QStringLiteral("*")));
  EXPECT_EQ(FilesIn(a, QStringLiteral("*.png")).size(), 40);
  for (const QString& name : FilesIn(a, QStringLiteral("*.png"))) {
    const QImage mine(a + u'/' + name);
    const QImage theirs(b + u'/' + name);
    ASSERT_FALSE(mine.isNull()) << name.toStdString();
    EXPECT_EQ(mine, theirs) << name.toStdString();
  }
  // The cards differ from one another: each copy built its own range.
  EXPECT_NE(QImage(a + QStringLiteral("/threads_01.png")), QImage(a + QStringLiteral("/threads_40.png")));
}

TEST(E2eThreads, CopiesPaintThePdfsPagesByWholePartsOrLeaveThemToThisProcess) {
  // Parts are four pages. On pages of one card each process builds and
  // paints whole parts, with the card files or alone; on one page of forty
  // cards one process would build them all, so they are built here, the
  // pages painted on every processor. On pages of nine cards the first
  // part holds 36 of the 40: no copy can pay, so none is weighed. Where a
  // copy takes longer to start than the cards it would draw, this process
  // draws them all after weighing its first ones. The files are those of
  // one process.
  const struct {
    const char* name;
    const char* page;
    bool png;
    const char* startMs;  // what a copy takes to start
    const char* log;
  } cases[] = {
      {"small", "PAGE=7,9,PORTRAIT", true, "0",
       "THREADS 4: 4 processors are free, two for each process that writes its own files: this process and 1 copy "
       "of the program"},
      {"pdfonly", "PAGE=7,9,PORTRAIT", false, "0",
       "THREADS 4: 4 processors are free, two for each process that writes its own files: this process and 1 copy "
       "of the program"},
      {"onepage", "", true, "0",
       "THREADS 4: the PDF's pages are painted by whole parts, the cards are built in this process"},
      {"ninepages", "PAGE=11,14.5,PORTRAIT,HV", true, "0",
       "THREADS 4: the PDF's pages are painted by whole parts, cards 1-36 by one process, the cards are built in this "
       "process"},
      {"dearcopy", "PAGE=7,9,PORTRAIT", true, "600000", "cards take to draw, the cards are built in this process"},
      // Pictures drawn again and again: the copy takes those this process
      // decoded.
      {"pictures", "PAGE=7,9,PORTRAIT\n[pic]=a.png|b.png|c.jpg\nIMAGE=1-40,[pic],0.4,0.4,2.2,2.2", true, "0",
       "THREADS 4: 4 processors are free, two for each process that writes its own files: this process and 1 copy "
       "of the program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QLatin1String(c.name);
    const QString page = QLatin1String(c.page);
    const QString parallel = ThreadsScript(name + QStringLiteral("4"), QStringLiteral("THREADS=4"), page);
    const QString single = ThreadsScript(name + QStringLiteral("1"), QStringLiteral("THREADS=1"), page);
    const bool copies = QByteArray(c.page).startsWith("PAGE=7,9") && QByteArray(c.startMs) == "0";
    for (const QString& script : {parallel, single}) {
      if (page.contains(QStringLiteral("IMAGE="))) {
        // A picture with transparency, an opaque one and a photograph.
        QImage picture(90, 70, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y)
          for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgba(x * 2, y * 3, 90, (x + y) % 256));
        const QString folder = QFileInfo(script).absolutePath() + u'/';
        ASSERT_TRUE(picture.save(folder + QStringLiteral("a.png")));
        ASSERT_TRUE(picture.convertToFormat(QImage::Format_RGB32).mirrored().save(folder + QStringLiteral("b.png")));
        ASSERT_TRUE(picture.convertToFormat(QImage::Format_RGB32).save(folder + QStringLiteral("c.jpg"), "JPEG", 80));
      }
      QStringList args{script, QStringLiteral("/CREATEPDF")};
      if (c.png) args << QStringLiteral("/CREATEPNG");
      const ProgramRun run = plyvane::test::RunPlyvaneWith(
          args, {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                 {QStringLiteral("PLYVANE_FREE_CORES"), QStringLiteral("4")},
                 {QStringLiteral("PLYVANE_COPY_START_MS"), QString::fromLatin1(c.startMs)}});
      ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
      EXPECT_EQ(run.stdErr.contains(QString::fromUtf8(c.log)), script == parallel) << run.stdErr.toStdString();
      // With pages of one card, this process and a copy built the cards.
      if (copies) {
        EXPECT_FALSE(run.stdErr.contains(QStringLiteral("built in this process")));
      }
    }
    const QString a = QFileInfo(parallel).absolutePath();
    const QString b = QFileInfo(single).absolutePath();
    // Nothing is left beside them: no part, no folder of the copies.
    const auto entries = [](const QString& folder) {
      return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    EXPECT_EQ(entries(a), entries(b));
    EXPECT_EQ(FilesIn(a, QStringLiteral("threads_*.png")).size(), c.png ? 40 : 0);
    for (const QString& file : FilesIn(a, QStringLiteral("threads_*.png"))) {
      SCOPED_TRACE(file.toStdString());
      EXPECT_EQ(plyvane::test::ReadBytes(a + u'/' + file), plyvane::test::ReadBytes(b + u'/' + file));
    }
    const QByteArray pdf = plyvane::test::PdfWithoutRunStamps(b + QStringLiteral("/threads.pdf"));
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(plyvane::test::PdfWithoutRunStamps(a + QStringLiteral("/threads.pdf")) == pdf);
  }
}

TEST(E2eThreads, ACopyThatDiesFailsTheBuildAndNamesTheMissingCards) {
  // A batch step after each card ends the copy that builds card 17; the
  // settings of this run allow batch files. On pages of one card the PDF's
  // parts hold four cards, and the ranges end with a part: this process
  // builds cards 1-8 itself, copy 2 cards 9-20.
  const QString script = ThreadsScript(QStringLiteral("threads_die"), QStringLiteral("THREADS=4"),
                                       QStringLiteral("BATCH=die_at_17.bat,C\nPAGE=7,9,PORTRAIT"));
  plyvane::test::CopyDataFile(QStringLiteral("e2e/die_at_17.bat"), QStringLiteral("threads_die"));
  const QString config = QFileInfo(script).absolutePath() + QStringLiteral("/config");
  QDir().mkpath(config + QStringLiteral("/Plyvane"));
  QFile ini(config + QStringLiteral("/Plyvane/Plyvane.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[main]\nenable_batch=2\n");
  ini.close();
  const ProgramRun run = plyvane::test::RunPlyvaneWith(
      {script, QStringLiteral("/CREATEPNG"), QStringLiteral("/CREATEPDF")},
      {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}, {QStringLiteral("XDG_CONFIG_HOME"), config}},
      {}, QString(), 60000);
  EXPECT_EQ(run.exitCode, 1) << run.stdErr.toStdString();
  EXPECT_TRUE(run.stdErr.contains(QStringLiteral("Copy 2 (cards 9-20) crashed"))) << run.stdErr.toStdString();
  // The copies write the cards' files and the PDF's parts themselves; those
  // of a copy that dies are not moved into place, nor any when the build
  // fails, not even those of the cards this process built.
  EXPECT_TRUE(run.stdErr.contains(QStringLiteral("Cards not built: 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20\n")))
      << run.stdErr.toStdString();
  EXPECT_FALSE(run.stdErr.contains(QStringLiteral("Copy 3")));
  EXPECT_TRUE(run.stdErr.contains(QStringLiteral("Deck not built")));
  EXPECT_EQ(QDir(QFileInfo(script).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"config", "die_at_17.bat", "threads.voz"}));
}

TEST(E2eThreads, FilesOfCardsBuiltHereAfterAllGoStraightToTheirNames) {
  // Where no copy pays after the first cards are weighed, this process
  // builds the others as one process does: their files go to their names as
  // they are written, not through the copies' folder (a rename each at the
  // end). The weighed cards' files wait there until the build has succeeded.
  const QString script = ThreadsScript(QStringLiteral("threads_alone"), QStringLiteral("THREADS=4"),
                                       QStringLiteral("BATCH=list_in_place.bat,C\nPAGE=7,9,PORTRAIT"));
  plyvane::test::CopyDataFile(QStringLiteral("e2e/list_in_place.bat"), QStringLiteral("threads_alone"));
  const QString folder = QFileInfo(script).absolutePath();
  const QString config = folder + QStringLiteral("/config");
  ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/Plyvane")));
  ASSERT_TRUE(plyvane::test::WriteBytes(config + QStringLiteral("/Plyvane/Plyvane.ini"), "[main]\nenable_batch=2\n"));
  const ProgramRun run = plyvane::test::RunPlyvaneWith(
      {script, QStringLiteral("/CREATEPNG")}, {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                                               {QStringLiteral("XDG_CONFIG_HOME"), config},
                                               {QStringLiteral("PLYVANE_FREE_CORES"), QStringLiteral("4")},
                                               {QStringLiteral("PLYVANE_COPY_START_MS"), QStringLiteral("600000")}});
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  ASSERT_TRUE(run.stdErr.contains(QStringLiteral("the cards are built in this process"))) << run.stdErr.toStdString();
  const QStringList inPlace =
      QString::fromUtf8(plyvane::test::ReadBytes(folder + QStringLiteral("/in_place.txt"))).split(u'\n');
  EXPECT_TRUE(inPlace.contains(QStringLiteral("threads_30.png"))) << inPlace.join(u' ').toStdString();
  EXPECT_FALSE(inPlace.contains(QStringLiteral("threads_01.png"))) << inPlace.join(u' ').toStdString();
  EXPECT_EQ(FilesIn(folder, QStringLiteral("*.png")).size(), 40);
  EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".plyvane-cards*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// A picture cut short, then deleted, while the cards are drawn: by this
// process (a batch step after each card changes it between two cards), and
// by copies of the program that draw every card from a picture cut short
// before the build (the store file needs their cards here). Each card shows
// the picture or says on its own line that it could not: as many lines as
// cards without the picture.
TEST(E2eThreads, CardsWhosePictureCannotBeReadSaySoInEveryProcess) {
  QImage red(30, 20, QImage::Format_RGB32);
  red.fill(0xFFFF0000u);
  QByteArray png;
  ASSERT_TRUE(EncodePng(red, TPngWriteOptions(), png));
  const struct {
    const char* name;
    const char* threads;
    const char* extra;
    bool cutBefore;
    int drawn;      // the cards that show the picture
    bool included;  // the IMAGE line is the second line of an INCLUDE file
  } cases[] = {
      {"here", "THREADS=1", "BATCH=change.bat,C", false, 10, false},
      {"copies", "THREADS=4", "STORESAVE=threads.vur", true, 0, false},
      {"copies_included", "THREADS=4", "STORESAVE=threads.vur", true, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString image = QStringLiteral("IMAGE=1-40,picture.png,0,0,50%,50%");
    const QString script =
        ThreadsScript(QStringLiteral("picture_") + QLatin1String(c.name), QLatin1String(c.threads),
                      QLatin1String(c.extra) + u'\n' + (c.included ? QStringLiteral("INCLUDE=inc.voz") : image));
    const QString folder = QFileInfo(script).absolutePath();
    ASSERT_TRUE(plyvane::test::WriteBytes(folder + QStringLiteral("/inc.voz"), "\n" + image.toUtf8()));
    ASSERT_TRUE(plyvane::test::WriteBytes(folder + QStringLiteral("/picture.png"), c.cutBefore ? png.left(60) : png));
    ASSERT_TRUE(plyvane::test::WriteBytes(folder + QStringLiteral("/change.bat"),
                                          "[ \"$1\" = 10 ] && head -c 60 picture.png > cut && mv cut picture.png\n"
                                          "[ \"$1\" = 25 ] && rm picture.png\n"
                                          "exit 0\n"));
    QDir().mkpath(folder + QStringLiteral("/config/Plyvane"));
    ASSERT_TRUE(
        plyvane::test::WriteBytes(folder + QStringLiteral("/config/Plyvane/Plyvane.ini"), "[main]\nenable_batch=2\n"));
    const ProgramRun run =
        plyvane::test::RunPlyvaneWith({script, QStringLiteral("/CREATEPNG")},
                                      {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                                       {QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config")}});
    // A card without its picture is an error of the build.
    ASSERT_EQ(run.exitCode, 3) << run.stdErr.toStdString();
    EXPECT_FALSE(run.stdErr.contains(QStringLiteral("built in this process"))) << run.stdErr.toStdString();
    int drawn = 0;
    for (int card = 1; card <= 40; ++card) {
      const QImage image(folder + QStringLiteral("/threads_%1.png").arg(card, 2, 10, QLatin1Char('0')));
      ASSERT_FALSE(image.isNull()) << card;
      if ((image.pixel(20, 20) & 0xFFFFFFu) == 0xFF0000u) ++drawn;
    }
    EXPECT_EQ(drawn, c.drawn);
    const QStringList lines = run.stdErr.split(u'\n');
    // Every process names the line by its own file: a line of an INCLUDE
    // file by that file and its own line.
    const QString place =
        c.included ? QStringLiteral("^\\S*inc\\.voz:2: error: ") : QStringLiteral("^\\S+:\\d+: error: ");
    const auto said = [&](const QString& message) {
      return lines.filter(QRegularExpression(place + QRegularExpression::escape(message))).size();
    };
    const qsizetype cut = said(QStringLiteral("Image corrupted <") + folder + QStringLiteral("/picture.png>"));
    const qsizetype gone = said(QStringLiteral("Missing image file <picture.png>"));
    EXPECT_EQ(cut + gone, 40 - drawn) << run.stdErr.toStdString();
    EXPECT_EQ(gone, c.cutBefore ? 0 : 15);
  }
}

TEST(E2eThreads, CountsBeyondTheCardsOrBelowOneAreClamped) {
  struct Case {
    const char* line;
    const char* log;  // empty: no clamping line
  } cases[] = {
      {"THREADS=0", "THREADS 0 for 40 cards: the cards are built in this process"},
      {"THREADS=-3", "THREADS -3 for 40 cards: the cards are built in this process"},
      {"THREADS=100", "THREADS 100 for 40 cards: 40 copies of the program"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    const QString script = ThreadsScript(QStringLiteral("clamp") + QString::number(&k - cases), k.line);
    const ProgramRun run = RunOk({script, QStringLiteral("/CREATEPNG")});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.stdErr.contains(QString::fromUtf8(k.log))) << run.stdErr.toStdString();
    const QStringList files = FilesIn(QFileInfo(script).absolutePath(), QStringLiteral("*.png"));
    ASSERT_EQ(files.size(), 40);
    EXPECT_EQ(files.first(), "threads_01.png");
    EXPECT_EQ(files.last(), "threads_40.png");
  }
}

TEST(E2eThreads, CopiesAreHeldToTheFreeProcessors) {
  // Copies that write their own files take two processors each.
  struct Case {
    const char* free;
    QStringList log;
  } cases[] = {
      {"3",
       {"THREADS 4: 3 processors are free, 3 copies of the program",
        "THREADS 4: 3 processors are free, two for each process that writes its own files: the cards are built in "
        "this process"}},
      {"4",
       {"THREADS 4: 4 processors are free, two for each process that writes its own files: this process and 1 copy "
        "of the program"}},
      {"1", {"THREADS 4: 1 processor is free, the cards are built in this process"}},
      {"8", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.free);
    const QString script = ThreadsScript(QStringLiteral("free") + QLatin1String(k.free), QStringLiteral("THREADS=4"));
    const ProgramRun run = plyvane::test::RunPlyvaneWith(
        {script, QStringLiteral("/CREATEPNG")},
        {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
         {QStringLiteral("PLYVANE_FREE_CORES"), QString::fromLatin1(k.free)}});
    ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
    for (const QString& line : k.log) EXPECT_TRUE(run.stdErr.contains(line)) << run.stdErr.toStdString();
    if (k.log.isEmpty()) {
      EXPECT_FALSE(run.stdErr.contains(QStringLiteral("free,"))) << run.stdErr.toStdString();
    }
    EXPECT_EQ(FilesIn(QFileInfo(script).absolutePath(), QStringLiteral("*.png")).size(), 40);
  }
}

TEST(E2eThreads, ScriptsThatRunEachOtherStopAtTheNestingLimit) {
  const QString a = CopyScript(QStringLiteral("run_a.voz"), QStringLiteral("plyvane_loop"));
  CopyScript(QStringLiteral("run_b.voz"), QStringLiteral("plyvane_loop"));
  const QString folder = QFileInfo(a).absolutePath();
  const ProgramRun chain = RunOk({a, QStringLiteral("/EXEC")});
  ASSERT_EQ(chain.exitCode, 0);
  // The deepest copy's warning climbs the chain to the build started.
  EXPECT_TRUE(chain.stdErr.contains(QStringLiteral("warning: PLYVANE: too many nested copies, <run_")))
      << chain.stdErr.toStdString();
  // A ran B ran A ... five processes deep, the deepest first to write.
  QFile trace(folder + QStringLiteral("/trace.txt"));
  ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(trace.readAll()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
            (QStringList{"A", "B", "A", "B", "A"}));

  // At the limit itself the copy is refused with a warning on its line.
  const ProgramRun deep = plyvane::test::RunPlyvaneWith(
      {a, QStringLiteral("/EXEC")},
      {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}, {QStringLiteral("PLYVANE_NESTING"), "4"}});
  EXPECT_EQ(deep.exitCode, 0);
  EXPECT_TRUE(deep.stdErr.contains(QStringLiteral("warning: PLYVANE: too many nested copies, <run_b.voz> not run")))
      << deep.stdErr.toStdString();
}

TEST(E2eThreads, TheLogSaysWhatALogLineAndACopysOutputsSaved) {
  const QString child = CopyScript(QStringLiteral("ten.voz"), QStringLiteral("saved_lines"));
  const QString folder = QFileInfo(child).absolutePath();
  QFile script(folder + QStringLiteral("/parent.voz"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("CARDS=1\nCARDSIZE=1,1\nDPI=20\nLOG=1,trace.txt,built\nPLYVANE=ten.voz,PNG,out/,,,1-2\n");
  script.close();
  const ProgramRun run = RunOk({script.fileName(), QStringLiteral("/EXEC")});
  ASSERT_EQ(run.exitCode, 0);
  // Each once: the copy's lines come over into this run's log.
  for (const char* file : {"/trace.txt", "/out/ten_01.png", "/out/ten_02.png"}) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(QFileInfo::exists(folder + QLatin1String(file)));
    const QString name = QFileInfo(QLatin1String(file)).fileName();
    EXPECT_EQ(run.stdErr.count(name + QStringLiteral("> saved.")), 1) << run.stdErr.toStdString();
  }
}

TEST(E2ePdf, ManyPagesPaintedInPartsKeepTheirOrder) {
  // A plain PDF of many pages is painted in parts on several threads; a
  // PDF/A is painted by one writer. Their pages look the same.
  const QString script = CopyScript(QStringLiteral("pdfparts.voz"), QStringLiteral("pdfparts"));
  const QString folder = QFileInfo(script).absolutePath();
  ASSERT_EQ(RunOk({script, QStringLiteral("/CREATEPDF"), QStringLiteral("/OUTPUT=") + folder + "/plain/"}).exitCode, 0);
  ASSERT_EQ(RunOk({script, QStringLiteral("/CREATEPDFA"), QStringLiteral("/OUTPUT=") + folder + "/a/"}).exitCode, 0);
  auto parts = LoadPdf(folder + QStringLiteral("/plain/pdfparts.pdf"));
  auto one = LoadPdf(folder + QStringLiteral("/a/pdfparts.pdf"));
  ASSERT_TRUE(parts && one);
  ASSERT_EQ(parts->numPages(), 6);
  ASSERT_EQ(one->numPages(), 6);
  EXPECT_EQ(parts->info(QStringLiteral("Title")), QStringLiteral("pdfparts"));
  EXPECT_EQ(parts->info(QStringLiteral("Creator")), QStringLiteral("Plyvane"));
  for (int i = 0; i < 6; ++i) {
    const QImage a = parts->page(i)->renderToImage(30, 30);
    const QImage b = one->page(i)->renderToImage(30, 30);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a, b) << "page " << i + 1;
  }
  // The last page holds cards 46 to 50 only: not the same as the first.
  EXPECT_NE(parts->page(0)->renderToImage(30, 30), parts->page(5)->renderToImage(30, 30));
  // The parts waited on disk beside the PDF and are gone.
  EXPECT_EQ(QDir(folder + QStringLiteral("/plain")).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("pdfparts.pdf")});
}

TEST(E2eThreads, AStepOfTheCanvasRunsOnceWhateverTheNumberOfCopies) {
  const QString script =
      ThreadsScript(QStringLiteral("threads_canvas"), QStringLiteral("THREADS=4"), QStringLiteral("PLYVANE=run_a.voz"));
  CopyScript(QStringLiteral("run_a.voz"), QStringLiteral("threads_canvas"));
  CopyScript(QStringLiteral("run_b.voz"), QStringLiteral("threads_canvas"));
  const QString folder = QFileInfo(script).absolutePath();
  // run_a.voz and run_b.voz run each other up to the nesting limit, each
  // level adding a line: four levels below this process, which builds the
  // first range itself, as without THREADS; none below the three copies.
  ASSERT_EQ(RunOk({script, QStringLiteral("/CREATEPNG")}).exitCode, 0);
  QFile trace(folder + QStringLiteral("/trace.txt"));
  ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(trace.readAll()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
            (QStringList{"B", "A", "B", "A"}));
}
