#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "output/PagePainter.h"

class QTemporaryFile;

// The page outputs: PDF files, page images and the checks before printing.
// Every file is written beside its target under a temporary name and
// renamed over it only when complete, so a failed write keeps the old file.

struct TPdfOptions {
  QString Title;
  QString Author;
  bool JpegImages = false;    // card images as JPEG, else without loss
  bool ScaledImages = false;  // card images scaled down to Dpi
  int CompressionLevel = 2;   // 0 none, 1 fastest, 2 default, 3 maximum
  bool PdfA = false;          // PDF/A-1b
  int Dpi = 300;              // the writer's resolution
  bool OpenAfter = false;     // show the file in the desktop's PDF viewer
};

struct TOutputResult {
  bool Ok = false;
  QString Message;    // the text to show or log; on success may be empty
  QStringList Files;  // the files written
};

// The message of a PDF file that could not be written.
QString UnableToCreatePdf(const QString& file);

// Writes every page to a PDF file (creator "Plyvane").
TOutputResult SaveToPdf(PagePainter& pages, const QString& fileName, const TPdfOptions& options);

// The pieces of a PDF painted in parts, each part by a writer of its own on
// a thread of its own. A fixed number of pages per part (not one per core),
// so that a deck gives the same file on every machine.
constexpr int kPdfPagesPerPart = 4;
// How card pictures go into a PDF file with these options.
TPagePaintOptions PdfPaintOptions(const TPdfOptions& options);
// Pages first..last (1-based) painted into the file `partFile` of their own;
// true when painted and written. Runs on any thread.
// With the painter's DeferredJpegs, the stand-ins are then replaced by their
// JPEG bytes (PutDeferredJpegs), for a part that is joined afterwards.
bool PaintPdfPart(PagePainter& pages, int first, int last, const TPdfOptions& options, const QString& partFile);
// The stand-ins of the painted PDF `file` replaced by the JPEG pictures they
// stand for, each as the PDF writer would have written it; false (the file
// then unusable) when the file's stand-ins are not those pictures.
bool PutDeferredJpegs(const QString& file, const std::vector<TDeferredJpeg>& jpegs);
// The parts joined in order into `target`; the first part keeps its
// document information. False with the reason.
bool JoinPdfParts(const QStringList& partFiles, const QString& target, QString* error = nullptr);
// The same join made by qpdf with the whole document in memory: the bytes
// JoinPdfParts writes, for the parts its streaming writer declines.
bool JoinPdfPartsInMemory(const QStringList& partFiles, const QString& target, QString* error = nullptr);
// The painted file `raw` made into the PDF file: author and compression as
// the options say, then moved over `fileName` (the old file stays when any
// step fails; the result says why).
TOutputResult FinishPdfFile(QTemporaryFile& raw, const QString& fileName, const TPdfOptions& options);

// Writes page n to "<file without extension>_n.bmp" at `dpi`.
TOutputResult ExportPagesToBmp(PagePainter& pages, const QString& fileName, int dpi);

// "Unable to print: ..." for a card wider or higher than the printable
// page; empty when printing may start. The width is checked only with
// `checkWidth`.
QStringList PrintProblems(const TPageLayout& layout, bool checkWidth);

// Rewrites a PDF written by Qt: sets the Author (in the document
// information and in the XMP metadata, so that a PDF/A file stays
// consistent) and recompresses streams: level 0 none, 1 fastest, 3 maximum;
// 2 (or any other level) keeps them as written.
bool PdfPostProcess(const QString& input, const QString& output, const QString& author, int compressionLevel,
                    QString* error = nullptr);
// The same rewrite made by qpdf with the whole document in memory: the
// bytes PdfPostProcess writes, for the files its streaming writer declines.
bool PdfPostProcessInMemory(const QString& input, const QString& output, const QString& author, int compressionLevel,
                            QString* error = nullptr);
