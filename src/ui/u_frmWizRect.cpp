/*
 * Lets the user pick a point or a rectangle on a scaled drawing of a card, and edits a text of
 * card ranges in a separate dialog. The picker's shared state is x, y, width and height in the
 * chosen unit. Mouse input travels from pixels to these values, while presets and resizing change
 * the values first and then place the mark from them. Card size, unit and pick mode have to be set
 * before LayoutCard, which sizes the drawing and, for a rectangle, creates the mark and overwrites
 * the values; a given rectangle is therefore set afterwards and shown with PlaceRectShape.
 */
#include "ui/u_frmWizRect.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "foundation/u_Function_Convert.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_Math.h"
#include "ui/u_FormPlacement.h"

namespace {

// Placement, decimals and the card switch are read and written under this one section, so the
// constructor and destructor must keep using the same name.
const QString kWizRectSection = QStringLiteral("form_rec");
constexpr int kMargin = 8;  // the card shape's place in the work panel
constexpr int kPanelSize = 420;

// The drawn card: a white rectangle with a frame.
class TCardShape : public QWidget {
 public:
  // The owner is kept as a plain pointer; the shape sits in the owner's panel and so does not
  // outlive it as a widget.
  TCardShape(QWidget* parent, TfrmWizRect* owner) : QWidget(parent), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    // A one-pixel outline is drawn one pixel beyond the given width and height, so without the
    // adjustment the right and bottom edges would fall outside the widget. TRectMark does the
    // same.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) owner_->PointPressed(e->position().toPoint());
  }

 private:
  TfrmWizRect* owner_;
};

}  // namespace

TRectMark::TRectMark(QWidget* parent) : QWidget(parent) {
  // Move events must arrive with no button held, or the cursor could not change over the corner
  // before a drag starts.
  setMouseTracking(true);
  setAttribute(Qt::WA_TranslucentBackground);
}

void TRectMark::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(0, 120, 215, 40));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.fillRect(QRect(width() - 7, height() - 7, 7, 7), Qt::black);
}

// Remembers where the drag began and the geometry at that moment, and decides once, from the 8
// pixels at the lower right corner, whether it sizes or moves. That choice holds until release,
// even when the pointer leaves the corner.
void TRectMark::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  pressed_ = e->globalPosition().toPoint();
  start_ = geometry();
  sizing_ = e->position().x() >= width() - 8 && e->position().y() >= height() - 8;
  dragging_ = true;
}

void TRectMark::mouseMoveEvent(QMouseEvent* e) {
  const bool corner = e->position().x() >= width() - 8 && e->position().y() >= height() - 8;
  setCursor(corner || sizing_ ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
  if (!dragging_) return;
  // Global coordinates are needed because the widget moves under the pointer and local ones would
  // shift with it. The distance is counted from the press and applied to the starting geometry, so
  // rounding and the lower limit do not add up over many moves.
  const QPoint d = e->globalPosition().toPoint() - pressed_;
  // Neither side goes below 2 pixels: a mark 202 wide dragged 300 to the left gets max(2, -98) =
  // 2.
  if (sizing_)
    setGeometry(
        QRect(start_.topLeft(), QSize(std::max(2, start_.width() + d.x()), std::max(2, start_.height() + d.y()))));
  else
    move(start_.topLeft() + d);
}

void TRectMark::mouseReleaseEvent(QMouseEvent* e) {
  if (!dragging_) return;
  dragging_ = false;
  sizing_ = false;
  // Sent once at the end of a drag, so the picker's values change on release and not while the
  // mark is moving.
  Q_EMIT Changed();
}

// ---------------------------------------------------------------------------

TfrmWizRect::TfrmWizRect(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Pick a point"));
  setObjectName(QStringLiteral("frmWizRect"));
  auto* layout = new QHBoxLayout(this);
  panel_ = new QWidget(this);
  panel_->setFixedSize(kPanelSize, kPanelSize);
  // A child widget does not paint its palette's window colour by itself; without this the grey set
  // below would not show.
  panel_->setAutoFillBackground(true);
  QPalette pal = panel_->palette();
  pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  panel_->setPalette(pal);
  // Children of the panel stack in the order they are made: card, then picture, then the mark that
  // LayoutCard adds later, which has to stay on top to receive the mouse.
  card_ = new TCardShape(panel_, this);
  overlay_ = new QLabel(panel_);
  // The picture may have any pixel size and is stretched to the drawn card.
  overlay_->setScaledContents(true);
  overlay_->hide();
  // While shown, the picture covers the card shape and gets its mouse presses; eventFilter hands
  // them on to PointPressed.
  overlay_->installEventFilter(this);
  layout->addWidget(panel_);

  auto* side = new QVBoxLayout;
  // Collects the buttons for Button() and for the preset loop below, and leaves Enter to the
  // default button, Confirm.
  auto button = [this](const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    buttons_.append(b);
    return b;
  };
  for (int i = 0; i < 4; ++i) {
    labels_[i] = new QLabel(this);
    QFont f = labels_[i]->font();
    f.setFamily(QStringLiteral("Liberation Mono"));
    labels_[i]->setFont(f);
    side->addWidget(labels_[i]);
  }
  auto* presets = new QGridLayout;
  const char* const big[] = {"Full card", "Half left", "Half rgt", "Half top", "Half bottom",
                             "Top left",  "Top rgt",   "Btm left", "Btm rgt"};
  int n = 0;
  for (const char* caption : big) {
    presets->addWidget(button(QString::fromLatin1(caption)), n / 3, n % 3);
    ++n;
  }
  const char* const thirds[] = {"TL", "TC", "TR", "CL", "CC", "CR", "BL", "BC", "BR"};
  n = 0;
  for (const char* caption : thirds) {
    QPushButton* b = button(QString::fromLatin1(caption));
    b->setMaximumWidth(40);
    // The nine larger presets fill rows 0 to 2, so these start at row 3; "CC", with n = 4, lands
    // in row 4, column 1.
    presets->addWidget(b, 3 + n / 3, n % 3, Qt::AlignHCenter);
    ++n;
  }
  // Must run before Shrink, Enlarge and the closing buttons are made: buttons_ holds only presets
  // at this point, and any button added earlier would also be treated as one.
  for (QPushButton* b : buttons_) {
    const QString caption = b->text();
    connect(b, &QPushButton::clicked, this, [this, caption] { Preset(caption); });
  }
  side->addLayout(presets);
  side->addWidget(new QLabel(QStringLiteral("Decimals"), this));
  decimals_ = new QSlider(Qt::Horizontal, this);
  decimals_->setRange(0, 3);
  decimals_->setTickPosition(QSlider::TicksBelow);
  side->addWidget(decimals_);
  showCard_ = new QCheckBox(QStringLiteral("Show card"), this);
  side->addWidget(showCard_);
  auto* sizes = new QHBoxLayout;
  QPushButton* shrink = button(QStringLiteral("Shrink"));
  QPushButton* enlarge = button(QStringLiteral("Enlarge"));
  sizes->addWidget(shrink);
  sizes->addWidget(enlarge);
  side->addLayout(sizes);
  side->addStretch();
  auto* bar = new QHBoxLayout;
  QPushButton* cancel = button(QStringLiteral("Cancel"));
  QPushButton* all = button(QStringLiteral("all"));
  all->setToolTip(QStringLiteral("Confirm this and the directive wizard"));
  QPushButton* confirm = button(QStringLiteral("Confirm"));
  confirm->setDefault(true);
  bar->addWidget(cancel);
  bar->addWidget(all);
  bar->addWidget(confirm);
  side->addLayout(bar);
  layout->addLayout(side);

  connect(decimals_, &QSlider::valueChanged, this, [this] { ShowValues(); });
  connect(showCard_, &QCheckBox::toggled, this, [this] { ApplyShowCard(); });
  connect(shrink, &QPushButton::clicked, this, [this] { Resize(false); });
  connect(enlarge, &QPushButton::clicked, this, [this] { Resize(true); });
  connect(confirm, &QPushButton::clicked, this, [this] {
    confirmed_ = true;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    confirmed_ = false;
    reject();
  });
  // The wizard is confirmed first and the picker after it. The callback must leave this dialog
  // alive, since its members are used afterwards; with no callback set, the button works like
  // Confirm.
  connect(all, &QPushButton::clicked, this, [this] {
    if (confirmWizard_) confirmWizard_();
    confirmed_ = true;
    accept();
  });

  // With nothing stored, the picker starts with 2 decimals and the card picture off. The signals
  // are already connected, so the labels and the picture follow at once.
  decimals_->setValue(ReadSetting(kWizRectSection, QStringLiteral("Decimals"), 2));
  showCard_->setChecked(ReadSettingBool(kWizRectSection, QStringLiteral("ShowCard"), false));
  // The size hint is asked for only now, when the layout holds all the widgets it has to count.
  RestoreFormPlacement(this, kWizRectSection, sizeHint().width(), false, sizeHint().height());
  // The wheel anywhere in the program sizes the rectangle while the picker is open.
  qApp->installEventFilter(this);
  ShowValues();
}

// Saving here keeps the placement and both settings however the dialog was closed, by Cancel too.
TfrmWizRect::~TfrmWizRect() {
  qApp->removeEventFilter(this);
  SaveFormPlacement(this, kWizRectSection);
  WriteSettings(kWizRectSection, {{QStringLiteral("Decimals"), IniIntText(decimals_->value())},
                                  {QStringLiteral("ShowCard"), IniBoolText(showCard_->isChecked())}});
}

// Refreshes the labels, as width and height are blank in point mode. The mark itself is not made
// here but in the next LayoutCard.
void TfrmWizRect::SetPickMode(int mode) {
  mode_ = mode;
  setWindowTitle(mode == 1 ? QStringLiteral("Pick a rectangle") : QStringLiteral("Pick a point"));
  ShowValues();
}

int TfrmWizRect::Decimals() const {
  return decimals_->value();
}
void TfrmWizRect::SetDecimals(int decimals) {
  decimals_->setValue(decimals);
}

// Fits the card into the panel with its proportions kept: the longer side gets 420 - 16 = 404
// pixels, so a 10 x 5 cm card is drawn 404 by 202. A missing size counts as 1, which avoids a
// division by zero.
void TfrmWizRect::LayoutCard() {
  int w = 0, h = 0;
  const double cw = cardWidth_ > 0 ? cardWidth_ : 1, ch = cardHeight_ > 0 ? cardHeight_ : 1;
  if (cw > ch) {
    w = panel_->height() - 2 * kMargin;
    h = Round(w * ch / cw);
  } else {
    h = panel_->height() - 2 * kMargin;
    w = Round(h * cw / ch);
  }
  card_->setGeometry(kMargin, kMargin, w, h);
  overlay_->setGeometry(card_->geometry());
  if (mode_ == 1) {
    // Each call in rectangle mode replaces the mark, so a pointer taken earlier from Mark() is no
    // longer valid.
    delete mark_;
    mark_ = new TRectMark(panel_);
    // The new mark covers the middle half of the card: on a 404 by 202 drawing it starts 101 and
    // 50 pixels in and measures 202 by 101.
    mark_->setGeometry(kMargin + w / 4, kMargin + h / 4, w / 2, h / 2);
    mark_->show();
    connect(mark_, &TRectMark::Changed, this, &TfrmWizRect::ReadMark);
    // Takes the values from the fresh mark, replacing any set before.
    ReadMark();
  }
}

// Scales by the card's size in the same unit, so the unit cancels out: 2.5 of 10 on a card 404
// pixels wide gives 101. A card of zero size gives 0.
int TfrmWizRect::ToPixelsX(double value) const {
  const double wu = FromCentimeters(unit_, cardWidth_);
  return wu != 0 ? Round(card_->width() * value / wu) : 0;
}
int TfrmWizRect::ToPixelsY(double value) const {
  const double hu = FromCentimeters(unit_, cardHeight_);
  return hu != 0 ? Round(card_->height() * value / hu) : 0;
}
// The way back: pixel 101 of 404 on a 10 cm card is 101 * 10 / 404 = 2.5 cm, which is then
// converted to the unit. A shape without width gives 0 and avoids the division.
double TfrmWizRect::FromPixelsX(int pixels) const {
  return card_->width() > 0 ? FromCentimeters(unit_, pixels * cardWidth_ / card_->width()) : 0;
}
double TfrmWizRect::FromPixelsY(int pixels) const {
  return card_->height() > 0 ? FromCentimeters(unit_, pixels * cardHeight_ / card_->height()) : 0;
}

// The mark's place is relative to the panel, so the card's own offset comes off first: a left edge
// at 109 less 8 is pixel 101. Left of the card this turns negative, a case ShowValues prints with
// its sign.
void TfrmWizRect::ReadMark() {
  if (!mark_) return;
  const QRect m = mark_->geometry();
  SetX(FromPixelsX(m.left() - card_->x()));
  SetY(FromPixelsY(m.top() - card_->y()));
  SetWidth(FromPixelsX(m.width()));
  SetHeight(FromPixelsY(m.height()));
}

// Runs from values to pixels only. Placing the mark does not emit Changed, so the exact values are
// not read back from whole pixels, and repeated resizing does not collect rounding errors.
void TfrmWizRect::PlaceRectShape() {
  if (mode_ != 1 || !mark_) return;
  mark_->setGeometry(ToPixelsX(x_) + kMargin, ToPixelsY(y_) + kMargin, ToPixelsX(w_), ToPixelsY(h_));
}

// Positions count from the card's corner; the picture has the same geometry, so presses on either
// mean the same point. In rectangle mode the mark sets the values and presses here are ignored.
void TfrmWizRect::PointPressed(QPoint position) {
  if (mode_ != 0) return;
  SetX(FromPixelsX(position.x()));
  SetY(FromPixelsY(position.y()));
}

QString TfrmWizRect::ValueText(int index) const {
  return labels_[index]->text();
}

void TfrmWizRect::ShowValues() {
  const int d = decimals_->value();
  const QString mask = d == 0 ? QStringLiteral("000") : QStringLiteral("000.") + QString(d, QLatin1Char('0'));
  const double scale = std::pow(10.0, d);
  auto text = [&](const char* name, double v) {
    const double rounded = Round(v * scale) / scale;
    // A negative value shows its sign in front of its digits, unpadded
    // ("-0.87", never "0-0.87").
    const QString shown = rounded < 0 ? QLatin1Char('-') + QString::number(-rounded, 'f', d)
                                      : FormatWithMask(mask, std::abs(rounded));
    return QString::fromLatin1(name) + QStringLiteral(" = ") + shown;
  };
  labels_[0]->setText(text("X", x_));
  labels_[1]->setText(text("Y", y_));
  labels_[2]->setText(mode_ == 1 ? text("W", w_) : QString());
  labels_[3]->setText(mode_ == 1 ? text("H", h_) : QString());
}

void TfrmWizRect::SetX(double x) {
  x_ = x;
  ShowValues();
}
void TfrmWizRect::SetY(double y) {
  y_ = y;
  ShowValues();
}
void TfrmWizRect::SetWidth(double w) {
  w_ = w;
  ShowValues();
}
void TfrmWizRect::SetHeight(double h) {
  h_ = h;
  ShowValues();
}

void TfrmWizRect::Preset(const QString& caption) {
  const double W = FromCentimeters(unit_, cardWidth_), H = FromCentimeters(unit_, cardHeight_);
  // The names must match the button captions exactly, since the caption is the only link between a
  // button and its row.
  struct P {
    const char* name;
    double x, y, w, h;  // in parts of the card
  };
  const double t = 1.0 / 3, tt = 2.0 / 3;
  const P presets[] = {
      {"Full card", 0, 0, 1, 1},
      {"Half left", 0, 0, .5, 1},
      {"Half rgt", .5, 0, .5, 1},
      {"Half top", 0, 0, 1, .5},
      {"Half bottom", 0, .5, 1, .5},
      {"Top left", 0, 0, .5, .5},
      {"Top rgt", .5, 0, .5, .5},
      {"Btm left", 0, .5, .5, .5},
      {"Btm rgt", .5, .5, .5, .5},
      {"TL", 0, 0, t, t},
      {"TC", t, 0, t, t},
      {"TR", tt, 0, t, t},
      {"CL", 0, t, t, t},
      {"CC", t, t, t, t},
      {"CR", tt, t, t, t},
      {"BL", 0, tt, t, t},
      {"BC", t, tt, t, t},
      {"BR", tt, tt, t, t},
  };
  for (const P& p : presets) {
    if (caption != QLatin1String(p.name)) continue;
    // Halves and thirds of W and H, so that W/2 and 2W/3 come out as those quotients.
    auto part = [](double whole, double f) {
      if (f == 0) return 0.0;
      if (f == 1) return whole;
      if (f == .5) return whole / 2;
      return f < .5 ? whole / 3 : 2 * whole / 3;
    };
    SetX(part(W, p.x));
    SetY(part(H, p.y));
    SetWidth(part(W, p.w));
    SetHeight(part(H, p.h));
    PlaceRectShape();
    return;
  }
}

void TfrmWizRect::Resize(bool enlarge) {
  const double step = std::pow(10.0, -decimals_->value()) * (enlarge ? 1 : -1);
  SetX(x_ - step);
  SetY(y_ - step);
  SetWidth(w_ + 2 * step);
  SetHeight(h_ + 2 * step);
  PlaceRectShape();
}

void TfrmWizRect::SetCardPicture(const QPixmap& picture) {
  picture_ = picture;
  ApplyShowCard();
}

// Hides first, so switching the box off and an empty picture both end with no picture. Otherwise
// it covers the card exactly, and the mark is raised to stay visible and reachable.
void TfrmWizRect::ApplyShowCard() {
  overlay_->hide();
  if (showCard_->isChecked() && !picture_.isNull()) {
    overlay_->setPixmap(picture_);
    overlay_->setGeometry(card_->geometry());
    overlay_->show();
    if (mark_) mark_->raise();
  }
}

QPushButton* TfrmWizRect::Button(const QString& caption) const {
  for (QPushButton* b : buttons_)
    if (b->text() == caption) return b;
  return nullptr;
}

bool TfrmWizRect::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // Forward (away from the user) shrinks, backward enlarges.
    Resize(wheel->angleDelta().y() < 0);
    // Stopping the event keeps the wheel from also moving a control under the pointer, such as the
    // decimals slider.
    return true;
  }
  // A press on the picture would not reach the card shape behind it, because the two are siblings
  // and not parent and child.
  if (watched == overlay_ && event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() == Qt::LeftButton) PointPressed(press->position().toPoint());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

TfrmWizRange::TfrmWizRange(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Edit range"));
  setObjectName(QStringLiteral("frmWizRange"));
  auto* grid = new QGridLayout(this);
  auto button = [this](const QString& caption) {
    auto* b = new QPushButton(caption, this);
    // As in the picker, Enter stays with the default button, Confirm.
    b->setAutoDefault(false);
    buttons_.append(b);
    return b;
  };
  from_ = new QLineEdit(this);
  to_ = new QLineEdit(this);
  single_ = new QLineEdit(this);
  result_ = new QLineEdit(this);
  grid->addWidget(new QLabel(QStringLiteral("From"), this), 0, 0);
  grid->addWidget(from_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("To"), this), 0, 2);
  grid->addWidget(to_, 0, 3);
  QPushButton* addRange = button(QStringLiteral("Add range"));
  grid->addWidget(addRange, 0, 4);
  grid->addWidget(new QLabel(QStringLiteral("Single"), this), 1, 0);
  grid->addWidget(single_, 1, 1);
  QPushButton* addSingle = button(QStringLiteral("Add single"));
  grid->addWidget(addSingle, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("Range"), this), 2, 0);
  grid->addWidget(result_, 2, 1, 1, 3);
  QPushButton* clear = button(QStringLiteral("Clear"));
  grid->addWidget(clear, 2, 4);
  auto* bar = new QHBoxLayout;
  bar->addStretch();
  QPushButton* cancel = button(QStringLiteral("Cancel"));
  QPushButton* confirm = button(QStringLiteral("Confirm"));
  confirm->setDefault(true);
  bar->addWidget(cancel);
  bar->addWidget(confirm);
  grid->addLayout(bar, 3, 0, 1, 5);
  connect(addRange, &QPushButton::clicked, this, &TfrmWizRange::AddRange);
  connect(addSingle, &QPushButton::clicked, this, &TfrmWizRange::AddSingle);
  // Empties the collected range only; the three input fields keep their text.
  connect(clear, &QPushButton::clicked, result_, &QLineEdit::clear);
  connect(confirm, &QPushButton::clicked, this, [this] {
    confirmed_ = true;
    accept();
  });
  // The edited text is not put back on Cancel, so the caller has to check Confirmed() before using
  // Range().
  connect(cancel, &QPushButton::clicked, this, [this] {
    confirmed_ = false;
    reject();
  });
}

void TfrmWizRange::SetRange(const QString& text) {
  result_->setText(text);
}
QString TfrmWizRange::Range() const {
  return result_->text();
}

// Puts a comma only between parts: "1-5" added to an empty text stays "1-5", and adding 8 then
// gives "1-5,8". The parts are joined as typed, without sorting or merging.
void TfrmWizRange::Append(const QString& text) {
  QString r = result_->text();
  if (!r.isEmpty()) r += QLatin1Char(',');
  result_->setText(r + text);
}

// Both ends are needed; with one missing nothing is added. The focus returns to the first field
// either way, ready for the next run.
void TfrmWizRange::AddRange() {
  if (!from_->text().isEmpty() && !to_->text().isEmpty()) Append(from_->text() + QLatin1Char('-') + to_->text());
  from_->setFocus();
}

void TfrmWizRange::AddSingle() {
  if (!single_->text().isEmpty()) Append(single_->text());
  single_->setFocus();
}

QPushButton* TfrmWizRange::Button(const QString& caption) const {
  for (QPushButton* b : buttons_)
    if (b->text() == caption) return b;
  return nullptr;
}
