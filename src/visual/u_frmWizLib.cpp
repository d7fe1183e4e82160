/*
 * Shows the script library as a list of names, the chosen script's text and a small picture of its
 * first card, and hands the script's lines to the caller once confirmed. The constructor loads the
 * library into `entries_` and the list; a change of row then goes through `lboListClick`, which
 * fills the memo and has `ShowCard` draw or reuse the picture. `btnConfirmClick` copies the lines
 * into `result_`, to be read after the dialog has closed. `btnUpdateClick` keeps a backup,
 * downloads a new file, and clears the old entries before loading again, because loading appends
 * to the list.
 */
#include "visual/u_frmWizLib.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/IUiHost.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DataFiles.h"
#include "foundation/u_Download.h"
#include "foundation/u_StrCase.h"
#include "visual/u_DirectivePreview.h"

QString DefaultLibraryAddress() {
  return QStringLiteral("https://plyvane.org/lib.txt");
}

TfrmWizLib::TfrmWizLib(QWidget* parent, const QString& libraryFile)
    : QDialog(parent),
      libraryFile_(libraryFile.isEmpty() ? AppDataFolder() + kLibraryFileName : libraryFile),
      address_(DefaultLibraryAddress()) {
  setObjectName(QStringLiteral("frmWizLib"));
  setWindowTitle(QStringLiteral("Library"));
  Download = [](const QString& url, const QString& file) { return DownloadFile(url, file); };

  lboList_ = new QListWidget;
  lboList_->setObjectName(QStringLiteral("lboList"));
  lboList_->setFixedWidth(185);
  memo_ = new QPlainTextEdit;
  memo_->setObjectName(QStringLiteral("meScript"));
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont mono(QStringLiteral("Monospace"));
  mono.setStyleHint(QFont::TypeWriter);
  memo_->setFont(mono);
  auto* update = new QPushButton(QStringLiteral("Update"));
  update->setObjectName(QStringLiteral("btnUpdate"));
  update->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("btnCancel"));
  cancel->setAutoDefault(false);
  auto* confirm = new QPushButton(QStringLiteral("Confirm"));
  confirm->setObjectName(QStringLiteral("btnConfirm"));
  confirm->setDefault(true);
  // The selected script's first card, drawn as a build draws it.
  picture_ = new QLabel;
  picture_->setObjectName(QStringLiteral("imgCard"));
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setFrameShape(QFrame::StyledPanel);
  picture_->setFixedSize(fontMetrics().averageCharWidth() * 18, fontMetrics().height() * 14);
  auto* right = new QVBoxLayout;
  right->addWidget(update);
  right->addStretch(1);
  right->addWidget(picture_);
  right->addStretch(1);
  right->addWidget(cancel);
  right->addWidget(confirm);
  auto* main = new QHBoxLayout(this);
  main->addWidget(lboList_);
  main->addWidget(memo_, 1);
  main->addLayout(right);
  setFixedSize(792, 566);

  connect(lboList_, &QListWidget::currentRowChanged, this, [this] { lboListClick(); });
  connect(lboList_, &QListWidget::itemDoubleClicked, this, [this] { btnConfirmClick(); });
  connect(confirm, &QPushButton::clicked, this, &TfrmWizLib::btnConfirmClick);
  connect(cancel, &QPushButton::clicked, this, &TfrmWizLib::btnCancelClick);
  connect(update, &QPushButton::clicked, this, &TfrmWizLib::btnUpdateClick);

  // The user's copy first; the copy that came with the program until then.
  const QString shipped = ShippedDataFile(kLibraryFileName);
  // With neither a user's copy nor a shipped one, the user's path is passed on although nothing is
  // there, so that `LoadScriptLibrary` offers the download to that place.
  LoadScriptLibrary(QFileInfo(libraryFile_).isFile() || shipped.isEmpty() ? libraryFile_ : shipped);
}

// Defined here, where `QTemporaryDir` is a complete type; the header just declares it, and
// destroying the `unique_ptr` needs the full type.
TfrmWizLib::~TfrmWizLib() = default;

void TfrmWizLib::ShowCard(int entry) {
  // A card that came out null is stored as well, so a script without a picture is not drawn again
  // at each click.
  if (!cards_.contains(entry)) {
    if (!drawFolder_) drawFolder_ = std::make_unique<QTemporaryDir>();
    TDirectivePreview draw;
    draw.SetScript(entries_[entry].Lines, drawFolder_->isValid() ? drawFolder_->path() : QString(), -1);
    draw.RenderScript();
    cards_.insert(entry, draw.Card());
  }
  const QImage& card = cards_.value(entry);
  if (card.isNull()) {
    picture_->clear();
    picture_->setText(QStringLiteral("No picture"));
    return;
  }
  // The 4 pixels taken off each side length leave room for the frame. A 300 x 420 card in a 126 x
  // 210 label must fit 122 x 206: the width decides, giving about 122 x 170.
  picture_->setPixmap(
      QPixmap::fromImage(card.scaled(picture_->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool TfrmWizLib::DownloadLibrary(const QString& target, const QString& url) {
  // An empty `Download` counts as a failed transfer, so callers take their usual failure path.
  return Download && Download(url, target);
}

void TfrmWizLib::LoadScriptLibrary(const QString& file) {
  // The `&&` chain matters: answering no ends it before the download and shows no failure message,
  // and the check below then returns with the list unfilled.
  if (!QFileInfo(file).isFile() &&
      UiHost().AskYesNo(QStringLiteral("Library not found, do you want to download it?")) &&
      !DownloadLibrary(file, address_))
    UiHost().ShowMessage(QStringLiteral("Download failed"), TUiMessageKind::Error);
  if (!QFileInfo(file).isFile()) return;
  QString error;
  if (!ReadScriptLibrary(file, entries_, &error)) {
    UiHost().ShowMessage(error, TUiMessageKind::Error);
    return;
  }
  // Sorted by name without regard to case; equal names keep the file's order.
  QList<int> order;
  // Just the indices are sorted, since `cards_` is keyed by position in `entries_`. With "Zoo"
  // before "abc" in the file the order becomes 1, 0, so a list row is not an entry index and the
  // click handlers search by name.
  for (int i = 0; i < entries_.size(); ++i) order.append(i);
  std::stable_sort(order.begin(), order.end(),
                   [this](int a, int b) { return UpperCase(entries_[a].Name) < UpperCase(entries_[b].Name); });
  for (int i : order) lboList_->addItem(entries_[i].Name);
}

void TfrmWizLib::ClearLibrary() {
  entries_.clear();
  // The pictures must go together with the entries: after a reload the same index can mean another
  // script.
  cards_.clear();
  picture_->clear();
  // Emptying the list changes its current row, which would otherwise call `lboListClick` in the
  // middle of the clearing.
  const QSignalBlocker block(lboList_);
  lboList_->clear();
  memo_->clear();
}

void TfrmWizLib::lboListClick() {
  QListWidgetItem* item = lboList_->currentItem();
  if (!item) return;
  for (int i = 0; i < entries_.size(); ++i)
    if (SameText(entries_[i].Name, item->text())) {
      memo_->setPlainText(entries_[i].Lines.join(QLatin1Char('\n')));
      ShowCard(i);
      return;
    }
}

void TfrmWizLib::btnConfirmClick() {
  QListWidgetItem* item = lboList_->currentItem();
  if (!item) {
    UiHost().ShowMessage(QStringLiteral("You must select a script"));
    return;
  }
  for (const TLibraryEntry& e : entries_)
    if (SameText(e.Name, item->text())) {
      result_ = e.Lines;
      break;
    }
  confirmed_ = true;
  accept();
}

void TfrmWizLib::btnCancelClick() {
  confirmed_ = false;
  reject();
}

void TfrmWizLib::btnUpdateClick() {
  const QString backup = QFileInfo(libraryFile_).absolutePath() + QLatin1Char('/') + kLibraryBackupName;
  const bool hadFile = QFileInfo(libraryFile_).isFile();
  if (hadFile) {
    // `QFile::rename` does not overwrite, so an older backup has to go first.
    QFile::remove(backup);
    QFile::rename(libraryFile_, backup);
  }
  if (DownloadLibrary(libraryFile_, address_)) {
    ClearLibrary();
    LoadScriptLibrary(libraryFile_);
    return;
  }
  if (hadFile) {
    // A broken transfer may have left part of a file, and `QFile::copy` refuses an existing
    // target. Copying instead of renaming leaves the backup in place.
    QFile::remove(libraryFile_);
    QFile::copy(backup, libraryFile_);
  }
  UiHost().ShowMessage(QStringLiteral("Download failed"), TUiMessageKind::Error);
}
