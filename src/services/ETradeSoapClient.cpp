/*
 * Speaks SOAP over HTTP for a single operation. A proxy from VivandaServiceProxy wraps the
 * parameter in an envelope, posts it and hands status and body to ReadDoOperationReply, which
 * returns the result text or throws. The address comes from the caller or is built on the host of
 * the API base, which a mutex-guarded override can replace.
 */
#include "services/ETradeSoapClient.h"

#include "platform/net/HttpClient.h"
#include "runtime/AppConfig.h"

#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <mutex>

namespace zt {

ZT_DEFINE_CLASS(ERemotableException, Exception)
ZT_DEFINE_CLASS(ESOAPHTTPException, Exception)

namespace {

const QString kServicePath = QStringLiteral("/ETrades/Mensalo/MensaloTR.asmx");
const QString kSoapEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kOperation = QStringLiteral("DoOperation");

std::mutex gHostLock;
QString gHostOverride;

class TVivandaSoapProxy final : public VivandaWebServiceSoap {
 public:
  explicit TVivandaSoapProxy(QString address) : FAddress(std::move(address)) {}

  QString DoOperation(const QString& Param) override {
    THttpRequest request;
    request.Method = QStringLiteral("POST");
    request.Url = FAddress;
    // SOAP 1.1 expects the action in double quotes. It is the namespace joined directly to the
    // operation name, which relies on the namespace ending in a slash.
    request.Headers = {{QStringLiteral("Content-Type"), QStringLiteral("text/xml; charset=utf-8")},
                       {QStringLiteral("SOAPAction"), QLatin1Char('"') + ETradeServiceNamespace() +
                                                          kOperation + QLatin1Char('"')}};
    request.Body = DoOperationEnvelope(Param);
    const THttpResponse response = FClient.Execute(request);
    return ReadDoOperationReply(response.Status, response.Body);
  }

 private:
  QString FAddress;
  THttpClient FClient;
};

// The text of the first element with this local name, whatever its namespace prefix.
bool FindElementText(const QByteArray& body, const QString& name, QString& text) {
  QXmlStreamReader reader(body);
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.name() == name) {
      // Text of nested elements is joined in. A body that breaks off inside the element sets the
      // reader's error, so a partial text is not reported as found.
      text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
      return !reader.hasError();
    }
  }
  return false;
}

}  // namespace

QString ETradeServiceHost() {
  {
    // The lock covers just the override and is released before the configuration is read.
    std::lock_guard lock(gHostLock);
    if (!gHostOverride.isEmpty()) return gHostOverride;
  }
  const QUrl api(ApiBaseUrl());
  return api.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                      QUrl::StripTrailingSlash);
}

QString ETradeDefaultEndpoint(bool UseWSDL) {
  return ETradeServiceHost() + kServicePath + (UseWSDL ? QStringLiteral("?WSDL") : QString());
}

QString ETradeServiceNamespace() {
  return QStringLiteral("http://tempuri.org/");
}

void SetETradeServiceHostForTesting(const QString& host) {
  std::lock_guard lock(gHostLock);
  gHostOverride = host;
}

std::unique_ptr<VivandaWebServiceSoap> VivandaServiceProxy(bool UseWSDL, const QString& Addr) {
  QString address = Addr.isEmpty() ? ETradeDefaultEndpoint(UseWSDL) : Addr;
  // The description lives at the endpoint plus "?WSDL" and names the endpoint itself.
  if (address.endsWith(QStringLiteral("?WSDL"), Qt::CaseInsensitive)) address.chop(5);
  return std::make_unique<TVivandaSoapProxy>(address);
}

QByteArray DoOperationEnvelope(const QString& Param) {
  QByteArray xml;
  QXmlStreamWriter writer(&xml);
  writer.writeStartDocument();
  writer.writeNamespace(kSoapEnvelopeNs, QStringLiteral("soap"));
  writer.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Envelope"));
  writer.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Body"));
  // Declared before the operation element starts, so DoOperation and Param are written without a
  // prefix while Envelope and Body carry "soap".
  writer.writeDefaultNamespace(ETradeServiceNamespace());
  writer.writeStartElement(ETradeServiceNamespace(), kOperation);
  // The writer escapes the text, so characters such as < and & in Param do not break the XML.
  writer.writeTextElement(ETradeServiceNamespace(), QStringLiteral("Param"), Param);
  writer.writeEndElement();
  writer.writeEndElement();
  writer.writeEndElement();
  writer.writeEndDocument();
  return xml;
}

QString ReadDoOperationReply(int status, const QByteArray& body) {
  QString text;
  // Faults are looked for before the status because SOAP 1.1 sends them with HTTP 500. A 500 with
  // a faultstring raises ERemotableException with that text; a 500 without a fault raises "HTTP
  // 500".
  if (FindElementText(body, QStringLiteral("Fault"), text)) {
    QString fault;
    // Without a readable faultstring, the joined text of the whole Fault element becomes the
    // message.
    throw ERemotableException(
        FindElementText(body, QStringLiteral("faultstring"), fault) ? fault : text.trimmed());
  }
  if (status < 200 || status > 299) throw ESOAPHTTPException(QStringLiteral("HTTP %1").arg(status));
  if (!FindElementText(body, QStringLiteral("DoOperationResult"), text)) {
    // An empty answer comes as an empty response element without a result element.
    if (FindElementText(body, QStringLiteral("DoOperationResponse"), text)) return {};
    throw ESOAPHTTPException(QStringLiteral("Invalid SOAP reply"));
  }
  return text;
}

}  // namespace zt
