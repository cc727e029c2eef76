/*
 * Runs the MQTT client against a local mosquitto process and checks which events reach the
 * application, in what order and on which thread. A recorder's callbacks append what they hear to
 * lists, and the tests pump the Qt event loop until an expected number of events is there, so an
 * event handed over through that loop shows up only while a test waits. Brokers are started before
 * their clients connect and are declared first, so they outlive them. The last test needs neither
 * broker nor clock: it feeds log lines and times to the ping watch by hand.
 */
#include "platform/net/MqttClient.h"

#include "platform/net/MosquittoBroker.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

namespace zt {
namespace {

using test::PumpUntil;
using test::TMosquittoBroker;

// A client whose events are written down in the order they arrive.
struct TRecordingClient {
  TMqttClient Client;
  QStringList Events;
  QStringList DisconnectReasons;
  std::vector<std::pair<QString, QByteArray>> Messages;
  bool WrongThread = false;

  // The callbacks capture this, so a recorder must stay where it was built: a copy or a moved one
  // would still write into the old object.
  TRecordingClient() {
    Client.OnConnected = [this] { Record(QStringLiteral("connected")); };
    Client.OnDisconnected = [this](const QString& reason) {
      Record(QStringLiteral("disconnected"));
      DisconnectReasons << reason;
    };
    Client.OnMessage = [this](const QString& topic, const QByteArray& payload) {
      Record(QStringLiteral("message"));
      Messages.emplace_back(topic, payload);
    };
  }
  void Record(const QString& event) {
    // The application object lives in the main thread, so its thread is the one to compare with.
    // The flag is never set back, so one event on another thread is enough to fail a check made at
    // the end.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) WrongThread = true;
    Events << event;
  }
  // The earlier connects are counted before the new one starts, so an old event cannot satisfy the
  // wait: with one connect on record it waits for the second.
  bool ConnectTo(const TMqttConnectOptions& options) {
    const int before = Events.count(QStringLiteral("connected"));
    Client.Connect(options);
    return WaitFor(QStringLiteral("connected"), before + 1);
  }
  // The count is the total since the recorder was made, not the number of new events. The result
  // is false when the pump gives up first.
  bool WaitFor(const QString& event, int count = 1) {
    return PumpUntil([&] { return Events.count(event) >= count; });
  }
};

// The options come back by value, so a test can change its own copy. A broker keeps one session
// for each client identifier, so clients that live side by side need different ones, unless a
// takeover is wanted.
TMqttConnectOptions LocalOptions(const TMosquittoBroker& broker, const QString& clientId) {
  TMqttConnectOptions options;
  options.Host = QStringLiteral("127.0.0.1");
  options.Port = static_cast<std::uint16_t>(broker.Port());
  options.ClientId = clientId;
  return options;
}

TEST(MqttClientTest, PublishedTextsAndRetainedMessagesReachSubscribersOnTheMainThread) {
  TMosquittoBroker broker;
  broker.Start();
  TRecordingClient publisher;
  ASSERT_TRUE(publisher.ConnectTo(LocalOptions(broker, QStringLiteral("pub"))));
  EXPECT_TRUE(publisher.Client.Connected());
  EXPECT_EQ(publisher.Client.ClientId(), QStringLiteral("pub"));
  // Published before the subscriber exists: only a retained message can still reach it later.
  publisher.Client.Publish(QStringLiteral("news/kept"), QByteArray("retained"), 1, true);

  TRecordingClient subscriber;
  ASSERT_TRUE(subscriber.ConnectTo(LocalOptions(broker, QStringLiteral("sub"))));
  subscriber.Client.Subscribe(QStringLiteral("news/#"), 1);
  // This wait also proves that the subscription is in place. The live message below is not
  // retained and would be lost if the broker handled it before the subscription.
  ASSERT_TRUE(subscriber.WaitFor(QStringLiteral("message")));
  // The ü takes two bytes in UTF-8, so the 13 characters become 14 bytes, and the comparison below
  // shows that the payload passes through unchanged.
  const QByteArray text = QStringLiteral("Merhaba dünya").toUtf8();
  publisher.Client.Publish(QStringLiteral("news/live"), text, 0, false);
  ASSERT_TRUE(subscriber.WaitFor(QStringLiteral("message"), 2));

  ASSERT_EQ(subscriber.Messages.size(), 2u);
  EXPECT_EQ(subscriber.Messages[0].first, QStringLiteral("news/kept"));
  EXPECT_EQ(subscriber.Messages[0].second, QByteArray("retained"));
  EXPECT_EQ(subscriber.Messages[1].first, QStringLiteral("news/live"));
  EXPECT_EQ(subscriber.Messages[1].second, text);
  EXPECT_FALSE(subscriber.WrongThread);

  subscriber.Client.Unsubscribe(QStringLiteral("news/#"));
  publisher.Client.Publish(QStringLiteral("news/late"), QByteArray("x"), 1, false);
  // A message to itself shows that the broker handled the unsubscribe before the late publish.
  subscriber.Client.Subscribe(QStringLiteral("self"), 1);
  subscriber.Client.Publish(QStringLiteral("self"), QByteArray("ping"), 1, false);
  ASSERT_TRUE(subscriber.WaitFor(QStringLiteral("message"), 3));
  EXPECT_EQ(subscriber.Messages.back().first, QStringLiteral("self"));
}

TEST(MqttClientTest, DisconnectReportsWithoutReasonAndRequestsNeedAConnection) {
  TMosquittoBroker broker;
  broker.Start();
  TRecordingClient client;
  EXPECT_THROW(client.Client.Subscribe(QStringLiteral("t"), 0), EMqttError);
  EXPECT_THROW(client.Client.Publish(QStringLiteral("t"), QByteArray("x"), 0, false), EMqttError);

  ASSERT_TRUE(client.ConnectTo(LocalOptions(broker, QStringLiteral("c1"))));
  client.Client.Disconnect();
  ASSERT_TRUE(client.WaitFor(QStringLiteral("disconnected")));
  EXPECT_FALSE(client.Client.Connected());
  // One disconnect, with an empty reason: that is how a requested goodbye differs from a lost
  // connection, which brings a text. QString treats null and empty as equal here.
  EXPECT_EQ(client.DisconnectReasons, QStringList{QString()});
  EXPECT_THROW(client.Client.Publish(QStringLiteral("t"), QByteArray("x"), 0, false), EMqttError);

  // A second connect after a disconnect works like the first.
  client.Client.Connect(LocalOptions(broker, QStringLiteral("c1")));
  ASSERT_TRUE(client.WaitFor(QStringLiteral("connected"), 2));
  // Comparing the whole list also rules out extra events, such as a second report of the same
  // disconnect.
  EXPECT_EQ(client.Events, (QStringList{QStringLiteral("connected"), QStringLiteral("disconnected"),
                                        QStringLiteral("connected")}));
}

TEST(MqttClientTest, LastWillReachesSubscribersWhenTheClientDropsOff) {
  TMosquittoBroker broker;
  broker.Start();
  TRecordingClient watcher;
  ASSERT_TRUE(watcher.ConnectTo(LocalOptions(broker, QStringLiteral("watcher"))));
  watcher.Client.Subscribe(QStringLiteral("status/#"), 1);

  TRecordingClient leaving;
  TMqttConnectOptions options = LocalOptions(broker, QStringLiteral("leaving"));
  // With reconnecting on, this client could come back under the shared identifier and throw out
  // the takeover in turn, and the final check that it is not connected would depend on timing.
  options.AutoReconnect = false;
  TMqttWill will;
  will.Topic = QStringLiteral("status/leaving");
  will.Payload = QByteArray("offline");
  will.QoS = 1;
  // Content type, correlation data and payload format are MQTT 5 properties of a will. The watcher
  // records only topic and payload, so the test shows that a will carrying them is still
  // delivered, not that they arrive.
  will.ContentType = QStringLiteral("text/plain");
  will.CorrelationData = QByteArray("c-1");
  will.PayloadFormat = 1;
  options.Will = will;
  ASSERT_TRUE(leaving.ConnectTo(options));

  // A second client with the same identifier takes the session over: the broker drops the first
  // without a goodbye, which publishes its will.
  TRecordingClient takeover;
  // No wait for this connection is needed, since the arrival of the will is the proof that the
  // broker accepted it. These options hold no will of their own, so the only one to expect is that
  // of the first client.
  takeover.Client.Connect(LocalOptions(broker, QStringLiteral("leaving")));
  ASSERT_TRUE(watcher.WaitFor(QStringLiteral("message")));
  EXPECT_EQ(watcher.Messages[0].first, QStringLiteral("status/leaving"));
  EXPECT_EQ(watcher.Messages[0].second, QByteArray("offline"));

  ASSERT_TRUE(leaving.WaitFor(QStringLiteral("disconnected")));
  EXPECT_FALSE(leaving.DisconnectReasons[0].isEmpty());
  EXPECT_FALSE(leaving.Client.Connected());
}

TEST(MqttClientTest, AClientThatSaysGoodbyeLeavesItsWillUnsent) {
  TMosquittoBroker broker;
  broker.Start();
  TRecordingClient watcher;
  ASSERT_TRUE(watcher.ConnectTo(LocalOptions(broker, QStringLiteral("watcher"))));
  watcher.Client.Subscribe(QStringLiteral("status/#"), 1);

  // Each goodbye gets the owning pointer by reference, so that one of them can destroy the client.
  // Its name doubles as client identifier and will payload, so a will sent by mistake tells which
  // way of leaving caused it.
  const std::pair<const char*, std::function<void(std::unique_ptr<TMqttClient>&)>> goodbyes[] = {
      {"disconnect", [](std::unique_ptr<TMqttClient>& client) { client->Disconnect(); }},
      {"destruction", [](std::unique_ptr<TMqttClient>& client) { client.reset(); }},
  };
  for (const auto& [name, goodbye] : goodbyes) {
    auto client = std::make_unique<TMqttClient>();
    TMqttConnectOptions options = LocalOptions(broker, QString::fromLatin1(name));
    options.Will.emplace();
    options.Will->Topic = QStringLiteral("status/gone");
    options.Will->Payload = QByteArray(name);
    client->Connect(options);
    // The broker learns of the will as part of the connect. A goodbye before the connection is up
    // would leave it nothing to withhold, and the test would pass without testing anything.
    ASSERT_TRUE(PumpUntil([&] { return client->Connected(); }));
    // After the disconnect case the pointer still owns the client, which is destroyed at the end
    // of this round with no event pumping in between.
    goodbye(client);
  }
  // Messages of one connection keep their order: a will sent before the mark would show.
  watcher.Client.Publish(QStringLiteral("status/mark"), QByteArray("mark"), 1, false);
  // The filter status/# covers the mark too, so the watcher hears its own message.
  ASSERT_TRUE(watcher.WaitFor(QStringLiteral("message")));
  EXPECT_EQ(watcher.Messages[0].first, QStringLiteral("status/mark"));
}

TEST(MqttClientTest, ReconnectsByItselfWhenTheBrokerComesBack) {
  TMosquittoBroker broker;
  broker.Start();
  TRecordingClient client;
  TMqttConnectOptions options = LocalOptions(broker, QStringLiteral("again"));
  options.ReconnectDelaySeconds = 0;  // taken as the shortest delay the library knows
  ASSERT_TRUE(client.ConnectTo(options));

  broker.Stop();
  ASSERT_TRUE(client.WaitFor(QStringLiteral("disconnected")));
  EXPECT_FALSE(client.Client.Connected());
  EXPECT_FALSE(client.DisconnectReasons[0].isEmpty());

  // The broker object keeps its port and config file, so the address the client knows is valid
  // again. Nothing here calls Connect a second time: the second connected event must come from the
  // client's own retry.
  broker.Start();
  ASSERT_TRUE(client.WaitFor(QStringLiteral("connected"), 2));
  EXPECT_TRUE(client.Client.Connected());
}

TEST(MqttClientTest, UnreachableBrokerRaisesAtConnect) {
  TRecordingClient client;
  TMqttConnectOptions options;
  options.Host = QStringLiteral("127.0.0.1");
  // The port was bound for a moment and released, so a connection to it is refused at once instead
  // of running into a time-out.
  options.Port = static_cast<std::uint16_t>(TMosquittoBroker::FreePort());
  try {
    client.Client.Connect(options);
    FAIL() << "connect succeeded";
  } catch (const EMqttError& e) {
    // The port differs from run to run, so only the text up to the colon is compared.
    EXPECT_TRUE(
        e.Message().startsWith(QStringLiteral("Cannot connect to the MQTT broker 127.0.0.1:")))
        << e.Message().toStdString();
  }
  // Gives an event queued by the failed connect its chance to arrive. The exception must be the
  // only report.
  QCoreApplication::processEvents();
  EXPECT_TRUE(client.Events.isEmpty());
  EXPECT_FALSE(client.Client.Connected());
}

TEST(MqttClientTest, TlsBrokerWithAnUntrustedCertificateIsRefused) {
  TMosquittoBroker broker;
  broker.EnableTls();
  broker.Start();
  TRecordingClient client;
  TMqttConnectOptions options = LocalOptions(broker, QStringLiteral("tls"));
  options.UseTls = true;
  // Without retries, one refused handshake settles the outcome.
  options.AutoReconnect = false;
  try {
    client.Client.Connect(options);
    ASSERT_TRUE(client.WaitFor(QStringLiteral("disconnected")));
  } catch (const EMqttError&) {
    // The handshake may already fail inside the connect call.
  }
  EXPECT_FALSE(client.Events.contains(QStringLiteral("connected")));
  EXPECT_FALSE(client.Client.Connected());
}

TEST(MqttClientTest, WrongCredentialsAreRefusedOnceAndNotRetried) {
  TMosquittoBroker broker(QStringLiteral("Zentavo"), QStringLiteral("right"));
  broker.Start();
  TRecordingClient wrong;
  TMqttConnectOptions options = LocalOptions(broker, QStringLiteral("wrong"));
  options.Username = QStringLiteral("Zentavo");
  options.Password = QStringLiteral("wrong");
  options.ReconnectDelaySeconds = 1;
  // Must not throw: the broker judges the credentials only after the network connection stands, so
  // the refusal comes as an event.
  wrong.Client.Connect(options);
  ASSERT_TRUE(wrong.WaitFor(QStringLiteral("disconnected")));
  EXPECT_FALSE(wrong.DisconnectReasons[0].isEmpty());
  EXPECT_FALSE(wrong.Client.Connected());

  TRecordingClient right;
  // The same user with the right password gets in, which shows that the password alone caused the
  // refusal.
  options.ClientId = QStringLiteral("right");
  options.Password = QStringLiteral("right");
  ASSERT_TRUE(right.ConnectTo(options));
  // By now a retry of the refused client would have reported again.
  EXPECT_EQ(wrong.Events, QStringList{QStringLiteral("disconnected")});
}

TEST(MqttClientTest, EventsQueuedForADestroyedClientAreDropped) {
  TMosquittoBroker broker;
  broker.Start();
  // The counters live outside the block because the callbacks refer to them and must not outlast
  // them.
  int heard = 0;
  int heardWhileAlive = 0;
  {
    TMqttClient client;
    client.OnMessage = [&](const QString&, const QByteArray&) { ++heard; };
    // Requests made inside the callback are allowed, as the connection is already up. The client
    // publishes twenty messages to a topic it listens to itself, so that echoes are likely to be
    // under way when it is destroyed.
    client.OnConnected = [&] {
      client.Subscribe(QStringLiteral("echo"), 0);
      for (int i = 0; i < 20; ++i)
        client.Publish(QStringLiteral("echo"), QByteArray("x"), 0, false);
    };
    client.Connect(LocalOptions(broker, QStringLiteral("short-lived")));
    ASSERT_TRUE(PumpUntil([&] { return client.Connected(); }));
    // Taken right before the client dies, with no pumping in between, so a higher count later can
    // only come from an event delivered after its end.
    heardWhileAlive = heard;
  }
  // Echoes still on their way or already queued must find no client.
  PumpUntil([] { return false; }, std::chrono::milliseconds(50));
  // The condition of the pump above never holds, so it runs for its full 50 milliseconds and gives
  // stray events time to show.
  EXPECT_EQ(heard, heardWhileAlive);
}

}  // namespace
}  // namespace zt

namespace zt {
namespace {

// The library tells of its pings only in its log lines; the watch reads them as it writes them.
TEST(MqttPingWatchTest, AnUnansweredPingIsOverdueAfterItsTimeOut) {
  TMqttPingWatch watch(5000);
  EXPECT_FALSE(watch.Overdue(100000)) << "no ping sent yet";
  watch.Logged("Client zt-1 sending PINGREQ", 1000);
  // The ping went out at 1000, so 6000 is exactly the time-out of 5000 and still in time. One more
  // makes it overdue.
  EXPECT_FALSE(watch.Overdue(6000));
  EXPECT_TRUE(watch.Overdue(6001));
  watch.Logged("Client zt-1 received PINGRESP", 6001);
  EXPECT_FALSE(watch.Overdue(20000));
  watch.Logged("Client zt-1 sending PINGREQ", 30000);
  // Other lines, and a null one, must neither answer the ping nor restart its time. Counted from
  // 30000, the check at 35001 is 5001 later and overdue; counted from this line it would be just
  // 5000 and not overdue.
  watch.Logged("Client zt-1 sending PUBLISH (d0, q0, r0, m1, 'a', ... (1 bytes))", 30001);
  watch.Logged(nullptr, 30002);
  EXPECT_TRUE(watch.Overdue(35001));
  // Forgets the open ping, so the same moment is no longer overdue.
  watch.Reset();
  EXPECT_FALSE(watch.Overdue(35001));

  TMqttPingWatch off(0);
  off.Logged("Client zt-1 sending PINGREQ", 0);
  EXPECT_FALSE(off.Overdue(1000000)) << "0 leaves the time-out to the library";
}

}  // namespace
}  // namespace zt
