#pragma once

#include <QDialog>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/u_TColor.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TDeck;

// A colour text of the script language as the gradient picker sees it:
// a gradient (colours, "@" and an angle or shape code) or a random-colour
// fill (colours and the stripe, percentage, smoothing and noise markers).
struct TGradientSettings {
  TColor Start = RGBColor(255, 0, 0);
  TColor End = RGBColor(0, 0, 255);
  // "#RRGGBB" texts in list order: the colour next to the start colour first.
  QStringList Middle;
  bool Random = false;
  int Angle = 0;  // 0..359 an angle; 360.. the shape codes
  int Percent = 0;
  int Smooth = 1;
  int Stripes = 0;
  bool NoContinuation = false;
  int Noise = 0;
};

// The shape codes of the angle: "Linear" 0, "Radial" 360, "Ellipse" 361,
// "Square" 362, "Rhombus" 363, "Conic" 364.
inline constexpr int kGradientAngleLimit = 500;

// Reads a colour text into `s`; numbers that do not read keep their value in `s`.
void ParseGradientText(const QString& text, TGradientSettings& s);
QString ComposeGradientText(const TGradientSettings& s);
// Fuzz entry point: a colour text read and composed again.
int FuzzGradientText(const uint8_t* data, size_t size);

// The gradient picker: loads a colour text, lets the user edit colours,
// mode and numbers with a live preview painted by the deck's gradient
// painter, and returns the composed text when confirmed.
class TfrmGradient : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmGradient(QWidget* parent = nullptr);
  ~TfrmGradient() override;

  // The deck whose gradient painter draws the preview; without one (the
  // main window's command, the input dialog) a deck of the picker's own
  // paints it, so the preview draws wherever the picker is opened.
  void SetDeck(TDeck* deck);
  // The colour picker: "#RRGGBB" in, the chosen text out (empty: cancelled).
  std::function<QString(const QString&)> PickColor;

  void ParseGradient(const QString& text);
  QString ComposeGradient() const;
  TGradientSettings Settings() const;
  // The composed text after "Confirm"; empty after "Cancel".
  QString GradientText() const { return result_; }

  QPushButton* Button(const QString& caption) const;
  QListWidget* MiddleList() const { return list_; }
  QRadioButton* RandomMode() const { return random_; }
  QSpinBox* AngleBox() const { return angle_; }
  QSpinBox* NumberBox(const QString& caption) const;
  QCheckBox* NoContinuation() const { return noCont_; }
  QLabel* Preview() const { return preview_; }

 private:
  void Load(const TGradientSettings& s);
  void SetStart(TColor c);
  void SetEnd(TColor c);
  void UpdateMode();
  void Redraw();
  QString Pick(const QString& color) const;

  TDeck* deck_ = nullptr;
  std::unique_ptr<TDeck> ownDeck_;
  TColor start_, end_;
  QPushButton* startButton_ = nullptr;
  QPushButton* endButton_ = nullptr;
  QListWidget* list_ = nullptr;
  QRadioButton* gradient_ = nullptr;
  QRadioButton* random_ = nullptr;
  QSpinBox* angle_ = nullptr;
  QSpinBox* percent_ = nullptr;
  QSpinBox* smooth_ = nullptr;
  QSpinBox* stripes_ = nullptr;
  QSpinBox* noise_ = nullptr;
  QCheckBox* noCont_ = nullptr;
  QLabel* preview_ = nullptr;
  QList<QPushButton*> buttons_;
  QList<QPushButton*> shapes_;
  QString result_;
  bool loading_ = false;
};
