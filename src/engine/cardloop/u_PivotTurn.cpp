#include "engine/cardloop/u_PivotTurn.h"

#include <cmath>
#include <numbers>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveParams.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_PivotPoints.h"
#include "foundation/u_StrCase.h"

TPivotTurn::TPivotTurn(TCardPlacement& placement, TLineContext& ctx, const QString& keyword, QString& params, int card,
                       int lineIndex)
    : placement_(placement) {
  int boxItem = 0, angleItem = 0;
  if (!params.contains(QLatin1Char('@')) || !PivotItems(keyword, boxItem, angleItem)) return;
  TDirectiveParams p(ctx, params, card, lineIndex);
  p.Read();
  if (!p.Has(angleItem)) return;
  QString angleText, pivot;
  if (!SplitPivotAngle(p.Pick(angleItem), angleText, pivot)) return;
  double fx = 0.5, fy = 0.5;
  if (!PivotFraction(pivot, fx, fy)) return;
  // The line runs with the plain angle, also when the point is the centre.
  p.SetItem(angleItem, angleText);
  params = p.Text();
  const double angle =
      angleText.trimmed().isEmpty() ? 0 : EvalBracedExpression(UpperCase(angleText), ctx.Values().Counters);
  if (!std::isfinite(angle) || angle == 0 || (fx == 0.5 && fy == 0.5)) return;

  // The box in pixels of the target, as the directive reads it.
  const bool onCanvas = card == 0;
  p.SubstituteIfBraced(boxItem, boxItem + 3);
  const double x = ctx.ParsePosX(p.Pick(boxItem));
  const double y = ctx.ParsePosY(p.Pick(boxItem + 1));
  const double w = ctx.ParsePosX(p.Pick(boxItem + 2));
  const double h = ctx.ParsePosY(p.Pick(boxItem + 3));
  const double left = ctx.UnitsToPixelXF(onCanvas, x), right = ctx.UnitsToPixelXF(onCanvas, x + w);
  const double top = ctx.UnitsToPixelYF(onCanvas, y), bottom = ctx.UnitsToPixelYF(onCanvas, y + h);
  const double unitX = ctx.UnitsToPixelXF(onCanvas, 1) - ctx.UnitsToPixelXF(onCanvas, 0);
  const double unitY = ctx.UnitsToPixelYF(onCanvas, 1) - ctx.UnitsToPixelYF(onCanvas, 0);
  if (!(std::abs(unitX) > 0) || !(std::abs(unitY) > 0)) return;

  // The named point seen from the centre, and where a clockwise turn about
  // the centre takes it: the object moves back by the difference.
  const double vx = (fx - 0.5) * (right - left), vy = (fy - 0.5) * (bottom - top);
  const double a = angle * std::numbers::pi / 180;
  const double tx = vx * std::cos(a) - vy * std::sin(a), ty = vx * std::sin(a) + vy * std::cos(a);
  const double dx = (vx - tx) / unitX, dy = (vy - ty) / unitY;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  originX_ = placement.OriginX;
  originY_ = placement.OriginY;
  placement.OriginX = originX_ + dx;
  placement.OriginY = originY_ + dy;
  shifted_ = true;
}

TPivotTurn::~TPivotTurn() {
  if (!shifted_) return;
  placement_.OriginX = originX_;
  placement_.OriginY = originY_;
}
