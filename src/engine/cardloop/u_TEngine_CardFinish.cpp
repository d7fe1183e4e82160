// A card after its lines: the deck's border, then the reduction from the
// drawing resolution to the deck's resolution and pixel depth, and the store.
#include <limits>

#include "deck/u_DMData.h"
#include "deck/u_EdgeDashes.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildSteps.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Math.h"
#include "platform/Compositor.h"

namespace {

// The 16 colours of a 4-bit bitmap: the basic palette in its usual order.
const QList<QRgb>& SixteenColors() {
  static const QList<QRgb> colors = {
      qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
      qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
      qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
      qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
  return colors;
}

// The pen of the border: the border colour with the EDGE state in force.
TGdiPen BorderPen(const TLineContext& line, const TDrawState& style, const TGdiPen& current, int width) {
  const TColor color = line.Deck().Page.BorderColor;
  // EDGE NULL hides outlines whatever style the edge had before it.
  if (style.Draw.EdgeNull) {
    TGdiPen pen = current;
    pen.style = TPenStyle::Clear;
    return pen;
  }
  if (style.EdgeIsDefault()) return TGdiPen::Cosmetic(color, width);
  const QVector<quint32> dashes =
      style.Draw.EdgeStyle == 5 ? EdgeDashes(line, style.Draw.EdgePattern, width, false) : QVector<quint32>();
  return style.CreateEdgePen(color, width, dashes);
}

}  // namespace

void DrawCardBorder(TLineContext& ctx, const TDrawState& style, TDrawBitmap& target, int card) {
  TDeck& deck = ctx.Deck();
  if (ctx.Placement().Target == kTargetCanvas) return;
  const QString& noBorder = deck.Page.NoBorderRange;
  if (!noBorder.isEmpty() && IsCardInRange(noBorder, card, std::numeric_limits<int>::max())) return;
  if (card > deck.Script.BorderLimit) return;
  const int type = deck.Page.BorderType;
  if (type < 0 || type > 2) return;
  GdiCanvas& canvas = target.Canvas();
  const TGdiPen oldPen = canvas.Pen();
  const TGdiBrush oldBrush = canvas.Brush();
  // The card in drawing pixels, OVERSAMPLE included.
  const int W = deck.CardPixelWidth();
  const int H = deck.CardPixelHeight();
  const QString& thickness = deck.Page.BorderThickness;
  const int width = thickness.isEmpty() ? 1 : ctx.PosTextToPixelX(thickness, false);
  canvas.SetPen(BorderPen(ctx, style, oldPen, width));
  switch (type) {
    case 0:
      canvas.SetBrush(TGdiBrush{clWhite, TBrushStyle::Clear, QImage()});
      canvas.Rectangle(0, 0, W, H);
      break;
    case 1: {
      canvas.SetBrush(TGdiBrush{clWhite, TBrushStyle::Clear, QImage()});
      // The corners follow the card's proportions: a 6 x 9 card's corner is
      // a fifth of its width and an eighth of its height.
      const int w = deck.Geometry.CardWidthPx;
      const int h = deck.Geometry.CardHeightPx;
      const int divisor = w > 0 ? Round(double(h) / w * 5) : 0;
      canvas.RoundRect(0, 0, W, H, W / 5, divisor > 0 ? H / divisor : 0);
      break;
    }
    default: {
      const QString& markText = deck.Page.BorderMarkSize;
      const int e = markText.isEmpty() ? std::min(W / 10, H / 10) : ctx.PosTextToPixelX(markText, false);
      auto corner = [&](int x1, int y1, int x2, int y2, int x3, int y3) {
        canvas.MoveTo(x1, y1);
        canvas.LineTo(x2, y2);
        canvas.LineTo(x3, y3);
      };
      corner(0, e, 0, 0, e, 0);
      corner(W - e, 0, W - 1, 0, W - 1, e);
      corner(W - 1, H - e, W - 1, H - 1, W - e, H - 1);
      corner(e, H - 1, 0, H - 1, 0, H - e);
      break;
    }
  }
  canvas.SetPen(oldPen);
  canvas.SetBrush(oldBrush);
}

QImage ReduceToDepth(const QImage& image, int depthCode) {
  switch (depthCode) {
    case 0:
      return image.convertToFormat(QImage::Format_Indexed8, SixteenColors(), Qt::ThresholdDither);
    case 1:
      return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    case 2:
      return image.convertToFormat(QImage::Format_RGB16);
    default:
      return image;
  }
}

QImage StoreCard(TDeck& deck, const TBuildRun& run, int card, bool rowOnly) {
  if (!run.StoreCards || run.Placement.Target != kTargetCard) return QImage();
  TDMData* store = deck.Store();
  if (!store) return QImage();
  const QImage& drawn = run.Bitmap(kTargetCard).Image();
  const double f = deck.Geometry.Oversample;
  const int depth = run.Card.CardDepth;
  QImage image;
  if (f != 1 && f > 0 && !drawn.isNull()) {
    // The card's own size at the deck's resolution: a factor below 1 drawn
    // on a few pixels and divided back would make it larger or smaller.
    const int w = deck.Geometry.CardWidthPx;
    const int h = deck.Geometry.CardHeightPx;
    QImage reduced(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    reduced.fill(Qt::black);
    TDrawOptions options = PlainDrawOptions(run.Style);
    options.KeyColors = run.ChromaColors;
    options.KeyTolerances = run.ChromaLevels;
    DrawGraphic(reduced, drawn, TRect::FromSize(drawn.width(), drawn.height()),
                TRect::FromSize(reduced.width(), reduced.height()), options);
    image = ReduceToDepth(reduced, depth);
  } else {
    // At 24 bits the drawn bitmap goes to the store as it is (shared, not copied).
    image = ReduceToDepth(drawn, depth);
  }
  if (rowOnly) return image;
  store->EditCard();
  store->SetCardImage(image);
  store->PostCard();
  return image;
}

void RotateBitmap180(QImage& bitmap) {
  // Qt turns every pixel format, indexed and 16-bit ones included, so a
  // copy stored at a reduced depth turns without being widened first.
  if (!bitmap.isNull()) bitmap = bitmap.mirrored(true, true);
}

void TintRect(QImage& bitmap, int x, int y, int keep, TColor color, int rows, int columns) {
  if (bitmap.isNull()) return;
  if (bitmap.format() != QImage::Format_RGB32 && bitmap.format() != QImage::Format_ARGB32)
    bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
  const int x0 = std::max(x, 0);
  const int x1 = int(std::min<qint64>(qint64(x) + columns, bitmap.width()));
  const int y0 = std::max(y, 0);
  const int y1 = int(std::min<qint64>(qint64(y) + rows, bitmap.height()));
  auto mix = [&](int old, int c) { return Round((keep * old + (100 - keep) * c) * 0.01); };
  const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  for (int row = y0; row < y1; ++row) {
    QRgb* line = reinterpret_cast<QRgb*>(bitmap.scanLine(row));
    for (int col = x0; col < x1; ++col) {
      const QRgb p = line[col];
      line[col] = qRgba(mix(qRed(p), r), mix(qGreen(p), g), mix(qBlue(p), b), qAlpha(p));
    }
  }
}
