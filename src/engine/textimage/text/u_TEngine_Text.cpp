// TEXT and TEXTFONT: a line or block of plain text in a box on the card.
//
// A text reaches the card by one of two roads. The direct road writes it
// with the canvas's text output straight onto the target. The composed road
// draws it into a square work bitmap, turns that, and lays it onto the
// target through the compositor, which brings transparency, alpha levels and
// gradients, blend modes, mirroring and colour keys; it is taken whenever one
// of those, a turn, a fit or a stretch is asked for.
//
// All positions and sizes below are pixels of the drawing bitmap unless
// named otherwise.
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "deck/u_DeckExtras.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/textimage/text/u_TextGeometry.h"
#include "engine/textimage/text/u_TextState.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Grid.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Function_Image.h"
#include "foundation/u_Function_Picture.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Typography.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"
#include "platform/BitmapTransforms.h"
#include "platform/Compositor.h"
#include "platform/DrawBitmap.h"
#include "platform/GdiFontSmoothing.h"
#include "platform/GdiText.h"
#include "platform/GdiTextCurve.h"

namespace {

constexpr double Pi = std::numbers::pi;

// Work bitmaps beyond this many pixels are not made: a box that large comes
// from a runaway expression, and the bitmaps would exhaust the memory.
constexpr qint64 kMaxWorkPixels = qint64(1) << 26;

// One colour of the text (slot 0) or of its background box (slot 1). A
// gradient is drawn first in a marker colour that the gradient then replaces.
struct TTextFill {
  bool gradient = false;
  QString color;  // the colour drawn with: the plain colour or the marker
  QString spec;   // the gradient specification

  static TTextFill From(const QString& text, int markerMode) {
    TTextFill f;
    if (IsMultiColor(text)) {
      f.gradient = true;
      f.spec = text;
      f.color = SpecialColorCode(markerMode);
    } else {
      f.color = text;
    }
    return f;
  }
};

// Everything one TEXT or TEXTFONT line asks for, once read.
struct TTextCall {
  bool textFont = false;
  QString text;
  bool wide = false;  // held "&#x" entities: measured by advances alone
  int x = 0, y = 0, width = 0, height = 0;
  bool flipH = false, flipV = false;
  TRect box;
  unsigned format = DT_NOPREFIX;
  int hAlign = 1, vAlign = 1, curveAlign = 1, wrapShift = 0;
  double angle = 0;
  TAlphaSpec alpha;
  bool outlineGiven = false;
  double outlineWidth = 0;
  int circleOffset = 25;
  double circleAngle = 0;
  double widthFactor = 100, heightFactor = 100;
  int arc = 0;
  double charSpace = 0;
  bool justify = true;

  // Style letters in effect for this call.
  bool circular = false, reversed = false, bezier = false;
  bool fit = false, shrink = false, stretch = false, ellipsis = false;
  bool transparentBack = false, hollow = false, noClipRect = false, gradientFromText = false, alphaEdges = false;

  // Where the card's origin lies on the bitmap the text is drawn on: the
  // last BEZIER curve is in card pixels, the composed road draws on a work
  // bitmap of its own.
  QPoint curveShift;

  bool OnCurve() const { return circular || reversed || bezier; }
};

// The pen of text drawn on one canvas: font, colour and smoothing.
struct TTextPen {
  GdiFont font;
  TColor color = clBlack;
  bool antialias = true;
  // The BRUSH picture the letters of a plain copy are filled with, or null.
  QImage brush;

  TGdiTextStyle Style() const {
    TGdiTextStyle s;
    s.color = color;
    s.antialias = antialias;
    s.opaque = false;
    s.brushColor = clNone;
    return s;
  }
};

TRect MeasureText(const TTextCall& t, const GdiFont& font, const TRect& box, bool includeBoxEdges) {
  const QRect r = t.wide ? TextBoundsW(font, t.text, box.ToQRect(), includeBoxEdges, t.format, t.vAlign, t.hAlign)
                         : TextBoundsA(font, t.text, box.ToQRect(), includeBoxEdges, t.format, t.vAlign, t.hAlign);
  return TRect::FromQRect(r);
}

// The rectangle the text is drawn at inside box `b`, and how far the wrapped
// block of WWCENTER and WWBOTTOM moves down.
TRect TextRect(const TTextCall& t, const GdiFont& font, const TRect& b, int& shift) {
  shift = 0;
  if (t.OnCurve()) return b;
  if (t.text.isEmpty()) return TRect(b.Left, b.Top, b.Left, b.Top);
  TRect r = MeasureText(t, font, b, false);
  if (t.wrapShift == 1) {
    shift = (b.Height() - r.Height()) / 2;
  } else if (t.wrapShift == 2) {
    shift = b.Bottom - r.Bottom;
  }
  return r.Offset(0, shift);
}

// Style M: plain text too long for its box is cut and ends with "…". Text
// that shrinks or stretches into its box (X, Y) never overflows it; text
// that fits its size (F) is cut at the size it ends with.
void ElideToBox(TTextCall& t, const GdiFont& font, int width, int height) {
  if (!t.ellipsis || t.OnCurve() || t.shrink || t.stretch) return;
  t.text = ElideGdiText(font, t.text, QRect(0, 0, width, height), t.format);
}

// The last BEZIER curve's start, handles and end. The drawing state keeps
// the second handle first, then the start, the first handle and the end;
// text laid along those four in stored order would start at the second
// handle and double back, so they are put back in the curve's own order.
QVector<QPoint> LastBezierPoints(const TDrawState& style, QPoint shift) {
  const TQuad& q = style.Draw.LastBezier;
  return {QPoint(q[2], q[3]) + shift, QPoint(q[4], q[5]) + shift, QPoint(q[0], q[1]) + shift,
          QPoint(q[6], q[7]) + shift};
}

// Lays the text along its ellipse or curve; a null painter measures only.
// The result is the spacing used, negative when the text is longer than the
// path.
double CurveText(QPainter* painter, const TTextCall& t, const TDrawState& style, const TTextPen& pen, const TRect& r,
                 double outlineWidth, int offset, double circleAngle) {
  if (t.bezier && !t.circular && !t.reversed) {
    const QVector<QPoint> p = LastBezierPoints(style, t.curveShift);
    return DrawTextOnCurve(painter, pen.font, pen.Style(), t.text, p[0], p[1], p[2], p[3], t.justify, outlineWidth,
                           circleAngle, t.charSpace, t.curveAlign);
  }
  return DrawTextOnEllipse(painter, pen.font, pen.Style(), t.text, r.ToQRect(), t.circular, t.justify, t.arc, offset,
                           outlineWidth, circleAngle, t.charSpace, t.curveAlign);
}

// Plain text whose letters show the BRUSH picture, tiled from the text
// rectangle's top-left corner, instead of the font colour.
void BrushImageText(const GdiCanvas& canvas, const TTextCall& t, const TTextPen& pen, const TRect& r,
                    const QImage& picture) {
  QPainter painter;
  if (!BeginTextPainter(canvas, painter)) return;
  QPainterPath clip = GdiTextPath(pen.font, t.text, r.ToQRect(), t.format);
  if (!(t.format & DT_NOCLIP)) {
    QPainterPath box;
    box.addRect(r.ToQRect());
    clip = clip.intersected(box);
  }
  painter.setClipPath(clip, Qt::IntersectClip);
  const QRect area = clip.boundingRect().toAlignedRect().united(r.ToQRect());
  for (int ty = r.Top; ty < area.bottom() + 1; ty += picture.height()) {
    for (int tx = r.Left; tx < area.right() + 1; tx += picture.width()) painter.drawImage(tx, ty, picture);
  }
}

// One copy of the text at `r` on the canvas (the colour and smoothing in
// `pen`, the background left alone). Returns the curve's spacing, 0 for
// plain text.
double DrawTextCopy(QImage& image, GdiCanvas& canvas, const TTextCall& t, const TDrawState& style, const TTextPen& pen,
                    const TRect& r, double outlineWidth, int offset, double circleAngle, bool outlinedPlain,
                    bool useBrushImage) {
  if (t.OnCurve()) {
    QPainter painter;
    if (!BeginTextPainter(canvas, painter)) return 0;
    return CurveText(&painter, t, style, pen, r, outlineWidth, offset, circleAngle);
  }
  if (t.text.isEmpty()) return 0;
  if (outlinedPlain) {
    // The letters' outlines stroked with a pen of the outline width in the
    // text colour; the clear brush leaves their inside as it was.
    const int saved = canvas.SaveDC();
    canvas.SetPen(TGdiPen::Cosmetic(pen.color, std::max(Round(outlineWidth), 1)));
    canvas.SetBrushStyle(TBrushStyle::Clear);
    canvas.BeginPath();
    canvas.AddQtPath(GdiTextPath(pen.font, t.text, r.ToQRect(), t.format));
    canvas.EndPath();
    canvas.StrokeAndFillPath();
    canvas.RestoreDC(saved);
    return 0;
  }
  if (useBrushImage && !pen.brush.isNull() && pen.brush.width() > 0 && pen.brush.height() > 0) {
    BrushImageText(canvas, t, pen, r, pen.brush);
    return 0;
  }
  QRect box = r.ToQRect();
  DrawText(canvas, pen.font, pen.Style(), t.text, box, t.format);
  return 0;
}

// Every copy the call asks for: a grid of copies spanning the FONT outline
// distances, or one copy, outlined when an outline width was given.
double DrawTextCopies(QImage& image, GdiCanvas& canvas, const TTextCall& t, const TDrawState& style,
                      const TTextPen& pen, const TRect& r) {
  const TDrawFontState& f = style.Font;
  if (f.FontOutlineX != 0 || f.FontOutlineY != 0) {
    const int sx = std::max(f.FontStepX, 2), sy = std::max(f.FontStepY, 2);
    double result = 0;
    for (int i = 0; i < sx; ++i) {
      for (int j = 0; j < sy; ++j) {
        const int dx = Round(2.0 * i * f.FontOutlineX / (sx - 1)) - f.FontOutlineX;
        const int dy = Round(2.0 * j * f.FontOutlineY / (sy - 1)) - f.FontOutlineY;
        result = DrawTextCopy(image, canvas, t, style, pen, r.Offset(dx, dy), 0, 25, 0, false, true);
      }
    }
    return result;
  }
  if (t.outlineGiven)
    return DrawTextCopy(image, canvas, t, style, pen, r, t.outlineWidth, t.circleOffset, t.circleAngle, true, false);
  return DrawTextCopy(image, canvas, t, style, pen, r, 0, 25, 0, false, true);
}

// The brush of a box filled in one colour: solid unless a hatch was chosen,
// never the BRUSH picture.
void FillBox(GdiCanvas& canvas, TColor color, int left, int top, int right, int bottom) {
  TGdiBrush brush = canvas.Brush();
  brush.color = color;
  brush.bitmap = QImage();
  if (brush.style == TBrushStyle::Clear) brush.style = TBrushStyle::Solid;
  const TGdiBrush saved = canvas.Brush();
  canvas.SetBrush(brush);
  canvas.FillRect(left, top, right, bottom);
  canvas.SetBrush(saved);
}

// ---- Reading the line -----------------------------------------------------------

int ClampAdd(int a, int b) {
  return int(std::clamp<qint64>(qint64(a) + b, INT_MIN, INT_MAX));
}

// Alignment words to format bits and codes.
void ReadAlignments(TTextCall& t, const QString& horizontal, const QString& vertical) {
  t.format = DT_NOPREFIX;
  t.hAlign = 0;
  t.curveAlign = 1;
  if (horizontal == QLatin1String("LEFT")) {
    t.curveAlign = 0;
  } else if (horizontal == QLatin1String("CENTER")) {
    t.format |= DT_CENTER;
    t.hAlign = 1;
  } else if (horizontal == QLatin1String("RIGHT")) {
    t.format |= DT_RIGHT;
    t.hAlign = 2;
    t.curveAlign = 2;
  }
  t.vAlign = 0;
  t.wrapShift = 0;
  if (vertical == QLatin1String("TOP")) {
    t.format |= DT_SINGLELINE;
  } else if (vertical == QLatin1String("CENTER")) {
    t.format |= DT_SINGLELINE | DT_VCENTER;
    t.vAlign = 1;
  } else if (vertical == QLatin1String("BOTTOM")) {
    t.format |= DT_SINGLELINE | DT_BOTTOM;
    t.vAlign = 2;
  } else if (vertical == QLatin1String("WORDWRAP") || vertical == QLatin1String("WWTOP")) {
    t.format |= DT_WORDBREAK;
  } else if (vertical == QLatin1String("WWCENTER")) {
    t.format |= DT_WORDBREAK;
    t.wrapShift = 1;
  } else if (vertical == QLatin1String("WWBOTTOM")) {
    t.format |= DT_WORDBREAK;
    t.wrapShift = 2;
  } else if (vertical == QLatin1String("CHARWRAP")) {
    t.format |= DT_VCENTER;
    t.vAlign = 1;
    t.text = WrapTextSquare(t.text, t.width > t.height, false);
  }
  if (t.text.contains(QLatin1Char('\r')) || t.text.contains(QLatin1Char('\n'))) {
    t.format &= ~unsigned(DT_SINGLELINE);
    t.format |= DT_WORDBREAK;
  }
}

// A factor of the width or height in percent: absent or empty 100.
double ReadFactor(TLineContext& ctx, const QStringList& items, int index, const QString& range, int card, bool byDeck) {
  if (index >= items.size()) return 100;
  const QString item = PickSequenceItem(range, SubstituteIfBraced(ctx, items.at(index)), card, byDeck);
  if (Trim(item).isEmpty()) return 100;
  return EvalBracedExpression(item, ctx.Values().Counters);
}

// Positions 1 to 9, shared by both directives.
void ReadCommon(TLineContext& ctx, const TDrawState& style, QStringList& items, const QString& range, int card,
                int lineIndex, TTextCall& t) {
  const bool byDeck = ctx.SequenceByDeck(lineIndex);
  const bool onCanvas = card == 0;
  auto pick = [&](const QString& s) { return PickSequenceItem(range, s, card, byDeck); };

  QString text = pick(ParamAt(items, 1));
  text = pick(ctx.ApplyLabels(text, ctx.Values().Counters));
  // Before the entities are decoded, so that &quot; stays straight.
  if (style.Draw.TypographyText) text = SmartTypography(text, false);
  t.wide = HasHexEntity(text);
  if (t.wide) text = DecodeHexEntitiesWide(text);
  text = DecodeHtmlEntities(text);
  // The line-split marker inside a quoted text breaks the text's line.
  text.replace(QChar(0xB6), QLatin1Char('\n'));
  if (style.Font.FontVertical) text = VerticalText(text, false);
  t.text = text;

  for (int i = 2; i <= 5 && i < items.size(); ++i) {
    if (HasBraces(items.at(i))) items[i] = ctx.ApplyLabels(items.at(i), ctx.Values().Counters);
  }
  t.x = ctx.PosTextToPixelX(pick(ParamAt(items, 2)), onCanvas);
  t.y = ctx.PosTextToPixelY(pick(ParamAt(items, 3)), onCanvas);
  t.width = ctx.SizeTextToPixelX(pick(ParamAt(items, 4)), onCanvas);
  t.height = ctx.SizeTextToPixelY(pick(ParamAt(items, 5)), onCanvas);
  // A negative size mirrors the text inside the same box.
  if (t.width < 0) {
    t.flipH = true;
    t.width = t.width == INT_MIN ? INT_MAX : -t.width;
  }
  if (t.height < 0) {
    t.flipV = true;
    t.height = t.height == INT_MIN ? INT_MAX : -t.height;
  }
  t.box = TRect(t.x, t.y, ClampAdd(t.x, t.width), ClampAdd(t.y, t.height));

  const QString horizontal = items.size() > 6 ? UpperCase(pick(items.at(6))) : QStringLiteral("CENTER");
  const QString vertical = items.size() > 7 ? UpperCase(pick(items.at(7))) : QStringLiteral("CENTER");
  ReadAlignments(t, Trim(horizontal), Trim(vertical));
  if (style.Font.FontNoClip) t.format |= DT_NOCLIP;

  QString angle;
  if (items.size() > 8) {
    angle = pick(UpperCase(items.at(8)));
    if (angle.contains(QLatin1Char('{'))) angle = ctx.ApplyLabels(angle, ctx.Values().Counters);
  }
  if (!Trim(angle).isEmpty()) {
    t.angle = EvalBracedExpression(angle, ctx.Values().Counters);
  } else if (style.Font.FontDiagonalDown) {
    t.angle = AngleDegrees(t.width, t.height, true);
  } else if (style.Font.FontDiagonalUp) {
    t.angle = AngleDegrees(t.width, t.height, false);
  }

  InitAlphaSpec(t.alpha);
  if (items.size() > 9) {
    QString alpha = items.at(9);
    if (alpha.contains(QLatin1Char('{'))) alpha = ctx.ApplyLabels(alpha, ctx.Values().Counters);
    // An empty alpha stands for the default (solid), not for level 0.
    if (!Trim(alpha).isEmpty()) t.alpha = ctx.ParseAlphaSpec(alpha, style.Gradient);
    // Above 100 % is solid, as for the other directives' alpha: a level past
    // 255 would send solid text down the blended road.
    t.alpha.Level = std::min(t.alpha.Level, 255);
    t.alpha.StartLevel = std::min(t.alpha.StartLevel, 255);
  }
}

bool DirectRoad(const TTextCall& t) {
  return t.angle == 0 && t.alpha.Level == 255 && t.alpha.Angle == kNoAlphaGradient && !t.flipH && !t.flipV &&
         !t.fit && !t.shrink && !t.stretch && !t.hollow && !t.gradientFromText && t.widthFactor == 100 &&
         t.heightFactor == 100;
}

// ---- The direct road ------------------------------------------------------------

TRect DrawDirect(TDrawBitmap& target, TDeck& deck, const TBuildRun& run, TTextCall& t, const TTextFill& fore,
                 const TTextFill& back) {
  GdiCanvas& canvas = target.Canvas();
  ElideToBox(t, target.Font, t.width, t.height);
  const bool draw = t.width != 0 && t.height != 0;
  if (draw && !t.transparentBack)
    FillBox(canvas, run.Line().ParseColor(back.color), t.x, t.y, t.box.Right, t.box.Bottom);

  TTextPen pen;
  pen.font = target.Font;
  pen.color = run.Line().ParseColor(fore.color);
  pen.brush = run.BrushImage;
  // Marker pixels must be exact for the gradient to find them.
  pen.antialias = GetFontSmoothing() && !fore.gradient;

  int shift = 0;
  TRect r = TextRect(t, target.Font, t.box, shift);
  r = TRect(std::max(r.Left, t.box.Left), std::max(r.Top, t.box.Top), std::min(r.Right, t.box.Right),
            std::min(r.Bottom, t.box.Bottom));
  if (draw) DrawTextCopies(target.Image(), canvas, t, run.Style, pen, r);

  for (const TTextFill* slot : {&fore, &back}) {
    if (draw && slot->gradient)
      run.Line().FillGradient(target.Image(), t.x, t.y, t.width, t.height, slot->spec, run.Style, true,
                              run.Line().ParseColor(slot->color));
  }

  const TRect moved = t.box.Offset(0, shift);
  if (t.OnCurve()) return moved;
  if (t.text.isEmpty()) return TRect(t.x, t.y, t.x, t.y);
  return MeasureText(t, target.Font, moved, false);
}

// ---- The composed road ----------------------------------------------------------

bool NearVertical(const TTextCall& t) {
  return IsNearVerticalAngle(t.angle);
}

// X and Y: the factors that shrink or stretch the text into its box.
void ShrinkOrStretch(TTextCall& t, const GdiFont& font) {
  if (!t.shrink && !t.stretch) return;
  const TRect measureBox =
      NearVertical(t) ? TRect(0, 0, t.height - 1, t.width - 1) : TRect(0, 0, t.width - 1, t.height - 1);
  const TRect m = MeasureText(t, font, measureBox, true);
  auto factor = [&](int text, int box, double& f) {
    if (text <= 0) return;
    if ((t.shrink && text > box) || (t.stretch && text < box)) f = double(box) / text * 100;
  };
  factor(m.Width(), measureBox.Width(), t.widthFactor);
  factor(m.Height(), measureBox.Height(), t.heightFactor);
}

TColor ChromaSample(const QImage& target, const TDeck& deck, const TBuildRun& run, const TTextCall& t, int width,
                    int height, TColor fontColor) {
  QStringList colors;
  for (TColor c : run.ChromaColors) colors << ColorToHtml(c);
  return PickCornerColor(target, t.x, t.y, width, height, fontColor, run.Style.Draw.ChromaKeyMode, colors);
}

// The largest size from `start` down that fits the measuring box (plain
// text) or its path (text on a curve); 0 when none does, which leaves the
// text drawn at size 1. A text far too large is not measured size by size:
// the search steps down by doubling strides until a size fits, then halves
// the gap between that size and the smallest one that did not, so it ends on
// a size that fits next to one that does not (a text grows with its size;
// wrapped lines grow faster than in proportion, so no stride is guessed from
// the ratio of the sizes).
int FitSize(const TTextCall& t, const TDrawState& style, const GdiFont& font, const TRect& area,
            const TRect& measureBox, int start) {
  // Fonts stop growing at the largest em height; a larger size would only
  // make the search longer.
  constexpr int kLargestSize = 12288;
  auto fits = [&](int s) {
    TTextPen pen;
    pen.font = font;
    pen.font.SetSize(s);
    if (t.OnCurve()) return CurveText(nullptr, t, style, pen, area, t.outlineWidth, t.circleOffset, t.circleAngle) >= 0;
    if (t.text.isEmpty()) return true;
    return RectFitsInRect(MeasureText(t, pen.font, measureBox, true), measureBox);
  };
  const int top = std::min(start, kLargestSize);
  if (top < 1) return 0;
  if (fits(top)) return top;
  int tooLarge = top, fitting = 0;
  for (int stride = 1; tooLarge > 1; stride = std::min(stride * 2, kLargestSize)) {
    const int s = std::max(1, tooLarge - stride);
    if (fits(s)) {
      fitting = s;
      break;
    }
    tooLarge = s;
  }
  if (fitting == 0) return 0;
  while (tooLarge - fitting > 1) {
    const int s = fitting + (tooLarge - fitting) / 2;
    (fits(s) ? fitting : tooLarge) = s;
  }
  return fitting;
}

TRect DrawComposed(TEngine& engine, TDrawBitmap& target, TDeck& deck, TTextCall& t, const TTextFill& fore,
                   const TTextFill& back, int lineIndex) {
  const int boxWidth = t.width, boxHeight = t.height;
  if (!t.textFont) ShrinkOrStretch(t, target.Font);
  int width = t.width, height = t.height;
  if (t.widthFactor != 0 && t.widthFactor != 100) width = Round(width / std::max(t.widthFactor, 10.0) * 100);
  if (t.heightFactor != 0 && t.heightFactor != 100) height = Round(height / std::max(t.heightFactor, 10.0) * 100);
  width = std::max(width, 0);
  height = std::max(height, 0);

  const bool swap = NearVertical(t) && !t.noClipRect;
  const int tw = swap ? height : width, th = swap ? width : height;
  const int m = std::max(width, height);
  const TRect measureBox =
      NearVertical(t) ? TRect(0, 0, boxHeight - 1, boxWidth - 1) : TRect(0, 0, boxWidth - 1, boxHeight - 1);

  const TColor fontColor = engine.Line().ParseColor(fore.color);
  const TColor backColor = engine.Line().ParseColor(back.color);
  const bool draw = width != 0 && height != 0;

  int shift = 0;
  // A zero height is the default 12-point font; a cell height reports a negative size.
  const int startSize = target.Font.Height == 0 ? 12 : std::abs(target.Font.Size());
  int size = startSize;
  TEdgeAlphaSpec edge;
  TColor key = t.hollow ? fontColor : clWhite;
  QImage v;
  TRect area;

  if (draw) {
    const TRect vBounds = t.noClipRect ? RotatedRectBounds(TRect(0, 0, tw, th), t.angle) : TRect(0, 0, m, m);
    const qint64 wPixels = t.noClipRect ? qint64(tw) * th : qint64(m) * m;
    const qint64 vPixels = qint64(vBounds.Width()) * vBounds.Height();
    if (wPixels > kMaxWorkPixels || vPixels > kMaxWorkPixels) {
      engine.SetEngineText(deck.LineOrigin(lineIndex));
      engine.LogLine(QStringLiteral("Text box too large <") + QString::number(width) + QLatin1Char('x') +
                     QString::number(height) + QLatin1Char('>'));
      return t.box;
    }
    QImage w = t.noClipRect ? SolidBitmap(clWhite, tw, th) : SolidBitmap(clWhite, m, m);
    v = SolidBitmap(clWhite, vBounds.Width(), vBounds.Height());
    area = t.noClipRect ? TRect(0, 0, tw, th) : TRect(m / 2 - tw / 2, m / 2 - th / 2, m / 2 + tw / 2, m / 2 + th / 2);
    t.curveShift = QPoint(area.Left - t.x, area.Top - t.y);

    if (t.fit) {
      size = FitSize(t, engine.Style(), target.Font, area, measureBox, startSize);
      engine.Line().Values().Counters.FitFontSize = deck.DeckToScreenPixels(size);
      engine.Line().Values().Counters.StartFontSize = deck.DeckToScreenPixels(startSize);
      size = std::max(size, 1);
    }

    TTextPen pen;
    pen.font = target.Font;
    if (t.fit) pen.font.SetSize(size);
    ElideToBox(t, pen.font, area.Width(), area.Height());
    pen.color = fontColor;
    pen.antialias = GetFontSmoothing() && !fore.gradient;
    pen.brush = engine.BuildRun().BrushImage;

    GdiCanvas wc(&w);
    GdiCanvas vc(&v);
    if (t.transparentBack) {
      const TColor sample = ChromaSample(target.Image(), deck, engine.BuildRun(), t, width, height, fontColor);
      wc.SetBrushColor(sample);
      wc.FillRect(0, 0, w.width(), w.height());
      if (t.alphaEdges) {
        edge.Enabled = true;
        edge.KeyColor = sample;
        edge.InkColor = fontColor;
      }
    } else {
      wc.SetBrushColor(backColor);
      wc.FillRect(0, 0, m, m);
    }
    if (t.noClipRect) {
      // A white text is keyed by silver, so the white box can still go.
      if (fontColor == clWhite) key = RGBColor(192, 192, 192);
      if (t.hollow || key == RGBColor(192, 192, 192)) v.fill(QColor::fromRgb(ColorToQRgb(key)));
    }
    if (t.transparentBack) {
      vc.SetBrushColor(ChromaSample(target.Image(), deck, engine.BuildRun(), t, width, height, fontColor));
      vc.FillRect(0, 0, t.noClipRect ? v.width() : m, t.noClipRect ? v.height() : m);
    } else if (!t.noClipRect) {
      vc.SetBrushColor(backColor);
      vc.FillRect(0, 0, m, m);
    }

    const TRect r = TextRect(t, pen.font, area, shift);
    DrawTextCopies(w, wc, t, engine.Style(), pen, r);
    RotateBitmap(w, v, true, t.angle);

    const TRect aPrime(m / 2 - width / 2, m / 2 - height / 2, m / 2 + width / 2, m / 2 + height / 2);
    if (fore.gradient) {
      const TColor marker = engine.Line().ParseColor(fore.color);
      RecolorExcept(v, 0, 0, v.width(), v.height(), TColor(QRgbToColor(v.pixel(0, 0))), marker);
      const TRect g = t.gradientFromText ? ColorPixelBounds(v, marker) : aPrime;
      if (!g.IsEmpty())
        engine.Line().FillGradient(v, g.Left, g.Top, g.Width(), g.Height(), fore.spec, engine.Style(), true, marker);
    }
    if (back.gradient)
      engine.Line().FillGradient(v, aPrime.Left, aPrime.Top, aPrime.Width(), aPrime.Height(), back.spec, engine.Style(),
                                 true, backColor);

    TDrawOptions o;
    o.Alpha = t.alpha;
    o.FlipH = t.flipH;
    o.FlipV = t.flipV;
    o.Filter = TStretchFilter(std::clamp(engine.Style().Draw.ImageFilter, 0, StretchFilterCount - 1));
    o.Blend = TBlendMode(std::clamp(engine.Style().Draw.ImageBlend, 0, BlendModeCount - 1));
    o.MaskFile = engine.Style().Draw.ImageMask;
    o.TintText = engine.Style().Draw.ColorTint;
    o.AdjustText = engine.Style().Draw.ColorAdjust;
    o.KeyTolerances = {0};
    o.EdgeAlpha = edge;
    TRect src = aPrime, dest = t.box;
    if (t.noClipRect) {
      o.KeyColors = {t.transparentBack ? TColor(QRgbToColor(v.pixel(0, 0))) : key};
      o.UseKey = true;
      o.KeyMode = kmColors;
      src = TRect(0, 0, v.width(), v.height());
      dest = RotatedRectBounds(t.box, t.angle);
    } else if (t.hollow) {
      o.KeyColors = {key};
      o.UseKey = true;
      o.KeyMode = kmColors;
    } else {
      o.KeyColors = {clWhite};
      o.UseKey = t.transparentBack;
      o.KeyMode = kmTopLeft;
    }
    DrawGraphicTransformed(target.Image(), v, src, dest, o);
  } else if (t.fit) {
    engine.Line().Values().Counters.FitFontSize = deck.DeckToScreenPixels(startSize);
    engine.Line().Values().Counters.StartFontSize = deck.DeckToScreenPixels(startSize);
  }

  // Where the text lies on the card, measured with the target's own font.
  const TRect measured = t.angle != 0 ? RotatedRectBounds(t.box, -t.angle) : t.box;
  TRect bounds;
  if (t.OnCurve()) {
    bounds = measured;
  } else if (t.text.isEmpty()) {
    bounds = TRect(t.x, t.y, t.x, t.y);
  } else {
    bounds = MeasureText(t, target.Font, measured, false);
  }
  if (shift != 0) bounds = bounds.Offset(0, shift);
  if (t.angle != 0) {
    const QPoint c = RectCenter(bounds);
    const QPoint turned = RotatePointAbout(c, RectCenter(measured), -t.angle * Pi / 180);
    bounds = RotatedRectBounds(bounds, t.angle).Offset(turned.x() - c.x(), turned.y() - c.y());
  }
  t.width = width;
  t.height = height;
  return bounds;
}

// ---- Both directives ------------------------------------------------------------

// While the box hints are on (/HINTS), a plain text that its box cuts off
// says so on its line, with its card: a layout that drops words shows
// nothing else. Text on a curve, turned, sized to its box (styles F, X and
// Y), drawn unclipped (style N) or cut with an ellipsis on purpose (style M)
// is not measured against the box.
void WarnTextCutOff(const TEngine& engine, const TTextCall& t, const TRect& bounds, int card) {
  if (t.text.isEmpty() || t.width == 0 || t.height == 0 || t.angle != 0 || t.OnCurve() || t.fit || t.shrink ||
      t.stretch || t.ellipsis || (t.format & DT_NOCLIP))
    return;
  const TRect& b = t.box;
  if (bounds.Left >= b.Left && bounds.Top >= b.Top && bounds.Right <= b.Right && bounds.Bottom <= b.Bottom) return;
  constexpr int kShown = 30;
  QString shown = t.text.simplified();
  if (shown.size() > kShown) shown = shown.left(kShown) + QStringLiteral("...");
  engine.LogLine(QStringLiteral("Warning: card %1: the text is cut off by its box <").arg(card) + shown + u'>');
}

bool RunText(TEngine& engine, TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
             int lineIndex, bool textFont) {
  QStringList items = SplitDelimited(params);
  QString range;
  if (!TextRangeTest(engine.Line(), ParamAt(items, 0), card, ignoreRange, range, lineIndex)) return false;
  engine.Style().SetLayerUsed(true);
  const bool byDeck = engine.Line().SequenceByDeck(lineIndex);
  const bool onCanvas = card == 0;

  TTextCall t;
  t.textFont = textFont;
  if (textFont && items.size() > 12) {
    const QString letters = ApplyFontStyle(
        engine.BuildRun(), target.Font, QStringLiteral("TEXTFONT"),
        PickSequenceItem(range, UpperCase(SubstituteIfBraced(engine.Line(), items.at(12))), card, byDeck), true);
    t.arc = ArcFromLetters(letters);
  }

  ReadCommon(engine.Line(), engine.Style(), items, range, card, lineIndex, t);
  // A linked value can hold megabytes: more than any card shows is not laid
  // out, whatever the fitting asks.
  if (t.text.size() > MaxTextChars || t.text.count(u'\n') >= MaxTextLines) {
    engine.LogLine((textFont ? QStringLiteral("TEXTFONT") : QStringLiteral("TEXT")) + QStringLiteral(": the text of ") +
                   QString::number(t.text.size()) + QStringLiteral(" characters and ") +
                   QString::number(t.text.count(u'\n') + 1) + QStringLiteral(" lines is too long, at most ") +
                   QString::number(MaxTextChars) + QStringLiteral(" characters and ") + QString::number(MaxTextLines) +
                   QStringLiteral(" lines: not drawn"));
    engine.RecordElementBounds(deck, t.box.Left, t.box.Top, t.box.Right, t.box.Bottom);
    return true;
  }
  if (textFont) engine.BuildRun().Card.ElementRects.append(t.box);

  if (textFont) {
    const QString face = SubstituteIfBraced(engine.Line(), ParamAt(items, 10));
    if (!Trim(face).isEmpty()) SetFontFace(engine, deck, target.Font, face, lineIndex);
    const QString size = SubstituteIfBraced(engine.Line(), ParamAt(items, 11));
    if (!Trim(size).isEmpty()) target.Font.SetSize(Round(engine.Line().ParseFontSize(size)));
    const QString deckRange = RangeText(1, deck.Script.CardsCount);
    if (items.size() > 13)
      engine.Style().SetFontColor(
          PickFontColor(engine.Line(), items.at(13), deckRange, card, byDeck, QStringLiteral("#000000")));
    if (engine.Style().Font.FontTransparentText) engine.Style().SetFontTransparentBack(false);
    if (items.size() > 14) {
      engine.Style().SetFontBackColor(
          PickFontColor(engine.Line(), items.at(14), deckRange, card, byDeck, QStringLiteral("#FFFFFF")));
    } else if (lineIndex == 0) {
      engine.Style().SetFontBackColor(QStringLiteral("#FFFFFF"));
    }
    t.outlineGiven = items.size() > 15 && !Trim(items.at(15)).isEmpty();
    if (t.outlineGiven) t.outlineWidth = engine.Line().SizeTextToPixelX(items.at(15), onCanvas);
    if (items.size() > 16) t.circleOffset = Round(EvalBracedExpression(items.at(16), engine.Line().Values().Counters));
    if (items.size() > 17) t.circleAngle = EvalBracedExpression(items.at(17), engine.Line().Values().Counters);
    if (items.size() > 18) {
      t.charSpace = engine.Line().SizeTextToPixelX(items.at(18), onCanvas);
      t.justify = false;
    }
    t.widthFactor = ReadFactor(engine.Line(), items, 19, range, card, byDeck);
    t.heightFactor = ReadFactor(engine.Line(), items, 20, range, card, byDeck);
  } else {
    t.arc = engine.Style().Font.FontCircleArc;
    t.charSpace = engine.Style().Font.FontCharSpace;
    t.justify = engine.Style().Font.FontCircleJustify;
    t.outlineGiven = items.size() > 10 && !Trim(items.at(10)).isEmpty();
    if (t.outlineGiven) {
      t.outlineWidth = engine.Line().SizeTextToPixelX(items.at(10), onCanvas);
      const bool offsetGiven = items.size() > 11 && !Trim(items.at(11)).isEmpty();
      const bool angleGiven = offsetGiven && items.size() > 12 && !Trim(items.at(12)).isEmpty();
      if (offsetGiven) t.circleOffset = Round(EvalBracedExpression(items.at(11), engine.Line().Values().Counters));
      if (angleGiven) t.circleAngle = EvalBracedExpression(items.at(12), engine.Line().Values().Counters);
    }
    t.widthFactor = ReadFactor(engine.Line(), items, 13, range, card, byDeck);
    t.heightFactor = ReadFactor(engine.Line(), items, 14, range, card, byDeck);
  }

  const TDrawFontState& f = engine.Style().Font;
  t.circular = f.FontCircular;
  t.reversed = f.FontCircularReversed;
  t.bezier = f.FontFollowBezier;
  t.fit = f.FontFit;
  t.transparentBack = f.FontTransparentBack;
  t.hollow = f.FontTransparentText;
  t.noClipRect = f.FontNoClipRect;
  t.gradientFromText = f.FontGradientFromText;
  t.ellipsis = f.FontEllipsis;
  if (!textFont) {
    t.shrink = f.FontShrinkToFit;
    t.stretch = f.FontStretchToFit;
    t.alphaEdges = f.FontAlphaEdges;
  }

  const TTextFill fore = TTextFill::From(f.FontColor, 1);
  const TTextFill back = TTextFill::From(f.FontBackColor, 2);

  TRect bounds;
  if (DirectRoad(t)) {
    bounds = DrawDirect(target, deck, engine.BuildRun(), t, fore, back);
  } else {
    bounds = DrawComposed(engine, target, deck, t, fore, back, lineIndex);
  }
  engine.BuildRun().TextBounds = bounds;
  if (DeckExtras(deck).BoxHintsOn) WarnTextCutOff(engine, t, bounds, card);

  if (t.widthFactor != 100 || t.heightFactor != 100) {
    engine.RecordElementBounds(deck, t.x, t.y, t.x + Round(t.widthFactor * t.width / 100),
                             t.y + Round(t.heightFactor * t.height / 100));
    engine.BuildRun().TextBounds = ScaleRectPercent(engine.BuildRun().TextBounds, t.widthFactor, t.heightFactor);
  } else {
    engine.RecordElementBounds(deck, t.box.Left, t.box.Top, t.box.Right, t.box.Bottom);
  }
  if (engine.Style().Draw.TextLimit) SetTextLimitVariables(engine.Line(), engine.BuildRun().TextBounds);
  return true;
}

}  // namespace

bool TEngine::ExecTEXT(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                       int lineIndex) {
  return RunText(*this, target, deck, params, card, ignoreRange, lineIndex, false);
}

bool TEngine::ExecTEXTFONT(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                           int lineIndex) {
  return RunText(*this, target, deck, params, card, ignoreRange, lineIndex, true);
}
