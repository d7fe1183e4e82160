#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>

#include "ui/u_frmReport.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QTimer;
class TDeck;

// The canvas view of a deck ("Canvas view"): a copy of the canvas bitmap
// (card 0, also the sheet DISPLAY composes) with a zoom 1..8 or zoom to
// fit, "Save as..." to a PNG file, a click that copies the shown picture to
// the clipboard, and dragging to scroll. A right click switches real-time
// mode, in which the view stays open during a build and follows the canvas.
// It always shows the main window's current deck.
class TfrmCanvas : public QWidget {
  Q_OBJECT
 public:
  // currentDeck: the deck to show (null: none); onClosed when the title bar closes it.
  TfrmCanvas(std::function<TDeck*()> currentDeck, std::function<void()> onClosed, QWidget* parent = nullptr);
  ~TfrmCanvas() override;

  void ShowCanvas();
  void UpdateCaption();
  void SetStretch(bool on);
  bool Stretch() const { return stretch_; }
  void SetRealTime(bool on);
  bool RealTime() const { return realTime_; }
  void SetZoom(int zoom);
  int Zoom() const;
  void ArrangeButtons();
  QString Caption() const { return windowTitle(); }
  QSize ShownSize() const;
  // Writes the shown picture as PNG at the deck's resolution.
  bool SavePicture(const QString& fileName) const;
  // A click on the picture (once the double-click time has passed without
  // a second one): back to the actual size first, then the shown picture to
  // the clipboard as a 24-bit bitmap (also returned).
  QImage CopyToClipboard();
  QPushButton* StretchButton() const { return btnStretch_; }
  QLabel* Image() const { return imgCard_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SaveAs();

  std::function<TDeck*()> currentDeck_;
  std::function<void()> onClosed_;
  QWidget* pnTop_ = nullptr;
  QPushButton* btnSave_ = nullptr;
  QPushButton* btnStretch_ = nullptr;
  QSlider* trbZoom_ = nullptr;
  QScrollArea* sbCanvas_ = nullptr;
  QLabel* imgCard_ = nullptr;
  QImage picture_;
  bool stretch_ = false;
  bool realTime_ = false;
  int width_ = 0;
  int height_ = 0;
  QPoint hiddenAt_;
  bool placed_ = false;
  bool dragging_ = false;
  // A left click copies the picture after the double-click time, unless a
  // double click (which switches zoom to fit) comes first.
  QTimer* clickCopy_ = nullptr;
  bool doubleClicked_ = false;
  QPoint dragStartScroll_;
  QPoint dragStartCursor_;
};

// The canvas view behind the deck's interface.
class TCanvasView : public TDeckWindowAdapter<IDeckCanvasView, TfrmCanvas> {
 public:
  using TDeckWindowAdapter::TDeckWindowAdapter;
  bool RealTime() const override { return window_ && window_->RealTime(); }
  bool IsShown() const override { return window_ && window_->isVisible(); }
  void ShowCanvas() override {
    if (window_) window_->ShowCanvas();
  }
};
