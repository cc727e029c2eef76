#pragma once

#include "platform-stub/DemoData.h"
#include "platform-stub/StubServer.h"
#include "platform/rtl/AtomicFileWrite.h"
#include "platform/rtl/JsonValue.h"
#include "runtime/ApiClient.h"
#include "runtime/AppConfig.h"
#include "runtime/AppSession.h"
#include "runtime/JsonEnvelope.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <thread>

namespace zt::test {

// Processes main-thread events until `done` holds or the deadline passes; true when it held.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The outcome of one web API request, captured for a test.
struct TApiOutcome {
  bool Done = false;
  bool Ok = false;
  QString Json;  // the reply as JSON text; empty for nil
  QString Text;
  int Status = -1;

  TApiSuccess Success() {
    return [this](TJSONValue* reply) {
      Done = true;
      Ok = true;
      Json = reply ? reply->ToString() : QString();
    };
  }
  TApiError Error() {
    return [this](const QString& text, int status) {
      Done = true;
      Text = text;
      Status = status;
    };
  }
  bool Wait() {
    return WaitFor([this] { return Done; });
  }
};

// A platform stand-in on a free loopback port, and a session store in a folder of its own.
class TStubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FFolder.isValid());
    FStub = std::make_unique<stub::TPlatformStub>();
    FStub->Start(0);
    SetApiBaseUrlForTesting(QString::fromStdString(FStub->BaseUrl()));
    SetSessionStorePaths(FFolder.filePath("Documents/zentavo.session"),
                         FFolder.filePath("AppData/session.key"));
    ClearSession();
    ResetSessionValidation();
    SetSessionExpiredHook({});
    SetApiBusyHook({});
    SetApiClockForTesting({});
  }

  void TearDown() override {
    // Let workers of this test finish before the stand-in goes away.
    WaitFor([] { return false; }, std::chrono::milliseconds(20));
    SetSessionExpiredHook({});
    SetApiBusyHook({});
    SetApiClockForTesting({});
    ClearSession();
    FStub.reset();
    SetSessionStorePaths({}, {});
  }

  // What a restart sees: the variables empty, the file as it was.
  void ClearSessionVarsKeepFile() {
    QFile file(SessionFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    file.close();
    ClearSession();
    WriteFileAtomically(SessionFilePath(), content, 0600);
  }

  // Signs in the demo account the way the shell does; returns the token.
  QString SignIn(bool remember = true) {
    SetRememberSession(remember);
    auto body = std::make_unique<TJSONObject>();
    body->AddPair("user", QString::fromLatin1(stub::kDemoEmail))
        ->AddPair("password", QString::fromLatin1(stub::kDemoPassword))
        ->AddPair("browser", "App")
        ->AddPair("longitude", "0")
        ->AddPair("latitude", "0");
    QString token;
    bool done = false;
    TApiClient::PostJson(
        "Auth/Login", std::move(body),
        [&](TJSONValue* reply) {
          auto* data = AsJsonArray(JsonMember(reply, "data"));
          token = data ? ReadJsonText(data->Items(0), "jwtToken") : QString();
          done = true;
        },
        [&](const QString&, int) { done = true; });
    EXPECT_TRUE(WaitFor([&] { return done; }));
    EXPECT_FALSE(token.isEmpty());
    SetSessionToken(token);
    SetSessionEmail(QString::fromLatin1(stub::kDemoEmail));
    TApiClient::TrustCurrentToken();
    return token;
  }

  QTemporaryDir FFolder;
  std::unique_ptr<stub::TPlatformStub> FStub;
};

}  // namespace zt::test
