// Pages laid out by a sheet layout (PAGE=layout): each card at its slot,
// turned and flipped there, and the layout's cut lines.
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "deck/u_SheetLayout.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "u_PageLayout.h"

namespace {

// The box a card of w x h takes on the sheet once turned by `turn` degrees.
QSizeF TurnedSize(double w, double h, double turn) {
  // Quarter turns exactly, without the sine's rounding.
  const double quarters = turn / 90;
  if (quarters == std::floor(quarters)) return std::fmod(quarters, 2) != 0 ? QSizeF(h, w) : QSizeF(w, h);
  const double a = turn * M_PI / 180;
  const double c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
  return QSizeF(w * c + h * s, w * s + h * c);
}

QString CmText(double cm) {
  return FloatToStrG(std::round(cm * 1000) / 1000);
}

}  // namespace

TLayoutResult TPageLayout::SetupSheet(TLayoutResult result) {
  const TSheetLayout& sheet = *setup_.Sheet;
  const TPageSetup& s = setup_;
  if (!(sheet.PaperWidth > 0) || !(sheet.PaperHeight > 0) || sheet.Slots.isEmpty()) {
    result.Error = QStringLiteral("The sheet layout holds no paper or no slot");
    return result;
  }
  paperW_ = CmToReport(sheet.PaperWidth);
  paperH_ = CmToReport(sheet.PaperHeight);
  cardW_ = CmToReport(s.CardWidth - 2 * s.Trim);
  cardH_ = CmToReport(s.CardHeight - 2 * s.Trim);
  columns_ = int(sheet.Slots.size());
  rows_ = 1;
  // A card larger than the layout was made for runs into its neighbours or
  // over the cut lines; a smaller one is centred in its place.
  constexpr double kTolerance = 0.001;  // cm
  const double w = s.CardWidth - 2 * s.Trim, h = s.CardHeight - 2 * s.Trim;
  if (w > sheet.CardWidth + kTolerance || h > sheet.CardHeight + kTolerance)
    result.Warnings << QStringLiteral("Warning: the cards (") + CmText(w) + QStringLiteral(" x ") + CmText(h) +
                           QStringLiteral(" cm) are larger than the sheet layout <") + sheet.Name +
                           QStringLiteral("> was made for (") + CmText(sheet.CardWidth) + QStringLiteral(" x ") +
                           CmText(sheet.CardHeight) + QStringLiteral(" cm)");
  result.Ok = true;
  return result;
}

QRectF TPageLayout::SheetCardRect(int slot) const {
  const TSheetLayout& sheet = *setup_.Sheet;
  if (slot < 0 || slot >= sheet.Slots.size()) return QRectF();
  const TSheetSlot& s = sheet.Slots[slot];
  // The slot's place is the layout's card turned; the card, whatever its
  // size, is centred on the place's centre.
  QPointF centre(CmToReport(s.X), CmToReport(s.Y));
  if (!s.Centre) {
    const QSizeF place = TurnedSize(sheet.CardWidth, sheet.CardHeight, s.Turn);
    centre += QPointF(CmToReport(place.width()) / 2, CmToReport(place.height()) / 2);
  }
  return QRectF(centre.x() - cardW_ / 2, centre.y() - cardH_ / 2, cardW_, cardH_);
}

void TPageLayout::SheetCardTurn(int slot, TPageCommand& c) const {
  const TSheetLayout& sheet = *setup_.Sheet;
  if (slot < 0 || slot >= sheet.Slots.size()) return;
  const TSheetSlot& s = sheet.Slots[slot];
  c.Angle = s.Turn;
  c.FlipH = s.Flip == TSheetFlip::Horizontal || s.Flip == TSheetFlip::Both;
  c.FlipV = s.Flip == TSheetFlip::Vertical || s.Flip == TSheetFlip::Both;
}

void TPageLayout::AddSheetCuts(const TPageCommandSink& out, bool over) const {
  const TSheetCuts& cuts = setup_.Sheet->Cuts;
  if ((cuts.Place == TSheetCutPlace::Beneath) == over) return;
  TPageCommand line;
  line.Kind = TPageCmdKind::Line;
  line.Weight = CmToReport(cuts.Width);
  line.Color = HtmlToColor(cuts.Color);
  line.Pen = cuts.Style == TSheetCutStyle::Dotted   ? TPagePenStyle::Dot
             : cuts.Style == TSheetCutStyle::Dashed ? TPagePenStyle::Dash
                                                    : TPagePenStyle::Solid;
  // In the margins only: the lines stop at the box around every slot.
  QRectF block;
  if (cuts.Place == TSheetCutPlace::Margins)
    for (int slot = 0; slot < setup_.Sheet->Slots.size(); ++slot) {
      const TSheetSlot& s = setup_.Sheet->Slots[slot];
      const QRectF card = SheetCardRect(slot);
      const QSizeF turned = TurnedSize(card.width(), card.height(), s.Turn);
      const QRectF place(card.center().x() - turned.width() / 2, card.center().y() - turned.height() / 2,
                         turned.width(), turned.height());
      block = block.isNull() ? place : block.united(place);
    }
  auto draw = [&](QPointF from, QPointF to) {
    line.From = from;
    line.To = to;
    out(line);
  };
  for (double cm : cuts.Vertical) {
    const double x = CmToReport(cm);
    if (block.isNull()) {
      draw({x, 0}, {x, paperH_});
    } else {
      if (block.top() > 0) draw({x, 0}, {x, block.top()});
      if (block.bottom() < paperH_) draw({x, block.bottom()}, {x, paperH_});
    }
  }
  for (double cm : cuts.Horizontal) {
    const double y = CmToReport(cm);
    if (block.isNull()) {
      draw({0, y}, {paperW_, y});
    } else {
      if (block.left() > 0) draw({0, y}, {block.left(), y});
      if (block.right() < paperW_) draw({block.right(), y}, {paperW_, y});
    }
  }
}
