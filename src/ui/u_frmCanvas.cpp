/*
 * Shows the current deck's canvas in a scrollable window and lets the user zoom, fit, drag, copy
 * and save it. ShowCanvas asks the callback for the deck, takes a fresh picture, scales it for the
 * current mode and puts it in the label; the zoom slider, SetStretch, showing the window and
 * resizing it in fit mode all lead there. SavePicture and CopyToClipboard read the label's pixmap,
 * so they work on the scaled picture and not on picture_. Mouse handling sits in eventFilter,
 * where a timer and a flag keep single and double clicks apart.
 */
#include "ui/u_frmCanvas.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include "deck/u_TDeck.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Math.h"
#include "ui/u_FormPlacement.h"
#include "ui/u_GuiUiHost.h"

namespace {
const QString kPlacement = QStringLiteral("form_can");
constexpr int kMaxZoom = 8;
}  // namespace

TfrmCanvas::TfrmCanvas(std::function<TDeck*()> currentDeck, std::function<void()> onClosed, QWidget* parent)
    : QWidget(parent, Qt::Window),
      currentDeck_(std::move(currentDeck)),
      onClosed_(std::move(onClosed)) {
  setObjectName(QStringLiteral("frmCanvas"));
  setWindowTitle(QStringLiteral("Canvas view"));
  pnTop_ = new QWidget(this);
  btnSave_ = new QPushButton(QStringLiteral("Save as..."), pnTop_);
  btnStretch_ = new QPushButton(QStringLiteral("Actual size"), pnTop_);
  btnStretch_->setCheckable(true);
  // The wider of its two captions, so that switching does not move the slider.
  btnStretch_->setMinimumWidth(
      std::max(btnStretch_->sizeHint().width(),
               btnStretch_->sizeHint().width() - btnStretch_->fontMetrics().horizontalAdvance(btnStretch_->text()) +
                   btnStretch_->fontMetrics().horizontalAdvance(QStringLiteral("Zoom to fit"))));
  trbZoom_ = new QSlider(Qt::Horizontal, pnTop_);
  // Range and value are set before valueChanged is connected further down, because its handler,
  // ShowCanvas, needs the label and the scroll box, which do not exist yet.
  trbZoom_->setRange(1, kMaxZoom);
  trbZoom_->setValue(1);
  trbZoom_->setToolTip(QStringLiteral("Zoom"));
  // A quarter of the width each, never less than a control needs: in a
  // narrow dock the buttons keep their captions side by side.
  auto* top = new QHBoxLayout(pnTop_);
  top->addWidget(btnSave_, 1);
  top->addWidget(btnStretch_, 1);
  top->addWidget(trbZoom_, 1);
  top->addStretch(1);
  clickCopy_ = new QTimer(this);
  clickCopy_->setSingleShot(true);
  connect(clickCopy_, &QTimer::timeout, this, [this] { CopyToClipboard(); });
  imgCard_ = new QLabel;
  imgCard_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  imgCard_->installEventFilter(this);
  sbCanvas_ = new QScrollArea(this);
  sbCanvas_->setWidget(imgCard_);
  // The label keeps the size ShowCanvas gives it; a resizable widget would be stretched to the
  // viewport and the zoom would have nothing to scroll.
  sbCanvas_->setWidgetResizable(false);
  sbCanvas_->viewport()->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnTop_);
  layout->addWidget(sbCanvas_, 1);

  connect(btnSave_, &QPushButton::clicked, this, [this] { SaveAs(); });
  connect(btnStretch_, &QPushButton::clicked, this, [this] { SetStretch(!stretch_); });
  connect(trbZoom_, &QSlider::valueChanged, this, [this] { ShowCanvas(); });

  resize(781, 514);
  RestoreFormPlacement(this, kPlacement, 781, false, 514);
  // hideEvent records a position only while this is a window of its own, so this value serves if
  // the view is first hidden inside a dock.
  hiddenAt_ = pos();
  // Comes last because it draws at once through ShowCanvas, which uses the widgets made above and
  // the window size just restored.
  SetStretch(ReadSettingBool(QStringLiteral("main"), QStringLiteral("canvas_stretch"), false));
}

TfrmCanvas::~TfrmCanvas() {
  WriteSettingBool(QStringLiteral("main"), QStringLiteral("canvas_stretch"), stretch_);
  SaveFormPlacement(this, kPlacement);
}

// Without a deck only the caption is refreshed: the last picture and its size stay as they were.
void TfrmCanvas::ShowCanvas() {
  TDeck* deck = currentDeck_ ? currentDeck_() : nullptr;
  if (deck) {
    const QImage c = DrawnPicture(deck->Drawn.get(), kTargetCanvas);
    // Divides the oversampling out of the zoomed size, so zoom 1 is the canvas at its nominal
    // size. A canvas 1500 wide with Oversample 2 is shown 750 wide at zoom 1 and 2250 at zoom 3.
    // Zero or less counts as 1, which avoids a division by zero.
    const double f = deck->Geometry.Oversample > 0 ? deck->Geometry.Oversample : 1.0;
    width_ = c.width();
    height_ = c.height();
    // A deep copy, so picture_ shares no pixels with the image it came from.
    picture_ = c.copy();
    QSize size;
    if (stretch_) {
      size = picture_.isNull() ? QSize() : picture_.size().scaled(sbCanvas_->viewport()->size(), Qt::KeepAspectRatio);
    } else {
      const int z = Zoom();
      size = QSize(Round(z * width_ / f), Round(z * height_ / f));
    }
    if (picture_.isNull() || size.isEmpty())
      imgCard_->setPixmap(QPixmap());
    else
      imgCard_->setPixmap(QPixmap::fromImage(picture_.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    // The scroll box does not size the label, so this call sets the area that can be scrolled.
    imgCard_->resize(size);
    sbCanvas_->setHorizontalScrollBarPolicy(stretch_ ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    sbCanvas_->setVerticalScrollBarPolicy(stretch_ ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  }
  UpdateCaption();
}

// width_ and height_ are the canvas's own pixels, before oversampling is divided out and zoom
// applied, so the caption can differ from ShownSize.
void TfrmCanvas::UpdateCaption() {
  QString caption =
      QStringLiteral("Canvas ") + QString::number(width_) + QStringLiteral(" x ") + QString::number(height_);
  if (realTime_) caption += QStringLiteral(" (real-time)");
  setWindowTitle(caption);
}

// The button's text names the mode in force, not the one a click would bring. setChecked does not
// emit clicked, so bringing the button in line with stretch_ here cannot call this method again.
void TfrmCanvas::SetStretch(bool on) {
  stretch_ = on;
  btnStretch_->setChecked(on);
  btnStretch_->setText(on ? QStringLiteral("Zoom to fit") : QStringLiteral("Actual size"));
  ShowCanvas();
}

// Only stores the flag; the caption takes it up at the next UpdateCaption or ShowCanvas.
void TfrmCanvas::SetRealTime(bool on) {
  realTime_ = on;
}

// Values outside 1 to kMaxZoom are clamped, so 12 becomes 8. The redraw comes from the slider's
// valueChanged, which is not emitted when the value stays the same.
void TfrmCanvas::SetZoom(int zoom) {
  trbZoom_->setValue(std::clamp(zoom, 1, kMaxZoom));
}

int TfrmCanvas::Zoom() const {
  return trbZoom_->value();
}

QSize TfrmCanvas::ShownSize() const {
  return imgCard_->size();
}

void TfrmCanvas::ArrangeButtons() {
  // The top row's layout gives each control a quarter of the width, or what
  // its caption needs when the window is narrower.
  pnTop_->layout()->activate();
}

bool TfrmCanvas::SavePicture(const QString& fileName) const {
  const QPixmap shown = imgCard_->pixmap();
  if (shown.isNull()) return false;
  QImage out = shown.toImage();
  TDeck* deck = currentDeck_ ? currentDeck_() : nullptr;
  // PNG stores its resolution in dots per metre, and a metre has 39.370079 inches: 300 dpi becomes
  // 11811. With no deck, 96 dpi is used.
  const int dotsPerMetre = Round((deck ? deck->Geometry.Dpi : 96) * 39.370079);
  out.setDotsPerMeterX(dotsPerMetre);
  out.setDotsPerMeterY(dotsPerMetre);
  QImageWriter writer(fileName, "png");
  return writer.write(out);
}

QImage TfrmCanvas::CopyToClipboard() {
  // SetStretch redraws the label, so the pixmap has to be read after it to be the unfitted one.
  // The zoom factor still applies.
  if (stretch_) SetStretch(false);
  const QPixmap shown = imgCard_->pixmap();
  if (shown.isNull()) return QImage();
  const QImage copy = shown.toImage().convertToFormat(QImage::Format_RGB888);
  QApplication::clipboard()->setImage(copy);
  return copy;
}

void TfrmCanvas::SaveAs() {
  auto* host = dynamic_cast<TGuiUiHost*>(&UiHost());
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  const QString proposed = TfrmReport::ProposedSaveName(desktop.isEmpty() ? QDir::homePath() : desktop);
  // With a host of another kind there is no file dialog; the name stays empty and saving ends
  // quietly, as it does when the dialog gives back no name.
  const QString file = host ? host->ChooseSaveFile(QStringLiteral("PNG image (*.png)"), proposed) : QString();
  if (file.isEmpty()) return;
  if (!SavePicture(file)) UiHost().ShowMessage(QStringLiteral("I can't write <%1>").arg(file), TUiMessageKind::Error);
}

bool TfrmCanvas::eventFilter(QObject* watched, QEvent* event) {
  const bool onImage = watched == imgCard_;
  if (!onImage && watched != sbCanvas_->viewport()) return QWidget::eventFilter(watched, event);
  // Null for events that are not mouse events; only the mouse cases below use it.
  auto* mouse = dynamic_cast<QMouseEvent*>(event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (onImage && mouse->button() == Qt::LeftButton) {
        dragging_ = true;
        dragStartScroll_ = QPoint(sbCanvas_->horizontalScrollBar()->value(), sbCanvas_->verticalScrollBar()->value());
        // Global coordinates, because the label itself moves under the cursor while it is
        // scrolled.
        dragStartCursor_ = mouse->globalPosition().toPoint();
      }
      return onImage;
    case QEvent::MouseMove:
      if (onImage && dragging_) {
        const QPoint now = mouse->globalPosition().toPoint();
        // The picture follows the cursor, so the scroll value runs against it: from scroll 100, a
        // press at x 400 moved to 370 gives 130. The scroll bars clamp values beyond their ends.
        sbCanvas_->horizontalScrollBar()->setValue(dragStartScroll_.x() + dragStartCursor_.x() - now.x());
        sbCanvas_->verticalScrollBar()->setValue(dragStartScroll_.y() + dragStartCursor_.y() - now.y());
      }
      return false;
    case QEvent::MouseButtonRelease: {
      // Worked out before dragging_ is cleared. A shift of (2, 1) adds up to 3 and still counts as
      // a click; (2, 2) adds up to 4 and is a drag.
      const bool moved = dragging_ && (mouse->globalPosition().toPoint() - dragStartCursor_).manhattanLength() > 3;
      if (onImage) dragging_ = false;
      // Handled here, so that the release does not reach the scroll box below
      // the picture as well (a picture label passes its mouse events on).
      if (mouse->button() == Qt::RightButton) {
        realTime_ = !realTime_;
        UpdateCaption();
        return true;
      }
      // A click copies once it is sure not to be the first half of a double
      // click, whose release (the second) copies nothing: copying leaves
      // zoom to fit, which the double click switches.
      if (onImage && mouse->button() == Qt::LeftButton && !moved) {
        if (doubleClicked_)
          doubleClicked_ = false;
        else
          clickCopy_->start(QApplication::doubleClickInterval());
      }
      return onImage;
    }
    case QEvent::MouseButtonDblClick:
      if (onImage && mouse->button() == Qt::LeftButton) {
        // Qt sends press, release, double click, release. The first release started the timer,
        // which is stopped here, and the flag makes the second release copy nothing.
        clickCopy_->stop();
        doubleClicked_ = true;
        SetStretch(!stretch_);
      }
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

void TfrmCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangeButtons();
  // Only the fitted size depends on the viewport; at a fixed zoom the picture needs no redraw.
  if (stretch_) ShowCanvas();
}

void TfrmCanvas::showEvent(QShowEvent* event) {
  // Only a window of its own has a place to return to; in a dock the dock keeps it.
  if (placed_ && isWindow()) move(hiddenAt_);
  placed_ = true;
  QWidget::showEvent(event);
  ShowCanvas();
}

void TfrmCanvas::hideEvent(QHideEvent* event) {
  if (isWindow()) hiddenAt_ = pos();
  QWidget::hideEvent(event);
}

void TfrmCanvas::closeEvent(QCloseEvent* event) {
  // The close is refused and the window hidden instead, so the object and its state last until the
  // next show. onClosed_ runs while the window has not yet been hidden.
  event->ignore();
  if (onClosed_) onClosed_();
  hide();
}
