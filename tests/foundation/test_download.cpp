/*
 * Downloads from a small local server and checks what is left on disk. Answer maps each path to a
 * fixed reply: content, a redirect or an error page. A download must either leave the complete
 * content in the target or leave no file at all, even when an older one was there.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FileBytes.h"
#include "TinyHttpServer.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Download.h"

using plyvane::test::ReadBytes;
using plyvane::test::WriteBytes;

namespace {

using plyvane::test::TinyHttpServer;

QByteArray Answer(const QByteArray& path) {
  auto reply = &TinyHttpServer::Reply;
  // The line ends are CR LF, so the comparison also shows that the bytes arrive unchanged.
  if (path == "/cards.csv") return reply("200 OK", "name,value\r\nace,1\r\n", QByteArray());
  if (path == "/empty") return reply("200 OK", QByteArray(), QByteArray());
  if (path == "/moved") return reply("302 Found", QByteArray(), "Location: /cards.csv\r\n");
  // A redirect that names no destination. Its body must not be saved as if it were the file.
  if (path == "/nowhere") return reply("302 Found", "no location", QByteArray());
  // Error answers carry a page of their own, which would end up in the target if only the transfer
  // itself were checked and not the status.
  if (path == "/broken") return reply("500 Internal Server Error", "<html>error page</html>", QByteArray());
  return reply("404 Not Found", "<html>not found page</html>", QByteArray());
}

}  // namespace

TEST(Download, OnlyASuccessfulAnswerBecomesTheFile) {
  if (!HasCurl()) GTEST_SKIP() << "curl is not installed";
  TinyHttpServer server(Answer);
  ASSERT_TRUE(server.Running());
  QTemporaryDir dir;
  // An empty answer with status 200 is a success and has to create an empty file, so a size of 0
  // cannot be used as the sign of failure.
  struct Case {
    const char* path;
    bool ok;
    QByteArray content;
  } cases[] = {
      {"/cards.csv", true, "name,value\r\nace,1\r\n"},
      {"/moved", true, "name,value\r\nace,1\r\n"},
      {"/empty", true, QByteArray()},
      {"/missing.csv", false, QByteArray()},
      {"/broken", false, QByteArray()},
      {"/nowhere", false, QByteArray()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The space in the name checks that the path reaches curl as one argument.
    const QString target = dir.filePath(QStringLiteral("target file.csv"));
    // A file of that name from an earlier run must not survive a failure.
    ASSERT_TRUE(WriteBytes(target, "stale"));
    EXPECT_EQ(DownloadFile(server.Url(c.path), target), c.ok);
    EXPECT_EQ(QFile::exists(target), c.ok);
    if (c.ok) {
      EXPECT_EQ(ReadBytes(target), c.content);
    }
    // Nothing half-written stays beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), c.ok ? QStringList({"target file.csv"}) : QStringList());
  }
}

TEST(Download, RelativeTargetsLandInTheDataFolder) {
  if (!HasCurl()) GTEST_SKIP() << "curl is not installed";
  TinyHttpServer server(Answer);
  ASSERT_TRUE(server.Running());
  // The target has no folder, so the file is expected in AppDataFolder() and not in the current
  // folder.
  ASSERT_TRUE(DownloadWithCurl(server.Url("/cards.csv"), QStringLiteral("lib.txt")));
  EXPECT_EQ(ReadBytes(AppDataFolder() + QStringLiteral("lib.txt")), QByteArray("name,value\r\nace,1\r\n"));
  QFile::remove(AppDataFolder() + QStringLiteral("lib.txt"));
}

// Needs no check for curl, because each address is expected to fail with or without it.
TEST(Download, AddressesThatCannotBeFetchedGiveFalse) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("x"));
  const QString local = dir.filePath(QStringLiteral("secret.txt"));
  ASSERT_TRUE(WriteBytes(local, "secret"));
  // The last entry begins with a dash, which curl would read as an option naming an output file if
  // it were passed on as it is.
  const QString addresses[] = {QString(), QStringLiteral("   "), QStringLiteral("http://127.0.0.1:1/none"),
                               QStringLiteral("file://") + local, QStringLiteral("-o/etc/x")};
  for (const QString& a : addresses) {
    EXPECT_FALSE(DownloadFile(a, target)) << a.toStdString();
    EXPECT_FALSE(QFile::exists(target));
  }
}
