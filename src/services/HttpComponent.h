#pragma once

#include "platform/rtl/TComponent.h"

#include <QString>

namespace zt {

class TStrings;

// A plain HTTP client for scripts. Its two requests never raise: a failure (no connection, an
// HTTP error status, a TLS failure) comes back as "Error: " followed by the failure's text.
class TZtHttp : public TComponent {
  ZT_CLASS(TZtHttp, TComponent)
 public:
  explicit TZtHttp(TComponent* AOwner = nullptr);

  QString GetRequest(const QString& AURL);
  // Posts the list's name=value lines as form fields.
  QString PostRequest(const QString& AURL, TStrings* AParams);

  int ZtTagInt = 0;
  QString ZtTagStr;
};

}  // namespace zt
