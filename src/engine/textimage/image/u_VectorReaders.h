#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstddef>
#include <cstdint>

// Readers of vector files from outside: SVG documents (librsvg, in process)
// and PDF pages (poppler), both loaded at their first use (u_VectorKit.h).
// Every size is bounded, so a file that claims a huge page never allocates
// past the limit. Where the readers cannot be loaded each call fails with
// the reason.

// Rendered pictures above this many pixels are refused.
inline constexpr qint64 kMaxVectorPixels = 64LL * 1024 * 1024;
// Files above this many bytes are not read.
inline constexpr qint64 kMaxVectorFileBytes = 256LL * 1024 * 1024;

// The document's width and height in pixels, each taken from the view box
// when the document gives none. False for a document that cannot be read or
// has no size.
bool SvgDocumentSize(const QByteArray& data, QSizeF& size, QString* error = nullptr);
// The size the document declares for itself as two lengths of the language
// ("40px", "2in", "15mm"): its width and height attributes in their own
// unit, the view box in pixels where those are percentages or absent; for
// an element (a non-empty id) the pixels of its bounds. False when it has
// no size.
bool SvgNaturalLengths(const QByteArray& data, const QString& elementId, QString& width, QString& height,
                       QString* error = nullptr);
// The document drawn into width x height pixels, turned clockwise by `angle`
// degrees about the centre of that box, on a transparent ARGB32 picture of
// the turned bounds.
bool RenderSvg(const QByteArray& data, int width, int height, double angle, QImage& out, QString* error = nullptr);

// Part of an SVG document: one element by its id (empty: the whole
// document), a rectangle of the document in its pixels, mirrored.
struct TSvgPart {
  QString ElementId;
  QRectF Source;
  bool MirrorH = false;
  bool MirrorV = false;
};
// The rectangle an element covers as drawn (its ink, strokes included), or
// the whole document's (0, 0, width, height) for an empty id, in document
// pixels. False when the document cannot be read, has no size, holds no
// element of that id or the element draws nothing.
bool SvgPartBounds(const QByteArray& data, const QString& elementId, QRectF& bounds, QString* error = nullptr);
// The part's source rectangle (with the element alone when it names one)
// stretched to width x height pixels, turned as RenderSvg turns, then
// mirrored as the turned picture shows (as IMAGE mirrors).
bool RenderSvgPart(const QByteArray& data, const TSvgPart& part, int width, int height, double angle, QImage& out,
                   QString* error = nullptr);

// How long the PDF kit may work on one document before it counts as
// unreadable: a crafted file must not stop a build.
inline constexpr int kPdfTimeLimitMs = 30 * 1000;

// Pages of a PDF file; 0 when it cannot be read, with the reason in `error`
// (a warning naming the file where it is no readable PDF).
int PdfFilePageCount(const QString& file, QString* error = nullptr);
// Page `page` (from 1) at `dpi` dots per inch on white, RGB32; null on
// failure, also when the page is not drawn within the time limit.
QImage RenderPdfPage(const QByteArray& data, int page, int dpi, QString* error = nullptr);

// The file's bytes when it exists and is not larger than the limit.
bool ReadVectorFile(const QString& file, QByteArray& data);

// Entry points for the fuzzer: the bytes read as an SVG document, as a PDF
// document; both always return 0.
int FuzzSvgReader(const uint8_t* data, size_t size);
int FuzzPdfReader(const uint8_t* data, size_t size);

// ---- Inkscape ----
// The PNG an SVG file converts to: in the temporary folder, named after the
// file and a hash of its full path and its state (FileStateText), so two
// files of one name, or a file changed since, never share a conversion.
QString InkscapePngName(const QString& svgFile);
// Runs Inkscape (its arguments as a list, at 300 dots per inch, the drawing's
// area, at most `timeoutMs`) and checks that the PNG exists and is not
// blank (some pixel not fully transparent). `oldSyntax`: the command line of
// the old versions.
bool RunInkscape(const QString& exe, bool oldSyntax, const QString& svgFile, const QString& pngFile, int timeoutMs,
                 QString* error = nullptr);
