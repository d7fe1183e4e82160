/*
 * Collects the settings for a new deck on three tabs and turns them into a starter script, or
 * takes a ready template instead. `Choices` and `SetChoices` carry the form's state to and from a
 * `TWizNewChoices`, which the checking, composing and preview code works on. `GenerateScript`
 * drives the end: it stores the settings, fills `result_` from a template or from the checked
 * choices, and has the engine validate it before the dialog may close. Image and text lines are
 * made in a nested `TfrmWizKey` and kept as plain list items. The controls must exist before
 * templates or settings are loaded, since both write straight into them.
 */
#include "visual/u_frmWizNew.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/IUiHost.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_DataFiles.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"
#include "ui/u_frmColor.h"
#include "visual/u_frmWizKey.h"

namespace {

const QString kWizNewSection = QStringLiteral("wizard");

// The template boxes in the order the window shows them, and the order in
// which a choice in one of them wins when several are made.
const char* const kShownServices[] = {"The Game Crafter", "Printer's Studio", "Artscow", "Print & Play"};
const char* const kServicePrecedence[] = {"Artscow", "Print & Play", "Printer's Studio", "The Game Crafter"};

QLineEdit* Edit(const QString& name, const QString& text = QString()) {
  auto* e = new QLineEdit(text);
  e->setObjectName(name);
  return e;
}

QPushButton* Button(const QString& name, const QString& text) {
  auto* b = new QPushButton(text);
  b->setObjectName(name);
  // Push buttons in a dialog are auto-default unless told otherwise, and would take over Enter
  // while focused. With this off, Enter stays with the button set as default, which is "Confirm".
  b->setAutoDefault(false);
  return b;
}

int Checked(const QButtonGroup* group) {
  // `checkedId` gives -1 when nothing is checked; that is read as the first item, so callers can
  // use the result as an index.
  return std::max(0, group->checkedId());
}

void Check(QButtonGroup* group, int id) {
  // An id without a button is ignored and the present choice stays, which lets callers pass values
  // from outside the form.
  if (QAbstractButton* b = group->button(id)) b->setChecked(true);
}

// The keyword of a script line, upper-cased: the text before its first "=".
QString WizNewKeywordOf(const QString& line) {
  // For " image = 1, a.png" this gives "IMAGE"; a line without "=" is taken whole.
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  return UpperCase((eq < 0 ? line : line.left(eq)).trimmed());
}

QString ParamsOf(const QString& line) {
  // The first "=" alone splits the line, so one inside the parameters survives: "TEXT=1,a=b" gives
  // "1,a=b". Blanks after the sign are kept too.
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  return eq < 0 ? QString() : line.mid(eq + 1);
}

}  // namespace

TfrmWizNew::TfrmWizNew(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmWizNew"));
  setWindowTitle(QStringLiteral("New deck wizard"));
  // The dialogs this window opens go through replaceable functions. The methods using them test
  // for an empty one first: the pickers then act as if cancelled, and `RunDirectiveWizard` falls
  // back to `exec`.
  RunModal = [](QDialog& d) { return d.exec(); };
  // The `::` is needed because the member of the same name hides the free function here.
  PickColor = [this](const QString& color) { return ::PickColor(color, nullptr, this); };
  ChooseFolder = [this](const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(this, title, start);
  };
  OpenLinkFile = [this] {
    return QFileDialog::getOpenFileName(
        this, QStringLiteral("Link data file"), QString(),
        QStringLiteral("Data files (*.csv *.txt *.xls *.xlsx *.xlsm *.ods);;All files (*)"));
  };
  // The order counts: `LoadTemplates` and `LoadSaveSettings` write into controls that
  // `CreateControls` makes, and `UpdateEnabled` reads them.
  CreateControls();
  LoadTemplates(ShippedDataFile(kTemplatesFileName));
  LoadSaveSettings(true);
  UpdateEnabled();
}

TfrmWizNew::~TfrmWizNew() = default;

// Builds a titled box of radio buttons and returns it for the layout, while the button group comes
// back through `group`. Each button's id is its position in `items`, and these ids are what
// `Choices` reports and the settings store, so reordering the items of a group changes the meaning
// of stored values.
QGroupBox* TfrmWizNew::RadioGroup(const QString& objectName, const QString& title, const QStringList& items,
                                  QButtonGroup*& group) {
  auto* box = new QGroupBox(title);
  box->setObjectName(objectName);
  auto* layout = new QVBoxLayout(box);
  // The box is the group's parent, so the group lives as long as the buttons it manages.
  group = new QButtonGroup(box);
  group->setObjectName(objectName);
  for (int i = 0; i < items.size(); ++i) {
    auto* r = new QRadioButton(items[i]);
    group->addButton(r, i);
    layout->addWidget(r);
  }
  // The first item is the start value; callers wanting another one check it afterwards.
  // `idClicked` answers to user clicks and not to `Check`, so `UpdateEnabled` does not run here
  // while later controls are still missing.
  Check(group, 0);
  connect(group, &QButtonGroup::idClicked, this, [this] { UpdateEnabled(); });
  return box;
}

// Makes the widgets of the tabs and the buttons beside them. Most are created without a parent and
// get one when their layout is attached to a page or to the dialog. Object names follow the member
// names where there is a member, and the start values match the defaults in `LoadSaveSettings`.
void TfrmWizNew::CreateControls() {
  pages_ = new QTabWidget;
  pages_->setObjectName(QStringLiteral("pcWizard"));

  // ---- Page setup ----
  auto* setup = new QWidget;
  auto* grid = new QGridLayout(setup);
  auto* gbCardsize = new QGroupBox(QStringLiteral("Card size"));
  gbCardsize->setObjectName(QStringLiteral("gbCardsize"));
  auto* cardForm = new QFormLayout(gbCardsize);
  edCardW_ = Edit(QStringLiteral("edCardW"), QStringLiteral("6"));
  edCardH_ = Edit(QStringLiteral("edCardH"), QStringLiteral("9"));
  cardForm->addRow(QStringLiteral("Width:"), edCardW_);
  cardForm->addRow(QStringLiteral("Height:"), edCardH_);

  auto* borderBox = RadioGroup(
      QStringLiteral("rgBorder"), QStringLiteral("Border"),
      {QStringLiteral("Rectangle"), QStringLiteral("Rounded"), QStringLiteral("Mark"), QStringLiteral("None")},
      rgBorder_);
  gbBorderCol_ = new QGroupBox(QStringLiteral("Border color && Thickness"));
  gbBorderCol_->setObjectName(QStringLiteral("gbBorderCol"));
  auto* borderForm = new QFormLayout(gbBorderCol_);
  edBorderCol_ = Edit(QStringLiteral("edBorderCol"));
  auto* btnBorderCol = Button(QStringLiteral("btnBorderCol"), QStringLiteral("Choose"));
  connect(btnBorderCol, &QPushButton::clicked, this, &TfrmWizNew::ChooseBorderColor);
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(edBorderCol_, 1);
  colorRow->addWidget(btnBorderCol);
  borderForm->addRow(colorRow);
  edBorderThi_ = Edit(QStringLiteral("edBorderThi"));
  borderForm->addRow(QStringLiteral("Thickness (cm):"), edBorderThi_);

  auto* pageBox = RadioGroup(
      QStringLiteral("rgPageSize"), QStringLiteral("Page size"),
      {QStringLiteral("A3"), QStringLiteral("A4"), QStringLiteral("Letter"), QStringLiteral("Custom")}, rgPageSize_);
  // Overrides the first item set by `RadioGroup`: id 1 is A4.
  Check(rgPageSize_, 1);
  gbCustSize_ = new QGroupBox(QStringLiteral("Custom size"));
  gbCustSize_->setObjectName(QStringLiteral("gbCustSize"));
  auto* custForm = new QFormLayout(gbCustSize_);
  edWidth_ = Edit(QStringLiteral("edWidth"));
  edHeight_ = Edit(QStringLiteral("edHeight"));
  custForm->addRow(QStringLiteral("Width:"), edWidth_);
  custForm->addRow(QStringLiteral("Height:"), edHeight_);
  auto* orientBox = RadioGroup(QStringLiteral("rgOrientation"), QStringLiteral("Page orientation"),
                               {QStringLiteral("Portrait"), QStringLiteral("Landscape")}, rgOrientation_);
  auto* dpiBox = RadioGroup(
      QStringLiteral("rgDPI"), QStringLiteral("Page DPI"),
      {QStringLiteral("600"), QStringLiteral("300"), QStringLiteral("150"), QStringLiteral("Custom")}, rgDPI_);
  // Id 1 is 300 DPI, the same default that `LoadSaveSettings` uses for "wiz_dpi".
  Check(rgDPI_, 1);
  gbCustDPI_ = new QGroupBox(QStringLiteral("Custom DPI"));
  gbCustDPI_->setObjectName(QStringLiteral("gbCustDPI"));
  edCustDPI_ = Edit(QStringLiteral("edCustDPI"));
  (new QVBoxLayout(gbCustDPI_))->addWidget(edCustDPI_);
  auto* gbCardNumber = new QGroupBox(QStringLiteral("Number of cards"));
  gbCardNumber->setObjectName(QStringLiteral("gbCardNumber"));
  edCardNumber_ = Edit(QStringLiteral("edCardNumber"));
  (new QVBoxLayout(gbCardNumber))->addWidget(edCardNumber_);

  gbMargins_ = new QGroupBox(QStringLiteral("Page Margins"));
  gbMargins_->setObjectName(QStringLiteral("gbMargins"));
  auto* marginForm = new QFormLayout(gbMargins_);
  edLeft_ = Edit(QStringLiteral("edLeft"), QStringLiteral("1"));
  edRight_ = Edit(QStringLiteral("edRight"), QStringLiteral("1"));
  edTop_ = Edit(QStringLiteral("edTop"), QStringLiteral("1"));
  edBottom_ = Edit(QStringLiteral("edBottom"), QStringLiteral("1"));
  marginForm->addRow(QStringLiteral("Left (cm):"), edLeft_);
  marginForm->addRow(QStringLiteral("Right (cm):"), edRight_);
  marginForm->addRow(QStringLiteral("Top (cm):"), edTop_);
  marginForm->addRow(QStringLiteral("Bottom (cm):"), edBottom_);
  cbCenterPage_ = new QCheckBox(QStringLiteral("Center page"));
  cbCenterPage_->setObjectName(QStringLiteral("cbCenterPage"));
  cbCenterPage_->setChecked(true);
  connect(cbCenterPage_, &QCheckBox::clicked, this, [this] { UpdateEnabled(); });
  auto* gbGap = new QGroupBox(QStringLiteral("Gap between cards"));
  gbGap->setObjectName(QStringLiteral("gbGap"));
  auto* gapForm = new QFormLayout(gbGap);
  edGapH_ = Edit(QStringLiteral("edGapH"), QStringLiteral("0"));
  edGapV_ = Edit(QStringLiteral("edGapV"), QStringLiteral("0"));
  gapForm->addRow(QStringLiteral("Horizontal (cm):"), edGapH_);
  gapForm->addRow(QStringLiteral("Vertical (cm):"), edGapV_);
  auto* unitBox = RadioGroup(QStringLiteral("rgUnits"), QStringLiteral("Units"),
                             {QStringLiteral("cm"), QStringLiteral("mm"), QStringLiteral("inch")}, rgUnits_);
  auto* baseBox = RadioGroup(
      QStringLiteral("rgBaseRange"), QStringLiteral("BASERANGE"),
      {QStringLiteral("ON (Nth sequence / Nth card)"), QStringLiteral("OFF (Nth sequence / Nth range)")}, rgBaseRange_);

  auto* gbLink = new QGroupBox(QStringLiteral("Link data file"));
  gbLink->setObjectName(QStringLiteral("gbLink"));
  auto* linkLayout = new QGridLayout(gbLink);
  edLinkFile_ = Edit(QStringLiteral("edLinkFile"));
  auto* btnBrowseLinkFile = Button(QStringLiteral("btnBrowseLinkFile"), QStringLiteral("Browse..."));
  connect(btnBrowseLinkFile, &QPushButton::clicked, this, &TfrmWizNew::BrowseLinkFile);
  cbAutoLink_ = new QCheckBox(QStringLiteral("Automatic layout from linked file"));
  cbAutoLink_->setObjectName(QStringLiteral("cbAutoLink"));
  cbGridLink_ = new QCheckBox(QStringLiteral("Visible grid"));
  cbGridLink_->setObjectName(QStringLiteral("cbGridLink"));
  cbFrames_ = new QCheckBox(QStringLiteral("Use frames"));
  cbFrames_->setObjectName(QStringLiteral("cbFrames"));
  for (QCheckBox* box : {cbAutoLink_, cbGridLink_, cbFrames_})
    connect(box, &QCheckBox::clicked, this, [this] { UpdateEnabled(); });
  linkLayout->addWidget(edLinkFile_, 0, 0, 1, 3);
  linkLayout->addWidget(btnBrowseLinkFile, 0, 3);
  linkLayout->addWidget(cbAutoLink_, 1, 0);
  linkLayout->addWidget(cbGridLink_, 1, 1);
  linkLayout->addWidget(cbFrames_, 1, 2);

  auto* col1 = new QVBoxLayout;
  col1->addWidget(gbCardsize);
  col1->addWidget(borderBox);
  col1->addWidget(gbBorderCol_);
  col1->addWidget(gbCardNumber);
  col1->addStretch(1);
  auto* col2 = new QVBoxLayout;
  col2->addWidget(pageBox);
  col2->addWidget(gbCustSize_);
  col2->addWidget(orientBox);
  col2->addWidget(unitBox);
  col2->addStretch(1);
  auto* col3 = new QVBoxLayout;
  col3->addWidget(dpiBox);
  col3->addWidget(gbCustDPI_);
  col3->addWidget(baseBox);
  col3->addStretch(1);
  auto* col4 = new QVBoxLayout;
  col4->addWidget(gbMargins_);
  col4->addWidget(cbCenterPage_);
  col4->addWidget(gbGap);
  col4->addStretch(1);
  grid->addLayout(col1, 0, 0);
  grid->addLayout(col2, 0, 1);
  grid->addLayout(col3, 0, 2);
  grid->addLayout(col4, 0, 3);
  grid->addWidget(gbLink, 1, 0, 1, 4);
  pages_->addTab(setup, QStringLiteral("Page setup"));

  // ---- Image and Text: directive lines ----
  auto listPage = [this](QListWidget*& list, const QString& listName, bool imagePage) {
    // Builds the Image page or the Text page. `list` is a reference to the member, so the line
    // below sets `lbImages_` or `lbText_` itself. The handlers capture `imagePage` by value,
    // because they run long after this function has returned.
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    list = new QListWidget;
    list->setObjectName(listName);
    row->addWidget(list, 1);
    auto* buttons = new QVBoxLayout;
    if (imagePage) {
      auto* add = Button(QStringLiteral("btnAddImage"), QStringLiteral("Add"));
      connect(add, &QPushButton::clicked, this, [this] { AddDirective(QStringLiteral("IMAGE")); });
      buttons->addWidget(add);
    } else {
      auto* add = Button(QStringLiteral("btnAddText"), QStringLiteral("Add text"));
      connect(add, &QPushButton::clicked, this, [this] { AddDirective(QStringLiteral("TEXT")); });
      buttons->addWidget(add);
    }
    auto* del =
        Button(imagePage ? QStringLiteral("btnDelImage") : QStringLiteral("btnDelText"), QStringLiteral("Delete"));
    connect(del, &QPushButton::clicked, this, [this, imagePage] { DeleteSelected(imagePage); });
    auto* mod =
        Button(imagePage ? QStringLiteral("btnModImage") : QStringLiteral("btnModText"), QStringLiteral("Modify"));
    connect(mod, &QPushButton::clicked, this, [this, imagePage] { ModifySelected(imagePage); });
    buttons->addWidget(del);
    buttons->addWidget(mod);
    if (!imagePage) {
      // Font lines share the list with the text lines, which is why `ModifySelected` has to read
      // the keyword from the line on this page.
      auto* font = Button(QStringLiteral("btnAddFont"), QStringLiteral("Add font"));
      connect(font, &QPushButton::clicked, this, [this] { AddDirective(QStringLiteral("FONT")); });
      buttons->addWidget(font);
    }
    buttons->addStretch(1);
    row->addLayout(buttons);
    connect(list, &QListWidget::itemDoubleClicked, this, [this, imagePage] { ModifySelected(imagePage); });
    return page;
  };
  pages_->addTab(listPage(lbImages_, QStringLiteral("lbImages"), true), QStringLiteral("Image"));
  pages_->addTab(listPage(lbText_, QStringLiteral("lbText"), false), QStringLiteral("Text"));

  // ---- Miscellaneous ----
  auto* misc = new QWidget;
  auto* miscLayout = new QVBoxLayout(misc);
  auto* imageDir = new QGroupBox(QStringLiteral("Images"));
  auto* imageDirLayout = new QGridLayout(imageDir);
  edPathImageDir_ = Edit(QStringLiteral("edPathImageDir"));
  auto* btnBrowseImg = Button(QStringLiteral("btnBrowseImageDir"), QStringLiteral("Browse..."));
  connect(btnBrowseImg, &QPushButton::clicked, this, &TfrmWizNew::BrowseImageFolder);
  imageDirLayout->addWidget(new QLabel(QStringLiteral("From images:")), 0, 0);
  imageDirLayout->addWidget(edPathImageDir_, 0, 1);
  imageDirLayout->addWidget(btnBrowseImg, 0, 2);
  auto* nameBox = RadioGroup(QStringLiteral("rgImageName"), QString(),
                             {QStringLiteral("Use DIRFILES"), QStringLiteral("Use filenames")}, rgImageName_);
  nameBox->setFlat(true);
  imageDirLayout->addWidget(nameBox, 1, 1);
  miscLayout->addWidget(imageDir);

  auto* labels = new QGroupBox(QStringLiteral("Labels"));
  auto* labelLayout = new QGridLayout(labels);
  cbLabColor_ = new QCheckBox(QStringLiteral("Include labels for HTML colors"));
  cbLabColor_->setObjectName(QStringLiteral("cbLabColor"));
  cbLabGrid_ = new QCheckBox(QStringLiteral("Include labels for a grid"));
  cbLabGrid_->setObjectName(QStringLiteral("cbLabGrid"));
  edGridRow_ = Edit(QStringLiteral("edGridRow"), QStringLiteral("2"));
  edGridCol_ = Edit(QStringLiteral("edGridCol"), QStringLiteral("2"));
  cbGridVis_ = new QCheckBox(QStringLiteral("Visible grid"));
  cbGridVis_->setObjectName(QStringLiteral("cbGridVis"));
  for (QCheckBox* box : {cbLabGrid_, cbGridVis_}) connect(box, &QCheckBox::clicked, this, [this] { UpdateEnabled(); });
  labelLayout->addWidget(cbLabColor_, 0, 0, 1, 4);
  labelLayout->addWidget(cbLabGrid_, 1, 0, 1, 4);
  labelLayout->addWidget(new QLabel(QStringLiteral("Rows")), 2, 0);
  labelLayout->addWidget(edGridRow_, 2, 1);
  labelLayout->addWidget(new QLabel(QStringLiteral("Columns")), 2, 2);
  labelLayout->addWidget(edGridCol_, 2, 3);
  labelLayout->addWidget(cbGridVis_, 3, 0, 1, 4);
  miscLayout->addWidget(labels);

  auto* templates = new QGroupBox(QStringLiteral("Templates"));
  auto* templateLayout = new QGridLayout(templates);
  // Both arrays run parallel to `kShownServices`: position i must mean the same service in each of
  // them, since the title, the object name and the member are taken by one index.
  QComboBox** boxes[] = {&cbTGC_, &cbPrintersStudio_, &cbArtscow_, &cbPrintAndPlay_};
  const char* const boxNames[] = {"cbTGC", "cbPrintersStudio", "cbArtscow", "cbPrintAndPlay"};
  for (int i = 0; i < 4; ++i) {
    // "&&" shows one "&" in a title.
    auto* group = new QGroupBox(QString::fromUtf8(kShownServices[i]).replace(u'&', QStringLiteral("&&")));
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(boxNames[i]));
    box->addItem(QStringLiteral("None"));
    (new QVBoxLayout(group))->addWidget(box);
    // Two boxes to a row: i = 2 lands in row 1, column 0.
    templateLayout->addWidget(group, i / 2, i % 2);
    *boxes[i] = box;
  }
  labTemplates_ = new QLabel;
  labTemplates_->setObjectName(QStringLiteral("labTemplates"));
  labTemplates_->setWordWrap(true);
  labTemplates_->hide();
  templateLayout->addWidget(labTemplates_, 2, 0, 1, 2);
  miscLayout->addWidget(templates);
  miscLayout->addStretch(1);
  pages_->addTab(misc, QStringLiteral("Miscellaneous"));

  // ---- Buttons ----
  auto* confirm = Button(QStringLiteral("btnConfirm"), QStringLiteral("Confirm"));
  confirm->setDefault(true);
  auto* cancel = Button(QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
  auto* confirmVisual = Button(QStringLiteral("btnConfirmVisual"), QStringLiteral("Confirm + Visual"));
  connect(confirm, &QPushButton::clicked, this, [this] { GenerateScript(false); });
  connect(confirmVisual, &QPushButton::clicked, this, [this] { GenerateScript(true); });
  connect(cancel, &QPushButton::clicked, this, [this] {
    // Both flags are reset because an earlier `GenerateScript` that was refused may have left
    // `visual_` set.
    confirmed_ = false;
    visual_ = false;
    reject();
  });
  auto* right = new QVBoxLayout;
  right->addWidget(confirm);
  right->addWidget(cancel);
  right->addStretch(1);
  right->addWidget(confirmVisual);

  auto* main = new QHBoxLayout(this);
  main->addWidget(pages_, 1);
  main->addLayout(right);
  // The dialog takes the size its layout asks for and cannot be resized by the user.
  main->setSizeConstraint(QLayout::SetFixedSize);
}

// Greys out the groups that the present choices make pointless. It changes the look alone:
// `Choices` still reads the texts of disabled fields. Since `clicked` and `idClicked` are not sent
// when code sets a control, whoever does that has to call this afterwards.
void TfrmWizNew::UpdateEnabled() {
  // Id 3 is "None" here; for page size and DPI below, id 3 is "Custom".
  const bool border = Checked(rgBorder_) != 3;
  gbBorderCol_->setEnabled(border);
  gbCustSize_->setEnabled(Checked(rgPageSize_) == 3);
  gbCustDPI_->setEnabled(Checked(rgDPI_) == 3);
  gbMargins_->setEnabled(!cbCenterPage_->isChecked());
  const bool grid = cbLabGrid_->isChecked();
  edGridRow_->setEnabled(grid);
  edGridCol_->setEnabled(grid);
  cbGridVis_->setEnabled(grid);
}

// Reads the templates into `services_` and rebuilds the four boxes from it. The boxes are filled
// even after a failure, so each has at least "None", and the reason for the failure shows in the
// label under them. The result tells whether the file could be read.
bool TfrmWizNew::LoadTemplates(const QString& file) {
  QString error;
  // An empty path stops before the reader is called, so the message for a missing file is supplied
  // separately below.
  const bool ok = !file.isEmpty() && LoadWizardTemplates(file, services_, &error);
  if (file.isEmpty())
    error = QStringLiteral("The templates file <") + kTemplatesFileName + QStringLiteral("> is missing.");
  for (int i = 0; i < 4; ++i) {
    QComboBox* box = TemplateBox(QString::fromUtf8(kShownServices[i]));
    box->clear();
    // "None" has to stay at index 0: `GenerateScript` takes an index above 0 as a choice and
    // subtracts one to find the template.
    box->addItem(QStringLiteral("None"));
    if (const TWizService* s = FindWizardService(services_, QString::fromUtf8(kShownServices[i])))
      for (const TWizTemplate& t : s->Templates) box->addItem(t.Name);
  }
  labTemplates_->setText(ok ? QString() : error);
  labTemplates_->setVisible(!ok);
  return ok;
}

// Maps a service name to its box without regard to case. The names must match those in
// `kShownServices` and `kServicePrecedence`; an unknown one gives null, and `LoadTemplates` uses
// the result without a test.
QComboBox* TfrmWizNew::TemplateBox(const QString& service) const {
  if (SameText(service, QStringLiteral("The Game Crafter"))) return cbTGC_;
  if (SameText(service, QStringLiteral("Printer's Studio"))) return cbPrintersStudio_;
  if (SameText(service, QStringLiteral("Artscow"))) return cbArtscow_;
  if (SameText(service, QStringLiteral("Print & Play"))) return cbPrintAndPlay_;
  return nullptr;
}

// Takes a snapshot of the form as a value, so callers may alter their copy without touching the
// controls. Number fields are passed on as typed text; checking them is left to `ValidateInput`.
TWizNewChoices TfrmWizNew::Choices() const {
  TWizNewChoices c;
  c.CardWidth = edCardW_->text();
  c.CardHeight = edCardH_->text();
  c.Border = Checked(rgBorder_);
  c.BorderColor = edBorderCol_->text();
  c.BorderThickness = edBorderThi_->text();
  c.PageSize = Checked(rgPageSize_);
  c.PageWidth = edWidth_->text();
  c.PageHeight = edHeight_->text();
  c.Orientation = Checked(rgOrientation_);
  c.Dpi = Checked(rgDPI_);
  c.CustomDpi = edCustDPI_->text();
  c.CardNumber = edCardNumber_->text();
  c.MarginLeft = edLeft_->text();
  c.MarginRight = edRight_->text();
  c.MarginTop = edTop_->text();
  c.MarginBottom = edBottom_->text();
  c.CenterPage = cbCenterPage_->isChecked();
  c.GapH = edGapH_->text();
  c.GapV = edGapV_->text();
  c.Units = Checked(rgUnits_);
  c.BaseRange = Checked(rgBaseRange_);
  c.LinkFile = edLinkFile_->text();
  c.AutoLink = cbAutoLink_->isChecked();
  c.LinkGrid = cbGridLink_->isChecked();
  c.LinkFrames = cbFrames_->isChecked();
  // The lines are taken in list order, from top to bottom.
  for (int i = 0; i < lbImages_->count(); ++i) c.ImageLines << lbImages_->item(i)->text();
  for (int i = 0; i < lbText_->count(); ++i) c.TextLines << lbText_->item(i)->text();
  c.ImageFolder = edPathImageDir_->text();
  c.ImageName = Checked(rgImageName_);
  c.ColorLabels = cbLabColor_->isChecked();
  c.GridLabels = cbLabGrid_->isChecked();
  c.GridRows = edGridRow_->text();
  c.GridColumns = edGridCol_->text();
  c.GridVisible = cbGridVis_->isChecked();
  return c;
}

// The counterpart of `Choices`: a field added to one has to be added to the other, or
// `ValidateInput`, which reads the form and writes it back, would reset it. A radio value without
// a button leaves that group as it was.
void TfrmWizNew::SetChoices(const TWizNewChoices& c) {
  edCardW_->setText(c.CardWidth);
  edCardH_->setText(c.CardHeight);
  Check(rgBorder_, c.Border);
  edBorderCol_->setText(c.BorderColor);
  edBorderThi_->setText(c.BorderThickness);
  Check(rgPageSize_, c.PageSize);
  edWidth_->setText(c.PageWidth);
  edHeight_->setText(c.PageHeight);
  Check(rgOrientation_, c.Orientation);
  Check(rgDPI_, c.Dpi);
  edCustDPI_->setText(c.CustomDpi);
  edCardNumber_->setText(c.CardNumber);
  edLeft_->setText(c.MarginLeft);
  edRight_->setText(c.MarginRight);
  edTop_->setText(c.MarginTop);
  edBottom_->setText(c.MarginBottom);
  cbCenterPage_->setChecked(c.CenterPage);
  edGapH_->setText(c.GapH);
  edGapV_->setText(c.GapV);
  Check(rgUnits_, c.Units);
  Check(rgBaseRange_, c.BaseRange);
  edLinkFile_->setText(c.LinkFile);
  cbAutoLink_->setChecked(c.AutoLink);
  cbGridLink_->setChecked(c.LinkGrid);
  cbFrames_->setChecked(c.LinkFrames);
  // `addItems` appends, so the list is emptied first; otherwise each round trip through
  // `ValidateInput` would double the lines. The selected row is lost in this.
  lbImages_->clear();
  lbImages_->addItems(c.ImageLines);
  lbText_->clear();
  lbText_->addItems(c.TextLines);
  edPathImageDir_->setText(c.ImageFolder);
  Check(rgImageName_, c.ImageName);
  cbLabColor_->setChecked(c.ColorLabels);
  cbLabGrid_->setChecked(c.GridLabels);
  edGridRow_->setText(c.GridRows);
  edGridCol_->setText(c.GridColumns);
  cbGridVis_->setChecked(c.GridVisible);
  // Setting the controls from code sends no click signals, so the enabled states are brought up to
  // date by hand.
  UpdateEnabled();
}

// Loads the form from the "wizard" section of the settings or saves it there, depending on `load`.
// One pair of tables serves both directions, which keeps keys, controls and defaults together. The
// link file, the directive lists, the label options and the template choice are not part of it and
// start afresh with each window.
void TfrmWizNew::LoadSaveSettings(bool load) {
  struct TextKey {
    const char* key;
    QLineEdit* edit;
    const char* def;
  };
  const TextKey texts[] = {
      {"wiz_bor_col", edBorderCol_, ""}, {"wiz_bor_whi", edBorderThi_, ""},   {"wiz_card_w", edCardW_, "6"},
      {"wiz_card_h", edCardH_, "9"},     {"wiz_width", edWidth_, ""},         {"wiz_height", edHeight_, ""},
      {"wiz_cust_dpi", edCustDPI_, ""},  {"wiz_gap_h", edGapH_, "0"},         {"wiz_gap_v", edGapV_, "0"},
      {"wiz_left", edLeft_, "1"},        {"wiz_right", edRight_, "1"},        {"wiz_top", edTop_, "1"},
      {"wiz_bottom", edBottom_, "1"},    {"wiz_card_num", edCardNumber_, ""},
  };
  struct ChoiceKey {
    const char* key;
    QButtonGroup* group;
    int def;
  };
  const ChoiceKey choices[] = {
      {"wiz_border", rgBorder_, 0}, {"wiz_page_size", rgPageSize_, 1},
      {"wiz_units", rgUnits_, 0},   {"wiz_orientation", rgOrientation_, 0},
      {"wiz_dpi", rgDPI_, 1},       {"wiz_baserange", rgBaseRange_, 0},
  };
  if (load) {
    for (const TextKey& t : texts)
      t.edit->setText(ReadSettingString(kWizNewSection, QLatin1String(t.key), QLatin1String(t.def)));
    for (const ChoiceKey& c : choices) {
      // A stored number without a button falls back to the default: with "wiz_dpi" at 7,
      // `button(7)` is null and id 1, 300 DPI, is checked.
      const int v = ReadSetting(kWizNewSection, QLatin1String(c.key), c.def);
      Check(c.group, c.group->button(v) ? v : c.def);
    }
    cbCenterPage_->setChecked(ReadSettingBool(kWizNewSection, QStringLiteral("wiz_center_page"), true));
    UpdateEnabled();
    return;
  }
  // The values are gathered first and handed over in one call, in table order.
  TIniValues values;
  for (const TextKey& t : texts) values.append({QLatin1String(t.key), t.edit->text()});
  for (const ChoiceKey& c : choices) values.append({QLatin1String(c.key), IniIntText(Checked(c.group))});
  values.append({QStringLiteral("wiz_center_page"), IniBoolText(cbCenterPage_->isChecked())});
  WriteSettings(kWizNewSection, values);
}

// Checks the form's input, puts the cleaned values back on screen and shows each message in turn.
// One message is enough to return false, which keeps the window open in `GenerateScript`.
bool TfrmWizNew::ValidateInput() {
  TWizNewChoices c = Choices();
  const QStringList messages = ValidateWizardInput(c);
  // The cleaned number texts go back into their fields.
  SetChoices(c);
  for (const QString& m : messages) UiHost().ShowMessage(m, TUiMessageKind::Warning);
  return messages.isEmpty();
}

// Fills `result_` with the lines of one template; `index` counts from 0 within the service,
// without the "None" entry of its box.
void TfrmWizNew::LoadServiceTemplate(const QString& service, int index) {
  // Emptied before the checks, so an unknown service or an index out of range leaves no script
  // from an earlier attempt behind.
  result_.clear();
  const TWizService* s = FindWizardService(services_, service);
  if (!s || index < 0 || index >= s->Templates.size()) return;
  // The comment marker in the template lines is replaced using the comment prefix currently in
  // force, so the script fits the user's own setting.
  result_ = ExpandCommentMarker(s->Templates[index].Lines, DMBase().CommentPrefix());
}

// Ends the wizard for both confirm buttons; `visual` tells which one was pressed. A refusal at
// either check returns with the dialog still open, and `confirmed_` is set just before `accept`,
// when a valid script is in `result_`.
void TfrmWizNew::GenerateScript(bool visual) {
  // Saved before the checks, so the settings are remembered as typed even when the script is
  // refused afterwards.
  LoadSaveSettings(false);
  visual_ = visual;
  bool fromTemplate = false;
  // The first box with a choice wins and the rest are ignored: with templates picked under both
  // "The Game Crafter" and "Artscow", the Artscow one is used.
  for (const char* name : kServicePrecedence) {
    const QString service = QString::fromUtf8(name);
    QComboBox* box = TemplateBox(service);
    if (box && box->currentIndex() > 0) {
      // Index 0 is "None", so the third item of the box, index 2, is `Templates[1]`.
      LoadServiceTemplate(service, box->currentIndex() - 1);
      fromTemplate = true;
      break;
    }
  }
  if (!fromTemplate) {
    // Checked on this path alone, because a template does not use the form's values. `Choices` is
    // read again below to pick up the texts that `ValidateInput` cleaned.
    if (!ValidateInput()) return;
    result_ = ComposeStarterScript(Choices());
  }
  if (!ValidateResult()) return;
  confirmed_ = true;
  accept();
}

// Runs the engine's validation over `result_` on a throwaway deck with a log of its own, so
// neither the current deck nor its messages are touched. It returns true when the engine marks the
// deck as validated; otherwise it shows the reasons from the log.
bool TfrmWizNew::ValidateResult() {
  TLog log;
  TLogLinesList lines;
  log.SetLines(&lines);
  TEngine engine(&log);
  // Its questions are the window's, as the main window's validation asks them.
  TUiHostBuildEvents events(UiHost());
  engine.SetBuildEvents(&events);
  engine.SetShowProgress(false);
  std::unique_ptr<TDeck> deck = TDeck::CreateNew();
  // Relative names resolve where the new deck will find them: beside the
  // current script, else beside the linked file.
  QString folder = deck_ ? deck_->WorkFolder : QString();
  const QString link = edLinkFile_->text();
  // With "/data/cards.csv" as the link file and no current folder, names resolve in "/data". With
  // neither, the folder stays empty.
  if (folder.isEmpty() && !link.isEmpty()) folder = QFileInfo(link).absolutePath();
  deck->SetWorkFolder(folder);
  // The events and the work folder have to be in place before this call, since questions and
  // relative names come up during validation.
  engine.ValidateDeck(*deck, result_.join(QLatin1Char('\n')));
  if (deck->Validated) return true;
  // A script the engine refuses is no start for a new deck: the window stays
  // open on the choices that made it, with the reasons.
  QStringList reasons;
  for (const QString& line : lines.Lines())
    if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1String("---")) && reasons.size() < 12) reasons << line;
  UiHost().ShowMessage(QStringLiteral("The new script is not valid:\n") + reasons.join(QLatin1Char('\n')),
                       TUiMessageKind::Warning);
  return false;
}

// Opens the directive wizard for one keyword, starting from `params`, and gives back the composed
// parameters and whether the keyword is to be upper-cased. `result` and `upper` are written even
// after a cancel, so callers must go by the return value; it is true when the dialog was accepted
// and the text is not empty.
bool TfrmWizNew::RunDirectiveWizard(int keywordRow, const QString& params, QString& result, bool& upper) {
  TfrmWizKey wizard(this);
  wizard.SetKeywordIndex(keywordRow);
  wizard.SetDeck(deck_);
  wizard.SetParameterText(params);
  // The preview draws the line on the card the wizard has set up so far.
  TWizNewChoices c = Choices();
  // These changes are made to the local copy, so the form keeps its values. The preview script is
  // thus composed without the link file, the colour labels and the image folder.
  c.LinkFile.clear();
  c.ColorLabels = false;
  c.ImageFolder.clear();
  QString folder = deck_ ? deck_->WorkFolder : QString();
  // The link file was cleared in the copy, so its folder is taken from the field itself; relative
  // names then resolve as they do in `ValidateResult`.
  if (folder.isEmpty() && !edLinkFile_->text().isEmpty()) folder = QFileInfo(edLinkFile_->text()).absolutePath();
  wizard.SetPreviewScript(ComposeStarterScript(c), folder, -1);
  wizard.SetOpenPicker(false);
  // Has to follow the setters above, because the rows are built from what they stored.
  wizard.BuildParameterPanels();
  const int code = RunModal ? RunModal(wizard) : wizard.exec();
  // Read after the dialog has ended but while `wizard` still exists; it is destroyed on return.
  result = wizard.ComposedText();
  upper = wizard.UppercaseKeyword();
  return code == QDialog::Accepted && !result.isEmpty();
}

// Adds a line made in the directive wizard to the end of its list. An unknown keyword, a cancel or
// an empty result leaves the list as it was.
void TfrmWizNew::AddDirective(const QString& keyword) {
  const int row = IndexOfKeywordName(keyword);
  // Row 0 is turned away together with negative results, so a usable keyword row starts at 1.
  if (row < 1) return;
  QString params;
  bool upper = true;
  if (!RunDirectiveWizard(row, QString(), params, upper)) return;
  // "IMAGE" goes to the image page; "TEXT" and "FONT" share the text page.
  QListWidget* list = keyword == QLatin1String("IMAGE") ? lbImages_ : lbText_;
  list->addItem(QLatin1String(KeywordRow(row).Name) + QLatin1Char('=') + params);
}

// Opens the selected line in the directive wizard and replaces its text in place, so its position
// in the script is kept. It serves both the "Modify" button and a double click, and does nothing
// without a selection.
void TfrmWizNew::ModifySelected(bool imagePage) {
  QListWidget* list = imagePage ? lbImages_ : lbText_;
  QListWidgetItem* item = list->currentItem();
  if (!item) return;
  const QString line = item->text();
  // The image page is tied to one keyword, while a line on the text page may be TEXT or FONT and
  // has to be asked.
  const QString keyword = imagePage ? QStringLiteral("IMAGE") : WizNewKeywordOf(line);
  const int row = IndexOfKeywordName(keyword);
  if (row < 1) return;
  QString params;
  bool upper = true;
  if (!RunDirectiveWizard(row, ParamsOf(line), params, upper)) return;
  const QString name = QLatin1String(KeywordRow(row).Name);
  // The line is put together from the table's keyword name and the new parameters, so blanks
  // around the old keyword are gone. For a FONT line with `upper` false it begins with "font=".
  item->setText((upper ? name : LowerCase(name)) + QLatin1Char('=') + params);
}

void TfrmWizNew::DeleteSelected(bool imagePage) {
  QListWidget* list = imagePage ? lbImages_ : lbText_;
  const int row = list->currentRow();
  if (row < 0) return;
  // `takeItem` removes the item from the list and passes ownership to the caller, so it has to be
  // deleted here.
  delete list->takeItem(row);
  if (list->count() == 0) {
    list->setCurrentRow(-1);
  } else {
    // The selection moves to the line above: deleting row 2 selects row 1. After deleting the top
    // line, the new top line is selected, so "Delete" can be pressed repeatedly.
    list->setCurrentRow(row > 0 ? row - 1 : 0);
  }
}

void TfrmWizNew::ChooseBorderColor() {
  const QString color = PickColor ? PickColor(edBorderCol_->text()) : QString();
  // An empty answer means that no colour was chosen, and the field keeps its text.
  if (!color.isEmpty()) edBorderCol_->setText(color);
}

void TfrmWizNew::BrowseImageFolder() {
  const QString folder =
      ChooseFolder ? ChooseFolder(QStringLiteral("Select images' directory"), edPathImageDir_->text()) : QString();
  // A cancelled folder dialog gives an empty string, which must not wipe the folder already
  // entered.
  if (!folder.isEmpty()) edPathImageDir_->setText(folder);
}

void TfrmWizNew::BrowseLinkFile() {
  const QString file = OpenLinkFile ? OpenLinkFile() : QString();
  // Besides a cancel, a name that is not an existing file is ignored. This covers the picker
  // alone; a name typed into the field does not pass through here.
  if (!file.isEmpty() && QFileInfo(file).isFile()) edLinkFile_->setText(file);
}
