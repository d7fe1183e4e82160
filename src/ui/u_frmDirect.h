#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "linkdata/u_TWorkbook.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// What the card row editor needs of the main window. Unset members do nothing.
struct TDirectServices {
  // The main window's "Auto build" box.
  std::function<bool()> AutoBuildOn;
  // Validates and, when the deck can be built, builds the current card
  // (nothing while the main window is quiet).
  std::function<void()> AutoBuildCard;
  // The main window's "Build card".
  std::function<void()> BuildCard;
  // The shared picture dialog, starting at the name; the chosen file or empty.
  std::function<QString(const QString& start)> ChoosePicture;
  // The deck's working folder (files in it are written without folder).
  std::function<QString()> WorkFolder;
  // Called before the workbook file is first replaced (the deck backs it up).
  std::function<void(const QString& file)> BeforeWrite;
  // The window was closed: the main window puts its "Edit" button up.
  std::function<void()> Closed;
};

// The card row editor: one labelled box per column of the linked workbook,
// showing the current card's row. A change goes into the workbook and the
// card is rebuilt, at once with auto build, else when the window loses the
// focus. Cards are added and deleted as rows, or through the LINKMULTI count.
class TfrmDirect : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmDirect(QWidget* parent = nullptr);
  ~TfrmDirect() override;

  TDirectServices Services;

  void SetFileName(const QString& file);
  void SetSheetName(const QString& sheet) { sheetName_ = sheet; }
  // The LINKMULTI column (compared upper-cased); empty for none.
  void SetMultiField(const QString& field);
  QString FileName() const { return fileName_; }
  QString SheetName() const { return sheetName_; }
  QString MultiField() const { return multiField_; }

  // Loads the workbook and makes the boxes; false without a file or when it
  // cannot be read.
  bool LoadSheet();
  // A new current card shows its row.
  void SetCard(int card);
  int Card() const { return card_; }
  // The sheet row of the current card, or -1.
  int CardRow() const;
  void ShowCardRow();
  // Frees the boxes (when the window is hidden).
  void FreeBoxes();

  void AddCard();
  void DeleteCard();
  // Writes a deferred change and builds the card.
  void CommitPending();
  bool SavePending() const { return savePending_; }
  bool ReadOnly() const { return readOnly_; }

  // The boxes, left to right, and the sheet column of each.
  const QList<QLineEdit*>& Boxes() const { return boxes_; }
  QStringList BoxCaptions() const;
  QLineEdit* BoxOfColumn(int column) const;
  const QList<int>& CopyCounts() const { return copyCounts_; }
  const TWorkbook& Workbook() const { return book_; }
  // Ctrl and the wheel on a box: its integer (with or without "%") steps by one.
  void StepBox(QLineEdit* box, int step);

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateCaption();
  void LayoutButtons();
  void BoxEdited(QLineEdit* box);
  void BoxDoubleClicked(QLineEdit* box);
  // Writes the workbook now (auto build) or marks the save pending.
  void SaveOrDefer();
  bool WriteWorkbook();
  TSheet* Sheet();

  QString fileName_;
  QString sheetName_;
  QString multiField_;
  TWorkbook book_;
  int sheet_ = -1;
  int card_ = 0;
  int multiColumn_ = -1;
  QList<int> copyCounts_;
  QList<QLineEdit*> boxes_;
  QList<QLabel*> labels_;
  bool applying_ = false;
  bool savePending_ = false;
  bool readOnly_ = false;

  QWidget* pnButtons_ = nullptr;
  QPushButton* btnCardAdd_ = nullptr;
  QPushButton* btnCardDel_ = nullptr;
  QLabel* labNote_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* pnBoxes_ = nullptr;
};
