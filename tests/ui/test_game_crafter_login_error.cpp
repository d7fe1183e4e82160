/*
 * Checks the log text after a login to an address that refuses connections: a server is started
 * only to obtain a local address, then destroyed before the window reads that address from its
 * settings file.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "TinyHttpServer.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_IniFile.h"
#include "playtest/u_frmModTGC.h"

// Logging in where nothing listens: the window's log says why it failed.
TEST(GameCrafterWindow, ALoginWithoutConnectionSaysWhy) {
  QString closed;
  {
    const plyvane::test::TinyHttpServer gone{[](const QByteArray&) { return QByteArray(); }};
    ASSERT_TRUE(gone.Running());
    closed = gone.Base();
  }  // the port is closed again
  QTemporaryDir dir;
  const QString settings = dir.filePath(QStringLiteral("mod_TGC.ini"));
  ASSERT_TRUE(WriteIniString(settings, QStringLiteral("main"), QStringLiteral("service"), closed));
  auto deck = TDeck::CreateNew();
  deck->SetSettingsReader([] { return TDeckSettings(); });
  TfrmModTGC w(deck.get(), {}, nullptr, settings);
  w.Login();
  EXPECT_FALSE(w.Session().LoggedIn());
  const QString log = w.LogMemo()->toPlainText();
  EXPECT_TRUE(log.endsWith(QStringLiteral("Login error: no connection to ") + closed.mid(7) +
                           QStringLiteral(": the connection was refused or the network is unreachable")))
      << log.toStdString();
}
