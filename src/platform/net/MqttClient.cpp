#include "platform/net/MqttClient.h"

#include "platform/rtl/MainThreadQueue.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace zt {

ZT_DEFINE_CLASS(EMqttError, Exception)

namespace {

// The library refuses keep-alive intervals between 1 and 4 seconds.
constexpr int kMinKeepAliveSeconds = 5;
// A reconnect delay of 0 would retry an absent broker in a tight loop.
constexpr int kMinReconnectDelaySeconds = 1;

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

// One connection attempt and its network thread. The library calls back on that thread with a
// pointer to the session, which outlives the thread (the destructor stops it first).
struct TMqttClient::TSession {
  mosquitto* Mosq = nullptr;
  bool LoopRunning = false;
  bool AutoReconnect = true;
  std::weak_ptr<TMqttClient*> Owner;
  // Written and read on the network thread only: why the broker refused the connection.
  QString Refusal;

  ~TSession() {
    if (!Mosq) return;
    mosquitto_disconnect_v5(Mosq, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
    if (LoopRunning) mosquitto_loop_stop(Mosq, false);
    mosquitto_destroy(Mosq);
  }

  void Post(std::function<void(TMqttClient&)> event) {
    QueueToMainThread([owner = Owner, event = std::move(event)] {
      if (auto self = owner.lock()) event(**self);
    });
  }

  // The callbacks run on the library's thread; nothing may unwind into the library.
  static void Connected(mosquitto* mosq, void* data, int rc, int, const mosquitto_property*) {
    try {
      auto* session = static_cast<TSession*>(data);
      if (rc == 0) {
        session->Post([](TMqttClient& client) { client.DeliverConnected(); });
        return;
      }
      session->Refusal = QString::fromUtf8(mosquitto_reason_string(rc));
      mosquitto_disconnect_v5(mosq, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
    } catch (...) {
    }
  }

  static void Disconnected(mosquitto* mosq, void* data, int rc, const mosquitto_property*) {
    try {
      auto* session = static_cast<TSession*>(data);
      QString reason = session->Refusal;
      session->Refusal.clear();
      if (reason.isEmpty() && rc != 0) reason = LibraryErrorText(rc);
      if (rc != 0 && !session->AutoReconnect)
        mosquitto_disconnect_v5(mosq, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
      session->Post([reason](TMqttClient& client) { client.DeliverDisconnected(reason); });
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
  const QByteArray clientId = options.ClientId.toUtf8();
  session->Mosq =
      mosquitto_new(clientId.isEmpty() ? nullptr : clientId.constData(), true, session.get());
  if (!session->Mosq) ThrowLibraryError(QStringLiteral("client creation"), MOSQ_ERR_ERRNO);
  mosquitto* const mosq = session->Mosq;
  mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
  mosquitto_connect_v5_callback_set(mosq, &TSession::Connected);
  mosquitto_disconnect_v5_callback_set(mosq, &TSession::Disconnected);
  mosquitto_message_v5_callback_set(mosq, &TSession::Message);

  if (!options.Username.isEmpty()) {
    const QByteArray user = options.Username.toUtf8();
    const QByteArray password = options.Password.toUtf8();
    mosquitto_username_pw_set(mosq, user.constData(),
                              options.Password.isEmpty() ? nullptr : password.constData());
  }
  const unsigned delay =
      static_cast<unsigned>(std::max(options.ReconnectDelaySeconds, kMinReconnectDelaySeconds));
  mosquitto_reconnect_delay_set(mosq, delay, delay, false);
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
  rc = mosquitto_loop_start(mosq);
  if (rc != MOSQ_ERR_SUCCESS) ThrowLibraryError(QStringLiteral("network thread start"), rc);
  session->LoopRunning = true;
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
