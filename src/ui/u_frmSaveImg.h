#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The small modal dialogs that collect the options of an output before the
// main window writes it. None writes anything itself: the caller reads the
// result file or folder (empty: cancelled) and the options. Each keeps its
// options in settings section "main".

// The file and folder choosers a dialog's "Browse..." buttons open; empty
// answers mean the user cancelled. The main window fills them from its
// shared dialogs; without them "Browse..." does nothing.
struct TOutputDialogServices {
  std::function<QString(const QString& title, const QString& start)> ChooseFolder;
  std::function<QString(const QString& initial)> SaveGif;
  std::function<QString(const QString& initial)> SaveTiff;
  std::function<QString(const QString& initial)> SavePdf;
  std::function<QString(const QString& initial)> OpenPdf;
  std::function<QString(const QString& initial)> OpenExe;
  std::function<QString(const QString& initial)> OpenIcc;
  std::function<void(const QString& text)> Message;
};

// Ends an output dialog's making: modal, of a fixed size, and Return clicks
// its confirming button (Save, OK) wherever the focus stands; the field of
// the place written (`place`, when given) opens focused and selected.
void FinishOutputDialog(QDialog* dialog, QLineEdit* place = nullptr);

// A titled group of exclusive choices laid out in columns.
class TRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  TRadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent = nullptr);
  int ItemIndex() const;
  void SetItemIndex(int index);
  int Count() const;

 private:
  QButtonGroup* group_;
};

// "Save images": a folder, one of six formats, numbering by card number or count.
class TfrmSaveImg : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSaveImg(const TOutputDialogServices& services = {}, QWidget* parent = nullptr);
  ~TfrmSaveImg() override;
  void SetPath(const QString& path);
  QString Path() const { return result_; }
  int Format() const;
  bool ByCount() const;
  QLineEdit* PathField() const { return edPath_; }
  TRadioGroup* Formats() const { return rgImageType_; }
  TRadioGroup* Numbering() const { return rgImageCount_; }

 private:
  TOutputDialogServices services_;
  QLineEdit* edPath_;
  TRadioGroup* rgImageType_;
  TRadioGroup* rgImageCount_;
  QString result_;
};

// "Save deck as a GIF animated image".
class TfrmSaveGIF : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSaveGIF(const TOutputDialogServices& services = {}, QWidget* parent = nullptr);
  ~TfrmSaveGIF() override;
  void SetFileName(const QString& file);
  QString FileName() const { return result_; }
  int DelayMs() const;
  bool OnePalette() const;
  bool PackPalette() const;
  bool Transparent() const;
  QString TransparentColor() const;
  QLineEdit* FileField() const { return edtFile_; }
  QCheckBox* TransparentBox() const { return cboTrans_; }
  QLineEdit* ColorField() const { return edtTransColor_; }

 private:
  TOutputDialogServices services_;
  QLineEdit* edtFile_;
  QSpinBox* seMSec_;
  QCheckBox* cboOptimize_;
  QCheckBox* cboPack_;
  QCheckBox* cboTrans_;
  QLineEdit* edtTransColor_;
  QString result_;
};

// "Save deck as a TIFF multipage image".
class TfrmSaveTIFF : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSaveTIFF(const TOutputDialogServices& services = {}, QWidget* parent = nullptr);
  ~TfrmSaveTIFF() override;
  void SetFileName(const QString& file);
  QString FileName() const { return result_; }
  bool Rgb() const;
  QLineEdit* FileField() const { return edFile_; }
  TRadioGroup* Colors() const { return rgColor_; }

 private:
  TOutputDialogServices services_;
  QLineEdit* edFile_;
  TRadioGroup* rgColor_;
  QString result_;
};

// "Save deck as a PDF file", with an optional CMYK copy through Ghostscript.
class TfrmSavePDF : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSavePDF(const TOutputDialogServices& services = {}, QWidget* parent = nullptr);
  // Where the Ghostscript program's path is kept (the main window's option).
  std::function<void(const QString&)> StoreGhostscript;

  void SetFileName(const QString& file);
  void SetAuthor(const QString& author);
  void SetPdfA(bool on);
  void SetLevel(int level);
  void SetScaledImages(bool on);
  void SetJpegImages(bool on);
  void SetGhostscript(const QString& exe);

  QString FileName() const { return result_; }
  bool AsBmp() const { return asBmp_; }
  QString Author() const;
  bool PdfA() const;
  int Level() const;
  bool ScaledImages() const;
  bool JpegImages() const;
  bool CmykCopy() const;
  QString Ghostscript() const;
  QString IccProfile() const;

  // The buttons' work, as clicking them does it.
  void Save();
  void SaveAsBmp();
  QLineEdit* FileField() const { return edtFilePDF_; }
  QLineEdit* IccField() const { return edtFileICC_; }
  QCheckBox* ConvertBox() const { return chkConvert_; }

 private:
  void UpdateConvertRows();
  void StoreCmykSettings();
  void Message(const QString& text);

  TOutputDialogServices services_;
  QLineEdit* edtFilePDF_;
  QLineEdit* edtAuthor_;
  QCheckBox* chkPDFA_;
  TRadioGroup* rgPDFLevel_;
  QCheckBox* cbPDFCompress_;
  QCheckBox* cbPDFJPEG_;
  QCheckBox* chkConvert_;
  QLineEdit* edtFileCIM_;
  QLineEdit* edtFileICC_;
  QList<QWidget*> convertRows_;
  QString result_;
  bool asBmp_ = false;
};

// "Convert PDF to images" through Ghostscript.
class TfrmConvertPDF : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmConvertPDF(const TOutputDialogServices& services = {}, QWidget* parent = nullptr);
  std::function<void(const QString&)> StoreGhostscript;
  void SetGhostscript(const QString& exe);
  void SetPdfFile(const QString& file);

  bool Confirmed() const { return confirmed_; }
  int Dpi() const;
  QString ImageFiles() const;
  QString PdfFile() const;
  QString Ghostscript() const;
  // "Convert": the checks, then the confirmation.
  void Convert();

 private:
  TOutputDialogServices services_;
  QLineEdit* edtFileCIM_;
  QLineEdit* edtFilePDF_;
  QLineEdit* edtFileImage_;
  QLineEdit* edtDPI_;
  bool confirmed_ = false;
};
