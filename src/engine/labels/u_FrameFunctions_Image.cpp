// Image-driven frames: FRAMEIMAGE keeps the frames of a group under which
// enough of a reference picture has a given colour.

#include <QFileInfo>

#include "engine/labels/u_FrameFunctions.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Small.h"
#include "foundation/u_Math.h"

QString FrameImageFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameImage);
  int level = 0, percent = 50;
  if (w.Count() >= 4 && !TryStrToInt(w.Trimmed(4), level)) level = 0;
  if (w.Count() >= 5 && !TryStrToInt(w.Trimmed(5), percent)) percent = 50;
  const QString name = SanitizePath(w.Param(2));
  const QString file = QFileInfo::exists(name) ? name : deck.FindImageFile(QFileInfo(name).fileName());
  const QImage bitmap = file.isEmpty() ? QImage() : deck.LoadCachedBitmap(file);
  if (bitmap.isNull()) return w.Fail(QStringLiteral("Missing image file <") + QFileInfo(name).fileName() + u'>');

  const TColor colour = deck.ParseColor(w.Param(3));
  const QStringList set = w.FindSet(w.Param(1));
  const QSizeF extent = MaxRectExtent(set);
  const double wi = bitmap.width(), hi = bitmap.height();
  for (const QString& frame : set) {
    const TFloatRect r = ParseFloatRect(frame);
    double share = 0;
    if (extent.width() > 0 && extent.height() > 0) {
      const TRect pixels(Round(wi * r.x / extent.width()), Round(hi * r.y / extent.height()),
                         Round((r.x + r.width) * wi / extent.width()), Round((r.y + r.height) * hi / extent.height()));
      share = ColourCoverage(bitmap, pixels, colour, level);
    }
    if (share >= percent / 100.0) w.Define(QString(), frame);
  }
  w.ApplySlashRule();
  return w.Joined();
}
