#pragma once

// One run of the link pass: its own state (the table of pass-local state)
// and the handlers of its lines. Shared by u_LinkPass.cpp (the line loop,
// LINK, SEQUENCE and IMAGEENC) and u_LinkPass_Options.cpp (the options).

#include <QHash>
#include <QString>
#include <QStringList>

#include "foundation/u_TStringListD.h"
#include "linkdata/u_DMExcelOEX.h"
#include "linkdata/u_LinkPass.h"
#include "linkdata/u_LinkRows.h"
#include "linkdata/u_LinkSource.h"

class TLinkPassRun {
 public:
  // `failedDownloads`: the online sheet addresses that failed earlier in
  // this validation, and those that fail in this run.
  TLinkPassRun(ILinkHost& host, TDeck& deck, ILinkValidation& validation, int step, QStringList& failedDownloads);
  // Walks the working lines once; returns the success flag and sets the card count.
  bool Execute(int& cardCount);

 private:
  // ---- lines ----
  const QString& LineText(int i) const;
  void Copy(int i);
  // Copies lines first..last (inclusive) unchanged.
  void CopyRange(int first, int last);
  // The first line after `from` that reads `closing` (trimmed, any case), or -1.
  int FindClosing(int from, const char* closing) const;

  // ---- messages ----
  void Fail(const QString& message, int i);
  void Error(const QString& message, int i);
  // Reports the line with the directive's syntax; true, so that an option
  // handler can return it as "handled".
  bool WrongDirective(const QString& keyword, int i);

  // ---- labels of the pass ----
  void SetLabel(const QString& upperName, const QString& value);
  // The value with the pass's labels put in, when it holds a bracket.
  QString Expand(const QString& value) const;

  // ---- options (u_LinkPass_Options.cpp) ----
  // False when the keyword is not an option of the link family.
  bool HandleOption(const QString& keyword, const QString& value, int i);
  // "ON" or "OFF" as the single item of the value; the invalid-switch message otherwise.
  bool ReadSwitch(const QString& keyword, const QString& value, int i, bool& on);

  // ---- blocks and LINK lines (u_LinkPass.cpp) ----
  // Each returns the index of the last line it consumed.
  int HandleLink(const QString& value, int i);
  int HandleSequence(const QString& value, int i);
  int HandleImageEnc(const QString& value, int i);

  struct LinkFile {
    QString file;  // the file read, or the name as written when missing
    QString sheet;
    bool exists = false;
    bool onlineTried = false;
    // A name without extension that still holds a label in square brackets
    // (the label, "[NAME]"): no sheet key, so nothing is fetched for it.
    QString unknownLabel;
  };
  QString ResolveLinkFile(const QString& name, const QStringList& fieldNames, LinkFile& out);
  QString FetchOnlineSheet(const QString& key, LinkFile& out);
  void LinkOneFile(const LinkFile& file, const QStringList& fieldNames, bool inlineBlock, int i, int& lineCount);
  TLinkSourceOptions SourceOptions() const;
  TLinkRowsSettings RowsSettings(QChar separator) const;
  void AddDataVersion(const QStringList& lines);

  ILinkHost& host_;
  ILinkValidation& validation_;
  QStringList& failedDownloads_;
  TDeck& deck_;
  const int step_;
  const TStringList lines_;    // the working lines as the run found them
  const TStringList origins_;  // parallel
  TStringList out_;
  TStringList outOrigins_;

  QStringList labelNames_;  // upper case, with brackets
  QStringList labelValues_;
  QHash<QString, qsizetype> labelIndex_;  // name -> its place in labelNames_
  bool defer_ = false;
  bool merge_ = false;
  bool cache_ = false;
  QString sortField_;
  bool sortDescending_ = false;
  bool sortNumeric_ = false;
  TReplacePairs replacements_;
  bool decodeLt_ = true;
  bool decodeGt_ = true;
  bool split_ = false;
  QStringList splitEvery_;
  QStringList splitOdd_;
  QStringList splitEven_;
  bool success_ = true;
  int count_ = 0;
};
