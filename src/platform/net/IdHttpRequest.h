#pragma once

#include "platform/net/HttpTypes.h"
#include "platform/rtl/TPersistent.h"

#include <memory>

namespace zt {

class TStringList;

// The request side of an HTTP exchange as the HTTP client library's scripts know it: method,
// address, content description, accept lines, credentials and custom headers ("Name: Value" or
// "Name=Value" lines). ToHttpRequest turns it into the request our HTTP client sends.
class TIdHTTPRequest : public TPersistent {
  ZT_CLASS(TIdHTTPRequest, TPersistent)
 public:
  TIdHTTPRequest();
  ~TIdHTTPRequest() override;

  QString Method;
  QString URL;
  QString ContentType;
  QString CharSet;
  QString ContentEncoding;
  QString Accept = QStringLiteral("text/html, */*");
  QString AcceptCharSet;
  QString AcceptEncoding;
  QString AcceptLanguage;
  QString UserAgent = QStringLiteral("Mozilla/3.0 (compatible; Indy Library)");
  QString Referer;
  QString Username;
  QString Password;
  bool BasicAuthentication = false;
  TStringList* CustomHeaders() const { return FCustomHeaders.get(); }

  // Back to the defaults above, custom headers emptied.
  void Clear();
  // The headers sent: the set fields, the basic authorisation when asked for, then the custom
  // headers in their order. A header holding a line break raises EHttpError (Refused).
  THttpHeaders Headers() const;
  // The request with these headers and ABody; the method defaults to GET without a body and to
  // POST with one.
  THttpRequest ToHttpRequest(const QByteArray& ABody = {}) const;

 private:
  std::unique_ptr<TStringList> FCustomHeaders;
};

}  // namespace zt
