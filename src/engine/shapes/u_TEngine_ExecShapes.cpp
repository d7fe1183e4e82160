// Shape, polygon, line and curve directives: the closed shapes drawn in a
// box (RECTANGLE, ELLIPSE, CIRCLE, ROUNDRECT, RHOMBUS, TRIANGLE) and the
// registration of the whole family.
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/shapes/u_ShapeDrawing.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "platform/DrawBitmap.h"

namespace {

// The box of items 2 to 5 in deck units and in pixels. The width and height
// are added in deck units before the one rounding to pixels, so a box keeps
// its size wherever it stands.
struct TShapeBox {
  double x = 0, y = 0, w = 0, h = 0;
  int L = 0, T = 0, R = 0, B = 0;
};

// Items 2 to 5 have been substituted by BeginShape.
TShapeBox ReadBox(TShapeFrame& f) {
  TDeck& deck = f.Deck();
  TShapeBox b;
  b.x = deck.ParsePosX(f.Pick(2));
  b.y = deck.ParsePosY(f.Pick(3));
  b.w = deck.ParsePosX(f.Pick(4));
  b.h = deck.ParsePosY(f.Pick(5));
  b.L = deck.UnitsToPixelX(f.OnCanvas(), b.x);
  b.T = deck.UnitsToPixelY(f.OnCanvas(), b.y);
  b.R = deck.UnitsToPixelX(f.OnCanvas(), b.x + b.w);
  b.B = deck.UnitsToPixelY(f.OnCanvas(), b.y + b.h);
  return b;
}

// CORRECTION ON makes the shape cover its right and bottom pixels, which the
// canvas otherwise leaves out.
int CorrectionPixels(const TDeck& deck) { return deck.Draw.Correction ? 1 : 0; }

// The gradient box of a closed shape: the box grown by the pen on every side.
void PaintBoxGradients(TShapeFrame& f, int left, int top, int width, int height) {
  const qint64 t = f.Thickness();  // the gradient box below may pass int
  f.PaintGradients(left - t, top - t, width + 2 * t + 1, height + 2 * t + 1);
}

// RECTANGLE and ELLIPSE: the frame with one boxed drawing call.
template <typename Draw>
bool DrawBoxedShape(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                    int lineIndex, Draw draw) {
  TShapeFrame f(target, deck, params, card, lineIndex);
  if (!f.BeginShape(ignoreRange, 6, 7, 8, 5)) return false;
  const TShapeBox b = ReadBox(f);
  f.SetBrushOriginIfRelative(b.L, b.T);
  const int c = CorrectionPixels(deck);
  draw(f.Canvas(), b.L, b.T, b.R + c, b.B + c);
  PaintBoxGradients(f, b.L, b.T, f.SizeX(4), f.SizeY(5));
  f.Finish(b.L, b.T, b.R, b.B);
  return true;
}

}  // namespace

bool TEngine::ExecRECTANGLE(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                            int lineIndex) {
  return DrawBoxedShape(target, deck, params, card, ignoreRange, lineIndex,
                        [](GdiCanvas& c, int l, int t, int r, int b) { c.Rectangle(l, t, r, b); });
}

bool TEngine::ExecELLIPSE(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                          int lineIndex) {
  return DrawBoxedShape(target, deck, params, card, ignoreRange, lineIndex,
                        [](GdiCanvas& c, int l, int t, int r, int b) { c.Ellipse(l, t, r, b); });
}

bool TEngine::ExecCIRCLE(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                         int lineIndex) {
  TShapeFrame f(target, deck, params, card, lineIndex);
  if (!f.BeginShape(ignoreRange, 6, 7, 8, 5)) return false;
  const TShapeBox b = ReadBox(f);
  // The diameter is the box's smaller side; the circle is centred along the other.
  double left = b.x, top = b.y, right, bottom;
  if (b.w >= b.h) {
    left = b.x + (b.w - b.h) / 2;
    right = left + b.h;
    bottom = b.y + b.h;
  } else {
    top = b.y + (b.h - b.w) / 2;
    bottom = top + b.w;
    right = b.x + b.w;
  }
  const bool cv = f.OnCanvas();
  const int L = deck.UnitsToPixelX(cv, left), T = deck.UnitsToPixelY(cv, top);
  const int R = deck.UnitsToPixelX(cv, right), B = deck.UnitsToPixelY(cv, bottom);
  f.SetBrushOriginIfRelative(L, T);
  const int c = CorrectionPixels(deck);
  f.Canvas().Ellipse(L, T, R + c, B + c);
  PaintBoxGradients(f, L, T, R - L, B - T);
  f.Finish(b.L, b.T, b.R, b.B);
  return true;
}

bool TEngine::ExecROUNDRECT(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                            int lineIndex) {
  TShapeFrame f(target, deck, params, card, lineIndex);
  if (!f.BeginShape(ignoreRange, 6, 7, 8, 5)) return false;
  const TShapeBox b = ReadBox(f);
  const bool cv = f.OnCanvas();
  bool radii = false;
  if (f.Count() >= 11) {
    const QString flags = ApplyDirectiveFlags(deck, QStringLiteral("ROUNDRECT"), UpperCase(f.Pick(11)));
    radii = flags.contains(QLatin1Char('R'));
  }
  const int W = deck.SizeToPixelX(cv, b.w);
  const int H = deck.SizeToPixelY(cv, b.h);
  f.SetBrushOriginIfRelative(b.L, b.T);
  const int c = CorrectionPixels(deck);
  if (radii) {
    const int ew = f.Has(9) ? 2 * deck.SizeToPixelX(cv, deck.ParsePosX(f.Pick(9))) : Round(W / 2.5);
    const int eh = f.Has(10) ? 2 * deck.SizeToPixelY(cv, deck.ParsePosY(f.Pick(10))) : Round(H / 2.5);
    f.Canvas().RoundRect(b.L, b.T, b.R + c, b.B + c, ew, eh);
  } else {
    double fw = f.Has(9) ? EvalBracedExpression(f.Item(9), deck.Counters) : 0;
    if (fw == 0) fw = 5;
    double fh;
    if (f.Has(10)) {
      fh = EvalBracedExpression(f.Item(10), deck.Counters);
      if (fh == 0) fh = 5;
    } else {
      // Without a vertical factor the corners are circles.
      fh = W == 0 ? fw : H * fw / W;
    }
    if (fw != 0 && fh != 0) f.Canvas().RoundRect(b.L, b.T, b.R + c, b.B + c, Round(W / fw), Round(H / fh));
  }
  PaintBoxGradients(f, b.L, b.T, f.SizeX(4), f.SizeY(5));
  f.Finish(b.L, b.T, b.R, b.B);
  return true;
}

void DrawRhombus(GdiCanvas& canvas, int left, int top, int right, int bottom) {
  const int mx = Round((left + right - 1) / 2.0);
  const int my = Round((top + bottom - 1) / 2.0);
  canvas.Polygon({QPoint(mx, top), QPoint(right - 1, my), QPoint(mx, bottom - 1), QPoint(left, my)});
}

bool TEngine::ExecRHOMBUS(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                          int lineIndex) {
  TShapeFrame f(target, deck, params, card, lineIndex);
  if (!f.BeginShape(ignoreRange, 6, 7, 8, 5)) return false;
  TShapeBox b = ReadBox(f);
  if (deck.Draw.EdgeStyle == 6) {
    // Polygon outlines are not kept inside their box by the pen, so the box
    // shrinks by the thickness itself.
    const double tu = f.Has(8) ? deck.ParsePosX(f.Pick(8)) : 0;
    const bool cv = f.OnCanvas();
    b.L = deck.UnitsToPixelX(cv, b.x + tu / 2);
    b.T = deck.UnitsToPixelY(cv, b.y + tu / 2);
    b.R = deck.UnitsToPixelX(cv, b.x + b.w - tu);
    b.B = deck.UnitsToPixelY(cv, b.y + b.h - tu);
  }
  f.SetBrushOriginIfRelative(b.L, b.T);
  const int c = CorrectionPixels(deck);
  DrawRhombus(f.Canvas(), b.L, b.T, b.R + c, b.B + c);
  PaintBoxGradients(f, b.L, b.T, f.SizeX(4), f.SizeY(5));
  f.Finish(b.L, b.T, b.R, b.B);
  return true;
}

bool TEngine::ExecTRIANGLE(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                           int lineIndex) {
  TShapeFrame f(target, deck, params, card, lineIndex);
  if (!f.BeginShape(ignoreRange, 8, 9, 10, 7)) return false;
  QVector<QPoint> points;
  for (int i = 2; i <= 6; i += 2) points.append(QPoint(f.PosX(i), f.PosY(i + 1)));
  const TRect box = PointsBounds(points);
  f.SetBrushOriginIfRelative(points[0].x(), points[0].y());
  f.Canvas().Polygon(points);
  PaintBoxGradients(f, box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top);
  f.Finish(box.Left, box.Top, box.Right, box.Bottom);
  return true;
}

void RegisterShapeHandlers(TDispatchTable& table) {
  InstallGradientFill();
  PV_REGISTER_B(table, EDGE);
  PV_REGISTER_B(table, BRUSH);
  PV_REGISTER_C(table, CORRECTION);
  PV_REGISTER_B(table, ORIGIN);
  PV_REGISTER_C(table, LIMIT);
  PV_REGISTER_B(table, GRADIENTS);
  PV_REGISTER_A(table, COLORS);
  PV_REGISTER_B(table, DEPTH);
  PV_REGISTER_A(table, RECTANGLE);
  PV_REGISTER_A(table, ELLIPSE);
  PV_REGISTER_A(table, CIRCLE);
  PV_REGISTER_A(table, ROUNDRECT);
  PV_REGISTER_A(table, RHOMBUS);
  PV_REGISTER_A(table, TRIANGLE);
  PV_REGISTER_A(table, POLYGON);
  PV_REGISTER_A(table, STAR);
  PV_REGISTER_A(table, PIE);
  PV_REGISTER_A(table, LINE);
  PV_REGISTER_A(table, LINERECT);
  PV_REGISTER_A(table, POLY);
  PV_REGISTER_A(table, BEZIER);
  PV_REGISTER_A(table, BEZIERS);
}
