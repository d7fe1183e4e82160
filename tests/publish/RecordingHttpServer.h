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
#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <functional>
#include <thread>

// A web API stand-in on 127.0.0.1 for the tests of the service uploads: it
// records every request (method, target, body) and answers with what the
// answer function gives for the method and path. It runs on a thread of its
// own because curl blocks the test's thread.
class RecordingHttpServer {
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
      const int at = Body.indexOf(marker);
      if (at < 0) return QByteArray();
      const int start = Body.indexOf("\r\n\r\n", at) + 4;
      const int end = Body.indexOf("\r\n--", start);
      return Body.mid(start, end - start);
    }
  };
  using Answer = std::function<QByteArray(const Request&)>;

  explicit RecordingHttpServer(Answer answer) : answer_(std::move(answer)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0) return;
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RecordingHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }

  QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  bool Running() const { return port_ != 0; }
  QList<Request> Requests() {
    QMutexLocker lock(&mutex_);
    return requests_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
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
      const QByteArray body = answer_(request);
      const QByteArray reply =
          "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
          "\r\nConnection: close\r\n\r\n" + body;
      qsizetype sent = 0;
      while (sent < reply.size()) {
        const ssize_t n = ::write(client, reply.constData() + sent, size_t(reply.size() - sent));
        if (n <= 0) break;
        sent += n;
      }
      ::close(client);
    }
  }

  Answer answer_;
  int fd_ = -1;
  quint16 port_ = 0;
  std::atomic<bool> stop_{false};
  QMutex mutex_;
  QList<Request> requests_;
  std::thread thread_;
};
