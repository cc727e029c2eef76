#include "platform-stub/DemoData.h"
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace zt {
namespace {

QString StubProgram() {
  return QCoreApplication::applicationDirPath() + "/../tools/platform-stub/platform-stub";
}

// Starts the stand-in as the program and tests start it; returns its base URL.
QString StartStub(QProcess& process, const QString& dataDir) {
  // Port 0 lets the system pick a free port, which is why the address has to be read from the
  // output.
  process.start(StubProgram(), {"--port", "0", "--data", dataDir});
  if (!process.waitForStarted(5000)) return {};
  // Waits only if no full line is buffered yet. A failure at any step gives an empty string, which
  // the caller must check.
  if (!process.canReadLine() && !process.waitForReadyRead(10000)) return {};
  const QString line = QString::fromUtf8(process.readLine()).trimmed();
  static const QRegularExpression kFirstLine(
      "^listening on (http://127\\.0\\.0\\.1:\\d+/services)$");
  const auto match = kFirstLine.match(line);
  return match.hasMatch() ? match.captured(1) : QString();
}

int PostStatus(const QString& url, const QByteArray& body, QByteArray* reply = nullptr) {
  THttpClient client({2000, 5000});
  THttpRequest request;
  request.Method = "POST";
  request.Url = url;
  request.Headers = {{"Content-Type", "application/json"}};
  request.Body = body;
  THttpResponse response = client.Execute(request);
  if (reply) *reply = response.Body;
  return response.Status;
}

TEST(PlatformStubProcessTest, AnnouncesItsAddressAndKeepsStateInTheDataFolder) {
  if (!QFileInfo::exists(StubProgram())) GTEST_SKIP() << "platform-stub not built";
  QTemporaryDir data;
  QProcess first;
  const QString base = StartStub(first, data.path());
  ASSERT_FALSE(base.isEmpty());
  const QByteArray registration =
      R"({"displayName":"New","email":"new@zentavo.test","password":"Secret.123","inviterGuid":"App:Zentavo"})";
  QByteArray reply;
  EXPECT_EQ(PostStatus(base + "/Auth/MemberRegister", registration, &reply), 200);
  EXPECT_TRUE(reply.contains("\"status\":true"));
  first.terminate();
  // The first process has to be gone before the second one opens the same folder.
  ASSERT_TRUE(first.waitForFinished(5000));

  QProcess second;
  const QString again = StartStub(second, data.path());
  ASSERT_FALSE(again.isEmpty());
  EXPECT_EQ(PostStatus(again + "/Auth/MemberRegister", registration, &reply), 200);
  // A repeated registration also answers 200, so the reply text and not the status tells the two
  // outcomes apart.
  EXPECT_TRUE(reply.contains("zaten kay")) << reply.toStdString();
  const QByteArray login = QByteArray(R"({"user":")") + stub::kDemoEmail + R"(","password":")" +
                           stub::kDemoPassword + R"("})";
  EXPECT_EQ(PostStatus(again + "/Auth/Login", login, &reply), 200);
  EXPECT_TRUE(reply.contains("jwtToken"));
  EXPECT_EQ(PostStatus(again + "/Auth/Login", R"({"user":"demo@zentavo.test","password":"x"})"),
            401);
  second.terminate();
  EXPECT_TRUE(second.waitForFinished(5000));
}

}  // namespace
}  // namespace zt
