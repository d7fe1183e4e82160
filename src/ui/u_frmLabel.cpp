/*
 * Lets the user pick a label from a sorted list and leaves the text to insert in chosen_: the
 * label's name, or a SEQUENCE block made from the selected labels. names_ and values_ are parallel
 * lists filled by Fill, and since the list widget sorts its rows, values are found by name and not
 * by row. Selection changes lead to ShowValue, which refreshes the value box and decides which
 * buttons work. Two small dialogs ask for the details of ICON and HTMLIMAGE tags; their results
 * are copied into the label dialog before it accepts.
 */
#include "ui/u_frmLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_IniFile.h"
#include "ui/u_FormPlacement.h"

namespace {

// Limits only the text on display; Insert works with the full value from ValueOf.
constexpr int kValueShown = 8192;
const QString kMain = QStringLiteral("main");

// Returns at least one item, an empty one if need be, because LabelSequenceText takes a remainder
// by the number of items.
QStringList ItemsOf(const QString& value) {
  const TStringListD items = SplitSequence(value);
  QStringList list;
  for (int i = 0; i < items.Count(); ++i) list.append(items[i]);
  if (list.isEmpty()) list.append(QString());
  return list;
}

}  // namespace

// One name gives "SEQUENCE=" with the name and then an item per line. Several names give rounds of
// "name|item" lines, each round closed by an empty line. No names give an empty text. A value
// missing from the shorter list counts as empty.
QString LabelSequenceText(const QStringList& names, const QStringList& values) {
  if (names.isEmpty()) return QString();
  QStringList stripped;
  QList<QStringList> items;
  for (qsizetype i = 0; i < names.size(); ++i) {
    stripped.append(StripSquareBrackets(names[i]));
    items.append(ItemsOf(values.value(i)));
  }
  QString text;
  if (names.size() == 1) {
    text = QStringLiteral("SEQUENCE=") + stripped[0] + QLatin1Char('\n');
    for (const QString& item : items[0]) text += item + QLatin1Char('\n');
    return text + QStringLiteral("ENDSEQUENCE\n");
  }
  int longest = 0, most = 0;
  for (qsizetype i = 0; i < names.size(); ++i) {
    longest = std::max(longest, int(stripped[i].size()));
    most = std::max(most, int(items[i].size()));
  }
  text = QStringLiteral("SEQUENCE\n");
  for (int n = 0; n < most; ++n) {
    // Shorter lists start over until the longest is used up. With A holding 1, 2, 3 and BB holding
    // x, y the rounds are "A |1" and "BB|x", "A |2" and "BB|y", "A |3" and "BB|x".
    for (qsizetype i = 0; i < names.size(); ++i)
      text += PadRight(stripped[i], longest, QLatin1Char(' ')) + QLatin1Char('|') + items[i][n % items[i].size()] +
              QLatin1Char('\n');
    text += QLatin1Char('\n');
  }
  return text + QStringLiteral("ENDSEQUENCE\n");
}

// ---------------------------------------------------------------------------

TfrmLabel::TfrmLabel(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Insert label"));
  setObjectName(QStringLiteral("frmLabel"));
  auto* layout = new QVBoxLayout(this);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  list_ = new QListWidget(splitter);
  list_->setSortingEnabled(true);
  // Mouse events of a scrolling widget arrive at its viewport, so the filter goes there and not on
  // the list itself.
  list_->viewport()->installEventFilter(this);
  value_ = new QPlainTextEdit(splitter);
  value_->setReadOnly(true);
  value_->viewport()->installEventFilter(this);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter);
  auto* checks = new QHBoxLayout;
  showList_ = new QCheckBox(QStringLiteral("Show as list"), this);
  sequence_ = new QCheckBox(QStringLiteral("Convert to SEQUENCE"), this);
  checks->addWidget(showList_);
  checks->addWidget(sequence_);
  checks->addStretch();
  layout->addLayout(checks);
  auto* bar = new QHBoxLayout;
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  tags_ = new QPushButton(QStringLiteral("Insert tags"), this);
  insert_ = new QPushButton(QStringLiteral("Insert"), this);
  // A push button in a dialog otherwise takes the Enter key while it has the focus; this leaves
  // Enter to Insert.
  for (QPushButton* b : {cancel, tags_}) b->setAutoDefault(false);
  insert_->setDefault(true);
  auto* menu = new QMenu(tags_);
  menu->addAction(QStringLiteral("ICON"), this, &TfrmLabel::InsertIcon);
  menu->addAction(QStringLiteral("HTMLIMAGE"), this, &TfrmLabel::InsertHtmlImage);
  tags_->setMenu(menu);
  // Hidden until Fill is told to show the tags.
  tags_->setVisible(false);
  bar->addWidget(cancel);
  bar->addStretch();
  bar->addWidget(tags_);
  bar->addWidget(insert_);
  layout->addLayout(bar);

  showList_->setChecked(ReadSettingBool(kMain, QStringLiteral("label_show_list"), false));
  connect(list_, &QListWidget::itemSelectionChanged, this, &TfrmLabel::ShowValue);
  connect(list_, &QListWidget::currentItemChanged, this, &TfrmLabel::ShowValue);
  connect(showList_, &QCheckBox::toggled, this, &TfrmLabel::ShowValue);
  // The tags are made for a single label, so they are off while a SEQUENCE is wanted. The current
  // entry is selected again once the new mode is set.
  connect(sequence_, &QCheckBox::toggled, this, [this](bool on) {
    tags_->setEnabled(!on && !list_->selectedItems().isEmpty());
    QListWidgetItem* current = list_->currentItem();
    // A click selects one entry, Ctrl+click toggles one, Shift+click a run, as in every list.
    list_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    if (current) current->setSelected(true);
  });
  // A double click takes the name of the one entry, even while "Convert to SEQUENCE" is checked.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    chosen_ = item->text();
    accept();
  });
  connect(insert_, &QPushButton::clicked, this, &TfrmLabel::Insert);
  connect(cancel, &QPushButton::clicked, this, [this] {
    chosen_.clear();
    htmlImageFlag_ = false;
    reject();
  });
  ShowValue();
  RestoreFormPlacement(this, QStringLiteral("form_lab"), 420, false, 480);
}

// The check box and the placement are stored on Cancel too.
TfrmLabel::~TfrmLabel() {
  WriteSettingBool(kMain, QStringLiteral("label_show_list"), showList_->isChecked());
  SaveFormPlacement(this, QStringLiteral("form_lab"));
}

// Replaces the list's contents. With unique set, the first of several equal names stays with its
// value and the later ones are dropped. A name without a value gets an empty one, which keeps
// names_ and values_ the same length.
void TfrmLabel::Fill(const QStringList& names, const QStringList& values, bool showTags, bool unique) {
  names_.clear();
  values_.clear();
  QSet<QString> seen;
  for (qsizetype i = 0; i < names.size(); ++i) {
    if (unique && seen.contains(names[i])) continue;
    seen.insert(names[i]);
    names_.append(names[i]);
    values_.append(values.value(i));
  }
  list_->clear();
  list_->addItems(names_);
  tags_->setVisible(showTags);
  ShowValue();
}

// Needs the exact name. If it is not found, the current entry is cleared as well as the selection,
// and ShowValue then empties the value box and disables Insert.
void TfrmLabel::SelectByName(const QString& name) {
  list_->clearSelection();
  const QList<QListWidgetItem*> hits = list_->findItems(name, Qt::MatchExactly);
  if (hits.isEmpty()) {
    list_->setCurrentItem(nullptr);
  } else {
    list_->setCurrentItem(hits.first());
    hits.first()->setSelected(true);
  }
  ShowValue();
}

// Gives the first value if a name occurs more than once, and an empty text for an unknown name.
QString TfrmLabel::ValueOf(const QString& name) const {
  const qsizetype i = names_.indexOf(name);
  return i >= 0 ? values_.value(i) : QString();
}

void TfrmLabel::ShowValue() {
  // The caption is read again when it was changed from outside. A count at its end is cut off
  // first, so "Insert label (3)" gives "Insert label" and counts do not pile up.
  if (baseCaption_.isEmpty() || !windowTitle().startsWith(baseCaption_)) {
    static const QRegularExpression suffix(QStringLiteral(" \\(\\d+\\)$"));
    baseCaption_ = windowTitle().remove(suffix);
  }
  QListWidgetItem* item = list_->currentItem();
  if (!item || list_->selectedItems().isEmpty()) {
    value_->clear();
    insert_->setEnabled(false);
    tags_->setEnabled(false);
    return;
  }
  QString value = ValueOf(item->text());
  if (showList_->isChecked()) {
    // One more than the number of separators: "a|b|c" shows 3, and an empty value shows 1.
    setWindowTitle(baseCaption_ + QStringLiteral(" (") + QString::number(value.count(QLatin1Char('|')) + 1) +
                   QLatin1Char(')'));
    value.replace(QLatin1Char('|'), QLatin1Char('\n'));
  } else if (value.size() > kValueShown) {
    value = value.left(kValueShown) + QStringLiteral("(...)");
  }
  value_->setPlainText(value);
  insert_->setEnabled(true);
  tags_->setEnabled(!sequence_->isChecked());
}

// For a SEQUENCE the names and values are gathered in step, since LabelSequenceText pairs them by
// position. Otherwise the current entry counts only if it is still selected.
void TfrmLabel::Insert() {
  if (sequence_->isChecked()) {
    QStringList names, values;
    // In list order, which is the sorted order.
    for (int i = 0; i < list_->count(); ++i)
      if (list_->item(i)->isSelected()) {
        names.append(list_->item(i)->text());
        values.append(ValueOf(list_->item(i)->text()));
      }
    chosen_ = LabelSequenceText(names, values);
  } else {
    QListWidgetItem* item = list_->currentItem();
    chosen_ = item && item->isSelected() ? item->text() : QString();
  }
  accept();
}

// RunModal, when set, stands in for exec() and has to return once the dialog is closed. Without
// confirmation the label dialog stays open and unchanged.
void TfrmLabel::InsertIcon() {
  TfrmInsertICONimg dialog(this);
  if (RunModal)
    RunModal(dialog);
  else
    dialog.exec();
  if (!dialog.Confirmed() || !list_->currentItem()) return;
  iconFlag_ = true;
  iconWidth_ = dialog.Width();
  chosen_ = list_->currentItem()->text();
  accept();
}

void TfrmLabel::InsertHtmlImage() {
  TfrmInsertHTMLimg dialog(this);
  if (RunModal)
    RunModal(dialog);
  else
    dialog.exec();
  if (!dialog.Confirmed() || !list_->currentItem()) return;
  htmlImageFlag_ = true;
  // Copied now, as the tag dialog and its edit boxes are gone when this method returns.
  htmlImage_ = dialog.Texts();
  chosen_ = list_->currentItem()->text();
  accept();
}

void TfrmLabel::SelectAllForSequence() {
  sequence_->setChecked(true);
  // Checking the box sets this mode only if it was not checked before, and selecting all entries
  // needs it.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->selectAll();
  // selectAll makes no entry current, and ShowValue disables Insert in that case, so it is enabled
  // afterwards.
  insert_->setEnabled(true);
  tags_->setEnabled(false);
}

// In the list, the right button selects all entries for a SEQUENCE and the middle button shows an
// entry and looks it up in the script. Both presses end here, so the list does not apply its own
// selection to them.
bool TfrmLabel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() == Qt::RightButton) {
      SelectAllForSequence();
      return true;
    }
    if (press->button() == Qt::MiddleButton) {
      if (QListWidgetItem* item = list_->itemAt(press->position().toPoint())) {
        list_->setCurrentItem(item);
        item->setSelected(true);
        if (FindInScript) FindInScript(item->text());
        ShowValue();
      }
      return true;
    }
  }
  if (watched == value_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    // Copies the text as displayed, so with "Show as list" on it has one item per line.
    QApplication::clipboard()->setText(value_->toPlainText());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

namespace {

// The "Cancel" and "Insert" row of the tag dialogs; "Insert" sets
// `confirmed` and accepts. Returns the "Insert" button.
QPushButton* AddCancelInsertRow(QDialog* dialog, QFormLayout* form, bool& confirmed) {
  auto* bar = new QHBoxLayout;
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  auto* insert = new QPushButton(QStringLiteral("Insert"), dialog);
  cancel->setAutoDefault(false);
  insert->setDefault(true);
  bar->addStretch();
  bar->addWidget(cancel);
  bar->addWidget(insert);
  form->addRow(bar);
  // The flag is captured by reference and must live as long as the dialog; both callers pass a
  // member of their own.
  QObject::connect(insert, &QPushButton::clicked, dialog, [dialog, &confirmed] {
    confirmed = true;
    dialog->accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return insert;
}

}  // namespace

TfrmInsertICONimg::TfrmInsertICONimg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Insert ICON"));
  auto* form = new QFormLayout(this);
  // The ICON width has a key of its own: a key width of "1" makes no sense
  // as an HTMLIMAGE width, nor "10%" as a key width.
  width_ = new QLineEdit(ReadSettingString(kMain, QStringLiteral("ico_iconwid"), QStringLiteral("1")), this);
  form->addRow(QStringLiteral("Width"), width_);
  insert_ = AddCancelInsertRow(this, form, confirmed_);
  // Wide enough for the caption in the title bar beside its buttons.
  setMinimumWidth(
      std::max(sizeHint().width(), fontMetrics().horizontalAdvance(windowTitle()) + 10 * fontMetrics().height()));
  // Comes after setMinimumWidth, whose result it passes on.
  RestoreFormPlacement(this, QStringLiteral("form_ico"), minimumWidth(), false, sizeHint().height());
}

// The width is remembered after Cancel too.
TfrmInsertICONimg::~TfrmInsertICONimg() {
  WriteSettingString(kMain, QStringLiteral("ico_iconwid"), width_->text());
  SaveFormPlacement(this, QStringLiteral("form_ico"));
}

QString TfrmInsertICONimg::Width() const {
  return width_->text();
}

TfrmInsertHTMLimg::TfrmInsertHTMLimg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Insert HTMLIMAGE"));
  auto* form = new QFormLayout(this);
  // The order of the keys is the order of edits_ and must match the list in the destructor, or a
  // text would be stored under another field's key.
  const char* const keys[5] = {"hti_htmitagini", "hti_htmitagend", "hti_htmiwid", "hti_htmihei", "hti_htmiflags"};
  const char* const defaults[5] = {"(", ")", "10%", "10%", "P"};
  for (int i = 0; i < 5; ++i)
    edits_[i] =
        new QLineEdit(ReadSettingString(kMain, QString::fromLatin1(keys[i]), QString::fromLatin1(defaults[i])), this);
  auto* delimiters = new QHBoxLayout;
  delimiters->addWidget(edits_[0]);
  delimiters->addWidget(edits_[1]);
  form->addRow(QStringLiteral("Tag delimiters"), delimiters);
  form->addRow(QStringLiteral("Width"), edits_[2]);
  form->addRow(QStringLiteral("Height"), edits_[3]);
  form->addRow(QStringLiteral("Flags"), edits_[4]);
  insert_ = AddCancelInsertRow(this, form, confirmed_);
  RestoreFormPlacement(this, QStringLiteral("form_hti"), sizeHint().width(), false, sizeHint().height());
}

TfrmInsertHTMLimg::~TfrmInsertHTMLimg() {
  // Kept whether confirmed or not, as the next use offers them again.
  const char* const keys[5] = {"hti_htmitagini", "hti_htmitagend", "hti_htmiwid", "hti_htmihei", "hti_htmiflags"};
  TIniValues values;
  for (int i = 0; i < 5; ++i) values.append({QString::fromLatin1(keys[i]), edits_[i]->text()});
  WriteSettings(kMain, values);
  SaveFormPlacement(this, QStringLiteral("form_hti"));
}

// The order is opening delimiter, closing delimiter, width, height, flags.
QStringList TfrmInsertHTMLimg::Texts() const {
  QStringList texts;
  for (QLineEdit* e : edits_) texts.append(e->text());
  return texts;
}
