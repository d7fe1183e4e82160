#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// A linked delimited-text file as the data editor's grid holds it: named
// fields of a size (text up to 255 characters, longer ones memo fields) and
// records of cell texts, with the separators of each cell written as their
// character codes so that the file's structure cannot be broken by an edit.
//
// The file is written back in the encoding, line breaks and final line break
// it was read with; a record that was not changed is written exactly as the
// file had it (its quoting, blanks and extra cells kept), and in a changed
// record the cells that were not changed keep their text as well, so saving
// changes only the cells that were edited.

// How a text file's bytes were laid out.
struct TDelimitedTextFormat {
  enum class Encoding { Utf8, Utf8Bom, Windows1252, Utf16Le, Utf16Be };
  Encoding encoding = Encoding::Utf8;
  QString lineBreak = QStringLiteral("\n");  // LF for a new file
  bool finalBreak = true;
};

// Decodes a text file's bytes: UTF-16 with its byte-order mark, else UTF-8
// (with or without a mark) when clean, else Windows-1252.
QString DecodeDelimitedText(const QByteArray& bytes, TDelimitedTextFormat& format);
// Encodes text in the format's encoding. Characters that Windows-1252 cannot
// hold are written as their character-code escape ("\8364\"), which the
// link readers decode, so the file keeps its encoding.
QByteArray EncodeDelimitedText(const QString& text, const TDelimitedTextFormat& format);

struct TLinkGridField {
  QString Name;
  int Size = 255;  // characters
  bool Memo = false;
};

struct TLinkGridRecord {
  QStringList Cells;     // one per field, escaped as the grid shows them
  QStringList Original;  // the cells as loaded (empty for a new record)
  QString Raw;           // the row as the file had it (empty for a new record)
  QStringList RawCells;  // the row's cells as the file wrote them; empty when they cannot be told apart
  int Seq = 0;           // position in the file's order, for clearing a sort
  bool FromFile = false;
};

class TLinkGrid {
 public:
  static constexpr int kTextFieldSize = 255;

  QChar Separator = QLatin1Char(',');
  // The field names of the LINK line; empty when the file's first row is its header.
  QStringList GivenNames;
  // A field to be held as a memo field whatever its size.
  QString MemoField;

  QList<TLinkGridField> Fields;
  QList<TLinkGridRecord> Records;

  // Reads the file. False with a message when it cannot be read.
  bool LoadFile(const QString& fileName, QString* error = nullptr);
  // Reads text already decoded (the format tells how to write it back).
  void LoadText(const QString& text, const TDelimitedTextFormat& format);
  // The file's text as SaveFile writes it.
  QString SaveText() const;
  // Writes the file through a temporary file beside it.
  bool SaveFile(const QString& fileName, QString* error = nullptr) const;
  const TDelimitedTextFormat& Format() const { return format_; }

  int FieldIndex(const QString& name) const;  // without regard to a-z case; -1 when none
  QStringList FieldNames() const;

  // ---- Records ----
  // An empty record at the position (clamped); its index.
  int InsertRecord(int at);
  void DeleteRecord(int index);
  // The cell text; a text field keeps at most its size in characters.
  void SetCell(int record, int field, const QString& text);
  QString Cell(int record, int field) const;
  // A text field too short for the text becomes the memo field.
  void FitField(int field, int length);

  // ---- Column commands ----
  // Adds a field of the size; a name already taken (a-z case ignored) gets
  // the smallest number 1, 2, ... that makes it unique. The name used.
  QString AddColumn(const QString& name, int size);
  bool DeleteColumn(int field);
  bool RenameColumn(int field, const QString& name);

  // ---- Rows given no card ----
  // A row is disabled when its first cell starts with ";" (or a quote and ";").
  bool IsRecordEnabled(int record) const;
  void SetRecordEnabled(int record, bool enabled);

  // ---- Order ----
  // Sorts the records by the field's text (a-z case ignored, stable).
  void Sort(int field, bool descending);
  // Back to the file's order.
  void ClearSort();
  int SortField() const { return sortField_; }
  bool SortDescending() const { return sortDescending_; }

  // The distinct texts of a field over all records, sorted ignoring case.
  QStringList DistinctValues(int field) const;

 private:
  bool LayoutChanged() const;
  QString RowText(const QStringList& cells) const;
  QString CellText(const QString& cell, bool first) const;
  QString ChangedRowText(const TLinkGridRecord& record) const;

  TDelimitedTextFormat format_;
  QString rawHeader_;
  QStringList loadedNames_;  // the field names as loaded
  bool columnsChanged_ = false;
  int sortField_ = -1;
  bool sortDescending_ = false;
};

// A row's first cell text with the row enabled or disabled: disabling puts
// ";" before an enabled row's text; enabling takes out the ";" that disables
// it (first, after an opening quote, or as its character code).
QString WithRowEnabled(const QString& firstCell, bool enabled);

// Fuzz entry point: any bytes as a linked text file, loaded and written back.
int FuzzLinkGrid(const uint8_t* data, size_t size);
