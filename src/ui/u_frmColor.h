#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTimer;

// The colour picker: one colour as "#RRGGBB", chosen with red, green and
// blue sliders, saturation and brightness, the named colours or the screen
// picker. With an editor attached every change is also written over the
// editor's selection, which then covers the new text.
class TfrmColor : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmColor(QWidget* parent = nullptr);
  ~TfrmColor() override;

  // Six hexadecimal digits, with or without "#" before them; any other
  // text gives black.
  void SetColorText(const QString& text);
  QString ColorText() const;
  void SetEditor(QPlainTextEdit* editor) { editor_ = editor; }
  bool Confirmed() const { return confirmed_; }

  // 0 red, 1 green, 2 blue.
  void SetComponent(int channel, int value);
  QSlider* ChannelSlider(int channel) const { return sliders_[channel]; }
  QLineEdit* ChannelEdit(int channel) const { return edits_[channel]; }
  QSlider* SaturationSlider() const { return saturation_; }
  QSlider* BrightnessSlider() const { return brightness_; }
  QLineEdit* Filter() const { return filter_; }
  QListWidget* Names() const { return names_; }
  QLabel* TextLabel() const { return text_; }
  QPushButton* PickButton() const { return pick_; }
  bool IsPicking() const;
  void StopPicking();

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyColor();
  void LookUpName();
  void SaturationOrBrightnessMoved(bool saturation, int value);
  void FilterNames();
  void PickFromScreen();

  QSlider* sliders_[3] = {};
  QLineEdit* edits_[3] = {};
  QSlider* saturation_ = nullptr;
  QSlider* brightness_ = nullptr;
  QLabel* swatch_ = nullptr;
  QLabel* text_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QListWidget* names_ = nullptr;
  QPushButton* pick_ = nullptr;
  QTimer* timer_ = nullptr;
  QPlainTextEdit* editor_ = nullptr;
  QMetaObject::Connection appState_;
  bool updating_ = false;
  bool fromList_ = false;  // the colour comes from walking the names
  bool confirmed_ = false;
};

// Creates the picker, sets the colour, attaches the editor, runs it (through
// `run` when given, so a test can drive it) and returns the chosen text, or
// an empty text when it was not confirmed.
QString PickColor(const QString& initial, QPlainTextEdit* editor = nullptr, QWidget* parent = nullptr,
                  const std::function<int(QDialog&)>& run = {});
