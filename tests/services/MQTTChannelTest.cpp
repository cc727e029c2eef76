/*
 * Runs project channels against a local Mosquitto broker and checks what they send, receive and
 * report. TLocalPlatformBroker has to exist before a channel is made, because it sets the address
 * and password the channel picks up. TChannelProbe records a channel's status changes and
 * messages, and TWire joins as a plain client to show the raw topics and payloads. Network events
 * arrive only while PumpUntil() runs the event loop, so each check on them follows a wait.
 */
#include "services/MQTTChannel.h"

#include "platform/net/MosquittoBroker.h"
#include "platform/net/MqttClient.h"
#include "services/MQTTClient.h"
#include "services/PlatformBroker.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

namespace zt {
namespace {

using test::PumpUntil;
using test::TMosquittoBroker;

const QString kTestPassword = QStringLiteral("channel-test-password");

// Points new channels at a local broker for one test and restores the platform's settings after.
class TLocalPlatformBroker {
 public:
  // The broker itself expects kTestPassword whatever is passed here; the argument is only what
  // channels will log in with, so another value produces a refused login. The user name is left at
  // its default, which equals the broker's "Zentavo".
  explicit TLocalPlatformBroker(const QString& password = kTestPassword)
      : FBroker(QStringLiteral("Zentavo"), kTestPassword) {
    FBroker.Start();
    TPlatformBrokerSettings settings;
    settings.Host = QStringLiteral("127.0.0.1");
    settings.Port = static_cast<std::uint16_t>(FBroker.Port());
    settings.Password = password;
    SetPlatformBrokerSettings(settings);
  }
  // Empty settings bring back the defaults, which InnerClientPointsAtThePlatformBroker relies on
  // when it compares a new channel with them.
  ~TLocalPlatformBroker() { SetPlatformBrokerSettings({}); }
  TMosquittoBroker& Broker() { return FBroker; }

 private:
  TMosquittoBroker FBroker;
};

// A channel with its events and received messages written down.
struct TChannelProbe {
  std::unique_ptr<TztMQTT> Channel;
  QStringList Statuses;
  struct TReceived {
    QString From, Topic, Message;
    bool Alright;
  };
  std::vector<TReceived> Received;

  // The handlers capture this, so a probe has to stay at the address where it was built. They are
  // set before any Connect(), so the first status change is recorded too.
  TChannelProbe(const QString& project, const QString& client)
      : Channel(std::make_unique<TztMQTT>(nullptr, project, client)) {
    // A short interval keeps the reconnect test from waiting for the client's longer default.
    Channel->MQTTClient()->SetAutoReconnectInterval(1);
    // The event does not say what changed, so the new state is read from Connected() at that
    // moment.
    Channel->SetOnStatusChanged([this](TObject*) {
      Statuses << (Channel->Connected() ? QStringLiteral("up") : QStringLiteral("down"));
    });
    // The event carries only the sender. The message is read from the channel's Received
    // properties and copied at once, as they describe the latest message.
    Channel->SetOnPublishReceived([this](TObject*) {
      Received.push_back({Channel->ReceivedFrom(), Channel->ReceivedTopic(),
                          Channel->ReceivedMessage(), Channel->ReceivedAlright()});
    });
  }
  bool ConnectAndWait() {
    Channel->Connect();
    return WaitForStatus(QStringLiteral("up"));
  }
  // The count covers the whole life of the probe, because Statuses is not cleared. After a
  // reconnect the caller must ask for 2: with 1, the first "up" would satisfy the wait at once.
  bool WaitForStatus(const QString& status, int count = 1) {
    return PumpUntil([&] { return Statuses.count(status) >= count; });
  }
  bool WaitForMessages(std::size_t count) {
    return PumpUntil([&] { return Received.size() >= count; });
  }
};

// A plain connection that sees the wire format.
struct TWire {
  TMqttClient Client;
  std::vector<std::pair<QString, QByteArray>> Messages;
  bool Up = false;

  // The connection starts in the constructor but is not up when it returns; call Wait() before
  // subscribing or publishing. The handlers are in place before Connect(), so no event is missed.
  explicit TWire(TMosquittoBroker& broker) {
    Client.OnConnected = [this] { Up = true; };
    Client.OnMessage = [this](const QString& topic, const QByteArray& payload) {
      Messages.emplace_back(topic, payload);
    };
    TMqttConnectOptions options;
    options.Host = QStringLiteral("127.0.0.1");
    options.Port = static_cast<std::uint16_t>(broker.Port());
    options.ClientId = QStringLiteral("wire");
    options.Username = QStringLiteral("Zentavo");
    options.Password = kTestPassword;
    Client.Connect(options);
  }
  bool Wait() {
    return PumpUntil([&] { return Up; });
  }
};

TEST(ztMQTTTest, InnerClientPointsAtThePlatformBroker) {
  const TPlatformBrokerSettings defaults;
  EXPECT_EQ(defaults.Port, 1884);
  EXPECT_EQ(defaults.Username, QStringLiteral("Zentavo"));
  EXPECT_FALSE(defaults.Host.isEmpty());

  // No broker runs here: making a channel sets up its inner client without connecting.
  TztMQTT channel(nullptr, QStringLiteral("P1"), QStringLiteral("U1"));
  TztMQTTClient* inner = channel.MQTTClient();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Owner(), &channel);
  EXPECT_EQ(inner->BrokerHost(), defaults.Host);
  EXPECT_EQ(inner->Port(), 1884);
  EXPECT_EQ(inner->Username(), defaults.Username);
  EXPECT_EQ(inner->Password(), defaults.Password);
  EXPECT_EQ(inner->ClientGUID(), QStringLiteral("U1"));
  EXPECT_FALSE(inner->UseSSL());
  EXPECT_EQ(channel.Channel(), QStringLiteral("general"));
  EXPECT_EQ(channel.OwnerProjectGUID(), QStringLiteral("P1"));
  EXPECT_EQ(channel.OwnerClientGUID(), QStringLiteral("U1"));
  EXPECT_NE(channel.ReceivedStream(), nullptr);
  EXPECT_FALSE(channel.Connected());
}

// Connect() raises for a project of blanks only, while Send() and Publish() on an unconnected
// channel do nothing. This differs from TztMQTTClient, whose Publish() raises when not connected.
TEST(ztMQTTTest, BlankProjectCannotConnectAndUnconnectedSendsAreSilent) {
  TztMQTT channel(nullptr, QStringLiteral("  "), QStringLiteral("U1"));
  try {
    channel.Connect();
    FAIL() << "connected without a project";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("OwnerProjectGUID bos olamaz (TztMQTT.Connect)."));
  }
  EXPECT_NO_THROW(channel.Send(QStringLiteral("hello")));
  EXPECT_NO_THROW(channel.Publish(QStringLiteral("t"), QStringLiteral("hello")));
}

TEST(ztMQTTTest, SendsAreScopedToTheProjectAndSignedWithTheSender) {
  TLocalPlatformBroker platform;
  TWire wire(platform.Broker());
  ASSERT_TRUE(wire.Wait());
  // "#" matches the topics of every project, so the wire sees what the channels themselves would
  // not be given.
  wire.Client.Subscribe(QStringLiteral("#"), 0);

  // The first two probes share project P1 and differ in client; the third has a project of its
  // own. All are connected before the first message, as a later one would miss it.
  TChannelProbe me(QStringLiteral("P1"), QStringLiteral("U1"));
  TChannelProbe colleague(QStringLiteral("P1"), QStringLiteral("U2"));
  TChannelProbe otherProject(QStringLiteral("P2"), QStringLiteral("U3"));
  ASSERT_TRUE(me.ConnectAndWait());
  ASSERT_TRUE(colleague.ConnectAndWait());
  ASSERT_TRUE(otherProject.ConnectAndWait());
  EXPECT_TRUE(me.Channel->Connected());

  me.Channel->Send(QStringLiteral("hello"));
  ASSERT_TRUE(colleague.WaitForMessages(1));
  ASSERT_TRUE(me.WaitForMessages(1));
  ASSERT_TRUE(PumpUntil([&] { return !wire.Messages.empty(); }));
  // The topic is the project and the channel name joined by a slash, and the payload is the
  // sender, "!" and the text.
  EXPECT_EQ(wire.Messages[0].first, QStringLiteral("P1/general"));
  EXPECT_EQ(wire.Messages[0].second, QByteArray("U1!hello"));

  EXPECT_EQ(colleague.Received[0].From, QStringLiteral("U1"));
  EXPECT_EQ(colleague.Received[0].Topic, QStringLiteral("P1/general"));
  EXPECT_EQ(colleague.Received[0].Message, QStringLiteral("hello"));
  EXPECT_TRUE(colleague.Received[0].Alright);
  // The sender hears its own message, marked as not from someone else.
  EXPECT_EQ(me.Received[0].From, QStringLiteral("U1"));
  EXPECT_FALSE(me.Received[0].Alright);

  // Publish names the topic below the project; the channels listen to their channel only.
  me.Channel->Publish(QStringLiteral("orders"), QStringLiteral("x"));
  ASSERT_TRUE(PumpUntil([&] { return wire.Messages.size() >= 2; }));
  EXPECT_EQ(wire.Messages[1].first, QStringLiteral("P1/orders"));
  EXPECT_EQ(wire.Messages[1].second, QByteArray("U1!x"));

  // A later message on the channel shows that nothing else was delivered in between.
  me.Channel->Send(QStringLiteral("again"));
  ASSERT_TRUE(colleague.WaitForMessages(2));
  EXPECT_EQ(colleague.Received[1].Message, QStringLiteral("again"));
  // P2 listens to P2/general, so nothing sent below P1 may reach it. The check comes last, after
  // all three sends.
  EXPECT_TRUE(otherProject.Received.empty());
}

TEST(ztMQTTTest, PayloadsSplitAtTheFirstMark) {
  TLocalPlatformBroker platform;
  TWire wire(platform.Broker());
  ASSERT_TRUE(wire.Wait());
  TChannelProbe me(QStringLiteral("P1"), QStringLiteral("U1"));
  ASSERT_TRUE(me.ConnectAndWait());

  struct TCase {
    const char* Topic;
    const char* Payload;
    const char* From;
    const char* Message;
    bool Alright;
  };
  // "a!b!c" gives sender "a" and text "b!c", since only the first mark splits. Without a mark the
  // whole payload is the text and the sender is empty. "u1" counts as the probe's own "U1", so
  // letter case is ignored and Alright is false. An empty sender is not the probe's own, so
  // Alright stays true. On the stream topic the payload is not split at all: the text is
  // "[stream]" and the sender stays empty.
  const TCase cases[] = {
      {"P1/general", "a!b!c", "a", "b!c", true},
      {"P1/general", "no mark", "", "no mark", true},
      {"P1/general", "u1!same sender in other letters", "u1", "same sender in other letters",
       false},
      {"P1/general", "!", "", "", true},
      {"P1/general/stream", "U2!bytes", "", "[stream]", true},
  };
  // The channel subscribes only to P1/general by itself, so the last case needs this extra
  // subscription.
  me.Channel->MQTTClient()->Subscribe(QStringLiteral("P1/general/stream"), 0);
  for (const TCase& c : cases)
    wire.Client.Publish(QString::fromLatin1(c.Topic), QByteArray(c.Payload), 1, false);
  ASSERT_TRUE(me.WaitForMessages(std::size(cases)));
  // Messages are matched to cases by index, so they have to arrive in the order they were
  // published.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Payload);
    EXPECT_EQ(me.Received[i].Topic, QString::fromLatin1(cases[i].Topic));
    EXPECT_EQ(me.Received[i].From, QString::fromLatin1(cases[i].From));
    EXPECT_EQ(me.Received[i].Message, QString::fromLatin1(cases[i].Message));
    EXPECT_EQ(me.Received[i].Alright, cases[i].Alright);
  }
}

// The broker is stopped and started under a live channel, which must report both changes and
// listen again without a new Connect() or Subscribe() from the caller.
TEST(ztMQTTTest, ResubscribesWhenTheConnectionComesBack) {
  TLocalPlatformBroker platform;
  TChannelProbe me(QStringLiteral("P1"), QStringLiteral("U1"));
  ASSERT_TRUE(me.ConnectAndWait());

  platform.Broker().Stop();
  ASSERT_TRUE(me.WaitForStatus(QStringLiteral("down")));
  EXPECT_FALSE(me.Channel->Connected());
  me.Channel->Send(QStringLiteral("lost"));  // silent while down

  platform.Broker().Start();
  ASSERT_TRUE(me.WaitForStatus(QStringLiteral("up"), 2));
  me.Channel->Send(QStringLiteral("back"));
  ASSERT_TRUE(me.WaitForMessages(1));
  // That "back" is the first message shows two things: the subscription was renewed, and "lost"
  // was not kept for later delivery.
  EXPECT_EQ(me.Received[0].Message, QStringLiteral("back"));

  me.Channel->Disconnect();
  ASSERT_TRUE(me.WaitForStatus(QStringLiteral("down"), 2));
  // The exact list also rules out repeated reports, such as a second "down" for the same break.
  EXPECT_EQ(me.Statuses, (QStringList{QStringLiteral("up"), QStringLiteral("down"),
                                      QStringLiteral("up"), QStringLiteral("down")}));
}

TEST(ztMQTTTest, WrongPlatformPasswordReportsADownStatusOnly) {
  TLocalPlatformBroker platform(QStringLiteral("not the password"));
  TChannelProbe me(QStringLiteral("P1"), QStringLiteral("U1"));
  // The refusal comes as a status change once the event loop runs, so Connect() itself returns
  // normally.
  EXPECT_NO_THROW(me.Channel->Connect());
  ASSERT_TRUE(me.WaitForStatus(QStringLiteral("down")));
  EXPECT_EQ(me.Statuses, QStringList{QStringLiteral("down")});
  EXPECT_FALSE(me.Channel->Connected());
}

// The channel becomes the owner of the client it is given and hooks its own handler to it. When
// that client is deleted from outside, the channel must drop its pointer; otherwise Disconnect()
// would use freed memory.
TEST(ztMQTTTest, AGivenClientIsTakenOverAndAFreedOneForgotten) {
  TztMQTT channel(nullptr, QStringLiteral("P1"), QStringLiteral("U1"));
  auto* replacement = new TztMQTTClient(nullptr);
  channel.SetMQTTClient(replacement);
  EXPECT_EQ(channel.MQTTClient(), replacement);
  EXPECT_EQ(replacement->Owner(), &channel);
  EXPECT_TRUE(replacement->OnConnected().Assigned());

  delete replacement;
  EXPECT_EQ(channel.MQTTClient(), nullptr);
  EXPECT_NO_THROW(channel.Disconnect());
}

}  // namespace
}  // namespace zt
