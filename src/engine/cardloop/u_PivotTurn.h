#pragma once

#include <QString>

class TLineContext;
struct TCardPlacement;

// A directive line whose angle names a point of its box ("30@TL"): for the
// line's run, the angle is written without the point and the origin of the
// placement the line measures with is moved so that the shape, picture or
// text, turned about the centre of its box as always, ends where turning it
// about the named point puts it.
// The origin is put back when the object goes. Lines without such an angle
// are left exactly as they are.
class TPivotTurn {
 public:
  TPivotTurn(TCardPlacement& placement, TLineContext& ctx, const QString& keyword, QString& params, int card,
             int lineIndex);
  ~TPivotTurn();
  TPivotTurn(const TPivotTurn&) = delete;
  TPivotTurn& operator=(const TPivotTurn&) = delete;

 private:
  TCardPlacement& placement_;
  bool shifted_ = false;
  double originX_ = 0, originY_ = 0;
};
