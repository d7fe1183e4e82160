/*
 * Trims, wraps, strips, counts and searches texts character by character, keeping nothing between
 * calls except a list of function names built on first use. The searches for a place in a text
 * loop from 0 but report 1-based positions, with 0 for not found. Code that respects quotes flips
 * a flag at each quote character, so an unclosed quote hides the rest of the text. The test for a
 * ";" works in two steps: character references are masked first, then the quote-aware search runs
 * on the masked copy. The spelling hints combine WrittenLabelNames, which collects names as typed,
 * with DidYouMean, which looks up the nearest word among them.
 */
#include "u_Function_String.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "u_Const.h"
#include "u_StrCase.h"

namespace {

const QChar kQuote(u'"');
const QChar kNoBreakSpace(0xA0);

// Control characters count as blanks too, so Trim takes tabs, line breaks and also the group
// markers (codes 1 and 2) off the ends of a text. The no-break space (160) does not count and
// survives trimming.
bool IsBlankChar(QChar c) {
  return c.unicode() <= 32;
}

// The length test keeps a lone quote from passing as both its own opening and its own closing
// character.
bool Encloses(const QString& s, QChar open, QChar close) {
  return s.size() > 1 && s.startsWith(open) && s.endsWith(close);
}

QString AddPair(const QString& s, QChar open, QChar close) {
  // A text of one character is wrapped whatever it is, so a lone "[" becomes "[[]". Longer texts
  // get just the end they lack: "[abc" becomes "[abc]", and "[abc]" stays.
  if (s.size() < 2) return open + s + close;
  QString r = s;
  if (!r.startsWith(open)) r.prepend(open);
  if (!r.endsWith(close)) r.append(close);
  return r;
}

// Each end on its own: "[abc" loses its "[".
QString StripEnds(const QString& s, QChar open, QChar close) {
  if (s.size() <= 1) return s;
  QString r = s;
  if (r.startsWith(open)) r.remove(0, 1);
  if (r.endsWith(close)) r.chop(1);
  return r;
}

// Both ends or neither: "<b" comes back unchanged, where StripEnds would take off its opening
// character.
QString StripBoth(const QString& s, QChar open, QChar close) {
  return Encloses(s, open, close) ? s.mid(1, s.size() - 2) : s;
}

int CountWith(const QString& sub, const QString& text, bool overlapping, bool ignoreCase) {
  // An empty text is found at every place, and the step of 0 characters would keep the loop below
  // from ending.
  if (sub.isEmpty()) return 0;
  int n = 0;
  qsizetype i = 0;
  for (;;) {
    i = ignoreCase ? IndexOfText(sub, text, i) : text.indexOf(sub, i);
    if (i < 0) return n;
    ++n;
    // Stepping one place finds "aa" twice in "aaa"; stepping past the match finds it once.
    i += overlapping ? 1 : sub.size();
  }
}

}  // namespace

QString Trim(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsBlankChar(s[b])) ++b;
  while (e > b && IsBlankChar(s[e - 1])) --e;
  return s.mid(b, e - b);
}

QString TrimLeft(const QString& s) {
  qsizetype b = 0;
  while (b < s.size() && IsBlankChar(s[b])) ++b;
  return s.mid(b);
}

QString TrimRight(const QString& s) {
  qsizetype e = s.size();
  while (e > 0 && IsBlankChar(s[e - 1])) --e;
  return s.left(e);
}

// Letter case is ignored in the search. It goes on in the source text after each match and never
// looks at what was put in, so replacing "a" by "aa" ends after one pass.
QString ReplaceText(const QString& text, const QString& from, const QString& to) {
  if (from.isEmpty()) return text;
  QString out;
  qsizetype done = 0;
  for (qsizetype i = IndexOfText(from, text, 0); i >= 0; i = IndexOfText(from, text, done)) {
    out += QStringView(text).mid(done, i - done);
    out += to;
    done = i + from.size();
  }
  out += QStringView(text).mid(done);
  return out;
}

bool IsQuoted(const QString& s) {
  return Encloses(s, kQuote, kQuote);
}

bool IsMarkerQuoted(const QString& s) {
  return s.size() > 2 && s[0] == GroupStartChar && s[1] == kQuote && s[s.size() - 2] == kQuote &&
         s[s.size() - 1] == GroupEndChar;
}

bool IsAngleBracketed(const QString& s) {
  return Encloses(s, u'<', u'>');
}
bool StartsWithAngle(const QString& s) {
  return s.startsWith(u'<');
}
bool IsSquareBracketed(const QString& s) {
  return Encloses(s, u'[', u']');
}
bool IsBraced(const QString& s) {
  return Encloses(s, u'{', u'}');
}
bool IsParenthesized(const QString& s) {
  return Encloses(s, u'(', u')');
}
// Both characters must be there, but their order is not looked at: "]a[" passes. HasBracket and
// HasBrace are content with either one.
bool HasSquareBrackets(const QString& s) {
  return s.contains(u'[') && s.contains(u']');
}
bool HasBraces(const QString& s) {
  return s.contains(u'{') && s.contains(u'}');
}
bool HasBracket(const QString& s) {
  return s.contains(u'[') || s.contains(u']');
}
bool HasBrace(const QString& s) {
  return s.contains(u'{') || s.contains(u'}');
}
bool HasAngle(const QString& s) {
  return s.contains(u'<') || s.contains(u'>');
}

bool HasComparisonOperator(const QString& s) {
  for (QChar c : s) {
    if (c == u'=' || c == u'>' || c == u'<' || c == u'@' || c == u'#') return true;
  }
  return false;
}

namespace {

// Stands for the ";" that closes a character reference while a text is
// searched for the ";" of comments and parameter groups.
constexpr char16_t kEntityEnd = 0xE03B;

// A character reference ending at `end` (its ";"): "&#65;", "&#x41;" or one
// of the names the entity decoder knows.
bool EndsCharacterReference(const QString& s, qsizetype end) {
  const qsizetype amp = s.lastIndexOf(u'&', end);
  // The distance from "&" to ";" is 3 for the shortest forms, such as "&lt;", and 9 for
  // "&#x10FFFF;", the highest code point.
  if (amp < 0 || end - amp < 3 || end - amp > 9) return false;
  const QStringView body = QStringView(s).mid(amp + 1, end - amp - 1);
  if (body.startsWith(u'#')) {
    const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
    const QStringView digits = body.mid(hex ? 2 : 1);
    if (digits.isEmpty()) return false;
    // isDigit also accepts the digits of other scripts; the test against 127 turns those away.
    for (QChar c : digits)
      if (!(c.isDigit() || (hex && QStringLiteral("abcdefABCDEF").contains(c))) || c.unicode() > 127) return false;
    return true;
  }
  // The names are compared with their case, so "&AMP;" is not taken for a reference.
  for (const char* name : {"amp", "lt", "gt", "quot", "nbsp", "apos"})
    if (body == QLatin1String(name)) return true;
  return false;
}

}  // namespace

// One character is exchanged for one, so a position found in the masked text is valid in the
// original as well. Pieces cut from the masked text need UnmaskCharacterReferences before they are
// used as text.
QString MaskCharacterReferences(const QString& s) {
  if (!s.contains(u'&')) return s;
  QString out = s;
  for (qsizetype i = out.indexOf(u';'); i >= 0; i = out.indexOf(u';', i + 1))
    if (EndsCharacterReference(out, i)) out[i] = QChar(kEntityEnd);
  return out;
}

// Relies on the text holding no U+E03B of its own, since each one becomes a ";".
QString UnmaskCharacterReferences(const QString& s) {
  QString out = s;
  out.replace(QChar(kEntityEnd), u';');
  return out;
}

bool HasUnquotedSemicolon(const QString& s) {
  if (!s.contains(u';')) return false;
  // The ";" of "&#10;" and "&amp;" is part of the text.
  const QString masked = MaskCharacterReferences(s);
  return masked.contains(u';') && PosOutsideQuotes(QStringLiteral(";"), masked) > 0;
}

// Stricter than HasUnquotedSemicolon: the ";" of "&amp;" asks for quotes here too, and so does a
// separator that is already inside quotes.
bool NeedsQuotes(const QString& s) {
  return !s.isEmpty() && (s.contains(u' ') || s.contains(u',') || s.contains(u';'));
}

bool HasWildcardInAngles(const QString& s) {
  const TPairPos p = FindInnermostPair(s, QStringLiteral("<"), QStringLiteral(">"));
  if (!p.Found()) return false;
  // The 1-based position of "<" is the 0-based position of the character after it. In "a<b*>" the
  // pair is 2 and 5, so two characters from index 2 give "b*".
  const QStringView inner = QStringView(s).mid(p.start, p.end - p.start - 1);
  return inner.contains(u'*') || inner.contains(u'?');
}

QString AddSquareBrackets(const QString& s) {
  return AddPair(s, u'[', u']');
}
QString EnsureBrackets(const QString& s) {
  return IsSquareBracketed(s) ? s : AddSquareBrackets(s);
}
QString AddQuotes(const QString& s) {
  return AddPair(s, kQuote, kQuote);
}
QString AddAngleBrackets(const QString& s) {
  return AddPair(s, u'<', u'>');
}
QString StripSquareBrackets(const QString& s) {
  return StripEnds(s, u'[', u']');
}
QString StripQuotes(const QString& s) {
  return StripEnds(s, kQuote, kQuote);
}
QString StripBraces(const QString& s) {
  return StripEnds(s, u'{', u'}');
}
QString StripAngleBrackets(const QString& s) {
  return StripBoth(s, u'<', u'>');
}
QString StripParentheses(const QString& s) {
  return StripBoth(s, u'(', u')');
}

QString StripAnyQuotes(const QString& s) {
  if (s.size() <= 1) return s;
  auto isQuote = [](QChar c) { return c == u'"' || c == u'\''; };
  QString r = s;
  if (isQuote(r[0])) r.remove(0, 1);
  if (!r.isEmpty() && isQuote(r[r.size() - 1])) r.chop(1);
  return r;
}

// Meant for a text in group markers: when the second character is a quote, it and the one before
// it become the opening marker, without a look at what stood first. The end is treated likewise.
QString StripQuotesInsideMarkers(const QString& s) {
  if (s.size() <= 2) return s;
  QString r = s;
  if (r[1] == kQuote) r.replace(0, 2, GroupStartChar);
  if (r.size() >= 2 && r[r.size() - 2] == kQuote) r.replace(r.size() - 2, 2, GroupEndChar);
  return r;
}

QString QuoteIfNeeded(const QString& s) {
  return NeedsQuotes(s) ? AddQuotes(s) : s;
}

// Blanks inside the text need no quotes here, only those at its ends: "a b" stays as it is, " a"
// is quoted. Square brackets count when both kinds occur.
QString QuoteIfNeededForLink(const QString& s) {
  const bool needs =
      s.contains(u',') || s.contains(u';') || HasSquareBrackets(s) || s.startsWith(u' ') || s.endsWith(u' ');
  return needs ? AddQuotes(s) : s;
}

// Nesting is not counted, so the first "]" ends the stretch: "[a[b]c]" becomes "[A[B]c]". After an
// unclosed "[" the whole rest is changed.
QString UpperCaseInBrackets(const QString& s) {
  QString r = s;
  bool inside = false;
  for (QChar& c : r) {
    if (c == u'[')
      inside = true;
    else if (c == u']')
      inside = false;
    else if (inside)
      c = UpCase(c);
  }
  return r;
}

QString StripBlanksUpper(const QString& s) {
  QString r = s;
  return UpperCase(r.remove(u' '));
}

// Quoted stretches vanish together with their quotes, and the replacement happens outside them:
// a,"b,c",d with "," replaced by ";" gives a;;d.
QString StripQuotedAndReplaceChar(const QString& s, QChar c, const QString& replacement) {
  QString out;
  bool inQuotes = false;
  for (QChar ch : s) {
    if (ch == kQuote)
      inQuotes = !inQuotes;
    else if (!inQuotes)
      out += (ch == c) ? replacement : QString(ch);
  }
  return out;
}

QString StripSequenceQuotes(const QString& s) {
  QString text = s;
  // Blanks travel as no-break spaces so that reading the list does not drop them at the start of
  // items. The last line turns them back, along with any no-break space the text already had.
  text.replace(u' ', kNoBreakSpace);
  TStringListD list(QLatin1Char('|'));
  list.SetDelimitedText(text);
  for (int i = 0; i < list.Count(); ++i) {
    QString item = list[i];
    if (item.startsWith(kQuote)) item.remove(0, 1);
    if (item.endsWith(kQuote)) item.chop(1);
    list.Put(i, item);
  }
  return list.DelimitedText().replace(kNoBreakSpace, u' ');
}

// Each character is replaced by a code for its order of first appearance, starting at 127. "ABBA"
// and "XYYX" both give 127, 128, 128, 127, so texts with the same pattern of repeats compare
// equal.
QString CharPatternCode(const QString& s) {
  QString seen, out;
  for (QChar c : s) {
    qsizetype k = seen.indexOf(c);
    if (k < 0) {
      k = seen.size();
      seen += c;
    }
    out += QChar(char16_t(127 + k));
  }
  return out;
}

// A surrogate pair counts as one character, and half a pair standing alone also counts as one.
qsizetype CharCount(QStringView s) {
  qsizetype n = s.size();
  for (qsizetype i = 0; i + 1 < s.size(); ++i) {
    if (s[i].isHighSurrogate() && s[i + 1].isLowSurrogate()) {
      --n;
      ++i;
    }
  }
  return n;
}

// Walks from the start and never stops inside a surrogate pair: in "a", a pair and "b", 2
// characters end at offset 3. A number past the end gives the length of the text, a negative one
// gives 0.
qsizetype CharOffset(QStringView s, qsizetype chars) {
  qsizetype i = 0;
  for (qsizetype c = 0; c < chars && i < s.size(); ++c)
    i += s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
  return i;
}

// Counts in whole characters, not UTF-16 units. A negative count takes everything to the end, and
// the count is measured from the start already found.
QString MidChars(const QString& s, qsizetype from, qsizetype count) {
  const qsizetype start = CharOffset(s, from);
  if (count < 0) return s.mid(start);
  return s.mid(start, CharOffset(QStringView(s).mid(start), count));
}

// A quote flips the flag before any comparison, so a `sub` that begins with a quote is never
// found. Only the start of a match must lie outside quotes; its later characters are not checked
// for that.
int PosOutsideQuotes(const QString& sub, const QString& text) {
  if (sub.isEmpty()) return 0;
  bool inQuotes = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == kQuote) {
      inQuotes = !inQuotes;
    } else if (!inQuotes && QStringView(text).mid(i).startsWith(sub)) {
      return int(i + 1);
    }
  }
  return 0;
}

// Finds the ")" that closes the first "(" outside quotes: 7 in "f(a(b))". A ")" before any "(" is
// passed over without touching the depth.
int MatchingParenPos(const QString& text) {
  bool inQuotes = false, opened = false;
  int depth = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == kQuote) inQuotes = !inQuotes;
    if (inQuotes) continue;
    if (c == u'(') {
      opened = true;
      ++depth;
    } else if (c == u')' && opened && --depth == 0) {
      return int(i + 1);
    }
  }
  return 0;
}

// The scan does not stop at the first pair, so a later outermost pair replaces an earlier one:
// "(a)(b)" gives 4 and 6. Quotes are not looked at.
TPairPos FindBracketPair(QChar open, QChar close, const QString& text) {
  TPairPos pos;
  int depth = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == open) {
      if (depth == 0) pos.start = int(i + 1);
      ++depth;
    } else if (text[i] == close) {
      if (--depth <= 0) pos.end = int(i + 1);
    }
  }
  return pos;
}

bool IsEnclosed(const QString& text, int start, int end, QChar open, QChar close) {
  if (!text.contains(open) || !text.contains(close)) return false;
  bool left = false, right = false;
  int depth = 0;
  // Looks outwards to the left from the character before the 1-based `start`. A closing character
  // raises the depth and its partner lowers it again, so only an opening character without a
  // partner in between counts as enclosing. The minimum keeps a `start` past the end within the
  // text.
  for (qsizetype i = std::min<qsizetype>(start - 1, text.size()) - 1; i >= 0 && !left; --i) {
    if (text[i] == close)
      ++depth;
    else if (text[i] == open && depth-- == 0)
      left = true;
  }
  // A successful search to the left leaves the depth at -1, which would spoil the count to the
  // right.
  depth = 0;
  for (qsizetype i = std::max(end, 0); i < text.size() && !right; ++i) {
    if (text[i] == open)
      ++depth;
    else if (text[i] == close && depth-- == 0)
      right = true;
  }
  return left && right;
}

// Without a slash both halves are empty, not the whole text. The first slash divides: "a/b/c"
// gives "a" here and "b/c" from TextAfterSlash.
QString TextBeforeSlash(const QString& text) {
  const qsizetype slash = text.indexOf(u'/');
  return slash < 0 ? QString() : text.left(slash);
}

QString TextAfterSlash(const QString& text) {
  const qsizetype slash = text.indexOf(u'/');
  return slash < 0 ? QString() : text.mid(slash + 1);
}

// The second search starts one place after the first match, so matches may overlap: "aa" in "aaa"
// gives 1. Fewer than two matches give 0.
int SecondOccurrenceDistance(const QString& text, const QString& sub) {
  if (sub.isEmpty()) return 0;
  const qsizetype first = text.indexOf(sub);
  if (first < 0) return 0;
  const qsizetype second = text.indexOf(sub, first + 1);
  return second < 0 ? 0 : int(second - first);
}

int AnchorKind(const QString& code) {
  for (int row = 0; row < FRAME_INFO_COUNT; ++row) {
    if (code == VocabText(FrameInfoRow(row).Code)) return FrameInfoRow(row).Group;
  }
  return 0;
}

// `start` is the place of the "(" right after a known name, not of the name itself. A known call
// inside another takes over, so with F and G as names "F(G(x))" gives 4 and 6. Other parentheses
// raise the depth and are skipped with their partners. A call that is never closed leaves `end` at
// 0.
TFunctionCall FindLabelFunctionCall(const QString& text) {
  static const QStringList names = [] {
    QStringList list;
    for (const char* name : LabelFunctionNames) list << VocabText(name);
    return list;
  }();
  TFunctionCall call;
  bool outsideQuotes = true;
  int depth = 0;
  for (qsizetype i = 0; i < text.size() && (call.start == 0 || call.end == 0); ++i) {
    const QChar c = text[i];
    if (c == u'(' && outsideQuotes) {
      int found = 0;
      for (int row = 0; row < names.size() && found == 0; ++row) {
        const qsizetype from = i + 1 - names[row].size();
        if (from >= 0 && SameText(text.mid(from, names[row].size()), names[row])) found = row + 1;
      }
      if (found > 0) {
        call.start = int(i + 1);
        call.index = found;
        // Parentheses opened before the call must not count: in "(F(a))" the first ")" would
        // otherwise just lower the depth and the end would be found too late.
        depth = 0;
      } else {
        ++depth;
      }
    } else if (c == u')') {
      if (depth > 0)
        --depth;
      else if (outsideQuotes && call.start > 0)
        call.end = int(i + 1);
    } else if (c == kQuote && call.start > 0) {
      // Quotes matter only once a call has been opened, so a stray one before it cannot hide the
      // call.
      outsideQuotes = !outsideQuotes;
    }
  }
  return call;
}

int CountChar(const QString& text, QChar c) {
  return int(text.count(c));
}

// Removing every occurrence and dividing the lost length by the length of the
// substring counts the same matches as searching on after each one.
int CountSubstring(const QString& text, const QString& sub) {
  return CountNonOverlapping(sub, text);
}

int CountOccurrences(const QString& text, const QString& sub) {
  return CountWith(sub, text, true, false);
}

int CountNonOverlapping(const QString& sub, const QString& text) {
  return CountWith(sub, text, false, false);
}

int CountTextNoCase(const QString& sub, const QString& text) {
  return CountWith(sub, text, false, true);
}

namespace {

// Edits that turn one word into the other; `limit` + 1 once it is past `limit`.
int WordEdits(const QString& a, const QString& b, int limit) {
  // Each edit changes the length by one at most, so a larger difference settles the answer without
  // filling the table.
  if (std::abs(int(a.size()) - int(b.size())) > limit) return limit + 1;
  const int n = int(a.size()), m = int(b.size());
  // d[i][j] holds the edits between the first i characters of `a` and the first j of `b`. Row 0
  // and column 0 are pure insertions and deletions, and each later cell needs its upper, left and
  // diagonal neighbours done first.
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
  for (int i = 0; i <= n; ++i) d[i][0] = i;
  for (int j = 0; j <= m; ++j) d[0][j] = j;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= m; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two swapped neighbours cost one edit, not two replacements: "FORM" and "FROM" are 1 apart.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[n][m];
}

QString NearestWord(const QString& word, const TStringList& words) {
  // Enclosing brackets are not counted as letters: "[abcd]" has four and allows one edit, while
  // five letters or more allow two.
  const int letters = int(word.size()) - (IsSquareBracketed(word) ? 2 : 0);
  const int limit = letters <= 4 ? 1 : 2;
  const QString upper = UpperCase(word);
  QString best;
  // Starting one above the limit leaves the result empty when no word is near enough. The strict
  // comparison below lets the earlier word win a tie.
  int bestEdits = limit + 1;
  for (int i = 0; i < words.Count(); ++i) {
    const int edits = WordEdits(upper, UpperCase(words[i]), limit);
    if (edits < bestEdits) {
      bestEdits = edits;
      best = words[i];
    }
  }
  return best;
}

}  // namespace

QString DidYouMean(const QString& word, const TStringList& words, const QHash<QString, QString>& written) {
  const QString nearest = NearestWord(word, words);
  if (nearest.isEmpty()) return QString();
  // `written` is looked up by the upper-case name, the form of key WrittenLabelNames makes; a name
  // not found there is shown as the word list spells it.
  return QStringLiteral(", did you mean ") + written.value(UpperCase(nearest), nearest) + u'?';
}

QHash<QString, QString> WrittenLabelNames(const QStringList& lines) {
  QHash<QString, QString> written;
  for (const QString& line : lines) {
    const QString t = line.trimmed();
    const qsizetype close = t.indexOf(u']');
    // A missing "]" gives -1 and "[]" gives 1, so both are refused and a name has at least one
    // character between its brackets.
    if (!t.startsWith(u'[') || close < 2) continue;
    const QString name = t.left(close + 1);
    const QString upper = UpperCase(name);
    // The first spelling met is kept: after "[Title]", a later "[TITLE]" changes nothing.
    if (!written.contains(upper)) written.insert(upper, name);
  }
  return written;
}

int CountCharOutsideQuotes(const QString& text, QChar c) {
  int n = 0;
  bool inQuotes = false;
  for (QChar ch : text) {
    if (ch == kQuote)
      inQuotes = !inQuotes;
    else if (!inQuotes && ch == c)
      ++n;
  }
  return n;
}

int CountCharTopLevel(const QString& text, QChar c) {
  int n = 0, paren = 0, bracket = 0, brace = 0;
  bool inQuotes = false;
  for (QChar ch : text) {
    if (ch == kQuote) {
      inQuotes = !inQuotes;
      continue;
    }
    if (inQuotes) continue;
    // Tested before the depths change, so an opening bracket can itself be counted: "(a)(b)" has
    // two "(" at top level. For commas, "a,(b,c),d" gives 2.
    if (ch == c && paren == 0 && bracket == 0 && brace == 0) ++n;
    if (ch == u'(')
      ++paren;
    else if (ch == u')')
      --paren;
    else if (ch == u'[')
      ++bracket;
    else if (ch == u']')
      --bracket;
    else if (ch == u'{')
      ++brace;
    else if (ch == u'}')
      --brace;
  }
  return n;
}

int CharBalance(const QString& text, QChar a, QChar b) {
  return int(text.count(a) - text.count(b));
}

// Compares counts and not order, so ")(" passes as balanced. Parentheses inside quotes are left
// out, while brackets and braces count there too.
TBalance CheckBalance(const QString& text) {
  TBalance b;
  b.parens = CountCharOutsideQuotes(text, u'(') == CountCharOutsideQuotes(text, u')');
  b.brackets = CharBalance(text, u'[', u']') == 0;
  b.braces = CharBalance(text, u'{', u'}') == 0;
  return b;
}

// Quotes and parentheses protect a comma, brackets and braces do not. The quotes stay in the
// pieces: a,f(b,c),"d,e" gives three pieces, the last still quoted.
TStringList SplitTopLevelCommas(const QString& line) {
  TStringList pieces;
  QString piece;
  bool inQuotes = false;
  int depth = 0;
  for (QChar c : line) {
    if (c == kQuote)
      inQuotes = !inQuotes;
    else if (!inQuotes && c == u'(')
      ++depth;
    else if (!inQuotes && c == u')')
      --depth;
    if (c == u',' && !inQuotes && depth == 0) {
      pieces.Add(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  // Added even when empty, so an empty line gives one empty piece and a comma at the end gives an
  // empty last one.
  pieces.Add(piece);
  return pieces;
}

QString ListToDirectiveLine(const TStringList& list) {
  if (list.Count() == 0) return QString();
  QString line = list[0];
  if (!line.contains(u'=')) line += u'=';
  for (int i = 1; i < list.Count(); ++i) line += u',' + list[i];
  return line;
}

// Equal neighbours cancel out, and what then meets can cancel in turn: "abba" shrinks to nothing
// and gives false, "abab" keeps its four characters and gives true. An empty text gives false.
bool SurvivesPairRemoval(const QString& text) {
  // Deleting a pair and stepping back one place is what a stack does.
  QString stack;
  for (QChar c : text) {
    if (!stack.isEmpty() && stack.back() == c)
      stack.chop(1);
    else
      stack += c;
  }
  return !stack.isEmpty();
}

QString NextKeyAfter(const QString& key, int p, const QString& packed) {
  // Pieces of no characters would never end the cutting.
  if (p < 1) return key;
  // `p` is both the length of a key and the place of the character to raise: "AB" with 2 gives
  // "AC". Past the end of the key a null character is raised, so code 1 is appended.
  const QChar last = p <= key.size() ? key[p - 1] : QChar();
  QString result = key.left(p - 1) + QChar(char16_t(last.unicode() + 1));
  if (packed.isEmpty()) return result;
  QStringList pieces;
  for (qsizetype i = 0; i < packed.size(); i += p) pieces << packed.mid(i, p);
  // Sorting ignores case, as the search below does, so the next piece is the next key in order.
  // Key "AB" in "ADABAC" finds AB, AC, AD and gives "AC"; "AD" is last and falls back to the
  // raised key "AE", as does a key that is not found.
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    if (SameText(pieces[i], key)) return i + 1 < pieces.size() ? pieces[i + 1] : result;
  }
  return result;
}
