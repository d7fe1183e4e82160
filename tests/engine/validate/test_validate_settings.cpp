/*
 * Checks directives that set deck-wide values by running tables of short scripts through Validate.
 * A case holds the script, the exact messages and, where state matters, a function that inspects
 * the deck right after that run. The cases of a table share one deck, so they depend on Validate
 * starting again from the defaults: DPI reads 300 after a refused line even though the case before
 * it stored 299. COMPARE with an existing script has its own test because it needs a real file.
 */
#include <functional>

#include "ValidateFixture.h"
#include "deck/u_OutputRequests.h"
#include "foundation/u_LengthUnits.h"

using plyvane::test::ValidateTest;

namespace {

// Takes the syntax text from the keyword table, so expected messages follow that table instead of
// repeating it.
QString SettingSyntaxOf(const char* directive) {
  return KeywordSyntax(IndexOfKeywordName(QString::fromUtf8(directive)));
}

struct SettingCase {
  QStringList script;
  QStringList log;
  // Null when the messages alone decide the case. Calling an empty std::function throws, so the
  // loops test it first.
  std::function<void(const TDeck&)> expect;
};

}  // namespace

TEST_F(ValidateTest, CardAndCanvasSettingsAreStoredAsEachLineIsChecked) {
  // Sizes are stored in centimetres whatever UNIT says, and a card starts as 6 by 9. An unknown
  // unit leaves the previous one in force, which is why PX survives the later PIXEL line.
  const SettingCase cases[] = {
      {{"UNIT=MM", "CARDSIZE=50,100"},
       {},
       [](const TDeck& d) {
         // 50 mm are 5 cm. The UNIT line must come before the size it applies to, since lines are
         // stored in order as they are checked.
         EXPECT_DOUBLE_EQ(d.Geometry.CardWidth, 5);
         EXPECT_DOUBLE_EQ(d.Geometry.CardHeight, 10);
       }},
      {{"UNIT=inch", "CARDSIZE=2.5,3.5"},
       {},
       [](const TDeck& d) {
         // 2.5 inches times 2.54 is 6.35 cm, and 3.5 times 2.54 is 8.89.
         EXPECT_DOUBLE_EQ(d.Geometry.CardWidth, 6.35);
         EXPECT_DOUBLE_EQ(d.Geometry.CardHeight, 8.89);
       }},
      {{"CARDSIZE=4,5", "CARDSIZE=7,8"},
       {},
       [](const TDeck& d) {
         EXPECT_DOUBLE_EQ(d.Geometry.CardWidth, 7);  // the last line wins
       }},
      // A card of no size is refused on its own line: the deck is not valid.
      {{"CARDSIZE=0,9", "CARDS=1"},
       {"1: CARDSIZE: the card width <0> must be greater than zero", "Deck not valid"},
       [](const TDeck& d) { EXPECT_FALSE(d.Validated); }},
      {{"CARDS=1", "CARDSIZE=6,{2-3}"},
       {"2: CARDSIZE: the card height <{2-3}> must be greater than zero", "Deck not valid"},
       [](const TDeck& d) { EXPECT_FALSE(d.Validated); }},
      {{"UNIT=FOO"},
       {"1: Invalid unit <FOO>, only CM/MM/INCH/PX are accepted"},
       [](const TDeck& d) { EXPECT_EQ(d.Geometry.UnitCode, kUnitCm); }},
      // Pixels, in any letter case; the other units as before.
      {{"UNIT=PX"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Geometry.UnitCode, kUnitPx); }},
      {{"UNIT=px"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Geometry.UnitCode, kUnitPx); }},
      {{"UNIT=pX"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Geometry.UnitCode, kUnitPx); }},
      {{"UNIT=cm"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Geometry.UnitCode, kUnitCm); }},
      {{"UNIT=Mm"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Geometry.UnitCode, kUnitMm); }},
      {{"UNIT=INCH"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Geometry.UnitCode, kUnitInch); }},
      {{"CARDS=1", "UNIT=PX", "UNIT=PIXEL"},
       {"3: Invalid unit <PIXEL>, only CM/MM/INCH/PX are accepted"},
       [](const TDeck& d) { EXPECT_EQ(d.Geometry.UnitCode, kUnitPx); }},
      {{"UNIT=12px"}, {"1: Invalid unit <12px>, only CM/MM/INCH/PX are accepted"}, nullptr},
      {{"UNIT=PX", "DPI=100", "CARDSIZE=200,150"},
       {},
       [](const TDeck& d) {
         // Pixels go through the resolution: 200 / 100 * 2.54 = 5.08 and 150 / 100 * 2.54 = 3.81.
         EXPECT_DOUBLE_EQ(d.Geometry.CardWidth, 5.08);
         EXPECT_DOUBLE_EQ(d.Geometry.CardHeight, 3.81);
       }},
      {{"CANVASSIZE=,9"},
       {"1: Invalid expression <>"},
       [](const TDeck& d) {
         // The two fields are handled separately: the empty width is reported and keeps its
         // default of 6, while the height 9 is still stored.
         EXPECT_DOUBLE_EQ(d.Geometry.CanvasWidth, 6);
         EXPECT_DOUBLE_EQ(d.Geometry.CanvasHeight, 9);
       }},
      {{"CANVASSIZE=5"}, {"1: Wrong directive <" + SettingSyntaxOf("CANVASSIZE") + "> : CANVASSIZE=5"}, nullptr},
      // The count is undone all the same; the line is an error.
      {{"CARDS=x"},
       {"1: CARDS must be a whole number, not <x>"},
       [](const TDeck& d) {
         EXPECT_EQ(d.Script.CardsCount, 0);
         EXPECT_FALSE(d.Script.CardsGiven);
       }},
      {{"CANVAS=1-6,HV"},
       {},
       [](const TDeck& d) {
         EXPECT_EQ(d.Script.CanvasRange, "1-6");
         EXPECT_TRUE(d.Script.CanvasCenterH);
         EXPECT_TRUE(d.Script.CanvasCenterV);
         // The deck grows to the highest card the range names, here 6.
         EXPECT_EQ(d.Script.DeckSize, 6);
       }},
      {{"CANVAS=\"1,3\",X"},
       {"1: Invalid CANVAS flags <X>, only H/V are accepted"},
       [](const TDeck& d) {
         // The quotes keep the comma inside the range and are dropped on storing. The range is
         // stored even though the flag after it is refused.
         EXPECT_EQ(d.Script.CanvasRange, "1,3");
         EXPECT_FALSE(d.Script.CanvasCenterH);
       }},
      {{"CANVAS=a-b"}, {"1: CANVAS: wrong range <a-b>"}, nullptr},
      {{"CANVASWORK=\"2-5\""},
       {},
       [](const TDeck& d) {
         EXPECT_EQ(d.Script.CanvasWorkRange, "2-5");
         EXPECT_EQ(d.Script.DeckSize, 5);
       }},
      {{"CANVASWORK=x"}, {"1: CANVASWORK: wrong range <x>"}, nullptr},
  };
  for (const SettingCase& c : cases) {
    EXPECT_EQ(Validate(c.script), c.log) << c.script.join('|').toStdString();
    if (c.expect) c.expect(*deck);
  }
}

TEST_F(ValidateTest, ResolutionZoomOversampleAndDepth) {
  // DPI drops the fraction, so 299.9 becomes 299, and it evaluates braces, so {100+50} becomes
  // 150. A refused value leaves the default of 300.
  const SettingCase cases[] = {
      {{"DPI=299.9"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Geometry.Dpi, 299); }},
      {{"DPI=0.5"}, {"1: DPI must be at least 1, not <0.5>"}, [](const TDeck& d) { EXPECT_EQ(d.Geometry.Dpi, 300); }},
      {{"DPI=abc"}, {"1: Invalid value <abc>"}, [](const TDeck& d) { EXPECT_EQ(d.Geometry.Dpi, 300); }},
      {{"DPI={100+50}"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Geometry.Dpi, 150); }},
      {{"ZOOM=50"}, {}, [](const TDeck& d) {
         // A single value sets both directions.
         EXPECT_EQ(d.Geometry.ZoomX, 50);
         EXPECT_EQ(d.Geometry.ZoomY, 50);
         // Half of the default 6 by 9 card gives 3 by 4.5.
         EXPECT_DOUBLE_EQ(d.Geometry.CardWidth, 3);  // applied once after the last line
         EXPECT_DOUBLE_EQ(d.Geometry.CardHeight, 4.5);
       }},
      {{"ZOOM=50,200"}, {}, [](const TDeck& d) {
         EXPECT_EQ(d.Geometry.ZoomX, 50);
         EXPECT_EQ(d.Geometry.ZoomY, 200);
       }},
      {{"ZOOM=0"}, {}, [](const TDeck& d) {
         // Zero is replaced by 100 without a message, unlike a zero OVERSAMPLE, which is reported.
         EXPECT_EQ(d.Geometry.ZoomX, 100);
         EXPECT_EQ(d.Geometry.ZoomY, 100);
       }},
      {{"OVERSAMPLE=0"}, {"1: Invalid oversample value (only positive numbers allowed): 0"},
       [](const TDeck& d) { EXPECT_EQ(d.Geometry.Oversample, 1); }},
      {{"OVERSAMPLE=word"}, {"1: Invalid oversample value (only positive numbers allowed): word"},
       [](const TDeck& d) { EXPECT_EQ(d.Geometry.Oversample, 1); }},
      {{"OVERSAMPLE=2.5"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Geometry.Oversample, 2.5); }},
      {{"DEPTH=0-10,8"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckDepth, 1); }},
      {{"DEPTH=1-10,8"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckDepth, 3); }},
      {{"DEPTH=0,12"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckDepth, 3); }},
      {{"DEPTH=x,y?"}, {"1: Wrong range <x>", "1: Invalid expression <y?>"}, nullptr},
  };
  // The messages are compared as a whole list, so order counts: the faulty DEPTH line must report
  // its range first and its expression second, one fault not hiding the other.
  for (const SettingCase& c : cases) {
    EXPECT_EQ(Validate(c.script), c.log) << c.script.join('|').toStdString();
    if (c.expect) c.expect(*deck);
  }
}

TEST_F(ValidateTest, DelimitersMarkersFactorsAndThreads) {
  const SettingCase cases[] = {
      {{"EXPRESSION=<<,>>"},
       {},
       [](const TDeck& d) {
         EXPECT_EQ(d.Script.ExprHtmlStart, "<<");
         EXPECT_EQ(d.Script.ExprHtmlEnd, ">>");
         // Two fields change the HTML pair and leave the RTF pair at its default; the next case
         // gives all four.
         EXPECT_EQ(d.Script.ExprRtfStart, "{{");
       }},
      {{"EXPRESSION=,x,<,>"},
       {},
       [](const TDeck& d) {
         // An empty EXPRESSION field is stored as empty text. An empty SPECIAL field, by contrast,
         // keeps the mark's default.
         EXPECT_EQ(d.Script.ExprHtmlStart, "");
         EXPECT_EQ(d.Script.ExprRtfEnd, ">");
       }},
      {{"SPECIAL=,,,|"},
       {},
       [](const TDeck&) {
         // The marks are kept in DMBase() and not in the deck, so these functions ignore their
         // argument.
         EXPECT_EQ(DMBase().LineSplitMark, QChar('|'));
         EXPECT_EQ(DMBase().CardNumberMark, QChar(167));
       }},
      // The pilcrow written as the fourth marker is the marker it was.
      {{"SPECIAL=~,,,\xC2\xB6"},
       {},
       [](const TDeck&) {
         EXPECT_EQ(DMBase().CardNumberMark, QChar('~'));
         // The two UTF-8 bytes in the script arrive as the single character U+00B6.
         EXPECT_EQ(DMBase().LineSplitMark, QChar(0xB6));
       }},
      {{"FACTORS=0.5,x,-1"},
       {},
       [](const TDeck& d) {
         EXPECT_EQ(d.Script.HtmlBFactor, 0.5);
         // A field that is no number keeps the factor at 1 without a message, and the fields after
         // it are still read. Negative factors are accepted.
         EXPECT_EQ(d.Script.HtmlFontFactor, 1);
         EXPECT_EQ(d.Script.HtmlMarginsFactor, -1);
       }},
      {{"THREADS=-3"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.ThreadCount, -3); }},
      {{"THREADS=4.5"},
       {"1: THREADS must be a whole number, not <4.5>"},
       [](const TDeck& d) { EXPECT_EQ(d.Script.ThreadCount, 1); }},
      {{"STORESAVE= out.vur "},
       {},
       [](const TDeck& d) { EXPECT_EQ(d.OutputRequests().StoreSaveFiles.ToQStringList(), QStringList{"out.vur"}); }},
  };
  for (const SettingCase& c : cases) {
    EXPECT_EQ(Validate(c.script), c.log) << c.script.join('|').toStdString();
    if (c.expect) c.expect(*deck);
  }
}

TEST_F(ValidateTest, CheckingDirectivesReportButStoreNothing) {
  // "Nothing" excludes the deck size, which the ranges still raise. With RANGE=2 the range 1-2
  // gives 4 under CORRECTION but stays 2 under CANVAS. SEEDRANGE refuses {3}, although DPI
  // evaluates such braces, and an unknown word in FLAGS passes without a message. ORIGIN reports
  // each bad field separately. A missing store file is named without its folder.
  const SettingCase cases[] = {
      {{"RANGE=2", "CORRECTION=1-2,ON"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 4); }},
      {{"RANGE=2", "CANVAS=1-2"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 2); }},
      {{"RANGE=1,2"}, {"1: Wrong directive <" + SettingSyntaxOf("RANGE") + "> : RANGE=1,2"}, nullptr},
      {{"RANGE=x"}, {"1: Invalid expression <x>"}, nullptr},
      {{"CORRECTION=1,MAYBE"}, {"1: Invalid correction value <MAYBE>, only ON/OFF are accepted"}, nullptr},
      {{"BASERANGE=1,X"}, {"1: Invalid BASERANGE  value <X>, only ON/OFF are accepted"}, nullptr},
      {{"STORE=1-3,off"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 3); }},
      {{"SEEDRANGE=1,{3}"}, {"1: Invalid integer value <{3}>"}, nullptr},
      {{"FLAGS=1-4,TEXT,X"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 4); }},
      {{"ORIGIN=1,10%,x,100,100,1,y"}, {"1: Invalid expression <x>", "1: Invalid expression <y>"}, nullptr},
      {{"COMPARE=nothing.voz"}, {"1: Plyvane script not found: nothing.voz"}, nullptr},
      {{"STORELOAD=missing/x.vur"}, {"1: Missing store file <x.vur>"}, nullptr},
  };
  for (const SettingCase& c : cases) {
    EXPECT_EQ(Validate(c.script), c.log) << c.script.join('|').toStdString();
    if (c.expect) c.expect(*deck);
  }
}

TEST_F(ValidateTest, CompareStoresAScriptThatExists) {
  const QString other = WriteFile("other.voz", "CARDS=1");
  EXPECT_TRUE(Validate("COMPARE=\"other.voz\"").isEmpty());
  // Canonical paths are compared because the stored path may be spelt differently, for instance
  // through a linked temporary folder. For a file that does not exist the result is empty, so a
  // wrong path fails the comparison.
  EXPECT_EQ(QFileInfo(deck->Page.CompareFile).canonicalFilePath(), QFileInfo(other).canonicalFilePath());
}
