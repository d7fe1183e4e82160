#pragma once

#include <QFont>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

// Fonts as the drawing code describes them: a family name as the script
// writes it (Windows names such as "Arial" included) and a height in pixels
// of the drawing bitmap, with GDI's sign convention. Everything here is in
// pixels; sizes in points are converted at 96 pixels per inch.

inline constexpr int GdiScreenPixelsPerInch = 96;

// The logical font of a canvas (GDI's LOGFONT, reduced to what the text
// directives set).
struct GdiFont {
  // Family as the script names it; resolved when the font is realised.
  QString Name = QStringLiteral("Arial");
  // Pixels. Negative: the character (em) height, which is what a size in
  // points gives. Positive: the cell height (ascent + descent); the em height
  // is scaled down from it by the family's own proportions. 0: the default
  // 12-point height.
  int Height = -16;
  bool Bold = false;
  // 100 (thin) to 900 (black) as CSS counts weights; 0 leaves the weight to
  // Bold (400 or 700).
  int Weight = 0;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  // Direction of the baseline in tenths of a degree, counterclockwise as seen
  // on the bitmap. Lines of text turn about their own top-left corner.
  int Escapement = 0;

  // Size in points at 96 pixels per inch: Height = -MulDiv(points, 96, 72),
  // so 12 points is an em height of 16 pixels. 0 points is the smallest em
  // height, one pixel, never the default height.
  void SetSize(int points);
  // The size in points of the height; a positive (cell) height gives a
  // negative size, as the canvas font reports it.
  int Size() const;

  bool operator==(const GdiFont&) const = default;
};

// ---- Installed families --------------------------------------------------
// The installed families come from the font catalog (foundation/u_FontCatalog.h),
// which tests replace with a fixed list.

// Where a family name leads: the installed family that text is set in.
struct TFontResolution {
  // The name itself or a metric-compatible stand-in for it is installed.
  bool Installed = false;
  // True when Family is a stand-in with the same metrics (Arial -> Liberation
  // Sans) rather than the name itself.
  bool ViaAlias = false;
  // The installed family to draw with. For a name that is not installed it is
  // the fallback the drawing uses (the stand-in for "Arial", else the first
  // installed family by name), so callers can log the name and go on.
  QString Family;
};

// Exact installed family (a-z case ignored, foundry suffix ignored), else its
// first installed metric-compatible alias, else "not installed".
TFontResolution ResolveFontFamily(const QString& name);
// The installed families, sorted without regard to a-z case.
QStringList InstalledFontFamilies();

// ---- A realised font -------------------------------------------------------

// The logical font made concrete: the family resolved, the em height fixed
// and the metrics text layout needs, measured as GDI measures them.
// Construction is cheap after the first use of a family and size.
class GdiFontMetrics {
 public:
  explicit GdiFontMetrics(const GdiFont& font);

  const GdiFont& Logical() const { return logical_; }
  const TFontResolution& Resolution() const { return resolution_; }
  // The Qt font to draw with: the resolved family at the em height, styles
  // set, no kerning (GDI text output does not kern), antialiased or not as
  // asked; never subpixel-coloured.
  QFont Font(bool antialias) const;

  int EmHeight() const { return em_; }
  // Whole pixels above and below the baseline (the family's Windows ascent
  // and descent at the em height, rounded).
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }
  // Cell height: ascent + descent, the height of one line of text.
  int Height() const { return ascent_ + descent_; }
  int InternalLeading() const { return ascent_ + descent_ - em_; }

  // Advance width of the text on one line (no kerning); line breaks count as
  // nothing.
  int TextWidth(const QString& text) const;
  // Width and line height, as GetTextExtentPoint32 gives them.
  QSize TextExtent(const QString& text) const { return QSize(TextWidth(text), Height()); }
  // Advance width of one character; codes below 32 take the blank's width.
  int CharWidth(char32_t code) const;
  // The character's A (left bearing), B (ink width) and C (right bearing)
  // widths; A and C are negative where the ink overhangs the advance.
  // False when the font cannot tell (the widths are then 0, advance, 0).
  bool CharABC(char32_t code, int& a, int& b, int& c) const;

 private:
  GdiFont logical_;
  TFontResolution resolution_;
  QFont font_;
  int em_ = 16;
  int ascent_ = 0;
  int descent_ = 0;
};
