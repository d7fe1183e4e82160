#pragma once

#include <QDialog>
#include <QGraphicsView>
#include <QHash>
#include <QWidget>
#include <functional>

#include "playtest/model/u_TTableModel.h"

class QAction;
class QCheckBox;
class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTimer;
class TfrmTable;

// The table view: one picture item per table object over the background
// (the canvas when it is shown), and the selection frame with its handles.
// Mouse and wheel go to the model; the view then shows the model again.
class TTableView : public QGraphicsView {
  Q_OBJECT
 public:
  explicit TTableView(TfrmTable& owner);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TfrmTable& owner_;
  QPointF grab_;     // where the selection was taken, relative to its top-left
  int handleX_ = 0;  // the sizing handle being dragged: -1 left/top, 1 right/bottom
  int handleY_ = 0;
  bool sizing_ = false;
  bool dragging_ = false;
};

// The card list of "Select a card": one icon per card of the deck.
class TfrmCardList : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCardList(QWidget* parent = nullptr);
  ~TfrmCardList() override;
  void AddCard(const QImage& icon, const QString& caption);
  // The 8-digit key of the card chosen with a double click; empty when none.
  QString ChosenKey() const { return key_; }
  QListWidget* List() const { return list_; }
  void Choose(int row);

 private:
  QListWidget* list_;
  QString key_;
};

// The virtual table window: the view, the status line and the panel of
// actions and options on the right.
class TfrmTable : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmTable(TTableModel& model, QWidget* parent = nullptr);
  ~TfrmTable() override;

  TTableModel& Model() { return model_; }
  TTableView* View() const { return view_; }
  QString StatusText() const;
  QAction* Action(const QString& name) const;

  // Shown by the main window's "Table" action: the table is set up afresh.
  void PrepareTable();
  // After a build while the window is shown.
  void RefreshCardImages();
  // Shows the model again: objects, their order and pictures, the selection and the status.
  void SyncScene();
  // The options from the controls and back.
  void ReadControls();
  void WriteControls();
  // The picture item of an object, or null.
  QGraphicsPixmapItem* ItemOf(const TTableObject* o) const { return o ? items_.value(o->Uid) : nullptr; }
  // The object under a point of the scene, the front-most first.
  TTableObject* ObjectAt(QPointF scenePos) const;
  // Which handle of the selection frame lies under the point: false when none.
  bool HandleAt(QPointF scenePos, int& hx, int& hy) const;
  void ApplyZoom();
  // The table takes the view's new size: the canvas and the area that
  // "Reset table" lays out follow a maximised or resized window.
  void FollowViewSize();
  // Where "Save image" writes; by default a file dialog.
  std::function<QString()> AskSaveName;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void CreateActions();
  void ReadSettings();
  void WriteSettings();
  void DrawBackground();
  void UpdateTagOverlays();
  void SelectCard();
  void SaveImage();
  void SaveTokenMap(bool add);

  TTableModel& model_;
  TTableView* view_ = nullptr;
  QGraphicsScene* scene_ = nullptr;
  QGraphicsPixmapItem* background_ = nullptr;
  QGraphicsRectItem* frame_ = nullptr;
  QList<QGraphicsRectItem*> drawnMarks_;  // around the cards of the last draw
  QList<QGraphicsRectItem*> handles_;
  QLabel* overlays_[4] = {};
  QHash<quint64, QGraphicsPixmapItem*> items_;  // by object Uid
  QHash<quint64, int> serials_;
  QLabel* sbTable_ = nullptr;
  QTimer* tmrTable_ = nullptr;
  QHash<QString, QAction*> actions_;
  QSpinBox* speNumDraw_ = nullptr;
  QRadioButton* rgoPosition_[4] = {};
  QCheckBox* chkRotate_ = nullptr;
  QCheckBox* chkPositionRnd_ = nullptr;
  QSlider* trbPositionRnd_ = nullptr;
  QCheckBox* chkRotateRnd_ = nullptr;
  QCheckBox* chkAlignGrid_ = nullptr;
  QSlider* trbZoom_ = nullptr;
  QPushButton* btnCardPre_ = nullptr;
  QCheckBox* chkShowCanvas_ = nullptr;
  QCheckBox* chkCanvProp_ = nullptr;
  QCheckBox* chkAutoSelect_ = nullptr;
  QCheckBox* chkShowTags_ = nullptr;
  QCheckBox* chkBringFront_ = nullptr;
  QCheckBox* chkSticked_ = nullptr;
  QCheckBox* chkHideHandles_ = nullptr;
  bool syncingControls_ = false;
};

// The program's table window, made on first use as a window of `owner`.
TfrmTable& VirtualTableWindow(QWidget* owner);
// The program's table window when it has been made; null before.
TfrmTable* ExistingVirtualTableWindow();
// A picture of the table with two decks, drawn cards and tokens, for the
// screenshot run; false when it could not be written.
bool SaveTableScreenshot(const QString& file);
// A picture of the table whose deck lies on one of three frames, taken after
// a double click drew a card from it (the clicks the window gets).
bool SaveTableFramesScreenshot(const QString& file);
