#pragma once

#include "platform-stub/DemoData.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace zt::stub {

class TStubStore;

// The local stand-in of the platform web API under "/services". Runs in a process of its own
// (tools/platform-stub) or inside a test.
class TPlatformStub {
 public:
  // `dataDir` keeps the SQLite state; empty means a fresh temporary folder, removed on Stop.
  explicit TPlatformStub(std::string dataDir = {});
  ~TPlatformStub();

  // Binds 127.0.0.1:`port` (0 = any free port) and serves on a thread of its own.
  void Start(int port = 0);
  void Stop();
  int Port() const { return FPort; }
  std::string BaseUrl() const;

  // Test controls.
  // The next session check of each token hands out a new token and retires the old one.
  void SetRefreshOnSessionCheck(bool refresh) { FRefreshOnCheck = refresh; }
  // Builds older than `version` ("1.2.3"; empty = none) are told that an update is required.
  void SetMinimumVersion(const std::string& version);
  // Adds a project of the demo firm (see AddStubProject) while the stand-in runs.
  void AddProject(const std::string& guid, const std::string& name, const std::string& projectCode,
                  const std::vector<TStubUnit>& units, bool member);
  // Every token handed out so far is rejected from now on.
  void RevokeAllTokens();
  // Number of requests that reached `path` (without "/services/" and query), e.g. "Auth/Login".
  int RequestCount(const std::string& path) const;
  // The bearer token of the most recent request to `path` (empty when none was sent).
  std::string LastBearer(const std::string& path) const;
  // The body and query string of the most recent request to `path` (empty when none was sent).
  std::string LastBody(const std::string& path) const;
  std::string LastQuery(const std::string& path) const;
  // From now on `method` requests to `path` get this status and raw body instead of the normal
  // answer (an empty content type sends no content); for replies the real platform may give but
  // the demo data never does.
  void SetReply(const std::string& method, const std::string& path, int status, std::string body,
                std::string contentType = "application/json");
  void ClearReplies();
  // From now on requests to `path` wait unanswered until ReleaseReplies (or Stop), so that a test
  // can look at what the program shows while it waits.
  void HoldReplies(const std::string& path);
  void ReleaseReplies();

 private:
  void RegisterRoutes();
  void Count(const httplib::Request& req, const std::string& path, const std::string& bearer);
  bool SendCannedReply(const httplib::Request& req, const std::string& path,
                       httplib::Response& res) const;
  void WaitWhileHeld(const std::string& path);

  std::string FDataDir;
  bool FOwnsDataDir = false;
  std::unique_ptr<TStubStore> FStore;
  std::unique_ptr<httplib::Server> FServer;
  std::thread FThread;
  int FPort = 0;
  std::atomic<bool> FRefreshOnCheck = false;
  mutable std::mutex FCountLock;
  std::map<std::string, int> FCounts;
  std::map<std::string, std::string> FLastBearer;
  std::map<std::string, std::string> FLastBody;
  std::map<std::string, std::string> FLastQuery;
  struct TCannedReply {
    int Status = 200;
    std::string Body;
    std::string ContentType;
  };
  std::map<std::string, TCannedReply> FReplies;
  std::string FMinimumVersion;  // under FCountLock
  std::mutex FHoldLock;
  std::condition_variable FHoldReleased;
  std::vector<std::string> FHeldPaths;  // under FHoldLock
};

// True when the dotted version `current` is below `minimum` (missing parts count as 0).
bool VersionBelow(const std::string& current, const std::string& minimum);

}  // namespace zt::stub
