// The common frame of the drawing directives: parameters, range, picks,
// colours with gradient markers, pen and brush.
#include "engine/shapes/u_ShapeFrame.h"

#include <algorithm>

#include "deck/u_EdgeDashes.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_ColorForms.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_GradientData.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_StrCase.h"
#include "platform/DrawBitmap.h"

TShapeFrame::TShapeFrame(TEngine& engine, TDrawBitmap& target, TDeck& deck, const QString& params, int card,
                         int lineIndex)
    : TDirectiveParams(engine.Line(), params, card, lineIndex), engine_(engine), target_(target) {}

TShapeFrame::~TShapeFrame() { Release(); }

bool TShapeFrame::BeginShape(bool ignoreRange, int borderItem, int fillItem, int thicknessItem,
                             int lastPositionItem) {
  if (!BeginDrawing(ignoreRange, engine_.Style())) return false;
  SetupBorder(borderItem, thicknessItem);
  if (fillItem > 0) SetupFill(fillItem);
  SubstituteIfBraced(2, lastPositionItem);
  return true;
}

GdiCanvas& TShapeFrame::Canvas() const {
  return target_.Canvas();
}

int TShapeFrame::SizeX(int item) {
  return engine_.Line().SizeTextToPixelX(Pick(item), OnCanvas());
}
int TShapeFrame::SizeY(int item) {
  return engine_.Line().SizeTextToPixelY(Pick(item), OnCanvas());
}
int TShapeFrame::PosTextX(const QString& text) {
  return engine_.Line().PosTextToPixelX(text, OnCanvas());
}
int TShapeFrame::PosTextY(const QString& text) {
  return engine_.Line().PosTextToPixelY(text, OnCanvas());
}

void TShapeFrame::SetupBorder(int colorItem, int thicknessItem) {
  GdiCanvas& canvas = target_.State();
  QString color = PickSubstitutedIfBraced(colorItem);
  if (color.isEmpty()) color = QStringLiteral("#000000");

  savedPenWidth_ = canvas.Pen().width;
  penSaved_ = true;
  thickness_ = 1;
  if (Has(thicknessItem)) {
    SubstituteIfBlock(thicknessItem);
    thickness_ = std::max(1, SizeX(thicknessItem));
  }

  TFill& border = fills_[0];
  border.Used = true;
  if (IsMultiColor(color) || IsStopGradient(color)) {
    border.Gradient = true;
    border.Spec = color;
    border.Color = engine_.Line().NearColor(QString(), QString());
  } else {
    border.Color = color;
  }
  fills_[1] = TFill();
  penColor_ = engine_.Line().ParseColor(border.Color);

  if (engine_.Style().EdgeIsDefault()) {
    canvas.SetPen(TGdiPen::Cosmetic(penColor_, thickness_, TPenStyle::Solid));
  } else if (engine_.Style().Draw.EdgeNull) {
    canvas.SetPenStyle(TPenStyle::Clear);
  } else {
    QVector<quint32> dashes;
    if (engine_.Style().Draw.EdgeStyle == 5)
      dashes = EdgeDashes(Line(), engine_.Style().Draw.EdgePattern, thickness_, OnCanvas());
    savedPen_ = canvas.Pen();
    edgePen_ = true;
    canvas.SetPen(engine_.Style().CreateEdgePen(penColor_, thickness_, dashes));
  }
}

void TShapeFrame::SetupFill(int fillItem) {
  GdiCanvas& canvas = target_.State();
  auto applyBrushState = [&](TColor color, int alpha = 255) {
    canvas.SetBrushStyle(TBrushStyle(engine_.Style().Draw.BrushStyle));
    canvas.SetBrushColor(color, alpha);
    const QImage& brush = engine_.BuildRun().BrushImage;
    if (!brush.isNull()) canvas.SetBrushBitmap(brush);
  };
  if (!Has(fillItem)) {
    // The fill is the outline's colour; a "#RRGGBBAA" outline, drawn solid,
    // fills with its opacity.
    const std::optional<TColorForm> outline = ReadColorForm(fills_[0].Color);
    applyBrushState(penColor_, outline ? outline->alpha : 255);
    return;
  }
  QString text = Pick(fillItem);
  if (text.isEmpty()) text = QStringLiteral("EMPTY");
  if (HasBraces(text)) text = Substitute(text);
  if (SameText(text, QStringLiteral("EMPTY"))) {
    canvas.SetBrushStyle(TBrushStyle::Clear);
    return;
  }
  TFill& fill = fills_[1];
  fill.Used = true;
  if (IsMultiColor(text) || IsStopGradient(text)) {
    fill.Gradient = true;
    fill.Spec = text;
    // The marker is one step from the gradient's first colour: of a stop
    // gradient, the first stop's.
    TStopGradientText stops;
    const QString first = SplitStopGradient(text, stops) ? stops.Colors[0] : text;
    fill.Color = engine_.Line().NearColor(first, fills_[0].Color);
  } else {
    fill.Color = text;
  }
  // A fill written as "rgba(...)" or "transparent" blends over the card.
  const std::optional<TColorForm> form = ReadColorForm(fill.Color);
  applyBrushState(engine_.Line().ParseColor(fill.Color), form ? form->alpha : 255);
}

void TShapeFrame::SetBrushOriginIfRelative(int left, int top) {
  if (!engine_.BuildRun().BrushImage.isNull() && engine_.Style().Draw.BrushRelative)
    target_.State().SetBrushOrigin(left, top);
}

void TShapeFrame::PaintGradients(qint64 left, qint64 top, qint64 width, qint64 height) {
  // A shape without gradients leaves the pixels as they are (unmade, say).
  if (std::none_of(std::begin(fills_), std::end(fills_), [](const TFill& f) { return f.Used && f.Gradient; })) return;
  PaintGradientsOn(target_.Image(), left, top, width, height);
}

void TShapeFrame::PaintGradientsOn(QImage& image, qint64 left, qint64 top, qint64 width, qint64 height) {
  // A pen of 2^31 pixels grows the box past int. Far outside the bitmap the
  // box only sets the gradient's scale, so it is brought into a range where
  // the painters' own sums stay exact: a gradient across 2^28 pixels shows
  // one colour over any bitmap either way.
  constexpr qint64 kReach = qint64(1) << 28;
  const qint64 l = std::clamp(left, -kReach, kReach), t = std::clamp(top, -kReach, kReach);
  const qint64 w = std::clamp(width, qint64(0), kReach), h = std::clamp(height, qint64(0), kReach);
  for (const TFill& f : fills_) {
    if (!f.Used || !f.Gradient) continue;
    InstallGradientFill();
    engine_.Line().FillGradient(image, int(l), int(t), int(w), int(h), f.Spec, engine_.Style(), true,
                                engine_.Line().ParseColor(f.Color));
  }
}

void TShapeFrame::Finish(int left, int top, int right, int bottom) {
  Release();
  engine_.RecordElementBounds(Deck(), left, top, right, bottom);
}

void TShapeFrame::Release() {
  if (released_) return;
  released_ = true;
  if (edgePen_) {
    // The EDGE pen lives for one element; the canvas goes back to its plain pen.
    TGdiPen pen = savedPen_;
    pen.width = savedPenWidth_;
    target_.State().SetPen(pen);
  } else if (penSaved_) {
    target_.State().SetPenWidth(savedPenWidth_);
  }
}
