#include "u_Function_Sequence.h"

#include <QHash>
#include <algorithm>
#include <optional>

#include "u_Function_Convert.h"
#include "u_Function_Range.h"
#include "u_Function_String.h"
#include "u_StrCase.h"

namespace {

const QChar kBar(u'|');
const QChar kSequenceQuote(u'"');
const QChar kSequenceNoBreakSpace(0xA0);
const QChar kSequenceSection(0xA7);

// The sorted keys of the range's cards; nothing for a range of blanks
// alone, which stands for every card. Every card of a deck asks about the
// same few ranges: their keys are made once. A long range asked again as the
// same text object (a line's range kept for its cards) is known by its
// address, without reading or copying it.
std::optional<QStringList> SortedRangeKeys(const QString& range) {
  constexpr qsizetype kByAddressFrom = 256;
  constexpr int kKept = 64;
  struct TKnownRange {
    QString holder;  // keeps the text, so that its address names it alone
    std::optional<QStringList> keys;
  };
  thread_local QHash<const QChar*, TKnownRange> byAddress;
  const bool isLong = range.size() >= kByAddressFrom;
  if (isLong) {
    const auto known = byAddress.constFind(range.constData());
    if (known != byAddress.constEnd() && known->holder.size() == range.size()) return known->keys;
  }
  QString r = range;
  r.remove(u' ');
  std::optional<QStringList> keys;
  if (!r.isEmpty()) {
    thread_local QHash<QString, QStringList> sortedKeys;
    auto hit = sortedKeys.find(r);
    if (hit == sortedKeys.end()) {
      QString expanded = r;
      const qsizetype dollar = expanded.indexOf(u'$');
      if (dollar >= 0) expanded = PermuteRange(expanded.left(dollar), expanded.mid(dollar + 1));
      QStringList sorted = ExpandRangeItems(expanded, false, TUnreadableSpan::CountAsOne);
      for (QString& k : sorted) k = PadKey8(Trim(k));
      std::stable_sort(sorted.begin(), sorted.end(),
                       [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
      if (sortedKeys.size() >= kKept) sortedKeys.clear();
      hit = sortedKeys.insert(r, sorted);
    }
    keys = hit.value();
  }
  if (isLong) {
    if (byAddress.size() >= kKept) byAddress.clear();
    byAddress.insert(range.constData(), {range, keys});
  }
  return keys;
}

// The card's place in the cycle of items: the card number itself, or its
// position among the range's sorted cards (0 when it is not one of them).
int SequencePosition(const QString& range, int card, bool byCardNumber) {
  if (byCardNumber) return card;
  const std::optional<QStringList> sorted = SortedRangeKeys(range);
  if (!sorted) return card;
  // A card's place is found by halving.
  const QStringList& keys = *sorted;
  const QString key = CardKey(card);
  const auto at = std::lower_bound(keys.begin(), keys.end(), key,
                                   [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
  if (at == keys.end() || CompareText(*at, key) != 0) return 0;
  return int(at - keys.begin()) + 1;
}

// One flat sequence (no groups left).
QString PickFlat(const QString& range, const QString& sequence, int card, bool byCardNumber) {
  if (sequence.isEmpty()) return QString();
  const int p = SequencePosition(range, card, byCardNumber);
  if (p <= 0) return QString();
  const TStringListD items = SplitSequence(sequence);
  const int n = items.Count();
  if (n == 0) return QString();
  const int k = p % n;
  return items[k == 0 ? n - 1 : k - 1];
}

bool StartsAt(const QString& text, qsizetype i, const QString& marker) {
  return !marker.isEmpty() && QStringView(text).mid(i).startsWith(marker);
}

}  // namespace

int CountSequenceItems(const QString& text) {
  return int(text.count(kBar)) + 1;
}

int CountGroupedSequenceItems(const QString& text) {
  int outer = 1, group = 0, largestGroup = 0;
  bool inGroup = false;
  for (QChar c : text) {
    if (c == GroupStartChar) {
      inGroup = true;
      group = 1;
    } else if (c == GroupEndChar) {
      inGroup = false;
      largestGroup = std::max(largestGroup, group);
    } else if (c == kBar) {
      ++(inGroup ? group : outer);
    }
  }
  return std::max(outer, largestGroup);
}

namespace {

// Linked values reach every card as the same long "|" sequence, and each
// card takes one item of it: the long sequences are split once and kept,
// so that the work of a card does not grow with the deck. A few hundred
// sequences of a few megabytes at most; the oldest go first.
class TSplitCache {
 public:
  static constexpr qsizetype kFromLength = 256;
  static constexpr qsizetype kMaxChars = qsizetype(32) * 1024 * 1024;
  static constexpr int kMaxEntries = 256;

  const TStringListD* Find(const QString& text) const {
    const auto hit = entries_.constFind(text);
    return hit == entries_.constEnd() ? nullptr : &hit.value();
  }
  void Keep(const QString& text, const TStringListD& items) {
    if (text.size() > kMaxChars / 4) return;
    while (!order_.isEmpty() && (chars_ + text.size() > kMaxChars || order_.size() >= kMaxEntries)) {
      chars_ -= order_.first().size();
      entries_.remove(order_.takeFirst());
    }
    entries_.insert(text, items);
    order_.append(text);
    chars_ += text.size();
  }

 private:
  QHash<QString, TStringListD> entries_;
  QList<QString> order_;
  qsizetype chars_ = 0;
};

TStringListD SplitSequenceUncached(const QString& text);

}  // namespace

TStringListD SplitSequence(const QString& text) {
  if (text.size() < TSplitCache::kFromLength || !text.contains(kBar)) return SplitSequenceUncached(text);
  thread_local TSplitCache cache;
  if (const TStringListD* items = cache.Find(text)) return *items;
  const TStringListD items = SplitSequenceUncached(text);
  cache.Keep(text, items);
  return items;
}

namespace {

TStringListD SplitSequenceUncached(const QString& text) {
  TStringListD list(kBar);
  if (!text.contains(kBar)) {
    list.Add(text);
    return list;
  }
  // The reader drops blanks at the start of items; no-break spaces survive.
  QString s = text;
  s.replace(u' ', kSequenceNoBreakSpace);
  if (!s.contains(QStringLiteral("\"|\"")) && s.size() > 1) {
    if (s.startsWith(kSequenceQuote)) s.remove(0, 1);
    if (s.endsWith(kSequenceQuote)) s.chop(1);
  }
  list.SetDelimitedText(s);
  for (int i = 0; i < list.Count(); ++i) {
    QString item = list[i];
    item.replace(kSequenceNoBreakSpace, u' ');
    list.Put(i, item);
  }
  return list;
}

}  // namespace

namespace {

// The parameter reader drops a group's opening marker at the start of an item
// and its closing marker at the end, so a parameter that holds two linked
// values ("[Kind] - [Power]") reaches the pick with its outer markers gone.
// Put back the markers the remaining ones show missing, so each group still
// picks its own item.
QString RebalanceGroupMarkers(const QString& text) {
  int depth = 0;
  int lowest = 0;
  for (const QChar c : text) {
    if (c == GroupStartChar) {
      ++depth;
    } else if (c == GroupEndChar) {
      --depth;
      lowest = std::min(lowest, depth);
    }
  }
  if (lowest == 0 && depth == 0) return text;
  return QString(-lowest, GroupStartChar) + text + QString(depth - lowest, GroupEndChar);
}

}  // namespace

namespace {

// A long sequence that every card picks from (a linked value, the same text
// on every card) is taken apart once: a flat list of items, or one group of
// items between texts without "|". Other shapes are picked the long way.
struct TPreparedSequence {
  QString holder;  // keeps the text, so that its address names it alone
  enum { kFlat, kOneGroup, kOther } kind = kOther;
  QString prefix, suffix;
  TStringListD items;
  bool empty = false;  // the flat text, or the group's content, is empty
};

const TPreparedSequence* PreparedSequence(const QString& sequence) {
  constexpr qsizetype kFromLength = 256;
  constexpr int kKept = 64;
  if (sequence.size() < kFromLength) return nullptr;
  thread_local QHash<const QChar*, TPreparedSequence> kept;
  const auto hit = kept.constFind(sequence.constData());
  if (hit != kept.constEnd() && hit->holder.size() == sequence.size()) return &hit.value();
  if (kept.size() >= kKept) kept.clear();
  TPreparedSequence p;
  p.holder = sequence;
  const QString s = RebalanceGroupMarkers(sequence);
  const QString open(GroupStartChar), close(GroupEndChar);
  const TPairPos pair = FindInnermostPair(s, open, close);
  auto plain = [](const QString& t) {
    return !t.contains(kBar) && !t.contains(GroupStartChar) && !t.contains(GroupEndChar);
  };
  if (!pair.Found()) {
    p.kind = TPreparedSequence::kFlat;
    p.empty = s.isEmpty();
    p.items = SplitSequence(s);
  } else {
    p.prefix = s.left(pair.start - 1);
    p.suffix = s.mid(pair.end);
    const QString inner = Trim(s.mid(pair.start, pair.end - pair.start - 1));
    if (plain(p.prefix) && plain(p.suffix)) {
      p.kind = TPreparedSequence::kOneGroup;
      p.empty = inner.isEmpty();
      p.items = SplitSequence(inner);
    }
  }
  return &kept.insert(sequence.constData(), p).value();
}

// Item p (from 1, cycling) of the items; nothing for p 0 or below.
QString CycledItem(const TStringListD& items, int p) {
  const int n = items.Count();
  if (p <= 0 || n == 0) return QString();
  const int k = p % n;
  return items[k == 0 ? n - 1 : k - 1];
}

}  // namespace

QString PickSequenceItem(const QString& range, const QString& sequence, int card, bool byCardNumber) {
  if (!sequence.contains(kBar)) return sequence;
  if (const TPreparedSequence* prepared = PreparedSequence(sequence)) {
    if (prepared->kind == TPreparedSequence::kFlat) {
      return prepared->empty ? QString() : CycledItem(prepared->items, SequencePosition(range, card, byCardNumber));
    }
    if (prepared->kind == TPreparedSequence::kOneGroup) {
      const int p = SequencePosition(range, card, byCardNumber);
      if (p <= 0) return QString();
      return prepared->prefix + (prepared->empty ? QString() : CycledItem(prepared->items, p)) + prepared->suffix;
    }
  }
  QString s = RebalanceGroupMarkers(sequence);
  const QString open(GroupStartChar), close(GroupEndChar);
  // Each round removes one pair of markers (the innermost group holds none),
  // so the loop ends.
  for (TPairPos pair = FindInnermostPair(s, open, close); pair.Found(); pair = FindInnermostPair(s, open, close)) {
    const QString inner = Trim(s.mid(pair.start, pair.end - pair.start - 1));
    s.replace(pair.start - 1, pair.end - pair.start + 1, PickFlat(range, inner, card, byCardNumber));
  }
  return PickFlat(range, s, card, byCardNumber);
}

QString BuildNumberedSequence(const QString& text, int count) {
  if (text.isEmpty() || count <= 0) return QString();
  // The count comes from linked data; a deck cannot address more cards than
  // a range can hold, so neither can a numbered sequence.
  count = std::min(count, MaxRangeCards);
  const TStringListD items = SplitSequence(text);
  const QString section(kSequenceSection);
  const QString entity = QStringLiteral("&#xA7\\59\\");
  const QString total = QString::number(count);
  QStringList out;
  for (int i = 1; i <= count; ++i) {
    QString item = items[(i - 1) % items.Count()];
    const QString fraction = (i == 1 && count == 1) ? QString() : QString::number(i) + u'/' + total;
    item.replace(section.repeated(3), fraction).replace(entity.repeated(3), fraction);
    item.replace(section.repeated(2), total).replace(entity.repeated(2), total);
    item.replace(section, QString::number(i)).replace(entity, QString::number(i));
    out << item;
  }
  return out.join(kBar);
}

QString BraceSequenceItems(const QString& text) {
  const TStringListD items = SplitSequence(text);
  QStringList out;
  for (int i = 0; i < items.Count(); ++i) out << u'{' + items[i] + u'}';
  return out.join(kBar);
}

QString StripGroupMarkers(const QString& text) {
  QString s = text;
  s.remove(GroupStartChar);
  s.remove(GroupEndChar);
  return s;
}

QString SpreadGroupedSequence(const QString& text) {
  if (!text.contains(GroupStartChar)) return StripGroupMarkers(text);
  // The texts around the groups (one more than there are groups) and the
  // items of each group.
  QStringList around;
  QList<TStringListD> groups;
  qsizetype from = 0;
  bool inGroup = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != GroupStartChar && c != GroupEndChar) continue;
    if ((c == GroupStartChar) == inGroup) return StripGroupMarkers(text);
    const QString part = text.mid(from, i - from);
    if (inGroup)
      groups << SplitSequence(Trim(part));
    else
      around << part;
    inGroup = !inGroup;
    from = i + 1;
  }
  if (inGroup) return StripGroupMarkers(text);
  around << text.mid(from);
  const QString outside = around.join(QString());
  if (outside.contains(kBar) || outside.contains(u',') || (groups.size() == 1 && Trim(outside).isEmpty()))
    return StripGroupMarkers(text);
  int count = 0;
  for (const TStringListD& g : groups) count = std::max(count, g.Count());
  // Every card costs a step per group: bounded like the text it makes.
  if (qint64(count) * groups.size() > MaxBuiltTextLength) return StripGroupMarkers(text);
  QString out;
  for (int card = 0; card < count; ++card) {
    if (card > 0) out += kBar;
    for (int g = 0; g < groups.size(); ++g) out += around[g] + groups[g][card % groups[g].Count()];
    out += around.last();
    if (out.size() > MaxBuiltTextLength) return StripGroupMarkers(text);
  }
  return out;
}

QString TrimGroupMarkers(const QString& text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text[b] == GroupStartChar) ++b;
  while (e > b && text[e - 1] == GroupEndChar) --e;
  return text.mid(b, e - b);
}

TPairPos FindInnermostPair(const QString& text, const QString& open, const QString& close) {
  TPairPos pos;
  if (open.isEmpty() || close.isEmpty()) {
    // An empty marker is never found: no pair.
    return pos;
  }
  // The first characters are compared before the whole markers: the scan
  // runs over long linked sequences on every card.
  const QChar o = open[0], c = close[0];
  const QChar* data = text.constData();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = data[i];
    if (ch != o && ch != c) continue;
    // Once an opening marker is seen, the first closing marker ends the
    // search, even where an opening marker starts at the same place.
    if (pos.start > 0 && ch == c && StartsAt(text, i, close)) {
      pos.end = int(i + 1);
      break;
    }
    if (ch == o && StartsAt(text, i, open)) pos.start = int(i + 1);
  }
  return pos;
}

TPairPos FindInnermostPairOutsideQuotes(const QString& text, QChar open, QChar close, QChar quoteOpen,
                                        QChar quoteClose) {
  TPairPos pos;
  bool inQuotes = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (inQuotes) {
      if (c == quoteClose) inQuotes = false;
      continue;
    }
    if (pos.start > 0 && c == close) {
      pos.end = int(i + 1);
      break;
    }
    if (c == open) pos.start = int(i + 1);
    if (c == quoteOpen) inQuotes = true;
  }
  return pos;
}

int FindCharOutsideQuotes(QChar c, const QString& text, QChar quote, int start) {
  bool inQuotes = false;
  for (qsizetype i = std::max(start, 1) - 1; i < text.size(); ++i) {
    if (!inQuotes && text[i] == c) return int(i + 1);
    if (text[i] == quote) inQuotes = !inQuotes;
  }
  return 0;
}

QString BracketsToGuillemets(const QString& text) {
  QString s = text;
  return s.replace(u'[', QChar(0xAB)).replace(u']', QChar(0xBB));
}

QString GuillemetsToBrackets(const QString& text) {
  QString s = text;
  return s.replace(QChar(0xAB), u'[').replace(QChar(0xBB), u']');
}
