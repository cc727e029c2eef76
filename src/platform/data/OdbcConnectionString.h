#pragma once

#include <QString>

namespace zt {

// What a SQL Server login needs, in the words of the ODBC driver (FreeTDS).
struct TOdbcLogin {
  QString Driver = QStringLiteral("FreeTDS");
  // "host", "host,port", "host\instance", optionally after "tcp:".
  QString Server;
  // 0: the driver's default port (or the one given in Server).
  int Port = 0;
  QString Database;
  QString UserName;
  QString Password;
  QString ApplicationName;
  QString WorkstationID;
  QString Language;
  bool Encrypt = false;
};

// The ODBC connection string of a login. Every value is quoted when it holds a character that
// would end or break it (";", "{", "}", "=", or blanks at its ends), so that a password or a
// server name can never add keywords of its own.
QString OdbcConnectionString(const TOdbcLogin& login);
// One value of a connection string, braced when needed.
QString OdbcConnectionValue(const QString& value);

}  // namespace zt
