#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// A SEQUENCE block of the labels' values: one label as "SEQUENCE=name" and
// one item a line; several as groups of "name|item" lines, the names padded
// to the longest, each label's items repeating in turn.
QString LabelSequenceText(const QStringList& names, const QStringList& values);

// The label (or frame) picker: a sorted list of names with the value of the
// selected one, returning a name, a SEQUENCE block of several, or a name
// with the answers of the ICON or HTMLIMAGE tag helper.
class TfrmLabel : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmLabel(QWidget* parent = nullptr);
  ~TfrmLabel() override;

  // Names with their values in the given order; with `unique` a name seen
  // before is skipped. `showTags` offers "Insert tags".
  void Fill(const QStringList& names, const QStringList& values, bool showTags, bool unique);
  void SelectByName(const QString& name);
  // Finds a name in the script (the middle mouse button).
  std::function<void(const QString&)> FindInScript;
  // Runs the tag helpers modally (tests drive them); exec() when missing.
  std::function<int(QDialog&)> RunModal;

  QString ChosenText() const { return chosen_; }
  bool IconFlag() const { return iconFlag_; }
  QString IconWidth() const { return iconWidth_; }
  bool HtmlImageFlag() const { return htmlImageFlag_; }
  // Opening delimiter, closing delimiter, width, height, flags.
  QStringList HtmlImageTexts() const { return htmlImage_; }

  QListWidget* List() const { return list_; }
  QPlainTextEdit* ValueBox() const { return value_; }
  QCheckBox* ShowAsList() const { return showList_; }
  QCheckBox* ConvertToSequence() const { return sequence_; }
  QPushButton* InsertButton() const { return insert_; }
  QPushButton* TagsButton() const { return tags_; }
  // "Insert": the selected name, or the SEQUENCE block of the selected names.
  void Insert();
  void InsertIcon();
  void InsertHtmlImage();
  // The right mouse button: every name selected for a SEQUENCE block.
  void SelectAllForSequence();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowValue();
  QString ValueOf(const QString& name) const;

  QStringList names_, values_;
  QListWidget* list_ = nullptr;
  QPlainTextEdit* value_ = nullptr;
  QCheckBox* showList_ = nullptr;
  QCheckBox* sequence_ = nullptr;
  QPushButton* insert_ = nullptr;
  QPushButton* tags_ = nullptr;
  QString baseCaption_;
  QString chosen_;
  bool iconFlag_ = false;
  QString iconWidth_;
  bool htmlImageFlag_ = false;
  QStringList htmlImage_;
};

// "Insert ICON": the key width of ICON lines made from a label.
class TfrmInsertICONimg : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmInsertICONimg(QWidget* parent = nullptr);
  ~TfrmInsertICONimg() override;
  bool Confirmed() const { return confirmed_; }
  QString Width() const;
  QLineEdit* WidthEdit() const { return width_; }
  QPushButton* InsertButton() const { return insert_; }

 private:
  QLineEdit* width_ = nullptr;
  QPushButton* insert_ = nullptr;
  bool confirmed_ = false;
};

// "Insert HTMLIMAGE": tag delimiters, width, height and flags, kept in the settings.
class TfrmInsertHTMLimg : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmInsertHTMLimg(QWidget* parent = nullptr);
  ~TfrmInsertHTMLimg() override;
  bool Confirmed() const { return confirmed_; }
  // Opening delimiter, closing delimiter, width, height, flags.
  QStringList Texts() const;
  QLineEdit* Edit(int index) const { return edits_[index]; }
  QPushButton* InsertButton() const { return insert_; }

 private:
  QLineEdit* edits_[5] = {};
  QPushButton* insert_ = nullptr;
  bool confirmed_ = false;
};
