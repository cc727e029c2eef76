/*
 * Turns a login into the keyword=value text an ODBC driver connects with. Host and port are worked
 * out first, then the keywords follow in a fixed order.
 */
#include "platform/data/OdbcConnectionString.h"

namespace zt {

QString OdbcConnectionValue(const QString& value) {
  const bool needsBraces = value.contains(u';') || value.contains(u'{') || value.contains(u'}') ||
                           value.contains(u'=') || value != value.trimmed();
  if (!needsBraces) return value;
  QString escaped = value;
  // Inside braces only the closing brace needs doubling: a}b goes out as {a}}b}.
  escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
  return u'{' + escaped + u'}';
}

namespace {

void AddKeyword(QString& text, const char* keyword, const QString& value) {
  // An empty value adds no keyword at all, rather than one with nothing after the equals sign.
  if (value.isEmpty()) return;
  text += QLatin1String(keyword);
  text += u'=';
  text += OdbcConnectionValue(value);
  text += u';';
}

}  // namespace

QString OdbcConnectionString(const TOdbcLogin& login) {
  QString host = login.Server.trimmed();
  // The protocol prefix of Windows clients means plain TCP, which is all the driver speaks.
  if (host.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive)) host = host.mid(4);
  int port = login.Port;
  // A port after the last comma wins over login.Port: "db1,1444" gives host db1 and port 1444. If
  // that part is no number, the host text stays whole and login.Port stands.
  const int comma = host.lastIndexOf(u',');
  if (comma >= 0) {
    bool ok = false;
    const int given = host.mid(comma + 1).trimmed().toInt(&ok);
    if (ok) {
      port = given;
      host = host.left(comma).trimmed();
    }
  }
  QString text;
  text += QStringLiteral("DRIVER={") + login.Driver + QStringLiteral("};");
  AddKeyword(text, "SERVER", host);
  if (port > 0) AddKeyword(text, "PORT", QString::number(port));
  AddKeyword(text, "DATABASE", login.Database);
  AddKeyword(text, "UID", login.UserName);
  AddKeyword(text, "PWD", login.Password);
  AddKeyword(text, "APP", login.ApplicationName);
  AddKeyword(text, "WSID", login.WorkstationID);
  AddKeyword(text, "Language", login.Language);
  if (login.Encrypt) AddKeyword(text, "Encryption", QStringLiteral("require"));
  text += QStringLiteral("TDS_Version=7.4;");
  return text;
}

}  // namespace zt
