/*
 * Tests page merging, form field writing and angle rounding on small PDFs made on the spot, with
 * Poppler as the reader that judges most results. MakePdf writes a source into the scratch
 * directory, TPdfMerge gathers pages through Append and writes them on Save, and AddPdfFormFields
 * puts fields on a file, which may be its own target. The tests use different file names, so none
 * relies on another's output.
 */
#include <gtest/gtest.h>
#include <poppler-form.h>
#include <poppler-qt6.h>

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <memory>

#include "TestSupport.h"
#include "deck/u_PdfFormFields.h"
#include "output/u_PdfJobs.h"
#include "platform/PdfAssembly.h"

using plyvane::test::ScratchDir;

namespace {

// A PDF of `pages` A6 portrait pages, page n carrying n in its title text.
QString MakePdf(const QString& name, int pages) {
  const QString file = ScratchDir() + u'/' + name;
  QPdfWriter writer(file);
  writer.setPageSize(QPageSize(QPageSize::A6));
  QPainter painter(&writer);
  for (int n = 1; n <= pages; ++n) {
    if (n > 1) writer.newPage();
    painter.drawText(100, 100, QStringLiteral("page %1").arg(n));
  }
  // Ending the painter writes the PDF's tail; without it the file is not yet a complete document.
  painter.end();
  return file;
}

// Gives null for a file Poppler cannot open, so callers assert on the result before using it.
std::unique_ptr<Poppler::Document> Load(const QString& file) {
  return Poppler::Document::load(file);
}

}  // namespace

TEST(PdfAssembly, MergeAppendsPagesInOrderWithTheirOwnTurns) {
  const QString a = MakePdf(QStringLiteral("a.pdf"), 3);
  const QString b = MakePdf(QStringLiteral("b.pdf"), 1);
  const QString out = ScratchDir() + QStringLiteral("/merged.pdf");
  TPdfMerge merge;
  QString error;
  EXPECT_EQ(merge.SourcePageCount(a, &error), 3);
  // The same page twice: turned once, then not, each on its own.
  ASSERT_TRUE(merge.Append(a, {2, 2}, 1, &error)) << error.toStdString();
  ASSERT_TRUE(merge.Append(a, {2}, 0, &error));
  ASSERT_TRUE(merge.Append(b, {1}, 2, &error));
  // The source has 3 pages, so page 4 is refused, and the count below stays at the 2 + 1 + 1 pages
  // already appended.
  EXPECT_FALSE(merge.Append(a, {4}, 0, &error));
  EXPECT_EQ(error, QStringLiteral("No page 4 in <") + a + u'>');
  EXPECT_EQ(merge.PageCount(), 4);
  ASSERT_TRUE(merge.Save(out, &error)) << error.toStdString();
  const auto doc = Load(out);
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->numPages(), 4);
  // Orientation follows the turns passed to Append: 1 gives Landscape, 0 Portrait and 2
  // UpsideDown.
  EXPECT_EQ(doc->page(0)->orientation(), Poppler::Page::Landscape);
  EXPECT_EQ(doc->page(1)->orientation(), Poppler::Page::Landscape);
  EXPECT_EQ(doc->page(2)->orientation(), Poppler::Page::Portrait);
  EXPECT_EQ(doc->page(3)->orientation(), Poppler::Page::UpsideDown);
  // The third page of the result still reads "page 2", which proves that the source page was
  // picked by number and not by its place in the result.
  EXPECT_TRUE(doc->page(2)->text(QRectF()).contains(QStringLiteral("page 2")));
}

TEST(PdfAssembly, ABadSourceOrResultLeavesTheOldFile) {
  const QString a = MakePdf(QStringLiteral("keep.pdf"), 2);
  QFile junk(ScratchDir() + QStringLiteral("/junk.pdf"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // The header looks right but no PDF objects follow, so a check of the first bytes alone would
  // not refuse it.
  junk.write("%PDF-1.4\nnot a pdf at all");
  junk.close();
  QString error;
  {
    TPdfMerge merge;
    EXPECT_EQ(merge.SourcePageCount(junk.fileName(), &error), -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(merge.SourcePageCount(ScratchDir() + QStringLiteral("/none.pdf"), &error), -1);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Missing PDF file <")));
    // Nothing appended: nothing replaces the old file.
    EXPECT_FALSE(merge.Save(a, &error));
  }
  EXPECT_FALSE(AddPdfFormFields(junk.fileName(), a, {TPdfFieldSpec()}, &error));
  // Both failed writes were aimed at this file, so it must still load with its 2 pages.
  const auto doc = Load(a);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->numPages(), 2);
}

TEST(PdfAssembly, FieldsReadBackWithTheirBoxFontAndState) {
  const QString source = MakePdf(QStringLiteral("form_src.pdf"), 2);
  TPdfFieldSpec text;
  text.Name = QStringLiteral("field1");
  // Field pages count from 1, while Poppler's page() further down counts from 0.
  text.Page = 1;
  text.Left = 20;
  text.Top = 30;
  text.Width = 100;
  text.Height = 20;
  text.Value = QStringLiteral("Grüße");
  text.FontName = QStringLiteral("Times New Roman");
  text.FontSize = 12;
  text.FontColor = RGBColor(0, 0, 255);
  text.Alignment = 2;
  // The copy keeps the geometry and font of the text field, so only what differs is set below.
  TPdfFieldSpec box = text;
  box.Name = QStringLiteral("field2");
  box.Page = 9;  // past the end: the last page
  box.CheckBox = true;
  box.Value = QStringLiteral("off");
  QString error;
  // The result is the source itself.
  ASSERT_TRUE(AddPdfFormFields(source, source, {text, box}, &error)) << error.toStdString();
  const QList<TPdfFormField> fields = ReadPdfFormFields(source);
  ASSERT_EQ(fields.size(), 2);
  EXPECT_EQ(fields[0].Name, "field1");
  EXPECT_EQ(fields[0].Page, 1);
  EXPECT_NEAR(fields[0].Left, 20, 0.01);
  EXPECT_NEAR(fields[0].Top, 30, 0.01);
  // The reader gives edges, not sizes: 20 + 100 = 120 here and 30 + 20 = 50 for the bottom.
  EXPECT_NEAR(fields[0].Right, 120, 0.01);
  EXPECT_NEAR(fields[0].Bottom, 50, 0.01);
  // The font comes back under its standard PDF name, not the family name that was asked for.
  EXPECT_EQ(fields[0].FontName, "Times-Roman");
  EXPECT_EQ(fields[0].FontSize, 12);
  EXPECT_EQ(fields[0].FontColor, RGBColor(0, 0, 255));
  EXPECT_EQ(fields[0].Alignment, 2);
  EXPECT_FALSE(fields[0].CheckBox);
  EXPECT_EQ(fields[1].Page, 2);
  EXPECT_TRUE(fields[1].CheckBox);
  const auto doc = Load(source);
  ASSERT_TRUE(doc);
  const auto onFirst = doc->page(0)->formFields();
  ASSERT_EQ(onFirst.size(), 1u);
  // The cast is unchecked; it holds because the text field is the only field on this page.
  EXPECT_EQ(static_cast<const Poppler::FormFieldText*>(onFirst[0].get())->text(), "Grüße");
  const auto onSecond = doc->page(1)->formFields();
  ASSERT_EQ(onSecond.size(), 1u);
  EXPECT_FALSE(static_cast<const Poppler::FormFieldButton*>(onSecond[0].get())->state());
}

TEST(PdfAssembly, FieldBoxesAreWhereTheTurnedPageShowsThem) {
  const QString source = MakePdf(QStringLiteral("upright.pdf"), 1);
  for (int turns : {0, 1, 2, 3}) {
    SCOPED_TRACE(turns);
    const QString turned = ScratchDir() + QStringLiteral("/turned%1.pdf").arg(turns);
    TPdfMerge merge;
    // The four files differ only in rotation and get the same field spec, so the box must be taken
    // as the reader sees the page, not in the page's unrotated coordinates.
    ASSERT_TRUE(merge.Append(source, {1}, turns));
    ASSERT_TRUE(merge.Save(turned));
    TPdfFieldSpec f;
    f.Name = QStringLiteral("field1");
    f.Left = 20;
    f.Top = 30;
    f.Width = 100;
    f.Height = 20;
    f.BackColor = RGBColor(255, 0, 0);
    f.Value = QStringLiteral("Hello world");
    ASSERT_TRUE(AddPdfFormFields(turned, turned, {f}));
    const auto doc = Load(turned);
    ASSERT_TRUE(doc);
    // At 72 dpi a pixel is a point: the red box from (20, 30), 100 x 20,
    // whichever way the page is turned.
    const QImage page = doc->page(0)->renderToImage(72, 72);
    // Uniting a null QRect with a pixel gives that pixel, so this grows into the bounding box of
    // the clearly red pixels; the thresholds leave out pale blended edges.
    QRect red;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QRgb p = page.pixel(x, y);
        if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) red |= QRect(x, y, 1, 1);
      }
    EXPECT_NEAR(red.left(), 20, 1.5);
    EXPECT_NEAR(red.top(), 30, 1.5);
    EXPECT_NEAR(red.width(), 100, 2);
    EXPECT_NEAR(red.height(), 20, 2);
    // The text reads across the box: its ink is wider than high.
    QRect ink;
    // The search stays inside the red box, so dark pixels on its rim or elsewhere on the page are
    // not taken for text.
    for (int y = red.top() + 2; y < red.bottom() - 1; ++y)
      for (int x = red.left() + 2; x < red.right() - 1; ++x)
        if (qGray(page.pixel(x, y)) < 40) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.left(), red.left() + 15);  // left aligned
    EXPECT_GT(ink.width(), 40);
    // Text running up the box would make narrow ink, at most about as long as the box's 20 points;
    // width over 40 and height under 14 rule that out.
    EXPECT_LT(ink.height(), 14);
  }
}

// Angles round to the nearest quarter, halves going up: 44.9 gives 0, 45 gives 1 and 314 gives 3.
// At 315 the result would be four turns, which wraps to 0. A negative angle gives 0, so -90 is not
// read as 270, and so does 1e300, which no int could hold.
TEST(PdfAssembly, RotationsBecomeQuarterTurns) {
  const struct {
    double degrees;
    int turns;
  } cases[] = {{0, 0},   {44.9, 0}, {45, 1},  {100, 1}, {135, 2}, {224, 2},
               {225, 3}, {314, 3},  {315, 0}, {350, 0}, {-90, 0}, {1e300, 0}};
  for (const auto& c : cases) EXPECT_EQ(QuarterTurnsOfAngle(c.degrees), c.turns) << c.degrees;
}

TEST(PdfAssembly, FuzzEntryTakesAnyBytes) {
  QFile file(MakePdf(QStringLiteral("fuzz.pdf"), 2));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  // A whole PDF, its first half, a page tree that is its own child, and no bytes. The third would
  // trap a reader that follows children without a guard. Returning 0 is the whole check, since a
  // crash or hang never gets that far.
  const QByteArray inputs[] = {pdf, pdf.left(pdf.size() / 2),
                               QByteArray("%PDF-1.7\n1 0 obj<</Type/Pages/Kids[1 0 R]>>"), QByteArray()};
  for (const QByteArray& input : inputs)
    EXPECT_EQ(FuzzPdfAssembly(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size())), 0);
}
