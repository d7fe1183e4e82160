#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/u_ColorForms.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_LengthUnits.h"

TEST(ColorForms, NamesShortHexAndRgbReadAsTheirColour) {
  struct Case {
    const char* text;
    int r, g, b, alpha;  // alpha -1: no colour form
  } cases[] = {
      {"red", 255, 0, 0, 255},
      {"CornflowerBlue", 100, 149, 237, 255},  // any a-z case
      {"rebeccapurple", 102, 51, 153, 255},
      {"transparent", 0, 0, 0, 0},
      {"Orange", 255, 165, 0, 255},          // the CSS name wins over the table's #FF8000
      {"blue (alice)", 240, 248, 255, 255},  // a name of the program's own table
      {"Ube", 0x88, 0x78, 0xC3, 255},
      // Names as people write them: blanks, "_", "-" and brackets ignored, a
      // picker name's qualifier in front.
      {"deep sky blue", 0, 191, 255, 255},
      {"Burnt_Orange", 0xCC, 0x55, 0x00, 255},
      {"orange-burnt", 0xCC, 0x55, 0x00, 255},
      {"alice blue", 240, 248, 255, 255},
      {"#0F0", 0, 255, 0, 255},
      {"#abc", 0xAA, 0xBB, 0xCC, 255},
      {"rgb(10 20 30)", 10, 20, 30, 255},
      {"rgba(255 0 0 / 0.5)", 255, 0, 0, 128},
      {"RGBA(255 0 0 / 50%)", 255, 0, 0, 128},
      {"rgba(0,128,255,0.25)", 0, 128, 255, 64},
      {"rgb(1 2 3 / 0)", 1, 2, 3, 0},
      // Not forms: today's texts and nonsense keep their own reading.
      {"#00FF00", 0, 0, 0, -1},
      {"#FF0000@90", 0, 0, 0, -1},
      {"#LLL", 0, 0, 0, -1},
      {"#0F", 0, 0, 0, -1},
      {"EMPTY", 0, 0, 0, -1},
      {"notacolour", 0, 0, 0, -1},
      {"deep sky blu", 0, 0, 0, -1},
      {"_-_", 0, 0, 0, -1},
      {"rgba(256 0 0 / 1)", 0, 0, 0, -1},
      {"rgba(0 0 0 / 1.5)", 0, 0, 0, -1},
      {"rgba(0 0 0 / 101%)", 0, 0, 0, -1},
      {"rgb(1 2)", 0, 0, 0, -1},
      {"rgb(1 2 3 / )", 0, 0, 0, -1},
      {"rgb(-1 2 3)", 0, 0, 0, -1},
      {"rgb(1 2 3", 0, 0, 0, -1},
      {"", 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<TColorForm> form = ReadColorForm(QString::fromUtf8(c.text));
    ASSERT_EQ(form.has_value(), c.alpha >= 0);
    if (!form) continue;
    EXPECT_EQ(form->color, RGBColor(c.r, c.g, c.b));
    EXPECT_EQ(form->alpha, c.alpha);
    EXPECT_EQ(HtmlToColor(QString::fromUtf8(c.text)), RGBColor(c.r, c.g, c.b));
  }
  EXPECT_EQ(ExpandColorForm(QStringLiteral("lime")), QStringLiteral("#00FF00"));
  EXPECT_EQ(ExpandColorForm(QStringLiteral("#FF0000#0000FF@90")), QStringLiteral("#FF0000#0000FF@90"));
}

TEST(ColorForms, ColourChecksAcceptTheFormsAndOnlyFillsTakeAlpha) {
  struct Case {
    const char* text;
    bool color, gradientSeq, fill;
  } cases[] = {
      {"#FF0000", true, true, true},
      {"#FF0000#0000FF@90", false, true, true},
      {"red", true, true, true},
      {"Red|#00F|navy", false, true, true},  // a sequence of forms
      {"Blue (Alice)", true, true, true},
      {"rgb(1 2 3)", true, true, true},
      {"rgba(1 2 3 / 0.5)", false, false, true},
      {"transparent", false, false, true},
      {"EMPTY|transparent", false, false, true},
      {"reddish", false, false, false},
      {"rgba(1 2 3 / 2)", false, false, false},
      {"red#0000FF@90", false, false, false},  // names do not join gradient texts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QString t = QString::fromUtf8(c.text);
    EXPECT_EQ(IsColorChars(t), c.color);
    EXPECT_EQ(IsGradientSeqChars(t), c.gradientSeq);
    EXPECT_EQ(IsColorOrEmpty(t), c.fill);
  }
}

TEST(LengthUnits, LengthsWithAUnitBecomeNumbersOfTheTargetUnit) {
  struct Case {
    const char* text;
    const char* centimetres;  // at 100 DPI, target unit cm
  } cases[] = {
      {"2cm", "(2)"},
      {"6mm", "(0.6)"},
      {"0.25in", "(0.635)"},
      {"72pt", "(2.54)"},
      {"100px", "(2.54)"},
      {"1IN+5MM", "(2.54)+(0.5)"},
      {"50%+1cm", "50%+(1)"},
      {"-2cm", "-(2)"},
      {"{A}+1cm", "{A}+(1)"},
      // Not lengths with a unit: variables, counters and nonsense stay.
      {"PT+1", "PT+1"},
      {"10*PT", "10*PT"},
      {"A2CM", "A2CM"},
      {"2cmx", "2cmx"},
      {"2cm5", "2cm5"},
      {"1.2.3cm", "1.2.3cm"},
      {".cm", ".cm"},
      {"12", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReplaceUnitLengths(QString::fromLatin1(c.text), 100, 1), QString::fromLatin1(c.centimetres));
  }
  // Into millimetres and points.
  EXPECT_EQ(ReplaceUnitLengths(QStringLiteral("1in"), 100, 0.1), QStringLiteral("(25.4)"));
  EXPECT_EQ(ReplaceUnitLengths(QStringLiteral("1in"), 100, 2.54 / 72), QStringLiteral("(72)"));
}

TEST(LengthUnits, PositionChecksAcceptUnitsAndRefuseNonsense) {
  for (const char* good : {"12px", "0.25in", "6mm|2cm", "10pt+5%", "1cm*2"}) {
    EXPECT_TRUE(IsPercentSeqValue(QString::fromLatin1(good))) << good;
    EXPECT_TRUE(IsPercentValue(QString::fromLatin1(good).replace(QLatin1Char('|'), QLatin1Char('+')))) << good;
  }
  for (const char* bad : {"12qx", "2cmm", "px", "1.2.3mm", "5 kg"}) EXPECT_FALSE(IsPercentSeqValue(QString::fromLatin1(bad))) << bad;
  // Expressions that are not lengths do not take units.
  EXPECT_FALSE(IsExpressionSeqValue(QStringLiteral("12px")));
}
