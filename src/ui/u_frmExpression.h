#pragma once

#include <QDialog>

class QComboBox;
class QPlainTextEdit;
class TDeck;
class TEngine;

// "Insert expression": the user types an expression, evaluates it as often
// as wanted against the deck for one card, and confirms the text as typed.
class TfrmExpression : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmExpression(QWidget* parent = nullptr);
  ~TfrmExpression() override;

  void SetEngine(TEngine* engine) { engine_ = engine; }
  void SetDeck(TDeck* deck) { deck_ = deck; }
  void SetCardNumber(int card) { card_ = card; }
  // The expression as typed once confirmed; empty when cancelled.
  QString Result() const { return result_; }

  QComboBox* ExpressionBox() const { return cboExp_; }
  QPlainTextEdit* Results() const { return memExp_; }

  // The expression with "§" as the card number, label functions expanded
  // and labels and braced expressions replaced.
  QString Evaluate(const QString& expression) const;
  void btnEvaluateClick();
  void btnConfirmClick();
  void btnCancelClick();

 private:
  TEngine* engine_ = nullptr;
  TDeck* deck_ = nullptr;
  int card_ = 1;
  QString result_;
  QComboBox* cboExp_ = nullptr;
  QPlainTextEdit* memExp_ = nullptr;
};
