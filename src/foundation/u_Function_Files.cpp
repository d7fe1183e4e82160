/*
 * Classifies file names by extension, picks fields out of delimited text, reshapes tab-separated
 * lines, and tests lists for matching counts or stepped runs of numbers. The functions keep no
 * state between calls: results come back as return values or through the lists passed by
 * reference, several of which are changed in place. The field pickers split both the text and the
 * list of picks and join what they find with "|". The run and count tests at the end build on
 * small sorting, padding and range helpers, whose order of use matters because numbers are sorted
 * as text.
 */
#include "u_Function_Files.h"

#include <QSet>
#include <algorithm>

#include "u_Float.h"
#include "u_Function_Convert.h"
#include "u_Function_Range.h"
#include "u_Function_Sequence.h"
#include "u_Function_String.h"
#include "u_Paths.h"
#include "u_StrCase.h"
#include "u_ValueClasses.h"

namespace {

// The extension is lower-cased before the comparison, so entries in exts must be lower case and
// carry their dot.
bool ExtIn(const QString& fileName, std::initializer_list<const char*> exts) {
  const QString ext = LowerFileExt(fileName);
  for (const char* e : exts) {
    if (ext == QLatin1String(e)) return true;
  }
  return false;
}

TStringListD Split(const QString& text, QChar delimiter) {
  TStringListD list(delimiter);
  list.SetDelimitedText(text);
  return list;
}

// Index i (1-based, any whole number) wrapped onto a list of n items.
int Wrap(int i, int n) { return int(((qint64(i) - 1) % n + n) % n); }

// An item with no object, or with an object of another type, counts as 0, because the cast then
// gives null.
int CountOf(const TStringList& list, int i) {
  const auto* count = dynamic_cast<const TObjInt*>(list.Objects(i));
  return count ? count->Value() : 0;
}

}  // namespace

QString LowerFileExt(const QString& fileName) { return LowerCase(ExtractFileExt(fileName)); }
bool IsTextDataFile(const QString& f) { return ExtIn(f, {".txt", ".csv"}); }
bool IsSpreadsheetFile(const QString& f) { return ExtIn(f, {".xls", ".xlsx", ".xlsm", ".ods"}); }
// Splits at the last "#", and only when the part before it ends in ".svg" in lower case: "a.svg#b"
// gives file "a.svg" and element "b". Otherwise file receives the whole name and elementId is
// cleared. "a.svg#" still returns true with an empty element, which IsValidSvgElementId rejects.
bool SplitSvgElementRef(const QString& name, QString& file, QString& elementId) {
  const qsizetype hash = name.lastIndexOf(QLatin1Char('#'));
  if (hash < 0 || !name.left(hash).endsWith(QLatin1String(".svg"))) {
    file = name;
    elementId.clear();
    return false;
  }
  file = name.left(hash);
  elementId = name.mid(hash + 1);
  return true;
}

bool IsValidSvgElementId(const QString& elementId) {
  if (elementId.isEmpty()) return false;
  for (const QChar c : elementId)
    if (c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('#')) return false;
  return true;
}

bool IsExcelFile(const QString& f) { return ExtIn(f, {".xls", ".xlsx", ".xlsm"}); }
bool IsXlsxFile(const QString& f) { return ExtIn(f, {".xlsx", ".xlsm"}); }
bool IsOdsFile(const QString& f) { return ExtIn(f, {".ods"}); }
bool IsConnFile(const QString& f) { return ExtIn(f, {".conn"}); }

bool IsImageFileName(const QString& fileName, bool withTiff) {
  // A name with a wildcard is a search pattern rather than one image, even if it ends in ".png".
  if (fileName.contains(QLatin1Char('*')) || fileName.contains(QLatin1Char('?'))) return false;
  return ExtIn(fileName, {".bmp", ".png", ".gif", ".jpg", ".jpeg"}) || (withTiff && ExtIn(fileName, {".tiff", ".tif"}));
}

bool IsWebAddress(const QString& text) {
  const QString lower = LowerCase(text);
  return lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"));
}

QString OnlineSheetExportUrl(const QString& key) {
  return QStringLiteral("https://docs.google.com/feeds/download/spreadsheets/Export?key=") + key;
}

TStringListD SplitBangList(const QString& text) { return Split(text, QLatin1Char('!')); }

// Gives the union of both ranges in ascending order without duplicates, or an empty text when no
// number remains. Each run is written as first-last, even a run of one: "1-3" and "5" give
// "1-3,5-5".
QString MergeRanges(const QString& a, const QString& b) {
  QList<int> numbers;
  QSet<int> seen;
  for (const QString& range : {a, b}) {
    const TStringList cards = ExpandRange(range, true);
    for (int i = 0; i < cards.Count(); ++i) {
      int v = 0;
      // "-1" (no card) and other negative numbers name no card.
      if (TryStrToInt(cards[i], v) && v >= 0 && !seen.contains(v)) {
        seen.insert(v);
        numbers.append(v);
      }
    }
  }
  if (numbers.isEmpty()) return QString();
  std::sort(numbers.begin(), numbers.end());
  QString result = QString::number(numbers.first());
  for (int i = 1; i < numbers.size(); ++i) {
    // A gap closes the run at the previous number and opens a new one; the last run is closed
    // after the loop.
    if (numbers[i] != numbers[i - 1] + 1)
      result += QLatin1Char('-') + QString::number(numbers[i - 1]) + QLatin1Char(',') + QString::number(numbers[i]);
  }
  return result + QLatin1Char('-') + QString::number(numbers.last());
}

// index counts from 0 here, and -1 asks for all items joined with "|". An empty text gives an
// empty result, not def.
QString TokenAt(const QString& text, const QString& def, int index, QChar delimiter) {
  if (text.isEmpty()) return QString();
  const TStringListD items = Split(text, delimiter);
  if (index == -1) return items.ToQStringList().join(QLatin1Char('|'));
  return (index >= 0 && index < items.Count()) ? items[index] : def;
}

// Unlike in TokenAt, the picks count from 1 and wrap round: with three items, 4 picks the first
// and 0 the last. A pick that is not a whole number leaves an empty place, so the result keeps one
// place per pick.
QString TokensAt(const QString& text, const QString& indexes, QChar delimiter) {
  const TStringListD items = Split(text, delimiter);
  const TStringListD picks = SplitSequence(indexes);
  QStringList out;
  for (int k = 0; k < picks.Count(); ++k) {
    int i = 0;
    out.append((items.Count() > 0 && TryStrToInt(picks[k], i)) ? items[Wrap(i, items.Count())] : QString());
  }
  return out.join(QLatin1Char('|'));
}

QString TokenAtEach(const QString& sequence, const QString& def, int index, QChar delimiter) {
  const TStringListD values = SplitSequence(sequence);
  QStringList out;
  for (int k = 0; k < values.Count(); ++k) {
    const TStringListD items = Split(values[k], delimiter);
    out.append((index >= 0 && index < items.Count()) ? items[index] : def);
  }
  return QuoteIfNeeded(out.join(QLatin1Char('|')));
}

QString TokensAtEach(const QString& sequence, const QString& indexes, QChar delimiter) {
  const TStringListD values = SplitSequence(sequence);
  const TStringListD picks = SplitSequence(indexes);
  QStringList out;
  for (int k = 0; k < values.Count(); ++k) {
    const TStringListD items = Split(values[k], delimiter);
    int i = 0;
    // The picks are reused in turn when there are fewer of them than values: picks 1 and 2 over
    // three values act as 1, 2, 1. The count must be tested first, since the remainder by zero is
    // undefined.
    const bool ok = picks.Count() > 0 && items.Count() > 0 && TryStrToInt(picks[k % picks.Count()], i);
    out.append(ok ? items[Wrap(i, items.Count())] : QString());
  }
  return QuoteIfNeeded(out.join(QLatin1Char('|')));
}

QString ColumnSequence(const QStringList& lines, int column, int limit, QChar delimiter) {
  QString result;
  for (int i = 1; i < lines.size(); ++i) {
    if (limit != -1 && i >= limit) break;
    TStringList items;
    items.SetPlainDelimitedText(lines[i], delimiter);
    if (column < 0 || column >= items.Count()) continue;
    if (i != 1) result += QLatin1Char('|');
    result += items[column];
  }
  return result;
}

// Rebuilds rows whose fields were spread over several lines. All body fields are run together and
// cut again into rows as wide as the header: under a three-column header, with minFields 0, a line
// of two fields and a line of one become a single row.
void ReflowTabRows(QStringList& lines, int minFields) {
  if (lines.size() < 2) return;
  const QChar tab = QLatin1Char('\t');
  const QString header = lines.first();
  QStringList body;
  for (int i = 1; i < lines.size(); ++i) {
    QString line = lines[i];
    while (line.endsWith(tab)) line.chop(1);
    const int fields = int(line.count(tab)) + 1;
    // Padding restores empty fields at the end of a line that the stripping of tabs removed;
    // without it the next line's fields would move up into their columns. A minFields of 0 turns
    // this off.
    if (minFields != 0 && fields < minFields) line += QString(minFields - fields, tab);
    body.append(line);
  }
  lines.clear();
  lines.append(header);
  // At least 1, because a group is never empty when its size is compared: with 0 no row would ever
  // be closed.
  const int n = std::max(1, Split(header, tab).Count());
  const TStringListD fields = Split(body.join(tab), tab);
  QStringList group;
  for (int i = 0; i < fields.Count(); ++i) {
    group.append(fields[i]);
    if (group.size() == n) {
      lines.append(group.join(tab));
      group.clear();
    }
  }
  // Fields left over at the end form a last, shorter row.
  if (!group.isEmpty()) lines.append(group.join(tab));
}

// Removes lines from the end while they are empty or consist of filler alone, and returns how many
// lines remain. Such lines further up stay.
int DeleteTrailingFillerLines(QStringList& lines, QChar filler) {
  while (!lines.isEmpty()) {
    const QString& last = lines.last();
    if (!last.isEmpty() && last.count(filler) != last.size()) break;
    lines.removeLast();
  }
  return int(lines.size());
}

// Keeps the characters of text that stand at a "1" in every mask that applies. Masks and
// conditions are paired by position, and a surplus in either list is ignored. When no mask applies
// the text comes back unchanged.
QString ApplyCharMasks(const QString& text, int number, const QStringList& masks, const QStringList& conditions) {
  QString combined;
  bool any = false;
  for (int m = 0; m < masks.size() && m < conditions.size(); ++m) {
    int v = 0;
    // number counts from 0 and conditions from 1, so number 0 matches condition "1"; condition "0"
    // always applies. The 64-bit sum keeps the largest int from overflowing.
    const bool applies = conditions[m] == QLatin1String("0") ||
                         (TryStrToInt(conditions[m], v) && qint64(v) == qint64(number) + 1);
    if (!applies) continue;
    if (!any) {
      combined = masks[m];
      any = true;
      continue;
    }
    for (qsizetype i = 0; i < combined.size(); ++i) {
      // The first applying mask sets the length: a shorter later mask clears the positions it
      // lacks, and a longer one is cut off.
      const bool both = combined[i] == QLatin1Char('1') && i < masks[m].size() && masks[m][i] == QLatin1Char('1');
      combined[i] = both ? QLatin1Char('1') : QLatin1Char('0');
    }
  }
  if (!any) return text;
  if (combined.isEmpty()) return QString();
  QString result;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The mask repeats along the text: "10" on "abcd" keeps "ac". The empty-mask return above
    // prevents a remainder by zero.
    if (combined[i % combined.size()] == QLatin1Char('1')) result += text[i];
  }
  return result;
}

// Compares only up to the end of the shorter list, so an empty list gives true.
bool AllPositionsDiffer(const QStringList& a, const QStringList& b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    if (a[i] == b[i]) return false;
  }
  return true;
}

void SortByCountDesc(TStringList& list) {
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < list.Count(); ++i) {
      const int a = CountOf(list, i);
      const int b = CountOf(list, i + 1);
      if (a >= b) continue;
      const QString text = list[i];
      list.Put(i, list[i + 1]);
      list.Put(i + 1, text);
      // The objects are not exchanged: the texts have been swapped, and the two counts are now
      // written into the objects of each place to follow them.
      if (auto* oa = dynamic_cast<TObjInt*>(list.Objects(i))) oa->SetValue(b);
      if (auto* ob = dynamic_cast<TObjInt*>(list.Objects(i + 1))) ob->SetValue(a);
      swapped = true;
    }
  }
}

// True for an empty list, so IsStraight has to reject too few values by its own count of gaps.
bool AllIntegers(const QStringList& list) {
  int v = 0;
  return std::all_of(list.begin(), list.end(), [&v](const QString& s) { return TryStrToInt(s, v); });
}

// Skips items that are not integers. With none at all, smallest stays 2147483647; largest never
// goes below 0.
void IntRange(const QStringList& list, int& smallest, int& largest) {
  smallest = 2147483647;
  largest = 0;
  for (const QString& s : list) {
    int v = 0;
    if (!TryStrToInt(s, v)) continue;
    smallest = std::min(smallest, v);
    largest = std::max(largest, v);
  }
}

void PadIntegers(QStringList& list, int width) {
  for (QString& s : list) {
    int v = 0;
    if (TryStrToInt(s, v)) s = PadLeft(QString::number(v), width, QLatin1Char('0'));
  }
}

// Compares counts only, not texts, and leaves both lists sorted by count. Largest is matched with
// largest: required 3 and 2 are covered by held 2 and 4, but not by 4 and 1.
bool CoversCounts(TStringList& required, TStringList& held) {
  SortByCountDesc(required);
  SortByCountDesc(held);
  for (int i = 0; i < required.Count(); ++i) {
    if (i >= held.Count() || CountOf(held, i) < CountOf(required, i)) return false;
  }
  return true;
}

QString SplitFromEnd(const QString& text, const QString& separator, QStringList& parts) {
  QString rest = text;
  // An empty separator would be found at the end of the text each time, and the loop would never
  // finish.
  if (separator.isEmpty()) return rest;
  for (qsizetype at = rest.lastIndexOf(separator); at >= 0; at = rest.lastIndexOf(separator)) {
    // Parts are added from the last to the first: "a;b;c" split at ";" appends "c", then "b", and
    // returns "a".
    parts.append(rest.mid(at + separator.size()));
    rest.truncate(at);
  }
  return rest;
}

// The pattern lists the steps between neighbouring sorted values: 5, 3, 4 has gaps 1, 1 and fits
// pattern 1, 1. Only the lowest gaps are compared, one per pattern entry; further values are
// ignored.
bool IsStraight(const QStringList& pattern, const QStringList& values) {
  if (!AllIntegers(pattern) || !AllIntegers(values)) return false;
  int smallest = 0, largest = 0;
  IntRange(values, smallest, largest);
  QStringList sorted = values;
  // Padding to the width of the largest value makes the text sort agree with numeric order for
  // values from 0 up: 9 and 10 become "09" and "10".
  PadIntegers(sorted, int(QString::number(largest).size()));
  sorted.sort();
  QList<qint64> gaps;
  for (int i = 1; i < sorted.size(); ++i) gaps.append(qint64(StrToIntDef(sorted[i], 0)) - StrToIntDef(sorted[i - 1], 0));
  if (gaps.size() < pattern.size()) return false;
  for (int i = 0; i < pattern.size(); ++i) {
    if (StrToIntDef(pattern[i], 0) != gaps[i]) return false;
  }
  return true;
}

// Tries the values as given, then each "from>to" on its own, stopping at the first success: "14>1"
// turns 14, 2, 3 into 1, 2, 3. On return, values holds the last attempt, whether or not it
// succeeded.
bool IsStraightWithSubstitutions(const QStringList& pattern, QStringList& values, const QStringList& substitutions) {
  const QStringList original = values;
  bool result = IsStraight(pattern, values);
  for (const QString& sub : substitutions) {
    if (result) break;
    // Each attempt starts again from the original, so substitutions never add up.
    values = original;
    const qsizetype arrow = sub.indexOf(QLatin1Char('>'));
    if (arrow < 0) continue;
    const QString from = sub.left(arrow);
    const QString to = sub.mid(arrow + 1);
    for (QString& v : values) {
      if (v == from) v = to;
    }
    result = IsStraight(pattern, values);
  }
  return result;
}

QString CleanFileName(const QString& name, bool keepPath) {
  QString s = name.trimmed();
  // With a path, separators, colons and "|" must survive, so only the other forbidden characters
  // are removed: "a/b?" becomes "a/b". Without one, each forbidden character turns into "_",
  // giving "a_b_".
  if (keepPath) {
    for (QChar c : {QLatin1Char('*'), QLatin1Char('?'), QLatin1Char('"'), QLatin1Char('<'), QLatin1Char('>')})
      s.remove(c);
    return s;
  }
  for (QChar& c : s) {
    switch (c.unicode()) {
      case '\\':
      case '/':
      case ':':
      case '*':
      case '?':
      case '"':
      case '<':
      case '>':
      case '|':
        c = QLatin1Char('_');
        break;
      default:
        break;
    }
  }
  return s;
}
