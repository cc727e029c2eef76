/*
 * Looks up headers regardless of case, the first match winning, and decodes a reply body by its
 * declared charset, or as UTF-8 when that is absent or unknown.
 */
#include "platform/net/HttpText.h"

#include <QStringDecoder>

namespace zt {

QString HttpHeaderValue(const THttpHeaders& headers, const QString& name) {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return {};
}

QString DecodeResponseText(const THttpResponse& response) {
  const QString contentType = HttpHeaderValue(response.Headers, QStringLiteral("Content-Type"));
  const qsizetype at = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
  if (at >= 0) {
    // From `text/html; charset="utf-8"; x=1` this takes `"utf-8"`, and the next line drops the
    // quotes.
    QString charset = contentType.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed();
    charset.remove(QLatin1Char('"'));
    QStringDecoder decoder(charset.toLatin1().constData());
    if (decoder.isValid()) return decoder.decode(response.Body);
  }
  return QString::fromUtf8(response.Body);
}

}  // namespace zt
