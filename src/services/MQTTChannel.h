#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/TComponent.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <utility>

namespace zt {

class TBytesStream;
class TztMQTTClient;

// The platform's per-project message channel. It points an inner TztMQTTClient at the platform's
// broker, scopes every topic to the project (project + "/" + channel), prefixes every payload
// with the sender's identifier and "!", and tells scripts who sent a message and whether it came
// from someone else. Publish and Send stay silent without a connection.
class TztMQTT : public TComponent {
  ZT_CLASS(TztMQTT, TComponent)
 public:
  TztMQTT(TComponent* AOwner, const QString& AOwnerProjectGUID, const QString& AOwnerClientGUID);
  ~TztMQTT() override;

  // Raises "OwnerProjectGUID bos olamaz (TztMQTT.Connect)." for a blank project identifier.
  void Connect();
  void Disconnect();
  void Publish(const QString& ATopic, const QString& AText);
  void Send(const QString& AText);

  TztMQTTClient* MQTTClient() const { return FMQTTClient; }
  // Takes the given client over (frees the one it had) and listens to its events.
  void SetMQTTClient(TztMQTTClient* Value);
  bool Connected() const { return FConnected; }
  const QString& Channel() const { return FChannel; }
  void SetChannel(const QString& Value) { FChannel = Value; }
  const QString& OwnerProjectGUID() const { return FOwnerProjectGUID; }
  const QString& OwnerClientGUID() const { return FOwnerClientGUID; }

  const QString& ReceivedFrom() const { return FReceivedFrom; }
  void SetReceivedFrom(const QString& Value) { FReceivedFrom = Value; }
  const QString& ReceivedTopic() const { return FReceivedTopic; }
  void SetReceivedTopic(const QString& Value) { FReceivedTopic = Value; }
  const QString& ReceivedMessage() const { return FReceivedMessage; }
  void SetReceivedMessage(const QString& Value) { FReceivedMessage = Value; }
  bool ReceivedAlright() const { return FReceivedAlright; }
  void SetReceivedAlright(bool Value) { FReceivedAlright = Value; }
  TBytesStream* ReceivedStream() const { return FReceivedStream.get(); }
  // Takes the given stream over (frees the one it had).
  void SetReceivedStream(TBytesStream* Value);

  const TNotifyEvent& OnStatusChanged() const { return FOnStatusChanged; }
  void SetOnStatusChanged(TNotifyEvent Value) { FOnStatusChanged = std::move(Value); }
  const TNotifyEvent& OnPublishReceived() const { return FOnPublishReceived; }
  void SetOnPublishReceived(TNotifyEvent Value) { FOnPublishReceived = std::move(Value); }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void ListenTo(TztMQTTClient* client);
  void ClientConnected(TObject* Sender);
  void ClientDisconnected(TObject* Sender);
  void ClientMessage(TObject* Sender, const QString& ATopic, const QString& APayload,
                     const QString& ASenderClientID);
  void StatusChanged();

  TztMQTTClient* FMQTTClient = nullptr;
  bool FConnected = false;
  QString FChannel = QStringLiteral("general");
  QString FOwnerProjectGUID;
  QString FOwnerClientGUID;
  QString FReceivedFrom;
  QString FReceivedTopic;
  QString FReceivedMessage;
  bool FReceivedAlright = false;
  std::unique_ptr<TBytesStream> FReceivedStream;
  TNotifyEvent FOnStatusChanged;
  TNotifyEvent FOnPublishReceived;
  std::int32_t FZtTagInt = 0;
  QString FZtTagStr;
};

}  // namespace zt
