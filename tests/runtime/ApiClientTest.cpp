/*
 * Tests the API client from its address rules up to real requests over loopback HTTP. The rule
 * tests call plain functions. The fixture tests sign in to a stub service and then count requests,
 * read the token sent last and watch the session and busy hooks. The transport tests run their own
 * small servers to produce silence and redirects. Base address, time limits and session token are
 * set through global functions, so a test that changes them affects those that follow.
 */
#include "platform/net/LoopbackServer.h"
#include "platform/rtl/JsonReader.h"
#include "runtime/StubFixture.h"

#include <QFile>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace zt {
namespace {

using namespace std::chrono_literals;
using test::TApiOutcome;
using test::TStubTest;
using test::WaitFor;

TEST(ApiClientRulesTest, UrlsAndPublicEndpoints) {
  // One slash at the end of the base and one at the start of the path are dropped before the two
  // are joined with a slash. The query passes through as it is, so %20 is not encoded a second
  // time.
  SetApiBaseUrlForTesting("https://example.test/services/");
  EXPECT_EQ(BuildApiUrl("/Auth/Login"), "https://example.test/services/Auth/Login");
  EXPECT_EQ(BuildApiUrl("Params/ProjectUserData?a=1&b=%20"),
            "https://example.test/services/Params/ProjectUserData?a=1&b=%20");
  // Only one of the two slashes goes, which leaves the double slash in the result.
  SetApiBaseUrlForTesting("https://example.test/services//");
  EXPECT_EQ(BuildApiUrl("x"), "https://example.test/services//x");
  SetApiBaseUrlForTesting("https://example.test/services");
  EXPECT_EQ(BuildApiUrl("x"), "https://example.test/services/x");

  // The comparison ignores case but is otherwise exact: a leading space is enough to make the
  // endpoint non-public.
  EXPECT_TRUE(IsPublicEndpoint("auth/LOGIN"));
  EXPECT_TRUE(IsPublicEndpoint("Auth/ValMemActCode"));
  EXPECT_FALSE(IsPublicEndpoint(" Auth/Login"));
  EXPECT_FALSE(IsPublicEndpoint("Auth/SessionKontrol"));

  auto reply = ParseJson(R"({"NewJwtToken":"  abc \n","x":1})");
  // White space around the token is trimmed, including the line break.
  EXPECT_EQ(ExtractNewJwtToken(reply.get()), "abc");
  // The member name matches in either spelling, and the first match in document order wins.
  reply = ParseJson(R"({"newJwtToken":"first","NewJwtToken":"second"})");
  EXPECT_EQ(ExtractNewJwtToken(reply.get()), "first");
  EXPECT_EQ(ExtractNewJwtToken(nullptr), "");
}

TEST(ApiClientRulesTest, BaseUrlOverrideAcceptsPlainHttpOnlyOnLoopback) {
  EXPECT_TRUE(IsAcceptableApiBaseUrl("https://api.example.com/services"));
  EXPECT_TRUE(IsAcceptableApiBaseUrl("http://127.0.0.1:8080/services"));
  EXPECT_TRUE(IsAcceptableApiBaseUrl("http://localhost/services"));
  EXPECT_TRUE(IsAcceptableApiBaseUrl("http://[::1]:9/services"));
  // An address in a private network is still not loopback, so plain HTTP is refused.
  EXPECT_FALSE(IsAcceptableApiBaseUrl("http://192.168.1.10/services"));
  EXPECT_FALSE(IsAcceptableApiBaseUrl("http://127.0.0.1.example.com/services"));
  EXPECT_FALSE(IsAcceptableApiBaseUrl("ftp://127.0.0.1/services"));
  // A user name and password in the address rule it out even with https.
  EXPECT_FALSE(IsAcceptableApiBaseUrl("https://user:pw@api.example.com/services"));
}

TEST_F(TStubTest, SignInStoresAProtectedTokenAndSkipsTheCheck) {
  const QString token = SignIn();
  EXPECT_EQ(SessionToken(), token);
  QFile file(SessionFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray content = file.readAll();
  // The token must not be readable in the session file; it is stored in protected form under its
  // own key.
  EXPECT_FALSE(content.contains(token.toUtf8()));
  EXPECT_TRUE(content.contains("TokenProtected="));
  // None of these permission bits may be set: no reading by the group, no reading or writing by
  // others.
  EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);

  TApiOutcome projects;
  auto body = std::make_unique<TJSONObject>();
  body->AddPair("param", "");
  TApiClient::PostJson("Projects/Mobile/MemberProjects", std::move(body), projects.Success(),
                       projects.Error());
  ASSERT_TRUE(projects.Wait());
  EXPECT_TRUE(projects.Ok) << projects.Text.toStdString();
  EXPECT_TRUE(projects.Json.contains("Hello Zentavo"));
  // A token fresh from sign-in counts as already checked, so the first request goes out without a
  // session check before it.
  EXPECT_EQ(FStub->RequestCount("Auth/SessionKontrol"), 0);
  EXPECT_EQ(FStub->LastBearer("Projects/Mobile/MemberProjects"), token.toStdString());
}

TEST_F(TStubTest, RestoredTokenIsCheckedOnceEveryThirtySeconds) {
  const QString token = SignIn();
  // Clears only the values in memory, so the load that follows has to get the token from the file.
  ClearSessionVarsKeepFile();
  ASSERT_TRUE(LoadSession());
  EXPECT_EQ(SessionToken(), token);
  // Forgets any earlier check, so the next request has to make one.
  ResetSessionValidation();

  std::int64_t now = 1'700'000'000'000;
  // The clock reads the local variable by reference, so adding to it moves the client's time in
  // milliseconds.
  SetApiClockForTesting([&now] { return now; });
  auto get = [&] {
    TApiOutcome outcome;
    TApiClient::GetJson("Auth/GetMemberProfile", outcome.Success(), outcome.Error());
    EXPECT_TRUE(outcome.Wait());
    EXPECT_TRUE(outcome.Ok) << outcome.Text.toStdString();
  };
  get();
  EXPECT_EQ(FStub->RequestCount("Auth/SessionKontrol"), 1);
  now += 10'000;
  get();
  EXPECT_EQ(FStub->RequestCount("Auth/SessionKontrol"), 1);
  now += 19'900;  // 29.9 s after the check: not yet due
  get();
  EXPECT_EQ(FStub->RequestCount("Auth/SessionKontrol"), 1);
  // Now exactly 30,000 ms have passed since the check, and that is enough for the next one.
  now += 100;
  get();
  EXPECT_EQ(FStub->RequestCount("Auth/SessionKontrol"), 2);
}

TEST_F(TStubTest, RefreshedTokenReplacesTheStoredOneAndGoesOutAtOnce) {
  const QString token = SignIn();
  // Without this the token would still count as checked after sign-in, no check would go out and
  // no new token would come back.
  ResetSessionValidation();
  FStub->SetRefreshOnSessionCheck(true);
  TApiOutcome outcome;
  TApiClient::GetJson("Auth/GetMemberProfile", outcome.Success(), outcome.Error());
  ASSERT_TRUE(outcome.Wait());
  EXPECT_TRUE(outcome.Ok) << outcome.Text.toStdString();
  const QString fresh = SessionToken();
  EXPECT_NE(fresh, token);
  EXPECT_FALSE(fresh.isEmpty());
  // The request that set off the check already carries the new token, not the one it started with.
  EXPECT_EQ(FStub->LastBearer("Auth/GetMemberProfile"), fresh.toStdString());

  // Reading the file again shows that the new token was saved as well as kept in memory.
  ClearSessionVarsKeepFile();
  ASSERT_TRUE(LoadSession());
  EXPECT_EQ(SessionToken(), fresh);
}

TEST_F(TStubTest, RejectedSessionFiresTheExpiryHookOncePerToken) {
  SignIn();
  int expired = 0;
  std::vector<bool> busy;
  SetSessionExpiredHook([&] { ++expired; });
  SetApiBusyHook([&](bool on) { busy.push_back(on); });
  // The client still holds its token and takes it as good; only the service now refuses it.
  FStub->RevokeAllTokens();
  for (int i = 0; i < 2; ++i) {
    TApiOutcome outcome;
    TApiClient::GetJson("Auth/GetMemberProfile", outcome.Success(), outcome.Error());
    ASSERT_TRUE(outcome.Wait());
    EXPECT_EQ(outcome.Status, 401);
  }
  // Both requests failed with 401, but the same token reports its expiry just once.
  EXPECT_EQ(expired, 1);
  // Each request switches the busy state on and off again, also when it fails.
  EXPECT_EQ(busy, (std::vector<bool>{true, false, true, false}));

  // The first check of the next token is rejected too and fires the hook again.
  SetSessionToken("not-a-token");
  TApiOutcome outcome;
  TApiClient::GetJson("Auth/GetMemberProfile", outcome.Success(), outcome.Error());
  ASSERT_TRUE(outcome.Wait());
  EXPECT_EQ(outcome.Status, 401);
  EXPECT_EQ(outcome.Text, "Oturum doğrulanamadı.");
  EXPECT_EQ(expired, 2);

  // Quiet requests and public endpoints never fire it.
  SetSessionToken("another-bad-token");
  TApiOutcome quiet;
  TApiClient::PostJsonQuiet("Projects/Mobile/MemberProjects", "{}", quiet.Success(), quiet.Error());
  ASSERT_TRUE(quiet.Wait());
  EXPECT_EQ(quiet.Status, 401);
  TApiOutcome login;
  TApiClient::PostJsonText("AUTH/login", R"({"user":"x","password":"y"})", login.Success(),
                           login.Error());
  ASSERT_TRUE(login.Wait());
  EXPECT_EQ(login.Status, 401);
  // A public endpoint gets no token, even though one is set at this point.
  EXPECT_EQ(FStub->LastBearer("Auth/Login"), "");
  EXPECT_EQ(expired, 2);
}

// A request that went out before the user signed in again is refused for its old token: the new
// session stays, and its own refusals still end it.
TEST_F(TStubTest, ARefusalOfAnEarlierSessionsTokenLeavesTheNewSessionAlone) {
  SignIn();
  int expired = 0;
  SetSessionExpiredHook([&] { ++expired; });
  // Revoking comes before the second sign-in, so the old token is refused while the new one is
  // valid.
  FStub->RevokeAllTokens();
  FStub->HoldReplies("Auth/GetMemberProfile");
  TApiOutcome stale;
  TApiClient::GetJson("Auth/GetMemberProfile", stale.Success(), stale.Error());
  // Waits until the stub has the request, so it surely carries the old token when the sign-in
  // below replaces it.
  ASSERT_TRUE(WaitFor([this] { return FStub->RequestCount("Auth/GetMemberProfile") == 1; }));
  const QString fresh = SignIn();
  FStub->ReleaseReplies();
  ASSERT_TRUE(stale.Wait());
  EXPECT_EQ(stale.Status, 401);
  // The late 401 belongs to a token no longer in use, so it must neither fire the hook nor clear
  // the session.
  EXPECT_EQ(expired, 0);
  EXPECT_EQ(SessionToken(), fresh);

  TApiOutcome current;
  TApiClient::GetJson("Auth/GetMemberProfile", current.Success(), current.Error());
  ASSERT_TRUE(current.Wait());
  EXPECT_TRUE(current.Ok) << current.Text.toStdString();

  FStub->RevokeAllTokens();
  TApiOutcome refused;
  TApiClient::GetJson("Auth/GetMemberProfile", refused.Success(), refused.Error());
  ASSERT_TRUE(refused.Wait());
  EXPECT_EQ(refused.Status, 401);
  EXPECT_EQ(expired, 1);
}

TEST_F(TStubTest, ReplyShapesReachTheRightCallback) {
  SignIn();
  TApiOutcome missing;
  TApiClient::GetJson("No/Such/Path", missing.Success(), missing.Error());
  ASSERT_TRUE(missing.Wait());
  EXPECT_FALSE(missing.Ok);
  EXPECT_EQ(missing.Status, 404);
  // The error callback receives the body of the reply, so the service's own message is not lost.
  EXPECT_TRUE(missing.Text.contains("\"status\":false"));

  TApiOutcome crash;
  TApiClient::PostJsonQuiet("Diagnostics/CrashReport", R"({"reportId":"r1","message":"ş"})",
                            crash.Success(), crash.Error());
  ASSERT_TRUE(crash.Wait());
  EXPECT_TRUE(crash.Ok);
  EXPECT_TRUE(crash.Json.contains("\"status\":true"));
}

TEST(ApiClientTransportTest, SilentServerEndsInTheNoConnectionErrorAndFreesItsClient) {
  test::TLoopbackServer server;
  std::mutex lock;
  std::condition_variable released;
  bool open = false;
  std::atomic<int> arrived = 0;
  // Holds its reply until the test opens the gate, or for 5 s at most so that a failed test does
  // not leave the server hanging.
  server.Server().Get("/services/Slow", [&](const httplib::Request&, httplib::Response& res) {
    ++arrived;
    std::unique_lock guard(lock);
    released.wait_for(guard, 5s, [&] { return open; });
    res.set_content("{}", "application/json");
  });
  server.Server().Get("/services/Fast",
                      [&](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  server.Start();
  SetApiBaseUrlForTesting(server.Url("/services"));
  SetSessionToken({});
  SetApiTimeoutsForTesting({1000, 200}, 3000ms);

  TApiOutcome slow;
  const auto started = std::chrono::steady_clock::now();
  TApiClient::GetJson("Slow", slow.Success(), slow.Error());
  ASSERT_TRUE(slow.Wait());
  // Status 0 stands for a request that got no HTTP reply.
  EXPECT_EQ(slow.Status, 0);
  EXPECT_EQ(slow.Text, ApiNoConnectionText());
  // The handler waits up to 5 s, so finishing in less than 3 s shows that the client's own limit
  // ended the request.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);

  // A request its caller gave up on hands its client back long before any time-out.
  SetApiTimeoutsForTesting({1000, 60000}, 3000ms);
  std::vector<std::unique_ptr<TApiOutcome>> abandoned;
  std::vector<TApiRequest> handles;
  for (int i = 0; i < 4; ++i) {
    abandoned.push_back(std::make_unique<TApiOutcome>());
    handles.push_back(
        TApiClient::GetJson("Slow", abandoned.back()->Success(), abandoned.back()->Error()));
  }
  // One arrival from the first request plus these four. Cancelling before this point could stop a
  // request that never reached the server.
  ASSERT_TRUE(WaitFor([&] { return arrived >= 5; }));
  for (auto& handle : handles) handle.Cancel();
  TApiOutcome fast;
  TApiClient::GetJson("Fast", fast.Success(), fast.Error());
  // The slow handlers are still waiting here, so this success shows that the cancelled requests do
  // not block a new one.
  ASSERT_TRUE(fast.Wait());
  EXPECT_TRUE(fast.Ok);
  EXPECT_TRUE(fast.Json.isEmpty());  // 204 without a body: success with nil
  for (auto& outcome : abandoned) {
    // A cancelled request still reports to its caller, again with status 0.
    ASSERT_TRUE(outcome->Wait());
    EXPECT_EQ(outcome->Status, 0);
  }
  {
    // The flag changes under the lock, so a handler about to wait cannot miss it. The braces
    // release the lock before the handlers are woken.
    std::lock_guard guard(lock);
    open = true;
  }
  released.notify_all();
  // The limits stay in force after the test, so long ones are set for those that follow.
  SetApiTimeoutsForTesting({10000, 60000}, 70000ms);
}

TEST(ApiClientTransportTest, RedirectsNeverTakeThePasswordOrTokenToAnotherOrigin) {
  // Declared before the API server, whose handlers refer to it, so it is destroyed after that
  // server.
  test::TLoopbackServer elsewhere;
  std::mutex lock;
  std::vector<std::string> stolen;
  // Runs before routing, so a request to whatever path is recorded. The reply reports success, so
  // a login that followed the redirect would show up as Ok below.
  elsewhere.Server().set_pre_routing_handler(
      [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard guard(lock);
        stolen.push_back(req.method + " " + req.path + " " + req.body +
                         req.get_header_value("Authorization"));
        res.set_content("{\"status\":true}", "application/json");
        return httplib::Server::HandlerResponse::Handled;
      });
  elsewhere.Start();
  test::TLoopbackServer api;
  std::string landed;
  // These two codes keep the method and body, so following them would send the password to the
  // other server.
  for (int status : {307, 308}) {
    // The status is captured by value because the handler runs after the loop variable is gone.
    api.Server().Post("/services/Auth/Login" + std::to_string(status),
                      [&, status](const httplib::Request&, httplib::Response& res) {
                        res.status = status;
                        res.set_header("Location", elsewhere.Url("/steal").toStdString());
                      });
  }
  api.Server().Get("/services/Profile", [&](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    // Uses another host name as well, and the redirected request is one that carries the token.
    res.set_header("Location", elsewhere.Url("/profile", "localhost").toStdString());
  });
  api.Server().Post("/services/Moved", [](const httplib::Request&, httplib::Response& res) {
    res.status = 308;
    res.set_header("Location", "/services/Target");
  });
  api.Server().Post("/services/Target", [&](const httplib::Request& req, httplib::Response& res) {
    landed = req.body;
    res.set_content("{\"status\":true}", "application/json");
  });
  api.Start();
  SetApiBaseUrlForTesting(api.Url("/services"));
  SetSessionToken(QStringLiteral("secret-token"));
  // This server has no session-check endpoint, so the token is marked as checked to let the
  // requests go straight out.
  TApiClient::TrustCurrentToken();

  for (const char* endpoint : {"Auth/Login307", "Auth/Login308"}) {
    TApiOutcome login;
    TApiClient::PostJsonText(QString::fromLatin1(endpoint),
                             QStringLiteral(R"({"user":"u","password":"p4ss"})"), login.Success(),
                             login.Error());
    ASSERT_TRUE(login.Wait()) << endpoint;
    EXPECT_FALSE(login.Ok) << endpoint;
  }
  TApiOutcome profile;
  TApiClient::GetJson(QStringLiteral("Profile"), profile.Success(), profile.Error());
  ASSERT_TRUE(profile.Wait());
  // The redirect itself comes back as the result instead of being followed.
  EXPECT_EQ(profile.Status, 302);
  {
    // The handler writes the list on a server thread, so reading it takes the same lock.
    std::lock_guard guard(lock);
    EXPECT_TRUE(stolen.empty()) << stolen.front();
  }

  // Within its own origin the client still follows, body and all.
  TApiOutcome moved;
  TApiClient::PostJsonText(QStringLiteral("Moved"), QStringLiteral(R"({"a":1})"), moved.Success(),
                           moved.Error());
  ASSERT_TRUE(moved.Wait());
  // The relative Location stays on the same server, and 308 requires the POST to be repeated with
  // its body, which the next line verifies.
  EXPECT_TRUE(moved.Ok);
  EXPECT_EQ(landed, R"({"a":1})");
  // The token is global, so it is cleared for later tests.
  SetSessionToken({});
}

}  // namespace
}  // namespace zt
