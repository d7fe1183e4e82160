/*
 * Expands the header's field lists into one table of rows and takes the defaults from it, both at
 * construction and when the card loop resets a scope. The other methods pack corner points into
 * quads and translate the EDGE numbers into pen values, where an unlisted number falls back to a
 * solid line, round cap or round join.
 */
#include "deck/u_DrawState.h"

#define PV_DRAW_ROW_Font(type, name, def, scopes) PV_STATE_FIELD_ROW(TDrawState, Font, type, name, def, scopes)
#define PV_DRAW_ROW_Draw(type, name, def, scopes) PV_STATE_FIELD_ROW(TDrawState, Draw, type, name, def, scopes)
#define PV_DRAW_ROW_Layer(type, name, def, scopes) PV_STATE_FIELD_ROW(TDrawState, Layer, type, name, def, scopes)
#define PV_DRAW_ROW_Gradient(type, name, def, scopes) \
  PV_STATE_FIELD_ROW(TDrawState, Gradient, type, name, def, scopes)
// Pastes the member name onto the row macro, so a new group in PV_DRAW_STATE_GROUPS needs its own
// PV_DRAW_ROW_ macro above.
#define PV_DRAW_GROUP_ROWS(Struct, member, FIELDS) FIELDS(PV_DRAW_ROW_##member)

namespace {

const TDrawStateField kDrawStateFields[] = {PV_DRAW_STATE_GROUPS(PV_DRAW_GROUP_ROWS)};

}  // namespace

#undef PV_DRAW_GROUP_ROWS

std::span<const TDrawStateField> DrawStateFields() {
  return kDrawStateFields;
}

TDrawState::TDrawState(const TDeckSettings& settings) {
  // Scopes are not checked here, so kResetNone fields get their defaults too.
  for (const TDrawStateField& f : kDrawStateFields) ResetStateField(*this, f, settings);
}

void TDrawState::Reset(unsigned scopes, const TDeckSettings& settings) {
  ResetStateFields(*this, DrawStateFields(), scopes, settings);
  // The bands are a plain list outside the field table, so the table's reset does not reach them.
  if (scopes & kResetC) GradientBands.clear();
}

void TDrawState::SetLastBezier(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Draw.LastBezier = {x3, y3, x1, y1, x2, y2, x4, y4};
}

void TDrawState::SetTransform(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Draw.Transform = {x1, y1, x2, y2, x3, y3, x4, y4};
}

bool TDrawState::EdgeIsDefault() const {
  // EdgePattern and EdgeNull are not consulted: a deck that set only those still counts as
  // default.
  return Draw.EdgeStyle == 0 && Draw.EdgeCap == 0 && Draw.EdgeJoin == 0;
}

TPenCap TDrawState::EdgeCapFlags() const {
  switch (Draw.EdgeCap) {
    case 1: return TPenCap::Square;
    case 2: return TPenCap::Flat;
    default: return TPenCap::Round;
  }
}

TPenJoin TDrawState::EdgeJoinFlags() const {
  switch (Draw.EdgeJoin) {
    case 1: return TPenJoin::Bevel;
    case 2: return TPenJoin::Miter;
    default: return TPenJoin::Round;
  }
}

TGdiPen TDrawState::CreateEdgePen(TColor color, int width, const QVector<quint32>& dashes) const {
  TPenStyle style = TPenStyle::Solid;
  switch (Draw.EdgeStyle) {
    case 1: style = TPenStyle::Dash; break;
    case 2: style = TPenStyle::Dot; break;
    case 3: style = TPenStyle::DashDot; break;
    case 4: style = TPenStyle::DashDotDot; break;
    case 5: style = TPenStyle::UserStyle; break;
    case 6: style = TPenStyle::InsideFrame; break;
    default: break;
  }
  return TGdiPen::Geometric(color, width, style, EdgeCapFlags(), EdgeJoinFlags(),
                            style == TPenStyle::UserStyle ? dashes : QVector<quint32>());
}
