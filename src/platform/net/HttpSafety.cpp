/*
 * Refuses header text that contains line breaks and tells loopback addresses from remote ones by
 * their text alone, without a name lookup.
 */
#include "platform/net/HttpSafety.h"

#include <QStringList>
#include <QUrl>

namespace zt {

bool HasLineBreak(const QString& text) {
  return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

void CheckHeaderText(const QString& name, const QString& value) {
  if (!HasLineBreak(name) && !HasLineBreak(value)) return;
  // The breaks become blanks and the name is cut to 64 characters, which keeps the message short
  // and on one line.
  QString shown = name;
  shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  throw EHttpError(
      QStringLiteral("HTTP header \"%1\" refused: its name or value contains a line break")
          .arg(shown.left(64)),
      THttpFailure::Refused);
}

void CheckHeaders(const THttpHeaders& headers) {
  for (const auto& [name, value] : headers) CheckHeaderText(name, value);
}

bool IsLoopbackHost(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  if (host == QLatin1String("::1") || host == QLatin1String("[::1]")) return true;
  const QStringList parts = host.split(u'.');
  if (parts.size() != 4 || parts.first() != QLatin1String("127")) return false;
  for (const QString& part : parts) {
    bool ok = false;
    const int value = part.toInt(&ok);
    if (!ok || value < 0 || value > 255) return false;
  }
  return true;
}

bool IsPlainHttpToRemoteHost(const QString& url) {
  const QUrl parsed(url.trimmed());
  if (parsed.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) return false;
  return !IsLoopbackHost(parsed.host());
}

}  // namespace zt
