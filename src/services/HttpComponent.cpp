/*
 * Gives scripts blocking GET and POST calls that answer with text. Both methods fill a request and
 * pass it to Exchange, which uses a fresh client for each call and turns failures into "Error: "
 * text, so nothing carries over between requests.
 */
#include "services/HttpComponent.h"

#include "platform/net/HttpClient.h"
#include "platform/net/HttpText.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStrings.h"

#include <QUrl>

namespace zt {

ZT_DEFINE_CLASS(TZtHttp, TComponent)

namespace {

// Splits at the first equals sign only: "a=b=c" becomes "a=b%3Dc", and "flag" becomes "flag=". A
// null list gives an empty body. Encoded text is pure ASCII, so fromLatin1 loses nothing.
QString FormBody(TStrings* params) {
  QStringList fields;
  for (int i = 0; params && i < params->Count(); ++i) {
    const QString line = params->Strings(i);
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    const QString name = equals < 0 ? line : line.left(equals);
    const QString value = equals < 0 ? QString() : line.mid(equals + 1);
    fields << QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char('=') +
                  QString::fromLatin1(QUrl::toPercentEncoding(value));
  }
  return fields.join(QLatin1Char('&'));
}

QString Exchange(const THttpRequest& request) {
  try {
    THttpClient client;
    const THttpResponse response = client.Execute(request);
    // Any status outside 200 to 299 drops the body and returns the status line. Trimming removes
    // the space left behind when the status text is empty.
    if (response.Status < 200 || response.Status > 299)
      return QStringLiteral("Error: HTTP/1.1 %1 %2")
          .arg(response.Status)
          .arg(response.StatusText)
          .trimmed();
    return DecodeResponseText(response);
  } catch (const Exception& failure) {
    return QStringLiteral("Error: ") + failure.Message();
  }
}

}  // namespace

TZtHttp::TZtHttp(TComponent* AOwner) : TComponent(AOwner) {}

QString TZtHttp::GetRequest(const QString& AURL) {
  THttpRequest request;
  request.Url = AURL;
  return Exchange(request);
}

QString TZtHttp::PostRequest(const QString& AURL, TStrings* AParams) {
  THttpRequest request;
  request.Method = QStringLiteral("POST");
  request.Url = AURL;
  request.Headers = {
      {QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")}};
  request.Body = FormBody(AParams).toUtf8();
  return Exchange(request);
}

ZT_RTTI_CLASS(TZtHttp) {
  using C = TZtHttp;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("GetRequest", &C::GetRequest, {"AURL"});
  b.Method("PostRequest", &C::PostRequest, {"AURL", "AParams"});
  b.Published();
  b.Property("ZtTagInt", &C::ZtTagInt);
  b.Property("ZtTagStr", &C::ZtTagStr);
}

}  // namespace zt
