#include "engine/textimage/image/u_VectorReaders.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

// glib's headers use "signals" as a name; Qt's keyword macros are off (QT_NO_KEYWORDS).
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <poppler-qt6.h>

#include "foundation/u_AppServices.h"
#include "foundation/u_Float.h"
#include "foundation/u_Math.h"
#include "foundation/u_TimeLimit.h"
#include "platform/BitmapTransforms.h"
#include "platform/ImageCodecs.h"

namespace {

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// Owns a librsvg handle.
struct TSvgHandle {
  RsvgHandle* handle = nullptr;
  explicit TSvgHandle(const QByteArray& data, QString* error) {
    GError* failure = nullptr;
    if (data.isEmpty()) {
      SetError(error, QStringLiteral("empty document"));
      return;
    }
    handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(data.constData()), gsize(data.size()), &failure);
    if (!handle) {
      SetError(error, failure ? QString::fromUtf8(failure->message) : QStringLiteral("not an SVG document"));
    }
    if (failure) g_error_free(failure);
  }
  ~TSvgHandle() {
    if (handle) g_object_unref(handle);
  }
  TSvgHandle(const TSvgHandle&) = delete;
  TSvgHandle& operator=(const TSvgHandle&) = delete;
};

bool SizeOf(RsvgHandle* handle, QSizeF& size) {
  gdouble w = 0, h = 0;
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) && w > 0 && h > 0) {
    size = QSizeF(w, h);
    return true;
  }
  gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
  RsvgLength width, height;
  RsvgRectangle viewBox;
  rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
  const double pw = w > 0 ? w : hasViewBox ? viewBox.width : 0;
  const double ph = h > 0 ? h : hasViewBox ? viewBox.height : 0;
  size = QSizeF(pw, ph);
  return std::isfinite(pw) && std::isfinite(ph) && pw > 0 && ph > 0;
}

}  // namespace

bool SvgDocumentSize(const QByteArray& data, QSizeF& size, QString* error) {
  TSvgHandle svg(data, error);
  if (!svg.handle) return false;
  if (SizeOf(svg.handle, size)) return true;
  SetError(error, QStringLiteral("the document has no size"));
  return false;
}

namespace {

// One declared length as a text of the language; empty for none.
QString LengthText(const RsvgLength& length, double viewBoxPixels) {
  const double v = length.length;
  if (!std::isfinite(v) || v <= 0) return QString();
  switch (length.unit) {
    case RSVG_UNIT_PERCENT:
      return viewBoxPixels > 0 && std::isfinite(viewBoxPixels) ? FloatToStrG(viewBoxPixels * v) + QStringLiteral("px")
                                                               : QString();
    case RSVG_UNIT_IN:
      return FloatToStrG(v) + QStringLiteral("in");
    case RSVG_UNIT_CM:
      return FloatToStrG(v) + QStringLiteral("cm");
    case RSVG_UNIT_MM:
      return FloatToStrG(v) + QStringLiteral("mm");
    case RSVG_UNIT_PT:
      return FloatToStrG(v) + QStringLiteral("pt");
    case RSVG_UNIT_PC:
      return FloatToStrG(v * 12) + QStringLiteral("pt");
    case RSVG_UNIT_EM:
      return FloatToStrG(v * 16) + QStringLiteral("px");
    case RSVG_UNIT_EX:
      return FloatToStrG(v * 8) + QStringLiteral("px");
    default:
      return FloatToStrG(v) + QStringLiteral("px");
  }
}

}  // namespace

bool SvgNaturalLengths(const QByteArray& data, const QString& elementId, QString& width, QString& height,
                       QString* error) {
  width.clear();
  height.clear();
  if (!elementId.isEmpty()) {
    QRectF bounds;
    if (!SvgPartBounds(data, elementId, bounds, error)) return false;
    width = FloatToStrG(bounds.width()) + QStringLiteral("px");
    height = FloatToStrG(bounds.height()) + QStringLiteral("px");
    return true;
  }
  TSvgHandle svg(data, error);
  if (!svg.handle) return false;
  gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
  RsvgLength w{}, h{};
  RsvgRectangle viewBox{};
  rsvg_handle_get_intrinsic_dimensions(svg.handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
  const double boxWidth = hasViewBox ? viewBox.width : 0, boxHeight = hasViewBox ? viewBox.height : 0;
  if (hasWidth) width = LengthText(w, boxWidth);
  if (hasHeight) height = LengthText(h, boxHeight);
  if (width.isEmpty() && boxWidth > 0 && std::isfinite(boxWidth)) width = FloatToStrG(boxWidth) + QStringLiteral("px");
  if (height.isEmpty() && boxHeight > 0 && std::isfinite(boxHeight))
    height = FloatToStrG(boxHeight) + QStringLiteral("px");
  if (!width.isEmpty() && !height.isEmpty()) return true;
  SetError(error, QStringLiteral("the document has no size"));
  return false;
}

namespace {

// The element's id as librsvg takes it ("#id"), or null for the document.
QByteArray ElementRef(const QString& id) {
  return id.isEmpty() ? QByteArray() : QByteArray("#") + id.toUtf8();
}

// Draws the document on a transparent picture of the box width x height
// turned by `angle`, then mirrored as the picture shows (as IMAGE mirrors a
// turned picture): `place` sets up the cairo context within the box and
// draws, reporting failures through the GError.
template <typename F>
bool RenderTurned(const QByteArray& data, int width, int height, double angle, bool mirrorH, bool mirrorV, QImage& out,
                  QString* error, F place) {
  out = QImage();
  if (width <= 0 || height <= 0 || !std::isfinite(angle)) {
    SetError(error, QStringLiteral("no area to draw into"));
    return false;
  }
  const TRect turned = RotatedRectBounds(TRect::FromSize(width, height), angle);
  const int tw = std::max(turned.Width(), 1), th = std::max(turned.Height(), 1);
  if (qint64(tw) * th > kMaxVectorPixels) {
    SetError(error, QStringLiteral("the picture would be too large"));
    return false;
  }
  TSvgHandle svg(data, error);
  if (!svg.handle) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tw, th);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    SetError(error, QStringLiteral("no memory for the picture"));
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, tw / 2.0, th / 2.0);
  if (mirrorH || mirrorV) cairo_scale(cr, mirrorH ? -1 : 1, mirrorV ? -1 : 1);
  cairo_rotate(cr, angle * M_PI / 180);
  cairo_translate(cr, -width / 2.0, -height / 2.0);
  GError* failure = nullptr;
  const bool drawn = place(svg.handle, cr, &failure);
  if (failure) {
    SetError(error, QString::fromUtf8(failure->message));
    g_error_free(failure);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  if (drawn) {
    // Cairo's ARGB32 is premultiplied native-endian, as Qt's premultiplied format.
    const QImage view(cairo_image_surface_get_data(surface), tw, th, cairo_image_surface_get_stride(surface),
                      QImage::Format_ARGB32_Premultiplied);
    out = view.convertToFormat(QImage::Format_ARGB32);
  }
  cairo_surface_destroy(surface);
  return drawn;
}

}  // namespace

bool RenderSvg(const QByteArray& data, int width, int height, double angle, QImage& out, QString* error) {
  return RenderTurned(data, width, height, angle, false, false, out, error,
                      [&](RsvgHandle* handle, cairo_t* cr, GError** failure) {
    const RsvgRectangle viewport{0, 0, double(width), double(height)};
    return bool(rsvg_handle_render_document(handle, cr, &viewport, failure));
  });
}

namespace {

// librsvg's ink box of an element is exact for the element's own shapes,
// strokes and mitred corners included, but under a turned or skewed group it
// is the upright box of the turned box, larger than what is drawn. The
// element is drawn over that box on a picture of at most kSide pixels a side
// and each side of the box is moved in to the drawing when it lies more than
// two of those pixels inside; the box of an upright element stays as it is.
QRectF DrawnPartBounds(RsvgHandle* handle, const QByteArray& ref, const RsvgRectangle& viewport, const QRectF& ink) {
  constexpr int kSide = 1024;
  const double scale = kSide / std::max(ink.width(), ink.height());
  if (!std::isfinite(scale) || scale <= 0) return ink;
  const int w = std::clamp(int(std::ceil(ink.width() * scale)), 1, kSide);
  const int h = std::clamp(int(std::ceil(ink.height() * scale)), 1, kSide);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return ink;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, -ink.x(), -ink.y());
  GError* failure = nullptr;
  const bool drawn = rsvg_handle_render_layer(handle, cr, ref.constData(), &viewport, &failure);
  if (failure) g_error_free(failure);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  int left = w, top = h, right = -1, bottom = -1;
  if (drawn) {
    const uchar* bits = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const quint32*>(bits + qsizetype(y) * stride);
      for (int x = 0; x < w; ++x) {
        if ((row[x] >> 24) == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  cairo_surface_destroy(surface);
  if (right < 0) return ink;
  constexpr int kSlack = 2;
  QRectF out = ink;
  if (left > kSlack) out.setLeft(ink.x() + left / scale);
  if (top > kSlack) out.setTop(ink.y() + top / scale);
  if (right < w - 1 - kSlack) out.setRight(ink.x() + (right + 1) / scale);
  if (bottom < h - 1 - kSlack) out.setBottom(ink.y() + (bottom + 1) / scale);
  return out;
}

}  // namespace

bool SvgPartBounds(const QByteArray& data, const QString& elementId, QRectF& bounds, QString* error) {
  TSvgHandle svg(data, error);
  if (!svg.handle) return false;
  QSizeF size;
  if (!SizeOf(svg.handle, size)) {
    SetError(error, QStringLiteral("the document has no size"));
    return false;
  }
  if (elementId.isEmpty()) {
    bounds = QRectF(QPointF(0, 0), size);
    return true;
  }
  const QByteArray ref = ElementRef(elementId);
  if (!rsvg_handle_has_sub(svg.handle, ref.constData())) {
    SetError(error, QStringLiteral("no element of the id <") + elementId + QLatin1Char('>'));
    return false;
  }
  const RsvgRectangle viewport{0, 0, size.width(), size.height()};
  RsvgRectangle ink{}, logical{};
  GError* failure = nullptr;
  const bool found =
      rsvg_handle_get_geometry_for_layer(svg.handle, ref.constData(), &viewport, &ink, &logical, &failure);
  if (failure) {
    SetError(error, QString::fromUtf8(failure->message));
    g_error_free(failure);
  }
  if (!found) return false;
  bounds = QRectF(ink.x, ink.y, ink.width, ink.height);
  if (!(bounds.width() > 0 && bounds.height() > 0) || !std::isfinite(bounds.x()) || !std::isfinite(bounds.y())) {
    SetError(error, QStringLiteral("the element <") + elementId + QStringLiteral("> draws nothing"));
    return false;
  }
  bounds = DrawnPartBounds(svg.handle, ref, viewport, bounds);
  return true;
}

bool RenderSvgPart(const QByteArray& data, const TSvgPart& part, int width, int height, double angle, QImage& out,
                   QString* error) {
  const QRectF& s = part.Source;
  if (!(s.width() > 0 && s.height() > 0)) {
    SetError(error, QStringLiteral("the part has no size"));
    return false;
  }
  return RenderTurned(data, width, height, angle, part.MirrorH, part.MirrorV, out, error,
                      [&](RsvgHandle* handle, cairo_t* cr, GError** failure) {
    QSizeF size;
    if (!SizeOf(handle, size)) return false;
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    cairo_scale(cr, width / s.width(), height / s.height());
    cairo_translate(cr, -s.x(), -s.y());
    const RsvgRectangle viewport{0, 0, size.width(), size.height()};
    if (part.ElementId.isEmpty()) return bool(rsvg_handle_render_document(handle, cr, &viewport, failure));
    const QByteArray ref = ElementRef(part.ElementId);
    return bool(rsvg_handle_render_layer(handle, cr, ref.constData(), &viewport, failure));
  });
}

namespace {

int UntimedPdfPageCount(const QByteArray& data) {
  if (data.isEmpty()) return 0;
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(data);
  if (!doc || doc->isLocked()) return 0;
  return doc->numPages();
}

QImage UntimedRenderPdfPage(const QByteArray& data, int page, int dpi, QString* error) {
  if (data.isEmpty()) {
    SetError(error, QStringLiteral("empty document"));
    return QImage();
  }
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(data);
  if (!doc || doc->isLocked()) {
    SetError(error, QStringLiteral("not a readable PDF document"));
    return QImage();
  }
  if (page < 1 || page > doc->numPages()) {
    SetError(error, QStringLiteral("no page ") + QString::number(page));
    return QImage();
  }
  std::unique_ptr<Poppler::Page> p = doc->page(page - 1);
  if (!p || dpi <= 0) {
    SetError(error, QStringLiteral("no page ") + QString::number(page));
    return QImage();
  }
  const QSizeF points = p->pageSizeF();
  const double w = points.width() * dpi / 72.0, h = points.height() * dpi / 72.0;
  if (!(w >= 1 && h >= 1) || w * h > double(kMaxVectorPixels)) {
    SetError(error, QStringLiteral("the page would be too large at this resolution"));
    return QImage();
  }
  doc->setRenderHint(Poppler::Document::Antialiasing, true);
  doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
  doc->setPaperColor(Qt::white);
  QImage image = p->renderToImage(dpi, dpi);
  if (image.isNull()) {
    SetError(error, QStringLiteral("the page could not be drawn"));
    return image;
  }
  return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

int PdfPageCount(const QByteArray& data) {
  return RunWithTimeLimit(kPdfTimeLimitMs, [data]() { return UntimedPdfPageCount(data); }).value_or(0);
}

QImage RenderPdfPage(const QByteArray& data, int page, int dpi, QString* error) {
  struct TDrawn {
    QImage Image;
    QString Error;
  };
  const std::optional<TDrawn> drawn = RunWithTimeLimit(kPdfTimeLimitMs, [data, page, dpi]() {
    TDrawn d;
    d.Image = UntimedRenderPdfPage(data, page, dpi, &d.Error);
    return d;
  });
  if (!drawn) {
    SetError(error, QStringLiteral("the page was not drawn in time"));
    return QImage();
  }
  if (drawn->Image.isNull()) SetError(error, drawn->Error);
  return drawn->Image;
}

bool ReadVectorFile(const QString& file, QByteArray& data) {
  QFile f(file);
  if (f.size() > kMaxVectorFileBytes || !f.open(QIODevice::ReadOnly)) return false;
  data = f.readAll();
  return true;
}

int FuzzSvgReader(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QSizeF docSize;
  if (SvgDocumentSize(bytes, docSize)) {
    QImage out;
    RenderSvg(bytes, 64, 48, 30, out);
    TSvgPart part;
    part.ElementId = QStringLiteral("a");
    part.MirrorH = true;
    if (SvgPartBounds(bytes, part.ElementId, part.Source)) {
      part.Source.setWidth(part.Source.width() / 2);
      RenderSvgPart(bytes, part, 64, 48, 30, out);
    }
  }
  return 0;
}

int FuzzPdfReader(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  if (PdfPageCount(bytes) > 0) RenderPdfPage(bytes, 1, 18);
  return 0;
}

QString InkscapePngName(const QString& svgFile) {
  const QFileInfo info(svgFile);
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(info.absoluteFilePath().toUtf8());
  hash.addData(QByteArray::number(info.size()));
  hash.addData(QByteArray::number(info.lastModified().toMSecsSinceEpoch()));
  return TempFileName(info.completeBaseName() + QLatin1Char('_') + QString::fromLatin1(hash.result().toHex().left(16)) +
                      QStringLiteral(".png"));
}

bool RunInkscape(const QString& exe, bool oldSyntax, const QString& svgFile, const QString& pngFile, int timeoutMs,
                 QString* error) {
  const QString svg = QFileInfo(svgFile).absoluteFilePath();
  QStringList args;
  if (oldSyntax)
    args << svg << QStringLiteral("-z") << QStringLiteral("--export-dpi=300") << QStringLiteral("--export-area-drawing")
         << QStringLiteral("--export-png=") + pngFile;
  else
    args << QStringLiteral("--export-dpi=300") << QStringLiteral("--export-area-drawing")
         << QStringLiteral("--export-type=png") << QStringLiteral("--export-filename=") + pngFile << svg;
  QFile::remove(pngFile);
  if (ExecuteAndWait(exe, args, timeoutMs) == kExecFailed) {
    SetError(error, QStringLiteral("Inkscape did not run to its end"));
    return false;
  }
  // Inkscape ends without an error on a file it cannot read: the picture decides.
  Bitmap32 picture;
  TPngInfo info;
  if (!QFileInfo::exists(pngFile) || !PngFileToBitmap(picture, pngFile, info) || picture.IsEmpty()) {
    SetError(error, QStringLiteral("Inkscape wrote no picture"));
    return false;
  }
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (qAlpha(picture.Pixel(x, y)) > 0) return true;
  SetError(error, QStringLiteral("Inkscape wrote an empty picture"));
  QFile::remove(pngFile);
  return false;
}
