#include "foundation/u_Function_Typography.h"

#include <iterator>

#include "foundation/u_StrCase.h"

namespace {

constexpr char16_t kLeftDouble = 0x201C, kRightDouble = 0x201D;
constexpr char16_t kLeftSingle = 0x2018, kRightSingle = 0x2019;
constexpr char16_t kEnDash = 0x2013, kEmDash = 0x2014, kEllipsis = 0x2026;

// Tags whose contents are code or data, copied as written.
const char* const kVerbatimTags[] = {"pre", "code", "kbd", "samp", "tt", "script", "style"};
// Tags that end a line or a block: a quote after them opens.
const char* const kBreakTags[] = {"br", "p",  "div", "li", "td", "th", "tr", "h1", "h2",    "h3",
                                  "h4", "h5", "h6",  "ul", "ol", "hr", "dd", "dt", "table", "blockquote"};

bool IsBlank(QChar c) {
  return c.isSpace() || c == QChar(0xB6);  // the line-split marker breaks a line
}

// A quote after this character (or at the start, 0) opens.
bool OpensAfter(QChar c) {
  if (c.isNull() || IsBlank(c)) return true;
  switch (c.unicode()) {
    case u'(':
    case u'[':
    case u'{':
    case u'<':
    case u'-':
    case kEnDash:
    case kEmDash:
    case kLeftDouble:
    case kLeftSingle:
    case u'/':
      return true;
    default:
      return false;
  }
}

// The length of the tag starting at `i` ('<') through its '>' (quoted
// attribute values may hold '>'); 0 when no tag starts there ("a < b"). A
// tag or comment that never ends runs to the end of the text, as it does in
// a browser.
qsizetype TagLength(const QString& s, qsizetype i) {
  const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
  if (!(next.isLetter() || next == u'/' || next == u'!' || next == u'?')) return 0;
  if (QStringView(s).mid(i, 4) == QLatin1String("<!--")) {
    const qsizetype end = s.indexOf(QLatin1String("-->"), i + 4);
    return end < 0 ? s.size() - i : end + 3 - i;
  }
  QChar quote;
  for (qsizetype k = i + 1; k < s.size(); ++k) {
    const QChar c = s[k];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      // Only a quote that opens a value (after '=') is one.
      qsizetype b = k - 1;
      while (b > i && s[b].isSpace()) --b;
      if (s[b] == u'=') quote = c;
    } else if (c == u'>') {
      return k + 1 - i;
    }
  }
  return s.size() - i;
}

// The lower-case name of a tag's text ("<b class=x>" -> "b", "</P>" -> "p"),
// with `closing` telling whether it is an end tag.
QString TagName(QStringView tag, bool* closing) {
  qsizetype k = 1;
  *closing = k < tag.size() && tag[k] == u'/';
  if (*closing) ++k;
  const qsizetype from = k;
  while (k < tag.size() && (tag[k].isLetterOrNumber())) ++k;
  return LowerCase(tag.mid(from, k - from).toString());
}

bool NameIn(const QString& name, const char* const* names, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (name == QLatin1String(names[i])) return true;
  return false;
}

// The length of the character entity at `i` ('&'): "&name;", "&#123;" or
// "&#x1F;"; 0 when none starts there.
qsizetype EntityLength(const QString& s, qsizetype i) {
  qsizetype k = i + 1;
  if (k < s.size() && s[k] == u'#') ++k;
  const qsizetype from = k;
  while (k < s.size() && k - from < 32 && s[k].isLetterOrNumber() && s[k].unicode() < 128) ++k;
  return k > from && k < s.size() && s[k] == u';' ? k + 1 - i : 0;
}

// The quote at `i`, curled by the characters around it; `before` is the
// last text character before it (0 at the start).
QChar CurlQuote(const QString& s, qsizetype i, QChar before) {
  const QChar after = i + 1 < s.size() ? s[i + 1] : QChar();
  const bool opens = OpensAfter(before) && !after.isNull() && !IsBlank(after);
  if (s[i] == u'"') return QChar(opens ? kLeftDouble : kRightDouble);
  // Inside a word: an apostrophe (don't, rock'n'roll).
  if (before.isLetterOrNumber() && after.isLetterOrNumber()) return QChar(kRightSingle);
  // Before a year's two digits: an apostrophe ('90s).
  if (opens && after.isDigit() && i + 2 < s.size() && s[i + 2].isDigit()) return QChar(kRightSingle);
  return QChar(opens ? kLeftSingle : kRightSingle);
}

}  // namespace

QString SmartTypography(const QString& text, bool markup) {
  QString out;
  out.reserve(text.size());
  QChar before;      // the last character of text (not of a tag) written
  QString verbatim;  // the verbatim tag whose contents are being copied
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar c = text[i];
    if (markup && c == u'<') {
      const qsizetype n = TagLength(text, i);
      if (n > 0) {
        const QStringView tag = QStringView(text).mid(i, n);
        bool closing = false;
        const QString name = TagName(tag, &closing);
        if (verbatim.isEmpty() && !closing && NameIn(name, kVerbatimTags, std::size(kVerbatimTags)) &&
            !tag.endsWith(QLatin1String("/>"))) {
          verbatim = name;
        } else if (closing && name == verbatim) {
          verbatim.clear();
        }
        if (NameIn(name, kBreakTags, std::size(kBreakTags))) before = QChar(u' ');
        out += tag;
        i += n;
        continue;
      }
    }
    if (!verbatim.isEmpty()) {
      out += c;
      ++i;
      continue;
    }
    if (c == u'&') {
      const qsizetype n = EntityLength(text, i);
      if (n > 0) {
        const QStringView entity = QStringView(text).mid(i, n);
        out += entity;
        before = entity == QLatin1String("&nbsp;") || entity == QLatin1String("&#160;") ? QChar(u' ') : QChar(u'x');
        i += n;
        continue;
      }
    }
    if (c == u'-' || c == u'.') {
      qsizetype run = 1;
      while (i + run < text.size() && text[i + run] == c) ++run;
      if (c == u'-' && run == 2) {
        out += QChar(kEnDash);
      } else if (c == u'-' && run == 3) {
        out += QChar(kEmDash);
      } else if (c == u'.' && run == 3) {
        out += QChar(kEllipsis);
      } else {
        out += QStringView(text).mid(i, run);
      }
      before = out.back();
      i += run;
      continue;
    }
    out += c == u'"' || c == u'\'' ? CurlQuote(text, i, before) : c;
    before = out.back();
    ++i;
  }
  return out;
}
