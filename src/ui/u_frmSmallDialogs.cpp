/*
 * Runs the program's small dialogs: a character picker, two number prompts and two plain notices.
 * In the picker one character code is the shared state; the grid, the step buttons and outside
 * callers change it through SetSampleCode, which brings the sample and the grid back in line,
 * while the chosen font reaches both through ApplyFont. The prompts record a confirmation in a
 * flag before they close, so the caller reads the flag first and the number after it. The notices
 * hold one label each and leave showing and closing to their owner.
 */
#include "ui/u_frmSmallDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <climits>

#include "foundation/u_Encoding.h"
#include "foundation/u_FontCatalog.h"
#include "ui/u_FormPlacement.h"

// ---------------------------------------------------------------------------
// Symbol picker

namespace {
// Sixteen columns by fourteen rows make 224 cells, exactly the codes 32 to 255. The formula 32 +
// 16 * row + column and its inverse in SetSampleCode use the literal 16 and must change along with
// these numbers.
constexpr int kSymbolColumns = 16;
constexpr int kSymbolRows = 14;
}  // namespace

TfrmSymbol::TfrmSymbol(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Insert symbol"));
  setObjectName(QStringLiteral("frmSymbol"));
  auto* layout = new QHBoxLayout(this);
  grid_ = new QTableWidget(kSymbolRows, kSymbolColumns, this);
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  // The headers' own minimum section size could stop SizeGrid from making the cells as small as it
  // may ask, which is down to 4 pixels.
  grid_->horizontalHeader()->setMinimumSectionSize(1);
  grid_->verticalHeader()->setMinimumSectionSize(1);
  // SizeGrid fits the whole table into the viewport, so no scrolling is needed; a bar that
  // appeared would also narrow the viewport and set off another resize.
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setMinimumSize(16 * 26, 14 * 26);
  grid_->viewport()->installEventFilter(this);
  for (int r = 0; r < kSymbolRows; ++r)
    for (int c = 0; c < kSymbolColumns; ++c) {
      // Row 2, column 1 gives 32 + 32 + 1 = 65, the letter A; the last cell gives 32 + 208 + 15 =
      // 255, which still fits the unsigned char.
      auto* item = new QTableWidgetItem(QString(Win1252ToChar(static_cast<unsigned char>(32 + 16 * r + c))));
      item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
      grid_->setItem(r, c, item);
    }
  layout->addWidget(grid_, 1);

  auto* side = new QVBoxLayout;
  side->addWidget(new QLabel(QStringLiteral("Font:"), this));
  font_ = new QFontComboBox(this);
  side->addWidget(font_);
  sample_ = new QLabel(this);
  sample_->setAlignment(Qt::AlignCenter);
  sample_->setMinimumSize(120, 120);
  sample_->setFrameShape(QFrame::Box);
  sample_->setTextFormat(Qt::PlainText);
  side->addWidget(sample_);
  auto* steps = new QHBoxLayout;
  // Every button made here goes into buttons_, where Button() finds it by caption. With
  // auto-default off, a focused button does not take over Enter, which stays with the default
  // button, Insert.
  auto button = [this](const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    buttons_.append(b);
    return b;
  };
  QPushButton* up = button(QStringLiteral("Up"));
  QPushButton* down = button(QStringLiteral("Down"));
  steps->addWidget(up);
  steps->addWidget(down);
  side->addLayout(steps);
  symbol_ = new QRadioButton(QStringLiteral("Symbol"), this);
  ascii_ = new QRadioButton(QStringLiteral("ASCII code"), this);
  auto* group = new QButtonGroup(this);
  group->addButton(symbol_);
  group->addButton(ascii_);
  symbol_->setChecked(true);
  side->addWidget(symbol_);
  side->addWidget(ascii_);
  side->addStretch();
  auto* bar = new QHBoxLayout;
  QPushButton* cancel = button(QStringLiteral("Cancel"));
  QPushButton* insert = button(QStringLiteral("Insert"));
  insert->setDefault(true);
  bar->addWidget(cancel);
  bar->addWidget(insert);
  side->addLayout(bar);
  layout->addLayout(side);

  // Without a current cell the table reports -1, which must not become a code. SetSampleCode
  // selects the cell in turn, but by then it is already current, so the exchange stops there.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int r, int c) {
    if (r >= 0 && c >= 0) SetSampleCode(32 + 16 * r + c);
  });
  connect(font_, &QFontComboBox::currentFontChanged, this, [this] { ApplyFont(); });
  connect(up, &QPushButton::clicked, this, &TfrmSymbol::Up);
  connect(down, &QPushButton::clicked, this, &TfrmSymbol::Down);
  // For code 65 the result is "A" in symbol style and "\65\" in ASCII style. It is stored before
  // accept(), so anything reacting to the accepted signal already finds it.
  connect(insert, &QPushButton::clicked, this, [this] {
    result_ = ascii_->isChecked() ? QLatin1Char('\\') + QString::number(code_) + QLatin1Char('\\')
                                  : QString(Win1252ToChar(static_cast<unsigned char>(code_)));
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    result_.clear();
    reject();
  });
  // The starting state is set last because both calls use the grid, the sample and the font box,
  // which must exist by then.
  SetSymbolFont(QStringLiteral("Arial"));
  SetSampleCode('A');
}

void TfrmSymbol::SetSymbolFont(const QString& family) {
  // A family that is not installed (nor resolved by fontconfig) gives the first of the list.
  const QStringList families = QFontDatabase::families();
  if (IsFamilyInstalled(family))
    font_->setCurrentFont(QFont(family));
  else if (!families.isEmpty())
    font_->setCurrentFont(QFont(families.first()));
  // The font box signals only a real change, so the fonts are applied outright here; naming the
  // family it already shows would otherwise skip the update.
  ApplyFont();
}

QString TfrmSymbol::SymbolFont() const {
  return font_->currentFont().family();
}
void TfrmSymbol::SetSymbolStyle(int style) {
  (style == 1 ? ascii_ : symbol_)->setChecked(true);
}
int TfrmSymbol::SymbolStyle() const {
  return ascii_->isChecked() ? 1 : 0;
}

// Clamps the code, then turns it back into a cell: 65 gives 33 / 16 = row 2 and 33 % 16 = column
// 1. Comparing with the current cell first avoids selecting it again when the call came from the
// grid itself.
void TfrmSymbol::SetSampleCode(int code) {
  code_ = std::clamp(code, 32, 255);
  sample_->setText(QString(Win1252ToChar(static_cast<unsigned char>(code_))));
  const int r = (code_ - 32) / 16, c = (code_ - 32) % 16;
  if (grid_->currentRow() != r || grid_->currentColumn() != c) grid_->setCurrentCell(r, c);
}

void TfrmSymbol::ApplyFont() {
  QFont big = font_->currentFont();
  big.setPixelSize(72);
  sample_->setFont(big);
  SizeGrid();
}

// Shares the viewport among the cells, each 2 pixels under its even part: a width of 416 gives 416
// / 16 - 2 = 24. The lower bounds keep cells and font usable while the viewport is still tiny. The
// grid's font follows the height, so a resize has to come through here as well as a font change.
void TfrmSymbol::SizeGrid() {
  const int w = grid_->viewport()->width(), h = grid_->viewport()->height();
  for (int c = 0; c < kSymbolColumns; ++c) grid_->setColumnWidth(c, std::max(4, w / kSymbolColumns - 2));
  for (int r = 0; r < kSymbolRows; ++r) grid_->setRowHeight(r, std::max(4, h / kSymbolRows - 2));
  QFont f = font_->currentFont();
  f.setPointSize(std::max(6, h / 32 - 2));
  grid_->setFont(f);
}

bool TfrmSymbol::eventFilter(QObject* watched, QEvent* event) {
  // Only the viewport's size counts, since that is what SizeGrid divides; the event itself is
  // still passed on.
  if (watched == grid_->viewport() && event->type() == QEvent::Resize) SizeGrid();
  return QDialog::eventFilter(watched, event);
}

// The visible caption is the key, so renaming a button also changes what callers must ask for. An
// unknown caption gives null.
QPushButton* TfrmSymbol::Button(const QString& caption) const {
  for (QPushButton* b : buttons_)
    if (b->text() == caption) return b;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Go to card

TfrmGotoCard::TfrmGotoCard(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Go to card"));
  auto* grid = new QGridLayout(this);
  caption_ = new QLabel(this);
  edit_ = new QLineEdit(this);
  edit_->setValidator(new QIntValidator(this));
  edit_->setMaximumWidth(80);
  bar_ = new QSlider(Qt::Horizontal, this);
  bar_->setMinimumWidth(260);
  grid->addWidget(caption_, 0, 0);
  grid->addWidget(edit_, 0, 1);
  grid->addWidget(bar_, 1, 0, 1, 2);
  auto* go = new QPushButton(QStringLiteral("Go to card"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  go->setDefault(true);
  cancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(go);
  grid->addLayout(buttons, 2, 0, 1, 2);
  // One path serves dragging, SetPosition and GoTo: each change of the bar rewrites the edit field
  // and then tells OnMove, which may be left unset.
  connect(bar_, &QSlider::valueChanged, this, [this](int v) {
    edit_->setText(QString::number(v));
    if (OnMove) OnMove(v);
  });
  connect(go, &QPushButton::clicked, this, &TfrmGotoCard::GoTo);
  connect(cancel, &QPushButton::clicked, this, [this] {
    confirmed_ = false;
    reject();
  });
  SetLimits(1, 1);
  setFixedSize(sizeHint());
}

// Narrowing the range can push the bar to a new value, and that change reaches the edit field and
// OnMove like any other.
void TfrmGotoCard::SetLimits(int minimum, int maximum) {
  bar_->setRange(minimum, maximum);
  caption_->setText(QStringLiteral("Card ") + QString::number(minimum) + QLatin1Char('-') + QString::number(maximum));
}

void TfrmGotoCard::SetPosition(int card) {
  bar_->setValue(card);
  // The bar is silent when its value does not change, so the field is written here too. Reading
  // the value back shows the limited number: card 75 in a range of 1 to 60 shows 60.
  edit_->setText(QString::number(bar_->value()));
}

void TfrmGotoCard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  edit_->setFocus();
  edit_->selectAll();
}

int TfrmGotoCard::Position() const {
  return bar_->value();
}

// Text that is not a whole number leaves the bar where it was, and the dialog still closes as
// confirmed with that position. A changed number reaches OnMove before accept().
void TfrmGotoCard::GoTo() {
  bool ok = false;
  const int n = edit_->text().toInt(&ok);
  if (ok) bar_->setValue(n);  // the bar keeps itself within its range
  confirmed_ = true;
  accept();
}

// ---------------------------------------------------------------------------
// Go to line

TfrmGoto::TfrmGoto(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Go to line"));
  // Customizing the window hints and naming only the title leaves the bar without its usual
  // buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* layout = new QHBoxLayout(this);
  number_ = new QSpinBox(this);
  // A spin box stops at 99 unless told otherwise; the full int range means SetLine never has its
  // number cut.
  number_->setRange(INT_MIN, INT_MAX);
  number_->setMinimumWidth(100);
  auto* go = new QPushButton(QStringLiteral("Go to"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  go->setDefault(true);
  cancel->setAutoDefault(false);
  layout->addWidget(number_);
  layout->addWidget(go);
  layout->addWidget(cancel);
  connect(go, &QPushButton::clicked, this, [this] {
    confirmed_ = true;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    confirmed_ = false;
    reject();
  });
  // The spin box would take Enter and Escape for itself.
  number_->installEventFilter(this);
  // Wheel events go to whatever lies under the pointer, so only a filter on the application sees
  // them all.
  qApp->installEventFilter(this);
  setFixedSize(sizeHint());
}

// The application-wide watch lasts as long as this object, whether or not the dialog is visible.
TfrmGoto::~TfrmGoto() {
  qApp->removeEventFilter(this);
}

void TfrmGoto::SetLine(int line) {
  number_->setValue(line);
}
void TfrmGoto::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  number_->setFocus();
  number_->selectAll();
}

int TfrmGoto::Line() const {
  return number_->value();
}

bool TfrmGoto::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // Each event counts as one step whatever its size; a purely sideways turn has y = 0 and
    // changes nothing.
    if (wheel->angleDelta().y() != 0) number_->setValue(number_->value() + (wheel->angleDelta().y() > 0 ? 1 : -1));
    // Stopping the event here keeps it to one step, as the same turn would otherwise pass this
    // filter again for the next object that receives it.
    return true;
  }
  if (watched == number_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      confirmed_ = true;
      accept();
      return true;
    }
    if (key == Qt::Key_Escape) {
      confirmed_ = false;
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Message and wait notices

TfrmMessage::TfrmMessage(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* layout = new QVBoxLayout(this);
  label_ = new QLabel(this);
  label_->setMinimumSize(360, 60);
  label_->setAlignment(Qt::AlignCenter);
  layout->addWidget(label_);
}

void TfrmMessage::SetTitle(const QString& title) {
  setWindowTitle(title);
  // The caller is busy with its own work, so waiting events are run here to get the new text
  // painted. Other pending events, user input included, are handled inside this call as well.
  QApplication::processEvents();
}

void TfrmMessage::SetMessage(const QString& text, bool centred) {
  label_->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
  label_->setText(centred ? text : QLatin1Char(' ') + text);
  QApplication::processEvents();
}

// Gives the label's text as shown, so a left-aligned message comes back with its leading space.
QString TfrmMessage::Message() const {
  return label_->text();
}

TfrmWait::TfrmWait(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Please wait..."));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* layout = new QVBoxLayout(this);
  label_ = new QLabel(QStringLiteral("Please wait..."), this);
  label_->setAlignment(Qt::AlignCenter);
  label_->setMinimumSize(260, 50);
  layout->addWidget(label_);
}

// No events are run here, unlike in TfrmMessage; the new text is painted once the event loop gets
// its turn.
void TfrmWait::SetText(const QString& text) {
  label_->setText(text);
}
QString TfrmWait::Text() const {
  return label_->text();
}
