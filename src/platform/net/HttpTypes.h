#pragma once

#include "platform/rtl/Exception.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <atomic>
#include <functional>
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

// Replies are held in memory unless a sink takes them: a server must not be able to fill it.
inline constexpr qint64 kDefaultMaxReplyBytes = 64LL * 1024 * 1024;

// Takes the reply's body piece by piece instead of `THttpResponse::Body`; false stops the transfer
// (reported as an error).
using THttpBodySink = std::function<bool(const char* data, qsizetype size)>;

// Which redirects a request follows. Either way only http and https addresses are followed, at
// most ten in a row, and headers that carry credentials (Authorization, Cookie) never go to
// another origin than the one the request named.
enum class THttpRedirects {
  // Any http or https address, except from https to plain http while the request carries
  // credentials or would send its body again: that redirect is not followed.
  Follow,
  // Only addresses of the request's own origin (scheme, host and port) and never from https to
  // http; a redirect elsewhere is not followed.
  SameOrigin,
};

struct THttpRequest {
  QString Method = QStringLiteral("GET");
  QString Url;
  THttpHeaders Headers;
  QByteArray Body;
  THttpProxy Proxy;
  // The range of TLS versions offered; Default at either end leaves that end open.
  THttpTlsVersion MinTls = THttpTlsVersion::Default;
  THttpTlsVersion MaxTls = THttpTlsVersion::Default;
  // The most body bytes (after decompression) the reply may carry; a larger reply is an error.
  qint64 MaxReplyBytes = kDefaultMaxReplyBytes;
  THttpBodySink BodySink;
  // A redirect that is not followed is the reply: its status, headers and body.
  THttpRedirects Redirects = THttpRedirects::Follow;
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

// All three limits are always in force: the connect time-out bounds the connection set-up, the
// response time-out bounds every silence of the server once the request is under way, and the
// overall deadline bounds the whole exchange (redirects included), so that a server trickling
// bytes cannot hold a caller for ever. The deadline is never shorter than connect plus response
// time-out, unless the caller makes it firm: then it holds as given.
struct THttpTimeouts {
  int ConnectMs = 10000;
  int ResponseMs = 60000;
  int TotalMs = 120000;
  bool TotalIsFirm = false;

  int EffectiveTotalMs() const {
    return TotalIsFirm ? TotalMs : std::max(TotalMs, ConnectMs + ResponseMs);
  }
};

enum class THttpFailure { Connect, Timeout, Cancelled, Tls, Protocol, TooLarge, Refused, Other };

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
