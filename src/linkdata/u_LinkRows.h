#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "linkdata/u_DMExcelOEX.h"

class ILabelStore;
struct TarCounters;

// Rows of one linked file become label lines: one line per field holding the
// field's values for every card joined by "|" ("[Cost]=2|3|5"), plus the
// colour and font labels of LINKCOLOR and the script lines of LINKEXEC. The
// helpers below are the row tools the link pass shares with it.

// The field names of one linked file and the row column each takes (-1: none).
struct TLinkFields {
  QStringList Names;
  QList<int> Columns;
};

// The column of the last field whose name equals `name` without regard to
// case; -1 when there is none or it has no column.
int LinkFieldIndex(const QString& name, const TLinkFields& fields);
// "CLEAR" (any case), or a text holding one of the filter operators.
bool IsValidLinkFilter(const QString& text);
// One LINKFILTER condition ("field operator value") against a row's cells:
// integers compare as integers, other numbers as numbers, anything else as
// text with case; "@" holds when the cell occurs within the value, "#" when
// it does not. A field the file lacks makes the condition false.
bool MatchLinkFilter(const QStringList& cells, const QString& condition, const TLinkFields& fields);
// Row 0 stays first; the others in random order (the program's generator,
// one draw per row). `order` receives the old index of each new row.
void ShuffleLinkRows(QStringList& rows, QList<int>* order = nullptr);
// Row 0 stays first; the others ordered by the cell in `column` (the first
// cell for shorter rows) as text without regard to case, or, with `numeric`,
// numbers by value. Rows with equal keys keep their order.
void SortLinkRows(QStringList& rows, QChar separator, int column, bool descending, bool numeric,
                  QList<int>* order = nullptr);
// Every label name of the table found in the text (a-z without regard to
// case) replaced by its value, the names in table order.
QString ExpandLinkLabels(const QString& text, const QStringList& names, const QStringList& values);
// A row whose first character, or the one after an opening quote, is ";"
// (either of them possibly written as its character code, as workbook
// readers hand cells over).
bool IsCommentedRow(const QString& row);
// Each "|" value v of the text becomes two values: v or empty (first flag),
// then v or empty (second flag). "a|b" with both flags: "a|a|b|b".
QString SplitLinkValues(const QString& values, bool first, bool second);

// The options that shape rows into labels: the deck-held LINK options, the
// pass's own (sort, split) and the main window's link check boxes.
struct TLinkRowsSettings {
  QChar Separator = QLatin1Char('\t');  // between the cells of a row
  bool Fill = false;                    // LINKFILL
  int FillColumns = 0;
  bool Trim = true;          // LINKTRIM
  bool Random = false;       // LINKRANDOM
  QStringList MultiFields;   // LINKMULTI entries
  QStringList MulDisFields;  // LINKMULDIS
  bool MulCopy = true;       // LINKMULCOPY
  bool UsesSaveOrLabelMerge = false;
  QStringList Filters;                               // LINKFILTER
  std::array<QStringList, 4> ColorLists;             // LINKCOLOR F, B, N, S: "LABEL,FIELD"
  QStringList ExecCommands;                          // LINKEXEC
  QString EncodeChars = QStringLiteral("\",;[]{}");  // LINKENCODE
  QString SortField;                                 // LINKSORT of this run
  bool SortDescending = false;
  bool SortNumeric = false;
  bool Split = false;  // LINKSPLIT of this run
  QStringList SplitEvery;
  QStringList SplitOdd;
  QStringList SplitEven;
  bool LinkFirst = false;       // main window: only the first data row
  bool LinkDis = false;         // main window: every field gives its own name
  bool VersionChecked = false;  // main window: a data version stands in for the file
  QString VersionText;
};

// One linked file as a reader returned it.
struct TLinkFileRows {
  TSheetRows Rows;         // attribute lists empty for the plain text reader
  QStringList FieldNames;  // the LINK value's items after the first
};

// Where substitutions in cells and LINKEXEC lines look labels up.
struct TLinkRowsContext {
  TarCounters* Counters = nullptr;
  const ILabelStore* Labels = nullptr;
  int CopyBase = 0;  // the deck's copy map length before this file
};

struct TLinkRowsResult {
  QStringList Lines;  // label lines, then LINKEXEC lines
  int Cards = 0;
  QStringList CopySources;       // for the deck's copy map, in card order
  bool MultiUsed = false;        // a LINKMULTI entry gave a multiplier
  QStringList DataVersion;       // the label lines made, kept as a data version (empty when a version stood in)
  QStringList Messages;          // log lines
  QStringList Errors;            // validation errors
  bool SpecialCharHint = false;  // a field name holds "&#"
};

// LINKMULTI counts that would make the cards of the file pass the largest
// card range (MaxRangeCards) are an error (in Errors), found before any copy
// is made, so that a huge multiplier cannot exhaust memory.
void LinkRowsToLabels(const TLinkFileRows& file, const TLinkRowsSettings& settings, const TLinkRowsContext& context,
                      TLinkRowsResult& result);
