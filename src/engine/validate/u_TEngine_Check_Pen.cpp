// Checks of the pen, brush and colour directives. They store nothing: the
// pen, the brush, the gradient settings, the colour registers and the chroma
// key are set when the lines run during the build.

#include "deck/u_EdgeDashes.h"
#include "engine/validate/u_CheckFamilies.h"
#include "engine/validate/u_CheckSchema.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_StrCase.h"

namespace {

constexpr const char* kMsgStyle = "Invalid style <";

bool IsOneOfWords(const QString& upper, std::initializer_list<const char*> words) {
  for (const char* word : words)
    if (upper == QLatin1String(word)) return true;
  return false;
}

// A CUSTOM pattern: the letters O/D/S, or, once it holds a digit, dash
// lengths; each "|" item of a sequence is one or the other.
void CheckEdgePattern(TDirectiveChecker& c) {
  const QString pattern = c.Param(3);
  if (!IsEdgeLengthPattern(pattern)) {
    RunRules(c, {Pattern(3)});
    return;
  }
  for (const QString& item : pattern.split(QLatin1Char('|'))) {
    if (!IsEdgeLengthPattern(item)) {
      if (!AreDirectiveFlagsAllowed(QStringLiteral("EDGE"), 1, item))
        c.ChoiceError(QStringLiteral("Invalid pattern <"), item, FlagLetterList(QStringLiteral("EDGE")));
      continue;
    }
    const QStringList lengths = EdgeLengthItems(item);
    if (lengths.size() > MaxEdgeDashes) {
      c.Error(QStringLiteral("Too many dash lengths <") + item + QStringLiteral(">, at most ") +
              QString::number(MaxEdgeDashes) + QStringLiteral(" are accepted"));
      continue;
    }
    for (const QString& length : lengths) {
      if (!IsPercentValue(length)) c.Error(QStringLiteral("Invalid dash length <") + length + QLatin1Char('>'));
    }
  }
}

// An invalid style does not stop the check: tip and join are still checked.
void CheckEdge(TDirectiveChecker& c) {
  if (!c.CountIs({2, 3, 4, 5})) return;
  RunRules(c, {CardRange(), Words(2, kMsgStyle, "SOLID/INSIDE/DOT/DASH/DASHDOT/DASHDOTDOT/NULL/CUSTOM")});
  if (UpperCase(c.Param(2)) == QLatin1String("CUSTOM")) {
    if (c.Count() >= 3) {
      CheckEdgePattern(c);
    } else {
      c.Error(QStringLiteral("You must specify a custom edge pattern"));
    }
  }
  RunRules(c, {Words(4, "Invalid tip <", "ROUND/SQUARE/FLAT").IfFilled(),
               Words(5, "Invalid join <", "ROUND/BEVEL/MITER").IfFilled()});
}

// Only a CUSTOM brush has an image, a size and flags to check.
void CheckBrush(TDirectiveChecker& c) {
  if (!c.CountIs({2, 4, 5, 6})) return;
  c.CountRange(c.Param(1));
  const QString style = UpperCase(c.Param(2));
  if (IsOneOfWords(style, {"SOLID", "DIAGLEFT", "DIAGRIGHT", "SQUARE", "CROSS", "HORIZONTAL", "VERTICAL"})) return;
  if (style != QLatin1String("CUSTOM")) {
    c.ChoiceError(QString::fromUtf8(kMsgStyle), style,
                  QStringLiteral("SOLID/DIAGLEFT/DIAGRIGHT/CROSS/SQUARE/HORIZONTAL/VERTICAL/CUSTOM"));
    return;
  }
  if (c.Count() == 2) {
    c.Error(QStringLiteral("You must specify a custom brush image, width and height"));
    return;
  }
  RunRules(c, {Rule(3, 3, TCheck::ImageFile), Pos(4, 5), Flags(6)});
}

// A corner word takes a level; a colour does not have its level checked.
void CheckChromaKey(TDirectiveChecker& c) {
  if (!c.CountIs({1, 2})) return;
  const QString key = UpperCase(c.Param(1));
  if (IsOneOfWords(key, {"TOPLEFT", "TOPRIGHT", "BOTTOMLEFT", "BOTTOMRIGHT", "CENTER", "NULL"})) {
    RunRules(c, {Expr(2)});
  } else if (!IsColorSeqChars(key)) {
    c.ParamError(QStringLiteral("Invalid parameter <"), key);
  }
}

const std::vector<TCheckSchema>& PenSchemas() {
  static const std::vector<TCheckSchema> schemas = {
      // The gradient position comes as a pair, so 5 parameters are refused.
      {"GRADIENTS",
       TCounts{2, 3, 4} | TCounts::Between(6, 11),
       {CardRange(), Expr(2), Rule(3, 3, TCheck::Percent, kMsgExpression), Flags(4), Pos(5, 6), Colour(7),
        Expr(8, 10)}},
      {"COLOR",
       {2, 3},
       {CardRange(), Colour(2).IfFilled(),
        Rule(3, 3, TCheck::Ampersand, "Invalid Brightness/Contrast/Saturation <").IfFilled()}},
      // The colour to replace is one colour (no gradient); the levels are
      // single integer expressions, the second checked also when empty.
      {"COLORCHANGE",
       TCounts::Between(7, 13),
       {ZeroSize(2), CardRange(), Pos(2, 5), Rule(6, 6, TCheck::ColorSequence, kMsgColor), Colour(7),
        Rule(8, 8, TCheck::IntegerExpression, kMsgIntegerExpression), Flags(9),
        Rule(12, 12, TCheck::Percent, kMsgExpression).IfFilled(),
        Rule(13, 13, TCheck::IntegerExpression, kMsgIntegerExpression)}},
      {"COLORS", TCounts::Between(2, 6), {CardRange(), Rule(2, 6, TCheck::ColorAdjust, kMsgColor).IfFilled()}},
  };
  return schemas;
}

}  // namespace

void RegisterPenChecks(TDirectiveChecks& checks) {
  RegisterSchemas(checks, PenSchemas());
  checks.Register("EDGE", &CheckEdge);
  checks.Register("BRUSH", &CheckBrush);
  checks.Register("CHROMAKEY", &CheckChromaKey);
}
