/*
 * Tests a REST component from two sides. The first tests set parameters and bodies on a TZTRest
 * and inspect the request that BuildRequest returns, so nothing is sent. The fixture tests point
 * the component at a recording server, set the reply, run Execute or ExecuteAsync, and compare
 * what the server saw with what the component kept. Background runs finish through the main-thread
 * queue, so those tests must pump it before they can see a result.
 */
#include "services/Rest.h"

#include "platform/net/HttpClient.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/MainThreadQueue.h"
#include "platform/rtl/TMemoryStream.h"
#include "platform/rtl/TStringList.h"
#include "services/RecordingServer.h"

#include <gtest/gtest.h>

#include <curl/curl.h>
#include <QUrl>

#include <exception>
#include <memory>

namespace zt {
namespace {

using test::PumpUntil;
using test::TRecordingServer;

// Joins the entries with '|' so that one string comparison covers both content and order. A null
// list gives "<nil>", which keeps it apart from an empty list, which gives an empty string.
QString Lines(TStrings* list) {
  return list ? list->ToStringList().join(QLatin1Char('|')) : QStringLiteral("<nil>");
}

// The caller owns the stream. Nothing rewinds it after the write, so a reader has to set the
// position first, as BytesOf does.
std::unique_ptr<TMemoryStream> StreamOf(const QByteArray& bytes) {
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(bytes.constData(), bytes.size());
  return stream;
}

// Reads from the start whatever the position was, and moves the position in doing so. A check of
// Position() therefore has to come before this call.
QByteArray BytesOf(TStream* stream) {
  QByteArray bytes(static_cast<qsizetype>(stream->Size()), '\0');
  stream->SetPosition(0);
  stream->Read(bytes.data(), bytes.size());
  return bytes;
}

// Compares names with case and stops at the first match, so a duplicate header goes unnoticed here
// and has to be counted separately.
QString HeaderOf(const THttpRequest& request, const QString& name) {
  for (const auto& [key, value] : request.Headers)
    if (key == name) return value;
  return QStringLiteral("<none>");
}

// A parameter is identified by its kind and its exact name. The second "X-Id" header overwrites
// the first in place, while "x-id" is another header and the query parameter "X-Id" is untouched
// by either, also when the header is removed.
TEST(TZTRestParams, SameNameReplacesWithinAKindAndLivesBesideOtherKinds) {
  TZTRest rest;
  rest.AddHeader(QStringLiteral("X-Id"), QStringLiteral("1"));
  rest.AddHeader(QStringLiteral("X-Id"), QStringLiteral("2"));
  rest.AddQuery(QStringLiteral("X-Id"), QStringLiteral("q"));
  rest.AddHeader(QStringLiteral("x-id"), QStringLiteral("lower"));

  EXPECT_EQ(Lines(rest.ListHeaders()), QStringLiteral("X-Id:2|x-id:lower"));
  EXPECT_EQ(Lines(rest.ListQuery()), QStringLiteral("X-Id:q"));
  EXPECT_EQ(rest.GetHeader(QStringLiteral("X-Id")), QStringLiteral("2"));
  EXPECT_EQ(rest.GetQuery(QStringLiteral("X-Id")), QStringLiteral("q"));
  EXPECT_EQ(rest.GetHeader(QStringLiteral("Missing")), QString());

  rest.RemoveHeader(QStringLiteral("X-Id"));
  EXPECT_EQ(Lines(rest.ListHeaders()), QStringLiteral("x-id:lower"));
  EXPECT_EQ(rest.GetQuery(QStringLiteral("X-Id")), QStringLiteral("q"));

  rest.AddUrlSegment(QStringLiteral("id"), QStringLiteral("7"));
  EXPECT_EQ(rest.GetUrlSegment(QStringLiteral("id")), QStringLiteral("7"));
  rest.RemoveUrlSegment(QStringLiteral("id"));
  // An empty string, not "<nil>": the listing of no segments is still a list.
  EXPECT_EQ(Lines(rest.ListUrlSegment()), QString());

  rest.ClearParams();
  EXPECT_EQ(Lines(rest.ListHeaders()) + Lines(rest.ListQuery()), QString());
}

// ListHeaders and ListQuery fill and return the same list, so the pointer from the first call
// shows "Q:q" after the second. Code that needs both listings must copy the first before asking
// for the other.
TEST(TZTRestParams, ListingsShareOneResultList) {
  TZTRest rest;
  rest.AddHeader(QStringLiteral("H"), QStringLiteral("h"));
  rest.AddQuery(QStringLiteral("Q"), QStringLiteral("q"));
  TStrings* headers = rest.ListHeaders();
  TStrings* query = rest.ListQuery();
  EXPECT_EQ(headers, query);
  EXPECT_EQ(Lines(headers), QStringLiteral("Q:q"));
}

// The component holds one body at a time: setting text, a stream or form fields drops the kind
// that was there before.
TEST(TZTRestParams, BodyKinds) {
  TZTRest rest;
  EXPECT_EQ(rest.Body(), QString());
  EXPECT_EQ(rest.StreamBody(), nullptr);

  rest.AddBody(QStringLiteral("first"), QStringLiteral("text/plain"));
  // SetBody takes no content type and goes back to JSON; the "text/plain" given with the first
  // body does not carry over.
  rest.SetBody(QStringLiteral("second"));
  EXPECT_EQ(rest.Body(), QStringLiteral("second"));
  EXPECT_EQ(HeaderOf(rest.BuildRequest(), QStringLiteral("Content-Type")),
            QStringLiteral("application/json"));

  // The length is passed explicitly because the leading zero byte would otherwise end the literal
  // at once.
  auto bytes = StreamOf(QByteArray("\x00\x01\xff", 3));
  bytes->SetPosition(2);  // the whole stream is taken, whatever its position
  rest.SetStreamBody(bytes.get());
  EXPECT_EQ(rest.Body(), QString());
  ASSERT_NE(rest.StreamBody(), nullptr);
  // The component returns a different stream object with the same bytes, so the test keeps
  // ownership of its own and can pass it in again below.
  EXPECT_NE(rest.StreamBody(), bytes.get());
  EXPECT_EQ(BytesOf(rest.StreamBody()), QByteArray("\x00\x01\xff", 3));
  EXPECT_EQ(rest.BuildRequest().Body, QByteArray("\x00\x01\xff", 3));

  // The later call wins in this direction too: text set after a stream replaces both the bytes and
  // their content type.
  rest.AddStreamBody(bytes.get(), QStringLiteral("application/octet-stream"));
  rest.AddBody(QStringLiteral("again"), QStringLiteral("text/plain"));
  EXPECT_EQ(rest.BuildRequest().Body, QByteArray("again"));
  EXPECT_EQ(HeaderOf(rest.BuildRequest(), QStringLiteral("Content-Type")),
            QStringLiteral("text/plain"));

  rest.ClearBody();
  EXPECT_EQ(rest.Body(), QString());
  EXPECT_EQ(rest.StreamBody(), nullptr);
  EXPECT_TRUE(rest.BuildRequest().Body.isEmpty());
}

TEST(TZTRestParams, FormDataBodyReplacesTheTextBody) {
  TZTRest rest;
  rest.SetBody(QStringLiteral("{}"));
  TStringList fields;
  fields.Add(QStringLiteral("name=Ayşe Yılmaz"));
  fields.Add(QStringLiteral("note=a&b=c"));
  // Each line is split at its first '=', so "note=a&b=c" is the field "note" with the value
  // "a&b=c".
  rest.SetFormDataBody(&fields);
  rest.SetMethod(TRESTRequestMethod::rmPOST);

  EXPECT_EQ(rest.Body(), QString());
  EXPECT_EQ(Lines(rest.FormDataBody()), QStringLiteral("name=Ayşe Yılmaz|note=a&b=c"));
  const THttpRequest request = rest.BuildRequest();
  // Values are percent-encoded as UTF-8: "ş" is the bytes C5 9F, a space becomes %20 rather than
  // '+', and the '&' and '=' inside the second value are escaped so that they cannot be taken for
  // separators.
  EXPECT_EQ(request.Body, QByteArray("name=Ay%C5%9Fe%20Y%C4%B1lmaz&note=a%26b%3Dc"));
  EXPECT_EQ(HeaderOf(request, QStringLiteral("Content-Type")),
            QStringLiteral("application/x-www-form-urlencoded"));

  // The same fields follow the method: under GET they move to the URL's query and the body stays
  // empty.
  rest.SetMethod(TRESTRequestMethod::rmGET);
  EXPECT_TRUE(rest.BuildRequest().Body.isEmpty());
  EXPECT_TRUE(rest.BuildRequest().Url.endsWith(
      QStringLiteral("?name=Ay%C5%9Fe%20Y%C4%B1lmaz&note=a%26b%3Dc")));
}

// Unlike headers, form fields do not replace one another by name: the three "tag" lines all
// survive, in order.
TEST(TZTRestParams, FormDataBodyKeepsRepeatedNamesAsSeparateFields) {
  TZTRest rest;
  rest.SetMethod(TRESTRequestMethod::rmPOST);
  TStringList fields;
  for (const char* line : {"tag=a", "tag=b", "no separator", "empty=", "tag=c"})
    fields.Add(QString::fromUtf8(line));
  rest.SetFormDataBody(&fields);
  // A line without '=' is dropped, while "empty=" is kept as a field with an empty value.
  EXPECT_EQ(Lines(rest.FormDataBody()), QStringLiteral("tag=a|tag=b|empty=|tag=c"));
  EXPECT_EQ(rest.BuildRequest().Body, QByteArray("tag=a&tag=b&empty=&tag=c"));
}

// A set of protocols is reduced to its lowest and highest TLS member. SSL members do not count, so
// {SSL3, TLS12} gives 1.2 to 1.2, and a set with no TLS member at all gives the default range.
TEST(TZTRestRequest, SecureProtocolsBecomeTheTransfersTlsRange) {
  using P = THTTPSecureProtocol;
  using V = THttpTlsVersion;
  const struct {
    THTTPSecureProtocols Protocols;
    V Min, Max;
    // libcurl takes both limits in one number, the minimum in the low bits and the maximum in the
    // upper 16, hence the OR in each row.
    long Curl;
  } cases[] = {
      {{P::TLS12, P::TLS13},
       V::Tls12,
       V::Tls13,
       long{CURL_SSLVERSION_TLSv1_2} | CURL_SSLVERSION_MAX_TLSv1_3},
      {{P::TLS13}, V::Tls13, V::Tls13, long{CURL_SSLVERSION_TLSv1_3} | CURL_SSLVERSION_MAX_TLSv1_3},
      {{P::TLS1, P::TLS11},
       V::Tls10,
       V::Tls11,
       long{CURL_SSLVERSION_TLSv1_0} | CURL_SSLVERSION_MAX_TLSv1_1},
      {{P::SSL3, P::TLS12},
       V::Tls12,
       V::Tls12,
       long{CURL_SSLVERSION_TLSv1_2} | CURL_SSLVERSION_MAX_TLSv1_2},
      {{P::SSL2, P::SSL3},
       V::Default,
       V::Default,
       long{CURL_SSLVERSION_DEFAULT} | CURL_SSLVERSION_MAX_DEFAULT},
      {{}, V::Default, V::Default, long{CURL_SSLVERSION_DEFAULT} | CURL_SSLVERSION_MAX_DEFAULT},
  };
  for (const auto& c : cases) {
    TZTRest rest;
    rest.SetSecureProtocols(c.Protocols);
    const THttpRequest request = rest.BuildRequest();
    EXPECT_EQ(request.MinTls, c.Min);
    EXPECT_EQ(request.MaxTls, c.Max);
    EXPECT_EQ(CurlSslVersion(request), c.Curl);
  }
}

// Base and resource are joined by a single slash whether both sides bring one or neither does, and
// an empty resource adds none. Segment values are encoded before they go in, so "4/2" becomes
// "4%2F2" and stays one path segment.
TEST(TZTRestRequest, UrlFromBaseResourceSegmentsAndQuery) {
  struct TCase {
    const char* Base;
    const char* Resource;
    const char* Expected;
  };
  const TCase cases[] = {
      {"http://h/api", "items", "http://h/api/items"},
      {"http://h/api/", "/items", "http://h/api/items"},
      {"http://h/api", "", "http://h/api"},
      {"http://h", "items/{id}/parts/{part}", "http://h/items/4%2F2/parts/a%20b"},
      {"http://h", "find?x=1", "http://h/find?x=1&q=%C3%A7%26"},
  };
  for (const TCase& c : cases) {
    TZTRest rest;
    rest.SetBaseURL(QString::fromUtf8(c.Base));
    rest.SetResource(QString::fromUtf8(c.Resource));
    rest.AddUrlSegment(QStringLiteral("id"), QStringLiteral("4/2"));
    rest.AddUrlSegment(QStringLiteral("part"), QStringLiteral("a b"));
    // Added only for the row whose resource already has a '?', to show that the parameter is then
    // appended with '&'. In the other rows it would change the expected URL.
    if (QString::fromUtf8(c.Resource).contains(QLatin1Char('?')))
      rest.AddQuery(QStringLiteral("q"), QStringLiteral("ç&"));
    EXPECT_EQ(rest.BuildRequest().Url, QString::fromUtf8(c.Expected)) << c.Resource;
    // Building leaves the placeholders in the resource, so the same component can be used again
    // with other segment values.
    EXPECT_EQ(rest.GetResource(), QString::fromUtf8(c.Resource));
  }
}

// A header set by the script suppresses the component's own header of that name; those the script
// leaves alone, such as User-Agent, are still added.
TEST(TZTRestRequest, ScriptHeadersWinOverTheComponentsOwn) {
  TZTRest rest;
  rest.SetBody(QStringLiteral("x"));
  rest.AddHeader(QStringLiteral("Accept"), QStringLiteral("text/csv"));
  rest.AddHeader(QStringLiteral("Content-Type"), QStringLiteral("text/x-own"));
  const THttpRequest request = rest.BuildRequest();
  int accepts = 0;
  // HeaderOf would stop at the first match, so the headers are counted here, without regard to
  // case, to rule out a second Accept.
  for (const auto& header : request.Headers)
    if (header.first.compare(QStringLiteral("accept"), Qt::CaseInsensitive) == 0) ++accepts;
  EXPECT_EQ(accepts, 1);
  EXPECT_EQ(HeaderOf(request, QStringLiteral("Accept")), QStringLiteral("text/csv"));
  EXPECT_EQ(HeaderOf(request, QStringLiteral("Content-Type")), QStringLiteral("text/x-own"));
  EXPECT_EQ(HeaderOf(request, QStringLiteral("User-Agent")), QStringLiteral("Zentavo TztRest/1.0"));
}

// Server is declared before Rest and so is destroyed after it: the component never outlives the
// server it talks to.
class TZTRestExchange : public ::testing::Test {
 protected:
  TRecordingServer Server;
  TZTRest Rest;

  void SetUp() override { Rest.SetBaseURL(Server.Url(QStringLiteral("/api"))); }
};

TEST_F(TZTRestExchange, SendsTheBuiltRequestAndCapturesTheReply) {
  Server.Reply(201, R"({"id":42,"name":"Çay"})");
  Rest.SetMethod(TRESTRequestMethod::rmPOST);
  Rest.SetResource(QStringLiteral("orders/{id}"));
  Rest.AddUrlSegment(QStringLiteral("id"), QStringLiteral("17"));
  Rest.AddQuery(QStringLiteral("lang"), QStringLiteral("tr"));
  Rest.AddHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer secret token"));
  Rest.SetBody(QStringLiteral(R"({"item":"şeker"})"));
  Rest.Execute();

  const test::TRecordedRequest seen = Server.Last();
  EXPECT_EQ(seen.Method, "POST");
  // The base URL's "/api" comes first, then the resource with {id} filled in.
  EXPECT_EQ(seen.Path, "/api/orders/17");
  EXPECT_EQ(seen.Query.find("lang")->second, "tr");
  EXPECT_EQ(seen.Header("Authorization"), "Bearer secret token");
  EXPECT_EQ(seen.Header("User-Agent"), "Zentavo TztRest/1.0");
  EXPECT_EQ(seen.Header("Content-Type"), "application/json");
  EXPECT_EQ(seen.Body, R"({"item":"şeker"})");

  EXPECT_EQ(Rest.StatusCode(), 201);
  EXPECT_EQ(Rest.StatusText(), QStringLiteral("Created"));
  EXPECT_EQ(Rest.Response(), QStringLiteral(R"({"id":42,"name":"Çay"})"));
  // The cast gives null both when the reply was not parsed and when it is another kind of JSON
  // value, such as an array.
  auto* json = dynamic_cast<TJSONObject*>(Rest.JSONResponse());
  ASSERT_NE(json, nullptr);
  EXPECT_EQ(json->GetValue(QStringLiteral("name"))->Value(), QStringLiteral("Çay"));
  ASSERT_NE(Rest.StreamResponse(), nullptr);
  // Has to precede BytesOf, which moves the position.
  EXPECT_EQ(Rest.StreamResponse()->Position(), 0);
  EXPECT_EQ(BytesOf(Rest.StreamResponse()), QByteArray(R"({"id":42,"name":"Çay"})"));
  EXPECT_EQ(Rest.ResponseHeaders()->Values(QStringLiteral("Content-Type")),
            QStringLiteral("application/json"));
  // Both names return the same list object, not equal copies.
  EXPECT_EQ(Rest.GetResponseHeaders(), Rest.ResponseHeaders());
}

TEST_F(TZTRestExchange, EveryMethodGoesOutAsItsVerb) {
  const std::pair<TRESTRequestMethod, std::string> methods[] = {
      {TRESTRequestMethod::rmGET, "GET"},     {TRESTRequestMethod::rmPOST, "POST"},
      {TRESTRequestMethod::rmPUT, "PUT"},     {TRESTRequestMethod::rmDELETE, "DELETE"},
      {TRESTRequestMethod::rmPATCH, "PATCH"},
  };
  // The body stays set for all five verbs, GET included. libcurl turns a request with post fields
  // into a POST unless told otherwise, so this also checks that a body does not change the verb.
  Rest.SetBody(QStringLiteral("{}"));
  for (const auto& [method, verb] : methods) {
    Rest.SetMethod(method);
    Rest.Execute();
    EXPECT_EQ(Server.Last().Method, verb);
    EXPECT_EQ(Rest.StatusCode(), 200) << verb;
  }
}

// A status such as 404 is a reply like any other and does not raise; Execute raises when no reply
// could be had.
TEST_F(TZTRestExchange, ErrorStatusesAndEmptyRepliesAreOrdinaryReplies) {
  Server.Reply(404, "no such order", "text/plain; charset=ISO-8859-9");
  Rest.Execute();
  EXPECT_EQ(Rest.StatusCode(), 404);
  EXPECT_EQ(Rest.StatusText(), QStringLiteral("Not Found"));
  EXPECT_EQ(Rest.Response(), QStringLiteral("no such order"));
  // Text that is not JSON leaves this null and raises nothing.
  EXPECT_EQ(Rest.JSONResponse(), nullptr);

  // An empty reply also replaces the earlier one: the 404's text must be gone, and there is no
  // stream rather than an empty one.
  Server.Reply(204, "", "");
  Rest.Execute();
  EXPECT_EQ(Rest.StatusCode(), 204);
  EXPECT_EQ(Rest.Response(), QString());
  EXPECT_EQ(Rest.JSONResponse(), nullptr);
  EXPECT_EQ(Rest.StreamResponse(), nullptr);
}

TEST_F(TZTRestExchange, ReplyTextFollowsItsCharset) {
  // In ISO-8859-9 the bytes C7 and FD are "Ç" and "ı". They are not valid UTF-8, so a reader that
  // ignored the charset could not produce this text.
  Server.Reply(200, std::string("\xC7\xFD", 2), "text/plain; charset=ISO-8859-9");
  Rest.Execute();
  EXPECT_EQ(Rest.Response(), QStringLiteral("Çı"));
}

TEST_F(TZTRestExchange, TransportFailuresRaiseWithTheFixedPrefix) {
  Rest.SetBaseURL(test::UnreachableUrl());
  Server.Reply(200, "{}");
  try {
    Rest.Execute();
    FAIL() << "no exception";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Error executing request: ")))
        << error.Message().toStdString();
    // Longer than the prefix, so a reason follows it. The reason's wording is not checked here.
    EXPECT_GT(error.Message().size(), QStringLiteral("Error executing request: ").size());
  }

  Rest.SetBaseURL(Server.Url(QStringLiteral("/slow")));
  // The limit also covers the wait for an answer: Hold keeps the server from replying, and after
  // 150 ms Execute gives up with its own message.
  Rest.SetConnectTimeout(150);
  Server.Hold();
  try {
    Rest.Execute();
    FAIL() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(),
              QStringLiteral("Error executing request: No response within 150 ms"));
  }
  Server.Release();
}

// The break is tried in the value as CR LF and in the name as a bare LF; either one makes Execute
// raise.
TEST_F(TZTRestExchange, AScriptHeaderWithALineBreakIsRefusedAndNothingIsSent) {
  Server.Reply(200, "{}");
  for (const auto& [name, value] :
       {std::pair{"X-Id", "1\r\nX-Injected: 1"}, std::pair{"X-Id\nX-Injected", "1"}}) {
    // A fresh component for each pair. On a shared one the first bad header would remain and cause
    // the second refusal too.
    TZTRest rest;
    rest.SetBaseURL(Server.Url(QStringLiteral("/api")));
    rest.AddHeader(QString::fromLatin1(name), QString::fromLatin1(value));
    try {
      rest.Execute();
      ADD_FAILURE() << "sent " << name;
    } catch (const Exception& error) {
      EXPECT_TRUE(
          error.Message().startsWith(QStringLiteral("Error executing request: HTTP header")))
          << error.Message().toStdString();
      EXPECT_TRUE(error.Message().contains(QStringLiteral("line break")));
    }
  }
  // Shows that the refusal comes before sending, not after a failed exchange.
  EXPECT_EQ(Server.Count(), 0);
}

// The recording server plays the proxy. Names under ".invalid" never resolve, so the request can
// only succeed by going through it.
TEST_F(TZTRestExchange, GoesThroughTheProxyWithItsCredentials) {
  const QUrl proxy(Server.Url());
  Rest.SetBaseURL(QStringLiteral("http://service.invalid/api"));
  Rest.SetProxyServer(proxy.host());
  Rest.SetProxyPort(proxy.port());
  Rest.SetProxyUsername(QStringLiteral("user"));
  Rest.SetProxyPassword(QStringLiteral("pass"));
  Rest.Execute();
  EXPECT_EQ(Rest.StatusCode(), 200);
  const test::TRecordedRequest seen = Server.Last();
  // A proxy is given the whole URL as the target, not just the path, since it has to know where to
  // forward.
  EXPECT_EQ(seen.Target, "http://service.invalid/api");
  // Basic authentication is the user name and password joined by a colon, in Base64.
  EXPECT_EQ(seen.Header("Proxy-Authorization"), "Basic dXNlcjpwYXNz");
}

TEST_F(TZTRestExchange, BackgroundExecutionCompletesOnTheMainThread) {
  Server.Reply(200, R"([1,2])");
  // Doubles as the sign of completion: it stays null until the handler runs.
  TObject* sender = nullptr;
  bool onMainThread = false;
  int responseAtCompletion = 0;
  Rest.SetOnCompleted([&](TObject* s) {
    sender = s;
    onMainThread = IsMainThread();
    // Read inside the handler to show that the reply is already stored when the handler is called.
    responseAtCompletion = Rest.StatusCode();
  });
  Rest.ExecuteAsync();
  ASSERT_TRUE(PumpUntil([&] { return sender != nullptr; }));
  EXPECT_EQ(sender, &Rest);
  EXPECT_TRUE(onMainThread);
  EXPECT_EQ(responseAtCompletion, 200);
  EXPECT_EQ(Rest.Response(), QStringLiteral("[1,2]"));

  // Without a handler the reply is still captured, silently.
  Rest.SetOnCompleted(nullptr);
  // A status other than the earlier 200, so the wait below cannot be satisfied by the previous
  // reply.
  Server.Reply(202, "done", "text/plain");
  Rest.ExecuteAsync();
  ASSERT_TRUE(PumpUntil([&] { return Rest.StatusCode() == 202; }));
  EXPECT_EQ(Rest.Response(), QStringLiteral("done"));
}

TEST_F(TZTRestExchange, BackgroundFailureCompletesAndReportsTheReason) {
  // Fills the component with a good reply first; otherwise the zero status checked at the end
  // would prove nothing.
  Server.Reply(200, "{}");
  Rest.Execute();
  QString reported;
  // ExecuteAsync has returned by the time the request fails, so the exception reaches this handler
  // instead of the caller.
  SetQueuedWorkErrorHandler([&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const Exception& e) {
      reported = e.Message();
    }
  });
  // The handler refers to this test's locals: it must not outlive the test, even a failing one.
  struct TRestoreHandler {
    // Declared after the string that the handler writes to, so it is destroyed first and the
    // handler is gone before the string.
    ~TRestoreHandler() { SetQueuedWorkErrorHandler(nullptr); }
  } restoreHandler;
  bool completed = false;
  Rest.SetOnCompleted([&](TObject*) { completed = true; });
  Rest.SetBaseURL(test::UnreachableUrl());
  Rest.ExecuteAsync();
  // Waits for the report, not for the completion flag; by then the completion handler must have
  // run as well.
  ASSERT_TRUE(PumpUntil([&] { return !reported.isEmpty(); }));
  EXPECT_TRUE(completed);
  EXPECT_TRUE(reported.startsWith(QStringLiteral("Error executing request: ")));
  // The earlier reply is not left behind as if it were this one's.
  EXPECT_EQ(Rest.StatusCode(), 0);
  EXPECT_EQ(Rest.JSONResponse(), nullptr);
}

// The component is destroyed while the server still holds its request. The completion handler must
// then not run, even once the reply is released.
TEST(TZTRestBackground, FreeingTheComponentWhileARequestRunsIsSafe) {
  TRecordingServer server;
  server.Hold();
  bool completed = false;
  {
    TZTRest rest;
    rest.SetBaseURL(server.Url(QStringLiteral("/held")));
    rest.SetOnCompleted([&](TObject*) { completed = true; });
    rest.ExecuteAsync();
    // Makes sure the request is under way before the scope ends; without it the component could be
    // gone before anything was sent.
    ASSERT_TRUE(server.WaitForRequest());
  }
  server.Release();
  // The condition is never true, so this pumps for the full 100 ms and gives a late completion the
  // chance to show itself.
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_FALSE(completed);
}

}  // namespace
}  // namespace zt
