#pragma once

#include <QPoint>
#include <QString>
#include <QVector>
#include <functional>

#include "engine/cardloop/u_DirectiveParams.h"
#include "foundation/TRect.h"
#include "foundation/u_TColor.h"
#include "platform/GdiCanvas.h"

class TDeck;
class TDrawBitmap;
class TEngine;

// One colour of a drawn element: whether it takes part, whether it is a
// gradient (then Color is the marker the element is first drawn in and Spec
// the gradient text the painter repaints the marker with).
struct TFill {
  bool Used = false;
  bool Gradient = false;
  QString Color;
  QString Spec;
};

// The steps every drawing directive shares on top of its parameters: the
// layer mark, the border and fill colours with their gradient markers, the
// pen and brush of the target canvas and what is restored afterwards.
// Positions and sizes come back in pixels of the drawing bitmap.
class TShapeFrame : public TDirectiveParams {
 public:
  TShapeFrame(TEngine& engine, TDrawBitmap& target, TDeck& deck, const QString& params, int card, int lineIndex);
  ~TShapeFrame();
  TShapeFrame(const TShapeFrame&) = delete;
  TShapeFrame& operator=(const TShapeFrame&) = delete;

  // BeginDrawing, then the border (SetupBorder), the fill when fillItem is not 0
  // (SetupFill) and the substitution of the position items 2 ..
  // lastPositionItem; false when the card lies outside the range.
  bool BeginShape(bool ignoreRange, int borderItem, int fillItem, int thicknessItem, int lastPositionItem);

  TDrawBitmap& Target() const { return target_; }
  TEngine& Engine() const { return engine_; }
  // The canvas to draw with (it makes the target's waiting pixels).
  GdiCanvas& Canvas() const;

  // Pixels from the picked item's text.
  int PosX(int item) { return PosTextX(Pick(item)); }
  int PosY(int item) { return PosTextY(Pick(item)); }
  int SizeX(int item);
  int SizeY(int item);
  int PosTextX(const QString& text);
  int PosTextY(const QString& text);

  // Border colour and thickness of every shape: the colour
  // item (empty: black), the thickness item (absent: 1 pixel; below 1: 1),
  // the border record and the pen of the EDGE state. A colour item past the
  // end of the list is black.
  void SetupBorder(int colorItem, int thicknessItem);
  // The fill record and the brush: with fewer items than fillItem the brush
  // takes the border colour, otherwise the picked fill text ("EMPTY" or an
  // empty item: hollow).
  void SetupFill(int fillItem);
  int Thickness() const { return thickness_; }
  const TFill& Border() const { return fills_[0]; }
  const TFill& FillRecord() const { return fills_[1]; }
  TColor PenColor() const { return penColor_; }

  // Anchors a relative BRUSH picture at the shape's corner.
  void SetBrushOriginIfRelative(int left, int top);
  // Repaints the marker pixels of the gradient records inside the box (in
  // pixels; 64-bit because the box is the shape's grown by its pen).
  void PaintGradients(qint64 left, qint64 top, qint64 width, qint64 height);
  // The same on another bitmap (a private one the shape is first drawn on).
  void PaintGradientsOn(QImage& image, qint64 left, qint64 top, qint64 width, qint64 height);
  // Records the element's bounds; restores the pen width and releases an
  // EDGE pen. Called once, at the end of a drawn element.
  void Finish(int left, int top, int right, int bottom);
  // The same without bounds (lines that only collect points).
  void Release();

 private:
  TEngine& engine_;
  TDrawBitmap& target_;
  int thickness_ = 1;
  TFill fills_[2];
  TColor penColor_ = clBlack;
  int savedPenWidth_ = 1;
  bool penSaved_ = false;
  bool edgePen_ = false;
  TGdiPen savedPen_;
  bool released_ = false;
};

// Sets up the gradient painters behind TDeck::FillGradient (once).
void InstallGradientFill();

// Draws a closed shape turned by `angle` degrees about the centre of its box
// (in pixels, right and bottom exclusive), clockwise on the card for a
// positive angle as text and pictures turn. `draw` draws the shape unturned
// on the canvas it is given, in the box it is given; the gradients of the
// frame are painted over `gradientBox` before the shape is turned, so they
// turn with it. Returns the turned box's bounds (right and bottom included),
// for the element's recorded bounds.
TRect DrawTurnedShape(TShapeFrame& f, const TRect& box, double angle, const TRect& gradientBox,
                      const std::function<void(GdiCanvas&, const TRect&)>& draw);
