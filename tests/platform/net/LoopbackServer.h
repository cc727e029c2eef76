#pragma once

#include "support/PumpEvents.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QString>
#include <chrono>
#include <functional>
#include <thread>

namespace zt::test {

// A cpp-httplib server on 127.0.0.1 and a free port, running on its own thread for one test.
class TLoopbackServer {
 public:
  TLoopbackServer() = default;
  ~TLoopbackServer() { Stop(); }

  httplib::Server& Server() { return FServer; }

  // Without keep-alive by default: idle kept-alive connections of pooled clients would hold
  // Stop() for seconds. Tests that keep it must close their clients before the server stops.
  void Start(bool keepAlive = false) {
    if (!keepAlive) FServer.set_keep_alive_max_count(1);
    FPort = FServer.bind_to_any_port("127.0.0.1");
    FThread = std::thread([this] { FServer.listen_after_bind(); });
    // stop() is ignored until the accept loop runs, so a quick Stop must wait for it.
    while (!FServer.is_running()) std::this_thread::yield();
  }
  void Stop() {
    if (!FThread.joinable()) return;
    FServer.stop();
    FThread.join();
  }
  int Port() const { return FPort; }
  QString Url(const QString& path, const QString& host = QStringLiteral("127.0.0.1")) const {
    return QStringLiteral("http://%1:%2%3").arg(host).arg(FPort).arg(path);
  }

 private:
  httplib::Server FServer;
  std::thread FThread;
  int FPort = 0;
};

}  // namespace zt::test
