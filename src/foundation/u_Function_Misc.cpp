/*
 * Takes script text apart and rewrites it: directive parameters, brackets, condition operators,
 * delimited lists and "|" sequences; a few helpers at the end pick colours and test points.
 * ParameterNumberAt and ParameterSpan share one comma walker, so they agree on where a parameter
 * ends. Text positions are mostly 1-based with 0 for "not found", while list indexes differ from
 * function to function, so check the base before passing a result on. Nothing is remembered
 * between calls.
 */
#include "u_Function_Misc.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "u_Const.h"
#include "u_Float.h"
#include "u_Function_Color.h"
#include "u_Function_Html.h"
#include "u_Function_Picture.h"
#include "u_Function_Range.h"
#include "u_Function_Sequence.h"
#include "u_Function_String.h"
#include "u_Math.h"
#include "u_Paths.h"
#include "u_StrCase.h"

namespace {

// Walks a directive line and reports the commas that separate parameters:
// those outside double quotes and outside (), [] and {}.
template <typename F>
void ForEachParameterComma(const QString& line, int limit, F onComma) {
  // Brackets inside quotes are not counted, and each kind has its own counter. A comma reports
  // only when all three are exactly zero, so an unmatched bracket hides the commas after it.
  bool quoted = false;
  int paren = 0, bracket = 0, brace = 0;
  for (int i = 0; i < limit && i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == QLatin1Char('(')) {
      ++paren;
    } else if (c == QLatin1Char(')')) {
      --paren;
    } else if (c == QLatin1Char('[')) {
      ++bracket;
    } else if (c == QLatin1Char(']')) {
      --bracket;
    } else if (c == QLatin1Char('{')) {
      ++brace;
    } else if (c == QLatin1Char('}')) {
      --brace;
    } else if (c == QLatin1Char(',') && paren == 0 && bracket == 0 && brace == 0) {
      onComma(i + 1);
    }
  }
}

// 1-based position of the first "=", 0 when none.
int FirstEquals(const QString& line) { return int(line.indexOf(QLatin1Char('='))) + 1; }

TStringListD ReadList(const QString& text, QChar delimiter) {
  TStringListD list(delimiter);
  list.SetDelimitedText(text);
  return list;
}

}  // namespace

// Gives 0 for the directive name, up to and including its "=". In "TEXT=1,abc" position 5 gives 0,
// position 7 gives 1 and position 8 gives 2: a comma still belongs to the parameter before it,
// because only the characters before `pos` are walked.
int ParameterNumberAt(const QString& line, int pos) {
  int count = 0;
  ForEachParameterComma(line, pos - 1, [&count](int) { ++count; });
  const int eq = FirstEquals(line);
  if (count == 0 && eq >= pos) return 0;
  return count + 1;
}

// Start and end are 1-based and inclusive. In "TEXT=1,abc" parameter 0 is 1..4, parameter 1 is
// 6..6 and parameter 2 is 8..10. An empty parameter has its end one below its start, and a number
// past the last parameter gives 0 and 0.
void ParameterSpan(const QString& line, int n, int& start, int& end) {
  const int c = n == 0 ? 1 : n;
  start = n <= 1 ? 1 : 0;
  end = 0;
  int k = 0;
  ForEachParameterComma(line, int(line.size()), [&](int p) {
    ++k;
    if (c == k + 1 && start == 0) start = p + 1;
    if (c == k && end == 0) end = p - 1;
  });
  // The last parameter has no comma behind it, so it runs to the end of the line.
  if (c == k + 1 && end == 0) end = int(line.size());
  // The walker knows nothing of "=", so the border between name and first parameter is set
  // afterwards.
  if (n == 1) start = FirstEquals(line) + 1;
  if (n == 0) end = FirstEquals(line) - 1;
}

// The search begins before `pos` with one bracket taken as open, so the character at `pos` is not
// looked at. In "a(b(c)d)" position 8 gives 2: the inner pair raises the depth to 2 and lowers it
// again. Result 1 also stands for "none found".
int FindOpeningBracket(const QString& text, int pos, QChar open, QChar close) {
  if (pos <= 1) return pos;
  int depth = 1;
  for (int i = std::min(pos - 1, int(text.size())); i >= 2; --i) {
    const QChar c = text[i - 1];
    if (c == open) --depth;
    else if (c == close) ++depth;
    if (depth == 0) return i;
  }
  return 1;
}

// The mirror of FindOpeningBracket: in "a(b(c)d)" position 2 gives 8. The last character is not
// tested; its position is the result when nothing closes earlier.
int FindClosingBracket(const QString& text, int pos, QChar close, QChar open) {
  const int length = int(text.size());
  if (pos >= length) return pos;
  int depth = 1;
  for (int i = std::max(pos + 1, 1); i <= length - 1; ++i) {
    const QChar c = text[i - 1];
    if (c == close) --depth;
    else if (c == open) ++depth;
    if (depth == 0) return i;
  }
  return length;
}

int FindLastConditionOperator(const QString& text, int& code, QString& op) {
  // "=>" and "=<" are ">=" and "<=" written the other way round; read as a
  // lone ">" or "<" they left the "=" in the left side, which then compared
  // as a text ("10=" is below "3").
  static const struct {
    const char* text;
    int code;
  } kPairs[] = {{"<>", 2}, {">=", 5}, {"<=", 6}, {"=>", 5}, {"=<", 6}, {"==", 1}},
    kSingles[] = {{"=", 1}, {">", 3}, {"<", 4}, {"@", 7}, {"#", 8}};
  // The outputs are cleared first, so a text without an operator gives code 0, an empty `op` and
  // position 0.
  code = 0;
  op.clear();
  bool quoted = false;
  int depth = 0;
  for (int a = int(text.size()); a >= 1; --a) {
    const QChar c = text[a - 1];
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    // The walk goes from right to left, so "}" enters a brace group and "{" leaves it.
    if (c == QLatin1Char('}')) --depth;
    else if (c == QLatin1Char('{')) ++depth;
    if (depth != 0) continue;
    // Pairs are tried before single characters, or ">=" would be read as "=". In "A>=3" the match
    // is made at the "=", and the result is 2, where the operator begins.
    if (a >= 2) {
      const QString two = text.mid(a - 2, 2);
      for (const auto& p : kPairs) {
        if (two == QLatin1String(p.text)) {
          code = p.code;
          op = two;
          return a - 1;
        }
      }
    }
    for (const auto& s : kSingles) {
      if (c == QLatin1Char(s.text[0])) {
        code = s.code;
        op = QString(c);
        return a;
      }
    }
  }
  return 0;
}

bool IsFrameFunction(const QString& text) {
  // The "(" is part of each name, so a longer name with the same beginning does not match; neither
  // does a text with a leading blank.
  const QString upper = UpperCase(text);
  for (const char* name : {"FRAMEBOX(", "FRAMEHEX(", "FRAMECLOCK(", "FRAMEBAR(", "FRAMEBEZIER(", "FRAMELIST("}) {
    if (upper.startsWith(QLatin1String(name))) return true;
  }
  return false;
}

// Replaces an item such as "a08..a10" by "a08", "a09" and "a10" at the same place. Both sides need
// the same prefix, case included, and must end in plain digits; otherwise the item stays as it is.
void ExpandNumberedItem(TStringList& list, int index) {
  if (index < 0 || index >= list.Count()) return;
  const QString item = list[index];
  const qsizetype dots = item.indexOf(QLatin1String(".."));
  if (dots < 0) return;
  struct Side {
    QString prefix, digits;
    qint64 number = 0;
  };
  auto split = [](const QString& side, Side& out) {
    qsizetype d = 0;
    while (d < side.size() && !side[d].isDigit()) ++d;
    out.prefix = side.left(d);
    out.digits = side.mid(d);
    if (out.digits.isEmpty()) return false;
    // isDigit also accepts digits of other scripts, and the tail may hold letters, as in "a1b2";
    // both are refused here.
    for (QChar c : out.digits) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    int v = 0;
    if (!TryStrToInt(out.digits, v)) return false;
    out.number = v;
    return true;
  };
  Side a, b;
  if (!split(item.left(dots), a) || !split(item.mid(dots + 2), b) || a.prefix != b.prefix) return;
  // A range that is too long is refused before the deletion, so its item stays; a descending range
  // is deleted and leaves nothing.
  if (b.number - a.number + 1 > MaxRangeCards) return;
  list.Delete(index);
  if (b.number < a.number) return;
  // One leading zero on either side is enough to pad all numbers to the longer side's width.
  const bool pad = a.digits.startsWith(QLatin1Char('0')) || b.digits.startsWith(QLatin1Char('0'));
  const int width = int(std::max(a.digits.size(), b.digits.size()));
  int at = index;
  for (qint64 k = a.number; k <= b.number; ++k) {
    const QString number = QString::number(k);
    list.Insert(at++, a.prefix + (pad ? number.rightJustified(width, QLatin1Char('0')) : number));
  }
}

QString FramePositionCodes() {
  QStringList codes;
  for (int i = 0; i < FRAME_INFO_COUNT; ++i) codes.append(VocabText(FrameInfoRow(i).Code));
  return codes.join(QLatin1Char(','));
}

QString FlagHelpText(int row, int code) {
  const TKeyword_flags& flags = KeywordFlagsRow(row);
  // Both codes are compared by their low 16 bits, so -1 and 65535 are the same code.
  return (quint16(flags.FlagCode) == quint16(code)) ? VocabText(flags.FlagHelp) : QString();
}

int ParamValueIndex(int row, int n) { return FirstParamOfSlot(row, n); }

QStringList DirectiveDefaults(int row) { return KeywordDefaultParams(row); }

QString SanitizePath(const QString& text) {
  // Trimming comes before the quotes go, so blanks just inside quotes survive. A colon is kept,
  // and with it a drive letter.
  QString s = Trim(text);
  for (QChar c : {QLatin1Char('*'), QLatin1Char('?'), QLatin1Char('"'), QLatin1Char('<'), QLatin1Char('>')})
    s.remove(c);
  return NormalizeSeparators(s);
}

// The index is 0-based and the item is returned untrimmed, unlike DelimitedItem, which counts from
// 1 and trims. In both, an index out of range looks the same as an empty item.
QString CommaItem(const QString& text, int i) {
  const TStringListD list = ReadList(text, QLatin1Char(','));
  return (i >= 0 && i < list.Count()) ? list[i] : QString();
}

QString DelimitedItem(const QString& text, QChar delimiter, int i) {
  const TStringListD list = ReadList(text, delimiter);
  return (i >= 1 && i <= list.Count()) ? Trim(list[i - 1]) : QString();
}

int FindAngleBracketItem(const QString& text, int first, int last) {
  TStringListD list;
  // Code 255 as quote character: double quotes stay ordinary characters.
  list.SetQuoteChar(QChar(0xFF));
  list.SetCommaText(text);
  // `first` and `last` are 1-based and inclusive, but the result is 0-based: for "a,<b>,c" and
  // 1..3 it is 1.
  for (int i = std::max(first, 1); i <= std::min(last, list.Count()); ++i) {
    const QString s = Trim(list[i - 1]);
    if (s.size() > 1 && s.startsWith(QLatin1Char('<')) && s.endsWith(QLatin1Char('>'))) return i - 1;
  }
  return -1;
}

// Cuts "abcde" with n = 2 into "ab|cd|e". The length is given in characters, and CharOffset turns
// it into the UTF-16 units to cut.
QString SplitIntoSequence(const QString& text, int n) {
  if (n < 1) return text;
  QStringList pieces;
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype units = CharOffset(QStringView(text).mid(i), n);
    pieces.append(text.mid(i, units));
    i += units;
  }
  return pieces.join(QLatin1Char('|'));
}

QString WrapTextToSequence(const QString& text, const QString& separator, const QString& extra, int width,
                           bool atSeparator) {
  width = std::max(width, 1);
  // Escapes are decoded before cutting so that the width counts real characters and no cut falls
  // inside an escape; the finished lines are escaped again.
  QString rest = DecodeSeparatorEscapes(text, extra, true, true);
  const QString sep = DecodeSeparatorEscapes(separator, extra, true, true);
  QStringList lines;
  while (!rest.isEmpty()) {
    int b = width;
    // With width 5 and a blank as separator, "one two six" finds the blank at index 3, takes "one"
    // and goes on with "two six", ending as "one|two|six". A rest that already fits is not split.
    if (atSeparator && width < rest.size() && !sep.isEmpty()) {
      const qsizetype at = rest.lastIndexOf(sep, width - 1);
      if (at >= 0) b = int(at) + 1;
    }
    // A separator at the cut is dropped, not carried to either line. Both branches remove at least
    // one character, so the loop ends.
    if (!sep.isEmpty() && rest.mid(b - 1, sep.size()) == sep) {
      lines.append(rest.left(b - 1));
      rest = rest.mid(b - 1 + sep.size());
    } else {
      lines.append(rest.left(b));
      rest = rest.mid(b);
    }
  }
  return EscapeSeparators(lines.join(QLatin1Char('|')), extra, true, true);
}

int MaxSequenceLength(const QStringList& lines) {
  int most = 0;
  for (const QString& line : lines) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq >= 0) most = std::max(most, CountSequenceItems(line.mid(eq + 1)));
  }
  return most;
}

int ListIntCycled(const QStringList& list, int n) {
  if (list.isEmpty()) return 1;
  const int count = int(list.size());
  // The index counts from 1 and wraps both ways: with three items, 4 gives the first and 0 the
  // last. The second modulo is needed because C++ leaves a negative remainder negative.
  const int i = int(((qint64(n) - 1) % count + count) % count);
  return StrToIntDef(list[i], 1);
}

// Edits the lines in place. If the range holds 1 and 3, "x=a|b|c" becomes "x=a|c"; the items keep
// their own order, whatever the order or repeats in the range. Lines without "=" are untouched.
void KeepSequenceItems(QStringList& lines, const QString& range) {
  const TStringList cards = ExpandRange(range, false);
  QSet<int> keep;
  for (int i = 0; i < cards.Count(); ++i) {
    int v = 0;
    if (TryStrToInt(cards[i], v)) keep.insert(v);
  }
  for (QString& line : lines) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const TStringListD items = ReadList(line.mid(eq + 1), QLatin1Char('|'));
    TStringListD kept(QLatin1Char('|'));
    for (int i = 0; i < items.Count(); ++i) {
      if (keep.contains(i + 1)) kept.Add(items[i]);
    }
    line = line.left(eq + 1) + kept.DelimitedText();
  }
}

QString DiffSequenceCards(const QStringList& oldLines, const QStringList& newLines) {
  QStringList positions;
  for (const QString& line : newLines) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QString name = line.left(eq);
    const TStringListD fresh = ReadList(line.mid(eq + 1), QLatin1Char('|'));
    for (const QString& old : oldLines) {
      const qsizetype oldEq = old.indexOf(QLatin1Char('='));
      if (oldEq < 0 || !old.startsWith(name)) continue;
      const TStringListD before = ReadList(old.mid(oldEq + 1), QLatin1Char('|'));
      for (int i = 0; i < fresh.Count(); ++i) {
        // An old value without items differs everywhere.
        if (before.Count() == 0 || fresh[i] != before[i % before.Count()]) positions.append(QString::number(i + 1));
      }
    }
  }
  return CompactRange(positions.join(QLatin1Char(',')));
}

// Cuts the text and each list item into pieces of `width` and counts equal pairs, wherever they
// stand. With width 2, "aabbcc" and "bbaadd" share two pieces, so limit 1 gives false and limit 2
// true. Repeated pieces count for every pairing.
bool ChunkOverlapWithin(const QString& list, const QString& text, int width, int limit) {
  if (width < 1) return true;
  TStringList items;
  items.SetPlainDelimitedText(list, QLatin1Char('|'));
  QStringList chunks;
  for (qsizetype i = 0; i < text.size(); i += width) chunks.append(text.mid(i, width));
  for (int k = 0; k < items.Count(); ++k) {
    const QString& item = items[k];
    // The count starts again for each item; the limit is not a total over the list.
    int count = 0;
    for (const QString& chunk : chunks) {
      for (qsizetype p = 0; p < item.size(); p += width) {
        if (item.mid(p, width) == chunk && ++count > limit) return false;
      }
    }
  }
  return true;
}

// A negative n counts from the end, but the result is still a position from the front: "a" in
// "banana" gives 4 for n = 2 and 6 for n = -1. Zero is read as 1.
int NthPosition(const QString& part, const QString& text, int n) {
  if (part.isEmpty()) return 0;
  if (n == 0) n = 1;
  // Backwards, the text's characters are reversed whole: a surrogate pair
  // keeps its order, so an emoji is still found.
  QString haystack = text;
  if (n < 0) {
    QList<uint> codes = text.toUcs4();
    std::reverse(codes.begin(), codes.end());
    haystack = QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData()), codes.size());
  }
  const qint64 wanted = std::abs(qint64(n));
  qsizetype at = -1;
  for (qint64 found = 0; found < wanted; ++found) {
    // The search resumes one unit after the last hit, so overlapping hits count: the second "aa"
    // in "aaa" is at 2.
    at = haystack.indexOf(part, at + 1);
    if (at < 0) return 0;
  }
  // Positions count characters, an emoji one.
  const qsizetype position = CharCount(QStringView(haystack).left(at)) + 1;
  return n > 0 ? int(position) : int(CharCount(haystack) - position + 1);
}

// A hit may begin at `pos` itself: "a" in "banana" gives 4 for `pos` 4 and 2 for `pos` 3.
// Positions are UTF-16 units here, not characters as in NthPosition.
int LastPositionBefore(const QString& part, const QString& text, int pos) {
  if (part.isEmpty() || pos < 1) return 0;
  const qsizetype at = text.lastIndexOf(part, std::min<qsizetype>(pos - 1, text.size()));
  return at < 0 ? 0 : int(at) + 1;
}

QString PercentSteps(int count, const QString& separator) {
  if (count <= 0) return QString();
  // A single value has no step; the division below would be by zero.
  if (count == 1) return QStringLiteral("0");
  const double step = 100.0 / (count - 1);
  QStringList values;
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    // The running sum is rounded, not the step, so errors do not add up: four values are 0, 33, 67
    // and 100, not 99.
    values.append(QString::number(Round(sum)));
    sum += step;
  }
  return values.join(separator);
}

TColor PickColorFromList(const QString& text, int i) {
  if (text.isEmpty()) return clBlack;
  // The first piece is taken whatever its length, so the list is not empty and the modulo is
  // valid; a later piece shorter than seven characters is dropped.
  QStringList pieces{text.left(7)};
  for (qsizetype at = 7; text.size() - at >= 7; at += 7) pieces.append(text.mid(at, 7));
  const int n = int(pieces.size());
  // The index is 0-based and wraps both ways: with three colours, 3 gives the first and -1 the
  // last.
  return HtmlToColor(pieces[((i % n) + n) % n]);
}

// Only the corners are tested: a point beyond a straight side gives false, so the rectangle itself
// needs its own test. With left and top 0 and radius 10, point (1,1) is outside, as 81 + 81
// exceeds 100, while (3,3) is not, with 49 + 49.
bool IsOutsideRoundedCorner(int x, int y, int left, int top, int right, int bottom, int radius) {
  const qint64 r = radius;
  const qint64 corners[4][2] = {
      {qint64(x) - left - r, qint64(y) - top - r},
      {qint64(x) - left - r, qint64(bottom) - r - y},
      {qint64(right) - r - x, qint64(bottom) - r - y},
      {qint64(right) - r - x, qint64(y) - top - r},
  };
  for (const auto& d : corners) {
    if (d[0] < 0 && d[1] < 0 && r * r < d[0] * d[0] + d[1] * d[1]) return true;
  }
  return false;
}

bool FrameContainsPoint(QPointF point, const QString& rectText) {
  const TFloatRect r = ParseFloatRect(rectText);
  // All four edges belong to the frame, so a point on an edge shared by two frames lies in both.
  return point.x() >= r.x && point.x() <= r.x + r.width && point.y() >= r.y && point.y() <= r.y + r.height;
}

// Finds the hexagon holding a point measured from the centre of cell 0,0,0. The three coordinates
// of a cell must add up to zero.
THexCube HexCubeRound(QPointF point, double size, bool pointyTop) {
  if (size == 0) return {};
  const double s3 = std::sqrt(3.0);
  const double d = 3 * size;
  const double x = point.x(), y = point.y();
  const double q = pointyTop ? (x * s3 - y) / d : 2 * x / d;
  const double r = pointyTop ? 2 * y / d : (y * s3 - x) / d;
  const double s = -q - r;
  // The initialiser order is q, s, r, not q, r, s.
  THexCube cube{Round(q), Round(s), Round(r)};
  const double dq = std::fabs(cube.q - q), ds = std::fabs(cube.s - s), dr = std::fabs(cube.r - r);
  // Rounding each coordinate alone can break the zero sum, so the one with the largest error is
  // computed from the other two. For q 0.45, r 0.4 and s -0.85 rounding gives 0, 0 and -1; q is
  // furthest off and becomes 1.
  if (dq > ds && dq > dr) {
    cube.q = -cube.s - cube.r;
  } else if (ds > dr) {
    cube.s = -cube.q - cube.r;
  } else {
    cube.r = -cube.q - cube.s;
  }
  return cube;
}
