/*
 * Checks a SOAP client component against a local recording server, both for direct calls that
 * return or raise and for tasks that run later, log lines and call a script routine. The fixture
 * points the service host at the server and collects the routine names, so a test sets a reply,
 * makes a call and reads back the request or the log. Tasks make progress while events are pumped,
 * so their tests wait for the log to reach a line count before checking the rest.
 */
#include "services/ETradeServices.h"

#include "platform/rtl/TStringList.h"
#include "runtime/BridgeHooks.h"
#include "services/ETradeSoapClient.h"
#include "services/RecordingServer.h"
#include "support/PumpEvents.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace zt {
namespace {

using test::TRecordingServer;

// The text is inserted as it stands, so the caller must escape it: "OK &amp; done" here has to
// come back from the client as "OK & done".
std::string Answer(const std::string& text) {
  return R"(<?xml version="1.0" encoding="utf-8"?><soap:Envelope )"
         R"(xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>)"
         R"(<DoOperationResponse xmlns="http://tempuri.org/"><DoOperationResult>)" +
         text + "</DoOperationResult></DoOperationResponse></soap:Body></soap:Envelope>";
}

const std::string kFault =
    R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>)"
    R"(<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Param hatali</faultstring>)"
    R"(</soap:Fault></soap:Body></soap:Envelope>)";

class ETradeServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetETradeServiceHostForTesting(FServer.Url());
    OnCallRoutine = [this](const QString& routine) { FCalled << routine; };
  }
  void TearDown() override {
    // The hook captures this fixture, so it has to be cleared before the fixture is destroyed.
    OnCallRoutine = nullptr;
    SetETradeServiceHostForTesting({});
  }

  TRecordingServer FServer;
  QStringList FCalled;
};

TEST_F(ETradeServicesTest, DirectCallsWrapTheParametersInBrackets) {
  FServer.Reply(200, Answer("OK &amp; done"), "text/xml");
  TztETradeServices service(nullptr);
  EXPECT_EQ(service.DoOperation(QString()), QStringLiteral("OK & done"));
  EXPECT_EQ(service.ReturnServiceStr(), QStringLiteral("OK & done"));
  const test::TRecordedRequest seen = FServer.Last();
  EXPECT_EQ(seen.Path, "/ETrades/Mensalo/MensaloTR.asmx");
  EXPECT_EQ(seen.Header("SOAPAction"), "\"http://tempuri.org/DoOperation\"");
  EXPECT_NE(seen.Body.find("<Param>[]</Param>"), std::string::npos) << seen.Body;

  service.DoOperation(QStringLiteral("<a&b>"));
  EXPECT_NE(FServer.Last().Body.find("<Param>[&lt;a&amp;b&gt;]</Param>"), std::string::npos);
}

TEST_F(ETradeServicesTest, DirectCallsRaiseFaultsAndHttpErrors) {
  TztETradeServices service(nullptr);
  FServer.Reply(500, kFault, "text/xml");
  // The inner catch checks the message and rethrows, so that EXPECT_THROW can still check the
  // type.
  EXPECT_THROW(
      {
        try {
          service.DoOperation(QStringLiteral("x"));
        } catch (const ERemotableException& fault) {
          EXPECT_EQ(fault.Message(), QStringLiteral("Param hatali"));
          throw;
        }
      },
      ERemotableException);
  // No SOAP fault comes with this reply, so the HTTP exception is raised. The fault above also had
  // an error status, so the status alone does not decide which exception is thrown.
  FServer.Reply(503, "busy", "text/plain");
  EXPECT_THROW(service.DoOperation(QStringLiteral("x")), ESOAPHTTPException);
}

TEST_F(ETradeServicesTest, TasksLogTheirAnswerAndCallTheRoutine) {
  FServer.Reply(200, Answer("first"), "text/xml");
  TztETradeServices service(nullptr);
  service.DoOperationThread(QStringLiteral("p"), QStringLiteral("Main.Done"),
                            QStringLiteral("Main.Failed"));
  // The call only queues the task: no request goes out until events are pumped.
  EXPECT_EQ(FServer.Count(), 0);
  ASSERT_TRUE(test::PumpUntil([&] { return service.ReturnStringList()->Count() == 1; }));
  EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d:first$)"))
                  .match(service.ReturnStringList()->Strings(0))
                  .hasMatch())
      << service.ReturnStringList()->Strings(0).toStdString();
  EXPECT_EQ(FCalled, QStringList{QStringLiteral("Main.Done")});

  // With an empty routine name the answer is still logged, but no routine is called, so the count
  // of calls stays at 1.
  service.DoOperationThread(QStringLiteral("p"), QString(), QStringLiteral("Main.Failed"));
  ASSERT_TRUE(test::PumpUntil([&] { return service.ReturnStringList()->Count() == 2; }));
  EXPECT_EQ(FCalled.size(), 1);

  FServer.Reply(500, kFault, "text/xml");
  service.DoOperationThread(QStringLiteral("p"), QStringLiteral("Main.Done"),
                            QStringLiteral("Main.Failed"));
  // A failed task adds two lines, taking the log from 2 to 4: index 2 is the error line, which
  // ends in the earlier answer, and index 3 is the fault's text.
  ASSERT_TRUE(test::PumpUntil([&] { return service.ReturnStringList()->Count() == 4; }));
  const QString errorLine = service.ReturnStringList()->Strings(2);
  EXPECT_TRUE(errorLine.startsWith(QStringLiteral("ERROR Response:"))) << errorLine.toStdString();
  EXPECT_TRUE(errorLine.endsWith(QStringLiteral(":first")));
  EXPECT_TRUE(service.ReturnStringList()->Strings(3).endsWith(QStringLiteral(":Param hatali")));
  EXPECT_EQ(FCalled, (QStringList{QStringLiteral("Main.Done"), QStringLiteral("Main.Failed")}));
}

TEST_F(ETradeServicesTest, ATaskOfAFreedComponentDoesNothing) {
  auto service = std::make_unique<TztETradeServices>(nullptr);
  service->DoOperationThread(QStringLiteral("p"), QStringLiteral("Main.Done"), QString());
  // Freed before events are pumped, so the task is still pending. The pump below has a condition
  // that is never true and runs its full time, giving the task its chance to misbehave.
  service.reset();
  test::PumpUntil([] { return false; }, std::chrono::milliseconds(30));
  EXPECT_EQ(FServer.Count(), 0);
  EXPECT_TRUE(FCalled.isEmpty());
}

}  // namespace
}  // namespace zt
