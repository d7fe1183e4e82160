#pragma once

#include "TinyHttpServer.h"

// A web API stand-in for the tests of the service uploads: every request is
// recorded, and the answer function's text goes back as a JSON body.
class RecordingHttpServer : public plyvane::test::TinyHttpServer {
 public:
  using Answer = std::function<QByteArray(const Request&)>;
  explicit RecordingHttpServer(Answer answer)
      : TinyHttpServer(RequestAnswer([answer = std::move(answer)](const Request& r) {
          return Reply("200 OK", answer(r), "Content-Type: application/json\r\n");
        })) {}
  QList<Request> Requests() { return RecordedRequests(); }
};
