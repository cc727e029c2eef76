#pragma once

#include "platform/net/HttpTypes.h"

#include <QString>

namespace zt {

// Whether a header name or value holds a carriage return or line feed, which would end the header
// early and let the rest of the text be read as further headers or as a body.
bool HasLineBreak(const QString& text);
// Raises EHttpError (kind Refused) when the header's name or value holds a line break. The
// message names the header but never shows its value, which may be a credential.
void CheckHeaderText(const QString& name, const QString& value);
void CheckHeaders(const THttpHeaders& headers);

// "localhost", "::1" or an address of 127.0.0.0/8: traffic that never leaves the machine.
bool IsLoopbackHost(const QString& host);
// Whether the address is plain http to a host other than this machine, where anything sent
// (a token, a secret) can be read on the way.
bool IsPlainHttpToRemoteHost(const QString& url);

}  // namespace zt
