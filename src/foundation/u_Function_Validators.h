#pragma once

#include <QString>

// The text tests the directive checker asks of every parameter: is it made
// only of characters its kind can hold (a number, an expression, a colour, a
// gradient, flag letters), or one of a few keywords? None of them parses a
// value or reports anything; the caller turns false into its own message.
// Upper-casing changes only a-z, so "ç" stays as it is in the sets below.

// ---- generic tests ----

// Not empty, and every character (as it is) in `set`.
bool AllCharsIn(const QString& text, const QString& set);
// Flag letters: a text holding a brace is accepted unseen (a braced
// expression); otherwise every upper-cased character must be one of
// `letters`, a blank, or "|" with `bar`. The empty text passes.
bool CharsAllowed(const QString& text, const QString& letters, bool bar);
// Colour texts: empty or braced passes; otherwise every upper-cased
// character in `set`.
bool ColorCharsAllowed(const QString& text, const QString& set);
// Expressions: empty fails, braced passes; otherwise every upper-cased
// character in `set`.
bool ExprCharsAllowed(const QString& text, const QString& set);
// Upper-cased, not empty, starting with "#", every character in `set`.
bool HashCharsAllowed(const QString& text, const QString& set);

// "1234567890. +-*/^#£" and the letters of A..J and the variables, followed
// by the current script markers (SPECIAL may change them, so this is read
// again at every call).
QString ExpressionAlphabet();
// The same with "%" after "£".
QString PercentAlphabet();

// ---- members ----

bool IsNumberChars(const QString& text);
bool IsDigitChars(const QString& text);
bool IsCalcChars(const QString& text);
bool IsCalcSeqChars(const QString& text);
bool IsBracedCalcChars(const QString& text);
bool IsExpressionValue(const QString& text);
bool IsExpressionSeqValue(const QString& text);
bool IsPercentValue(const QString& text);
bool IsPercentSeqValue(const QString& text);
// An expression with the modifier characters "!$%&" and an optional "@"
// between two expressions.
bool IsModifiedExpression(const QString& text);

bool IsHexColorChars(const QString& text);
bool IsColorChars(const QString& text);
// The colour alphabet alone, without the test of the digits after each "#".
bool IsColorAlphabetChars(const QString& text);
bool IsColorSeqChars(const QString& text);
bool IsGradientChars(const QString& text);
bool IsGradientSeqChars(const QString& text);
bool IsColorAdjustChars(const QString& text);
bool IsAmpersandColor(const QString& text);
// A gradient sequence in which "EMPTY" may stand for a colour.
bool IsColorOrEmpty(const QString& text);

bool IsOnOff(const QString& text);
bool IsHAlignKeyword(const QString& text);
bool IsHAlignSequence(const QString& text);
bool IsHAlignJustifyKeyword(const QString& text);
bool IsHAlignJustifySequence(const QString& text);
bool IsVAlignKeyword(const QString& text);
bool IsVAlignSequence(const QString& text);
bool IsVAlignWrapKeyword(const QString& text);
bool IsVAlignWrapSequence(const QString& text);
bool IsPatternHAlign(const QString& text);
bool IsIconsHAlign(const QString& text);
bool IsPatternVAlign(const QString& text);
bool IsIconsVAlign(const QString& text);

// One counter letter A..J; with `twoLetters` one or two such letters.
bool IsCounterName(const QString& text, bool twoLetters);
// A "|" sequence of border style words, exactly in upper case.
bool IsBorderStyleList(const QString& text);
// "BMP", "JPG", "PNG", "GIF", "GIFA", "TIF" or "PDF", exactly.
bool IsOutputFormatName(const QString& text);

// Fonts, through the font catalog (u_FontCatalog.h): a name counts when it
// or a metric-compatible alias is installed.
bool IsFontInstalled(const QString& name);
// A "|" sequence of installed fonts.
bool AreFontsInstalled(const QString& text);
// A "|" sequence of font style letter groups, each of which may end with
// ":" and a weight (tested by AreFontWeightsValid).
bool AreFontStylesValid(const QString& text);
// Every item of a "|" sequence of font styles has no weight or a weight
// FontWeightValue knows.
bool AreFontWeightsValid(const QString& text);

// ---- flag letters of the directives ----

// The letters a directive's flags parameter may hold, generated from
// src/resources/vocabulary/flags.tsv. `which` is 1 for the first flags
// parameter of a directive and 2 for the second (LINERECT, TRACK and
// TRACKRECT have a pattern too). `listed` are the letters the help shows and
// a refusal lists (all of `letters` when the help shows none); `bar` tells
// whether "|" may vary the flags per card.
struct TFlagLetters {
  const char* directive;
  int which;
  const char* letters;  // UTF-8
  const char* listed;   // UTF-8
  bool bar;
};
// The entry for a directive (compared without regard to a-z case), or
// nullptr when it has no flags parameter of that number.
const TFlagLetters* FindFlagLetters(const QString& directive, int which = 1);
// CharsAllowed with the directive's letters; true when it has none.
bool AreDirectiveFlagsAllowed(const QString& directive, int which, const QString& flags);
// The letters a refusal of the directive's flags lists, "/" between them
// ("O/D/S"); empty when it has none.
QString FlagLetterList(const QString& directive, int which = 1);
