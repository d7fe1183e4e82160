/*
 * Edits one row of a linked workbook through a column of labelled line edits. LoadSheet reads the
 * file into memory and makes the boxes, and ShowCardRow fills them from the row that CardRow finds
 * for the current card. Typing goes through BoxEdited into the workbook in memory, then
 * SaveOrDefer either writes the file and builds at once or leaves both to CommitPending, which
 * runs when the window goes inactive, is right-clicked or is closed. The copy counts mirror the
 * LINKMULTI column and have to change together with its cells and rows, because CardRow relies on
 * them.
 */
#include "ui/u_frmDirect.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "foundation/u_Float.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "linkdata/u_DMExcelOEX.h"
#include "linkdata/u_SheetEdit.h"
#include "foundation/IUiHost.h"
#include "ui/u_FormPlacement.h"

namespace {

const QString kFormDir = QStringLiteral("form_dir");
// Dynamic property with the sheet column of a box or label. Position in the list won't do, since
// columns without a caption and the LINKMULTI column get no box: with captions "Name", "" and
// "Qty" the second box belongs to column 2.
const char* const kColumn = "column";

// The integer a cell holds, or 0.
int CellInteger(const TWorkbook& book, const TCell& cell) {
  int n = 0;
  return TryStrToInt(CellEditText(book, cell).trimmed(), n) ? n : 0;
}

// Tells a real 0 from text, which CellInteger cannot do. AddCard and DeleteCard ask this first, so
// a cell holding words is not overwritten by a count.
bool IsIntegerCell(const TWorkbook& book, const TCell& cell) {
  int n = 0;
  return TryStrToInt(CellEditText(book, cell).trimmed(), n);
}

}  // namespace

TfrmDirect::TfrmDirect(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("frmDirect"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pnButtons_ = new QWidget;
  pnButtons_->setFixedHeight(36);
  btnCardAdd_ = new QPushButton(QStringLiteral("Add card"), pnButtons_);
  btnCardDel_ = new QPushButton(QStringLiteral("Delete card"), pnButtons_);
  btnCardAdd_->setObjectName(QStringLiteral("btnCardAdd"));
  btnCardDel_->setObjectName(QStringLiteral("btnCardDel"));
  connect(btnCardAdd_, &QPushButton::clicked, this, &TfrmDirect::AddCard);
  connect(btnCardDel_, &QPushButton::clicked, this, &TfrmDirect::DeleteCard);
  layout->addWidget(pnButtons_);
  labNote_ = new QLabel;
  labNote_->setWordWrap(true);
  labNote_->setStyleSheet(QStringLiteral("QLabel { color: #8B0000; font-weight: bold; margin: 4px; }"));
  labNote_->hide();
  layout->addWidget(labNote_);
  scroll_ = new QScrollArea;
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  pnBoxes_ = new QWidget;
  scroll_->setWidget(pnBoxes_);
  // The wheel is handled in eventFilter for the viewport here and for the boxes as LoadSheet makes
  // them.
  scroll_->viewport()->installEventFilter(this);
  layout->addWidget(scroll_, 1);
  UpdateCaption();
  RestoreFormPlacement(this, kFormDir, 360, false, 300);
}

TfrmDirect::~TfrmDirect() {
  SaveFormPlacement(this, kFormDir);
}

void TfrmDirect::SetFileName(const QString& file) {
  fileName_ = file;
  UpdateCaption();
}

void TfrmDirect::SetMultiField(const QString& field) {
  multiField_ = UpperCase(field);
  UpdateCaption();
}

void TfrmDirect::UpdateCaption() {
  QString caption = QStringLiteral("Edit <") + QFileInfo(fileName_).fileName() + QStringLiteral(">");
  if (!multiField_.isEmpty()) caption += QStringLiteral(" (LINKMULTI=") + multiField_ + QStringLiteral(")");
  setWindowTitle(caption);
}

TSheet* TfrmDirect::Sheet() {
  // The pointer goes straight into book_, so it is void once LoadSheet replaces the workbook. An
  // index outside the sheets, as before the first load, gives null.
  return sheet_ >= 0 && sheet_ < book_.Sheets.size() ? &book_.Sheets[sheet_] : nullptr;
}

QStringList TfrmDirect::BoxCaptions() const {
  QStringList captions;
  for (const QLabel* l : labels_) captions.append(l->text());
  return captions;
}

QLineEdit* TfrmDirect::BoxOfColumn(int column) const {
  for (QLineEdit* box : boxes_)
    if (box->property(kColumn).toInt() == column) return box;
  return nullptr;
}

void TfrmDirect::FreeBoxes() {
  qDeleteAll(labels_);
  qDeleteAll(boxes_);
  labels_.clear();
  boxes_.clear();
}

// Makes empty boxes; the texts come with ShowCardRow. Since SetCard returns early for an unchanged
// card number, a reload for the same card needs an explicit ShowCardRow.
bool TfrmDirect::LoadSheet() {
  FreeBoxes();
  if (fileName_.isEmpty() || !QFileInfo(fileName_).isFile()) return false;
  QString error;
  // Read into a local first, so a file that cannot be read leaves the previous workbook in place,
  // though its boxes are already gone.
  TWorkbook book;
  if (!LoadWorkbook(fileName_, book, &error)) {
    UiHost().ShowMessage(error);
    return false;
  }
  book_ = book;
  sheet_ = TDMExcelOEX::FindSheet(book_, sheetName_);
  copyCounts_.clear();
  multiColumn_ = -1;
  readOnly_ = !CanWriteWorkbook(fileName_);
  labNote_->setText(WorkbookReadOnlyReason(fileName_));
  labNote_->setVisible(readOnly_);
  btnCardAdd_->setEnabled(!readOnly_);
  btnCardDel_->setEnabled(!readOnly_);
  const TSheet* sheet = Sheet();
  if (sheet && !sheet->Rows.isEmpty()) {
    const TRowCells& header = sheet->Rows.first();
    int y = 10;
    // Boxes start at x 100 and end 10 pixels before the right edge, hence width - 110. A viewport
    // of 350 gives boxes 240 wide; LayoutButtons later applies the same sum on each resize.
    const int width = std::max(120, scroll_->viewport()->width());
    for (int i = 0; i < header.size(); ++i) {
      const QString caption = CellEditText(book_, header[i]);
      if (caption.isEmpty()) continue;
      // The LINKMULTI column gets no box, as its number is changed by adding and deleting cards.
      // Its values go to copyCounts_, where entry r - 1 belongs to sheet row r because row 0 is
      // the header. Rows too short to reach the column count as 0.
      if (!multiField_.isEmpty() && UpperCase(caption) == multiField_) {
        for (int r = 1; r < sheet->Rows.size(); ++r)
          copyCounts_.append(i < sheet->Rows[r].size() ? CellInteger(book_, sheet->Rows[r][i]) : 0);
        multiColumn_ = i;
        continue;
      }
      auto* box = new QLineEdit(pnBoxes_);
      box->setGeometry(100, y, width - 110, 24);
      box->setProperty(kColumn, i);
      box->setReadOnly(readOnly_);
      box->installEventFilter(this);
      auto* label = new QLabel(caption, pnBoxes_);
      label->setGeometry(10, y, 80, 24);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      label->setProperty(kColumn, i);
      connect(box, &QLineEdit::textChanged, this, [this, box] { BoxEdited(box); });
      boxes_.append(box);
      labels_.append(label);
      box->show();
      label->show();
      y += 30;
    }
    pnBoxes_->setMinimumHeight(y + 10);
  }
  // The sheet has no column of that name: the field is dropped, so cards map to rows without copy
  // counts and the title no longer names it.
  if (!multiField_.isEmpty() && multiColumn_ < 0) {
    multiField_.clear();
    UpdateCaption();
  }
  savePending_ = false;
  return true;
}

int TfrmDirect::CardRow() const {
  const TSheet* sheet = sheet_ >= 0 && sheet_ < book_.Sheets.size() ? &book_.Sheets[sheet_] : nullptr;
  // Cards count from 1, so 0 means no card has been chosen yet.
  if (!sheet || card_ <= 0) return -1;
  return SheetRowOfCard(copyCounts_, multiColumn_ >= 0, card_, int(sheet->Rows.size()));
}

void TfrmDirect::SetCard(int card) {
  if (card == card_) return;
  card_ = card;
  ShowCardRow();
}

void TfrmDirect::ShowCardRow() {
  const TSheet* sheet = Sheet();
  const int row = CardRow();
  if (!sheet || row < 0) return;
  // Despite its name, the flag is true while typing may reach the workbook. It is off here because
  // setText fires textChanged, and BoxEdited would otherwise take the filling of the boxes for
  // edits.
  applying_ = false;
  for (QLineEdit* box : boxes_) {
    const int column = box->property(kColumn).toInt();
    const TRowCells& cells = sheet->Rows[row];
    // A row can hold fewer cells than the header; the boxes beyond its end are shown empty.
    box->setText(column < cells.size() ? CellEditText(book_, cells[column]) : QString());
  }
  applying_ = true;
}

void TfrmDirect::BoxEdited(QLineEdit* box) {
  if (!applying_ || readOnly_) return;
  TSheet* sheet = Sheet();
  const int row = CardRow();
  if (!sheet || row < 0) return;
  const int column = box->property(kColumn).toInt();
  const QString now = column < sheet->Rows[row].size() ? CellEditText(book_, sheet->Rows[row][column]) : QString();
  // Text equal to the cell's needs no save and no build.
  if (now == box->text()) return;
  TCell* cell = SheetCell(*sheet, row, column);
  if (!cell) return;
  // Taken before SaveOrDefer, since with auto build on that call runs a whole build before it
  // returns.
  const int caret = box->cursorPosition();
  SetCellEditText(book_, *cell, box->text());
  SaveOrDefer();
  // The rebuild may have taken the focus; the typing goes on where it was.
  box->setFocus();
  box->setCursorPosition(caret);
}

void TfrmDirect::BoxDoubleClicked(QLineEdit* box) {
  if (readOnly_ || !Services.ChoosePicture) return;
  const QString file = Services.ChoosePicture(box->text());
  if (file.isEmpty()) return;
  const QString folder = Services.WorkFolder ? Services.WorkFolder() : QString();
  const QFileInfo info(file);
  const bool inFolder = !folder.isEmpty() && QFileInfo(folder).absoluteFilePath() == info.absolutePath();
  // A picture directly in the working folder is stored by name alone, others with their full path:
  // with the folder C:/deck, C:/deck/lion.png becomes lion.png while C:/deck/img/lion.png stays
  // whole. setText then saves through BoxEdited like typing.
  box->setText(inFolder ? info.fileName() : info.absoluteFilePath());
}

bool TfrmDirect::WriteWorkbook() {
  if (readOnly_) return false;
  // The deck keeps its first copy, and makes a new one after the script
  // was saved and the old copies were dropped.
  if (Services.BeforeWrite) Services.BeforeWrite(fileName_);
  QString error;
  if (!SaveWorkbookFile(book_, fileName_, &error)) {
    UiHost().ShowMessage(QStringLiteral("Cannot write <") + fileName_ + QStringLiteral(">: ") + error);
    return false;
  }
  return true;
}

// With auto build on, the build runs only after a successful write. Otherwise the change stays in
// book_ and CommitPending writes it later, so several edits cost one write and one build.
void TfrmDirect::SaveOrDefer() {
  if (Services.AutoBuildOn && Services.AutoBuildOn()) {
    if (WriteWorkbook() && Services.AutoBuildCard) Services.AutoBuildCard();
    return;
  }
  savePending_ = true;
}

void TfrmDirect::CommitPending() {
  if (!savePending_) return;
  // Cleared before the write, because a message box or the build can deactivate this window, and
  // changeEvent would then come back here with the flag still set.
  savePending_ = false;
  if (WriteWorkbook() && Services.BuildCard) Services.BuildCard();
}

void TfrmDirect::AddCard() {
  TSheet* sheet = Sheet();
  const int row = CardRow();
  if (readOnly_ || !sheet || row < 0) return;
  // With LINKMULTI one row stands for several cards, so adding a card raises its count, say from 2
  // to 3. Without it the row itself is copied below the current one.
  if (multiColumn_ >= 0) {
    TCell* cell = SheetCell(*sheet, row, multiColumn_);
    if (!cell || !IsIntegerCell(book_, *cell)) return;
    const int count = CellInteger(book_, *cell) + 1;
    SetCellEditText(book_, *cell, QString::number(count));
    // copyCounts_ follows the cell at once; CardRow would otherwise go on mapping cards with the
    // old count.
    if (row - 1 < copyCounts_.size()) copyCounts_[row - 1] = count;
  } else {
    CopyRowAfter(*sheet, row);
  }
  SaveOrDefer();
}

void TfrmDirect::DeleteCard() {
  TSheet* sheet = Sheet();
  const int row = CardRow();
  if (readOnly_ || !sheet || row < 0) return;
  if (multiColumn_ >= 0) {
    TCell* cell = SheetCell(*sheet, row, multiColumn_);
    if (!cell || !IsIntegerCell(book_, *cell)) return;
    const int count = CellInteger(book_, *cell);
    // Several copies: the count drops by one and the row stays, without a question. At 1 or less
    // the row itself goes, as it does when there is no LINKMULTI column.
    if (count > 1) {
      SetCellEditText(book_, *cell, QString::number(count - 1));
      if (row - 1 < copyCounts_.size()) copyCounts_[row - 1] = count - 1;
      SaveOrDefer();
      ShowCardRow();
      return;
    }
  }
  if (!UiHost().AskYesNo(QStringLiteral("Are you sure?"))) return;
  // Has to be found before the row is removed. After deleting a middle row the same card number
  // names the row that moved up; after the last row there is none, so the card steps back by one.
  const bool last = row == sheet->Rows.size() - 1;
  sheet->Rows.removeAt(row);
  if (multiColumn_ >= 0 && row - 1 < copyCounts_.size()) copyCounts_.removeAt(row - 1);
  SaveOrDefer();
  if (last && card_ > 1) --card_;
  ShowCardRow();
}

// "9%" stepped by 1 becomes "10%", and text that is no integer is left alone. The new text saves
// through BoxEdited, as typing does.
void TfrmDirect::StepBox(QLineEdit* box, int step) {
  QString text = box->text().trimmed();
  const bool percent = text.endsWith(QLatin1Char('%'));
  if (percent) text.chop(1);
  int n = 0;
  if (!TryStrToInt(text, n)) return;
  box->setText(QString::number(n + step) + (percent ? QStringLiteral("%") : QString()));
}

void TfrmDirect::LayoutButtons() {
  // Three gaps of 10 around two equal buttons: a window 360 wide gives 165 each, at x 10 and x
  // 185.
  const int w = (width() - 30) / 2;
  btnCardAdd_->setGeometry(10, 6, w, 24);
  btnCardDel_->setGeometry(10 + w + 10, 6, w, 24);
  for (QLineEdit* box : boxes_) box->resize(std::max(40, scroll_->viewport()->width() - 110), box->height());
}

void TfrmDirect::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutButtons();
}

void TfrmDirect::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  LayoutButtons();
}

void TfrmDirect::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) CommitPending();
}

void TfrmDirect::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) CommitPending();
  QWidget::mouseReleaseEvent(event);
}

// The close is turned into a hide, so the object and its workbook live on. The boxes are freed,
// and LoadSheet has to run before the window can show a card again.
void TfrmDirect::closeEvent(QCloseEvent* event) {
  CommitPending();
  FreeBoxes();
  hide();
  event->ignore();
  if (Services.Closed) Services.Closed();
}

bool TfrmDirect::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box && event->type() == QEvent::MouseButtonDblClick) {
    BoxDoubleClicked(box);
    return true;
  }
  if (event->type() == QEvent::Wheel && (box || watched == scroll_->viewport())) {
    // The wheel steps a number with Ctrl held, else scrolls the boxes.
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const int delta = wheel->angleDelta().y();
    QLineEdit* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // The number stepped is in the box with the focus, which need not be the one under the
    // pointer.
    if ((wheel->modifiers() & Qt::ControlModifier) && focused && boxes_.contains(focused)) {
      if (delta != 0) StepBox(focused, delta > 0 ? 1 : -1);
    } else {
      // One wheel notch of 120 scrolls 30 pixels, the distance between two boxes.
      scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->value() - delta / 4);
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
