#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "FileBytes.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Download.h"

using plyvane::test::ReadBytes;
using plyvane::test::WriteBytes;

namespace {

// A small HTTP server on 127.0.0.1 with a fixed set of answers, run on a
// thread of its own because the download blocks the test's thread.
class TinyHttpServer {
 public:
  TinyHttpServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;  // any free port
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0) return;
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TinyHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  QString Url(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path); }
  bool Running() const { return port_ != 0; }

 private:
  static QByteArray Answer(const QByteArray& path) {
    auto reply = [](const char* status, const QByteArray& body, const QByteArray& extra = QByteArray()) {
      return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
             "\r\nConnection: close\r\n" + extra + "\r\n" + body;
    };
    if (path == "/cards.csv") return reply("200 OK", "name,value\r\nace,1\r\n");
    if (path == "/empty") return reply("200 OK", QByteArray());
    if (path == "/moved") return reply("302 Found", QByteArray(), "Location: /cards.csv\r\n");
    if (path == "/nowhere") return reply("302 Found", "no location");
    if (path == "/broken") return reply("500 Internal Server Error", "<html>error page</html>");
    return reply("404 Not Found", "<html>not found page</html>");
  }

  void Serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      QByteArray request;
      char buf[1024];
      while (!request.contains("\r\n\r\n")) {
        pollfd c{client, POLLIN, 0};
        if (::poll(&c, 1, 2000) <= 0) break;
        const ssize_t n = ::read(client, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, int(n));
      }
      const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
      const QByteArray answer = Answer(first.value(1));
      qsizetype sent = 0;
      while (sent < answer.size()) {
        const ssize_t n = ::write(client, answer.constData() + sent, size_t(answer.size() - sent));
        if (n <= 0) break;
        sent += n;
      }
      ::close(client);
    }
  }

  int fd_ = -1;
  quint16 port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

TEST(Download, OnlyASuccessfulAnswerBecomesTheFile) {
  if (!HasCurl()) GTEST_SKIP() << "curl is not installed";
  TinyHttpServer server;
  ASSERT_TRUE(server.Running());
  QTemporaryDir dir;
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
  TinyHttpServer server;
  ASSERT_TRUE(server.Running());
  ASSERT_TRUE(DownloadWithCurl(server.Url("/cards.csv"), QStringLiteral("lib.txt")));
  EXPECT_EQ(ReadBytes(AppDataFolder() + QStringLiteral("lib.txt")), QByteArray("name,value\r\nace,1\r\n"));
  QFile::remove(AppDataFolder() + QStringLiteral("lib.txt"));
}

TEST(Download, AddressesThatCannotBeFetchedGiveFalse) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("x"));
  const QString local = dir.filePath(QStringLiteral("secret.txt"));
  ASSERT_TRUE(WriteBytes(local, "secret"));
  const QString addresses[] = {QString(), QStringLiteral("   "), QStringLiteral("http://127.0.0.1:1/none"),
                               QStringLiteral("file://") + local, QStringLiteral("-o/etc/x")};
  for (const QString& a : addresses) {
    EXPECT_FALSE(DownloadFile(a, target)) << a.toStdString();
    EXPECT_FALSE(QFile::exists(target));
  }
}
