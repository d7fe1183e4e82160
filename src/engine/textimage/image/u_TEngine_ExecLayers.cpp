// Layers and copies: LAYER, ENDLAYER, LAYERDRAW and COPY.
#include <QPainter>
#include <algorithm>

#include "deck/u_PageColors.h"
#include "deck/u_TDeck.h"
#include "deck/u_TObjLayer.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DirectiveParams.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/textimage/image/u_ImageDrawing.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"
#include "platform/BitmapTransforms.h"
#include "platform/DrawBitmap.h"

void RegisterLayerHandlers(TDispatchTable& table) {
  PV_REGISTER_E(table, LAYER);
  PV_REGISTER_H(table, ENDLAYER);
  PV_REGISTER_A(table, LAYERDRAW);
  PV_REGISTER_A(table, COPY);
}

namespace {

// A copied area larger than this many pixels is refused: the size comes
// from the script and a work bitmap of it must not exhaust memory.
constexpr qint64 kMaxCopyPixels = 64LL * 1024 * 1024;
// The area any bitmap may copy, however small the bitmap.
constexpr qint64 kMinCopyLimitPixels = 4LL * 1024 * 1024;

// The card or canvas layer's bitmap, made on first use at the size of the
// card or canvas bitmap (white, as every bitmap starts).
TDrawBitmap& LayerBitmapMadeOnUse(TDeck& deck, TBuildRun& run, int kind) {
  TDrawBitmap& layer = run.Bitmap(kind);
  if (!layer.Image().isNull()) return layer;
  if (kind == kTargetCanvasLayer)
    layer.Recreate(deck.CanvasPixelWidth(), deck.CanvasPixelHeight());
  else
    layer.Recreate(deck.CardPixelWidth(), deck.CardPixelHeight());
  return layer;
}

// A width or height percentage: a number written with "." as decimal point,
// or an expression (also in braces), evaluated as the angle is.
double LayerPercent(const QString& text, TarCounters& counters) {
  double v = 0;
  return TryStrToFloat(text.trimmed(), v) ? v : EvalBracedExpression(text, counters);
}

// Shrinks (or grows) the span about its centre to `percent` of its extent.
void ScaleSpan(int& low, int& high, double percent) {
  const int extent = high - low;
  const int d = (extent - Round(extent * percent / 100)) / 2;
  low += d;
  high -= d;
}

// The layer picture composited onto the current target (the run's bitmap of
// the deck's target index): turned first when there is an angle, keyed by the
// CHROMAKEY colour (by default the layer's page-coloured top-left pixel),
// through the build's TRANSFORM.
void CompositeLayer(TDeck& deck, TBuildRun& run, const QImage& layer, const TRect& source, const TRect& dest,
                    double angle, const TAlphaSpec& alpha) {
  if (layer.isNull()) return;
  QImage turned;
  const QImage* picture = &layer;
  if (angle != 0) {
    turned = KeyColoredCanvas(deck, run, layer, layer.size());
    RotateBitmapFree(layer, turned, true, false, angle);
    picture = &turned;
  }
  TDrawOptions options = DeckDrawOptions(deck, run);
  options.UseKey = true;
  options.UseQuad = run.Style.HasTransform();
  options.Quad = DeckQuad(run.Style);
  options.Alpha = alpha;
  DrawGraphic(run.Bitmap(run.Placement.Target).Image(), *picture, source, dest, options);
}

// The card for cards 1 and up, the canvas for card 0.
void ResetTarget(TBuildRun& run, int card) {
  run.Placement.Target = card > 0 ? kTargetCard : kTargetCanvas;
}

}  // namespace

void TEngine::ExecLAYER(TDeck& deck, const QString& params, int card) {
  TStringListD items;
  items.SetCommaText(params);
  const int count = items.Count();
  const bool onCanvas = card == 0;
  Style().SetLayerOffsetX(0);
  Style().SetLayerOffsetY(0);
  Style().SetLayerUsed(false);
  Style().SetLayerAngle(0);
  Style().SetLayerName(QString());
  Style().SetLayerWidthPercent(100);
  Style().SetLayerHeightPercent(100);

  TAlphaSpec alpha;
  InitAlphaSpec(alpha);
  if (count > 0) {
    QString text = items[0];
    if (text.contains(QLatin1Char('{'))) text = Line().ApplyLabels(text, Line().Values().Counters);
    alpha = ParseAlphaOrDefault(Line(), Style(), text);
  }
  if (count > 2) {
    Style().SetLayerOffsetX(Line().UnitsToPixelX(onCanvas, Line().ParsePosX(items[1])));
    Style().SetLayerOffsetY(Line().UnitsToPixelY(onCanvas, Line().ParsePosY(items[2])));
  }
  if (count > 3) Style().SetLayerAngle(EvalBracedExpression(items[3], Line().Values().Counters));
  if (count > 4) Style().SetLayerName(UpperCase(items[4].trimmed()));
  const auto percent = [&](const QString& item) {
    const QString text = item.contains(QLatin1Char('{')) ? Line().ApplyLabels(item, Line().Values().Counters) : item;
    return LayerPercent(text, Line().Values().Counters);
  };
  if (count > 5) Style().SetLayerWidthPercent(percent(items[5]));
  if (count > 6) Style().SetLayerHeightPercent(percent(items[6]));
  const QString flags =
      ApplyDirectiveFlags(BuildRun(), QStringLiteral("LAYER"), count > 7 ? UpperCase(items[7]) : QString());
  const int kind = flags.contains(QLatin1Char('C')) ? kTargetCanvasLayer : kTargetCardLayer;
  Style().SetLayerKind(kind);
  BuildRun().Placement.Target = kind;

  TDrawBitmap& layer = LayerBitmapMadeOnUse(deck, BuildRun(), kind);
  const TColor page = DeckPageColor(deck, card);
  layer.Canvas().SetPen(TGdiPen::Cosmetic(page, 1));
  layer.Canvas().SetBrush(TGdiBrush{page, TBrushStyle::Solid, QImage()});
  layer.Canvas().FillRect(0, 0, layer.Width(), layer.Height());
  BuildRun().LayerAlpha = alpha;
}

void TEngine::ExecENDLAYER(TDeck& deck, int card) {
  if (!Style().Layer.LayerUsed) {
    ResetTarget(BuildRun(), card);
    return;
  }
  const int kind = Style().Layer.LayerKind == kTargetCanvasLayer ? kTargetCanvasLayer : kTargetCardLayer;
  const QImage layer = LayerBitmapMadeOnUse(deck, BuildRun(), kind).Image();
  const TDrawBitmap& under = BuildRun().Bitmap(kind == kTargetCanvasLayer ? kTargetCanvas : kTargetCard);
  const int w = under.Width();
  const int h = under.Height();
  const TRect source = TRect::FromSize(w, h);
  TRect dest(Style().Layer.LayerOffsetX, Style().Layer.LayerOffsetY, Style().Layer.LayerOffsetX + w,
             Style().Layer.LayerOffsetY + h);
  if (Style().Layer.LayerWidthPercent != 100) ScaleSpan(dest.Left, dest.Right, Style().Layer.LayerWidthPercent);
  if (Style().Layer.LayerHeightPercent != 100) ScaleSpan(dest.Top, dest.Bottom, Style().Layer.LayerHeightPercent);
  ResetTarget(BuildRun(), card);

  QString name = Style().Layer.LayerName;
  if (HasBraces(name)) name = UpperCase(Line().ApplyLabels(name, Line().Values().Counters));
  if (!name.isEmpty()) {
    BuildRun().StoreNamedLayer(name, layer, source, dest, Style().Layer, BuildRun().LayerAlpha);
    return;
  }
  CompositeLayer(deck, BuildRun(), layer, source, dest, Style().Layer.LayerAngle, BuildRun().LayerAlpha);
}

bool TEngine::ExecLAYERDRAW(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                            int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.BeginDrawing(ignoreRange, Style())) return false;
  SetEngineText(deck.LineOrigin(lineIndex));
  const bool onCanvas = card == 0;

  QString names = p.Pick(2);
  if (HasBraces(names)) names = p.PickText(p.Substitute(names));
  for (const QString& raw : names.split(QLatin1Char(','))) {
    const QString name = raw.trimmed();
    const TObjLayer* kept = BuildRun().NamedLayer(name);
    if (!kept) {
      LogLine(QStringLiteral("Layer not found <") + name + QLatin1Char('>'));
      continue;
    }
    TAlphaSpec alpha;
    InitAlphaSpec(alpha);
    if (p.Has(3)) alpha = ParseAlphaOrDefault(Line(), Style(), p.ItemSubstitutedIfOpenBrace(3));
    // A kept layer is never drawn more opaque than it was kept.
    alpha.Level = std::min(alpha.Level, kept->Alpha.Level);
    if (alpha.Angle != kNoAlphaGradient && kept->Alpha.Angle != kNoAlphaGradient) alpha.Angle += kept->Alpha.Angle;

    TRect dest = kept->TargetRect;
    if (p.Has(5))
      dest = dest.Offset(Line().UnitsToPixelX(onCanvas, Line().ParsePosX(p.Item(4))),
                         Line().UnitsToPixelY(onCanvas, Line().ParsePosY(p.Item(5))));
    double angle = kept->Angle;
    if (p.Has(6)) angle += EvalBracedExpression(p.Item(6), Line().Values().Counters);
    // The kept destination already carries the layer's own percentages; the
    // line's percentages scale it once more, about its centre.
    if (p.Has(7)) {
      const double percent = LayerPercent(p.PickSubstitutedIfOpenBrace(7), Line().Values().Counters);
      if (percent != 100) ScaleSpan(dest.Left, dest.Right, percent);
    }
    if (p.Has(8)) {
      const double percent = LayerPercent(p.PickSubstitutedIfOpenBrace(8), Line().Values().Counters);
      if (percent != 100) ScaleSpan(dest.Top, dest.Bottom, percent);
    }
    CompositeLayer(deck, BuildRun(), kept->Bitmap, kept->SourceRect, dest, angle, alpha);
  }
  return true;
}

bool TEngine::ExecCOPY(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                       int lineIndex) {
  TDirectiveParams p(Line(), params, card, lineIndex);
  p.Read();
  const QStringList ranges = SplitDelimited(p.Item(1), QLatin1Char('|'));
  // Both ranges read once for the line, as every directive's range is.
  const TLineContext::TLineRange first =
      Line().ReadLineRange(lineIndex, ranges.isEmpty() ? QString() : ranges[0], TLineContext::TRangePart::First);
  p.SetRange(first.Text, first.Cards);
  const bool hasSecond = ranges.size() >= 2;
  const QString secondRange =
      hasSecond ? Line().ReadLineRange(lineIndex, ranges[1], TLineContext::TRangePart::Second).Text : QString();
  SetEngineText(deck.LineOrigin(lineIndex));
  // Pastes kept by earlier cards land whether or not this card copies.
  const auto pasteAndReturn = [&](bool result) {
    deck.PasteCopies(target.Image(), card);
    return result;
  };
  if (!ignoreRange && !p.InRange()) return pasteAndReturn(false);
  Style().SetLayerUsed(true);
  const bool onCanvas = card == 0;

  const QString flags = ApplyDirectiveFlags(BuildRun(), QStringLiteral("COPY"),
                                            p.Has(11) ? p.PickText(UpperCase(p.Item(11))) : QString());
  p.SubstituteIfBraced(2, 9);
  const auto area = [&](int first) {
    const double x = Line().ParsePosX(p.Pick(first));
    const double y = Line().ParsePosY(p.Pick(first + 1));
    const double w = Line().ParsePosX(p.Pick(first + 2));
    const double h = Line().ParsePosY(p.Pick(first + 3));
    return TRect(Line().UnitsToPixelX(onCanvas, x), Line().UnitsToPixelY(onCanvas, y),
                 Line().UnitsToPixelX(onCanvas, x + w), Line().UnitsToPixelY(onCanvas, y + h));
  };
  const int workWidth = Line().SizeTextToPixelX(p.Pick(4), onCanvas);
  const int workHeight = Line().SizeTextToPixelY(p.Pick(5), onCanvas);
  // Beyond the bitmap it copies from a copy holds only white: its work area
  // is bounded by that bitmap (a few work bitmaps of it are made), however
  // large the script writes it.
  const qint64 targetPixels = qint64(target.Image().width()) * target.Image().height();
  const qint64 copyLimit = std::min(kMaxCopyPixels, std::max(targetPixels, kMinCopyLimitPixels));
  if (workWidth <= 0 || workHeight <= 0 || qint64(workWidth) * workHeight > copyLimit) {
    LogLine(QStringLiteral("Copy area has no size or is too large"));
    return pasteAndReturn(true);
  }
  const TRect source = area(2);
  QImage work(workWidth, workHeight, QImage::Format_RGB32);
  work.fill(Qt::white);
  GdiCanvas(&work).CopyRect(0, 0, workWidth, workHeight, target.Image(), source.Left, source.Top, source.Right,
                            source.Bottom);

  const double angle = p.Has(10) ? EvalBracedExpression(p.Item(10), Line().Values().Counters) : 0;
  QImage turned = work.copy();
  if (angle != 0) RotateBitmap(work, turned, false, angle, false);
  TRect inner = TRect::FromSize(turned.width(), turned.height());
  if (flags.contains(QLatin1Char('H'))) std::swap(inner.Left, inner.Right);
  if (flags.contains(QLatin1Char('V'))) std::swap(inner.Top, inner.Bottom);

  // Without a destination (absent or left empty before the angle and flags)
  // the copy goes back where it came from.
  bool noDestination = !p.Has(9);
  if (!noDestination) {
    noDestination = true;
    for (int i = 6; i <= 9; ++i) noDestination = noDestination && p.Item(i).trimmed().isEmpty();
  }
  const TRect dest = noDestination ? source : area(6);
  if (hasSecond) {
    // The copy kept for other cards is made at its destination's size.
    const qint64 destWidth = qint64(dest.Right) - dest.Left, destHeight = qint64(dest.Bottom) - dest.Top;
    if (destWidth <= 0 || destHeight <= 0 || SaturatingMul(destWidth, destHeight) > copyLimit) {
      LogLine(QStringLiteral("Copy area has no size or is too large"));
      return pasteAndReturn(true);
    }
    deck.CaptureCopy(turned, secondRange, dest, inner);
  } else {
    target.Canvas().CopyRect(dest.Left, dest.Top, dest.Right, dest.Bottom, turned, inner.Left, inner.Top, inner.Right,
                             inner.Bottom);
  }
  RecordElementBounds(deck, dest.Left, dest.Top, dest.Right, dest.Bottom);
  return pasteAndReturn(true);
}
