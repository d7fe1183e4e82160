// The panels around the editors: the card preview, the canvas view, the
// log, the sections window, the render list and the tag panel, each in a
// dock of the main window. A dock shows while its window is shown, so the
// deck and the buttons keep driving the windows as before; closing a dock
// closes its window, and the docks' places are kept between runs.
#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QVBoxLayout>

#include "deck/u_TDeck.h"
#include "foundation/u_IniFile.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_TagPanel.h"
#include "ui/u_frmCanvas.h"
#include "ui/u_frmLog.h"
#include "ui/u_frmRenderings.h"
#include "ui/u_frmReport.h"
#include "ui/u_frmSections.h"

namespace {

const QString kDockSection = QStringLiteral("form_main");
const QString kDockStateKey = QStringLiteral("dock_state");
// Raised whenever the set of docks changes, so that an older layout is not
// applied to docks it does not know.
constexpr int kDockStateVersion = 2;

const char* const kDockPreview = "dockPreview";
const char* const kDockCanvas = "dockCanvas";
const char* const kDockLog = "dockLog";
const char* const kDockSections = "dockSections";
const char* const kDockRender = "dockRender";
const char* const kDockTags = "dockTags";

// Keeps a dock in step with the windows placed in it: the dock shows while
// one of them is shown and hides when the last one is hidden; closing the
// dock closes the window it shows, which tells its owner (the deck, for the
// preview, the canvas and the log). Reopening the dock from its view action
// asks `reopen` to show the window that belongs there.
class TDockFollower : public QObject {
 public:
  TDockFollower(QDockWidget* dock, std::function<void()> reopen)
      : QObject(dock), dock_(dock), reopen_(std::move(reopen)), title_(dock->windowTitle()) {
    dock->installEventFilter(this);
    QObject::connect(dock->toggleViewAction(), &QAction::triggered, this, [this](bool on) {
      if (on && !AnyShown() && reopen_) reopen_();
    });
    // In front: shown, and the current tab when it shares its place.
    QObject::connect(dock, &QDockWidget::visibilityChanged, this, [this](bool shown) { inFront_ = shown; });
  }

  // The window moves into the dock, hidden until its owner shows it.
  void Adopt(QWidget* window) {
    dock_->widget()->layout()->addWidget(window);
    window->hide();
    window->installEventFilter(this);
  }

  bool AnyShown() const {
    for (QWidget* w : Windows())
      if (!w->isHidden()) return true;
    return false;
  }

  // The dock as its windows say: shown when one of them is.
  void Sync() { dock_->setVisible(AnyShown()); }

  // The dock's title bar shows the caption of the window it shows (a
  // window whose caption says its state); the Window menu keeps the name.
  void FollowCaptions() { followCaptions_ = true; }

  // The first time in a session the dock shows in the window, it takes at
  // least `width` pixels of it: a picture in a column narrower than its
  // buttons shows nothing of use.
  void WidenOnFirstShow(std::function<int()> width) { widen_ = std::move(width); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == dock_) {
      if (event->type() == QEvent::Close) {
        for (QWidget* w : Windows())
          if (!w->isHidden()) w->close();
        // Closed by the user: the next window shown there comes to the front.
        raiseOnShow_ = true;
      }
      return false;
    }
    switch (event->type()) {
      case QEvent::ShowToParent:
        ShowDock();
        ShowCaption(static_cast<QWidget*>(watched));
        break;
      case QEvent::WindowTitleChange:
        if (!static_cast<QWidget*>(watched)->isHidden()) ShowCaption(static_cast<QWidget*>(watched));
        break;
      case QEvent::HideToParent:
        if (!AnyShown()) {
          raiseOnShow_ = inFront_;
          dock_->hide();
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QList<QWidget*> Windows() const {
    return dock_->widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  }
  // A dock whose windows hid and showed again (each validation does so with
  // the sections and the render list) comes back where it was: behind the
  // tab the user had chosen, or in front.
  void ShowDock() {
    const bool wasHidden = dock_->isHidden();
    dock_->show();
    if (!wasHidden || raiseOnShow_) dock_->raise();
    if (widen_ && !widened_) {
      widened_ = true;
      // Once the dock has its place in the layout.
      QTimer::singleShot(0, dock_, [this] {
        auto* main = qobject_cast<QMainWindow*>(dock_->parentWidget());
        const int wanted = widen_();
        if (main && !dock_->isFloating() && dock_->isVisible() && dock_->width() < wanted)
          main->resizeDocks({dock_}, {wanted}, Qt::Horizontal);
      });
    }
  }
  void ShowCaption(const QWidget* window) {
    if (!followCaptions_) return;
    dock_->setWindowTitle(window->windowTitle());
    dock_->toggleViewAction()->setText(title_);
  }

  QDockWidget* dock_;
  std::function<void()> reopen_;
  QString title_;
  bool followCaptions_ = false;
  std::function<int()> widen_;
  bool widened_ = false;
  bool inFront_ = false;
  bool raiseOnShow_ = true;
};

TDockFollower* FollowerOf(const QDockWidget* dock) {
  if (dock)
    for (QObject* child : dock->children())
      if (auto* follower = dynamic_cast<TDockFollower*>(child)) return follower;
  return nullptr;
}

}  // namespace

QDockWidget* TfrmMain::Dock(const char* name) const {
  return findChild<QDockWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void TfrmMain::CreateDocks() {
  setDockOptions(AnimatedDocks | AllowTabbedDocks | AllowNestedDocks);
  // The right column runs the window's whole height, so that the card
  // preview gets the room a card needs; the log keeps the bottom of the rest.
  setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
  setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
  const auto make = [this](const char* name, const QString& title, Qt::DockWidgetArea area,
                           std::function<void()> reopen) {
    auto* dock = new QDockWidget(title, this);
    dock->setObjectName(QString::fromLatin1(name));
    auto* holder = new QWidget(dock);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    dock->setWidget(holder);
    addDockWidget(area, dock);
    dock->hide();
    new TDockFollower(dock, std::move(reopen));
    return dock;
  };
  const auto current = [this](void (TDeck::*show)(bool)) {
    return [this, show] {
      if (TDeck* d = CurrentDeck()) (d->*show)(true);
    };
  };
  QDockWidget* preview =
      make(kDockPreview, QStringLiteral("Card preview"), Qt::RightDockWidgetArea, current(&TDeck::ShowCardPreview));
  QDockWidget* canvas =
      make(kDockCanvas, QStringLiteral("Canvas view"), Qt::RightDockWidgetArea, current(&TDeck::ShowCanvasView));
  tabifyDockWidget(preview, canvas);
  // "Canvas W x H (real-time)": a right click on the canvas shows there.
  FollowerOf(canvas)->FollowCaptions();
  // The canvas (a board, often) opens a third of the window wide, never
  // narrower than its row of buttons, however narrow the column was.
  FollowerOf(canvas)->WidenOnFirstShow(
      [this, canvas] { return std::max(canvas->minimumSizeHint().width(), std::min(width() / 3, 781)); });
  make(kDockLog, QStringLiteral("Log"), Qt::BottomDockWidgetArea, current(&TDeck::ShowLog));
  QDockWidget* sections =
      make(kDockSections, QStringLiteral("Sections"), Qt::LeftDockWidgetArea, [this] { sections_->show(); });
  QDockWidget* render =
      make(kDockRender, QStringLiteral("Render list"), Qt::LeftDockWidgetArea, [this] { renderings_->show(); });
  tabifyDockWidget(sections, render);
  QDockWidget* tags = make(kDockTags, QStringLiteral("Tags and to-do"), Qt::RightDockWidgetArea, [this] {
    SetOption(QStringLiteral("tag_panel"),
              dockWidgetArea(Dock(kDockTags)) == Qt::LeftDockWidgetArea ? QStringLiteral("0") : QStringLiteral("1"));
    pnTag_->show();
    RefreshTagList();
  });
  // The tags share the preview's column as a tab, never a strip of it.
  tabifyDockWidget(canvas, tags);
  preview->raise();
  FollowerOf(sections)->Adopt(sections_);
  FollowerOf(render)->Adopt(renderings_);
  FollowerOf(tags)->Adopt(pnTag_);
  // Closing the tag panel is kept, as the configuration's "hidden".
  connect(tags->toggleViewAction(), &QAction::triggered, this, [this](bool on) {
    if (!on) SetOption(QStringLiteral("tag_panel"), QStringLiteral("2"));
  });
}

void TfrmMain::DockDeckWindows(TDeck& deck) {
  FollowerOf(Dock(kDockPreview))->Adopt(PreviewWindow(&deck));
  FollowerOf(Dock(kDockCanvas))->Adopt(CanvasWindow(&deck));
  FollowerOf(Dock(kDockLog))->Adopt(LogWindow(&deck));
}

void TfrmMain::PlaceTagDock(int place) {
  QDockWidget* dock = Dock(kDockTags);
  if (!dock) return;
  // Only a changed choice moves the dock: the user may have put it elsewhere.
  // The first placement is the default layout's (a tab beside the preview on the right).
  const int before = dock->property("place").toInt();
  if ((place == 0 || place == 1) && before != 0 && before != place + 1) {
    dock->setFloating(false);
    if (place == 0)
      addDockWidget(Qt::LeftDockWidgetArea, dock);
    else
      tabifyDockWidget(Dock(kDockPreview), dock);
  } else if (place == 0 && before == 0) {
    addDockWidget(Qt::LeftDockWidgetArea, dock);
  }
  dock->setProperty("place", place + 1);
  pnTag_->setVisible(place == 0 || place == 1);
}

void TfrmMain::RestoreDockState() {
  const QByteArray state = QByteArray::fromBase64(ReadSettingString(kDockSection, kDockStateKey, QString()).toLatin1());
  if (!state.isEmpty()) restoreState(state, kDockStateVersion);
  // The first layout leaves the editor its room: the docks of the right
  // column start at about twenty characters, never over a fifth of the window.
  QList<QDockWidget*> right;
  for (QDockWidget* dock : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (dockWidgetArea(dock) == Qt::RightDockWidgetArea && !dock->isFloating()) right.append(dock);
  if (state.isEmpty() && !right.isEmpty()) {
    const int column = std::min(fontMetrics().averageCharWidth() * 22, width() / 5);
    resizeDocks(right, QList<int>(right.size(), column), Qt::Horizontal);
  }
  // What shows is the windows' own business: the layout only gives the places.
  for (QDockWidget* dock : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (TDockFollower* follower = FollowerOf(dock)) follower->Sync();
}

void TfrmMain::SaveDockState() const {
  const QString state = QString::fromLatin1(saveState(kDockStateVersion).toBase64());
  // A layout too long for the settings file is not kept; the defaults come back.
  WriteSettingString(kDockSection, kDockStateKey, state.size() <= kIniValueLimit ? state : QString());
}
