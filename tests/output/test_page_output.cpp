#include <gtest/gtest.h>

#include <poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "output/u_PageLayout.h"
#include "output/PageOutput.h"
#include "output/PagePainter.h"

namespace {

// Card n is a 60 x 90 pixel picture: card 2 half transparent red, the
// others opaque blue.
QImage CardPicture(int card) {
  QImage image(60, 90, QImage::Format_ARGB32);
  image.fill(card == 2 ? qRgba(255, 0, 0, 128) : qRgb(0, 0, 255));
  return image;
}

// A deck's pages with everything a PDF needs.
struct Pages {
  TPageLayout layout;
  TPagePlan plan;
  std::unique_ptr<PagePainter> painter;

  explicit Pages(int cards, TPageSetup setup = TPageSetup()) {
    EXPECT_TRUE(layout.SetupLayout(setup).Ok);
    plan = layout.Paginate(CardNumbers(cards));
    painter = std::make_unique<PagePainter>(layout, plan, CardPicture);
  }
};

std::unique_ptr<Poppler::Document> OpenPdf(const QString& file) {
  auto doc = Poppler::Document::load(file);
  EXPECT_TRUE(doc && !doc->isLocked()) << file.toStdString();
  return doc;
}

// The filters of the image streams of a PDF file.
QStringList ImageFilters(const QString& file) {
  QPDF pdf;
  pdf.processFile(QFile::encodeName(file).constData());
  QStringList filters;
  for (QPDFObjectHandle& object : pdf.getAllObjects()) {
    if (!object.isStream()) continue;
    QPDFObjectHandle dict = object.getDict();
    if (dict.getKey("/Subtype").isNameAndEquals("/Image") && !dict.hasKey("/ImageMask") &&
        dict.getKey("/ColorSpace").isNameAndEquals("/DeviceRGB"))
      filters << QString::fromStdString(dict.getKey("/Filter").isName() ? dict.getKey("/Filter").getName() : "");
  }
  return filters;
}

int CountFlateStreams(const QString& file) {
  QPDF pdf;
  pdf.processFile(QFile::encodeName(file).constData());
  int n = 0;
  for (QPDFObjectHandle& object : pdf.getAllObjects())
    if (object.isStream() && object.getDict().getKey("/Filter").isNameAndEquals("/FlateDecode")) ++n;
  return n;
}

}  // namespace

TEST(PdfOutput, TenCardsMakeTwoA4PagesWithTitleCreatorAndAuthor) {
  Pages pages(10);
  const QString file = plyvane::test::ScratchDir() + QStringLiteral("/deck.pdf");
  TPdfOptions options;
  options.Title = QStringLiteral("deck");
  options.Author = QStringLiteral("Ann Author");
  const TOutputResult r = SaveToPdf(*pages.painter, file, options);
  ASSERT_TRUE(r.Ok) << r.Message.toStdString();
  EXPECT_EQ(r.Files, QStringList{file});

  auto doc = OpenPdf(file);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->numPages(), 2);
  EXPECT_EQ(doc->info(QStringLiteral("Title")), QStringLiteral("deck"));
  EXPECT_EQ(doc->info(QStringLiteral("Creator")), QStringLiteral("Plyvane"));
  EXPECT_EQ(doc->info(QStringLiteral("Author")), QStringLiteral("Ann Author"));
  // Qt writes the page box in whole points.
  const QSizeF size = doc->page(0)->pageSizeF();
  EXPECT_NEAR(size.width(), 595.3, 0.5);
  EXPECT_NEAR(size.height(), 841.9, 0.5);

  // At 25.4 dpi one pixel is a millimetre: cards 1 to 3 fill the first row
  // from 10 to 190 mm, card 10 alone on page 2.
  const QImage first = doc->page(0)->renderToImage(25.4, 25.4);
  EXPECT_EQ(first.pixel(40, 50) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(first.pixel(160, 50) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(first.pixel(200, 50) & 0xFFFFFF, 0xFFFFFFu);
  const QImage second = doc->page(1)->renderToImage(25.4, 25.4);
  EXPECT_EQ(second.pixel(40, 50) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(second.pixel(100, 50) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(PdfOutput, LandscapePagesAndImageEncodings) {
  TPageSetup setup;
  setup.PagePortrait = 0;
  Pages pages(3, setup);
  const QString dir = plyvane::test::ScratchDir();
  struct Case {
    const char* name;
    bool jpeg;
    int level;
    QString filter;
    bool flate;  // any Flate stream left
  } cases[] = {
      {"lossless", false, 2, QStringLiteral("/FlateDecode"), true},
      {"jpeg", true, 2, QStringLiteral("/DCTDecode"), true},
      {"uncompressed", false, 0, QString(), false},
      {"maximum", false, 3, QStringLiteral("/FlateDecode"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dir + u'/' + QString::fromLatin1(c.name) + QStringLiteral(".pdf");
    TPdfOptions options;
    options.JpegImages = c.jpeg;
    options.CompressionLevel = c.level;
    ASSERT_TRUE(SaveToPdf(*pages.painter, file, options).Ok);
    auto doc = OpenPdf(file);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->numPages(), 1);
    const QSizeF size = doc->page(0)->pageSizeF();
    EXPECT_NEAR(size.width(), 841.9, 0.5);
    EXPECT_NEAR(size.height(), 595.3, 0.5);
    const QStringList filters = ImageFilters(file);
    ASSERT_FALSE(filters.isEmpty());
    for (const QString& f : filters) EXPECT_EQ(f, c.filter);
    EXPECT_EQ(CountFlateStreams(file) > 0, c.flate);
  }
}

TEST(PdfOutput, PdfAHasItsMetadataAndNoTransparency) {
  Pages pages(3);
  const QString dir = plyvane::test::ScratchDir();
  const QString plain = dir + QStringLiteral("/plain.pdf"), archive = dir + QStringLiteral("/archive.pdf");
  TPdfOptions options;
  options.Title = QStringLiteral("deck");
  options.Author = QStringLiteral("Ann & Bob");
  ASSERT_TRUE(SaveToPdf(*pages.painter, plain, options).Ok);
  options.PdfA = true;
  ASSERT_TRUE(SaveToPdf(*pages.painter, archive, options).Ok);

  auto doc = OpenPdf(archive);
  ASSERT_TRUE(doc);
  const QString xmp = doc->metadata();
  EXPECT_TRUE(xmp.contains(QStringLiteral("pdfaid:part=\"1\""))) << xmp.toStdString();
  EXPECT_TRUE(xmp.contains(QStringLiteral("pdfaid:conformance=\"B\"")));
  // The author is in the XMP packet too, as PDF/A wants both to agree.
  EXPECT_TRUE(xmp.contains(QStringLiteral("<dc:creator><rdf:Seq><rdf:li>Ann &amp; Bob</rdf:li>")));
  EXPECT_EQ(doc->info(QStringLiteral("Author")), QStringLiteral("Ann & Bob"));
  {
    // PDF/A-1 readers must find the metadata packet unfiltered.
    QPDF pdf;
    pdf.processFile(QFile::encodeName(archive).constData());
    QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
    ASSERT_TRUE(metadata.isStream());
    EXPECT_FALSE(metadata.getDict().hasKey("/Filter"));
  }

  // The half transparent card: a soft mask in the plain file; in the PDF/A
  // file laid onto the paper instead, so it shows pink, not full red.
  auto readAll = [](const QString& f) {
    QFile file(f);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const QRegularExpression softMask(QStringLiteral("/SMask \\d+ 0 R"));
  EXPECT_TRUE(softMask.match(QString::fromLatin1(readAll(plain))).hasMatch());
  EXPECT_FALSE(softMask.match(QString::fromLatin1(readAll(archive))).hasMatch());
  const QRgb card2 = doc->page(0)->renderToImage(25.4, 25.4).pixel(100, 50);
  EXPECT_EQ(qRed(card2), 255);
  EXPECT_NEAR(qGreen(card2), 127, 3);
  EXPECT_NEAR(qBlue(card2), 127, 3);
}

TEST(PdfOutput, AFailedWriteKeepsWhatWasThere) {
  Pages pages(1);
  const QString dir = plyvane::test::ScratchDir();

  const QString missing = dir + QStringLiteral("/no/such/folder/deck.pdf");
  TOutputResult r = SaveToPdf(*pages.painter, missing, TPdfOptions());
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Message, QStringLiteral("Unable to create <") + missing +
                           QStringLiteral(">\nPlease check if the file is already open in your PDF Viewer"));

  // A folder where the file should go cannot be replaced; nothing is left
  // behind.
  const QString folder = dir + QStringLiteral("/taken.pdf");
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
  r = SaveToPdf(*pages.painter, folder, TPdfOptions());
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(QDir(folder + QStringLiteral("/inside")).exists());

  // An old file is replaced only by a complete new one.
  const QString old = dir + QStringLiteral("/old.pdf");
  {
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  ASSERT_TRUE(SaveToPdf(*pages.painter, old, TPdfOptions()).Ok);
  QFile f(old);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
  EXPECT_EQ(QDir(dir).entryList(QStringList{QStringLiteral("*.part")}, QDir::Files | QDir::Hidden), QStringList());
}

TEST(PageOutput, PrinterGetsTheSamePages) {
  Pages pages(10);
  const QString file = plyvane::test::ScratchDir() + QStringLiteral("/printed.pdf");
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setFullPage(true);
    QString error;
    ASSERT_TRUE(pages.painter->PaintPages(printer, &error)) << error.toStdString();
  }
  auto doc = OpenPdf(file);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->numPages(), 2);
  const QImage first = doc->page(0)->renderToImage(25.4, 25.4);
  EXPECT_EQ(first.pixel(12, 12) & 0xFFFFFF, 0x0000FFu);  // card 1 from 10 mm
  EXPECT_EQ(first.pixel(8, 8) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(PageOutput, PageImagesAndPrintChecks) {
  Pages pages(25);
  ASSERT_EQ(pages.painter->PageCount(), 3);
  const QString dir = plyvane::test::ScratchDir();
  const TOutputResult r = ExportPagesToBmp(*pages.painter, dir + QStringLiteral("/pages.bmp"), 100);
  ASSERT_TRUE(r.Ok) << r.Message.toStdString();
  EXPECT_EQ(r.Message, QStringLiteral("Export to BMP complete, filename(s): ") + dir + QStringLiteral("/pages_(n).bmp"));
  ASSERT_EQ(r.Files.size(), 3);
  for (int n = 1; n <= 3; ++n) {
    const QString name = dir + QStringLiteral("/pages_%1.bmp").arg(n);
    EXPECT_EQ(r.Files[n - 1], name);
    const QImage image(name);
    EXPECT_EQ(image.size(), QSize(827, 1170));  // A4 at 100 dpi
    EXPECT_EQ(image.dotsPerMeterX(), 3937);
  }

  TPageSetup setup;
  setup.CardWidth = 25;
  setup.CardHeight = 30;
  TPageLayout layout;
  ASSERT_TRUE(layout.SetupLayout(setup).Ok);
  EXPECT_EQ(PrintProblems(layout, true),
            (QStringList{QStringLiteral("Unable to print: the card width is greater than the page."),
                         QStringLiteral("Unable to print: the card height is greater than the page.")}));
  EXPECT_EQ(PrintProblems(layout, false).size(), 1);
  EXPECT_TRUE(PrintProblems(pages.layout, true).isEmpty());
}

TEST(PageOutput, WatermarkLeavesItsBackgroundOut) {
  // A white picture with a black square: white, the colour of its bottom
  // left pixel, is left out, so the yellow paper shows around the square.
  const QString dir = plyvane::test::ScratchDir();
  QImage mark(100, 100, QImage::Format_RGB32);
  mark.fill(Qt::white);
  for (int y = 40; y < 60; ++y)
    for (int x = 40; x < 60; ++x) mark.setPixel(x, y, qRgb(0, 0, 0));
  ASSERT_TRUE(mark.save(dir + QStringLiteral("/mark.png")));
  TPageSetup setup;
  setup.PaperColor = QStringLiteral("#FFFF00");
  setup.PageImageFile = dir + QStringLiteral("/mark.png");
  setup.PageImageProportional = true;
  Pages pages(0, setup);

  // Kept square and centred: 21 x 21 cm from 4.35 cm down, the square in
  // the middle of the page.
  const QImage page = pages.painter->RenderPage(1, 100);
  EXPECT_EQ(page.pixel(413, 585), qRgb(0, 0, 0));
  EXPECT_EQ(page.pixel(100, 585), qRgb(255, 255, 0));
  EXPECT_EQ(page.pixel(413, 100), qRgb(255, 255, 0));

  // The same without transparency in a PDF/A file.
  const QString file = dir + QStringLiteral("/mark.pdf");
  TPdfOptions options;
  options.PdfA = true;
  ASSERT_TRUE(SaveToPdf(*pages.painter, file, options).Ok);
  auto doc = OpenPdf(file);
  ASSERT_TRUE(doc);
  const QImage rendered = doc->page(0)->renderToImage(25.4, 25.4);
  EXPECT_EQ(rendered.pixel(105, 148) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(rendered.pixel(30, 148) & 0xFFFFFF, 0xFFFF00u);
}

TEST(PdfOutput, ScaledImagesShrinkLargeCardPictures) {
  TPageLayout layout;
  ASSERT_TRUE(layout.SetupLayout(TPageSetup()).Ok);
  PagePainter painter(layout, layout.Paginate(CardNumbers(1)), [](int) {
    QImage image(1200, 1800, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
  });
  const QString dir = plyvane::test::ScratchDir();
  auto widths = [&](bool scaled) {
    const QString file = dir + (scaled ? QStringLiteral("/scaled.pdf") : QStringLiteral("/full.pdf"));
    TPdfOptions options;
    options.ScaledImages = scaled;
    options.Dpi = 127;  // a 6 cm card needs 300 pixels
    EXPECT_TRUE(SaveToPdf(painter, file, options).Ok);
    QPDF pdf;
    pdf.processFile(QFile::encodeName(file).constData());
    QList<long long> found;
    for (QPDFObjectHandle& object : pdf.getAllObjects())
      if (object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Image"))
        found << object.getDict().getKey("/Width").getIntValue();
    return found;
  };
  EXPECT_EQ(widths(false), QList<long long>{1200});
  EXPECT_EQ(widths(true), QList<long long>{300});
}

namespace {

// A card picture of each kind a deck may hand the PDF writer: 32-bit
// opaque in three formats, one with a transparent pixel, one in grey and
// one handed over for two cards; the size differs by card.
QImage MixedCardPicture(int card) {
  static const QImage shared = [] {
    QImage image(70, 100, QImage::Format_RGB32);
    image.fill(qRgb(30, 140, 60));
    return image;
  }();
  const int kind = (card - 1) % 7;
  if (kind == 6) return shared;
  static const QImage::Format kFormats[] = {QImage::Format_RGB32,   QImage::Format_ARGB32,
                                            QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32,
                                            QImage::Format_Grayscale8, QImage::Format_RGB32};
  QImage image(60 + card, 90 + card % 5, kFormats[kind]);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, y, QColor::fromHsv((x * 5 + card * 29) % 360, 180, 90 + y));
  if (kind == 3) image.setPixelColor(3, 4, QColor(255, 0, 0, 100));
  return image;
}

// The file without what the time makes: its creation date and identifier.
QByteArray WithoutTimes(const QString& file) {
  QFile in(file);
  EXPECT_TRUE(in.open(QIODevice::ReadOnly));
  QByteArray bytes = in.readAll();
  const qsizetype at = bytes.lastIndexOf("/ID [<");
  if (at >= 0) bytes.truncate(at);
  static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[0-9Z+'-]*\\)"));
  return QString::fromLatin1(bytes).replace(date, QStringLiteral("/CreationDate ()")).toLatin1();
}

}  // namespace

// The parts of a PDF that is joined take their opaque JPEG pictures from the
// direct encoder, drawn as stand-ins the bytes replace: the joined file is
// the writer's own, byte for byte. Pictures with transparency or of other
// formats stay the writer's.
TEST(PdfOutput, DeferredJpegPicturesGiveTheWritersOwnFile) {
  TPageLayout layout;
  ASSERT_TRUE(layout.SetupLayout(TPageSetup()).Ok);
  const int cards = 2 * kPdfPagesPerPart * 9 + 5;  // three parts of A4 pages of 3 x 3
  PagePainter pages(layout, layout.Paginate(CardNumbers(cards)), MixedCardPicture);
  ASSERT_EQ(pages.PageCount(), 2 * kPdfPagesPerPart + 1);
  TPdfOptions options;
  options.JpegImages = true;
  const QString dir = plyvane::test::ScratchDir();
  auto joined = [&](bool deferred) {
    TPagePaintOptions paint = PdfPaintOptions(options);
    paint.DeferredJpegs = deferred;
    pages.SetOptions(paint);
    QStringList parts;
    for (int first = 1; first <= pages.PageCount(); first += kPdfPagesPerPart) {
      parts << dir + QStringLiteral("/part-%1-%2.pdf").arg(deferred).arg(first);
      EXPECT_TRUE(PaintPdfPart(pages, first, std::min(pages.PageCount(), first + kPdfPagesPerPart - 1), options,
                               parts.back()));
    }
    const QString file = dir + QStringLiteral("/joined-%1.pdf").arg(deferred);
    EXPECT_TRUE(JoinPdfParts(parts, file));
    return WithoutTimes(file);
  };
  const QByteArray own = joined(false);
  ASSERT_FALSE(own.isEmpty());
  EXPECT_EQ(joined(true), own);

  // The stand-ins of the first two pages: the opaque 32-bit pictures, the
  // shared one once.
  TPagePaintOptions paint = PdfPaintOptions(options);
  paint.DeferredJpegs = true;
  pages.SetOptions(paint);
  {
    QPdfWriter writer(dir + QStringLiteral("/two-pages.pdf"));
    ASSERT_TRUE(pages.PaintPageRange(writer, 1, 2));
  }
  std::vector<QSize> sizes, expected;
  for (const TDeferredJpeg& jpeg : pages.TakeDeferredJpegs()) sizes.push_back(jpeg.Size);
  for (int card = 1; card <= 18; ++card) {
    const int kind = (card - 1) % 7;
    if (kind != 3 && kind != 4 && (kind != 6 || card == 7)) expected.push_back(MixedCardPicture(card).size());
  }
  EXPECT_EQ(sizes, expected);
  EXPECT_TRUE(pages.TakeDeferredJpegs().empty());
}

// A file whose stand-ins are not the pictures named is refused, not written
// with pictures in the wrong places.
TEST(PdfOutput, DeferredJpegsThatDoNotMatchTheStandInsAreRefused) {
  TPageLayout layout;
  ASSERT_TRUE(layout.SetupLayout(TPageSetup()).Ok);
  PagePainter pages(layout, layout.Paginate(CardNumbers(2)), [](int) {
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
  });
  TPdfOptions options;
  options.JpegImages = true;
  TPagePaintOptions paint = PdfPaintOptions(options);
  paint.DeferredJpegs = true;
  pages.SetOptions(paint);
  const QString dir = plyvane::test::ScratchDir();
  struct TCase {
    const char* Name;
    std::vector<TDeferredJpeg> Jpegs;  // in place of what was drawn
    bool Ok;
  };
  const QByteArray jpeg = QByteArray::fromHex("ffd8ffd9");
  const TCase cases[] = {
      {"none: nothing to replace", {}, true},
      {"one short", {{QSize(40, 50), jpeg}}, false},
      {"one too many", {{QSize(40, 50), jpeg}, {QSize(40, 50), jpeg}, {QSize(40, 50), jpeg}}, false},
      {"another size", {{QSize(40, 50), jpeg}, {QSize(50, 40), jpeg}}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = dir + QStringLiteral("/stand-ins.pdf");
    {
      QPdfWriter writer(file);
      ASSERT_TRUE(pages.PaintPageRange(writer, 1, 1));
    }
    ASSERT_EQ(pages.TakeDeferredJpegs().size(), 2u);
    EXPECT_EQ(PutDeferredJpegs(file, c.Jpegs), c.Ok);
  }
}
