#pragma once

#include <QDialog>

#include "visual/u_VisualEdit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// "Object properties": the comment, inline comment, lock, snap flags and
// group of one visual object. The caller fills it from ReadProperties, runs
// it modally and applies Properties() when it was confirmed.
class TfrmVisualData : public QDialog {
 public:
  explicit TfrmVisualData(QWidget* parent = nullptr);
  ~TfrmVisualData() override;

  void SetGroupNames(const QStringList& names);
  void SetProperties(const TObjectProperties& properties);
  TObjectProperties Properties() const;
  bool Confirmed() const { return result() == QDialog::Accepted; }

  QLineEdit* CommentEdit() const { return edtComment_; }
  QLineEdit* InlineEdit() const { return edtInlineC_; }
  QCheckBox* LockedBox() const { return chkLocked_; }
  QCheckBox* SnapBox() const { return chkSnap_; }
  QCheckBox* SizeBox() const { return chkSize_; }
  QComboBox* GroupBox() const { return cboGroup_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TObjectProperties kept_;
  QLineEdit* edtComment_ = nullptr;
  QLineEdit* edtInlineC_ = nullptr;
  QCheckBox* chkLocked_ = nullptr;
  QCheckBox* chkSnap_ = nullptr;
  QCheckBox* chkSize_ = nullptr;
  QComboBox* cboGroup_ = nullptr;
};
