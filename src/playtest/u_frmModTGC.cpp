/*
 * Window for sending a deck's card images to The Game Crafter and for managing folders, games and
 * decks there. Requests go through one session object, which reports back into the log box. Login
 * fills the folder and designer lists, Read games needs a designer, Read decks needs a game, and
 * deleting or downloading needs a deck. Combos show names only; the item lists kept beside them
 * supply the ids. UploadFiles exports images to a temporary folder and passes them on with the
 * checked decks. A small input box for names comes first.
 */
#include "playtest/u_frmModTGC.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Download.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/IUiHost.h"
#include "ui/u_FormPlacement.h"
#include "ui/u_frmColor.h"

// ---------------------------------------------------------------------------
// Input box

TfrmInputBox::TfrmInputBox(const QString& caption, const QString& prompt, QWidget* parent) : QDialog(parent) {
  setWindowTitle(caption.isEmpty() ? QStringLiteral("Input") : caption);
  edit_ = new QLineEdit;
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(prompt));
  layout->addWidget(edit_);
  layout->addWidget(buttons);
  setMinimumWidth(320);
}

void TfrmInputBox::SetText(const QString& text) {
  edit_->setText(text);
}

QString TfrmInputBox::GetText() const {
  return edit_->text();
}

namespace {

// Here text is both the proposal shown in the box and the result. It changes only when the user
// confirms, so callers can go on using their old value after a false.
bool AskText(QWidget* parent, const QString& prompt, QString& text) {
  // Without a user at the screen the modal exec would wait for an answer that cannot come, so this
  // counts as a cancel.
  if (!UiHost().IsInteractive()) return false;
  TfrmInputBox box(QStringLiteral("Input"), prompt, parent);
  box.SetText(text);
  box.exec();
  if (!box.Confirmed()) return false;
  text = box.GetText();
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// The window

TfrmModTGC::TfrmModTGC(TDeck* deck, const QList<TDeckTGC>& decks, QWidget* parent, const QString& settingsFile)
    : QDialog(parent),
      deck_(deck),
      decks_(decks),
      settingsFile_(settingsFile.isEmpty() ? AppDataFolder() + QStringLiteral("mod_TGC.ini") : settingsFile) {
  setWindowTitle(QStringLiteral("The Game Crafter"));
  // Read before any widget is made, because the session needs the service address and the inputs
  // take their first values from here.
  const TTgcSettings s = ReadTgcSettings(settingsFile_);
  // The callback writes to meLog_, which is created much further down. Nothing may make the
  // session log a line before that point.
  session_ = std::make_unique<TTgcSession>(s.Service, [this](const QString& line) { Log(line); });

  auto edit = [](const QString& text = QString()) { return new QLineEdit(text); };
  auto button = [this](const char* caption, void (TfrmModTGC::*run)()) {
    auto* b = new QPushButton(QString::fromLatin1(caption));
    // Keeps Enter in a line edit from pressing a button, which here could start a login or an
    // upload.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, run);
    return b;
  };

  // Session
  auto* login = new QGroupBox(QStringLiteral("Login"));
  auto* loginForm = new QFormLayout(login);
  edtUser_ = edit(s.UserName);
  edtPassword_ = edit();
  // The password starts empty each time; it is not among the values that the destructor stores.
  edtPassword_->setEchoMode(QLineEdit::Password);
  edtApiKey_ = edit(s.ApiKey);
  auto* help = new QPushButton(QStringLiteral("?"));
  help->setMaximumWidth(28);
  help->setAutoDefault(false);
  connect(help, &QPushButton::clicked, this, [] {
    UiHost().ShowMessage(QStringLiteral(
        "To obtain an API Key, login to TGC website, select \"Your Account\", select \"API Keys\", insert "
        "\"Application Name\", \"Application URL\", and \"Reason\" (the contents are not relevant), click on "
        "\"Create\" and the website gives you Public and Private Keys, insert here the public one."));
  });
  auto* keyRow = new QHBoxLayout;
  keyRow->addWidget(edtApiKey_, 1);
  keyRow->addWidget(help);
  loginForm->addRow(QStringLiteral("Username"), edtUser_);
  loginForm->addRow(QStringLiteral("Password"), edtPassword_);
  loginForm->addRow(QStringLiteral("API key public"), keyRow);
  // findExecutable searches the PATH and gives an empty string when there is no match. Without
  // curl the Login button stays disabled, and so do the controls that wait for a login.
  const bool hasCurl = !QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty();
  loginForm->addRow(new QLabel(QStringLiteral("SSL libraries are present")));
  loginForm->addRow(new QLabel(hasCurl ? QStringLiteral("cURL executable is present")
                                       : QStringLiteral("cURL executable not present")));
  btnLogin_ = button("Login", &TfrmModTGC::Login);
  btnLogin_->setEnabled(hasCurl);
  auto* btnLogout = button("Logout", &TfrmModTGC::Logout);
  chkDebug_ = new QCheckBox(QStringLiteral("Debug"));
  auto* loginRow = new QHBoxLayout;
  loginRow->addWidget(btnLogin_);
  loginRow->addWidget(btnLogout);
  loginRow->addWidget(chkDebug_);
  loginForm->addRow(loginRow);

  // Service lists
  auto* service = new QGroupBox(QStringLiteral("Service"));
  auto* grid = new QGridLayout(service);
  cboFolder_ = new QComboBox;
  cboDesigner_ = new QComboBox;
  cboGame_ = new QComboBox;
  cboDeck_ = new QComboBox;
  auto* btnFolder = button("Create new folder", &TfrmModTGC::CreateFolder);
  auto* btnGames = button("Read games", &TfrmModTGC::ReadGames);
  auto* btnDecks = button("Read decks", &TfrmModTGC::ReadDecks);
  auto* btnDelete = button("Delete deck", &TfrmModTGC::DeleteDeck);
  auto* btnDownload = button("Download deck", &TfrmModTGC::DownloadDeck);
  grid->addWidget(new QLabel(QStringLiteral("Folder")), 0, 0);
  grid->addWidget(cboFolder_, 0, 1);
  grid->addWidget(btnFolder, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Designer")), 1, 0);
  grid->addWidget(cboDesigner_, 1, 1);
  grid->addWidget(btnGames, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Game")), 2, 0);
  grid->addWidget(cboGame_, 2, 1);
  grid->addWidget(btnDecks, 2, 2);
  grid->addWidget(new QLabel(QStringLiteral("Deck")), 3, 0);
  grid->addWidget(cboDeck_, 3, 1);
  auto* deckButtons = new QHBoxLayout;
  deckButtons->addWidget(btnDelete);
  deckButtons->addWidget(btnDownload);
  grid->addLayout(deckButtons, 3, 2);
  grid->setColumnStretch(1, 1);

  // Export
  auto* exportBox = new QGroupBox(QStringLiteral("Cards"));
  auto* exportForm = new QFormLayout(exportBox);
  cboCardType_ = new QComboBox;
  for (const TTgcCardType& t : TgcCardTypes()) cboCardType_->addItem(QString::fromUtf8(t.Caption));
  // The stored card type is a position in TgcCardTypes, not a name. Reordering that table would
  // make saved settings point to another type.
  cboCardType_->setCurrentIndex(s.CardType);
  edtBorder_ = edit(s.Border);
  edtBorderColor_ = edit(s.BorderColor);
  auto* pick = new QPushButton(QStringLiteral("Pick"));
  pick->setAutoDefault(false);
  connect(pick, &QPushButton::clicked, this, [this] {
    const QString color = PickColor(edtBorderColor_->text(), nullptr, this);
    // An empty result means that no color was chosen, and the typed one stays.
    if (!color.isEmpty()) edtBorderColor_->setText(color);
  });
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(edtBorderColor_, 1);
  colorRow->addWidget(pick);
  chkBorderDeck_ = new QCheckBox(QStringLiteral("Use border color from DECK directives"));
  chkBorderDeck_->setChecked(s.BorderColorDeck);
  chkBleed_ = new QCheckBox(QStringLiteral("Use BLEED directive"));
  chkBleed_->setChecked(s.BorderBleed);
  edtPrefix_ = edit(s.Prefix);
  exportForm->addRow(QStringLiteral("Card type"), cboCardType_);
  exportForm->addRow(QStringLiteral("Border width (inches)"), edtBorder_);
  exportForm->addRow(QStringLiteral("Border color"), colorRow);
  exportForm->addRow(chkBorderDeck_);
  exportForm->addRow(chkBleed_);
  exportForm->addRow(QStringLiteral("Card prefix"), edtPrefix_);
  // Runs when the field loses focus or Enter is pressed. It only warns: the text stays, and
  // ExportOptions later reads an invalid width as 0.
  connect(edtBorder_, &QLineEdit::editingFinished, this, &TfrmModTGC::CheckBorder);

  // Decks to send
  auto* sendBox = new QGroupBox(QStringLiteral("Decks"));
  auto* send = new QVBoxLayout(sendBox);
  clbDecks_ = new QListWidget;
  for (const TDeckTGC& d : decks_) {
    // Passing the list as parent appends the item, so row i stands for decks_[i]. UploadFiles
    // relies on this, so rows must not be sorted, removed or inserted separately.
    auto* item = new QListWidgetItem(d.Name, clbDecks_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  connect(clbDecks_, &QListWidget::itemDoubleClicked, this, [this] { EditName(); });
  chkCreateDeck_ = new QCheckBox(QStringLiteral("Create deck(s) in game"));
  chkCreateDeck_->setChecked(s.CreateDeck);
  chkProofed_ = new QCheckBox(QStringLiteral("Proofed"));
  chkProofed_->setChecked(s.Proofed);
  auto* sendRow = new QHBoxLayout;
  sendRow->addWidget(button("Edit name", &TfrmModTGC::EditName));
  sendRow->addWidget(chkCreateDeck_);
  sendRow->addWidget(chkProofed_);
  send->addWidget(clbDecks_);
  send->addLayout(sendRow);
  auto* btnUpload = button("Upload files", &TfrmModTGC::UploadFiles);
  send->addWidget(btnUpload);

  meLog_ = new QPlainTextEdit;
  meLog_->setReadOnly(true);
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  auto* left = new QVBoxLayout;
  left->addWidget(login);
  left->addWidget(service);
  left->addWidget(exportBox);
  auto* right = new QVBoxLayout;
  right->addWidget(sendBox, 1);
  right->addWidget(meLog_, 1);
  right->addWidget(close, 0, Qt::AlignRight);
  auto* main = new QHBoxLayout(this);
  main->addLayout(left);
  main->addLayout(right, 1);

  // These controls make sense only within a session and are switched together by
  // EnableSessionControls. Login, the export options and the deck list stay out, so that they can
  // be used before logging in.
  sessionControls_ = {btnLogout, cboFolder_, cboDesigner_, cboGame_,    cboDeck_, btnFolder,
                      btnGames,  btnDecks,   btnDelete,    btnDownload, btnUpload};
  EnableSessionControls();
  RestoreFormPlacement(this, QStringLiteral("form_tgc"), 900, false, 640);
}

// Ends an open session first, then saves the inputs. The log box is still there for messages from
// the logout, because Qt deletes child widgets after this body, in the base class destructor.
TfrmModTGC::~TfrmModTGC() {
  if (session_->LoggedIn()) session_->Logout();
  // The file is read again so that settings without an input here, such as the service address,
  // are written back unchanged instead of being reset to defaults.
  TTgcSettings s = ReadTgcSettings(settingsFile_);
  s.UserName = edtUser_->text();
  s.ApiKey = edtApiKey_->text();
  s.CreateDeck = chkCreateDeck_->isChecked();
  s.Proofed = chkProofed_->isChecked();
  s.CardType = cboCardType_->currentIndex();
  s.Border = edtBorder_->text();
  s.BorderColor = edtBorderColor_->text();
  s.BorderColorDeck = chkBorderDeck_->isChecked();
  s.BorderBleed = chkBleed_->isChecked();
  s.Prefix = edtPrefix_->text();
  WriteTgcSettings(settingsFile_, s);
  SaveFormPlacement(this, QStringLiteral("form_tgc"));
}

// Splits the text so that each line becomes a paragraph of its own in the log. Running the event
// loop makes new lines visible while a long transfer is still busy in the same thread; other
// waiting events are handled at that moment too.
void TfrmModTGC::Log(const QString& text) {
  for (const QString& line : text.split(QLatin1Char('\n'))) meLog_->appendPlainText(line);
  QApplication::processEvents();
}

void TfrmModTGC::EnableSessionControls() {
  for (QWidget* w : sessionControls_) w->setEnabled(session_->LoggedIn());
}

// The combo gets names and no ids. Handlers look the id up later by the current name, so the list
// a combo was filled from has to be kept and replaced along with it.
void TfrmModTGC::FillCombo(QComboBox* combo, const QList<TTgcItem>& items) {
  combo->clear();
  for (const TTgcItem& item : items) combo->addItem(item.Name);
  if (combo->count() > 0) combo->setCurrentIndex(0);
}

void TfrmModTGC::Login() {
  // Override cursors are stacked, so this call must be matched by the restore at the end. An early
  // return added in between would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  session_->Debug = chkDebug_->isChecked();
  const bool ok = session_->Login(edtUser_->text(), edtPassword_->text(), edtApiKey_->text());
  if (ok) {
    Log(QStringLiteral("Logged in"));
    session_->ReadRootFolder();
    folders_ = session_->ReadFolders();
    // Folders and designers are loaded at once. Games and decks depend on a choice, so they wait
    // for their own buttons.
    FillCombo(cboFolder_, folders_);
    designers_ = session_->ReadDesigners();
    FillCombo(cboDesigner_, designers_);
  } else {
    Log(QStringLiteral("Login error: ") + session_->LoginError);
  }
  // Called on success and on failure, so that the controls match the real state of the session.
  EnableSessionControls();
  QApplication::restoreOverrideCursor();
}

// Clears the item lists together with the combos, so that ids from the ended session cannot be
// looked up in the next one.
void TfrmModTGC::Logout() {
  session_->Logout();
  folders_.clear();
  designers_.clear();
  games_.clear();
  remoteDecks_.clear();
  for (QComboBox* c : {cboFolder_, cboDesigner_, cboGame_, cboDeck_}) c->clear();
  EnableSessionControls();
  Log(QStringLiteral("Logged out"));
}

void TfrmModTGC::ReadGames() {
  // The box is copied again before the request, so a change of Debug takes effect without a new
  // login.
  session_->Debug = chkDebug_->isChecked();
  const QString designer = FindItemId(designers_, cboDesigner_->currentText());
  // With no designer found the service is not asked: the game list becomes empty and the log
  // reports 0.
  games_ = designer.isEmpty() ? QList<TTgcItem>() : session_->ReadGames(designer);
  FillCombo(cboGame_, games_);
  Log(QStringLiteral("Games found: ") + QString::number(games_.size()));
}

void TfrmModTGC::ReadDecks() {
  if (cboGame_->currentText().isEmpty()) {
    UiHost().ShowMessage(QStringLiteral("You must select a game"));
    return;
  }
  session_->Debug = chkDebug_->isChecked();
  remoteDecks_ = session_->ReadDecks(FindItemId(games_, cboGame_->currentText()));
  FillCombo(cboDeck_, remoteDecks_);
  Log(QStringLiteral("Decks found: ") + QString::number(remoteDecks_.size()));
}

// Needs a selected deck and a yes from the user before the request is sent.
void TfrmModTGC::DeleteDeck() {
  if (cboDeck_->currentText().isEmpty()) {
    UiHost().ShowMessage(QStringLiteral("You must select a deck"));
    return;
  }
  if (!UiHost().AskYesNo(QStringLiteral("Delete deck?"))) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  session_->DeleteDeck(FindItemId(remoteDecks_, cboDeck_->currentText()));
  // With no selection currentText is empty, so another click stops at the check above instead of
  // sending the request again.
  cboDeck_->setCurrentIndex(-1);
  QApplication::restoreOverrideCursor();
  Log(QStringLiteral("Deck deleted"));
}

// Saves the card images of the selected remote deck in a folder named after it, inside the local
// deck's work folder or, without one, the application data folder. Fronts keep the card's name and
// backs get "_back" before the extension.
void TfrmModTGC::DownloadDeck() {
  if (cboDeck_->currentText().isEmpty()) {
    UiHost().ShowMessage(QStringLiteral("You must select a deck"));
    return;
  }
  const QString name = cboDeck_->currentText();
  QString base = deck_ && !deck_->WorkFolder.isEmpty() ? deck_->WorkFolder : AppDataFolder();
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  const QString folder = base + name;
  // mkpath also creates missing parents and succeeds when the folder exists, so a repeated
  // download goes to the same place.
  if (!QDir().mkpath(folder)) {
    UiHost().ShowMessage(QStringLiteral("Unable to create the folder <") + folder + QLatin1Char('>'));
    return;
  }
  // The combo knows just the name, so the path to the cards is looked up in the list from
  // ReadDecks. If two decks share the name, the later one is taken.
  QString cardsPath;
  for (const TTgcItem& d : remoteDecks_)
    if (d.Name == name) cardsPath = d.CardsPath;
  // ReadFileUri returns an address that still needs its scheme in front, so the one of the service
  // is reused for the downloads.
  const QString scheme = QUrl(session_->Service()).scheme();
  for (const TTgcItem& card : session_->ReadCards(cardsPath)) {
    const auto [face, back] = session_->ReadCardFiles(card.Id);
    // Only the last part of the name is kept, as a card name may contain slashes:
    // "heroes/knight.png" becomes "knight.png".
    const QString file = QFileInfo(card.Name).fileName();
    // The extension starts at the last dot and includes it. For "hero.v2.png" it is ".png", so the
    // first 7 characters remain and the back is called "hero.v2_back.png". A name without a dot,
    // "hero", gives "hero_back".
    const QString dot = file.contains(QLatin1Char('.')) ? file.mid(file.lastIndexOf(QLatin1Char('.'))) : QString();
    const QString backName = file.left(file.size() - dot.size()) + QStringLiteral("_back") + dot;
    for (const auto& [id, target] : {std::pair{face, file}, std::pair{back, backName}}) {
      // An empty id means there is no image for that side, and nothing is fetched for it.
      if (id.isEmpty()) continue;
      // The session id goes into the address because DownloadFile receives nothing but the address
      // and the target path.
      const QString address =
          scheme + QLatin1Char(':') + session_->ReadFileUri(id) + QStringLiteral("?session_id=") + session_->SessionId;
      // A failed download is logged and the loop goes on, so one bad card does not stop the rest.
      const bool ok = DownloadFile(address, QDir(folder).filePath(target));
      Log((ok ? QStringLiteral("Card downloaded: ") : QStringLiteral("Card NOT downloaded: ")) + target);
    }
  }
}

void TfrmModTGC::CreateFolder() {
  QString name;
  // Cancelling and confirming an empty name both end here, before any request.
  if (!AskText(this, QStringLiteral("Input folder's name:"), name) || name.isEmpty()) return;
  // The new folder is created with the id of the currently selected one. The list is then read
  // again to learn the new id, and refilling the combo moves the selection back to its first
  // entry.
  session_->CreateFolder(name, FindItemId(folders_, cboFolder_->currentText()));
  folders_ = session_->ReadFolders();
  FillCombo(cboFolder_, folders_);
  Log(QStringLiteral("Created folder <") + name + QLatin1Char('>'));
}

// Renames the row only. decks_ keeps the script's name, and UploadFiles takes the row's text when
// it copies the chosen decks.
void TfrmModTGC::EditName() {
  QListWidgetItem* item = clbDecks_->currentItem();
  if (!item) {
    UiHost().ShowMessage(QStringLiteral("You must select a name"));
    return;
  }
  QString name = item->text();
  if (AskText(this, QStringLiteral("Input deck's name:"), name)) item->setText(name);
}

// Returns whether the border text parses as a number and shows a message if not. It does not check
// the range, so a negative number passes.
bool TfrmModTGC::CheckBorder() {
  double v = 0;
  if (TryStrToFloat(edtBorder_->text(), v)) return true;
  UiHost().ShowMessage(QLatin1Char('<') + edtBorder_->text() + QStringLiteral("> is not a valid border' size"));
  return false;
}

TTgcExportOptions TfrmModTGC::ExportOptions() const {
  TTgcExportOptions o;
  o.CardType = cboCardType_->currentIndex();
  // Text that is no number counts as a border of 0 inches, so the export can go on after the
  // warning of CheckBorder.
  o.BorderInches = StrToFloatDef(edtBorder_->text(), 0);
  o.BorderColor = edtBorderColor_->text();
  o.BorderColorFromDecks = chkBorderDeck_->isChecked();
  o.Bleed = chkBleed_->isChecked();
  o.Prefix = edtPrefix_->text();
  return o;
}

// Collects the checked decks, exports the card images and uploads them, all before returning.
// Without a local deck there is nothing to export and it does nothing.
void TfrmModTGC::UploadFiles() {
  if (!deck_) return;
  TTgcUploadOptions options;
  options.CreateDecks = chkCreateDeck_->isChecked();
  // A game is required only when decks are to be created in it. Otherwise the files can be sent
  // with no game selected.
  if (options.CreateDecks && cboGame_->currentText().isEmpty()) {
    UiHost().ShowMessage(QStringLiteral("You must select a game"));
    return;
  }
  session_->Debug = chkDebug_->isChecked();
  options.Proofed = chkProofed_->isChecked();
  options.FolderId = FindItemId(folders_, cboFolder_->currentText());
  options.GameId = FindItemId(games_, cboGame_->currentText());
  QList<TDeckTGC> chosen;
  // Row and deck are matched by index, and the loop stops at the shorter of the two. The deck is
  // copied, so an edited name applies to this upload and leaves decks_ as it was.
  for (int i = 0; i < clbDecks_->count() && i < decks_.size(); ++i)
    if (clbDecks_->item(i)->checkState() == Qt::Checked) {
      TDeckTGC d = decks_[i];
      d.Name = clbDecks_->item(i)->text();
      chosen.append(d);
    }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The card files live only for the upload, in a folder of their own.
  QTemporaryDir work(OwnedTempTemplate(TempFolder(), QStringLiteral("tgc")));
  const TTgcExportOptions exportOptions = ExportOptions();
  // The export gets all of decks_ under their original names, checked or not. The selection and
  // the edited names matter only to the upload below, which receives the chosen copies.
  const QMap<int, QString> files =
      ExportTgcCardImages(*deck_, exportOptions, decks_, work.path(), [this](const QString& l) { Log(l); });
  UploadTgcDecks(*session_, files, chosen, exportOptions, options);
  QApplication::restoreOverrideCursor();
}
