/*
 * Gives scripts a project-wide message channel on top of an MQTT client. Outgoing text goes to a
 * topic below the project GUID with the sender's GUID and "!" in front, and incoming payloads are
 * split at that mark into the Received fields before the event fires. The client's events keep
 * FConnected current, and Publish depends on it. The client can be replaced or freed at run time,
 * so its users check it for null.
 */
#include "services/MQTTChannel.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TBytesStream.h"
#include "services/MQTTClient.h"
#include "services/PlatformBroker.h"

namespace zt {

ZT_DEFINE_CLASS(TztMQTT, TComponent)

TztMQTT::TztMQTT(TComponent* AOwner, const QString& AOwnerProjectGUID,
                 const QString& AOwnerClientGUID)
    : TComponent(AOwner),
      FOwnerProjectGUID(AOwnerProjectGUID),
      FOwnerClientGUID(AOwnerClientGUID),
      FReceivedStream(std::make_unique<TBytesStream>()) {
  WantNotifications();
  auto* client = new TztMQTTClient(this);  // owned: freed with this component
  // These settings go only to the client created here; one passed to SetMQTTClient later keeps its
  // own.
  const TPlatformBrokerSettings broker = PlatformBrokerSettings();
  client->SetBrokerHost(broker.Host);
  client->SetPort(broker.Port);
  client->SetUsername(broker.Username);
  client->SetPassword(broker.Password);
  client->SetClientGUID(AOwnerClientGUID);
  ListenTo(client);
  FMQTTClient = client;
}

TztMQTT::~TztMQTT() {
  // Freed here rather than by TComponent, while this component can still take its notification.
  delete FMQTTClient;
}

void TztMQTT::ListenTo(TztMQTTClient* client) {
  client->SetOnConnected(TNotifyEvent::Bind<&TztMQTT::ClientConnected>(this));
  client->SetOnDisconnected(TNotifyEvent::Bind<&TztMQTT::ClientDisconnected>(this));
  client->SetOnMessage(TZTOnMessage::Bind<&TztMQTT::ClientMessage>(this));
}

void TztMQTT::SetMQTTClient(TztMQTTClient* Value) {
  // Without this check, setting the current client again would delete it below while it is still
  // in use.
  if (Value == FMQTTClient) return;
  TztMQTTClient* previous = FMQTTClient;
  if (Value) {
    InsertComponent(Value);
    ListenTo(Value);
  }
  FMQTTClient = Value;
  // Deleted last, when FMQTTClient already names the new client, so the removal notice for the old
  // one does not clear the new pointer.
  delete previous;
}

void TztMQTT::SetReceivedStream(TBytesStream* Value) {
  // Ownership passes to this object. Resetting to the pointer already held would free the stream
  // and leave it dangling.
  if (Value == FReceivedStream.get()) return;
  FReceivedStream.reset(Value);
}

void TztMQTT::Notification(TComponent* AComponent, TOperation Operation) {
  // If the client is freed elsewhere, clearing the pointer keeps the null checks in the other
  // methods valid.
  if (Operation == opRemove && AComponent == FMQTTClient) FMQTTClient = nullptr;
  TComponent::Notification(AComponent, Operation);
}

void TztMQTT::Connect() {
  // The project GUID starts each topic, so a blank one raises even when there is no client.
  if (FOwnerProjectGUID.trimmed().isEmpty())
    throw Exception(QStringLiteral("OwnerProjectGUID bos olamaz (TztMQTT.Connect)."));
  if (FMQTTClient) FMQTTClient->Connect();
}

void TztMQTT::Disconnect() {
  if (FMQTTClient) FMQTTClient->Disconnect();
}

void TztMQTT::Publish(const QString& ATopic, const QString& AText) {
  // Without a connection the text is dropped, neither queued nor reported.
  if (!FConnected || !FMQTTClient) return;
  // For project P, client C, topic "t" and text "hi", the topic is "P/t" and the payload "C!hi".
  FMQTTClient->Publish(FOwnerProjectGUID + u'/' + ATopic, FOwnerClientGUID + u'!' + AText, 0,
                       false);
}

void TztMQTT::Send(const QString& AText) {
  Publish(FChannel, AText);
}

// Each time the connection comes up, also after an automatic reconnect, the one project topic is
// subscribed again: the broker forgets subscriptions with the connection.
void TztMQTT::ClientConnected(TObject*) {
  FConnected = true;
  if (FMQTTClient) FMQTTClient->Subscribe(FOwnerProjectGUID + u'/' + FChannel, 0);
  StatusChanged();
}

void TztMQTT::ClientDisconnected(TObject*) {
  FConnected = false;
  StatusChanged();
}

void TztMQTT::ClientMessage(TObject*, const QString& ATopic, const QString& APayload,
                            const QString&) {
  FReceivedTopic = ATopic;
  // Only the first mark splits: "C!a!b" gives sender "C" and text "a!b". Without a mark the sender
  // is empty and the whole payload is the text.
  const qsizetype mark = APayload.indexOf(u'!');
  FReceivedFrom = mark < 0 ? QString() : APayload.left(mark);
  FReceivedMessage = mark < 0 ? APayload : APayload.mid(mark + 1);
  // False when the sender is this client, since a broker also returns a client's own messages on a
  // topic it subscribes to.
  FReceivedAlright = FReceivedFrom.compare(FOwnerClientGUID, Qt::CaseInsensitive) != 0;
  // A copy is called, so a handler that assigns a new one does not alter the one that is running.
  const TNotifyEvent handler = FOnPublishReceived;
  handler(this);
}

void TztMQTT::StatusChanged() {
  const TNotifyEvent handler = FOnStatusChanged;
  handler(this);
}

ZT_RTTI_CLASS(TztMQTT) {
  using C = TztMQTT;
  b.Constructor<TComponent*, QString, QString>("Create",
                                               {"AOwner", "AOwnerProjectGUID", "AOwnerClientGUID"});
  b.Method("Connect", &C::Connect);
  b.Method("Disconnect", &C::Disconnect);
  b.Method("Publish", &C::Publish, {"ATopic", "AText"});
  b.Method("Send", &C::Send, {"AText"});
  b.Published();
  b.Property("ztTagInt", &C::FZtTagInt);
  b.Property("ztTagStr", &C::FZtTagStr);
  b.Property("MQTTClient", &C::MQTTClient);
  // Same client as MQTTClient, but writable: setting it frees the previous client.
  b.Property("ztMQTTClient", &C::MQTTClient, &C::SetMQTTClient);
  b.Property("Connected", &C::Connected);
  b.Property("Channel", &C::Channel, &C::SetChannel);
  b.Property("OwnerProjectGUID", &C::OwnerProjectGUID);
  b.Property("OwnerClientGUID", &C::OwnerClientGUID);
  b.Property("ReceivedFrom", &C::ReceivedFrom, &C::SetReceivedFrom);
  b.Property("ReceivedTopic", &C::ReceivedTopic, &C::SetReceivedTopic);
  b.Property("ReceivedMessage", &C::ReceivedMessage, &C::SetReceivedMessage);
  b.Property("ReceivedAlright", &C::ReceivedAlright, &C::SetReceivedAlright);
  b.Property("ReceivedStream", &C::ReceivedStream, &C::SetReceivedStream);
  b.Event("OnStatusChanged", &C::OnStatusChanged, &C::SetOnStatusChanged);
  b.Event("OnPublishReceived", &C::OnPublishReceived, &C::SetOnPublishReceived);
}

}  // namespace zt
