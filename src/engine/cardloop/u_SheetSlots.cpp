/*
 * Paints card pictures and cut lines of a sheet layout onto a canvas bitmap. The layout's geometry
 * is in centimetres, and both functions scale it by pxPerCm just before painting. Cut lines appear
 * only in the pass, beneath or over the cards, that matches the layout's place for them.
 */
#include "engine/cardloop/u_SheetSlots.h"

#include <QImage>
#include <QPainter>

#include "deck/u_SheetLayout.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_TColor.h"

void DrawSheetSlot(QImage& canvas, const TSheetLayout& layout, int slot, const QImage& picture, const QRect& part,
                   double w, double h, double pxPerCm) {
  const QRectF cm = SheetSlotCardRect(layout, slot, w, h);
  if (cm.isNull() || picture.isNull()) return;
  const TSheetSlot& s = layout.Slots[slot];
  const QRectF target(cm.x() * pxPerCm, cm.y() * pxPerCm, cm.width() * pxPerCm, cm.height() * pxPerCm);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Turns go counter-clockwise; Qt's y axis points down.
  const QPointF centre = target.center();
  painter.translate(centre);
  // The picture meets these steps in reverse order: it is mirrored about the slot's centre first,
  // then turned, so Flip follows the picture's own axes at any Turn.
  painter.rotate(-s.Turn);
  painter.scale(s.Flip == TSheetFlip::Horizontal || s.Flip == TSheetFlip::Both ? -1 : 1,
                s.Flip == TSheetFlip::Vertical || s.Flip == TSheetFlip::Both ? -1 : 1);
  painter.translate(-centre);
  painter.drawImage(target, picture, QRectF(part));
}

void DrawSheetCuts(QImage& canvas, const TSheetLayout& layout, bool over, double w, double h, double pxPerCm) {
  const TSheetCuts& cuts = layout.Cuts;
  // For Beneath, over == false draws and over == true returns; any other place does the opposite.
  if ((cuts.Place == TSheetCutPlace::Beneath) == over) return;
  QPen pen(QColor::fromRgb(ColorToQRgb(HtmlToColor(cuts.Color))));
  pen.setWidthF(cuts.Width * pxPerCm);
  pen.setCapStyle(Qt::FlatCap);
  pen.setStyle(cuts.Style == TSheetCutStyle::Dotted   ? Qt::DotLine
               : cuts.Style == TSheetCutStyle::Dashed ? Qt::DashLine
                                                      : Qt::SolidLine);
  QPainter painter(&canvas);
  painter.setPen(pen);
  for (const QLineF& line : SheetCutSegments(layout, w, h))
    painter.drawLine(QLineF(line.p1() * pxPerCm, line.p2() * pxPerCm));
}
