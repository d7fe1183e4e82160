#include "PageOutput.h"

#include <unistd.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include "foundation/u_Function_Convert.h"

namespace {

QString UnableToCreatePdf(const QString& file) {
  return QStringLiteral("Unable to create <") + file + QStringLiteral(">\n") +
         QStringLiteral("Please check if the file is already open in your PDF Viewer");
}

// A temporary file beside `target`, so that the final rename stays on one
// file system and replaces the target in one step.
std::unique_ptr<QTemporaryFile> TempBeside(const QString& target) {
  const QFileInfo info(target);
  auto temp = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                               QStringLiteral(".XXXXXX.part"));
  if (!temp->open()) return nullptr;
  return temp;
}

// True when a finished PDF is whole on the disk: its bytes reach the disk
// (fsync reports write-back errors such as a full disk) and the file ends
// with the trailer's "%%EOF", which a writer that ran out of room mid-file
// never got to write. Qt's PDF engine and qpdf do not check every write, so
// the file itself is the proof.
bool CompleteOnDisk(const QString& file, QString* error) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    *error = f.errorString();
    return false;
  }
  if (::fsync(f.handle()) != 0) {
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  const qint64 size = f.size();
  if (size < 16 || !f.seek(std::max<qint64>(0, size - 1024))) {
    *error = QStringLiteral("the file was not written completely");
    return false;
  }
  if (!f.readAll().contains("%%EOF")) {
    *error = QStringLiteral("the file was not written completely");
    return false;
  }
  return true;
}

// Puts the finished temporary file in the target's place. The temporary
// file is private to its owner until then; the result gets the usual
// permissions of a user's document.
bool Commit(QTemporaryFile& temp, const QString& target) {
  temp.close();
  if (temp.error() != QFileDevice::NoError) return false;
  QFile::setPermissions(temp.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                             QFileDevice::ReadOther);
  if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
    return false;
  temp.setAutoRemove(false);
  return true;
}

QString XmlEscaped(const QString& text) {
  return text.toHtmlEscaped();
}

// The author as the XMP packet's dc:creator, added to the packet's Dublin
// Core description (or in a description of its own).
std::string WithXmpAuthor(const std::string& xmp, const QString& author) {
  QString text = QString::fromUtf8(xmp.data(), qsizetype(xmp.size()));
  const QString creator = QStringLiteral("<dc:creator><rdf:Seq><rdf:li>") + XmlEscaped(author) +
                          QStringLiteral("</rdf:li></rdf:Seq></dc:creator>");
  const qsizetype dc = text.indexOf(QStringLiteral("xmlns:dc="));
  const qsizetype close = dc < 0 ? -1 : text.indexOf(QStringLiteral("</rdf:Description>"), dc);
  if (close >= 0 && !text.mid(dc, close - dc).contains(QStringLiteral("<dc:creator"))) {
    text.insert(close, creator);
  } else if (close < 0) {
    const qsizetype rdfEnd = text.indexOf(QStringLiteral("</rdf:RDF>"));
    if (rdfEnd < 0) return xmp;
    text.insert(rdfEnd, QStringLiteral("<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                                       "rdf:about=\"\">") +
                            creator + QStringLiteral("</rdf:Description>"));
  }
  return text.toStdString();
}

// Restores qpdf's process-wide Flate level when the post-step ends.
struct FlateLevelScope {
  explicit FlateLevelScope(int level) { Pl_Flate::setCompressionLevel(level); }
  ~FlateLevelScope() { Pl_Flate::setCompressionLevel(-1); }
};

}  // namespace

bool PdfPostProcess(const QString& input, const QString& output, const QString& author, int compressionLevel,
                    QString* error) {
  try {
    // qpdf keeps the names it is given: they must outlive the writer.
    const QByteArray inputName = QFile::encodeName(input), outputName = QFile::encodeName(output);
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(inputName.constData());
    if (!author.isEmpty()) {
      QPDFObjectHandle trailer = pdf.getTrailer();
      QPDFObjectHandle info = trailer.getKey("/Info");
      if (!info.isDictionary()) {
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
      }
      info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(author.toStdString()));
      QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
      if (metadata.isStream()) {
        const std::shared_ptr<Buffer> data = metadata.getStreamData(qpdf_dl_all);
        const std::string xmp(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        metadata.replaceStreamData(WithXmpAuthor(xmp, author), QPDFObjectHandle::newNull(),
                                   QPDFObjectHandle::newNull());
      }
    }
    const int level = compressionLevel == 1 ? 1 : compressionLevel == 3 ? 9 : -1;
    FlateLevelScope scope(level);
    QPDFWriter writer(pdf, outputName.constData());
    // PDF/A-1 allows no object streams; keep the file's own structure.
    writer.setObjectStreamMode(qpdf_o_preserve);
    if (compressionLevel == 0) {
      writer.setCompressStreams(false);
      writer.setDecodeLevel(qpdf_dl_generalized);
    } else if (compressionLevel == 1 || compressionLevel == 3) {
      writer.setDecodeLevel(qpdf_dl_generalized);
      writer.setRecompressFlate(true);
    }
    writer.write();
    return true;
  } catch (const std::exception& e) {
    if (error) *error = QString::fromLocal8Bit(e.what());
    return false;
  }
}

TOutputResult SaveToPdf(PagePainter& pages, const QString& fileName, const TPdfOptions& options) {
  TOutputResult result;
  result.Message = UnableToCreatePdf(fileName);
  std::unique_ptr<QTemporaryFile> raw = TempBeside(fileName);
  if (!raw) return result;

  const TPagePaintOptions old = pages.Options();
  TPagePaintOptions paint;
  paint.FlattenTransparency = options.PdfA;
  paint.LosslessImages = !options.JpegImages;
  paint.ImageDpi = options.ScaledImages ? options.Dpi : 0;
  pages.SetOptions(paint);
  bool painted = false;
  {
    QPdfWriter writer(raw.get());
    writer.setTitle(options.Title);
    writer.setCreator(QStringLiteral("Plyvane"));
    writer.setResolution(options.Dpi > 0 ? options.Dpi : 300);
    if (options.PdfA) writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    painted = pages.PaintPages(writer);
  }
  pages.SetOptions(old);
  if (!painted) return result;
  // A write that failed on the device (a full disk) leaves its mark on the
  // file; the flush only covers what was still buffered.
  QString why;
  if (!raw->flush() || raw->error() != QFileDevice::NoError) why = raw->errorString();
  if (why.isEmpty()) CompleteOnDisk(raw->fileName(), &why);
  if (!why.isEmpty()) {
    result.Message += QStringLiteral("\n") + why;
    return result;
  }

  QTemporaryFile* finished = raw.get();
  std::unique_ptr<QTemporaryFile> post;
  const bool recompress = options.CompressionLevel == 0 || options.CompressionLevel == 1 ||
                          options.CompressionLevel == 3;
  if (!options.Author.isEmpty() || recompress) {
    post = TempBeside(fileName);
    if (!post) return result;
    post->close();
    QString error;
    if (!PdfPostProcess(raw->fileName(), post->fileName(), options.Author, options.CompressionLevel, &error)) {
      result.Message += QStringLiteral("\n") + error;
      return result;
    }
    if (!CompleteOnDisk(post->fileName(), &why)) {
      result.Message += QStringLiteral("\n") + why;
      return result;
    }
    finished = post.get();
  }
  if (!Commit(*finished, fileName)) return result;
  result.Ok = true;
  result.Message.clear();
  result.Files << fileName;
  if (options.OpenAfter) QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
  return result;
}

TOutputResult ExportPagesToBmp(PagePainter& pages, const QString& fileName, int dpi) {
  TOutputResult result;
  const QString base = RemoveFileExt(fileName);
  for (int page = 1; page <= pages.PageCount(); ++page) {
    const QString name = base + u'_' + QString::number(page) + QStringLiteral(".bmp");
    const QImage image = pages.RenderPage(page, dpi);
    QSaveFile file(name);
    // Unbuffered: a short write fails the save instead of a later flush.
    if (image.isNull() || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !image.save(&file, "BMP") ||
        !file.commit()) {
      result.Message = QStringLiteral("Unable to create <") + name + u'>';
      return result;
    }
    result.Files << name;
  }
  result.Ok = true;
  result.Message = QStringLiteral("Export to BMP complete, filename(s): ") + base + QStringLiteral("_(n).bmp");
  return result;
}

QStringList PrintProblems(const TPageLayout& layout, bool checkWidth) {
  QStringList problems;
  if (checkWidth && !layout.CardFitsWidth())
    problems << QStringLiteral("Unable to print: the card width is greater than the page.");
  if (!layout.CardFitsHeight()) problems << QStringLiteral("Unable to print: the card height is greater than the page.");
  return problems;
}
