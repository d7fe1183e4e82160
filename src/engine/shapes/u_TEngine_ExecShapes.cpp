// Shape, polygon, line and curve directives: the closed shapes drawn in a
// box (RECTANGLE, ELLIPSE, CIRCLE, ROUNDRECT, RHOMBUS, TRIANGLE) and the
// registration of the whole family.
#include <algorithm>
#include <cmath>
#include <functional>

#include "deck/u_TDeck.h"
#include "deck/u_DrawState.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/shapes/u_ShapeDrawing.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Limits.h"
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
  TLineContext& ctx = f.Line();
  TShapeBox b;
  b.x = ctx.ParsePosX(f.Pick(2));
  b.y = ctx.ParsePosY(f.Pick(3));
  b.w = ctx.ParsePosX(f.Pick(4));
  b.h = ctx.ParsePosY(f.Pick(5));
  b.L = ctx.UnitsToPixelX(f.OnCanvas(), b.x);
  b.T = ctx.UnitsToPixelY(f.OnCanvas(), b.y);
  b.R = ctx.UnitsToPixelX(f.OnCanvas(), b.x + b.w);
  b.B = ctx.UnitsToPixelY(f.OnCanvas(), b.y + b.h);
  return b;
}

// CORRECTION ON makes the shape cover its right and bottom pixels, which the
// canvas otherwise leaves out.
int CorrectionPixels(const TDrawState& style) { return style.Draw.Correction ? 1 : 0; }

// The gradient box of a closed shape: the box grown by the pen on every side.
void PaintBoxGradients(TShapeFrame& f, int left, int top, int width, int height) {
  const qint64 t = f.Thickness();  // the gradient box below may pass int
  f.PaintGradients(left - t, top - t, width + 2 * t + 1, height + 2 * t + 1);
}

// The angle item of a shape that can turn, in degrees; 0 when absent or
// empty (the shape is drawn as it always was).
double TurnAngle(TShapeFrame& f, int item) {
  if (!f.Given(item)) return 0;
  f.SubstituteIfBraced(item);
  const double angle = f.Evaluate(item);
  return std::isfinite(angle) ? std::fmod(angle, 360.0) : 0;
}

// Draws a boxed shape (right and bottom exclusive) unturned, or turned by the
// angle about the box's centre with its gradients, and finishes the element.
void DrawBoxTurned(TShapeFrame& f, const TRect& box, double angle, int gradientWidth, int gradientHeight,
                   const TShapeBox& b, const std::function<void(GdiCanvas&, const TRect&)>& draw) {
  if (angle == 0) {
    draw(f.Canvas(), box);
    PaintBoxGradients(f, b.L, b.T, gradientWidth, gradientHeight);
    f.Finish(b.L, b.T, b.R, b.B);
    return;
  }
  const qint64 t = f.Thickness();
  const auto clampInt = [](qint64 v) { return int(std::clamp<qint64>(v, -MaxPixelReach, MaxPixelReach)); };
  const TRect gradientBox(clampInt(b.L - t), clampInt(b.T - t), clampInt(b.L - t + gradientWidth + 2 * t + 1),
                          clampInt(b.T - t + gradientHeight + 2 * t + 1));
  const TRect turned = DrawTurnedShape(f, box, angle, gradientBox, draw);
  f.Finish(turned.Left, turned.Top, turned.Right, turned.Bottom);
}

// The flags item of a closed shape, with the FLAGS letters of the
// directive; empty when the line has no such item.
QString ShapeFlags(TShapeFrame& f, const char* directive, int item) {
  if (!f.Has(item)) return QString();
  return ApplyDirectiveFlags(f.Engine().BuildRun(), QString::fromLatin1(directive), UpperCase(f.Pick(item)));
}

// RECTANGLE and ELLIPSE: the frame with one boxed drawing call, turned by
// the optional ninth item; flag U of the tenth draws the outline under the fill.
// A shape that covers the whole bitmap in one colour (`covers` says which)
// takes the place of the fill its pixels wait for.
template <typename Draw>
bool DrawBoxedShape(TEngine& engine, TDrawBitmap& target, TDeck& deck, const QString& params, int card,
                    bool ignoreRange, int lineIndex, const char* directive, Draw draw, bool covers = false) {
  TShapeFrame f(engine, target, deck, params, card, lineIndex);
  if (!f.BeginShape(ignoreRange, 6, 7, 8, 5)) return false;
  const TShapeBox b = ReadBox(f);
  const double angle = TurnAngle(f, 9);
  const bool strokeUnder = ShapeFlags(f, directive, 10).contains(QLatin1Char('U'));
  f.SetBrushOriginIfRelative(b.L, b.T);
  const int c = CorrectionPixels(engine.Style());
  if (covers && angle == 0 && target.RectangleWhenUsed(b.L, b.T, b.R + c, b.B + c)) {
    PaintBoxGradients(f, b.L, b.T, f.SizeX(4), f.SizeY(5));
    f.Finish(b.L, b.T, b.R, b.B);
    return true;
  }
  DrawBoxTurned(f, TRect(b.L, b.T, b.R + c, b.B + c), angle, f.SizeX(4), f.SizeY(5), b,
                [&](GdiCanvas& canvas, const TRect& r) {
                  DrawPaintOrder(canvas, strokeUnder,
                                 [&](GdiCanvas& on) { draw(on, r.Left, r.Top, r.Right, r.Bottom); });
                });
  return true;
}

}  // namespace

bool TEngine::ExecRECTANGLE(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                            int lineIndex) {
  return DrawBoxedShape(
      *this, target, deck, params, card, ignoreRange, lineIndex, "RECTANGLE",
      [](GdiCanvas& c, int l, int t, int r, int b) { c.Rectangle(l, t, r, b); }, true);
}

bool TEngine::ExecELLIPSE(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                          int lineIndex) {
  return DrawBoxedShape(*this, target, deck, params, card, ignoreRange, lineIndex, "ELLIPSE",
                        [](GdiCanvas& c, int l, int t, int r, int b) { c.Ellipse(l, t, r, b); });
}

bool TEngine::ExecCIRCLE(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                         int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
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
  const int L = Line().UnitsToPixelX(cv, left), T = Line().UnitsToPixelY(cv, top);
  const int R = Line().UnitsToPixelX(cv, right), B = Line().UnitsToPixelY(cv, bottom);
  f.SetBrushOriginIfRelative(L, T);
  const int c = CorrectionPixels(Style());
  f.Canvas().Ellipse(L, T, R + c, B + c);
  PaintBoxGradients(f, L, T, R - L, B - T);
  f.Finish(b.L, b.T, b.R, b.B);
  return true;
}

bool TEngine::ExecROUNDRECT(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                            int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginShape(ignoreRange, 6, 7, 8, 5)) return false;
  const TShapeBox b = ReadBox(f);
  const bool cv = f.OnCanvas();
  // Flags: R reads the roundness as radii, U draws the outline under the fill.
  const QString flags = f.Count() >= 11 ? ShapeFlags(f, "ROUNDRECT", 11) : QString();
  const bool radii = flags.contains(QLatin1Char('R'));
  const bool strokeUnder = flags.contains(QLatin1Char('U'));
  const int W = deck.SizeToPixelX(cv, b.w);
  const int H = deck.SizeToPixelY(cv, b.h);
  const double angle = TurnAngle(f, 12);
  f.SetBrushOriginIfRelative(b.L, b.T);
  const int c = CorrectionPixels(Style());
  // The corner ellipse's width and height; no shape when either factor is 0.
  int ew = 0, eh = 0;
  bool drawn = true;
  if (radii) {
    // Left out, a corner takes the default size; written, it is read (an
    // empty one, which validation refuses, is no size).
    ew = f.Has(9) ? 2 * deck.SizeToPixelX(cv, Line().ParsePosX(f.Pick(9))) : Round(W / 2.5);
    eh = f.Has(10) ? 2 * deck.SizeToPixelY(cv, Line().ParsePosY(f.Pick(10))) : Round(H / 2.5);
  } else {
    double fw = f.Has(9) ? EvalBracedExpression(f.Item(9), Line().Values().Counters) : 0;
    if (fw == 0) fw = 5;
    double fh;
    if (f.Has(10)) {
      fh = EvalBracedExpression(f.Item(10), Line().Values().Counters);
      if (fh == 0) fh = 5;
    } else {
      // Without a vertical factor the corners are circles.
      fh = W == 0 ? fw : H * fw / W;
    }
    drawn = fw != 0 && fh != 0;
    if (drawn) {
      ew = Round(W / fw);
      eh = Round(H / fh);
    }
  }
  DrawBoxTurned(f, TRect(b.L, b.T, b.R + c, b.B + c), angle, f.SizeX(4), f.SizeY(5), b,
                [&](GdiCanvas& canvas, const TRect& r) {
                  if (!drawn) return;
                  DrawPaintOrder(canvas, strokeUnder, [&](GdiCanvas& on) {
                    on.RoundRect(r.Left, r.Top, r.Right, r.Bottom, ew, eh);
                  });
                });
  return true;
}

void DrawPaintOrder(GdiCanvas& canvas, bool strokeUnder, const std::function<void(GdiCanvas&)>& draw) {
  if (!strokeUnder) {
    draw(canvas);
    return;
  }
  const TGdiPen pen = canvas.Pen();
  const TGdiBrush brush = canvas.Brush();
  canvas.SetBrushStyle(TBrushStyle::Clear);
  draw(canvas);
  canvas.SetBrush(brush);
  canvas.SetPenStyle(TPenStyle::Clear);
  draw(canvas);
  canvas.SetPen(pen);
}

void DrawRhombus(GdiCanvas& canvas, int left, int top, int right, int bottom) {
  const int mx = Round((left + right - 1) / 2.0);
  const int my = Round((top + bottom - 1) / 2.0);
  canvas.Polygon({QPoint(mx, top), QPoint(right - 1, my), QPoint(mx, bottom - 1), QPoint(left, my)});
}

bool TEngine::ExecRHOMBUS(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                          int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginShape(ignoreRange, 6, 7, 8, 5)) return false;
  TShapeBox b = ReadBox(f);
  if (Style().Draw.EdgeStyle == 6) {
    // Polygon outlines are not kept inside their box by the pen, so the box
    // shrinks by the thickness itself.
    const double tu = f.Has(8) ? Line().ParsePosX(f.Pick(8)) : 0;
    const bool cv = f.OnCanvas();
    b.L = Line().UnitsToPixelX(cv, b.x + tu / 2);
    b.T = Line().UnitsToPixelY(cv, b.y + tu / 2);
    b.R = Line().UnitsToPixelX(cv, b.x + b.w - tu);
    b.B = Line().UnitsToPixelY(cv, b.y + b.h - tu);
  }
  f.SetBrushOriginIfRelative(b.L, b.T);
  const int c = CorrectionPixels(Style());
  DrawRhombus(f.Canvas(), b.L, b.T, b.R + c, b.B + c);
  PaintBoxGradients(f, b.L, b.T, f.SizeX(4), f.SizeY(5));
  f.Finish(b.L, b.T, b.R, b.B);
  return true;
}

bool TEngine::ExecTRIANGLE(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                           int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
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
  PV_REGISTER_B(table, CORRECTION);
  PV_REGISTER_B(table, ORIGIN);
  PV_REGISTER_B(table, LIMIT);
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
