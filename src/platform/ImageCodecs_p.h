#pragma once

// Helpers shared by the codec files; not part of the platform's interface.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QImage;
struct TPngWriteOptions;

namespace imagecodecs {

// Up to `maxBytes` bytes of a file (all of it when maxBytes < 0); false when
// it cannot be opened.
bool ReadFileBytes(const QString& file, QByteArray& bytes, qint64 maxBytes = -1);
// Replaces `file` with `bytes` only once they are completely written, from
// a hidden part of this process (WriteFileAtomic); a killed run's parts in
// the folder go first. `refusal`: why the run may not write the file (OutputRefusal), when that
// is why nothing was written.
bool WritePictureFile(const QString& file, const QByteArray& bytes, QString* refusal = nullptr);
// A fresh name beside `file` for writers that need a path of their own; the
// caller renames it over `file` with CommitFile or removes it.
QString PartFileName(const QString& file);
bool CommitFile(const QString& partFile, const QString& file);

// Whether JPEG data runs from its start marker to its end marker, every
// segment and scan whole: a file cut short (an interrupted download) does
// not. For the decoder that does not say so itself (Qt's).
bool JpegDataComplete(const QByteArray& data);

// PNG bytes through libpng's own writer and zlib: the encoder for interlaced
// images, and the reference the faster encoder is held to.
bool EncodePngWithLibpng(const QImage& image, const TPngWriteOptions& options, QByteArray& out, QString* error);

// Lower-case extension with its dot (".png"), "" when none.
QString LowerExt(const QString& file);

// Pictures larger than this many pixels are refused by our decoders (about
// 1.5 GB of ARGB); a damaged header cannot make us allocate without limit.
inline constexpr qint64 kMaxPixels = qint64(400) * 1000 * 1000;
inline bool SaneSize(qint64 w, qint64 h) { return w > 0 && h > 0 && w * h <= kMaxPixels; }

// Decoders turn every picture into ARGB32 whatever its bit depth, so a 1-bit
// PNG or a GIF of a few kilobytes may declare gigabytes. Each decoder checks
// the declared size against this budget (DecodeSizeAllowed) before it
// allocates anything.
inline constexpr qint64 kMaxDecodePixels = qint64(100) * 1000 * 1000;

// Big- and little-endian fields of byte buffers, bounds-checked by the caller.
inline quint32 Be32(const uchar* p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]; }
inline quint16 Be16(const uchar* p) { return quint16((p[0] << 8) | p[1]); }
inline quint32 Le32(const uchar* p) { return (quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | p[0]; }
inline quint16 Le16(const uchar* p) { return quint16((p[1] << 8) | p[0]); }

// The TIFF-structured EXIF block of a file (starting at its "II"/"MM"
// header): JPEG APP1, PNG eXIf, WebP EXIF or the TIFF file itself. Empty when
// the file has none.
QByteArray ExifBlockOf(const QString& file);

}  // namespace imagecodecs
