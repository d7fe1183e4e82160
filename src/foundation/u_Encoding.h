#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// Script, include, data and settings files are single-byte Windows-1252 text
// in older decks and UTF-8 in newer ones. Inside the program all text is
// QString; a file is written back in the encoding it was read with.

enum class TTextEncoding { Utf8, Utf8Bom, Windows1252 };
enum class TLineEnding { CrLf, Lf, Cr };

struct TTextFormat {
  TTextEncoding encoding = TTextEncoding::Utf8;
  TLineEnding lineEnding = TLineEnding::Lf;  // the first line break seen; LF for new files, as on Linux
  QString lineBreak() const;
};

// The character a Windows-1252 byte stands for (bytes without a character
// in the code page map to the C1 control of the same value).
QChar Win1252ToChar(unsigned char code);
// The character of a Unicode code point. One that stands for no character
// (0, a surrogate, beyond U+10FFFF) gives U+FFFD, the replacement character:
// a NUL would end the line it stands in wherever the line is written, and
// half a surrogate pair is no text.
QString CodePointText(qint64 code);
// The character of a character code as scripts write it: up to 255 (and the
// low byte of a negative number) through Windows-1252, above 255 the Unicode
// code point; U+FFFD for a code of no character, as CodePointText.
QString CharacterCodeText(qint64 code);
// The Windows-1252 byte of a character, or -1 when the code page has none.
int CharToWin1252(QChar c);

QString DecodeWindows1252(const QByteArray& bytes);
// Characters outside the code page become "?"; lossless tells whether any did.
QByteArray EncodeWindows1252(const QString& text, bool* lossless = nullptr);

// UTF-8 when the bytes start with a UTF-8 byte-order mark or decode cleanly
// as UTF-8, otherwise Windows-1252. Line breaks are kept as they are.
QString DecodeText(const QByteArray& bytes, TTextFormat* format = nullptr);
// The first line break of a decoded text, as DecodeText finds it in bytes.
TLineEnding LineEndingOf(const QString& text);
QByteArray EncodeText(const QString& text, const TTextFormat& format);

bool ReadTextFile(const QString& path, QString& text, TTextFormat* format = nullptr, QString* error = nullptr);
// Writes through a temporary file beside the target and renames it over the
// old one, so a failed write leaves the old file intact. The temporary file
// is hidden and carries OwnerTag, so that what a killed run left goes with
// the next build into the folder.
bool WriteTextFileAtomic(const QString& path, const QString& text, const TTextFormat& format,
                         QString* error = nullptr);
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);
