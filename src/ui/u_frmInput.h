#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

#include "foundation/IUiHost.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSlider;
class QWidget;

// What the input dialog asks of the program around it. Every hook may be
// left empty; an empty picker or file chooser does nothing, and without
// BuildCard the dialog never rebuilds.
struct TInputDialogServices {
  // File choosers: (Qt filter, start name) -> chosen name, empty when cancelled.
  std::function<QString(const QString& filter, const QString& start)> OpenFileName;
  std::function<QString(const QString& filter, const QString& start)> SaveFileName;
  // Pickers: (current text) -> chosen text, empty when cancelled.
  std::function<QString(const QString& color)> PickColor;
  std::function<QString(const QString& gradient)> PickGradient;
  std::function<QString(const QString& current)> PickLabel;
  // True while the main window's automatic build is on and no single-card build runs.
  std::function<bool()> PreviewEnabled;
  // Validates again with these answers (no dialog) and rebuilds the current card.
  std::function<void(const QString& answersFile)> BuildCard;
  // The dialog closed after BuildCard ran: the card shown goes back to the
  // one the deck was built with (the answers may have been cancelled).
  std::function<void()> PreviewEnded;
};

// The input dialog ("Input data"): one row per INPUT line of the script, a
// prompt, an edit box holding the answer and, by the line's kind, radio
// items, a drop-down list, a track bar or picker buttons kept in step with
// the edit box. "Confirm", "Confirm + Build" and "Cancel" close it; "Load..."
// and "Save..." read and write the answers of any ".ini" file.
class TfrmInput : public QDialog {
  Q_OBJECT
 public:
  // The controls of one row; those the row's kind has no use for are null.
  struct TRowControls {
    QWidget* Panel = nullptr;
    QLineEdit* Edit = nullptr;
    QGroupBox* RadioBox = nullptr;
    QButtonGroup* Radio = nullptr;
    QComboBox* List = nullptr;
    QSlider* Track = nullptr;
    QList<QPushButton*> Buttons;
    QStringList Items;  // radio or list items
  };

  explicit TfrmInput(TInputDialogServices services = {}, QWidget* parent = nullptr);
  ~TfrmInput() override;

  // Takes the rows and the answers file and builds one row of controls per row.
  void SetRequest(const TInputRequest& request);

  bool Confirmed() const { return confirmed_; }
  bool BuildAfter() const { return buildAfter_; }
  QString AnswersFile() const { return answersFile_; }
  // The answers once the dialog is closed: not confirmed after Cancel.
  TInputAnswers Answers() const;
  // True once the preview drew the card with the dialog's answers.
  bool Previewed() const { return previewed_; }
  // The edit boxes' texts, row by row.
  QStringList EditTexts() const;

  // The buttons' actions.
  void Confirm(bool build);
  void Cancel();
  void LoadAnswers();
  void SaveAnswers();

  int RowCount() const { return int(rows_.size()); }
  const TRowControls& Row(int i) const { return rows_.at(i); }
  QPushButton* ConfirmButton() const { return btnConfirm_; }
  QPushButton* ConfirmBuildButton() const { return btnConfirmBuild_; }
  QPushButton* CancelButton() const { return btnCancel_; }

  // An item's value: the text between its first "(" and the ")" after it,
  // else the whole item.
  static QString ItemValuePart(const QString& item);
  // Radio items are laid out in columns of three.
  static int RadioColumns(int itemCount);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildRows();
  void AddChoiceControls(int index, TRowControls& row, int editHeight);
  void AddButtons(int index, TRowControls& row, int editHeight);
  void PressRowButton(int index, QChar letter);
  void EditChanged(int index);
  void SelectMatchingItem(TRowControls& row, const QString& text);
  void RunPreview();
  bool HandleWheel(QWheelEvent* event);

  TInputDialogServices services_;
  TInputRequest request_;
  QString answersFile_;
  QList<TRowControls> rows_;
  QScrollArea* scroll_ = nullptr;
  QWidget* rowHost_ = nullptr;
  QPushButton* btnConfirm_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QPushButton* btnConfirmBuild_ = nullptr;
  QPushButton* btnLoad_ = nullptr;
  QPushButton* btnSave_ = nullptr;
  bool confirmed_ = false;
  bool buildAfter_ = false;
  bool syncing_ = false;        // a control is being set from the edit box or back
  bool previewsPaused_ = false; // Load sets every edit box, then previews once
  bool shownOnce_ = false;
  bool previewed_ = false;  // BuildCard ran
};

// Runs the input dialog over the request and returns the answers.
// `runModal` shows the dialog and returns when it is closed (QDialog::exec
// when empty); tests and scripted runs answer through it.
TInputAnswers RunInputDialog(const TInputRequest& request, const TInputDialogServices& services, QWidget* parent,
                             const std::function<void(QDialog&)>& runModal = {});
