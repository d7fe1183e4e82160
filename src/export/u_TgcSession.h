#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class TDeck;

// The Game Crafter: a card-printing service with a web API. A session logs in
// with the user's name, password and public API key, reads the user's
// folders, designers, games and decks, uploads card images into a folder and
// creates decks of cards in a game. Every request goes through curl
// (platform/CurlRequest.h); query values are percent-encoded, form fields are
// plain strings, and the password is never on a command line or in the log.

struct TTgcCardType {
  const char* Caption;
  const char* Code;
  int Width;  // pixels at 300 dots per inch
  int Height;
  const char* DeckWord;
  const char* Identity;
  const char* CardWord;
};
const QList<TTgcCardType>& TgcCardTypes();

// One deck to send: the line of the window's deck list.
struct TDeckTGC {
  QString Name;
  QString Cards;      // card range
  QString Backs;      // backs range, paired with the cards by position
  int BackCard = -1;  // the deck's back, -1 none
  QString Color = QStringLiteral("#FFFFFF");
};

// A folder, designer, game, deck or card of the service.
struct TTgcItem {
  QString Name, Id, UserId, ParentId;
  QString CardsPath;  // decks: the relationship path of their cards
};

class TTgcSession {
 public:
  using TLog = std::function<void(const QString&)>;
  // `service`: scheme and host, e.g. "https://www.thegamecrafter.com".
  TTgcSession(QString service, TLog log);

  bool Debug = false;
  QString SessionId, UserId, RootFolderId;
  bool LoggedIn() const { return !SessionId.isEmpty() && !UserId.isEmpty(); }
  const QString& Service() const { return service_; }
  // A line for the window's log.
  void Say(const QString& text) const {
    if (log_) log_(text);
  }

  bool Login(const QString& userName, const QString& password, const QString& apiKey);
  // Why the last login failed, in words for the user: no connection, no
  // answer in time, or the service's own error text.
  QString LoginError;
  void Logout();
  void ReadRootFolder();
  // The folders, "/" (the root folder) first when its id is known.
  QList<TTgcItem> ReadFolders();
  QList<TTgcItem> ReadDesigners();
  QList<TTgcItem> ReadGames(const QString& designerId);
  QList<TTgcItem> ReadDecks(const QString& gameId);
  void CreateFolder(const QString& name, const QString& parentId);
  QString UploadFile(const QString& file, const QString& name, const QString& folderId);
  QString CreateDeck(const QString& name, const QString& identity, const QString& gameId, bool proofed,
                     const QString& backFileId);
  QString CreateCard(const QString& name, const QString& deckId, bool proofed, const QString& faceId,
                     const QString& backFileId);
  void DeleteDeck(const QString& deckId);
  QList<TTgcItem> ReadCards(const QString& cardsPath);
  // The face and back file ids of a card.
  QPair<QString, QString> ReadCardFiles(const QString& cardId);
  QString ReadFileUri(const QString& fileId);

  // A request of the API: "session_id" first, then the items, then the page
  // size and a timestamp; the reply text.
  QByteArray ApiRequest(const QString& method, const QString& path, const QList<QPair<QString, QString>>& items);

 private:
  QList<TTgcItem> ReadItems(const QByteArray& reply, bool withCards);
  void LogDebug(const QString& text) const;

  QString service_;
  TLog log_;
};

// The last item with exactly that name, else the first item's id; empty when there are none.
QString FindItemId(const QList<TTgcItem>& items, const QString& name);

// The current local time as digits: year, month, day, hour, minute, second, milliseconds (4).
QString TimestampDigits();

// ---------------------------------------------------------------------------
// Card images

struct TTgcExportOptions {
  int CardType = 0;
  double BorderInches = 0;
  QString BorderColor = QStringLiteral("#FFFFFF");
  bool BorderColorFromDecks = false;
  bool Bleed = false;
  QString Prefix = QStringLiteral("Card");
};

// The card's image at the card type's size: the border colour all round, the
// card stretched inside the border, with `bleed` the border filled from the
// card's edge pixels.
QImage TgcCardImage(const QImage& card, const TTgcCardType& type, int borderPx, QRgb borderColor, bool bleed);
// Prefix (trimmed) + type code + the card number padded to 8 digits + ".jpg".
QString TgcCardFileName(const QString& prefix, const TTgcCardType& type, int card);
// The border colour of a card: the option's, or with BorderColorFromDecks the
// colour of the last deck whose cards, backs or back card hold it.
QString TgcBorderColor(const TTgcExportOptions& options, const QList<TDeckTGC>& decks, int card);

// Writes the built cards of the deck as JPEG files into `folder`; the files by card number.
QMap<int, QString> ExportTgcCardImages(TDeck& deck, const TTgcExportOptions& options, const QList<TDeckTGC>& decks,
                                       const QString& folder, const TTgcSession::TLog& log);

struct TTgcUploadOptions {
  bool CreateDecks = true;
  bool Proofed = false;
  QString FolderId;
  QString GameId;  // empty: "Unable to find the game"
};

// Uploads the exported cards of every deck and, when asked, creates the decks
// and their cards in the game. The exported files are deleted at the end.
void UploadTgcDecks(TTgcSession& session, QMap<int, QString> files, const QList<TDeckTGC>& decks,
                    const TTgcExportOptions& exportOptions, const TTgcUploadOptions& options);

// The settings file "mod_TGC.ini" (section "main"); the password is never kept.
struct TTgcSettings {
  QString UserName, ApiKey;
  bool CreateDeck = true, Proofed = false;
  int CardType = 0;
  QString Border = QStringLiteral("0"), BorderColor = QStringLiteral("#FFFFFF");
  bool BorderColorDeck = false, BorderBleed = false;
  QString Prefix = QStringLiteral("Card");
  QString Service = QStringLiteral("https://www.thegamecrafter.com");
};
TTgcSettings ReadTgcSettings(const QString& file);
bool WriteTgcSettings(const QString& file, const TTgcSettings& settings);
