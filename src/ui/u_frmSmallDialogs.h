#pragma once

#include <QDialog>
#include <functional>

class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTableWidget;

// The character picker: the characters of codes 32 to 255 in a 16 x 14 grid
// in a chosen font; the result is the character or its "\code\" escape.
class TfrmSymbol : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSymbol(QWidget* parent = nullptr);

  // The font family (the first installed one when it is not installed) and 0 "Symbol" / 1 "ASCII code".
  void SetSymbolFont(const QString& family);
  QString SymbolFont() const;
  void SetSymbolStyle(int style);
  int SymbolStyle() const;
  // The sample's character code (32..255).
  int SampleCode() const { return code_; }
  void SetSampleCode(int code);
  void Up() { SetSampleCode(std::min(255, code_ + 1)); }
  void Down() { SetSampleCode(std::max(32, code_ - 1)); }
  // After "Insert": the character or "\" + code + "\"; empty after "Cancel".
  QString Result() const { return result_; }
  QTableWidget* Grid() const { return grid_; }
  QPushButton* Button(const QString& caption) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyFont();
  void SizeGrid();

  QTableWidget* grid_ = nullptr;
  QFontComboBox* font_ = nullptr;
  QLabel* sample_ = nullptr;
  QRadioButton* symbol_ = nullptr;
  QRadioButton* ascii_ = nullptr;
  QList<QPushButton*> buttons_;
  QString result_;
  int code_ = 'A';
};

// "Go to card": a card number between the limits, the card store following
// the track bar at once.
class TfrmGotoCard : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmGotoCard(QWidget* parent = nullptr);
  void SetLimits(int minimum, int maximum);
  void SetPosition(int card);
  int Position() const;
  // Called as the track bar moves (the main window locates the card).
  std::function<void(int card)> OnMove;
  bool Confirmed() const { return confirmed_; }
  QLineEdit* Edit() const { return edit_; }
  QSlider* Bar() const { return bar_; }
  // "Go to card": the typed number moves the bar (kept within its range).
  void GoTo();

 protected:
  // The number shows selected, so that what is typed replaces it.
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* caption_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QSlider* bar_ = nullptr;
  bool confirmed_ = false;
};

// "Go to line": a line number; the mouse wheel anywhere steps it by one.
class TfrmGoto : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmGoto(QWidget* parent = nullptr);
  ~TfrmGoto() override;
  void SetLine(int line);
  int Line() const;
  bool Confirmed() const { return confirmed_; }
  QSpinBox* Number() const { return number_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The number shows selected, so that what is typed replaces it.
  void showEvent(QShowEvent* event) override;

 private:
  QSpinBox* number_ = nullptr;
  bool confirmed_ = false;
};

// A progress message kept on top while long work runs.
class TfrmMessage : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMessage(QWidget* parent = nullptr);
  void SetTitle(const QString& title);
  // Centred, or left-aligned with one space in front.
  void SetMessage(const QString& text, bool centred);
  QString Message() const;

 private:
  QLabel* label_ = nullptr;
};

// "Please wait...": a notice without title-bar buttons.
class TfrmWait : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmWait(QWidget* parent = nullptr);
  void SetText(const QString& text);
  QString Text() const;

 private:
  QLabel* label_ = nullptr;
};
