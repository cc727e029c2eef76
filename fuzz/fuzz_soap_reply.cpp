// Any reply of the e-trade service must give an answer or raise the program's own error. The
// bytes are read as a whole reply, and also put inside the envelopes the service answers with
// (a result, a fault), so that our own envelope reading (which element holds the answer, fault
// before status, the empty answer) is reached by every input, not only by the rare ones that
// happen to be well-formed SOAP; a result that is plain text must come back unchanged.
#include "platform/rtl/Exception.h"
#include "services/ETradeSoapClient.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>
#include <cstddef>
#include <cstdint>

namespace {

const QString kSoapNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// The service's reply envelope with `text` (escaped by the writer) in the element `inner` of
// `outer`; an empty `inner` leaves `outer` empty.
QByteArray Envelope(const QString& outer, const QString& inner, const QString& text) {
  QByteArray xml;
  QXmlStreamWriter writer(&xml);
  writer.writeStartDocument();
  writer.writeNamespace(kSoapNs, QStringLiteral("soap"));
  writer.writeStartElement(kSoapNs, QStringLiteral("Envelope"));
  writer.writeStartElement(kSoapNs, QStringLiteral("Body"));
  if (outer == QLatin1String("Fault"))
    writer.writeStartElement(kSoapNs, outer);
  else
    writer.writeStartElement(QStringLiteral("http://tempuri.org/"), outer);
  if (!inner.isEmpty()) {
    writer.writeStartElement(inner);
    writer.writeCharacters(text);
    writer.writeEndElement();
  }
  writer.writeEndDocument();
  return xml;
}

// Text that an XML reader gives back exactly as written: printable characters and line feeds.
bool SurvivesXml(const QString& text) {
  for (const QChar c : text)
    if ((c.unicode() < 0x20 && c != u'\n') || c.isSurrogate() || c.unicode() >= 0xFFFE)
      return false;
  return true;
}

void Read(int status, const QByteArray& body) {
  try {
    (void)zt::ReadDoOperationReply(status, body);
  } catch (const zt::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const int status : {200, 500}) Read(status, body);

  const QString text = QString::fromUtf8(body);
  Read(200, Envelope(QStringLiteral("Fault"), QStringLiteral("faultstring"), text));
  Read(500, Envelope(QStringLiteral("Fault"), QStringLiteral("faultcode"), text));
  Read(200, Envelope(QStringLiteral("DoOperationResponse"), QString(), text));
  const QByteArray reply =
      Envelope(QStringLiteral("DoOperationResponse"), QStringLiteral("DoOperationResult"), text);
  try {
    const QString answer = zt::ReadDoOperationReply(200, reply);
    if (SurvivesXml(text) && answer != text) __builtin_trap();
  } catch (const zt::Exception&) {
    if (SurvivesXml(text)) __builtin_trap();
  }
  return 0;
}
