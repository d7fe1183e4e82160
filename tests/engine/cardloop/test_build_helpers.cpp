// The driver's pure helpers: copy placement, page geometry, turning and
// reducing bitmaps, tinting, elapsed times, the ranges of THREADS copies.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <thread>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_PageGrid.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildSteps.h"
#include "engine/cardloop/u_CopyPlan.h"
#include "engine/cardloop/u_ParallelBuild.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_TLog.h"

namespace plyvane::test {
namespace {

// The last cards of a PDF's parts of `size` cards each.
QList<int> PartEnds(int cards, int size) {
  QList<int> ends;
  for (int end = size; end < cards; end += size) ends << end;
  return ends << cards;
}

QList<int> Sources(const TCopyPlan& plan) { return QList<int>(plan.Source.begin(), plan.Source.end()); }

TEST(CopyPlan, CopyCardPairsDestinationsWithCyclingSources) {
  const struct {
    const char* to;
    const char* from;
    QList<int> sources;
    QString message;
  } cases[] = {
      {"5-8", "1-2", {0, 0, 0, 0, 1, 2, 1, 2}, ""},
      {"8-5", "1-2", {0, 0, 0, 0, 2, 1, 2, 1}, ""},
      {"5#2", "3", {0, 0, 0, 0, 3, 3, 0, 0}, ""},
      {"5,x", "1", {0, 0, 0, 0, 1, 0, 0, 0}, "7: integer value is not valid <x>"},
      {"7-12", "1", {0, 0, 0, 0, 0, 0, 1, 1}, ""},  // slots past the deck are not written
  };
  for (const auto& c : cases) {
    TCopyPlan plan;
    plan.Reset(8);
    EXPECT_EQ(PlanCopyCard(7, c.to, c.from, false, plan), c.message) << c.to;
    EXPECT_EQ(Sources(plan), c.sources) << c.to;
  }
}

TEST(CopyPlan, ChainsAreFollowedAndCirclesStop) {
  TCopyPlan plan;
  plan.Reset(7);
  plan.Set(2, 2, false);  // 3 <- 2
  plan.Set(1, 1, false);  // 2 <- 1
  plan.Set(3, 5, false);  // 4 <- 5
  plan.Set(4, 4, false);  // 5 <- 4: a circle
  plan.Set(5, 4, false);  // 6 <- 4, into the circle
  plan.Set(6, 7, false);  // 7 <- 7: a card copying itself
  EXPECT_EQ(plan.FinalSource(3), 1);
  EXPECT_EQ(plan.FinalSource(1), 1);
  EXPECT_EQ(plan.FinalSource(4), 0);
  EXPECT_EQ(plan.FinalSource(5), 0);
  EXPECT_EQ(plan.FinalSource(6), 4);
  EXPECT_EQ(plan.FinalSource(7), 0);
}

TEST(CopyPlan, DuplexPutsBacksMirroredOnTheFollowingSheet) {
  // A 3 x 2 sheet: fronts 1..3 after a deck of 6 cards; backs 4..6 on the
  // next sheet, each row mirrored.
  TCopyPlan plan;
  plan.Reset(18);
  TDuplexSheet sheet;
  QString added;
  int position = 6;
  EXPECT_EQ(PlanDuplex(1, "1-3", "4-6", sheet, added, plan, position, 1, 3, 2), "");
  const QList<int> expected = {0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 6, 5, 4, 0, 0, 0};
  EXPECT_EQ(Sources(plan), expected);
  EXPECT_EQ(position, 9);
  EXPECT_EQ(added, "7-15");
  EXPECT_EQ(sheet.Placed, 3);
}

TEST(CopyPlan, FoldMirrorsAcrossTheFoldLine) {
  // A 2 x 2 sheet folded horizontally: the back of each front goes to the
  // same column of the other half, turned.
  TCopyPlan plan;
  plan.Reset(8);
  int row = 1, column = 1, position = 0;
  QString added;
  EXPECT_EQ(PlanFold(true, 3, "1-4", "5-8", row, column, added, plan, 1, position, 2, 2), "");
  EXPECT_EQ(Sources(plan), QList<int>({1, 2, 5, 6, 3, 4, 7, 8}));
  EXPECT_EQ(QList<bool>(plan.Turned.begin(), plan.Turned.end()),
            QList<bool>({false, false, true, true, false, false, true, true}));
  // Folded vertically, the backs take the mirrored column of the same row.
  plan.Reset(4);
  row = column = 1;
  position = 0;
  EXPECT_EQ(PlanFold(false, 3, "1-2", "3-4", row, column, added, plan, 1, position, 2, 2), "");
  EXPECT_EQ(Sources(plan), QList<int>({1, 3, 2, 4}));
  // Odd counts across the fold plan nothing.
  plan.Reset(4);
  EXPECT_EQ(PlanFold(true, 3, "1", "2", row, column, added, plan, 1, position, 2, 3),
            "3: FOLD can only be used with an even number of rows of cards");
  EXPECT_EQ(PlanFold(false, 3, "1", "2", row, column, added, plan, 1, position, 3, 2),
            "3: FOLD can only be used with an even number of columns of cards");
  EXPECT_EQ(Sources(plan), QList<int>({0, 0, 0, 0}));
}

TEST(ForLoops, NextStepsTheInnermostLoop) {
  auto deck = TDeck::CreateNew();
  TBuildRun run;
  run.StartLines(deck->OwnLine());
  TStringList& forStack = run.Card.ForStack;
  EXPECT_EQ(NextLoop(*deck, run, 9), 9);  // no loop open
  deck->Values().Counters.IntCounters[0].Value = 4;
  forStack.Add(QStringLiteral("a|5|1|3"));
  EXPECT_EQ(NextLoop(*deck, run, 9), 3);
  EXPECT_EQ(deck->Values().Counters.IntCounters[0].Value, 5);
  EXPECT_EQ(NextLoop(*deck, run, 9), 9);
  EXPECT_TRUE(forStack.IsEmpty());
  EXPECT_EQ(run.Card.LoopCount, 2);

  deck->Values().Counters.IntCounters[1].Value = 3;
  forStack.Add(QStringLiteral("B|1|-2|7"));
  EXPECT_EQ(NextLoop(*deck, run, 0), 7);
  EXPECT_EQ(NextLoop(*deck, run, 0), 0);
  EXPECT_EQ(deck->Values().Counters.IntCounters[1].Value, -1);

  // Malformed entries are left alone.
  for (const char* entry : {"K|5|1|3", "A|x|1|3", "A|5|1", "|5|1|3"}) {
    forStack.Clear();
    forStack.Add(QString::fromLatin1(entry));
    const int loops = run.Card.LoopCount;
    EXPECT_EQ(NextLoop(*deck, run, 4), 4) << entry;
    EXPECT_EQ(forStack.Count(), 1) << entry;
    EXPECT_EQ(run.Card.LoopCount, loops) << entry;
  }
  // A counter at the top of its range does not overflow.
  forStack.Clear();
  deck->Values().Counters.IntCounters[2].Value = 2147483647;
  forStack.Add(QStringLiteral("C|5|1|3"));
  EXPECT_EQ(NextLoop(*deck, run, 8), 8);
  EXPECT_EQ(deck->Values().Counters.IntCounters[2].Value, 2147483647);
}

TEST(PageGeometry, CardsAcrossAndDown) {
  const struct {
    double width, height, cardW, cardH;
    std::optional<double> margin;
    double gap;
    bool center;
    int columns, rows;
  } cases[] = {
      {21, 29.7, 6, 9, std::nullopt, 0, false, 3, 3},  // default margins of 1 cm
      {21, 29.7, 6, 9, 0, 0, false, 3, 3},
      {21, 29.7, 7, 9, 0, 0, false, 3, 3},  // exactly fits without margins
      {21, 29.7, 7, 9, std::nullopt, 0, false, 2, 3},
      {21, 29.7, 7, 9, std::nullopt, 0, true, 3, 3},  // centred: no margins
      {21, 29.7, 7, 9, -1, 0, false, 3, 3},           // -1 cm: the cards run past the edges
      // Centred, but the margins given do not fit beside three cards: they count.
      {21, 29.7, 6.9, 9.4, 0.6, 0, true, 2, 3},
      {21, 29.7, 6, 9, 1, 0.5, false, 3, 3},
      {21, 29.7, 30, 40, std::nullopt, 0, false, 1, 1},  // a card larger than the page still counts one
  };
  for (const auto& c : cases) {
    auto deck = TDeck::CreateNew();
    deck->SetPageWidth(c.width);
    deck->SetPageHeight(c.height);
    deck->SetCardWidth(c.cardW);
    deck->SetCardHeight(c.cardH);
    for (auto set : {&TDeck::SetMarginLeft, &TDeck::SetMarginRight, &TDeck::SetMarginTop, &TDeck::SetMarginBottom})
      (deck.get()->*set)(c.margin);
    deck->SetGapH(c.gap);
    deck->SetGapV(c.gap);
    deck->SetPageCenterH(c.center);
    deck->SetPageCenterV(c.center);
    EXPECT_EQ(DeckPageColumns(*deck), c.columns) << c.cardW << " margin " << c.margin.value_or(-99);
    EXPECT_EQ(DeckPageRows(*deck), c.rows) << c.cardH << " margin " << c.margin.value_or(-99);
  }
}

TEST(CardBitmaps, TurningWorksInEveryStoredFormat) {
  QImage source(5, 3, QImage::Format_RGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) source.setPixel(x, y, qRgb(x * 60, y * 120, 255 - x * 50));
  for (int depth = 0; depth <= 3; ++depth) {
    const QImage reduced = ReduceToDepth(source, depth);
    QImage turned = reduced;
    RotateBitmap180(turned);
    ASSERT_EQ(turned.format(), reduced.format()) << depth;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(turned.pixel(4 - x, 2 - y), reduced.pixel(x, y)) << depth;
  }
}

TEST(CardBitmaps, DepthCodesChooseTheStoredFormat) {
  QImage source(4, 4, QImage::Format_RGB32);
  source.fill(qRgb(10, 200, 30));
  EXPECT_EQ(ReduceToDepth(source, 0).format(), QImage::Format_Indexed8);
  EXPECT_LE(ReduceToDepth(source, 0).colorCount(), 16);
  EXPECT_EQ(ReduceToDepth(source, 1).format(), QImage::Format_Indexed8);
  EXPECT_EQ(ReduceToDepth(source, 1).pixel(1, 1), qRgb(10, 200, 30));
  EXPECT_EQ(ReduceToDepth(source, 2).format(), QImage::Format_RGB16);
  EXPECT_EQ(ReduceToDepth(source, 3).format(), QImage::Format_RGB32);
}

TEST(CardBitmaps, TintKeepsAShareOfTheOldColour) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(qRgb(200, 100, 0));
  TintRect(image, 2, 1, 30, RGBColor(0, 0, 250), 10, 10);
  // 0.3 x old + 0.7 x colour per channel.
  EXPECT_EQ(image.pixel(2, 1), qRgb(60, 30, 175));
  EXPECT_EQ(image.pixel(3, 3), qRgb(60, 30, 175));
  EXPECT_EQ(image.pixel(1, 1), qRgb(200, 100, 0));
  EXPECT_EQ(image.pixel(2, 0), qRgb(200, 100, 0));
}

TEST(ThreadRanges, CopiesThatPaintWholePartsEndWhereAPartEnds) {
  const auto text = [](const QList<TCardSpan>& spans) {
    QStringList parts;
    for (const TCardSpan& s : spans) parts << QString::number(s.First) + u'-' + QString::number(s.Last);
    return parts.join(u',');
  };
  const struct {
    int cards;
    int count;
    QList<int> ends;
    const char* ranges;
  } cases[] = {
      {40, 4, {}, "1-10,11-20,21-30,31-40"},
      // Parts of 16 cards: each range ends at the nearest part end.
      {40, 2, {16, 32, 40}, "1-16,17-40"},
      {40, 4, {16, 32, 40}, "1-16,17-32,33-40"},
      // More copies than parts: one copy a part.
      {40, 8, {16, 32, 40}, "1-16,17-32,33-40"},
      // One part: one copy.
      {40, 4, {40}, "1-40"},
      {1000, 4, {36, 72, 108, 144, 180, 216, 252, 288, 324, 360, 396, 432, 468, 504, 540, 576, 612, 648, 684, 720, 756,
                 792, 828, 864, 900, 936, 972, 1000},
       "1-252,253-504,505-756,757-1000"},
      // The nearer end wins, the earlier one on a tie.
      {30, 2, {10, 20, 30}, "1-10,11-30"},
      {30, 2, {14, 30}, "1-14,15-30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ranges);
    EXPECT_EQ(text(ThreadRanges(c.cards, c.count, c.ends)), QLatin1String(c.ranges));
  }
}

// The free processors: the load's whole part is taken, unless fewer other
// processes run now (the median of the looks, this process among them).
TEST(ThreadRanges, FreeProcessorsAreThoseNeitherTheLoadNorWhatRunsNowTakes) {
  struct Case {
    const char* what;
    int processors;
    double load;
    QList<int> running;
    int free;
  };
  const Case cases[] = {
      {"a quiet machine", 8, 0.2, {1, 1, 1, 1, 1}, 8},
      {"a load that lags after a program ended", 8, 1.09, {1, 2, 1, 1, 1}, 8},
      {"two programs running", 8, 2.6, {3, 3, 2, 3, 3}, 6},
      {"a passing process among the looks", 8, 3.2, {1, 6, 1, 1, 1}, 8},
      {"a machine that is busy all the time", 8, 9.5, {10, 9, 10, 10, 9}, 1},
      {"processes that wait for a disk", 8, 4.0, {2, 2, 2, 2, 2}, 7},
      {"more running than the load says", 8, 1.5, {5, 5, 5, 5, 5}, 7},
      {"no look at what runs", 8, 2.7, {}, 6},
      {"a load past the processors", 4, 50, {}, 1},
      {"no load", 4, -1, {}, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(FreeCores(c.processors, c.load, c.running), c.free) << c.what;
}

TEST(ThreadRanges, CopiesRunOnlyWhereTheyEndSoonerAtLittleMoreProcessorTime) {
  const struct {
    int processes;
    int cards;
    double card;   // processor seconds a card, encoders included
    double draw;   // seconds of the drawing thread a card
    double start;  // seconds a copy takes to start
    int cores;     // free processors
    int expected;
    int built = 0;  // the cards this process has built before deciding
    QList<int> ends = {};  // where the PDF's parts end, when copies paint them
  } cases[] = {
      // A copy that starts for free: as many as asked for.
      {8, 40, 0.01, 0.01, 0, 8, 8},
      // 1,000 cards of 20 ms: 6 s of their 20 s for the copies to start.
      {8, 1000, 0.02, 0.01, 0.75, 64, 8},
      {8, 1000, 0.02, 0.01, 1.1, 64, 6},
      {8, 1000, 0.02, 0.01, 1.9, 64, 4},
      // Forty small cards: a start costs more than the whole deck saves.
      {4, 40, 0.005, 0.005, 0.5, 8, 1},
      // Within the processor share, yet no sooner than drawing them here.
      {4, 100, 0.1, 0.002, 0.5, 1000, 1},
      {2, 100, 0.1, 0.02, 0.3, 64, 2},
      // A quarter sooner, but by no more than the copy's start.
      {2, 100, 0.1, 0.02, 0.5, 64, 1},
      // The poker deck on eight free processors, as its first cards weigh
      // on two machines. To PDF each process keeps 2.0 to 2.5 processors
      // busy: eight hold three or four. As PNG files 3.0 to 3.5 leave room
      // for two or three processes; 4.3 to 4.6 (the drawing a fifth of a
      // card's time) for two, whose drawing threads then share the
      // processors with their encoders and still end sooner than one. A
      // process keeping more than two thirds of the processors busy (5.8)
      // leaves a copy less than half of what it needs: one process.
      {4, 1000, 0.0039, 0.0016, 0.15, 8, 3},
      {4, 1000, 0.0050, 0.0023, 0.13, 8, 4},
      {4, 1000, 0.0049, 0.0024, 0.04, 8, 4},
      {4, 1000, 0.0052, 0.0016, 0.15, 8, 2},
      {4, 1000, 0.0090, 0.0030, 0.13, 8, 3},
      {4, 1000, 0.0104, 0.00243, 0.06, 8, 2},
      {4, 1000, 0.0148, 0.00319, 0.07, 8, 2},
      {4, 1000, 0.0093, 0.0016, 0.15, 8, 1},
      {4, 1000, 0.0052, 0.0016, 0.15, 16, 4},
      // The same cards with five processors free (the others busy with
      // other work): the files of one process fill them.
      {4, 1000, 0.0104, 0.00243, 0.06, 5, 1},
      // Two processes that fit, within the processor share, but whose
      // start takes longer than the drawing they share: one.
      {2, 100, 0.009, 0.003, 0.2, 8, 1},
      // No more processes than the processors hold, to the nearest whole
      // one: a card drawn alone keeps one busy, one with encoders taking
      // half of its drawing 1.5.
      {8, 1000, 0.01, 0.01, 0.1, 4, 4},
      {8, 1000, 0.005, 0.002, 0.1, 8, 3},
      {8, 1000, 0.0075, 0.005, 0.1, 8, 5},
      {8, 1000, 0.006, 0.002, 0.1, 64, 8},
      // Forty poker cards, ten of them weighed here, as they weigh on this
      // machine: a copy's range of twenty after its start against the thirty
      // cards left here (where counting all forty over three processes
      // made copies look as if they paid).
      {4, 40, 0.0138, 0.0058, 0.072, 8, 1, 10},
      // No range as short as the cards this process has built: they would
      // be built twice.
      {8, 40, 0.02, 0.01, 0.01, 64, 3, 11},
      // Copies that would end sooner by only 5 %: not worth their hand-over.
      {2, 100, 0.01, 0.01, 0.45, 8, 1},
      {2, 100, 0.01, 0.01, 0.2, 8, 2},
      // Forty poker cards to a PDF whose first part holds 36 of them: the
      // copy's four cards end sooner, this process's 36 do not (where a
      // range of twenty was counted, a copy looked as if it paid).
      {2, 40, 0.0138, 0.0058, 0.04, 8, 1, 0, {36, 40}},
      {2, 40, 0.0138, 0.0058, 0.04, 8, 2, 0, {20, 40}},
      // Parts of twenty with the copy's start as measured: the copy would
      // end a fifth sooner, less than its own start.
      {2, 40, 0.0138, 0.0058, 0.072, 8, 1, 0, {20, 40}},
      // The poker deck to a PDF in parts of 36 cards: ranges of 324, 324
      // and 352 cards.
      {4, 1000, 0.0039, 0.0016, 0.15, 8, 3, 0, PartEnds(1000, 36)},
      // The poker deck's 52 faces over 1,000 cards as PNG files: the
      // processes encode each face once between them, so a card costs
      // little beside its drawing and four processes fit.
      {4, 1000, 0.0035, 0.0025, 0.2, 8, 4, 11},
      // Nothing asked for, nothing measured.
      {1, 1000, 0.02, 0.01, 0.5, 8, 1},
      {4, 0, 0.02, 0.01, 0.5, 8, 1},
      {4, 1000, 0, 0, 0.5, 8, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.processes << " for " << c.cards << " cards (" << c.built << " built), start "
                                    << c.start << ", " << c.cores << " processors");
    EXPECT_EQ(ProcessesThatPay(c.processes, c.cards, c.built, c.card, c.draw, c.start, c.cores, c.ends), c.expected);
  }
}

TEST(ThreadRanges, RangesAloneTellWhereNoCopyCanPay) {
  // Whatever a card and a copy's start cost, no split pays where one range
  // holds more than 85 % of the cards: nothing need be weighed.
  const struct {
    int processes;
    int cards;
    QList<int> ends;
    int expected;
  } cases[] = {
      // Pages of nine cards in parts of four pages: 1-36 and 37-40.
      {8, 40, {36, 40}, 1},
      {2, 30, {26, 30}, 1},
      // Just under the share: a copy may pay.
      {2, 30, {25, 30}, 2},
      {8, 40, {16, 32, 40}, 3},
      // Ranges of equal length always may.
      {8, 40, {}, 8},
      {2, 3, {}, 2},
      // The poker deck in parts of 36 cards: seven ranges end more evenly
      // than eight.
      {8, 1000, PartEnds(1000, 36), 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.processes << " for " << c.cards << " cards, " << c.ends.size() << " parts");
    EXPECT_EQ(ProcessesTheRangesLetPay(c.processes, c.cards, c.ends), c.expected);
  }
}

TEST(ThreadRanges, CardsWhoseLabelItemsRepeatAreExpectedToRepeatTheirPictures) {
  // The poker deck's fields: 52 cards, then the same again and again.
  QStringList ranks, suits;
  for (int k = 0; k < 1000; ++k) {
    ranks << QString::number(k % 13 + 1);
    suits << QString::number(k / 13 % 4);
  }
  const QString rank = ranks.join(u'|'), suit = suits.join(u'|');
  const struct {
    const char* what;
    QStringList labels;
    int cards;
    double expected;
  } cases[] = {
      {"the poker deck", {QStringLiteral("Arial"), rank, suit}, 1000, 0.052},
      {"ranks alone", {rank}, 1000, 0.013},
      {"its first 52 cards", {rank, suit}, 52, 1.0},
      // A short sequence is taken again from its start.
      {"two items over ten cards", {QStringLiteral("a|b")}, 10, 0.2},
      // Nothing tells the cards apart, or no card.
      {"no sequence", {QStringLiteral("Arial"), QStringLiteral("#FF0000")}, 1000, 1.0},
      {"no label", {}, 1000, 1.0},
      {"no card", {rank}, 0, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(FreshPictureShare(c.labels, c.cards), c.expected, 1e-9);
  }
}

TEST(ThreadRanges, EncodersThatKeepWhatTheyEncodeCostTheirFreshPictures) {
  const struct {
    double weighed;  // the encoders' seconds a weighed card
    quint64 encoded, taken;
    double fresh;
    double expected;
  } cases[] = {
      // No picture went through the kept bytes: the weighed time stands.
      {0.010, 0, 0, 0.2, 0.010},
      // Every weighed picture encoded; a fifth of the build's will be.
      {0.010, 8, 0, 0.2, 0.010 * (0.2 + 0.8 * 0.05)},
      {0.010, 8, 0, 1.0, 0.010},
      // Half the weighed pictures were taken again: an encoding cost twice
      // the weighed time a card.
      {0.005, 4, 4, 0.2, 0.010 * (0.2 + 0.8 * 0.05)},
      // Every weighed picture taken again, and a share beyond 1.
      {0.0005, 0, 8, 0.05, 0.010 * (0.05 + 0.95 * 0.05)},
      {0.010, 8, 0, 3.0, 0.010},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.encoded << " encoded, " << c.taken << " taken, share " << c.fresh);
    EXPECT_NEAR(ExpectedEncoderSeconds(c.weighed, c.encoded, c.taken, c.fresh), c.expected, 1e-12);
  }
  // What one picture encoded afresh costs: the weighed time over the share
  // of the weighed pictures that were encoded.
  EXPECT_NEAR(FreshEncodingSeconds(0.005, 4, 4), 0.010, 1e-12);
  EXPECT_NEAR(FreshEncodingSeconds(0.005, 0, 0), 0.005, 1e-12);
}

TEST(ThreadRanges, ThisProcesssWallTimeSinceItsStart) {
  // Read from the system: it runs on with the clock, by a sleep's length.
  const double before = ProcessWallSeconds();
  EXPECT_GT(before, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  const double after = ProcessWallSeconds();
  EXPECT_GE(after - before, 0.04);
  EXPECT_LT(after - before, 30);
}

// A copy prints a warning of no line as "deck.voz: warning: <text>"; this
// process takes it back as a message that the log counts as a warning of no
// line (and prints in the same form). Lines of a line, and other lines, are
// not taken so.
TEST(BuildLog, CopysWarningOfNoLineIsThisProcesssWarning) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"deck.voz: warning: the card width is greater than the page",
       "Warning: the card width is greater than the page"},
      {"my decks/deck.voz: warning: Create placeholder image for file <a.png>",
       "Create placeholder image for file <a.png>"},
      {"deck.voz: warning: More than 10 cards, the first 10 are shown", "More than 10 cards, the first 10 are shown"},
      {"Missing image file <a: warning: b.png>", ""},
      {"Deck built (00:00:01:000)", ""},
      {"deck.voz: error: Unable to create <x.pdf>", ""},
      {"deck.voz: warning: ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const QString message = CopyWarningOfNoLine(QString::fromUtf8(c.line));
    EXPECT_EQ(message, QString::fromUtf8(c.message));
    if (!message.isEmpty()) {
      EXPECT_TRUE(LineMessageIsWarning(message));
    }
  }
}

// A copy building part of a deck draws at the resolution and oversampling
// the script run gave its engine from outside the script, and is given no
// such switch when there were none.
TEST(ThreadRanges, CopiesAreGivenTheResolutionTheScriptRunWasGiven) {
  auto deck = TDeck::CreateNew();
  TLog log;
  TEngine engine(&log);
  const TCardSpan span{4, 6};
  const QString script = QStringLiteral("/tmp/deck.voz");
  EXPECT_EQ(ThreadCopyArguments(engine, *deck, script, QStringLiteral("/tmp/out"), 2, span),
            QStringList({"/CREATEBMP", "/ID=2", "/RANGE=4-6", "/OUTPUT=/tmp/out/", "/tmp/deck.voz"}));
  engine.SetOutsideResolution(150, 2.5);
  EXPECT_EQ(ThreadCopyArguments(engine, *deck, script, QStringLiteral("/tmp/out"), 2, span),
            QStringList({"/CREATEBMP", "/ID=2", "/RANGE=4-6", "/OUTPUT=/tmp/out/", "/DPI=150", "/OVERSAMPLE=2.5",
                         "/tmp/deck.voz"}));
}

TEST(BuildLog, ElapsedTimesAndTheDiskEstimate) {
  EXPECT_EQ(ElapsedText(0), "00:00:00:000");
  EXPECT_EQ(ElapsedText(3723004), "01:02:03:004");
  auto deck = TDeck::CreateNew();
  deck->SetCardWidth(2.54);
  deck->SetCardHeight(2.54);
  deck->SetDpi(1000);
  deck->SetCardsCount(5000);
  // 5,000 cards of 1,000 x 1,000 pixels: 20 GB, well past 32 bits.
  EXPECT_EQ(EstimatedDeckBytes(*deck), qint64(20000000000));
}

}  // namespace
}  // namespace plyvane::test
