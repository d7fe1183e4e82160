// Image-driven frames: FRAMEIMAGE keeps the frames of a group under which
// enough of a reference picture has a given colour.

#include <QFileInfo>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/labels/u_FrameFunctions.h"
#include "engine/textimage/image/u_ImageFiles.h"
#include "engine/textimage/image/u_ImagePacker.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Small.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"

QString FrameImageFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameImage);
  int level = 0, percent = 50;
  if (w.Count() >= 4 && !TryStrToInt(w.Trimmed(4), level)) level = 0;
  if (w.Count() >= 5 && !TryStrToInt(w.Trimmed(5), percent)) percent = 50;
  const QString name = SanitizePath(w.Param(2));
  // Relative names are the script's, wherever the program was started.
  const QString file = FindImageCandidate(name, deck.ZipFolder, deck.WorkFolder);
  const QImage bitmap = file.isEmpty() ? QImage() : deck.LoadCachedBitmap(file);
  if (bitmap.isNull()) return w.Fail(QStringLiteral("Missing image file <") + QFileInfo(name).fileName() + u'>');

  const TColor colour = deck.OwnLine().ParseColor(w.Param(3));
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

namespace {

// Lays the pictures of a folder out at their printing size in pages of the
// rectangle and defines the frames of `page`; returns the page count.
int FrameMosaicFolder(TFrameWork& w, const QString& folderParam, const TFloatRect& area, int page,
                      const QString& flags, int zoom) {
  TDeck& deck = w.Deck();
  const double dpi = deck.Geometry.Dpi;
  if (dpi <= 0) return 0;
  QString folder, mask;
  SplitFolderMask(folderParam, deck.WorkFolder, folder, mask);
  const int pageWidth = Round(area.width / 2.54 * dpi), pageHeight = Round(area.height / 2.54 * dpi);
  // A picture left out because it cannot be read is named, as MOSAIC names it.
  const auto unreadable = [&w](const QString& file) {
    w.Engine().LogLine(QStringLiteral("Image corrupted <") + file + u'>');
  };
  const QList<TPackItem> pictures = zoom > 0 ? CollectFolderImages(
                                                   folder, mask, flags.contains(u'S'), dpi * zoom / 100.0,
                                                   [&w] { w.Engine().BuildEvents().LetEventsIn(); }, unreadable)
                                             : QList<TPackItem>();
  QList<TPackItem> placed;
  const int pages = PackImages(pictures, placed, pageWidth, true, pageHeight);
  MirrorPlacement(placed, pageWidth, pageHeight, flags.contains(u'V'), flags.contains(u'H'));
  const auto cm = [dpi](int pixels) { return pixels / dpi * 2.54; };
  // Frames are numbered over all pages, so a page's frames go on from the
  // previous page's last number.
  for (int n = 1; n <= placed.size(); ++n) {
    const TPackItem& item = placed[n - 1];
    if (item.Page != page) continue;
    w.Define(QString::number(n), RectTextG(TFloatRect{area.x + cm(item.Left), area.y + cm(item.Top), cm(item.Width),
                                                       cm(item.Height)}));
  }
  return pages;
}

}  // namespace

QString FrameMosaicFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameMosaic);
  w.SetBaseUpper();
  int page = 1, zoom = 100;
  if (w.Count() >= 6 && !TryStrToInt(w.Braced(w.Param(6)).trimmed(), page)) page = 1;
  const QString flags = w.Count() >= 7 ? UpperCase(w.Param(7)) : QString();
  if (w.Count() >= 8 && !TryStrToInt(w.Braced(w.Param(8)).trimmed(), zoom)) zoom = 100;
  const TFloatRect area{w.PosX(w.Param(2)), w.PosY(w.Param(3)), w.PosX(w.Param(4)), w.PosY(w.Param(5))};
  const int pages = FrameMosaicFolder(w, w.Param(1), area, page, flags, zoom);
  deck.SetLabelValue(w.Base() + QStringLiteral("PAGES"), QString::number(pages));
  QStringList position;
  for (int i = 2; i <= 5; ++i) position << w.Param(i);
  return position.join(u',');
}
