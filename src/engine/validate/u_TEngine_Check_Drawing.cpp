// Checks of the drawing directives that draw whole structures (grids, fills,
// backgrounds, mandalas, symbols, tracks, QR codes, bleed) and of LIMIT. Like
// the shape checks they store nothing: count, zero size, card range and the
// parameters they know.

#include "engine/validate/u_CheckFamilies.h"
#include "engine/validate/u_CheckSchema.h"

namespace {

// The line pattern of a directive whose pattern letters are its second
// flags set (the first being its own flags).
constexpr TParamRule SecondPattern(int n) {
  return Flags(n, 2, "Invalid pattern <").With(kWithList);
}

TRules TrackRules() {
  return {CardRange(), Pos(2, 6), Colour(7), Calc(8, 9), Flags(10), Pos(11), Calc(12, 13), SecondPattern(14)};
}

const std::vector<TCheckSchema>& DrawingSchemas() {
  static const std::vector<TCheckSchema> schemas = {
      {"GRID", {9, 10}, {ZeroSize(2), CardRange(), Pos(2, 5), Colour(6), Pos(7), Expr(8, 9), Pattern(10)}},
      // The hexagon's side is one value, and a bad fill is a colour error.
      {"HEXGRID",
       {8, 9, 10},
       {ZeroSize(2), CardRange(), Pos(2, 5), Rule(6, 6, TCheck::Percent, kMsgExpression), Flags(7), Outline(8),
        Rule(9, 9, TCheck::Fill, kMsgColor), Pos(10)}},
      {"FILL", {5, 6}, {CardRange(), Pos(2, 3), Colour(4), Rule(5, 5, TCheck::ColorSequence, kMsgColor), Flags(6)}},
      // The frames parameter is a frame expression, resolved at build time.
      {"BACKGROUND", TCounts::Between(6, 11), {ZeroSize(2), CardRange(), Pos(2, 5), Flags(7), Pos(8), Expr(9, 11)}},
      {"VORONOI", {6, 7, 8}, {ZeroSize(2), CardRange(), Pos(2, 5), Flags(7), Pos(8)}},
      {"CONTOUR",
       TCounts::Between(6, 11),
       {ZeroSize(2), CardRange(), Pos(2, 5), Rule(6, 6, TCheck::SingleGradient, kMsgColor), Pos(7).IfFilled(),
        Pattern(8), Pos(9, 11).IfFilled()}},
      // Widths and lengths come in pairs, so 9 and 11 parameters are refused.
      {"MANDALA",
       {5, 6, 7, 8, 10, 12, 13, 14, 15, 16},
       {ZeroSize(2), CardRange(), Pos(2, 5), Expr(6, 8).IfFilled(), Pos(9, 12).IfFilled(),
        Rule(13, 13, TCheck::Color, kMsgColor),
        Rule(14, 16, TCheck::IntegerExpression, kMsgIntegerExpression).IfFilled()}},
      // The symbol list is read at build time; unknown codes draw a frame.
      {"SYMBOL", {7, 8, 9}, {ZeroSize(3), CardRange(), Pos(3, 6), Outline(7), FillColour(8), Pos(9)}},
      {"TRACK", TCounts::Between(7, 15), TrackRules()},
      {"TRACKRECT", TCounts::Between(7, 15), TrackRules()},
      {"QRCODE", {6, 7, 8}, {ZeroSize(3), CardRange(), Pos(3, 6), Colour(7, 8)}},
      // Only the inner area warns of a zero size.
      {"BLEED", {5, 9}, {ZeroSize(2), CardRange(), Pos(2, 9)}},
      {"LIMIT", {1, 2}, {CardRange(), Words(2, "Invalid flag for text <", "ON/OFF")}},
  };
  return schemas;
}

}  // namespace

void RegisterDrawingChecks(TDirectiveChecks& checks) {
  RegisterSchemas(checks, DrawingSchemas());
}
