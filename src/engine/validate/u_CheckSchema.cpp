// The routine that runs directive checks written as data, and the single
// steps (zero-size warning, font check, image files) that the checks written
// out by hand share with it.

#include "engine/validate/u_CheckSchema.h"

#include <QDir>
#include <QFileInfo>
#include <array>

#include "deck/u_TDeck.h"
#include "engine/validate/u_ValidateImageFiles.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_ColorForms.h"
#include "foundation/u_Const.h"
#include "foundation/u_Float.h"
#include "foundation/u_FontCatalog.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Files.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_Paths.h"
#include "foundation/u_PivotPoints.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"

namespace {

// The angle of a directive that turns about a point of its box: each "|"
// item may end with "@" and the point's name, which is taken off before
// the angle is checked. False (with the message) for a name that is none.
bool WithoutPivotPoints(TDirectiveChecker& c, int n, QString& value) {
  int boxItem = 0, angleItem = 0;
  // Only the angle parameter of a keyword that has pivot items is touched; other text passes
  // unchanged, even with an "@" in it.
  if (!value.contains(QLatin1Char('@')) || !PivotItems(c.Keyword, boxItem, angleItem) || n != angleItem) return true;
  QStringList items = value.split(QLatin1Char('|'));
  for (QString& item : items) {
    QString angle, pivot;
    double fx = 0, fy = 0;
    if (!SplitPivotAngle(item, angle, pivot)) continue;
    if (!PivotFraction(pivot, fx, fy) || angle.trimmed().isEmpty()) {
      c.Error(QStringLiteral("Invalid turning point <") + item + QStringLiteral(">, only angle@") + PivotNamesText() +
              QStringLiteral(" is accepted"));
      return false;
    }
    // The item is a reference into the list, so a valid "45@name|90" is rejoined as "45|90". The
    // value is assigned only after the loop, so a bad name leaves it as it was.
    item = angle;
  }
  value = items.join(QLatin1Char('|'));
  return true;
}

// Indexed by dispatch number, with one slot more than there are keywords so that KEYWORD_COUNT
// itself is a valid index. Slots stay null until RegisterSchemas fills them, and the static inside
// the function makes the table usable from the first call on.
std::array<const TCheckSchema*, KEYWORD_COUNT + 1>& Schemas() {
  static std::array<const TCheckSchema*, KEYWORD_COUNT + 1> schemas{};
  return schemas;
}

// True only for a literal zero such as "0" or "0.00". A sign, a brace, a unit or an operator makes
// it false, since only digits and dots are let through to the conversion.
bool IsPlainZero(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar ch : text)
    if (!ch.isDigit() && ch != QLatin1Char('.')) return false;
  double value = 0;
  return TryStrToFloat(text, value) && value == 0;
}

// The comparison is exact and case-sensitive, so the caller passes upper-case text; RunRule does
// that for Words.
bool OneOfWords(const QString& upper, const char* words) {
  const QStringList list = QString::fromUtf8(words).split(QLatin1Char('/'));
  return list.contains(upper);
}

// The checks of a parameter that may hold a gradient.
bool IsColorCheck(TCheck check) {
  // Tells RunRule which accepted values to examine for translucent gradient stops.
  switch (check) {
    case TCheck::SingleGradient:
    case TCheck::Gradient:
    case TCheck::Outline:
    case TCheck::ColorSequence:
    case TCheck::Color:
    case TCheck::Fill:
      return true;
    default:
      return false;
  }
}

// The test of a check that looks at one parameter text.
bool Passes(TDirectiveChecker& c, const TParamRule& rule, const QString& value) {
  switch (rule.Check) {
    case TCheck::Position:
      return IsPercentSeqValue(value);
    case TCheck::Percent:
      return IsPercentValue(value);
    case TCheck::Expression:
      return IsExpressionSeqValue(value);
    case TCheck::IntegerExpression:
      return IsExpressionValue(value);
    case TCheck::Modified:
      return IsModifiedExpression(value);
    case TCheck::BracedCalc:
      return IsBracedCalcChars(value);
    case TCheck::Calc:
      return IsCalcChars(value);
    case TCheck::CalcSequence:
      return IsCalcSeqChars(value);
    case TCheck::SingleGradient:
      return IsGradientChars(value);
    case TCheck::Gradient:
      return IsGradientSeqChars(value);
    case TCheck::Outline:
      // The hex colours are made opaque before the test, so opacity alone does not fail an
      // outline; RunRule warns about it instead.
      return IsGradientSeqChars(OpaqueHexColors(value));
    case TCheck::ColorSequence:
      return IsColorSeqChars(value);
    case TCheck::Color:
      return IsColorChars(value);
    case TCheck::TransparentColor:
      return IsColorAlphabetChars(value);
    case TCheck::ColorAdjust:
      return IsColorAdjustChars(value);
    case TCheck::Ampersand:
      return IsAmpersandColor(value);
    case TCheck::Fill:
      return IsColorOrEmpty(value);
    case TCheck::HAlign:
      return IsHAlignSequence(value);
    case TCheck::VAlignWrap:
      return IsVAlignWrapSequence(value);
    case TCheck::VAlign:
      return IsVAlignSequence(value);
    case TCheck::HAlignJustify:
      return IsHAlignJustifySequence(value);
    case TCheck::HtmlBorder:
      return IsBorderStyleList(value);
    case TCheck::IconsHAlign:
      return IsIconsHAlign(value);
    case TCheck::IconsVAlign:
      return IsIconsVAlign(value);
    case TCheck::OnOff:
      return IsOnOff(value);
    case TCheck::FontStyles:
      return AreFontStylesValid(value);
    case TCheck::FontWeights:
      return AreFontWeightsValid(value);
    case TCheck::Integer: {
      int n = 0;
      return TryStrToInt(value, n);
    }
    case TCheck::Words:
      return OneOfWords(value, rule.Accepted);
    case TCheck::Flags: {
      const TFlagLetters* letters = FindFlagLetters(c.Keyword, rule.Which);
      // With kFontWeights only the style letters are tested here, not the weights. A keyword
      // without a letter table accepts whatever is given.
      const QString flags = (rule.Options & kFontWeights) ? FontStyleLetters(value) : value;
      return !letters || CharsAllowed(flags, QString::fromUtf8(letters->letters), letters->bar);
    }
    case TCheck::NotBlank:
      return !value.trimmed().isEmpty();
    case TCheck::CompressionLevel: {
      // A braced level is accepted without evaluating it; otherwise 0 and 9 pass while -1, 10 and
      // "fast" fail.
      if (IsBraced(value)) return true;
      int level = 0;
      return TryStrToInt(value, level) && level >= 0 && level <= 9;
    }
    case TCheck::FileExists:
      return !ScriptFile(c, value).isEmpty();
    default:
      // Checks that RunRule completes itself never get here, so a value without a test of its own
      // counts as passed.
      return true;
  }
}

// Picks the form of the message for a value that failed. Flags come first because their accepted
// letters are looked up by keyword, not taken from the rule. For the rest, an Accepted list
// outranks kNoValue, which outranks kBare, and a rule without a message uses the general
// expression one.
void ReportRule(TDirectiveChecker& c, const TParamRule& rule, const QString& value) {
  if (rule.Check == TCheck::Flags) {
    const QString letters = FlagLetterList(c.Keyword, rule.Which);
    if (!rule.Message) {
      c.ChoiceError(QStringLiteral("Invalid ") + c.Keyword + QStringLiteral(" flags <"), value, letters);
    } else if (rule.Options & kWithList) {
      c.ChoiceError(QString::fromUtf8(rule.Message), value, letters);
    } else {
      c.ParamError(QString::fromUtf8(rule.Message), value);
    }
    return;
  }
  const QString prefix = QString::fromUtf8(rule.Message ? rule.Message : kMsgExpression);
  if (rule.Accepted) {
    c.ChoiceError(prefix, value, QString::fromUtf8(rule.Accepted));
  } else if (rule.Options & kNoValue) {
    c.Error(prefix);
  } else if (rule.Options & kBare) {
    c.Error(prefix + value);
  } else {
    c.ParamError(prefix, value);
  }
}

// The image-file steps: a missing file is a warning, so the line stays.
void CheckFiles(TDirectiveChecker& c, const TParamRule& rule, QString value) {
  // "file.svg#id" names one element: its id is checked, the file looked for.
  QStringList files;
  bool namesElement = false;
  if (rule.Check == TCheck::VectorFile) {
    const TStringListD items = SplitSequence(value);
    for (int i = 0; i < items.Count(); ++i) {
      QString file, id;
      if (SplitSvgElementRef(items[i].trimmed(), file, id)) {
        namesElement = true;
        // An id with a brace in it is not tested. An invalid one ends the check of this parameter,
        // so no missing-file warning follows the error.
        if (!HasBrace(id) && !IsValidSvgElementId(id)) {
          c.ParamError(QStringLiteral("Invalid SVG element id <"), id);
          return;
        }
      }
      files.append(file);
    }
  }
  // Placed after the id test, so element ids are checked even when file lookups are off.
  if (!ChecksImageFiles(c)) return;
  bool found = false;
  if (rule.Check == TCheck::VectorFile) {
    // Once an item names an element the lookup uses the names without their "#id", so "a.svg#x" is
    // searched as "a.svg". The warning below still quotes the value with its id.
    found = ValidationCheckVectorFiles(c.Run, namesElement ? files.join(QLatin1Char('|')) : value, c.Line);
  } else {
    if (rule.Check == TCheck::TaggedImageFile) value = StripInlineTags(value);
    found = ValidationCheckImageFiles(c.Run, value, c.Line);
  }
  if (!found) c.Warning(QString::fromUtf8(kMsgImage) + value + QLatin1Char('>'));
}

// The folder part of a name: everything up to its last separator.
QString FolderPart(const QString& name) {
  // The separator is located in the normalized copy but the cut is made in the original, so
  // normalizing must not change the length. "img/a.png" gives "img/", and "a.png" gives an empty
  // text.
  const QString normal = NormalizeSeparators(name);
  const qsizetype slash = normal.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : name.left(slash + 1);
}

void CheckFolder(TDirectiveChecker& c, const QString& value) {
  if (value.isEmpty()) return;
  const QString folder = FolderPart(value);
  // A relative folder is resolved against the work folder, or the current directory when the deck
  // has none. A bare file name becomes ".", which tests that base folder itself.
  const QString expanded = QDir(c.Deck.WorkFolder.isEmpty() ? QDir::currentPath() : c.Deck.WorkFolder)
                               .absoluteFilePath(NormalizeSeparators(folder.isEmpty() ? QStringLiteral(".") : folder));
  if (!QFileInfo(expanded).isDir()) c.Error(QStringLiteral("Folder not found: ") + folder);
}

// Applies one rule to the line. The range and zero-size checks are handled first and return; the
// others run once for each parameter from First to Last.
void RunRule(TDirectiveChecker& c, const TParamRule& rule) {
  switch (rule.Check) {
    case TCheck::Range:
      if (c.Count() >= rule.First) c.CountRange(c.Param(rule.First));
      return;
    case TCheck::RangeSequence:
      if (c.Count() >= rule.First) c.CountSequenceRanges(c.Param(rule.First));
      return;
    case TCheck::ZeroSize:
      // Last serves here as the count the line must reach, not as a loop end. Starting at First,
      // the four parameters are x, y, width and height.
      if (c.Count() >= rule.Last)
        WarnZeroSize(c, c.Param(rule.First), c.Param(rule.First + 1), c.Param(rule.First + 2), c.Param(rule.First + 3));
      return;
    default:
      break;
  }
  // Stopping at the line's own count leaves omitted trailing parameters unchecked: a rule for 3 to
  // 6 on a line with four looks at 3 and 4.
  for (int n = rule.First; n <= rule.Last && n <= c.Count(); ++n) {
    QString value = c.Param(n);
    // The value is a copy, so the checks below see the angle without its pivot. On a bad pivot the
    // message is already out, and the loop goes on to the next parameter.
    if (!WithoutPivotPoints(c, n, value)) continue;
    if ((rule.Options & kSkipEmpty) && value.isEmpty()) continue;
    if ((rule.Options & kUnlessBraced) && IsBraced(value)) continue;
    // Inside this switch "continue" means the parameter is finished, while "break" leads on to the
    // Passes test below.
    switch (rule.Check) {
      case TCheck::RangeOrEmpty:
        if (value.trimmed().isEmpty()) {
          c.Error(QStringLiteral("Invalid empty range"));
        } else {
          c.CountRange(value);
        }
        continue;
      case TCheck::ImageFile:
      case TCheck::TaggedImageFile:
      case TCheck::VectorFile:
        CheckFiles(c, rule, value);
        continue;
      case TCheck::Font:
        CheckFontName(c, value);
        continue;
      case TCheck::FontSequence:
        if (IsFontFamilyList(value)) {
          CheckFontName(c, value);
        } else if (!AreFontsInstalled(c.Deck.MapFontName(value))) {
          // The warning names the family drawn for the first unknown one.
          QString first;
          for (const QString& item : value.split(QLatin1Char('|')))
            if (first.isEmpty() && !IsFontInstalled(c.Deck.MapFontName(item))) first = item;
          WarnUnknownFont(c, value, first);
        }
        continue;
      case TCheck::Folder:
        CheckFolder(c, value);
        continue;
      case TCheck::Outline:
        // The shape is drawn, its fill blending; only the outline's opacity is lost.
        if (Passes(c, rule, value) && HasTranslucentHexColor(value))
          c.Run.AddAtLine(QStringLiteral("Warning: an outline is drawn solid, the opacity of <") + value +
                              QStringLiteral("> is left out"),
                          c.Line);
        break;
      case TCheck::Words:
      case TCheck::HtmlBorder:
        // The checked copy is upper-cased, so the message quotes it so.
        value = UpperCase(value);
        break;
      default:
        break;
    }
    if (!Passes(c, rule, value)) {
      ReportRule(c, rule, value);
    } else if (IsColorCheck(rule.Check)) {
      WarnTranslucentGradient(c, value);
    }
  }
}

}  // namespace

void WarnTranslucentGradient(TDirectiveChecker& c, const QString& value) {
  // The gradient is drawn, each stop without its opacity.
  if (HasTranslucentGradientStop(value))
    c.Run.AddAtLine(QStringLiteral("Warning: a gradient is drawn solid, the opacity of <") + value +
                        QStringLiteral("> is left out"),
                    c.Line);
}

void RunRules(TDirectiveChecker& c, const TRules& rules) {
  // A failed rule does not stop the next ones, so one line can produce several messages.
  for (const TParamRule& rule : rules) RunRule(c, rule);
}

// The one handler that RegisterSchemas registers for every schema; the dispatch number of the line
// tells it which schema to run. Without a schema it does nothing.
void CheckBySchema(TDirectiveChecker& c) {
  const TCheckSchema* schema = SchemaOf(c.Dispatch);
  if (!schema) return;
  const TConditionalCount& also = schema->Also;
  // The extra count is accepted only while its condition holds. The count is compared first, so
  // the condition is called only on a line with exactly that many parameters.
  const bool alsoTaken = also.Holds && c.Count() == also.Count && also.Holds(c);
  if (!schema->Counts.Accepts(c.Count()) && !alsoTaken) {
    c.WrongCount(schema->Counts.List(),
                 also.Holds ? QStringLiteral("%1 %2").arg(also.Count).arg(QString::fromUtf8(also.When)) : QString());
    // The rules address parameters by position, so they are not run on a line with the wrong
    // count.
    return;
  }
  RunRules(c, schema->Rules);
  // The follow-up step runs even if rules have reported errors, so it cannot assume valid
  // parameters.
  if (schema->After) schema->After(c);
}

void RegisterSchemas(TDirectiveChecks& checks, const std::vector<TCheckSchema>& schemas) {
  for (const TCheckSchema& schema : schemas) {
    const int n = TDirectiveChecks::DispatchNumber(QLatin1String(schema.Name));
    // The table keeps the address of the vector's element, not a copy. The vector must therefore
    // outlive the checks and must not be resized after this call. A later schema with the same
    // number replaces the earlier one.
    if (n > 0 && n <= KEYWORD_COUNT) Schemas()[n] = &schema;
    checks.Register(schema.Name, &CheckBySchema);
  }
}

const TCheckSchema* SchemaOf(int dispatch) {
  // Guards the array index; the null result is also what an unfilled slot gives, so callers need a
  // single test.
  if (dispatch <= 0 || dispatch > KEYWORD_COUNT) return nullptr;
  return Schemas()[dispatch];
}

void WarnZeroSize(TDirectiveChecker& c, const QString& x, const QString& y, const QString& width,
                  const QString& height) {
  const QString reserved = QStringLiteral(" 000 ");
  // This text in either size silences both warnings, so a height of 0 beside such a width is not
  // mentioned.
  if (width == reserved || height == reserved) return;
  TLog* log = c.Run.Log();
  // The message goes straight to the log, under c.Origin, and is dropped when the run has no log.
  if (log && IsPlainZero(width))
    log->AddLineMessage(QStringLiteral("Warning - element's width equal to zero"), c.Origin);
  if (log && IsPlainZero(height))
    log->AddLineMessage(QStringLiteral("Warning - element's height equal to zero"), c.Origin);
}

void ReportUnknownFont(TDirectiveChecker& c, const QString& name) {
  c.ParamError(QStringLiteral("Unknown font <"), name);
  c.Deck.AddMissingFont(name);
}

QString InstalledFamilyOfList(const TDeck& deck, const QString& list) {
  const QStringList items = FontFamilyListItems(list);
  // A list with an empty item yields an empty result, the same as a list with nothing installed.
  // CheckFontName tests for empty items beforehand to tell the two apart.
  if (std::any_of(items.begin(), items.end(), [](const QString& item) { return item.isEmpty(); })) return QString();
  return FirstInstalledFamily(list, [&](const QString& item) { return deck.MapFontName(item); });
}

// As FONT does: the line stays, drawn in the family fontconfig matches.
void WarnUnknownFont(TDirectiveChecker& c, const QString& name, const QString& first) {
  const QString used = ClosestInstalledFamily(c.Deck.MapFontName(first));
  c.Warning(QStringLiteral("Unknown font <") + name + QStringLiteral(">, using <") + used + u'>');
  c.Deck.AddMissingFont(name);
}

// True when the name is braced, and so not tested, or when a font for it is installed. An empty
// item in a list is an error; a list or name with nothing installed is only a warning, but both
// return false.
bool CheckFontName(TDirectiveChecker& c, const QString& name) {
  if (IsBraced(name)) return true;
  if (IsFontFamilyList(name)) {
    const QStringList items = FontFamilyListItems(name);
    if (items.contains(QString())) {
      c.ParamError(QStringLiteral("Invalid font list <"), name);
      return false;
    }
    if (!InstalledFamilyOfList(c.Deck, name).isEmpty()) return true;
    WarnUnknownFont(c, name, items.value(0));
    return false;
  }
  if (IsFontInstalled(c.Deck.MapFontName(name))) return true;
  WarnUnknownFont(c, name, name);
  return false;
}

bool ChecksImageFiles(const TDirectiveChecker& c) {
  // When the script has its HasSave mark, CheckFiles looks up no image and warns of none missing.
  return !c.Deck.Script.HasSave;
}

bool ReadLength(TDirectiveChecker& c, int n, double& cm, bool (*valid)(const QString&)) {
  const QString text = c.Param(n);
  // A length may carry a unit of its own ("5mm", "8.5in", "12px").
  const QString plain = c.Deck.UnitLengthsInDeckUnit(text);
  // The test sees the text after unit conversion, while the message quotes it as written. On
  // failure cm keeps its old value, so callers must look at the result first.
  if (!valid(plain)) {
    c.ParamError(QString::fromUtf8(kMsgExpression), text);
    return false;
  }
  // The expression is evaluated in deck units and then converted: in a millimetre deck "1in"
  // becomes 25.4 and ends as 2.54.
  cm = ToCentimeters(c.Deck.DeckUnit(), EvalBracedExpression(plain, c.Deck.Values().Counters));
  return true;
}

QString SubstituteInDeck(TDirectiveChecker& c, const QString& text) {
  // Uses the counters as they stand at the moment of the call, so the same text can give different
  // results on different lines.
  return SubstituteLabels(text, c.Deck.Values().Counters, &c.Deck.Labels(), false);
}

QString ScriptFile(const TDirectiveChecker& c, const QString& name) {
  // An empty result means that no file was found; the FileExists check relies on this.
  return FindExistingFile(c.Deck.WorkFolder, name);
}
