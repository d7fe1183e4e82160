#pragma once

#include <QDialog>
#include <QPixmap>
#include <functional>

#include "foundation/u_LengthUnits.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class TRectMark;

// The point and rectangle picker: a drawing of the card on which the user
// clicks a point or moves and sizes a rectangle, with the values in the
// deck's unit (centimetres, millimetres, inches or pixels) or in percent of
// a 100 x 100 card.
class TfrmWizRect : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmWizRect(QWidget* parent = nullptr);
  ~TfrmWizRect() override;

  // Card sizes in centimetres.
  void SetCardWidth(double cm) { cardWidth_ = cm; }
  void SetCardHeight(double cm) { cardHeight_ = cm; }
  void SetUnit(TLengthUnit unit) { unit_ = unit; }
  // 0 point ("Pick a point"), 1 rectangle ("Pick a rectangle").
  void SetPickMode(int mode);
  void LayoutCard();
  // Values in the unit.
  void SetX(double x);
  void SetY(double y);
  void SetWidth(double w);
  void SetHeight(double h);
  void PlaceRectShape();
  // "all" asks the wizard that opened the picker to confirm itself too.
  void SetWizard(std::function<void()> confirmWizard) { confirmWizard_ = std::move(confirmWizard); }
  // The current card's picture, shown under the mark while "Show card" is on.
  void SetCardPicture(const QPixmap& picture);

  bool Confirmed() const { return confirmed_; }
  double X() const { return x_; }
  double Y() const { return y_; }
  double Width() const { return w_; }
  double Height() const { return h_; }
  int Decimals() const;
  void SetDecimals(int decimals);

  void Preset(const QString& caption);
  // Enlarge: one step out on every side; shrink: one step in.
  void Resize(bool enlarge);
  QString ValueText(int index) const;  // 0 X, 1 Y, 2 W, 3 H
  QPushButton* Button(const QString& caption) const;
  QWidget* CardShape() const { return card_; }
  TRectMark* Mark() const { return mark_; }
  // Pixels of the card shape, and back to values in the unit.
  int ToPixelsX(double value) const;
  int ToPixelsY(double value) const;
  double FromPixelsX(int pixels) const;
  double FromPixelsY(int pixels) const;
  // A press on the card shape in point mode (pixels relative to the shape).
  void PointPressed(QPoint position);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ReadMark();
  void ShowValues();
  void ApplyShowCard();

  double cardWidth_ = 0, cardHeight_ = 0;
  TLengthUnit unit_;
  int mode_ = 0;
  double x_ = 0, y_ = 0, w_ = 0, h_ = 0;
  bool confirmed_ = false;
  std::function<void()> confirmWizard_;
  QPixmap picture_;
  QWidget* panel_ = nullptr;
  QWidget* card_ = nullptr;
  QLabel* overlay_ = nullptr;
  TRectMark* mark_ = nullptr;
  QLabel* labels_[4] = {};
  QSlider* decimals_ = nullptr;
  QCheckBox* showCard_ = nullptr;
  QList<QPushButton*> buttons_;
};

// A rectangle over the card that the mouse moves (dragging inside) and sizes
// (dragging the lower right corner); Changed after every move or resize.
class TRectMark : public QWidget {
  Q_OBJECT
 public:
  explicit TRectMark(QWidget* parent);
 Q_SIGNALS:
  void Changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPoint pressed_;
  QRect start_;
  bool sizing_ = false;
  bool dragging_ = false;
};

// The range editor: single cards and "a-b" runs appended to a range text.
class TfrmWizRange : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmWizRange(QWidget* parent = nullptr);
  void SetRange(const QString& text);
  QString Range() const;
  bool Confirmed() const { return confirmed_; }
  void AddRange();
  void AddSingle();

  QLineEdit* FromEdit() const { return from_; }
  QLineEdit* ToEdit() const { return to_; }
  QLineEdit* SingleEdit() const { return single_; }
  QPushButton* Button(const QString& caption) const;

 private:
  void Append(const QString& text);

  QLineEdit* from_ = nullptr;
  QLineEdit* to_ = nullptr;
  QLineEdit* single_ = nullptr;
  QLineEdit* result_ = nullptr;
  QList<QPushButton*> buttons_;
  bool confirmed_ = false;
};
