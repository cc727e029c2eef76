/*
 * Checks TCloudDataService at two depths. The CloudRulesTest cases stay local: they look up
 * endpoints, trigger errors found before sending, build save bodies and hand parsed replies to the
 * Read functions, so no answer has to be waited for. The TStubTest case sends requests to the stub
 * service, where each result arrives through a callback into a TResult and WaitFor watches its
 * Done flag. Save runs before list there, because the list must contain the GUID that the save
 * returned.
 */
#include "platform/rtl/JsonReader.h"
#include "runtime/CloudDataService.h"
#include "runtime/StubFixture.h"
#include "runtime/UiText.h"

namespace zt {
namespace {

using test::TStubTest;
using test::WaitFor;

// Error texts are compared word for word, so the interface language is fixed to English for each
// test.
class CloudRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUiLanguageForTesting("en"); }
  void TearDown() override { SetUiLanguageForTesting({}); }
};

struct TResult {
  QString Ok;
  QString Guid;
  QString Error;
  // Needed only where callbacks arrive later; set after the other fields, so they are filled once
  // it turns true.
  bool Done = false;
};

TEST_F(CloudRulesTest, EndpointsAndLocalFailures) {
  EXPECT_EQ(TCloudDataService::EndpointForDatasource(1), "Items/listof");
  EXPECT_EQ(TCloudDataService::EndpointForDatasource(11), "Activities/listoff");
  EXPECT_EQ(TCloudDataService::InsertUpdateEndpoint(3), "Customers/insertupdate");
  EXPECT_EQ(TCloudDataService::EndpointForDatasource(0), "");
  EXPECT_EQ(TCloudDataService::InsertUpdateEndpoint(12), "");

  // These calls report through the error callback before they return, so r can be read at once,
  // and no success callback is needed. Each expected text differs from the one before it, so a
  // callback that never came would show up as the old text.
  TResult r;
  TCloudDataService::FetchList(12, "F", "P", "", "", nullptr,
                               [&](const QString& e) { r.Error = e; });
  EXPECT_EQ(r.Error, "This cloud datasource is not supported yet: 12");
  TCloudDataService::SaveData(0, "F", "P", "{}", nullptr, [&](const QString& e) { r.Error = e; });
  EXPECT_EQ(r.Error, "Insert/update is not supported for this cloud datasource: 0");
  // Items are counted from one: the number 5 is item 1.
  TCloudDataService::SaveData(4, "F", "P", "[5,{}]", nullptr,
                              [&](const QString& e) { r.Error = e; });
  EXPECT_EQ(r.Error, "Cloud data array item 1 is not a JSON object.");
  TCloudDataService::SaveData(4, "F", "P", "\"x\"", nullptr,
                              [&](const QString& e) { r.Error = e; });
  EXPECT_EQ(r.Error, "Cloud data to save must be a JSON object or array.");
  TCloudDataService::SaveData(4, "F", "P", "{", nullptr, [&](const QString& e) { r.Error = e; });
  EXPECT_EQ(r.Error, "Cloud data to save is not valid JSON.");
}

// A single object is wrapped in an array. Firm, project and deletion flag are replaced whatever
// the input held, and are written after the other fields in a fixed order. The text "1" becomes 1,
// while 2.5 and a missing flag become 0; the letter ş leaves as an escape.
TEST_F(CloudRulesTest, SaveBodyStampsFirmProjectAndDeletionFlag) {
  EXPECT_EQ(
      TCloudDataService::PrepareCloudSaveBody(
          R"({"Name":"ş","FirmGuid":"other","Rec_Deleted":"1","ProjectGuid":null})", "F", "P"),
      R"([{"Name":"\u015f","FirmGuid":"F","ProjectGuid":"P","Rec_Deleted":1}])");
  EXPECT_EQ(TCloudDataService::PrepareCloudSaveBody(R"([{"Rec_Deleted":2.5},{}])", "F", "P"),
            R"([{"FirmGuid":"F","ProjectGuid":"P","Rec_Deleted":0},)"
            R"({"FirmGuid":"F","ProjectGuid":"P","Rec_Deleted":0}])");
}

// An ok list reply is passed on whole, a query reply only as its first result set:
// [[{"a":1}],[{"b":2}]] gives [{"a":1}]. A save can fail although its status is true, when the
// row's RESULT_ID is 0 or not a number; the error then comes from Description if ERR is blank. A
// blank message is replaced by a default text, but " nope " keeps its blanks.
TEST_F(CloudRulesTest, RepliesToOutcomes) {
  enum TKind { List, Save, Query, Mail };
  struct Case {
    TKind kind;
    const char* reply;
    const char* ok;
    const char* guid;
    const char* error;
  };
  const Case cases[] = {
      {List, R"({"status":true,"message":"m","data":[]})",
       R"({"status":true,"message":"m","data":[]})", "", ""},
      {List, R"({"status":true,"data":{}})", "", "",
       "The cloud service data field is not a JSON array."},
      {List, R"({"status":false,"message":"  "})", "", "",
       "The cloud query service returned a failed response."},
      {List, "", "", "", "The cloud service did not return a valid JSON object."},
      {Save, R"({"status":true,"message":"ok","data":[{"RESULT_ID":7,"Result_GUID":"G7"}]})", "ok",
       "G7", ""},
      {Save, R"({"status":true,"data":[{"RESULT_ID":0,"ERR":" ","Description":"Bad row"}]})", "",
       "", "Bad row"},
      {Save, R"({"status":true,"data":[{"RESULT_ID":"abc"}]})", "", "",
       "Insert/update returned RESULT_ID=0."},
      {Save, R"({"status":"1"})", "", "", ""},
      {Save, R"({"status":false,"message":" nope "})", "", "", " nope "},
      {Save, "[]", "", "", "The insert/update service did not return a valid JSON object."},
      {Query, R"({"status":true,"data":[]})", "[]", "", ""},
      {Query, R"({"status":true,"data":[[{"a":1}],[{"b":2}]]})", R"([{"a":1}])", "", ""},
      {Query, R"({"status":true,"data":[{"a":1}]})", "", "",
       "The first SQL result-set is not a JSON array."},
      {Query, R"({"status":true})", "", "", "The SQL query response has no data array."},
      {Query, R"({"status":false})", "", "", "The SQL query service returned a failed response."},
      {Mail, R"({"status":true,"message":"sent"})", "sent", "", ""},
      {Mail, R"({"status":false})", "", "", "The mail service returned a failed response."},
      {Mail, "null", "", "", "The mail service did not return a valid JSON object."},
  };
  for (const Case& c : cases) {
    // The readers get a plain pointer, so reply must stay alive until they return.
    auto reply = ParseJson(c.reply);
    TResult r;
    auto onError = [&](const QString& e) { r.Error = e; };
    auto onText = [&](const QString& t) { r.Ok = t; };
    switch (c.kind) {
      case List:
        TCloudDataService::ReadListReply(reply.get(), onText, onError);
        break;
      case Save:
        TCloudDataService::ReadSaveReply(
            reply.get(),
            [&](const QString& message, const QString& guid) {
              r.Ok = message;
              r.Guid = guid;
            },
            onError);
        break;
      case Query:
        TCloudDataService::ReadQueryReply(reply.get(), onText, onError);
        break;
      case Mail:
        TCloudDataService::ReadMailReply(reply.get(), onText, onError);
        break;
    }
    EXPECT_EQ(r.Ok, c.ok) << c.reply;
    EXPECT_EQ(r.Guid, c.guid) << c.reply;
    EXPECT_EQ(r.Error, c.error) << c.reply;
  }
  // The status is put in front of the text only when there is one; 0 adds no HTTP prefix.
  EXPECT_EQ(TCloudDataService::TransportErrorText("Internal Server Error", 500),
            "HTTP 500: Internal Server Error");
  EXPECT_EQ(TCloudDataService::TransportErrorText("no connection", 0), "no connection");
}

TEST_F(TStubTest, CloudListsSaveQueryAndMailAgainstTheStandIn) {
  // TStubTest is used directly here, without the language setup of CloudRulesTest.
  SetUiLanguageForTesting("en");
  SignIn();
  TResult saved;
  TCloudDataService::SaveData(
      4, stub::kDemoFirmGuid, stub::kTasksProjectGuid, R"({"Title":"Feed the cat","Done":0})",
      [&](const QString& message, const QString& guid) {
        saved.Ok = message;
        saved.Guid = guid;
        saved.Done = true;
      },
      [&](const QString& e) {
        saved.Error = e;
        saved.Done = true;
      });
  ASSERT_TRUE(WaitFor([&] { return saved.Done; }));
  ASSERT_TRUE(saved.Error.isEmpty()) << saved.Error.toStdString();
  EXPECT_FALSE(saved.Guid.isEmpty());

  TResult list;
  TCloudDataService::FetchList(
      4, stub::kDemoFirmGuid, stub::kTasksProjectGuid, "", "cat",
      [&](const QString& json) {
        list.Ok = json;
        list.Done = true;
      },
      [&](const QString& e) {
        list.Error = e;
        list.Done = true;
      });
  ASSERT_TRUE(WaitFor([&] { return list.Done; }));
  // The search word cat keeps the row just saved and drops the one about plants; finding
  // saved.Guid ties the listed data to that save.
  EXPECT_TRUE(list.Ok.contains("Feed the cat")) << list.Error.toStdString();
  EXPECT_TRUE(list.Ok.contains(saved.Guid));
  EXPECT_FALSE(list.Ok.contains("Water the plants"));

  TResult query;
  TCloudDataService::ExecuteQuery(
      stub::kDemoFirmGuid, stub::kHelloProjectGuid, "SELECT Name FROM Products ORDER BY Id",
      [&](const QString& json) {
        query.Ok = json;
        query.Done = true;
      },
      [&](const QString& e) {
        query.Error = e;
        query.Done = true;
      });
  ASSERT_TRUE(WaitFor([&] { return query.Done; }));
  EXPECT_EQ(query.Ok, R"([{"Name":"Tea"},{"Name":"Coffee"},{"Name":"Biscuits"}])");

  // The success callback sets Done but no error text, so a statement that was let through would
  // end the wait and then fail the check below.
  TResult refused;
  TCloudDataService::ExecuteQuery(
      stub::kDemoFirmGuid, stub::kHelloProjectGuid, "DELETE FROM Products",
      [&](const QString&) { refused.Done = true; },
      [&](const QString& e) {
        refused.Error = e;
        refused.Done = true;
      });
  ASSERT_TRUE(WaitFor([&] { return refused.Done; }));
  EXPECT_FALSE(refused.Error.isEmpty());

  TResult mail;
  TCloudDataService::SendNoReplay(
      stub::kDemoFirmGuid, stub::kHelloProjectGuid, "someone@zentavo.test", "Hi", "Body",
      [&](const QString& m) {
        mail.Ok = m;
        mail.Done = true;
      },
      [&](const QString& e) {
        mail.Error = e;
        mail.Done = true;
      });
  ASSERT_TRUE(WaitFor([&] { return mail.Done; }));
  EXPECT_FALSE(mail.Ok.isEmpty()) << mail.Error.toStdString();

  TResult foreign;
  TCloudDataService::FetchList(
      1, stub::kDemoFirmGuid, stub::kShowcaseProjectGuid, "", "",
      [&](const QString&) { foreign.Done = true; },
      [&](const QString& e) {
        foreign.Error = e;
        foreign.Done = true;
      });
  ASSERT_TRUE(WaitFor([&] { return foreign.Done; }));
  EXPECT_FALSE(foreign.Error.isEmpty());
  SetUiLanguageForTesting({});
}

}  // namespace
}  // namespace zt
