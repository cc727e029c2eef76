// The global object's SQL Server connection for scripts.
#include "api/GlobalObject.h"
#include "platform/data/UniQuery.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TStringList.h"
#include "services/LegacyDataAccess.h"

#include <QCoreApplication>
#include <chrono>
#include <future>
#include <memory>

namespace zt {

namespace {

const QString kDefaultProvider = QStringLiteral("SQL Server");

bool SameText(const QString& A, const QString& B) {
  return A.compare(B, Qt::CaseInsensitive) == 0;
}

// What the worker leaves for the main thread; the main thread reads it only after the worker
// has ended.
struct TConnectOutcome {
  bool Succeeded = false;
  QString Error;
};

}  // namespace

// Puts "tcp:" in front of a plain address, so " db01 " becomes "tcp:db01". A name with a
// backslash, such as "db01\main", and an address that already names a protocol in any letter case
// keep their form apart from the trimming. Empty stays empty.
QString TZentavoGlobalObj::NormalizeSQLServerAddress(const QString& AServer) {
  const QString server = AServer.trimmed();
  if (server.isEmpty() || server.contains(QLatin1Char('\\'))) return server;
  for (const char* protocol : {"tcp:", "np:", "lpc:"})
    if (server.startsWith(QLatin1String(protocol), Qt::CaseInsensitive)) return server;
  return QStringLiteral("tcp:") + server;
}

// Leaves both the connection and the query non-null, creating whichever is missing. The connection
// has to come first, as the query is given a pointer to it. The provider is filled in only when
// blank, so one set by a script survives.
void TZentavoGlobalObj::EnsureSQLServerObjects() {
  if (!FDBSQLServerConnection) {
    FDBSQLServerConnection = std::make_unique<TztSQLServerConnection>();
    FDBSQLServerConnection->SetProviderName(kDefaultProvider);
  } else if (FDBSQLServerConnection->ProviderName().trimmed().isEmpty()) {
    FDBSQLServerConnection->SetProviderName(kDefaultProvider);
  }
  FDBSQLServerConnection->SetLoginPrompt(false);
  if (!FDBSQLServerQuery) {
    FDBSQLServerQuery = std::make_unique<TUniQuery>();
    FDBSQLServerQuery->SetConnection(FDBSQLServerConnection.get());
  }
}

// Creates the connection on first use, so the result is not null. This object keeps ownership, and
// the pointer is good until FreeSQLServer drops the connection.
TztSQLServerConnection* TZentavoGlobalObj::GetDBSQLServerConnection() {
  EnsureSQLServerObjects();
  return FDBSQLServerConnection.get();
}

void TZentavoGlobalObj::FreeSQLServer() {
  // A connect still waiting for its worker keeps its connection; the wait frees nothing.
  if (FSQLServerConnecting) return;
  // The query goes first because it holds a plain pointer to the connection.
  FDBSQLServerQuery.reset();
  FDBSQLServerConnection.reset();
}

// Reuses a matching open connection or sets up a new one, then connects on a worker while this
// thread keeps handling events. An Exception raised on the way does not reach the script: its text
// goes to FDBLastError and FGlobalResult, and the result is false.
bool TZentavoGlobalObj::DBSQLServerConnect(const QString& AProviderName, const QString& AServer,
                                           const QString& AUserName, const QString& AUserPassword,
                                           const QString& ADatabase, int APort,
                                           const QString& AApplicationName,
                                           const QString& AWorkstationID) {
  FDBLastError.clear();
  FGlobalResult.clear();
  try {
    // A script event that runs while a connect waits must not touch the connection the worker
    // is using.
    if (FSQLServerConnecting)
      throw EInvalidOperation(
          QStringLiteral("DBSQLServerConnect: önceki bağlantı denemesi henüz bitmedi."));
    EnsureSQLServerObjects();
    TztSQLServerConnection& connection = *FDBSQLServerConnection;
    QString provider = AProviderName.trimmed();
    if (provider.isEmpty()) provider = kDefaultProvider;
    const QString server = NormalizeSQLServerAddress(AServer);
    const QString database = ADatabase.trimmed();
    // The server is compared in its normalized form, the same form that was stored, so passing
    // "db01" twice matches "tcp:db01" and keeps the open connection.
    if (connection.Connected() && SameText(connection.ProviderName(), provider) &&
        SameText(connection.Server(), server) && SameText(connection.Database(), database) &&
        SameText(connection.Username(), AUserName) && connection.Port() == APort)
      return true;
    // The old session is closed before any property changes, as the settings below describe the
    // new one.
    if (connection.Connected()) connection.Disconnect();
    connection.SetProviderName(provider);
    connection.SetServer(server);
    connection.SetDatabase(database);
    connection.SetUsername(AUserName);
    connection.SetPassword(AUserPassword);
    connection.SetPort(APort);
    connection.SetLoginPrompt(false);
    // The connection object outlives the call, so a blank name leaves the option as an earlier
    // connect set it.
    if (!AApplicationName.trimmed().isEmpty())
      connection.SetTextOption(QStringLiteral("ApplicationName"), AApplicationName);
    if (!AWorkstationID.trimmed().isEmpty())
      connection.SetTextOption(QStringLiteral("WorkstationID"), AWorkstationID);
    TStringList* options = connection.SpecificOptions();
    options->SetValues(QStringLiteral("AutoTranslate"), QStringLiteral("False"));
    options->SetValues(QStringLiteral("ConnectionTimeout"), QStringLiteral("5"));
    options->SetValues(QStringLiteral("IPVersion"), QStringLiteral("ivIPv4"));

    // The provider's network connect runs on a worker so that the window stays responsive; the
    // provider's own time-out (5 seconds) bounds it.
    FSQLServerConnecting = true;
    // Used as a scope guard: its deleter clears the flag on each way out, exceptions included. It
    // is declared before the future on purpose. Locals are destroyed in reverse order, and a
    // future from std::async waits for its worker, so the flag does not drop while the worker is
    // still running.
    const std::unique_ptr<bool, void (*)(bool*)> connecting(&FSQLServerConnecting,
                                                            [](bool* flag) { *flag = false; });
    // The worker holds a reference to the connection, which stays alive because FreeSQLServer
    // refuses to act while the flag is set. Failures are turned into text there and leave the
    // worker as plain data.
    std::future<TConnectOutcome> task = std::async(std::launch::async, [&connection] {
      TConnectOutcome outcome;
      try {
        connection.Connect();
        outcome.Succeeded = connection.Connected();
      } catch (const Exception& failure) {
        outcome.Error = failure.Message();
      } catch (const std::exception& failure) {
        outcome.Error = QString::fromUtf8(failure.what());
      }
      return outcome;
    });
    // Waits in steps of 25 ms and handles pending events in between. Those events can run script
    // code that calls back into this object, which is why connecting, freeing and querying all
    // check the flag.
    while (task.wait_for(std::chrono::milliseconds(25)) != std::future_status::ready)
      QCoreApplication::processEvents();
    const TConnectOutcome outcome = task.get();
    // A connect that ends without an exception yet leaves the connection closed has no text, so
    // false can come back with FDBLastError empty.
    if (!outcome.Succeeded && !outcome.Error.isEmpty()) {
      FDBLastError = outcome.Error;
      FGlobalResult = outcome.Error;
    }
    return outcome.Succeeded;
  } catch (const Exception& failure) {
    FDBLastError = failure.Message();
    FGlobalResult = failure.Message();
    return false;
  }
}

// Raises when no connection is open or one is still being made. Each call builds its own query, so
// results handed out earlier are not disturbed by a new statement.
TUniQuery* TZentavoGlobalObj::DBSQLServerQueryWith(const QString& ASql) {
  if (!FDBSQLServerConnection || !FDBSQLServerConnection->Connected() || FSQLServerConnecting)
    throw Exception(QStringLiteral("SQL Server baglantisi acik degil. Once baglanti acilmali."));
  // Held by unique_ptr until Open succeeds, so a failing statement frees the query. After
  // release() it belongs to the caller, while the connection it uses stays with this object.
  auto query = std::make_unique<TUniQuery>();
  query->SetConnection(FDBSQLServerConnection.get());
  query->SQL()->SetText(ASql);
  query->Open();
  return query.release();
}

}  // namespace zt
