#pragma once

#include "platform/rtl/Exception.h"

#include <QString>
#include <memory>

namespace zt {

// A SOAP fault the service answered with; the message is the fault's text.
ZT_EXCEPTION(ERemotableException, Exception)
// The service answered with an HTTP error and no fault.
ZT_EXCEPTION(ESOAPHTTPException, Exception)

// The platform's e-trade web service: one document-style operation that takes a text of
// parameters and returns a text.
class VivandaWebServiceSoap {
 public:
  virtual ~VivandaWebServiceSoap() = default;
  // Raises the service's fault or the transport's failure.
  virtual QString DoOperation(const QString& Param) = 0;
};

// Where the service lives: the platform's service host (scheme, host and port of the web API
// address) and the service's fixed path.
QString ETradeServiceHost();
QString ETradeDefaultEndpoint(bool UseWSDL);
QString ETradeServiceNamespace();
// Tests point the service at a stand-in; an empty text restores the platform's host.
void SetETradeServiceHostForTesting(const QString& host);

// The proxy of the service at Addr (the default endpoint when empty). The service description
// names the same endpoint the proxy posts to, so the proxy goes there directly either way.
std::unique_ptr<VivandaWebServiceSoap> VivandaServiceProxy(bool UseWSDL = false,
                                                           const QString& Addr = {});

// The SOAP envelope of one DoOperation call, and the answer read from a reply; open for tests.
QByteArray DoOperationEnvelope(const QString& Param);
QString ReadDoOperationReply(int status, const QByteArray& body);

}  // namespace zt
