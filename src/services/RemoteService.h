#pragma once

#include "platform/rtl/TComponent.h"

#include <QString>
#include <memory>

namespace zt {

class TztRemoteRestService;

// The remote data service as scripts use it: looks the service's registration up among the
// project's parameters (module "PROJECT.DATA.REMOTESERVICE", one parameter per service name),
// reads address and secret from it, and drives the service's REST client. Every call blocks and
// answers with a text or a flag; the last outcome stays in RemoteResult.
class TztRemoteService : public TComponent {
  ZT_CLASS(TztRemoteService, TComponent)
 public:
  explicit TztRemoteService(TComponent* AOwner);
  ~TztRemoteService() override;

  bool Connect();
  bool RefreshSession();
  QString Query(const QString& ASql);
  QString ExecProc(const QString& AName, const QString& AData);
  QString Health();
  // A JSON command {"commandtype": "PROC"|"GET"|..., "command": ...}, or SQL text.
  QString RemoteExec(const QString& ACommand, const QString& AData);

  // Older service generations were registered with the address of a SOAP endpoint or a server
  // module; all of them reduce to the service's root.
  static QString NormalizeServiceAddress(const QString& AAddress);

  QString RemoteServiceName;
  QString RemoteServiceAddr;
  bool RemoteConnected = false;
  QString RemoteResult;
  QString RemoteServiceParams;
  bool RemoteServiceIsRegistered = false;
  QString RemoteServiceRegisterDate;
  QString RemoteServiceSingleToken;
  QString RemoteServiceActiveToken;
  bool RemoteServiceUseCryption = false;
  bool RemoteServiceUseZipCompress = false;
  QString ClientSecret;

  TztRemoteRestService* Rest() const { return FRest.get(); }

 private:
  bool ReadRegistration(const QString& AName);
  void SyncFromRest();

  std::unique_ptr<TztRemoteRestService> FRest;
};

}  // namespace zt
