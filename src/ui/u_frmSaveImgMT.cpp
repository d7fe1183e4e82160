/*
 * Lets the user pick a folder, an image format, a number of program copies, an oversampling factor
 * and a resolution, and hands them to the caller through plain getters that read the widgets
 * directly. The constructor fills the widgets from the settings, and the destructor writes them
 * back only if accept() has set saved_. reject() empties the path, so the caller tells a cancelled
 * dialog by an empty Path(). The getters therefore have to be read while the dialog object still
 * exists.
 */
#include "ui/u_frmSaveImgMT.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "foundation/u_IniFile.h"
#include "ui/u_frmSaveImg.h"

namespace {
const QString kSaveImgMTMain = QStringLiteral("main");
}

TfrmSaveImgMT::TfrmSaveImgMT(const TOutputDialogServices& services, QWidget* parent)
    : QDialog(parent), services_(services) {
  setObjectName(QStringLiteral("frmSaveImgMT"));
  setWindowTitle(QStringLiteral("Save images - multi threaded"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  edtPath_ = new QLineEdit;
  edtPath_->setMinimumWidth(340);
  auto* browse = new QPushButton(QStringLiteral("Browse..."));
  grid->addWidget(new QLabel(QStringLiteral("Path:")), 0, 0);
  grid->addWidget(edtPath_, 0, 1);
  grid->addWidget(browse, 0, 2);
  layout->addLayout(grid);
  // The position of a caption is the number Format() returns and "output_images" stores: PNG is 2,
  // TIF (CMYK) is 5. Reordering the captions would change the meaning of settings already stored.
  rgrImageType_ = new TRadioGroup(QStringLiteral("Image format"),
                                  {"BMP", "JPG", "PNG", "GIF", "TIF", "TIF  (CMYK)", "PDF", "PDF/A"}, 4);
  layout->addWidget(rgrImageType_);

  auto* bars = new QGridLayout;
  trbThread_ = new QSlider(Qt::Horizontal);
  // The ranges are set before the stored values are applied below, so the sliders bound what they
  // are given: a stored 40 becomes 16 threads, a stored 0 becomes 1.
  trbThread_->setRange(1, 16);
  trbOverSample_ = new QSlider(Qt::Horizontal);
  trbOverSample_->setRange(1, 4);
  labThread_ = new QLabel;
  labOverSample_ = new QLabel;
  edtDPI_ = new QLineEdit;
  edtDPI_->setMaximumWidth(80);
  bars->addWidget(labThread_, 0, 0);
  bars->addWidget(trbThread_, 0, 1);
  bars->addWidget(labOverSample_, 1, 0);
  bars->addWidget(trbOverSample_, 1, 1);
  bars->addWidget(new QLabel(QStringLiteral("DPI:")), 2, 0);
  bars->addWidget(edtDPI_, 2, 1, Qt::AlignLeft);
  layout->addLayout(bars);
  auto* box = new QDialogButtonBox;
  QPushButton* save = box->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
  save->setDefault(true);
  box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  layout->addWidget(box);

  connect(trbThread_, &QSlider::valueChanged, this,
          [this](int v) { labThread_->setText(QStringLiteral("Threads: ") + QString::number(v)); });
  connect(trbOverSample_, &QSlider::valueChanged, this,
          [this](int v) { labOverSample_->setText(QStringLiteral("Oversamp.: ") + QString::number(v)); });
  edtPath_->setText(ReadSettingString(kSaveImgMTMain, QStringLiteral("output_path"), QString()));
  rgrImageType_->SetItemIndex(ReadSetting(kSaveImgMTMain, QStringLiteral("output_images"), 0));
  trbThread_->setValue(ReadSetting(kSaveImgMTMain, QStringLiteral("output_threads"), 1));
  trbOverSample_->setValue(ReadSetting(kSaveImgMTMain, QStringLiteral("output_oversample"), 1));
  edtDPI_->setText(ReadSettingString(kSaveImgMTMain, QStringLiteral("output_dpi"), QString()));
  // valueChanged fires only on a change. A slider that already stands at 1 and is given a stored 1
  // stays silent, so both captions are written once by hand.
  labThread_->setText(QStringLiteral("Threads: ") + QString::number(trbThread_->value()));
  labOverSample_->setText(QStringLiteral("Oversamp.: ") + QString::number(trbOverSample_->value()));

  connect(browse, &QPushButton::clicked, this, [this] {
    if (!services_.ChooseFolder) return;
    const QString folder = services_.ChooseFolder(QStringLiteral("Select images' directory"), edtPath_->text());
    if (!folder.isEmpty()) edtPath_->setText(folder);
  });
  connect(box, &QDialogButtonBox::accepted, this, &TfrmSaveImgMT::accept);
  connect(box, &QDialogButtonBox::rejected, this, &TfrmSaveImgMT::reject);
  FinishOutputDialog(this);
}

TfrmSaveImgMT::~TfrmSaveImgMT() {
  // A cancelled dialog has emptied its folder: storing it would forget the
  // folder the user chose last time, so only a confirmed dialog is kept.
  if (!saved_) return;
  TIniValues values;
  values.append({QStringLiteral("output_path"), Path()});
  values.append({QStringLiteral("output_images"), IniIntText(Format())});
  values.append({QStringLiteral("output_threads"), IniIntText(Copies())});
  values.append({QStringLiteral("output_oversample"), IniIntText(Oversample())});
  values.append({QStringLiteral("output_dpi"), Dpi()});
  WriteSettings(kSaveImgMTMain, values);
}

// Runs before the base class closes the dialog; without the mark the destructor would drop the
// options.
void TfrmSaveImgMT::accept() {
  saved_ = true;
  QDialog::accept();
}

// Escape and the window's close button also arrive here through QDialog, so they empty the folder
// just as "Cancel" does.
void TfrmSaveImgMT::reject() {
  edtPath_->clear();
  QDialog::reject();
}

// Trimming makes a folder of spaces alone come out empty, which the caller takes for a cancelled
// dialog.
QString TfrmSaveImgMT::Path() const {
  return edtPath_->text().trimmed();
}
int TfrmSaveImgMT::Format() const {
  return rgrImageType_->ItemIndex();
}
int TfrmSaveImgMT::Copies() const {
  return trbThread_->value();
}
int TfrmSaveImgMT::Oversample() const {
  return trbOverSample_->value();
}
// Stays text, possibly empty, and is not checked for being a number here.
QString TfrmSaveImgMT::Dpi() const {
  return edtDPI_->text().trimmed();
}
