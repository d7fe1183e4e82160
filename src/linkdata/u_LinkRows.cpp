/*
 * Turns the rows of one linked file into label lines, with one "|" separated value per card for
 * each field. LinkRowsToLabels drives the work. It trims, shuffles and sorts the rows, maps fields
 * to columns, drops commented and filtered rows, repeats rows by the multiplier, and finally
 * writes the labels and the script lines. The colour and font lists run parallel to the rows, so a
 * step that moves, drops or repeats a row does the same to its attribute line. The small row
 * helpers before it keep no state between calls, though shuffling draws from the program's shared
 * generator.
 */
#include "linkdata/u_LinkRows.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "foundation/u_TarCounters.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Files.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Picture.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Math.h"
#include "foundation/u_Random.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"

// ---- row helpers ----

int LinkFieldIndex(const QString& name, const TLinkFields& fields) {
  const QString wanted = UpperCase(name);
  // Searching from the end makes the last of several equal names win. If that one has no column
  // the answer is -1, even when an earlier namesake has one.
  for (int i = int(fields.Names.size()) - 1; i >= 0; --i)
    if (UpperCase(fields.Names[i]) == wanted) return i < fields.Columns.size() ? fields.Columns[i] : -1;
  return -1;
}

namespace {

// The filter operators in the order a condition is searched for them. "=>"
// and "=<" are ">=" and "<=" written the other way round, as IF reads them.
const char* const kFilterOperators[] = {"<>", ">=", "<=", "=>", "=<", "==", "=", ">", "<", "@", "#"};

QStringList SplitCells(const QString& row, QChar separator) {
  TStringListD cells(separator);
  cells.SetDelimitedText(row);
  return cells.ToQStringList();
}

}  // namespace

bool IsValidLinkFilter(const QString& text) {
  if (UpperCase(text) == QLatin1String("CLEAR")) return true;
  for (const char* op : kFilterOperators)
    if (text.contains(QLatin1String(op))) return true;
  return false;
}

// The operator is the first one in table order that occurs anywhere in the condition, not the
// leftmost one. "Cost>=3" therefore splits at ">=" into "Cost" and "3", because the two-character
// operators are tried before ">" and "=". Changing the table order changes how conditions are
// read.
bool MatchLinkFilter(const QStringList& cells, const QString& condition, const TLinkFields& fields) {
  qsizetype pos = -1;
  QString op;
  for (const char* candidate : kFilterOperators) {
    pos = condition.indexOf(QLatin1String(candidate));
    if (pos >= 0) {
      op = QLatin1String(candidate);
      break;
    }
  }
  if (pos < 0) return false;
  const int column = LinkFieldIndex(Trim(condition.left(pos)), fields);
  if (column < 0) return false;
  // A row shorter than the field's column counts as having an empty cell there, so the condition
  // is still evaluated.
  const QString left = StripQuotes(column < cells.size() ? cells[column] : QString());
  const QString right = StripQuotes(Trim(condition.mid(pos + op.size())));
  // The search runs from the value to the cell: "Type@Elf,Orc" holds for a cell "Elf". An empty
  // cell would occur in any text, so it is excluded here and accepted by "#", which keeps the two
  // operators exact opposites.
  if (op == QLatin1String("@")) return !left.isEmpty() && right.contains(left);
  if (op == QLatin1String("#")) return left.isEmpty() || !right.contains(left);
  int cmp = 0;
  int li = 0;
  int ri = 0;
  double lf = 0;
  double rf = 0;
  // Both sides must convert for a numeric comparison. "10" against "9" compares as numbers and is
  // greater, but "10" against "9a" falls through to text, where "1" sorts before "9" and the
  // result is smaller.
  if (TryStrToInt(left, li) && TryStrToInt(right, ri))
    cmp = li < ri ? -1 : li > ri ? 1 : 0;
  else if (TryStrToFloat(left, lf) && TryStrToFloat(right, rf))
    cmp = lf < rf ? -1 : lf > rf ? 1 : 0;
  else
    cmp = left.compare(right, Qt::CaseSensitive);
  if (op == QLatin1String("=") || op == QLatin1String("==")) return cmp == 0;
  if (op == QLatin1String("<>")) return cmp != 0;
  if (op == QLatin1String(">")) return cmp > 0;
  if (op == QLatin1String("<")) return cmp < 0;
  if (op == QLatin1String(">=") || op == QLatin1String("=>")) return cmp >= 0;
  return cmp <= 0;  // "<=" or "=<"
}

void ShuffleLinkRows(QStringList& rows, QList<int>* order) {
  QList<int> index(rows.size());
  std::iota(index.begin(), index.end(), 0);
  if (!rows.isEmpty()) {
    // Row 0 is kept out of the pool and put first in the result. Each turn takes one random entry
    // out of the pool, so no row can come twice; four rows use three draws, the last one from a
    // pool of one.
    QList<int> left = index.mid(1);
    QList<int> result{0};
    while (!left.isEmpty()) result.append(left.takeAt(ProgramRandom().Random(int(left.size()))));
    index = result;
    QStringList shuffled;
    for (int i : index) shuffled.append(rows[i]);
    rows = shuffled;
  }
  if (order) *order = index;
}

// Sorts a list of row numbers instead of the rows, so that the same permutation can be handed to
// the caller. Afterwards order[new position] is the old row number, which is what Reorder needs
// for the attribute lines.
void SortLinkRows(QStringList& rows, QChar separator, int column, bool descending, bool numeric, QList<int>* order) {
  QList<int> index(rows.size());
  std::iota(index.begin(), index.end(), 0);
  if (rows.size() > 1) {
    QStringList keys(rows.size());
    double smallest = 2147483647.0;
    QList<bool> isNumber(rows.size(), false);
    QList<double> numbers(rows.size(), 0);
    for (int r = 1; r < rows.size(); ++r) {
      // The strict reader: a blank inside a cell must not move the columns.
      const QStringList cells = SplitCells(rows[r], separator);
      keys[r] = (column >= 0 && column < cells.size()) ? cells[column] : (cells.isEmpty() ? QString() : cells[0]);
      double v = 0;
      // Infinite and NaN values are left as text. They would spoil the smallest value that the
      // numeric keys are measured from.
      if (TryStrToFloat(keys[r], v) && std::isfinite(v)) {
        isNumber[r] = true;
        numbers[r] = v;
        smallest = std::min(smallest, v);
      }
    }
    if (numeric) {
      // Numbers as zero-padded whole thousandths above the smallest, so that
      // they sort as text; the padding holds 15 digits.
      for (int r = 1; r < rows.size(); ++r) {
        if (!isNumber[r]) continue;
        // With the values -2, 3.5 and 10 the smallest is -2, and the keys become 0, 5500 and
        // 12000, each padded to 15 digits. Subtracting the smallest avoids minus signs, which
        // would not sort as text. The cap keeps a huge value within the padding width; cells that
        // are not numbers keep their text as key.
        const double scaled = std::min((numbers[r] - smallest) * 1000.0, 999999999999999.0);
        keys[r] = PadLeft(QString::number(Round64(scaled)), 15, QLatin1Char('0'));
      }
    }
    // The header stays out of the sorted range, and the size check above makes begin() + 1 valid.
    // Both directions compare strictly, so equal keys keep their file order when descending too;
    // reversing an ascending result would not do that.
    std::stable_sort(index.begin() + 1, index.end(), [&](int a, int b) {
      const int c = CompareText(keys[a], keys[b]);
      return descending ? c > 0 : c < 0;
    });
    QStringList sorted;
    for (int i : index) sorted.append(rows[i]);
    rows = sorted;
  }
  if (order) *order = index;
}

QString ExpandLinkLabels(const QString& text, const QStringList& names, const QStringList& values) {
  QString s = text;
  // The replacements work on the text as changed so far. A value that contains a name later in the
  // table is expanded in its turn, while one that contains an earlier name stays as it is. Names
  // without a matching value are ignored.
  for (int i = 0; i < names.size() && i < values.size(); ++i)
    if (IndexOfText(names[i], s) >= 0) s = ReplaceText(s, names[i], values[i]);
  return s;
}

bool IsCommentedRow(const QString& row) {
  // Workbook readers hand cells over with ";" and the quote written as codes.
  for (const char* start : {";", "\";", "\\59\\", "\\34\\;", "\\34\\\\59\\"})
    if (row.startsWith(QLatin1String(start))) return true;
  return false;
}

// Each item is written with a bar before both of its halves, and the very first bar is cut off at
// the end. "a|b" with only the first flag gives "a||b|", which is the four values a, empty, b,
// empty.
QString SplitLinkValues(const QString& values, bool first, bool second) {
  TStringListD items(QLatin1Char('|'));
  items.SetDelimitedText(values);
  QString out;
  for (int i = 0; i < items.Count(); ++i) {
    out += QLatin1Char('|');
    if (first) out += items[i];
    out += QLatin1Char('|');
    if (second) out += items[i];
  }
  return out.mid(1);
}

// ---- rows to labels ----

namespace {

// The cells of an attribute line, split at tabs only: font names hold blanks.
QString AttributeSequence(const QStringList& lines, int column, int limit) {
  QString out;
  for (int i = 1; i < lines.size(); ++i) {
    if (limit >= 0 && i >= limit) break;
    const QStringList cells = lines[i].split(QLatin1Char('\t'));
    if (column < 0 || column >= cells.size()) continue;
    if (i != 1) out += QLatin1Char('|');
    out += cells[column];
  }
  return out;
}

// Position i of the new list takes the old line order[i]. Lists of a different length are left
// unchanged, because the indexes would not fit them.
void Reorder(QStringList& list, const QList<int>& order) {
  if (list.size() != order.size()) return;
  QStringList out;
  out.reserve(list.size());
  for (int i : order) out.append(list[i]);
  list = out;
}

// How many cards a row makes. None gives one card per row, Number takes the count from the
// options, and Field reads it from the row's own cell in `column`.
struct TMultiplier {
  enum Mode { None, Number, Field } mode = None;
  int fixed = 1;
  QStringList list;  // a count list; wins over the fixed count
  int column = -1;
};

// The cut of a multiplier cell's segment request: "name/n" (n characters),
// "name\n" or "name\n\sep" (at most n characters, broken at sep).
struct TSegmentRequest {
  QString name;
  // Zero means that the named cell is not cut; only the "|" items it already holds are counted.
  int n = 0;
  bool words = false;
  QString separator = QStringLiteral(" ");
};

// Whichever of "/" and "\" comes first decides the form. "Text/20" asks for pieces of 20
// characters; "Text\40\, " asks for word mode with 40 characters and the separator ", ". A count
// that is missing, unreadable or negative becomes 0, and an empty separator leaves the default
// blank in place.
TSegmentRequest ParseSegmentRequest(const QString& cell) {
  TSegmentRequest req;
  const qsizetype slash = cell.indexOf(QLatin1Char('/'));
  const qsizetype back = cell.indexOf(QLatin1Char('\\'));
  if (slash >= 0 && (back < 0 || slash < back)) {
    req.name = cell.left(slash);
    req.n = StrToIntDef(cell.mid(slash + 1), 0);
  } else if (back >= 0) {
    req.name = cell.left(back);
    req.words = true;
    const QString rest = cell.mid(back + 1);
    const qsizetype next = rest.indexOf(QLatin1Char('\\'));
    req.n = StrToIntDef(next < 0 ? rest : rest.left(next), 0);
    if (next >= 0 && next + 1 < rest.size()) req.separator = rest.mid(next + 1);
  } else {
    req.name = cell;
  }
  if (req.n < 0) req.n = 0;
  return req;
}

// Cuts the text into pieces of n characters, or in word mode into pieces of
// at most n characters ending before the separator.
QString Segments(const QString& cell, const TSegmentRequest& req, const QString& encodeChars) {
  // Escapes are decoded before cutting so that one stands for a single character in the count, and
  // the result is escaped again at the end. req.n must be at least 1: with 0 the loop would take
  // nothing off the text and never finish. The caller checks this.
  QString text = DecodeSeparatorEscapes(cell, encodeChars, true, true);
  QString sep = DecodeSeparatorEscapes(req.separator, encodeChars, true, true);
  if (sep.isEmpty()) sep = QStringLiteral(" ");
  QStringList pieces;
  const int n = req.n;
  while (!text.isEmpty()) {
    // In word mode p walks back to the last separator that starts within the first n characters.
    // "ab cd ef" with n = 5 finds the blank at p = 3 and gives "ab"; the remaining "cd ef" fits
    // and is taken whole. Without a separator in reach the piece is cut hard at n.
    int p = n;
    if (req.words && text.size() > n) {
      while (p >= 1 && text.mid(p - 1, sep.size()) != sep) --p;
      if (p < 1) p = n;
    }
    // A separator standing at the cut belongs to neither piece. This applies without word mode as
    // well: "ab cd" cut at 3 gives "ab" and "cd".
    if (text.mid(p - 1, sep.size()) == sep) {
      pieces.append(text.left(p - 1));
      text = text.mid(p - 1 + sep.size());
    } else {
      pieces.append(text.left(p));
      text = text.mid(p);
    }
  }
  return EscapeSeparators(pieces.join(QLatin1Char('|')), encodeChars, true, true);
}

// RTF text passes through unescaped, since its braces and backslashes are markup.
QString EscapedValue(const QString& value) {
  if (IndexOfText(QStringLiteral("{\\RTF1"), value) >= 0) return value;
  return EscapeSeparators(value, QString(), true, false);
}

bool InList(const QStringList& list, const QString& name) {
  for (const QString& s : list)
    if (SameText(s, name)) return true;
  return false;
}

}  // namespace

// The main invariant is that each card adds one "|" and a value to every field's entry in `acc`,
// so that position n belongs to card n in all fields. The attribute lists have to be fully
// adjusted by the row loop before their sequences are read, and those have to be read before the
// split doubles the cards.
void LinkRowsToLabels(const TLinkFileRows& file, const TLinkRowsSettings& o, const TLinkRowsContext& context,
                      TLinkRowsResult& result) {
  result = TLinkRowsResult();
  QStringList rows = file.Rows.Rows;
  std::array<QStringList, 4> attributes = {file.Rows.FontColors, file.Rows.BackColors, file.Rows.FontNames,
                                           file.Rows.FontSizes};
  const QChar sep = o.Separator;

  // Rows and attribute lists are reflowed with the same column count, so that a cell and its
  // colour or font stay at the same place.
  if (o.Fill) {
    ReflowTabRows(rows, o.FillColumns);
    for (QStringList& list : attributes) ReflowTabRows(list, o.FillColumns);
  }
  // The bound for the attribute sequences, -1 for none. It moves with each attribute line inserted
  // or removed below, so that it keeps pointing behind the last kept row.
  int limit = -1;
  if (o.Trim && !rows.isEmpty()) limit = DeleteTrailingFillerLines(rows, sep);
  if (o.Random) {
    QList<int> order;
    ShuffleLinkRows(rows, &order);
    // The attribute lines follow their rows (those below the trimmed rows stay put).
    for (QStringList& list : attributes) {
      if (list.size() < rows.size()) continue;
      QStringList head = list.mid(0, rows.size());
      Reorder(head, order);
      list = head + list.mid(rows.size());
    }
  }
  if (rows.isEmpty()) return;

  // Fields, first data row and column map.
  const QStringList header = SplitCells(rows.first(), sep);
  TLinkFields fields;
  int firstData = 1;
  // The number of cells that each data row is padded to before filters and fields look at it.
  int width = 0;
  if (file.FieldNames.isEmpty()) {
    for (int i = 0; i < header.size(); ++i) {
      fields.Names.append(Trim(header[i]));
      fields.Columns.append(i);
    }
    width = int(header.size());
  } else {
    for (const QString& item : file.FieldNames) {
      const TStringListD names = SplitSequence(item);
      for (int i = 0; i < names.Count(); ++i) fields.Names.append(Trim(names[i]));
    }
    // One given name found in the first row is enough to treat that row as a header. Names it
    // lacks then get column -1 and empty values. With no match at all the first row is data, and
    // the names take the columns by position.
    bool hasHeader = false;
    for (const QString& name : fields.Names)
      for (const QString& cell : header)
        if (SameText(name, Trim(cell))) hasHeader = true;
    if (hasHeader) {
      for (const QString& name : fields.Names) {
        int column = -1;
        // The search does not stop at a match, so the last of several equal header cells gives the
        // column, in line with LinkFieldIndex.
        for (int c = 0; c < header.size(); ++c)
          if (SameText(name, Trim(header[c]))) column = c;
        fields.Columns.append(column);
      }
      width = int(header.size());
    } else {
      firstData = 0;
      for (int i = 0; i < fields.Names.size(); ++i) fields.Columns.append(i);
      width = int(fields.Names.size());
    }
  }
  for (const QString& name : fields.Names)
    if (name.contains(QLatin1Char(':')))
      result.Errors.append(QStringLiteral("Character invalid <:> in field name: <") + name + QLatin1Char('>'));
  // Without a header the first data row is line 0 of the attribute lists,
  // which their sequences skip as a header: a blank line keeps them aligned.
  if (firstData == 0) {
    for (QStringList& list : attributes)
      if (!list.isEmpty()) list.prepend(QString());
    if (limit >= 0) ++limit;
  }
  const int attributeShift = firstData == 0 ? 1 : 0;

  if (!o.SortField.isEmpty()) {
    const int column = LinkFieldIndex(o.SortField, fields);
    if (column < 0) {
      result.Messages.append(QStringLiteral("LINKSORT field not found: ") + o.SortField);
    } else {
      QList<int> order;
      SortLinkRows(rows, sep, column, o.SortDescending, o.SortNumeric, &order);
      for (QStringList& list : attributes) {
        // The list must have a line for each row, plus the blank one put in front when there is no
        // header. That blank line is left out of the reordering.
        if (list.size() < rows.size() + attributeShift) continue;
        QStringList part = list.mid(attributeShift, rows.size());
        Reorder(part, order);
        list = list.mid(0, attributeShift) + part + list.mid(attributeShift + rows.size());
      }
    }
  }
  const int lastData = (o.LinkFirst || o.LinkDis) ? firstData : int(rows.size()) - 1;

  // The multiplier.
  TMultiplier multi;
  bool hasFixed = false;
  // The search ends at the first entry that names a field, but a count met before it takes
  // precedence. "3" followed by the field "Qty" gives three cards per row; "Qty" followed by "3"
  // reads the count from the cell. An entry is tried as a field name first, so a field called "3"
  // is not taken as a number.
  for (const QString& entry : o.MultiFields) {
    const int column = LinkFieldIndex(entry, fields);
    if (column >= 0) {
      multi.column = column;
      break;
    }
    int count = 0;
    if (TryStrToInt(entry, count)) {
      multi.fixed = count;
      hasFixed = true;
    } else if (entry.contains(QLatin1Char('|'))) {
      multi.list = SplitSequence(entry).ToQStringList();
    }
  }
  if (hasFixed || !multi.list.isEmpty())
    multi.mode = TMultiplier::Number;
  else if (multi.column >= 0)
    multi.mode = TMultiplier::Field;
  if (multi.mode != TMultiplier::None)
    result.MultiUsed = true;
  else if (!o.MultiFields.isEmpty())
    result.Messages.append(QStringLiteral("LINKMULTI field(s) not used: \n") + o.MultiFields.join(QLatin1Char('\n')));
  QList<bool> distributed(fields.Names.size(), false);
  if (multi.mode != TMultiplier::None)
    for (int f = 0; f < fields.Names.size(); ++f) distributed[f] = InList(o.MulDisFields, fields.Names[f]);

  // The row loop.
  QList<QString> acc(fields.Names.size());
  QList<int> copyOf;  // per card: -1 rendered, else the card (0-based in this file) it copies
  const bool copyMap = o.MulCopy && !o.UsesSaveOrLabelMerge;
  int shift = attributeShift;  // attribute lines inserted minus removed so far
  bool capped = false;
  auto removeAttributeLine = [&](int r) {
    for (QStringList& list : attributes)
      if (r + shift >= 0 && r + shift < list.size()) list.removeAt(r + shift);
    --shift;
    if (limit > 0) --limit;
  };
  for (int r = firstData; r <= lastData && r < rows.size(); ++r) {
    QString row = rows[r];
    if (IsCommentedRow(row)) {
      removeAttributeLine(r);
      continue;
    }
    // Blanks at the start of cells would be lost in the split.
    if (row.contains(QLatin1String("| ")) || row.startsWith(QLatin1Char(' ')))
      row.replace(QLatin1Char(' '), QLatin1String("\\32\\"));
    QStringList cells = SplitCells(row, sep);
    while (cells.size() < width) cells.append(QString());
    // All conditions must hold; the first one that fails drops the row together with its attribute
    // line.
    bool pass = true;
    for (const QString& condition : o.Filters)
      if (!MatchLinkFilter(cells, condition, fields)) {
        pass = false;
        break;
      }
    if (!pass) {
      removeAttributeLine(r);
      continue;
    }
    int m = 1;
    int itemColumn = -1;  // a cell whose "|" items are spread over the row's cards
    QStringList items;
    if (multi.mode == TMultiplier::Number) {
      // A count list is indexed by the row's place among the data rows, starting at 1. Commented
      // and filtered rows count too, so the third data row asks for entry 3 even when the second
      // was dropped.
      m = !multi.list.isEmpty() ? ListIntCycled(multi.list, r - firstData + 1) : multi.fixed;
    } else if (multi.mode == TMultiplier::Field) {
      QString cell = multi.column < cells.size() ? cells[multi.column] : QString();
      if (cell.startsWith(QLatin1Char('{')) && cell.endsWith(QLatin1Char('}')) && context.Counters)
        cell = SubstituteLabels(cell, *context.Counters, context.Labels, true);
      int count = 0;
      // An empty multiplier cell makes no card, while a cell that is neither a number nor a known
      // field name makes one.
      if (cell.isEmpty()) {
        m = 0;
      } else if (TryStrToInt(cell, count)) {
        m = count;
      } else {
        const TSegmentRequest req = ParseSegmentRequest(cell);
        const int column = LinkFieldIndex(req.name, fields);
        if (column < 0) {
          m = 1;
        } else {
          if (column >= cells.size()) cells.resize(column + 1);
          // A multiplier cell "Text/20" beside a Text of 50 characters without blanks cuts it into
          // 20, 20 and 10 characters, so the row makes three cards with one piece each. The cut
          // text replaces the cell in this row only.
          if (req.n != 0) cells[column] = Segments(cells[column], req, o.EncodeChars);
          m = CountSequenceItems(cells[column]);
          itemColumn = column;
          items = SplitSequence(cells[column]).ToQStringList();
        }
      }
    }
    // A negative count makes no cards, like zero. The sum in the check that follows is taken in 64
    // bits, so that a huge count cannot overflow before it is compared.
    if (m < 0) m = 0;
    // Copies past the largest deck are refused before any is made.
    if (multi.mode != TMultiplier::None && qint64(result.Cards) + m > MaxRangeCards) {
      capped = true;
      break;
    }
    const int firstCard = result.Cards;
    for (int k = 1; k <= m; ++k) {
      for (int f = 0; f < fields.Names.size(); ++f) {
        const int column = fields.Columns[f];
        const QString cell = (column >= 0 && column < cells.size()) ? cells[column] : QString();
        // A distributed field gets the values for all m cards at once on the first copy, and the
        // later copies add nothing. This test comes before the one for segmented cells, so it wins
        // when a field is both.
        if (distributed[f]) {
          // An empty cell spreads an empty value over each copy, so that the
          // cards of the following rows keep their values.
          if (k == 1)
            acc[f] += cell.isEmpty() ? QString(m, QLatin1Char('|'))
                                     : QLatin1Char('|') + EscapedValue(BuildNumberedSequence(cell, m));
          continue;
        }
        // Each card of a segmented cell shows its own piece, so that the
        // cards of the following rows keep their values.
        if (column >= 0 && column == itemColumn) {
          acc[f] += QLatin1Char('|') + EscapedValue(items.value(k - 1));
          continue;
        }
        acc[f] += QLatin1Char('|') + EscapedValue(cell);
      }
      // The first card of a row is rendered and the others point to it. A row with three cards
      // starting at card 4 appends -1, 4, 4.
      copyOf.append(k == 1 ? -1 : firstCard);
      ++result.Cards;
    }
    // With m = 3 two more copies of the line are inserted and the following rows find theirs two
    // lines further down; with m = 0 the line goes. A row with one card needs no change.
    if (m != 1) {
      // The row's attribute line stands once per card it made.
      for (QStringList& list : attributes) {
        const int at = r + shift;
        if (list.isEmpty() || at < 0 || at >= list.size()) continue;
        if (m == 0)
          list.removeAt(at);
        else
          for (int c = 1; c < m; ++c) list.insert(at, list[at]);
      }
      shift += m - 1;
      if (limit >= 0) limit += m - 1;
    }
  }
  // Leaves before any line is built. Cards then still holds the cards counted up to the refused
  // row.
  if (capped) {
    result.Errors.append(QStringLiteral("LINKMULTI: the copies make more than ") + QString::number(MaxRangeCards) +
                         QStringLiteral(" cards, too large"));
    return;
  }

  // Attribute sequences per field, before LINKSPLIT doubles the values.
  std::array<QStringList, 4> attributeValues;
  for (int kind = 0; kind < 4; ++kind)
    for (int f = 0; f < fields.Names.size(); ++f)
      attributeValues[kind].append(
          attributes[kind].isEmpty() ? QString() : AttributeSequence(attributes[kind], fields.Columns[f], limit));

  if (o.Split) {
    for (int f = 0; f < fields.Names.size(); ++f) {
      const QString& name = fields.Names[f];
      bool first = true;
      bool second = true;
      // SplitEvery goes before SplitOdd, and that before SplitEven. A field in none of the lists
      // shows its value on both halves.
      if (!InList(o.SplitEvery, name)) {
        if (InList(o.SplitOdd, name))
          second = false;
        else if (InList(o.SplitEven, name))
          first = false;
      }
      // The leading bar is taken off for the split and put back afterwards. Without cards the
      // entry must stay empty, because that is how the LINKEXEC part recognises a field without
      // values.
      if (result.Cards > 0) acc[f] = QLatin1Char('|') + SplitLinkValues(acc[f].mid(1), first, second);
      for (int kind = 0; kind < 4; ++kind)
        attributeValues[kind][f] = SplitLinkValues(attributeValues[kind][f], first, second);
    }
    // Every card becomes an odd and an even card; copies stay copies of the
    // matching half of their source.
    QList<int> doubled;
    // Card c becomes the cards 2c and 2c + 1, so -1, 0 turns into -1, -1, 0, 1.
    for (int c : copyOf) {
      doubled.append(c < 0 ? -1 : 2 * c);
      doubled.append(c < 0 ? -1 : 2 * c + 1);
    }
    copyOf = doubled;
    result.Cards *= 2;
  }
  // The card numbers here count within this file; CopyBase moves them to their place in the deck's
  // map.
  if (copyMap)
    for (int c : copyOf)
      result.CopySources.append(c < 0 ? QStringLiteral("-1") : QString::number(context.CopyBase + c));

  // Names that occur more than once are numbered in field order.
  // Counted with hashes: a sheet may have a great many columns.
  QStringList names = fields.Names;
  // Fields Text, Cost, Text become Text1, Cost, Text2. Names are compared with case here, so
  // "Text" and "text" are not numbered together. fields.Names keeps the plain names, which the
  // LINKEXEC lookups use.
  QHash<QString, int> total, seen;
  for (const QString& name : fields.Names) ++total[name];
  for (int f = 0; f < names.size(); ++f) {
    const QString& name = fields.Names[f];
    const int n = ++seen[name];
    if (total.value(name) >= 2) names[f] = name + QString::number(n);
  }

  QStringList lines;
  if (!o.VersionChecked) {
    if (result.Cards > 0) {
      for (int f = 0; f < names.size(); ++f) {
        const QString& name = names[f];
        if (name.contains(QLatin1String("&#"))) result.SpecialCharHint = true;
        const QString value = o.LinkDis ? name : EscapeTrailingBlanks(acc[f].mid(1));
        lines.append(QLatin1Char('[') + name + QLatin1String("]=") + QuoteIfNeededForLink(value));
        if (o.LinkDis) continue;
        for (int kind = 0; kind < 4; ++kind) {
          QString label;
          // The field part is compared with the numbered name, so a repeated field has to be given
          // as Text1 or Text2. The last matching entry wins, and entries without a comma are
          // ignored.
          for (const QString& entry : o.ColorLists[size_t(kind)]) {
            const qsizetype comma = entry.indexOf(QLatin1Char(','));
            if (comma >= 0 && SameText(entry.mid(comma + 1), name)) label = entry.left(comma);
          }
          if (!label.isEmpty()) lines.append(QLatin1Char('[') + label + QLatin1String("]=") + attributeValues[kind][f]);
        }
      }
    }
    result.DataVersion = lines;
  } else {
    // The stored lines replace the labels, and the card count comes from the longest sequence in
    // them. The LINKEXEC part still takes its values from the file's rows.
    TStringList version;
    version.SetText(o.VersionText);
    lines = version.ToQStringList();
    result.Cards = MaxSequenceLength(lines);
  }
  result.Lines = lines;

  // LINKEXEC.
  QList<QStringList> values(fields.Names.size());
  for (int f = 0; f < fields.Names.size(); ++f)
    if (!acc[f].isEmpty()) values[f] = SplitSequence(acc[f].mid(1)).ToQStringList();
  // Gives the position in fields.Names, which is how `values` is indexed, and not the row column
  // that LinkFieldIndex returns.
  auto fieldOf = [&](const QString& name) {
    for (int f = int(fields.Names.size()) - 1; f >= 0; --f)
      if (SameText(fields.Names[f], name)) return fields.Columns[f] >= 0 ? f : -1;
    return -1;
  };
  for (const QString& entry : o.ExecCommands) {
    const int field = fieldOf(entry);
    if (field >= 0) {
      // Each card's value is a script line of its own, given the card's number as its range. Empty
      // values are skipped but still counted, so the numbers keep matching the cards.
      for (int i = 0; i < values[field].size(); ++i) {
        QString line = values[field][i];
        if (line.isEmpty()) continue;
        if (context.Counters) line = SubstituteLabels(line, *context.Counters, context.Labels, true);
        result.Lines.append(SetLineRange(line, i + 1));
      }
      continue;
    }
    TStringListD items;
    items.SetCommaText(entry);
    QList<int> itemField;
    int count = 0;
    for (int j = 0; j < items.Count(); ++j) {
      itemField.append(fieldOf(Trim(items[j])));
      if (itemField.last() >= 0) count = std::max(count, int(values[itemField.last()].size()));
    }
    // One line per position up to the longest field in the entry, so an entry that names no field
    // gives none. "LINE,§,Name", where Name is a field with "Bob" as its second value, gives
    // "LINE=2,Bob" at i = 2.
    for (int i = 1; i <= count; ++i) {
      QStringList parts;
      for (int j = 0; j < items.Count(); ++j) {
        const int f = itemField[j];
        if (f < 0) {
          parts.append(QString(items[j]).replace(QChar(0xA7), QString::number(i)));
          continue;
        }
        const QStringList& v = values[f];
        // A field shorter than the longest one starts over with an empty value in between: with
        // two values, i = 1, 2, 3, 4 gives first, second, empty, first. Adding 1 also avoids a
        // division by zero for a field without values.
        const int at = i % int(v.size() + 1);  // 0 is the empty value before the first
        parts.append(at == 0 ? QString() : v[at - 1]);
      }
      if (parts.isEmpty()) continue;
      result.Lines.append(parts.first() + QLatin1Char('=') + parts.mid(1).join(QLatin1Char(',')));
    }
  }
}
