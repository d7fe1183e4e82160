// Label definitions: "[NAME]=value" with the loop and condition part after
// "%", the prefix letters that build combinations and permutations, and the
// count and options after the name.

#include <algorithm>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/labels/u_LabelRun.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Combinatorics.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Files.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_Random.h"
#include "foundation/u_StrCase.h"

namespace {

const QChar kQuote(u'"');
const QChar kSection(0xA7);
const QChar kDegreeSign(0xB0);
// Marks of a condition's parentheses while its pairs are taken apart: a
// group start and end, and a pair already looked at.
const QChar kMarkGroupStart(3), kMarkGroupEnd(4), kMarkOpen(5), kMarkClose(6);

// A loop of a label definition, or an enumeration of combinations, that a
// script lets run away is stopped here; values longer than the texts a
// script may build are not built.
constexpr int kMaxLoopIterations = 10000;
constexpr qint64 kMaxCandidates = 10000000;

// A comment line never counts as a call, even when it holds the name of a function.
bool HasLabelFunction(const QString& text) {
  return !DMBase().IsCommentLine(text) && CallsLabelFunction(text, true);
}

// The position (1-based) of the first operator of this list that the
// condition holds; 0 when it holds none.
int FindConditionOperator(const QString& text) {
  // Longer operators stand before the short ones they contain, so ">=" is not taken for ">". The
  // order of this list decides, not the place in the text.
  static const char* const kOperators[] = {"<>", ">=", "<=", "==", "=", ">", "<", "@", "#"};
  for (const char* op : kOperators) {
    const qsizetype at = text.indexOf(QLatin1String(op));
    if (at >= 0) return int(at + 1);
  }
  return 0;
}

// The sequence before the operator becomes a group, so that each element
// is compared with the same right side.
QString GroupLeftSide(const QString& text, int op, QChar groupStart, QChar groupEnd) {
  // With the operator at position 4, "A|B=C" is cut after "A|B", and only that part gets the group
  // marks. Empty quote pairs are removed from the whole text.
  QString s = groupStart + text.left(op - 1) + groupEnd + text.mid(op - 1);
  return s.remove(QLatin1String("\"\""));
}

QString Rotated(const QString& text, qsizetype by) {
  return text.mid(by) + text.left(by);
}

// Tries the text itself and its rotations in strides of `step` characters: "ABCD" with step 2
// gives "ABCD" and "CDAB". The stride is at least 1, so the loop ends, and an empty text is tried
// once.
bool HasRotationIn(const TStringList& list, const QString& text, int step, bool byPattern) {
  int index = 0;
  for (qsizetype r = 0; r < std::max<qsizetype>(text.size(), 1); r += std::max(step, 1)) {
    const QString rotation = Rotated(text, r);
    if (list.Find(byPattern ? CharPatternCode(rotation) : rotation, index)) return true;
  }
  return false;
}

// A quoted sequence keeps its quotes around the rearranged items.
QString RearrangeSequence(const QString& text, const std::function<QStringList(QStringList)>& arrange) {
  const bool quoted = IsQuoted(text);
  const QString inner = quoted ? StripQuotes(text) : text;
  const QString out = arrange(inner.split(u'|')).join(u'|');
  return quoted ? kQuote + out + kQuote : out;
}

// Draws from the program's shared generator, one number for each item, so a shuffle also moves on
// the random numbers that follow.
QString ShuffleSequence(const QString& text) {
  return RearrangeSequence(text, [](QStringList items) {
    QStringList out;
    TRandomGen& random = ProgramRandom();
    while (!items.isEmpty()) out << items.takeAt(random.Random(int(items.size())));
    return out;
  });
}

// Items that compare as equal keep their order when ascending; the descending order is the exact
// reverse, equal items included.
QString SortSequence(const QString& text, bool descending) {
  return RearrangeSequence(text, [descending](QStringList items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
    if (descending) std::reverse(items.begin(), items.end());
    return items;
  });
}

// The value `count` times, joined by `separator`, no longer than a script
// may build. An empty value repeated is empty, whatever the count.
QString RepeatValue(const QString& value, int count, const QString& separator) {
  if (count <= 0 || value.isEmpty()) return QString();
  const qsizetype unit = value.size() + separator.size();
  // Cuts the count so that the result fits the limit, but keeps at least one copy, even of a value
  // that is longer than the limit.
  count = int(std::min<qsizetype>(count, std::max<qsizetype>(1, MaxBuiltTextLength / unit)));
  QString out;
  out.reserve(qsizetype(count) * unit);
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += separator;
    out += value;
  }
  return out;
}

// The number after a prefix letter, up to the next letter of `letters` or
// the end; 0 when it is no whole number.
int NumberAfter(const QString& prefix, QChar letter, const QString& letters) {
  // In "T10K5" the letter T gives 10 and K gives 5. A missing letter also gives 0, which the
  // callers read as no limit.
  const qsizetype at = prefix.indexOf(letter);
  if (at < 0) return 0;
  qsizetype end = at + 1;
  while (end < prefix.size() && !letters.contains(prefix[end])) ++end;
  return StrToIntDef(prefix.mid(at + 1, end - at - 1), 0);
}

// One "text:range" option of a combination label: a candidate passes when the number of times it
// holds the text lies in the range.
struct TLabelOption {
  QString text;
  QString range;
};

}  // namespace

// Reads the part after "%" as a condition, a loop or both. One option is a condition; three add a
// variable and its value list; four or five add a variable, start, end and step. The labels
// themselves are stored by CreateLabel.
void TLabelRun::DefineLabelLine(const QString& name, const QString& value, const QString& lineKey, bool variants) {
  const qsizetype percent = name.indexOf(u'%');
  if (percent < 0) {
    CreateLabel(name, value, lineKey, variants);
    return;
  }
  const QString base = name.left(percent);
  TStringListD options;
  options.SetCommaText(name.mid(percent + 1));
  const int n = options.Count();
  // A bare "%" gives a default value: the label is created only when it does not exist yet.
  if (n == 0) {
    if (!deck_.OwnLine().HasLabel(base)) CreateLabel(base, value, lineKey, variants);
    return;
  }
  if (n == 2 || n > 5) return;
  // Label references are resolved before the options are read, since they may supply the condition
  // or the loop bounds.
  for (int i = 0; i < n; ++i) {
    if (options[i].contains(u'[') || options[i].contains(u']')) options.Put(i, ExpandLabelRefs(options[i]));
  }

  TarCounters& shared = GlobalCounters();
  const ILabelStore* labels = &deck_.OwnLine().Labels();
  // The choice string: one "1" or "0" per element of the value.
  QString condition = options[0];
  QString choice;
  bool concatenate = false;
  if (condition.isEmpty()) {
    choice = QStringLiteral("1");
  } else if (condition == QLatin1String("&")) {
    choice = QStringLiteral("1");
    concatenate = true;
  } else if (CountSequenceItems(condition) == 1) {
    choice = deck_.OwnLine().EvalCondition(condition, shared) ? QStringLiteral("1") : QStringLiteral("0");
  } else {
    if (condition.contains(u'(') && condition.contains(u')')) {
      // Works on the text without its first and last character. Each round takes an innermost pair
      // of parentheses and swaps them for marks, so the next search finds another pair; the marks
      // are turned back at the end.
      QString s = condition.mid(1, condition.size() - 2);
      bool anyOperator = false;
      for (int round = 0; round < kMaxLoopIterations; ++round) {
        const TPairPos pair = FindInnermostPair(s, QStringLiteral("("), QStringLiteral(")"));
        if (!pair.Found()) break;
        QString inside = s.mid(pair.start, pair.end - pair.start - 1);
        // A pair around one already handled gets no group of its own, as the operator found in it
        // could belong to the inner pair.
        const bool pending = inside.contains(kMarkGroupStart) || inside.contains(kMarkGroupEnd) ||
                             inside.contains(kMarkOpen) || inside.contains(kMarkClose);
        const int op = pending ? 0 : FindConditionOperator(inside);
        if (op > 0) {
          inside = GroupLeftSide(inside, op, kMarkGroupStart, kMarkGroupEnd);
          anyOperator = true;
        }
        s = s.left(pair.start - 1) + kMarkOpen + inside + kMarkClose + s.mid(pair.end);
      }
      s.replace(kMarkGroupStart, GroupStartChar).replace(kMarkGroupEnd, GroupEndChar);
      s.replace(kMarkOpen, u'(').replace(kMarkClose, u')');
      // When no pair held an operator, the parentheses were not around comparisons, and the
      // untouched condition is grouped at its own operator.
      if (anyOperator) {
        condition = s;
      } else if (const int op = FindConditionOperator(condition); op > 0) {
        condition = GroupLeftSide(condition, op, GroupStartChar, GroupEndChar);
      }
    } else if (condition.endsWith(GroupEndChar)) {
      if (const int op = FindConditionOperator(condition); op > 0) {
        // Moves the closing group mark from the end to just before the operator, so that the right
        // side is shared by all elements instead of belonging to the last.
        QString s = condition.chopped(1);
        s.insert(op - 1, GroupEndChar);
        condition = s.remove(QLatin1String("\"\""));
      }
    }
    // Evaluates the condition once for each element, up to MaxRangeCards; three elements of which
    // the second fails give "101".
    const int w = std::min(CountGroupedSequenceItems(condition), MaxRangeCards);
    const QString range = RangeText(1, w);
    for (int e = 1; e <= w; ++e) {
      const QString item = PickSequenceItem(range, condition, e, false);
      choice += deck_.OwnLine().EvalCondition(item, shared) ? u'1' : u'0';
    }
  }

  // The loop variable and its values.
  QString variable;
  QStringList values;
  if (n == 3) {
    variable = options[1];
    values = SplitSequence(StripQuotes(TrimGroupMarkers(options[2]))).ToQStringList();
  } else if (n >= 4) {
    variable = options[1];
    // A bound may hold label functions and labels, which are resolved in that order. Text that is
    // no whole number counts as 1.
    auto number = [&](const QString& text) {
      QString t = text;
      if (HasLabelFunction(t)) t = StripQuotes(engine_.ExpandFunctions(deck_.OwnLine(), t));
      return StrToIntDef(Trim(SubstituteLabels(t, shared, labels, false)), 1);
    };
    // The bounds are added in 64 bits, so stepping past the largest int cannot wrap around.
    const qint64 from = number(options[2]);
    const qint64 to = number(options[3]);
    qint64 step = n == 5 ? number(options[4]) : 1;
    // A step of 0 would never reach the end.
    if (step == 0) step = 1;
    // The value is stored before the end is tested, so a loop from 5 to 3 with step 1 still runs
    // once. From 1 to 6 with step 2 it gives 1, 3 and 5.
    for (qint64 v = from;; v += step) {
      values << QString::number(v);
      const qint64 next = v + step;
      if (step >= 1 ? next > to : next < to) break;
      if (values.size() >= kMaxLoopIterations) {
        engine_.LogLine(QStringLiteral("Label loop stopped after ") + QString::number(kMaxLoopIterations) +
                        QStringLiteral(" values: ") + name);
        engine_.SetValid(false);
        break;
      }
    }
  } else {
    // Without a variable one empty value makes the loop below run once.
    values << QString();
  }

  const QString upperVariable = UpperCase(variable);
  QString accumulator;
  QString lastName = base;
  const int length = int(choice.size());
  const QString choiceRange = RangeText(1, length);
  for (int p = 1; p <= length; ++p) {
    const QChar mark = choice[p - 1];
    for (const QString& iteration : values) {
      QString itemName = base;
      QString itemValue = value;
      if (!variable.isEmpty()) {
        // The variable is searched for in upper case here, while the value is searched with the
        // spelling of the option.
        itemName.replace(upperVariable, UpperCase(iteration));
        if (HasBraces(itemName)) itemName = UpperCase(SubstituteLabels(itemName, shared, labels, false));
        const QString replaced = ReplaceText(value, variable, iteration);
        // A value that does not hold the variable is left alone here and is resolved later with
        // the rest of the definition.
        if (replaced != value) {
          itemValue = replaced;
          // Repeats because a substituted label may bring new braces. It ends when nothing
          // changes, and does not run while a section or degree sign is in the text.
          for (int round = 0; round < kMaxLoopIterations && HasBraces(itemValue) && !itemValue.contains(kSection) &&
                              !itemValue.contains(kDegreeSign);
               ++round) {
            const QString next = SubstituteLabels(itemValue, shared, labels, false);
            if (next == itemValue) break;
            itemValue = next;
          }
          if (HasSquareBrackets(itemValue)) itemValue = ExpandLabelRefs(itemValue);
          // References in guillemets wait for the second step, except in frame functions, which
          // need them at once.
          if (itemValue.contains(QChar(0xAB)) && itemValue.contains(QChar(0xBB)) &&
              (step_ == 1 || IsFrameFunction(itemValue)))
            itemValue = ExpandLabelRefs(GuillemetsToBrackets(itemValue));
        }
      }
      lastName = itemName;
      // With several elements, or with "&", nothing is created yet; one element is collected in
      // each pass.
      if (length > 1 || concatenate) {
        if (HasLabelFunction(itemValue)) itemValue = StripQuotes(engine_.ExpandFunctions(deck_.OwnLine(), itemValue));
        // An element whose condition fails keeps the label's present value: choice "101", new
        // "A|B|C" and old "X|Y|Z" give "A|Y|C".
        const QString source = (concatenate || mark == u'1') ? itemValue : deck_.OwnLine().GetLabelValue(base);
        accumulator += PickSequenceItem(choiceRange, source, p, false) + u'|';
      } else if (mark == u'1') {
        CreateLabel(itemName, itemValue, lineKey, variants);
      }
    }
  }
  // Each pass ended its item with a "|", so the last one is removed. The joined label takes the
  // name of the last pass.
  accumulator.chop(1);
  if (concatenate)
    CreateLabel(lastName, QuoteIfNeeded(accumulator), lineKey, variants);
  else if (length > 1)
    CreateLabel(lastName, accumulator, lineKey, variants);
}

// Builds one value and stores it. The name is taken apart first; then the value is either expanded
// and repeated or made from combinations; then it is shuffled or sorted. Step 0 and step 1 both
// come through here, and the storing at the end depends on which one runs.
void TLabelRun::CreateLabel(const QString& fullName, const QString& input, const QString& lineKey, bool variants) {
  // Name parts: prefix letters, [NAME], count and options.
  QString prefix, name, suffix;
  const qsizetype open = fullName.indexOf(u'[');
  // A name without brackets is a generator: it skips the combinations and is also noted as a line
  // at the end.
  const bool generator = open < 0;
  if (generator) {
    name = fullName;
  } else {
    const qsizetype close = fullName.indexOf(u']', open);
    prefix = fullName.left(open);
    name = close < 0 ? fullName.mid(open) : fullName.mid(open, close - open + 1);
    suffix = close < 0 ? QString() : fullName.mid(close + 1);
    // A ":" in a reference starts its substring suffix, so "[a:b]" could
    // never be read back: refused as a linked field name holding one is.
    if (name.contains(u':')) {
      LabelError(QStringLiteral("Character invalid <:> in label name: <") + name + u'>');
      return;
    }
  }

  TStringListD suffixItems(u';');
  suffixItems.SetDelimitedText(suffix);
  // The first item after the name is the count and defaults to 1. The others are options; SPOT has
  // two numbers of its own, each 1 when missing.
  const int count = suffixItems.Count() > 0 ? StrToIntDef(Trim(suffixItems[0]), 1) : 1;
  QList<TLabelOption> options;
  bool spot = false;
  int spotA = 1, spotB = 1;
  for (int i = 1; i < suffixItems.Count(); ++i) {
    const QString item = suffixItems[i];
    const qsizetype colon = item.indexOf(u':');
    TLabelOption option{colon < 0 ? item : item.left(colon), colon < 0 ? QString() : item.mid(colon + 1)};
    if (SameText(Trim(option.text), QStringLiteral("SPOT"))) {
      spot = true;
      const qsizetype comma = option.range.indexOf(u',');
      spotA = StrToIntDef(Trim(comma < 0 ? option.range : option.range.left(comma)), 1);
      spotB = comma < 0 ? 1 : StrToIntDef(Trim(option.range.mid(comma + 1)), 1);
    } else {
      options << option;
    }
  }

  // Prefix letters.
  auto takeLetter = [&prefix](QChar letter) {
    const bool found = prefix.contains(letter);
    prefix.remove(letter);
    return found;
  };
  const bool shuffle = takeLetter(u'N');
  const bool ascending = takeLetter(u'A');
  const bool descending = takeLetter(u'Z');
  const bool mustSurvive = takeLetter(u'I');
  const bool mustVanish = takeLetter(u'O');
  bool distinct = false, samePattern = false, badFlags = false;
  int rotationStep = 0, tries = 0, keep = 0;
  QString mode;
  if (!prefix.isEmpty()) {
    distinct = takeLetter(u'D');
    // The number of X letters is the stride of the rotations, so it has to be counted before they
    // are removed. Items of two characters need "XX" to be rotated as whole items.
    rotationStep = int(prefix.count(u'X'));
    prefix.remove(u'X');
    samePattern = takeLetter(u'S');
    // The numbers are read before the prefix is cut at the first T or K: "CRT100K5" gives 100
    // tries, 5 to keep and the mode "CR".
    tries = NumberAfter(prefix, u'T', QStringLiteral("TK"));
    keep = NumberAfter(prefix, u'K', QStringLiteral("TK"));
    const qsizetype t = prefix.indexOf(u'T'), k = prefix.indexOf(u'K');
    const qsizetype cut = t < 0 ? k : (k < 0 ? t : std::min(t, k));
    if (cut >= 0) prefix.truncate(cut);
    static const QStringList kModes = {QStringLiteral("C"),  QStringLiteral("CR"), QStringLiteral("P"),
                                       QStringLiteral("PR"), QStringLiteral("E"),  QStringLiteral("ER"),
                                       QStringLiteral("F"),  QStringLiteral("B")};
    // A prefix of test letters alone, such as "D", is empty by now and is refused too, since the
    // tests need a mode to work on.
    if (kModes.contains(prefix)) {
      mode = prefix;
    } else {
      LabelError(QStringLiteral("Invalid label flag <") + prefix + QStringLiteral(">, only ") +
                 QStringLiteral("C/CR/P/PR/E/ER/F/B (DXS) N (AZ) (IO) TK") + QStringLiteral(" are accepted"));
      badFlags = true;
    }
  }
  // Such a value would come out differently when made again, so the second step must not replace
  // the one from the first.
  const bool randomLabel = shuffle || tries != 0;

  QString value;
  if (badFlags) {
    // The label is stored with an empty value.
  } else if (mode.isEmpty() || generator) {
    value = input;
    // The quotes come off so that repeating works on the bare text, and are put back once around
    // the whole result.
    const bool quoted = IsQuoted(value);
    if (quoted) value = StripQuotes(value);
    value = engine_.ExpandFunctions(deck_.OwnLine(), value);
    if (step_ == 0 || variants) {
      // The first step's failures are forgotten (the second reports them
      // again), but the frame functions run only there.
      const bool validBefore = engine_.Valid();
      // Set to true so that a failure of this one call can be told apart; the earlier state is
      // combined with it afterwards.
      engine_.SetValid(true);
      value = engine_.FrameFunctions(deck_, name, value);
      if (!engine_.Valid() && validation_) validation_->FrameFunctionFailed = true;
      engine_.SetValid(validBefore && engine_.Valid());
    }
    // A negative count keeps that many items from the start: -2 turns "A|B|C" into "A|B".
    if (count < 0) {
      const QStringList items = SplitSequence(value).ToQStringList();
      value = items.mid(0, -qsizetype(count)).join(u'|');
    } else if (value.contains(u'|')) {
      value = RepeatValue(value, count, QStringLiteral("|"));
    } else {
      value = RepeatValue(value, count, QString());
    }
    if (quoted) value = kQuote + value + kQuote;
  } else {
    QString source = engine_.ExpandFunctions(deck_.OwnLine(), input);
    bool quoted = false;
    if (IsMarkerQuoted(source)) {
      source = StripQuotesInsideMarkers(source);
      quoted = true;
    } else if (IsQuoted(source)) {
      source = StripQuotes(source);
      quoted = true;
    }
    // Both separators are accepted between the items, so one of them is turned into the other
    // before splitting.
    source.replace(u'|', u',');
    TStringListD itemList;
    itemList.SetCommaText(source);
    const QStringList items = itemList.ToQStringList();
    const int n = int(items.size());

    // Kept candidates and their patterns are stored only when a rotation or pattern test needs
    // them. Both lists are sorted for the searches with Find.
    TStringList kept, patterns;
    kept.SetSorted(true);
    kept.SetDuplicates(TDuplicates::Accept);
    patterns.SetSorted(true);
    patterns.SetDuplicates(TDuplicates::Accept);
    qint64 tried = 0, keptCount = 0;
    bool runaway = false;
    // The E modes run through the same selections as P and PR, and drop those with an item still
    // in its own place.
    const bool derangement = mode.startsWith(u'E');

    // Every requested test; the kept candidate joins the value.
    auto consider = [&](const QString& candidate, const QStringList& selected) {
      bool ok = true;
      if (derangement) ok = AllPositionsDiffer(items, selected);
      // Searches the whole value as text, so a candidate that is part of a longer kept one is
      // dropped as well.
      if (ok && distinct) ok = !value.contains(candidate);
      if (ok && rotationStep > 0) ok = !HasRotationIn(kept, candidate, rotationStep, false);
      if (ok && samePattern) {
        if (rotationStep > 0) {
          ok = !HasRotationIn(patterns, candidate, rotationStep, true);
        } else {
          int index = 0;
          ok = !patterns.Find(CharPatternCode(candidate), index);
        }
      }
      // The two tests are opposites; with both letters given no candidate passes.
      if (ok && mustSurvive) ok = SurvivesPairRemoval(candidate);
      if (ok && mustVanish) ok = !SurvivesPairRemoval(candidate);
      const QString upper = UpperCase(candidate);
      for (int i = 0; ok && i < options.size(); ++i)
        ok = RangeHasNumber(options[i].range, CountSubstring(upper, Trim(options[i].text)));
      if (ok && spot) ok = ChunkOverlapWithin(value, candidate, spotA, spotB);
      if (ok) {
        // Counts the kept candidates instead of looking for an empty value, because the first one
        // kept may itself be empty.
        if (keptCount > 0) value += u'|';
        value += candidate;
        if (rotationStep > 0) kept.Add(candidate);
        if (samePattern) patterns.Add(CharPatternCode(candidate));
        ++keptCount;
      }
      ++tried;
      if (tried % 100000 == 0) {
        engine_.LogPlain(QStringLiteral("Creating label ") + name + QStringLiteral(" (") +
                         FormatThousandsInt(int(std::min<qint64>(keptCount, INT_MAX))) + u'/' +
                         FormatThousandsInt(int(std::min<qint64>(tried, INT_MAX))) + QStringLiteral(")..."));
      }
      // Only sets a mark, which the loops that call this check before their next candidate.
      if (tried >= kMaxCandidates || value.size() > MaxBuiltTextLength) runaway = true;
    };

    if (n > 0 && (mode == QLatin1String("F") || mode == QLatin1String("B"))) {
      // Holds the count between 0 and a share of the text limit, as one candidate is built for
      // each starting item.
      const int width = std::clamp(count, 0, MaxBuiltTextLength / std::max(1, n));
      for (int s = 0; s < n && !runaway; ++s) {
        // "A,B,C" with count 3 gives ABC, BCA, CAB forwards and ABC, CAB, BCA backwards. A count
        // above the number of items wraps around.
        const int first = mode == QLatin1String("F") || s == 0 ? s : n - s;
        QString candidate;
        for (int c = 0; c < width; ++c) candidate += items[(first + c) % n];
        consider(candidate, QStringList());
      }
    } else if (n > 0 && (step_ == 0 || !randomLabel)) {
      static const QHash<QString, int> kKinds = {
          {QStringLiteral("C"), ckCombinations}, {QStringLiteral("CR"), ckCombinationsRepetition},
          {QStringLiteral("P"), ckPermutations}, {QStringLiteral("PR"), ckPermutationsRepetition},
          {QStringLiteral("E"), ckPermutations}, {QStringLiteral("ER"), ckPermutationsRepetition}};
      const int kind = kKinds.value(mode);
      TComboSet& combos = ComboSet();
      // A selection longer than the set can hold is refused: no candidate.
      const bool more = combos.Prepare(count, n, kind);
      // Without tries the whole enumeration runs. With T100K5 it ends after 100 draws or 5 kept
      // candidates, whichever comes first.
      while (more && !runaway && (tries == 0 || tried < tries) && (keep == 0 || keptCount < keep)) {
        const bool next =
            tries != 0 ? combos.RandomSelection(combos.R(), combos.N(), combos.Kind()) : combos.NextSelection();
        if (!next) break;
        QString candidate;
        QStringList selected;
        for (int place = 1; place <= combos.R(); ++place) {
          const int number = combos.Selected(place);
          // Selected numbers start at 1; one outside the items adds an empty item.
          const QString item = number >= 1 && number <= n ? items[number - 1] : QString();
          candidate += item;
          selected << item;
        }
        consider(candidate, selected);
      }
    }
    // The candidates found so far stay in the value, but the script is marked as not valid.
    if (runaway) {
      engine_.LogLine(QStringLiteral("Label too large, its enumeration was stopped: ") + name);
      engine_.SetValid(false);
    }
    if (quoted) value = kQuote + value + kQuote;
  }

  if (!badFlags) {
    // The order matters: a sort after the shuffle undoes it, and "Z" after "A" wins.
    if (shuffle) value = ShuffleSequence(value);
    if (ascending) value = SortSequence(value, false);
    if (descending) value = SortSequence(value, true);
  }

  // A label that names itself would expand without end.
  if (IsSquareBracketed(name) && UpperCase(value).contains(name)) {
    engine_.LogLine(QStringLiteral("Label definition is recursive: ") + name + u'=' + value);
    value = ReplaceText(value, name, QString());
  }

  const int index = deck_.OwnLine().Values().LabelNames.IndexOf(name);
  const bool merge = deck_.Script.LabelMerge;
  // Taken before the value is stored, because the memo at the end is given the version from before
  // this change.
  const quint64 versionBefore = LabelsVersion();
  // When merging, a new label is added only in the second step, so that the definitions of the
  // first step are not joined in twice.
  if (index < 0) {
    if (!merge || step_ == 1) {
      deck_.OwnLine().Values().LabelNames.Add(name);
      deck_.OwnLine().Values().LabelValues.Add(value);
    }
  } else if (step_ == 0) {
    // A name met again while merging is only noted in the first step; its value is left alone.
    if (!merge)
      deck_.OwnLine().Values().LabelValues.Put(index, value);
    else if (IsSquareBracketed(name) && !mergedNames_.contains(name.mid(1, name.size() - 2)))
      mergedNames_ << name.mid(1, name.size() - 2);
  } else if (!randomLabel && !IsFrameFunction(value)) {
    deck_.OwnLine().Values().LabelValues.Put(
        index, merge ? deck_.OwnLine().Values().LabelValues[index] + u'|' + value : value);
  }
  // Searched again because the name may just have been added; while merging in the first step it
  // can still be missing.
  const int stored = index >= 0 ? index : deck_.OwnLine().Values().LabelNames.IndexOf(name);
  if (stored >= 0 && stored < deck_.OwnLine().Values().LabelValues.Count())
    KeepAliasMemo(name, deck_.OwnLine().Values().LabelValues[stored], versionBefore);

  // The two lists run in parallel, so a line and its key have to be added together.
  if (generator) {
    generatedLines_ << name + u'=' + value;
    generatedKeys_ << lineKey;
  }
}
