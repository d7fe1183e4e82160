// Checks of the shape directives. None of them stores anything: they check
// the count, warn of a zero width or height, count the card range and check
// each parameter they know; what is drawn is decided when the card is built.

#include "engine/validate/u_CheckFamilies.h"
#include "engine/validate/u_CheckSchema.h"

namespace {

// RECTANGLE and its like: range, box, colour, fill, thickness. A thickness
// left out is one pixel; written empty it is no size, and an error, as in
// every shape but POLYGON.
TRules BoxRules() {
  return {ZeroSize(2), CardRange(), Pos(2, 5), Outline(6), FillColour(7), Pos(8)};
}

// RECTANGLE and ELLIPSE also turn by an angle in degrees and take flags.
TRules TurnedBoxRules() {
  TRules rules = BoxRules();
  rules.push_back(Expr(9).IfFilled());
  rules.push_back(Flags(10));
  return rules;
}

const std::vector<TCheckSchema>& ShapeSchemas() {
  static const std::vector<TCheckSchema> schemas = {
      {"RECTANGLE", TCounts::Between(6, 10), TurnedBoxRules()},
      {"CIRCLE", {6, 7, 8}, BoxRules()},
      {"ELLIPSE", TCounts::Between(6, 10), TurnedBoxRules()},
      {"RHOMBUS", {6, 7, 8}, BoxRules()},
      {"ROUNDRECT",
       TCounts::Between(6, 12),
       {ZeroSize(2), CardRange(), Pos(2, 5), Outline(6), FillColour(7), Pos(8, 10), Flags(11), Expr(12).IfFilled()}},
      {"TRIANGLE", {8, 9, 10}, {CardRange(), Pos(2, 7), Outline(8), FillColour(9), Pos(10)}},
      {"STAR",
       TCounts::Between(9, 13),
       {ZeroSize(2), CardRange(), Pos(2, 5), Expr(6, 8), Outline(9), FillColour(10), Pos(11), Expr(12)}},
      {"PIE",
       TCounts::Between(8, 11),
       {ZeroSize(2), CardRange(), Pos(2, 5), Expr(6, 7), Outline(8), FillColour(9), Pos(10), Flags(11)}},
      // The optional parameters from 11 on come in groups, so a line stops
      // only after a whole group.
      {"POLYGON",
       {8, 9, 10, 12, 13, 15, 17, 18},
       {ZeroSize(2), CardRange(), Pos(2, 5), Expr(6, 7), Outline(8), FillColour(9), Pos(10).IfFilled(),
        Expr(11, 12).IfFilled(), Rule(13, 13, TCheck::Expression, "Zoom not valid: ").IfFilled().Bare(),
        Expr(14, 17).IfFilled()}},
      {"POLY", {3, 4, 5, 6}, {CardRange(), Pos(2, 3), Outline(4), FillColour(5), Pos(6)}},
      {"LINE",
       TCounts::Between(5, 13),
       {CardRange(), Pos(2, 5), Colour(6), Pos(7), Pattern(8), Pos(9, 10).IfFilled(), Expr(11, 12).IfFilled(),
        Pos(13).IfFilled()}},
      {"LINERECT",
       TCounts::Between(5, 14),
       {CardRange(), Pos(2, 5), Colour(6), Pos(7), Pattern(8), Pos(9, 10).IfFilled(), Flags(11, 2),
        Expr(12, 13).IfFilled(), Pos(14).IfFilled()}},
      {"BEZIER",
       TCounts::Between(10, 17),
       {CardRange(), Pos(2, 9), Outline(10), Pos(11, 13).IfFilled(), Expr(14, 15).IfFilled(), FillColour(16),
        Flags(17)}},
      // With the range alone the line continues the curve of the line before.
      {"BEZIERS",
       TCounts{1} | TCounts::Between(6, 11),
       {CardRange(), Pos(2, 5), Colour(6), Pos(7, 9).IfFilled(), Expr(10, 11).IfFilled()}},
  };
  return schemas;
}

}  // namespace

void RegisterShapeChecks(TDirectiveChecks& checks) {
  RegisterSchemas(checks, ShapeSchemas());
}
