#pragma once

#include "platform/rtl/TObject.h"

#include <QString>
#include <memory>

namespace zt {

class THttpClient;

// The client of a customer's remote data service: a small REST server beside the customer's
// database that runs queries and procedures for scripts (paths under "api/remote/v2/"). It
// signs in with the service's secret, keeps the bearer token it receives, refreshes the session
// and retries once after a 401. Calls block; failures come back as texts, never as exceptions.
class TztRemoteRestService : public TObject {
  ZT_CLASS(TztRemoteRestService, TObject)
 public:
  TztRemoteRestService();
  ~TztRemoteRestService() override;

  bool Connect();
  bool RefreshSession();
  QString Query(const QString& ASql);
  QString ExecProc(const QString& AName, const QString& AData);
  // The raw reply text.
  QString Health();

  const QString& BaseUrl() const { return FBaseUrl; }
  void SetBaseUrl(const QString& Value) { FBaseUrl = Value; }
  const QString& ServiceName() const { return FServiceName; }
  void SetServiceName(const QString& Value) { FServiceName = Value; }
  const QString& ClientSecret() const { return FClientSecret; }
  void SetClientSecret(const QString& Value) { FClientSecret = Value; }
  const QString& AccessToken() const { return FAccessToken; }
  void SetAccessToken(const QString& Value) { FAccessToken = Value; }
  bool Connected() const { return FConnected; }
  const QString& LastResult() const { return FLastResult; }

  static QString NormalizeBaseUrl(const QString& AUrl);

 private:
  struct TReply {
    QString Text;
    int Status = 0;
  };
  TReply SendRemoteRequest(const QString& AMethod, const QString& APath, const QString& ABody,
                           bool AWithBearer);
  QString RemotePost(const QString& APath, const QString& ABody, int& AStatus);
  QString AuthorizedRemoteCall(const QString& APath, const QString& ABody);

  std::unique_ptr<THttpClient> FClient;
  QString FBaseUrl;
  QString FServiceName;
  QString FClientSecret;
  QString FAccessToken;
  bool FConnected = false;
  QString FLastResult;
};

}  // namespace zt
