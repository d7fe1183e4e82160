/*
 * Shows the current card of the deck's store and lets the user step, zoom and save. Move changes
 * the store's record, ShowCurrentCard fetches its image into picture_, and UpdatePreviewSize
 * scales that into the label and renews the title. The scale comes from stretch_, which fits the
 * card to the viewport, or else from the slider's whole-number zoom. The navigation buttons and
 * the wheel also report to onNavigate_, so that the owner can follow.
 */
#include "ui/u_frmReport.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Math.h"
#include "ui/u_FormPlacement.h"
#include "ui/u_GuiUiHost.h"

namespace {

const QString kReportPlacementSection = QStringLiteral("form_rep");
constexpr int kReportMaxZoom = 8;

}  // namespace

TfrmReport::TfrmReport(TDeck& deck, std::function<void()> onNavigate, std::function<void()> onClosed,
                       QWidget* parent)
    : QWidget(parent, Qt::Window),
      deck_(deck),
      onNavigate_(std::move(onNavigate)),
      onClosed_(std::move(onClosed)) {
  setWindowTitle(QStringLiteral("Card preview"));
  btnSave_ = new QPushButton(QStringLiteral("Save as..."), this);
  btnStretch_ = new QPushButton(QStringLiteral("Actual size"), this);
  btnStretch_->setCheckable(true);
  zoom_ = new QSlider(Qt::Horizontal, this);
  zoom_->setRange(1, kReportMaxZoom);
  zoom_->setValue(1);
  auto* top = new QHBoxLayout;
  top->addWidget(btnSave_);
  top->addWidget(btnStretch_);
  top->addWidget(zoom_);

  image_ = new QLabel;
  image_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(image_);
  // The label's size is set by UpdatePreviewSize; a resizable widget would be stretched by the
  // scroll area instead. setWidget also makes the scroll area its owner.
  scroll_->setWidgetResizable(false);

  auto* bottom = new QHBoxLayout;
  // The position of a caption is the step that Move receives, so the two orders must agree: 0
  // first, 1 prior, 2 next, 3 last.
  static const char* const captions[4] = {"|<", "<", ">", ">|"};
  for (int i = 0; i < 4; ++i) {
    buttons_[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
    bottom->addWidget(buttons_[i]);
    connect(buttons_[i], &QPushButton::clicked, this, [this, i] {
      Move(i);
      UpdateNavButtons();
      if (onNavigate_) onNavigate_();
    });
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(scroll_, 1);
  layout->addLayout(bottom);

  connect(btnSave_, &QPushButton::clicked, this, [this] { SaveAs(); });
  // Connected to clicked, not toggled, as SetStretch calls setChecked itself and toggled would
  // lead back into it. The fit action uses triggered for the same reason.
  connect(btnStretch_, &QPushButton::clicked, this, [this](bool on) { SetStretch(on); });
  connect(zoom_, &QSlider::valueChanged, this, [this] { UpdatePreviewSize(); });

  // The zoom as commands, with the keys of every viewer.
  const struct {
    const char* Name;
    const char* Text;
    QKeySequence Keys;
    const char* Icon;
  } zooms[] = {
      {"actZoomFit", "Zoom to &Fit", QKeySequence(Qt::CTRL | Qt::Key_9), "zoom-fit-best"},
      {"actZoomIn", "Zoom &In", QKeySequence(QKeySequence::ZoomIn), "zoom-in"},
      {"actZoomOut", "Zoom &Out", QKeySequence(QKeySequence::ZoomOut), "zoom-out"},
      {"actZoomActual", "&Actual Size", QKeySequence(Qt::CTRL | Qt::Key_0), "zoom-original"},
  };
  for (const auto& z : zooms) {
    auto* a = new QAction(QIcon::fromTheme(QString::fromLatin1(z.Icon)), QString::fromLatin1(z.Text), this);
    a->setObjectName(QString::fromLatin1(z.Name));
    a->setShortcut(z.Keys);
    // The keys work while the focus is in this window or one of its children, and leave the same
    // keys free elsewhere.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    a->setToolTip(QString(a->text()).remove(QLatin1Char('&')) + QStringLiteral(" (") +
                  z.Keys.toString(QKeySequence::NativeText) + u')');
    addAction(a);
    zoomActions_.append(a);
  }
  ZoomAction(QStringLiteral("actZoomFit"))->setCheckable(true);
  connect(ZoomAction(QStringLiteral("actZoomFit")), &QAction::triggered, this, [this](bool on) { SetStretch(on); });
  connect(ZoomAction(QStringLiteral("actZoomIn")), &QAction::triggered, this, [this] {
    // From the fitted size the next step is the next whole zoom.
    if (stretch_) SetStretch(false);
    SetZoom(Zoom() + 1);
  });
  connect(ZoomAction(QStringLiteral("actZoomOut")), &QAction::triggered, this, [this] {
    if (stretch_) SetStretch(false);
    SetZoom(Zoom() - 1);
  });
  connect(ZoomAction(QStringLiteral("actZoomActual")), &QAction::triggered, this, [this] {
    SetStretch(false);
    SetZoom(1);
  });
  image_->setContextMenuPolicy(Qt::ActionsContextMenu);
  image_->addActions(zoomActions_);
  btnStretch_->setToolTip(ZoomAction(QStringLiteral("actZoomFit"))->toolTip());

  RestoreFormPlacement(this, kReportPlacementSection, 800, false, 600);
  hiddenAt_ = pos();
  // The card is shown whole unless the user zoomed in last time.
  SetStretch(ReadSettingBool(QStringLiteral("main"), QStringLiteral("preview_stretch"), true));
}

TfrmReport::~TfrmReport() {
  WriteSettingBool(QStringLiteral("main"), QStringLiteral("preview_stretch"), stretch_);
  SaveFormPlacement(this, kReportPlacementSection);
}

// Null for an unknown name. The constructor uses the result unchecked, so its names must match the
// table there.
QAction* TfrmReport::ZoomAction(const QString& name) const {
  for (QAction* a : zoomActions_)
    if (a->objectName() == name) return a;
  return nullptr;
}

// Leaves the navigation buttons alone; the callers update them afterwards. Without a store nothing
// moves.
void TfrmReport::Move(int step) {
  TDMData* store = deck_.Store();
  if (!store) return;
  switch (step) {
    case 0: store->First(); break;
    case 1: store->Prior(); break;
    case 2: store->Next(); break;
    default: store->Last(); break;
  }
  ShowCurrentCard();
}

// Without a card picture_ becomes a null image, which makes UpdatePreviewSize blank the label.
void TfrmReport::ShowCurrentCard() {
  TDMData* store = deck_.Store();
  picture_ = store && !store->IsEmpty() ? store->CardImage() : QImage();
  UpdatePreviewSize();
}

void TfrmReport::UpdateNavButtons() {
  TDMData* store = deck_.Store();
  // A missing or empty store counts as both first and last record, which disables all four
  // buttons.
  const bool empty = !store || store->IsEmpty();
  const bool first = empty || store->IsFirstRecord();
  const bool last = empty || store->IsLastRecord();
  buttons_[0]->setEnabled(!first);
  buttons_[1]->setEnabled(!first);
  buttons_[2]->setEnabled(!last);
  buttons_[3]->setEnabled(!last);
}

// Keeps flag, button, action and picture in agreement. The button's text names the mode in force,
// not the one a click would bring.
void TfrmReport::SetStretch(bool on) {
  stretch_ = on;
  btnStretch_->setChecked(on);
  if (QAction* fit = ZoomAction(QStringLiteral("actZoomFit"))) fit->setChecked(on);
  btnStretch_->setText(on ? QStringLiteral("Zoom to fit") : QStringLiteral("Actual size"));
  UpdatePreviewSize();
}

// The redraw comes from the slider's valueChanged, so setting the value it already has does
// nothing. While stretch_ is on, the zoom is only remembered.
void TfrmReport::SetZoom(int zoom) {
  zoom_->setValue(std::clamp(zoom, 1, kReportMaxZoom));
}

int TfrmReport::Zoom() const {
  return zoom_->value();
}

QSize TfrmReport::ShownSize() const {
  return image_->size();
}

QSize TfrmReport::CardSize() const {
  // The stored card is what the build reduced the oversampled drawing to:
  // its size is the card's, whatever this window was told of the oversampling.
  if (!picture_.isNull()) return picture_.size();
  // With no stored card the size is derived from the oversampled drawing: 1500 x 2100 at an
  // oversample_ of 2 gives 750 x 1050.
  const QImage b = DrawnPicture(deck_.Drawn.get(), kTargetCard);
  return QSize(Round(b.width() / oversample_), Round(b.height() / oversample_));
}

void TfrmReport::UpdatePreviewSize() {
  const QSize card = CardSize();
  QSize size;
  if (stretch_) {
    const QSize area = scroll_->viewport()->size();
    // A 750 x 1050 card in a 600 x 700 viewport is limited by the height and becomes 500 x 700. A
    // card smaller than the viewport is enlarged.
    size = card.isEmpty() ? QSize() : card.scaled(area, Qt::KeepAspectRatio);
  } else {
    const int z = Zoom();
    size = card * z;
  }
  if (picture_.isNull() || size.isEmpty()) {
    image_->setPixmap(QPixmap());
  } else {
    // The size already has the right proportions, so the ratio need not be kept again. The fast
    // transformation does not smooth: at zoom 3 a pixel becomes a block of 3 x 3.
    image_->setPixmap(QPixmap::fromImage(picture_.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
  }
  image_->resize(size);
  // Must follow the resize, because Caption reads the label's size.
  setWindowTitle(Caption());
}

// A fitted card reads "Card 750 x 1050 (500 x 700)"; at a whole zoom the part in brackets is left
// out.
QString TfrmReport::Caption() const {
  const QSize card = CardSize();
  QString caption = QStringLiteral("Card %1 x %2").arg(card.width()).arg(card.height());
  if (stretch_) caption += QStringLiteral(" (%1 x %2)").arg(image_->width()).arg(image_->height());
  return caption;
}

// Takes the lowest free number: with Clipboard1.png and Clipboard3.png in the folder it proposes
// Clipboard2.png.
QString TfrmReport::ProposedSaveName(const QString& folder) {
  for (int n = 1;; ++n) {
    const QString name = QDir(folder).filePath(QStringLiteral("Clipboard%1.png").arg(n));
    if (!QFileInfo::exists(name)) return name;
  }
}

bool TfrmReport::SavePicture(const QString& fileName) const {
  if (picture_.isNull()) return false;
  QImage out = picture_;
  // PNG stores its resolution per metre, and a metre has 39.370079 inches: 300 dpi becomes 11811.
  // It is set on a copy, so picture_ stays as it was.
  const int dotsPerMetre = Round(deck_.Geometry.Dpi * 39.370079);
  out.setDotsPerMeterX(dotsPerMetre);
  out.setDotsPerMeterY(dotsPerMetre);
  // The format is fixed here, so the file is a PNG whatever extension its name has.
  QImageWriter writer(fileName, "png");
  return writer.write(out);
}

void TfrmReport::SaveAs() {
  auto* host = dynamic_cast<TGuiUiHost*>(&UiHost());
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  const QString proposed = ProposedSaveName(desktop.isEmpty() ? QDir::homePath() : desktop);
  // The file dialog belongs to the GUI host; under another host the name stays empty and nothing
  // is saved.
  const QString file = host ? host->ChooseSaveFile(QStringLiteral("PNG image (*.png)"), proposed) : QString();
  if (file.isEmpty()) return;
  if (!SavePicture(file)) UiHost().ShowMessage(QStringLiteral("I can't write <%1>").arg(file), TUiMessageKind::Error);
}

void TfrmReport::keyReleaseEvent(QKeyEvent* event) {
  TDMData* store = deck_.Store();
  if (!store) return;
  switch (event->key()) {
    case Qt::Key_Left: store->Prior(); break;
    case Qt::Key_Right: store->Next(); break;
    case Qt::Key_PageUp: for (int i = 0; i < 10; ++i) store->Prior(); break;
    case Qt::Key_PageDown: for (int i = 0; i < 10; ++i) store->Next(); break;
    case Qt::Key_Home: store->First(); break;
    case Qt::Key_End: store->Last(); break;
    // The zoom keys return early since the record is unchanged and the slider's signal does the
    // redraw; the other keys handled here fall through to ShowCurrentCard.
    case Qt::Key_Up:
      if (Zoom() < kReportMaxZoom) SetZoom(Zoom() + 1);
      return;
    case Qt::Key_Down: if (Zoom() > 1) SetZoom(Zoom() - 1); return;
    default: QWidget::keyReleaseEvent(event); return;
  }
  ShowCurrentCard();
}

void TfrmReport::wheelEvent(QWheelEvent* event) {
  // Turning the wheel towards the user goes to the next card, away from the user to the previous
  // one, one card per event whatever its delta.
  Move(event->angleDelta().y() <= 0 ? 2 : 1);
  UpdateNavButtons();
  if (onNavigate_) onNavigate_();
  event->accept();
}

void TfrmReport::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only the fitted size depends on the viewport; a whole zoom stays the same.
  if (stretch_) UpdatePreviewSize();
}

void TfrmReport::showEvent(QShowEvent* event) {
  // Only a window of its own has a place to return to; in a dock the dock keeps it.
  if (placed_ && isWindow()) move(hiddenAt_);
  // The first show keeps the place restored by the constructor; later ones return to where the
  // window was hidden.
  placed_ = true;
  QWidget::showEvent(event);
  // The store may have moved on while the window was hidden, so the picture is fetched afresh.
  ShowCurrentCard();
  UpdateNavButtons();
}

void TfrmReport::hideEvent(QHideEvent* event) {
  if (isWindow()) hiddenAt_ = pos();
  QWidget::hideEvent(event);
}

void TfrmReport::closeEvent(QCloseEvent* event) {
  // Ignoring the event stops Qt from closing the window, which is hidden below instead. onClosed_
  // runs before that, and hideEvent then notes the position.
  event->ignore();
  if (onClosed_) onClosed_();
  hide();
}
