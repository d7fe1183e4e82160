#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Conversions between script text and its neighbours: character-code escapes
// ("\44\" for a comma) that hide separators inside parameter values, HTML
// entities, UTF-8 lines of linked files, and the CSS names the four HTML
// engines need.
//
// A character code is the character's Windows-1252 byte when the code page
// has one (so "\128\" is the euro sign, as in older scripts); characters the
// code page lacks use their Unicode code point, which decodes back the same way.

// ---- character-code escapes ----

// With `separators`, every double quote, comma and semicolon becomes its
// escape; with `extraChars`, every character of `extra` as well.
QString EscapeSeparators(const QString& text, const QString& extra, bool separators, bool extraChars);
// The inverse of EscapeSeparators for the same flags.
QString DecodeSeparatorEscapes(const QString& text, const QString& extra, bool separators, bool extraChars);
// A spreadsheet cell as it enters a label line: line feeds become
// `lineBreak`, carriage returns go, "&lt;" / "&gt;" become "<" / ">" on
// request, then every separator and extra character is escaped.
QString EscapeCellText(const QString& cell, const QString& lineBreak, const QString& extra, bool decodeLt,
                       bool decodeGt);
// Every "\code\" replaced by its character (decimal, or hexadecimal behind
// "$", "x" or "0x"); "\\" (or blanks between two backslashes) is one
// backslash; anything else between two backslashes stays.
QString DecodeHtmlCharCodes(const QString& text);
// The same decoding, for image, PDF and placeholder file names.
QString DecodeFileCharCodes(const QString& text);
// Trailing blanks written as "\32\" each, so that a reader that trims keeps them.
QString EscapeTrailingBlanks(const QString& text);
// A column name fit to become a label: separators, brackets and braces
// removed, blanks as "_".
QString SanitizeFieldName(const QString& text);

// ---- HTML ----

// "&#65;", "&#x42;", "&amp;", "&lt;", "&gt;", "&nbsp;" (a plain blank) and
// "&quot;" decoded, case-sensitively; any other "&" stays.
QString DecodeHtmlEntities(const QString& text);
// ASCII only: every other character as "&#xHH;" (a character beyond U+FFFF
// as one entity of its code point).
QString WideToEntityText(const QString& text);
// A CSS font family name quoted for an attribute.
QString QuoteAttr(const QString& text);
// Leading characters of codes 1 to 32 as "&nbsp;" each.
QString LeadingBlanksToNbsp(const QString& text);
// One character per line: CR between characters, or "<br>" outside tags and
// entities when `html` is set.
QString VerticalText(const QString& text, bool html);
// CSS property names and declarations for HTML engine 0..3.
QString CssHyphensProperty(int engine);
QString CssTransformProperty(int engine);
QString CssTransformOriginProperty(int engine);
QString CssPixelatedRendering(int engine);
// The factor by which the HTML directives scale their page for an engine.
double HtmlScaleFactor(int engine);

// ---- UTF-8 lines and bits ----

bool HasUtf8Bom(const QByteArray& bytes);
// The raw byte lines of a UTF-8 file as text. The byte-order mark is removed
// from the first given line. Code points up to 255 become the character of
// that Windows-1252 byte; the others are kept as they are rather than lost.
// Bytes that start no valid sequence are dropped.
QStringList Utf8LinesToAnsi(QList<QByteArray>& lines);
// The same, every character beyond ASCII written as "&#" + decimal code point + ";".
QStringList Utf8LinesToEntities(QList<QByteArray>& lines);
// "01000001" for 65.
QString ByteToBits(quint8 value);
// The value of a bit text, most significant bit first; any character other
// than "1" counts as 0.
int BitsToInt(const QString& bits);
