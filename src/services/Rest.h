#pragma once

#include "platform/net/HttpTypes.h"
#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/TSet.h"
#include "services/RestParameters.h"

#include <QString>
#include <memory>

namespace zt {

class THttpClient;
class THttpClientPool;
class TJSONValue;
class TMemoryStream;
class TStream;
class TStringList;
class TStrings;

ZT_ENUM(THTTPSecureProtocol, SSL2, SSL3, TLS1, TLS11, TLS12, TLS13)
using THTTPSecureProtocols = TSet<THTTPSecureProtocol>;

// The REST client that scripts create to call web services: base URL, resource, method,
// headers, query parameters, URL segments and a body; synchronous or background execution; the
// reply as text, JSON and raw bytes, captured after every execution. Transport failures raise
// "Error executing request: " + the reason; HTTP error statuses are ordinary replies.
class TZTRest : public TComponent {
  ZT_CLASS(TZTRest, TComponent)
 public:
  // Takes no owner: the project session that registers it frees it.
  TZTRest();
  ~TZTRest() override;

  void AddHeader(const QString& AName, const QString& AValue);
  void RemoveHeader(const QString& AName);
  QString GetHeader(const QString& AName) const;
  TStrings* ListHeaders();
  void AddQuery(const QString& AName, const QString& AValue);
  void RemoveQuery(const QString& AName);
  QString GetQuery(const QString& AName) const;
  TStrings* ListQuery();
  void AddUrlSegment(const QString& AName, const QString& AValue);
  void RemoveUrlSegment(const QString& AName);
  QString GetUrlSegment(const QString& AName) const;
  TStrings* ListUrlSegment();
  void AddBody(const QString& ABody, const QString& AContentType);
  void AddStreamBody(TStream* AStream, const QString& AContentType);
  void ClearBody();
  void ClearParams();
  QString GetResource() const { return FResource; }
  TStrings* GetResponseHeaders() const;

  void Execute();
  void ExecuteAsync();
  void CompletedTrigger();

  const QString& BaseURL() const { return FBaseURL; }
  void SetBaseURL(const QString& Value) { FBaseURL = Value; }
  TRESTRequestMethod Method() const { return FMethod; }
  void SetMethod(TRESTRequestMethod Value) { FMethod = Value; }
  const QString& Accept() const { return FAccept; }
  void SetAccept(const QString& Value) { FAccept = Value; }
  const QString& Resource() const { return FResource; }
  void SetResource(const QString& Value) { FResource = Value; }
  const QString& ContentType() const { return FContentType; }
  void SetContentType(const QString& Value) { FContentType = Value; }
  int ConnectTimeout() const { return FTimeouts.ConnectMs; }
  // Bounds the connection set-up and every silence of the server alike.
  void SetConnectTimeout(int Value);
  THTTPSecureProtocols SecureProtocols() const { return FSecureProtocols; }
  void SetSecureProtocols(THTTPSecureProtocols Value) { FSecureProtocols = Value; }
  const QString& ProxyServer() const { return FProxy.Host; }
  void SetProxyServer(const QString& Value) { FProxy.Host = Value; }
  int ProxyPort() const { return FProxy.Port; }
  void SetProxyPort(int Value) { FProxy.Port = Value; }
  const QString& ProxyUsername() const { return FProxy.Username; }
  void SetProxyUsername(const QString& Value) { FProxy.Username = Value; }
  const QString& ProxyPassword() const { return FProxy.Password; }
  void SetProxyPassword(const QString& Value) { FProxy.Password = Value; }

  QString Body() const;
  void SetBody(const QString& Value);
  TStrings* FormDataBody();
  void SetFormDataBody(TStrings* Value);
  TStream* StreamBody() const;
  void SetStreamBody(TStream* Value);

  const QString& Response() const { return FResponse; }
  TJSONValue* JSONResponse() const { return FJSONResponse.get(); }
  TMemoryStream* StreamResponse() const { return FStreamResponse.get(); }
  int StatusCode() const { return FStatusCode; }
  const QString& StatusText() const { return FStatusText; }
  TStrings* ResponseHeaders() const;

  const TNotifyEvent& OnCompleted() const { return FOnCompleted; }
  void SetOnCompleted(TNotifyEvent Value) { FOnCompleted = std::move(Value); }

  // The HTTP request an execution would send now. Exposed so that tests can see it.
  THttpRequest BuildRequest() const;

 private:
  void ReplaceParam(const QString& name, const QString& value, TRESTRequestParameterKind kind);
  QString ParamValue(const QString& name, TRESTRequestParameterKind kind) const;
  TStrings* ListKind(TRESTRequestParameterKind kind);
  void CaptureResponse(const THttpResponse& reply);
  void CaptureFailure();

  TRESTRequestParameterList FParams;
  QString FBaseURL;
  TRESTRequestMethod FMethod = TRESTRequestMethod::rmGET;
  QString FAccept;
  QString FResource;
  QString FContentType;
  THttpTimeouts FTimeouts;
  THTTPSecureProtocols FSecureProtocols;
  THttpProxy FProxy;

  std::unique_ptr<THttpClient> FClient;
  std::shared_ptr<THttpClientPool> FBackgroundPool;
  THttpCancel FBackgroundCancel;
  // Background completions hold a weak reference to it, so that one arriving after the
  // component is gone finds it expired instead of touching freed memory.
  std::shared_ptr<TZTRest*> FSelfRef;

  std::unique_ptr<TStringList> FListResult;
  std::unique_ptr<TStringList> FFormDataList;
  std::unique_ptr<TStringList> FResponseHeaders;
  QString FResponse;
  std::unique_ptr<TJSONValue> FJSONResponse;
  std::unique_ptr<TMemoryStream> FStreamResponse;
  int FStatusCode = 0;
  QString FStatusText;
  TNotifyEvent FOnCompleted;
};

}  // namespace zt
