// The deck's side of card ranges and "|" sequences: the RANGE offset, the
// BASERANGE pairing, the highest card a range names, front and back pairs of
// DUPLEX and FOLD, label sequences and FOR loops.
#include "deck/u_TDeck.h"

#include "foundation/u_Float.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_StrCase.h"

QString TLineContext::ApplyRangeOffset(const QString& range) const {
  ++deck_.lineRangeReadings_;
  const QString text = ApplyLabels(range, Values().Counters);
  if (Ranges().RangeOffset == 0) return text;
  QStringList shifted;
  const TStringList cards = ExpandRange(text, false);
  for (int i = 0; i < cards.Count(); ++i) {
    int n = 0;
    // "-1" names no card (what LABELRANGE gives when nothing matches): it
    // stays no card rather than becoming a card of the shift.
    if (cards[i] == QLatin1String("-1"))
      shifted.append(cards[i]);
    else if (TryStrToInt(cards[i], n))
      shifted.append(QString::number(qint64(n) + Ranges().RangeOffset));
  }
  return shifted.join(QLatin1Char(','));
}

TLineContext::TLineRange TLineContext::ReadLineRange(int lineIndex, const QString& range, TRangePart part) const {
  // Only a range that reads the same on every card is kept, so a text equal
  // to the kept one is not searched for what could vary: a card does not pay
  // for the length of a long range. The line's split is shared by its cards,
  // so the text is most often the very same string and the comparison ends
  // at once.
  const std::pair<int, int> key(lineIndex, int(part));
  const auto kept = deck_.lineRanges_.constFind(key);
  if (kept != deck_.lineRanges_.cend() && kept->Offset == Ranges().RangeOffset && kept->Given == range)
    return kept->Range;
  TLineRange read;
  read.Text = ApplyRangeOffset(range);
  bool fixed = !SubstitutionVaries(range);
  if (part == TRangePart::LabelsAgain) {
    fixed = fixed && !SubstitutionVaries(read.Text);
    read.Text = ApplyLabels(read.Text, Values().Counters);
  }
  read.Cards = std::make_shared<const TCardRange>(read.Text);
  if (fixed) deck_.lineRanges_.insert(key, {range, Ranges().RangeOffset, read});
  return read;
}

bool TLineContext::LineRangeHolds(int lineIndex, const QString& range, int card, int highestCard,
                                  TRangePart part) const {
  return ReadLineRange(lineIndex, range, part).Cards->Contains(card, highestCard);
}

int TLineContext::HighestCard(const QString& range) const {
  QString text = ApplyLabels(range, GlobalCounters());
  const int dollar = text.indexOf(QLatin1Char('$'));
  if (dollar >= 0)
    text = PermuteRange(text.left(dollar), text.mid(dollar + 1));
  else
    text.replace(QLatin1Char('-'), QLatin1Char(','));
  int highest = 0;
  TStringList items;
  items.SetCommaText(text);
  for (int i = 0; i < items.Count(); ++i) {
    const QString& item = items[i];
    int count = 0;
    const int hash = item.indexOf(QLatin1Char('#'));
    int first = 0, n = 0;
    if (hash >= 0 && TryStrToInt(item.left(hash), first) && TryStrToInt(item.mid(hash + 1), n))
      count = int(std::clamp<qint64>(qint64(first) + n - 1, INT_MIN, INT_MAX));
    else if (!TryStrToInt(item, count))
      count = 0;
    highest = std::max(highest, count);
  }
  return highest;
}

void TLineContext::PairRanges(const QString& fronts, const QString& backs, const QString& counts, QString& frontList,
                              QString& backList) const {
  const QStringList frontItems = fronts.split(QLatin1Char('|'));
  const QStringList backItems = backs.split(QLatin1Char('|'));
  const QStringList countItems = counts.split(QLatin1Char('|'));
  TStringList outFront, outBack;
  for (int i = 0; i < frontItems.size(); ++i) {
    const TStringList f = ExpandRange(ApplyRangeOffset(frontItems[i]), false);
    const TStringList b = ExpandRange(ApplyRangeOffset(backItems[i % backItems.size()]), false);
    const int n = StrToIntDef(countItems[i % countItems.size()], 1);
    // A side without any card has nothing to pair with.
    if (f.IsEmpty() || b.IsEmpty()) continue;
    if (b.Count() < f.Count()) {
      for (int k = 0; k < f.Count(); ++k)
        for (int r = 0; r < n; ++r) {
          outFront.Add(f[k]);
          outBack.Add(b[k % b.Count()]);
        }
    } else {
      for (int k = 0; k < b.Count(); ++k)
        for (int r = 0; r < n; ++r) {
          outFront.Add(f[k % f.Count()]);
          outBack.Add(b[k]);
        }
    }
  }
  frontList = JoinWithCommas(outFront);
  backList = JoinWithCommas(outBack);
}

bool TLineContext::SequenceByDeck(int lineIndex) const {
  if (Ranges().BaseRange == 1) return true;
  if (Ranges().BaseRange == 2) return false;
  return deck_.LineUsesLabelRange(lineIndex);
}

bool TDeck::LineUsesLabelRange(int lineIndex) const {
  if (lineIndex < 0 || lineIndex >= Lines.Count()) return false;
  return Lines[lineIndex].contains(QLatin1String("LABELRANGE("));
}

void TLineContext::AppendLabelItem(const QString& name, const QString& item) const {
  const int i = Values().LabelNames.IndexOf(name);
  if (i < 0) {
    Values().LabelNames.Add(name);
    Values().LabelValues.Add(item);
  } else {
    Values().LabelValues.Put(i, Values().LabelValues[i] + QLatin1Char('|') + item);
  }
}

void TLineContext::SetLabelValue(const QString& name, const QString& value) const {
  const QString key = UpperCase(EnsureBrackets(name));
  const int i = Values().LabelNames.IndexOf(key);
  if (i >= 0) {
    Values().LabelValues.Put(i, value);
  } else {
    Values().LabelNames.Add(key);
    Values().LabelValues.Add(value);
  }
}

bool TLineContext::HasLabel(const QString& name) const {
  return Values().LabelNames.IndexOf(name) >= 0;
}

QString TLineContext::GetLabelValue(const QString& name) const {
  const int i = Values().LabelNames.IndexOf(name);
  return i >= 0 && i < Values().LabelValues.Count() ? Values().LabelValues[i] : QString();
}

bool TDeck::InRenderRange(int card) const {
  return Script.RenderRange.isEmpty() || IsCardInRange(Script.RenderRange, card, Script.DeckSize);
}

