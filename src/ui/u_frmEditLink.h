#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <functional>

#include "linkdata/u_LinkGrid.h"
#include "linkdata/u_TWorkbook.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QSplitter;
class TfrmEditLinkBase;

// What the data editors need of the main window. Unset members do nothing
// (answers: the build is not enabled, no RTF editor).
struct TLinkEditorServices {
  std::function<void()> Validate;          // the main window's Validate
  std::function<void()> Build;             // its Build
  std::function<void()> ValidateAndBuild;  // its Validate+Build
  std::function<bool()> BuildEnabled;      // the deck is valid and can be built
  // Locates the card in the deck's card store and makes it the build range.
  std::function<void(int card)> SetRangeToCard;
  // Marks the current deck modified (when it is not yet).
  std::function<void()> MarkDeckModified;
  // Called before the editor first replaces its file: the deck backs it up
  // so that leaving without saving can put it back.
  std::function<void(const QString& file)> BeforeWrite;
  // The outside RTF editor's path (setting "editor_rtf").
  std::function<QString()> RtfEditorPath;
  // Runs the RTF editor on the file and waits for it. The program leaves it
  // unset and runs the editor through the program runner; tests set it.
  std::function<void(const QString& editor, const QString& file)> RunRtfEditor;
  // Shows a modal dialog; its result code. By default exec().
  std::function<int(QDialog&)> RunModal;
};

// The grid's table: the editor window answers for its rows and columns.
class TLinkGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TLinkGridModel(QObject* parent);
  // The editor that answers for the table; none (an empty table) while it is
  // being made or destroyed.
  void SetOwner(TfrmEditLinkBase* owner);
  // Forgets the owner without telling the views (its destruction has begun).
  void Detach() { owner_ = nullptr; }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  TfrmEditLinkBase* owner_ = nullptr;
};

// The grid of the editors: a table view that can post the edit under way.
class TLinkGridView : public QTableView {
  Q_OBJECT
 public:
  using QTableView::QTableView;
  bool IsEditing() const;
  // Writes the open cell editor's text into the table and closes it.
  void PostEdit();
  // The text field of the cell's open editor (a line edit, or the field of
  // a column's drop-down list); none when the cell is not being edited.
  QLineEdit* CellTextField(const QModelIndex& index) const;

 protected:
  // Typing on a selected cell replaces its value, as in a spreadsheet
  // (F2 edits it in place, with the caret at its end).
  void keyPressEvent(QKeyEvent* event) override;
};

// "Edit link file": the grid editor of a linked data file, kept on top of
// the main window. The delimited-text editor and the workbook editor share
// it; they differ in where the rows come from and go to.
class TfrmEditLinkBase : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmEditLinkBase(QWidget* parent = nullptr);
  ~TfrmEditLinkBase() override;

  TLinkEditorServices Services;

  QString FileName() const { return fileName_; }
  void SetFileName(const QString& file) { fileName_ = file; }
  // Differs from the file as loaded or last saved (ModifiedChanged tells).
  bool Modified() const { return modified_; }
  // False: the table as it is now is the clean one (loaded or saved). True:
  // a change was made; the editor is modified unless it took itself back.
  void SetModified(bool modified);
  // The file was written with changes since the deck's script was last saved
  // (a validation saves the editors first): the deck is still unsaved, and
  // "No" to saving it puts the file back. The deck's "modified" reads this.
  bool ChangedSinceScriptSave() const { return modified_ || writtenSinceScriptSave_; }
  // The script was saved: what the editor wrote belongs to the saved deck.
  void ScriptSaved();
  // The separator (first character) and given field names, from the linked
  // files menu entry's hint: a comma text whose first item starts with the
  // separator; empty for "," and no names.
  void SetLinkHint(const QString& hint);
  QChar Separator() const { return separator_; }
  QStringList GivenFieldNames() const { return givenNames_; }

  // ---- Commands (each also an action with a button) ----
  void RowInsert();
  void RowDelete();
  virtual void ColumnInsert() = 0;
  virtual void ColumnDelete() = 0;
  virtual void ColumnRename() = 0;
  void UpdateLists();
  void RowEnable() { SetRowsEnabled(false, true); }
  void RowDisable() { SetRowsEnabled(false, false); }
  void AllEnable() { SetRowsEnabled(true, true); }
  void AllDisable() { SetRowsEnabled(true, false); }
  void CurrEnable();
  void RangeCard();
  void ToggleEditor();
  void EditRtf();
  // Writes the changes; false when the write failed (and says why).
  virtual bool Save() = 0;

  // ---- The grid ----
  TLinkGridView* Grid() const { return grClient_; }
  QPlainTextEdit* MemoEditor() const { return dbmEdit_; }
  QCheckBox* AutoBuildBox() const { return chkAutoBuild_; }
  QAction* Action(const QString& name) const { return actions_.value(name); }
  QLabel* NoteLabel() const { return labNote_; }
  int CurrentRecord() const;  // 0-based, -1 without records
  int CurrentColumn() const { return currentColumn_; }
  void SelectCell(int record, int column);
  // The grid's drop-down list of a column (empty before "Update lists").
  QStringList ColumnList(int column) const { return lists_.value(column); }
  // A cell changed through the grid or the memo editor.
  bool EditCell(int record, int column, const QString& text);

  // ---- What each editor answers ----
  virtual int RecordCount() const = 0;
  virtual int FieldCount() const = 0;
  virtual QString FieldName(int column) const = 0;
  virtual QString CellText(int record, int column) const = 0;
  virtual bool SetCellText(int record, int column, const QString& text) = 0;
  virtual bool ReadOnly() const { return false; }
  // True when every change goes to the file at once (a workbook).
  virtual bool WritesEveryChange() const { return false; }
  // The memo editor's text into its cell, when it changed.
  void CommitMemo();
  // The longest text the column takes in the grid; 0 for no limit.
  virtual int FieldLimit(int column) const { return 0; }

 Q_SIGNALS:
  // The window was closed (saved and hidden).
  void Closed();
  void ModifiedChanged(bool modified);

 protected:
  virtual int InsertRecordAt(int at) = 0;
  virtual void DeleteRecordAt(int record) = 0;
  virtual bool IsRecordEnabled(int record) const = 0;
  virtual void SetRecordEnabled(int record, bool enabled) = 0;
  // Called before rows are enabled or disabled (the text editor clears its sort).
  virtual void PrepareRowChange() {}
  // The RTF text for a cell that is too long for its field.
  virtual void StoreLongText(int record, int column, const QString& text) = 0;
  virtual void HeaderClicked(int column) {}

  // After a (re)load: lists rebuilt, first record selected, columns 128 wide.
  void Reloaded();
  void AutoBuild();
  bool BackupBeforeWrite();
  TLinkGridModel* Model() const { return model_; }
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  int RunDialog(QDialog& dialog);
  void Message(const QString& text);
  bool AskYes(const QString& text);

  QString fileName_;
  QChar separator_ = QLatin1Char(',');
  QStringList givenNames_;
  bool modified_ = false;
  // Contents() as loaded or last saved.
  QStringList savedContents_;
  bool writtenSinceScriptSave_ = false;
  // Save() wrote the table: clean again, and changed since the script save.
  void NoteSaved();
  // Field names, then each record's enabled mark and cells.
  QStringList Contents() const;

 private:
  void CreateLayout();
  void BindMemo();
  void SetRangeCaption();
  void SetRowsEnabled(bool all, bool enabled);

  TLinkGridModel* model_ = nullptr;
  TLinkGridView* grClient_ = nullptr;
  QPlainTextEdit* dbmEdit_ = nullptr;
  QSplitter* split_ = nullptr;
  QCheckBox* chkAutoBuild_ = nullptr;
  QLabel* labNote_ = nullptr;
  QLabel* labRecord_ = nullptr;
  QHash<QString, QAction*> actions_;
  QHash<int, QStringList> lists_;
  int currentColumn_ = 0;
  bool editorVisible_ = true;
  bool bindingMemo_ = false;
  bool memoPending_ = false;
  int memoRecord_ = -1;  // the cell the memo editor shows
  int memoColumn_ = 0;
};

// The editor of a linked delimited-text file, through an in-memory table.
class TfrmEditLink : public TfrmEditLinkBase {
  Q_OBJECT
 public:
  explicit TfrmEditLink(QWidget* parent = nullptr);

  // The file into the grid; false (with a message) when it cannot be read.
  bool LoadLinkFile();
  // The grid into the file, through a temporary file beside it.
  bool SaveLinkFile();
  bool Save() override;
  void ColumnInsert() override;
  void ColumnDelete() override;
  void ColumnRename() override;
  TLinkGrid& Table() { return table_; }
  // Sorts by the column: ascending, descending when it was sorted ascending by it.
  void SortByColumn(int column);

  int RecordCount() const override { return int(table_.Records.size()); }
  int FieldCount() const override { return int(table_.Fields.size()); }
  QString FieldName(int column) const override { return table_.Fields.value(column).Name; }
  QString CellText(int record, int column) const override { return table_.Cell(record, column); }
  bool SetCellText(int record, int column, const QString& text) override;
  int FieldLimit(int column) const override;

 protected:
  int InsertRecordAt(int at) override;
  void DeleteRecordAt(int record) override;
  bool IsRecordEnabled(int record) const override { return table_.IsRecordEnabled(record); }
  void SetRecordEnabled(int record, bool enabled) override { table_.SetRecordEnabled(record, enabled); }
  void PrepareRowChange() override;
  void StoreLongText(int record, int column, const QString& text) override;
  void HeaderClicked(int column) override { SortByColumn(column); }

 private:
  void TableChanged(int keepRecord);
  TLinkGrid table_;
};

// The editor of a linked workbook sheet. Every change is written to the
// workbook at once (XLSX); ODS, XLS and XLSM files are shown read only.
class TfrmEditADO : public TfrmEditLinkBase {
  Q_OBJECT
 public:
  explicit TfrmEditADO(QWidget* parent = nullptr);

  // Opens the sheet (the first when the name is empty); false when the file
  // cannot be read or has no such sheet (nothing is shown then).
  bool OpenSheet(const QString& file, const QString& sheet);
  bool Save() override;
  void ColumnInsert() override;
  void ColumnDelete() override;
  void ColumnRename() override;
  const TWorkbook& Workbook() const { return book_; }
  int SheetIndex() const { return sheet_; }

  int RecordCount() const override;
  int FieldCount() const override { return int(header_.size()); }
  QString FieldName(int column) const override { return header_.value(column); }
  QString CellText(int record, int column) const override;
  bool SetCellText(int record, int column, const QString& text) override;
  bool ReadOnly() const override { return readOnly_; }
  bool WritesEveryChange() const override { return true; }

 protected:
  int InsertRecordAt(int at) override;
  void DeleteRecordAt(int record) override;
  bool IsRecordEnabled(int record) const override;
  void SetRecordEnabled(int record, bool enabled) override;
  void StoreLongText(int record, int column, const QString& text) override;

 private:
  // Writes the workbook now, as a live connection would.
  bool WriteWorkbook();
  TWorkbook book_;
  int sheet_ = -1;
  QStringList header_;
  bool readOnly_ = false;
};

// "Column parameters": the name and size of a new column.
class TfrmEditLinkAdd : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmEditLinkAdd(QWidget* parent = nullptr);
  QLineEdit* NameEdit() const { return edtName_; }
  QSpinBox* SizeEdit() const { return speSize_; }
  // Checks the fields; the first complaint, or empty when they are fine.
  QString Check() const;
  void Confirm();
  QString Error() const { return error_; }

 private:
  QLineEdit* edtName_ = nullptr;
  QSpinBox* speSize_ = nullptr;
  QString error_;
};

// Picks a column to delete or rename.
class TfrmEditLinkDel : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmEditLinkDel(const QStringList& titles, QWidget* parent = nullptr);
  QListWidget* List() const { return lstColumns_; }
  void Confirm();
  QString Chosen() const { return chosen_; }
  QString Error() const { return error_; }

 private:
  QListWidget* lstColumns_ = nullptr;
  QString chosen_;
  QString error_;
};

// The longest text a workbook cell holds.
constexpr int kMaxCellText = 32767;
