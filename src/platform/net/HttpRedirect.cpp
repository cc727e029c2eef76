#include "platform/net/HttpRedirect.h"

#include <QUrl>

namespace zt {

namespace {

bool IsCredentialHeader(const QString& name) {
  return name.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("Cookie"), Qt::CaseInsensitive) == 0;
}

bool CarriesCredentials(const THttpRequest& request) {
  for (const auto& [name, value] : request.Headers)
    if (IsCredentialHeader(name)) return true;
  return false;
}

bool IsBodyHeader(const QString& name) {
  return name.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0;
}

// 301 and 302 turn a POST into a GET and 303 turns everything but HEAD into one, as browsers do;
// 307 and 308 repeat the request as it was.
void ApplyMethodRule(THttpRequest& next, int status) {
  const QString method = next.Method.toUpper();
  const bool toGet = (status == 303 && method != QLatin1String("HEAD")) ||
                     ((status == 301 || status == 302) && method == QLatin1String("POST"));
  if (!toGet) return;
  next.Method = QStringLiteral("GET");
  next.Body.clear();
  std::erase_if(next.Headers, [](const auto& header) { return IsBodyHeader(header.first); });
}

}  // namespace

bool IsRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QString HttpOrigin(const QString& url) {
  const QUrl parsed(url);
  const QString scheme = parsed.scheme().toLower();
  const int port = parsed.port(scheme == QLatin1String("https") ? 443 : 80);
  return scheme + QStringLiteral("://") + parsed.host().toLower() + u':' + QString::number(port);
}

std::optional<THttpRequest> FollowRedirect(const THttpRequest& original, const THttpRequest& hop,
                                           int status, const QString& location) {
  const QString scheme = QUrl(location).scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
    throw EHttpError(QStringLiteral("Redirect to an unsupported protocol refused"),
                     THttpFailure::Protocol);
  THttpRequest next = hop;
  next.Url = location;
  ApplyMethodRule(next, status);
  const bool downgrade =
      QUrl(hop.Url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
      scheme == QLatin1String("http");
  const bool sameOrigin = HttpOrigin(location) == HttpOrigin(original.Url);
  // The web API's own client must never hand its body (a password, a token) to another host; a
  // script's client may wander, but never carries credentials or a body down to plain http.
  if (original.Redirects == THttpRedirects::SameOrigin && (!sameOrigin || downgrade))
    return std::nullopt;
  if (downgrade && (CarriesCredentials(original) || !next.Body.isEmpty())) return std::nullopt;
  if (!sameOrigin)
    std::erase_if(next.Headers,
                  [](const auto& header) { return IsCredentialHeader(header.first); });
  return next;
}

}  // namespace zt
