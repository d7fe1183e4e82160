/*
 * Turns file bytes into QString and back, and records what is needed to write a file as it was
 * read. A read goes through ReadOutsideFile and then DecodeText, which fills a TTextFormat; a
 * write hands that format to EncodeText and its bytes to WriteFileAtomic. The encoding is settled
 * by a byte-order mark, then by clean UTF-8, with Windows-1252 as the last resort. Line breaks are
 * detected here but not converted.
 */
#include "u_Encoding.h"

#include <QFile>
#include <QStringDecoder>

#include "u_FileRead.h"
#include "u_Limits.h"
#include "u_PartFile.h"

namespace {

// 0x80-0x9F of Windows-1252; 0 marks the five bytes without a character.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

QString TTextFormat::lineBreak() const {
  switch (lineEnding) {
    case TLineEnding::Lf: return QStringLiteral("\n");
    case TLineEnding::Cr: return QStringLiteral("\r");
    case TLineEnding::CrLf: break;
  }
  return QStringLiteral("\r\n");
}

QChar Win1252ToChar(unsigned char code) {
  if (code >= 0x80 && code <= 0x9F) {
    // 0x96 looks up entry 22 and gives U+2013; 0x81 has a 0 there and stays U+0081, which lets
    // CharToWin1252 restore the same byte.
    const char16_t c = kHighControls[code - 0x80];
    return QChar(c ? c : char16_t(code));
  }
  return QChar(char16_t(code));
}

QString CodePointText(qint64 code) {
  // The range is tested on the 64-bit value, since narrowing to char32_t first could turn a huge
  // number into a valid code point.
  if (code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return QString(QChar::ReplacementCharacter);
  const char32_t cp = char32_t(code);
  return QString::fromUcs4(&cp, 1);
}

QString CharacterCodeText(qint64 code) {
  if (code > 255) return CodePointText(code);
  // The mask brings negative codes into one byte: -106 becomes 150 (0x96) and gives U+2013, while
  // -256 becomes 0 and ends as U+FFFD.
  const QChar c = Win1252ToChar(static_cast<unsigned char>(code & 0xFF));
  return QString(c.isNull() ? QChar(QChar::ReplacementCharacter) : c);
}

int CharToWin1252(QChar c) {
  const char16_t u = c.unicode();
  // NUL returns here, so it cannot match the 0 entries searched below.
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == u) return 0x80 + i;
    // U+0081 goes back to byte 0x81, but U+0080 has no byte because 0x80 belongs to U+20AC.
    if (kHighControls[i] == 0 && u == 0x80 + i) return u;
  }
  return -1;
}

QString DecodeWindows1252(const QByteArray& bytes) {
  QString out;
  out.resize(bytes.size());
  QChar* d = out.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) d[i] = Win1252ToChar(static_cast<unsigned char>(bytes[i]));
  return out;
}

QByteArray EncodeWindows1252(const QString& text, bool* lossless) {
  QByteArray out;
  out.resize(text.size());
  bool ok = true;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The loop sees UTF-16 units, so a character beyond U+FFFF is a surrogate pair and becomes two
    // question marks.
    const int b = CharToWin1252(text[i]);
    if (b < 0) ok = false;
    out[i] = static_cast<char>(b < 0 ? '?' : b);
  }
  if (lossless) *lossless = ok;
  return out;
}

// The first line break of a text of bytes or characters.
template <class Text, class Char>
static TLineEnding FirstLineEnding(const Text& text, Char lf, Char cr) {
  const qsizetype i = text.indexOf(lf);
  const qsizetype j = text.indexOf(cr);
  // A carriage return decides only when it comes before the first line feed: "a\r\nb" is CrLf,
  // "a\nb\r\n" is Lf. One at the very end of the text is Cr.
  if (j >= 0 && (i < 0 || j < i))
    return (j + 1 < text.size() && text[j + 1] == lf) ? TLineEnding::CrLf : TLineEnding::Cr;
  // A text without a line break has none to keep: the lines added to it end
  // as a new file's do.
  return TLineEnding::Lf;
}

static TLineEnding DetectLineEnding(const QByteArray& bytes) {
  return FirstLineEnding(bytes, '\n', '\r');
}

TLineEnding LineEndingOf(const QString& text) {
  return FirstLineEnding(text, QChar(u'\n'), QChar(u'\r'));
}

QString DecodeText(const QByteArray& bytes, TTextFormat* format) {
  TTextFormat f;
  // Searching the raw bytes works before the encoding is known, because multi-byte UTF-8 sequences
  // contain no byte below 0x80.
  f.lineEnding = DetectLineEnding(bytes);
  QString text;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    f.encoding = TTextEncoding::Utf8Bom;
    text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
  } else {
    // Stateless makes a sequence cut off at the end an error instead of input to be continued. A
    // file ending in a lone 0xE9 therefore falls back to Windows-1252, while plain ASCII counts as
    // UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(bytes);
    if (utf8.hasError()) {
      f.encoding = TTextEncoding::Windows1252;
      text = DecodeWindows1252(bytes);
    } else {
      f.encoding = TTextEncoding::Utf8;
    }
  }
  if (format) *format = f;
  return text;
}

QByteArray EncodeText(const QString& text, const TTextFormat& format) {
  switch (format.encoding) {
    case TTextEncoding::Windows1252: {
      bool lossless = true;
      // The caller's format still says Windows1252 after a switch to UTF-8; DecodeText finds the
      // new encoding at the next read.
      QByteArray bytes = EncodeWindows1252(text, &lossless);
      // A character the code page cannot hold would be lost: keep the text
      // whole by switching the file to UTF-8.
      return lossless ? bytes : text.toUtf8();
    }
    case TTextEncoding::Utf8Bom: return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TTextEncoding::Utf8: break;
  }
  return text.toUtf8();
}

// Scripts, included scripts and linked text files come from outside: read
// as u_FileRead.h says, within MaxTextFileBytes.
bool ReadTextFile(const QString& path, QString& text, TTextFormat* format, QString* error) {
  QByteArray bytes;
  // On failure text and format keep their earlier values.
  if (!ReadOutsideFile(path, MaxTextFileBytes, bytes, error)) return false;
  text = DecodeText(bytes, format);
  return true;
}

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error) {
  TPartFile part(path);
  // The chain stops at the first failure, so Commit is reached only after every byte was accepted.
  const bool written = part.open() && part.write(bytes) == bytes.size() && part.Commit();
  if (!written && error) *error = part.Error().isEmpty() ? part.errorString() : part.Error();
  return written;
}

// format.lineEnding is not applied here: the text must already hold the line breaks the file is to
// have.
bool WriteTextFileAtomic(const QString& path, const QString& text, const TTextFormat& format, QString* error) {
  return WriteFileAtomic(path, EncodeText(text, format), error);
}
