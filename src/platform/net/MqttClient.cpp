#include "platform/net/MqttClient.h"

#include "platform/rtl/MainThreadQueue.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace zt {

ZT_DEFINE_CLASS(EMqttError, Exception)

namespace {

// The library refuses keep-alive intervals between 1 and 4 seconds.
constexpr int kMinKeepAliveSeconds = 5;
// A reconnect delay of 0 would retry an absent broker in a tight loop.
constexpr int kMinReconnectDelaySeconds = 1;
// How long one turn of the network loop waits on the socket; packets queued meanwhile wake it.
constexpr int kLoopWaitMs = 1000;
constexpr int kTurnsToSayGoodbye = 3;

void InitLibraryOnce() {
  static std::once_flag once;
  std::call_once(once, [] { mosquitto_lib_init(); });
}

QString LibraryErrorText(int rc) {
  if (rc == MOSQ_ERR_ERRNO) return QString::fromLocal8Bit(std::strerror(errno));
  return QString::fromUtf8(mosquitto_strerror(rc));
}

[[noreturn]] void ThrowLibraryError(const QString& action, int rc) {
  throw EMqttError(QStringLiteral("MQTT %1 failed: %2").arg(action, LibraryErrorText(rc)));
}

std::int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int KeepAliveForLibrary(int seconds) {
  if (seconds <= 0) return 0;
  return std::max(seconds, kMinKeepAliveSeconds);
}

mosquitto_property* WillProperties(const TMqttWill& will) {
  mosquitto_property* properties = nullptr;
  if (will.DelayInterval != 0)
    mosquitto_property_add_int32(&properties, MQTT_PROP_WILL_DELAY_INTERVAL, will.DelayInterval);
  if (will.MessageExpiryInterval != 0)
    mosquitto_property_add_int32(&properties, MQTT_PROP_MESSAGE_EXPIRY_INTERVAL,
                                 will.MessageExpiryInterval);
  if (!will.ContentType.isEmpty())
    mosquitto_property_add_string(&properties, MQTT_PROP_CONTENT_TYPE,
                                  will.ContentType.toUtf8().constData());
  if (!will.ResponseTopic.isEmpty())
    mosquitto_property_add_string(&properties, MQTT_PROP_RESPONSE_TOPIC,
                                  will.ResponseTopic.toUtf8().constData());
  if (!will.CorrelationData.isEmpty())
    mosquitto_property_add_binary(&properties, MQTT_PROP_CORRELATION_DATA,
                                  will.CorrelationData.constData(),
                                  static_cast<std::uint16_t>(will.CorrelationData.size()));
  if (will.PayloadFormat)
    mosquitto_property_add_byte(&properties, MQTT_PROP_PAYLOAD_FORMAT_INDICATOR,
                                *will.PayloadFormat);
  return properties;
}

}  // namespace

void TMqttPingWatch::Logged(const char* line, std::int64_t nowMs) {
  if (!line) return;
  if (std::strstr(line, "sending PINGREQ"))
    FSentAtMs = nowMs;
  else if (std::strstr(line, "received PINGRESP"))
    FSentAtMs = -1;
}

bool TMqttPingWatch::Overdue(std::int64_t nowMs) const {
  const std::int64_t sent = FSentAtMs;
  return FTimeoutMs > 0 && sent >= 0 && nowMs - sent > FTimeoutMs;
}

// One connection and the network thread that runs it. The library calls back on that thread
// with a pointer to the session, which outlives the thread (the destructor joins it first).
//
// The thread runs the library's loop itself rather than the library's own threaded loop: that
// one ends without a word on failures such as a TLS handshake that fails verification, and could
// not tell the client that the connection is gone for good.
struct TMqttClient::TSession {
  mosquitto* Mosq = nullptr;
  bool AutoReconnect = true;
  std::chrono::seconds ReconnectDelay{kMinReconnectDelaySeconds};
  std::weak_ptr<TMqttClient*> Owner;
  std::thread Thread;
  std::mutex StopLock;
  std::condition_variable StopSignal;
  std::atomic<bool> Stopping = false;
  // Network thread only: the broker refused the client.
  QString Refusal;
  // Whether the end of the current connection has been told. Atomic because a disconnect asked for
  // on the main thread writes the goodbye there and the library runs the disconnect callback on
  // that thread too, racing the network thread's own.
  std::atomic<bool> DownReported = false;
  TMqttPingWatch Pings;
  int LoopWaitMs = kLoopWaitMs;

  ~TSession() {
    if (!Mosq) return;
    {
      std::lock_guard lock(StopLock);
      Stopping = true;
    }
    StopSignal.notify_all();
    // Queuing the goodbye also wakes the loop from its wait on the socket.
    mosquitto_disconnect_v5(Mosq, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
    if (Thread.joinable()) Thread.join();
    mosquitto_destroy(Mosq);
  }

  void Post(std::function<void(TMqttClient&)> event) {
    QueueToMainThread([owner = Owner, event = std::move(event)] {
      if (auto self = owner.lock()) event(**self);
    });
  }

  // The end of a connection is told once, whichever thread sees it first.
  void ReportDown(const QString& reason) {
    if (DownReported.exchange(true)) return;
    Post([reason](TMqttClient& client) { client.DeliverDisconnected(reason); });
  }

  // True when the session is being stopped.
  bool WaitBeforeRetry() {
    std::unique_lock lock(StopLock);
    return StopSignal.wait_for(lock, ReconnectDelay, [this] { return Stopping.load(); });
  }

  // The failures after which the library's own loop gives up too: trying again cannot help.
  static bool IsFinal(int rc) {
    switch (rc) {
      case MOSQ_ERR_NOMEM:
      case MOSQ_ERR_PROTOCOL:
      case MOSQ_ERR_INVAL:
      case MOSQ_ERR_NOT_FOUND:
      case MOSQ_ERR_TLS:
      case MOSQ_ERR_PAYLOAD_SIZE:
      case MOSQ_ERR_NOT_SUPPORTED:
      case MOSQ_ERR_AUTH:
      case MOSQ_ERR_ACL_DENIED:
      case MOSQ_ERR_UNKNOWN:
      case MOSQ_ERR_EAI:
      case MOSQ_ERR_PROXY:
        return true;
      default:
        return false;
    }
  }

  void Run() {
    try {
      for (;;) {
        // A stop lets the loop send the goodbye first (the broker would otherwise publish the
        // will), but a broker that does not read cannot hold the stop for long.
        int rc = MOSQ_ERR_SUCCESS;
        int turnsSinceStop = 0;
        while (rc == MOSQ_ERR_SUCCESS && (!Stopping || turnsSinceStop++ < kTurnsToSayGoodbye)) {
          rc = mosquitto_loop(Mosq, LoopWaitMs, 1);
          if (rc == MOSQ_ERR_SUCCESS && !Stopping && Pings.Overdue(MonotonicMs())) {
            // The broker stopped answering: leave with the will (the broker would publish it for
            // a client it lost) and count the connection as lost.
            mosquitto_disconnect_v5(Mosq, MQTT_RC_DISCONNECT_WITH_WILL_MSG, nullptr);
            mosquitto_loop(Mosq, 0, 1);
            rc = MOSQ_ERR_KEEPALIVE;
          }
        }
        if (Stopping) return;
        if (!DownReported) ReportDown(LibraryErrorText(rc));
        if (!AutoReconnect || !Refusal.isEmpty() || IsFinal(rc)) return;
        do {
          if (WaitBeforeRetry()) return;
        } while (mosquitto_reconnect(Mosq) != MOSQ_ERR_SUCCESS);
        Pings.Reset();
        DownReported = false;
      }
    } catch (...) {
      // Only posting can throw (out of memory); the thread ends as if stopped.
    }
  }

  // The callbacks run on the network thread; nothing may unwind into the library.
  static void Logged(mosquitto*, void* data, int, const char* line) {
    static_cast<TSession*>(data)->Pings.Logged(line, MonotonicMs());
  }

  static void Connected(mosquitto*, void* data, int rc, int, const mosquitto_property*) {
    try {
      auto* session = static_cast<TSession*>(data);
      if (rc == 0) {
        session->DownReported = false;
        session->Post([](TMqttClient& client) { client.DeliverConnected(); });
        return;
      }
      // The broker closes the connection next; the loop then reports it with this reason.
      session->Refusal = QString::fromUtf8(mosquitto_reason_string(rc));
    } catch (...) {
    }
  }

  static void Disconnected(mosquitto*, void* data, int rc, const mosquitto_property*) {
    try {
      auto* session = static_cast<TSession*>(data);
      QString reason = session->Refusal;
      if (reason.isEmpty() && rc != 0) reason = LibraryErrorText(rc);
      session->ReportDown(reason);
    } catch (...) {
    }
  }

  static void Message(mosquitto*, void* data, const mosquitto_message* message,
                      const mosquitto_property*) {
    try {
      auto* session = static_cast<TSession*>(data);
      QString topic = QString::fromUtf8(message->topic);
      QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
      session->Post([topic = std::move(topic), payload = std::move(payload)](TMqttClient& client) {
        client.DeliverMessage(topic, payload);
      });
    } catch (...) {
    }
  }
};

TMqttClient::TMqttClient() : FSelf(std::make_shared<TMqttClient*>(this)) {
  InitLibraryOnce();
}

TMqttClient::~TMqttClient() {
  FSelf.reset();
  CloseSession();
}

void TMqttClient::CloseSession() {
  FSession.reset();
}

namespace {

void ApplyWill(mosquitto* mosq, const std::optional<TMqttWill>& will) {
  if (!will) {
    mosquitto_will_clear(mosq);
    return;
  }
  mosquitto_property* properties = WillProperties(*will);
  const QByteArray topic = will->Topic.toUtf8();
  const int rc =
      mosquitto_will_set_v5(mosq, topic.constData(), static_cast<int>(will->Payload.size()),
                            will->Payload.constData(), will->QoS, will->Retain, properties);
  // The library takes the properties only when it accepts the will.
  if (rc != MOSQ_ERR_SUCCESS) mosquitto_property_free_all(&properties);
}

}  // namespace

void TMqttClient::Connect(const TMqttConnectOptions& options) {
  CloseSession();
  auto session = std::make_unique<TSession>();
  session->Owner = FSelf;
  session->AutoReconnect = options.AutoReconnect;
  session->ReconnectDelay =
      std::chrono::seconds(std::max(options.ReconnectDelaySeconds, kMinReconnectDelaySeconds));
  const QByteArray clientId = options.ClientId.toUtf8();
  session->Mosq =
      mosquitto_new(clientId.isEmpty() ? nullptr : clientId.constData(), true, session.get());
  if (!session->Mosq) ThrowLibraryError(QStringLiteral("client creation"), MOSQ_ERR_ERRNO);
  mosquitto* const mosq = session->Mosq;
  mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
  mosquitto_connect_v5_callback_set(mosq, &TSession::Connected);
  mosquitto_disconnect_v5_callback_set(mosq, &TSession::Disconnected);
  mosquitto_message_v5_callback_set(mosq, &TSession::Message);
  session->Pings.SetTimeoutMs(options.KeepAliveSeconds > 0 ? options.PingTimeoutMs : 0);
  // The loop must wake often enough to notice an overdue answer in time.
  if (options.PingTimeoutMs > 0)
    session->LoopWaitMs = std::clamp(options.PingTimeoutMs / 2, 50, kLoopWaitMs);
  mosquitto_log_callback_set(mosq, &TSession::Logged);

  if (!options.Username.isEmpty()) {
    const QByteArray user = options.Username.toUtf8();
    const QByteArray password = options.Password.toUtf8();
    mosquitto_username_pw_set(mosq, user.constData(),
                              options.Password.isEmpty() ? nullptr : password.constData());
  }
  ApplyWill(mosq, options.Will);
  if (options.UseTls) mosquitto_int_option(mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);

  const QByteArray host = options.Host.toUtf8();
  int rc =
      mosquitto_connect_bind_v5(mosq, host.constData(), options.Port,
                                KeepAliveForLibrary(options.KeepAliveSeconds), nullptr, nullptr);
  if (rc != MOSQ_ERR_SUCCESS)
    throw EMqttError(QStringLiteral("Cannot connect to the MQTT broker %1:%2: %3")
                         .arg(options.Host)
                         .arg(options.Port)
                         .arg(LibraryErrorText(rc)));
  session->Thread = std::thread([raw = session.get()] { raw->Run(); });
  FSession = std::move(session);
  FClientId = options.ClientId;
}

void TMqttClient::Disconnect() {
  CloseSession();
}

void TMqttClient::Subscribe(const QString& topic, int qos) {
  if (!FSession) ThrowLibraryError(QStringLiteral("subscribe"), MOSQ_ERR_NO_CONN);
  const int rc =
      mosquitto_subscribe_v5(FSession->Mosq, nullptr, topic.toUtf8().constData(), qos, 0, nullptr);
  if (rc != MOSQ_ERR_SUCCESS) ThrowLibraryError(QStringLiteral("subscribe"), rc);
}

void TMqttClient::Unsubscribe(const QString& topic) {
  if (!FSession) ThrowLibraryError(QStringLiteral("unsubscribe"), MOSQ_ERR_NO_CONN);
  const int rc =
      mosquitto_unsubscribe_v5(FSession->Mosq, nullptr, topic.toUtf8().constData(), nullptr);
  if (rc != MOSQ_ERR_SUCCESS) ThrowLibraryError(QStringLiteral("unsubscribe"), rc);
}

void TMqttClient::Publish(const QString& topic, const QByteArray& payload, int qos, bool retain) {
  if (!FSession) ThrowLibraryError(QStringLiteral("publish"), MOSQ_ERR_NO_CONN);
  const int rc = mosquitto_publish_v5(FSession->Mosq, nullptr, topic.toUtf8().constData(),
                                      static_cast<int>(payload.size()), payload.constData(), qos,
                                      retain, nullptr);
  if (rc != MOSQ_ERR_SUCCESS) ThrowLibraryError(QStringLiteral("publish"), rc);
}

// The handlers are copied before the call: a handler may destroy this client.
void TMqttClient::DeliverConnected() {
  FConnected = true;
  const auto handler = OnConnected;
  if (handler) handler();
}

void TMqttClient::DeliverDisconnected(const QString& reason) {
  FConnected = false;
  const auto handler = OnDisconnected;
  if (handler) handler(reason);
}

void TMqttClient::DeliverMessage(const QString& topic, const QByteArray& payload) {
  const auto handler = OnMessage;
  if (handler) handler(topic, payload);
}

}  // namespace zt
