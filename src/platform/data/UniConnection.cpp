/*
 * Opens and closes an ODBC connection to SQL Server and keeps the list of queries that work on it.
 * Setting Connected leads to OpenConnection or CloseConnection, and the connection handle being
 * non-null is what counts as connected. The environment handle must outlive the connection handle,
 * so they are allocated and freed in opposite orders. Queries are listed but not owned: closing
 * the connection closes them, while destroying it makes them forget it first.
 */
#include "platform/data/UniConnection.h"

#include "platform/data/FieldType.h"
#include "platform/data/OdbcDiagnostics.h"
#include "platform/data/UniQuery.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TUniConnection, TComponent)

namespace {

// The driver's wait for a login when the options name none, in seconds.
constexpr int kDefaultLoginTimeout = 15;

// Letter case is ignored but nothing else is: "1", "Yes" or "True" with a space around it counts
// as false.
bool OptionIsTrue(const TStringList& options, const char* name) {
  return options.Values(QLatin1String(name)).compare(QLatin1String("True"), Qt::CaseInsensitive) ==
         0;
}

// Text that is not a number, or is negative, gives the fallback. With a fallback of 15, " 30 "
// gives 30, "0" gives 0, and both "-5" and "abc" give 15.
int OptionSeconds(const TStringList& options, const char* name, int fallback) {
  bool ok = false;
  const int value = options.Values(QLatin1String(name)).trimmed().toInt(&ok);
  return ok && value >= 0 ? value : fallback;
}

}  // namespace

TUniConnection::TUniConnection(TComponent* AOwner)
    : TComponent(AOwner), FSpecificOptions(std::make_unique<TStringList>()) {}

TUniConnection::~TUniConnection() {
  // The queries must drop their pointer before this object goes, or their own destructors would
  // call DetachQuery on freed memory. Emptying the list then leaves CloseConnection no query to
  // close.
  for (TUniQuery* query : FQueries) query->ConnectionFreed();
  FQueries.clear();
  CloseConnection();
}

// Built afresh from the properties and options on each call, so a changed property counts from the
// next connect.
TOdbcLogin TUniConnection::Login() const {
  TOdbcLogin login;
  login.Driver = FOdbcDriver;
  login.Server = FServer;
  login.Port = FPort;
  login.Database = FDatabase;
  login.UserName = FUsername;
  login.Password = FPassword;
  login.ApplicationName = FSpecificOptions->Values(QStringLiteral("ApplicationName"));
  login.WorkstationID = FSpecificOptions->Values(QStringLiteral("WorkstationID"));
  login.Language = FSpecificOptions->Values(QStringLiteral("Language"));
  login.Encrypt = OptionIsTrue(*FSpecificOptions, "Encrypt");
  return login;
}

// Each new statement asks for this, so a change applies without reconnecting. 0 leaves the
// driver's own setting alone.
int TUniConnection::CommandTimeout() const {
  return OptionSeconds(*FSpecificOptions, "CommandTimeout", 0);
}

void* TUniConnection::Handle() const {
  if (!FConnection) throw EDatabaseError(QStringLiteral("The SQL Server connection is not open"));
  return FConnection;
}

void TUniConnection::SetConnected(bool value) {
  // Setting true on an open connection does not reconnect; a new server or login needs a
  // disconnect first.
  if (value == Connected()) return;
  if (value)
    OpenConnection();
  else
    CloseConnection();
}

void TUniConnection::OpenConnection() {
  const QString provider = FProviderName.trimmed();
  if (!provider.isEmpty() &&
      provider.compare(QLatin1String("SQL Server"), Qt::CaseInsensitive) != 0)
    throw EDatabaseError(QStringLiteral("The provider '%1' is not supported").arg(provider));
  const QString failure =
      QStringLiteral("Cannot connect to SQL Server '%1': ").arg(FServer.trimmed());
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
    throw EDatabaseError(failure + QStringLiteral("the ODBC driver manager is not available"));
  // The driver manager needs the ODBC version before it will allocate a connection on this
  // environment.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLHDBC dbc = SQL_NULL_HDBC;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
    // The reason has to be read before the handle that holds it is freed.
    const QString reason = OdbcDiagnostics(SQL_HANDLE_ENV, env);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    throw EDatabaseError(failure + reason);
  }
  const int loginTimeout =
      OptionSeconds(*FSpecificOptions, "ConnectionTimeout", kDefaultLoginTimeout);
  // A login timeout only works when it is set before the connect call.
  SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                     reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeout)), 0);
  const QString text = OdbcConnectionString(Login());
  const SQLRETURN rc = SQLDriverConnectW(
      dbc, nullptr,
      reinterpret_cast<SQLWCHAR*>(
          const_cast<char16_t*>(reinterpret_cast<const char16_t*>(text.utf16()))),
      static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  // SQL_SUCCESS_WITH_INFO also passes as success, so a server's informational messages do not stop
  // the login.
  if (!SQL_SUCCEEDED(rc)) {
    QString reason = OdbcDiagnostics(SQL_HANDLE_DBC, dbc);
    if (reason.isEmpty()) reason = QStringLiteral("the driver gave no reason");
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    throw EDatabaseError(failure + reason);
  }
  // Stored only after the login succeeded: every failure above frees its local handles and leaves
  // the object closed, ready for another try.
  FEnvironment = env;
  FConnection = dbc;
}

void TUniConnection::CloseConnection() {
  // Queries close while the handle is still valid. The loop walks a copy, so a query that detaches
  // meanwhile cannot upset it.
  for (TUniQuery* query : std::vector<TUniQuery*>(FQueries)) query->Close();
  if (FConnection) {
    // ODBC refuses to free a connection handle that is still connected.
    SQLDisconnect(FConnection);
    SQLFreeHandle(SQL_HANDLE_DBC, FConnection);
  }
  if (FEnvironment) SQLFreeHandle(SQL_HANDLE_ENV, FEnvironment);
  FConnection = nullptr;
  FEnvironment = nullptr;
}

void TUniConnection::AttachQuery(TUniQuery* query) {
  // A query is listed once, however often it attaches.
  if (std::find(FQueries.begin(), FQueries.end(), query) == FQueries.end())
    FQueries.push_back(query);
}

void TUniConnection::DetachQuery(TUniQuery* query) {
  FQueries.erase(std::remove(FQueries.begin(), FQueries.end(), query), FQueries.end());
}

ZT_RTTI_CLASS(TUniConnection) {
  using C = TUniConnection;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("Disconnect", &C::Disconnect);
  b.Published();
  b.Property("ProviderName", &C::ProviderName, &C::SetProviderName);
  b.Property("Server", &C::Server, &C::SetServer);
  b.Property("Port", &C::Port, &C::SetPort);
  b.Property("Database", &C::Database, &C::SetDatabase);
  b.Property("Username", &C::Username, &C::SetUsername);
  b.Property("Password", &C::Password, &C::SetPassword);
  b.Property("LoginPrompt", &C::LoginPrompt, &C::SetLoginPrompt);
  // Without a setter the list itself cannot be replaced, only its lines edited.
  b.Property("SpecificOptions", &C::SpecificOptions);
  b.Property("Connected", &C::Connected, &C::SetConnected);
}

}  // namespace zt
