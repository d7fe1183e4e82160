/*
 * Checks the text tests that decide whether a parameter of a directive is acceptable: character
 * sets, keywords, keyword sequences, counter names, flag letters and font names. Most tests walk a
 * table of inputs with the expected answer, so covering a new input usually means adding a row.
 * Two things are shared by the whole process: the marker characters held by DMBase() and the font
 * catalog. A test that changes one of them must put it back, because the validators consult them
 * when called and later tests would get other answers.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_FontCatalog.h"
#include "foundation/u_Function_Validators.h"

namespace {

using plyvane::test::U;

// One row for a validator that takes nothing but the text. The name is carried along because a
// function pointer prints nothing useful in a failure message.
struct Case {
  bool (*test)(const QString&);
  const char* name;
  const char* text;
  bool expected;
};

// Fills the first two members of a Case from one word, so the function called and the name
// reported cannot differ: T(IsOnOff) becomes IsOnOff, "IsOnOff".
#define T(f) f, #f

// Validators that are easily confused get the same text, which pins the difference between them:
// "1|2" passes IsCalcSeqChars but fails IsExpressionValue, and "10%" passes IsPercentValue but
// fails IsExpressionValue. Rows do not depend on each other, so their order is free.
const Case kCases[] = {
    // the empty text
    {T(IsColorChars), "", true},
    {T(IsExpressionValue), "", false},
    {T(IsNumberChars), "", false},
    {T(IsBracedCalcChars), "", false},
    {T(IsHAlignSequence), "", false},
    {T(IsBorderStyleList), "", false},
    // braces are accepted unseen by the generic tests, refused where not in the set
    {T(IsPercentSeqValue), "{x$y}", true},
    {T(IsCalcChars), "{1}", false},
    {T(IsBracedCalcChars), "{1+A}*\u00A7", true},
    {T(IsBracedCalcChars), "{1+K}", false},
    // characters of the kind
    {T(IsCalcChars), "10+tl", true},
    {T(IsCalcChars), "50%", true},
    {T(IsNumberChars), "1,5", false},
    {T(IsNumberChars), "1.5", true},
    {T(IsDigitChars), "1.5", false},
    {T(IsCalcSeqChars), "1|2", true},
    {T(IsExpressionValue), "1|2", false},
    {T(IsExpressionSeqValue), "1|2*(3)", true},
    {T(IsExpressionValue), "10%", false},
    {T(IsPercentValue), "10%", true},
    {T(IsExpressionValue), "7\u00A32", true},
    // colours and gradients
    {T(IsHexColorChars), "#ff00aa", true},
    {T(IsHexColorChars), "FF00AA", false},
    {T(IsColorChars), "#FF0000|#00FF00", false},
    {T(IsColorSeqChars), "#FF0000|#00FF00", true},
    {T(IsGradientChars), "#ff0000@50%\u00E7", true},
    {T(IsGradientChars), "#FF0000\u00C7", false},  // only a-z fold, and the set has the small letter
    {T(IsColorOrEmpty), "empty|#FF0000", true},
    {T(IsColorOrEmpty), "#FF0000|nothing", false},
    {T(IsColorAdjustChars), "#FF0000+10-5", true},
    // each "|" item of a colour starts with "#": digits without it would be
    // read with their first one taken for the "#"
    {T(IsColorChars), "FF0000", false},
    {T(IsColorChars), "1ff0000", false},
    {T(IsColorChars), "red", true},
    {T(IsColorSeqChars), "#FF0000|FF0000", false},
    {T(IsColorSeqChars), "#FF0000||#00FF00", true},
    {T(IsGradientSeqChars), "FF0000#0000FF@90", false},
    {T(IsGradientSeqChars), "!#FF0000#0000FF", true},
    {T(IsGradientSeqChars), "{c}", true},
    {T(IsColorOrEmpty), "empty|ZZZZZZ", false},
    {T(IsAmpersandColor), "&ff0000", false},
    {T(IsAmpersandColor), "&FF0000|&00FF00", true},
    {T(IsAmpersandColor), "FF0000", false},
    // expressions with modifiers
    {T(IsModifiedExpression), "!50%", true},
    {T(IsModifiedExpression), "10@20", true},
    {T(IsModifiedExpression), "@", true},
    {T(IsModifiedExpression), "!", false},
    {T(IsModifiedExpression), "10@x", false},
    // keywords: whole text, upper-cased, not trimmed
    {T(IsOnOff), "on", true},
    {T(IsOnOff), " ON", false},
    {T(IsHAlignKeyword), "Center", true},
    {T(IsHAlignKeyword), "JUSTIFY", false},
    {T(IsHAlignJustifyKeyword), "justify", true},
    {T(IsPatternVAlign), "bottom", true},
    {T(IsIconsHAlign), "TOP", false},
    {T(IsOutputFormatName), "png", false},
    {T(IsOutputFormatName), "GIFA", true},
    {T(IsBorderStyleList), "dotted", false},
    {T(IsBorderStyleList), "DOTTED|NONE", true},
    // keyword sequences, read as the platform list reads them
    {T(IsVAlignWrapSequence), "wwtop|CENTER", true},
    {T(IsHAlignSequence), "LEFT|RIGHT", true},
    {T(IsHAlignSequence), "LEFT RIGHT", true},  // blanks end items too
    {T(IsHAlignSequence), "LEFT|", false},      // a final bar adds an empty item
    {T(IsHAlignSequence), "\"LEFT\"|right", true},
    {T(IsHAlignSequence), "LEFT,RIGHT", false},
    {T(IsHAlignJustifySequence), "justify|left", true},
    {T(IsVAlignSequence), "TOP|WWTOP", false},
    // font styles
    {T(AreFontStylesValid), "BI|u", true},
    {T(AreFontStylesValid), "BK", false},
};

TEST(Validators, CharacterSetsAndKeywords) {
  // EXPECT rather than ASSERT lets the loop go on after a wrong row, so one run reports all the
  // rows that disagree.
  for (const Case& c : kCases) EXPECT_EQ(c.test(U(c.text)), c.expected) << c.name << " " << c.text;
}

// CharsAllowed folds the text to upper case, lets blanks pass and accepts braced text whatever it
// holds. Its third argument only decides about the bar: "b|i" is refused with false and accepted
// with true. AllCharsIn compares the characters as they stand.
TEST(Validators, GenericTests) {
  EXPECT_TRUE(CharsAllowed("", "HV", false));
  EXPECT_TRUE(CharsAllowed("h v", "HV", false));
  EXPECT_FALSE(CharsAllowed("b|i", "BIUS", false));
  EXPECT_TRUE(CharsAllowed("b|i", "BIUS", true));
  EXPECT_TRUE(CharsAllowed("{anything}", "HV", false));
  EXPECT_FALSE(CharsAllowed("HQ", "HV", false));
  EXPECT_FALSE(AllCharsIn("a", "A"));  // no upper-casing
  EXPECT_TRUE(AllCharsIn("aa", "a"));
  // Empty text fails here, whereas CharsAllowed accepted it above.
  EXPECT_FALSE(HashCharsAllowed("", "#"));
}

// The second argument changes the length that is accepted: with true "AA" and "ab" pass and "ABC"
// fails, with false "a" passes and "AA" fails. Empty text is refused.
TEST(Validators, CounterNames) {
  const struct {
    const char* text;
    bool two;
    bool expected;
  } cases[] = {{"AA", true, true}, {"ab", true, true}, {"K", true, false},  {"AA", false, false},
               {"a", false, true}, {"", false, false}, {"ABC", true, false}};
  for (const auto& c : cases) EXPECT_EQ(IsCounterName(U(c.text), c.two), c.expected) << c.text;
}

TEST(Validators, MarkersChangedBySpecialChangeTheAlphabet) {
  // The new mark replaces the former one instead of joining it: "~+1" becomes valid and the same
  // expression with the section sign stops being valid.
  DMBase().SetCardNumberMark(QLatin1Char('~'));
  EXPECT_TRUE(IsExpressionSeqValue("~+1"));
  EXPECT_FALSE(IsExpressionSeqValue(U("\u00A7+1")));
  // Needed for the tests that run afterwards as well as for the two checks below. The checks above
  // are EXPECTs, so this line is reached even when one of them fails.
  DMBase().ResetMarkers();
  EXPECT_TRUE(IsExpressionSeqValue(U("\u00A7+1")));
  // Marks may stand side by side without an operator, since this validator looks at characters and
  // not at the grammar of the expression.
  EXPECT_TRUE(IsCalcChars(U("\u00B0*\u00B5\u00B6")));
}

TEST(Validators, FlagLettersOfDirectives) {
  // The directive name is found in either case. A directive or parameter number without flags
  // gives a null pointer, so ASSERT ends the test before the lines below read through one.
  ASSERT_NE(FindFlagLetters("linerect", 2), nullptr);
  EXPECT_STREQ(FindFlagLetters("LINERECT", 2)->letters, "TRBLHVDG");
  EXPECT_STREQ(FindFlagLetters("TRACK", 1)->letters, "SEHLCRF");
  EXPECT_EQ(FindFlagLetters("CIRCLE", 1), nullptr);
  EXPECT_STREQ(FindFlagLetters("pie", 1)->letters, "CU");
  EXPECT_EQ(FindFlagLetters("TRACK", 3), nullptr);
}

// What the checker accepts and refuses in each flags parameter, and the
// letters its refusal lists (the help's letters: DICE's digits and
// TEXTFONT's X, Y and L pass without being listed).
TEST(Validators, FlagLettersAcceptedAndRefusedPerDirective) {
  // The number tells apart the flags parameters of one directive, counted from 1: LINERECT takes
  // O, D and S in the first and T, R, B, L and others in the second. One bad character spoils the
  // whole text, so "HX" is refused for CANVAS although H alone is fine.
  struct Case {
    const char* directive;
    int which;
    const char* accepted;
    const char* refused;
    const char* listed;
  } cases[] = {
      {"DICE", 1, "+3\u00A3|*", "+X", "+/*/-/#/\u00A3/^"},
      {"FONT", 1, "BIXYLM", "B|I", "B/I/U/S/T/N/C/R/H/Q/E/Z/F/V/P/O/D/G/A/X/Y/L/M"},  // no "|": one font for all cards
      {"TEXTFONT", 1, "b|ixyl", "BW", "B/I/U/S/T/N/C/R/H/Q/E/Z/F/V/P/O/D/G/A/M"},
      {"FONTRANGE", 1, "BXM", "B|I", "B/I/U/S/T/N/C/R/H/Q/E/Z/F/V/P/O/D/G/A/X/Y/L/M"},
      {"CANVAS", 1, "HV", "HX", "H/V"},
      {"HTMLTEXT", 1, "KJ|F", "1", "T/H/V/A/E/I/K/2/4/8/R/B/F/M/S/L/W/O/C/N/Z/X/Q/Y/P/J/G/U/D"},
      {"FOLD", 1, "HVA", "H|V", "H/V/A"},
      {"SECTION", 1, "NOA", "NX", "N/O/A"},
      {"LINKSORT", 1, "DN", "DA", "D/N"},
      {"LINKCOLOR", 1, "F", "X", "F/B/N/S"},
      {"INPUTTEXT", 1, "FGCR", "X", "F/G/C/R"},
      {"VISUAL", 1, "HVGPSXY", "HZ", "H/V/G/P/S/X/Y"},
      {"CONTOUR", 1, "ODS|O", "OX", "O/D/S"},
      {"EDGE", 1, "OD", "DL", "O/D/S"},
      {"GRID", 1, "S", "T", "O/D/S"},
      {"LINE", 1, "DOS", "U", "O/D/S"},
      {"LINERECT", 1, "ODS", "T", "O/D/S"},
      {"LINERECT", 2, "TRBL|D", "O", "T/R/B/L/H/V/D/G"},
      {"TRACK", 1, "SE|F", "O", "S/E/H/L/C/R/F"},
      {"TRACK", 2, "ODS", "SE", "O/D/S"},
      {"TRACKRECT", 1, "SE", "D", "S/E/H/L/C/R/F"},
      {"TRACKRECT", 2, "O|D", "E", "O/D/S"},
  };
  for (const Case& c : cases) {
    // Several checks follow for each row, and the trace adds the directive and the parameter
    // number to whichever of them fails.
    SCOPED_TRACE(std::string(c.directive) + " " + std::to_string(c.which));
    ASSERT_NE(FindFlagLetters(c.directive, c.which), nullptr);
    EXPECT_TRUE(AreDirectiveFlagsAllowed(c.directive, c.which, U(c.accepted)));
    EXPECT_FALSE(AreDirectiveFlagsAllowed(c.directive, c.which, U(c.refused)));
    EXPECT_EQ(FlagLetterList(c.directive, c.which), U(c.listed));
  }
}

// Drops the injected catalog after each test, also after a failed one, so that the test of the
// system fonts does not get the made-up list.
class FontValidators : public testing::Test {
 protected:
  void TearDown() override { SetFontCatalog(nullptr); }
};

// A name counts as installed when it is in the list or when one of its aliases is. "Arial" passes
// through "Liberation Sans", while "Arimo" fails: it is named as an alias but is not in the list
// itself. Case is ignored, and the foundry in brackets may be left out.
TEST_F(FontValidators, InjectedListWithAliasesAndFoundries) {
  SetFontCatalog(std::make_unique<TFixedFontCatalog>(
      QStringList{U("Liberation Sans"), U("DejaVu Serif [PfEd]")},
      QHash<QString, QStringList>{{U("Arial"), {U("Arimo"), U("Liberation Sans")}}}));
  const struct {
    const char* name;
    bool installed;
  } cases[] = {{"arial", true},
               {"Liberation sans", true},
               {"DejaVu Serif", true},
               {"DejaVu Serif [PfEd]", true},
               {"Times New Roman", false},
               {"", false},
               {"Arimo", false}};
  for (const auto& c : cases) EXPECT_EQ(IsFontInstalled(U(c.name)), c.installed) << c.name;
  EXPECT_TRUE(AreFontsInstalled("Arial|DejaVu Serif"));
  // The final bar leaves an empty item, and an empty name is not an installed font, so the whole
  // list is refused.
  EXPECT_FALSE(AreFontsInstalled("Arial|"));
  EXPECT_FALSE(AreFontsInstalled(""));
}

// Injects no catalog, so the answers come from the fonts and the fontconfig rules of the machine
// that runs the test.
TEST_F(FontValidators, SystemFontsResolveWindowsNamesThroughFontconfig) {
  // The install script provides fonts-liberation2, the metric-compatible
  // stand-ins of the Windows core fonts.
  EXPECT_TRUE(FontCatalog().MetricAliases("Arial").contains(U("Liberation Sans")));
  // An unknown family gives an empty alias list rather than a substitute, which is why the last
  // check of this test can expect false.
  EXPECT_TRUE(FontCatalog().MetricAliases("No Such Family Here").isEmpty());
  EXPECT_TRUE(IsFontInstalled("Liberation Sans"));
  EXPECT_TRUE(IsFontInstalled("Arial"));
  EXPECT_TRUE(IsFontInstalled("times new roman"));
  EXPECT_TRUE(IsFontInstalled("Courier New"));
  EXPECT_FALSE(IsFontInstalled("No Such Family Here"));
}

}  // namespace
