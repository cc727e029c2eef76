#pragma once

#include "support/PumpEvents.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>

namespace zt::test {

// A mosquitto broker on 127.0.0.1 for one test: its config (and password file, when the broker
// wants credentials) in a temporary folder, a free port chosen once, so that a broker stopped and
// started again listens where its clients expect it.
class TMosquittoBroker {
 public:
  // With a user name, only that account may connect; without one, anyone may.
  explicit TMosquittoBroker(QString username = {}, QString password = {})
      : FUsername(std::move(username)), FPassword(std::move(password)), FPort(FreePort()) {}
  ~TMosquittoBroker() { Stop(); }
  TMosquittoBroker(const TMosquittoBroker&) = delete;
  TMosquittoBroker& operator=(const TMosquittoBroker&) = delete;

  int Port() const { return FPort; }

  // Before Start: the listener speaks TLS only, with a self-signed certificate that no system
  // trusts.
  void EnableTls() { FTls = true; }

  void Start() {
    if (!FConfigWritten) WriteConfig();
    // Its only chatter is a warning about running as root.
    FProcess.setStandardOutputFile(QProcess::nullDevice());
    FProcess.setStandardErrorFile(QProcess::nullDevice());
    FProcess.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), ConfigPath()});
    if (!FProcess.waitForStarted(5000)) throw std::runtime_error("mosquitto did not start");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Accepts(FPort)) {
      if (std::chrono::steady_clock::now() >= deadline || FProcess.state() == QProcess::NotRunning)
        throw std::runtime_error("mosquitto does not listen");
      QThread::msleep(2);
    }
  }

  void Stop() {
    if (FProcess.state() == QProcess::NotRunning) return;
    FProcess.terminate();
    if (!FProcess.waitForFinished(5000)) {
      FProcess.kill();
      FProcess.waitForFinished(5000);
    }
  }

  // A loopback port that nothing listens on (for tests of an unreachable broker).
  static int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
  }

 private:
  static bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
  }

  QString ConfigPath() const { return FFolder.filePath(QStringLiteral("mosquitto.conf")); }

  void RunTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(program, arguments);
    if (!tool.waitForFinished(5000) || tool.exitCode() != 0)
      throw std::runtime_error(program.toStdString() + " failed");
  }

  void WriteConfig() {
    QString config =
        QStringLiteral("listener %1 127.0.0.1\npersistence false\nlog_dest none\n").arg(FPort);
    // Run as root (containers), mosquitto would switch to its own user, who cannot read the
    // temporary folder.
    if (const passwd* user = ::getpwuid(::getuid()))
      config += QStringLiteral("user %1\n").arg(QString::fromLocal8Bit(user->pw_name));
    if (FUsername.isEmpty()) {
      config += QStringLiteral("allow_anonymous true\n");
    } else {
      const QString passwordFile = FFolder.filePath(QStringLiteral("passwords"));
      RunTool(QStringLiteral("mosquitto_passwd"),
              {QStringLiteral("-b"), QStringLiteral("-c"), passwordFile, FUsername, FPassword});
      config += QStringLiteral("allow_anonymous false\npassword_file %1\n").arg(passwordFile);
    }
    if (FTls) {
      const QString key = FFolder.filePath(QStringLiteral("key.pem"));
      const QString certificate = FFolder.filePath(QStringLiteral("certificate.pem"));
      RunTool(
          QStringLiteral("openssl"),
          {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
           "-keyout", key, "-out", certificate, "-days", "1", "-subj", "/CN=127.0.0.1"});
      config += QStringLiteral("certfile %1\nkeyfile %2\n").arg(certificate, key);
    }
    QFile file(ConfigPath());
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write mosquitto.conf");
    file.write(config.toUtf8());
    FConfigWritten = true;
  }

  QString FUsername;
  QString FPassword;
  QTemporaryDir FFolder;
  int FPort;
  bool FTls = false;
  bool FConfigWritten = false;
  QProcess FProcess;
};

}  // namespace zt::test
