// Checks of the image, icon and layer directives. They store nothing; they
// look for the image files a line names (a missing one is a warning, so the
// line stays and the build draws what it can) unless the script has a SAVE
// line, whose files may be written by the build itself.

#include "engine/validate/u_CheckFamilies.h"
#include "engine/validate/u_CheckSchema.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_StrCase.h"

namespace {

constexpr const char* kMsgAlignment = "Invalid alignment <";
constexpr const char* kMsgWidthFactor = "Invalid width factor <";
constexpr const char* kMsgHeightFactor = "Invalid height factor <";

// Flag M (mask) written in the flags parameter n (not a braced expression,
// which is read only when the card is built).
bool HasMaskFlag(const TDirectiveChecker& c, int n) {
  const QString flags = c.Count() >= n ? UpperCase(c.Param(n)) : QString();
  return flags.contains(QLatin1Char('M')) && !HasBrace(flags);
}
bool ImageHasMaskFlag(const TDirectiveChecker& c) {
  return HasMaskFlag(c, 8);
}
bool VectorHasMaskFlag(const TDirectiveChecker& c) {
  return HasMaskFlag(c, 9);
}

// IMAGE's parameter 10: a size (flag X) or a percentage (flag O), or with
// flag M the colour or gradient that fills the picture's transparency.
void CheckImageMask(TDirectiveChecker& c) {
  if (!ImageHasMaskFlag(c)) {
    RunRules(c, {Pos(10).IfFilled()});
    return;
  }
  const QString flags = UpperCase(c.Param(8));
  if (flags.contains(QLatin1Char('X')) || flags.contains(QLatin1Char('O'))) {
    c.Error(QStringLiteral("IMAGE flag M (mask) cannot be combined with X or O: <") + c.Param(8) + QLatin1Char('>'));
    return;
  }
  if (c.Count() < 10 || c.Param(10).trimmed().isEmpty()) {
    c.Error(QStringLiteral("IMAGE flag M (mask) needs a colour or gradient as parameter 10"));
    return;
  }
  RunRules(c, {Rule(10, 10, TCheck::Gradient, "Invalid mask colour <").UnlessBraced()});
}

// Width and height (parameters 5 and 6) both empty draw the picture at its
// own size; one of them empty is no size.
void CheckNaturalSize(TDirectiveChecker& c) {
  if (c.Count() < 6) return;
  const bool noWidth = c.Param(5).isEmpty(), noHeight = c.Param(6).isEmpty();
  if (noWidth != noHeight) c.ParamError(QString::fromUtf8(kMsgExpression), QString());
}

void CheckImageExtras(TDirectiveChecker& c) {
  CheckNaturalSize(c);
  CheckImageMask(c);
}

// VECTOR's parameter 10 with flag M: the colour or gradient that fills the
// picture's transparency, in place of the texts to replace.
void CheckVectorExtras(TDirectiveChecker& c) {
  CheckNaturalSize(c);
  if (!VectorHasMaskFlag(c)) return;
  if (c.Count() < 10 || c.Param(10).trimmed().isEmpty()) {
    c.Error(QStringLiteral("VECTOR flag M (mask) needs a colour or gradient as parameter 10"));
    return;
  }
  if (c.Count() >= 11 && !c.Param(11).isEmpty()) {
    c.Error(QStringLiteral("VECTOR flag M (mask) replaces no texts: parameter 11 must be empty <") + c.Param(11) +
            QLatin1Char('>'));
    return;
  }
  RunRules(c, {Rule(10, 10, TCheck::Gradient, "Invalid mask colour <").UnlessBraced()});
}

// An ICONS line that draws into frames has no box of its own to warn about.
void WarnIconsZeroSize(TDirectiveChecker& c) {
  if (c.Count() == 17 && !c.Param(17).isEmpty()) return;
  WarnZeroSize(c, c.Param(3), c.Param(4), c.Param(5), c.Param(6));
}

const std::vector<TCheckSchema>& ImageSchemas() {
  static const std::vector<TCheckSchema> schemas = {
      // The optional parameters after the ninth come in pairs; with flag M
      // the tenth alone is the mask's fill.
      {"IMAGE",
       {6, 7, 8, 9, 11, 13, 15, 17, 19},
       {ZeroSize(3), CardRange(), Rule(2, 2, TCheck::TaggedImageFile), Pos(3, 4), Pos(5, 6).IfFilled(), Expr(7),
        Flags(8), Alpha(9), Pos(11, 19).IfFilled()},
       &CheckImageExtras,
       {10, &ImageHasMaskFlag, "with flag M"}},
      {"IMAGEFILTER",
       {1, 2, 3},
       {Words(1, "Invalid filter <", "NEAREST/DRAFT/LINEAR/COSINE/SPLINE/LANCZOS/MITCHELL"),
        Words(2, "Invalid blend <",
              "SOLID/ADD/SUB/MOD/DIV/DARKEN/LIGHTEN/SCREEN/DODGE/BURN/DIFFERENCE/EXCLUSION/AVERAGE/SCALE/BLENDADD/"
              "BLENDMOD")}},
      {"IMAGELIMIT",
       {6, 7},
       {ZeroSize(2), CardRange(), Pos(2, 5), Rule(6, 6, TCheck::ColorSequence, kMsgColor),
        Rule(7, 7, TCheck::IntegerExpression, kMsgIntegerExpression)}},
      {"IMAGESIZE", {2}, {CardRange(), Rule(2, 2, TCheck::ImageFile)}},
      // The icon's file is looked for last.
      {"ICON",
       TCounts::Between(3, 9),
       {CardRange(), Rule(2, 2, TCheck::NotBlank, "Icon key can't be empty").With(kNoValue),
        Rule(4, 4, TCheck::Expression, kMsgWidthFactor), Rule(5, 5, TCheck::Expression, kMsgHeightFactor),
        Rule(6, 6, TCheck::Expression, "Invalid horizontal offset <"),
        Rule(7, 7, TCheck::Expression, "Invalid vertical offset <"), Alpha(8), Calc(9), Rule(3, 3, TCheck::ImageFile)}},
      {"ICONS",
       TCounts::Between(8, 17),
       {CardRange(), Pos(3, 8), Calc(9), Flags(10), Choice(11, TCheck::IconsHAlign, kMsgAlignment, "LEFT/CENTER/RIGHT"),
        Choice(12, TCheck::IconsVAlign, kMsgAlignment, "TOP/CENTER/BOTTOM"), Alpha(13),
        Rule(14, 14, TCheck::Integer, "Invalid key length <"), Rule(15, 15, TCheck::Expression, kMsgWidthFactor),
        Rule(16, 16, TCheck::Expression, kMsgHeightFactor)},
       &WarnIconsZeroSize},
      // The offsets come as a pair; no range.
      {"LAYER",
       TCounts{0, 1} | TCounts::Between(3, 8),
       {Alpha(1), Rule(2, 3, TCheck::Percent, kMsgExpression), Expr(4), Expr(6, 7), Flags(8)}},
      {"LAYERDRAW",
       {2, 3, 5, 6, 7, 8},
       {CardRange(), Alpha(3), Rule(4, 5, TCheck::Percent, kMsgExpression), Expr(6, 8)}},
      // A source crop (flag O) in percent after the from and to texts.
      // The texts to replace come in pairs; with flag M the tenth alone is
      // the mask's fill.
      {"VECTOR",
       {6, 7, 8, 9, 11, 15},
       {ZeroSize(3), CardRange(), Rule(2, 2, TCheck::VectorFile), Pos(3, 4), Pos(5, 6).IfFilled(), Expr(7, 8), Flags(9),
        Expr(12, 15).IfFilled()},
       &CheckVectorExtras,
       {10, &VectorHasMaskFlag, "with flag M"}},
      {"LOADPDF",
       TCounts::Between(6, 10),
       {ZeroSize(3), CardRange(), Pos(3, 6), Rule(7, 7, TCheck::Expression, "Page number not valid: ").Bare(),
        Rule(8, 8, TCheck::Expression, "DPI value not valid: ").Bare(),
        Rule(9, 9, TCheck::Expression, "Angle not valid: <"), Flags(10)}},
      {"MOSAIC",
       TCounts::Between(6, 9),
       {Rule(2, 2, TCheck::Folder), ZeroSize(3), CardRange(), Pos(3, 6),
        Rule(7, 7, TCheck::BracedCalc, "Page number not valid: ").Bare(), Flags(8),
        Rule(9, 9, TCheck::BracedCalc, "Zoom not valid: ").Bare()}},
      // The source area, and with nine parameters the target area; the range
      // may be a "|" sequence of ranges.
      {"COPY",
       {5, 9, 10, 11},
       {ZeroSize(2), ZeroSize(6), Rule(1, 1, TCheck::RangeSequence), Pos(2, 9), Calc(10), Flags(11)}},
      // The picture is looked for right after the range, before the count.
      {"PATTERN",
       TCounts::Between(9, 14),
       {ZeroSize(4), CardRange(), Rule(2, 2, TCheck::ImageFile), Expr(3), Pos(4, 9), Calc(10), Flags(11),
        Choice(12, TCheck::IconsHAlign, kMsgAlignment, "LEFT/CENTER/RIGHT"),
        Choice(13, TCheck::IconsVAlign, kMsgAlignment, "TOP/CENTER/BOTTOM"), Alpha(14)}},
      {"CMYK",
       TCounts::Between(2, 5),
       {CardRange(), Choice(2, TCheck::OnOff, "Invalid CMYK value <", "ON/OFF"),
        Rule(3, 3, TCheck::FileExists, "ICC profile not found: ").IfFilled().Bare(),
        Words(4, "Invalid color space <", "AUTO/GRAY/RGB/CMYK/YCBCR/YCBCRK/YCCK").IfFilled(),
        Rule(5, 5, TCheck::Integer, "Invalid integer value <")}},
      {"PNGCOMP",
       {2, 3},
       {CardRange(), Rule(2, 2, TCheck::CompressionLevel, "Invalid compression level <"),
        Words(3, "Invalid filter <", "NONE/SUB/UP/AVERAGE/PAETH")}},
      {"TRANSFORM", {1, 9}, {CardRange(), Expr(2, 9).IfFilled()}},
  };
  return schemas;
}

}  // namespace

void RegisterImageChecks(TDirectiveChecks& checks) {
  RegisterSchemas(checks, ImageSchemas());
}
