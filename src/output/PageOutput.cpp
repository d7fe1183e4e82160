#include "PageOutput.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <qpdf/ClosedFileInputSource.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <sys/resource.h>
#include <thread>

#include "foundation/u_Function_Convert.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_PartFile.h"
#include "foundation/u_RunFiles.h"
#include "platform/FinishedFile.h"
#include "u_PdfPartsWriter.h"

QString UnableToCreatePdf(const QString& file) {
  // A file the run reads is not written over: that is the reason then.
  if (const QString refusal = ReadInputRefusal(file); !refusal.isEmpty()) return refusal;
  return QStringLiteral("Unable to create <") + file + QStringLiteral(">\n") +
         QStringLiteral("Please check if the file is already open in your PDF Viewer");
}

namespace {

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

// The author in the document information and in the XMP packet, if any.
void AddAuthor(QPDF& pdf, const QString& author) {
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
    metadata.replaceStreamData(WithXmpAuthor(xmp, author), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
  }
}

}  // namespace

bool PdfPostProcess(const QString& input, const QString& output, const QString& author, int compressionLevel,
                    QString* error) {
  // Object by object, as the parts of a PDF are joined, so that the memory
  // does not grow with the pages; qpdf rewrites what that writer declines.
  TPdfRewrite rewrite;
  rewrite.CompressionLevel = compressionLevel;
  if (!author.isEmpty()) rewrite.ChangeFirstPart = [author](QPDF& pdf) { AddAuthor(pdf, author); };
  {
    FlateLevelScope scope(QpdfStreamsFor(compressionLevel).FlateLevel);
    if (WritePdfParts({input}, output, rewrite) == TPartsJoin::Written) return true;
  }
  return PdfPostProcessInMemory(input, output, author, compressionLevel, error);
}

bool PdfPostProcessInMemory(const QString& input, const QString& output, const QString& author, int compressionLevel,
                            QString* error) {
  try {
    // qpdf keeps the names it is given: they must outlive the writer.
    const QByteArray inputName = QFile::encodeName(input), outputName = QFile::encodeName(output);
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(inputName.constData());
    if (!author.isEmpty()) AddAuthor(pdf, author);
    const TQpdfStreams streams = QpdfStreamsFor(compressionLevel);
    FlateLevelScope scope(streams.FlateLevel);
    QPDFWriter writer(pdf, outputName.constData());
    // PDF/A-1 allows no object streams; keep the file's own structure.
    writer.setObjectStreamMode(qpdf_o_preserve);
    writer.setCompressStreams(streams.Compress);
    writer.setDecodeLevel(streams.DecodeLevel);
    writer.setRecompressFlate(streams.RecompressFlate);
    writer.write();
    return true;
  } catch (const std::exception& e) {
    if (error) *error = QString::fromLocal8Bit(e.what());
    return false;
  }
}

namespace {

void SetUpPdfWriter(QPdfWriter& writer, const TPdfOptions& options) {
  writer.setTitle(options.Title);
  writer.setCreator(QStringLiteral("Plyvane"));
  writer.setResolution(options.Dpi > 0 ? options.Dpi : 300);
  if (options.PdfA) writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
}

// One part: its pages painted into a PDF file of its own on a worker thread,
// with the card pictures and page texts it needs fetched beforehand on this
// one. The part goes to disk, not memory, so that a deck of any size needs
// the memory of a few parts at a time. True when it was painted and written.
std::future<bool> StartPart(const PagePainter& pages, int first, int last, const TPdfOptions& options,
                            const QString& partFile) {
  // What the pages need from the deck, read here: the cards' stored bytes
  // and the header and footer texts with their page numbers.
  QHash<int, std::function<QImage()>> cards;
  QHash<QString, QString> texts;
  const TPagePlan& plan = pages.Plan();
  for (int page = first; page <= last; ++page) {
    for (int card : plan.Pages[page - 1])
      if (!cards.contains(card)) cards.insert(card, pages.CardFetch()(card));
    pages.Layout().VisitPageCommands(
        plan, page,
        [&](const QString& text, int p) {
          const QString key = QString::number(p) + u'\n' + text;
          const QString value = pages.TextSubstitute() ? pages.TextSubstitute()(text, p) : text;
          texts.insert(key, value);
          return value;
        },
        [](const TPageCommand&) {});
  }
  PagePainter part = pages;
  part.SetCardSource([cards](int card) {
    const auto it = cards.constFind(card);
    return it == cards.constEnd() ? QImage() : (*it)();
  });
  part.SetTextSubstitute(
      [texts](const QString& text, int p) { return texts.value(QString::number(p) + u'\n' + text, text); });
  part.SetCardFetch({});
  // The parts are joined: their JPEG pictures may come from the direct encoder.
  TPagePaintOptions paint = part.Options();
  paint.DeferredJpegs = true;
  part.SetOptions(paint);
  return std::async(std::launch::async, [part = std::move(part), first, last, options, partFile]() mutable {
    return PaintPdfPart(part, first, last, options, partFile);
  });
}

// The pages painted part by part on several threads and put together in
// order into `target`. False when a part failed or the parts could not be joined.
bool PaintPdfInParts(PagePainter& pages, QFile& target, const TPdfOptions& options, QString* error) {
  const int count = pages.PageCount();
  const int window = std::max(2, int(std::thread::hardware_concurrency()));
  // The parts wait beside the target and leave with their objects.
  std::vector<std::unique_ptr<QTemporaryFile>> parts;
  QStringList partFiles;
  std::deque<std::future<bool>> pending;
  bool allPainted = true;
  auto finishOldest = [&] {
    allPainted = pending.front().get() && allPainted;
    pending.pop_front();
  };
  for (int first = 1; first <= count; first += kPdfPagesPerPart) {
    // A run stopped by a signal paints nothing more.
    if (StopSignalReceived()) {
      allPainted = false;
      break;
    }
    if (int(pending.size()) >= window) finishOldest();
    std::unique_ptr<QTemporaryFile> part = TempFileBeside(target.fileName(), error);
    if (!part) {
      allPainted = false;
      break;
    }
    part->close();
    pending.push_back(
        StartPart(pages, first, std::min(count, first + kPdfPagesPerPart - 1), options, part->fileName()));
    partFiles << part->fileName();
    parts.push_back(std::move(part));
  }
  while (!pending.empty()) finishOldest();
  return allPainted && JoinPdfParts(partFiles, target.fileName(), error);
}

}  // namespace

TPagePaintOptions PdfPaintOptions(const TPdfOptions& options) {
  TPagePaintOptions paint;
  paint.FlattenTransparency = options.PdfA;
  paint.LosslessImages = !options.JpegImages;
  paint.ImageDpi = options.ScaledImages ? options.Dpi : 0;
  return paint;
}

bool PaintPdfPart(PagePainter& pages, int first, int last, const TPdfOptions& options, const QString& partFile) {
  QFile file(partFile);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  bool painted = false;
  {
    QPdfWriter writer(&file);
    SetUpPdfWriter(writer, options);
    painted = pages.PaintPageRange(writer, first, last);
  }
  const std::vector<TDeferredJpeg> jpegs = pages.TakeDeferredJpegs();
  painted = painted && file.flush() && file.error() == QFileDevice::NoError;
  file.close();
  return painted && PutDeferredJpegs(partFile, jpegs);
}

bool PutDeferredJpegs(const QString& file, const std::vector<TDeferredJpeg>& jpegs) {
  if (jpegs.empty()) return true;
  const QString rewritten = file + QStringLiteral(".jpeg");
  try {
    const QByteArray rewrittenName = QFile::encodeName(rewritten);
    std::unique_ptr<QFile> painted;
    QPDF pdf;
    OpenPdfPart(pdf, QFile::encodeName(file).toStdString(), painted, TPdfRewrite().WholeReadBytes);
    // The stand-ins are the writer's only one-bit grey pictures, numbered in
    // the order it met them (the objects are listed by number).
    std::vector<QPDFObjectHandle> standIns;
    for (QPDFObjectHandle& object : pdf.getAllObjects()) {
      if (!object.isStream()) continue;
      QPDFObjectHandle dict = object.getDict();
      if (dict.getKey("/Subtype").isNameAndEquals("/Image") && dict.getKey("/BitsPerComponent").isInteger() &&
          dict.getKey("/BitsPerComponent").getIntValue() == 1 &&
          dict.getKey("/ColorSpace").isNameAndEquals("/DeviceGray"))
        standIns.push_back(object);
    }
    if (standIns.size() != jpegs.size()) return false;
    for (size_t i = 0; i < jpegs.size(); ++i) {
      QPDFObjectHandle dict = standIns[i].getDict();
      const QSize size = jpegs[i].Size;
      if (!dict.getKey("/Width").isInteger() || dict.getKey("/Width").getIntValue() != size.width() ||
          !dict.getKey("/Height").isInteger() || dict.getKey("/Height").getIntValue() != size.height())
        return false;
      // The dictionary the writer gives a JPEG picture.
      standIns[i].replaceStreamData(jpegs[i].Bytes.toStdString(), QPDFObjectHandle::newName("/DCTDecode"),
                                    QPDFObjectHandle::newNull());
      dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
      dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
    }
    // Every other stream as painted: the join treats them as it would the
    // writer's own file.
    QPDFWriter writer(pdf, rewrittenName.constData());
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.write();
  } catch (const std::exception&) {
    QFile::remove(rewritten);
    return false;
  }
  if (std::rename(QFile::encodeName(rewritten).constData(), QFile::encodeName(file).constData()) == 0) return true;
  QFile::remove(rewritten);
  return false;
}

bool JoinPdfParts(const QStringList& partFiles, const QString& target, QString* error) {
  // Most joins stream part by part; qpdf joins what that writer declines.
  if (WritePdfParts(partFiles, target) == TPartsJoin::Written) return true;
  return JoinPdfPartsInMemory(partFiles, target, error);
}

bool JoinPdfPartsInMemory(const QStringList& partFiles, const QString& target, QString* error) {
  if (partFiles.isEmpty()) return false;
  // The parts stay open while they are joined when the process may hold
  // them all with room to spare: opening a part again for every object read
  // costs more than the writing. A deck of more parts opens each only while
  // it is read.
  rlimit files{};
  const bool keepOpen = getrlimit(RLIMIT_NOFILE, &files) == 0 &&
                        rlim_t(partFiles.size()) < files.rlim_cur / 2;
  const auto open = [keepOpen](QPDF& pdf, const QString& part) {
    const QByteArray name = QFile::encodeName(part);
    auto input = std::make_shared<ClosedFileInputSource>(name.constData());
    input->stayOpen(true);
    pdf.processInputSource(input);
    input->stayOpen(keepOpen);
  };
  try {
    // The first part keeps its document information; the others add pages.
    QPDF whole;
    open(whole, partFiles.front());
    QPDFPageDocumentHelper pagesOfWhole(whole);
    for (qsizetype i = 1; i < partFiles.size(); ++i) {
      // A part's own objects go once its pages are copied: the copies keep
      // its file, from which their streams are read when the whole is written.
      QPDF part;
      open(part, partFiles[i]);
      for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(part).getAllPages()) pagesOfWhole.addPage(page, false);
    }
    const QByteArray name = QFile::encodeName(target);
    QPDFWriter writer(whole, name.constData());
    writer.setStaticID(false);
    writer.write();
    return true;
  } catch (const std::exception& e) {
    if (error) *error = QString::fromLocal8Bit(e.what());
    return false;
  }
}

TOutputResult FinishPdfFile(QTemporaryFile& raw, const QString& fileName, const TPdfOptions& options) {
  TOutputResult result;
  result.Message = UnableToCreatePdf(fileName);
  // A write that failed on the device (a full disk) leaves its mark on the
  // file; the flush only covers what was still buffered.
  QString why;
  if (raw.isOpen() && (!raw.flush() || raw.error() != QFileDevice::NoError)) why = raw.errorString();
  if (why.isEmpty()) CompleteOnDisk(raw.fileName(), &why);
  if (!why.isEmpty()) {
    result.Message += QStringLiteral("\n") + why;
    return result;
  }

  QTemporaryFile* finished = &raw;
  std::unique_ptr<QTemporaryFile> post;
  const bool recompress =
      options.CompressionLevel == 0 || options.CompressionLevel == 1 || options.CompressionLevel == 3;
  if (!options.Author.isEmpty() || recompress) {
    post = TempFileBeside(fileName);
    if (!post) return result;
    post->close();
    QString error;
    if (!PdfPostProcess(raw.fileName(), post->fileName(), options.Author, options.CompressionLevel, &error)) {
      result.Message += QStringLiteral("\n") + error;
      return result;
    }
    if (!CompleteOnDisk(post->fileName(), &why)) {
      result.Message += QStringLiteral("\n") + why;
      return result;
    }
    finished = post.get();
  }
  if (!CommitTempFile(*finished, fileName, &why)) {
    if (!why.isEmpty()) result.Message += QStringLiteral("\n") + why;
    return result;
  }
  result.Ok = true;
  result.Message.clear();
  result.Files << fileName;
  if (options.OpenAfter) QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
  return result;
}

TOutputResult SaveToPdf(PagePainter& pages, const QString& fileName, const TPdfOptions& options) {
  TOutputResult result;
  result.Message = UnableToCreatePdf(fileName);
  QString refusal;
  std::unique_ptr<QTemporaryFile> raw = TempFileBeside(fileName, &refusal);
  if (!raw) {
    if (!refusal.isEmpty()) result.Message += QStringLiteral("\n") + refusal;
    return result;
  }

  const TPagePaintOptions old = pages.Options();
  pages.SetOptions(PdfPaintOptions(options));
  bool painted = false;
  // Encoding the card pictures takes most of a PDF's time: a deck of many
  // pages is painted in parts on several threads. PDF/A keeps one writer,
  // whose metadata a joined file would not carry.
  if (pages.CardFetch() && !options.PdfA && pages.PageCount() > kPdfPagesPerPart) {
    raw->close();
    QString error;
    painted = PaintPdfInParts(pages, *raw, options, &error);
    if (!painted && !error.isEmpty()) result.Message += QStringLiteral("\n") + error;
    raw->open();
  } else {
    QPdfWriter writer(raw.get());
    SetUpPdfWriter(writer, options);
    painted = pages.PaintPages(writer);
  }
  pages.SetOptions(old);
  if (!painted) return result;
  return FinishPdfFile(*raw, fileName, options);
}

TOutputResult ExportPagesToBmp(PagePainter& pages, const QString& fileName, int dpi) {
  TOutputResult result;
  const QString base = RemoveFileExt(fileName);
  for (int page = 1; page <= pages.PageCount(); ++page) {
    const QString name = base + u'_' + QString::number(page) + QStringLiteral(".bmp");
    const QImage image = pages.RenderPage(page, dpi);
    TPartFile file(name);
    if (image.isNull() || !file.open() || !image.save(&file, "BMP") || !file.Commit()) {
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
  if (!layout.CardFitsHeight())
    problems << QStringLiteral("Unable to print: the card height is greater than the page.");
  return problems;
}
