#pragma once

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

#include "visual/u_WizNewData.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTemporaryDir;

// The script library: ready example scripts kept in "lib.txt", picked by
// name, read in a read-only pane and confirmed. The user's copy in the data
// folder comes first; the copy shipped with the program serves until the
// user fetches one. "Update" fetches the file again from the program's site.
class TfrmWizLib : public QDialog {
  Q_OBJECT
 public:
  // `libraryFile` is where the user's copy lives (and where downloads go);
  // empty: "lib.txt" in the data folder.
  explicit TfrmWizLib(QWidget* parent = nullptr, const QString& libraryFile = QString());
  ~TfrmWizLib() override;

  // Where "Update" and a first download fetch the library from.
  void SetLibraryAddress(const QString& url) { address_ = url; }
  // The file the user's copy is read from and written to.
  QString LibraryFile() const { return libraryFile_; }

  // Fills the entries and the list from the file; with no file anywhere,
  // offers to download it first.
  void LoadScriptLibrary(const QString& file);
  void ClearLibrary();
  // The download into the target; true when the target holds the answer.
  bool DownloadLibrary(const QString& target, const QString& url);

  void lboListClick();
  void btnConfirmClick();
  void btnCancelClick();
  void btnUpdateClick();

  void SetConfirmed(bool on) { confirmed_ = on; }
  bool Confirmed() const { return confirmed_; }
  const QStringList& ResultLines() const { return result_; }
  const QList<TLibraryEntry>& Entries() const { return entries_; }
  QListWidget* List() const { return lboList_; }
  QPlainTextEdit* Memo() const { return memo_; }
  // The picture of the selected entry's first card.
  QLabel* Picture() const { return picture_; }
  // How many entries' cards were drawn so far (each once, when first shown).
  int CardsDrawn() const { return int(cards_.size()); }

  // The transfer itself (DownloadFile by default), replaceable for tests.
  std::function<bool(const QString& url, const QString& file)> Download;

 private:
  QString libraryFile_;
  QString address_;
  bool confirmed_ = false;
  QStringList result_;
  QList<TLibraryEntry> entries_;
  QListWidget* lboList_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QLabel* picture_ = nullptr;
  // The entries' first cards by entry index, drawn when first shown, in a
  // folder of the window's own (what a script writes goes there).
  QHash<int, QImage> cards_;
  std::unique_ptr<QTemporaryDir> drawFolder_;

  void ShowCard(int entry);
};

// The address of the library on the program's site.
QString DefaultLibraryAddress();
