/*
 * Edits a colour gradient and turns it into the text form that the deck's painter reads.
 * ParseGradientText() and ComposeGradientText() convert between text and settings, while Load()
 * and Settings() do the same between settings and widgets. A change in a widget ends in Redraw(),
 * which composes the text and paints the preview from it, so the preview shows what Confirm would
 * return. While Load() fills the widgets, loading_ holds Redraw() back.
 */
#include "ui/u_frmGradient.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "deck/u_DrawState.h"
#include "deck/u_TDeck.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "foundation/u_Function_Color.h"

namespace {

const QChar kStripe(0xE7);  // "ç": one stripe each

// The whole number at the start of `text` (an optional minus sign and digits).
bool LeadingInt(const QString& text, int& value) {
  // At most ten characters are taken, the minus sign included: "45abc" reads as 45. With no
  // digits, or a number too big for an int such as "9999999999", `value` keeps what it had.
  int n = 0;
  if (n < text.size() && text[n] == QLatin1Char('-')) ++n;
  while (n < text.size() && text[n].isDigit() && n < 10) ++n;
  bool ok = false;
  const int v = text.left(n).toInt(&ok);
  if (ok) value = v;
  return ok;
}

}  // namespace

// The colours stand in the text from end to start, seven characters each, so they are read from
// the right: "#0000FF#00FF00#FF0000@90" gives a red start, a green middle, a blue end and angle
// 90. Angle, Smooth, Percent and Noise keep the caller's values when the text does not give them.
void ParseGradientText(const QString& input, TGradientSettings& s) {
  QString text = input;
  s.Random = false;
  s.Stripes = int(text.count(kStripe));
  if (s.Stripes != 0) {
    s.Random = true;
    // Stripes and "!" stand between the last colour and the numbers, so they must be gone before
    // the colours are cut off in sevens.
    text.remove(kStripe);
  }
  s.NoContinuation = text.contains(QLatin1Char('!'));
  text.remove(QLatin1Char('!'));
  const int at = int(text.indexOf(QLatin1Char('@')));
  if (at >= 0) {
    LeadingInt(text.mid(at + 1), s.Angle);
    text.truncate(at);
  } else {
    // Without "@" the text is a random gradient even if it has no stripes.
    s.Random = true;
    int first = -1;
    const struct {
      QChar mark;
      int* value;
    } markers[] = {{QLatin1Char('$'), &s.Smooth}, {QLatin1Char('%'), &s.Percent}, {QLatin1Char('&'), &s.Noise}};
    for (const auto& m : markers) {
      const int p = int(text.indexOf(m.mark));
      if (p < 0) continue;
      // Up to the next marker or the end: a leading whole number is what reads.
      LeadingInt(text.mid(p + 1), *m.value);
      // The markers may come in any order, so the leftmost one marks the end of the colours: in
      // "#0000FF#FF0000%20$3" that is position 14, with Percent 20 and Smooth 3.
      if (first < 0 || p < first) first = p;
    }
    if (first >= 0) text.truncate(first);
  }
  s.Middle.clear();
  // With no colours at all the gradient runs from red to blue. A single colour is the start, and
  // the end is then blue.
  if (text.isEmpty()) {
    s.Start = RGBColor(255, 0, 0);
    s.End = RGBColor(0, 0, 255);
    return;
  }
  s.Start = HtmlToColor(text.right(7));
  text.chop(std::min<qsizetype>(7, text.size()));
  // Stops at seven characters or fewer, because that rest is the end colour. Middle thus begins
  // with the colour next to the start.
  while (text.size() > 7) {
    s.Middle.append(text.right(7));
    text.chop(7);
  }
  s.End = text.isEmpty() ? RGBColor(0, 0, 255) : HtmlToColor(text);
}

QString ComposeGradientText(const TGradientSettings& s) {
  QString text = ColorToHtml(s.End);
  // Backwards, since Middle is ordered from the start colour and the text begins with the end
  // colour.
  for (qsizetype i = s.Middle.size() - 1; i >= 0; --i) text += s.Middle[i];
  text += ColorToHtml(s.Start);
  // The two modes exclude each other in the text: a plain gradient writes only its angle, a random
  // one only its own numbers.
  if (!s.Random) return text + QLatin1Char('@') + QString::number(s.Angle);
  text += QString(s.Stripes, kStripe);
  if (s.Stripes != 0 && s.NoContinuation) text += QLatin1Char('!');
  // Values at their defaults (0 for Percent and Noise, 1 for Smooth) are left out: 2 stripes with
  // Percent 20 and Smooth 1 add "çç%20".
  if (s.Percent != 0) text += QLatin1Char('%') + QString::number(s.Percent);
  if (s.Smooth != 1) text += QLatin1Char('$') + QString::number(s.Smooth);
  if (s.Noise != 0) text += QLatin1Char('&') + QString::number(s.Noise);
  return text;
}

int FuzzGradientText(const uint8_t* data, size_t size) {
  TGradientSettings s;
  ParseGradientText(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)), s);
  ComposeGradientText(s);
  return 0;
}

// ---------------------------------------------------------------------------

TfrmGradient::TfrmGradient(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Insert gradient"));
  setObjectName(QStringLiteral("frmGradient"));
  auto button = [this](const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    buttons_.append(b);
    return b;
  };
  auto* layout = new QGridLayout(this);

  // Colours: start, the middle list with its buttons, end.
  auto* colors = new QGroupBox(QStringLiteral("Colors"), this);
  auto* cl = new QGridLayout(colors);
  startButton_ = button(QString(), colors);
  endButton_ = button(QString(), colors);
  cl->addWidget(new QLabel(QStringLiteral("Start"), colors), 0, 0);
  cl->addWidget(startButton_, 0, 1);
  list_ = new QListWidget(colors);
  list_->setMinimumHeight(90);
  cl->addWidget(list_, 1, 0, 1, 2);
  auto* listButtons = new QVBoxLayout;
  for (const char* caption : {"Add", "Remove", "Up", "Down", "Reverse"})
    listButtons->addWidget(button(QString::fromLatin1(caption), colors));
  listButtons->addStretch();
  cl->addLayout(listButtons, 0, 2, 3, 1);
  cl->addWidget(new QLabel(QStringLiteral("End"), colors), 2, 0);
  cl->addWidget(endButton_, 2, 1);
  layout->addWidget(colors, 0, 0, 2, 1);

  // Mode and its numbers.
  auto* mode = new QGroupBox(QStringLiteral("Mode"), this);
  auto* ml = new QGridLayout(mode);
  gradient_ = new QRadioButton(QStringLiteral("Gradient"), mode);
  random_ = new QRadioButton(QStringLiteral("Random"), mode);
  auto* group = new QButtonGroup(this);
  group->addButton(gradient_);
  group->addButton(random_);
  gradient_->setChecked(true);
  ml->addWidget(gradient_, 0, 0);
  ml->addWidget(random_, 0, 2);
  angle_ = new QSpinBox(mode);
  angle_->setRange(0, kGradientAngleLimit);
  ml->addWidget(new QLabel(QStringLiteral("Angle"), mode), 1, 0);
  ml->addWidget(angle_, 1, 1);
  auto* shapes = new QGridLayout;
  // A shape is stored as an angle past the full circle, so it shares the angle box and the "@"
  // number: Radial is "@360". kGradientAngleLimit has to reach 364, or the spin box would clamp
  // the last codes.
  const struct {
    const char* caption;
    int code;
  } shapeCodes[] = {{"Linear", 0},   {"Radial", 360},  {"Ellipse", 361},
                    {"Square", 362}, {"Rhombus", 363}, {"Conic", 364}};
  int n = 0;
  for (const auto& sc : shapeCodes) {
    QPushButton* b = button(QString::fromLatin1(sc.caption), mode);
    shapes_.append(b);
    shapes->addWidget(b, n / 2, n % 2);
    ++n;
    connect(b, &QPushButton::clicked, this, [this, code = sc.code] { angle_->setValue(code); });
  }
  ml->addLayout(shapes, 2, 0, 3, 2);
  auto spin = [mode, ml](const QString& caption, int row, int def) {
    auto* box = new QSpinBox(mode);
    // A number loaded from text is clamped to this range, so "%250" shows as 100.
    box->setRange(0, 100);
    box->setValue(def);
    // NumberBox() finds the box by this name.
    box->setObjectName(caption);
    ml->addWidget(new QLabel(caption, mode), row, 2);
    ml->addWidget(box, row, 3);
    return box;
  };
  percent_ = spin(QStringLiteral("%"), 1, 0);
  smooth_ = spin(QStringLiteral("Smooth"), 2, 1);
  stripes_ = spin(QStringLiteral("Stripes"), 3, 0);
  noise_ = spin(QStringLiteral("Noise"), 4, 0);
  noCont_ = new QCheckBox(QStringLiteral("No cont."), mode);
  ml->addWidget(noCont_, 5, 2, 1, 2);
  layout->addWidget(mode, 0, 1);

  preview_ = new QLabel(this);
  preview_->setFixedSize(300, 120);
  preview_->setFrameShape(QFrame::Box);
  preview_->setAlignment(Qt::AlignCenter);
  layout->addWidget(preview_, 1, 1, Qt::AlignCenter);

  auto* bar = new QHBoxLayout;
  bar->addStretch();
  QPushButton* cancel = button(QStringLiteral("Cancel"), this);
  QPushButton* confirm = button(QStringLiteral("Confirm"), this);
  confirm->setDefault(true);
  bar->addWidget(cancel);
  bar->addWidget(confirm);
  layout->addLayout(bar, 2, 0, 1, 2);

  connect(startButton_, &QPushButton::clicked, this, [this] {
    const QString c = Pick(ColorToHtml(start_));
    if (!c.isEmpty()) SetStart(HtmlToColor(c));
  });
  connect(endButton_, &QPushButton::clicked, this, [this] {
    const QString c = Pick(ColorToHtml(end_));
    if (!c.isEmpty()) SetEnd(HtmlToColor(c));
  });
  connect(Button(QStringLiteral("Add")), &QPushButton::clicked, this, [this] {
    const QString c = Pick(QStringLiteral("#000000"));
    if (c.isEmpty()) return;
    const int row = list_->currentRow();
    // A new colour goes before the selected row, or to the end when none is selected.
    if (row >= 0 && list_->currentItem()->isSelected())
      list_->insertItem(row, c);
    else
      list_->addItem(c);
    Redraw();
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    const QString c = Pick(item->text());
    if (c.isEmpty()) return;
    item->setText(c);
    Redraw();
  });
  connect(Button(QStringLiteral("Remove")), &QPushButton::clicked, this, [this] {
    const int row = list_->currentRow();
    if (row < 0) return;
    // takeItem() hands the item over to the caller, who has to delete it.
    delete list_->takeItem(row);
    Redraw();
  });
  auto move = [this](int step) {
    const int row = list_->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= list_->count()) return;
    QListWidgetItem* item = list_->takeItem(row);
    // The item is already out of the list here, so inserting at `to` puts it exactly there: moving
    // row 1 of 3 down inserts at 2, the new end.
    list_->insertItem(to, item);
    // The moved colour stays current, so repeated clicks carry it further.
    list_->setCurrentRow(to);
    Redraw();
  };
  connect(Button(QStringLiteral("Up")), &QPushButton::clicked, this, [move] { move(-1); });
  connect(Button(QStringLiteral("Down")), &QPushButton::clicked, this, [move] { move(1); });
  connect(Button(QStringLiteral("Reverse")), &QPushButton::clicked, this, [this] {
    // Going through Settings() and Load() changes both end colours and the list with a single
    // repaint.
    TGradientSettings s = Settings();
    std::swap(s.Start, s.End);
    std::reverse(s.Middle.begin(), s.Middle.end());
    Load(s);
  });
  // One button is enough: the two are exclusive, so each change of mode toggles this one too.
  connect(gradient_, &QRadioButton::toggled, this, [this] { UpdateMode(); });
  for (QSpinBox* box : {angle_, percent_, smooth_, stripes_, noise_})
    connect(box, &QSpinBox::valueChanged, this, [this] { Redraw(); });
  connect(noCont_, &QCheckBox::toggled, this, [this] { Redraw(); });
  connect(confirm, &QPushButton::clicked, this, [this] {
    result_ = ComposeGradient();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    result_.clear();
    reject();
  });

  // Has to come last, because it ends in Redraw(), which needs the widgets created above.
  Load(TGradientSettings());
}

// Defined here, where TDeck is a complete type, as deleting ownDeck_ requires.
TfrmGradient::~TfrmGradient() = default;

void TfrmGradient::SetDeck(TDeck* deck) {
  // The deck hands its fills to the engine's gradient painter.
  InstallGradientFill();
  deck_ = deck;
  Redraw();
}

QPushButton* TfrmGradient::Button(const QString& caption) const {
  for (QPushButton* b : buttons_)
    if (b->text() == caption) return b;
  return nullptr;
}

QSpinBox* TfrmGradient::NumberBox(const QString& caption) const {
  for (QSpinBox* b : {percent_, smooth_, stripes_, noise_})
    if (b->objectName() == caption) return b;
  // The angle box has no object name and is matched by its caption; an unknown caption gives null.
  return caption == QLatin1String("Angle") ? angle_ : nullptr;
}

// Empty means that no colour was chosen or no picker is set; callers then change nothing.
QString TfrmGradient::Pick(const QString& color) const {
  return PickColor ? PickColor(color) : QString();
}

void TfrmGradient::SetStart(TColor c) {
  start_ = c;
  startButton_->setText(ColorToHtml(c));
  QPixmap chip(16, 16);
  chip.fill(QColor::fromRgb(ColorToQRgb(c)));
  startButton_->setIcon(QIcon(chip));
  Redraw();
}

void TfrmGradient::SetEnd(TColor c) {
  end_ = c;
  endButton_->setText(ColorToHtml(c));
  QPixmap chip(16, 16);
  chip.fill(QColor::fromRgb(ColorToQRgb(c)));
  endButton_->setIcon(QIcon(chip));
  Redraw();
}

// Fills the widgets from the settings. Each setter would otherwise signal a repaint with a mix of
// old and new values, so loading_ blocks Redraw() until the last one is set.
void TfrmGradient::Load(const TGradientSettings& s) {
  loading_ = true;
  SetStart(s.Start);
  SetEnd(s.End);
  list_->clear();
  list_->addItems(s.Middle);
  (s.Random ? random_ : gradient_)->setChecked(true);
  angle_->setValue(s.Angle);
  percent_->setValue(s.Percent);
  smooth_->setValue(s.Smooth);
  stripes_->setValue(s.Stripes);
  noise_->setValue(s.Noise);
  noCont_->setChecked(s.NoContinuation);
  loading_ = false;
  // Called directly, because the mode button sends no signal when the mode stays the same; it also
  // does the one repaint.
  UpdateMode();
}

void TfrmGradient::ParseGradient(const QString& text) {
  // Starts from the current widgets, so numbers that the text does not mention stay as they are.
  TGradientSettings s = Settings();
  ParseGradientText(text, s);
  Load(s);
}

TGradientSettings TfrmGradient::Settings() const {
  TGradientSettings s;
  s.Start = start_;
  s.End = end_;
  for (int i = 0; i < list_->count(); ++i) s.Middle.append(list_->item(i)->text());
  s.Random = random_->isChecked();
  s.Angle = angle_->value();
  s.Percent = percent_->value();
  s.Smooth = smooth_->value();
  s.Stripes = stripes_->value();
  s.NoContinuation = noCont_->isChecked();
  s.Noise = noise_->value();
  return s;
}

QString TfrmGradient::ComposeGradient() const {
  // The button captions hold the colours as text, so an empty caption means that a colour has not
  // been set yet.
  if (startButton_->text().isEmpty() || endButton_->text().isEmpty()) return QString();
  return ComposeGradientText(Settings());
}

void TfrmGradient::UpdateMode() {
  const bool random = random_->isChecked();
  // The disabled boxes keep their values, so switching the mode back and forth loses nothing;
  // ComposeGradientText() leaves out the ones that do not apply.
  for (QWidget* w : {static_cast<QWidget*>(percent_), static_cast<QWidget*>(smooth_), static_cast<QWidget*>(stripes_),
                     static_cast<QWidget*>(noCont_), static_cast<QWidget*>(noise_)})
    w->setEnabled(random);
  angle_->setEnabled(!random);
  for (QPushButton* b : shapes_) b->setEnabled(!random);
  Redraw();
}

void TfrmGradient::Redraw() {
  if (loading_) return;
  // Handlers that add, edit or move a colour only touch its text, so the colour chips are renewed
  // here for the whole list.
  for (int i = 0; i < list_->count(); ++i) {
    QPixmap chip(16, 16);
    chip.fill(QColor::fromRgb(ColorToQRgb(HtmlToColor(list_->item(i)->text()))));
    list_->item(i)->setIcon(QIcon(chip));
  }
  const QString text = ComposeGradient();
  if (text.isEmpty()) {
    preview_->clear();
    return;
  }
  TDeck* painter = deck_;
  if (!painter) {
    // Without a deck from SetDeck(), an own one is created at the first repaint and kept for later
    // ones.
    if (!ownDeck_) {
      InstallGradientFill();
      ownDeck_ = std::make_unique<TDeck>();
    }
    painter = ownDeck_.get();
  }
  QImage picture(preview_->width(), preview_->height(), QImage::Format_RGB32);
  // A new QImage has undefined pixels, so it is cleared to white before the gradient is painted.
  picture.fill(Qt::white);
  painter->OwnLine().FillGradient(picture, 0, 0, picture.width(), picture.height(), text, TDrawState(), false, clNone);
  preview_->setPixmap(QPixmap::fromImage(picture));
}
