/*
 * Shows decks side by side in one scrollable row of columns, each with a name, a card picture, its
 * number and four step buttons. AddColumn builds a column, Refresh fills it from its store, and
 * LayoutColumns places the widgets by hand from the sizes kept in the views, so code that changes
 * those sizes has to call it afterwards. Navigate moves the stores and refreshes the pictures,
 * while Zoom and FitColumns change sizes only. Clear deletes the widgets and views but not the
 * stores.
 */
#include "ui/u_frmDeckCompare.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "deck/u_DMData.h"
#include "foundation/u_Math.h"

namespace {
constexpr int kNumberHeight = 17;
constexpr int kNameHeight = 17;
constexpr int kNavigatorHeight = 30;
}  // namespace

TfrmDeckCompare::TfrmDeckCompare(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Compare decks"));
  setObjectName(QStringLiteral("frmDeckCompare"));
  auto* layout = new QVBoxLayout(this);
  scroll_ = new QScrollArea(this);
  box_ = new QWidget;
  scroll_->setWidget(box_);
  layout->addWidget(scroll_);
  auto* bar = new QHBoxLayout;
  linked_ = new QCheckBox(QStringLiteral("Linked"), this);
  linked_->setChecked(true);
  bar->addWidget(linked_);
  auto button = [this, bar](const QString& caption) {
    auto* b = new QPushButton(caption, this);
    // Keeps Enter from pressing whichever of these buttons has the focus or comes first in the
    // dialog.
    b->setAutoDefault(false);
    buttons_.append(b);
    bar->addWidget(b);
    return b;
  };
  QPushButton* plus = button(QStringLiteral("+"));
  QPushButton* minus = button(QStringLiteral("-"));
  bar->addStretch();
  QPushButton* close = button(QStringLiteral("Close"));
  layout->addLayout(bar);
  connect(plus, &QPushButton::clicked, this, [this] { Zoom(true); });
  connect(minus, &QPushButton::clicked, this, [this] { Zoom(false); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  resize(660, 480);
}

TfrmDeckCompare::~TfrmDeckCompare() {
  Clear();
}

// Finds a bar button by its exact caption; null when there is none. The step buttons inside the
// columns are not in this list.
QPushButton* TfrmDeckCompare::Button(const QString& caption) const {
  for (QPushButton* b : buttons_)
    if (b->text() == caption) return b;
  return nullptr;
}

void TfrmDeckCompare::AddColumn(TDMData* store, double aspect, const QString& name, bool atFirst) {
  auto view = std::make_unique<TDeckCompareView>();
  // The new column's index in views_. The step buttons capture it, which holds because columns are
  // only added at the end and removed all together.
  const int column = int(views_.size());
  view->Store = store;
  view->ImageWidth = 200;
  // The aspect is height over width: 1.4 gives a picture of 200 by 280.
  view->ImageHeight = Round(200 * aspect);
  view->Name = new QLabel(name, box_);
  view->Name->setAlignment(Qt::AlignCenter);
  view->Name->setToolTip(name);
  view->Image = new QLabel(box_);
  // The label scales its pixmap to its own size, so zooming only has to lay the columns out again
  // and need not fetch the card anew.
  view->Image->setScaledContents(true);
  view->Image->setFrameShape(QFrame::Box);
  view->Image->setAlignment(Qt::AlignCenter);
  view->Number = new QLabel(box_);
  view->Number->setAlignment(Qt::AlignCenter);
  view->Navigator = new QWidget(box_);
  auto* nav = new QHBoxLayout(view->Navigator);
  nav->setContentsMargins(0, 0, 0, 0);
  const char* const captions[4] = {"|<", "<", ">", ">|"};
  for (int step = 0; step < 4; ++step) {
    auto* b = new QToolButton(view->Navigator);
    b->setText(QString::fromLatin1(captions[step]));
    b->setProperty("column", column);
    nav->addWidget(b);
    view->Buttons[step] = b;
    connect(b, &QToolButton::clicked, this, [this, column, step] { Navigate(column, step); });
  }
  for (QWidget* w : {static_cast<QWidget*>(view->Name), static_cast<QWidget*>(view->Image),
                     static_cast<QWidget*>(view->Number), view->Navigator}) {
    w->setProperty("column", column);
    // A child added to a parent that is already visible stays hidden until it is shown.
    w->show();
  }
  // Moves the store itself, so anything else using its current card sees the move too.
  if (atFirst && store && store->IsOpen() && !store->IsEmpty()) store->First();
  views_.push_back(std::move(view));
  Refresh(*views_.back());
  LayoutColumns();
  if (isVisible()) FitColumns();
}

void TfrmDeckCompare::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Fitted only once shown, since the calculation uses the window's frame and the laid-out sizes.
  FitColumns();
}

void TfrmDeckCompare::FitColumns() {
  if (views_.empty()) return;
  // Brings the scroll box's size up to date, as the differences below are taken from it.
  layout()->activate();
  // The screen's room less the window manager's frame.
  QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  room.setSize(room.size() - (frameGeometry().size() - size()));
  // What the window needs around the columns: its margins, the bar below,
  // the scroll box's frame and a scroll bar each way.
  const int bar = scroll_->verticalScrollBar()->sizeHint().width();
  const int aroundX = width() - scroll_->width() + 2 * scroll_->frameWidth() + bar;
  const int aroundY = height() - scroll_->height() + 2 * scroll_->frameWidth() + bar;
  const int roomX = room.width() - aroundX;
  if (box_->width() > roomX && roomX > 0) {
    // Width and height shrink by the same factor, so the cards keep their shape. Six columns of
    // 200 with room for 900 give 0.75 and columns of 150. Rounding down keeps the sum within the
    // room. Height is not fitted this way; what is too tall is scrolled.
    const double factor = double(roomX) / box_->width();
    for (auto& v : views_) {
      v->ImageWidth = std::floor(v->ImageWidth * factor);
      v->ImageHeight = std::floor(v->ImageHeight * factor);
    }
    LayoutColumns();
  }
  // The window may grow up to the screen's room but does not shrink. The outer max keeps the upper
  // bound from falling below the lower one, which std::clamp does not allow.
  resize(std::clamp(box_->width() + aroundX, width(), std::max(width(), room.width())),
         std::clamp(box_->height() + aroundY, height(), std::max(height(), room.height())));
}

void TfrmDeckCompare::Clear() {
  while (!views_.empty()) {
    TDeckCompareView& v = *views_.back();
    // The step buttons are children of the navigator and go with it. A deleted widget leaves its
    // parent, so box_ does not delete it a second time.
    delete v.Navigator;
    delete v.Number;
    delete v.Image;
    delete v.Name;
    views_.pop_back();
  }
  LayoutColumns();
}

void TfrmDeckCompare::Refresh(TDeckCompareView& view) {
  const bool has = view.Store && view.Store->IsOpen() && !view.Store->IsEmpty();
  view.Navigator->setEnabled(has);
  if (!has) {
    // An empty frame would look like a blank card.
    view.Image->setText(QStringLiteral("Not built"));
    view.Number->clear();
    // Setting a text also drops any picture the label had, so no old card remains.
    return;
  }
  view.Image->setPixmap(QPixmap::fromImage(view.Store->CardImage()));
  view.Number->setText(QString::number(view.Store->CurrentCardNumber()));
}

// Steps 0 to 3 follow the captions in AddColumn: first, prior, next, last. When linked, each
// column steps from its own card and is not set to the same number: columns at cards 3 and 5 move
// on to 4 and 6. Columns without an open, filled store are passed over.
void TfrmDeckCompare::Navigate(int column, int step) {
  for (size_t i = 0; i < views_.size(); ++i) {
    if (int(i) != column && !linked_->isChecked()) continue;
    TDeckCompareView& v = *views_[i];
    if (!v.Store || !v.Store->IsOpen() || v.Store->IsEmpty()) continue;
    switch (step) {
      case 0:
        v.Store->First();
        break;
      case 1:
        v.Store->Prior();
        break;
      case 2:
        v.Store->Next();
        break;
      default:
        v.Store->Last();
        break;
    }
    Refresh(v);
  }
}

void TfrmDeckCompare::Zoom(bool larger) {
  for (auto& v : views_) {
    // The rounded size is stored and is the start of the next step: 200 grows to 220, then to 242.
    v->ImageWidth = Round(larger ? v->ImageWidth * 1.1 : v->ImageWidth / 1.1);
    v->ImageHeight = Round(larger ? v->ImageHeight * 1.1 : v->ImageHeight / 1.1);
  }
  LayoutColumns();
}

// A picture of 200 by 280 sits at y 17, its number at 297 and its navigator at 314, which makes
// the column 344 high; the next one starts at x 200. The columns touch, without a gap.
void TfrmDeckCompare::LayoutColumns() {
  int left = 0, bottom = 0;
  for (auto& v : views_) {
    const int w = int(v->ImageWidth), h = int(v->ImageHeight);
    v->Name->setGeometry(left, 0, w, kNameHeight);
    // A name wider than its column is cut with an ellipsis; the tip has it whole.
    v->Name->setText(v->Name->fontMetrics().elidedText(v->Name->toolTip(), Qt::ElideMiddle, w - 4));
    v->Image->setGeometry(left, kNameHeight, w, h);
    v->Number->setGeometry(left, kNameHeight + h, w, kNumberHeight);
    v->Navigator->setGeometry(left, kNameHeight + h + kNumberHeight, w, kNavigatorHeight);
    left += w;
    bottom = std::max(bottom, kNameHeight + h + kNumberHeight + kNavigatorHeight);
  }
  // With no columns left the box still keeps one pixel each way.
  box_->resize(std::max(left, 1), std::max(bottom, 1));
}
