#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <memory>

// An HTML page laid out and painted off screen by the internal engine
// (litehtml with a QPainter container and a stylesheet of our own). Lengths
// of the document are CSS pixels; the zoom turns them into device pixels, so
// a page laid out at zoom 3.125 draws as a browser at 300 dpi would. The
// page is laid out in device pixels (every length of the markup in CSS
// pixels taken times the zoom), as browsers lay out a page at a device
// scale, so that its fonts, lines and borders take whole device pixels.
//
// The markup is held to the bounds below before the library reads it.
// Pictures are read from local files only (relative names against the base
// folder), through a size budget; nothing is fetched from the network and no
// outside stylesheet is read.
class HtmlPage {
 public:
  // The largest document text accepted, in characters, and the deepest
  // nesting of elements; a document past either is refused (IsValid false).
  static constexpr int kMaxDocumentChars = 4 * 1024 * 1024;
  static constexpr int kMaxNesting = 512;
  // Tables, floats and shrink-to-fit boxes are laid out more than once per
  // layout, so their nesting multiplies the work: it is held lower.
  static constexpr int kMaxCostlyNesting = 8;
  // A table is laid out as a grid of its rows by its widest row, every cell
  // of it held in memory and visited by each layout pass: the grids of a
  // document together hold at most this many cells (a few seconds of
  // layout).
  static constexpr qint64 kMaxTableCells = 250000;
  // The spans of a cell, as browsers hold them.
  static constexpr int kMaxSpan = 1000;
  // Every other length or count the markup gives (attributes and style
  // numbers), in CSS pixels or units.
  static constexpr int kMaxMarkupNumber = 100000;

  HtmlPage(const QString& html, const QString& baseFolder, double zoom);
  ~HtmlPage();
  HtmlPage(const HtmlPage&) = delete;
  HtmlPage& operator=(const HtmlPage&) = delete;

  bool IsValid() const;
  // Lays the page out in a viewport of width x height device pixels (the
  // height serves the "vh" unit); the laid-out content size in device pixels.
  QSize Layout(int width, int height);
  // Paints the laid-out page onto the image, its top-left corner at (0, 0);
  // or, given `part` (device pixels of the page), that part of the page
  // stretched over the whole image.
  void Paint(QImage& image, const QRectF& part = QRectF());

  // The nesting depth of a document's elements as a parser would build it,
  // counted in one pass (void and self-closing elements do not nest; the
  // elements whose end tag HTML lets out are not counted).
  static int EstimateNesting(const QString& html);
  // Why a document is refused: too long, nested too deeply or with tables
  // of too many cells; empty when it is within the limits above.
  static QString RefusalReason(const QString& html);
  static bool Acceptable(const QString& html);
  // The markup with every span, length and count that the layout reads held
  // within kMaxSpan and kMaxMarkupNumber (attributes, style attributes and
  // style sheets), in one pass, and every length in CSS pixels times
  // `lengthScale`; the text is otherwise unchanged.
  static QString BoundedMarkup(const QString& html, double lengthScale = 1);

 private:
  class Container;
  std::unique_ptr<Container> container_;
};
