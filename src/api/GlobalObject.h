#pragma once

#include "platform/rtl/TPersistent.h"
#include "platform/rtl/Variant.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>

namespace zt {

class TBitmap;
class TComponent;
class TFDConnection;
class TStringList;
class TUniQuery;
class TztSQLServerConnection;
class TZtLocationManager;
class TztSQLiteQuery;

// The one object through which scripts reach the open project's and the signed-in user's
// identity, scratch values that outlive a single unit or form, the project files folder and a
// shared bitmap. One process-wide instance is published to scripts (Zentavo, ZenApp, console);
// scripts may make further ones of their own through TZenApp.Create.
class TZentavoGlobalObj : public TPersistent {
  ZT_CLASS(TZentavoGlobalObj, TPersistent)
 public:
  TZentavoGlobalObj();
  // The owner is accepted for scripts that pass one; it is not kept.
  explicit TZentavoGlobalObj(TComponent* AOwner);
  ~TZentavoGlobalObj() override;

  // Published as properties that read and write the field directly.
  std::uint8_t FAppID = 0;
  std::int32_t FAppPlatform = 0;
  QString FAppPlatformDeviceModel;
  QString FAppPlatformDeviceVersion;
  QString FAppPlatformDeviceID;
  QString FAppProjectName;
  QString FAppUserDisplayName;
  QString FAppUserGUID;
  QString FFirmGUID;
  QString FProjectGUID;
  std::int32_t FAppUserProfile = 0;
  QString FGlobalResult;
  QString FLastResultGUID;
  std::int32_t FGlobalResultInteger = 0;
  QString FGlobalVariableString;
  std::int32_t FGlobalVariableInteger = 0;
  double FGlobalVariableDateTime = 0;
  bool FResumeLocalEvent = false;
  bool FLocationIsActive = false;
  std::int32_t FRefreshTimePerMS = 0;
  QString FAppBasePath;
  QString FAppFilesPath;
  bool FPlatformIsTurkish = false;
  bool FEventLog = false;
  bool FShowExceptions = true;
  QString FLastUnitName;
  QString FDBLastError;

  TStringList* GetGlobalVariableStringList() const { return FGlobalVariableStringList.get(); }
  // Copies the lines; nil empties the list. The own list is never replaced, so scripts holding
  // it keep a live reference.
  void SetGlobalVariableStringList(TStringList* AValue);
  TStringList* GetCommonResultJSON() const { return FCommonResultJSON.get(); }
  // Made on first use, so a project that never draws pays nothing.
  TBitmap* GetGlobalBitmap();
  bool HasGlobalBitmap() const { return FGlobalBitmap != nullptr; }
  void FreeGlobalBitmap();
  // The location manager's current text while there is a manager, else the stored text.
  QString GetLocationValue() const;
  void SetLocationValue(const QString& AValue) { FLocationValue = AValue; }
  TZtLocationManager* GetLocationManager() const { return FLocationManager.get(); }
  // A different manager replaces and frees the current one; nil leaves none.
  void SetLocationManager(TZtLocationManager* AValue);
  // This program runs on desktops only.
  bool GetPlatformIsMobile() const { return false; }
  bool GetHoldScreen() const { return FHoldScreen; }
  void SetHoldScreen(bool AValue) { FHoldScreen = AValue; }

  // Compatibility property bag: names are matched with a to z folded to upper case; an absent
  // name reads as Null.
  Variant GetCompatValue(const QString& AName) const;
  void SetCompatValue(const QString& AName, const Variant& AValue);
  void ClearCompatValues() { FCompatValues.clear(); }

  // The scripts' local SQLite database: one connection, reconfigured by every connect, kept
  // until the project closes. Failures leave their text in DBLastError.
  bool DBSQLiteConnect(const QString& ADatabase, const QString& APassword);
  // A new unopened query on the connection; the project session frees it.
  TztSQLiteQuery* DBSQLiteQueryWith(const QString& ASql);
  bool DBSQLiteExec(const QString& ASql);
  TFDConnection* GetDBSQLiteConnection() const { return FDBSQLiteConnection.get(); }
  TztSQLiteQuery* GetDBSQLiteQuery() const { return FDBSQLiteQuery.get(); }
  void FreeSqlite();

  // The scripts' SQL Server connection and its ready query, made on first need and kept until
  // the project closes; reconnecting reuses them. The connect runs on a worker while the main
  // thread keeps processing its messages; failures leave their text in DBLastError and
  // GlobalResult.
  void EnsureSQLServerObjects();
  bool DBSQLServerConnect(const QString& AProviderName, const QString& AServer,
                          const QString& AUserName, const QString& AUserPassword,
                          const QString& ADatabase, int APort, const QString& AApplicationName,
                          const QString& AWorkstationID);
  // A new opened query on the connected connection; the caller owns it.
  TUniQuery* DBSQLServerQueryWith(const QString& ASql);
  TztSQLServerConnection* GetDBSQLServerConnection();
  TUniQuery* GetDBSQLServerQuery() const { return FDBSQLServerQuery.get(); }
  void FreeSQLServer();
  // "tcp:" in front of a plain host name (with or without ",port"), so the provider never tries
  // a named pipe; named instances and texts that already name a protocol stay as they are.
  static QString NormalizeSQLServerAddress(const QString& AServer);

 private:
  static QString CompatKey(const QString& AName);
  void CloseSqlite();
  void RequireSqlite(const QString& ARoutine, const QString& ASql);

  std::unique_ptr<TStringList> FGlobalVariableStringList;
  std::unique_ptr<TStringList> FCommonResultJSON;
  std::unique_ptr<TBitmap> FGlobalBitmap;
  QString FLocationValue;
  std::unique_ptr<TZtLocationManager> FLocationManager;
  bool FHoldScreen = false;
  QHash<QString, Variant> FCompatValues;
  // Declared connection first so that the query, which refers to it, goes first.
  std::unique_ptr<TFDConnection> FDBSQLiteConnection;
  std::unique_ptr<TztSQLiteQuery> FDBSQLiteQuery;
  std::unique_ptr<TztSQLServerConnection> FDBSQLServerConnection;
  std::unique_ptr<TUniQuery> FDBSQLServerQuery;
  // Set while a connect waits for its worker: a script event that runs meanwhile must not
  // reconfigure or free the connection the worker is using.
  bool FSQLServerConnecting = false;
};

// Fixed numbers of the item slots of a Pro list view card, for scripts that address them by name.
class TZtProLVPanelObject : public TPersistent {
  ZT_CLASS(TZtProLVPanelObject, TPersistent)
 public:
  TZtProLVPanelObject() = default;

  std::int32_t ztCaption = 0;
  std::int32_t ztText = 1;
  std::int32_t ztText1 = 2;
  std::int32_t ztText2 = 3;
  std::int32_t ztText3 = 4;
  std::int32_t ztText4 = 5;
  std::int32_t ztText5 = 6;
  std::int32_t ztText6 = 7;
  std::int32_t ztImage1 = 8;
  std::int32_t ztImage2 = 9;
  std::int32_t ztRecord_GUID = 10;
};

}  // namespace zt
