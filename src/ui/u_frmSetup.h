#pragma once

#include <QDialog>
#include <QHash>
#include <functional>

#include "ui/u_SetupOptions.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// What the configuration dialog asks of the program around it. Each is
// optional: a missing service leaves its button without effect.
struct TSetupServices {
  // The colour picker: "#RRGGBB" in, the chosen text out (empty: cancelled).
  std::function<QString(const QString& color)> PickColor;
  // The executable file chooser: the start name in, the chosen name out.
  std::function<QString(const QString& start)> OpenExe;
  std::function<void(const QString& text)> Message;
  std::function<bool(const QString& question)> Ask;
  // Rewrites comment lines of the current script from one mark to the other.
  std::function<void(QChar from, QChar to)> ConvertComments;
  std::function<void()> RegisterExtension;
  std::function<void()> SaveKeys;
  std::function<void()> ResetHints;
  std::function<void()> DefaultPreviewWidths;
  // The program the system opens ".rtf" files with, and the Chrome program found installed.
  std::function<QString()> DefaultRtfEditor;
  std::function<QString()> DefaultChrome;
  // Shows a window modally (the key test window); runs exec() when missing.
  std::function<int(QDialog&)> RunModal;
};

// The configuration dialog: five pages of options laid out from the options
// table, and the buttons that act at once (comment conversion, colour
// defaults, key file). It reads and writes no setting itself: the caller
// fills it with SetValues and, when Confirmed, takes Values back.
class TfrmSetup : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSetup(TSetupServices services = {}, QWidget* parent = nullptr);

  void SetValues(const TSetupValues& values);
  TSetupValues Values() const;
  QString Value(const QString& key) const;
  void SetValue(const QString& key, const QString& value);
  bool Confirmed() const { return confirmed_; }

  // The control of an option (check box, spin box, combo box, line or text
  // edit, or the swatch of a colour) and a button by its caption.
  QWidget* Control(const QString& key) const { return controls_.value(key); }
  QPushButton* Button(const QString& caption) const;
  QPushButton* ColorButton(const QString& key) const { return colorButtons_.value(key); }
  QTabWidget* Pages() const { return pages_; }
  // The in-line comment check box's caption follows the comment character.
  QString InlineCaption() const;

  // Colour "Default", "Reverse" and size "Default".
  void DefaultColors();
  void ReverseColors();
  void DefaultSizes();
  // OK: refuses a custom comment style without its character.
  void Confirm();

 private:
  QWidget* BuildPage(const QString& tab);
  void AddExtras(const TSetupOptionRow& row, QWidget* control, class QGridLayout* grid, int line);
  void UpdateDependents();
  void SetColor(const QString& key, int color);
  void ChooseColor(const QString& key);

  TSetupServices services_;
  QTabWidget* pages_ = nullptr;
  QHash<QString, QWidget*> controls_;
  QHash<QString, QPushButton*> colorButtons_;
  QHash<QString, int> colors_;
  QList<QPushButton*> buttons_;
  bool confirmed_ = false;
};

// "Test keys": shows the shortcut code of every key pressed (the virtual key
// code plus 8192 with Shift, 16384 with Ctrl, 32768 with Alt).
class TfrmTestKeys : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmTestKeys(QWidget* parent = nullptr);
  QString ResultText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  QLabel* result_ = nullptr;
};

// The Windows virtual key code of a Qt key (letters and digits as their
// upper-case character codes); 0 for keys without one.
int VirtualKeyOf(int qtKey);
// The shortcut code of a key with its modifiers.
int ShortcutCodeOf(int qtKey, Qt::KeyboardModifiers modifiers);

// "Convert ' to ;" and back: in every line whose text after leading blanks
// starts with `from`, the first `from` becomes `to`. Lines are split at "\n".
// `changed` tells whether any line changed.
QString ConvertCommentMarks(const QString& text, QChar from, QChar to, bool* changed);
