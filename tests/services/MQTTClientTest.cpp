/*
 * Tests the script-level MQTT client in two ways. Settings are checked without a network, by
 * reading the connection options that BrokerSettings() builds from the client's properties.
 * Behaviour is checked against a local Mosquitto broker, where TScriptClient records events and
 * messages while PumpUntil() runs the event loop. A plain TMqttClient serves as a second listener
 * where the exact bytes on the wire matter.
 */
#include "services/MQTTClient.h"

#include "platform/net/MosquittoBroker.h"
#include "platform/net/MqttClient.h"
#include "platform/rtl/TBytesStream.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <memory>

namespace zt {
namespace {

using test::PumpUntil;
using test::TMosquittoBroker;

// One received message as the handler got it. Sender is a plain pointer to the client that raised
// the event and is not owned.
struct TMessage {
  TObject* Sender;
  QString Topic;
  QString Payload;
  QString SenderClientID;
};

// A script client on a local broker, with its events written down.
struct TScriptClient {
  std::unique_ptr<TztMQTTClient> Client = std::make_unique<TztMQTTClient>(nullptr);
  QStringList Events;
  std::vector<TMessage> Messages;

  // The handlers capture this, so the object must not be moved once built. No user name or
  // password is set, which suits the brokers created without arguments; the credentials test sets
  // them before connecting.
  explicit TScriptClient(const TMosquittoBroker& broker) {
    Client->SetBrokerHost(QStringLiteral("127.0.0.1"));
    Client->SetPort(static_cast<std::uint16_t>(broker.Port()));
    Client->SetOnConnected([this](TObject*) { Events << QStringLiteral("connected"); });
    Client->SetOnDisconnected([this](TObject*) { Events << QStringLiteral("disconnected"); });
    Client->SetOnMessage([this](TObject* sender, const QString& topic, const QString& payload,
                                const QString& senderId) {
      Messages.push_back({sender, topic, payload, senderId});
    });
  }
  // Events is not cleared, so an earlier "connected" would satisfy this wait at once. It suits the
  // first connection of a client only.
  bool ConnectAndWait() {
    Client->Connect();
    return PumpUntil([&] { return Events.contains(QStringLiteral("connected")); });
  }
  bool WaitForMessages(std::size_t count) {
    return PumpUntil([&] { return Messages.size() >= count; });
  }
};

// With no identifier set, each BrokerSettings() call makes a new one, so two calls on the same
// client differ. Blanks alone count as not set, but a real identifier is passed on untrimmed, as "
// device-7 " shows.
TEST(ztMQTTClientTest, ClientIdentifierIsTheGivenOneOrANewBracedGuid) {
  TztMQTTClient client(nullptr);
  const QRegularExpression madeUp(
      QStringLiteral("^zt-\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"));
  const QString first = client.BrokerSettings().ClientId;
  EXPECT_TRUE(madeUp.match(first).hasMatch()) << first.toStdString();
  EXPECT_NE(client.BrokerSettings().ClientId, first);

  client.SetClientGUID(QStringLiteral("   "));
  EXPECT_TRUE(madeUp.match(client.BrokerSettings().ClientId).hasMatch());
  client.SetClientGUID(QStringLiteral(" device-7 "));
  EXPECT_EQ(client.BrokerSettings().ClientId, QStringLiteral(" device-7 "));
}

TEST(ztMQTTClientTest, WillSettingsAreCheckedBeforeTheyReachTheConnection) {
  struct TCase {
    bool Enabled;
    const char* Topic;
    int QoS;
    int PayloadFormat;
    bool ExpectWill;
    int ExpectedQoS;
    int ExpectedFormat;
  };
  // The topic is trimmed, and a blank one means no will, just like a disabled will. QoS is held
  // within 0 to 2, so 7 becomes 2 and -1 becomes 0. A payload format other than 0 or 1 becomes 0,
  // as 5 and -1 do.
  const TCase cases[] = {
      {true, " status/me ", 1, 0, true, 1, 0}, {true, "status/me", 7, 1, true, 2, 1},
      {true, "status/me", -1, 5, true, 0, 0},  {true, "status/me", 2, -1, true, 2, 0},
      {true, "   ", 1, 0, false, 0, 0},        {false, "status/me", 1, 0, false, 0, 0},
  };
  for (const TCase& c : cases) {
    TztMQTTClient client(nullptr);
    client.SetWillEnabled(c.Enabled);
    client.SetWillTopic(QString::fromLatin1(c.Topic));
    client.SetWillQoS(c.QoS);
    client.SetWillPayloadFormat(c.PayloadFormat);
    client.SetWillContentType(QStringLiteral("text/plain"));
    client.SetWillDelayInterval(3);
    const TMqttConnectOptions options = client.BrokerSettings();
    // This has to be an ASSERT, because the lines below dereference Will.
    ASSERT_EQ(options.Will.has_value(), c.ExpectWill) << c.Topic << " " << c.Enabled;
    if (!c.ExpectWill) continue;
    EXPECT_EQ(options.Will->Topic, QStringLiteral("status/me"));
    // The test sets neither the payload nor the retain flag, so "offline" and a retained will are
    // the client's defaults.
    EXPECT_EQ(options.Will->Payload, QByteArray("offline"));
    EXPECT_EQ(options.Will->QoS, c.ExpectedQoS) << c.QoS;
    EXPECT_EQ(options.Will->PayloadFormat, std::optional<std::uint8_t>(c.ExpectedFormat));
    EXPECT_TRUE(options.Will->Retain);
    EXPECT_EQ(options.Will->ContentType, QStringLiteral("text/plain"));
    EXPECT_EQ(options.Will->DelayInterval, 3u);
  }
}

TEST(ztMQTTClientTest, DefaultsAndKeepAliveReachTheConnection) {
  TztMQTTClient client(nullptr);
  // The options are a copy taken at the time of the call. Later setters do not change it, which is
  // why it is fetched again further down.
  TMqttConnectOptions options = client.BrokerSettings();
  EXPECT_EQ(options.Host, QStringLiteral("localhost"));
  EXPECT_EQ(options.Port, 1883);
  EXPECT_EQ(options.KeepAliveSeconds, 60);
  EXPECT_TRUE(options.AutoReconnect);
  EXPECT_EQ(options.ReconnectDelaySeconds, 5);
  EXPECT_FALSE(options.UseTls);
  EXPECT_EQ(client.Channel(), QStringLiteral("general"));
  EXPECT_EQ(client.PingTimeout(), 5000);
  EXPECT_EQ(options.PingTimeoutMs, 5000);
  client.SetPingTimeout(750);
  EXPECT_EQ(client.BrokerSettings().PingTimeoutMs, 750);

  client.SetKeepAliveEnabled(false);
  client.SetAutoReconnect(false);
  client.SetUsername(QStringLiteral("u"));
  client.SetPassword(QStringLiteral("p"));
  options = client.BrokerSettings();
  // Switching keep-alive off is passed on as an interval of 0, which in MQTT means no keep-alive.
  EXPECT_EQ(options.KeepAliveSeconds, 0);
  EXPECT_FALSE(options.AutoReconnect);
  EXPECT_EQ(options.Username, QStringLiteral("u"));
  EXPECT_EQ(options.Password, QStringLiteral("p"));
}

// The name in brackets tells a script author which call failed. Send() reports "Publish", while
// SendStream() reports its own name. Unsubscribe() is the exception and stays silent without a
// connection.
TEST(ztMQTTClientTest, CallsThatNeedAConnectionSayWhichCallFailed) {
  TztMQTTClient client(nullptr);
  TBytesStream stream(QByteArray("data"));
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"MQTT bağlı değil (Subscribe).", [&] { client.Subscribe(QStringLiteral("t"), 0); }},
      {"MQTT bağlı değil (Publish).",
       [&] { client.Publish(QStringLiteral("t"), QStringLiteral("x"), 0, false); }},
      {"MQTT bağlı değil (Publish).", [&] { client.Send(QStringLiteral("x"), 0, false); }},
      {"MQTT bağlı değil (SendStream).", [&] { client.SendStream(&stream, true, 0, false); }},
  };
  for (const auto& [message, call] : calls) {
    try {
      call();
      // ADD_FAILURE lets the loop go on, so one call that does not raise does not hide the results
      // of the others.
      ADD_FAILURE() << message << " not raised";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(message));
    }
  }
  EXPECT_NO_THROW(client.Unsubscribe(QStringLiteral("t")));
}

TEST(ztMQTTClientTest, TextsTravelAsUtf8AndArriveWithTheClientAsSender) {
  TMosquittoBroker broker;
  broker.Start();
  TScriptClient script(broker);
  ASSERT_TRUE(script.ConnectAndWait());
  EXPECT_TRUE(script.Client->Connected());

  // Subscribe() and Publish() both trim the topic, so these two spellings meet at "room/1". The
  // client is subscribed to the topic it publishes on and so receives its own message.
  script.Client->Subscribe(QStringLiteral("  room/1  "), 1);
  script.Client->Publish(QStringLiteral(" room/1 "), QStringLiteral("Çağrı geldi"), 1, false);
  ASSERT_TRUE(script.WaitForMessages(1));
  const TMessage& message = script.Messages[0];
  EXPECT_EQ(message.Sender, script.Client.get());
  EXPECT_EQ(message.Topic, QStringLiteral("room/1"));
  EXPECT_EQ(message.Payload, QStringLiteral("Çağrı geldi"));
  // The plain client leaves the sender identifier empty; the sender is known only as the client
  // object.
  EXPECT_TRUE(message.SenderClientID.isEmpty());

  // Send() uses the channel name as the whole topic, with no project in front, so the existing
  // subscription catches this message too.
  script.Client->SetChannel(QStringLiteral("room/1"));
  script.Client->Send(QStringLiteral("via channel"), 0, false);
  ASSERT_TRUE(script.WaitForMessages(2));
  EXPECT_EQ(script.Messages[1].Payload, QStringLiteral("via channel"));

  script.Client->Disconnect();
  // Two events are expected in all: the "connected" from the start and the "disconnected" awaited
  // here.
  ASSERT_TRUE(PumpUntil([&] { return script.Events.size() == 2; }));
  EXPECT_EQ(script.Events.last(), QStringLiteral("disconnected"));
  EXPECT_FALSE(script.Client->Connected());
}

TEST(ztMQTTClientTest, StreamsGoToTheStreamTopicAndArriveOnlyAsAMark) {
  TMosquittoBroker broker;
  broker.Start();
  TScriptClient script(broker);
  ASSERT_TRUE(script.ConnectAndWait());
  // MQTT topics are case-sensitive, so the two spellings need a subscription each.
  script.Client->Subscribe(QStringLiteral("general/STREAM"), 0);
  script.Client->Subscribe(QStringLiteral("general/stream"), 0);

  // A plain listener sees what actually went over the wire.
  TMqttClient wire;
  std::vector<QByteArray> payloads;
  bool wireUp = false;
  wire.OnConnected = [&] { wireUp = true; };
  wire.OnMessage = [&](const QString&, const QByteArray& payload) { payloads.push_back(payload); };
  TMqttConnectOptions options;
  options.Host = QStringLiteral("127.0.0.1");
  options.Port = static_cast<std::uint16_t>(broker.Port());
  options.ClientId = QStringLiteral("wire");
  wire.Connect(options);
  ASSERT_TRUE(PumpUntil([&] { return wireUp; }));
  wire.Subscribe(QStringLiteral("general/stream"), 0);

  QByteArray hundred(100, '\0');
  // The cast keeps the low eight bits, so the values wrap: 36 * 7 = 252 is followed by 259, stored
  // as 3. The data thus holds zero bytes and bytes above 127, which would not survive being
  // handled as text.
  for (int i = 0; i < hundred.size(); ++i) hundred[i] = static_cast<char>(i * 7);
  TBytesStream binary(hundred);
  binary.SetPosition(60);  // the whole stream is sent, whatever its position
  // The second argument chooses the encoding: true sends Base64 text in lines, false sends the
  // bytes as they are.
  script.Client->SendStream(&binary, true, 0, false);
  TBytesStream text(QStringLiteral("satır").toUtf8());
  script.Client->SendStream(&text, false, 0, false);
  ASSERT_TRUE(PumpUntil([&] { return payloads.size() >= 2; }));

  EXPECT_EQ(payloads[0].count("\r\n"), 1);
  // 100 bytes make 136 Base64 characters, so there is one break, after character 76, and none at
  // the end.
  EXPECT_EQ(payloads[0].indexOf("\r\n"), 76);
  // replace() changes the array it is called on, so it works on a copy, and the received payload
  // stays as it was.
  EXPECT_EQ(QByteArray::fromBase64(QByteArray(payloads[0]).replace("\r\n", "")), hundred);
  EXPECT_EQ(payloads[1], QStringLiteral("satır").toUtf8());

  // Also an upper-case "/STREAM" topic is a stream.
  wire.Publish(QStringLiteral("general/STREAM"), QByteArray("raw"), 0, false);
  // Three messages are expected: the two streams sent by the script client and the raw one on
  // "general/STREAM". The handler gets the same mark for each of them, not the content.
  ASSERT_TRUE(script.WaitForMessages(3));
  for (const TMessage& message : script.Messages)
    EXPECT_EQ(message.Payload, QStringLiteral("[stream]")) << message.Topic.toStdString();
}

TEST(ztMQTTClientTest, UnreachableBrokerRaisesAndNoConnectedEventFollows) {
  TMosquittoBroker broker;  // never started: nothing listens on its port
  TScriptClient script(broker);
  EXPECT_THROW(script.Client->Connect(), EMqttError);
  // An event queued by the failed attempt would be delivered here, so the empty list below means
  // that none was waiting.
  QCoreApplication::processEvents();
  EXPECT_TRUE(script.Events.isEmpty());
  EXPECT_FALSE(script.Client->Connected());
}

// Here the broker can be reached, so Connect() returns normally and the refusal follows as an
// event. An unreachable broker raises from Connect() instead.
TEST(ztMQTTClientTest, WrongCredentialsEndInADisconnectedEvent) {
  TMosquittoBroker broker(QStringLiteral("Zentavo"), QStringLiteral("right"));
  broker.Start();
  TScriptClient script(broker);
  script.Client->SetUsername(QStringLiteral("Zentavo"));
  script.Client->SetPassword(QStringLiteral("wrong"));
  EXPECT_NO_THROW(script.Client->Connect());
  ASSERT_TRUE(PumpUntil([&] { return !script.Events.isEmpty(); }));
  EXPECT_EQ(script.Events, QStringList{QStringLiteral("disconnected")});
  EXPECT_FALSE(script.Client->Connected());
}

TEST(ztMQTTClientTest, AConnectedClientCanBeFreedInsideItsOwnEvent) {
  TMosquittoBroker broker;
  broker.Start();
  // A plain pointer is needed because the handler deletes the client; a smart pointer, as in
  // TScriptClient, would delete it a second time.
  auto* client = new TztMQTTClient(nullptr);
  client->SetBrokerHost(QStringLiteral("127.0.0.1"));
  client->SetPort(static_cast<std::uint16_t>(broker.Port()));
  bool freed = false;
  client->SetOnConnected([&](TObject* sender) {
    delete sender;
    freed = true;
  });
  client->Connect();
  ASSERT_TRUE(PumpUntil([&] { return freed; }));
  // The condition stays false, so this pumps for the full 20 milliseconds. Work still queued for
  // the deleted client gets its chance to run while the test is watching.
  PumpUntil([] { return false; }, std::chrono::milliseconds(20));
}

}  // namespace
}  // namespace zt
