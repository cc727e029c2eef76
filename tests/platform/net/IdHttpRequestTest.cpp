/*
 * Checks how the fields of a TIdHTTPRequest become a header list and then a THttpRequest that
 * THttpClient can send. Headers() builds the list from the current fields at each call, and
 * ToHttpRequest adds the method, address and body. Most checks read the result directly, and one
 * sends it to a loopback server to see what arrives.
 */
#include "platform/net/HttpClient.h"
#include "platform/net/IdHttpRequest.h"
#include "platform/net/LoopbackServer.h"
#include "platform/rtl/TStringList.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

QString HeaderValue(const THttpHeaders& headers, const QString& name) {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  // A marker instead of an empty string, so that a missing header can be told from an empty one.
  return QStringLiteral("<none>");
}

TEST(IdHttpRequestTest, FieldsBecomeHeaders) {
  TIdHTTPRequest request;
  request.ContentType = "application/json";
  request.CharSet = "utf-8";
  request.AcceptLanguage = "tr-TR";
  request.Username = "ada";
  request.Password = "secret";
  // Custom lines may part name and value with a colon or an equals sign. A line with neither must
  // not disturb the rest.
  request.CustomHeaders()->Add("X-Api-Key: k1");
  request.CustomHeaders()->Add("X-Trace=t2");
  request.CustomHeaders()->Add("no separator");
  const THttpHeaders headers = request.Headers();
  struct Case {
    const char* Name;
    QString Value;
  };
  // The character set is joined to the content type, and Accept has a value although none was set.
  // User name and password alone send nothing while BasicAuthentication is off.
  for (const Case& c :
       {Case{"Content-Type", "application/json; charset=utf-8"}, Case{"Accept", "text/html, */*"},
        Case{"Accept-Language", "tr-TR"}, Case{"X-Api-Key", "k1"}, Case{"X-Trace", "t2"},
        Case{"Authorization", "<none>"}, Case{"Referer", "<none>"}})
    EXPECT_EQ(HeaderValue(headers, c.Name), c.Value) << c.Name;

  request.BasicAuthentication = true;
  // The value is the Base64 form of "ada:secret".
  EXPECT_EQ(HeaderValue(request.Headers(), "Authorization"), "Basic YWRhOnNlY3JldA==");
  request.Clear();
  EXPECT_TRUE(request.URL.isEmpty());
  EXPECT_EQ(request.CustomHeaders()->Count(), 0);
  EXPECT_EQ(HeaderValue(request.Headers(), "Authorization"), "<none>");
}

// A line break in a header would let a value smuggle in further headers or a body.
TEST(IdHttpRequestTest, HeadersWithLineBreaksAreRefused) {
  TIdHTTPRequest request;
  request.CustomHeaders()->Add("X-Evil: a\rInjected: b");
  EXPECT_THROW(request.Headers(), EHttpError);
  // Without this the custom header would still cause the error, and the user agent would go
  // untested.
  request.CustomHeaders()->Clear();
  request.UserAgent = "agent\nX: y";
  EXPECT_THROW(request.ToHttpRequest(), EHttpError);
}

TEST(IdHttpRequestTest, OurClientSendsTheRequest) {
  test::TLoopbackServer server;
  // Filled by the handler on a server thread and read only after Execute has returned, when the
  // handler has finished writing them.
  QString seenMethod, seenType, seenKey, seenBody;
  server.Server().Put("/items", [&](const httplib::Request& req, httplib::Response& res) {
    seenMethod = QString::fromStdString(req.method);
    seenType = QString::fromStdString(req.get_header_value("Content-Type"));
    seenKey = QString::fromStdString(req.get_header_value("X-Api-Key"));
    seenBody = QString::fromStdString(req.body);
    res.status = 204;
  });
  server.Start();
  TIdHTTPRequest request;
  // Lower case on purpose: the server must see "PUT".
  request.Method = "put";
  request.URL = server.Url("/items");
  request.ContentType = "text/plain";
  request.CustomHeaders()->Add("X-Api-Key: k1");
  THttpClient client({2000, 2000});
  EXPECT_EQ(client.Execute(request.ToHttpRequest("hello")).Status, 204);
  EXPECT_EQ(seenMethod, "PUT");
  EXPECT_EQ(seenType, "text/plain");
  EXPECT_EQ(seenKey, "k1");
  EXPECT_EQ(seenBody, "hello");

  TIdHTTPRequest defaults;
  // With no method set, the body decides: none gives GET, and "x" gives POST.
  EXPECT_EQ(defaults.ToHttpRequest().Method, "GET");
  EXPECT_EQ(defaults.ToHttpRequest("x").Method, "POST");
}

}  // namespace
}  // namespace zt
