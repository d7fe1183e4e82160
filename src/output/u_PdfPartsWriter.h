#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <string>
#include <qpdf/Constants.h>

class QFile;
class QPDF;

// A PDF painted in parts joined into one file without holding the whole
// document in memory: the parts are read one at a time, object by object,
// and every object is written as soon as its turn comes, so the memory is
// that of one part and a few numbers per object, whatever the page count.
//
// The file is byte for byte the one qpdf's writer gives for the parts'
// pages added in order to the first part (same object order and numbers,
// same layout, an identifier made the same way), so that a deck gives the
// same PDF whichever way it was joined.

enum class TPartsJoin {
  Written,   // `target` holds the joined file
  Declined,  // the parts hold something only qpdf's join reproduces; nothing useful was written
};

// How qpdf's writer takes a file's streams for a compression setting (0
// none, 1 fastest, 2 as painted, 3 maximum): both writers follow it.
struct TQpdfStreams {
  bool Compress = true;  // streams without a filter compressed
  qpdf_stream_decode_level_e DecodeLevel = qpdf_dl_none;
  bool RecompressFlate = false;
  int FlateLevel = -1;  // qpdf's process-wide Flate level; -1 its default
};
TQpdfStreams QpdfStreamsFor(int compressionLevel);

// What the writer changes on the way, as qpdf's writer would with the same
// document and settings.
struct TPdfRewrite {
  // Applied to the first part each time it is read (it is read again
  // while the writer goes, so that its objects do not pile up in memory).
  std::function<void(QPDF&)> ChangeFirstPart;
  // 2 keeps the streams as painted (those without a filter compressed);
  // 0 writes them uncompressed; 1 and 3 compress them all again at qpdf's
  // Flate level of the moment.
  int CompressionLevel = 2;
  // How many objects are written between two readings of a part.
  int ObjectsPerReading = 4096;
  // A part up to this size is read from memory, the file mapped (qpdf
  // reads a file by many small seeks); a larger one, a whole document
  // rewritten, from disk, so that the memory stays that of a part.
  qint64 WholeReadBytes = qint64(64) << 20;
};

// Opens the PDF `file` (its encoded name) in `pdf`, read from memory with
// the file mapped into `mapped` when it takes at most `wholeRead` bytes,
// since qpdf reads a file by many small seeks (a part read again then costs
// no copy); `mapped` must then outlive `pdf`.
void OpenPdfPart(QPDF& pdf, const std::string& file, std::unique_ptr<QFile>& mapped, qint64 wholeRead);

// The pages of `partFiles` joined in order into `target`; the first part
// keeps its document information. Declined when a part has a page tree
// that is not flat, attributes inherited from it, links between pages,
// encryption, object streams or anything else this writer does not
// reproduce exactly, or when a part cannot be read or the target written:
// the caller then joins with qpdf, which reports what went wrong.
TPartsJoin WritePdfParts(const QStringList& partFiles, const QString& target, const TPdfRewrite& rewrite = {});
