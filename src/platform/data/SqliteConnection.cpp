/*
 * Opens and closes one SQLite database and keeps track of the queries that use it. The open
 * settings come from the name=value parameters and are read at that moment, so later changes to
 * them count from the next open. Queries register themselves and are not owned here; closing the
 * connection closes them first, while the database handle still exists.
 */
#include "platform/data/SqliteConnection.h"

#include "platform/data/FieldType.h"
#include "platform/data/SqliteQuery.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"

#include <sqlite3.h>

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TFDConnection, TComponent)

QString SqliteErrorText(sqlite3* db, int code) {
  // The database's own message says more than the general text of a code, but it is usable only
  // while the handle holds an error.
  if (db && sqlite3_errcode(db) != SQLITE_OK) return QString::fromUtf8(sqlite3_errmsg(db));
  return QString::fromUtf8(sqlite3_errstr(code));
}

TFDConnection::TFDConnection(TComponent* AOwner)
    : TComponent(AOwner), FParams(std::make_unique<TStringList>()) {}

TFDConnection::~TFDConnection() {
  // The queries are told first and the list is emptied, so CloseDatabase finds none left to close.
  for (TFDQuery* query : FQueries) query->ConnectionFreed();
  FQueries.clear();
  CloseDatabase();
}

sqlite3* TFDConnection::Handle() const {
  if (!FHandle) throw EDatabaseError(QStringLiteral("The SQLite connection is not open"));
  return FHandle;
}

void TFDConnection::SetConnected(bool value) {
  // Setting the present state again does nothing, so a second Open doesn't reopen the file.
  if (value == Connected()) return;
  if (value)
    OpenDatabase();
  else
    CloseDatabase();
}

void TFDConnection::OpenDatabase() {
  const QString path = FParams->Values(QStringLiteral("Database")).trimmed();
  if (path.isEmpty()) throw EDatabaseError(QStringLiteral("The SQLite database path is empty"));
  // Stored data must never be believed encrypted when it is not: refuse rather than write the
  // file in the clear.
  if (!FParams->Values(QStringLiteral("Encrypt")).trimmed().isEmpty() &&
      !FParams->Values(QStringLiteral("Password")).trimmed().isEmpty())
    throw EDatabaseError(
        QStringLiteral("Encrypted SQLite databases are not supported: %1").arg(path));
  // FULLMUTEX makes SQLite serialize calls on this handle, so threads may share it.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
  if (FParams->Values(QStringLiteral("CreateDatabase"))
          .trimmed()
          .compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
    flags |= SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. Its message must be read before
    // the handle is closed, and it must be closed or it leaks.
    const QString reason = SqliteErrorText(db, rc);
    sqlite3_close_v2(db);
    throw EDatabaseError(QStringLiteral("Cannot open SQLite database %1: %2").arg(path, reason));
  }
  sqlite3_extended_result_codes(db, 1);
  // Set only after success, so Connected stays false when the open raises.
  FHandle = db;
}

void TFDConnection::CloseDatabase() {
  // Loops over a copy, so the loop holds even if closing a query changes FQueries.
  for (TFDQuery* query : std::vector<TFDQuery*>(FQueries)) query->Close();
  // With close_v2 SQLite puts off the real closing until statements still open are finalized,
  // instead of failing.
  if (FHandle) sqlite3_close_v2(FHandle);
  FHandle = nullptr;
}

void TFDConnection::AttachQuery(TFDQuery* query) {
  // A query is listed once however often it attaches, and it must detach before it is destroyed
  // because the list holds plain pointers.
  if (std::find(FQueries.begin(), FQueries.end(), query) == FQueries.end())
    FQueries.push_back(query);
}

void TFDConnection::DetachQuery(TFDQuery* query) {
  FQueries.erase(std::remove(FQueries.begin(), FQueries.end(), query), FQueries.end());
}

ZT_RTTI_CLASS(TFDConnection) {
  using C = TFDConnection;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("Open", &C::Open);
  b.Method("Close", &C::Close);
  b.Published();
  b.Property("Params", &C::Params);
  b.Property("DriverName", &C::DriverName, &C::SetDriverName);
  b.Property("LoginPrompt", &C::LoginPrompt, &C::SetLoginPrompt);
  b.Property("Connected", &C::Connected, &C::SetConnected);
}

}  // namespace zt
