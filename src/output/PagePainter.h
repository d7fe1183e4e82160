#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <vector>

#include "output/u_PageLayout.h"

class QPainter;
class QPagedPaintDevice;

// Plays the pages of a TPageLayout onto a device: one QPainter pass per
// page, in report units (thousandths of a millimetre) scaled to the device,
// so that a PDF writer, a printer and a page image get the very same page.

// The stored image of card n (a null image leaves the card's place empty).
using TCardImageSource = std::function<QImage(int card)>;
// For painting on other threads: called on the owner's thread, it fetches
// what card n needs (its stored bytes, say) and returns the work that makes
// the image from them, which may run on any thread.
using TCardImageFetch = std::function<std::function<QImage()>(int card)>;

struct TPagePaintOptions {
  // No soft masks (PDF/A-1b has no transparency): transparent card images
  // are laid onto the paper colour first and the watermark is clipped to the
  // pixels it covers.
  bool FlattenTransparency = false;
  // Card images go into a PDF without loss (else as JPEG).
  bool LosslessImages = true;
  // When above 0, a card image with more pixels than its place needs at this
  // many dots per inch is scaled down first (smaller PDF files).
  int ImageDpi = 0;
  // With JPEG images: an opaque card picture is encoded here, straight from
  // its pixels, and drawn as a one-bit stand-in of its size, which
  // PutDeferredJpegs replaces by those bytes in the written file. The file is
  // then the one the writer makes of the pictures themselves, for less work.
  bool DeferredJpegs = false;
};

// The JPEG bytes of a card picture drawn as a stand-in, and its size.
struct TDeferredJpeg {
  QSize Size;
  QByteArray Bytes;
};

// With JPEG stand-ins: the JPEG of card n's picture made before its page is
// painted (empty Bytes when there is none: the picture is then asked of the
// card source). Only for a card whose picture every place draws as the
// stand-in of the picture itself would be (PagePainter::DrawsJpegOf).
using TCardJpegSource = std::function<TDeferredJpeg(int card)>;

class PagePainter {
public:
  PagePainter(const TPageLayout& layout, const TPagePlan& plan, TCardImageSource cards,
              TPageTextSubstitute substitute = {});

  void SetOptions(const TPagePaintOptions& options) { options_ = options; }
  const TPagePaintOptions& Options() const { return options_; }
  const TPageLayout& Layout() const { return layout_; }
  int PageCount() const { return plan_.PageCount(); }
  const TPagePlan& Plan() const { return plan_; }
  const TPageTextSubstitute& TextSubstitute() const { return substitute_; }
  void SetCardSource(TCardImageSource cards) { cards_ = std::move(cards); }
  void SetCardJpegSource(TCardJpegSource jpegs) { jpegs_ = std::move(jpegs); }
  void SetTextSubstitute(TPageTextSubstitute substitute) { substitute_ = std::move(substitute); }
  // Without a fetch the pages are painted on the caller's thread only.
  void SetCardFetch(TCardImageFetch fetch) { fetch_ = std::move(fetch); }
  const TCardImageFetch& CardFetch() const { return fetch_; }

  // Paints page `page` (1-based) with a painter whose user space is report
  // units with the paper's top left corner at the origin.
  void PaintPage(QPainter& painter, int page);

  // The page as an opaque image at `dpi`; a null image when the page would
  // not fit in memory.
  QImage RenderPage(int page, int dpi);

  // Every page onto a PDF writer or a printer, paper corner as the origin
  // (a printer's unprintable margin is taken into account). Sets the
  // device's page layout; false with a message when painting cannot start.
  bool PaintPages(QPagedPaintDevice& device, QString* error = nullptr);
  // The same for pages first..last (1-based) only.
  bool PaintPageRange(QPagedPaintDevice& device, int first, int last, QString* error = nullptr);

  // The pictures drawn as stand-ins since the last call (DeferredJpegs), in
  // the order the writer first met them.
  std::vector<TDeferredJpeg> TakeDeferredJpegs();

  // Each card whose every place on the pages takes its picture whole
  // (nothing cut off), with the largest picture those places draw as it is
  // (not scaled down for ImageDpi). Cards with a place that cuts off part of
  // the picture are left out.
  QHash<int, QSize> LargestWholePictures() const;
  // Whether `picture`, on places that draw it whole, would be drawn as the
  // stand-in of its own JPEG bytes (EncodeCardJpeg): its JPEG may then be
  // made before its page and handed over by a TCardJpegSource.
  bool DrawsJpegOf(const QImage& picture, QSize largestWhole) const;
  // The JPEG of a picture for DrawsJpegOf; empty when it cannot be made.
  static QByteArray EncodeCardJpeg(const QImage& picture);

 private:
  void DrawCard(QPainter& painter, const TPageCommand& c, int page);
  void DrawText(QPainter& painter, const TPageCommand& c);
  void DrawWatermark(QPainter& painter, const TPageCommand& c);
  const QImage& Watermark(const QString& file);
  // The stand-in drawn for `image`, or a null image when the writer is to
  // encode the picture itself.
  QImage JpegStandIn(const QImage& image);
  // A one-bit stand-in of the JPEG's size, the JPEG kept for the writer's file.
  QImage StandInFor(TDeferredJpeg jpeg);
  // The pixels a place needs at ImageDpi.
  QSize PlacePixels(const QRectF& place) const;

  TPageLayout layout_;
  TPagePlan plan_;
  TCardImageSource cards_;
  TCardJpegSource jpegs_;
  TPageTextSubstitute substitute_;
  TCardImageFetch fetch_;
  TPagePaintOptions options_;
  QHash<QString, QImage> watermarks_;
  std::vector<TDeferredJpeg> deferred_;
  // By the picture's cache key: a picture drawn again is the same image to
  // the writer, which then writes it once.
  QHash<qint64, QImage> standIns_;
  QHash<int, QImage> cardStandIns_;  // by card, of the JPEGs made before the page
  QList<QByteArray> standInPixels_;  // black, for the stand-ins of this size or less
};

// The device page layout of the sheet: its size to the micrometre, no
// margins, landscape when wider than high.
QPageLayout DevicePageLayout(const TPageLayout& layout);
