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

// Writes every page to a PDF file (creator "Plyvane").
TOutputResult SaveToPdf(PagePainter& pages, const QString& fileName, const TPdfOptions& options);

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

