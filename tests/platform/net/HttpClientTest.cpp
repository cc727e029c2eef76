/*
 * Drives THttpClient, its redirect rule and its client pool, mostly over real connections to a
 * loopback server inside the test process. Handlers run on the server's threads, so what they
 * share with the test goes through TGate, an atomic or a mutex. Tests about waiting hold a handler
 * back, check that the client gives up by itself, and then let the handler finish so that the
 * server can shut down. The redirect table needs no server and calls FollowRedirect directly.
 */
#include "platform/net/HttpClient.h"
#include "platform/net/HttpClientPool.h"
#include "platform/net/HttpRedirect.h"
#include "platform/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zt {
namespace {

using namespace std::chrono_literals;
using test::PumpUntil;
using test::TLoopbackServer;

// Holds requests inside the server until the test lets them go; never longer than a deadline,
// so that a failing test cannot hang.
class TGate {
 public:
  // Counts the caller in and wakes anyone in WaitInside, then sleeps until the gate opens or 5 s
  // pass. The wait gives up the lock, so other requests can enter meanwhile, and holds it again
  // when the count goes down.
  void Enter() {
    std::unique_lock lock(FLock);
    ++FInside;
    FMaxInside = std::max(FMaxInside, FInside);
    FChanged.notify_all();
    FChanged.wait_for(lock, 5s, [&] { return FOpen; });
    --FInside;
  }
  // The gate stays open from here on: those waiting leave, and later callers of Enter pass
  // straight through.
  void Open() {
    std::lock_guard lock(FLock);
    FOpen = true;
    FChanged.notify_all();
  }
  // Returns false if fewer than count requests are inside at once within 5 s. It looks at the
  // present number, so call it before Open, while those who entered are still held.
  bool WaitInside(int count) {
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, 5s, [&] { return FInside >= count; });
  }
  int Inside() {
    std::lock_guard lock(FLock);
    return FInside;
  }
  // The highest number ever inside together, which still holds after everyone has left.
  int MaxInside() {
    std::lock_guard lock(FLock);
    return FMaxInside;
  }

 private:
  std::mutex FLock;
  // Enter and WaitInside wait on this one condition for different things, so every change uses
  // notify_all. Waking a single thread could pick one whose condition does not hold yet and leave
  // the right one asleep.
  std::condition_variable FChanged;
  int FInside = 0;
  int FMaxInside = 0;
  bool FOpen = false;
};

// Leaves the method at the request's default. Tests that need another verb or a body change the
// returned request.
THttpRequest Get(const QString& url, THttpHeaders headers = {}) {
  THttpRequest request;
  request.Url = url;
  request.Headers = std::move(headers);
  return request;
}

TEST(HttpClientTest, SendsMethodHeadersAndBodyAndReadsTheReply) {
  TLoopbackServer server;
  server.Server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    res.status = 201;
    // Sends the received type back in a header, so the reply shows what really arrived at the
    // server.
    res.set_header("X-Seen-Type", req.get_header_value("Content-Type"));
    res.set_content(req.body, "application/json");
  });
  server.Server().Delete("/item",
                         [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  server.Start();
  THttpClient client({2000, 2000});
  THttpRequest post;
  post.Method = "POST";
  post.Url = server.Url("/echo");
  post.Headers = {{"Content-Type", "application/json"}};
  // The letter outside ASCII shows that the body's bytes pass both ways unchanged.
  post.Body = QString::fromUtf8("{\"ş\":1}").toUtf8();
  THttpResponse reply = client.Execute(post);
  EXPECT_EQ(reply.Status, 201);
  EXPECT_EQ(QString::fromUtf8(reply.Body), QString::fromUtf8("{\"ş\":1}"));
  bool seen = false;
  for (const auto& [name, value] : reply.Headers)
    if (name.compare("X-Seen-Type", Qt::CaseInsensitive) == 0 && value == "application/json")
      seen = true;
  EXPECT_TRUE(seen);
  THttpRequest del = Get(server.Url("/item"));
  del.Method = "DELETE";
  EXPECT_EQ(client.Execute(del).Status, 204);
  // An error status is still a reply: it is returned with its number and not thrown as EHttpError.
  EXPECT_EQ(client.Execute(Get(server.Url("/missing"))).Status, 404);
}

TEST(HttpClientTest, AcceptsCompressedReplies) {
  TLoopbackServer server;
  server.Server().Get("/gz", [](const httplib::Request& req, httplib::Response& res) {
    // The handler echoes the client's Accept-Encoding, so the test checks the offer of gzip itself
    // and not how a packed body is unpacked.
    res.set_header("X-Accept", req.get_header_value("Accept-Encoding"));
    res.set_content("plain", "text/plain");
  });
  server.Start();
  THttpClient client({2000, 2000});
  THttpResponse reply = client.Execute(Get(server.Url("/gz")));
  QString accepted;
  for (const auto& [name, value] : reply.Headers)
    if (name == "X-Accept") accepted = value;
  EXPECT_TRUE(accepted.contains("gzip")) << accepted.toStdString();
}

TEST(HttpClientTest, ServerThatNeverAnswersEndsInTheResponseTimeOut) {
  TLoopbackServer server;
  TGate gate;
  server.Server().Get("/silent", [&](const httplib::Request&, httplib::Response& res) {
    gate.Enter();
    res.set_content("late", "text/plain");
  });
  server.Server().Get("/fast", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok", "text/plain");
  });
  server.Start(true);
  {
    // The inner block destroys the client before the gate opens. The 200 ms limit is the one that
    // has to end the silent request.
    THttpClient client({2000, 200});
    // The second request reuses the first one's connection: the time-out holds there too.
    EXPECT_EQ(client.Execute(Get(server.Url("/fast"))).Status, 200);
    const auto started = std::chrono::steady_clock::now();
    try {
      client.Execute(Get(server.Url("/silent")));
      // ADD_FAILURE lets the test go on, whereas FAIL would return and skip opening the gate,
      // leaving the handler to sit out its 5 s.
      ADD_FAILURE() << "no time-out";
    } catch (const EHttpError& e) {
      EXPECT_EQ(e.Kind(), THttpFailure::Timeout);
    }
    // Two seconds leave a slow machine plenty of room over 200 ms, yet stay below the gate's 5 s,
    // so the end must have come from the client and not from a late answer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  }
  gate.Open();
}

TEST(HttpClientTest, RefusedConnectionIsATransportFailure) {
  // Starting a server and destroying it again yields a port that was usable a moment ago and now
  // has no listener.
  int port = 0;
  {
    TLoopbackServer closed;
    closed.Start();
    port = closed.Port();
  }
  THttpClient client({500, 500});
  try {
    client.Execute(Get(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    ADD_FAILURE() << "connected to a closed port";
  } catch (const EHttpError& e) {
    EXPECT_EQ(e.Kind(), THttpFailure::Connect);
  }
}

TEST(HttpClientTest, CancelledRequestStopsWaitingAtOnce) {
  TLoopbackServer server;
  TGate gate;
  server.Server().Get("/silent",
                      [&](const httplib::Request&, httplib::Response&) { gate.Enter(); });
  server.Start();
  // The long limit of 60000 ms rules out a time-out as the reason for the early end.
  THttpClient client({2000, 60000});
  THttpCancel cancel;
  std::thread canceller([&] {
    // Cancels only once the request is inside the handler, so the client is caught waiting for a
    // reply and not still connecting.
    gate.WaitInside(1);
    cancel.Cancel();
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_THROW(client.Execute(Get(server.Url("/silent")), &cancel), EHttpError);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  // EXPECT_THROW does not leave the test when it fails, so the join is always reached. Destroying
  // a thread that can still be joined would end the whole process.
  canceller.join();
  gate.Open();
}

TEST(HttpClientTest, ServerThatTricklesBytesEndsAtTheOverallDeadline) {
  TLoopbackServer server;
  std::atomic<bool> stop{false};
  server.Server().Get("/trickle", [&](const httplib::Request&, httplib::Response& res) {
    // One byte every 20 ms keeps the silence timer from ever firing (a binary type, so that the
    // server does not gather the bytes for compression).
    res.set_chunked_content_provider("application/octet-stream",
                                     [&](std::size_t, httplib::DataSink& sink) {
                                       // At most 250 bytes at 20 ms each, about 5 s, so the
                                       // handler ends even if the client never gives up. The stop
                                       // flag or a failed write ends it sooner.
                                       for (int i = 0; i < 250 && !stop; ++i) {
                                         if (!sink.write("x", 1)) return false;
                                         std::this_thread::sleep_for(20ms);
                                       }
                                       sink.done();
                                       return true;
                                     });
  });
  server.Start();
  // The overall deadline is the sum of the limits: 200 + 300 + 0 gives the 500 ms named in the
  // message. A byte every 20 ms never leaves the 300 ms of silence that would end the request
  // earlier.
  THttpClient client({200, 300, 0});
  const auto started = std::chrono::steady_clock::now();
  try {
    client.Execute(Get(server.Url("/trickle")));
    ADD_FAILURE() << "no deadline";
  } catch (const EHttpError& e) {
    EXPECT_EQ(e.Kind(), THttpFailure::Timeout);
    EXPECT_TRUE(QString(e.Message()).contains("No complete reply within 500 ms"))
        << e.Message().toStdString();
  }
  // Three seconds is less than the 5 s the full trickle takes, so a client that simply read to the
  // end would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  stop = true;
}

TEST(HttpClientTest, ReplyLargerThanItsCapIsRefusedAndASinkTakesTheBodyInstead) {
  TLoopbackServer server;
  const std::string big(300 * 1024, 'a');
  server.Server().Get("/big", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(big, "text/plain");
  });
  server.Start();
  THttpClient client({2000, 2000});

  THttpRequest capped = Get(server.Url("/big"));
  // The cap is 102400 bytes against a body of 307200, and the message must name the cap in bytes.
  capped.MaxReplyBytes = 100 * 1024;
  try {
    client.Execute(capped);
    ADD_FAILURE() << "a reply over the cap was accepted";
  } catch (const EHttpError& e) {
    EXPECT_EQ(e.Kind(), THttpFailure::TooLarge);
    EXPECT_TRUE(e.Message().contains("larger than the limit of 102400 bytes"))
        << e.Message().toStdString();
  }

  THttpRequest sunk = Get(server.Url("/big"));
  std::string taken;
  // With a sink set the body goes there piece by piece and the reply's own Body stays empty, so
  // the pieces are joined before they are compared.
  sunk.BodySink = [&](const char* data, qsizetype size) {
    taken.append(data, static_cast<std::size_t>(size));
    return true;
  };
  const THttpResponse reply = client.Execute(sunk);
  EXPECT_EQ(reply.Status, 200);
  EXPECT_TRUE(reply.Body.isEmpty());
  EXPECT_EQ(taken, big);

  // A sink that returns false breaks off the transfer, and the caller sees that as an error and
  // not as a short reply.
  sunk.BodySink = [](const char*, qsizetype) { return false; };
  EXPECT_THROW(client.Execute(sunk), EHttpError);
}

TEST(HttpClientTest, HeaderWithALineBreakIsRefusedBeforeAnythingIsSent) {
  TLoopbackServer server;
  std::atomic<int> requests{0};
  server.Server().Get("/", [&](const httplib::Request&, httplib::Response& res) {
    ++requests;
    res.set_content("ok", "text/plain");
  });
  server.Start();
  THttpClient client({2000, 2000});
  // Covers CR LF, a lone LF, a lone CR at the very end, and a break in the name instead of the
  // value.
  const struct {
    const char* Name;
    const char* Value;
  } cases[] = {{"X-Token", "abc\r\nX-Injected: 1"},
               {"X-Token", "abc\nX-Injected: 1"},
               {"X-Token", "abc\r"},
               {"X-Evil\r\nX-Injected", "1"}};
  for (const auto& c : cases) {
    try {
      // The bad header comes second, after a good one, so the check must look past the first
      // entry.
      client.Execute(
          Get(server.Url("/"),
              {{"Accept", "*/*"}, {QString::fromLatin1(c.Name), QString::fromLatin1(c.Value)}}));
      ADD_FAILURE() << "sent " << c.Name << ": " << c.Value;
    } catch (const EHttpError& e) {
      EXPECT_EQ(e.Kind(), THttpFailure::Refused);
      EXPECT_TRUE(e.Message().contains("line break")) << e.Message().toStdString();
      EXPECT_FALSE(e.Message().contains("abc")) << "the value must not be shown";
    }
  }
  // The handler never ran for the four refused requests. The plain request that follows shows that
  // the same client still works after them.
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(client.Execute(Get(server.Url("/"), {{"X-Token", "plain value"}})).Status, 200);
}

TEST(HttpClientTest, RedirectsFollowOnlyHttpAndKeepTheTokenOnItsHost) {
  TLoopbackServer server;
  // Guards authSeen, which the landing handler fills on the server's threads.
  std::mutex lock;
  std::vector<std::string> authSeen;
  server.Server().Get("/to-other-host", [&](const httplib::Request&, httplib::Response& res) {
    // The name localhost leads back to the same server, but as text it is another host, and that
    // is what decides whether the token goes along.
    res.set_redirect("http://localhost:" + std::to_string(server.Port()) + "/landing");
  });
  server.Server().Get("/to-same-host", [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("/landing");
  });
  server.Server().Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("ftp://127.0.0.1/file");
  });
  server.Server().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("file:///etc/passwd");
  });
  server.Server().Get("/landing", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard guard(lock);
    authSeen.push_back(req.get_header_value("Authorization"));
    res.set_content("landed", "text/plain");
  });
  server.Start();
  THttpClient client({2000, 2000});
  const THttpHeaders bearer = {{"Authorization", "Bearer secret"}};

  THttpResponse same = client.Execute(Get(server.Url("/to-same-host"), bearer));
  EXPECT_EQ(same.Status, 200);
  THttpResponse other = client.Execute(Get(server.Url("/to-other-host"), bearer));
  EXPECT_EQ(other.Status, 200);
  EXPECT_TRUE(other.EffectiveUrl.startsWith("http://localhost:"));
  // Must be an ASSERT, because the two indexed reads below need both entries to exist.
  ASSERT_EQ(authSeen.size(), 2u);
  EXPECT_EQ(authSeen[0], "Bearer secret");
  // httplib returns an empty string for a header that is absent, so this means that no
  // Authorization header arrived.
  EXPECT_EQ(authSeen[1], "");

  for (const char* path : {"/to-ftp", "/to-file"}) {
    try {
      client.Execute(Get(server.Url(path)));
      ADD_FAILURE() << "followed " << path;
    } catch (const EHttpError& e) {
      EXPECT_EQ(e.Kind(), THttpFailure::Protocol) << path;
    }
  }
  // The scheme is also checked on the first address, not just on the target of a redirect.
  EXPECT_THROW(client.Execute(Get("file:///etc/passwd")), EHttpError);
}

TEST(HttpRedirectTest, WhereARequestMayGoAndWhatItTakesAlong) {
  using R = THttpRedirects;
  struct TCase {
    const char* Note;
    R Rule;
    const char* Method;
    const char* From;
    bool Token;
    bool Body;
    int Status;
    const char* To;
    bool Follows;
    // The defaults serve the rows that are not followed: they end at Follows and have no next
    // request to describe.
    const char* NextMethod = "";
    bool KeepsToken = false;
    bool KeepsBody = false;
  };
  // 307 and 308 keep the method and body, while 302 makes a POST a GET and 303 does so for a PUT,
  // both without the body. A step from https to http is refused outright if a token or a body is
  // at stake, not followed without them. In the last row A.test:443 is the same origin as a.test,
  // since host names ignore case and 443 is the https default.
  const TCase cases[] = {
      {"same origin keeps all", R::Follow, "POST", "https://a.test/x", true, true, 307,
       "https://a.test/y", true, "POST", true, true},
      {"another host gets no token", R::Follow, "GET", "https://a.test/x", true, false, 302,
       "https://b.test/y", true, "GET", false, false},
      {"another port is another origin", R::Follow, "GET", "http://a.test:8080/x", true, false, 302,
       "http://a.test:8081/y", true, "GET", false, false},
      {"302 turns a POST into a GET", R::Follow, "POST", "https://a.test/x", false, true, 302,
       "https://a.test/y", true, "GET", false, false},
      {"303 drops the body", R::Follow, "PUT", "https://a.test/x", false, true, 303,
       "https://a.test/y", true, "GET", false, false},
      {"down to http with a token", R::Follow, "GET", "https://a.test/x", true, false, 302,
       "http://a.test/y", false},
      {"down to http with a body", R::Follow, "POST", "https://a.test/x", false, true, 307,
       "http://b.test/y", false},
      {"down to http, nothing to lose", R::Follow, "GET", "https://a.test/x", false, false, 301,
       "http://b.test/y", true, "GET", false, false},
      {"own origin only: elsewhere", R::SameOrigin, "POST", "https://a.test/x", false, true, 307,
       "https://evil.test/x", false},
      {"own origin only: down", R::SameOrigin, "GET", "https://a.test/x", false, false, 302,
       "http://a.test/x", false},
      {"own origin only: home", R::SameOrigin, "POST", "https://a.test/x", true, true, 308,
       "https://A.test:443/z", true, "POST", true, true},
  };
  for (const TCase& c : cases) {
    THttpRequest request;
    request.Method = QString::fromLatin1(c.Method);
    request.Url = QString::fromLatin1(c.From);
    request.Redirects = c.Rule;
    if (c.Token) request.Headers.emplace_back("Authorization", "Bearer t");
    if (c.Body) {
      request.Body = "password=p";
      request.Headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    }
    const auto next = FollowRedirect(request, request, c.Status, QString::fromLatin1(c.To));
    ASSERT_EQ(next.has_value(), c.Follows) << c.Note;
    // A refused redirect yields no request. The ASSERT above has already matched that against the
    // row, so nothing is left to check.
    if (!next) continue;
    EXPECT_EQ(next->Url, QString::fromLatin1(c.To)) << c.Note;
    EXPECT_EQ(next->Method, QString::fromLatin1(c.NextMethod)) << c.Note;
    const bool token = std::any_of(next->Headers.begin(), next->Headers.end(),
                                   [](const auto& h) { return h.first == "Authorization"; });
    EXPECT_EQ(token, c.KeepsToken) << c.Note;
    // The new request must carry a body exactly when the row says so, which catches both a lost
    // body and one that was wrongly kept.
    EXPECT_EQ(!next->Body.isEmpty(), c.KeepsBody) << c.Note;
  }
}

TEST(HttpClientTest, ARedirectsBodyNeverReachesTheSink) {
  TLoopbackServer server;
  server.Server().Get("/old", [](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    res.set_header("Location", "/new");
    // The redirect carries a body of its own. Had the sink been given it as well, taken would read
    // "movedcontent".
    res.set_content("moved", "text/plain");
  });
  server.Server().Get("/new", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("content", "text/plain");
  });
  server.Start();
  THttpClient client({2000, 2000});
  THttpRequest request = Get(server.Url("/old"));
  std::string taken;
  request.BodySink = [&](const char* data, qsizetype size) {
    taken.append(data, static_cast<std::size_t>(size));
    return true;
  };
  const THttpResponse reply = client.Execute(request);
  EXPECT_EQ(reply.Status, 200);
  EXPECT_EQ(taken, "content");
  EXPECT_TRUE(reply.EffectiveUrl.endsWith("/new"));
}

TEST(HttpClientPoolTest, FiveParallelJobsShareFourClients) {
  TLoopbackServer server;
  TGate gate;
  server.Server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    gate.Enter();
    res.set_content("ok", "text/plain");
  });
  server.Start();
  // Four clients for five jobs: the fifth has to wait for a lease, for up to 5000 ms.
  auto pool = THttpClientPool::Create(4, {2000, 5000}, 5000ms);
  std::atomic<int> delivered = 0;
  std::atomic<int> okCount = 0;
  for (int i = 0; i < 5; ++i) {
    // The job makes its request and returns a second function that reports the result. That one
    // copies status, because the job's own locals are gone when it runs, while the counters are
    // shared by reference. A null client counts as -1 and so never as a success.
    RunHttpJob(pool, {}, [&](THttpClient* client, const THttpCancel&) -> std::function<void()> {
      const int status = client ? client->Execute(Get(server.Url("/slow"))).Status : -1;
      return [&, status] {
        ++delivered;
        if (status == 200) ++okCount;
      };
    });
  }
  // Once four requests are held in the handler, every client is lent out, so the counts below are
  // steady until the gate opens.
  ASSERT_TRUE(gate.WaitInside(4));
  EXPECT_EQ(pool->FreeCount(), 0);
  EXPECT_EQ(gate.Inside(), 4);
  gate.Open();
  ASSERT_TRUE(PumpUntil([&] { return delivered == 5; }));
  EXPECT_EQ(okCount, 5);
  // A handler leaves the gate before it answers, and its client is free only after that, so the
  // fifth request cannot push the maximum to five.
  EXPECT_EQ(gate.MaxInside(), 4);
  // A client may return to the pool a little after its result was delivered, so this is polled and
  // not read once.
  EXPECT_TRUE(PumpUntil([&] { return pool->FreeCount() == 4; }));
}

TEST(HttpClientPoolTest, WaitForAFreeClientIsBoundedAndCancellable) {
  auto pool = THttpClientPool::Create(1, {1000, 1000}, 100ms);
  THttpLease held = pool->Acquire();
  ASSERT_TRUE(held);
  const auto started = std::chrono::steady_clock::now();
  // The only client is held, so this gives an empty lease once the 100 ms are over.
  EXPECT_FALSE(pool->Acquire());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  THttpCancel cancel;
  cancel.Cancel();
  // With a wait of one minute allowed, only the cancel, given beforehand, can end the next Acquire
  // early.
  pool->SetMaxWait(60000ms);
  EXPECT_FALSE(pool->Acquire(&cancel));
  held.Release();
  // The lease is a temporary that dies at the end of the statement and hands its client back,
  // which is why one is free again below.
  EXPECT_TRUE(pool->Acquire());
  EXPECT_EQ(pool->FreeCount(), 1);
}

}  // namespace
}  // namespace zt
