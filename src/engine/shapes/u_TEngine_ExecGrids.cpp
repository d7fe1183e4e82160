// GRID and HEXGRID: regular grids over a box of the card.
#include <algorithm>
#include <cmath>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/shapes/u_ProceduralDrawing.h"
#include "engine/shapes/u_ShapeDrawing.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "platform/DrawBitmap.h"
#include "platform/GdiFontSmoothing.h"
#include "platform/GdiText.h"

namespace {

// A count from the script held to what a grid can show.
int GridCount(double value) {
  return std::clamp(Round(value), 0, kMaxGridLines);
}

}  // namespace

bool TEngine::ExecGRID(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                       int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginDrawing(ignoreRange, Style())) return false;
  f.SetupBorder(6, 7);
  const int t = f.Thickness();
  QString pattern;
  if (f.Count() >= 10) {
    f.SubstituteIfBlock(10);
    pattern = UpperCase(f.Pick(10));
  }
  GdiCanvas& canvas = f.Canvas();
  // A grid is never filled.
  canvas.SetBrushStyle(TBrushStyle::Clear);
  for (int i : {2, 3, 4, 5, 8, 9}) f.SubstituteIfBraced(i);

  const bool cv = f.OnCanvas();
  const double x = Line().ParsePosX(f.Pick(2)), y = Line().ParsePosY(f.Pick(3));
  const double w = Line().ParsePosX(f.Pick(4)), h = Line().ParsePosY(f.Pick(5));
  // Edges past any bitmap are held near it, so that a line's end and the
  // gradient's box can be worked out in an int.
  const int L = ClampPixels(Line().UnitsToPixelX(cv, x)), T = ClampPixels(Line().UnitsToPixelY(cv, y));
  const int R = ClampPixels(Line().UnitsToPixelX(cv, x + w)), B = ClampPixels(Line().UnitsToPixelY(cv, y + h));

  DrawStyledLine(canvas, L, T, R - 1, T, t, pattern);
  DrawStyledLine(canvas, L, T, L, B - 1, t, pattern);
  DrawStyledLine(canvas, R - 1, T, R - 1, B - 1, t, pattern);
  DrawStyledLine(canvas, L, B - 1, R - 1, B - 1, t, pattern);

  // Inner lines are placed in deck units before the one rounding, so the
  // cells stay even, and stop a pixel short of the right and bottom outline.
  const int columns = GridCount(f.Evaluate(8));
  for (int i = 1; i < columns; ++i) {
    const int xi = Line().UnitsToPixelX(cv, x + w / columns * i);
    DrawStyledLine(canvas, xi, T, xi, B - 2, t, pattern);
  }
  const int rows = GridCount(f.Evaluate(9));
  for (int j = 1; j < rows; ++j) {
    const int yj = Line().UnitsToPixelY(cv, y + h / rows * j);
    DrawStyledLine(canvas, L, yj, R - 2, yj, t, pattern);
  }
  const int pad = ClampPixels(t);
  f.PaintGradients(L - pad, T - pad, ClampPixels(f.SizeX(4)) + 2 * pad + 1, ClampPixels(f.SizeY(5)) + 2 * pad + 1);
  f.Finish(L, T, R - 1, B - 1);
  return true;
}

THexLabeler THexLabeler::FromFlags(const QString& flags, int x, int y, int width, int height, double side) {
  THexLabeler labeler;
  for (QChar c : flags) {
    if (QStringLiteral("LNPC2E").contains(c))
      labeler.letters += c;
    else if (QStringLiteral(".-_").contains(c))
      labeler.separator = c;
  }
  // The padding takes the digits of the largest column, row and running
  // number drawn, so that no two hexagons share a label: the columns and rows
  // are counted with the very steps of ExecHEXGRID's layout, up to the
  // hexagons it draws at most.
  qint64 columns = 1, rows = 1;
  for (double bx = x + 1.5 * side; x + width >= bx + 2 * side && columns < kMaxHexCells; bx += 1.5 * side) ++columns;
  const double half = side * std::sqrt(3.0) / 2;
  for (double ty = y - (side - half) + 2 * half; y + height >= ty + 2 * side && rows * columns < kMaxHexCells;
       ty += 2 * half)
    ++rows;
  const qint64 last = std::min<qint64>(columns * rows, kMaxHexCells);
  const qint64 lastRow = (last - 1) / columns + 1;
  labeler.cMask = QString(std::max(DigitCount(columns), DigitCount(lastRow)), QLatin1Char('0'));
  labeler.pMask = QString(DigitCount(last), QLatin1Char('0'));
  return labeler;
}

QString THexLabeler::Text(int k, int n, int m) const {
  QString out;
  for (QChar letter : letters) {
    QString piece;
    switch (letter.unicode()) {
      case 'L':
        piece = SpreadsheetColumnName(k);
        break;
      case 'N':
        piece = QString::number(k);
        break;
      case 'P':
        piece = FormatWithMask(pMask, k);
        break;
      case 'C':
      case '2': {
        const int row = letter == QLatin1Char('C') ? m : (n % 2 == 1 ? 2 * m : 2 * m + 1);
        piece = separator.isEmpty() ? FormatWithMask(cMask, n) + FormatWithMask(cMask, row)
                                    : QString::number(n) + separator + QString::number(row);
        break;
      }
      case 'E':
        piece = SpreadsheetColumnName(n) + QString::number(m);
        break;
      default:
        continue;
    }
    out += QLatin1Char('|') + piece;
  }
  return out.mid(1);
}

bool TEngine::ExecHEXGRID(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                          int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginDrawing(ignoreRange, Style())) return false;
  const QString flags = ApplyDirectiveFlags(BuildRun(), QStringLiteral("HEXGRID"), UpperCase(f.Pick(7)));
  f.SetupBorder(8, 10);
  GdiCanvas& canvas = f.Canvas();
  if (f.Count() < 9)
    canvas.SetBrushStyle(TBrushStyle::Clear);
  else
    f.SetupFill(9);
  for (int i = 2; i <= 6; ++i) f.SubstituteIfBraced(i);

  const int x = f.PosX(2), y = f.PosY(3), W = f.SizeX(4), H = f.SizeY(5);
  const double s = f.SizeX(6);
  const int t = f.Thickness();
  if (s < 1) {
    // No hexagon fits a side under one pixel; the layout would never fill a row.
    LogLine(QStringLiteral("Warning - HEXGRID side below one pixel, nothing drawn"));
    f.Finish(x, y, x + W, y + H);
    return true;
  }
  f.SetBrushOriginIfRelative(x, y);

  const THexLabeler labeler = THexLabeler::FromFlags(flags, x, y, W, H, s);
  const bool outline = !flags.contains(QLatin1Char('X'));
  const bool dots = flags.contains(QLatin1Char('D'));

  const double half = s * std::sqrt(3.0) / 2;
  const int D = Round(2 * s);
  double bx = x, ty = y - (s - half);
  int n = 1, m = 1;
  bool odd = false;
  const TGdiTextStyle textStyle = CanvasTextStyle(canvas, deck.Script.LastFontColor, GetFontSmoothing());
  for (int k = 1;; ++k) {
    if (k > kMaxHexCells) {
      LogLine(QStringLiteral("Warning - HEXGRID stopped after ") + QString::number(kMaxHexCells) +
              QStringLiteral(" hexagons"));
      break;
    }
    const double a = ty + (odd ? half : 0);
    const int cx = Round(bx) + D / 2, cy = Round(a) + D / 2;
    // A hexagon wholly off the bitmap (with room for the pen) shows nothing
    // of itself, its dot or its label; it still counts for the layout.
    const int reach = D / 2 + t + 1;
    const bool shows =
        cx + reach >= 0 && cy + reach >= 0 && cx - reach < target.Width() && cy - reach < target.Height();
    if (outline && shows) {
      QVector<QPoint> points;
      for (int v = 0; v < 6; ++v) {
        const double angle = v * M_PI / 3;
        points.append(QPoint(Round(cx + D / 2.0 * std::cos(angle)), Round(cy + D / 2.0 * std::sin(angle))));
      }
      canvas.Polygon(points);
    }
    odd = !odd;
    if (dots && shows) {
      const TGdiBrush saved = canvas.Brush();
      canvas.SetBrushStyle(TBrushStyle(Style().Draw.BrushStyle));
      if (!BuildRun().BrushImage.isNull()) canvas.SetBrushBitmap(BuildRun().BrushImage);
      canvas.SetBrushColor(f.PenColor());
      canvas.Ellipse(cx - 1, cy - 1, cx + 1, cy + 1);
      canvas.SetBrush(saved);
    }
    QString label = shows ? labeler.Text(k, n, m) : QString();
    if (!label.isEmpty()) {
      unsigned format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
      if (label.contains(QLatin1Char('|'))) {
        label.replace(QLatin1Char('|'), QChar(13));
        format = DT_CENTER | DT_VCENTER | DT_WORDBREAK;
      }
      const int left = Round(bx + s / 2), top = Round(a + s);
      QRect box(left, top, Round(bx + 3 * s / 2) - left, Round(a + 2 * s) - top);
      DrawText(canvas, target.Font, textStyle, label, box, format);
    }
    bx += 1.5 * s;
    ++n;
    if (x + W < bx + 2 * s) {
      bx = x;
      ty += 2 * half;
      n = 1;
      ++m;
      odd = false;
      if (y + H < ty + 2 * s) break;
    }
  }
  f.PaintGradients(x - t, y - t, W + 2 * t + 1, H + 2 * t + 1);
  f.Finish(x, y, x + W, y + H);
  return true;
}
