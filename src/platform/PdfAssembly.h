#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/u_TColor.h"

// PDF files put together from other PDF files after a build, over libqpdf:
// pages appended from sources (turned by quarter turns) and form fields
// (text fields and check boxes, with their appearances and the print flag)
// added to a file's pages. A result is written to a temporary file beside it
// and renamed over the old file only when complete, so a result that is also
// one of its sources is read whole before it is replaced, and a failure
// leaves the old file as it was. Damaged input gives an error, never a crash.

// The most source files one merge may hold open, and the most pages it may
// append: a script cannot make the program open thousands of files or build
// a page tree without end.
inline constexpr int kMaxPdfMergeSources = 256;
inline constexpr int kMaxPdfMergePages = 100000;
// The most form fields one file may receive in one run.
inline constexpr int kMaxPdfFormFields = 10000;

// A new document made of pages of other PDF files.
class TPdfMerge {
 public:
  TPdfMerge();
  ~TPdfMerge();
  TPdfMerge(const TPdfMerge&) = delete;
  TPdfMerge& operator=(const TPdfMerge&) = delete;

  // The number of pages of a source file, which is opened once for the whole
  // merge; -1 with a message when it cannot be read.
  int SourcePageCount(const QString& file, QString* error = nullptr);
  // Appends pages of a source (1-based, in order; a page may come several
  // times), each turned clockwise by `quarterTurns` x 90 degrees on top of
  // its own rotation. Pages outside the source are refused with a message.
  bool Append(const QString& file, const QList<int>& pages, int quarterTurns, QString* error = nullptr);
  int PageCount() const;
  // Writes the document (temporary file, then rename). False with a message.
  bool Save(const QString& file, QString* error = nullptr);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> d_;
};

// One form field. Its box is in points from the top left corner of its page.
struct TPdfFieldSpec {
  QString Name;
  int Page = 1;  // from 1; lowered to the page count, at least 1
  double Left = 0, Top = 0, Width = 0, Height = 0;
  QString Value;  // a check box is ticked unless it is empty, "0", "OFF", "FALSE" or "NO"
  bool CheckBox = false;
  QString FontName;  // mapped to one of the standard PDF fonts
  double FontSize = 10;
  TColor FontColor = clBlack;
  TColor BackColor = clWhite;
  bool Transparent = false;  // no background
  bool Multiline = false;    // text fields only
  int Alignment = 0;         // 0 left, 1 centre, 2 right
};

// Reads `source`, adds the fields and writes the result to `result` (which
// may be the source). False with a message; nothing is written then.
bool AddPdfFormFields(const QString& source, const QString& result, const QList<TPdfFieldSpec>& fields,
                      QString* error = nullptr);

// Fuzz entry point: a PDF in memory read, its pages appended to a new
// document with a turn, a text field and a check box added, and the results
// written to nowhere. Always returns 0.
int FuzzPdfAssembly(const uint8_t* data, size_t size);
