/*
 * Runs the upload window against a local HTTP server that gives canned answers and records what it
 * receives. The test writes the server's address to a settings file, fills a deck with three card
 * images, then logs in, picks a folder and a game, and uploads. It checks the window's lists and
 * log first, and the recorded requests after the window is gone. The ids in the canned answers
 * link the steps, so an id found in a later request shows which answer it came from.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "../publish/RecordingHttpServer.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_IniFile.h"
#include "playtest/u_frmModTGC.h"
#include "ui/u_GuiUiHost.h"

namespace {

// Compares whole paths, so the card posts and the logout at /api/session/S9 fall through to the
// last answer. The file answer builds its id from the first 15 characters of the uploaded name,
// which gives each card its own id, such as FILE-Cardpkr00000001.
QByteArray Service(const RecordingHttpServer::Request& r) {
  const QString path = r.Path();
  if (path == "/api/session") return R"({"result":{"id":"S9","user_id":"U9"}})";
  if (path == "/api/user/U9") return R"({"result":{"root_folder_id":"R"}})";
  if (path == "/api/user/U9/folders") return R"({"result":{"items":[{"name":"Cards","id":"F2"}]}})";
  if (path == "/api/user/U9/designers") return R"({"result":{"items":[{"name":"Studio","id":"D9"}]}})";
  if (path == "/api/designer/D9/games") return R"({"result":{"items":[{"name":"Quest","id":"G9"}]}})";
  if (path == "/api/file") return "{\"result\":{\"id\":\"FILE-" + r.Field("name").left(15) + "\"}}";
  if (path == "/api/deck") return R"({"result":{"id":"DK"}})";
  return R"({"result":{"id":"X"}})";
}

}  // namespace

// The window logs in with its fields, fills its lists, and uploads the built
// cards of the ticked deck into the chosen folder and game.
TEST(GameCrafterWindow, LoginListsAndUpload) {
  RecordingHttpServer server(Service);
  ASSERT_TRUE(server.Running());
  QTemporaryDir dir;
  const QString settings = dir.filePath(QStringLiteral("mod_TGC.ini"));
  ASSERT_TRUE(WriteIniString(settings, QStringLiteral("main"), QStringLiteral("service"), server.Base()));
  TGuiUiHost host;
  QStringList asked;
  // Records each message and answers Ok, so that no box waits for a click during the test.
  host.SetAnswerHook([&](const QString& text, TUiButtons, TUiMessageKind) -> std::optional<TUiAnswer> {
    asked.append(text);
    return TUiAnswer::Ok;
  });
  SetUiHost(&host);

  TDMDataSettings store;
  store.storeFolder = dir.path();
  auto deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), store));
  deck->SetSettingsReader([] { return TDeckSettings(); });
  deck->SetCardsCount(3);
  ASSERT_TRUE(deck->Store()->OpenStore());
  for (int n = 1; n <= 3; ++n) {
    QImage card(40, 60, QImage::Format_RGB32);
    card.fill(Qt::darkGreen);
    deck->Store()->AppendCard(n);
    deck->Store()->EditCard();
    deck->Store()->SetCardImage(card);
    deck->Store()->PostCard();
  }
  {
    // The window lives in its own block because its destruction sends the logout, which must be
    // recorded before the requests are compared below.
    TfrmModTGC w(deck.get(),
                 {{QStringLiteral("Default"), QStringLiteral("1-3"), QString(), -1, QStringLiteral("#FFFFFF")}},
                 nullptr, settings);
    // No game yet: the upload asks for one.
    w.Login();
    ASSERT_TRUE(w.Session().LoggedIn());
    // The root folder "/" comes first and "Cards" second, so index 1 chosen below stands for the
    // id F2.
    ASSERT_EQ(w.Folders()->count(), 2);
    EXPECT_EQ(w.Folders()->itemText(0), "/");
    EXPECT_EQ(w.Designers()->currentText(), "Studio");
    // This upload stops at the question and sends nothing: the request list below has no file
    // between the designers and the games.
    w.UploadFiles();
    EXPECT_EQ(asked.value(0), "You must select a game");
    w.ReadGames();
    EXPECT_EQ(w.Games()->currentText(), "Quest");
    w.Folders()->setCurrentIndex(1);
    // The text of the list item becomes the name of the created deck.
    w.DeckList()->item(0)->setText(QStringLiteral("Main deck"));
    w.UploadFiles();
    const QString log = w.LogMemo()->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Logged in"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Games found: 1")));
    EXPECT_TRUE(log.contains(QStringLiteral("Card 3/3 saved")));
    EXPECT_TRUE(log.contains(QStringLiteral("Deck <Main deck> created")));
    EXPECT_TRUE(log.endsWith(QStringLiteral("Upload complete")));
  }
  // The requests in order: login, root folder, folders, designers, games,
  // three files, the deck, three cards, and the logout when the window closed.
  QStringList order;
  for (const auto& r : server.Requests()) order.append(QString::fromLatin1(r.Method) + QLatin1Char(' ') + r.Path());
  EXPECT_EQ(order, (QStringList{"POST /api/session", "GET /api/user/U9", "GET /api/user/U9/folders",
                                "GET /api/user/U9/designers", "GET /api/designer/D9/games", "POST /api/file",
                                "POST /api/file", "POST /api/file", "POST /api/deck", "POST /api/card",
                                "POST /api/card", "POST /api/card", "DELETE /api/session/S9"}));
  const auto requests = server.Requests();
  // Counting from 0, request 5 is the first file, 8 the deck and 9 the first card, whose face_id
  // must be the id returned for the first file.
  EXPECT_EQ(requests[5].Field("folder_id"), "F2");
  EXPECT_EQ(requests[8].Query("name"), "Main deck");
  EXPECT_EQ(requests[8].Query("game_id"), "G9");
  EXPECT_EQ(requests[9].Query("face_id"), "FILE-Cardpkr00000001");
  // The password is never written to the settings.
  QFile file(settings);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Lower-casing the whole file first finds the word in whatever case it was written.
  EXPECT_FALSE(file.readAll().toLower().contains("password"));
  SetUiHost(nullptr);
}
