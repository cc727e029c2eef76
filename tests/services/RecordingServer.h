#pragma once

#include "platform/net/LoopbackServer.h"

#include <QString>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

namespace zt::test {

// What the server saw of one request.
struct TRecordedRequest {
  std::string Method;
  std::string Path;
  std::string Target;  // path and query as sent
  std::multimap<std::string, std::string> Query;
  httplib::Headers Headers;
  std::string Body;

  std::string Header(const std::string& name) const {
    const auto found = Headers.find(name);
    return found == Headers.end() ? std::string() : found->second;
  }
};

// A loopback server that answers every method on every path with one configurable reply and
// writes down the last request. A held server keeps requests waiting until released (or until
// a deadline, so that a failing test cannot hang).
class TRecordingServer {
 public:
  TRecordingServer() {
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      Record(request);
      WaitWhileHeld();
      std::lock_guard lock(FLock);
      response.status = FStatus;
      if (!FBody.empty() || !FContentType.empty()) response.set_content(FBody, FContentType);
    };
    auto& server = FServer.Server();
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Patch(".*", handler);
    FServer.Start();
  }
  ~TRecordingServer() {
    Release();
    FServer.Stop();
  }

  void Reply(int status, std::string body, std::string contentType = "application/json") {
    std::lock_guard lock(FLock);
    FStatus = status;
    FBody = std::move(body);
    FContentType = std::move(contentType);
  }
  void Hold() {
    std::lock_guard lock(FLock);
    FHeld = true;
  }
  void Release() {
    std::lock_guard lock(FLock);
    FHeld = false;
    FChanged.notify_all();
  }
  // Waits (up to a deadline) until a request has arrived.
  bool WaitForRequest() {
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, std::chrono::seconds(5), [&] { return FCount > 0; });
  }

  TRecordedRequest Last() {
    std::lock_guard lock(FLock);
    return FLast;
  }
  int Count() {
    std::lock_guard lock(FLock);
    return FCount;
  }
  QString Url(const QString& path = {}) const { return FServer.Url(path); }

 private:
  void Record(const httplib::Request& request) {
    std::lock_guard lock(FLock);
    FLast.Method = request.method;
    FLast.Path = request.path;
    FLast.Target = request.target;
    FLast.Query = {request.params.begin(), request.params.end()};
    FLast.Headers = request.headers;
    FLast.Body = request.body;
    ++FCount;
    FChanged.notify_all();
  }
  void WaitWhileHeld() {
    std::unique_lock lock(FLock);
    FChanged.wait_for(lock, std::chrono::seconds(5), [&] { return !FHeld; });
  }

  TLoopbackServer FServer;
  std::mutex FLock;
  std::condition_variable FChanged;
  int FStatus = 200;
  std::string FBody = R"({"ok":true})";
  std::string FContentType = "application/json";
  bool FHeld = false;
  int FCount = 0;
  TRecordedRequest FLast;
};

// A loopback address where nothing listens (a server's port after it stopped).
inline QString UnreachableUrl() {
  TLoopbackServer server;
  server.Start();
  const QString url = server.Url(QString());
  server.Stop();
  return url;
}

}  // namespace zt::test
