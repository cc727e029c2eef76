/*
 * Checks that the MQTT client and channel components can be inspected, created and driven through
 * runtime type information, the way a script reaches them. PublishedNames turns a class reference
 * into a set of property names, which both tests use for membership checks. The first test looks
 * at static data: names, defaults and an event signature. The second invokes constructors and
 * property accessors by name, then compares the outcome with the ordinary C++ getters.
 */
#include "platform/rtl/Rtti.h"
#include "platform/rtl/RttiBuilder.h"
#include "services/MQTTChannel.h"
#include "services/MQTTClient.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <memory>

namespace zt {
namespace {

// The set drops the order of registration, so callers can test membership but not position.
QSet<QString> PublishedNames(TClass cls) {
  QSet<QString> names;
  for (const TRttiProperty* property : RttiTypeOf(cls)->GetPublishedProperties())
    names.insert(property->Name());
  return names;
}

// The registry publishes exactly what is registered here; a property missing or misnamed would
// be missing for scripts.
TEST(NetworkRttiTest, ClientPublishesItsSettingsWithTheirDefaults) {
  // Checked in one direction: each name here has to be published, while extra published names do
  // not fail the test. A newly published property has to be added here by hand to be covered.
  const QSet<QString> expected{"BrokerHost",
                               "Port",
                               "Username",
                               "Password",
                               "UseSSL",
                               "ClientGUID",
                               "Channel",
                               "KeepAliveEnabled",
                               "KeepAliveInterval",
                               "AutoReconnect",
                               "AutoReconnectInterval",
                               "PingTimeout",
                               "WillEnabled",
                               "WillTopic",
                               "WillMessage",
                               "WillQoS",
                               "WillRetain",
                               "WillDelayInterval",
                               "WillMessageExpiryInterval",
                               "WillContentType",
                               "WillResponseTopic",
                               "WillCorrelationData",
                               "WillPayloadFormat",
                               "OnConnected",
                               "OnDisconnected",
                               "OnMessage"};
  const QSet<QString> published = PublishedNames(TztMQTTClient::StaticClass());
  for (const QString& name : expected) EXPECT_TRUE(published.contains(name)) << name.toStdString();

  const TRttiInstanceType* type = RttiTypeOf(TztMQTTClient::StaticClass());
  // Defaults are compared as 64-bit integers whatever the property type, so booleans appear as 0
  // and 1: UseSSL is expected as 0, AutoReconnect as 1.
  const std::pair<const char*, std::int64_t> defaults[] = {{"Port", 1883},
                                                           {"KeepAliveInterval", 60},
                                                           {"AutoReconnectInterval", 5},
                                                           {"PingTimeout", 5000},
                                                           {"WillQoS", 1},
                                                           {"WillRetain", 1},
                                                           {"UseSSL", 0},
                                                           {"AutoReconnect", 1}};
  for (const auto& [name, value] : defaults)
    EXPECT_EQ(type->GetProperty(name)->Default(), std::optional<std::int64_t>(value)) << name;

  const auto* onMessage = type->GetProperty("OnMessage")->PropertyType()->AsMethodType();
  ASSERT_NE(onMessage, nullptr);
  EXPECT_EQ(onMessage->Name(), QStringLiteral("TZTOnMessage"));
  // A list keeps the order, so this pins the position of each event parameter as well as its name.
  QStringList parameters;
  for (const TRttiParameter& parameter : onMessage->GetParameters()) parameters << parameter.Name();
  EXPECT_EQ(parameters, (QStringList{"ASender", "ATopic", "APayload", "ASenderClientID"}));
  for (const char* name : {"Connected", "ztTagInt", "ztTagStr"})
    EXPECT_NE(type->GetProperty(name), nullptr) << name;
}

TEST(NetworkRttiTest, ScriptsCreateBothComponentsAndReachTheirMembers) {
  TComponent owner(nullptr);
  const TRttiInstanceType* clientType = RttiTypeOf(TztMQTTClient::StaticClass());
  // The constructor is invoked on the class reference, as there is no instance yet, and its result
  // comes back as a plain TObject that has to be cast.
  TObject* created = clientType->GetMethod("Create")
                         ->Invoke(TztMQTTClient::StaticClass(), {TValue::From<TComponent*>(&owner)})
                         .AsObject();
  auto* client = ObjectAs<TztMQTTClient>(created);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->Owner(), &owner);
  // Writes through the type information and reads through the C++ getter, so both must reach the
  // same value.
  clientType->GetProperty("Port")->SetValue(client, TValue::From<std::uint16_t>(1999));
  EXPECT_EQ(client->Port(), 1999);

  const TRttiInstanceType* channelType = RttiTypeOf(TztMQTT::StaticClass());
  // Created with a null owner, so the test holds the channel in a unique_ptr; the client above was
  // given an owner instead. The type argument is spelled out because a bare nullptr would deduce
  // std::nullptr_t.
  std::unique_ptr<TObject> channel(
      channelType->GetMethod("Create")
          ->Invoke(TztMQTT::StaticClass(),
                   {TValue::From<TComponent*>(nullptr), TValue::From(QStringLiteral("P1")),
                    TValue::From(QStringLiteral("U1"))})
          .AsObject());
  ASSERT_NE(ObjectAs<TztMQTT>(channel.get()), nullptr);
  EXPECT_EQ(channelType->GetProperty("OwnerProjectGUID")->GetValue(channel.get()).AsString(),
            QStringLiteral("P1"));
  // The static_cast relies on the ObjectAs assertion above, which ends the test for another type.
  EXPECT_EQ(channelType->GetProperty("MQTTClient")->GetValue(channel.get()).AsObject(),
            static_cast<TztMQTT*>(channel.get())->MQTTClient());

  const QSet<QString> channelProperties = PublishedNames(TztMQTT::StaticClass());
  for (const char* name :
       {"ztTagInt", "ztTagStr", "MQTTClient", "ztMQTTClient", "Connected", "Channel",
        "OwnerProjectGUID", "OwnerClientGUID", "ReceivedFrom", "ReceivedTopic", "ReceivedMessage",
        "ReceivedAlright", "ReceivedStream", "OnStatusChanged", "OnPublishReceived"})
    EXPECT_TRUE(channelProperties.contains(name)) << name;
  for (const char* name : {"Connect", "Disconnect", "Publish", "Send"})
    EXPECT_NE(channelType->GetMethod(name), nullptr) << name;
}

}  // namespace
}  // namespace zt
