// The HTML directives: the fit search of HTMLTEXT followed trial by trial,
// the flag letters, the CSS that HTMLBORDER and HTMLMARGINS write into a
// font tag, and the definitions of HTMLIMAGE, HTMLKEY and HTMLFONTSTEP.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>
#include <memory>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_BuildSteps.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/textimage/html/u_HtmlCompose.h"
#include "engine/textimage/html/u_HtmlDirective.h"
#include "engine/textimage/html/u_HtmlFit.h"
#include "engine/textimage/html/u_THImage.h"
#include "engine/textimage/text/u_TextGeometry.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_Image.h"
#include "foundation/u_TLog.h"
#include "platform/Compositor.h"
#include "platform/u_HeadlessUiHost.h"

namespace {

// A text that is too big below `fitsFrom` (a decrement) and fits from it on.
struct TTrials {
  QList<double> Decrements;
  THtmlFitOutcome Outcome = THtmlFitOutcome::Going;
  double Final = 0, Last = 0;
  int Multiplier = 0;
};

TTrials Follow(int engine, THtmlFitKind kind, double start, int multiplier, double step,
               const std::function<bool(double)>& fits) {
  THtmlFitSearch search(engine, kind, start, multiplier, step, 0);
  search.SetBox({100, 100}, false);
  TTrials t;
  for (;;) {
    const double d = search.Decrement();
    t.Decrements << d;
    // The height tells the fit; it changes with the fonts, so no two trials look alike.
    const THtmlFitSize size{80, fits(d) ? 60.0 - d : 150.0};
    if (!search.AfterTrial(size, false)) break;
  }
  t.Outcome = search.Outcome();
  t.Final = search.Decrement();
  t.Last = search.Last();
  t.Multiplier = search.Multiplier();
  return t;
}

TEST(HtmlFit, BrowserSearchJumpsThenHalvesAndDrawsTheSmallestFit) {
  auto from19 = [](double d) { return d >= 19; };
  const TTrials first = Follow(2, THtmlFitKind::Shrink, 0, 8, 1, from19);
  EXPECT_EQ(first.Decrements, (QList<double>{0, 8, 16, 24, 20, 18, 20, 19}));
  EXPECT_EQ(first.Final, 19);
  // The cache keeps the last decrement that was too big, with the last jump.
  EXPECT_EQ(first.Last, 18);
  EXPECT_EQ(first.Multiplier, 1);
  // A later build starting there fits in two trials, at the same decrement.
  const TTrials again = Follow(2, THtmlFitKind::Shrink, first.Last, first.Multiplier, 1, from19);
  EXPECT_EQ(again.Decrements, (QList<double>{18, 19}));
  EXPECT_EQ(again.Final, 19);
}

// A text that fits at once stays at its size: nothing was too big, so there
// is nothing to search (a search from the cache ends the same way).
TEST(HtmlFit, TextThatFitsAtOnceKeepsItsSizeOnEveryBuild) {
  auto always = [](double) { return true; };
  const TTrials first = Follow(3, THtmlFitKind::Shrink, 0, 4, 1, always);
  EXPECT_EQ(first.Decrements, (QList<double>{0}));
  EXPECT_EQ(first.Final, 0);
  const TTrials again = Follow(3, THtmlFitKind::Shrink, first.Last, first.Multiplier, 1, always);
  EXPECT_EQ(again.Decrements, (QList<double>{0}));
}

TEST(HtmlFit, InternalEngineStepsAndRemembersWhereTheFitIs) {
  auto from3 = [](double d) { return d >= 3; };
  const TTrials first = Follow(1, THtmlFitKind::Shrink, 0, 8, 1, from3);
  EXPECT_EQ(first.Decrements, (QList<double>{0, 1, 2, 3}));
  EXPECT_EQ(first.Last, 2);
  EXPECT_EQ(Follow(1, THtmlFitKind::Shrink, first.Last, 8, 1, from3).Decrements, (QList<double>{2, 3}));
  // Half steps.
  EXPECT_EQ(Follow(1, THtmlFitKind::Shrink, 0, 8, 0.5, from3).Final, 3);
}

TEST(HtmlFit, GrowingAndTheEndsOfASearch) {
  // J with a browser: fonts grow (negative decrements) while the text fits,
  // and the last trial goes back to the last size that fitted.
  const TTrials grown = Follow(2, THtmlFitKind::Grow, 0, 8, 1, [](double d) { return d >= -3; });
  EXPECT_EQ(grown.Decrements, (QList<double>{0, -1, -2, -3, -4, -3}));
  EXPECT_EQ(grown.Outcome, THtmlFitOutcome::Fitted);
  // Already too big: one trial, the text stays as drawn.
  EXPECT_EQ(Follow(2, THtmlFitKind::Grow, 0, 8, 1, [](double) { return false; }).Decrements, (QList<double>{0}));
  // J with the internal engine: one trial and the message.
  const TTrials internal = Follow(1, THtmlFitKind::Grow, 0, 8, 1, [](double) { return true; });
  EXPECT_EQ(internal.Decrements.size(), 1);
  EXPECT_EQ(internal.Outcome, THtmlFitOutcome::NotHere);
  // The rich-text engine never fits.
  EXPECT_EQ(Follow(0, THtmlFitKind::Shrink, 0, 8, 1, [](double) { return false; }).Decrements.size(), 1);

  // A text that never fits, with a step that would not move: bounded.
  const TTrials stuck = Follow(1, THtmlFitKind::Shrink, 0, 0, 0, [](double) { return false; });
  EXPECT_EQ(stuck.Outcome, THtmlFitOutcome::TooManyTrials);
  EXPECT_EQ(stuck.Decrements.size(), THtmlFitSearch::kMaxTrials);
  EXPECT_EQ(stuck.Decrements[1], 1);

  // A font reaching zero ends the search, which draws the last decrement at
  // which every font kept a size.
  THtmlFitSearch floor(1, THtmlFitKind::Shrink, 0, 1, 1, 0);
  floor.SetBox({100, 100}, false);
  EXPECT_TRUE(floor.AfterTrial({500, 500}, false));
  EXPECT_TRUE(floor.AfterTrial({400, 400}, false));
  EXPECT_FALSE(floor.AfterTrial({600, 600}, true));
  EXPECT_EQ(floor.Outcome(), THtmlFitOutcome::FontFloor);
  EXPECT_EQ(floor.Decrement(), 1);

  // Growing that changes nothing stops with its message.
  THtmlFitSearch same(2, THtmlFitKind::Grow, 0, 1, 1, 0);
  same.SetBox({100, 100}, false);
  EXPECT_TRUE(same.AfterTrial({50, 50}, false));
  EXPECT_FALSE(same.AfterTrial({50, 50}, false));
  EXPECT_EQ(same.Outcome(), THtmlFitOutcome::NoGrowth);

  // G narrows the measured page by 5 % while the text fits, down to the
  // minimum width, then draws at the last width.
  THtmlFitSearch narrow(2, THtmlFitKind::Narrow, 0, 1, 1, 90);
  narrow.SetBox({100, 100}, false);
  EXPECT_TRUE(narrow.AfterTrial({100, 40}, false));
  EXPECT_EQ(narrow.MeasureWidthPercent(), 95);
  EXPECT_EQ(narrow.DrawnWidthPercent(), 100);
  EXPECT_TRUE(narrow.AfterTrial({95, 60}, false));
  EXPECT_EQ(narrow.MeasureWidthPercent(), 90);
  EXPECT_TRUE(narrow.AfterTrial({90, 80}, false));
  EXPECT_EQ(narrow.DrawnWidthPercent(), 90);
  EXPECT_FALSE(narrow.AfterTrial({90, 80}, false));
}

TEST(HtmlFit, NeedsShrinkAndHiddenAlpha) {
  const THtmlFitSize box{100, 100}, none{2147483647.0, 2147483647.0};
  struct Case {
    THtmlFitSize measured, previous;
    bool widthOnly, expected;
  } cases[] = {
      {{120, 50}, none, false, true},         // too wide
      {{90, 120}, none, false, true},         // too high
      {{90, 90}, none, false, false},         // fits
      {{120, 90}, {120, 150}, false, false},  // width final: only the height counts
      {{120, 500}, none, true, true},         // one line too wide
      {{120, 500}, {120, 10}, true, false},   // one line that no longer changes
      {{90, 500}, none, true, false},         // one line: height does not count
  };
  for (const Case& c : cases) EXPECT_EQ(FitNeedsShrink(c.measured, box, c.previous, c.widthOnly), c.expected);

  TAlphaSpec alpha;
  alpha.StartLevel = 40;
  alpha.Level = 200;
  InitHiddenAlphaSpec(alpha);
  EXPECT_EQ(alpha.Level, 0);
  EXPECT_EQ(alpha.StartLevel, 40);
}

TEST(HtmlFlags, EngineLettersScaleAndLoadModes) {
  struct Case {
    const char* letters;
    int engine, scale;
  } cases[] = {{"EA", 2, 0}, {"AE", 2, 0}, {"KA", 3, 0},  {"AK", 3, 0}, {"IE", 0, 0},
               {"24", 1, 4}, {"A8", 1, 8}, {"428", 1, 8}, {"A", 1, 0}};
  for (const Case& c : cases) {
    const THtmlDirectiveFlags f = ReadHtmlDirectiveFlags(QString::fromLatin1(c.letters));
    EXPECT_EQ(f.Engine, c.engine) << c.letters;
    EXPECT_EQ(f.RenderScale, c.scale) << c.letters;
  }
  EXPECT_EQ(ReadHtmlDirectiveFlags(QString()).Engine, int(DMBase().HtmlEngine));
  const THtmlDirectiveFlags f = ReadHtmlDirectiveFlags(QStringLiteral("FSJGLPWWXQ"));
  EXPECT_TRUE(f.Shrink && f.KeepShrink && f.Grow && f.Narrow && f.Measure && f.Pattern);
  EXPECT_EQ(f.WaitMs, 200);
  EXPECT_EQ(f.LoadMode, 2);
}

class HtmlDirectives : public ::testing::Test {
 protected:
  void SetUp() override {
    deck->SetSettingsReader([] { return TDeckSettings(); });
    engine.BuildRun().StartLines(deck->OwnLine());
    deck->SetDpi(96);
    deck->SetCardsCount(3);
    deck->SetDeckSize(3);
    deck->ComputePixelSizes();
    CreateDrawBitmaps(engine.BuildRun(), *deck, nullptr);
    engine.ExecHTMLFONT(*deck, QStringLiteral("txt,Arial,12,,#000000"), 1, 1);
    engine.ExecHTMLFONT(*deck, QStringLiteral("cell,Arial,12,T,#000000"), 1, 1);
    engine.ExecHTMLFONT(*deck, QStringLiteral("dec,Arial,12,D,#000000"), 1, 1);
  }
  QString Cell(const QString& tag, THtmlFontTable::TCell cell) const {
    return engine.BuildRun().Result.HtmlFonts->Cell(engine.BuildRun().Result.HtmlFonts->IndexOf(tag), cell);
  }
  const THtmlKeyTable& Keys() const { return *engine.BuildRun().Result.HtmlKeys; }

  TLog log;
  TEngine engine{&log};
  std::unique_ptr<TDeck> deck = TDeck::CreateNew();
};

TEST_F(HtmlDirectives, BorderCss) {
  // 200 x 100 pixels at 96 dpi: 1 cm is 37.8 pixels, 12.1 CSS pixels.
  engine.ExecHTMLBORDER(*deck, QStringLiteral("txt,rectangle|DOTTED,#ff0000,1|2,0,1"), 1, 1);
  const QString css = Cell(QStringLiteral("txt"), THtmlFontTable::hfBorderCss);
  EXPECT_TRUE(css.startsWith(QStringLiteral(" border-style: solid dotted; border-color: #FF0000; border-width: ")))
      << css.toStdString();
  EXPECT_EQ(css.count(QStringLiteral("border-width: ")), 1);
  EXPECT_TRUE(css.contains(QStringLiteral("px; padding-top: 0px; padding-left: ")));
  // Twice the wider border and the left gap, in card pixels.
  const double cm = deck->OwnLine().UnitsToPixelXF(false, 1);
  EXPECT_NEAR(Cell(QStringLiteral("txt"), THtmlFontTable::hfBorderWidth).toDouble(), 2 * 2 * cm + cm, 1e-6);

  engine.ExecHTMLBORDER(*deck, QStringLiteral("txt,NONE,,0"), 1, 1);
  EXPECT_TRUE(
      Cell(QStringLiteral("txt"), THtmlFontTable::hfBorderCss).contains(QStringLiteral("border-color: #000000; ")));

  // A negative width draws no border, and takes no room.
  engine.ExecHTMLBORDER(*deck, QStringLiteral("txt,RECTANGLE,#000000,-0.5|1"), 1, 1);
  EXPECT_TRUE(Cell(QStringLiteral("txt"), THtmlFontTable::hfBorderCss).contains(QStringLiteral("border-width: 0px ")))
      << Cell(QStringLiteral("txt"), THtmlFontTable::hfBorderCss).toStdString();
  engine.ExecHTMLBORDER(*deck, QStringLiteral("txt,RECTANGLE,#000000,-0.5"), 1, 1);
  EXPECT_TRUE(Cell(QStringLiteral("txt"), THtmlFontTable::hfBorderCss).contains(QStringLiteral("border-width: 0px; ")));
  EXPECT_EQ(Cell(QStringLiteral("txt"), THtmlFontTable::hfBorderWidth).toDouble(), 0);

  engine.ExecHTMLBORDER(*deck, QStringLiteral("txt,NONE,,0,,,,,,#FF0000,50"), 1, 1);
  EXPECT_TRUE(Cell(QStringLiteral("txt"), THtmlFontTable::hfBorderCss)
                  .contains(QStringLiteral("background: rgba(255, 0, 0, 0.5); ")));
  engine.ExecHTMLBORDER(*deck, QStringLiteral("txt,NONE,,0,,,,,,#FF0000,150"), 1, 1);
  EXPECT_TRUE(Cell(QStringLiteral("txt"), THtmlFontTable::hfBorderCss)
                  .contains(QStringLiteral("background: rgba(255, 0, 0, 1); ")));
  engine.ExecHTMLBORDER(*deck, QStringLiteral("txt,NONE,,0,,,,,,#FF0000,x"), 1, 1);
  EXPECT_TRUE(
      Cell(QStringLiteral("txt"), THtmlFontTable::hfBorderCss).contains(QStringLiteral("background: #FF0000; ")));

  engine.ExecHTMLBORDER(*deck, QStringLiteral("nope,NONE,,0"), 1, 1);
  EXPECT_TRUE(log.GetText().contains(QStringLiteral("Warning - HTMLFONT tag not found <nope>")))
      << log.GetText().toStdString();
}

TEST_F(HtmlDirectives, MarginsCss) {
  // Top and bottom of 10 % and 20 % of the card's height anchor a centred
  // paragraph at 45 %.
  engine.ExecHTMLMARGINS(*deck, QStringLiteral("txt,10%,0,0,20%,CENTER"), 1, 1);
  EXPECT_EQ(Cell(QStringLiteral("txt"), THtmlFontTable::hfVAlign), QStringLiteral("1"));
  const QString aligned = Cell(QStringLiteral("txt"), THtmlFontTable::hfWrapperAligned);
  EXPECT_TRUE(aligned.contains(QStringLiteral("; top: 45%; left: 0%; transform: translatey(-50%); ")))
      << aligned.toStdString();
  EXPECT_TRUE(Cell(QStringLiteral("txt"), THtmlFontTable::hfWrapperTop)
                  .contains(QStringLiteral("; top: 10%; left: 0%; margin-left: ")));
  EXPECT_EQ(Cell(QStringLiteral("txt"), THtmlFontTable::hfMarginCss),
            QStringLiteral("  margin-top: 10%;  margin-left: 0%;  margin-right: 0%;  margin-bottom: 20%; "));

  // A table cell: padding, and the alignment and size in its wrapper cell.
  engine.ExecHTMLMARGINS(*deck, QStringLiteral("cell,0,5%,0,0,BOTTOM,100,50%,10%"), 1, 1);
  EXPECT_TRUE(
      Cell(QStringLiteral("cell"), THtmlFontTable::hfMarginCss).contains(QStringLiteral(" padding-left: 5%; ")));
  EXPECT_EQ(Cell(QStringLiteral("cell"), THtmlFontTable::hfWrapper),
            QStringLiteral("vertical-align: bottom; width: 50%; height: 10%; "));
  EXPECT_TRUE(Cell(QStringLiteral("cell"), THtmlFontTable::hfWrapperAligned).isEmpty());
  EXPECT_TRUE(Cell(QStringLiteral("cell"), THtmlFontTable::hfWrapperTop).isEmpty());

  // Line spacing: a percentage, a factor for decimals, pixels when negative.
  struct Case {
    const char* tag;
    const char* spacing;
    const char* expected;
  } cases[] = {
      {"txt", "120", "line-height: 120%; "}, {"dec", "120", "line-height: 1.2; "}, {"txt", "0", "line-height: 0px; "}};
  for (const Case& c : cases) {
    engine.ExecHTMLMARGINS(*deck, QString::fromLatin1(c.tag) + QStringLiteral(",0,,,,,") + QLatin1String(c.spacing), 1,
                           1);
    EXPECT_EQ(Cell(QLatin1String(c.tag), THtmlFontTable::hfLineCss), QLatin1String(c.expected)) << c.spacing;
  }
  engine.ExecHTMLMARGINS(*deck, QStringLiteral("txt,0,,,,,-1"), 1, 1);
  EXPECT_TRUE(Cell(QStringLiteral("txt"), THtmlFontTable::hfLineCss).endsWith(QStringLiteral("px; ")));
  EXPECT_FALSE(Cell(QStringLiteral("txt"), THtmlFontTable::hfLineCss).startsWith(QStringLiteral("line-height: -")));

  // Stretch and turn.
  engine.ExecHTMLMARGINS(*deck, QStringLiteral("txt,0,,,,,,,,120,100,10"), 1, 1);
  EXPECT_EQ(Cell(QStringLiteral("txt"), THtmlFontTable::hfTransform),
            QStringLiteral("-ms-transform: scalex(1.2) scaley(1) rotate(10deg) ; "));

  // No margin given: nothing is stored, not even the line spacing.
  engine.ExecHTMLMARGINS(*deck, QStringLiteral("txt,,,,,,150"), 1, 1);
  EXPECT_NE(Cell(QStringLiteral("txt"), THtmlFontTable::hfLineCss), QStringLiteral("line-height: 150%; "));
}

TEST_F(HtmlDirectives, ImagesKeysAndFontSteps) {
  const QString folder = plyvane::test::ScratchDir() + QStringLiteral("/htmlimage");
  QDir().mkpath(folder);
  deck->SetWorkFolder(folder);
  QImage picture(200, 100, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(folder + QStringLiteral("/wide.png")));

  // Lower-case key without C: upper case. L after T: alignment 4 (left).
  EXPECT_TRUE(engine.ExecHTMLIMAGE(*deck, QStringLiteral("1,(ab),wide.png,3,3,TL"), 1, false, 1));
  ASSERT_EQ(Keys().Images().Count(), 1);
  const auto* image = dynamic_cast<const THImage*>(Keys().Images().GetImage(0));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Key(), QStringLiteral("(AB)"));
  EXPECT_EQ(image->Alignment(), 4);
  // The same key again updates the definition; P keeps the picture's aspect.
  const int box = deck->OwnLine().UnitsToPixelX(false, 3.0 / 3);
  EXPECT_TRUE(engine.ExecHTMLIMAGE(*deck, QStringLiteral("1,(AB),wide.png,3,3,P"), 1, false, 1));
  ASSERT_EQ(Keys().Images().Count(), 1);
  image = dynamic_cast<const THImage*>(Keys().Images().GetImage(0));
  EXPECT_EQ(image->Width(), box);
  EXPECT_NEAR(image->Height(), box / 2.0, 1);
  // C keeps the key as written; an unknown font is reported and dropped.
  engine.ExecHTMLIMAGE(*deck, QStringLiteral("1,(cd),wide.png,1,1,C,0,0,0,0,0,100,NOPE"), 1, false, 1);
  EXPECT_TRUE(log.GetText().contains(QStringLiteral("Font tag <NOPE> not found")));
  EXPECT_GE(Keys().Images().IndexOfName(QStringLiteral("(cd)")), 0);
  // A missing file defines nothing; outside the range nothing happens.
  engine.ExecHTMLIMAGE(*deck, QStringLiteral("1,(x),missing.png,1,1"), 1, false, 1);
  EXPECT_EQ(Keys().Images().Count(), 2);
  EXPECT_FALSE(engine.ExecHTMLIMAGE(*deck, QStringLiteral("2,(y),wide.png,1,1"), 1, false, 1));

  // HTMLKEY: three parameters define, two delete; five delete only with D.
  engine.ExecHTMLKEY(*deck, QStringLiteral("1,k1,one"), 1, false, 1);
  engine.ExecHTMLKEY(*deck, QStringLiteral("1,k2,two,,"), 1, false, 1);
  EXPECT_EQ(Keys().KeyCount(), 2);
  engine.ExecHTMLKEY(*deck, QStringLiteral("1,k2,two,,C"), 1, false, 1);
  EXPECT_EQ(Keys().KeyCount(), 3);  // a case-sensitive key of its own
  engine.ExecHTMLKEY(*deck, QStringLiteral("1,k1"), 1, false, 1);
  engine.ExecHTMLKEY(*deck, QStringLiteral("1,k2,two,,D"), 1, false, 1);
  EXPECT_EQ(Keys().KeyCount(), 1);
  // R keeps the key's letter case.
  engine.ExecHTMLKEY(*deck, QStringLiteral("1,a+b,x,,R"), 1, false, 1);
  EXPECT_GE(Keys().IndexOfKey(QStringLiteral("a+b")), 0);

  // HTMLFONTSTEP.
  EXPECT_FALSE(engine.ExecHTMLFONTSTEP(*deck, QStringLiteral("2,0.5,10,4"), 1, false, 1));
  EXPECT_EQ(engine.Style().Font.HtmlFontStep, 1);
  EXPECT_TRUE(engine.ExecHTMLFONTSTEP(*deck, QStringLiteral("1,0.5,10,4"), 1, false, 1));
  EXPECT_EQ(engine.Style().Font.HtmlFontStep, 0.5);
  EXPECT_EQ(engine.Style().Font.HtmlFontStepMinWidth, 10);
  EXPECT_EQ(engine.Style().Font.HtmlFontStepAdjust, 4);
}

// F on the built-in engine settles on the largest font that fits the box,
// within one step: S keeps the decrement found (less one step) for the next
// card, which starts there and, when that larger font does not fit, ends on
// the same decrement. A table of box sizes and text lengths.
TEST_F(HtmlDirectives, FitSettlesOnTheLargestSizeThatFits) {
  engine.ExecHTMLFONT(*deck, QStringLiteral("big,Arial,40,,#000000"), 1, 1);
  struct Case {
    const char* box;
    int words;
  } cases[] = {{"0,0,3,2", 2}, {"0,0,5,1", 6}, {"0,0,2,4", 8}, {"0,0,4,3", 20}, {"0,0,100%,100%", 40}, {"0,0,1,1", 1}};
  const QStringList pool{QStringLiteral("MINT"), QStringLiteral("hit"), QStringLiteral("time"),
                         QStringLiteral("WAVE"), QStringLiteral("in"),  QStringLiteral("nine")};
  TDrawBitmap& target = engine.BuildRun().Bitmap(engine.BuildRun().Placement.Target);
  int line = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + std::to_string(c.words));
    QStringList words;
    for (int i = 0; i < c.words; ++i) words << pool[i % pool.size()];
    const QString params =
        QStringLiteral("1-3,<big>%1</big>,%2,#FFFFFF,0,AS").arg(words.join(u' '), QLatin1String(c.box));
    ++line;
    target.Image().fill(Qt::white);
    ASSERT_TRUE(engine.ExecHTMLTEXT(target, *deck, params, 1, false, 0, line));
    const double first = engine.BuildRun().KeptShrinks.value(line);
    EXPECT_GE(first, 0);
    target.Image().fill(Qt::white);
    ASSERT_TRUE(engine.ExecHTMLTEXT(target, *deck, params, 2, false, 0, line));
    EXPECT_EQ(engine.BuildRun().KeptShrinks.value(line), first) << "a larger font fits too";
  }
}

// The rectangle an HTMLTEXT covers, measured (flag L): the text's height
// (its width is the page's, as a browser measures it) from the box's corner
// for a plain font, centred for a centre-aligned paragraph; and the
// text-limit variables taken from it.
TEST_F(HtmlDirectives, TextBoundsOfMeasuredText) {
  TDrawBitmap& target = engine.BuildRun().Bitmap(engine.BuildRun().Placement.Target);
  target.Image().fill(Qt::white);
  const int w = target.Image().width(), h = target.Image().height();
  ASSERT_GT(w, 100);
  ASSERT_TRUE(
      engine.ExecHTMLTEXT(target, *deck, QStringLiteral("1,<txt>Hi</txt>,0,0,100%,100%,#FFFFFF,0,AL"), 1, false, 0, 1));
  const TRect top = engine.BuildRun().TextBounds;
  EXPECT_EQ(top.Left, 0);
  EXPECT_EQ(top.Top, 0);
  EXPECT_NEAR(top.Right, w, 2);
  EXPECT_GT(top.Bottom, 10);
  EXPECT_LT(top.Bottom, h / 2);

  engine.ExecHTMLMARGINS(*deck, QStringLiteral("txt,0,0,0,0,CENTER"), 1, 1);
  engine.Style().SetHtmlLimit(true);
  ASSERT_TRUE(
      engine.ExecHTMLTEXT(target, *deck, QStringLiteral("1,<txt>Hi</txt>,0,0,100%,100%,#FFFFFF,0,AL"), 1, false, 0, 1));
  const TRect centred = engine.BuildRun().TextBounds;
  EXPECT_NEAR((centred.Left + centred.Right) / 2.0, w / 2.0, 1);
  EXPECT_NEAR((centred.Top + centred.Bottom) / 2.0, h / 2.0, 1);
  EXPECT_NEAR(centred.Right - centred.Left, top.Right - top.Left, 1);
  EXPECT_NEAR(centred.Bottom - centred.Top, top.Bottom - top.Top, 1);
  EXPECT_EQ(deck->Values().Counters.TextLeft, ToMilli(deck->PixelsToUnitsX(centred.Left)));

  // Without L the bounds are the box.
  ASSERT_TRUE(engine.ExecHTMLTEXT(target, *deck, QStringLiteral("1,plain,0,0,50%,50%,#FFFFFF,0,A"), 1, false, 0, 1));
  EXPECT_EQ(engine.BuildRun().TextBounds,
            TRect(0, 0, deck->OwnLine().UnitsToPixelX(false, deck->OwnLine().ParsePosX(QStringLiteral("50%"))),
                  deck->OwnLine().UnitsToPixelY(false, deck->OwnLine().ParsePosY(QStringLiteral("50%")))));
}

// An HTML file's font tags keep the sizes HTMLFONT gave them, in the
// engine's own CSS forms; its body takes the background colour.
TEST_F(HtmlDirectives, HtmlFileComposition) {
  const QString style = Cell(QStringLiteral("txt"), THtmlFontTable::hfStyle);
  const QString size = style.mid(style.indexOf(QStringLiteral("font:")), 10);
  engine.ExecHTMLMARGINS(*deck, QStringLiteral("txt,0,,,,,,,,120"), 1, 1);
  const QString d = ComposeHtmlFile(*deck, engine.Style(), *engine.BuildRun().Result.HtmlFonts, Keys(),
                                    engine.BuildRun().Bitmap(engine.BuildRun().Placement.Target),
                                    QStringLiteral("<txt>a</txt>"), 1, 200, false);
  EXPECT_TRUE(d.contains(size)) << d.toStdString();
  EXPECT_TRUE(d.contains(QStringLiteral("transform: scalex(1.2)"))) << d.toStdString();
  EXPECT_FALSE(d.contains(QStringLiteral("-ms-transform")));
  EXPECT_EQ(WrapHtmlFileBody(QStringLiteral("x"), 1, QStringLiteral("#FF0000"), false, QString(), 0, 0),
            QStringLiteral("<body bgcolor=\"#FF0000\";>x</body>"));
  EXPECT_EQ(WrapHtmlFileBody(QStringLiteral("x"), 3, QStringLiteral("#FF0000"), false, QString(), 0, 0),
            QStringLiteral("x"));
  EXPECT_EQ(
      WrapHtmlFileBody(QStringLiteral("x"), 0, QStringLiteral("#FF0000"), true, QStringLiteral("a\\b.bmp"), 10, 5),
      QStringLiteral("<body style=\"background-image: url('a/b.bmp'); background-size: 10px 5px; "
                     "background-repeat:no-repeat; \">x</body>"));
}

// HTMLFILE: the CSS lengths of a file are lengths of the card at the deck's
// resolution (a CSS inch is an inch of the card), and so are the browser's
// default font size and page margin. Before, every page was drawn as at 300
// dpi: at 100 dpi an inch of CSS took three inches of the card.

// The bounding box of the pixels of one colour.
QRect FileColourBounds(const QImage& image, QRgb colour) {
  QRect r;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFFu) == colour) r |= QRect(x, y, 1, 1);
  return r;
}

TEST(HtmlFileResolution, ACssInchIsAnInchOfTheCard) {
  const QString dir = plyvane::test::ScratchDir();
  QFile f(dir + QStringLiteral("/sizes.html"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "<div style=\"width: 1in; height: 0.5in; background: #00FF00\"></div>"
      "<style>.b {width: 48px; height: 24pt; background: #0000FF}</style><div class=\"b\"></div>"
      "<div style=\"width: 1em; height: 1em; background: #FF0000\"></div>");
  f.close();
  struct TRun {
    int dpi;
    const char* engine;
  };
  const bool browser = !ChromeExePath().isEmpty();
  for (const TRun& run : {TRun{100, "A"}, TRun{150, "A"}, TRun{300, "A"}, TRun{100, "E"}}) {
    if (QLatin1String(run.engine) == QLatin1String("E") && !browser) continue;
    SCOPED_TRACE(QStringLiteral("%1 dpi, flag %2").arg(run.dpi).arg(QLatin1String(run.engine)).toStdString());
    TLog log;
    TEngine engine{&log};
    std::unique_ptr<TDeck> deck = TDeck::CreateNew();
    engine.BuildRun().StartLines(deck->OwnLine());
    deck->SetSettingsReader([] { return TDeckSettings(); });
    const int dpi = run.dpi, w = 2 * dpi, h = 3 * dpi / 2;
    deck->SetDpi(dpi);
    deck->SetCardWidth(w * 2.54 / dpi + 0.1);
    deck->SetCardHeight(h * 2.54 / dpi + 0.1);
    deck->SetCardsCount(1);
    deck->SetDeckSize(1);
    deck->ComputePixelSizes();
    CreateDrawBitmaps(engine.BuildRun(), *deck, nullptr);
    deck->WorkFolder = dir;
    TDrawBitmap& target = engine.BuildRun().Bitmap(engine.BuildRun().Placement.Target);
    target.Image().fill(Qt::white);
    ASSERT_TRUE(engine.ExecHTMLFILE(
        target, *deck, QStringLiteral("1,sizes.html,0,0,%1px,%2px,#FFFFFF,0,%3").arg(w).arg(h).arg(run.engine), 1,
        false, 1));
    const QImage card = target.Image().copy(0, 0, w, h);
    // The built-in engine keeps the browser's page margin, the browser
    // engine draws the page without it.
    const int m = QLatin1String(run.engine) == QLatin1String("A") ? std::lround(8.0 * dpi / 96) : 0;
    auto near = [](const QRect& r, const QRect& want) {
      return std::abs(r.left() - want.left()) <= 2 && std::abs(r.top() - want.top()) <= 2 &&
             std::abs(r.width() - want.width()) <= 2 && std::abs(r.height() - want.height()) <= 2;
    };
    const QRect inch = FileColourBounds(card, 0x00FF00), pixels = FileColourBounds(card, 0x0000FF),
                em = FileColourBounds(card, 0xFF0000);
    EXPECT_PRED2(near, inch, QRect(m, m, dpi, dpi / 2)) << log.GetText().toStdString();
    EXPECT_PRED2(near, pixels, QRect(m, m + dpi / 2, dpi / 2, dpi / 3));
    EXPECT_PRED2(near, em, QRect(m, m + dpi / 2 + dpi / 3, dpi / 6, dpi / 6));
  }
}

TEST(HtmlFileResolution, LengthsOfStylesAndSizeAttributesAndNothingElse) {
  // At 300 dpi the file is as written, but for lengths in other units than
  // pixels, which are written in pixels.
  const QString text = QStringLiteral("<p style=\"margin: 12px\" width=\"20\">12px</p>");
  EXPECT_EQ(HtmlFileAtResolution(text, 300), text);
  EXPECT_EQ(HtmlFileAtResolution(QStringLiteral("<p style=\"margin: 12px 0.1in 6pt\">1in</p>"), 300),
            QStringLiteral("<p style=\"margin: 12px 9.600px 8.000px\">1in</p>"));
  const QString low = HtmlFileAtResolution(
      QStringLiteral("<style>p {margin: 3pt 0.5in; background: url(12px.png)} #a1cm {}</style>"
                     "<p style='font-size: 30px; width: 50%; line-height: 1.5em'>30px 1in</p>"
                     "<img src=\"x.png\" width=60 height=\"90px\" alt=\"12px\"><table width=\"50%\" border=3>"),
      100);
  EXPECT_TRUE(
      low.startsWith(QStringLiteral("<style type=\"text/css\">html {font-size: 5.333px} body {margin: "
                                    "2.667px}</style>")))
      << low.toStdString();
  for (const char* part :
       {"margin: 1.333px 16.000px;", "url(12px.png)", "#a1cm {}", "font-size: 10.000px;", "width: 50%;", "1.5em",
        ">30px 1in</p>", "width=20.000 ", "height=\"30.000\"", "alt=\"12px\"", "<table width=\"50%\" border=1.000>"})
    EXPECT_TRUE(low.contains(QLatin1String(part))) << part << " in " << low.toStdString();
}

// "icon-font" in HTMLFONT stands for the icon font the program loaded.

TEST_F(HtmlDirectives, IconFontStandsForTheLoadedIconFont) {
  // The window that loaded it tells the build its name.
  struct TIconFontWindow : TUiHostBuildEvents {
    using TUiHostBuildEvents::TUiHostBuildEvents;
    QString IconFontName() const override { return iconFont; }
    QString iconFont;
  };
  THeadlessUiHost headless;
  TIconFontWindow window(headless);
  engine.SetBuildEvents(&window);
  engine.ExecHTMLFONT(*deck, QStringLiteral("ico,Icon-Font,12,,#000000"), 1, 1);
  EXPECT_TRUE(Cell(QStringLiteral("ico"), THtmlFontTable::hfStyle).contains(QStringLiteral("'Icon-Font'")));
  window.iconFont = QStringLiteral("Game Icons");
  engine.ExecHTMLFONT(*deck, QStringLiteral("ico,Icon-Font,12,,#000000"), 1, 1);
  EXPECT_TRUE(Cell(QStringLiteral("ico"), THtmlFontTable::hfStyle).contains(QStringLiteral("'Game Icons'")));
  engine.SetBuildEvents(nullptr);
}

TEST(HtmlIconFont, GlyphOfAKeyFromTheList) {
  const QString list = QStringLiteral(
      "HTMLKEY=,(spade),\"&#xe001;\",gameicons\n"
      "HTMLKEY=,(Heart),\"&#xe002;\",gameicons\n"
      "short,line\n");
  EXPECT_EQ(IconGlyphFromList(list, QStringLiteral("[spade]")), QStringLiteral("&#xe001;"));
  EXPECT_EQ(IconGlyphFromList(list, QStringLiteral("(HEART)")), QStringLiteral("&#xe002;"));
  EXPECT_TRUE(IconGlyphFromList(list, QStringLiteral("(club)")).isEmpty());
  EXPECT_TRUE(IconGlyphFromList(list, QStringLiteral("x")).isEmpty());
}

}  // namespace
