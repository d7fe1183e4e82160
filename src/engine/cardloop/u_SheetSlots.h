#pragma once

class QImage;
class QRect;
struct TSheetLayout;

// DISPLAY sheets laid out by a sheet layout: drawing on the canvas bitmap,
// whose pixels are `pxPerCm` a centimetre of the layout's paper.

// The part `part` (pixels) of a card's picture drawn into slot `slot` at
// w x h centimetres, turned and flipped as the slot says.
void DrawSheetSlot(QImage& canvas, const TSheetLayout& layout, int slot, const QImage& picture, const QRect& part,
                   double w, double h, double pxPerCm);
// The layout's cut lines that go beneath the cards (over == false), or over
// them and in the margins (over == true), for cards of w x h centimetres.
void DrawSheetCuts(QImage& canvas, const TSheetLayout& layout, bool over, double w, double h, double pxPerCm);
