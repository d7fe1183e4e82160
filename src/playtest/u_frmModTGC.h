#pragma once

#include <QDialog>
#include <QMap>
#include <memory>

#include "export/u_TgcSession.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TDeck;

// "Input": one line of text with OK and Cancel.
class TfrmInputBox : public QDialog {
  Q_OBJECT
 public:
  TfrmInputBox(const QString& caption, const QString& prompt, QWidget* parent = nullptr);
  void SetText(const QString& text);
  QString GetText() const;
  bool Confirmed() const { return result() == QDialog::Accepted; }

 private:
  QLineEdit* edit_ = nullptr;
};

// "The Game Crafter": sends the built cards of the current deck to the
// card-printing service: log in, choose a folder, a designer and a game,
// export the cards as JPEG files at the chosen card type's size, upload them
// and create one deck per ticked line, with backs. Decks of a game can also
// be deleted and downloaded. Settings in "mod_TGC.ini"; the password is never kept.
class TfrmModTGC : public QDialog {
  Q_OBJECT
 public:
  TfrmModTGC(TDeck* deck, const QList<TDeckTGC>& decks, QWidget* parent = nullptr,
             const QString& settingsFile = QString());
  ~TfrmModTGC() override;

  void Login();
  void Logout();
  void ReadGames();
  void ReadDecks();
  void DeleteDeck();
  void DownloadDeck();
  void CreateFolder();
  void EditName();
  void UploadFiles();
  void Log(const QString& text);

  TTgcSession& Session() { return *session_; }
  QLineEdit* UserName() const { return edtUser_; }
  QLineEdit* Password() const { return edtPassword_; }
  QLineEdit* ApiKey() const { return edtApiKey_; }
  QComboBox* Folders() const { return cboFolder_; }
  QComboBox* Designers() const { return cboDesigner_; }
  QComboBox* Games() const { return cboGame_; }
  QComboBox* RemoteDecks() const { return cboDeck_; }
  QListWidget* DeckList() const { return clbDecks_; }
  QPlainTextEdit* LogMemo() const { return meLog_; }
  QCheckBox* CreateDecks() const { return chkCreateDeck_; }

 private:
  void EnableSessionControls();
  void FillCombo(QComboBox* combo, const QList<TTgcItem>& items);
  TTgcExportOptions ExportOptions() const;
  bool CheckBorder();

  TDeck* deck_;
  QList<TDeckTGC> decks_;
  QString settingsFile_;
  std::unique_ptr<TTgcSession> session_;
  QList<TTgcItem> folders_, designers_, games_, remoteDecks_;
  QLineEdit *edtUser_, *edtPassword_, *edtApiKey_, *edtBorder_, *edtBorderColor_, *edtPrefix_;
  QComboBox *cboFolder_, *cboDesigner_, *cboGame_, *cboDeck_, *cboCardType_;
  QCheckBox *chkDebug_, *chkCreateDeck_, *chkProofed_, *chkBorderDeck_, *chkBleed_;
  QListWidget* clbDecks_ = nullptr;
  QPlainTextEdit* meLog_ = nullptr;
  QPushButton* btnLogin_ = nullptr;
  QList<QWidget*> sessionControls_;
};
