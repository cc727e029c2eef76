/*
 * Lets scripts drive a TMqttClient connection through properties, methods and events. Property
 * values wait in plain fields until Connect, where BrokerSettings gathers them into one options
 * object, so a changed broker, credential or will setting is handed over only by the next Connect.
 * Send and SendStream both end in Publish, which trims the topic and encodes the text as UTF-8. In
 * the other direction, callbacks set in the constructor lead to ConnectionUp, ConnectionDown and
 * MessageArrived, which raise the script events. The RTTI block at the end gives scripts the names
 * they use.
 */
#include "services/MQTTClient.h"

#include "platform/net/MqttClient.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStream.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TztMQTTClient, TComponent)

namespace {

constexpr int kBase64LineLength = 76;

[[noreturn]] void ThrowNotConnected(const char* operation) {
  throw EMqttError(QStringLiteral("MQTT bağlı değil (%1).").arg(QLatin1String(operation)));
}

// Base64 in the form of MIME bodies: "=" fill at the end, CR LF after every 76 characters.
QString Base64Lines(const QByteArray& bytes) {
  const QByteArray encoded = bytes.toBase64();
  QByteArray lines;
  // 100 bytes encode to 136 characters, which become a line of 76, one CR LF and a line of 60. The
  // break goes in front of each line but the first, so the text never ends with one, and empty
  // input gives empty text.
  for (qsizetype at = 0; at < encoded.size(); at += kBase64LineLength) {
    if (at > 0) lines += "\r\n";
    lines += encoded.mid(at, kBase64LineLength);
  }
  return QString::fromLatin1(lines);
}

QByteArray ReadWholeStream(TStream& stream) {
  // Rewinds first, so the whole content is sent wherever the caller left the position. The old
  // position is not restored.
  stream.SetPosition(0);
  QByteArray bytes(static_cast<qsizetype>(std::max<std::int64_t>(stream.Size(), 0)), '\0');
  const std::int64_t read = stream.Read(bytes.data(), bytes.size());
  // A read may deliver less than Size announced; cutting the buffer keeps the zero fill out of the
  // message. A negative count gives an empty result.
  bytes.truncate(static_cast<qsizetype>(std::max<std::int64_t>(read, 0)));
  return bytes;
}

}  // namespace

TztMQTTClient::TztMQTTClient(TComponent* AOwner)
    : TComponent(AOwner), FClient(std::make_unique<TMqttClient>()) {
  // The callbacks hold a bare this, which fits because the connection that stores them is owned by
  // this object.
  FClient->OnConnected = [this] { ConnectionUp(); };
  // The text that comes with a disconnect is dropped, since OnDisconnected carries only the
  // sender.
  FClient->OnDisconnected = [this](const QString&) { ConnectionDown(); };
  FClient->OnMessage = [this](const QString& topic, const QByteArray& payload) {
    MessageArrived(topic, payload);
  };
}

TztMQTTClient::~TztMQTTClient() {
  // Destructors are noexcept by default, so an exception leaving Disconnect here would end the
  // program.
  try {
    if (FClient->Connected()) FClient->Disconnect();
  } catch (...) {
  }
}

bool TztMQTTClient::Connected() const {
  return FClient->Connected();
}

TMqttConnectOptions TztMQTTClient::BrokerSettings() const {
  TMqttConnectOptions options;
  options.Host = FBrokerHost;
  options.Port = FPort;
  // A blank identifier gets a new "zt-" name on each call and is not stored in FClientGUID.
  // Brokers drop an existing connection when another one arrives with the same identifier, so
  // clients must not share a fixed one.
  options.ClientId = FClientGUID.trimmed().isEmpty()
                         ? QStringLiteral("zt-") + GUIDToString(CreateGUID())
                         : FClientGUID;
  options.Username = FUsername;
  options.Password = FPassword;
  // In MQTT a keep-alive of 0 switches the mechanism off, so no separate flag has to be passed on.
  options.KeepAliveSeconds = FKeepAliveEnabled ? FKeepAliveInterval : 0;
  options.PingTimeoutMs = FPingTimeout;
  options.AutoReconnect = FAutoReconnect;
  options.ReconnectDelaySeconds = FAutoReconnectInterval;
  // A will needs both the switch and a topic that isn't blank; otherwise options.Will stays unset
  // and the other will properties have no effect.
  if (FWillEnabled && !FWillTopic.trimmed().isEmpty()) {
    TMqttWill will;
    will.Topic = FWillTopic.trimmed();
    will.Payload = FWillMessage.toUtf8();
    // MQTT knows QoS 0 to 2 only: a script's 7 becomes 2 and -1 becomes 0.
    will.QoS = std::clamp(FWillQoS, 0, 2);
    will.Retain = FWillRetain;
    will.DelayInterval = FWillDelayInterval;
    will.MessageExpiryInterval = FWillMessageExpiryInterval;
    will.ContentType = FWillContentType;
    will.ResponseTopic = FWillResponseTopic;
    will.CorrelationData = FWillCorrelationData.toUtf8();
    // Any value but 1 counts as 0, the unspecified format.
    will.PayloadFormat = FWillPayloadFormat == 1 ? 1 : 0;
    options.Will = will;
  }
  options.UseTls = FUseSSL;
  return options;
}

void TztMQTTClient::Connect() {
  FClient->Connect(BrokerSettings());
}

void TztMQTTClient::Disconnect() {
  FClient->Disconnect();
}

void TztMQTTClient::Subscribe(const QString& ATopic, int AQoS) {
  if (!Connected()) ThrowNotConnected("Subscribe");
  FClient->Subscribe(ATopic.trimmed(), AQoS);
}

void TztMQTTClient::Unsubscribe(const QString& ATopic) {
  if (!Connected()) return;
  FClient->Unsubscribe(ATopic.trimmed());
}

void TztMQTTClient::Publish(const QString& ATopic, const QString& APayload, int AQoS,
                            bool ARetain) {
  if (!Connected()) ThrowNotConnected("Publish");
  FClient->Publish(ATopic.trimmed(), APayload.toUtf8(), AQoS, ARetain);
}

void TztMQTTClient::Send(const QString& APayload, int AQoS, bool ARetain) {
  Publish(FChannel, APayload, AQoS, ARetain);
}

void TztMQTTClient::SendStream(TStream* AStream, bool ABase64, int AQoS, bool ARetain) {
  // Publish checks again, but testing here makes the error name SendStream and leaves the stream
  // unread.
  if (!Connected()) ThrowNotConnected("SendStream");
  // Scripts may pass nil; an empty message is not what they meant to send.
  if (!AStream) throw EArgumentException(QStringLiteral("SendStream: no stream given."));
  const QByteArray bytes = ReadWholeStream(*AStream);
  // fromUtf8 replaces byte sequences that aren't valid UTF-8, so binary content comes through
  // unchanged only as Base64.
  const QString text = ABase64 ? Base64Lines(bytes) : QString::fromUtf8(bytes);
  // MessageArrived recognises streams by this suffix, so both must change together. Channel
  // "general" publishes to "general/stream".
  Publish(FChannel + QStringLiteral("/stream"), text, AQoS, ARetain);
}

// The handlers are copied before the call: a script's handler may free this component.
void TztMQTTClient::ConnectionUp() {
  const TNotifyEvent handler = FOnConnected;
  handler(this);
}

void TztMQTTClient::ConnectionDown() {
  const TNotifyEvent handler = FOnDisconnected;
  handler(this);
}

// Stream payloads are only announced: their bytes are not handed to scripts.
void TztMQTTClient::MessageArrived(const QString& ATopic, const QByteArray& APayload) {
  // Only the topic decides: "general/Stream" counts as a stream, "general/streams" doesn't, and a
  // plain text published to a "/stream" topic is announced as "[stream]" too.
  const bool isStream = ATopic.endsWith(QStringLiteral("/stream"), Qt::CaseInsensitive);
  const QString payload = isStream ? QStringLiteral("[stream]") : QString::fromUtf8(APayload);
  const TZTOnMessage handler = FOnMessage;
  handler(this, ATopic, payload, QString());
}

ZT_RTTI_EVENT_TYPE(TZTOnMessage, "ASender", "ATopic", "APayload", "ASenderClientID")

ZT_RTTI_CLASS(TztMQTTClient) {
  using C = TztMQTTClient;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("Connect", &C::Connect);
  b.Method("Disconnect", &C::Disconnect);
  b.Method("Subscribe", &C::Subscribe, {"ATopic", "AQoS"});
  b.Method("Unsubscribe", &C::Unsubscribe, {"ATopic"});
  b.Method("Publish", &C::Publish, {"ATopic", "APayload", "AQoS", "ARetain"});
  b.Method("Send", &C::Send, {"APayload", "AQoS", "ARetain"});
  b.Method("SendStream", &C::SendStream, {"AStream", "ABase64", "AQoS", "ARetain"});
  // No setter is given, so scripts can only read the state.
  b.Property("Connected", &C::Connected);
  b.Property("ztTagInt", &C::FZtTagInt);
  b.Property("ztTagStr", &C::FZtTagStr);
  b.Published();
  b.Property("BrokerHost", &C::BrokerHost, &C::SetBrokerHost);
  // The defaults from here on repeat the initial values of the fields in the header; keep the two
  // in step. Text properties declare none, even where the field starts filled, as BrokerHost does
  // with "localhost".
  b.Property("Port", &C::Port, &C::SetPort).Default(1883);
  b.Property("Username", &C::Username, &C::SetUsername);
  b.Property("Password", &C::Password, &C::SetPassword);
  b.Property("UseSSL", &C::UseSSL, &C::SetUseSSL).Default(false);
  b.Property("ClientGUID", &C::ClientGUID, &C::SetClientGUID);
  b.Property("Channel", &C::Channel, &C::SetChannel);
  b.Property("KeepAliveEnabled", &C::KeepAliveEnabled, &C::SetKeepAliveEnabled).Default(true);
  b.Property("KeepAliveInterval", &C::KeepAliveInterval, &C::SetKeepAliveInterval).Default(60);
  b.Property("AutoReconnect", &C::AutoReconnect, &C::SetAutoReconnect).Default(true);
  b.Property("AutoReconnectInterval", &C::AutoReconnectInterval, &C::SetAutoReconnectInterval)
      .Default(5);
  b.Property("PingTimeout", &C::PingTimeout, &C::SetPingTimeout).Default(5000);
  b.Property("WillEnabled", &C::WillEnabled, &C::SetWillEnabled).Default(false);
  b.Property("WillTopic", &C::WillTopic, &C::SetWillTopic);
  b.Property("WillMessage", &C::WillMessage, &C::SetWillMessage);
  b.Property("WillQoS", &C::WillQoS, &C::SetWillQoS).Default(1);
  b.Property("WillRetain", &C::WillRetain, &C::SetWillRetain).Default(true);
  b.Property("WillDelayInterval", &C::WillDelayInterval, &C::SetWillDelayInterval).Default(0);
  b.Property("WillMessageExpiryInterval", &C::WillMessageExpiryInterval,
             &C::SetWillMessageExpiryInterval)
      .Default(0);
  b.Property("WillContentType", &C::WillContentType, &C::SetWillContentType);
  b.Property("WillResponseTopic", &C::WillResponseTopic, &C::SetWillResponseTopic);
  b.Property("WillCorrelationData", &C::WillCorrelationData, &C::SetWillCorrelationData);
  b.Property("WillPayloadFormat", &C::WillPayloadFormat, &C::SetWillPayloadFormat).Default(0);
  b.Event("OnConnected", &C::OnConnected, &C::SetOnConnected);
  b.Event("OnDisconnected", &C::OnDisconnected, &C::SetOnDisconnected);
  b.Event("OnMessage", &C::OnMessage, &C::SetOnMessage);
}

}  // namespace zt
