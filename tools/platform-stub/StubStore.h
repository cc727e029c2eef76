#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace zt::stub {

using json = nlohmann::ordered_json;
using TSqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

// The stand-in's state in one SQLite file. Every statement binds its values; callers serialise
// access through `Lock()`.
class TStubStore {
 public:
  explicit TStubStore(const std::string& path);
  ~TStubStore();
  TStubStore(const TStubStore&) = delete;
  TStubStore& operator=(const TStubStore&) = delete;

  std::mutex& Lock() { return FLock; }

  // Rows as JSON objects (column name to value), in result order.
  json Query(const std::string& sql, const std::vector<TSqlValue>& args = {});
  // First row or null.
  json QueryOne(const std::string& sql, const std::vector<TSqlValue>& args = {});
  std::int64_t Execute(const std::string& sql, const std::vector<TSqlValue>& args = {});
  void ExecuteScript(const std::string& sql);

 private:
  sqlite3* FDb = nullptr;
  std::mutex FLock;
};

// Runs one read-only statement against a separate database file (the project's own sandbox);
// returns the rows, or throws std::runtime_error with SQLite's message.
json RunReadOnlyQuery(const std::string& databasePath, const std::string& sql);

}  // namespace zt::stub
