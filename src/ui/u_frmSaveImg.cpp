/*
 * Asks the user where and how to write a deck as images, GIF, TIFF or PDF, or how to turn a PDF
 * into images; the dialogs write none of these themselves but hold the answers for their getters
 * and result_. Each constructor builds the fields, fills them from the stored settings, connects
 * the buttons and calls FinishOutputDialog last. File pickers and messages come through the
 * callbacks in services_, each tested before it is called. The image, GIF and TIFF dialogs store
 * their choices when destroyed, the two PDF dialogs only when confirmed.
 */
#include "ui/u_frmSaveImg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Paths.h"

namespace {

// All five dialogs pass this same first argument to the settings calls, so their keys must stay
// distinct from one another.
const QString kSaveImgMain = QStringLiteral("main");

// A labelled field with a "Browse..." button beside it.
QPushButton* AddFileRow(QGridLayout* grid, int row, const QString& label, QLineEdit* field) {
  // The widgets are made without a parent. They get the dialog as parent, and so an owner, once
  // the grid is part of the dialog's layout.
  grid->addWidget(new QLabel(label), row, 0);
  grid->addWidget(field, row, 1);
  auto* browse = new QPushButton(QStringLiteral("Browse..."));
  grid->addWidget(browse, row, 2);
  return browse;
}

// An empty Ghostscript field runs the system's "gs": the field says which.
void ShowGhostscriptInUse(QLineEdit* field) {
  // findExecutable searches the PATH and returns an empty string when it finds nothing. This is
  // looked up once, while the dialog is built.
  const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
  field->setPlaceholderText(gs.isEmpty() ? QStringLiteral("gs (not installed)") : gs);
}

// The bottom row: the confirming button (the default) and "Cancel".
QDialogButtonBox* AddButtons(QVBoxLayout* layout, const QString& confirm, QPushButton** confirmButton = nullptr) {
  // The box only emits accepted or rejected, according to the role of the button clicked. It
  // closes nothing, so the dialog's own handlers decide whether to accept.
  auto* box = new QDialogButtonBox;
  QPushButton* ok = box->addButton(confirm, QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  layout->addWidget(box);
  if (confirmButton) *confirmButton = ok;
  return box;
}

// A name without an extension gets one.
QString WithExtension(const QString& file, const QString& extension) {
  // An empty name stays empty, so the callers can still tell that the picker gave no file. With
  // ".gif", "cards" becomes "cards.gif", while a name that already has a suffix is kept, even if
  // the suffix is a different one.
  return file.isEmpty() || !QFileInfo(file).suffix().isEmpty() ? file : file + extension;
}

// The place's field takes the focus with its text selected when the
// dialog shows: a place typed replaces the one proposed.
class TSelectOnShow : public QObject {
 public:
  // Having the dialog as parent ties the filter's life to it, so nobody needs to keep or delete
  // the pointer that new returns.
  TSelectOnShow(QDialog* dialog, QLineEdit* field) : QObject(dialog), field_(field) {
    dialog->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // This runs at every show, so a dialog that is hidden and shown again selects the place once
    // more.
    if (event->type() == QEvent::Show) {
      field_->setFocus();
      field_->selectAll();
    }
    // The base class returns false, which lets the Show event go on to the dialog; returning true
    // would swallow it.
    return QObject::eventFilter(watched, event);
  }

 private:
  // Not owned here. The field must live as long as the dialog can still receive events.
  QLineEdit* field_;
};

}  // namespace

// Call this at the end of a constructor: it needs the layout to be set, and it reaches only the
// buttons that exist by then. Without a place, as in TfrmConvertPDF, no field is given the focus.
void FinishOutputDialog(QDialog* dialog, QLineEdit* place) {
  if (place) new TSelectOnShow(dialog, place);
  dialog->setModal(true);
  dialog->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  // Ties the window's size to the layout's size hint, so the user can't resize it and it follows
  // the content.
  dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
  // Return is the confirming button's wherever the focus stands: a focused
  // "Browse..." takes only the space bar.
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (!b->isDefault()) b->setAutoDefault(false);
}

// ---------------------------------------------------------------------------

TRadioGroup::TRadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)) {
  // Passing this installs the grid as the group box's layout, so each radio button added below
  // becomes a child of the box.
  auto* grid = new QGridLayout(this);
  // Rounds up, so a last column that is not full still fits: 6 items in 2 columns give (6 + 1) / 2
  // = 3 rows. Item 4 then lands in row 4 % 3 = 1, column 4 / 3 = 1. The std::max calls keep a zero
  // from being a divisor.
  const int rows = int((items.size() + columns - 1) / std::max(columns, 1));
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i]);
    // The item's index is its id in the group, which is what lets ItemIndex and SetItemIndex work
    // without a table. Without an explicit id, Qt would assign negative ones.
    group_->addButton(b, i);
    // Filled column by column, as the choices read in order down each column.
    grid->addWidget(b, i % std::max(rows, 1), i / std::max(rows, 1));
  }
  // Checks the first item, so a group with items has a choice from the start. With an empty list
  // this does nothing.
  SetItemIndex(0);
}

int TRadioGroup::ItemIndex() const {
  // checkedId returns -1 when no button is checked, as in a group without items.
  return group_->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
  // An index without a button is ignored and the present choice stays. A stored setting that is
  // out of range therefore leaves the first item checked. The button group is exclusive, so
  // checking one button unchecks the other.
  if (QAbstractButton* b = group_->button(index)) b->setChecked(true);
}

int TRadioGroup::Count() const {
  return int(group_->buttons().size());
}

// ---------------------------------------------------------------------------

TfrmSaveImg::TfrmSaveImg(const TOutputDialogServices& services, QWidget* parent)
    : QDialog(parent), services_(services) {
  setObjectName(QStringLiteral("frmSaveImg"));
  setWindowTitle(QStringLiteral("Save images"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  edPath_ = new QLineEdit;
  edPath_->setMinimumWidth(320);
  QPushButton* browse = AddFileRow(grid, 0, QStringLiteral("Path:"), edPath_);
  layout->addLayout(grid);
  // The position in this list is the number that Format returns and the settings keep. Reordering
  // the items would change the meaning of stored values: 0 is BMP, 5 is TIF (CMYK).
  rgImageType_ = new TRadioGroup(QStringLiteral("Image format"), {"BMP", "JPG", "PNG", "GIF", "TIF", "TIF  (CMYK)"}, 2);
  rgImageCount_ = new TRadioGroup(QStringLiteral("Filename number"), {"Use card number", "Use card count"}, 1);
  auto* groups = new QHBoxLayout;
  groups->addWidget(rgImageType_);
  groups->addWidget(rgImageCount_);
  layout->addLayout(groups);
  QDialogButtonBox* box = AddButtons(layout, QStringLiteral("Save"));
  // Must come after the groups are filled, since SetItemIndex finds a button by its id.
  rgImageType_->SetItemIndex(ReadSetting(kSaveImgMain, QStringLiteral("output_images"), 0));
  rgImageCount_->SetItemIndex(ReadSetting(kSaveImgMain, QStringLiteral("output_imagecount"), 0));
  connect(browse, &QPushButton::clicked, this, [this] {
    if (!services_.ChooseFolder) return;
    // The present path goes in as the starting point. An empty answer leaves the field as it was.
    const QString folder = services_.ChooseFolder(QStringLiteral("Select images' directory"), edPath_->text());
    if (!folder.isEmpty()) edPath_->setText(folder);
  });
  connect(box, &QDialogButtonBox::accepted, this, [this] {
    // Taken before accept, because accept ends the dialog and its signals may already lead a
    // caller to read the result.
    result_ = edPath_->text();
    accept();
  });
  connect(box, &QDialogButtonBox::rejected, this, [this] {
    result_.clear();
    reject();
  });
  FinishOutputDialog(this, edPath_);
}

TfrmSaveImg::~TfrmSaveImg() {
  // The destructor runs however the dialog was closed, so the choices are kept after "Cancel" too.
  // The child widgets can still be read here, as they are deleted later, by the QWidget
  // destructor.
  WriteSetting(kSaveImgMain, QStringLiteral("output_images"), Format());
  WriteSetting(kSaveImgMain, QStringLiteral("output_imagecount"), rgImageCount_->ItemIndex());
}

void TfrmSaveImg::SetPath(const QString& path) {
  edPath_->setText(path);
}

int TfrmSaveImg::Format() const {
  return rgImageType_->ItemIndex();
}

bool TfrmSaveImg::ByCount() const {
  // Index 1 is "Use card count", the second item of the group.
  return rgImageCount_->ItemIndex() == 1;
}

// ---------------------------------------------------------------------------

TfrmSaveGIF::TfrmSaveGIF(const TOutputDialogServices& services, QWidget* parent)
    : QDialog(parent), services_(services) {
  setObjectName(QStringLiteral("frmSaveGIF"));
  setWindowTitle(QStringLiteral("Save deck as a GIF animated image"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  edtFile_ = new QLineEdit;
  edtFile_->setMinimumWidth(320);
  QPushButton* browse = AddFileRow(grid, 0, QStringLiteral("Filename:"), edtFile_);
  seMSec_ = new QSpinBox;
  // The range must be set before the stored value: a spin box starts with a maximum of 99, which
  // would cut the default of 1000 down to 99. The limit of 3600000 msec is one hour, and a stored
  // value beyond it is clamped.
  seMSec_->setRange(0, 3600000);
  seMSec_->setSingleStep(100);
  grid->addWidget(new QLabel(QStringLiteral("Delay (msec):")), 1, 0);
  grid->addWidget(seMSec_, 1, 1, Qt::AlignLeft);
  layout->addLayout(grid);
  cboOptimize_ = new QCheckBox(QStringLiteral("Use a single palette for all images"));
  cboPack_ = new QCheckBox(QStringLiteral("Pack color palette"));
  cboTrans_ = new QCheckBox(QStringLiteral("Use a transparent color"));
  edtTransColor_ = new QLineEdit;
  layout->addWidget(cboOptimize_);
  layout->addWidget(cboPack_);
  auto* trans = new QHBoxLayout;
  trans->addWidget(cboTrans_);
  trans->addWidget(edtTransColor_);
  layout->addLayout(trans);
  QDialogButtonBox* box = AddButtons(layout, QStringLiteral("Save"));

  seMSec_->setValue(ReadSetting(kSaveImgMain, QStringLiteral("output_gifmsec"), 1000));
  // The three check boxes are off until a choice has been stored.
  cboOptimize_->setChecked(ReadSettingBool(kSaveImgMain, QStringLiteral("output_gifoptimized"), false));
  cboPack_->setChecked(ReadSettingBool(kSaveImgMain, QStringLiteral("output_gifpack"), false));
  cboTrans_->setChecked(ReadSettingBool(kSaveImgMain, QStringLiteral("output_giftrans"), false));
  edtTransColor_->setText(
      ReadSettingString(kSaveImgMain, QStringLiteral("output_giftranscolor"), QStringLiteral("#FFFFFF")));
  // Set by hand because the signal is connected only on the next line, after the stored state was
  // applied. Later changes of the box come through toggled.
  edtTransColor_->setEnabled(cboTrans_->isChecked());
  connect(cboTrans_, &QCheckBox::toggled, edtTransColor_, &QWidget::setEnabled);
  connect(browse, &QPushButton::clicked, this, [this] {
    if (!services_.SaveGif) return;
    // The extension is added only to a name from the picker. A name typed into the field reaches
    // result_ as it stands.
    const QString file = WithExtension(services_.SaveGif(edtFile_->text()), QStringLiteral(".gif"));
    if (!file.isEmpty()) edtFile_->setText(file);
  });
  connect(box, &QDialogButtonBox::accepted, this, [this] {
    result_ = edtFile_->text();
    accept();
  });
  connect(box, &QDialogButtonBox::rejected, this, [this] {
    result_.clear();
    reject();
  });
  FinishOutputDialog(this, edtFile_);
}

TfrmSaveGIF::~TfrmSaveGIF() {
  // As in TfrmSaveImg, the choices are stored even after "Cancel"; only the file name is left out.
  WriteSetting(kSaveImgMain, QStringLiteral("output_gifmsec"), DelayMs());
  WriteSettingBool(kSaveImgMain, QStringLiteral("output_gifoptimized"), OnePalette());
  WriteSettingBool(kSaveImgMain, QStringLiteral("output_gifpack"), PackPalette());
  WriteSettingBool(kSaveImgMain, QStringLiteral("output_giftrans"), Transparent());
  // The colour is kept as typed and also when the box is off, so turning transparency on again
  // brings back the last colour.
  WriteSettingString(kSaveImgMain, QStringLiteral("output_giftranscolor"), TransparentColor());
}

void TfrmSaveGIF::SetFileName(const QString& file) {
  edtFile_->setText(file);
}
int TfrmSaveGIF::DelayMs() const {
  return seMSec_->value();
}
bool TfrmSaveGIF::OnePalette() const {
  return cboOptimize_->isChecked();
}
bool TfrmSaveGIF::PackPalette() const {
  return cboPack_->isChecked();
}
bool TfrmSaveGIF::Transparent() const {
  return cboTrans_->isChecked();
}
QString TfrmSaveGIF::TransparentColor() const {
  return edtTransColor_->text();
}

// ---------------------------------------------------------------------------

TfrmSaveTIFF::TfrmSaveTIFF(const TOutputDialogServices& services, QWidget* parent)
    : QDialog(parent), services_(services) {
  setObjectName(QStringLiteral("frmSaveTIFF"));
  setWindowTitle(QStringLiteral("Save deck as a TIFF multipage image"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  edFile_ = new QLineEdit;
  edFile_->setMinimumWidth(320);
  QPushButton* browse = AddFileRow(grid, 0, QStringLiteral("Filename:"), edFile_);
  layout->addLayout(grid);
  // Index 0 is RGB and 1 is CMYK, the order that Rgb and the stored setting rely on.
  rgColor_ = new TRadioGroup(QString(), {"RGB", "CMYK"}, 2);
  layout->addWidget(rgColor_);
  QDialogButtonBox* box = AddButtons(layout, QStringLiteral("Save"));
  // The setting is a yes or no, not an index: true picks item 0 and false item 1. Rgb turns it
  // back when the destructor writes it.
  rgColor_->SetItemIndex(ReadSettingBool(kSaveImgMain, QStringLiteral("output_tiff_rgb"), true) ? 0 : 1);
  connect(browse, &QPushButton::clicked, this, [this] {
    if (!services_.SaveTiff) return;
    const QString file = WithExtension(services_.SaveTiff(edFile_->text()), QStringLiteral(".tiff"));
    if (!file.isEmpty()) edFile_->setText(file);
  });
  connect(box, &QDialogButtonBox::accepted, this, [this] {
    result_ = edFile_->text();
    accept();
  });
  connect(box, &QDialogButtonBox::rejected, this, [this] {
    result_.clear();
    reject();
  });
  FinishOutputDialog(this, edFile_);
}

TfrmSaveTIFF::~TfrmSaveTIFF() {
  WriteSettingBool(kSaveImgMain, QStringLiteral("output_tiff_rgb"), Rgb());
}

void TfrmSaveTIFF::SetFileName(const QString& file) {
  edFile_->setText(file);
}
bool TfrmSaveTIFF::Rgb() const {
  return rgColor_->ItemIndex() == 0;
}

// ---------------------------------------------------------------------------

TfrmSavePDF::TfrmSavePDF(const TOutputDialogServices& services, QWidget* parent)
    : QDialog(parent), services_(services) {
  // Only the CMYK check box and the ICC profile are read from the settings here. The file name,
  // author, PDF/A, level, image options and Ghostscript path come from the caller through the
  // setters.
  setObjectName(QStringLiteral("frmSavePDF"));
  setWindowTitle(QStringLiteral("Save deck as a PDF file"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  edtFilePDF_ = new QLineEdit;
  edtFilePDF_->setMinimumWidth(340);
  QPushButton* browsePdf = AddFileRow(grid, 0, QStringLiteral("PDF filename"), edtFilePDF_);
  edtAuthor_ = new QLineEdit;
  grid->addWidget(new QLabel(QStringLiteral("PDF author")), 1, 0);
  grid->addWidget(edtAuthor_, 1, 1);
  layout->addLayout(grid);
  chkPDFA_ = new QCheckBox(QStringLiteral("PDF/A"));
  // The index is what SetLevel takes and Level returns: 0 None, 1 Low, 2 Default, 3 Max.
  rgPDFLevel_ = new TRadioGroup(QStringLiteral("PDF compression level"), {"None", "Low", "Default", "Max"}, 4);
  cbPDFCompress_ = new QCheckBox(QStringLiteral("Use scaled images"));
  cbPDFJPEG_ = new QCheckBox(QStringLiteral("Use JPEG Compression for images"));
  layout->addWidget(chkPDFA_);
  layout->addWidget(rgPDFLevel_);
  layout->addWidget(cbPDFCompress_);
  layout->addWidget(cbPDFJPEG_);

  chkConvert_ = new QCheckBox(QStringLiteral("Save a copy with a CMYK color space"));
  layout->addWidget(chkConvert_);
  auto* cmyk = new QGridLayout;
  edtFileCIM_ = new QLineEdit;
  edtFileICC_ = new QLineEdit;
  QPushButton* browseExe = AddFileRow(cmyk, 0, QStringLiteral("Ghostscript program"), edtFileCIM_);
  ShowGhostscriptInUse(edtFileCIM_);
  QPushButton* browseIcc = AddFileRow(cmyk, 1, QStringLiteral("ICC profile"), edtFileICC_);
  auto* none = new QPushButton(QStringLiteral("None"));
  // Column 3 lies beyond the three columns that AddFileRow uses, so the button stands to the right
  // of "Browse...".
  cmyk->addWidget(none, 1, 3);
  layout->addLayout(cmyk);
  // The widgets that UpdateConvertRows switches together. A new control for the CMYK copy belongs
  // in this list, or it stays enabled when the copy is off.
  convertRows_ = {edtFileCIM_, edtFileICC_, browseExe, browseIcc, none};

  auto* box = new QDialogButtonBox;
  // With ActionRole the box emits no accepted signal, only the button's own clicked. That lets the
  // two buttons lead to different methods, and either can keep the dialog open.
  QPushButton* save = box->addButton(QStringLiteral("Save"), QDialogButtonBox::ActionRole);
  save->setDefault(true);
  QPushButton* bmp = box->addButton(QStringLiteral("Save as BMP"), QDialogButtonBox::ActionRole);
  // Both saving buttons share one role, so the object name gives a way to find this one.
  bmp->setObjectName(QStringLiteral("btnPrintBMP"));
  box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  layout->addWidget(box);

  chkConvert_->setChecked(ReadSettingBool(kSaveImgMain, QStringLiteral("pdf_convert"), false));
  edtFileICC_->setText(ReadSettingString(kSaveImgMain, QStringLiteral("pdf_convert_icc"), QString()));
  // The connections follow below, so the stored state of the check box has to be applied to the
  // rows once by hand.
  UpdateConvertRows();
  // Both boxes share one handler: the rows follow the CMYK copy alone.
  connect(chkConvert_, &QCheckBox::toggled, this, [this] { UpdateConvertRows(); });
  connect(chkPDFA_, &QCheckBox::toggled, this, [this] { UpdateConvertRows(); });
  connect(none, &QPushButton::clicked, edtFileICC_, &QLineEdit::clear);
  connect(browsePdf, &QPushButton::clicked, this, [this] {
    if (!services_.SavePdf) return;
    const QString file = WithExtension(services_.SavePdf(edtFilePDF_->text()), QStringLiteral(".pdf"));
    if (!file.isEmpty()) edtFilePDF_->setText(file);
  });
  connect(browseExe, &QPushButton::clicked, this, [this] {
    // Without a callback the name is empty, just as when the picker gives none, and the field
    // keeps its text.
    const QString file = services_.OpenExe ? services_.OpenExe(edtFileCIM_->text()) : QString();
    if (!file.isEmpty()) edtFileCIM_->setText(file);
  });
  connect(browseIcc, &QPushButton::clicked, this, [this] {
    const QString file = services_.OpenIcc ? services_.OpenIcc(edtFileICC_->text()) : QString();
    if (!file.isEmpty()) edtFileICC_->setText(file);
  });
  connect(save, &QPushButton::clicked, this, &TfrmSavePDF::Save);
  connect(bmp, &QPushButton::clicked, this, &TfrmSavePDF::SaveAsBmp);
  connect(box, &QDialogButtonBox::rejected, this, [this] {
    result_.clear();
    reject();
  });
  FinishOutputDialog(this, edtFilePDF_);
}

void TfrmSavePDF::UpdateConvertRows() {
  // Disabling keeps the text, so the paths return unchanged when the box is checked again.
  for (QWidget* w : convertRows_) w->setEnabled(chkConvert_->isChecked());
}

void TfrmSavePDF::Message(const QString& text) {
  if (services_.Message) services_.Message(text);
}

// Called by both Save and SaveAsBmp just before they accept, so "Cancel" leaves the stored values
// alone. The Ghostscript path goes to the StoreGhostscript callback, if one is set, and not to
// these settings.
void TfrmSavePDF::StoreCmykSettings() {
  WriteSettingBool(kSaveImgMain, QStringLiteral("pdf_convert"), chkConvert_->isChecked());
  WriteSettingString(kSaveImgMain, QStringLiteral("pdf_convert_icc"), edtFileICC_->text());
  if (StoreGhostscript) StoreGhostscript(edtFileCIM_->text());
}

// Checks the fields and either reports the first problem and leaves the dialog open, or records
// the result and accepts. The CMYK fields matter only while the copy is asked for.
void TfrmSavePDF::Save() {
  if (edtFilePDF_->text().trimmed().isEmpty()) {
    Message(QStringLiteral("You must specify a filename"));
    edtFilePDF_->setFocus();
    return;
  }
  if (chkConvert_->isChecked()) {
    if (!QFileInfo(edtFileCIM_->text()).isFile()) {
      Message(QStringLiteral("Ghostscript executable not found"));
      return;
    }
    // The profile is optional: an empty field passes, but a name that is given must be an existing
    // file.
    if (!edtFileICC_->text().isEmpty() && !QFileInfo(edtFileICC_->text()).isFile()) {
      Message(QStringLiteral("ICC profile not found"));
      return;
    }
  }
  result_ = edtFilePDF_->text();
  // Set on each path, since an earlier "Save as BMP" on the same dialog would have left it true.
  asBmp_ = false;
  StoreCmykSettings();
  accept();
}

void TfrmSavePDF::SaveAsBmp() {
  if (edtFilePDF_->text().trimmed().isEmpty()) {
    Message(QStringLiteral("You must specify a filename"));
    edtFilePDF_->setFocus();
    return;
  }
  // Only the result gets the new extension, so "cards.pdf" is returned as "cards.bmp" while the
  // field still shows the PDF name. asBmp_ tells the two outcomes apart, as both end in accept.
  result_ = ChangeFileExt(edtFilePDF_->text(), QStringLiteral(".bmp"));
  asBmp_ = true;
  StoreCmykSettings();
  accept();
}

void TfrmSavePDF::SetFileName(const QString& file) {
  edtFilePDF_->setText(file);
}
void TfrmSavePDF::SetAuthor(const QString& author) {
  edtAuthor_->setText(author);
}
void TfrmSavePDF::SetPdfA(bool on) {
  chkPDFA_->setChecked(on);
}
void TfrmSavePDF::SetLevel(int level) {
  // A level outside 0 to 3 has no button and leaves the present choice.
  rgPDFLevel_->SetItemIndex(level);
}
void TfrmSavePDF::SetScaledImages(bool on) {
  cbPDFCompress_->setChecked(on);
}
void TfrmSavePDF::SetJpegImages(bool on) {
  cbPDFJPEG_->setChecked(on);
}
void TfrmSavePDF::SetGhostscript(const QString& exe) {
  edtFileCIM_->setText(exe);
}
QString TfrmSavePDF::Author() const {
  return edtAuthor_->text();
}
bool TfrmSavePDF::PdfA() const {
  return chkPDFA_->isChecked();
}
int TfrmSavePDF::Level() const {
  return rgPDFLevel_->ItemIndex();
}
bool TfrmSavePDF::ScaledImages() const {
  return cbPDFCompress_->isChecked();
}
bool TfrmSavePDF::JpegImages() const {
  return cbPDFJPEG_->isChecked();
}
bool TfrmSavePDF::CmykCopy() const {
  return chkConvert_->isChecked();
}
QString TfrmSavePDF::Ghostscript() const {
  return edtFileCIM_->text();
}
QString TfrmSavePDF::IccProfile() const {
  return edtFileICC_->text();
}

// ---------------------------------------------------------------------------

TfrmConvertPDF::TfrmConvertPDF(const TOutputDialogServices& services, QWidget* parent)
    : QDialog(parent), services_(services) {
  // Unlike the saving dialogs, this one sets no result_: confirmed_ and the getters carry the
  // outcome.
  setObjectName(QStringLiteral("frmConvertPDF"));
  setWindowTitle(QStringLiteral("Convert PDF to images"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  edtFileCIM_ = new QLineEdit;
  edtFilePDF_ = new QLineEdit;
  edtFileImage_ = new QLineEdit;
  edtDPI_ = new QLineEdit;
  edtFilePDF_->setMinimumWidth(320);
  QPushButton* browseExe = AddFileRow(grid, 0, QStringLiteral("Ghostscript program"), edtFileCIM_);
  ShowGhostscriptInUse(edtFileCIM_);
  QPushButton* browsePdf = AddFileRow(grid, 1, QStringLiteral("PDF filename"), edtFilePDF_);
  grid->addWidget(new QLabel(QStringLiteral("Image file(s)")), 2, 0);
  grid->addWidget(edtFileImage_, 2, 1);
  // Shows the mark that SetPdfFile puts in the proposed name, so the user knows where the page
  // number goes when editing it.
  grid->addWidget(new QLabel(QString(DMBase().CardNumberMark) + QStringLiteral(" = page n°")), 2, 2);
  grid->addWidget(new QLabel(QStringLiteral("DPI:")), 3, 0);
  grid->addWidget(edtDPI_, 3, 1, Qt::AlignLeft);
  layout->addLayout(grid);
  QPushButton* convert = nullptr;
  QDialogButtonBox* box = AddButtons(layout, QStringLiteral("Convert"), &convert);
  edtDPI_->setText(QString::number(ReadSetting(kSaveImgMain, QStringLiteral("pdf_convert_dpi"), 300)));
  connect(browseExe, &QPushButton::clicked, this, [this] {
    const QString file = services_.OpenExe ? services_.OpenExe(edtFileCIM_->text()) : QString();
    if (!file.isEmpty()) edtFileCIM_->setText(file);
  });
  connect(browsePdf, &QPushButton::clicked, this, [this] {
    const QString file = services_.OpenPdf ? services_.OpenPdf(edtFilePDF_->text()) : QString();
    // Goes through SetPdfFile rather than setText, so the image name follows the chosen PDF.
    // Typing in the PDF field does not change the image name.
    if (!file.isEmpty()) SetPdfFile(file);
  });
  // The box's accepted signal leads to the checks in Convert, not straight to accept, so a missing
  // file keeps the dialog open.
  connect(box, &QDialogButtonBox::accepted, this, &TfrmConvertPDF::Convert);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  FinishOutputDialog(this);
}

void TfrmConvertPDF::SetGhostscript(const QString& exe) {
  edtFileCIM_->setText(exe);
}

void TfrmConvertPDF::SetPdfFile(const QString& file) {
  edtFilePDF_->setText(file);
  const QFileInfo info(file);
  // Puts the images beside the PDF: "out/cards.pdf" gives "out/cards", then the mark, then ".png".
  // completeBaseName drops only the last suffix, so "cards.v2.pdf" keeps "cards.v2". Any image
  // name entered before is replaced.
  edtFileImage_->setText(info.path() + u'/' + info.completeBaseName() + DMBase().CardNumberMark +
                         QStringLiteral(".png"));
}

void TfrmConvertPDF::Convert() {
  if (!QFileInfo(edtFileCIM_->text()).isFile()) {
    if (services_.Message) services_.Message(QStringLiteral("Ghostscript executable not found"));
    return;
  }
  if (!QFileInfo(edtFilePDF_->text()).isFile()) {
    if (services_.Message) services_.Message(QStringLiteral("PDF file not found"));
    return;
  }
  // Set only after both files were found, so it stays false when the dialog is cancelled. The
  // Ghostscript path and the resolution are likewise stored only from here on.
  confirmed_ = true;
  if (StoreGhostscript) StoreGhostscript(edtFileCIM_->text());
  WriteSetting(kSaveImgMain, QStringLiteral("pdf_convert_dpi"), Dpi());
  accept();
}

int TfrmConvertPDF::Dpi() const {
  bool ok = false;
  // Spaces around the number are allowed, so " 300 " gives 300. Text that is not a whole number,
  // such as "300dpi", or one too large for an int gives 0.
  const int dpi = edtDPI_->text().trimmed().toInt(&ok);
  return ok ? dpi : 0;
}
QString TfrmConvertPDF::ImageFiles() const {
  return edtFileImage_->text();
}
QString TfrmConvertPDF::PdfFile() const {
  return edtFilePDF_->text();
}
QString TfrmConvertPDF::Ghostscript() const {
  return edtFileCIM_->text();
}
