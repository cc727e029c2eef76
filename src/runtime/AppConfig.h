#pragma once

#include <QString>

namespace zt {

// The address of the platform web API when nothing overrides it.
inline constexpr const char* kDefaultApiBaseUrl = "https://api.zentavo.com/services";
inline constexpr const char* kApiBaseUrlVariable = "ZENTAVO_API_BASE_URL";

// The base address of the platform web API: the compiled-in address, or the one in
// ZENTAVO_API_BASE_URL (tests and the local demo) when that one is acceptable. Decided on first
// use and fixed afterwards.
QString ApiBaseUrl();
// https anywhere; plain http only to a loopback address, so that a stray setting cannot send
// passwords and tokens over the network in the clear.
bool IsAcceptableApiBaseUrl(const QString& url);

// The program's version text, set once by the start-up code.
QString AppVersion();
void SetAppVersion(const QString& version);

// Tests point the client at a stand-in started on a free port.
void SetApiBaseUrlForTesting(const QString& url);

}  // namespace zt
