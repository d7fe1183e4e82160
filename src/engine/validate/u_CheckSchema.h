#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/validate/u_DirectiveChecker.h"
#include "foundation/u_FontWeight.h"
#include "foundation/u_Function_Validators.h"

// Most directive checks are the same walk over different parameters: the
// count must be one of a few, a zero width or height is worth a warning, the
// card range raises the running highest card, and every other parameter
// passes one validator or is reported with a fixed message. Such checks are
// written as data: a schema per directive (its accepted counts and its rules
// in the order they run), run by one routine. Checks that store deck-wide
// settings or queue output requests are written out by hand and use the same
// rules for their plain parameters.

// The parameter counts a directive accepts.
class TCounts {
 public:
  constexpr TCounts() = default;
  constexpr TCounts(std::initializer_list<int> counts) {
    for (int n : counts) bits_ |= Bit(n);
  }
  static constexpr TCounts Between(int first, int last) {
    TCounts counts;
    for (int n = first; n <= last; ++n) counts.bits_ |= Bit(n);
    return counts;
  }
  constexpr TCounts operator|(TCounts other) const {
    TCounts counts;
    counts.bits_ = bits_ | other.bits_;
    return counts;
  }
  constexpr bool Accepts(int n) const { return n >= 0 && n < 32 && ((bits_ >> n) & 1u) != 0; }
  // The accepted counts, ascending.
  QList<int> List() const {
    QList<int> counts;
    for (int n = 0; n < 32; ++n)
      if (Accepts(n)) counts.append(n);
    return counts;
  }

 private:
  static constexpr uint32_t Bit(int n) { return n >= 0 && n < 32 ? (1u << n) : 0u; }
  uint32_t bits_ = 0;
};

// What a rule does with its parameters.
enum class TCheck : uint8_t {
  // A validator of u_Function_Validators.h on each parameter.
  Position,           // IsPercentSeqValue
  Percent,            // IsPercentValue
  Expression,         // IsExpressionSeqValue
  IntegerExpression,  // IsExpressionValue
  Modified,           // IsModifiedExpression
  BracedCalc,         // IsBracedCalcChars
  Calc,               // IsCalcChars
  CalcSequence,       // IsCalcSeqChars
  Gradient,           // IsGradientSeqChars
  Outline,            // the same, a "#RRGGBBAA" item taken by its colour with a warning (an outline draws no opacity)
  SingleGradient,     // IsGradientChars
  ColorSequence,      // IsColorSeqChars
  Color,              // IsColorChars
  TransparentColor,   // IsColorAlphabetChars: SAVE's forms ("#AARRGGBBnnn", "#80") are its own
  ColorAdjust,        // IsColorAdjustChars
  Ampersand,          // IsAmpersandColor
  Fill,               // IsColorOrEmpty
  HAlign,             // IsHAlignSequence
  VAlignWrap,         // IsVAlignWrapSequence
  VAlign,             // IsVAlignSequence
  HAlignJustify,      // IsHAlignJustifySequence
  HtmlBorder,         // IsBorderStyleList of the upper-cased value, which the message quotes
  IconsHAlign,        // IsIconsHAlign
  IconsVAlign,        // IsIconsVAlign
  OnOff,              // IsOnOff, the value quoted as written
  FontStyles,         // AreFontStylesValid
  FontWeights,        // AreFontWeightsValid
  // Other tests of one parameter.
  Integer,           // a whole number as the script language reads it
  Words,             // upper-cased, exactly one of the rule's "/" list
  Flags,             // the directive's flag letters (FindFlagLetters)
  NotBlank,          // not empty once trimmed
  CompressionLevel,  // braced, or a whole number 0 to 9
  FileExists,        // a file of that name exists
  Folder,            // the folder part of the name exists as a folder
  // Steps that do more than test.
  Range,            // RangeMaxCard; reports a malformed range itself
  RangeSequence,    // SequenceRangeMaxCard of a "|" sequence of ranges
  RangeOrEmpty,     // "Invalid empty range" when blank, else Range
  ZeroSize,         // WarnZeroSize of the four parameters First..First+3
  ImageFile,        // CheckImageFiles, "Invalid image <" as a warning
  TaggedImageFile,  // the same after the inline tags are removed
  VectorFile,       // CheckVectorFiles, "Invalid image <" as a warning
  Font,             // the font check: braced passes, else the mapped name must be installed
  FontSequence,     // the whole text mapped; every "|" item must be installed
};

// Options of a rule.
enum TRuleOption : unsigned {
  kSkipEmpty = 1u << 0,     // an empty parameter is not checked
  kUnlessBraced = 1u << 1,  // a braced parameter ("{...}") is not checked
  kBare = 1u << 2,          // the message is the prefix and the value, without ">"
  kNoValue = 1u << 3,       // the message is the prefix alone
  kWithList = 1u << 4,      // Flags with a message of its own still lists the letters
  kFontWeights = 1u << 5,   // Flags of a font style: each item's ":" weight is not a letter
};

// One rule: a check of the parameters First..Last (numbered from 1), each
// run only when the line has that many parameters.
struct TParamRule {
  int First = 0;
  int Last = 0;
  TCheck Check = TCheck::Position;
  const char* Message = nullptr;   // the message's fixed prefix (UTF-8)
  const char* Accepted = nullptr;  // what the message lists as accepted, joined by "/"; Words tests against it
  unsigned Options = 0;
  int Which = 1;  // Flags: the directive's first or second flags parameter

  constexpr TParamRule IfFilled() const { return With(kSkipEmpty); }
  constexpr TParamRule UnlessBraced() const { return With(kUnlessBraced); }
  constexpr TParamRule Bare() const { return With(kBare); }
  constexpr TParamRule With(unsigned option) const {
    TParamRule r = *this;
    r.Options |= option;
    return r;
  }
};

using TRules = std::vector<TParamRule>;

// A count a directive accepts only when its line says so (IMAGE's ten
// parameters with flag M), and how the count messages name the condition.
struct TConditionalCount {
  int Count = -1;
  bool (*Holds)(const TDirectiveChecker& c) = nullptr;
  const char* When = nullptr;  // "with flag M"
};

// A check written as data: the accepted counts, the rules in the order they
// run, an optional step of its own after them, and an optional count taken
// on a condition. The counts the wrong-count message lists are these.
struct TCheckSchema {
  const char* Name;
  TCounts Counts;
  TRules Rules;
  TDirectiveCheck After = nullptr;
  TConditionalCount Also = {};
};

// ---- rule makers, with the messages most rules give ----

inline constexpr const char* kMsgExpression = "Invalid expression <";
inline constexpr const char* kMsgIntegerExpression = "Invalid integer expression <";
inline constexpr const char* kMsgColor = "Invalid color <";
inline constexpr const char* kMsgImage = "Invalid image <";

constexpr TParamRule Rule(int first, int last, TCheck check, const char* message = nullptr) {
  TParamRule r;
  r.First = first;
  r.Last = last;
  r.Check = check;
  r.Message = message;
  return r;
}
// Positions and sizes: percentages and "|" sequences allowed.
constexpr TParamRule Pos(int first, int last = 0) {
  return Rule(first, last ? last : first, TCheck::Position, kMsgExpression);
}
constexpr TParamRule Expr(int first, int last = 0) {
  return Rule(first, last ? last : first, TCheck::Expression, kMsgExpression);
}
constexpr TParamRule Calc(int first, int last = 0) {
  return Rule(first, last ? last : first, TCheck::BracedCalc, kMsgExpression);
}
constexpr TParamRule Alpha(int n) {
  return Rule(n, n, TCheck::Modified, kMsgExpression);
}
constexpr TParamRule Colour(int first, int last = 0) {
  return Rule(first, last ? last : first, TCheck::Gradient, kMsgColor);
}
// The outline of a shape with a fill: a colour or gradient; a colour with
// an opacity is drawn solid, and the line says so.
constexpr TParamRule Outline(int n) {
  return Rule(n, n, TCheck::Outline, kMsgColor);
}
constexpr TParamRule FillColour(int n) {
  return Rule(n, n, TCheck::Fill, "Invalid color | keyword <");
}
constexpr TParamRule CardRange() {
  return Rule(1, 1, TCheck::Range);
}
constexpr TParamRule ZeroSize(int first) {
  return Rule(first, first + 3, TCheck::ZeroSize);
}
// A test whose message lists what is accepted: prefix + value + ">, only " +
// list + " are accepted".
constexpr TParamRule Choice(int n, TCheck check, const char* message, const char* list) {
  TParamRule r = Rule(n, n, check, message);
  r.Accepted = list;
  return r;
}
// Upper-cased, one of the words; message prefix + value + ">, only " + words + " are accepted".
constexpr TParamRule Words(int n, const char* message, const char* words) {
  return Choice(n, TCheck::Words, message, words);
}
// The directive's flag letters; without a message the flag error
// "Invalid <DIRECTIVE> flags <" value ">, only " letters " are accepted".
constexpr TParamRule Flags(int n, int which = 1, const char* message = nullptr) {
  TParamRule r = Rule(n, n, TCheck::Flags, message);
  r.Which = which;
  return r;
}
// A font style: the directive's style letters, then the weight each item
// may give after a ":".
inline TRules FontStyleRules(int n, const char* styleMessage) {
  return {Flags(n, 1, styleMessage).UnlessBraced().With(kFontWeights),
          Choice(n, TCheck::FontWeights, "Invalid font weight <", kFontWeightNames).UnlessBraced()};
}
// A line pattern: the directive's letters "O/D/S", listed in the message.
constexpr TParamRule Pattern(int n) {
  return Flags(n, 1, "Invalid pattern <").With(kWithList);
}

// ---- running ----

// Runs the rules on the checker's line in their order.
void RunRules(TDirectiveChecker& c, const TRules& rules);
// Counts, rules and the schema's own step: the check of every directive
// registered with RegisterSchemas.
void CheckBySchema(TDirectiveChecker& c);
// Registers CheckBySchema for each schema's directive. The schemas must live
// as long as the program.
void RegisterSchemas(TDirectiveChecks& checks, const std::vector<TCheckSchema>& schemas);
// The schema registered for a dispatch number, or null.
const TCheckSchema* SchemaOf(int dispatch);

// ---- single steps, for the checks written out by hand ----

// Logs "Warning - element's width equal to zero" (then the height one) with
// the line's origin when the width (height) is a plain number equal to 0;
// a width or height of " 000 " switches both warnings off. Never an error.
void WarnZeroSize(TDirectiveChecker& c, const QString& x, const QString& y, const QString& width,
                  const QString& height);
// Logs "Warning: a gradient is drawn solid, the opacity of <...> is left out"
// when a gradient of a colour parameter that passed its check has an
// eight-digit stop that is not opaque: the gradient painters draw every stop
// solid. Never an error.
void WarnTranslucentGradient(TDirectiveChecker& c, const QString& value);
// The font check of FONTRANGE, HTMLFONT and TEXTFONT, as FONT's: a family
// list takes its first installed family; a font that is not installed is a
// warning naming the family drawn instead, and the line stays. False (after
// the report) when the font is not installed.
bool CheckFontName(TDirectiveChecker& c, const QString& name);
// A family list with fallbacks ("Cinzel; Georgia; serif"): its first
// installed family, mapped by FONTCHANGE; empty when none is installed or
// an item is empty.
QString InstalledFamilyOfList(const TDeck& deck, const QString& list);
// "Unknown font <" name ">", and the name listed among the missing fonts.
void ReportUnknownFont(TDirectiveChecker& c, const QString& name);
// "Unknown font <" name ">, using <" the family drawn for `first` ">" as a
// warning, and the name listed among the missing fonts.
void WarnUnknownFont(TDirectiveChecker& c, const QString& name, const QString& first);
// True while the script has no SAVE line: image files are looked for only then.
bool ChecksImageFiles(const TDirectiveChecker& c);
// Parameter n as a length in the deck's unit, returned in centimetres;
// reports "Invalid expression <" and gives false when `valid` refuses the
// text.
bool ReadLength(TDirectiveChecker& c, int n, double& cm, bool (*valid)(const QString&) = IsBracedCalcChars);
// The text with the deck's labels and braced expressions worked out (no
// card is current during validation; character codes stay as written).
QString SubstituteInDeck(TDirectiveChecker& c, const QString& text);
// A file named by the script, relative names resolved against the deck's
// working folder; empty when there is no such file.
QString ScriptFile(const TDirectiveChecker& c, const QString& name);
