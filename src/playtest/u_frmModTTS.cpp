/*
 * Lets the user fill in a save file, an image name, a number range and an object kind, then hands
 * them to BuildTTSObjectFile and reports how many objects were added. The constructor builds the
 * widgets and loads the stored settings into them; the destructor writes them back. In between,
 * the widgets themselves hold the state: Generate reads them afresh on each click and stops at the
 * first field that fails its check, before the builder is called.
 */
#include "playtest/u_frmModTTS.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "export/u_TtsSave.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Float.h"
#include "foundation/u_Random.h"
#include "foundation/IUiHost.h"

// An empty settingsFile selects mod_TTS.ini in the application data folder; passing a path keeps
// the dialog away from the user's own settings.
TfrmModTTS::TfrmModTTS(QWidget* parent, const QString& settingsFile)
    : QDialog(parent),
      settingsFile_(settingsFile.isEmpty() ? AppDataFolder() + QStringLiteral("mod_TTS.ini") : settingsFile) {
  setWindowTitle(QStringLiteral("TableTop Simulator - duplicate object"));
  edtTTSfile_ = new QLineEdit;
  auto* btnBrowse = new QPushButton(QStringLiteral("Browse..."));
  // Without this, Enter could press Browse when it has the focus; Generate is the default button
  // instead.
  btnBrowse->setAutoDefault(false);
  connect(btnBrowse, &QPushButton::clicked, this, &TfrmModTTS::Browse);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(edtTTSfile_, 1);
  fileRow->addWidget(btnBrowse);
  edtImagefile_ = new QLineEdit;
  edtCurrN_ = new QLineEdit;
  edtMaxN_ = new QLineEdit;
  chkRandom_ = new QCheckBox(QStringLiteral("Random position"));
  auto* object = new QGroupBox(QStringLiteral("Object"));
  auto* objectLayout = new QHBoxLayout(object);
  rgoObject_ = new QButtonGroup(this);
  const char* const kinds[] = {"Tile/Token", "Card"};
  for (int i = 0; i < 2; ++i) {
    auto* r = new QRadioButton(QString::fromLatin1(kinds[i]));
    // The button id is the value stored as Object in the settings, and Generate takes id 1 as
    // Card, so the order of kinds must not change.
    rgoObject_->addButton(r, i);
    objectLayout->addWidget(r);
  }

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("TTS file"), fileRow);
  form->addRow(QStringLiteral("Filename"), edtImagefile_);
  form->addRow(QString::fromUtf8("Current n\u00B0"), edtCurrN_);
  form->addRow(QString::fromUtf8("Max n\u00B0"), edtMaxN_);
  form->addRow(chkRandom_);
  form->addRow(object);

  auto* btnGenerate = new QPushButton(QStringLiteral("Generate"));
  btnGenerate->setDefault(true);
  connect(btnGenerate, &QPushButton::clicked, this, &TfrmModTTS::Generate);
  auto* btnClose = new QPushButton(QStringLiteral("Close"));
  btnClose->setAutoDefault(false);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnGenerate);
  buttons->addWidget(btnClose);
  auto* main = new QVBoxLayout(this);
  main->addLayout(form);
  main->addLayout(buttons);

  const TTtsSettings s = ReadTtsSettings(settingsFile_);
  edtTTSfile_->setText(s.SaveFile);
  edtImagefile_->setText(s.ImageFile);
  edtCurrN_->setText(s.Current);
  edtMaxN_->setText(s.Maximum);
  chkRandom_->setChecked(s.RandomPosition);
  rgoObject_->button(s.Object)->setChecked(true);
  // The width is at least 520 pixels; the 0 leaves the height to the layout's hint.
  setFixedSize(sizeHint().expandedTo(QSize(520, 0)));
}

// Fields are saved however the dialog was closed, even if Generate never ran or refused them. The
// widgets can still be read here because the base class deletes its children after this body.
TfrmModTTS::~TfrmModTTS() {
  TTtsSettings s;
  s.SaveFile = edtTTSfile_->text();
  s.ImageFile = edtImagefile_->text();
  s.Current = edtCurrN_->text();
  s.Maximum = edtMaxN_->text();
  s.RandomPosition = chkRandom_->isChecked();
  // checkedId gives -1 when no button is checked, which is stored as 0, Tile/Token.
  s.Object = std::max(0, rgoObject_->checkedId());
  WriteTtsSettings(settingsFile_, s);
}

void TfrmModTTS::Browse() {
  const QString file = QFileDialog::getOpenFileName(this, QString(), edtTTSfile_->text(),
                                                    QStringLiteral("TableTop Simulator file (*.json)"));
  // A cancelled file dialog returns an empty string, and the path already entered then stays.
  if (!file.isEmpty()) edtTTSfile_->setText(file);
}

void TfrmModTTS::Generate() {
  // isFile is also false for an empty path and for a folder.
  if (!QFileInfo(edtTTSfile_->text()).isFile()) {
    UiHost().ShowMessage(QStringLiteral("TTS file not found"));
    return;
  }
  if (edtImagefile_->text().isEmpty()) {
    UiHost().ShowMessage(QStringLiteral("You must specify an image filename"));
    return;
  }
  TTtsRequest request;
  if (!TryStrToInt(edtCurrN_->text(), request.Current)) {
    UiHost().ShowMessage(QStringLiteral("Current number not valid"));
    return;
  }
  if (!TryStrToInt(edtMaxN_->text(), request.Maximum)) {
    UiHost().ShowMessage(QStringLiteral("Max number not valid"));
    return;
  }
  request.SaveFile = edtTTSfile_->text();
  request.ImageNames = edtImagefile_->text();
  request.RandomPosition = chkRandom_->isChecked();
  request.Kind = rgoObject_->checkedId() == 1 ? TTtsObjectKind::Card : TTtsObjectKind::TileToken;
  // The random source is passed in as a function, so the builder draws from the program's shared
  // generator.
  const TTtsResult result = BuildTTSObjectFile(request, [] { return ProgramRandom().RandomFloat(); });
  if (!result.Error.isEmpty()) {
    UiHost().ShowMessage(result.Error, TUiMessageKind::Error);
    return;
  }
  // Current 5 with Maximum 5 and nothing added blames the numbers; Current 5 with Maximum 8 blames
  // the image, and for "a|b" the message names just "a".
  QString message = QStringLiteral("Operation complete, objects added: ") + QString::number(result.Added);
  // None added: say why.
  if (result.Added == 0)
    message += request.Maximum <= request.Current
                   ? QStringLiteral(" (the max number is not past the current number)")
                   : QStringLiteral(" (the save file holds no image named <") +
                         request.ImageNames.section(QLatin1Char('|'), 0, 0) + QStringLiteral(">)");
  UiHost().ShowMessage(message);
}
