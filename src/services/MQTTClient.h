#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiEvent.h"
#include "platform/rtl/TComponent.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <utility>

namespace zt {

class TMqttClient;
struct TMqttConnectOptions;
class TStream;

// A message as scripts receive it. The general client always passes an empty ASenderClientID.
using TZTOnMessage = TEvent<void(TObject* ASender, const QString& ATopic, const QString& APayload,
                                 const QString& ASenderClientID)>;

// The general MQTT client of scripts: broker, credentials, keep-alive and last-will settings,
// connect, subscribe, publish texts and streams, and messages through OnMessage. Its events come
// on the main thread (the MQTT connection hands them over) and are relayed as they come.
class TztMQTTClient : public TComponent {
  ZT_CLASS(TztMQTTClient, TComponent)
 public:
  explicit TztMQTTClient(TComponent* AOwner);
  ~TztMQTTClient() override;

  void Connect();
  void Disconnect();
  // Subscribe, Publish and SendStream raise "MQTT bağlı değil (...)." without a connection;
  // Unsubscribe then does nothing.
  void Subscribe(const QString& ATopic, int AQoS);
  void Unsubscribe(const QString& ATopic);
  void Publish(const QString& ATopic, const QString& APayload, int AQoS, bool ARetain);
  // Publishes to Channel.
  void Send(const QString& APayload, int AQoS, bool ARetain);
  // Publishes the whole stream to Channel + "/stream": as Base64 text (lines of 76 characters
  // broken with CR LF) or as the bytes read as UTF-8.
  void SendStream(TStream* AStream, bool ABase64, int AQoS, bool ARetain);

  // The last connection state the connection reported.
  bool Connected() const;

  const QString& BrokerHost() const { return FBrokerHost; }
  void SetBrokerHost(const QString& Value) { FBrokerHost = Value; }
  std::uint16_t Port() const { return FPort; }
  void SetPort(std::uint16_t Value) { FPort = Value; }
  const QString& Username() const { return FUsername; }
  void SetUsername(const QString& Value) { FUsername = Value; }
  const QString& Password() const { return FPassword; }
  void SetPassword(const QString& Value) { FPassword = Value; }
  bool UseSSL() const { return FUseSSL; }
  void SetUseSSL(bool Value) { FUseSSL = Value; }
  const QString& ClientGUID() const { return FClientGUID; }
  void SetClientGUID(const QString& Value) { FClientGUID = Value; }
  const QString& Channel() const { return FChannel; }
  void SetChannel(const QString& Value) { FChannel = Value; }
  bool KeepAliveEnabled() const { return FKeepAliveEnabled; }
  void SetKeepAliveEnabled(bool Value) { FKeepAliveEnabled = Value; }
  std::uint16_t KeepAliveInterval() const { return FKeepAliveInterval; }
  void SetKeepAliveInterval(std::uint16_t Value) { FKeepAliveInterval = Value; }
  bool AutoReconnect() const { return FAutoReconnect; }
  void SetAutoReconnect(bool Value) { FAutoReconnect = Value; }
  std::uint16_t AutoReconnectInterval() const { return FAutoReconnectInterval; }
  void SetAutoReconnectInterval(std::uint16_t Value) { FAutoReconnectInterval = Value; }
  std::uint16_t PingTimeout() const { return FPingTimeout; }
  void SetPingTimeout(std::uint16_t Value) { FPingTimeout = Value; }

  bool WillEnabled() const { return FWillEnabled; }
  void SetWillEnabled(bool Value) { FWillEnabled = Value; }
  const QString& WillTopic() const { return FWillTopic; }
  void SetWillTopic(const QString& Value) { FWillTopic = Value; }
  const QString& WillMessage() const { return FWillMessage; }
  void SetWillMessage(const QString& Value) { FWillMessage = Value; }
  int WillQoS() const { return FWillQoS; }
  void SetWillQoS(int Value) { FWillQoS = Value; }
  bool WillRetain() const { return FWillRetain; }
  void SetWillRetain(bool Value) { FWillRetain = Value; }
  std::uint32_t WillDelayInterval() const { return FWillDelayInterval; }
  void SetWillDelayInterval(std::uint32_t Value) { FWillDelayInterval = Value; }
  std::uint32_t WillMessageExpiryInterval() const { return FWillMessageExpiryInterval; }
  void SetWillMessageExpiryInterval(std::uint32_t Value) { FWillMessageExpiryInterval = Value; }
  const QString& WillContentType() const { return FWillContentType; }
  void SetWillContentType(const QString& Value) { FWillContentType = Value; }
  const QString& WillResponseTopic() const { return FWillResponseTopic; }
  void SetWillResponseTopic(const QString& Value) { FWillResponseTopic = Value; }
  const QString& WillCorrelationData() const { return FWillCorrelationData; }
  void SetWillCorrelationData(const QString& Value) { FWillCorrelationData = Value; }
  int WillPayloadFormat() const { return FWillPayloadFormat; }
  void SetWillPayloadFormat(int Value) { FWillPayloadFormat = Value; }

  const TNotifyEvent& OnConnected() const { return FOnConnected; }
  void SetOnConnected(TNotifyEvent Value) { FOnConnected = std::move(Value); }
  const TNotifyEvent& OnDisconnected() const { return FOnDisconnected; }
  void SetOnDisconnected(TNotifyEvent Value) { FOnDisconnected = std::move(Value); }
  const TZTOnMessage& OnMessage() const { return FOnMessage; }
  void SetOnMessage(TZTOnMessage Value) { FOnMessage = std::move(Value); }

  // What Connect hands to the connection: the properties, with the client identifier made and
  // the will checked as ApplyBrokerSettings does. Exposed so that tests can see it.
  TMqttConnectOptions BrokerSettings() const;

 private:
  void ConnectionUp();
  void ConnectionDown();
  void MessageArrived(const QString& ATopic, const QByteArray& APayload);

  std::unique_ptr<TMqttClient> FClient;
  QString FBrokerHost = QStringLiteral("localhost");
  std::uint16_t FPort = 1883;
  QString FUsername;
  QString FPassword;
  bool FUseSSL = false;
  QString FClientGUID;
  QString FChannel = QStringLiteral("general");
  bool FKeepAliveEnabled = true;
  std::uint16_t FKeepAliveInterval = 60;
  bool FAutoReconnect = true;
  std::uint16_t FAutoReconnectInterval = 5;
  std::uint16_t FPingTimeout = 5000;
  bool FWillEnabled = false;
  QString FWillTopic;
  QString FWillMessage = QStringLiteral("offline");
  int FWillQoS = 1;
  bool FWillRetain = true;
  std::uint32_t FWillDelayInterval = 0;
  std::uint32_t FWillMessageExpiryInterval = 0;
  QString FWillContentType;
  QString FWillResponseTopic;
  QString FWillCorrelationData;
  int FWillPayloadFormat = 0;
  TNotifyEvent FOnConnected;
  TNotifyEvent FOnDisconnected;
  TZTOnMessage FOnMessage;
  std::int32_t FZtTagInt = 0;
  QString FZtTagStr;
};

}  // namespace zt
