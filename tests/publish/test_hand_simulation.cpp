#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <map>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "playtest/sim/u_HandSimulation.h"

namespace {

std::unique_ptr<TDeck> TaggedDeck(int cards) {
  auto deck = TDeck::CreateNew();
  deck->SetSettingsReader([] { return TDeckSettings(); });
  deck->SetCardsCount(cards);
  return deck;
}

double Share(const TSimSeries& series, const QString& label) {
  for (const TSimBar& bar : series.Bars)
    if (bar.Label == label) return bar.Share;
  return 0;
}

class HandSimulation : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale::c()); }
  void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

}  // namespace

// Eight cards valued 1,1,2,2,3,3,4,4 and two-card hands: the averages, the
// distribution of the hand total and the share of pairs of a seeded run on
// four workers stay within four standard errors of the exact odds, worked
// out here by going through all 28 hands.
TEST_F(HandSimulation, SeededRunMatchesTheExactOdds) {
  auto deck = TaggedDeck(8);
  for (int card = 1; card <= 8; ++card) deck->SetCardTag(card, QStringLiteral("value"), (card + 1) / 2);
  deck->AddTagRule(QStringLiteral("value"), QStringLiteral("$aa"), QStringLiteral("pair"));
  deck->AddTagRule(QStringLiteral("value"), QStringLiteral("+4"), QStringLiteral("a four"));

  std::map<int, double> exact;
  double pairs = 0, fours = 0, hands = 0;
  for (int a = 1; a <= 8; ++a)
    for (int b = a + 1; b <= 8; ++b) {
      const int va = (a + 1) / 2, vb = (b + 1) / 2;
      exact[va + vb] += 1;
      pairs += va == vb;
      fours += va == 4 || vb == 4;
      hands += 1;
    }

  TSimSettings settings;
  settings.Samples = 10000;
  settings.HandSize = 2;
  settings.Threads = 4;
  settings.Seed = 12345;
  const TSimInput input = SimInputFromDeck(*deck);
  const TSimCounts counts = RunCardSimulation(input, settings);
  const TSimReport report = CardSimulationReport(input, counts, settings.Samples);

  auto tolerance = [&](double p) { return 4 * std::sqrt(p * (1 - p) / settings.Samples); };
  ASSERT_EQ(report.Series.size(), 1u);
  EXPECT_NEAR(report.TagAverages[0], 5.0, 0.05);
  for (const auto& [total, n] : exact) {
    const double p = n / hands;
    EXPECT_NEAR(Share(report.Series[0], QString::number(total)), p, tolerance(p)) << "total " << total;
  }
  ASSERT_EQ(report.RulePercent.size(), 2u);
  EXPECT_NEAR(report.RulePercent[0] / 100, pairs / hands, tolerance(pairs / hands));
  EXPECT_NEAR(report.RulePercent[1] / 100, fours / hands, tolerance(fours / hands));
  EXPECT_TRUE(report.Lines[0].startsWith(QStringLiteral("VALUE = 5.0"))) << report.Lines[0].toStdString();
  EXPECT_TRUE(report.Lines[1].startsWith(QStringLiteral("pair = 14."))) << report.Lines[1].toStdString();
  EXPECT_TRUE(report.Lines[1].endsWith(QLatin1Char('%')));

  // The same seed gives the same counts; the bars run from the lowest total up.
  const TSimCounts again = RunCardSimulation(input, settings);
  EXPECT_EQ(again.Totals, counts.Totals);
  EXPECT_EQ(report.Series[0].Bars.front().Label, "2");
  EXPECT_EQ(report.Series[0].Bars.back().Label, "8");
}

TEST_F(HandSimulation, SamplesAreSharedAmongTheWorkers) {
  EXPECT_EQ(SplitSamples(1000000, 64), std::vector<int>(64, 15625));
  EXPECT_EQ(SplitSamples(10, 4), (std::vector<int>{2, 2, 2, 4}));
  EXPECT_EQ(SplitSamples(3, 1), std::vector<int>{3});
}

// A hand larger than the deck takes every card; the second hand of the sample finds the deck empty.
TEST_F(HandSimulation, HandLargerThanTheDeck) {
  auto deck = TaggedDeck(3);
  for (int card = 1; card <= 3; ++card) deck->SetCardTag(card, QStringLiteral("one"), 1);
  TSimSettings settings;
  settings.Samples = 50;
  settings.HandSize = 5;
  settings.Hands = 2;
  const TSimInput input = SimInputFromDeck(*deck);
  const TSimReport report = CardSimulationReport(input, RunCardSimulation(input, settings), settings.Samples);
  EXPECT_DOUBLE_EQ(Share(report.Series[0], QStringLiteral("3")), 1.0);
  EXPECT_DOUBLE_EQ(Share(report.Series[0], QStringLiteral("0")), 1.0);
  EXPECT_DOUBLE_EQ(report.TagAverages[0], 3.0);

  // With reinsertion every position draws from the whole deck.
  settings.Reinsert = true;
  const TSimReport reinserted = CardSimulationReport(input, RunCardSimulation(input, settings), settings.Samples);
  EXPECT_DOUBLE_EQ(Share(reinserted.Series[0], QStringLiteral("5")), 2.0);
}

TEST_F(HandSimulation, TagsAreReportedInAlphabeticalOrder) {
  auto deck = TaggedDeck(2);
  deck->SetCardTag(1, QStringLiteral("value"), 2);
  deck->SetCardTag(2, QStringLiteral("seed"), 1);
  TSimSettings settings;
  settings.Samples = 10;
  settings.HandSize = 2;
  const TSimInput input = SimInputFromDeck(*deck);
  const TSimReport report = CardSimulationReport(input, RunCardSimulation(input, settings), settings.Samples);
  ASSERT_EQ(report.Lines.size(), 2);
  EXPECT_EQ(report.Lines[0], "SEED = 1.0000");
  EXPECT_EQ(report.Lines[1], "VALUE = 2.0000");
}

// TAG without a number gives 0 on every card: the report says the tag has
// no values instead of an average of zero; a tag valued on some card keeps its number.
TEST_F(HandSimulation, ATagWithoutValuesSaysSo) {
  auto deck = TaggedDeck(2);
  deck->SetCardTag(1, QStringLiteral("hero"), 0);
  deck->SetCardTag(2, QStringLiteral("hero"), 0);
  deck->SetCardTag(1, QStringLiteral("value"), 0);
  deck->SetCardTag(2, QStringLiteral("value"), 2);
  TSimSettings settings;
  settings.Samples = 10;
  settings.HandSize = 2;
  const TSimInput input = SimInputFromDeck(*deck);
  const TSimReport report = CardSimulationReport(input, RunCardSimulation(input, settings), settings.Samples);
  ASSERT_EQ(report.Lines.size(), 2);
  EXPECT_EQ(report.Lines[0], "HERO = no values (its TAG lines give no number)");
  EXPECT_EQ(report.Lines[1], "VALUE = 2.0000");
}

// Five cards of one suit out of a 52-card deck: 4 × C(13,5) / C(52,5) = 0.198 %.
TEST_F(HandSimulation, FlushOfFiveCards) {
  auto deck = TaggedDeck(52);
  for (int card = 1; card <= 52; ++card) deck->SetCardTag(card, QStringLiteral("suit"), (card - 1) / 13);
  deck->AddTagRule(QStringLiteral("suit"), QStringLiteral("$aaaaa"), QStringLiteral("flush"));
  TSimSettings settings;
  settings.Samples = 200000;
  settings.HandSize = 5;
  settings.Threads = 8;
  settings.Seed = 7;
  const TSimInput input = SimInputFromDeck(*deck);
  const TSimReport report = CardSimulationReport(input, RunCardSimulation(input, settings), settings.Samples);
  EXPECT_NEAR(report.RulePercent[0], 0.198, 0.045);
}

TEST_F(HandSimulation, FiltersChooseTheCardOfAPosition) {
  auto deck = TaggedDeck(10);
  for (int card = 1; card <= 10; ++card) deck->SetCardTag(card, QStringLiteral("gem"), card <= 2 ? 1 : 0);
  deck->AddTagFilter(QStringLiteral("gem"), QStringLiteral("1"), QStringLiteral("1"));
  TSimSettings settings;
  settings.Samples = 500;
  settings.HandSize = 1;
  TSimInput input = SimInputFromDeck(*deck);
  TSimReport report = CardSimulationReport(input, RunCardSimulation(input, settings), settings.Samples);
  EXPECT_DOUBLE_EQ(report.TagAverages[0], 1.0);

  // Once no card left can satisfy the filter the position stays empty: the
  // third hand of a sample has no gem card left for its first position.
  settings.Hands = 3;
  report = CardSimulationReport(input, RunCardSimulation(input, settings), settings.Samples);
  EXPECT_DOUBLE_EQ(report.TagAverages[0], 2.0);
  EXPECT_DOUBLE_EQ(Share(report.Series[0], QStringLiteral("0")), 1.0);

  // A filter on a tag no card has compares with 0.
  deck->AddTagFilter(QStringLiteral("missing"), QStringLiteral("0"), QStringLiteral("1"));
  input = SimInputFromDeck(*deck);
  settings.Hands = 1;
  report = CardSimulationReport(input, RunCardSimulation(input, settings), settings.Samples);
  EXPECT_DOUBLE_EQ(report.TagAverages[0], 1.0);
}

TEST(SimulationSchemas, PartsOfRules) {
  struct Case {
    const char* schema;
    QStringList values;
    bool holds;
  };
  const Case cases[] = {
      {"$aabbb", {"2", "2", "3", "3", "3"}, true},  // full house
      // Groups of distinct values: four or five of a kind is no full house.
      {"$aabbb", {"2", "2", "2", "2", "3"}, false},
      {"$aabbb", {"2", "2", "2", "2", "2"}, false},
      {"$aaa", {"2", "2", "2", "2", "3"}, true},     // a larger group covers a smaller one
      {"$aabbb", {"2", "2", "3", "3", "4"}, false},  // two pairs do not
      {"$$xxyy", {"5", "5", "6"}, true},             // chunks of two characters: one pair
      {"$", {"1", "2"}, true},                       // an empty pattern always holds
      {"\u00A31111", {"3", "4", "5", "6", "7"}, true},
      {"\u00A31111", {"3", "4", "5", "6", "8"}, false},
      {"\u00A31111", {"10", "11", "12", "13", "1"}, false},
      {"\u00A31111!1>14", {"10", "11", "12", "13", "1"}, true},  // the ace counts high
      {"\u00A31111!1>14", {"1", "2", "3", "4", "5"}, true},
      {"\u00A3\u00A30202", {"1", "3", "5"}, true},  // two-character steps
      {"\u00A31", {"x", "y"}, false},               // values that are no integers
      {"=12", {"1", "2", "5"}, true},
      {"=12", {"1", "1", "2"}, false},  // three cards are in the list of two
      {"==0102", {"1", "2"}, true},     // "01" counts as 1
      {"+1", {"1", "1"}, true},
      {"+12", {"1", "5"}, false},
      {"abc", {"1"}, false},  // no kind symbol: never holds
  };
  for (const Case& c : cases) EXPECT_EQ(SchemaPartHolds(QString::fromUtf8(c.schema), c.values), c.holds) << c.schema;

  QStringList parts;
  EXPECT_EQ(SplitAtMarker(QStringLiteral("1111!1>14!13>0"), QLatin1Char('!'), parts), "1111");
  EXPECT_EQ(parts, (QStringList{"13>0", "1>14"}));
}

// Rules of several tags hold only when every part holds.
TEST_F(HandSimulation, RuleOverTwoTags) {
  auto deck = TaggedDeck(4);
  const int colour[] = {1, 1, 2, 2}, rank[] = {1, 2, 1, 2};
  for (int card = 1; card <= 4; ++card) {
    deck->SetCardTag(card, QStringLiteral("colour"), colour[card - 1]);
    deck->SetCardTag(card, QStringLiteral("rank"), rank[card - 1]);
  }
  // The two cards share their colour and their ranks follow each other: hands {1,2} and {3,4}, 2 of 6.
  deck->AddTagRule(QStringLiteral("colour|rank"), QStringLiteral("$aa|\u00A31"), QStringLiteral("run"));
  TSimSettings settings;
  settings.Samples = 6000;
  settings.HandSize = 2;
  settings.Seed = 3;
  const TSimInput input = SimInputFromDeck(*deck);
  const TSimReport report = CardSimulationReport(input, RunCardSimulation(input, settings), settings.Samples);
  EXPECT_NEAR(report.RulePercent[0], 100.0 / 3, 2.5);
}

// Two dice counters evaluated as "A|B" pool their results into one distribution.
TEST_F(HandSimulation, DiceItemsPoolIntoOneDistribution) {
  auto deck = TaggedDeck(1);
  auto die = [&](int index, const char* faces) {
    TarCounter& c = deck->Values().Counters.IntCounters[size_t(index)];
    c.IsDice = true;
    c.DiceRange = QString::fromLatin1(faces);
    c.DiceNumber = QStringLiteral("1");
    c.Defined = true;
  };
  die(0, "1-2");
  die(1, "5-6");
  const QStringList items = DiceItems(QStringLiteral(" A | B |"));
  EXPECT_EQ(items, (QStringList{"A", "B", ""}));
  TDiceCounts counts;
  const int samples = 2000;
  for (int i = 0; i < samples; ++i) CountDiceItems(*deck, items, counts);
  const TSimReport report = DiceReport(QStringLiteral("A|B"), counts, samples);
  ASSERT_EQ(report.Series.size(), 1u);
  QStringList labels;
  double total = 0;
  for (const TSimBar& bar : report.Series[0].Bars) {
    labels.append(bar.Label);
    total += bar.Share;
    EXPECT_NEAR(bar.Share, 0.5, 0.06);
  }
  EXPECT_EQ(labels, (QStringList{"1", "2", "5", "6"}));
  EXPECT_NEAR(total, 2.0, 1e-9);  // two items: the shares add up to 200 per cent
  EXPECT_TRUE(report.Lines[0].startsWith(QStringLiteral("1 = ")));

  // A negative result keeps its sign in the text of its bar.
  TDiceCounts negative;
  CountDiceItems(*deck, {QStringLiteral("0-5")}, negative);
  EXPECT_EQ(DiceReport(QStringLiteral("x"), negative, 1).Lines, QStringList{"-5 = 100.0000%"});
}
