#pragma once

#include "platform/rtl/Exception.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zt {

// A failure the MQTT library reported for a call (the connect, a subscription, a publish).
ZT_EXCEPTION(EMqttError, Exception)

// The last will that the broker publishes for a client that drops off without saying goodbye.
// The interval, content type, response topic, correlation data and payload format travel as
// MQTT 5 properties; empty or zero ones are left out.
struct TMqttWill {
  QString Topic;
  QByteArray Payload;
  int QoS = 0;
  bool Retain = false;
  std::uint32_t DelayInterval = 0;
  std::uint32_t MessageExpiryInterval = 0;
  QString ContentType;
  QString ResponseTopic;
  QByteArray CorrelationData;
  // Not sent when empty; 0 (bytes) or 1 (UTF-8 text) otherwise.
  std::optional<std::uint8_t> PayloadFormat;
};

struct TMqttConnectOptions {
  QString Host = QStringLiteral("localhost");
  std::uint16_t Port = 1883;
  QString ClientId;
  QString Username;
  QString Password;
  // 0 sends no keep-alive pings.
  int KeepAliveSeconds = 60;
  // How long a keep-alive ping may wait for the broker's answer before the connection counts as
  // lost (and is reconnected when AutoReconnect is on); 0 leaves it to the library, which waits
  // one keep-alive interval.
  int PingTimeoutMs = 5000;
  bool AutoReconnect = true;
  int ReconnectDelaySeconds = 5;
  // TLS with the system's certificate authorities; the broker's certificate is always verified.
  bool UseTls = false;
  std::optional<TMqttWill> Will;
};

// Follows the keep-alive pings of a connection through the library's log lines (the library
// reports its pings nowhere else) and tells when the broker's answer is overdue. Thread-safe.
class TMqttPingWatch {
 public:
  explicit TMqttPingWatch(int timeoutMs = 0) : FTimeoutMs(timeoutMs) {}
  // Set before the connection's network thread starts.
  void SetTimeoutMs(int timeoutMs) { FTimeoutMs = timeoutMs; }
  // A log line of the library at `nowMs` (any monotonic milliseconds).
  void Logged(const char* line, std::int64_t nowMs);
  bool Overdue(std::int64_t nowMs) const;
  // A new connection has no ping outstanding.
  void Reset() { FSentAtMs = -1; }

 private:
  int FTimeoutMs;
  std::atomic<std::int64_t> FSentAtMs{-1};
};

// One MQTT 5 connection over libmosquitto, run on a network thread of its own that also
// reconnects (every ReconnectDelaySeconds while AutoReconnect is on). Every event raised there is
// handed to the main thread through the main-thread queue, so the On... handlers always run on
// the main thread, in the order the network thread saw them. Events still queued when the client
// is destroyed are dropped.
//
// `Connected` is the last state that an event delivered on the main thread reported: it turns
// true with OnConnected and false with OnDisconnected, so callers that test it agree with the
// events they have seen.
class TMqttClient {
 public:
  TMqttClient();
  ~TMqttClient();
  TMqttClient(const TMqttClient&) = delete;
  TMqttClient& operator=(const TMqttClient&) = delete;

  // Opens the network connection and sends the connect request; raises EMqttError when the
  // broker cannot be reached. The broker's answer arrives later: OnConnected when it accepts,
  // OnDisconnected with its reason when it refuses (a refused client is not retried, since the
  // same credentials would be refused again). An earlier connection is closed first.
  void Connect(const TMqttConnectOptions& options);
  // Says goodbye to the broker (no last will) and stops reconnecting; OnDisconnected follows.
  void Disconnect();
  bool Connected() const { return FConnected; }
  // The client identifier of the last Connect.
  const QString& ClientId() const { return FClientId; }

  // Raise EMqttError when the library refuses the request (for instance without a connection).
  void Subscribe(const QString& topic, int qos);
  void Unsubscribe(const QString& topic);
  void Publish(const QString& topic, const QByteArray& payload, int qos, bool retain);

  std::function<void()> OnConnected;
  // `reason` is empty after Disconnect, else what ended or refused the connection.
  std::function<void(const QString& reason)> OnDisconnected;
  std::function<void(const QString& topic, const QByteArray& payload)> OnMessage;

 private:
  struct TSession;
  friend struct TSession;

  void CloseSession();
  void DeliverConnected();
  void DeliverDisconnected(const QString& reason);
  void DeliverMessage(const QString& topic, const QByteArray& payload);

  std::unique_ptr<TSession> FSession;
  // Queued events hold this weakly: a client that is gone receives nothing.
  std::shared_ptr<TMqttClient*> FSelf;
  QString FClientId;
  bool FConnected = false;
};

}  // namespace zt
