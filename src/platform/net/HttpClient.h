#pragma once

#include "platform/net/HttpTypes.h"

#include <chrono>
#include <memory>

namespace zt {

// One HTTP client over libcurl, used by one thread at a time and reused across requests so that
// connections and TLS sessions are kept. Its rules hold for every request: TLS certificates and
// host names are verified, only http and https are spoken (also on redirects), compressed
// replies are accepted, and redirects are followed as the request's `Redirects` rule allows
// (headers that carry credentials never go to another origin than the one the request named).
class THttpClient {
 public:
  explicit THttpClient(THttpTimeouts timeouts = {});
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  const THttpTimeouts& Timeouts() const { return FTimeouts; }
  void SetTimeouts(THttpTimeouts timeouts) { FTimeouts = timeouts; }

  // Sends the request and returns the reply, whatever its status. Raises EHttpError when no reply
  // arrived: no connection, a time-out, a TLS failure, or `cancel` set while waiting.
  THttpResponse Execute(const THttpRequest& request, const THttpCancel* cancel = nullptr);

 private:
  // One exchange, with no redirect followed.
  THttpResponse ExecuteHop(const THttpRequest& request,
                           std::chrono::steady_clock::time_point deadline,
                           const THttpCancel* cancel);

  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  THttpTimeouts FTimeouts;
};

// libcurl's CURLOPT_SSLVERSION value for the request's TLS range.
long CurlSslVersion(const THttpRequest& request);

}  // namespace zt
