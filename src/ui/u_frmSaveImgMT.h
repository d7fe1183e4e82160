#pragma once

#include <QDialog>

#include "ui/u_frmSaveImg.h"

class QLabel;
class QLineEdit;
class QSlider;

// "Save images - multi threaded": the folder, the format, how many copies
// of the program save the images, their oversampling and resolution.
// "Save" keeps the options for the next time; "Cancel" leaves the folder
// empty (the caller does nothing) and keeps the options as they were.
class TfrmSaveImgMT : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSaveImgMT(const TOutputDialogServices& services = {}, QWidget* parent = nullptr);
  ~TfrmSaveImgMT() override;

  QString Path() const;
  int Format() const;  // 0..7: BMP, JPG, PNG, GIF, TIF, TIF (CMYK), PDF, PDF/A
  int Copies() const;
  int Oversample() const;
  QString Dpi() const;

  QLineEdit* PathField() const { return edtPath_; }
  TRadioGroup* Formats() const { return rgrImageType_; }
  QSlider* CopiesBar() const { return trbThread_; }
  QSlider* OversampleBar() const { return trbOverSample_; }
  QLineEdit* DpiField() const { return edtDPI_; }

  void accept() override;
  void reject() override;

 private:
  TOutputDialogServices services_;
  QLineEdit* edtPath_;
  TRadioGroup* rgrImageType_;
  QSlider* trbThread_;
  QSlider* trbOverSample_;
  QLabel* labThread_;
  QLabel* labOverSample_;
  QLineEdit* edtDPI_;
  bool saved_ = false;
};
