/*
 * Checks the card publishing code in three layers: curl query and configuration texts, card images
 * and their JPEG export, and web sessions that log in, read lists and upload decks. The session
 * tests talk to local HTTP servers, where Answer picks a JSON reply by method and path, and then
 * compare the recorded requests with what the session was asked to do. The login must come first,
 * because the later requests carry the session and user ids it returns. Uploads run files first,
 * then the deck, then its cards, since each step needs ids from the one before.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QUrl>

#include "RecordingHttpServer.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "export/u_TgcSession.h"
#include "platform/CurlRequest.h"

namespace {

// The service's answers: a session, a root folder, lists, and a new id for every upload and creation.
QByteArray Answer(const RecordingHttpServer::Request& r) {
  // The count runs on through all tests of the process, so an "N" id depends on what ran before.
  // Tests can rely on its first letter only.
  static std::atomic<int> next{0};
  const QString path = r.Path();
  // This has to stand before the general POST answer below, which would otherwise give the login
  // an "N" id and no user_id.
  if (r.Method == "POST" && path == "/api/session") return R"({"result":{"id":"S-1","user_id":"U1"}})";
  if (path == "/api/user/U1") return R"({"result":{"root_folder_id":"ROOT"}})";
  if (path == "/api/user/U1/folders")
    return R"({"result":{"items":[{"name":"Art","id":"F1","user_id":"U1","parent_id":"ROOT"}]}})";
  if (path == "/api/user/U1/designers") return R"({"result":{"items":[{"name":"Me","id":"D1"}]}})";
  // The games come in reverse alphabetical order, so that a sorted result shows the sorting was
  // done by the session.
  if (path == "/api/designer/D1/games")
    return R"({"result":{"items":[{"name":"Zed","id":"G2"},{"name":"Alpha","id":"G1"}]}})";
  if (path == "/api/designer/D2/games") return R"({"result":{"items":[]}})";
  if (path == "/api/game/G1/decks")
    return R"({"result":{"items":[{"name":"Main","id":"K1","_relationships":{"cards":"/api/deck/K1/cards"}}]}})";
  if (r.Method == "POST" && path == "/api/file") {
    // The file's name tells the card: "Cardpkr00000007.jpg" gets "F7".
    const QByteArray name = r.Field("name");
    // The digits start after the seven characters of "Cardpkr": mid(7, 8) takes "00000007" and
    // toInt drops the zeros. A file prefix of another length would break this cut.
    return "{\"result\":{\"id\":\"F" + QByteArray::number(name.mid(7, 8).toInt()) + "\"}}";
  }
  if (r.Method == "POST") return "{\"result\":{\"id\":\"N" + QByteArray::number(++next) + "\"}}";
  // Requests without an answer of their own end here, such as the DELETE of a logout.
  return "{}";
}

// Gives each test a fresh server, folder, log and session. The order of the members matters: the
// session is built from the server's address and its callback writes to the log, so both are
// declared before it and destroyed after it.
class GameCrafter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Running());
    ASSERT_TRUE(dir.isValid());
  }
  RecordingHttpServer server{Answer};
  QTemporaryDir dir;
  QStringList log;
  TTgcSession session{server.Base(), [this](const QString& line) { log.append(line); }};
};

}  // namespace

TEST_F(GameCrafter, LoginAndListsWithTheSessionFirst) {
  // Set before the login, so that the login request with its password is among the logged ones
  // checked at the end.
  session.Debug = true;
  const QString password = QStringLiteral("@/etc/passwd & \"x\"");
  ASSERT_TRUE(session.Login(QStringLiteral("@/etc/hostname"), password, QStringLiteral("KEY")));
  EXPECT_EQ(session.SessionId, "S-1");
  EXPECT_EQ(session.UserId, "U1");
  session.ReadRootFolder();
  EXPECT_EQ(session.RootFolderId, "ROOT");
  const QList<TTgcItem> folders = session.ReadFolders();
  // The service lists one folder; the session puts the root in front as "/", with the id that
  // ReadRootFolder fetched just before.
  ASSERT_EQ(folders.size(), 2);
  EXPECT_EQ(folders[0].Name, "/");
  EXPECT_EQ(folders[0].Id, "ROOT");
  EXPECT_EQ(folders[1].ParentId, "ROOT");
  const QList<TTgcItem> games = session.ReadGames(QStringLiteral("D1"));
  ASSERT_EQ(games.size(), 2);
  EXPECT_EQ(games[0].Name, "Alpha");  // sorted
  EXPECT_TRUE(session.ReadGames(QStringLiteral("D2")).isEmpty());
  EXPECT_EQ(FindItemId(games, QStringLiteral("Zed")), "G2");
  // An unknown name falls back to the first item, here Alpha after sorting, and not to an empty
  // id.
  EXPECT_EQ(FindItemId(games, QStringLiteral("none")), "G1");
  const QList<TTgcItem> decks = session.ReadDecks(QStringLiteral("G1"));
  ASSERT_EQ(decks.size(), 1);
  EXPECT_EQ(decks[0].CardsPath, "/api/deck/K1/cards");
  session.CreateFolder(QStringLiteral("A&B c+d=#?"), QStringLiteral("ROOT"));

  // A copy of the requests so far, so last() below is still the folder creation and not the later
  // logout.
  const QList<RecordingHttpServer::Request> requests = server.Requests();
  ASSERT_GE(requests.size(), 7);
  // The form fields arrive as the texts typed: "@" reads no file.
  EXPECT_EQ(requests[0].Field("username"), "@/etc/hostname");
  EXPECT_EQ(QString::fromUtf8(requests[0].Field("password")), password);
  EXPECT_EQ(requests[0].Field("api_key_id"), "KEY");
  // Starts at 1 because the login has no session id yet to send.
  for (int i = 1; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].QueryKeys().value(0), "session_id") << requests[i].Target.toStdString();
    EXPECT_EQ(requests[i].Query("session_id"), "S-1");
    EXPECT_EQ(requests[i].Query("_items_per_page"), "100");
    EXPECT_EQ(requests[i].Query("Timestamp").size(), 18);
  }
  const RecordingHttpServer::Request& folder = requests.last();
  EXPECT_EQ(folder.Method, "POST");
  EXPECT_EQ(folder.Path(), "/api/folder");
  EXPECT_EQ(folder.Query("name"), "A&B c+d=#?");
  EXPECT_EQ(folder.Query("user_id"), "U1");
  EXPECT_EQ(folder.Query("parent_id"), "ROOT");
  // Query gives the decoded text; the raw target shows that the spaces were encoded on the way.
  EXPECT_FALSE(folder.Target.contains(' '));

  // The debug log shows the requests, never the password.
  EXPECT_FALSE(log.join('\n').contains(QStringLiteral("passwd")));
  EXPECT_TRUE(log.join('\n').contains(QStringLiteral("password=*****")));

  session.Logout();
  EXPECT_FALSE(session.LoggedIn());
  EXPECT_EQ(server.Requests().last().Method, "DELETE");
  EXPECT_EQ(server.Requests().last().Path(), "/api/session/S-1");
}

TEST_F(GameCrafter, ALoginWithoutSessionFails) {
  // The reply still has status 200, so the login must fail because no session is in the JSON, not
  // because of the status.
  RecordingHttpServer refusing([](const RecordingHttpServer::Request&) { return QByteArray(R"({"error":"no"})"); });
  TTgcSession other(refusing.Base(), nullptr);
  EXPECT_FALSE(other.Login(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("k")));
  EXPECT_TRUE(other.SessionId.isEmpty());
  // Nothing listens there: no session either.
  TTgcSession nowhere(QStringLiteral("http://127.0.0.1:9"), nullptr);
  EXPECT_FALSE(nowhere.Login(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("k")));
}

// A failed login says why: nothing listening, or the service's own error text.
TEST(GameCrafterLogin, AFailedLoginSaysWhy) {
  QString closed;
  {
    // The server lives only in this block: its address is taken while it runs, and its end leaves
    // a port that refuses connections.
    const plyvane::test::TinyHttpServer gone{[](const QByteArray&) { return QByteArray(); }};
    closed = gone.Base();
  }  // the port is closed again
  using Server = plyvane::test::TinyHttpServer;
  Server refusing{Server::RequestAnswer([](const Server::Request&) {
    return Server::Reply("401 Unauthorized", R"({"error":{"code":401,"message":"Invalid username or password."}})",
                         "Content-Type: application/json\r\n");
  })};
  // A body that is not JSON: the error must still quote its text.
  Server htmlPage{Server::RequestAnswer(
      [](const Server::Request&) { return Server::Reply("503 Service Unavailable", "Down for upkeep\n<p>"); })};
  ASSERT_TRUE(refusing.Running());
  ASSERT_TRUE(htmlPage.Running());
  struct Case {
    QString service;
    QStringList said;
  };
  const Case cases[] = {
      {closed, {"no connection to 127.0.0.1:" + QString::number(QUrl(closed).port()), "refused"}},
      {refusing.Base(), {"HTTP status 401", "Invalid username or password."}},
      {htmlPage.Base(), {"HTTP status 503", "Down for upkeep"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service.toStdString());
    TTgcSession session(c.service, nullptr);
    EXPECT_FALSE(session.Login(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("k")));
    for (const QString& words : c.said)
      EXPECT_TRUE(session.LoginError.contains(words)) << session.LoginError.toStdString();
  }
}

// A deck of cards 1-10 with backs 11 and back card 11: cards 1 to 11 are
// uploaded once each, the deck takes card 11 as its back, and only the first
// of its ten cards has a back of its own (the backs pair by position).
TEST_F(GameCrafter, UploadCreatesTheDeckAndItsCards) {
  ASSERT_TRUE(session.Login(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("k")));
  const TTgcCardType& poker = TgcCardTypes()[0];
  QMap<int, QString> files;
  // Each file gets its own content, "jpeg 1" to "jpeg 11", so a file sent under another card's
  // name would be noticed.
  for (int n = 1; n <= 11; ++n) {
    const QString file = QDir(dir.path()).filePath(TgcCardFileName(QStringLiteral("Card"), poker, n));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("jpeg " + QByteArray::number(n));
    files.insert(n, file);
  }
  TDeckTGC record;
  record.Name = QStringLiteral("My deck & co");
  record.Cards = QStringLiteral("1-10");
  record.Backs = QStringLiteral("11");
  record.BackCard = 11;
  TTgcUploadOptions options;
  options.FolderId = QStringLiteral("F1");
  options.GameId = QStringLiteral("G1");
  options.Proofed = true;
  UploadTgcDecks(session, files, {record}, TTgcExportOptions(), options);

  QList<RecordingHttpServer::Request> requests = server.Requests();
  requests.removeFirst();  // the login
  // Eleven files, one deck and ten cards. The fixed positions below rest on this: files at 0 to
  // 10, the deck at 11, cards at 12 to 21.
  ASSERT_EQ(requests.size(), 11 + 1 + 10);
  for (int n = 1; n <= 11; ++n) {
    const RecordingHttpServer::Request& up = requests[n - 1];
    EXPECT_EQ(up.Path(), "/api/file");
    EXPECT_EQ(up.Field("session_id"), "S-1");
    EXPECT_EQ(up.Field("folder_id"), "F1");
    EXPECT_EQ(QString::fromUtf8(up.Field("name")), TgcCardFileName(QStringLiteral("Card"), poker, n));
    EXPECT_EQ(up.Field("file"), "jpeg " + QByteArray::number(n));
  }
  const RecordingHttpServer::Request& deck = requests[11];
  EXPECT_EQ(deck.Path(), "/api/deck");
  EXPECT_EQ(deck.Query("name"), "My deck & co");
  EXPECT_EQ(deck.Query("identity"), "PokerDeck");
  EXPECT_EQ(deck.Query("game_id"), "G1");
  EXPECT_EQ(deck.Query("quantity"), "1");
  EXPECT_EQ(deck.Query("has_proofed_back"), "1");
  // Card 11 was uploaded as "Cardpkr00000011.jpg", which Answer turned into the id F11.
  EXPECT_EQ(deck.Query("back_id"), "F11");
  for (int n = 1; n <= 10; ++n) {
    const RecordingHttpServer::Request& card = requests[11 + n];
    EXPECT_EQ(card.Path(), "/api/card");
    EXPECT_TRUE(card.Query("deck_id").startsWith(QLatin1Char('N')));  // the id the deck was given
    EXPECT_EQ(card.Query("face_id"), QStringLiteral("F%1").arg(n));
    EXPECT_EQ(card.Query("has_proofed_face"), "1");
    // Backs holds one entry, so card 1 pairs with 11 and cards 2 to 10 send no back_id.
    EXPECT_EQ(card.Query("back_id"), n == 1 ? QStringLiteral("F11") : QString());
    EXPECT_EQ(card.Query("back_from"), n == 1 ? QStringLiteral("Card") : QString());
    EXPECT_EQ(card.Query("name"), TgcCardFileName(QStringLiteral("Card"), poker, n));
  }
  // The exported files are gone afterwards.
  for (const QString& file : files) EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(log.last(), "Upload complete");
  EXPECT_TRUE(log.contains(QStringLiteral("File 11/11 uploaded")));
  EXPECT_TRUE(log.contains(QStringLiteral("Deck <My deck & co> created")));

  // Without a game the deck is not created.
  log.clear();
  options.GameId.clear();
  // The file map is empty this time, as the first upload removed the files.
  UploadTgcDecks(session, {}, {record}, TTgcExportOptions(), options);
  EXPECT_TRUE(log.contains(QStringLiteral("Unable to find the game")));
}

TEST(GameCrafterCards, ImagesFileNamesAndBorders) {
  const TTgcCardType& poker = TgcCardTypes()[0];
  EXPECT_EQ(TgcCardTypes().size(), 16);
  // The spaces around the prefix are trimmed, and the number is padded to eight digits.
  EXPECT_EQ(TgcCardFileName(QStringLiteral(" Card "), poker, 7), "Cardpkr00000007.jpg");

  // A border of 0.1 inch on a poker card: 30 pixels, the card stretched into 765 x 1065.
  QImage card(100, 140, QImage::Format_RGB32);
  card.fill(qRgb(200, 0, 0));
  QImage out = TgcCardImage(card, poker, 30, qRgb(0, 0, 255), false);
  // The border is added on both sides: 765 + 2 × 30 = 825 and 1065 + 2 × 30 = 1125. The card thus
  // covers x 30 to 794 and y 30 to 1094, and the pixels below test both sides of these edges.
  EXPECT_EQ(out.size(), QSize(825, 1125));
  EXPECT_EQ(out.pixel(29, 500), qRgb(0, 0, 255));
  EXPECT_EQ(out.pixel(30, 500), qRgb(200, 0, 0));
  EXPECT_EQ(out.pixel(794, 1094), qRgb(200, 0, 0));
  EXPECT_EQ(out.pixel(795, 1094), qRgb(0, 0, 255));
  // With bleed the border takes the card's edge colours.
  out = TgcCardImage(card, poker, 30, qRgb(0, 0, 255), true);
  EXPECT_EQ(out.pixel(0, 0), qRgb(200, 0, 0));
  EXPECT_EQ(out.pixel(824, 1124), qRgb(200, 0, 0));

  // Border colours from the decks: the last deck that holds the card wins.
  TTgcExportOptions options;
  options.BorderColor = QStringLiteral("not a colour!");
  // A text that is no colour gives white.
  EXPECT_EQ(TgcBorderColor(options, {}, 1), "#FFFFFF");
  options.BorderColorFromDecks = true;
  // Card 4 is in both decks and takes the green of "b". Card 9 is in neither card list but is the
  // back card of "a", so it takes red.
  const QList<TDeckTGC> decks = {{"a", "1-5", "", 9, "#FF0000"}, {"b", "4-8", "", -1, "#00FF00"}};
  EXPECT_EQ(TgcBorderColor(options, decks, 2), "#FF0000");
  EXPECT_EQ(TgcBorderColor(options, decks, 4), "#00FF00");
  EXPECT_EQ(TgcBorderColor(options, decks, 9), "#FF0000");
}

// The built cards of a nine-card deck become JPEG files at the card type's size.
TEST(GameCrafterCards, ExportOfANineCardDeck) {
  QTemporaryDir dir;
  TDMDataSettings settings;
  settings.storeFolder = dir.path();
  auto deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), settings));
  deck->SetSettingsReader([] { return TDeckSettings(); });
  deck->SetCardsCount(9);
  TDMData* store = deck->Store();
  ASSERT_TRUE(store->OpenStore());
  for (int n = 1; n <= 9; ++n) {
    if (n == 5) continue;  // a card not built is not exported
    QImage image(60, 90, QImage::Format_RGB32);
    image.fill(qRgb(10 * n, 0, 0));
    // The image is set between EditCard and PostCard, on the record that AppendCard has just
    // added.
    ASSERT_TRUE(store->AppendCard(n));
    store->EditCard();
    store->SetCardImage(image);
    ASSERT_TRUE(store->PostCard());
  }
  TTgcExportOptions options;
  options.CardType = 5;  // mini cards 600 x 825
  QStringList log;
  const QMap<int, QString> files =
      ExportTgcCardImages(*deck, options, {}, dir.path(), [&](const QString& line) { log.append(line); });
  EXPECT_EQ(files.keys(), (QList<int>{1, 2, 3, 4, 6, 7, 8, 9}));
  EXPECT_EQ(QFileInfo(files[9]).fileName(), "Cardmin00000009.jpg");
  QImageReader reader(files[9]);
  EXPECT_EQ(reader.size(), QSize(600, 825));
  // The total is the nine cards of the deck, although only eight files are written.
  EXPECT_TRUE(log.contains(QStringLiteral("Card 9/9 saved")));
}

TEST(CurlRequests, QueriesAndConfigurationTexts) {
  // A space becomes %20 and a plus sign %2B, so the two can't be confused; "é" is encoded as its
  // two UTF-8 bytes.
  EXPECT_EQ(EncodedQuery({{"name", "A&B c+d"}, {"x", "é/"}}), "?name=A%26B%20c%2Bd&x=%C3%A9%2F");
  EXPECT_EQ(CurlConfigQuoted(QStringLiteral("a\"b\\c\nd")), "\"a\\\"b\\\\c\\nd\"");
  TCurlRequest r;
  r.Method = QStringLiteral("post");
  r.Url = QStringLiteral("http://h/x");
  // The leading "@" would make curl's form option read a file; form-string sends the value as it
  // stands.
  r.Fields = {{"password", "@secret"}};
  r.Files = {{"file", "/tmp/a \"b\".jpg"}};
  const QString config = CurlConfigText(r, QStringLiteral("/tmp/out"));
  EXPECT_TRUE(config.contains(QStringLiteral("request = \"POST\"\n")));
  EXPECT_TRUE(config.contains(QStringLiteral("form-string = \"password=@secret\"\n")));
  // The path is escaped twice. The form value quotes it, turning each inner quote into \", and the
  // configuration text then escapes those backslashes and quotes again, giving \\\" in the file.
  EXPECT_TRUE(config.contains(QStringLiteral("form = \"file=@\\\"/tmp/a \\\\\\\"b\\\\\\\".jpg\\\"\"\n")));
}
