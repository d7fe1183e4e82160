/*
 * Exports card images at the pixel sizes of a printing service and uploads them as decks through
 * its web interface. A TTgcSession holds the session and user ids that Login obtains; the other
 * requests depend on them, and Logout clears them. ExportTgcCardImages writes one JPEG per card
 * and returns a map from card number to file, which UploadTgcDecks sends, turns into decks and
 * cards, and finally deletes from disk. Request failures after login do not raise errors: they
 * show as empty ids or lists. The settings functions keep the dialog's choices in an ini file.
 */
#include "export/u_TgcSession.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QUrl>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Files.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Math.h"
#include "platform/CurlRequest.h"
#include "platform/ImageCodecs.h"

// The position in this list is the card type number used in the export options and stored in the
// settings, so inserting or reordering rows would change what saved numbers select. Code becomes
// part of the image file names, Identity is sent when a deck is created, and Width and Height are
// the pixels of the finished image. The list is built once, on the first call.
const QList<TTgcCardType>& TgcCardTypes() {
  static const QList<TTgcCardType> types = {
      {"Poker cards 2.5\" x 3.5\"", "pkr", 825, 1125, "pokerdeck", "PokerDeck", "pokercard"},
      {"Hex cards 3.75\" x 3.25\"", "hex", 1200, 1050, "hexdeck", "HexDeck", "hexcard"},
      {"Square cards 3.5\" x 3.5\"", "sqr", 1125, 1125, "squaredeck", "SquareDeck", "squarecard"},
      {"Jumbo cards 3.5\" x 5.5\"", "jum", 1125, 1725, "jumbodeck", "JumboDeck", "jumbocard"},
      {"Tarot cards 2.75\" x 4.75\"", "tar", 900, 1500, "tarotdeck", "TarotDeck", "tarotcard"},
      {"Mini cards 1.75\" x 2.5\"", "min", 600, 825, "minideck", "MiniDeck", "minicard"},
      {"Micro cards 1.25\" x 1.75\"", "mic", 450, 600, "microdeck", "MicroDeck", "microcard"},
      {"Business cards 2\" x 3.5\"", "bus", 675, 1125, "businessdeck", "BusinessDeck", "businesscard"},
      {"Bridge cards 2.25\" x 3.5\"", "bri", 750, 1125, "bridgedeck", "BridgeDeck", "bridgecard"},
      {"Circle cards 3.5\"", "cir", 1125, 1125, "circledeck", "CircleDeck", "circlecard"},
      {"Domino cards 1.75\" x 3.5\"", "dom", 600, 1125, "dominodeck", "DominoDeck", "dominocard"},
      {"Small square cards 2.5\" x 2.5\"", "ssq", 825, 825, "smallsquaredeck", "SmallSquareDeck", "smallsquarecard"},
      {"Euro square cards 70mm x 70mm", "esq", 900, 900, "eurosquaredeck", "EuroSquareDeck", "eurosquarecard"},
      {"US game cards 2.2\" x 3.43\"", "usc", 750, 1125, "usgamedeck", "USGameDeck", "usgamecard"},
      {"Mint Tin cards 2.05\" x 3.43\"", "mnt", 750, 1125, "minttindeck", "MintTinDeck", "minttincard"},
      {"Euro poker cards 2.48\" x 3.46\"", "eup", 825, 1125, "europokerdeck", "EuroPokerDeck", "europokercard"},
  };
  return types;
}

namespace {

// A body that is no JSON, a missing key or a step through something that is no object ends in an
// empty value instead of a failure. Callers thus get an empty text or array and need no checks
// between the steps.
QJsonValue JsonPath(const QByteArray& reply, const QStringList& path) {
  QJsonValue v = QJsonDocument::fromJson(reply).object();
  for (const QString& key : path) v = v.toObject().value(key);
  return v;
}

// Ids come as texts or numbers.
QString JsonText(const QJsonValue& v) {
  if (v.isString()) return v.toString();
  // The detour over an integer keeps large ids whole: QString::number of the double 1234567 would
  // give 1.23457e+06.
  if (v.isDouble()) return QString::number(qint64(v.toDouble()));
  return QString();
}

// The service's own words in an answer: "error.message", "error" or
// "message" of a JSON answer, else the first line of the text.
QString ServiceErrorText(const QByteArray& body) {
  const QJsonObject top = QJsonDocument::fromJson(body).object();
  const QJsonValue error = top.value(QStringLiteral("error"));
  // The error member may be an object with a message or a plain text. If it is absent, toString
  // gives an empty text and the next source is tried.
  QString text = error.isObject() ? error.toObject().value(QStringLiteral("message")).toString() : error.toString();
  if (text.isEmpty()) text = top.value(QStringLiteral("message")).toString();
  // The raw body is used only when it held no JSON object with members, so a JSON answer without a
  // message is not shown as raw text.
  if (text.isEmpty() && top.isEmpty()) text = QString::fromUtf8(body).trimmed().section(QLatin1Char('\n'), 0, 0);
  // An HTML error page can be long: its start says enough.
  const int kMostShown = 200;
  if (text.size() > kMostShown) text = text.left(kMostShown) + QStringLiteral("...");
  return text.trimmed();
}

// Why a request got no usable answer.
QString RequestFailure(const TCurlReply& reply, const QString& service) {
  const QString host = QUrl(service).authority();
  if (!reply.Ran) {
    // These are curl's exit codes: 6 for a host that could not be resolved, 7 for a failed
    // connection and 28 for a timeout. Other codes fall through to curl's own error text.
    switch (reply.Exit) {
      case 6:
        return QStringLiteral("no connection: the address of ") + host +
               QStringLiteral(" could not be found (is the computer online?)");
      case 7:
        return QStringLiteral("no connection to ") + host +
               QStringLiteral(": the connection was refused or the network is unreachable");
      case 28:
        return QStringLiteral("no answer from ") + host + QStringLiteral(" in time");
      default:
        break;
    }
    return reply.Error.isEmpty() ? QStringLiteral("the request failed") : reply.Error;
  }
  const QString said = ServiceErrorText(reply.Body);
  if (!reply.Ok())
    return QStringLiteral("the service answered with HTTP status ") + QString::number(reply.Status) +
           (said.isEmpty() ? QString() : QStringLiteral(": ") + said);
  return QStringLiteral("the service's answer holds no session") +
         (said.isEmpty() ? QString() : QStringLiteral(": ") + said);
}

QString FileNameOnly(const QString& file) {
  return QFileInfo(file).fileName();
}

}  // namespace

// The digits are date, time, a fixed 0 and the milliseconds, 18 in all; at 07:08:09.123 they end
// in 0708090123. Both parts come from one reading of the clock, so the milliseconds belong to the
// second before them.
QString TimestampDigits() {
  const QDateTime now = QDateTime::currentDateTime();
  return now.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("0") + now.toString(QStringLiteral("zzz"));
}

// The search runs from the end, so of several items with the same name the last one is found. An
// unknown name gives the first item's id, not an empty text; only an empty list gives that.
QString FindItemId(const QList<TTgcItem>& items, const QString& name) {
  for (int i = int(items.size()) - 1; i >= 0; --i)
    if (items[i].Name == name) return items[i].Id;
  return items.isEmpty() ? QString() : items.first().Id;
}

// ---------------------------------------------------------------------------
// Session

TTgcSession::TTgcSession(QString service, TLog log) : service_(std::move(service)), log_(std::move(log)) {
  while (service_.endsWith(QLatin1Char('/'))) service_.chop(1);
}

// Needs both the Debug flag and a log function, so callers may pass texts without testing either.
void TTgcSession::LogDebug(const QString& text) const {
  if (Debug && log_) log_(text);
}

// Common path of the calls that send no file. The items travel in the query string for every
// method, POST and DELETE included, framed by the session id and the paging and time values. The
// raw body is returned whatever the status was, so callers notice a failure only by the missing
// members.
QByteArray TTgcSession::ApiRequest(const QString& method, const QString& path,
                                   const QList<QPair<QString, QString>>& items) {
  QList<QPair<QString, QString>> query;
  query.append({QStringLiteral("session_id"), SessionId});
  query.append(items);
  query.append({QStringLiteral("_items_per_page"), QStringLiteral("100")});
  query.append({QStringLiteral("Timestamp"), TimestampDigits()});
  TCurlRequest request;
  request.Method = method;
  // The constructor strips trailing slashes from the service address, so path has to bring its own
  // leading one.
  request.Url = service_ + path + EncodedQuery(query);
  // The session id is a credential of its own: the log shows the request without it.
  LogDebug(method + QLatin1Char(' ') + service_ + path);
  const TCurlReply reply = RunCurlRequest(request);
  LogDebug(QString::fromUtf8(reply.Body));
  return reply.Body;
}

bool TTgcSession::Login(const QString& userName, const QString& password, const QString& apiKey) {
  // An existing session is ended on the service first; otherwise its id would be overwritten and
  // could no longer be closed. Logout also forgets the root folder of the previous user.
  if (LoggedIn()) Logout();
  TCurlRequest request;
  request.Method = QStringLiteral("POST");
  request.Url = service_ + QStringLiteral("/api/session");
  request.Fields = {{QStringLiteral("username"), userName},
                    {QStringLiteral("password"), password},
                    {QStringLiteral("api_key_id"), apiKey}};
  // The line is put together by hand instead of from the fields, so that the password appears as
  // asterisks.
  LogDebug(QStringLiteral("Login request: curl -X POST -F username=\"") + userName +
           QStringLiteral("\" -F password=***** -F api_key_id=") + apiKey + QLatin1Char(' ') + request.Url);
  const TCurlReply reply = RunCurlRequest(request);
  if (Debug && log_) {
    log_(QStringLiteral("Login response"));
    log_(QStringLiteral("==="));
    log_(QString::fromUtf8(reply.Body));
    log_(QStringLiteral("==="));
  }
  // The session is "result.id" and "result.user_id" (or the same at the top).
  const QJsonObject top = QJsonDocument::fromJson(reply.Body).object();
  const QJsonObject result =
      top.value(QStringLiteral("result")).isObject() ? top.value(QStringLiteral("result")).toObject() : top;
  SessionId = JsonText(result.value(QStringLiteral("id")));
  UserId = JsonText(result.value(QStringLiteral("user_id")));
  LoginError.clear();
  // An answer may carry one id without the other. Both are cleared then, so no half-read session
  // remains, and the reason is kept for the caller in LoginError.
  if (!LoggedIn()) {
    SessionId.clear();
    UserId.clear();
    LoginError = RequestFailure(reply, service_);
  }
  return LoggedIn();
}

void TTgcSession::Logout() {
  // Without a session no request is sent, so calling this repeatedly does no harm.
  if (!SessionId.isEmpty()) {
    TCurlRequest request;
    request.Method = QStringLiteral("DELETE");
    // The id becomes a part of the path here, so characters such as a slash must be
    // percent-encoded.
    request.Url = service_ + QStringLiteral("/api/session/") + QString::fromLatin1(QUrl::toPercentEncoding(SessionId));
    RunCurlRequest(request);
  }
  // The ids are forgotten whatever the service answered, since the reply is not looked at.
  // RootFolderId goes too, or the next user's folder list would start with a folder of this one.
  SessionId.clear();
  UserId.clear();
  RootFolderId.clear();
}

// Shared by all the list requests. Members that an item lacks become empty texts, and a reply
// without result.items gives an empty list, which cannot be told from a list that is really empty.
QList<TTgcItem> TTgcSession::ReadItems(const QByteArray& reply, bool withCards) {
  QList<TTgcItem> out;
  for (const QJsonValue& v : JsonPath(reply, {QStringLiteral("result"), QStringLiteral("items")}).toArray()) {
    const QJsonObject o = v.toObject();
    TTgcItem item;
    item.Name = o.value(QStringLiteral("name")).toString();
    item.Id = JsonText(o.value(QStringLiteral("id")));
    item.UserId = JsonText(o.value(QStringLiteral("user_id")));
    item.ParentId = JsonText(o.value(QStringLiteral("parent_id")));
    // The path stands under _relationships, which ReadDecks asks the service to include; ReadCards
    // takes it later to fetch the deck's cards.
    if (withCards)
      item.CardsPath = o.value(QStringLiteral("_relationships")).toObject().value(QStringLiteral("cards")).toString();
    out.append(item);
  }
  return out;
}

// Needs the UserId that Login stored, and must run before ReadFolders if the root is to appear in
// its list. A failed request leaves RootFolderId empty.
void TTgcSession::ReadRootFolder() {
  const QByteArray reply = ApiRequest(QStringLiteral("GET"), QStringLiteral("/api/user/") + UserId,
                                      {{QStringLiteral("include_relationships"), QStringLiteral("1")}});
  RootFolderId = JsonText(JsonPath(reply, {QStringLiteral("result"), QStringLiteral("root_folder_id")}));
}

QList<TTgcItem> TTgcSession::ReadFolders() {
  QList<TTgcItem> folders = ReadItems(
      ApiRequest(QStringLiteral("GET"), QStringLiteral("/api/user/") + UserId + QStringLiteral("/folders"), {}), false);
  // The service's list is extended by an entry "/" for the root, so that it can be chosen like any
  // other folder. Placed first, it is also what FindItemId returns for a name that is not in this
  // list.
  if (!RootFolderId.isEmpty()) {
    TTgcItem root;
    root.Name = QStringLiteral("/");
    root.Id = RootFolderId;
    folders.prepend(root);
  }
  return folders;
}

QList<TTgcItem> TTgcSession::ReadDesigners() {
  return ReadItems(
      ApiRequest(QStringLiteral("GET"), QStringLiteral("/api/user/") + UserId + QStringLiteral("/designers"), {}),
      false);
}

QList<TTgcItem> TTgcSession::ReadGames(const QString& designerId) {
  QList<TTgcItem> games = ReadItems(
      ApiRequest(QStringLiteral("GET"), QStringLiteral("/api/designer/") + designerId + QStringLiteral("/games"), {}),
      false);
  // The comparison is by character code, so capitals come before small letters: "Zoo" stands
  // before "apple". Games with equal names keep the service's order.
  std::stable_sort(games.begin(), games.end(), [](const TTgcItem& a, const TTgcItem& b) { return a.Name < b.Name; });
  return games;
}

QList<TTgcItem> TTgcSession::ReadDecks(const QString& gameId) {
  // The relationships are requested under two parameter names; without them in the reply,
  // CardsPath would stay empty and the deck's cards could not be read.
  return ReadItems(ApiRequest(QStringLiteral("GET"), QStringLiteral("/api/game/") + gameId + QStringLiteral("/decks"),
                              {{QStringLiteral("include_relationships"), QStringLiteral("1")},
                               {QStringLiteral("_include_relationships"), QStringLiteral("1")}}),
                   true);
}

// The reply is not evaluated. To learn the new folder's id, or whether it was made at all, the
// folders have to be read again.
void TTgcSession::CreateFolder(const QString& name, const QString& parentId) {
  ApiRequest(
      QStringLiteral("POST"), QStringLiteral("/api/folder"),
      {{QStringLiteral("name"), name}, {QStringLiteral("user_id"), UserId}, {QStringLiteral("parent_id"), parentId}});
}

// Builds its own request because ApiRequest carries no file. The session id therefore goes along
// as a form field instead of in the query. Returns the id of the stored file, or an empty text
// when the answer holds none.
QString TTgcSession::UploadFile(const QString& file, const QString& name, const QString& folderId) {
  TCurlRequest request;
  request.Method = QStringLiteral("POST");
  request.Url = service_ + QStringLiteral("/api/file");
  request.Fields = {{QStringLiteral("session_id"), SessionId},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("folder_id"), folderId}};
  request.Files = {{QStringLiteral("file"), file}};
  LogDebug(QStringLiteral("POST ") + request.Url + QStringLiteral(" file <") + file + QLatin1Char('>'));
  const TCurlReply reply = RunCurlRequest(request);
  LogDebug(QString::fromUtf8(reply.Body));
  return JsonText(JsonPath(reply.Body, {QStringLiteral("result"), QStringLiteral("id")}));
}

QString TTgcSession::CreateDeck(const QString& name, const QString& identity, const QString& gameId, bool proofed,
                                const QString& backFileId) {
  QList<QPair<QString, QString>> items = {{QStringLiteral("name"), name},
                                          {QStringLiteral("identity"), identity},
                                          {QStringLiteral("game_id"), gameId},
                                          {QStringLiteral("quantity"), QStringLiteral("1")}};
  // Optional items are left out altogether rather than sent empty. A deck has a proofed mark for
  // its back only, while CreateCard sets one for the face and one for the back.
  if (proofed) items.append({QStringLiteral("has_proofed_back"), QStringLiteral("1")});
  if (!backFileId.isEmpty()) items.append({QStringLiteral("back_id"), backFileId});
  return JsonText(JsonPath(ApiRequest(QStringLiteral("POST"), QStringLiteral("/api/deck"), items),
                           {QStringLiteral("result"), QStringLiteral("id")}));
}

QString TTgcSession::CreateCard(const QString& name, const QString& deckId, bool proofed, const QString& faceId,
                                const QString& backFileId) {
  QList<QPair<QString, QString>> items = {{QStringLiteral("name"), name},
                                          {QStringLiteral("deck_id"), deckId},
                                          {QStringLiteral("quantity"), QStringLiteral("1")}};
  if (proofed) {
    items.append({QStringLiteral("has_proofed_face"), QStringLiteral("1")});
    items.append({QStringLiteral("has_proofed_back"), QStringLiteral("1")});
  }
  items.append({QStringLiteral("face_id"), faceId});
  // back_from and back_id belong together: a card with a back of its own sends both, and one
  // without sends neither.
  if (!backFileId.isEmpty()) {
    items.append({QStringLiteral("back_from"), QStringLiteral("Card")});
    items.append({QStringLiteral("back_id"), backFileId});
  }
  return JsonText(JsonPath(ApiRequest(QStringLiteral("POST"), QStringLiteral("/api/card"), items),
                           {QStringLiteral("result"), QStringLiteral("id")}));
}

void TTgcSession::DeleteDeck(const QString& deckId) {
  ApiRequest(QStringLiteral("DELETE"), QStringLiteral("/api/deck/") + deckId, {});
}

// cardsPath is the CardsPath of a deck read by ReadDecks. It is appended to the service address,
// so it has to be a path with a leading slash and not a complete address.
QList<TTgcItem> TTgcSession::ReadCards(const QString& cardsPath) {
  return ReadItems(ApiRequest(QStringLiteral("GET"), cardsPath, {}), false);
}

// Returns the face's file id first and the back's second; either is empty when the answer lacks
// it. ReadFileUri turns such an id into the place of the file.
QPair<QString, QString> TTgcSession::ReadCardFiles(const QString& cardId) {
  const QJsonObject card =
      JsonPath(ApiRequest(QStringLiteral("GET"), QStringLiteral("/api/card/") + cardId, {}), {QStringLiteral("result")})
          .toObject();
  return {JsonText(card.value(QStringLiteral("face_id"))), JsonText(card.value(QStringLiteral("back_id")))};
}

QString TTgcSession::ReadFileUri(const QString& fileId) {
  return JsonPath(ApiRequest(QStringLiteral("GET"), QStringLiteral("/api/file/") + fileId, {}),
                  {QStringLiteral("result"), QStringLiteral("file_uri")})
      .toString();
}

// ---------------------------------------------------------------------------
// Card images

QImage TgcCardImage(const QImage& card, const TTgcCardType& type, int borderPx, QRgb borderColor, bool bleed) {
  // The canvas starts in the border colour and the card is drawn into its inner part, so whatever
  // the card does not cover is border. The card is stretched to fill that part and its own
  // proportions are not kept.
  QImage out(type.Width, type.Height, QImage::Format_RGB32);
  out.fill(borderColor);
  // The limit keeps the inner rectangle from vanishing. For 825 x 1125 pixels the border is at
  // most 825 / 2 - 1 = 411, which leaves 3 columns for the card; negative borders become 0.
  const int b = std::clamp(borderPx, 0, std::min(type.Width, type.Height) / 2 - 1);
  const QRect inner(b, b, type.Width - 2 * b, type.Height - 2 * b);
  {
    // The painter sits in a block of its own so that it has finished with the image before the
    // bleed below writes to the pixel rows directly.
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(inner, card);
  }
  // Bleed replaces the border colour by the card's own outermost pixels, drawn outwards. Without a
  // border there is nothing to fill.
  if (bleed && b > 0) {
    const int w = type.Width, h = type.Height;
    for (int y = b; y < h; ++y) {
      auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
      // These are the first and last columns of the card. With w = 825 and b = 36 the card covers
      // columns 36 to 788, and 825 - 36 - 1 is 788.
      const QRgb left = line[b], right = line[w - b - 1];
      for (int x = 0; x < b; ++x) line[x] = left;
      for (int x = w - b; x < w; ++x) line[x] = right;
    }
    // The sides must be filled before this copy is taken: the rows copied up and down then already
    // reach over the full width, so the corners get the colour of the card's corner pixels.
    // Reading from a copy keeps the source rows apart from the image being written.
    const QImage edges = out.copy();
    for (int y = 0; y < b; ++y)
      std::copy_n(reinterpret_cast<const QRgb*>(edges.constScanLine(b)), w, reinterpret_cast<QRgb*>(out.scanLine(y)));
    // Repeats the card's last row, h - b - 1, down to the lower edge. It also overwrites what the
    // loop over the sides left in these rows.
    for (int y = h - b; y < h; ++y)
      std::copy_n(reinterpret_cast<const QRgb*>(edges.constScanLine(h - b - 1)), w,
                  reinterpret_cast<QRgb*>(out.scanLine(y)));
  }
  return out;
}

// With the prefix "Card" and the code "pkr" a name starts with "Cardpkr", followed by the card's
// key. UploadTgcDecks builds the same name for a card that has no file, so the two must stay in
// step.
QString TgcCardFileName(const QString& prefix, const TTgcCardType& type, int card) {
  return prefix.trimmed() + QString::fromLatin1(type.Code) + CardKey(card) + QStringLiteral(".jpg");
}

QString TgcBorderColor(const TTgcExportOptions& options, const QList<TDeckTGC>& decks, int card) {
  // Blank text is tested separately from the check of the characters; in both cases white is
  // taken.
  QString color = IsColorChars(options.BorderColor) && !options.BorderColor.trimmed().isEmpty()
                      ? options.BorderColor
                      : QStringLiteral("#FFFFFF");
  // The loop does not stop at a match, so if a card belongs to several decks, the last of them
  // sets the colour. A card belongs to a deck as a face, as one of the backs or as the common
  // back.
  if (options.BorderColorFromDecks)
    for (const TDeckTGC& d : decks)
      if (RangeHasNumber(d.Cards, card) || (!d.Backs.isEmpty() && RangeHasNumber(d.Backs, card)) || d.BackCard == card)
        color = d.Color;
  return color;
}

QMap<int, QString> ExportTgcCardImages(TDeck& deck, const TTgcExportOptions& options, const QList<TDeckTGC>& decks,
                                       const QString& folder, const TTgcSession::TLog& log) {
  // Holds just the cards whose file was really written. Cards that are skipped are simply missing,
  // and the upload relies on that.
  QMap<int, QString> files;
  const QList<TTgcCardType>& types = TgcCardTypes();
  const TTgcCardType& type = types[std::clamp(options.CardType, 0, int(types.size()) - 1)];
  // The border is given in inches and turned into pixels at 300 per inch: 0.12 becomes 36.
  const int border = int(Round64(options.BorderInches * 300));
  TDMData* store = deck.Store();
  const int count = deck.Script.CardsCount;
  for (int n = 1; n <= count; ++n) {
    // Without a store, or for a card it cannot locate, the number is passed over without a
    // message. LocateCard has to come before CardImage, which takes no number and so depends on
    // the card located.
    if (!store || !store->LocateCard(n)) continue;
    const QImage card = store->CardImage();
    if (card.isNull()) continue;
    const QRgb color = ColorToQRgb(HtmlToColor(TgcBorderColor(options, decks, n)));
    const QString file = QDir(folder).filePath(TgcCardFileName(options.Prefix, type, n));
    TJpegWriteOptions jpeg;
    jpeg.dpiX = jpeg.dpiY = deck.Geometry.Dpi;
    // A failed save is logged and the loop goes on, so one unwritable file does not cost the
    // remaining cards.
    if (!SaveJpeg(TgcCardImage(card, type, border, color, options.Bleed), file, jpeg)) {
      if (log) log(QStringLiteral("Unable to save <") + file + QLatin1Char('>'));
      continue;
    }
    files.insert(n, file);
    if (log)
      log(QStringLiteral("Card ") + QString::number(n) + QLatin1Char('/') + QString::number(count) +
          QStringLiteral(" saved"));
  }
  return files;
}

namespace {

// Keeps the order of the range and any repeated numbers, which matters because faces and backs are
// paired by position. Items that are no number, and -1, are dropped without leaving a gap, so
// positions count the kept numbers. A blank range is answered before it is expanded.
QList<int> RangeNumbers(const QString& range) {
  QList<int> out;
  if (range.trimmed().isEmpty()) return out;
  const TStringList items = ExpandRange(range, false);
  for (int i = 0; i < items.Count(); ++i) {
    int n = 0;
    if (TryStrToInt(items[i].trimmed(), n) && n != -1) out.append(n);
  }
  return out;
}

}  // namespace

void UploadTgcDecks(TTgcSession& session, QMap<int, QString> files, const QList<TDeckTGC>& decks,
                    const TTgcExportOptions& exportOptions, const TTgcUploadOptions& options) {
  // Shared by all the decks, so a card that occurs in several of them is uploaded once and its
  // file id is used again.
  QMap<int, QString> ids;
  const TTgcCardType& type = TgcCardTypes()[std::clamp(exportOptions.CardType, 0, int(TgcCardTypes().size()) - 1)];
  for (const TDeckTGC& d : decks) {
    // Collects what the deck needs in one range: the faces, the backs and the common back. A
    // BackCard of -1 means that there is none, and one already in the range is not added again.
    QString cards = d.Cards;
    if (!d.Backs.trimmed().isEmpty()) cards = MergeRanges(cards, d.Backs);
    if (d.BackCard != -1 && !RangeHasNumber(cards, d.BackCard)) cards += QLatin1Char(',') + QString::number(d.BackCard);

    const QList<int> uploads = RangeNumbers(cards);
    for (int k = 0; k < uploads.size(); ++k) {
      const int n = uploads[k];
      // Passed over are cards that were not exported, files that are gone from the disk and cards
      // already uploaded. These give no message either, so the reported numbers may jump.
      if (!files.contains(n) || !QFileInfo::exists(files[n]) || ids.contains(n)) continue;
      // The id is stored even if it came back empty, so each card is tried only once.
      ids.insert(n, session.UploadFile(files[n], FileNameOnly(files[n]), options.FolderId));
      session.Say(QStringLiteral("File ") + QString::number(k + 1) + QLatin1Char('/') +
                  QString::number(uploads.size()) + QStringLiteral(" uploaded"));
    }
    // The uploads of this deck are done by now, so with deck creation turned off, or with no game,
    // its images are still in the folder options name.
    if (!options.CreateDecks) continue;
    if (options.GameId.isEmpty()) {
      session.Say(QStringLiteral("Unable to find the game"));
      continue;
    }
    // The deck has to exist before its cards, as each card is created with the deck's id. The
    // common back is looked up among the uploaded files, which is why the uploads come first.
    const QString deckId = session.CreateDeck(d.Name, QString::fromLatin1(type.Identity), options.GameId,
                                              options.Proofed, d.BackCard != -1 ? ids.value(d.BackCard) : QString());
    session.Say(QStringLiteral("Deck <") + d.Name + QStringLiteral("> created") +
                (session.Debug ? QStringLiteral(": ID ") + deckId : QString()));
    const QList<int> faces = RangeNumbers(d.Cards), backs = RangeNumbers(d.Backs);
    for (int p = 0; p < faces.size(); ++p) {
      const int n = faces[p];
      // A card that was not exported still gets the name its file would have had.
      const QString name = FileNameOnly(files.value(n, TgcCardFileName(exportOptions.Prefix, type, n)));
      // Faces and backs are paired by position. With faces 1, 2, 3 and backs 11, 12 the third card
      // is sent without a back of its own.
      const QString cardId = session.CreateCard(name, deckId, options.Proofed, ids.value(n),
                                                p < backs.size() ? ids.value(backs[p]) : QString());
      session.Say(QStringLiteral("Card <") + name + QStringLiteral("> created") +
                  (session.Debug ? QStringLiteral(": ID ") + cardId : QString()));
    }
  }
  // Removes all the files handed in, including those that belong to no deck and those whose upload
  // brought no id. They count as temporary, so a caller who wants to keep the images must copy
  // them beforehand.
  for (const QString& file : files) QFile::remove(file);
  session.Say(QStringLiteral("Upload complete"));
}

// ---------------------------------------------------------------------------
// Settings

TTgcSettings ReadTgcSettings(const QString& file) {
  TTgcSettings s;
  const QString main = QStringLiteral("main");
  auto text = [&](const char* key, const QString& def) {
    return ReadIniString(file, main, QString::fromLatin1(key), def);
  };
  // Accepts a number, where anything but 0 is true, or the word true in any case. Other texts
  // count as false even if the default is true; the default serves only when the key is missing.
  auto flag = [&](const char* key, bool def) {
    int n = 0;
    const QString v = text(key, IniBoolText(def));
    return IniParseInt(v, n) ? n != 0 : v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  };
  s.UserName = text("username", QString());
  s.ApiKey = text("apikey", QString());
  s.CreateDeck = flag("createdeck", true);
  s.Proofed = flag("proofed", false);
  int n = 0;
  // The stored number is used as an index into TgcCardTypes, so a value out of its range or no
  // number at all leaves the default of the structure in place.
  if (IniParseInt(text("cardtype", QStringLiteral("0")), n) && n >= 0 && n < TgcCardTypes().size()) s.CardType = n;
  s.Border = text("border", QStringLiteral("0"));
  s.BorderColor = text("bordercolor", QStringLiteral("#FFFFFF"));
  s.BorderColorDeck = flag("bordercolordeck", false);
  s.BorderBleed = flag("borderbleed", false);
  s.Prefix = text("prefix", QStringLiteral("Card"));
  // The structure's own initial address is the fallback, so it has to be read before this
  // assignment replaces it.
  s.Service = text("service", s.Service);
  return s;
}

// The keys must match those in ReadTgcSettings, which are spelled out there separately. The
// password is not among the values written, so it has to be entered anew. The result is that of
// IniWriteValues.
bool WriteTgcSettings(const QString& file, const TTgcSettings& s) {
  return IniWriteValues(file, QStringLiteral("main"),
                        {{QStringLiteral("username"), s.UserName},
                         {QStringLiteral("apikey"), s.ApiKey},
                         {QStringLiteral("createdeck"), IniBoolText(s.CreateDeck)},
                         {QStringLiteral("proofed"), IniBoolText(s.Proofed)},
                         {QStringLiteral("cardtype"), IniIntText(s.CardType)},
                         {QStringLiteral("border"), s.Border},
                         {QStringLiteral("bordercolor"), s.BorderColor},
                         {QStringLiteral("bordercolordeck"), IniBoolText(s.BorderColorDeck)},
                         {QStringLiteral("borderbleed"), IniBoolText(s.BorderBleed)},
                         {QStringLiteral("prefix"), s.Prefix},
                         {QStringLiteral("service"), s.Service}});
}
