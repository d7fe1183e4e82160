#pragma once

#include <QDialog>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class TDMData;

// One column of the comparison (the name TDeckView is the deck's view kinds): a deck's card picture, its number and a
// navigator over the deck's card store (not owned).
struct TDeckCompareView {
  TDMData* Store = nullptr;
  QLabel* Name = nullptr;  // the deck's name over the column
  QLabel* Image = nullptr;
  QLabel* Number = nullptr;
  QWidget* Navigator = nullptr;
  QToolButton* Buttons[4] = {};  // first, prior, next, last
  double ImageWidth = 200;
  double ImageHeight = 200;
};

// "Compare decks": the built cards of several decks side by side, one column
// per deck, each browsing its own card store; with "Linked" a move in one
// column moves all the others the same way.
class TfrmDeckCompare : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmDeckCompare(QWidget* parent = nullptr);
  ~TfrmDeckCompare() override;

  // Aspect is the card's height divided by its width; the name (the deck's
  // file name) stands over the column. With `atFirst` the store moves to its
  // first card, otherwise the column shows the card where the store stands.
  void AddColumn(TDMData* store, double aspect, const QString& name = QString(), bool atFirst = true);
  void Clear();
  int ColumnCount() const { return int(views_.size()); }
  const TDeckCompareView& View(int column) const { return *views_[size_t(column)]; }
  // 0 first, 1 prior, 2 next, 3 last, as if the column's button was pressed.
  void Navigate(int column, int step);
  // "+" (1.1 times larger) and "-".
  void Zoom(bool larger);
  QCheckBox* Linked() const { return linked_; }
  QPushButton* Button(const QString& caption) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Refresh(TDeckCompareView& view);
  void LayoutColumns();
  // The window grows to show every column, within the screen; on a screen
  // too narrow for them the columns shrink alike until they all show.
  void FitColumns();

  QScrollArea* scroll_ = nullptr;
  QWidget* box_ = nullptr;
  QCheckBox* linked_ = nullptr;
  QList<QPushButton*> buttons_;
  std::vector<std::unique_ptr<TDeckCompareView>> views_;
};
