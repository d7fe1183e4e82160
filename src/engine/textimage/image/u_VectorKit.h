#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

// The SVG and PDF kits (librsvg with cairo, poppler) live in a module of
// their own beside the program, loaded the first time a script reads an SVG
// or PDF file: with their thirty-odd libraries they would otherwise take a
// third of every start, THREADS copies included. The test and fuzz programs
// link the same code in. u_VectorReaders.h is the interface the rest of the
// program uses; this is the table between the two, and the module must come
// from the same build.

// The module's file name (CMakeLists.txt builds it under this name).
inline constexpr char kVectorKitFile[] = "plyvane-vectors.so";

// A length the SVG document declares, in its own unit.
enum class TSvgUnit { Pixels, Percent, Inches, Centimetres, Millimetres, Points, Picas, Ems, Exes };
struct TSvgLength {
  double Value = 0;
  TSvgUnit Unit = TSvgUnit::Pixels;
};
// The width and height attributes of the document's root, and its view box.
struct TSvgDeclaredSize {
  bool HasWidth = false, HasHeight = false, HasViewBox = false;
  TSvgLength Width, Height;
  QRectF ViewBox;
};

// What to draw onto a transparent picture of Picture pixels: the document
// fitted to a box of Box pixels, or, with `Part`, the rectangle Source of the
// document (the element ElementId alone where it names one) stretched to the
// box; the box turned clockwise by Angle degrees about its centre, at the
// picture's centre, then mirrored.
struct TSvgDrawing {
  QSize Box;
  QSize Picture;
  double Angle = 0;
  bool MirrorH = false, MirrorV = false;
  bool Part = false;
  QString ElementId;
  QRectF Source;
};

struct TVectorKit {
  // The document's size in pixels (SvgDocumentSize).
  bool (*SvgSize)(const QByteArray& data, QSizeF& size, QString* error);
  // The sizes the document declares. False when it cannot be read.
  bool (*SvgDeclaredSize)(const QByteArray& data, TSvgDeclaredSize& size, QString* error);
  // SvgPartBounds.
  bool (*SvgPartBounds)(const QByteArray& data, const QString& elementId, QRectF& bounds, QString* error);
  // The drawing as premultiplied ARGB32 (the caller divides the alpha out,
  // ToArgb32); the picture's size is checked by the caller.
  bool (*RenderSvg)(const QByteArray& data, const TSvgDrawing& drawing, QImage& out, QString* error);
  // Pages of a PDF file; -1 when it cannot be read. No time limit.
  int (*PdfFilePageCount)(const QString& file);
  // RenderPdfPage without its time limit.
  QImage (*RenderPdfPage)(const QByteArray& data, int page, int dpi, QString* error);
};

// The kit's table: the module's only export, and a weak reference of the
// program's, defined where the kit is linked in.
extern "C" const TVectorKit* PlyvaneVectorKit();
