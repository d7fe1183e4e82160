#include "u_TStringListD.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <unordered_map>

#include "u_DelimitedReader.h"
#include "u_StrCase.h"

// ---- TStringList ----------------------------------------------------------

TStringList::TStringList(const QStringList& items) {
  for (const QString& s : items) items_.append({s, nullptr});
}

TStringList::TStringList(const TStringList& other)
    : items_(other.items_), sorted_(other.sorted_), ownsObjects_(false), duplicates_(other.duplicates_) {}

// A copy holds the other list's objects without owning them: they stay the
// other list's to delete, so that no object is deleted twice.
TStringList& TStringList::operator=(const TStringList& other) {
  if (this != &other) {
    Clear();
    Changed();
    items_ = other.items_;
    sorted_ = other.sorted_;
    duplicates_ = other.duplicates_;
    ownsObjects_ = false;
  }
  return *this;
}

TStringList::~TStringList() { Clear(); }

int TStringList::CompareStrings(const QString& a, const QString& b) const { return CompareText(a, b); }

QString TStringList::IndexKey(const QString& s) const {
  return UpperCase(s);
}

bool TStringList::Find(const QString& s, int& index) const {
  bool found = false;
  int lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = CompareStrings(items_[mid].text, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        if (duplicates_ != TDuplicates::Accept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

int TStringList::Add(const QString& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const QString& s, TObject* o) {
  if (!sorted_) {
    items_.append({s, o});
    ++version_;
    // An item at the end keeps the hash: it only counts when its text is new.
    if (indexValid_) {
      const QString key = IndexKey(s);
      if (!index_.contains(key)) index_.insert(key, Count() - 1);
    }
    return Count() - 1;
  }
  Changed();
  int index = 0;
  if (Find(s, index) && duplicates_ != TDuplicates::Accept) {
    // The call hands the object over: a list that owns its objects deletes
    // the one it refuses rather than losing it. Ignore answers with the item
    // already there, Error with -1 so that the refusal shows.
    if (ownsObjects_ && o != items_[index].object) delete o;
    return duplicates_ == TDuplicates::Error ? -1 : index;
  }
  items_.insert(index, {s, o});
  return index;
}

void TStringList::AddStrings(const TStringList& other) {
  for (int i = 0; i < other.Count(); ++i) {
    // The other list's objects stay its own: an item refused here is skipped
    // before AddObject could delete its object.
    int at = 0;
    if (sorted_ && duplicates_ != TDuplicates::Accept && Find(other[i], at)) continue;
    AddObject(other[i], other.Objects(i));
  }
}

void TStringList::Insert(int i, const QString& s, TObject* o) {
  i = qBound(0, i, Count());
  items_.insert(i, {s, o});
  Changed();
}

void TStringList::Delete(int i) {
  if (i < 0 || i >= Count()) return;
  if (ownsObjects_) delete items_[i].object;
  items_.removeAt(i);
  Changed();
}

void TStringList::Clear() {
  if (ownsObjects_) {
    for (Item& it : items_) delete it.object;
  }
  items_.clear();
  Changed();
}

void TStringList::Exchange(int i, int j) {
  if (i < 0 || j < 0 || i >= Count() || j >= Count()) return;
  items_.swapItemsAt(i, j);
  Changed();
}

void TStringList::Move(int from, int to) {
  if (from < 0 || to < 0 || from >= Count() || to >= Count()) return;
  items_.move(from, to);
  Changed();
}

int TStringList::IndexOf(const QString& s) const {
  if (sorted_) {
    int index = 0;
    return Find(s, index) ? index : -1;
  }
  // Short lists, and lists changed between searches, are searched in turn;
  // the second search since a change builds the hash.
  constexpr int kHashFrom = 16;
  if (!indexValid_ && (Count() < kHashFrom || ++linearSearches_ < 2)) {
    for (int i = 0; i < Count(); ++i) {
      if (CompareStrings(items_[i].text, s) == 0) return i;
    }
    return -1;
  }
  if (!indexValid_) {
    index_.clear();
    index_.reserve(Count());
    for (int i = 0; i < Count(); ++i) {
      const QString key = IndexKey(items_[i].text);
      if (!index_.contains(key)) index_.insert(key, i);
    }
    indexValid_ = true;
  }
  return index_.value(IndexKey(s), -1);
}

int TStringList::IndexOfObject(const TObject* o) const {
  for (int i = 0; i < Count(); ++i) {
    if (items_[i].object == o) return i;
  }
  return -1;
}

QString TStringList::Names(int i) const {
  const QString& s = items_[i].text;
  const qsizetype eq = s.indexOf(QLatin1Char('='));
  return eq < 0 ? QString() : s.left(eq);
}

QString TStringList::ValueFromIndex(int i) const {
  const QString& s = items_[i].text;
  const qsizetype eq = s.indexOf(QLatin1Char('='));
  return eq < 0 ? QString() : s.mid(eq + 1);
}

int TStringList::IndexOfName(const QString& name) const {
  for (int i = 0; i < Count(); ++i) {
    const QString& s = items_[i].text;
    const qsizetype eq = s.indexOf(QLatin1Char('='));
    if (eq >= 0 && CompareStrings(s.left(eq), name) == 0) return i;
  }
  return -1;
}

QString TStringList::Values(const QString& name) const {
  const int i = IndexOfName(name);
  return i < 0 ? QString() : ValueFromIndex(i);
}

void TStringList::SetValue(const QString& name, const QString& value) {
  const int i = IndexOfName(name);
  if (value.isEmpty()) {
    if (i >= 0) Delete(i);
  } else if (i < 0) {
    Add(name + QLatin1Char('=') + value);
  } else {
    items_[i].text = name + QLatin1Char('=') + value;
    Changed();
  }
}

void TStringList::SetSorted(bool sorted) {
  if (sorted && !sorted_) {
    sorted_ = true;
    Sort();
  }
  sorted_ = sorted;
}

void TStringList::Sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const Item& a, const Item& b) { return CompareStrings(a.text, b.text) < 0; });
  Changed();
}

QString TStringList::Text(const QString& lineBreak) const {
  QString out;
  for (const Item& it : items_) out += it.text + lineBreak;
  return out;
}

void TStringList::SetText(const QString& text) {
  Clear();
  qsizetype start = 0;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      items_.append({text.mid(start, i - start), nullptr});
      if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < n) items_.append({text.mid(start), nullptr});
  if (sorted_) Sort();
}

QString TStringList::CommaText() const {
  if (Count() == 1 && items_[0].text.isEmpty()) return QStringLiteral("\"\"");
  QStringList parts;
  for (const Item& it : items_) {
    const QString& s = it.text;
    bool quote = false;
    for (QChar c : s) {
      if (c.unicode() <= 32 || c == QLatin1Char('"') || c == QLatin1Char(',')) {
        quote = true;
        break;
      }
    }
    if (quote) {
      QString q = s;
      q.replace(QLatin1Char('"'), QLatin1String("\"\""));
      parts << QLatin1Char('"') + q + QLatin1Char('"');
    } else {
      parts << s;
    }
  }
  return parts.join(QLatin1Char(','));
}

void TStringList::SetCommaText(const QString& text) { SetPlainDelimitedText(text, QLatin1Char(',')); }

void TStringList::SetPlainDelimitedText(const QString& text, QChar delimiter) {
  Clear();
  const qsizetype n = text.size();
  auto isSpace = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; };
  qsizetype p = 0;
  while (p < n && isSpace(text[p])) ++p;
  while (p < n) {
    QString item;
    if (text[p] == QLatin1Char('"')) {
      ++p;
      while (p < n) {
        if (text[p] == QLatin1Char('"')) {
          if (p + 1 < n && text[p + 1] == QLatin1Char('"')) {
            item += QLatin1Char('"');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      const qsizetype b = p;
      while (p < n && text[p].unicode() > 32 && text[p] != delimiter) ++p;
      item = text.mid(b, p - b);
      // A NUL neither ends an item as a blank does nor belongs to one: it is
      // passed over, so that every round reads on.
      if (p == b && p < n && text[p].unicode() == 0) {
        ++p;
        continue;
      }
    }
    items_.append({item, nullptr});
    while (p < n && isSpace(text[p])) ++p;
    if (p < n && text[p] == delimiter) {
      if (p == n - 1) items_.append({QString(), nullptr});
      ++p;
      while (p < n && isSpace(text[p])) ++p;
    }
  }
  if (sorted_) Sort();
}

QStringList TStringList::ToQStringList() const {
  QStringList out;
  out.reserve(Count());
  for (const Item& it : items_) out << it.text;
  return out;
}

// ---- TStringListD ---------------------------------------------------------

bool TStringListD::IsBlank(QChar c) const {
  const char16_t limit = skipBlanks_ ? 32 : 31;
  return c.unicode() <= limit && c != delimiter_;
}

void TStringListD::SetDelimitedText(const QString& text) {
  Clear();
  ReadDelimited(
      text, delimiter_, quoteChar_, [this](QChar c) { return IsBlank(c); }, [](qsizetype, qsizetype to) { return to; },
      [this](const QString& item, qsizetype, qsizetype) { Add(item); });
}

QString TStringListD::DelimitedText() const {
  QString out;
  for (int i = 0; i < Count(); ++i) {
    const QString& s = Strings(i);
    if (s.contains(quoteChar_) || s.contains(delimiter_)) {
      out += quoteChar_ + s + quoteChar_;
    } else {
      out += s;
    }
    if (i < Count() - 1) out += delimiter_;
  }
  if (out.isEmpty() && Count() == 1) return QString(2, quoteChar_);
  return out;
}

QString TStringListD::CommaText() const {
  TStringListD* self = const_cast<TStringListD*>(this);
  const QChar old = delimiter_;
  self->delimiter_ = QLatin1Char(',');
  QString s = DelimitedText();
  self->delimiter_ = old;
  return s;
}

void TStringListD::SetCommaText(const QString& text) {
  const QChar old = delimiter_;
  delimiter_ = QLatin1Char(',');
  SetDelimitedText(text);
  delimiter_ = old;
}

// ---- TStringListEx --------------------------------------------------------

int TStringListEx::CompareStrings(const QString& a, const QString& b) const {
  // Ordinal on the code units: upper and lower case differ, a prefix sorts first.
  return QString::compare(a, b, Qt::CaseSensitive);
}

// ---- helpers --------------------------------------------------------------

QStringList SplitDelimited(const QString& text, QChar delimiter) {
  // The parameters of a line that carries linked values are split for every
  // card: long ones are split once and kept (a few, per thread).
  constexpr qsizetype kKeepFrom = 256;
  constexpr int kKept = 64;
  struct TKey {
    QString text;
    QChar delimiter;
    bool operator==(const TKey& other) const { return delimiter == other.delimiter && text == other.text; }
  };
  struct THash {
    size_t operator()(const TKey& k) const { return qHash(k.text) ^ k.delimiter.unicode(); }
  };
  thread_local std::unordered_map<TKey, QStringList, THash> kept;
  // The same text object again (a line's parameters on the next card) is
  // known by its address, without reading it; the entry keeps the text, so
  // that no other text can come to that address.
  thread_local QHash<const QChar*, std::pair<TKey, QStringList>> byAddress;
  const bool keep = text.size() >= kKeepFrom;
  if (keep) {
    const auto known = byAddress.constFind(text.constData());
    if (known != byAddress.constEnd() && known->first.delimiter == delimiter && known->first.text.size() == text.size())
      return known->second;
    if (byAddress.size() >= kKept) byAddress.clear();
    const auto hit = kept.find(TKey{text, delimiter});
    if (hit != kept.end()) {
      byAddress.insert(text.constData(), {TKey{text, delimiter}, hit->second});
      return hit->second;
    }
  }
  TStringListD list(delimiter);
  list.SetDelimitedText(text);
  QStringList items = list.ToQStringList();
  if (keep) {
    // A long item that an earlier text gave too (a line's range written back
    // with other picks on every card) is that text's very item, so that a
    // reader who kept it knows it by its address instead of comparing it.
    thread_local QSet<QString> longItems;
    for (QString& item : items) {
      if (item.size() < kKeepFrom) continue;
      if (longItems.size() >= kKept) longItems.clear();
      item = *longItems.insert(item);
    }
    if (kept.size() >= kKept) kept.clear();
    kept.emplace(TKey{text, delimiter}, items);
    byAddress.insert(text.constData(), {TKey{text, delimiter}, items});
  }
  return items;
}

QString JoinDelimited(const QStringList& items, QChar delimiter) {
  TStringListD list(delimiter);
  for (const QString& s : items) list.Add(s);
  return list.DelimitedText();
}
