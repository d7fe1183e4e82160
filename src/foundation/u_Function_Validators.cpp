#include "u_Function_Validators.h"

#include <QStringList>
#include <algorithm>

#include "u_ColorForms.h"
#include "u_DMBase.h"
#include "u_FontCatalog.h"
#include "u_FontWeight.h"
#include "u_Function_Sequence.h"
#include "u_GradientData.h"
#include "u_LengthUnits.h"
#include "u_StrCase.h"
#include "u_TStringListD.h"

namespace {

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

bool EveryCharIn(const QString& text, const QString& set) {
  for (QChar c : text) {
    if (!set.contains(c)) return false;
  }
  return true;
}

const char* const kColorAlphabet = "1234567890ABCDEFHLIZYXWVG# ";
const char* const kGradientExtra = "@%$\u00E7!&";

bool IsOneOf(const QString& text, std::initializer_list<const char*> words) {
  const QString upper = UpperCase(text);
  for (const char* w : words) {
    if (upper == QLatin1String(w)) return true;
  }
  return false;
}

// A keyword sequence as the platform's plain list reads it with "|" as the
// delimiter: blanks and control characters also end items, quotes group, and
// a final "|" adds an empty item. The plain list reads commas; swapping "|"
// for "," (and any comma for a character no keyword holds) gives the same items.
bool IsKeywordSequence(const QString& text, bool (*keyword)(const QString&)) {
  if (text.isEmpty()) return false;
  QString mapped = text;
  mapped.replace(QLatin1Char(','), QChar(0xFFFF));
  mapped.replace(QLatin1Char('|'), QLatin1Char(','));
  TStringList items;
  items.SetCommaText(mapped);
  for (int i = 0; i < items.Count(); ++i) {
    if (!keyword(items[i])) return false;
  }
  return true;
}

template <typename Test>
bool EverySequenceItem(const QString& text, Test test) {
  const TStringListD items = SplitSequence(text);
  for (int i = 0; i < items.Count(); ++i) {
    if (!test(items[i])) return false;
  }
  return true;
}

// The letters of every flags parameter, from src/resources/vocabulary/flags.tsv.
#include "resources/flag_letters.inc"

}  // namespace

bool AllCharsIn(const QString& text, const QString& set) {
  return !text.isEmpty() && EveryCharIn(text, set);
}

bool CharsAllowed(const QString& text, const QString& letters, bool bar) {
  if (HasBrace(text)) return true;
  QString set = letters + QLatin1Char(' ');
  if (bar) set += QLatin1Char('|');
  return EveryCharIn(UpperCase(text), set);
}

// Every "#" of a colour text opens six digits (eight, the last two read as
// nothing, as "#0000FF80" always was): hexadecimal, or the letters that take
// a digit from elsewhere (L, I, H, Z, Y, X, W, V). "#00000", "#GGHHII" and
// "#FFFF00000000" are no colours. A text that samples the card ("ç" between
// coordinates) is not made of such groups.
bool HashGroupsAreColors(const QString& upper) {
  if (upper.contains(QChar(0x00E7)) || upper.contains(QChar(0x00C7))) return true;
  static const QString digits = QStringLiteral("0123456789ABCDEFLIHZYXWV");
  for (qsizetype i = upper.indexOf(u'#'); i >= 0; i = upper.indexOf(u'#', i + 1)) {
    qsizetype end = i + 1;
    while (end < upper.size() && upper[end].unicode() < 128 && upper[end].isLetterOrNumber()) ++end;
    if (end - i - 1 != 6 && end - i - 1 != 8) return false;
    for (qsizetype k = i + 1; k < end; ++k)
      if (!digits.contains(upper[k])) return false;
  }
  return true;
}

namespace {

// Every "|" item of a colour text starts with "#", blanks and the signs of a
// gradient ("!", "ç") before it passed over: "FF0000" would be read with its
// first character taken for the "#". An empty item, a braced text and the
// other colour forms ("red", "rgb(...)") pass.
bool ItemsStartWithHash(const QString& text) {
  const QString upper = UpperCase(text);
  if (HasBrace(upper)) return true;
  const QStringList items = ColorFormsAsHex(upper, true).split(QLatin1Char('|'));
  return std::all_of(items.begin(), items.end(), [](const QString& item) {
    for (QChar c : item) {
      if (c == QLatin1Char('#')) return true;
      if (c != QLatin1Char(' ') && c != QLatin1Char('!') && c != QChar(0x00E7) && c != QChar(0x00C7)) return false;
    }
    return true;
  });
}

}  // namespace

bool ColorCharsAllowed(const QString& text, const QString& set) {
  const QString upper = UpperCase(text);
  if (upper.isEmpty() || HasBrace(upper)) return true;
  // A colour with an opacity is drawn only where the drawing blends.
  if (HasTranslucentHexColor(upper)) return false;
  const QString hex = ColorFormsAsHex(upper, false);
  return EveryCharIn(hex, set) && HashGroupsAreColors(hex);
}

bool ExprCharsAllowed(const QString& text, const QString& set) {
  const QString upper = UpperCase(text);
  if (upper.isEmpty()) return false;
  if (HasBrace(upper)) return true;
  return EveryCharIn(upper, set);
}

bool HashCharsAllowed(const QString& text, const QString& set) {
  const QString upper = UpperCase(text);
  return !upper.isEmpty() && upper[0] == QLatin1Char('#') && EveryCharIn(upper, set);
}

QString ExpressionAlphabet() {
  return U("1234567890. +-*/^#\u00A3ABCDEFGHIJTLTRTTTBIWIHPLPRPTPBTFTO") + DMBase().MarkerString();
}

QString PercentAlphabet() {
  return U("1234567890. +-*/^#\u00A3%ABCDEFGHIJTLTRTTTBIWIHPLPRPTPBTFTO") + DMBase().MarkerString();
}

bool IsNumberChars(const QString& text) {
  return AllCharsIn(text, QStringLiteral("1234567890."));
}

bool IsDigitChars(const QString& text) {
  return AllCharsIn(text, QStringLiteral("1234567890"));
}

bool IsCalcChars(const QString& text) {
  return AllCharsIn(UpperCase(text), ExpressionAlphabet() + U("()%"));
}

bool IsCalcSeqChars(const QString& text) {
  return AllCharsIn(UpperCase(text), ExpressionAlphabet() + U("()%|"));
}

bool IsBracedCalcChars(const QString& text) {
  return AllCharsIn(UpperCase(text), ExpressionAlphabet() + U("(){}"));
}

bool IsExpressionValue(const QString& text) {
  return ExprCharsAllowed(text, ExpressionAlphabet() + U("()"));
}

bool IsExpressionSeqValue(const QString& text) {
  return ExprCharsAllowed(text, ExpressionAlphabet() + U("|()"));
}

// Positions and sizes may carry a unit of their own ("12px", "6mm"); the
// DPI does not change which texts are lengths.
bool IsPercentValue(const QString& text) {
  return ExprCharsAllowed(ReplaceUnitLengths(text, 96, 1), PercentAlphabet() + U("()"));
}

bool IsPercentSeqValue(const QString& text) {
  return ExprCharsAllowed(ReplaceUnitLengths(text, 96, 1), PercentAlphabet() + U("|()"));
}

bool IsModifiedExpression(const QString& text) {
  QString rest = text;
  for (const char* m : {"!", "$", "%", "&"}) rest.remove(QLatin1String(m));
  const qsizetype at = rest.indexOf(QLatin1Char('@'));
  if (at < 0) return IsExpressionSeqValue(rest);
  const QString before = rest.left(at), after = rest.mid(at + 1);
  return (before.isEmpty() || IsExpressionSeqValue(before)) && (after.isEmpty() || IsExpressionSeqValue(after));
}

bool IsHexColorChars(const QString& text) {
  return HashCharsAllowed(text, U(kColorAlphabet));
}

bool IsColorChars(const QString& text) {
  return ColorCharsAllowed(text, U(kColorAlphabet)) && ItemsStartWithHash(text);
}

bool IsColorAlphabetChars(const QString& text) {
  const QString upper = UpperCase(text);
  if (upper.isEmpty() || HasBrace(upper)) return true;
  return EveryCharIn(ColorFormsAsHex(upper, false), U(kColorAlphabet));
}

bool IsColorSeqChars(const QString& text) {
  return ColorCharsAllowed(text, U(kColorAlphabet) + U("|")) && ItemsStartWithHash(text);
}

// A gradient of colour stops: each stop a colour and an optional position,
// the line's ends (when given) four numbers.
bool IsStopGradientText(const QString& text) {
  TStopGradientText g;
  if (!SplitStopGradient(text, g)) return false;
  for (const QString& color : g.Colors)
    if (color.contains(QLatin1Char('@')) || !IsColorChars(color)) return false;
  for (const QString& position : g.Positions)
    if (!position.isEmpty() && !IsExpressionValue(position)) return false;
  for (const QString& end : g.Axis)
    if (!IsExpressionValue(end)) return false;
  return true;
}

bool IsGradientChars(const QString& text) {
  if (IsStopGradient(text)) return IsStopGradientText(text);
  return ColorCharsAllowed(text, U(kColorAlphabet) + U(kGradientExtra)) && ItemsStartWithHash(text);
}

bool IsGradientSeqChars(const QString& text) {
  if (text.contains(QLatin1String("LINEAR("), Qt::CaseInsensitive)) {
    const QStringList items = text.split(QLatin1Char('|'));
    return std::all_of(items.begin(), items.end(), [](const QString& item) { return IsGradientChars(item); });
  }
  return ColorCharsAllowed(text, U(kColorAlphabet) + U(kGradientExtra) + U("|")) && ItemsStartWithHash(text);
}

bool IsColorAdjustChars(const QString& text) {
  return ColorCharsAllowed(text, U("1234567890ABCDEFHLIZYXWVG# @%$\u00E7!&|+-=\u00E7><.%"));
}

bool IsAmpersandColor(const QString& text) {
  return !text.isEmpty() && text[0] == QLatin1Char('&') && EveryCharIn(text, U("1234567890ABCDEFHLIZYXWVG&|"));
}

bool IsColorOrEmpty(const QString& text) {
  // Fill colours blend, so they may be partly transparent.
  QString upper = ColorFormsAsHex(UpperCase(text), true);
  upper.replace(QLatin1String("EMPTY"), QLatin1String("#000000"));
  return IsGradientSeqChars(upper);
}

bool IsOnOff(const QString& text) {
  return IsOneOf(text, {"ON", "OFF"});
}

bool IsHAlignKeyword(const QString& text) {
  return IsOneOf(text, {"LEFT", "CENTER", "RIGHT"});
}

bool IsHAlignSequence(const QString& text) {
  return IsKeywordSequence(text, IsHAlignKeyword);
}

bool IsHAlignJustifyKeyword(const QString& text) {
  return IsOneOf(text, {"LEFT", "CENTER", "RIGHT", "JUSTIFY"});
}

bool IsHAlignJustifySequence(const QString& text) {
  return IsKeywordSequence(text, IsHAlignJustifyKeyword);
}

bool IsVAlignKeyword(const QString& text) {
  return IsOneOf(text, {"TOP", "CENTER", "BOTTOM"});
}

bool IsVAlignSequence(const QString& text) {
  return IsKeywordSequence(text, IsVAlignKeyword);
}

bool IsVAlignWrapKeyword(const QString& text) {
  return IsOneOf(text, {"TOP", "CENTER", "BOTTOM", "WORDWRAP", "CHARWRAP", "WWTOP", "WWCENTER", "WWBOTTOM"});
}

bool IsVAlignWrapSequence(const QString& text) {
  return IsKeywordSequence(text, IsVAlignWrapKeyword);
}

bool IsPatternHAlign(const QString& text) {
  return IsHAlignKeyword(text);
}

bool IsIconsHAlign(const QString& text) {
  return IsHAlignKeyword(text);
}

bool IsPatternVAlign(const QString& text) {
  return IsVAlignKeyword(text);
}

bool IsIconsVAlign(const QString& text) {
  return IsVAlignKeyword(text);
}

bool IsCounterName(const QString& text, bool twoLetters) {
  const qsizetype maxLength = twoLetters ? 2 : 1;
  return text.size() >= 1 && text.size() <= maxLength && EveryCharIn(UpperCase(text), QStringLiteral("ABCDEFGHIJ"));
}

bool IsBorderStyleList(const QString& text) {
  static const QStringList kStyles = {QStringLiteral("RECTANGLE"), QStringLiteral("DOTTED"), QStringLiteral("DASHED"),
                                      QStringLiteral("DOUBLE"),    QStringLiteral("GROOVE"), QStringLiteral("RIDGE"),
                                      QStringLiteral("INSET"),     QStringLiteral("OUTSET"), QStringLiteral("NONE")};
  return EverySequenceItem(text, [](const QString& item) { return kStyles.contains(item); });
}

bool IsOutputFormatName(const QString& text) {
  static const QStringList kFormats = {QStringLiteral("BMP"), QStringLiteral("JPG"),  QStringLiteral("PNG"),
                                       QStringLiteral("GIF"), QStringLiteral("GIFA"), QStringLiteral("TIF"),
                                       QStringLiteral("PDF")};
  return kFormats.contains(text);
}

bool IsFontInstalled(const QString& name) {
  return IsFamilyInstalled(name);
}

bool AreFontsInstalled(const QString& text) {
  return EverySequenceItem(text, IsFontInstalled);
}

bool AreFontStylesValid(const QString& text) {
  return EverySequenceItem(text, [](const QString& item) {
    return AreDirectiveFlagsAllowed(QStringLiteral("FONTRANGE"), 1, SplitFontStyle(item).Letters);
  });
}

bool AreFontWeightsValid(const QString& text) {
  return EverySequenceItem(text, [](const QString& item) { return HasBrace(item) || SplitFontStyle(item).Valid; });
}

const TFlagLetters* FindFlagLetters(const QString& directive, int which) {
  for (const TFlagLetters& f : kFlagLetters) {
    if (f.which == which && SameText(directive, QLatin1String(f.directive))) return &f;
  }
  return nullptr;
}

bool AreDirectiveFlagsAllowed(const QString& directive, int which, const QString& flags) {
  const TFlagLetters* f = FindFlagLetters(directive, which);
  return !f || CharsAllowed(flags, U(f->letters), f->bar);
}

QString FlagLetterList(const QString& directive, int which) {
  const TFlagLetters* f = FindFlagLetters(directive, which);
  if (!f) return QString();
  QStringList items;
  for (QChar ch : U(f->listed)) items.append(QString(ch));
  return items.join(QLatin1Char('/'));
}
