#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

namespace plyvane::test {

// A small HTTP server on 127.0.0.1 for tests of downloads. It runs on a
// thread of its own (a download blocks the test's thread) and answers each
// request with what the answer function gives for the request's path.
class TinyHttpServer {
 public:
  using Answer = std::function<QByteArray(const QByteArray& path)>;

  explicit TinyHttpServer(Answer answer) : answer_(std::move(answer)) {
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

  QString Url(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path); }
  bool Running() const { return port_ != 0; }
  int Requests() const { return requests_; }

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
      QByteArray request;
      char buf[1024];
      while (!request.contains("\r\n\r\n")) {
        pollfd c{client, POLLIN, 0};
        if (::poll(&c, 1, 2000) <= 0) break;
        const ssize_t n = ::read(client, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, int(n));
      }
      ++requests_;
      const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
      const QByteArray answer = answer_(first.value(1));
      qsizetype sent = 0;
      while (sent < answer.size()) {
        const ssize_t n = ::write(client, answer.constData() + sent, size_t(answer.size() - sent));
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
  std::atomic<int> requests_{0};
  std::thread thread_;
};

}  // namespace plyvane::test
