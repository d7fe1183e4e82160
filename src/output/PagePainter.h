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

private:
  void DrawCard(QPainter& painter, const TPageCommand& c, int page);
  void DrawText(QPainter& painter, const TPageCommand& c);
  void DrawWatermark(QPainter& painter, const TPageCommand& c);
  const QImage& Watermark(const QString& file);
  // The stand-in drawn for `image`, or a null image when the writer is to
  // encode the picture itself.
  QImage JpegStandIn(const QImage& image);

  TPageLayout layout_;
  TPagePlan plan_;
  TCardImageSource cards_;
  TPageTextSubstitute substitute_;
  TCardImageFetch fetch_;
  TPagePaintOptions options_;
  QHash<QString, QImage> watermarks_;
  std::vector<TDeferredJpeg> deferred_;
  // By the picture's cache key: a picture drawn again is the same image to
  // the writer, which then writes it once.
  QHash<qint64, QImage> standIns_;
  QList<QByteArray> standInPixels_;  // black, for the stand-ins of this size or less
};

// The device page layout of the sheet: its size to the micrometre, no
// margins, landscape when wider than high.
QPageLayout DevicePageLayout(const TPageLayout& layout);
