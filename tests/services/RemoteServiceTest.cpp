#include "services/RemoteService.h"

#include "platform/net/LoopbackServer.h"
#include "platform/rtl/Rtti.h"
#include "runtime/BridgeHooks.h"
#include "services/RecordingServer.h"
#include "services/RemoteServiceRest.h"

#include <gtest/gtest.h>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace zt {
namespace {

// A remote data service on loopback whose replies are scripted per path; it writes down every
// request in order.
class TRemoteServiceStandIn {
 public:
  // Plain copies of the request fields, so an entry stays valid after the handler has returned.
  struct TSeen {
    std::string Method;
    std::string Path;
    std::string Authorization;
    std::string Body;
  };

  // The handler runs on the server's side while the test thread scripts replies and reads the
  // record, so it holds the lock for its whole run. Handlers are registered before Start.
  TRemoteServiceStandIn() {
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(FLock);
      // Recorded before a reply is chosen, so requests to unscripted paths appear in the list too.
      FSeen.push_back(
          {request.method, request.path, request.get_header_value("Authorization"), request.body});
      // Looking up an unknown path creates an empty queue, which leaves the reply at 404 with an
      // empty body.
      auto& queue = FReplies[request.path];
      std::pair<int, std::string> reply{404, ""};
      if (!queue.empty()) {
        reply = queue.front();
        // The last entry is kept so that it repeats: with 401 and 200 scripted, three requests get
        // 401, 200, 200.
        if (queue.size() > 1) queue.pop_front();
      }
      response.status = reply.first;
      response.set_content(reply.second, "application/json");
    };
    FServer.Server().Get(".*", handler);
    FServer.Server().Post(".*", handler);
    FServer.Start();
  }

  // Replies for one path, in turn; the last one repeats.
  void Script(const std::string& path, std::deque<std::pair<int, std::string>> replies) {
    std::lock_guard lock(FLock);
    // Replaces what was left of an earlier script for that path. The prefix is part of the key, so
    // "connect" answers "/api/remote/v2/connect".
    FReplies["/api/remote/v2/" + path] = std::move(replies);
  }
  std::vector<TSeen> Seen() {
    // Returns a copy taken under the lock, so the caller can walk it while further requests
    // arrive.
    std::lock_guard lock(FLock);
    return FSeen;
  }
  std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    // 15 is the length of "/api/remote/v2/", so "/api/remote/v2/query" becomes "query". A path
    // shorter than that would make substr throw.
    for (const TSeen& seen : Seen()) paths.push_back(seen.Path.substr(15));
    return paths;
  }
  QString Root() const { return FServer.Url(QString()); }

 private:
  test::TLoopbackServer FServer;
  std::mutex FLock;
  std::map<std::string, std::deque<std::pair<int, std::string>>> FReplies;
  std::vector<TSeen> FSeen;
};

// The token sits inside data here, whereas the replies scripted for "session" carry accessToken at
// the top level. The empty message makes the client fall back to its own "Connected." text.
const std::pair<int, std::string> kConnected{
    200, R"({"status":true,"message":"","data":{"accessToken":"tok-1"}})"};

TEST(RemoteAddresses, BaseUrlsAndServiceAddressesReduceToTheRoot) {
  struct TCase {
    const char* Input;
    const char* Output;
  };
  const TCase baseUrls[] = {
      {" host:8080/api/remote/v2/ ", "http://host:8080"},
      {"HTTPS://HOST/API/REMOTE/V2", "HTTPS://HOST"},
      {"https://host//", "https://host"},
      {"", ""},
  };
  for (const TCase& c : baseUrls)
    EXPECT_EQ(TztRemoteRestService::NormalizeBaseUrl(QString::fromUtf8(c.Input)),
              QString::fromUtf8(c.Output))
        << c.Input;
  // Service addresses may also end in the SOAP path or the library name, with or without the API
  // suffix behind it. A path in front of those, such as /x, belongs to the root and is kept.
  const TCase addresses[] = {
      {"http://h/x/soap/IztRemoteService/", "http://h/x"},
      {"http://h/ztrmsrvc.dll", "http://h"},
      {"http://h/ztrmsrvc.dll/api/remote/v2", "http://h"},
      {"  http://h/app/  ", "http://h/app"},
  };
  for (const TCase& c : addresses)
    EXPECT_EQ(TztRemoteService::NormalizeServiceAddress(QString::fromUtf8(c.Input)),
              QString::fromUtf8(c.Output))
        << c.Input;
}

class RemoteRestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Given in the long form on purpose: the suffix has to be cut and added back once, or the
    // requests would miss the scripted paths.
    Rest.SetBaseUrl(Server.Root() + QStringLiteral("/api/remote/v2/"));
    Rest.SetServiceName(QStringLiteral("erp"));
    Rest.SetClientSecret(QStringLiteral("s3cret"));
  }

  TRemoteServiceStandIn Server;
  TztRemoteRestService Rest;
};

TEST_F(RemoteRestTest, ConnectsAndQueriesWithTheBearerToken) {
  Server.Script("connect", {kConnected});
  // The number 1 counts as a true status. The data member comes back as JSON text and the message
  // ends up in LastResult.
  Server.Script("query", {{200, R"({"status":1,"message":"ok","data":[{"id":1}]})"}});
  ASSERT_TRUE(Rest.Connect());
  EXPECT_EQ(Rest.LastResult(), QStringLiteral("Connected."));
  EXPECT_EQ(Rest.Query(QStringLiteral("select 1")), QStringLiteral(R"([{"id":1}])"));
  EXPECT_EQ(Rest.LastResult(), QStringLiteral("ok"));

  const auto seen = Server.Seen();
  ASSERT_EQ(seen.size(), 2u);
  // The connect request carries the secret in its body and no Authorization header, as there is no
  // token yet.
  EXPECT_EQ(seen[0].Authorization, "");
  EXPECT_EQ(seen[0].Body, R"({"serviceName":"erp","clientSecret":"s3cret"})");
  EXPECT_EQ(seen[1].Authorization, "Bearer tok-1");
  EXPECT_EQ(seen[1].Body, R"({"sql":"select 1"})");
}

TEST_F(RemoteRestTest, ConnectFailures) {
  struct TCase {
    int Status;
    const char* Body;
    QString Result;
  };
  // A body that is not JSON is quoted along with its status code. A blank token fails the connect
  // even though the status is true. When the server sends a message, it replaces the generic text.
  const TCase cases[] = {
      {500, "oops", QStringLiteral("Connect: invalid response (HTTP 500): oops")},
      {200, R"({"status":true,"data":{"accessToken":"  "}})",
       QStringLiteral("Connect failed (HTTP 200).")},
      {403, R"({"status":false,"message":"Secret wrong"})", QStringLiteral("Secret wrong")},
  };
  for (const TCase& c : cases) {
    Server.Script("connect", {{c.Status, c.Body}});
    EXPECT_FALSE(Rest.Connect()) << c.Body;
    EXPECT_FALSE(Rest.Connected());
    EXPECT_EQ(Rest.AccessToken(), QString());
    EXPECT_EQ(Rest.LastResult(), c.Result) << c.Body;
  }
  // With no reply at all the text after the prefix comes from the transport, so only the prefix is
  // compared.
  Rest.SetBaseUrl(test::UnreachableUrl());
  EXPECT_FALSE(Rest.Connect());
  EXPECT_TRUE(Rest.LastResult().startsWith(QStringLiteral("Connect: ")));
}

TEST_F(RemoteRestTest, CredentialsNeverGoOverPlainHttpToAnotherMachine) {
  // Documentation addresses (never reached): the refusal comes before any connection.
  for (const char* address :
       {"erp.example.com/api/remote/v2", "http://192.0.2.7:8080", "HTTP://erp.example.com"}) {
    Rest.SetBaseUrl(QString::fromUtf8(address));
    EXPECT_FALSE(Rest.Connect()) << address;
    EXPECT_TRUE(Rest.LastResult().startsWith(QStringLiteral("Connect: refused to send")))
        << Rest.LastResult().toStdString();
    EXPECT_TRUE(Rest.LastResult().contains(QStringLiteral("use an https:// service address")))
        << Rest.LastResult().toStdString();
  }
  EXPECT_TRUE(Server.Seen().empty());

  // Loopback stays usable over plain http; a token held from there is not sent elsewhere.
  Server.Script("connect", {kConnected});
  // Swaps the numeric address for the name, so that localhost is accepted as loopback too.
  Rest.SetBaseUrl(Server.Root().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")));
  ASSERT_TRUE(Rest.Connect());
  Rest.SetBaseUrl(QStringLiteral("erp.example.com"));
  // The address changed after connecting, so the check has to run for each request and not just in
  // Connect.
  EXPECT_EQ(Rest.Query(QStringLiteral("select 1")), QString());
  EXPECT_TRUE(Rest.LastResult().contains(QStringLiteral("https://")))
      << Rest.LastResult().toStdString();
  EXPECT_FALSE(Rest.RefreshSession());
  EXPECT_TRUE(Rest.LastResult().startsWith(QStringLiteral("RefreshSession: refused to send")));
  // The one request is the connect over loopback; neither the query nor the refresh was sent to
  // it.
  EXPECT_EQ(Server.Seen().size(), 1u);
}

TEST_F(RemoteRestTest, ATokenWithALineBreakFromTheServerIsRefused) {
  // The raw string holds backslash escapes, which the JSON parser turns into a real CR and LF. The
  // break exists only after parsing, so the token has to be checked then, before it can reach a
  // header.
  Server.Script("connect",
                {{200, R"({"status":true,"data":{"accessToken":"tok\r\nX-Injected: 1"}})"}});
  EXPECT_FALSE(Rest.Connect());
  EXPECT_FALSE(Rest.Connected());
  EXPECT_EQ(Rest.AccessToken(), QString());
  EXPECT_TRUE(Rest.LastResult().startsWith(QStringLiteral("Connect: ")));
  EXPECT_TRUE(Rest.LastResult().contains(QStringLiteral("line break")));

  Server.Script("connect", {kConnected});
  ASSERT_TRUE(Rest.Connect());
  Server.Script("session", {{200, R"({"status":true,"accessToken":"tok-2\nX-Injected: 1"})"}});
  EXPECT_FALSE(Rest.RefreshSession());
  // A refused refresh leaves the earlier token in place; the session is not dropped.
  EXPECT_EQ(Rest.AccessToken(), QStringLiteral("tok-1"));
  EXPECT_TRUE(Rest.LastResult().contains(QStringLiteral("line break")));
}

TEST_F(RemoteRestTest, A401IsRetriedOnceAfterARefreshOrANewConnect) {
  Server.Script("connect", {kConnected});
  ASSERT_TRUE(Rest.Connect());

  // The refresh hands out a new token, the retry succeeds with it.
  Server.Script("query", {{401, R"({"status":false})"}, {200, R"({"status":true,"data":"x"})"}});
  Server.Script("session", {{200, R"({"status":true,"accessToken":"tok-2"})"}});
  EXPECT_EQ(Rest.Query(QStringLiteral("q")), QStringLiteral("x"));
  // The requests ran as query with tok-1, session, then query with tok-2, so the last one recorded
  // has to carry the new token.
  EXPECT_EQ(Server.Seen().back().Authorization, "Bearer tok-2");

  // The refresh fails: one connect, one retry; its 401 ends the call.
  Server.Script("query", {{401, R"({"status":false})"}});
  Server.Script("session", {{401, R"({"status":false})"}});
  // Marks where this call's requests begin, so that the earlier ones can be cut from the list
  // below.
  const std::size_t before = Server.Seen().size();
  EXPECT_EQ(Rest.Query(QStringLiteral("q")), QString());
  EXPECT_EQ(Rest.LastResult(), QStringLiteral("Request failed (HTTP 401)."));
  std::vector<std::string> paths = Server.Paths();
  paths.erase(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(before));
  // The refresh is tried first and connect is the fallback; its scripted reply still repeats, so
  // it succeeds. The second 401 on the query is final: no further refresh follows, which keeps a
  // server that always answers 401 from causing a loop.
  EXPECT_EQ(paths, (std::vector<std::string>{"query", "session", "connect", "query"}));

  // Both the first try and the retry get this reply, and the message of the last one is what the
  // caller sees.
  Server.Script("query", {{401, R"({"status":false,"message":"Yetkisiz"})"}});
  EXPECT_EQ(Rest.Query(QStringLiteral("q")), QString());
  EXPECT_EQ(Rest.LastResult(), QStringLiteral("Yetkisiz"));
}

TEST_F(RemoteRestTest, CallsWithoutAConnectionAndReplyShapes) {
  // Without a token the calls end locally with an empty result, and each leaves its own text in
  // LastResult.
  EXPECT_EQ(Rest.Query(QStringLiteral("q")), QString());
  EXPECT_EQ(Rest.LastResult(), QStringLiteral("Call Connect first."));
  EXPECT_FALSE(Rest.RefreshSession());
  EXPECT_EQ(Rest.LastResult(), QStringLiteral("RefreshSession: call Connect first."));
  EXPECT_TRUE(Server.Seen().empty());

  Server.Script("connect", {kConnected});
  ASSERT_TRUE(Rest.Connect());
  struct TCase {
    const char* Body;
    QString Result;
    QString LastResult;
  };
  // Null data is a success with an empty result, and a reply without a message clears the
  // "Connected." left from before. An object is returned as compact text with ş unescaped. With a
  // false status the data is dropped even though it is there.
  const TCase cases[] = {
      {R"({"status":true,"data":null})", QString(), QString()},
      {R"({"status":true,"message":"m","data":{"a":[1,"ş"]}})", QStringLiteral(R"({"a":[1,"ş"]})"),
       QStringLiteral("m")},
      {R"({"status":false,"data":"x"})", QString(), QStringLiteral("Request failed (HTTP 200).")},
      {"<html>", QString(), QStringLiteral("Request invalid response (HTTP 200): <html>")},
  };
  for (const TCase& c : cases) {
    Server.Script("proc", {{200, c.Body}});
    EXPECT_EQ(Rest.ExecProc(QStringLiteral("sp"), QStringLiteral("{}")), c.Result) << c.Body;
    EXPECT_EQ(Rest.LastResult(), c.LastResult) << c.Body;
  }
  // The second argument is sent as a JSON string, not as a nested object, so "{}" stays in quotes.
  EXPECT_EQ(Server.Seen().back().Body, R"({"name":"sp","data":"{}"})");
}

TEST_F(RemoteRestTest, HealthNeedsNoConnection) {
  struct TCase {
    const char* Body;
    QString LastResult;
  };
  // Health returns the body unchanged in each case, even for a false status or text that is not
  // JSON. Whether the service is well has to be read from LastResult.
  const TCase cases[] = {
      {R"({"status":true})", QStringLiteral("OK")},
      {R"({"status":false})", QStringLiteral("Health failed.")},
      {R"({"status":true,"message":"up"})", QStringLiteral("up")},
      {"plain", QStringLiteral("Health: invalid response (HTTP 200).")},
  };
  for (const TCase& c : cases) {
    Server.Script("health", {{200, c.Body}});
    EXPECT_EQ(Rest.Health(), QString::fromUtf8(c.Body));
    EXPECT_EQ(Rest.LastResult(), c.LastResult) << c.Body;
  }
  EXPECT_EQ(Server.Seen().back().Method, "GET");
  // No token is needed, and none is sent.
  EXPECT_EQ(Server.Seen().back().Authorization, "");
}

class RemoteServiceTest : public ::testing::Test {
 protected:
  // The component name serves as the service name when RemoteServiceName is left empty, as the
  // lookup in the first test shows.
  void SetUp() override { Service.SetName(QStringLiteral("ErpService")); }
  // The hook is global and Register captures the fixture in it, so it must be cleared before the
  // fixture is destroyed.
  void TearDown() override { OnFetchProjectParam = nullptr; }

  // Installs a hook that answers each lookup with the same entry: valueStr is the service address,
  // valueText the JSON with the secret. The strings are captured by value because the hook runs
  // after Register has returned.
  void Register(QString valueStr, QString valueText, int valueInteger = 1) {
    OnFetchProjectParam = [this, valueStr, valueText, valueInteger](const QString& module,
                                                                    const QString& name) {
      // Keeps module and name of the last lookup, so that a test can check what was asked for.
      LookedUp = module + QLatin1Char('/') + name;
      return TZtRemoteParamResult{true, valueStr, valueText, valueInteger,
                                  QStringLiteral("2026-01-02")};
    };
  }

  TRemoteServiceStandIn Server;
  TztRemoteService Service{nullptr};
  QString LookedUp;
};

TEST_F(RemoteServiceTest, TheRegistrationGivesAddressAndSecret) {
  Server.Script("connect", {kConnected});
  // The address ends in the library name and a slash, which must be cut to get the root. The
  // parameters are bare pairs without braces; the component wraps them into an array with one
  // object, as RemoteServiceParams shows below.
  Register(
      Server.Root() + QStringLiteral("/ztrmsrvc.dll/"),
      QStringLiteral(R"("SingleToken": "single-1", "UseCryption": "1", "UseZipCompress": "0")"));
  ASSERT_TRUE(Service.Connect()) << Service.RemoteResult.toStdString();
  EXPECT_EQ(LookedUp, QStringLiteral("PROJECT.DATA.REMOTESERVICE/ErpService"));
  EXPECT_EQ(Service.RemoteServiceName, QStringLiteral("ErpService"));
  EXPECT_EQ(Service.RemoteServiceAddr, Server.Root());
  EXPECT_EQ(Service.RemoteServiceParams,
            QStringLiteral(
                R"([{"SingleToken": "single-1", "UseCryption": "1", "UseZipCompress": "0"}])"));
  // There is no ClientSecret in the parameters, so the value of SingleToken takes its place.
  EXPECT_EQ(Service.ClientSecret, QStringLiteral("single-1"));
  // The flags arrive as the strings "1" and "0" and are turned into booleans.
  EXPECT_TRUE(Service.RemoteServiceUseCryption);
  EXPECT_FALSE(Service.RemoteServiceUseZipCompress);
  EXPECT_TRUE(Service.RemoteServiceIsRegistered);
  EXPECT_EQ(Service.RemoteServiceRegisterDate, QStringLiteral("2026-01-02"));
  EXPECT_TRUE(Service.RemoteConnected);
  EXPECT_EQ(Service.RemoteServiceActiveToken, QStringLiteral("tok-1"));
  EXPECT_EQ(Service.RemoteResult, QStringLiteral("Connected."));
  EXPECT_EQ(Server.Seen()[0].Body, R"({"serviceName":"ErpService","clientSecret":"single-1"})");
}

TEST_F(RemoteServiceTest, ConnectRefusals) {
  // No hook is installed yet, so the lookup itself cannot take place.
  EXPECT_FALSE(Service.Connect());
  EXPECT_TRUE(Service.RemoteResult.contains(QStringLiteral("OnFetchProjectParam bagli degil")));

  OnFetchProjectParam = [](const QString&, const QString&) { return TZtRemoteParamResult{}; };
  // A name set here takes precedence over the component name, and the message shows it trimmed.
  Service.RemoteServiceName = QStringLiteral(" Other ");
  EXPECT_FALSE(Service.Connect());
  EXPECT_EQ(Service.RemoteResult,
            QStringLiteral("TztRemoteService: \"Other\" adinda panelde kayitli bir uzak "
                           "servis bulunamadi."));

  // The address is blank while the secret is present, so the address is what gets reported. The
  // secret has been stored by then, though the connect failed.
  Register(QStringLiteral(" "), QStringLiteral(R"({"ClientSecret":"c"})"));
  EXPECT_FALSE(Service.Connect());
  EXPECT_EQ(Service.RemoteResult,
            QStringLiteral("TztRemoteService: ServiceAddress / Value_Str bos."));
  // A secret read before stays with the component, as one set by the script does.
  Service.ClientSecret.clear();
  // An empty array is valid JSON without a secret, so the call gets past the address check and
  // stops at the next one.
  Register(QStringLiteral("http://h"), QStringLiteral("[]"));
  EXPECT_FALSE(Service.Connect());
  EXPECT_EQ(
      Service.RemoteResult,
      QStringLiteral("TztRemoteService: ClientSecret (veya SingleToken) panel JSON'unda yok."));
  // Each refusal above happened before a request was made.
  EXPECT_TRUE(Server.Seen().empty());
}

TEST_F(RemoteServiceTest, RemoteExecRunsCommandsOrSql) {
  EXPECT_EQ(Service.RemoteExec(QStringLiteral("select 1"), {}), QString());
  EXPECT_EQ(Service.RemoteResult,
            QStringLiteral("TztRemoteService.RemoteExec: once Connect cagirin."));

  Server.Script("connect", {kConnected});
  Server.Script("query", {{200, R"({"status":true,"data":"q"})"}});
  Server.Script("proc", {{200, R"({"status":true,"data":"p"})"}});
  // Here the pairs already come as an array, and the key is spelled with a small c. The blank
  // ServiceAddress inside must not displace the address from the registration, or Connect would
  // fail.
  Register(Server.Root(), QStringLiteral(R"([{"clientSecret":"c","ServiceAddress":" "}])"));
  ASSERT_TRUE(Service.Connect());

  // The text contains the word "commandtype" in quotes but is not a command in JSON form. It has
  // to be sent whole as SQL, so finding the word is not enough to take it for a command.
  const QString sqlWithWord = QStringLiteral(R"(select '"commandtype"' as x from t where a = 'b')");
  EXPECT_EQ(Service.RemoteExec(sqlWithWord, QStringLiteral("d")), QStringLiteral("q"));
  EXPECT_EQ(QString::fromStdString(Server.Seen().back().Body),
            QStringLiteral(R"({"sql":"select '\"commandtype\"' as x from t where a = 'b'"})"));

  // Bare pairs without braces are accepted as a command. The type proc sends the command as the
  // procedure name and the second argument as its data, again as a string.
  EXPECT_EQ(Service.RemoteExec(QStringLiteral(R"( "commandtype": "proc", "command": "sp_x" )"),
                               QStringLiteral("{\"k\":1}")),
            QStringLiteral("p"));
  EXPECT_EQ(Server.Seen().back().Body, R"({"name":"sp_x","data":"{\"k\":1}"})");

  // GET runs the command as a query, so select 2 goes out as sql. The array form and capital
  // letters are accepted too.
  EXPECT_EQ(
      Service.RemoteExec(QStringLiteral(R"([{"commandtype":"GET","command":"select 2"}])"), {}),
      QStringLiteral("q"));
  EXPECT_EQ(Server.Seen().back().Body, R"({"sql":"select 2"})");

  const std::size_t sent = Server.Seen().size();
  // Known but unsupported, recognised in mixed case and named in capitals. The unknown type
  // further down is quoted as it was given.
  EXPECT_EQ(Service.RemoteExec(QStringLiteral(R"({"commandtype":"Compile"})"), {}), QString());
  EXPECT_EQ(Service.RemoteResult,
            QStringLiteral("TztRemoteService.RemoteExec: COMPILE REST kapisinda desteklenmiyor."));
  EXPECT_EQ(Service.RemoteExec(QStringLiteral(R"({"commandtype":"drop"})"), {}), QString());
  EXPECT_EQ(Service.RemoteResult,
            QStringLiteral("TztRemoteService.RemoteExec: bilinmeyen commandtype \"drop\"."));
  // Both were refused locally, so the number of requests has not changed.
  EXPECT_EQ(Server.Seen().size(), sent);
}

TEST(RemoteServiceRtti, PublishesTheRegistrationInItsOrder) {
  // A list rather than a set, because the order is what this test checks.
  QStringList names;
  for (const TRttiProperty* property :
       RttiTypeOf(TztRemoteService::StaticClass())->GetPublishedProperties())
    names << property->Name();
  // The component's own come first; TComponent's Name and Tag follow.
  EXPECT_EQ(
      names.mid(0, 12),
      (QStringList{"RemoteServiceName", "RemoteServiceAddr", "RemoteConnected", "RemoteResult",
                   "RemoteServiceParams", "RemoteServiceIsRegistered", "RemoteServiceRegisterDate",
                   "RemoteServiceSingleToken", "RemoteServiceActiveToken",
                   "RemoteServiceUseCryption", "RemoteServiceUseZipCompress", "ClientSecret"}));
}

}  // namespace
}  // namespace zt
