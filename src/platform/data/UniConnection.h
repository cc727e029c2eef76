#pragma once

#include "platform/data/OdbcConnectionString.h"
#include "platform/rtl/TComponent.h"

#include <QString>
#include <memory>
#include <vector>

namespace zt {

class TStringList;
class TUniQuery;

// A SQL Server connection through ODBC (unixODBC with the FreeTDS driver). Server, port,
// database and login are properties; the provider's own options are name=value texts in
// SpecificOptions, of which the driver understands ApplicationName, WorkstationID, Language,
// Encrypt ("True"), ConnectionTimeout and CommandTimeout (seconds); others are kept and ignored.
//
// Connect may run on a worker thread; the caller must not use the connection elsewhere until it
// has returned.
class TUniConnection : public TComponent {
  ZT_CLASS(TUniConnection, TComponent)
 public:
  explicit TUniConnection(TComponent* AOwner = nullptr);
  ~TUniConnection() override;

  const QString& ProviderName() const { return FProviderName; }
  void SetProviderName(const QString& value) { FProviderName = value; }
  const QString& Server() const { return FServer; }
  void SetServer(const QString& value) { FServer = value; }
  int Port() const { return FPort; }
  void SetPort(int value) { FPort = value; }
  const QString& Database() const { return FDatabase; }
  void SetDatabase(const QString& value) { FDatabase = value; }
  const QString& Username() const { return FUsername; }
  void SetUsername(const QString& value) { FUsername = value; }
  const QString& Password() const { return FPassword; }
  void SetPassword(const QString& value) { FPassword = value; }
  bool LoginPrompt() const { return FLoginPrompt; }
  void SetLoginPrompt(bool value) { FLoginPrompt = value; }
  TStringList* SpecificOptions() const { return FSpecificOptions.get(); }
  // The ODBC driver name (as registered with the driver manager).
  const QString& OdbcDriver() const { return FOdbcDriver; }
  void SetOdbcDriver(const QString& value) { FOdbcDriver = value; }

  bool Connected() const { return FConnection != nullptr; }
  void SetConnected(bool value);
  // Raises EDatabaseError "Cannot connect to SQL Server 'X': <driver's reasons>" on failure.
  virtual void Connect() { SetConnected(true); }
  void Disconnect() { SetConnected(false); }

  // What the connection would log in with (the password included: never show or log it).
  TOdbcLogin Login() const;
  // The open ODBC connection handle; raises EDatabaseError when closed.
  void* Handle() const;
  int CommandTimeout() const;

  void AttachQuery(TUniQuery* query);
  void DetachQuery(TUniQuery* query);

 private:
  void OpenConnection();
  void CloseConnection();

  QString FProviderName;
  QString FServer;
  int FPort = 0;
  QString FDatabase;
  QString FUsername;
  QString FPassword;
  bool FLoginPrompt = true;
  QString FOdbcDriver = QStringLiteral("FreeTDS");
  std::unique_ptr<TStringList> FSpecificOptions;
  void* FEnvironment = nullptr;
  void* FConnection = nullptr;
  std::vector<TUniQuery*> FQueries;
};

}  // namespace zt
