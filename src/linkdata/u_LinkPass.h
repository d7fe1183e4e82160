#pragma once

#include <QString>
#include <QStringList>

#include "linkdata/u_LinkSource.h"

class TDeck;

// The main window as the link pass sees it: its link check boxes, its data
// version list, its contextual hints, its linked-data timer and the card
// row editor. Every operation has a default for runs without windows
// (command line, tests): nothing checked, nothing shown.
class ILinkHost {
 public:
  virtual ~ILinkHost() = default;
  // "Link first": only the first data row of each file.
  virtual bool LinkFirst() const { return false; }
  // "Link dis.": each field gives one card showing its own name.
  virtual bool LinkDisplayNames() const { return false; }
  // The last checked entry of the data version list, or -1.
  virtual int CheckedDataVersion() const { return -1; }
  // A data version was added (or, with select, already known).
  virtual void DataVersionAdded(TDeck& deck, int index, bool select) {}
  // Contextual hint n, shown once.
  virtual void ShowHint(int n) {}
  // The linked-data timer that rebuilds when a linked file changes.
  virtual void SetLinkTimer(bool on) {}
  // The card row editor follows the last linked workbook (empty: none).
  virtual void SetRowEditorFile(const QString& file, const QString& sheet) {}
  virtual void SetRowEditorMultiField(const QString& field) {}
};

// Contextual hints the link pass shows.
constexpr int kHintLinkSpreadsheet = 6;   // link the workbook rather than a CSV export
constexpr int kHintLinkMultiCopies = 11;  // LINKMULTI makes copies of duplicate cards
constexpr int kHintLinkFieldNames = 16;   // special characters in column names

// What the link pass needs of the validation that runs it: its error
// reporting (line: the working line's index), its log and status line, its
// list of missing files to offer for creation, label functions and the
// lookup of files a script names.
class ILinkValidation {
 public:
  virtual ~ILinkValidation() = default;
  // An error that makes the deck not valid.
  virtual void Fail(const QString& message, int line) = 0;
  // An error of one line: logged, the line commented out, the deck stays
  // valid (unless only the first error may be reported).
  virtual void Error(const QString& message, int line) = 0;
  // "Wrong directive <" + the directive's syntax + "> : " + the line's text, as Fail.
  virtual void WrongDirective(const QString& directive, const QString& text, int line) = 0;
  virtual void Add(const QString& message) = 0;
  // A message about the working line `line` that neither fails the deck nor
  // leaves the line out.
  virtual void AddAtLine(const QString& message, int line) { Add(message); }
  // The same for the line of origin reference `origin` (TDeck::LineOrigin).
  virtual void AddAtOrigin(const QString& message, const QString& origin) { Add(message); }
  virtual void SetStatus(const QString& text) = 0;
  virtual void QueueMissingCsv(const QString& file) = 0;
  virtual void QueueMissingSheet(const QString& file, const QString& sheet) = 0;
  // Calls of label functions replaced by their results.
  virtual QString ExpandFunctions(const QString& text) = 0;
  // The file a script names: as written, then in the deck's unzip folder,
  // then in its working folder; empty when there is none.
  virtual QString FindFile(const QString& name) = 0;
  // The log window's list of files the script uses.
  virtual void AddUsedFile(const QString& file, const QString& directive, int line) = 0;
  // A question to the user; where nobody can answer, No.
  virtual bool AskYesNo(const QString& question) { return false; }
};

// The link pass of validation: LINK lines become label lines read from
// linked files, online sheets and inline blocks; the LINK options are
// applied to the deck and taken out of the script; SEQUENCE and IMAGEENC
// blocks are consumed. Step 1 defers what cannot be known yet; step 2
// applies everything. Returns the success flag; `cardCount` receives the
// cards the linked rows make.
class TLinkPass {
 public:
  explicit TLinkPass(ILinkHost* host = nullptr) : host_(host) {}
  void SetHost(ILinkHost* host) { host_ = host; }
  ILinkHost& Host() const;

  bool Run(TDeck& deck, ILinkValidation& validation, int step, bool reset, int& cardCount);
  // A workbook for a missing linked file: the header row and ten copies of it
  // ("Field1,Field2,Field3" without names).
  static bool CreateSpreadsheetTemplate(const QString& file, const QString& sheet, const QString& header);

 private:
  ILinkHost* host_ = nullptr;
  // The online sheet addresses whose download failed since the last run
  // with `reset` (one validation runs the pass three times).
  QStringList failedDownloads_;
};

// The LINK options of the deck as the readers take them.
TLinkSourceOptions DeckLinkSourceOptions(const TDeck& deck);
// The field names of a linked file's first row (the INFOFIELDS function),
// read with the deck's LINK options; names already listed are not added.
// `error` says why a file that exists was not read.
void ReadLinkHeader(const TDeck& deck, const QString& file, const QString& sheet, TStringList& names,
                    QString* error = nullptr);

// The export address of an online sheet: the setting "sheet_url" of section
// "main" with "#KEY#" replaced by the key, else the service's own address.
QString OnlineSheetUrl(const QString& key);
