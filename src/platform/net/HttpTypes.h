#pragma once

#include "platform/rtl/Exception.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace zt {

using THttpHeaders = std::vector<std::pair<QString, QString>>;

// An HTTP proxy to send a request through; none when Host is empty.
struct THttpProxy {
  QString Host;
  int Port = 0;
  QString Username;
  QString Password;
};

// TLS protocol versions a request may negotiate. Default leaves the choice to the TLS library
// (TLS 1.2 and newer on this system).
enum class THttpTlsVersion { Default, Tls10, Tls11, Tls12, Tls13 };

struct THttpRequest {
  QString Method = QStringLiteral("GET");
  QString Url;
  THttpHeaders Headers;
  QByteArray Body;
  THttpProxy Proxy;
  // The range of TLS versions offered; Default at either end leaves that end open.
  THttpTlsVersion MinTls = THttpTlsVersion::Default;
  THttpTlsVersion MaxTls = THttpTlsVersion::Default;
};

struct THttpResponse {
  int Status = 0;
  // The reason phrase of the status line; empty when the server sent none (HTTP/2).
  QString StatusText;
  THttpHeaders Headers;
  QByteArray Body;
  // The address that finally answered (differs from the request's after redirects).
  QString EffectiveUrl;
};

// Both time-outs are always in force: the connect time-out bounds the connection set-up, the
// response time-out bounds every silence of the server once the request is under way.
struct THttpTimeouts {
  int ConnectMs = 10000;
  int ResponseMs = 60000;
};

enum class THttpFailure { Connect, Timeout, Cancelled, Tls, Protocol, Other };

// A transport failure: no HTTP status was received.
class EHttpError : public Exception {
  ZT_CLASS(EHttpError, Exception)
 public:
  explicit EHttpError(QString message = {}, THttpFailure kind = THttpFailure::Other)
      : Exception(std::move(message)), FKind(kind) {}
  THttpFailure Kind() const { return FKind; }
  std::unique_ptr<Exception> Clone() const override { return std::make_unique<EHttpError>(*this); }
  [[noreturn]] void Raise() const override { throw *this; }

 private:
  THttpFailure FKind;
};

// Shared flag through which whoever waits for a request tells the transfer to stop; the transfer
// checks it while it waits for the network, so an abandoned request frees its client quickly.
class THttpCancel {
 public:
  THttpCancel() : FFlag(std::make_shared<std::atomic<bool>>(false)) {}
  void Cancel() const { FFlag->store(true); }
  bool IsCancelled() const { return FFlag->load(); }

 private:
  std::shared_ptr<std::atomic<bool>> FFlag;
};

}  // namespace zt
