// Many pictures at once: PATTERN repeats one picture in a grid of cells,
// MOSAIC packs the pictures of a folder into pages of an area.
#include <QDir>
#include <QFileInfo>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DirectiveParams.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/textimage/image/u_ImageDrawing.h"
#include "engine/textimage/image/u_ImageFiles.h"
#include "engine/textimage/image/u_ImageLoad.h"
#include "engine/textimage/image/u_ImagePacker.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Grid.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "platform/BitmapTransforms.h"
#include "platform/DrawBitmap.h"

// Fills an area with many pictures. PATTERN loads one picture, turns and smooths it once, then
// asks FitItemsInRect for the cell of each copy and draws the copy there. MOSAIC draws nothing
// itself: it packs a folder's pictures into pages and hands each picture of the wanted page to
// ExecIMAGE as a line of text. Both need BeginDrawing to succeed before they read a parameter,
// treat card 0 as the canvas, and end by recording the whole area as the element's bounds,
// whatever was drawn in it.
void RegisterPatternHandlers(TDispatchTable& table) {
  PV_REGISTER_A(table, PATTERN);
  PV_REGISTER_A(table, MOSAIC);
}

namespace {

// More copies than this are not laid out: each one costs a placement and,
// when it does not fit, a log line.
constexpr int kMaxPatternItems = 10000;

}  // namespace

// Returns false only when BeginDrawing refuses the line. A picture that is missing or cannot be
// loaded leaves both bitmaps empty; the layout still runs, so its log lines and the recorded
// bounds are the same as with a good picture.
bool TEngine::ExecPATTERN(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                          int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.BeginDrawing(ignoreRange, Style())) return false;
  SetEngineText(deck.LineOrigin(lineIndex));
  const auto log = [this](const QString& message) { LogLine(message); };
  const bool onCanvas = card == 0;

  QString name = SanitizePath(p.PickSubstitutedIfOpenBrace(2));
  // The name is looked up as a local file first and fetched only when that fails. FetchImageUrl's
  // result counts only if it differs from the name and exists on disk.
  QString file = FindImageCandidate(name, deck.ZipFolder, deck.WorkFolder);
  if (file.isEmpty()) {
    const QString fetched = FetchImageUrl(name, deck.WorkFolder, log);
    if (fetched != name && QFileInfo::exists(fetched)) file = fetched;
  }
  TLoadedImage picture;
  if (file.isEmpty())
    LogLine(QStringLiteral("Image corrupted <") + name + QLatin1Char('>'));
  else
    LoadImageFile(deck, BuildRun().DecodedImages, JpegColorSpaceOf(BuildRun().Card.CardOutput.ColorSpace), file, true,
                  false, lineIndex, QStringLiteral("PATTERN"), log, picture);

  const double angle = p.Has(10) ? EvalBracedExpression(p.Item(10), Line().Values().Counters) : 0;
  // The flag text is upper-cased before it is picked, and has() looks for capital letters only.
  const QString flags = ApplyDirectiveFlags(BuildRun(), QStringLiteral("PATTERN"),
                                            p.Has(11) ? p.PickText(UpperCase(p.Item(11))) : QString());
  const auto has = [&flags](char c) { return flags.contains(QLatin1Char(c)); };
  const QString hAlign = p.Has(12) ? UpperCase(p.Item(12)) : QStringLiteral("CENTER");
  const QString vAlign = p.Has(13) ? UpperCase(p.Item(13)) : QStringLiteral("CENTER");
  TAlphaSpec alpha;
  InitAlphaSpec(alpha);
  if (p.Has(14)) alpha = ParseAlphaOrDefault(Line(), Style(), p.ItemSubstitutedIfOpenBrace(14));

  QImage work24 = picture.Image24;
  Bitmap32 work32 = picture.Image32;
  // Turned once, ahead of the loop, so the cost does not grow with the number of copies. Both
  // turns start from the loaded picture, not from an already changed bitmap.
  if (angle != 0 && !work24.isNull()) {
    work24 = TurnOnKeyColor(deck, BuildRun(), picture.Image24, angle, true);
    if (!picture.Image32.IsEmpty()) RotateBitmap32Copy(picture.Image32, work32, angle);
  }
  if (has('A') && !work24.isNull()) SmoothBitmap(work24);
  const bool pngFile = LowerCase(ExtractFileExt(file)) == QLatin1String(".png");
  const bool flagN = has('N') || (DMBase().FlagNPng && pngFile);
  // The 32-bit bitmap is drawn only if flag N or the PNG setting asks for it, the picture has
  // alpha in use or a palette, and there are 32-bit pixels to draw. Otherwise the 24-bit bitmap is
  // used.
  const bool use32 = flagN && (picture.AlphaUsed || picture.PaletteImage) && !work32.IsEmpty();

  // The count stays a double until it has been limited, so a huge value is cut before the
  // conversion to int. 25000 is logged and becomes 10000; zero or less makes the loop below run no
  // times.
  double count = Round(EvalBracedExpression(p.PickSubstitutedIfOpenBrace(3), Line().Values().Counters));
  if (count > kMaxPatternItems) {
    LogLine(QStringLiteral("Pattern count limited to ") + QString::number(kMaxPatternItems));
    count = kMaxPatternItems;
  }
  // Must come before the grid is filled, because the Pick calls below read these items as they
  // then stand.
  p.SubstituteIfBraced(4, 9);
  TItemGrid grid;
  grid.count = int(count);
  // A missing area covers everything from 0,0 at 100%, but the size of one copy, items 8 and 9,
  // has no default.
  grid.areaLeft = Line().PosTextToPixelX(p.PickOr(4, QStringLiteral("0")), onCanvas);
  grid.areaTop = Line().PosTextToPixelY(p.PickOr(5, QStringLiteral("0")), onCanvas);
  grid.areaWidth = Line().SizeTextToPixelX(p.PickOr(6, QStringLiteral("100%")), onCanvas);
  grid.areaHeight = Line().SizeTextToPixelY(p.PickOr(7, QStringLiteral("100%")), onCanvas);
  grid.itemWidth = Line().SizeTextToPixelX(p.Pick(8), onCanvas);
  grid.itemHeight = Line().SizeTextToPixelY(p.Pick(9), onCanvas);
  grid.hAlign = hAlign;
  grid.vAlign = vAlign;
  grid.vertical = has('V');
  grid.reversed = has('R');

  TDrawOptions options = DeckDrawOptions(deck, BuildRun());
  options.UseKey = has('T');
  options.Alpha = alpha;
  // Measured on the bitmap that will be drawn, after the turn, because turning can change its
  // size.
  const TRect whole = use32 ? work32.BoundsRect() : TRect::FromSize(work24.width(), work24.height());
  // Copies are numbered from 1 for FitItemsInRect. One that does not fit is logged and skipped
  // without ending the loop: if 12 of 50 fit, the other 38 give a line each.
  for (int i = 1; i <= grid.count; ++i) {
    TRect cell;
    // A copy of a negative size fits nowhere, though the layout may find it
    // a cell (a negative height is not tested there).
    const bool negative = grid.itemWidth < 0 || grid.itemHeight < 0;
    if (negative || !FitItemsInRect(grid, i, cell)) {
      LogLine(grid.itemWidth == 0 || grid.itemHeight == 0 ? QStringLiteral("Pattern size equal to zero")
              : negative                                  ? QStringLiteral("Pattern size less than zero")
                                                          : QStringLiteral("Pattern size too big for pattern area"));
      continue;
    }
    // An all-zero cell or an empty picture is passed over without a log line.
    if (cell == TRect() || whole.IsEmpty()) continue;
    // With flag P the cell shrinks to the rectangle that FitRectRotated finds for the picture's
    // size. Without it the picture is stretched over the whole cell.
    if (has('P')) {
      TRect fitted;
      if (!FitRectRotated(cell, TRect::FromSize(work24.width(), work24.height()), fitted, 0)) continue;
      cell = fitted;
    }
    if (use32)
      DrawBitmap32Transformed(target.Image(), work32, whole, cell, options);
    else
      DrawGraphic(target.Image(), work24, whole, cell, options);
  }
  RecordElementBounds(deck, grid.areaLeft, grid.areaTop, grid.areaLeft + grid.areaWidth,
                      grid.areaTop + grid.areaHeight);
  return true;
}

// Pictures are measured and packed in pixels, then turned back into units, because ExecIMAGE takes
// its position and size as script text.
bool TEngine::ExecMOSAIC(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                         int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.BeginDrawing(ignoreRange, Style())) return false;
  SetEngineText(deck.LineOrigin(lineIndex));
  const bool onCanvas = card == 0;

  QString folder, mask;
  SplitFolderMask(p.Item(2), deck.WorkFolder, folder, mask);

  p.SubstituteIfBraced(3, 6);
  const int x = Line().UnitsToPixelX(onCanvas, Line().ParsePosX(p.PickOr(3, QStringLiteral("0"))));
  const int y = Line().UnitsToPixelY(onCanvas, Line().ParsePosY(p.PickOr(4, QStringLiteral("0"))));
  const int w = Line().UnitsToPixelX(onCanvas, Line().ParsePosX(p.PickOr(5, QStringLiteral("100%"))));
  const int h = Line().UnitsToPixelY(onCanvas, Line().ParsePosY(p.PickOr(6, QStringLiteral("100%"))));
  const auto braced = [&p](int i) {
    const QString t = p.Item(i);
    return HasBraces(t) ? p.Substitute(t) : t;
  };
  // A page that is missing or not a whole number means page 1; the zoom below falls back to 100 in
  // the same way.
  const int page = p.Has(7) ? StrToIntDef(braced(7).trimmed(), 1) : 1;
  const QString flags = ApplyDirectiveFlags(BuildRun(), QStringLiteral("MOSAIC"),
                                            p.Has(8) ? p.PickText(UpperCase(p.Item(8))) : QString());
  const int zoom = p.Has(9) ? StrToIntDef(braced(9).trimmed(), 100) : 100;

  // Pixels per inch of the enlarged bitmap, times the zoom: 300 DPI with an oversample of 2 and a
  // zoom of 50 gives 300. A zoom of zero or less makes the scale useless, so the folder is not
  // read and the list stays empty.
  const double scale = deck.Geometry.Dpi * deck.Geometry.Oversample * zoom / 100.0;
  // A picture left out because it cannot be read is named, as IMAGE names it.
  const auto unreadable = [this](const QString& file) {
    LogLine(QStringLiteral("Image corrupted <") + file + QLatin1Char('>'));
  };
  const QList<TPackItem> pictures = scale > 0 ? CollectFolderImages(
                                                    folder, mask, flags.contains(QLatin1Char('S')), scale,
                                                    [this] { BuildEvents().LetEventsIn(); }, unreadable)
                                              : QList<TPackItem>();
  QList<TPackItem> placed;
  // The whole folder is packed, whichever page is wanted, since a picture's page depends on those
  // placed before it. Mirroring works on finished placements and so has to follow.
  PackImages(pictures, placed, w, true, h);
  MirrorPlacement(placed, w, h, flags.contains(QLatin1Char('V')), flags.contains(QLatin1Char('H')));

  const auto units = [](double v) { return FloatToStrG(v); };
  for (const TPackItem& item : placed) {
    if (item.Page != page) continue;
    // Placements are relative to the area, so x and y are added before the change to units. The
    // file name is quoted if needed, as a comma in it would shift the items after it. The angle is
    // 0 and the flags are PN.
    const QString line = p.Item(1) + QLatin1Char(',') + QuoteIfNeeded(item.File) + QLatin1Char(',') +
                         units(deck.PixelsToUnitsX(item.Left + x)) + QLatin1Char(',') +
                         units(deck.PixelsToUnitsY(item.Top + y)) + QLatin1Char(',') +
                         units(deck.PixelsToUnitsX(item.Width)) + QLatin1Char(',') +
                         units(deck.PixelsToUnitsY(item.Height)) + QStringLiteral(",0,PN");
    ExecIMAGE(target, deck, line, card, ignoreRange, lineIndex, true);
  }
  SetEngineText(deck.LineOrigin(lineIndex));
  RecordElementBounds(deck, x, y, x + w, y + h);
  return true;
}
