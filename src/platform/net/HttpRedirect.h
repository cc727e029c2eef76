#pragma once

#include "platform/net/HttpTypes.h"

#include <QString>
#include <optional>

namespace zt {

// The most redirects one request follows in a row.
inline constexpr int kMaxHttpRedirects = 10;

// Whether the status asks the client to go elsewhere (301, 302, 303, 307, 308).
bool IsRedirectStatus(int status);

// "scheme://host:port" of an address, lower-cased, with the scheme's default port filled in.
QString HttpOrigin(const QString& url);

// The request that follows a redirect answered with `status` towards `location` (absolute), or
// none when the request's redirect rule does not let it go there. `original` is the request as
// the caller made it; `hop` the one that got this redirect. Raises EHttpError (kind Protocol)
// for an address that is neither http nor https.
std::optional<THttpRequest> FollowRedirect(const THttpRequest& original, const THttpRequest& hop,
                                           int status, const QString& location);

}  // namespace zt
