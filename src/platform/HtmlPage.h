#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

// An HTML page laid out and painted off screen by the internal engine
// (litehtml with a QPainter container and a stylesheet of our own). Lengths
// of the document are CSS pixels; the zoom turns them into device pixels, so
// a page laid out at zoom 3.125 draws as a browser at 300 dpi would.
//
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

  HtmlPage(const QString& html, const QString& baseFolder, double zoom);
  ~HtmlPage();
  HtmlPage(const HtmlPage&) = delete;
  HtmlPage& operator=(const HtmlPage&) = delete;

  bool IsValid() const;
  // Lays the page out in a viewport of width x height device pixels (the
  // height serves the "vh" unit); the laid-out content size in device pixels.
  QSize Layout(int width, int height);
  // Paints the laid-out page onto the image, its top-left corner at (0, 0).
  void Paint(QImage& image);

  // The nesting depth of a document's elements as a parser would build it,
  // counted in one pass (void and self-closing elements do not nest; the
  // elements whose end tag HTML lets out are not counted).
  static int EstimateNesting(const QString& html);
  // Within the size and nesting limits above.
  static bool Acceptable(const QString& html);

 private:
  class Container;
  std::unique_ptr<Container> container_;
};
