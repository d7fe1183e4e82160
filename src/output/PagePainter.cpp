#include "PagePainter.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "foundation/u_Limits.h"
#include "foundation/u_Math.h"
#include "platform/Bitmap32.h"
#include "platform/ImageCodecs.h"
#include "platform/JpegEncoder.h"

namespace {

// A page image beyond the pixels or the side of the largest bitmap (an A3
// poster at 600 dpi with room to spare) is refused rather than allocated.
constexpr qint64 kMaxPagePixels = MaxBitmapPixels;
// The watermark's clip region in flattened output is built from at most
// this many mask pixels along each side.
constexpr int kMaxMaskSide = 1024;

QPen MakePen(const TPageCommand& c) {
  QPen pen(ToQColor(c.Color));
  // Weight 0 asks for the thinnest line the device can draw.
  pen.setWidthF(c.Weight > 0 ? c.Weight : 0);
  pen.setCosmetic(c.Weight <= 0);
  pen.setCapStyle(Qt::FlatCap);
  switch (c.Pen) {
    case TPagePenStyle::Dot: pen.setStyle(Qt::DotLine); break;
    case TPagePenStyle::Dash: pen.setStyle(Qt::DashLine); break;
    case TPagePenStyle::DashDot: pen.setStyle(Qt::DashDotLine); break;
    case TPagePenStyle::DashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    case TPagePenStyle::Solid: pen.setStyle(Qt::SolidLine); break;
  }
  return pen;
}

// The JPEG quality of Qt's PDF writer.
constexpr int kPdfJpegQuality = 94;

// A 32-bit picture without a transparent pixel, whose JPEG the direct
// encoder makes as the PDF writer's own (which needs Qt's JPEG writer).
bool IsOpaqueRgb32(const QImage& image) {
  static const bool writerEncodesJpeg = QImageWriter::supportedImageFormats().contains("jpeg");
  if (!writerEncodesJpeg) return false;
  if (image.format() == QImage::Format_RGB32) return true;
  if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied) return false;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(line[x]) != 255) return false;
  }
  return true;
}

// The image laid onto an opaque background, for outputs without
// transparency.
QImage Flattened(const QImage& image, TColor background) {
  QImage flat(image.size(), QImage::Format_RGB32);
  flat.setDotsPerMeterX(image.dotsPerMeterX());
  flat.setDotsPerMeterY(image.dotsPerMeterY());
  flat.fill(ToQColor(background));
  QPainter p(&flat);
  p.drawImage(0, 0, image);
  return flat;
}

// The pixels of the image that are not fully transparent, as a region in
// the image's pixel coordinates scaled by `scale` (runs of each row).
QRegion OpaqueRegion(const QImage& image, double& scale) {
  QImage mask = image;
  const int side = std::max(image.width(), image.height());
  scale = 1;
  if (side > kMaxMaskSide) {
    mask = image.scaled(image.size() * kMaxMaskSide / side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    scale = double(image.width()) / std::max(1, mask.width());
  }
  mask = ToArgb32(mask);
  QList<QRect> rects;
  for (int y = 0; y < mask.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    for (int x = 0; x < mask.width();) {
      if (qAlpha(line[x]) == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < mask.width() && qAlpha(line[x]) != 0) ++x;
      rects.append(QRect(start, y, x - start, 1));
    }
  }
  QRegion region;
  region.setRects(rects.constData(), int(rects.size()));
  return region;
}

}  // namespace

QPageLayout DevicePageLayout(const TPageLayout& layout) {
  const double w = layout.PaperWidth() / 1000.0, h = layout.PaperHeight() / 1000.0;
  const bool landscape = w > h;
  const QPageSize size(QSizeF(landscape ? h : w, landscape ? w : h), QPageSize::Millimeter, QString(),
                       QPageSize::ExactMatch);
  return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

PagePainter::PagePainter(const TPageLayout& layout, const TPagePlan& plan, TCardImageSource cards,
                         TPageTextSubstitute substitute)
    : layout_(layout), plan_(plan), cards_(std::move(cards)), substitute_(std::move(substitute)) {}

void PagePainter::PaintPage(QPainter& painter, int page) {
  layout_.VisitPageCommands(plan_, page, substitute_, [&](const TPageCommand& c) {
    switch (c.Kind) {
      case TPageCmdKind::Fill:
        painter.fillRect(c.Rect, ToQColor(c.Color));
        break;
      case TPageCmdKind::Line:
        painter.setPen(MakePen(c));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(c.From, c.To);
        break;
      case TPageCmdKind::Rectangle:
      case TPageCmdKind::Ellipse:
        painter.setPen(MakePen(c));
        painter.setBrush(c.Filled ? QBrush(ToQColor(c.Color)) : QBrush(Qt::NoBrush));
        if (c.Kind == TPageCmdKind::Rectangle)
          painter.drawRect(c.Rect);
        else
          painter.drawEllipse(c.Rect);
        break;
      case TPageCmdKind::Card:
        DrawCard(painter, c, page);
        break;
      case TPageCmdKind::Text:
        DrawText(painter, c);
        break;
      case TPageCmdKind::Watermark:
        DrawWatermark(painter, c);
        break;
    }
  });
}

void PagePainter::DrawCard(QPainter& painter, const TPageCommand& c, int page) {
  // A card of a sheet layout turned or flipped about its centre; angles turn
  // counter-clockwise and Qt's y axis points down.
  struct TTurnGuard {
    QPainter* Painter = nullptr;
    ~TTurnGuard() {
      if (Painter) Painter->restore();
    }
  } guard;
  if (c.Angle != 0 || c.FlipH || c.FlipV) {
    guard.Painter = &painter;
    painter.save();
    const QPointF centre = c.Rect.center();
    painter.translate(centre);
    painter.rotate(-c.Angle);
    painter.scale(c.FlipH ? -1 : 1, c.FlipV ? -1 : 1);
    painter.translate(-centre);
  }
  // A JPEG made before the page is drawn as the picture's own stand-in.
  if (jpegs_ && c.Source.isEmpty() && options_.DeferredJpegs && !options_.LosslessImages) {
    TDeferredJpeg jpeg = jpegs_(c.Card);
    if (!jpeg.Bytes.isEmpty()) {
      auto known = cardStandIns_.constFind(c.Card);
      if (known == cardStandIns_.constEnd()) known = cardStandIns_.insert(c.Card, StandInFor(std::move(jpeg)));
      if (known->isNull()) return;
      painter.setRenderHint(QPainter::LosslessImageRendering, false);
      painter.drawImage(c.Rect, *known);
      return;
    }
  }
  if (!cards_) return;
  QImage image = cards_(c.Card);
  if (image.isNull()) return;
  if (!c.Source.isEmpty()) {
    const QRect part(Round(c.Source.x() * image.width()), Round(c.Source.y() * image.height()),
                     Round(c.Source.width() * image.width()), Round(c.Source.height() * image.height()));
    image = image.copy(part);
  }
  if (options_.ImageDpi > 0) {
    const QSize needed = PlacePixels(c.Rect);
    if (image.width() > needed.width() || image.height() > needed.height())
      image = image.scaled(needed, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  if (options_.FlattenTransparency && image.hasAlphaChannel())
    image = Flattened(image, layout_.PaperColorOfPage(page, PageCount()));
  painter.setRenderHint(QPainter::LosslessImageRendering, options_.LosslessImages);
  const QImage standIn = options_.DeferredJpegs && !options_.LosslessImages ? JpegStandIn(image) : QImage();
  painter.drawImage(c.Rect, standIn.isNull() ? image : standIn);
}

QSize PagePainter::PlacePixels(const QRectF& place) const {
  return QSize(std::max(1, Round(place.width() / kReportUnitsPerInch * options_.ImageDpi)),
               std::max(1, Round(place.height() / kReportUnitsPerInch * options_.ImageDpi)));
}

QHash<int, QSize> PagePainter::LargestWholePictures() const {
  QHash<int, QSize> largest;
  QSet<int> cut;
  constexpr int kAnySize = std::numeric_limits<int>::max();
  for (int page = 1; page <= PageCount(); ++page)
    layout_.VisitPageCommands(plan_, page, substitute_, [&](const TPageCommand& c) {
      if (c.Kind != TPageCmdKind::Card || cut.contains(c.Card)) return;
      if (!c.Source.isEmpty()) {
        cut.insert(c.Card);
        largest.remove(c.Card);
        return;
      }
      const QSize place = options_.ImageDpi > 0 ? PlacePixels(c.Rect) : QSize(kAnySize, kAnySize);
      const auto known = largest.constFind(c.Card);
      largest.insert(c.Card, known == largest.constEnd() ? place : known->boundedTo(place));
    });
  return largest;
}

bool PagePainter::DrawsJpegOf(const QImage& picture, QSize largestWhole) const {
  return options_.DeferredJpegs && !options_.LosslessImages && !options_.FlattenTransparency &&
         picture.width() <= largestWhole.width() && picture.height() <= largestWhole.height() && IsOpaqueRgb32(picture);
}

QByteArray PagePainter::EncodeCardJpeg(const QImage& picture) {
  return EncodeRgb32Jpeg(picture, kPdfJpegQuality);
}

QImage PagePainter::JpegStandIn(const QImage& image) {
  const auto known = standIns_.constFind(image.cacheKey());
  if (known != standIns_.constEnd()) return *known;
  // The writer adds a mask for a picture with transparent pixels; those
  // pictures and the formats it converts first stay its own.
  if (!IsOpaqueRgb32(image)) return QImage();
  QByteArray bytes = EncodeCardJpeg(image);
  if (bytes.isEmpty()) return QImage();
  const QImage standIn = StandInFor(TDeferredJpeg{image.size(), std::move(bytes)});
  if (!standIn.isNull()) standIns_.insert(image.cacheKey(), standIn);
  return standIn;
}

QImage PagePainter::StandInFor(TDeferredJpeg jpeg) {
  // Black and white: the writer keeps it as one bit a pixel, one object like
  // the picture's, drawn with the same commands. The stand-ins share their
  // black pixels, each an image of its own to the writer.
  const QSize size = jpeg.Size;
  const qsizetype bytesPerLine = (qsizetype(size.width()) + 31) / 32 * 4;
  const qsizetype pixelBytes = bytesPerLine * size.height();
  if (standInPixels_.isEmpty() || standInPixels_.back().size() < pixelBytes)
    standInPixels_.append(QByteArray(pixelBytes, '\0'));
  QImage standIn(reinterpret_cast<const uchar*>(standInPixels_.back().constData()), size.width(), size.height(),
                 bytesPerLine, QImage::Format_Mono);
  if (standIn.isNull()) return QImage();
  standIn.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  deferred_.push_back(std::move(jpeg));
  return standIn;
}

std::vector<TDeferredJpeg> PagePainter::TakeDeferredJpegs() {
  standIns_.clear();
  cardStandIns_.clear();
  standInPixels_.clear();
  return std::exchange(deferred_, {});
}

void PagePainter::DrawText(QPainter& painter, const TPageCommand& c) {
  QFont font(c.FontName);
  // Points to report units: the painter's user space is report units.
  font.setPixelSize(std::max(1, Round(c.FontSize * kReportUnitsPerInch / 72.0)));
  font.setBold(c.FontStyle & 1);
  font.setItalic(c.FontStyle & 2);
  font.setUnderline(c.FontStyle & 4);
  font.setStrikeOut(c.FontStyle & 8);
  painter.save();
  painter.setClipRect(c.Rect, Qt::IntersectClip);
  if (c.Angle != 0) {
    // Angles turn counter-clockwise; Qt's y axis points down.
    const QPointF centre = c.Rect.center();
    painter.translate(centre);
    painter.rotate(-c.Angle);
    painter.translate(-centre);
  }
  painter.setFont(font);
  painter.setPen(ToQColor(c.Color));
  painter.drawText(c.Rect, c.Align | Qt::TextSingleLine | Qt::TextDontClip, c.Text);
  painter.restore();
}

// A picture drawn "transparently": its own alpha, or for a picture without
// one the colour of its bottom left pixel left out.
const QImage& PagePainter::Watermark(const QString& file) {
  auto it = watermarks_.find(file);
  if (it != watermarks_.end()) return *it;
  QImage image;
  if (QFileInfo(file).isFile() && ImageSizeRefusal(file).isEmpty()) {
    QImageReader reader(file);
    image = reader.read();
  }
  if (!image.isNull() && !image.hasAlphaChannel()) {
    image = ToArgb32(image);
    const QRgb key = image.pixel(0, image.height() - 1) | 0xFF000000u;
    for (int y = 0; y < image.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if ((line[x] | 0xFF000000u) == key) line[x] = 0;
    }
  }
  return *watermarks_.insert(file, image);
}

void PagePainter::DrawWatermark(QPainter& painter, const TPageCommand& c) {
  const QImage& image = Watermark(c.Text);
  if (image.isNull()) return;
  QRectF target = c.Rect;
  if (c.KeepAspect) {
    const QSizeF size = QSizeF(image.size()).scaled(c.Rect.size(), Qt::KeepAspectRatio);
    target = QRectF(QPointF(), size);
    target.moveCenter(c.Rect.center());
  }
  painter.setRenderHint(QPainter::LosslessImageRendering, options_.LosslessImages);
  if (!options_.FlattenTransparency) {
    painter.drawImage(target, image);
    return;
  }
  // Without transparency: the opaque pixels only, through a clip region in
  // the picture's own pixel coordinates.
  double scale = 1;
  const QRegion region = OpaqueRegion(image, scale);
  if (region.isEmpty()) return;
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / image.width(), target.height() / image.height());
  painter.scale(scale, scale);
  painter.setClipRegion(region, Qt::IntersectClip);
  painter.scale(1 / scale, 1 / scale);
  painter.drawImage(QRectF(0, 0, image.width(), image.height()), Flattened(image, clWhite));
  painter.restore();
}

QImage PagePainter::RenderPage(int page, int dpi) {
  if (dpi <= 0) return QImage();
  const double w = std::ceil(layout_.PaperWidth() / kReportUnitsPerInch * dpi - 1e-6);
  const double h = std::ceil(layout_.PaperHeight() / kReportUnitsPerInch * dpi - 1e-6);
  if (!(w >= 1 && h >= 1) || w > MaxBitmapSide || h > MaxBitmapSide || w * h > double(kMaxPagePixels))
    return QImage();
  QImage image(int(w), int(h), QImage::Format_RGB32);
  if (image.isNull()) return image;
  const int dpm = Round(dpi / 0.0254);
  image.setDotsPerMeterX(dpm);
  image.setDotsPerMeterY(dpm);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.scale(dpi / kReportUnitsPerInch, dpi / kReportUnitsPerInch);
  PaintPage(painter, page);
  return image;
}

bool PagePainter::PaintPages(QPagedPaintDevice& device, QString* error) {
  return PaintPageRange(device, 1, PageCount(), error);
}

bool PagePainter::PaintPageRange(QPagedPaintDevice& device, int first, int last, QString* error) {
  device.setPageLayout(DevicePageLayout(layout_));
  // Printers may keep a margin they cannot print on and put the painter's
  // origin at its corner; the pages are laid out from the paper's corner.
  const QPageLayout actual = device.pageLayout();
  const QPointF origin = actual.mode() == QPageLayout::FullPageMode
                             ? QPointF()
                             : actual.paintRect(QPageLayout::Point).topLeft() * (kReportUnitsPerInch / 72.0);
  QPainter painter;
  if (!painter.begin(&device)) {
    if (error) *error = QStringLiteral("The page device could not be opened");
    return false;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int page = std::max(first, 1); page <= std::min(last, PageCount()); ++page) {
    if (page > std::max(first, 1) && !device.newPage()) {
      if (error) *error = QStringLiteral("The page device refused a new page");
      painter.end();
      return false;
    }
    painter.save();
    painter.scale(device.logicalDpiX() / kReportUnitsPerInch, device.logicalDpiY() / kReportUnitsPerInch);
    painter.translate(-origin);
    PaintPage(painter, page);
    painter.restore();
  }
  return painter.end();
}
