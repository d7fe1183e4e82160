// FONT, FONTRANGE and TEXTLIMIT: the font state a line leaves for the next.
#include "TextFixture.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/textimage/text/u_TextGeometry.h"

using namespace texttest;

namespace {

class FontDirective : public TextTest {};

TEST_F(FontDirective, StyleLettersSetTheFontAndTheFontState) {
  struct Case {
    const char* style;
    std::function<bool(const TDrawFontState&, const GdiFont&)> holds;
  } cases[] = {
      {"BIUS",
       [](const TDrawFontState&, const GdiFont& f) { return f.Bold && f.Italic && f.Underline && f.StrikeOut; }},
      {"bt", [](const TDrawFontState& d, const GdiFont& f) { return f.Bold && d.FontTransparentBack; }},
      // Hollow text needs its background: O switches T off.
      {"OT", [](const TDrawFontState& d, const GdiFont&) { return d.FontTransparentText && !d.FontTransparentBack; }},
      // E is tested last, Q after H.
      {"HE", [](const TDrawFontState& d, const GdiFont&) { return d.FontCircleArc == 1; }},
      {"HQ", [](const TDrawFontState& d, const GdiFont&) { return d.FontCircleArc == 3; }},
      {"H", [](const TDrawFontState& d, const GdiFont&) { return d.FontCircleArc == 2; }},
      {"CZFVP",
       [](const TDrawFontState& d, const GdiFont&) {
         const TDrawFontState& s = d;
         return s.FontCircular && s.FontFollowBezier && s.FontFit && s.FontVertical && s.FontNoClipRect &&
                !s.FontCircularReversed;
       }},
      {"RNDGAXYL",
       [](const TDrawFontState& d, const GdiFont& f) {
         const TDrawFontState& s = d;
         return s.FontCircularReversed && s.FontNoClip && s.FontDiagonalDown && s.FontDiagonalUp &&
                s.FontGradientFromText && s.FontShrinkToFit && s.FontStretchToFit && s.FontAlphaEdges && !f.Bold;
       }},
      // A later FONT clears what an earlier one set.
      {"",
       [](const TDrawFontState& d, const GdiFont& f) {
         return !f.Bold && !d.FontTransparentBack && !d.FontCircular && d.FontCircleArc == 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Font(QStringLiteral("Arial,12,BTCHQ,#000000"));
    Font(QStringLiteral("Arial,12,%1,#000000").arg(QLatin1String(c.style)));
    EXPECT_TRUE(c.holds(engine.Style().Font, Target().Font));
  }
}

TEST_F(FontDirective, FlagsOfTheScriptJoinTheStyle) {
  SetDirectiveFlags(engine.BuildRun(), QStringLiteral("font"), QStringLiteral("B-T"));
  Font(QStringLiteral("Arial,12,TI,#000000"));
  EXPECT_TRUE(Target().Font.Bold);
  EXPECT_TRUE(Target().Font.Italic);
  EXPECT_FALSE(engine.Style().Font.FontTransparentBack);
  // Other directives are not touched.
  EXPECT_EQ(ApplyDirectiveFlags(engine.BuildRun(), QStringLiteral("TEXTFONT"), QStringLiteral("T")),
            QStringLiteral("T"));
}

TEST_F(FontDirective, SizeInPointsOrPercentOfTheCard) {
  struct Case {
    int dpi;
    double oversample;
    const char* size;
    int expected;
  } cases[] = {
      // Points at the deck's resolution: 12 points at 300 dpi are 37.5 screen points, rounded to even.
      {96, 1, "12", 12},
      {300, 1, "12", 38},
      {300, 1, "13", 41},
      {96, 2, "12", 24},
      // A percentage of the card's pixel height.
      {96, 1, "10%", 34},
      {300, 1, "10%", 106},
      {96, 1, "{2*5}", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    deck->SetDpi(c.dpi);
    deck->SetOversample(c.oversample);
    deck->ComputePixelSizes();
    Font(QStringLiteral("Arial,%1,,#000000").arg(QLatin1String(c.size)));
    EXPECT_EQ(Target().Font.Size(), c.expected);
  }
  // 10 % of a card 900 pixels high is 90.
  deck->SetDpi(254);
  deck->SetCardHeight(9);
  deck->SetOversample(1);
  deck->ComputePixelSizes();
  ASSERT_EQ(deck->Geometry.CardHeightPx, 900);
  Font(QStringLiteral("Arial,10%,,#000000"));
  EXPECT_EQ(Target().Font.Size(), 90);
}

TEST_F(FontDirective, ColoursOutlinesStepsAndSpacing) {
  // Four parameters keep the background except on the script's first line.
  Font(QStringLiteral("Arial,12,,#112233,#445566"));
  Font(QStringLiteral("Arial,12,,#000000"), 5);
  EXPECT_EQ(engine.Style().Font.FontBackColor, QStringLiteral("#445566"));
  Font(QStringLiteral("Arial,12,,#000000"), 0);
  EXPECT_EQ(engine.Style().Font.FontBackColor, QStringLiteral("#FFFFFF"));
  // An empty colour is black; a sequence gives each card its item.
  Font(QStringLiteral("Arial,12,,,#FF0000|#00FF00|#0000FF"), 1, 2);
  EXPECT_EQ(engine.Style().Font.FontColor, QStringLiteral("#000000"));
  EXPECT_EQ(engine.Style().Font.FontBackColor, QStringLiteral("#00FF00"));
  // Steps below 2 become 2; missing outlines and steps reset.
  Font(QStringLiteral("Arial,12,,#000000,#FFFFFF,0.1,0.2,1,5"));
  EXPECT_EQ(engine.Style().Font.FontStepX, 2);
  EXPECT_EQ(engine.Style().Font.FontStepY, 5);
  EXPECT_GT(engine.Style().Font.FontOutlineY, engine.Style().Font.FontOutlineX);
  EXPECT_TRUE(engine.Style().Font.FontCircleJustify);
  Font(QStringLiteral("Arial,12,,#000000,#FFFFFF,0,0,3,3,0.5"));
  EXPECT_FALSE(engine.Style().Font.FontCircleJustify);
  EXPECT_DOUBLE_EQ(engine.Style().Font.FontCharSpace, engine.Line().PosTextToPixelX(QStringLiteral("0.5"), false));
  Font(QStringLiteral("Arial,12,,#000000"));
  EXPECT_EQ(engine.Style().Font.FontOutlineX, 0);
  EXPECT_EQ(engine.Style().Font.FontStepX, 3);
  EXPECT_TRUE(engine.Style().Font.FontCircleJustify);
}

TEST_F(FontDirective, FontRangeActsOnlyOnItsCardsAndPicksPerCard) {
  // Sequences count over the line's own range.
  deck->Ranges().BaseRange = 0;
  Font(QStringLiteral("Arial,12,,#000000"));
  EXPECT_FALSE(engine.ExecFONTRANGE(Target(), *deck, QStringLiteral("2-3,Arial,30,B,#FF0000"), 1, false, 1));
  EXPECT_EQ(Target().Font.Size(), 12);
  EXPECT_EQ(engine.Style().Font.FontColor, QStringLiteral("#000000"));
  for (int card : {2, 3}) {
    SCOPED_TRACE(card);
    EXPECT_TRUE(engine.ExecFONTRANGE(Target(), *deck,
                                     QStringLiteral("2-3,Arial|Courier New,20|30,B|I,#FF0000|#00FF00"), card,
                                     false, 1));
  }
  EXPECT_EQ(Target().Font.Name, QStringLiteral("Courier New"));
  EXPECT_EQ(Target().Font.Size(), 30);
  EXPECT_TRUE(Target().Font.Italic);
  EXPECT_FALSE(Target().Font.Bold);
  EXPECT_EQ(engine.Style().Font.FontColor, QStringLiteral("#00FF00"));
}

TEST_F(FontDirective, AFaceThatNothingStandsForIsLoggedOnceAndFallsBack) {
  Font(QStringLiteral("NoSuchFamilyAnywhere,14,T,#000000"));
  Font(QStringLiteral("NoSuchFamilyAnywhere,14,T,#000000"));
  const QStringList unknown = log.Messages().filter(QStringLiteral("Unknown font <NoSuchFamilyAnywhere>"));
  EXPECT_EQ(unknown.size(), 1);
  EXPECT_EQ(deck->MissingFonts.Count(), 1);
  // The text still shows, in the fallback family.
  ASSERT_TRUE(Text(QStringLiteral("1,\"Hello\",1,1,3,1")));
  EXPECT_GT(Count(Image(), IsDark), 20);
  // Windows names that a metric-compatible family stands for are no news.
  Font(QStringLiteral("Times New Roman,14,,#000000"));
  EXPECT_EQ(log.Messages().filter(QStringLiteral("Unknown font")).size(), 1);
}

TEST_F(FontDirective, TextLimitReportsThePreviousTextsBounds) {
  Font(QStringLiteral("Arial,12,T,#000000"));
  ASSERT_TRUE(Text(QStringLiteral("1-3,\"First\",1,1,3,1,LEFT")));
  const TRect first = engine.BuildRun().TextBounds;
  ASSERT_FALSE(first.IsEmpty());
  // A TEXTLIMIT before the next text reads the first one's rectangle.
  ASSERT_TRUE(engine.ExecTEXTLIMIT(*deck, QStringLiteral("2"), 2, false, 0));
  auto expectVariables = [&](const TRect& r) {
    EXPECT_EQ(deck->Values().Counters.TextLeft, ToMilli(deck->PixelsToUnitsX(r.Left)));
    EXPECT_EQ(deck->Values().Counters.TextTop, ToMilli(deck->PixelsToUnitsY(r.Top)));
    EXPECT_EQ(deck->Values().Counters.TextRight, ToMilli(deck->PixelsToUnitsX(r.Right)));
    EXPECT_EQ(deck->Values().Counters.TextBottom, ToMilli(deck->PixelsToUnitsY(r.Bottom)));
  };
  expectVariables(first);
  // In the deck's unit to 0.001: the text starts about 1 cm from the left.
  EXPECT_NEAR(deck->Values().Counters.TextLeft / 1000.0, 1.0, 0.05);
  // Without the switch a text leaves the variables alone; with it, it sets them.
  ASSERT_TRUE(Text(QStringLiteral("1-3,\"Second line\",1,4,4,1"), 2));
  expectVariables(first);
  ASSERT_TRUE(engine.ExecTEXTLIMIT(*deck, QStringLiteral("1-3,on"), 2, false, 0));
  EXPECT_TRUE(engine.Style().Draw.TextLimit);
  ASSERT_TRUE(Text(QStringLiteral("1-3,\"Third\",1,6,3,1"), 2));
  expectVariables(engine.BuildRun().TextBounds);
  EXPECT_GT(deck->Values().Counters.TextTop, 5500);
  // Another word leaves a switch as it was; outside the range nothing happens.
  EXPECT_TRUE(engine.ExecTEXTLIMIT(*deck, QStringLiteral("1-3,maybe,ON"), 2, false, 0));
  EXPECT_TRUE(engine.Style().Draw.TextLimit);
  EXPECT_TRUE(engine.Style().Draw.HtmlLimit);
  EXPECT_FALSE(engine.ExecTEXTLIMIT(*deck, QStringLiteral("3,OFF"), 2, false, 0));
  EXPECT_TRUE(engine.Style().Draw.TextLimit);
}

TEST_F(FontDirective, CardResetRestoresTheStateButNotTheFace) {
  Font(QStringLiteral("Courier New,20,BTCL,#FF0000,#00FF00,0.1,0.1"));
  deck->ResetCard(deck->Values());
  engine.BuildRun().ResetCard(deck->BuildSettings());
  EXPECT_EQ(engine.Style().Font.FontColor, QStringLiteral("#000000"));
  EXPECT_EQ(engine.Style().Font.FontBackColor, QStringLiteral("#FFFFFF"));
  EXPECT_FALSE(engine.Style().Font.FontTransparentBack);
  EXPECT_FALSE(engine.Style().Font.FontCircular);
  EXPECT_FALSE(engine.Style().Font.FontAlphaEdges);
  EXPECT_EQ(engine.Style().Font.FontOutlineX, 0);
  EXPECT_EQ(Target().Font.Name, QStringLiteral("Courier New"));
  EXPECT_EQ(Target().Font.Size(), 20);
  EXPECT_TRUE(Target().Font.Bold);
}

}  // namespace
