#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <vector>

#include "../foundation/FileBytes.h"
#include "output/PageOutput.h"
#include "output/u_PdfPartsWriter.h"

using plyvane::test::ReadBytes;

namespace {

// A part of `pages` pages as Qt's PDF writer paints it: an opaque picture
// (JPEG or lossless), a half transparent one, a line of text in a font (its
// glyph map is a stream without a filter) and a shape; PDF/A with `pdfA`.
void PaintPart(const QString& file, int pages, int firstPage, bool jpeg, bool pdfA = false) {
  QPdfWriter writer(file);
  writer.setCreator(QStringLiteral("Plyvane"));
  writer.setTitle(QStringLiteral("parts"));
  if (pdfA) writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
  QPainter painter(&writer);
  painter.setRenderHint(QPainter::LosslessImageRendering, !jpeg);
  for (int page = firstPage; page < firstPage + pages; ++page) {
    if (page != firstPage) writer.newPage();
    QImage opaque(40, 60, QImage::Format_RGB32);
    opaque.fill(QColor::fromHsv(page * 37 % 360, 200, 200));
    painter.drawImage(QRect(200, 200, 800, 1200), opaque);
    QImage clear(30, 30, QImage::Format_ARGB32);
    clear.fill(qRgba(255, 0, 0, 60 + page));
    painter.drawImage(QRect(1200, 200, 600, 600), clear);
    painter.drawText(QPointF(300, 1800), QStringLiteral("Page %1").arg(page + 1));
    painter.drawEllipse(QRect(1200, 1000, 400, 300 + page));
  }
}

// The file without its identifier, which is made from the time.
QByteArray WithoutIdentifier(const QString& file) {
  QByteArray bytes = ReadBytes(file);
  const qsizetype at = bytes.lastIndexOf("/ID [<");
  if (at >= 0) bytes.truncate(at);
  return bytes;
}

int PageCount(const QString& file) {
  QPDF pdf;
  pdf.processFile(QFile::encodeName(file).constData());
  return int(pdf.getAllPages().size());
}

// A part rewritten by qpdf after `change`, its objects in object streams
// with `objectStreams`.
void ChangePart(const QString& file, const std::function<void(QPDF&)>& change, bool objectStreams) {
  const QByteArray name = QFile::encodeName(file);
  const QByteArray changed = name + ".changed";
  {
    QPDF pdf;
    pdf.processFile(name.constData());
    change(pdf);
    QPDFWriter writer(pdf, changed.constData());
    if (objectStreams) writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
  }
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QFile::rename(QString::fromLocal8Bit(changed), file));
}

struct TPartsCase {
  const char* Name;
  std::vector<int> Pages;  // pages of each part
  bool Jpeg;
};

TEST(PdfPartsWriter, JoinsPartsOneAtATimeIntoTheFileQpdfWrites) {
  const TPartsCase cases[] = {
      {"one part", {3}, false},
      {"three parts, lossless pictures", {4, 4, 2}, false},
      {"two parts, JPEG pictures", {4, 1}, true},
  };
  for (const TPartsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    QStringList parts;
    int first = 0;
    for (std::size_t i = 0; i < c.Pages.size(); ++i) {
      parts << dir.filePath(QStringLiteral("part%1.pdf").arg(i));
      PaintPart(parts.back(), c.Pages[i], first, c.Jpeg);
      first += c.Pages[i];
    }
    const QString streamed = dir.filePath(QStringLiteral("streamed.pdf"));
    const QString inMemory = dir.filePath(QStringLiteral("in-memory.pdf"));
    const QString fromDisk = dir.filePath(QStringLiteral("from-disk.pdf"));
    TPdfRewrite rewrite;
    rewrite.ObjectsPerReading = 7;  // each part read again and again
    ASSERT_EQ(WritePdfParts(parts, streamed, rewrite), TPartsJoin::Written);
    ASSERT_TRUE(JoinPdfPartsInMemory(parts, inMemory));
    EXPECT_EQ(WithoutIdentifier(streamed), WithoutIdentifier(inMemory));
    // The parts read from their files instead of whole, as large ones are.
    rewrite.WholeReadBytes = 0;
    ASSERT_EQ(WritePdfParts(parts, fromDisk, rewrite), TPartsJoin::Written);
    EXPECT_EQ(WithoutIdentifier(fromDisk), WithoutIdentifier(inMemory));
    EXPECT_EQ(PageCount(streamed), first);
    // The identifier is the file's own: two equal digests in hex.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/ID \\[<([0-9a-f]{32})><\\1>\\] >>\nstartxref\n\\d+\n%%EOF\n$"))
                    .match(QString::fromLatin1(ReadBytes(streamed).right(120)))
                    .hasMatch());
  }
}

// The author and the compression settings: the same file as qpdf's writer
// makes of the whole document in memory.
TEST(PdfPartsWriter, RewritesAFileWithItsAuthorAndCompressionAsQpdfDoes) {
  struct TRewriteCase {
    const char* Name;
    const char* Author;
    int CompressionLevel;
    bool PdfA;
  };
  const TRewriteCase cases[] = {
      {"author", "Ann \xc3\x89lise", 2, false},  {"no compression", "", 0, false},
      {"fastest compression and an author", "Bo", 1, false}, {"maximum compression", "", 3, false},
      {"PDF/A with an author in its XMP packet", "Cy", 2, true},
  };
  for (const TRewriteCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const QString painted = dir.filePath(QStringLiteral("painted.pdf"));
    PaintPart(painted, 3, 0, false, c.PdfA);
    const QString streamed = dir.filePath(QStringLiteral("streamed.pdf"));
    const QString inMemory = dir.filePath(QStringLiteral("in-memory.pdf"));
    const QString author = QString::fromUtf8(c.Author);
    ASSERT_TRUE(PdfPostProcess(painted, streamed, author, c.CompressionLevel));
    ASSERT_TRUE(PdfPostProcessInMemory(painted, inMemory, author, c.CompressionLevel));
    EXPECT_EQ(WithoutIdentifier(streamed), WithoutIdentifier(inMemory));
    EXPECT_NE(WithoutIdentifier(streamed), WithoutIdentifier(painted));
    // Written by the streaming writer, not by qpdf's.
    TPdfRewrite rewrite;
    rewrite.CompressionLevel = c.CompressionLevel;
    rewrite.ChangeFirstPart = [](QPDF& pdf) {
      pdf.getTrailer().getKey("/Info").replaceKey("/Author", QPDFObjectHandle::newUnicodeString("A"));
    };
    EXPECT_EQ(WritePdfParts({painted}, dir.filePath(QStringLiteral("direct.pdf")), rewrite), TPartsJoin::Written);
  }
}

// What only qpdf's join rewrites is left to it: the file is the same.
TEST(PdfPartsWriter, PartsItDoesNotReproduceAreJoinedByQpdf) {
  struct TSpoiler {
    const char* Name;
    std::function<void(QPDF&)> Change;
    bool ObjectStreams = false;
  };
  const TSpoiler spoilers[] = {
      {"a page size inherited from the page tree",
       [](QPDF& pdf) {
         pdf.getRoot().getKey("/Pages").replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 300 400]"));
       }},
      {"a link to another page",
       [](QPDF& pdf) {
         std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
         QPDFObjectHandle link = pdf.makeIndirectObject(
             QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>"));
         link.replaceKey("/Dest", QPDFObjectHandle::newArray({pages.back(), QPDFObjectHandle::newName("/Fit")}));
         pages.front().replaceKey("/Annots", QPDFObjectHandle::newArray({link}));
       }},
      {"objects in an object stream", [](QPDF&) {}, true},
  };
  for (const TSpoiler& spoiler : spoilers) {
    SCOPED_TRACE(spoiler.Name);
    QTemporaryDir dir;
    const QStringList parts = {dir.filePath(QStringLiteral("a.pdf")), dir.filePath(QStringLiteral("b.pdf"))};
    PaintPart(parts[0], 2, 0, false);
    PaintPart(parts[1], 2, 2, false);
    ChangePart(parts[1], spoiler.Change, spoiler.ObjectStreams);
    const QString declined = dir.filePath(QStringLiteral("declined.pdf"));
    EXPECT_EQ(WritePdfParts(parts, declined), TPartsJoin::Declined);
    const QString joined = dir.filePath(QStringLiteral("joined.pdf"));
    const QString inMemory = dir.filePath(QStringLiteral("in-memory.pdf"));
    ASSERT_TRUE(JoinPdfParts(parts, joined));
    ASSERT_TRUE(JoinPdfPartsInMemory(parts, inMemory));
    EXPECT_EQ(WithoutIdentifier(joined), WithoutIdentifier(inMemory));
    EXPECT_EQ(PageCount(joined), 4);
  }
}

}  // namespace
