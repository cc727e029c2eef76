#pragma once

#include "platform/net/HttpTypes.h"
#include "platform/rtl/Exception.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace zt {

class TJSONValue;
class TJSONObject;

// The parsed reply (nullptr for an empty or non-JSON body); it is freed when the callback returns.
using TApiSuccess = std::function<void(TJSONValue* reply)>;
// The error text and the HTTP status (0 = no connection or other transport failure).
using TApiError = std::function<void(const QString& text, int status)>;
using TApiBusyHook = std::function<void(bool busy)>;

ZT_EXCEPTION(ESessionValidation, Exception)

// Handle of a request in flight. A caller that stops waiting cancels it, so that the request
// gives its pooled client back at once instead of holding it until its time-out; the error
// callback then runs with status 0.
using TApiRequest = THttpCancel;

// The one client of the platform web API: JSON over HTTPS relative to ApiBaseUrl. Requests run
// on short-lived workers with a client borrowed from a pool of four; exactly one callback runs,
// later, on the main thread. Requests that carry the user's token first make sure the token is
// still valid (at most once every 30 seconds per token) and take over a refreshed token.
class TApiClient {
 public:
  TApiClient() = delete;

  // Serialises the body (consumed also when the request fails), then as PostJsonText.
  static TApiRequest PostJson(const QString& endpoint, std::unique_ptr<TJSONObject> body,
                              TApiSuccess onSuccess, TApiError onError);
  static TApiRequest PostJsonText(const QString& endpoint, const QString& body,
                                  TApiSuccess onSuccess, TApiError onError);
  // Bearer token whenever one is held; no session check, no busy signal, no expiry signal.
  static TApiRequest PostJsonQuiet(const QString& endpoint, const QString& body,
                                   TApiSuccess onSuccess, TApiError onError);
  static TApiRequest GetJson(const QString& endpoint, TApiSuccess onSuccess, TApiError onError);
  static TApiRequest DeleteJson(const QString& endpoint, TApiSuccess onSuccess, TApiError onError);
  // Marks the stored token as validated now (the shell calls it right after a sign-in).
  static void TrustCurrentToken();
};

QString BuildApiUrl(const QString& endpoint);
bool IsPublicEndpoint(const QString& endpoint);
QString ExtractNewJwtToken(const TJSONValue* object);
void ResetSessionValidation();

void SetApiBusyHook(TApiBusyHook hook);
TApiBusyHook ApiBusyHook();

// The text every transport failure reaches the caller with.
QString ApiNoConnectionText();

// Tests: short time-outs, a bounded wait for a pooled client, and a clock for the 30-second rule
// (milliseconds since the epoch; an empty function restores the system clock).
void SetApiTimeoutsForTesting(THttpTimeouts timeouts, std::chrono::milliseconds poolWait);
void SetApiClockForTesting(std::function<std::int64_t()> clock);

}  // namespace zt
