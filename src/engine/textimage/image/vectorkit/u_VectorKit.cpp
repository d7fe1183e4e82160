// The SVG and PDF kits behind u_VectorReaders: built as the module
// plyvane-vectors.so, and linked into the test and fuzz programs.

#include "engine/textimage/image/u_VectorKit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/textimage/image/u_VectorReaders.h"

// glib's headers use "signals" as a name; Qt's keyword macros are off (QT_NO_KEYWORDS).
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <poppler-qt6.h>

namespace {

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// Owns a librsvg handle.
struct TSvgHandle {
  // Null after construction means the load failed and the reason is already in `error`; the
  // callers test it before anything else.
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
    // The message was copied into a QString above, so the GError can be released here whether or
    // not a handle came back.
    if (failure) g_error_free(failure);
  }
  ~TSvgHandle() {
    if (handle) g_object_unref(handle);
  }
  // A copy would release the same handle a second time.
  TSvgHandle(const TSvgHandle&) = delete;
  TSvgHandle& operator=(const TSvgHandle&) = delete;
};

bool SizeOf(RsvgHandle* handle, QSizeF& size) {
  gdouble w = 0, h = 0;
  // The direct answer in pixels serves documents whose width and height are both usable. Otherwise
  // a side without a value is taken from the view box below.
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) && w > 0 && h > 0) {
    size = QSizeF(w, h);
    return true;
  }
  gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
  RsvgLength width, height;
  RsvgRectangle viewBox;
  rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
  // Each side is chosen separately: with both sides in percent and a view box of 200 x 100 the
  // size is 200 x 100. Without a view box the missing side becomes 0 and the test at the end
  // refuses it.
  const double pw = w > 0 ? w : hasViewBox ? viewBox.width : 0;
  const double ph = h > 0 ? h : hasViewBox ? viewBox.height : 0;
  size = QSizeF(pw, ph);
  return std::isfinite(pw) && std::isfinite(ph) && pw > 0 && ph > 0;
}

bool KitSvgSize(const QByteArray& data, QSizeF& size, QString* error) {
  TSvgHandle svg(data, error);
  if (!svg.handle) return false;
  if (SizeOf(svg.handle, size)) return true;
  SetError(error, QStringLiteral("the document has no size"));
  return false;
}

TSvgLength LengthOf(const RsvgLength& length) {
  TSvgLength out;
  // The number is passed on unchanged, so a percentage stays a fraction (50% is 0.5), as
  // LengthText expects.
  out.Value = length.length;
  switch (length.unit) {
    case RSVG_UNIT_PERCENT:
      out.Unit = TSvgUnit::Percent;
      break;
    case RSVG_UNIT_IN:
      out.Unit = TSvgUnit::Inches;
      break;
    case RSVG_UNIT_CM:
      out.Unit = TSvgUnit::Centimetres;
      break;
    case RSVG_UNIT_MM:
      out.Unit = TSvgUnit::Millimetres;
      break;
    case RSVG_UNIT_PT:
      out.Unit = TSvgUnit::Points;
      break;
    case RSVG_UNIT_PC:
      out.Unit = TSvgUnit::Picas;
      break;
    case RSVG_UNIT_EM:
      out.Unit = TSvgUnit::Ems;
      break;
    case RSVG_UNIT_EX:
      out.Unit = TSvgUnit::Exes;
      break;
    // Pixels and any unit not listed above end here, with the number taken as pixels.
    default:
      out.Unit = TSvgUnit::Pixels;
  }
  return out;
}

bool KitSvgDeclaredSize(const QByteArray& data, TSvgDeclaredSize& size, QString* error) {
  TSvgHandle svg(data, error);
  if (!svg.handle) return false;
  gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
  // Zeroed because LengthOf reads both lengths below even when the document declares none; the Has
  // flags tell the caller which ones count.
  RsvgLength w{}, h{};
  RsvgRectangle viewBox{};
  rsvg_handle_get_intrinsic_dimensions(svg.handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
  size.HasWidth = hasWidth;
  size.HasHeight = hasHeight;
  size.HasViewBox = hasViewBox;
  size.Width = LengthOf(w);
  size.Height = LengthOf(h);
  size.ViewBox = hasViewBox ? QRectF(viewBox.x, viewBox.y, viewBox.width, viewBox.height) : QRectF();
  return true;
}

// The element's id as librsvg takes it ("#id"), or null for the document.
QByteArray ElementRef(const QString& id) {
  return id.isEmpty() ? QByteArray() : QByteArray("#") + id.toUtf8();
}

// Draws the document or its part within the context's box.
bool Place(RsvgHandle* handle, cairo_t* cr, const TSvgDrawing& d, GError** failure) {
  // The context arrives with its origin at the box's top left corner, already turned and mirrored,
  // so everything here is in plain box pixels.
  const int width = d.Box.width(), height = d.Box.height();
  if (!d.Part) {
    const RsvgRectangle viewport{0, 0, double(width), double(height)};
    return bool(rsvg_handle_render_document(handle, cr, &viewport, failure));
  }
  const QRectF& s = d.Source;
  QSizeF size;
  // The part is drawn through a viewport of the document's own size, which puts Source in the same
  // pixels that KitSvgPartBounds reports.
  if (!SizeOf(handle, size)) return false;
  // The clip is set before the scale, while units are still box pixels. Without it the rest of the
  // document would show in the corners that a turned box leaves free.
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_clip(cr);
  // A point is moved first and scaled second, the reverse of the calls. With Source at (50, 20),
  // 100 x 40 in size, and a box of 200 x 200, the point (150, 60) moves to (100, 40) and then
  // scales by 2 and 5 to (200, 200), the box's far corner.
  cairo_scale(cr, width / s.width(), height / s.height());
  cairo_translate(cr, -s.x(), -s.y());
  const RsvgRectangle viewport{0, 0, size.width(), size.height()};
  if (d.ElementId.isEmpty()) return bool(rsvg_handle_render_document(handle, cr, &viewport, failure));
  const QByteArray ref = ElementRef(d.ElementId);
  // Drawing the element as a layer keeps it at its place in the document, so the same move and
  // scale fit it as fit the whole document.
  return bool(rsvg_handle_render_layer(handle, cr, ref.constData(), &viewport, failure));
}

bool KitRenderSvg(const QByteArray& data, const TSvgDrawing& d, QImage& out, QString* error) {
  out = QImage();
  TSvgHandle svg(data, error);
  if (!svg.handle) return false;
  const int tw = d.Picture.width(), th = d.Picture.height();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tw, th);
  // Cairo returns a surface object even on failure, so the status is tested instead of the
  // pointer, and the failed surface is still destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    SetError(error, QStringLiteral("no memory for the picture"));
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  // The transformations act on the drawing from the last call to the first: box centre to the
  // origin, turn, mirror, then out to the picture's centre. For a box of 100 x 50 turned by 90
  // degrees in a picture of 50 x 100, the box's top left corner goes to (-50, -25), (25, -50) and
  // (50, 0), the picture's top right.
  cairo_translate(cr, tw / 2.0, th / 2.0);
  // The mirror must be set before the rotation so that it acts on the turned box. In the other
  // order a single mirror would make the turn appear to run the opposite way.
  if (d.MirrorH || d.MirrorV) cairo_scale(cr, d.MirrorH ? -1 : 1, d.MirrorV ? -1 : 1);
  cairo_rotate(cr, d.Angle * M_PI / 180);
  cairo_translate(cr, -d.Box.width() / 2.0, -d.Box.height() / 2.0);
  GError* failure = nullptr;
  const bool drawn = Place(svg.handle, cr, d, &failure);
  if (failure) {
    SetError(error, QString::fromUtf8(failure->message));
    g_error_free(failure);
  }
  cairo_destroy(cr);
  // Pending drawing must reach the memory before the pixels are read directly.
  cairo_surface_flush(surface);
  if (drawn) {
    // Cairo's ARGB32 is premultiplied native-endian, as Qt's premultiplied format.
    const QImage view(cairo_image_surface_get_data(surface), tw, th, cairo_image_surface_get_stride(surface),
                      QImage::Format_ARGB32_Premultiplied);
    // The view only borrows the surface's memory, so a deep copy has to be made before the surface
    // is destroyed below.
    out = view.copy();
  }
  cairo_surface_destroy(surface);
  return drawn;
}

// librsvg's ink box of an element is exact for the element's own shapes,
// strokes and mitred corners included, but under a turned or skewed group it
// is the upright box of the turned box, larger than what is drawn. The
// element is drawn over that box on a picture of at most kSide pixels a side
// and each side of the box is moved in to the drawing when it lies more than
// two of those pixels inside; the box of an upright element stays as it is.
QRectF DrawnPartBounds(RsvgHandle* handle, const QByteArray& ref, const RsvgRectangle& viewport, const QRectF& ink) {
  constexpr int kSide = 1024;
  // The longer side fills the 1024 pixels: an ink box of 200 x 50 gets the scale 5.12 and a
  // picture of 1024 x 256.
  const double scale = kSide / std::max(ink.width(), ink.height());
  if (!std::isfinite(scale) || scale <= 0) return ink;
  // Rounding up keeps the partly covered last pixel, and the clamp keeps a very thin element at
  // one pixel and rounding errors within kSide.
  const int w = std::clamp(int(std::ceil(ink.width() * scale)), 1, kSide);
  const int h = std::clamp(int(std::ceil(ink.height() * scale)), 1, kSide);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return ink;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  // The ink box's top left corner becomes pixel (0, 0), so a pixel index divided by the scale is a
  // distance from that corner.
  cairo_translate(cr, -ink.x(), -ink.y());
  GError* failure = nullptr;
  const bool drawn = rsvg_handle_render_layer(handle, cr, ref.constData(), &viewport, &failure);
  if (failure) g_error_free(failure);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  // These start as an empty range. If the drawing fails or leaves no pixel, `right` stays at -1
  // and the ink box is returned unchanged.
  int left = w, top = h, right = -1, bottom = -1;
  if (drawn) {
    const uchar* bits = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const quint32*>(bits + qsizetype(y) * stride);
      for (int x = 0; x < w; ++x) {
        // The top byte of the native-endian pixel is its alpha; even a faint antialiased edge
        // counts as drawn.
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
  // With the scale 5.12, a first drawn column of 2 leaves the side alone, while 3 moves it in by
  // about 0.59 document pixels. setLeft and setTop keep the opposite sides where they are.
  if (left > kSlack) out.setLeft(ink.x() + left / scale);
  if (top > kSlack) out.setTop(ink.y() + top / scale);
  // One is added because the box ends at the far edge of the last drawn pixel: at 1024 pixels and
  // a scale of 5.12, a last column of 1000 puts the side 1001 / 5.12, about 195.5, from the ink
  // box's left.
  if (right < w - 1 - kSlack) out.setRight(ink.x() + (right + 1) / scale);
  if (bottom < h - 1 - kSlack) out.setBottom(ink.y() + (bottom + 1) / scale);
  return out;
}

bool KitSvgPartBounds(const QByteArray& data, const QString& elementId, QRectF& bounds, QString* error) {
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
  // Asked first so that an unknown id gets a message naming it.
  if (!rsvg_handle_has_sub(svg.handle, ref.constData())) {
    SetError(error, QStringLiteral("no element of the id <") + elementId + QLatin1Char('>'));
    return false;
  }
  // This is the viewport that Place uses too, so the bounds found here can be handed back as a
  // drawing's Source.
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
  // The negation also catches NaN sides. An element without ink is refused here, before
  // DrawnPartBounds divides by its longer side.
  if (!(bounds.width() > 0 && bounds.height() > 0) || !std::isfinite(bounds.x()) || !std::isfinite(bounds.y())) {
    SetError(error, QStringLiteral("the element <") + elementId + QStringLiteral("> draws nothing"));
    return false;
  }
  bounds = DrawnPartBounds(svg.handle, ref, viewport, bounds);
  return true;
}

// -1 for a file the kit cannot read.
int KitPdfFilePageCount(const QString& file) {
  const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(file);
  // A document locked by a password counts as unreadable, since its pages could not be drawn
  // either.
  return doc && !doc->isLocked() ? doc->numPages() : -1;
}

QImage KitRenderPdfPage(const QByteArray& data, int page, int dpi, QString* error) {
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
  if (dpi <= 0) {
    SetError(error, QStringLiteral("the resolution ") + QString::number(dpi) + QStringLiteral(" DPI is not above 0"));
    return QImage();
  }
  // Callers count pages from 1 and Poppler from 0.
  std::unique_ptr<Poppler::Page> p = doc->page(page - 1);
  if (!p) {
    SetError(error, QStringLiteral("no page ") + QString::number(page));
    return QImage();
  }
  const QSizeF points = p->pageSizeF();
  // A point is 1/72 inch: a page of 612 x 792 points at 300 DPI comes to 2550 x 3300 pixels.
  const double w = points.width() * dpi / 72.0, h = points.height() * dpi / 72.0;
  // Tested before drawing, so an oversized page is never allocated, and in doubles, so the product
  // cannot overflow. A page under one pixel on a side, or with a NaN size, is refused with the
  // same message.
  if (!(w >= 1 && h >= 1) || w * h > double(kMaxVectorPixels)) {
    SetError(error, QStringLiteral("the page would be too large at this resolution"));
    return QImage();
  }
  // The hints and the paper colour belong to the document and must be set before the page is
  // rendered.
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

// The entries are matched to the members of TVectorKit by position, so a change in the order there
// has to be made here too.
constexpr TVectorKit kKit{KitSvgSize,   KitSvgDeclaredSize,  KitSvgPartBounds,
                          KitRenderSvg, KitPdfFilePageCount, KitRenderPdfPage};

}  // namespace

// C linkage keeps the plain name that dlsym looks up, and the default visibility keeps it exported
// when the module hides its other symbols.
extern "C" __attribute__((visibility("default"))) const TVectorKit* PlyvaneVectorKit() {
  // The PDF library would write what it finds wrong in a file to standard
  // error, without the file's name: the build says it, naming the file.
  static const bool quiet = (Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant()), true);
  (void)quiet;
  // The table is static, so the pointer stays good for as long as the module is loaded and the
  // caller has nothing to free.
  return &kKit;
}
