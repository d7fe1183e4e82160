#pragma once

#include <QList>
#include <QWidget>

class QFormLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class TfrmVisual;

// The properties panel of the visual editor, beside the card: one edit per
// parameter of the selected object's line (range, data, x, y, width, height,
// colours, font and the directive's other parameters, as the line writes
// them). An edit changes only that parameter of the line. With several
// objects of one kind selected the panel shows the values they share and an
// edit applies to all of them.
class TVisualProperties : public QWidget {
  Q_OBJECT
 public:
  explicit TVisualProperties(TfrmVisual& window);

  // The rows again from the selection.
  void Refresh();
  // The edit of a parameter field (0-based, in line order); null when the
  // panel shows no such field.
  QLineEdit* FieldEdit(int field) const;
  QLabel* Title() const { return title_; }
  // The caption of a field's row.
  QString FieldCaption(int field) const;
  // What the panel does when an edit is confirmed (Enter or leaving it).
  void ApplyField(int field, const QString& value);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TRow {
    int Field = -1;
    QLabel* Caption = nullptr;
    QLineEdit* Edit = nullptr;
  };
  void Clear();
  void PickColour(int field, bool gradient);
  void PickFont(int field);
  QList<int> Objects() const;

  TfrmVisual& w_;
  QLabel* title_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* body_ = nullptr;
  QFormLayout* form_ = nullptr;
  QList<TRow> rows_;
  bool applying_ = false;
};
