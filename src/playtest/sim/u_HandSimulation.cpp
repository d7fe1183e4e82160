/*
 * Copies a deck's tag tables into plain numbers, deals random hands from them on several threads,
 * and turns the counts into text lines and bar series. The card path runs from SimInputFromDeck
 * through RunCardSimulation to CardSimulationReport, which needs the same input and sample number
 * as the run. Workers only read the shared input and each fills its own TSimCounts, so no lock is
 * needed; the counts are merged after the joins. Rule schemas are parsed once per worker and then
 * tested against the hands' values as text. Dice expressions take a separate path through the deck
 * itself but end in the same TSimReport form.
 */
#include "playtest/sim/u_HandSimulation.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <thread>

#include "deck/u_DeckRecords.h"
#include "deck/u_TDeck.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Math.h"
#include "foundation/u_Random.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"

namespace {

QStringList SequenceItems(const QString& text) {
  const TStringListD items = SplitSequence(text);
  QStringList out;
  for (int i = 0; i < items.Count(); ++i) out.append(items[i]);
  return out;
}

// The width must be above 0, or the loop would never advance; ParseSchema passes only prefix
// counts it has tested. The last chunk is shorter when the length is no multiple of the width.
QStringList Chunks(const QString& text, int width) {
  QStringList out;
  for (int i = 0; i < text.size(); i += width) out.append(text.mid(i, width));
  return out;
}

// A schema read once per run: its kind, the chunk list and the alternates.
struct TParsedSchema {
  enum Kind { None, Groups, Steps, Exact, AtLeast } kind = None;
  TCountedTexts groups;    // Groups: the pattern's multiplicities
  QStringList steps;       // Steps
  QStringList alternates;  // Steps: "N>M"
  QStringList wanted;      // Exact, AtLeast: integer texts
};

// The leading run of prefix characters gives both the kind and the chunk width: "==0305" has two
// "=", so it is Exact with the chunks "03" and "05". In a mixed run the first kind tested below
// wins: "$", then the pound sign, "=", "+".
TParsedSchema ParseSchema(const QString& schema) {
  int m = 0, v = 0, b = 0, a = 0;
  int i = 0;
  for (; i < schema.size(); ++i) {
    const QChar c = schema[i];
    if (c == QLatin1Char('$'))
      ++m;
    else if (c == QChar(0xA3))
      ++v;
    else if (c == QLatin1Char('='))
      ++b;
    else if (c == QLatin1Char('+'))
      ++a;
    else
      break;
  }
  const QString rest = schema.mid(i);
  TParsedSchema p;
  if (m > 0) {
    p.kind = TParsedSchema::Groups;
    // Only the multiplicities matter later, not the letters: "$AAB" becomes A twice and B once,
    // which asks for a pair and one other value.
    p.groups = CountTexts(Chunks(rest, m));
  } else if (v > 0) {
    p.kind = TParsedSchema::Steps;
    // The alternates must be cut off before chunking, or they would be read as steps. With one
    // pound sign, "11!1>14" leaves the steps 1, 1 and the alternate "1>14".
    const QString head = SplitAtMarker(rest, QLatin1Char('!'), p.alternates);
    p.steps = Chunks(head, v);
  } else if (b > 0 || a > 0) {
    p.kind = b > 0 ? TParsedSchema::Exact : TParsedSchema::AtLeast;
    for (const QString& chunk : Chunks(rest, b > 0 ? b : a)) {
      int n = 0;
      // Rewriting the number drops leading zeros, so a chunk "03" can equal a hand value written
      // "3". Chunks that are no integer are dropped and do not count towards the wanted size.
      if (TryStrToInt(chunk, n)) p.wanted.append(QString::number(n));
    }
  }
  return p;
}

bool ParsedSchemaHolds(const TParsedSchema& p, const QStringList& values) {
  switch (p.kind) {
    case TParsedSchema::None:
      // A schema without a prefix never holds, so a rule with such a part is never met.
      return false;
    case TParsedSchema::Groups:
      return MatchCountPattern(p.groups, CountTexts(values));
    case TParsedSchema::Steps: {
      // Repeated values would sort next to each other and give a step of 0, so 3, 3, 4, 5 is
      // tested as 3, 4, 5.
      QStringList distinct;
      for (const QString& value : values)
        if (!distinct.contains(value)) distinct.append(value);
      return StepPatternWithAlternates(p.steps, distinct, p.alternates);
    }
    case TParsedSchema::Exact:
    case TParsedSchema::AtLeast: {
      // Counts the cards whose value is among the wanted ones. For the wanted 3 and 5, the hand 3,
      // 5, 9 gives 2 and meets both kinds; the hand 3, 5, 5 gives 3 and meets only AtLeast.
      int n = 0;
      for (const QString& value : values)
        if (p.wanted.contains(value)) ++n;
      return p.kind == TParsedSchema::Exact ? n == p.wanted.size() : n >= p.wanted.size();
    }
  }
  return false;
}

// One part of a rule, ready for every hand.
struct TRulePart {
  int tag = -1;
  TParsedSchema schema;
};
struct TPreparedRule {
  std::vector<TRulePart> parts;
  int target = 0;  // the rule whose hits a met rule counts
};

// The longest of the three lists sets the number of parts, and shorter lists are reused from their
// start by the modulo. Tags A|B with the single schema X give the parts B with X (p = 1) and A
// with X (p = 2). Without tags or schemas the rule gets no parts, but it keeps its place in the
// result so that indexes still match input.Rules.
std::vector<TPreparedRule> PrepareRules(const TSimInput& input) {
  std::vector<TPreparedRule> out;
  for (size_t r = 0; r < input.Rules.size(); ++r) {
    const TSimRule& rule = input.Rules[r];
    TPreparedRule prepared;
    const int tc = int(rule.Tags.size()), sc = int(rule.Schemas.size()), nc = int(rule.Names.size());
    const int o = std::max({tc, sc, nc});
    for (int p = 1; p <= o && tc > 0 && sc > 0; ++p) {
      TRulePart part;
      part.tag = input.TagIndex(rule.Tags[p % tc]);
      part.schema = ParseSchema(rule.Schemas[p % sc]);
      prepared.parts.push_back(part);
    }
    // The met rule credits the rule its name item names; a name item that is
    // no rule's name (a name holding "|") credits the rule itself.
    prepared.target = int(r);
    if (nc > 0) {
      // When the names are the longest list, o % nc is 0 and the first name is taken. If several
      // rules bear that name, the first of them gets the credit.
      const QString name = rule.Names[o % nc];
      for (size_t k = 0; k < input.Rules.size(); ++k)
        if (input.Rules[k].Name == name) {
          prepared.target = int(k);
          break;
        }
    }
    out.push_back(std::move(prepared));
  }
  return out;
}

// Bar labels get the locale's decimal point so that they match the numbers written by FormatShare.
QString LocaleGeneral(double value) {
  QString text = FloatToStrG(value);
  const QString point = QLocale().decimalPoint();
  if (point != QLatin1String(".")) text.replace(QLatin1Char('.'), point);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Inputs

TSimInput SimInputFromDeck(const TDeck& deck) {
  TSimInput in;
  in.CardCount = std::max(0, deck.Script.CardsCount);
  // Upper-casing before removing duplicates merges names that differ only in case into one column.
  // The list must be final before TagIndex is first called, because the columns of Values, the
  // rules and the filters all refer to positions in it.
  for (int i = 0; i < deck.TagNames.Count(); ++i) in.TagNames.append(UpperCase(deck.TagNames[i]));
  in.TagNames.removeDuplicates();
  std::sort(in.TagNames.begin(), in.TagNames.end());
  const int tags = int(in.TagNames.size());
  in.Values.assign(size_t(in.CardCount) * size_t(tags), 0.0);
  for (int i = 0; i < deck.TagValues.Count(); ++i) {
    // A key is the 1-based card number in 8 characters followed by the tag name: "00000003COST"
    // fills row 2 of the column COST. Keys with a card number out of range or an unlisted tag are
    // skipped, and a later entry for the same card and tag overwrites an earlier one.
    const QString& key = deck.TagValues[i];
    int card = 0;
    if (!TryStrToInt(key.left(8), card) || card < 1 || card > in.CardCount) continue;
    const int tag = in.TagIndex(key.mid(8));
    if (tag < 0) continue;
    in.Values[size_t(card - 1) * size_t(tags) + size_t(tag)] =
        static_cast<const TObjFloat*>(deck.TagValues.Objects(i))->Value();
  }
  for (int i = 0; i < deck.TagRules.Count(); ++i) {
    // The cast is unchecked, so the object of each rule entry must be a TObjStringDuo; its First
    // holds the schemas and its Second the names.
    const auto* duo = static_cast<const TObjStringDuo*>(deck.TagRules.Objects(i));
    TSimRule rule;
    rule.Tags = SequenceItems(UpperCase(deck.TagRules[i]));
    rule.Schemas = SequenceItems(duo->First);
    rule.Names = SequenceItems(duo->Second);
    rule.Name = duo->Second;
    in.Rules.push_back(rule);
  }
  for (int i = 0; i < deck.TagFilters.Count(); ++i) {
    const auto* f = static_cast<const TObjIntFloat*>(deck.TagFilters.Objects(i));
    // A filter on an unlisted tag is kept with index -1 and reads 0 on every card, so it accepts
    // all cards if its value is 0 and none otherwise.
    in.Filters.push_back({in.TagIndex(UpperCase(deck.TagFilters[i])), f->First, f->Second});
  }
  return in;
}

// ---------------------------------------------------------------------------
// Running

void TSimCounts::Merge(const TSimCounts& other) {
  // Growing to the other's size lets an empty TSimCounts serve as the start of a merge.
  if (TagSums.size() < other.TagSums.size()) TagSums.resize(other.TagSums.size(), 0.0);
  for (size_t i = 0; i < other.TagSums.size(); ++i) TagSums[i] += other.TagSums[i];
  for (const auto& [key, count] : other.Totals) Totals[key] += count;
  if (RuleSamples.size() < other.RuleSamples.size()) RuleSamples.resize(other.RuleSamples.size(), 0);
  for (size_t i = 0; i < other.RuleSamples.size(); ++i) RuleSamples[i] += other.RuleSamples[i];
}

// The last worker takes the remainder so that the shares add up exactly: 10 samples for 4 workers
// give 2, 2, 2, 4, and 3 samples give 0, 0, 0, 3.
std::vector<int> SplitSamples(int samples, int workers) {
  workers = std::max(1, workers);
  samples = std::max(0, samples);
  std::vector<int> out(static_cast<size_t>(workers), samples / workers);
  out.back() = samples - (workers - 1) * (samples / workers);
  return out;
}

TSimCounts RunSimWorker(const TSimInput& input, const TSimSettings& settings, int samples, quint32 seed) {
  TRandomGen random(seed);
  const int tags = int(input.TagNames.size());
  const int cards = input.CardCount;
  const std::vector<TPreparedRule> rules = PrepareRules(input);
  TSimCounts counts;
  counts.TagSums.assign(size_t(tags), 0.0);
  counts.RuleSamples.assign(rules.size(), 0);

  // The filters of each hand position.
  const int handSize = std::max(0, settings.HandSize);
  // Indexed by the 1-based position, hence the extra slot. The pointers refer into input.Filters,
  // which must stay unchanged while the worker runs.
  std::vector<std::vector<const TSimFilter*>> filtersAt(size_t(handSize) + 1);
  for (const TSimFilter& f : input.Filters)
    if (f.Position >= 1 && f.Position <= handSize) filtersAt[size_t(f.Position)].push_back(&f);
  // A card must pass all filters of the position, and the values are compared exactly, without a
  // tolerance.
  auto accepted = [&](int card, const std::vector<const TSimFilter*>& filters) {
    for (const TSimFilter* f : filters)
      if (input.Value(card, f->TagIndex) != f->Value) return false;
    return true;
  };

  std::vector<int> full(static_cast<size_t>(cards));
  std::iota(full.begin(), full.end(), 0);
  std::vector<int> deck;
  std::vector<int> hand;
  std::vector<double> totals(static_cast<size_t>(tags));
  std::vector<qint64> hits(rules.size(), 0);
  QStringList values;
  for (int s = 0; s < samples; ++s) {
    // The deck is refilled per sample, not per hand, so without reinsertion the hands of one
    // sample share one deck and never hold the same card. The rule hits are likewise gathered over
    // all hands of the sample.
    deck = full;
    std::fill(hits.begin(), hits.end(), 0);
    for (int h = 0; h < settings.Hands; ++h) {
      hand.clear();
      for (int k = 1; k <= handSize; ++k) {
        // With reinsertion every draw sees the whole deck: nothing is taken out of it.
        std::vector<int>& pool = settings.Reinsert ? full : deck;
        // Once the deck has run out, the remaining positions stay empty: 7 cards dealt as two
        // hands of 5 give hands of 5 and 2.
        if (pool.empty()) continue;
        const auto& filters = filtersAt[size_t(k)];
        // A position no remaining card can fill stays empty instead of drawing for ever.
        if (!filters.empty() &&
            std::none_of(pool.begin(), pool.end(), [&](int card) { return accepted(card, filters); }))
          continue;
        int index = 0;
        // Redrawing until a card fits gives each fitting card the same chance. It ends only
        // because the check above has found at least one fitting card in the pool.
        do {
          index = random.Random(int(pool.size()));
        } while (!filters.empty() && !accepted(pool[size_t(index)], filters));
        hand.push_back(pool[size_t(index)]);
        if (!settings.Reinsert) {
          // The last card fills the gap, which avoids shifting the rest; the order of the deck is
          // free to change as each draw picks a random index. Taking index 1 from 0, 1, 2, 3, 4
          // leaves 0, 4, 2, 3. The card must already be in the hand, as its slot is overwritten
          // here.
          deck[size_t(index)] = deck.back();
          deck.pop_back();
        }
      }
      for (int l = 0; l < tags; ++l) {
        double total = 0;
        for (int card : hand) total += input.Value(card, l);
        totals[size_t(l)] = total;
        counts.TagSums[size_t(l)] += total;
      }
      // The rounded hundredfold total sorts the entries, 12.5 as 1250, while the exact total stays
      // in the key for the label. An empty hand is counted too, with a total of 0.
      for (int l = 0; l < tags; ++l) ++counts.Totals[{l, Round64(totals[size_t(l)] * 100), totals[size_t(l)]}];
      for (const TPreparedRule& rule : rules) {
        bool holds = true;
        for (const TRulePart& part : rule.parts) {
          values.clear();
          // Schemas compare texts, so the values are written out here; a part whose tag is
          // unlisted sees 0 for each card.
          for (int card : hand) values.append(FloatToStrG(input.Value(card, part.tag)));
          if (!ParsedSchemaHolds(part.schema, values)) {
            holds = false;
            break;
          }
        }
        // All parts must hold on the same hand. A rule without parts would pass the loop untested,
        // so it is excluded here.
        if (holds && !rule.parts.empty()) ++hits[size_t(rule.target)];
      }
    }
    // A sample counts once for a rule, however many hands, or other rules that credit it, have hit
    // it.
    for (size_t r = 0; r < rules.size(); ++r)
      if (hits[r] > 0) ++counts.RuleSamples[r];
  }
  return counts;
}

TSimCounts RunCardSimulation(const TSimInput& input, const TSimSettings& settings) {
  const int workers = std::clamp(settings.Threads, 1, 64);
  const std::vector<int> shares = SplitSamples(settings.Samples, workers);
  // Sized before any thread starts, so each worker can write its own slot without a lock and no
  // slot moves.
  std::vector<TSimCounts> results(static_cast<size_t>(workers));
  std::vector<std::thread> threads;
  threads.reserve(size_t(workers));
  for (int w = 0; w < workers; ++w)
    threads.emplace_back(
        [&, w] { results[size_t(w)] = RunSimWorker(input, settings, shares[size_t(w)], settings.Seed + quint32(w)); });
  TSimCounts merged;
  merged.TagSums.assign(size_t(input.TagNames.size()), 0.0);
  merged.RuleSamples.assign(input.Rules.size(), 0);
  for (int w = 0; w < workers; ++w) {
    // The join must come before the slot is read. Merging in worker order rather than finishing
    // order also keeps the floating-point sums the same from run to run.
    threads[size_t(w)].join();
    merged.Merge(results[size_t(w)]);
  }
  return merged;
}

// ---------------------------------------------------------------------------
// Reporting

QString FormatShare(double value) {
  return QLocale().toString(value, 'f', 4);
}

TSimReport CardSimulationReport(const TSimInput& input, const TSimCounts& counts, int samples) {
  TSimReport report;
  // Avoids a division by zero when no samples were run.
  const double s = samples > 0 ? double(samples) : 1.0;
  for (int k = 0; k < int(input.TagNames.size()); ++k) {
    // The divisor is the number of samples, not of hands: with 2 hands per sample the average is
    // that of both hands together, and the shares of a tag's bars add up to 2.
    const double average = (size_t(k) < counts.TagSums.size() ? counts.TagSums[size_t(k)] : 0.0) / s;
    report.TagAverages.push_back(average);
    // A tag whose TAG lines give no number is worth 0 on every card: the
    // report says so instead of showing a zero average.
    bool valued = false;
    for (int card = 0; card < input.CardCount && !valued; ++card)
      valued = input.Values[size_t(card) * input.TagNames.size() + size_t(k)] != 0;
    report.Lines.append(input.TagNames[k] + QStringLiteral(" = ") +
                        (valued ? FormatShare(average) : QStringLiteral("no values (its TAG lines give no number)")));
    TSimSeries series;
    series.Title = input.TagNames[k];
    // The smallest possible key for tag k leads to its first entry. As the tag comes first in the
    // key, its entries lie together in ascending order of total, and the loop ends at the next
    // tag.
    for (auto it = counts.Totals.lower_bound({k, std::numeric_limits<qint64>::min(), -INFINITY});
         it != counts.Totals.end() && std::get<0>(it->first) == k; ++it)
      series.Bars.push_back({LocaleGeneral(std::get<2>(it->first)), double(it->second) / s});
    report.Series.push_back(series);
  }
  for (size_t r = 0; r < input.Rules.size(); ++r) {
    const double percent = (r < counts.RuleSamples.size() ? double(counts.RuleSamples[r]) : 0.0) / s * 100;
    report.RulePercent.push_back(percent);
    report.Lines.append(input.Rules[r].Name + QStringLiteral(" = ") + FormatShare(percent) + QLatin1Char('%'));
  }
  return report;
}

// ---------------------------------------------------------------------------
// Schemas

bool SchemaPartHolds(const QString& schema, const QStringList& values) {
  // Parses the schema on each call, which is why the simulation keeps parsed schemas and calls
  // ParsedSchemaHolds directly.
  return ParsedSchemaHolds(ParseSchema(schema), values);
}

TCountedTexts CountTexts(const QStringList& texts) {
  TCountedTexts out;
  for (const QString& t : texts) {
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == t; });
    if (it == out.end())
      out.emplace_back(t, 1);
    else
      ++it->second;
  }
  return out;
}

// Sorts both sides by count and pairs the largest groups in turn, so each pattern group needs a
// different value with at least its count. The pattern AAABB (3, 2) holds for 7, 7, 7, 2, 2 but
// not for five equal values, which form only one group.
bool MatchCountPattern(TCountedTexts pattern, TCountedTexts values) {
  auto byCount = [](const auto& a, const auto& b) { return a.second > b.second; };
  std::stable_sort(pattern.begin(), pattern.end(), byCount);
  std::stable_sort(values.begin(), values.end(), byCount);
  for (size_t i = 0; i < pattern.size(); ++i)
    if (i >= values.size() || values[i].second < pattern[i].second) return false;
  return true;
}

QString SplitAtMarker(const QString& text, QChar marker, QStringList& parts) {
  QString head = text;
  // Working from the end, the parts arrive last first: "12!a!b" adds "b", then "a", and returns
  // "12". Cutting the marker off together with its part is what ends the loop.
  for (int at = head.lastIndexOf(marker); at >= 0; at = head.lastIndexOf(marker)) {
    parts.append(head.mid(at + 1));
    head.truncate(at);
  }
  return head;
}

// Each step is the wanted difference between neighbours in the sorted values, starting at the
// lowest. The step 1 holds for 3, 4, 9 but not for 3, 5, 6, as only the first gap is compared;
// values beyond the last step are ignored. A step or value that is no integer makes the whole test
// fail.
bool StepPatternHolds(const QStringList& steps, QStringList values) {
  std::vector<int> wanted;
  for (const QString& s : steps) {
    int n = 0;
    if (!TryStrToInt(s, n)) return false;
    wanted.push_back(n);
  }
  int width = 0;
  for (const QString& v : values) {
    int n = 0;
    if (!TryStrToInt(v, n)) return false;
    width = std::max(width, int(v.size()));
  }
  // Equal widths make the text order match the numeric order for non-negative values: 9, 10, 8
  // sort as 08, 09, 10 instead of 10, 8, 9.
  for (QString& v : values) v = PadLeft(v, width, QLatin1Char('0'));
  std::sort(values.begin(), values.end());
  for (size_t i = 0; i < wanted.size(); ++i) {
    // n steps need n + 1 values, so a hand with too few distinct values fails here.
    if (int(i) + 1 >= values.size()) return false;
    int a = 0, b = 0;
    if (!TryStrToInt(values[int(i)], a) || !TryStrToInt(values[int(i) + 1], b)) continue;
    // The difference is taken in 64 bits because two int values far apart could overflow an int.
    if (qint64(b) - a != wanted[i]) return false;
  }
  return true;
}

bool StepPatternWithAlternates(const QStringList& steps, const QStringList& values, const QStringList& alternates) {
  if (StepPatternHolds(steps, values)) return true;
  for (const QString& alternate : alternates) {
    const int gt = alternate.indexOf(QLatin1Char('>'));
    if (gt < 0) continue;
    const QString from = alternate.left(gt), to = alternate.mid(gt + 1);
    // Each alternate starts again from the original values, so replacements are never combined.
    // With the steps 1, 1, 1 the values 1, 11, 12, 13 fail at first, but "1>14" turns them into
    // 11, 12, 13, 14, which hold. The left side must match a value's text exactly.
    QStringList changed = values;
    for (QString& v : changed)
      if (v == from) v = to;
    if (StepPatternHolds(steps, changed)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Dice

QStringList DiceItems(const QString& expression) {
  TStringListD list(QLatin1Char('|'));
  list.SetDelimitedText(expression);
  QStringList out;
  for (int i = 0; i < list.Count(); ++i) out.append(list[i].trimmed());
  return out;
}

// The counts add up over calls, and DiceReport later divides them by the number of samples. Empty
// items and results that are no integer are left out without being counted anywhere.
void CountDiceItems(TDeck& deck, const QStringList& items, TDiceCounts& counts) {
  const TDeckLabels labels(deck.Values().LabelNames, deck.Values().LabelValues);
  for (const QString& item : items) {
    if (item.isEmpty()) continue;
    const QString result =
        SubstituteLabels(QLatin1Char('{') + item + QLatin1Char('}'), deck.Values().Counters, &labels, true).trimmed();
    int value = 0;
    // Converting back from the integer gives equal values one key, so "7" and "07" both count
    // under 00000007. The padding keeps the map in numeric order for non-negative values of up to
    // 8 digits.
    if (TryStrToInt(result, value)) ++counts.Counts[PadLeft(QString::number(value), 8, QLatin1Char('0'))];
  }
}

TSimReport DiceReport(const QString& expression, const TDiceCounts& counts, int samples) {
  TSimReport report;
  const double s = samples > 0 ? double(samples) : 1.0;
  TSimSeries series;
  series.Title = expression;
  for (const auto& [key, count] : counts.Counts) {
    int n = 0;
    QString value;
    if (TryStrToInt(key, n)) {
      value = QString::number(n);
    } else {
      // For a key that does not read as an integer, stripping the padding recovers the text:
      // 000000-5 becomes -5.
      value = key;
      while (value.startsWith(QLatin1Char('0'))) value.remove(0, 1);
    }
    // The line shows per cent and the bar a fraction: 250 hits in 1000 samples give 25 and 0.25.
    // With several items per sample the lines can add up to more than 100 per cent.
    report.Lines.append(value + QStringLiteral(" = ") + FormatShare(double(count) / s * 100) + QLatin1Char('%'));
    series.Bars.push_back({value, double(count) / s});
  }
  report.Series.push_back(series);
  return report;
}
