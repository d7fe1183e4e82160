// FILL, BLEED, CONTOUR and BUTTON: directives that work on what is already
// on the card rather than drawing a shape of their own.
#include <algorithm>
#include <cmath>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/shapes/u_ProceduralDrawing.h"
#include "engine/shapes/u_ShapeDrawing.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "platform/DrawBitmap.h"

namespace {

// Works mostly from pixels the card already holds: it floods an area, drags edge colours outward,
// or lightens and darkens a band to suggest depth. Each handler wraps its directive in a
// TShapeFrame, returns false when BeginDrawing refuses, then reads its items through the frame.
// Substitution writes back into the frame, so it has to come before an item is turned into pixels.
// Flood fills and lines go through the canvas, while the bevel and the search for a colour's
// bounds touch the image's pixels directly. The handlers are reached through the dispatch table
// filled at the end.
QString OrBlack(const QString& color) {
  return color.isEmpty() ? QStringLiteral("#000000") : color;
}

// Items first .. last substituted whatever they hold.
void SubstituteItems(TDirectiveParams& p, int first, int last) {
  for (int i = first; i <= last && i <= p.Count(); ++i) p.SetItem(i, p.Substitute(p.Item(i)));
}

}  // namespace

// Moves each channel by a share of its distance to white (positive percent) or to black
// (negative). At 50 a channel of 55 becomes 55 + 100 = 155; at -30 a channel of 200 becomes 200 -
// 60 = 140. Between -100 and 100 the result stays within 0 to 255.
TColor ShadeColor(int percent, TColor color) {
  if (percent == 0) return color;
  auto shade = [percent](int v) {
    return percent > 0 ? v + MulDiv(255 - v, percent, 100) : v - MulDiv(v, -percent, 100);
  };
  return RGBColor(shade(GetRValue(color)), shade(GetGValue(color)), shade(GetBValue(color)));
}

// The bounds are inclusive on all four sides and are left untouched when the result is false, so
// test the result before using them. Alpha is masked off on both sides of the comparison. Rows are
// read as QRgb, which needs an image with 32 bits per pixel.
bool FindColorBounds(const QImage& bitmap, TColor color, TRect& bounds) {
  const QRgb wanted = ColorToQRgb(color) & 0xFFFFFFu;
  bool found = false;
  for (int y = 0; y < bitmap.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
    for (int x = 0; x < bitmap.width(); ++x) {
      if ((row[x] & 0xFFFFFFu) != wanted) continue;
      if (!found) {
        bounds = TRect(x, y, x, y);
        found = true;
      }
      bounds.Left = std::min(bounds.Left, x);
      bounds.Right = std::max(bounds.Right, x);
      bounds.Top = std::min(bounds.Top, y);
      bounds.Bottom = std::max(bounds.Bottom, y);
    }
  }
  return found;
}

void DrawBevel(QImage& bitmap, int left, int top, int width, int height, int depth, bool sunken, bool graded) {
  if (depth == 0 || width <= 0 || height <= 0) return;
  const int sign = sunken ? -1 : 1;
  // Light falls from the upper left: a raised box gets lighter left and top bands and darker right
  // and bottom ones, and sunken flips every sign.
  const int leftPct = 50 * sign, topPct = 30 * sign, rightPct = -50 * sign, bottomPct = -30 * sign;
  // Graded shading fades inward. With depth 4 the factor is 1 at the edge, 0.75 one pixel in and 0
  // at distance 4, where the colour stays as it was.
  auto g = [&](int d) { return graded ? 1.0 - double(d) / depth : 1.0; };
  // Only the rows and columns that lie on the bitmap are visited, so a box
  // far larger than the card costs no more than the card.
  const int i0 = std::max(0, -top), i1 = int(std::min<qint64>(height, qint64(bitmap.height()) - top));
  const int j0 = std::max(0, -left), j1 = int(std::min<qint64>(width, qint64(bitmap.width()) - left));
  for (int i = i0; i < i1; ++i) {
    auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(top + i));
    const int f = height - i - 1;
    const bool upper = i <= height / 2;
    for (int j = j0; j < j1; ++j) {
      const int l = width - j - 1;
      const bool leftHalf = j <= width / 2;
      TColor c = QRgbToColor(row[left + j]);
      // Comparing the distances to two neighbouring edges cuts the bands along the corner
      // diagonals. Near the upper left, j = 2 and i = 5 belongs to the left band only, while j = i
      // = 3 passes both tests and is shaded twice, the second time starting from the first result.
      if (((upper && j <= i) || (!upper && j <= f)) && j <= depth) c = ShadeColor(Round(leftPct * g(j)), c);
      if (((upper && l <= i) || (!upper && l <= f)) && l <= depth) c = ShadeColor(Round(rightPct * g(l)), c);
      if (((leftHalf && i <= j) || (!leftHalf && i <= l)) && i <= depth) c = ShadeColor(Round(topPct * g(i)), c);
      if (((leftHalf && f <= j) || (!leftHalf && f <= l)) && f <= depth) c = ShadeColor(Round(bottomPct * g(f)), c);
      row[left + j] = ColorToQRgb(c);
    }
  }
}

bool TEngine::ExecFILL(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                       int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginDrawing(ignoreRange, Style())) return false;
  GdiCanvas& canvas = f.Canvas();
  const QString fill = OrBlack(f.PickSubstitutedIfBraced(4));
  const QString boundary = OrBlack(f.PickSubstitutedIfBraced(5));
  const bool gradient = IsMultiColor(fill);
  // A flood fill lays down one colour, so a gradient is done in two passes: the area is flooded
  // with a marker colour, and the marker pixels are then repainted.
  const QString marker = gradient ? Line().NearColor(QString(), QString()) : fill;
  canvas.SetBrushStyle(TBrushStyle(Style().Draw.BrushStyle));
  canvas.SetBrushColor(Line().ParseColor(marker));
  if (!BuildRun().BrushImage.isNull()) canvas.SetBrushBitmap(BuildRun().BrushImage);

  SubstituteItems(f, 2, 3);
  const int x = f.PosX(2), y = f.PosY(3);
  f.SetBrushOriginIfRelative(x, y);

  bool area = false;
  if (f.Has(6))
    area = ApplyDirectiveFlags(BuildRun(), QStringLiteral("FILL"), UpperCase(f.Pick(6))).contains(QLatin1Char('A'));
  // Border spreads until it meets the boundary colour; flag A switches to Surface, which spreads
  // only over pixels that have that colour.
  canvas.FloodFill(x, y, Line().ParseColor(boundary), area ? TFloodFillType::Surface : TFloodFillType::Border);

  if (gradient) {
    const TColor markerColor = Line().ParseColor(marker);
    TRect b;
    if (FindColorBounds(target.Image(), markerColor, b)) {
      InstallGradientFill();
      // Inclusive bounds become a size by adding one: columns 10 to 19 are 10 wide.
      Line().FillGradient(target.Image(), b.Left, b.Top, b.Right - b.Left + 1, b.Bottom - b.Top + 1, fill, Style(),
                          true, markerColor);
    }
  }
  return true;
}

bool TEngine::ExecBLEED(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                        int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginDrawing(ignoreRange, Style())) return false;
  const bool cv = f.OnCanvas();
  auto box = [&](int first, int& L, int& T, int& R, int& B) {
    SubstituteItems(f, first, first + 3);
    const double x = Line().ParsePosX(f.Pick(first)), y = Line().ParsePosY(f.Pick(first + 1));
    const double w = Line().ParsePosX(f.Pick(first + 2)), h = Line().ParsePosY(f.Pick(first + 3));
    // The far edges convert x + w and y + h as a whole instead of adding a converted size to a
    // converted position, so they are not rounded twice.
    L = Line().UnitsToPixelX(cv, x);
    T = Line().UnitsToPixelY(cv, y);
    R = Line().UnitsToPixelX(cv, x + w);
    B = Line().UnitsToPixelY(cv, y + h);
  };
  // The outer box is the whole bitmap unless items 6 to 9 give another.
  int L1, T1, R1, B1, L2 = 0, T2 = 0, R2 = target.Width(), B2 = target.Height();
  box(2, L1, T1, R1, B1);
  if (f.Count() >= 9) box(6, L2, T2, R2, B2);

  GdiCanvas& canvas = f.Canvas();
  const int savedWidth = canvas.Pen().width;
  canvas.SetPenStyle(TPenStyle::Solid);
  canvas.SetPenWidth(1);
  // A line whose source pixel is off the bitmap has no colour to extend;
  // rows and columns off the bitmap are not visited at all.
  auto extend = [&](int sx, int sy, int x1, int y1, int x2, int y2) {
    const TColor c = canvas.Pixel(sx, sy);
    if (c == clNone) return;
    canvas.SetPenColor(c);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
  };
  // The sides go first. With L1 = 10 and L2 = 0, column 10 is drawn over columns 0 to 9, as LineTo
  // leaves out its end pixel.
  for (int y = std::max(T1, 0); y <= std::min(B1, target.Height() - 1); ++y) {
    extend(L1, y, L2, y, L1, y);
    extend(R1 - 1, y, R1, y, R2, y);
  }
  // This pass spans the full outer width and takes its colours from rows T1 and B1 - 1, which the
  // side pass has already extended. That fills the corners, so the two loops must keep this order.
  for (int x = std::max(L2, 0); x <= std::min(R2, target.Width() - 1); ++x) {
    extend(x, T1, x, T2, x, T1);
    extend(x, B1 - 1, x, B1, x, B2);
  }
  canvas.SetPenWidth(savedWidth);
  f.Finish(L2, T2, R2, B2);
  return true;
}

bool TEngine::ExecCONTOUR(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                          int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginDrawing(ignoreRange, Style())) return false;
  const bool cv = f.OnCanvas();
  const QString colors = OrBlack(f.PickSubstitutedIfBraced(6));
  for (int i = 7; i <= 11; ++i) f.SubstituteIfBlock(i);
  auto filled = [&](int item) { return f.Has(item) && !f.Pick(item).isEmpty(); };
  int thickness = f.Has(7) ? f.SizeX(7) : 0;
  if (thickness < 1) thickness = 0;
  const QString pattern = f.Has(8) ? UpperCase(f.Pick(8)) : QString();
  // A missing or empty distance falls back to the thickness. The sign only selects the direction:
  // -3 means growing with a distance of 3.
  int distance = filled(9) ? f.SizeX(9) : thickness;
  const bool growing = distance < 0;
  distance = std::abs(distance);
  const int jitter = filled(10) ? std::max(0, f.SizeX(10)) : 0;
  const int offset = filled(11) ? f.SizeX(11) : 0;

  const int left = Line().UnitsToPixelX(cv, Line().ParsePosX(f.Pick(2)));
  const int top = Line().UnitsToPixelY(cv, Line().ParsePosY(f.Pick(3)));
  const int c = Style().Draw.Correction ? 1 : 0;
  const int width = deck.SizeToPixelX(cv, Line().ParsePosX(f.Pick(4))) + c;
  const int height = deck.SizeToPixelY(cv, Line().ParsePosY(f.Pick(5))) + c;

  GdiCanvas& canvas = f.Canvas();
  const int savedWidth = canvas.Pen().width;
  DrawContours(Line(), canvas, BuildRun().Card.ElementRects, left, top, width, height, thickness, distance, jitter,
               offset, colors, pattern, growing);
  canvas.SetPenWidth(savedWidth);
  return true;
}

bool TEngine::ExecBUTTON(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                         int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginDrawing(ignoreRange, Style())) return false;
  SubstituteItems(f, 2, 6);
  const int x = f.PosX(2), y = f.PosY(3), w = f.SizeX(4), h = f.SizeY(5), depth = f.SizeX(6);
  if (depth != 0) {
    const QString flags = ApplyDirectiveFlags(BuildRun(), QStringLiteral("BUTTON"), UpperCase(f.Pick(7)));
    const bool graded = flags.contains(QLatin1Char('G'));
    if (flags.contains(QLatin1Char('I')))
      DrawBevel(target.Image(), x, y, w, h, depth, true, graded);
    else if (flags.contains(QLatin1Char('O')))
      DrawBevel(target.Image(), x, y, w, h, depth, false, graded);
  }
  RecordElementBounds(deck, x, y, x + w, y + h);
  return true;
}

// Also registers handlers defined elsewhere, such as GRID and HEXGRID; a new directive of this
// group needs its line here to be found in the table.
void RegisterProceduralHandlers(TDispatchTable& table) {
  InstallGradientFill();
  PV_REGISTER_A(table, FILL);
  PV_REGISTER_A(table, BLEED);
  PV_REGISTER_A(table, CONTOUR);
  PV_REGISTER_A(table, BUTTON);
  PV_REGISTER_A(table, GRID);
  PV_REGISTER_A(table, HEXGRID);
  PV_REGISTER_A(table, QRCODE);
  PV_REGISTER_A(table, SYMBOL);
  PV_REGISTER_AT(table, TRACK);
  PV_REGISTER_AT(table, TRACKRECT);
  PV_REGISTER_A(table, MANDALA);
  PV_REGISTER_A(table, BACKGROUND);
  PV_REGISTER_A(table, VORONOI);
}
