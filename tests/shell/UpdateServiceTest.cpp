/*
 * Tests the update check at three levels: reading a reply, deciding which addresses may be opened,
 * and the full request against a local server. A check posts the build's data, may repeat the
 * request with GET, and hands one result to its callback on the main thread. Any failure counts as
 * no update and leaves a debug line, which TLogCapture collects. The log sink, URL opener and
 * time-outs are shared by the whole process, so each is put back after use.
 */
#include "shell/UpdateService.h"

#include "platform/net/LoopbackServer.h"
#include "platform/rtl/MainThreadQueue.h"
#include "shell/ShellServiceFixture.h"

#include <QUrlQuery>
#include <mutex>

namespace zt::test {
namespace {

// Collects the check's debug lines, which arrive on its worker thread.
class TLogCapture {
 public:
  TLogCapture() {
    // The sink holds a pointer to this object, so the capture has to outlive the check it watches.
    // There is one sink: a second capture takes over the lines of the first.
    SetUpdateLogSink([this](const QString& line) {
      std::lock_guard lock(FLock);
      FLines << line;
    });
  }
  // Clears the sink whoever set it last, so two captures must not overlap.
  ~TLogCapture() { SetUpdateLogSink({}); }
  QStringList Lines() {
    // Returns a copy made under the lock, so the caller can read it while the worker adds lines.
    std::lock_guard lock(FLock);
    return FLines;
  }

 private:
  std::mutex FLock;
  QStringList FLines;
};

const QString kRoot = QString::fromLatin1(ProductSiteRoot);
const QString kDefaultTitle = QStringLiteral("Harika! Yeni bir sürüm var");
const QString kDefaultMessage =
    QStringLiteral("Uygulamayı kullanmaya devam etmek için lütfen güncelleyin.");

TEST(UpdateReplyTest, ReadsTheReply) {
  struct TCase {
    const char* Body;
    bool Required;
    const char* Title;
    const char* Message;
    const char* StoreUrl;
    const char* Log;  // start of the one debug line, or empty for none
  };
  // The accepted replies pin the tolerant parts: platform ignores case and outer blanks, texts are
  // trimmed, and a byte order mark before the JSON is skipped. Missing texts get defaults, and a
  // store address that is not https gives way to the product site. Without an update all texts
  // stay empty.
  const TCase cases[] = {
      {R"({"status":true,"data":{"platform":"exe","isUpdateRequired":true}})", true,
       "Harika! Yeni bir sürüm var", "Uygulamayı kullanmaya devam etmek için lütfen güncelleyin.",
       ProductSiteRoot, ""},
      {R"({"status":true,"data":{"platform":" Exe ","isUpdateRequired":true,"title":" T ",
          "message":" M ","storeUrl":" HTTPS://store.example/app "}})",
       true, "T", "M", "HTTPS://store.example/app", ""},
      {R"({"status":true,"data":{"platform":"Exe","isUpdateRequired":true,
          "storeUrl":"http://store.example/app"}})",
       true, "Harika! Yeni bir sürüm var",
       "Uygulamayı kullanmaya devam etmek için lütfen güncelleyin.", ProductSiteRoot, ""},
      {"\xEF\xBB\xBF\n {\"status\":true,\"data\":{\"platform\":\"Exe\",\"isUpdateRequired\":true,"
       "\"title\":\"BOM\"}}",
       true, "BOM", "Uygulamayı kullanmaya devam etmek için lütfen güncelleyin.", ProductSiteRoot,
       ""},
      {R"({"status":true,"data":{"platform":"Exe","isUpdateRequired":false}})", false, "", "", "",
       ""},
      // Flags must be JSON Booleans: a text "true" is not an update.
      {R"({"status":true,"data":{"platform":"Exe","isUpdateRequired":"true"}})", false, "", "", "",
       ""},
      {R"({"status":true,"data":{"platform":"Android","isUpdateRequired":true}})", false, "", "",
       "", "uUpdateService: platform uyusmadi, gonderilen=Exe donen=Android"},
      {R"({"status":"true","data":{}})", false, "", "", "",
       "uUpdateService: status false veya yok: "},
      {R"({"status":true,"data":[]})", false, "", "", "", "uUpdateService: data yok"},
      {R"([1,2])", false, "", "", "", "uUpdateService: yanit JSON degil"},
      {"<html>", false, "", "", "", "uUpdateService: yanit JSON degil"},
      {"", false, "", "", "", "uUpdateService: yanit JSON degil"},
  };
  for (const TCase& c : cases) {
    // A new capture for each case, so the line count below belongs to this reply alone.
    TLogCapture log;
    const TUpdateInfo info = ParseUpdateReply(QByteArray(c.Body), QStringLiteral("Exe"));
    EXPECT_EQ(info.UpdateRequired, c.Required) << c.Body;
    EXPECT_EQ(info.Title, QString::fromUtf8(c.Title)) << c.Body;
    EXPECT_EQ(info.Message, QString::fromUtf8(c.Message)) << c.Body;
    EXPECT_EQ(info.StoreUrl, QString::fromUtf8(c.StoreUrl)) << c.Body;
    const QStringList lines = log.Lines();
    // Replies that are well formed but ask for no update must be silent; rejected ones log exactly
    // one line.
    if (*c.Log) {
      ASSERT_EQ(lines.size(), 1) << c.Body;
      EXPECT_TRUE(lines[0].startsWith(QString::fromUtf8(c.Log))) << lines[0].toStdString();
    } else {
      EXPECT_TRUE(lines.isEmpty()) << c.Body;
    }
  }
}

TEST(UpdateReplyTest, StatusLogKeepsOnly240Characters) {
  TLogCapture log;
  // The body is 23 + 400 + 2 = 425 characters, so the log must cut it: the 240 kept are the 23
  // leading ones and 217 of the padding. It is all ASCII, so bytes and characters count the same.
  const QByteArray body = R"({"status":false,"pad":")" + QByteArray(400, 'x') + R"("})";
  ParseUpdateReply(body, QStringLiteral("Exe"));
  const QString prefix = QStringLiteral("uUpdateService: status false veya yok: ");
  ASSERT_EQ(log.Lines().size(), 1);
  EXPECT_EQ(log.Lines()[0], prefix + QString::fromUtf8(body.left(240)));
}

TEST(UpdateUrlTest, OnlyHttpsAddressesAreOpened) {
  QStringList opened;
  // The opener refers to a local list, so it has to be removed before the test returns.
  SetUrlOpenerForTesting([&](const QString& url) { opened << url; });
  const struct {
    const char* Address;
    const char* Safe;  // what SafeStoreUrl gives; empty = the product site
    bool Opens;
  } cases[] = {
      {"  https://store.example/a  ", "https://store.example/a", true},
      {"HTTPS://store.example/b", "HTTPS://store.example/b", true},
      {"http://store.example/c", "", false},
      {"javascript:alert(1)", "", false},
      {"", "", false},
      {"https:/broken", "", false},
  };
  // The two functions treat a refused address differently: OpenHttpsUrl opens nothing, while
  // SafeStoreUrl answers with the product site. Outer blanks are removed, the scheme may be in
  // capitals and is kept so, and a single slash after it is not enough.
  for (const auto& c : cases) {
    opened.clear();
    OpenHttpsUrl(QString::fromLatin1(c.Address));
    EXPECT_EQ(opened.size(), c.Opens ? 1 : 0) << c.Address;
    if (c.Opens) {
      EXPECT_EQ(opened.value(0), QString::fromLatin1(c.Safe));
    }
    EXPECT_EQ(SafeStoreUrl(QString::fromLatin1(c.Address)),
              *c.Safe ? QString::fromLatin1(c.Safe) : kRoot)
        << c.Address;
  }
  SetUrlOpenerForTesting({});
  EXPECT_TRUE(PushDeviceToken().isEmpty());
}

class UpdateCheckTest : public TShellServiceTest {
 protected:
  void SetUp() override {
    TShellServiceTest::SetUp();
    // Shorter than the 8000 that TearDown restores, so a check that hangs does not hold up the run
    // for long.
    SetUpdateCheckTimeoutsForTesting({2000, 2000});
  }
  void TearDown() override {
    // Also undoes the 300 that one test sets for itself.
    SetUpdateCheckTimeoutsForTesting({8000, 8000});
    TShellServiceTest::TearDown();
  }

  // Runs one check and waits for its one result.
  TUpdateInfo Check() {
    int results = 0;
    TUpdateInfo info;
    // The callback writes to local variables by reference, so it must not run after this function
    // returns. It has to arrive on the main thread, though the check itself works on another one.
    CheckForUpdate([&](const TUpdateInfo& result) {
      EXPECT_TRUE(IsMainThread());
      ++results;
      info = result;
    });
    EXPECT_TRUE(WaitFor([&] { return results > 0; }));
    // The condition is never true, so this simply waits out 20 ms. A second, unwanted callback
    // would arrive in that time and be counted while the locals still exist.
    WaitFor([] { return false; }, std::chrono::milliseconds(20));
    EXPECT_EQ(results, 1);
    return info;
  }

  static constexpr const char* kRequired =
      R"({"status":true,"data":{"platform":"Exe","isUpdateRequired":true,"title":"Yeni"}})";
};

TEST_F(UpdateCheckTest, PostsTheBuildAndReadsTheStandInsAnswer) {
  SignIn();
  const TUpdateInfo info = Check();
  EXPECT_FALSE(info.UpdateRequired);
  EXPECT_EQ(FStub->RequestCount("Projects/VersControl"), 1);
  // Compared as raw text, so the order of the keys and the lack of spaces are fixed too.
  EXPECT_EQ(FStub->LastBody("Projects/VersControl"),
            R"({"packageName":"com.zentavo.app","platform":"Exe","currentVersion":"1.0.24"})");
  // Its own client: no bearer token even while signed in.
  EXPECT_TRUE(FStub->LastBearer("Projects/VersControl").empty());

  Reply("POST", "Projects/VersControl", 200, kRequired);
  const TUpdateInfo required = Check();
  EXPECT_TRUE(required.UpdateRequired);
  EXPECT_EQ(required.Title, QStringLiteral("Yeni"));
}

TEST_F(UpdateCheckTest, RetriesWithGetAfter405) {
  // Replies are set per method: the POST is refused with 405, so only a GET can bring the update.
  Reply("POST", "Projects/VersControl", 405, "");
  Reply("GET", "Projects/VersControl", 200, kRequired);
  EXPECT_TRUE(Check().UpdateRequired);
  EXPECT_EQ(FStub->RequestCount("Projects/VersControl"), 2);
  // The GET has no body to carry the build's data, so the same three values travel in the query.
  const QUrlQuery query(QString::fromStdString(FStub->LastQuery("Projects/VersControl")));
  EXPECT_EQ(query.queryItemValue("packageName"), QStringLiteral("com.zentavo.app"));
  EXPECT_EQ(query.queryItemValue("platform"), QStringLiteral("Exe"));
  EXPECT_EQ(query.queryItemValue("currentVersion"), QStringLiteral("1.0.24"));

  // A second 405 is not retried again.
  Reply("GET", "Projects/VersControl", 405, "");
  EXPECT_FALSE(Check().UpdateRequired);
  // The second check adds one POST and one GET to the earlier two, making 4; another retry would
  // make it 5.
  EXPECT_EQ(FStub->RequestCount("Projects/VersControl"), 4);
}

TEST_F(UpdateCheckTest, EveryFailureMeansNoUpdateWithOneLogLine) {
  struct {
    int Status;
    const char* Log;
  } cases[] = {{404, "uUpdateService: servis yayinda degil (404)"},
               {500, "uUpdateService: HTTP 500"}};
  for (const auto& c : cases) {
    TLogCapture log;
    // The body does ask for an update, so the result can only be false because the status is
    // looked at first.
    Reply("POST", "Projects/VersControl", c.Status, kRequired);
    EXPECT_FALSE(Check().UpdateRequired);
    EXPECT_EQ(log.Lines(), QStringList{QString::fromLatin1(c.Log)});
  }

  // Made after the loop's captures are gone, since the end of each one clears the sink.
  TLogCapture log;
  Disconnect();
  EXPECT_FALSE(Check().UpdateRequired);
  ASSERT_EQ(log.Lines().size(), 1);
  // Only the fixed start is compared; what follows depends on the connection error.
  EXPECT_TRUE(log.Lines()[0].startsWith("uUpdateService: guncelleme kontrolu basarisiz: "));
}

TEST_F(UpdateCheckTest, AReplyTricklingInEndsAtTheChecksDeadline) {
  test::TLoopbackServer server;
  std::atomic<bool> stop{false};
  server.Server().Post("/services/Projects/VersControl",
                       [&](const httplib::Request&, httplib::Response& res) {
                         // A byte every 50 ms keeps each silence short of the response time-out.
                         res.set_chunked_content_provider(
                             "application/octet-stream", [&](std::size_t, httplib::DataSink& sink) {
                               // Left alone, the reply would take 60 * 50 ms = 3 seconds. Each
                               // pause is well below 300, so only a limit on the whole exchange
                               // can end it early.
                               for (int i = 0; i < 60 && !stop; ++i) {
                                 // A failed write means that the client has hung up, so the
                                 // provider stops.
                                 if (!sink.write(" ", 1)) return false;
                                 std::this_thread::sleep_for(std::chrono::milliseconds(50));
                               }
                               sink.done();
                               return true;
                             });
                       });
  server.Start();
  SetApiBaseUrlForTesting(server.Url("/services"));
  SetUpdateCheckTimeoutsForTesting({300, 300});
  TLogCapture log;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(Check().UpdateRequired);
  // The limit lies between the 300 deadline and the 3 seconds of the full reply, with room for a
  // slow machine and the extra 20 ms in Check.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
  ASSERT_EQ(log.Lines().size(), 1);
  EXPECT_TRUE(log.Lines()[0].startsWith("uUpdateService: guncelleme kontrolu basarisiz: "));
  // Lets a provider that is still writing leave its loop at the next pass instead of sending the
  // remaining bytes.
  stop = true;
}

TEST_F(UpdateCheckTest, NothingHappensWithoutAResultProcedure) {
  CheckForUpdate({});
  WaitFor([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(FStub->RequestCount("Projects/VersControl"), 0);
}

}  // namespace
}  // namespace zt::test
