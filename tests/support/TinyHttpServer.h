#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <functional>
#include <thread>

namespace plyvane::test {

// A small HTTP server on 127.0.0.1 for tests of downloads and uploads. It
// runs on a thread of its own (curl and downloads block the test's thread),
// records every request (method, target, body) and answers each with the
// whole reply its answer function gives.
class TinyHttpServer {
 public:
  struct Request {
    QByteArray Method;
    QByteArray Target;  // path and query as sent
    QByteArray Body;
    QString Path() const { return QUrl(QString::fromLatin1(Target)).path(); }
    // A query value decoded.
    QString Query(const QString& key) const {
      return QUrlQuery(QUrl(QString::fromLatin1(Target)).query()).queryItemValue(key, QUrl::FullyDecoded);
    }
    QStringList QueryKeys() const {
      QStringList keys;
      for (const auto& item : QUrlQuery(QUrl(QString::fromLatin1(Target)).query()).queryItems())
        keys.append(item.first);
      return keys;
    }
    // The text of a multipart form field.
    QByteArray Field(const QByteArray& name) const {
      const QByteArray marker = "name=\"" + name + "\"";
      const qsizetype at = Body.indexOf(marker);
      if (at < 0) return QByteArray();
      const qsizetype start = Body.indexOf("\r\n\r\n", at) + 4;
      const qsizetype end = Body.indexOf("\r\n--", start);
      return Body.mid(start, end - start);
    }
  };
  // The whole reply to a request's path (see Reply).
  using Answer = std::function<QByteArray(const QByteArray& path)>;
  // The whole reply to a request.
  using RequestAnswer = std::function<QByteArray(const Request&)>;

  explicit TinyHttpServer(Answer answer)
      : TinyHttpServer(RequestAnswer([answer = std::move(answer)](const Request& r) { return answer(r.Target); })) {}
  explicit TinyHttpServer(RequestAnswer answer) : answer_(std::move(answer)) {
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
  TinyHttpServer(const TinyHttpServer&) = delete;
  TinyHttpServer& operator=(const TinyHttpServer&) = delete;

  QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  QString Url(const char* path) const { return Base() + QLatin1String(path); }
  bool Running() const { return port_ != 0; }
  int Requests() const { return requestCount_; }
  QList<Request> RecordedRequests() {
    QMutexLocker lock(&mutex_);
    return requests_;
  }

  // A whole HTTP/1.1 answer: status line, length, extra header lines, body.
  static QByteArray Reply(const char* status, const QByteArray& body, const QByteArray& extra = QByteArray()) {
    return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n" + extra + "\r\n" + body;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      // The head, then as much of the body as its length says.
      QByteArray data;
      char buf[8192];
      qsizetype needed = -1;
      while (needed < 0 || data.size() < needed) {
        pollfd c{client, POLLIN, 0};
        if (::poll(&c, 1, 5000) <= 0) break;
        const ssize_t n = ::read(client, buf, sizeof buf);
        if (n <= 0) break;
        data.append(buf, int(n));
        const qsizetype head = data.indexOf("\r\n\r\n");
        if (needed < 0 && head >= 0) {
          qsizetype length = 0;
          for (const QByteArray& line : data.left(head).split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
          needed = head + 4 + length;
        }
      }
      Request request;
      const qsizetype head = data.indexOf("\r\n\r\n");
      const QList<QByteArray> first = data.left(data.indexOf("\r\n")).split(' ');
      request.Method = first.value(0);
      request.Target = first.value(1);
      request.Body = head >= 0 ? data.mid(head + 4) : QByteArray();
      {
        QMutexLocker lock(&mutex_);
        requests_.append(request);
      }
      ++requestCount_;
      const QByteArray reply = answer_(request);
      qsizetype sent = 0;
      while (sent < reply.size()) {
        const ssize_t n = ::write(client, reply.constData() + sent, size_t(reply.size() - sent));
        if (n <= 0) break;
        sent += n;
      }
      ::close(client);
    }
  }

  RequestAnswer answer_;
  int fd_ = -1;
  quint16 port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requestCount_{0};
  QMutex mutex_;
  QList<Request> requests_;
  std::thread thread_;
};

}  // namespace plyvane::test
