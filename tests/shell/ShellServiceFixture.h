#pragma once

#include "runtime/StubFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

namespace zt::test {

// What a shell service reported: which of its two callbacks ran, how often, and with what text.
struct TServiceOutcome {
  int Successes = 0;
  int Errors = 0;
  QString Text;

  std::function<void(const QString&)> OnText() {
    return [this](const QString& text) {
      ++Successes;
      Text = text;
    };
  }
  std::function<void()> OnDone() {
    return [this] { ++Successes; };
  }
  std::function<void(const QString&)> OnError() {
    return [this](const QString& text) {
      ++Errors;
      Text = text;
    };
  }
  bool Wait() {
    return WaitFor([this] { return Successes + Errors > 0; });
  }
  // Exactly one callback ran, and it was the expected one.
  bool Succeeded() const { return Successes == 1 && Errors == 0; }
  bool Failed() const { return Errors == 1 && Successes == 0; }
};

// The stand-in with the shell's session store, plus canned replies for answers the demo data
// never gives.
class TShellServiceTest : public TStubTest {
 protected:
  void TearDown() override {
    FStub->ClearReplies();
    TStubTest::TearDown();
  }

  void Reply(const std::string& method, const std::string& path, int status, std::string body,
             std::string contentType = "application/json") {
    FStub->SetReply(method, path, status, std::move(body), std::move(contentType));
  }

  // The last body sent to `path`, as a JSON object.
  QJsonObject LastBody(const std::string& path) const {
    return QJsonDocument::fromJson(QByteArray::fromStdString(FStub->LastBody(path))).object();
  }

  // Points the client at a port nobody listens on.
  void Disconnect() { SetApiBaseUrlForTesting(QStringLiteral("http://127.0.0.1:1/services")); }
};

}  // namespace zt::test
