// The global object's local SQLite database for scripts.
#include "api/GlobalObject.h"
#include "platform/data/FieldType.h"
#include "platform/data/SqliteConnection.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TStringList.h"
#include "runtime/BridgeHooks.h"
#include "services/LegacyDataAccess.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace zt {

namespace {

// Marks a message that already names the routine. DBSQLiteConnect looks for it when it rethrows,
// so the prefix is not added twice.
const QString kConnectPrefix = QStringLiteral("DBSQLiteConnect: ");

// Clears and refills the whole parameter list, so the second attempt in DBSQLiteConnect can switch
// from plain to encrypted with nothing left over from the first.
void ConfigureSqlite(TFDConnection& AConnection, const QString& APath, bool AEncrypted,
                     const QString& APassword) {
  AConnection.SetLoginPrompt(false);
  AConnection.SetDriverName(QStringLiteral("SQLite"));
  TStringList* params = AConnection.Params();
  params->Clear();
  params->SetValues(QStringLiteral("DriverID"), QStringLiteral("SQLite"));
  params->SetValues(QStringLiteral("Database"), APath);
  params->SetValues(QStringLiteral("CreateDatabase"),
                    QFileInfo::exists(APath) ? QStringLiteral("False") : QStringLiteral("True"));
  if (AEncrypted) {
    params->SetValues(QStringLiteral("Encrypt"), QStringLiteral("aes-128"));
    params->SetValues(QStringLiteral("Password"), APassword);
  }
}

}  // namespace

// The query closes before the connection it reads through. Both objects stay allocated for the
// next connect, and the pointer checks make the call harmless before the first one.
void TZentavoGlobalObj::CloseSqlite() {
  if (FDBSQLiteQuery && FDBSQLiteQuery->Active()) FDBSQLiteQuery->Close();
  if (FDBSQLiteConnection && FDBSQLiteConnection->Connected()) FDBSQLiteConnection->Close();
}

// The query goes first because it holds a raw pointer to the connection.
void TZentavoGlobalObj::FreeSqlite() {
  FDBSQLiteQuery.reset();
  FDBSQLiteConnection.reset();
}

// Failures arrive as exceptions, so the only value returned is true. FDBLastError is cleared on
// entry and filled only by failures from the open stage; an empty path or a folder that cannot be
// made throws before that and leaves it empty.
bool TZentavoGlobalObj::DBSQLiteConnect(const QString& ADatabase, const QString& APassword) {
  FDBLastError.clear();
  if (ADatabase.trimmed().isEmpty())
    throw EArgumentException(QStringLiteral("DBSQLiteConnect: veritabanı yolu boş olamaz."));
  const QString path = QFileInfo(ADatabase.trimmed()).absoluteFilePath();
  const QString folder = QFileInfo(path).absolutePath();
  if (!folder.isEmpty() && !QDir(folder).exists() && !QDir().mkpath(folder))
    throw EInOutError(QStringLiteral("Unable to create directory \"%1\"").arg(folder));
  // Made once and reused by later connects, so the raw pointer given to the query stays valid when
  // a script switches databases.
  if (!FDBSQLiteConnection) {
    FDBSQLiteConnection = std::make_unique<TFDConnection>();
    FDBSQLiteQuery = std::make_unique<TztSQLiteQuery>();
    FDBSQLiteQuery->SetConnection(FDBSQLiteConnection.get());
  }
  // A password of spaces alone counts as none, but one with other characters is passed on
  // untrimmed.
  const bool withPassword = !APassword.trimmed().isEmpty();
  try {
    CloseSqlite();
    ConfigureSqlite(*FDBSQLiteConnection, path, withPassword, APassword);
    try {
      FDBSQLiteConnection->Open();
    } catch (const Exception&) {
      // With a password the first failure is final; only an open without one gets the second
      // attempt below.
      if (withPassword) throw;
      // A file that does not open plainly may be one written with an empty key.
      CloseSqlite();
      ConfigureSqlite(*FDBSQLiteConnection, path, true, APassword);
      FDBSQLiteConnection->Open();
    }
    if (!FDBSQLiteConnection->Connected())
      throw EDatabaseError(kConnectPrefix + QStringLiteral("baglanti acilamadi: ") + path);
  } catch (const Exception& failure) {
    FDBLastError = failure.Message();
    // Both branches throw a plain Exception, so the original exception type is lost to the caller.
    // "disk full" becomes "DBSQLiteConnect: disk full", while a message that already has the
    // prefix keeps its text.
    if (failure.Message().startsWith(kConnectPrefix)) throw Exception(failure.Message());
    throw Exception(kConnectPrefix + failure.Message());
  }
  return true;
}

void TZentavoGlobalObj::RequireSqlite(const QString& ARoutine, const QString& ASql) {
  if (!FDBSQLiteConnection)
    throw EInvalidOperation(ARoutine + QStringLiteral(": önce DBSQLiteConnect çağrılmalıdır."));
  if (ASql.trimmed().isEmpty())
    throw EArgumentException(ARoutine + QStringLiteral(": SQL metni boş olamaz."));
  // Reopens a connection that CloseSqlite has closed, with the parameters of the last connect
  // still in place.
  if (!FDBSQLiteConnection->Connected()) FDBSQLiteConnection->Open();
}

// The query is only prepared here, not opened. The unique_ptr frees it if the hook throws; after
// release() the caller holds a raw pointer that nothing in this class tracks.
TztSQLiteQuery* TZentavoGlobalObj::DBSQLiteQueryWith(const QString& ASql) {
  RequireSqlite(QStringLiteral("DBSQLiteQueryWith"), ASql);
  auto query = std::make_unique<TztSQLiteQuery>();
  query->SetConnection(FDBSQLiteConnection.get());
  query->SQL()->SetText(ASql);
  if (OnScriptObjectCreated) OnScriptObjectCreated(query.get());
  return query.release();
}

// The query lives only for this call. True means that Exec came back without throwing.
bool TZentavoGlobalObj::DBSQLiteExec(const QString& ASql) {
  RequireSqlite(QStringLiteral("DBSQLiteExec"), ASql);
  TztSQLiteQuery query;
  query.SetConnection(FDBSQLiteConnection.get());
  query.SQL()->SetText(ASql);
  query.Exec();
  return true;
}

}  // namespace zt
