/*
 * Runs SQL on SQLite and hands results back as JSON, one object per row keyed by column name.
 * Queries prepare a statement, bind the arguments, then step it to the end, so a result is fully
 * in memory before the caller sees it. SQLite failures in preparing or stepping surface as
 * std::runtime_error. The store keeps one connection for its lifetime, while the read-only query
 * opens and closes its own on each call.
 */
#include "platform-stub/StubStore.h"

#include <sqlite3.h>

#include <stdexcept>

namespace zt::stub {
namespace {

class TStatement {
 public:
  // Compiles only the first statement in `sql`. On failure SQLite leaves FStmt null, so the throw
  // leaks nothing although the destructor won't run.
  TStatement(sqlite3* db, const std::string& sql) : FDb(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &FStmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
  }
  ~TStatement() { sqlite3_finalize(FStmt); }

  void Bind(const std::vector<TSqlValue>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
      // SQLite numbers parameters from 1, so args[0] binds to parameter 1.
      const int index = static_cast<int>(i) + 1;
      std::visit(
          [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>)
              sqlite3_bind_null(FStmt, index);
            else if constexpr (std::is_same_v<T, std::int64_t>)
              sqlite3_bind_int64(FStmt, index, value);
            else if constexpr (std::is_same_v<T, double>)
              sqlite3_bind_double(FStmt, index, value);
            else
              sqlite3_bind_text(FStmt, index, value.c_str(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT);
          },
          args[i]);
    }
  }

  json Rows() {
    json rows = json::array();
    for (;;) {
      const int rc = sqlite3_step(FStmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(FDb));
      json row = json::object();
      for (int c = 0; c < sqlite3_column_count(FStmt); ++c) {
        // Columns sharing a name collapse into one key and the last wins: "SELECT 1 AS a, 2 AS a"
        // yields {"a": 2}.
        const char* name = sqlite3_column_name(FStmt, c);
        switch (sqlite3_column_type(FStmt, c)) {
          case SQLITE_INTEGER:
            row[name] = sqlite3_column_int64(FStmt, c);
            break;
          case SQLITE_FLOAT:
            row[name] = sqlite3_column_double(FStmt, c);
            break;
          case SQLITE_NULL:
            row[name] = nullptr;
            break;
          default:
            row[name] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(FStmt, c)),
                                    static_cast<std::size_t>(sqlite3_column_bytes(FStmt, c)));
        }
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  sqlite3_stmt* Handle() const { return FStmt; }

 private:
  sqlite3* FDb;
  sqlite3_stmt* FStmt = nullptr;
};

}  // namespace

TStubStore::TStubStore(const std::string& path) {
  if (sqlite3_open(path.c_str(), &FDb) != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and must be closed;
    // copy the text before closing.
    const std::string message = FDb ? sqlite3_errmsg(FDb) : "cannot open database";
    sqlite3_close(FDb);
    throw std::runtime_error(message);
  }
  // Wait up to two seconds for another connection's lock before failing as busy.
  sqlite3_busy_timeout(FDb, 2000);
}

TStubStore::~TStubStore() {
  sqlite3_close(FDb);
}

json TStubStore::Query(const std::string& sql, const std::vector<TSqlValue>& args) {
  TStatement stmt(FDb, sql);
  stmt.Bind(args);
  return stmt.Rows();
}

json TStubStore::QueryOne(const std::string& sql, const std::vector<TSqlValue>& args) {
  json rows = Query(sql, args);
  // No match gives JSON null; further rows are read but dropped.
  return rows.empty() ? json(nullptr) : rows[0];
}

std::int64_t TStubStore::Execute(const std::string& sql, const std::vector<TSqlValue>& args) {
  TStatement stmt(FDb, sql);
  stmt.Bind(args);
  stmt.Rows();
  // Only an insert changes this value: after an UPDATE it is still the id of an earlier insert on
  // this connection, or 0.
  return sqlite3_last_insert_rowid(FDb);
}

void TStubStore::ExecuteScript(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "SQL error";
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

json RunReadOnlyQuery(const std::string& databasePath, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("project database not available");
  }
  try {
    json rows;
    {
      // The inner scope finalizes the statement first, since sqlite3_close refuses while one is
      // open.
      TStatement stmt(db, sql);
      if (!sqlite3_stmt_readonly(stmt.Handle()))
        throw std::runtime_error("only read-only queries are allowed");
      rows = stmt.Rows();
    }
    sqlite3_close(db);
    return rows;
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
}

}  // namespace zt::stub
