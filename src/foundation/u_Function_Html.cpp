#include "u_Function_Html.h"

#include <algorithm>
#include <functional>

#include "u_Encoding.h"
#include "u_Float.h"
#include "u_Function_Convert.h"
#include "u_Function_String.h"

namespace {

const QChar kBackslash(u'\\');

QString SeparatorChars() {
  return QStringLiteral("\",;");
}

bool ReadCode(const QString& text, qint64& code) {
  // Older scripts also write hexadecimal codes behind a bare "x".
  if (text.startsWith(QLatin1Char('x')) || text.startsWith(QLatin1Char('X'))) {
    return TryStrToInt64(QLatin1Char('$') + text.mid(1), code);
  }
  return TryStrToInt64(text, code);
}

// One pass over the text, so that a long text with many backslashes costs
// its length, not its length squared. The text still to be read is `head`
// (what the last code decoded to: a decoded backslash may open the next
// escape) followed by the input from `i` on.
QString DecodeCharCodes(const QString& input) {
  QString out;
  out.reserve(input.size());
  QString head;
  qsizetype i = 0;
  // Position in the text still to be read of its first backslash at or
  // after `from`; -1 when there is none.
  const auto find = [&](qsizetype from) -> qsizetype {
    for (qsizetype k = from; k < head.size(); ++k)
      if (head[k] == kBackslash) return k;
    const qsizetype r = input.indexOf(kBackslash, i + std::max<qsizetype>(0, from - head.size()));
    return r < 0 ? -1 : head.size() + r - i;
  };
  // The characters [from, to) of the text still to be read.
  const auto part = [&](qsizetype from, qsizetype to) {
    QString s;
    if (from < head.size()) s += QStringView(head).mid(from, std::min(to, head.size()) - from);
    const qsizetype start = std::max(from, head.size());
    if (to > start) s += QStringView(input).mid(i + start - head.size(), to - start);
    return s;
  };
  const auto drop = [&](qsizetype count) {
    if (count <= head.size()) {
      head.remove(0, count);
    } else {
      i += count - head.size();
      head.clear();
    }
  };
  for (;;) {
    const qsizetype p = find(0);
    if (p < 0) break;
    const qsizetype q = find(p + 1);
    if (q < 0) break;
    const QString inner = Trim(part(p + 1, q));
    out += part(0, p);
    qint64 code = 0;
    if (inner.isEmpty()) {
      out += kBackslash;
      drop(q + 1);
    } else if (ReadCode(inner, code)) {
      drop(q + 1);
      head.prepend(CharacterCodeText(code));
    } else {
      // Not a code: the closing backslash may open the next escape.
      out += kBackslash;
      drop(p + 1);
    }
  }
  out += head;
  out += QStringView(input).mid(i);
  return out;
}

int DigitValue(char16_t u, int base) {
  if (u >= '0' && u <= '9') return u - '0';
  if (base == 16 && u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (base == 16 && u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Reads the number of "&#...;": decimal, or hexadecimal behind x, X, $, 0x
// or 0X, up to the first character that does not fit; `used` receives how
// many characters the number took (0 when no digit was read).
qint64 EntityNumber(const QString& s, qsizetype* used) {
  qsizetype i = 0;
  int base = 10;
  if (s.startsWith(QLatin1String("0x")) || s.startsWith(QLatin1String("0X"))) {
    base = 16;
    i = 2;
  } else if (!s.isEmpty() && (s[0] == QLatin1Char('x') || s[0] == QLatin1Char('X') || s[0] == QLatin1Char('$'))) {
    base = 16;
    i = 1;
  }
  qint64 v = 0;
  bool read = false;
  for (; i < s.size(); ++i) {
    const int d = DigitValue(s[i].unicode(), base);
    if (d < 0) break;
    // Past the last code point the number stands for no character, however
    // many digits follow.
    v = std::min<qint64>(v * base + d, 0x110000);
    read = true;
  }
  *used = read ? i : 0;
  return v;
}

QString Hex(uint v, int minDigits) {
  return QString::number(v, 16).toUpper().rightJustified(minDigits, QLatin1Char('0'));
}

const QByteArray kBom("\xEF\xBB\xBF");

// Decodes one UTF-8 line; `multiByte` writes each character of two or more bytes.
QString DecodeUtf8Line(const QByteArray& line, const std::function<void(QString&, char32_t)>& multiByte) {
  QString out;
  const qsizetype n = line.size();
  qsizetype i = 0;
  while (i < n) {
    const uchar b = uchar(line[i]);
    int extra;
    char32_t cp;
    if (b < 0x80) {
      out += QChar(b);
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      cp = b & 0x07;
    } else {
      ++i;  // a stray continuation byte or no UTF-8 lead at all
      continue;
    }
    bool ok = i + extra < n;
    for (int k = 1; ok && k <= extra; ++k) {
      const uchar c = uchar(line[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      ++i;  // a cut sequence: drop its lead, go on with what follows
      continue;
    }
    i += extra + 1;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
    multiByte(out, cp);
  }
  return out;
}

QStringList DecodeUtf8Lines(QList<QByteArray>& lines, const std::function<void(QString&, char32_t)>& multiByte) {
  QStringList result;
  if (lines.isEmpty()) return result;
  if (lines[0].startsWith(kBom)) lines[0].remove(0, kBom.size());
  for (const QByteArray& line : lines) result << DecodeUtf8Line(line, multiByte);
  return result;
}

}  // namespace

QString EscapeSeparators(const QString& text, const QString& extra, bool separators, bool extraChars) {
  QString chars;
  if (separators) chars += SeparatorChars();
  if (extraChars) chars += extra;
  return chars.isEmpty() ? text : EscapeCharCodes(text, chars);
}

QString DecodeSeparatorEscapes(const QString& text, const QString& extra, bool separators, bool extraChars) {
  QString out = text;
  QString chars;
  if (separators) chars += SeparatorChars();
  if (extraChars) chars += extra;
  for (QChar c : chars) out.replace(EscapeCharCodes(QString(c), QString(c)), QString(c));
  return out;
}

QString EscapeCellText(const QString& cell, const QString& lineBreak, const QString& extra, bool decodeLt,
                       bool decodeGt) {
  QString s = cell;
  s.replace(QLatin1Char('\n'), lineBreak);
  s.remove(QLatin1Char('\r'));
  if (decodeLt) s.replace(QLatin1String("&lt;"), QLatin1String("<"));
  if (decodeGt) s.replace(QLatin1String("&gt;"), QLatin1String(">"));
  return EscapeSeparators(s, extra, true, true);
}

QString DecodeHtmlCharCodes(const QString& text) {
  return DecodeCharCodes(text);
}

QString DecodeFileCharCodes(const QString& text) {
  return DecodeCharCodes(text);
}

QString EscapeTrailingBlanks(const QString& text) {
  qsizetype e = text.size();
  while (e > 0 && text[e - 1] == QLatin1Char(' ')) --e;
  QString out = text.left(e);
  for (qsizetype i = e; i < text.size(); ++i) out += QLatin1String("\\32\\");
  return out;
}

QString SanitizeFieldName(const QString& text) {
  QString out;
  for (QChar c : text) {
    if (QStringLiteral("\",;[]{}").contains(c)) continue;
    out += c == QLatin1Char(' ') ? QLatin1Char('_') : c;
  }
  return out;
}

QString DecodeHtmlEntities(const QString& text) {
  static const struct {
    const char* entity;
    char ch;
  } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&nbsp;", ' '}, {"&quot;", '"'}};
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  qsizetype i = 0;
  qsizetype nextSemi = -1;
  while (i < n) {
    if (text[i] != QLatin1Char('&')) {
      out += text[i++];
      continue;
    }
    if (i + 1 < n && text[i + 1] == QLatin1Char('#')) {
      // The next ";" is looked for once for all the references before it.
      if (nextSemi < i + 2) {
        nextSemi = text.indexOf(QLatin1Char(';'), i + 2);
        if (nextSemi < 0) nextSemi = n;
      }
      const qsizetype semi = nextSemi < n ? nextSemi : -1;
      const qsizetype end = semi < 0 ? n : semi;
      qsizetype digits = 0;
      const qint64 number = EntityNumber(text.mid(i + 2, end - i - 2), &digits);
      // A "&#" without a number, or with 0, is text; a number of no other
      // character gives the replacement character. Without a ";" the number
      // ends with its digits.
      if (digits > 0 && number != 0) {
        out += CharacterCodeText(number);
        i = semi < 0 ? i + 2 + digits : semi + 1;
        continue;
      }
    }
    bool named = false;
    for (const auto& e : kNamed) {
      const QLatin1String entity(e.entity);
      if (QStringView(text).mid(i).startsWith(entity)) {
        out += QLatin1Char(e.ch);
        i += entity.size();
        named = true;
        break;
      }
    }
    if (!named) out += text[i++];
  }
  return out;
}

QString WideToEntityText(const QString& text) {
  QString out;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c.unicode() < 128) {
      out += c;
    } else if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
      out += QLatin1String("&#x") + Hex(QChar::surrogateToUcs4(c, text[i + 1]), 4) + QLatin1Char(';');
      ++i;
    } else if (c.isSurrogate()) {
      out += QLatin1String("&#xFFFD;");  // half a pair stands for no character
    } else {
      out += QLatin1String("&#x") + Hex(c.unicode(), 2) + QLatin1Char(';');
    }
  }
  return out;
}

QString QuoteAttr(const QString& text) {
  if (text.contains(QLatin1Char('\''))) return QLatin1String("&quot;") + text + QLatin1String("&quot;");
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString LeadingBlanksToNbsp(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].unicode() >= 1 && text[i].unicode() <= 32) ++i;
  QString out;
  for (qsizetype k = 0; k < i; ++k) out += QLatin1String("&nbsp;");
  return out + text.mid(i);
}

QString VerticalText(const QString& text, bool html) {
  QString out;
  bool inTag = false, inEntity = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    out += c;
    // The two halves of a character beyond U+FFFF stay on one line.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) continue;
    const bool last = i + 1 == text.size();
    if (!html) {
      if (!last) out += QLatin1Char('\r');
      continue;
    }
    // Tags take no line; an entity is one character, ended by its ";".
    if (c == QLatin1Char('<')) {
      inTag = true;
    } else if (c == QLatin1Char('>')) {
      inTag = false;
    } else if (inTag) {
      continue;
    } else if (c == QLatin1Char('&')) {
      inEntity = true;
    } else if (c == QLatin1Char(';')) {
      inEntity = false;
      if (!last) out += QLatin1String("<br>");
    } else if (!inEntity && !last) {
      out += QLatin1String("<br>");
    }
  }
  return out;
}

QString CssHyphensProperty(int engine) {
  if (engine == 2) return QStringLiteral("-ms-hyphens");
  if (engine == 3) return QStringLiteral("-webkit-hyphens");
  return QStringLiteral("hyphens");
}

QString CssTransformProperty(int engine) {
  switch (engine) {
    case 1:
      return QStringLiteral("display: inline-block; transform");
    case 2:
      return QStringLiteral("-ms-transform");
    case 3:
      return QStringLiteral("display: inline-block; -webkit-transform");
    default:
      return QStringLiteral("transform");
  }
}

QString CssTransformOriginProperty(int engine) {
  if (engine == 2) return QStringLiteral("-ms-transform-origin");
  if (engine == 3) return QStringLiteral("-webkit-transform-origin");
  return QStringLiteral("transform-origin");
}

QString CssPixelatedRendering(int engine) {
  if (engine == 2) return QStringLiteral("-ms-interpolation-mode: nearest-neighbor; ");
  if (engine == 0 || engine == 1 || engine == 3) return QStringLiteral("image-rendering: crisp-edges; ");
  return QString();
}

double HtmlScaleFactor(int engine) {
  return engine == 1 ? 1.008012 : 1.002;
}

bool HasUtf8Bom(const QByteArray& bytes) {
  return bytes.startsWith(kBom);
}

QStringList Utf8LinesToAnsi(QList<QByteArray>& lines) {
  return DecodeUtf8Lines(lines, [](QString& out, char32_t cp) {
    if (cp <= 255) {
      out += Win1252ToChar(uchar(cp));
    } else {
      out += QString::fromUcs4(&cp, 1);
    }
  });
}

QStringList Utf8LinesToEntities(QList<QByteArray>& lines) {
  return DecodeUtf8Lines(lines, [](QString& out, char32_t cp) {
    out += QLatin1String("&#") + QString::number(uint(cp)) + QLatin1Char(';');
  });
}

QString ByteToBits(quint8 value) {
  return QString::number(value, 2).rightJustified(8, QLatin1Char('0'));
}

int BitsToInt(const QString& bits) {
  quint32 v = 0;
  for (QChar c : bits) v = (v << 1) | (c == QLatin1Char('1') ? 1u : 0u);
  return static_cast<int>(v);
}
