// Pages laid out by a sheet layout (PAGE=layout): each card at its slot,
// turned and flipped there, and the layout's cut lines.
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "deck/u_SheetLayout.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "u_PageLayout.h"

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
  // over the cut lines; a smaller one is centred in its place. Validation
  // warns of the larger one at the PAGE line, once a script.
  result.Ok = true;
  return result;
}

QRectF TPageLayout::SheetCardRect(int slot) const {
  // In report units: the card's size as laid out, its place from the layout.
  const QRectF cm = SheetSlotCardRect(*setup_.Sheet, slot, 1, 1);
  if (cm.isNull()) return QRectF();
  const QPointF centre(CmToReport(cm.center().x()), CmToReport(cm.center().y()));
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
  const TPageSetup& p = setup_;
  for (const QLineF& cm : SheetCutSegments(*p.Sheet, p.CardWidth - 2 * p.Trim, p.CardHeight - 2 * p.Trim)) {
    line.From = QPointF(CmToReport(cm.x1()), CmToReport(cm.y1()));
    line.To = QPointF(CmToReport(cm.x2()), CmToReport(cm.y2()));
    out(line);
  }
}
