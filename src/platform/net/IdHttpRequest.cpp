/*
 * Builds an outgoing HTTP request from the plain fields a script sets. ToHttpRequest chooses the
 * method and takes its headers from Headers, which puts the filled-in fields and then the custom
 * lines into one list and passes it to CheckHeaders before returning it. The registration at the
 * end exposes the fields and Clear by name.
 */
#include "platform/net/IdHttpRequest.h"

#include "platform/net/HttpSafety.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"

namespace zt {

ZT_DEFINE_CLASS(TIdHTTPRequest, TPersistent)

TIdHTTPRequest::TIdHTTPRequest() : FCustomHeaders(std::make_unique<TStringList>()) {}

// Defined here because the header only forward-declares TStringList, and the unique_ptr needs the
// complete type to delete it.
TIdHTTPRequest::~TIdHTTPRequest() = default;

void TIdHTTPRequest::Clear() {
  // A fresh object supplies the defaults, so they are written once, in the header's initialisers.
  const TIdHTTPRequest defaults;
  Method = defaults.Method;
  URL.clear();
  ContentType.clear();
  CharSet.clear();
  ContentEncoding.clear();
  Accept = defaults.Accept;
  AcceptCharSet.clear();
  AcceptEncoding.clear();
  AcceptLanguage.clear();
  UserAgent = defaults.UserAgent;
  Referer.clear();
  Username.clear();
  Password.clear();
  BasicAuthentication = false;
  // The list is emptied rather than replaced, so a pointer obtained from CustomHeaders stays
  // valid.
  FCustomHeaders->Clear();
}

THttpHeaders TIdHTTPRequest::Headers() const {
  THttpHeaders headers;
  const auto add = [&headers](const char* name, const QString& value) {
    if (!value.isEmpty()) headers.emplace_back(QString::fromLatin1(name), value);
  };
  QString contentType = ContentType;
  // CharSet counts only beside a content type: text/plain with utf-8 gives "text/plain;
  // charset=utf-8", a lone CharSet sends nothing.
  if (!contentType.isEmpty() && !CharSet.isEmpty())
    contentType += QStringLiteral("; charset=") + CharSet;
  add("Content-Type", contentType);
  add("Content-Encoding", ContentEncoding);
  add("Accept", Accept);
  add("Accept-Charset", AcceptCharSet);
  add("Accept-Encoding", AcceptEncoding);
  add("Accept-Language", AcceptLanguage);
  add("User-Agent", UserAgent);
  add("Referer", Referer);
  if (BasicAuthentication && !Username.isEmpty())
    add("Authorization", QStringLiteral("Basic ") +
                             QString::fromLatin1((Username + u':' + Password).toUtf8().toBase64()));
  for (int i = 0; i < FCustomHeaders->Count(); ++i) {
    const QString line = FCustomHeaders->Strings(i);
    // A colon is looked for before an equals sign, so "X-Range: a=b" gives X-Range and a=b. Lines
    // with no separator, or with one in first place, are skipped.
    qsizetype split = line.indexOf(u':');
    if (split < 0) split = line.indexOf(u'=');
    if (split <= 0) continue;
    headers.emplace_back(line.left(split).trimmed(), line.mid(split + 1).trimmed());
  }
  CheckHeaders(headers);
  return headers;
}

THttpRequest TIdHTTPRequest::ToHttpRequest(const QByteArray& ABody) const {
  THttpRequest request;
  // An explicit method wins whatever the body holds.
  request.Method = !Method.isEmpty() ? Method.toUpper()
                   : ABody.isEmpty() ? QStringLiteral("GET")
                                     : QStringLiteral("POST");
  request.Url = URL;
  request.Headers = Headers();
  request.Body = ABody;
  return request;
}

ZT_RTTI_CLASS(TIdHTTPRequest) {
  using C = TIdHTTPRequest;
  b.Method("Clear", &C::Clear);
  b.Published();
  b.Property("Method", &C::Method);
  b.Property("URL", &C::URL);
  b.Property("ContentType", &C::ContentType);
  b.Property("CharSet", &C::CharSet);
  b.Property("ContentEncoding", &C::ContentEncoding);
  b.Property("Accept", &C::Accept);
  b.Property("AcceptCharSet", &C::AcceptCharSet);
  b.Property("AcceptEncoding", &C::AcceptEncoding);
  b.Property("AcceptLanguage", &C::AcceptLanguage);
  b.Property("UserAgent", &C::UserAgent);
  b.Property("Referer", &C::Referer);
  b.Property("Username", &C::Username);
  b.Property("Password", &C::Password);
  b.Property("BasicAuthentication", &C::BasicAuthentication);
  b.Property("CustomHeaders", &C::CustomHeaders);
}

}  // namespace zt
