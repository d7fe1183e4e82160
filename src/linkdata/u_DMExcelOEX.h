#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>

#include "linkdata/u_TWorkbook.h"

// The twelve LINKSTYLES tags: bold on/off, italic on/off, underline on/off,
// strikeout on/off, superscript on/off, subscript on/off.
struct THtmlTags {
  enum Index {
    BoldOn,
    BoldOff,
    ItalicOn,
    ItalicOff,
    UnderlineOn,
    UnderlineOff,
    StrikeOn,
    StrikeOff,
    SuperOn,
    SuperOff,
    SubOn,
    SubOff,
    Count
  };
  std::array<QString, Count> Tags;

  THtmlTags();                                         // "<b>", "</b>", "<i>", ... "<sub>", "</sub>"
  static THtmlTags FromList(const QStringList& tags);  // missing entries keep their defaults
  QStringList ToList() const;
  const QString& operator[](int i) const { return Tags[size_t(i)]; }
};

using TReplacePairs = QList<QPair<QString, QString>>;

// How a workbook or an encoded text file becomes rows of cell texts.
struct TReadSheetOptions {
  bool TextMode = false;                       // read the file as delimited text
  TCsvEncoding Encoding = TCsvEncoding::Ansi;  // text mode only
  QChar Separator = QLatin1Char(',');          // text mode only (LINKSEP)
  QChar RowSeparator = QLatin1Char('\t');      // joins the cells of a returned row
  THtmlTags Tags;                              // LINKSTYLES
  bool Rich = true;                            // LINKUNI
  bool FontTags = false;                       // LINKFONT
  QString TrueText = QStringLiteral("True");   // LINKBOOL
  QString FalseText = QStringLiteral("False");
  QString LineBreak = QStringLiteral("\\13\\");      // LINKNEW
  QString TabText;                                   // LINKTAB
  QString EncodeChars = QStringLiteral("\",;[]{}");  // LINKENCODE
  bool DecodeLt = true;
  bool DecodeGt = true;
  TReplacePairs Replacements;  // LINKREP, applied in order
};

// What a reader returns: one text per row of the sheet, the cells joined by
// the row separator, and (workbooks) per row the cells' font colours,
// background colours ("#RRGGBB"), font names and whole font sizes joined the
// same way.
struct TSheetRows {
  QStringList Rows;
  QStringList FontColors;
  QStringList BackColors;
  QStringList FontNames;
  QStringList FontSizes;
  void Clear();
};

// The workbook reader and writers of linked data. It keeps no state between
// calls. Reading errors (an unreadable or damaged file) return false with a
// message for the caller to report.
class TDMExcelOEX {
 public:
  static bool ReadSheet(const QString& fileName, const QString& sheetName, const TReadSheetOptions& options,
                        TSheetRows& out, QString* error = nullptr);
  // The text a cell gives in ReadSheet, `formatted` for rows below the first
  // (their runs and font styles become tags).
  static QString CellText(const TWorkbook& book, const TCell& cell, const TReadSheetOptions& options, bool formatted,
                          bool ods);

  // The last sheet whose name equals the name without regard to case; with
  // an empty name the first sheet; -1 when there is none.
  static int FindSheet(const TWorkbook& book, const QString& name);

  // Appends comma-separated rows to a sheet (made when missing) of a new or,
  // with `loadExisting`, the existing workbook: numbers become number cells
  // showing their decimals, anything else text cells.
  static bool WriteRows(const QStringList& rows, const QString& fileName, bool loadExisting, const QString& sheetName,
                        QString* error = nullptr);
  // Label lines ("[NAME]=a|b|c") as columns headed by their names.
  static bool WriteKeyValueColumns(const QStringList& lines, const QString& fileName, const QString& sheetName,
                                   QString* error = nullptr);
  // A new workbook with a header row of the comma-separated field names and
  // ten sample rows repeating them.
  static bool CreateTemplate(const QString& fileName, const QString& sheetName, const QString& fieldNames,
                             QString* error = nullptr);

 private:
  static bool SaveWorkbook(const TWorkbook& book, const QString& fileName, QString* error);
};
