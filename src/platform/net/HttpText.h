#pragma once

#include "platform/net/HttpTypes.h"

#include <QString>

namespace zt {

// The value of the first header of that name (names compare without regard to case), or empty.
QString HttpHeaderValue(const THttpHeaders& headers, const QString& name);
// The reply's body as text in the character set its content type names; UTF-8 when it names
// none or one the decoder does not know.
QString DecodeResponseText(const THttpResponse& response);

}  // namespace zt
