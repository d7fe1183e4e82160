#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

class QTextDocument;

// Our reader of rich text (RTF) into a QTextDocument: paragraphs with their
// alignment, indents and spacing; fonts, sizes, colours, bold, italic,
// underline, strike-out, super- and subscript, highlight; tables of simple
// cells; PNG and JPEG pictures. Control words it does not know are skipped,
// and so are the groups they open when marked ignorable ("\*") or when they
// hold no text (font, colour and style tables, document information,
// headers and footers, field instructions).
//
// One pass over the bytes; group nesting, table size, picture data and the
// pictures' pixels are bounded, so no input makes the reader slow or large.
// Lengths: twips are turned into pixels at 96 dots per inch, sizes in points.
struct TRtfReadResult {
  bool Ok = false;  // the text starts as RTF ("{\rtf")
  int Pictures = 0;
  int Tables = 0;
};
TRtfReadResult ReadRtf(const QByteArray& rtf, QTextDocument& document);

// Whether the bytes start as an RTF document.
bool LooksLikeRtf(const QByteArray& bytes);

// Fuzz entry point: any bytes read as RTF, laid out and painted.
int FuzzRtfDocument(const uint8_t* data, size_t size);
