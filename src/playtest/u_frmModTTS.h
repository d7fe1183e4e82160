#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

// "TableTop Simulator - duplicate object": numbered copies of one tile, token
// or card of a save file, added right after it. Its fields are kept in
// "mod_TTS.ini" in the data folder.
class TfrmModTTS : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmModTTS(QWidget* parent = nullptr, const QString& settingsFile = QString());
  ~TfrmModTTS() override;

  // "Generate": checks the fields, adds the copies and reports.
  void Generate();
  void Browse();

  QLineEdit* SaveFile() const { return edtTTSfile_; }
  QLineEdit* ImageFile() const { return edtImagefile_; }
  QLineEdit* Current() const { return edtCurrN_; }
  QLineEdit* Maximum() const { return edtMaxN_; }
  QCheckBox* RandomPosition() const { return chkRandom_; }
  QButtonGroup* ObjectKind() const { return rgoObject_; }

 private:
  QString settingsFile_;
  QLineEdit* edtTTSfile_ = nullptr;
  QLineEdit* edtImagefile_ = nullptr;
  QLineEdit* edtCurrN_ = nullptr;
  QLineEdit* edtMaxN_ = nullptr;
  QCheckBox* chkRandom_ = nullptr;
  QButtonGroup* rgoObject_ = nullptr;
};
