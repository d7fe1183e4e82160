/*
 * Asks for a script's input values, one row of controls per request row, and can rebuild the
 * current card while the answers change. The edit box holds a row's answer: radio items, lists,
 * sliders and picker buttons write into it, and its textChanged signal leads through EditChanged
 * back to the row's choice control and on to RunPreview. syncing_ stops the echo between the two
 * directions. SetRequest has to come before the dialog is shown, because the first showEvent
 * already previews the rows. RunInputDialog keeps that order, then ends the preview and returns
 * the answers.
 */
#include "ui/u_frmInput.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <climits>

#include "foundation/u_AppServices.h"
#include "foundation/u_Float.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "ui/u_FormPlacement.h"

namespace {

const QString kPlacementSection = QStringLiteral("form_inp");
// The preview file, Load and Save share this section, so a saved file can be loaded again.
const QString kParameters = QStringLiteral("Parameters");
const QString kIniFilter = QStringLiteral("Ini files (*.ini);;All files (*)");
const QString kAnyFileFilter = QStringLiteral("All files (*)");
const QString kPictureFilter = QStringLiteral(
    "All (*.gif *.svg *.png *.jpg *.jpeg *.bmp *.tif *.tiff);;GIF (*.gif);;SVG (*.svg);;PNG (*.png);;"
    "JPEG (*.jpg *.jpeg);;Bitmaps (*.bmp);;TIFF (*.tif *.tiff)");

// Pixels inside a row's panel: the edit box spans 160 to 320 and the choice controls begin at 360.
constexpr int kRowHeight = 50;
constexpr int kPromptLeft = 10;
constexpr int kEditLeft = 160;
constexpr int kEditWidth = 160;
constexpr int kChoiceLeft = 360;
constexpr int kRadioColumnWidth = 80;
constexpr int kListWidth = 160;
constexpr int kTrackWidth = 192;
constexpr int kButtonWidth = 100;
constexpr int kButtonStep = 120;

// True when LineIndex reads as a whole number; RunPreview leaves the other rows out of its file.
bool IsRowLine(const TInputRow& row) {
  int index = 0;
  return TryStrToInt(row.LineIndex, index);
}

}  // namespace

TfrmInput::TfrmInput(TInputDialogServices services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      services_(std::move(services)) {
  setWindowTitle(QStringLiteral("Input data"));
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  rowHost_ = new QWidget;
  auto* rowLayout = new QVBoxLayout(rowHost_);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->setSpacing(0);
  // The stretch stays last in the layout and takes the spare height, so that a few rows sit
  // together at the top.
  rowLayout->addStretch(1);
  scroll_->setWidget(rowHost_);

  btnConfirm_ = new QPushButton(QStringLiteral("Confirm"), this);
  btnConfirm_->setDefault(true);
  btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  btnConfirmBuild_ = new QPushButton(QStringLiteral("Confirm + Build"), this);
  btnLoad_ = new QPushButton(QStringLiteral("Load..."), this);
  btnSave_ = new QPushButton(QStringLiteral("Save..."), this);
  auto* bar = new QHBoxLayout;
  for (QPushButton* b : {btnConfirm_, btnCancel_, btnConfirmBuild_}) bar->addWidget(b);
  bar->addStretch(1);
  bar->addWidget(btnLoad_);
  bar->addWidget(btnSave_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scroll_, 1);
  layout->addLayout(bar);

  connect(btnConfirm_, &QPushButton::clicked, this, [this] { Confirm(false); });
  connect(btnConfirmBuild_, &QPushButton::clicked, this, [this] { Confirm(true); });
  connect(btnCancel_, &QPushButton::clicked, this, [this] { Cancel(); });
  connect(btnLoad_, &QPushButton::clicked, this, [this] { LoadAnswers(); });
  connect(btnSave_, &QPushButton::clicked, this, [this] { SaveAnswers(); });

  RestoreFormPlacement(this, kPlacementSection, 760, false, 420);
  // Every wheel turn over this dialog goes through eventFilter while it exists.
  qApp->installEventFilter(this);
}

// The filter comes off first, so that no further event is sent through a dialog being destroyed.
TfrmInput::~TfrmInput() {
  qApp->removeEventFilter(this);
  SaveFormPlacement(this, kPlacementSection);
}

// "Red (255)" gives "255" and "Red" gives "Red". The ")" is searched from the "(" on, so "a) b"
// comes back whole, while "x ()" gives an empty value.
QString TfrmInput::ItemValuePart(const QString& item) {
  const qsizetype open = item.indexOf(QLatin1Char('('));
  const qsizetype close = open < 0 ? -1 : item.indexOf(QLatin1Char(')'), open);
  if (open < 0 || close < 0) return item;
  return item.mid(open + 1, close - open - 1);
}

// Rounds up: 3 items give 1 column, 4 give 2 and 7 give 3. AddChoiceControls divides by the
// result, so it is at least 1.
int TfrmInput::RadioColumns(int itemCount) {
  return std::max(1, (itemCount + 2) / 3);
}

// BuildRows reads request_, so that is set first. answersFile_ is kept apart because Load and Save
// change it to the file last chosen.
void TfrmInput::SetRequest(const TInputRequest& request) {
  request_ = request;
  answersFile_ = request.AnswersFile;
  BuildRows();
}

void TfrmInput::BuildRows() {
  auto* rowLayout = static_cast<QVBoxLayout*>(rowHost_->layout());
  // The controls are children of the panel and go with it, so the pointers in rows_ are invalid
  // until the list is cleared.
  for (TRowControls& row : rows_) delete row.Panel;
  rows_.clear();
  syncing_ = true;
  for (int i = 0; i < request_.Rows.size(); ++i) {
    const TInputRow& data = request_.Rows[i];
    TRowControls row;
    row.Panel = new QWidget(rowHost_);
    row.Panel->setFixedHeight(kRowHeight);

    auto* prompt = new QLabel(data.Prompt, row.Panel);
    prompt->adjustSize();
    prompt->move(kPromptLeft, (kRowHeight - prompt->height()) / 2);

    row.Edit = new QLineEdit(data.Value, row.Panel);
    const int editHeight = row.Edit->sizeHint().height();
    row.Edit->setGeometry(kEditLeft, (kRowHeight - editHeight) / 2, kEditWidth, editHeight);
    row.Edit->setProperty("row", i);
    row.Edit->installEventFilter(this);

    AddChoiceControls(i, row, editHeight);
    // One place before the end, which is the stretch.
    rowLayout->insertWidget(rowLayout->count() - 1, row.Panel);
    rows_.append(row);
    // Connected once the row is in rows_, and by index: the local row is only copied into the
    // list, whose elements may move as it grows.
    connect(row.Edit, &QLineEdit::textChanged, this, [this, i] { EditChanged(i); });
  }
  syncing_ = false;
}

// Gives the row one kind of choice control, by the first field that is filled: radio items, list
// items, both limits, then buttons. The starting state is set before the signals are connected, so
// it cannot change the text in the edit box.
void TfrmInput::AddChoiceControls(int index, TRowControls& row, int editHeight) {
  const TInputRow& data = request_.Rows[index];
  // The item that the value names, by its whole text or by its value part.
  auto initialItem = [&](const QStringList& items) {
    for (int k = 0; k < items.size(); ++k) {
      if (items[k] == data.Value || ItemValuePart(items[k]) == data.Value) return k;
    }
    return -1;
  };

  if (!data.RadioItems.isEmpty()) {
    row.Items = data.RadioItems.split(QLatin1Char('|'));
    const int columns = RadioColumns(int(row.Items.size()));
    // Rounded up: four items in two columns stand 2 and 2, seven in three columns 3, 3 and 1.
    const int perColumn = int((row.Items.size() + columns - 1) / columns);
    row.RadioBox = new QGroupBox(row.Panel);
    auto* grid = new QGridLayout(row.RadioBox);
    grid->setContentsMargins(4, 1, 4, 1);
    grid->setSpacing(0);
    row.Radio = new QButtonGroup(row.RadioBox);
    // A column is as wide as its longest caption needs, and never narrower
    // than the usual 80 pixels: a caption is never cut.
    int columnWidth = kRadioColumnWidth;
    for (int k = 0; k < row.Items.size(); ++k) {
      auto* button = new QRadioButton(row.Items[k], row.RadioBox);
      row.Radio->addButton(button, k);
      grid->addWidget(button, k % perColumn, k / perColumn);
      columnWidth = std::max(columnWidth, button->sizeHint().width());
    }
    const QMargins margins = grid->contentsMargins();
    // The margins count only once a caption has widened the columns. Seven short captions give 3 *
    // 80 = 240 pixels; if the widest needs 95, the box gets 3 * 95 + 8 = 293.
    const int boxWidth =
        columnWidth * columns + (columnWidth > kRadioColumnWidth ? margins.left() + margins.right() : 0);
    // Three items of a column need more than the row's 50 pixels with a
    // large font: the box and its row grow rather than overlap the items.
    const int boxHeight = std::max(kRowHeight, row.RadioBox->sizeHint().height());
    row.RadioBox->setGeometry(kChoiceLeft, 0, boxWidth, boxHeight);
    row.Panel->setFixedHeight(boxHeight);
    // The row is as wide as its box, so that the rows scroll instead of cutting it.
    row.Panel->setMinimumWidth(kChoiceLeft + boxWidth);
    // Without a match the id is -1, which no button has, and the group starts with nothing
    // checked.
    if (QAbstractButton* b = row.Radio->button(initialItem(row.Items))) b->setChecked(true);
    // idClicked follows the user's clicks but not setChecked, so SelectMatchingItem can check a
    // button without coming back here. The list's activated signal below works the same way.
    connect(row.Radio, &QButtonGroup::idClicked, this, [this, index](int k) {
      TRowControls& r = rows_[index];
      if (k >= 0 && k < r.Items.size()) r.Edit->setText(ItemValuePart(r.Items[k]));
    });
  } else if (!data.ListItems.isEmpty()) {
    row.Items = data.ListItems.split(QLatin1Char('|'));
    row.List = new QComboBox(row.Panel);
    row.List->addItems(row.Items);
    const int h = row.List->sizeHint().height();
    row.List->setGeometry(kChoiceLeft, (kRowHeight - h) / 2, kListWidth, h);
    row.List->setCurrentIndex(initialItem(row.Items));
    connect(row.List, &QComboBox::activated, this, [this, index](int k) {
      TRowControls& r = rows_[index];
      if (k >= 0 && k < r.Items.size()) r.Edit->setText(ItemValuePart(r.Items[k]));
    });
  } else if (!data.Minimum.isEmpty() && !data.Maximum.isEmpty()) {
    row.Track = new QSlider(Qt::Horizontal, row.Panel);
    row.Track->setGeometry(kChoiceLeft, 0, kTrackWidth, kRowHeight);
    // A track bar's own range until the row's numbers replace it.
    row.Track->setRange(0, 10);
    row.Track->setValue(0);
    int n = 0;
    // A limit that is no whole number leaves the default. The slider keeps its range in order: a
    // minimum of 20 first lifts the maximum from 10 to 20, then the row's own maximum replaces it.
    if (TryStrToInt(data.Minimum, n)) row.Track->setMinimum(n);
    if (TryStrToInt(data.Maximum, n)) row.Track->setMaximum(n);
    // A value outside the limits puts the slider at the nearer end, while the edit box keeps the
    // text it was given.
    if (TryStrToInt(data.Value, n)) row.Track->setValue(n);
    connect(row.Track, &QSlider::valueChanged, this, [this, index](int value) {
      if (!syncing_) rows_[index].Edit->setText(QString::number(value));
    });
  } else if (!data.Buttons.isEmpty()) {
    AddButtons(index, row, editHeight);
  }
}

// Makes one button per known letter. The length of made is the next position: "FXC" puts F at 360,
// skips X without a gap and puts C at 360 + 120 = 480. A repeated letter is skipped too.
void TfrmInput::AddButtons(int index, TRowControls& row, int editHeight) {
  QString made;
  for (const QChar letter : request_.Rows[index].Buttons) {
    if (made.contains(letter)) continue;
    QString caption;
    switch (letter.unicode()) {
      case 'F':
      case 'G':
        caption = QStringLiteral("Browse...");
        break;
      case 'C':
        caption = QStringLiteral("Pick a color");
        break;
      case 'R':
        caption = QStringLiteral("Pick a gradient");
        break;
      default:
        continue;
    }
    auto* button = new QPushButton(caption, row.Panel);
    button->setGeometry(kChoiceLeft + kButtonStep * int(made.size()), (kRowHeight - editHeight) / 2, kButtonWidth,
                        editHeight);
    button->setProperty("letter", QString(letter));
    connect(button, &QPushButton::clicked, this, [this, index, letter] { PressRowButton(index, letter); });
    row.Buttons.append(button);
    made.append(letter);
  }
}

// The hook gets the current text as its starting point. A missing hook and a cancelled choice both
// leave chosen empty, and the answer stays. A new text passes through EditChanged like a typed
// one.
void TfrmInput::PressRowButton(int index, QChar letter) {
  QLineEdit* edit = rows_[index].Edit;
  const QString text = edit->text();
  QString chosen;
  switch (letter.unicode()) {
    case 'F':
      if (services_.OpenFileName) chosen = services_.OpenFileName(kAnyFileFilter, text);
      break;
    case 'G':
      if (services_.OpenFileName) chosen = services_.OpenFileName(kPictureFilter, text);
      break;
    case 'C':
      if (services_.PickColor) chosen = services_.PickColor(text);
      break;
    case 'R':
      if (services_.PickGradient) chosen = services_.PickGradient(text);
      break;
    default:
      break;
  }
  if (!chosen.isEmpty()) edit->setText(chosen);
}

// Compares value parts only, and the first match wins when two items share a value. Without a
// match the radio group or list ends up with nothing chosen.
void TfrmInput::SelectMatchingItem(TRowControls& row, const QString& text) {
  int match = -1;
  for (int k = 0; k < row.Items.size() && match < 0; ++k) {
    if (SameText(ItemValuePart(row.Items[k]), text)) match = k;
  }
  if (row.Radio) {
    if (QAbstractButton* b = row.Radio->button(match)) {
      b->setChecked(true);
    } else if (QAbstractButton* checked = row.Radio->checkedButton()) {
      // An exclusive group cannot uncheck its last button.
      row.Radio->setExclusive(false);
      checked->setChecked(false);
      row.Radio->setExclusive(true);
    }
  }
  if (row.List) row.List->setCurrentIndex(match);
}

void TfrmInput::EditChanged(int index) {
  if (syncing_) return;
  TRowControls& row = rows_[index];
  const QString text = row.Edit->text();
  syncing_ = true;
  if (row.Radio || row.List) SelectMatchingItem(row, text);
  int n = 0;
  // A number outside the limits leaves the slider where it is, but the text still counts as the
  // answer.
  if (row.Track && TryStrToInt(text, n) && n >= row.Track->minimum() && n <= row.Track->maximum()) {
    row.Track->setValue(n);
  }
  syncing_ = false;
  RunPreview();
}

QStringList TfrmInput::EditTexts() const {
  QStringList texts;
  for (const TRowControls& row : rows_) texts.append(row.Edit->text());
  return texts;
}

// Until Confirm has run, and after Cancel, this is a default result whatever the edit boxes hold.
TInputAnswers TfrmInput::Answers() const {
  if (!confirmed_) return {};
  return ConfirmedInputAnswers(EditTexts(), buildAfter_);
}

// Both flags are set before accept(), which closes the dialog and ends its modal loop.
void TfrmInput::Confirm(bool build) {
  confirmed_ = true;
  buildAfter_ = build;
  accept();
}

void TfrmInput::Cancel() {
  confirmed_ = false;
  buildAfter_ = false;
  reject();
}

// Writes the answers to a temporary file and hands its name to BuildCard; a script "deck.txt"
// gives the name "deck.ini". It does nothing during a load, without the hooks or while
// PreviewEnabled returns false.
void TfrmInput::RunPreview() {
  if (previewsPaused_ || !services_.BuildCard || !services_.PreviewEnabled || !services_.PreviewEnabled()) return;
  QString name = ExtractFileName(request_.ScriptFileName);
  if (name.isEmpty()) name = QStringLiteral("input");
  const QString file = TempFileName(ChangeFileExt(name, QStringLiteral(".ini")));
  TIniValues values;
  for (int i = 0; i < rows_.size(); ++i) {
    if (IsRowLine(request_.Rows[i])) values.append({request_.Rows[i].Name, rows_[i].Edit->text()});
  }
  IniWriteValues(file, kParameters, values, TIniQuoting::Blanks);
  previewed_ = true;
  services_.BuildCard(file);
}

void TfrmInput::LoadAnswers() {
  if (!services_.OpenFileName) return;
  const QString file = services_.OpenFileName(kIniFilter, answersFile_);
  if (file.isEmpty()) return;
  answersFile_ = file;
  // One preview for the whole load, not one per row.
  previewsPaused_ = true;
  for (int i = 0; i < rows_.size(); ++i) {
    // A name that the file lacks gives an empty text, so a load does not keep the row's earlier
    // answer.
    rows_[i].Edit->setText(ReadIniString(file, kParameters, request_.Rows[i].Name, QString()));
  }
  previewsPaused_ = false;
  RunPreview();
}

// Unlike the preview this writes all rows, whatever their LineIndex. A chosen "answers" becomes
// "answers.ini", and that name is offered at the next Load or Save.
void TfrmInput::SaveAnswers() {
  if (!services_.SaveFileName) return;
  QString file = services_.SaveFileName(kIniFilter, answersFile_);
  if (file.isEmpty()) return;
  if (ExtractFileExt(file).isEmpty()) file += QStringLiteral(".ini");
  answersFile_ = file;
  // A text holding a blank is written in quotes; reading drops them, so
  // the texts come back as entered.
  TIniValues values;
  for (int i = 0; i < rows_.size(); ++i) values.append({request_.Rows[i].Name, rows_[i].Edit->text()});
  IniWriteValues(file, kParameters, values, TIniQuoting::Blanks);
}

void TfrmInput::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Showing the dialog again after it was hidden does not build the card again.
  if (!shownOnce_) {
    shownOnce_ = true;
    RunPreview();
  }
}

bool TfrmInput::HandleWheel(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // With Ctrl the wheel steps the number in the focused edit box by one and keeps a percent sign:
  // "99%" turned up becomes "100%". Other texts stay as they are.
  if (event->modifiers() & Qt::ControlModifier) {
    auto* edit = qobject_cast<QLineEdit*>(focusWidget());
    bool ours = false;
    for (const TRowControls& row : rows_) ours = ours || row.Edit == edit;
    if (ours && delta != 0) {
      QString text = edit->text();
      const bool percent = text.endsWith(QLatin1Char('%'));
      if (percent) text.chop(1);
      int n = 0;
      if (TryStrToInt(text, n)) {
        // Counted in 64 bits, so that a step beyond the int range is seen and dropped instead of
        // overflowing.
        const qint64 next = qint64(n) + (delta > 0 ? 1 : -1);
        if (next >= INT_MIN && next <= INT_MAX) {
          edit->setText(QString::number(next) + (percent ? QStringLiteral("%") : QString()));
        }
      }
    }
  } else {
    QScrollBar* bar = scroll_->verticalScrollBar();
    // Turning up gives a positive delta and lowers the scroll value. This also holds over a slider
    // or list, whose value the wheel therefore does not change.
    bar->setValue(bar->value() - delta);
  }
  // Handled in every case, and accepted so that it does not go on to the parents.
  event->accept();
  return true;
}

bool TfrmInput::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees the whole application's events. Other windows keep their wheel, and so does
    // a list's open popup, which is a window of its own.
    if (widget && widget->window() == this) return HandleWheel(static_cast<QWheelEvent*>(event));
    return false;
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // An edit box without the property also gives 0, so the comparison with the row's own edit box
    // below is what proves the match.
    const int index = edit ? edit->property("row").toInt() : -1;
    if (edit && index >= 0 && index < rows_.size() && rows_[index].Edit == edit) {
      RunPreview();
      if (services_.PickLabel) {
        const QString label = services_.PickLabel(edit->text());
        if (!label.isEmpty()) edit->setText(label);
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

TInputAnswers RunInputDialog(const TInputRequest& request, const TInputDialogServices& services, QWidget* parent,
                             const std::function<void(QDialog&)>& runModal) {
  TfrmInput dialog(services, parent);
  dialog.SetRequest(request);
  if (runModal) {
    runModal(dialog);
  } else {
    dialog.exec();
  }
  // Runs after Confirm as well as Cancel, but only if a preview reached BuildCard.
  if (dialog.Previewed() && services.PreviewEnded) services.PreviewEnded();
  return dialog.Answers();
}
