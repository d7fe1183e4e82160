/*
 * Shows one object's comment, inline comment, lock, snap flags and group for editing.
 * SetProperties fills the widgets and keeps the whole value it was given; Properties starts from
 * that kept copy and replaces just the fields the widgets edit, so the rest comes back unchanged.
 * The window's place is read from the settings when the dialog is built and written back when it
 * is destroyed, whether or not it was confirmed.
 */
#include "visual/u_frmVisualData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "foundation/u_IniFile.h"

namespace {
const QString kVisualDataSection = QStringLiteral("form_vdt");
}

TfrmVisualData::TfrmVisualData(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Object properties"));
  setObjectName(QStringLiteral("frmVisualData"));
  auto* grid = new QGridLayout(this);
  edtComment_ = new QLineEdit;
  edtComment_->setObjectName(QStringLiteral("edtComment"));
  edtInlineC_ = new QLineEdit;
  edtInlineC_->setObjectName(QStringLiteral("edtInlineC"));
  chkLocked_ = new QCheckBox(QStringLiteral("Locked"));
  chkSnap_ = new QCheckBox(QStringLiteral("Snap to grid"));
  chkSize_ = new QCheckBox(QStringLiteral("Size to grid"));
  cboGroup_ = new QComboBox;
  cboGroup_->setObjectName(QStringLiteral("cboGroup"));
  cboGroup_->setEditable(true);
  grid->addWidget(new QLabel(QStringLiteral("Comment")), 0, 0);
  grid->addWidget(edtComment_, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Inline")), 1, 0);
  grid->addWidget(edtInlineC_, 1, 1, 1, 3);
  grid->addWidget(chkLocked_, 2, 0);
  grid->addWidget(chkSnap_, 2, 1);
  grid->addWidget(chkSize_, 2, 2);
  grid->addWidget(new QLabel(QStringLiteral("Group")), 3, 0);
  grid->addWidget(cboGroup_, 3, 1);
  auto* buttons = new QDialogButtonBox;
  QPushButton* confirm = buttons->addButton(QStringLiteral("Confirm"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  confirm->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  grid->addWidget(buttons, 4, 0, 1, 4);
  setFixedSize(522, 157);
  // -1 stands for no stored place: it fails the test below and the dialog is left where Qt puts
  // it. The point tested lies 20 pixels inside the corner, so on a single 1920 pixel wide screen a
  // stored left of 1900 is refused.
  const int left = ReadSetting(kVisualDataSection, QStringLiteral("win_left"), -1);
  const int top = ReadSetting(kVisualDataSection, QStringLiteral("win_top"), -1);
  // A stored place off every screen is not used.
  if (left >= 0 && top >= 0 && QGuiApplication::screenAt(QPoint(left + 20, top + 20))) move(left, top);
}

TfrmVisualData::~TfrmVisualData() {
  WriteSetting(kVisualDataSection, QStringLiteral("win_left"), x());
  WriteSetting(kVisualDataSection, QStringLiteral("win_top"), y());
}

// Clearing and refilling the combo box changes its edit text, so the text is saved first and put
// back, even when it is not among the new names.
void TfrmVisualData::SetGroupNames(const QStringList& names) {
  const QString text = cboGroup_->currentText();
  cboGroup_->clear();
  cboGroup_->addItems(names);
  cboGroup_->setEditText(text);
}

void TfrmVisualData::SetProperties(const TObjectProperties& p) {
  kept_ = p;
  edtComment_->setText(p.Comment);
  edtInlineC_->setText(p.Inline);
  chkLocked_->setChecked(p.Locked);
  // LockEnabled only governs whether the box can be clicked; Properties returns it from kept_.
  chkLocked_->setEnabled(p.LockEnabled);
  chkSnap_->setChecked(p.SnapPosition);
  chkSize_->setChecked(p.SnapSize);
  cboGroup_->setEditText(p.Group);
}

TObjectProperties TfrmVisualData::Properties() const {
  TObjectProperties p = kept_;
  p.Comment = edtComment_->text();
  p.Inline = edtInlineC_->text();
  p.Locked = chkLocked_->isChecked();
  p.SnapPosition = chkSnap_->isChecked();
  p.SnapSize = chkSize_->isChecked();
  p.Group = cboGroup_->currentText();
  return p;
}

void TfrmVisualData::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Selected text is replaced by the first key typed.
  edtComment_->selectAll();
  edtComment_->setFocus();
  raise();
}
