/*
 * Lets the user choose one colour, with the three channel sliders holding the value and the rest
 * of the dialog derived from them. Most changes go through SetComponent, which moves a slider and
 * its box, then has ApplyColor refresh the swatch, saturation and brightness, and LookUpName
 * refresh the text, the list and the attached editor. The saturation and brightness sliders take a
 * path of their own through HSV. While updating_ is set, signals raised by these moves start no
 * further round, and fromList_ keeps the list still while the user walks it.
 */
#include "ui/u_frmColor.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/u_Function_Color.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_NamedColors.h"
#include "foundation/u_Random.h"
#include "ui/u_FormPlacement.h"

namespace {

const QString kSection = QStringLiteral("form_col");

// Sets the Window role, which a label paints only with autoFillBackground on; Swatch turns that
// on.
void Paint(QLabel* swatch, QRgb rgb) {
  QPalette p = swatch->palette();
  p.setColor(QPalette::Window, QColor::fromRgb(rgb));
  swatch->setPalette(p);
}

QLabel* Swatch(QWidget* parent, QSize size) {
  auto* label = new QLabel(parent);
  label->setAutoFillBackground(true);
  label->setFrameShape(QFrame::Box);
  label->setFixedSize(size);
  return label;
}

}  // namespace

TfrmColor::TfrmColor(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Choose a color"));
  setObjectName(QStringLiteral("frmColor"));
  auto* outer = new QGridLayout(this);
  auto* grid = new QGridLayout;
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(1, 180);
  outer->addLayout(grid, 0, 0);

  swatch_ = Swatch(this, QSize(220, 64));
  swatch_->installEventFilter(this);
  swatch_->setToolTip(QStringLiteral("Click for a random colour"));
  text_ = new QLabel(this);
  text_->setAlignment(Qt::AlignCenter);
  QFont big = text_->font();
  big.setPointSize(big.pointSize() + 3);
  big.setBold(true);
  text_->setFont(big);
  grid->addWidget(swatch_, 0, 0, 1, 3, Qt::AlignHCenter);
  grid->addWidget(text_, 1, 0, 1, 3);

  const QRgb pure[3] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
  for (int c = 0; c < 3; ++c) {
    QLabel* sw = Swatch(this, QSize(20, 20));
    Paint(sw, pure[c]);
    sliders_[c] = new QSlider(Qt::Horizontal, this);
    sliders_[c]->setRange(0, 255);
    // The keys go to the boxes beside them: a slider moves when it is clicked.
    sliders_[c]->setFocusPolicy(Qt::ClickFocus);
    edits_[c] = new QLineEdit(this);
    edits_[c]->setFixedWidth(48);
    edits_[c]->installEventFilter(this);
    grid->addWidget(sw, 2 + c, 0);
    grid->addWidget(sliders_[c], 2 + c, 1);
    grid->addWidget(edits_[c], 2 + c, 2);
    // The slider also moves when code sets it; updating_ is then true and the signal is dropped,
    // otherwise SetComponent would be entered again from its own setValue.
    connect(sliders_[c], &QSlider::valueChanged, this, [this, c](int v) {
      if (!updating_) SetComponent(c, v);
    });
    // textEdited reports typing only, so the setText calls here and in SetComponent do not come
    // back to this handler. Text that is no whole number, such as a box emptied for retyping,
    // leaves the colour alone.
    connect(edits_[c], &QLineEdit::textEdited, this, [this, c](const QString& t) {
      bool ok = false;
      const int v = t.trimmed().toInt(&ok);
      if (!ok) return;
      SetComponent(c, v);
      // The box keeps what was typed even when the slider had to clamp it.
      edits_[c]->setText(t);
    });
  }
  saturation_ = new QSlider(Qt::Horizontal, this);
  brightness_ = new QSlider(Qt::Horizontal, this);
  for (QSlider* s : {saturation_, brightness_}) {
    s->setRange(0, 100);
    s->setFocusPolicy(Qt::ClickFocus);
  }
  grid->addWidget(new QLabel(QStringLiteral("Saturation"), this), 5, 0);
  grid->addWidget(saturation_, 5, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Brightness"), this), 6, 0);
  grid->addWidget(brightness_, 6, 1, 1, 2);
  connect(saturation_, &QSlider::valueChanged, this, [this](int v) {
    if (!updating_) SaturationOrBrightnessMoved(true, v);
  });
  connect(brightness_, &QSlider::valueChanged, this, [this](int v) {
    if (!updating_) SaturationOrBrightnessMoved(false, v);
  });

  filter_ = new QLineEdit(this);
  filter_->setPlaceholderText(QStringLiteral("Filter"));
  filter_->setClearButtonEnabled(true);
  names_ = new QListWidget(this);
  names_->setMinimumWidth(200);
  // The row's text is also the key by which its colour is looked up, and by which LookUpName finds
  // the row again.
  for (int i = 0; i < NAMED_COLOR_COUNT; ++i) names_->addItem(NamedColorRowName(i));
  auto* right = new QVBoxLayout;
  right->addWidget(filter_);
  right->addWidget(names_);
  outer->addLayout(right, 0, 1);
  outer->setColumnStretch(1, 1);
  connect(filter_, &QLineEdit::textChanged, this, &TfrmColor::FilterNames);
  filter_->installEventFilter(this);
  // Needed beside the handler below: clicking the row that is already current changes no current
  // item, yet should still set its colour.
  connect(names_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { SetColorText(NamedColorValue(item->text())); });
  // Walked with the keys, the list shows each name's colour.
  connect(names_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    // The item is null when LookUpName clears the current row. Without focus in the list the
    // change came from code, not from the user's keys, and fromList_ bars a nested call.
    if (!item || !names_->hasFocus() || fromList_) return;
    fromList_ = true;
    SetColorText(NamedColorValue(item->text()));
    fromList_ = false;
  });

  pick_ = new QPushButton(QStringLiteral("Pick"), this);
  pick_->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
  // Keeps Enter for Confirm: an auto-default button would become the default one when it gets the
  // focus.
  pick_->setAutoDefault(false);
  pick_->setToolTip(QStringLiteral("Take the colour under the mouse pointer (Ctrl+P)"));
  auto* confirm = new QPushButton(QStringLiteral("Confirm"), this);
  confirm->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setAutoDefault(false);
  auto* bar = new QHBoxLayout;
  bar->addWidget(pick_);
  bar->addStretch();
  bar->addWidget(cancel);
  bar->addWidget(confirm);
  grid->setRowStretch(7, 1);
  outer->addLayout(bar, 1, 0, 1, 2);

  timer_ = new QTimer(this);
  // While picking, the colour under the pointer is read ten times a second until StopPicking is
  // called.
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, &TfrmColor::PickFromScreen);
  connect(pick_, &QPushButton::clicked, this, [this] {
    timer_->start();
    // Picking ends when the application stops being active, as after a click in another program.
    // The connection is kept so that StopPicking can remove it.
    appState_ = connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
      if (s != Qt::ApplicationActive) StopPicking();
    });
  });
  connect(confirm, &QPushButton::clicked, this, [this] {
    // PickColor goes by this flag and not by the dialog's result code, so closing the dialog in
    // another way, with Escape for instance, counts as not confirmed.
    confirmed_ = true;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    confirmed_ = false;
    reject();
  });

  SetColorText(QString());
  setFixedSize(sizeHint().expandedTo(QSize(580, 360)));
  RestoreFormPlacement(this, kSection, width(), false, height());
  // Set again after restoring, so the size stays fixed at the wanted one whatever the restored
  // placement did to it.
  setFixedSize(sizeHint().expandedTo(QSize(580, 360)));
}

TfrmColor::~TfrmColor() {
  StopPicking();
  // The window keeps its size; only its place is remembered, as the place
  // of its inside that restoring gives back (not of its frame, which put it
  // a title bar higher at each opening).
  WriteSettings(kSection, {{QStringLiteral("win_left"), IniIntText(geometry().left())},
                           {QStringLiteral("win_top"), IniIntText(geometry().top())}});
}

// Both "ff8000" and "#ff8000" are accepted; "red" or an empty text gives black.
void TfrmColor::SetColorText(const QString& text) {
  // A double click in the editor selects the digits without their "#".
  static const QRegularExpression hex(QStringLiteral("^#?[0-9A-Fa-f]{6}$"));
  const bool valid = hex.match(text).hasMatch();
  const TColor c = valid ? HtmlToColor(text.startsWith(QLatin1Char('#')) ? text : QLatin1Char('#') + text) : clBlack;
  // Each call refreshes the whole dialog and the editor, with the channels not yet set still at
  // their old values. From #000000 to #FF8040 the steps are #000040, #008040 and #FF8040, so the
  // colour is right only after the last one.
  SetComponent(2, GetBValue(c));
  SetComponent(1, GetGValue(c));
  SetComponent(0, GetRValue(c));
}

QString TfrmColor::ColorText() const {
  return ColorToHtml(RGBColor(sliders_[0]->value(), sliders_[1]->value(), sliders_[2]->value()));
}

// The slider clamps the value to 0 to 255 and is what ColorText reads, while the box shows the
// number as given: 300 leaves 255 in the slider and "300" in the box. The channel must be 0 to 2,
// as it indexes the arrays unchecked.
void TfrmColor::SetComponent(int channel, int value) {
  updating_ = true;
  sliders_[channel]->setValue(value);
  edits_[channel]->setText(QString::number(value));
  ApplyColor();
  LookUpName();
  updating_ = false;
}

void TfrmColor::ApplyColor() {
  const TColor c = RGBColor(sliders_[0]->value(), sliders_[1]->value(), sliders_[2]->value());
  Paint(swatch_, ColorToQRgb(c));
  // The earlier state is put back, not simply cleared, because SetComponent calls this with
  // updating_ set and still has LookUpName to run.
  const bool was = updating_;
  updating_ = true;
  saturation_->setValue(ColorSaturation(c));
  brightness_->setValue(ColorBrightness(c));
  updating_ = was;
}

// Works from the sliders, so they must hold the new colour before this is called.
void TfrmColor::LookUpName() {
  const QString text = ColorText();
  text_->setText(text);
  const QString name = NamedColorName(text);
  // A colour taken from the list leaves the list where the user is: another
  // name of the same colour would pull the walk back.
  if (!fromList_) {
    names_->clearSelection();
    names_->setCurrentItem(nullptr);
    // A name the filter hides is not in the list the user sees.
    const QList<QListWidgetItem*> hits =
        name.isEmpty() ? QList<QListWidgetItem*>() : names_->findItems(name, Qt::MatchExactly);
    if (!hits.isEmpty() && !hits.first()->isHidden()) {
      names_->setCurrentItem(hits.first());
      names_->scrollToItem(hits.first());
    }
  }
  // insertText replaces the selection and leaves the cursor behind it, so the new text is selected
  // again. With a selection starting at 10, "#FF8000" is selected from 10 to 17, and the next
  // change replaces it in turn. Without a selection the editor is left alone.
  if (editor_ && editor_->textCursor().hasSelection()) {
    QTextCursor cursor = editor_->textCursor();
    const int start = cursor.selectionStart();
    cursor.insertText(text);
    cursor.setPosition(start);
    cursor.setPosition(start + int(text.size()), QTextCursor::KeepAnchor);
    editor_->setTextCursor(cursor);
  }
}

void TfrmColor::SaturationOrBrightnessMoved(bool saturation, int value) {
  const TColor c = RGBColor(sliders_[0]->value(), sliders_[1]->value(), sliders_[2]->value());
  THsv hsv = ColorToHSV(int(c.value));
  // A negative hue stands for none, as with a grey. Taking 0, which is red, gives the conversion
  // back a valid hue, so raising the saturation of a grey tints it red.
  if (hsv.h < 0) hsv.h = 0;
  (saturation ? hsv.s : hsv.v) = value;
  const TRGBBytes rgb = HSVToColor(hsv);
  // Only the three colour sliders move; saturation and brightness keep the user's position.
  updating_ = true;
  const int channels[3] = {rgb.r, rgb.g, rgb.b};
  for (int i = 0; i < 3; ++i) {
    sliders_[i]->setValue(channels[i]);
    edits_[i]->setText(QString::number(channels[i]));
  }
  // Paints directly instead of calling ApplyColor, which would recompute saturation and brightness
  // from the rounded channels and could shift the slider under the user's hand.
  Paint(swatch_, ColorToQRgb(RGBColor(rgb.r, rgb.g, rgb.b)));
  LookUpName();
  updating_ = false;
}

void TfrmColor::FilterNames() {
  const QString filter = filter_->text();
  for (int i = 0; i < names_->count(); ++i) {
    QListWidgetItem* item = names_->item(i);
    // Rows are hidden, not removed, so row numbers stay the same and findItems still meets hidden
    // rows; LookUpName therefore checks isHidden. An empty filter shows every row.
    item->setHidden(!filter.isEmpty() && !item->text().contains(filter, Qt::CaseInsensitive));
  }
}

bool TfrmColor::IsPicking() const {
  return timer_ && timer_->isActive();
}

void TfrmColor::StopPicking() {
  if (timer_) timer_->stop();
  if (appState_) disconnect(appState_);
  // Resetting the connection makes a second call harmless, and the destructor calls this whether
  // or not picking was on.
  appState_ = {};
}

void TfrmColor::PickFromScreen() {
  const QPoint pos = QCursor::pos();
  QScreen* screen = QGuiApplication::screenAt(pos);
  if (!screen) return;
  // grabWindow counts from the screen's own corner while the cursor position is global: on a
  // screen starting at x 1920, a cursor at 2000 is at 80.
  const QPoint local = pos - screen->geometry().topLeft();
  const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
  if (pixel.isNull()) return;
  // On a scaled display the grab can hold more than one pixel; the top left one is taken. When
  // nothing could be grabbed, the previous colour stays.
  const QRgb rgb = pixel.pixel(0, 0);
  SetColorText(ColorToHtml(QRgbToColor(rgb)));
}

void TfrmColor::changeEvent(QEvent* event) {
  // Moving to another window, even one of this application, ends the picking.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) StopPicking();
  QDialog::changeEvent(event);
}

void TfrmColor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Typing at once narrows the names.
  filter_->setFocus();
}

bool TfrmColor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == filter_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
    // Down leaves the filter for the first name it lets through.
    for (int i = 0; i < names_->count(); ++i)
      if (!names_->item(i)->isHidden()) {
        // The focus has to move first: the list's currentItemChanged handler ignores changes while
        // the list has no focus, and the first name's colour would not be shown.
        names_->setFocus();
        names_->setCurrentRow(i);
        return true;
      }
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    for (int c = 0; c < 3; ++c)
      if (watched == edits_[c]) {
        SetComponent(c, ProgramRandom().Random(256));
        // Taking the event keeps the box from selecting the text under the double click.
        return true;
      }
  }
  if (watched == swatch_ && event->type() == QEvent::MouseButtonRelease) {
    for (int c = 0; c < 3; ++c) SetComponent(c, ProgramRandom().Random(256));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

QString PickColor(const QString& initial, QPlainTextEdit* editor, QWidget* parent,
                  const std::function<int(QDialog&)>& run) {
  TfrmColor dialog(parent);
  dialog.SetColorText(initial);
  // Attached after the initial colour is set, so opening the dialog writes nothing into the
  // editor; only later changes do.
  dialog.SetEditor(editor);
  if (run)
    run(dialog);
  else
    dialog.exec();
  return dialog.Confirmed() ? dialog.ColorText() : QString();
}
