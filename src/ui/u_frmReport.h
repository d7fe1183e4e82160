#pragma once

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "deck/u_DeckViews.h"

class QAction;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class TDeck;

// The card preview of one deck ("Card preview"): the stored picture of the
// deck's current card, with first/prior/next/last, zoom 1..8 or zoom to
// fit, and "Save as..." to a PNG file. It is hidden, never destroyed, when
// closed, and comes back where it was.
class TfrmReport : public QWidget {
  Q_OBJECT
 public:
  // onNavigate runs after a button moved the deck's store (the main window
  // refreshes its own navigation); onClosed when the title bar closes it.
  TfrmReport(TDeck& deck, std::function<void()> onNavigate, std::function<void()> onClosed,
             QWidget* parent = nullptr);
  ~TfrmReport() override;

  // Reads the current row's picture again and resizes the view.
  void ShowCurrentCard();
  // Enables the buttons from the store's position.
  void UpdateNavButtons();
  void SetStretch(bool on);
  bool Stretch() const { return stretch_; }
  void SetZoom(int zoom);
  int Zoom() const;
  void SetOversample(double factor) { oversample_ = factor > 0 ? factor : 1.0; }
  // The card's size in pixels (the stored picture's, else the drawing
  // bitmap's divided by the oversampling).
  QSize CardSize() const;
  // Sizes the image for the zoom (or the window, with zoom to fit) and sets the caption.
  void UpdatePreviewSize();
  // "Card W x H" in card pixels; with zoom to fit " (w x h)" of the shown image.
  QString Caption() const;
  QSize ShownSize() const;
  // The first "Clipboard<n>.png" in the folder that does not exist.
  static QString ProposedSaveName(const QString& folder);
  // Writes the shown picture as PNG with the deck's resolution; false when it cannot.
  bool SavePicture(const QString& fileName) const;

  QPushButton* FirstButton() const { return buttons_[0]; }
  QPushButton* PriorButton() const { return buttons_[1]; }
  QPushButton* NextButton() const { return buttons_[2]; }
  QPushButton* LastButton() const { return buttons_[3]; }
  // The zoom commands: "Zoom to Fit" (checkable, the card whole at the
  // largest size the view holds), "Zoom In", "Zoom Out", "Actual Size".
  // They answer their keys while the preview has the focus and stand in
  // the picture's context menu.
  QAction* ZoomAction(const QString& name) const;

 protected:
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Move(int step);  // 0 first, 1 prior, 2 next, 3 last
  void SaveAs();

  TDeck& deck_;
  std::function<void()> onNavigate_;
  std::function<void()> onClosed_;
  QImage picture_;
  QLabel* image_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QSlider* zoom_ = nullptr;
  QPushButton* btnSave_ = nullptr;
  QPushButton* btnStretch_ = nullptr;
  QPushButton* buttons_[4] = {};
  QList<QAction*> zoomActions_;
  bool stretch_ = false;
  double oversample_ = 1.0;
  QPoint hiddenAt_;
  bool placed_ = false;
};

// A window of a deck behind the deck's interface: the deck owns the
// adapter, the adapter releases the window later (it may be in the middle
// of one of its own events when the deck goes).
template <class Interface, class Window>
class TDeckWindowAdapter : public Interface {
 public:
  explicit TDeckWindowAdapter(Window* window) : window_(window) {}
  ~TDeckWindowAdapter() override {
    if (window_) window_->deleteLater();
  }
  void SetShown(bool shown) override {
    if (window_) window_->setVisible(shown);
  }
  Window* Get() const { return window_; }

 protected:
  QPointer<Window> window_;
};

class TReportView : public TDeckWindowAdapter<IDeckPreview, TfrmReport> {
 public:
  using TDeckWindowAdapter::TDeckWindowAdapter;
  // The page report's header and footer labels belong to the page layout.
  void ClearHeaderFooter() override {}
};
