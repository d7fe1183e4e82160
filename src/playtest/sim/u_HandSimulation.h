#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <tuple>
#include <vector>

class TDeck;

// The card-hand simulation: hands dealt at random from a deck's cards, tag
// totals per hand, their distribution and how often the TAGS rules are met.
// Everything a worker needs is copied out of the deck first (TSimInput), so
// the workers run on threads of their own without touching the deck.

// One TAGS rule: its tags, schemas and names, each a "|" sequence.
struct TSimRule {
  QStringList Tags;  // upper case
  QStringList Schemas;
  QStringList Names;
  QString Name;  // the rule's name as written (the key of its result)
};

// A TAGF filter: the card at Position (1-based) of a hand must have Value for the tag.
struct TSimFilter {
  int TagIndex = -1;  // into TSimInput::TagNames; -1: a tag no card has (value 0)
  int Position = 0;
  double Value = 0;
};

struct TSimInput {
  int CardCount = 0;
  QStringList TagNames;         // upper case, alphabetical
  std::vector<double> Values;   // CardCount rows of TagNames.size() values; 0 where a card has no value
  std::vector<TSimRule> Rules;  // script order
  std::vector<TSimFilter> Filters;

  double Value(int cardIndex, int tag) const {
    return tag < 0 ? 0 : Values[size_t(cardIndex) * size_t(TagNames.size()) + size_t(tag)];
  }
  int TagIndex(const QString& upperName) const { return TagNames.indexOf(upperName); }
};

// The simulation's inputs read from the deck's TAG, TAGF and TAGS tables.
TSimInput SimInputFromDeck(const TDeck& deck);

struct TSimSettings {
  int Samples = 1000000;
  int HandSize = 5;
  int Hands = 1;
  bool Reinsert = false;
  int Threads = 1;   // 1 .. 64
  quint32 Seed = 0;  // worker i draws from a generator seeded Seed + i
};

// The counts of one worker, and after merging of the whole run.
struct TSimCounts {
  std::vector<double> TagSums;  // per tag: the tag summed over every card of every hand
  // Hand totals per tag: (tag index, total × 100 rounded, total) -> hands.
  // Ordered like the sorted keys "TAG|0000012345|123.45" of the totals list.
  std::map<std::tuple<int, qint64, double>, qint64> Totals;
  std::vector<qint64> RuleSamples;  // per rule: samples in which it was met

  void Merge(const TSimCounts& other);
};

// Samples per worker: S div W each, the last one the rest.
std::vector<int> SplitSamples(int samples, int workers);

// Runs one worker's samples with its own generator (the body of a worker thread).
TSimCounts RunSimWorker(const TSimInput& input, const TSimSettings& settings, int samples, quint32 seed);
// Runs every worker on a thread of its own, waits for each in creation order
// and merges their counts.
TSimCounts RunCardSimulation(const TSimInput& input, const TSimSettings& settings);

// One bar of a tag's distribution: its label (the hand total) and its share of the samples.
struct TSimBar {
  QString Label;
  double Share = 0;
};
struct TSimSeries {
  QString Title;
  std::vector<TSimBar> Bars;
};

// The report of a run: the memo lines (tag averages, then the rules' shares
// in per cent) and one bar series per tag.
struct TSimReport {
  QStringList Lines;
  std::vector<TSimSeries> Series;
  std::vector<double> TagAverages;  // per tag: sum / samples
  std::vector<double> RulePercent;  // per rule: per cent of the samples
};
TSimReport CardSimulationReport(const TSimInput& input, const TSimCounts& counts, int samples);

// Whether one part of a rule (a tag's values on the hand's cards and a
// schema) holds. `values` are the values of the hand's cards in general format.
bool SchemaPartHolds(const QString& schema, const QStringList& values);

// The shared pieces of the schemas.
// Counted texts: the distinct texts with how often each occurs.
using TCountedTexts = std::vector<std::pair<QString, int>>;
TCountedTexts CountTexts(const QStringList& texts);
bool MatchCountPattern(TCountedTexts pattern, TCountedTexts values);
// Cuts the text at the last marker again and again, adding each part after a
// marker to `parts`; returns the part before the first marker.
QString SplitAtMarker(const QString& text, QChar marker, QStringList& parts);
bool StepPatternHolds(const QStringList& steps, QStringList values);
bool StepPatternWithAlternates(const QStringList& steps, const QStringList& values, const QStringList& alternates);

// "#,##0.0000" in the locale of the window.
QString FormatShare(double value);

// The dice page: every "|" item of the expression evaluated as "{item}", each
// integer result counted (key: the value left-padded with "0" to 8 characters).
struct TDiceCounts {
  std::map<QString, qint64> Counts;
};
QStringList DiceItems(const QString& expression);
// Evaluates the items once each into the counts.
void CountDiceItems(TDeck& deck, const QStringList& items, TDiceCounts& counts);
// The memo lines and the bars of a dice run over `samples`.
TSimReport DiceReport(const QString& expression, const TDiceCounts& counts, int samples);
