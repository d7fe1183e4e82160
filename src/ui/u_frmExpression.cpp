/*
 * Shows a dialog in which an expression can be tried out against a deck before its text is taken
 * over. Each evaluation goes through Evaluate() and is appended to a read-only log, while the
 * combo box keeps the text as typed. The caller sets the engine, deck and card first and reads
 * Result() once the dialog has closed.
 */
#include "ui/u_frmExpression.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Function_Vocabulary.h"
#include "ui/u_FormPlacement.h"

namespace {

const QString kExpressionSection = QStringLiteral("form_exp");

}  // namespace

TfrmExpression::TfrmExpression(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Insert expression"));
  memExp_ = new QPlainTextEdit;
  memExp_->setReadOnly(true);
  cboExp_ = new QComboBox;
  cboExp_->setEditable(true);
  // Enter must not add entries by itself: btnEvaluateClick() adds each distinct text once.
  cboExp_->setInsertPolicy(QComboBox::NoInsert);
  auto* evaluate = new QPushButton(QStringLiteral("Evaluate"));
  auto* confirm = new QPushButton(QStringLiteral("Confirm"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  evaluate->setDefault(true);
  evaluate->setAutoDefault(true);
  connect(evaluate, &QPushButton::clicked, this, [this] { btnEvaluateClick(); });
  connect(confirm, &QPushButton::clicked, this, [this] { btnConfirmClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(evaluate);
  buttons->addStretch(1);
  buttons->addWidget(confirm);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memExp_, 1);
  layout->addWidget(cboExp_);
  layout->addLayout(buttons);
  RestoreFormPlacement(this, kExpressionSection, 500, false, 300);
}

TfrmExpression::~TfrmExpression() {
  SaveFormPlacement(this, kExpressionSection);
}

QString TfrmExpression::Evaluate(const QString& expression) const {
  QString text = expression;
  // The card number goes in first, so that functions and labels see a plain number: for card 3,
  // "A§" becomes "A3".
  text.replace(QChar(0xA7), QString::number(card_));
  if (!deck_) return text;
  // Functions are expanded before labels are replaced, so the substitution below also runs over
  // what they return. A comment line or a missing engine skips only this step.
  if (engine_ && !DMBase().IsCommentLine(text) && CallsLabelFunction(text, true))
    text = StripQuotes(engine_->ExpandFunctions(deck_->OwnLine(), text));
  return SubstituteLabels(text, deck_->Values().Counters, &deck_->Labels(), false);
}

void TfrmExpression::btnEvaluateClick() {
  const QString typed = cboExp_->currentText();
  memExp_->appendPlainText(Evaluate(typed));
  if (cboExp_->findText(typed, Qt::MatchExactly) < 0) cboExp_->addItem(typed);
  cboExp_->setCurrentText(typed);
}

void TfrmExpression::btnConfirmClick() {
  // The typed text is kept and not its evaluated form, so a "§" in it stays a "§".
  result_ = cboExp_->currentText();
  accept();
}

void TfrmExpression::btnCancelClick() {
  result_.clear();
  reject();
}
