#pragma once

#include "platform/data/DataSet.h"

#include <memory>

struct sqlite3_stmt;

namespace zt {

class TFDConnection;
class TParam;
class TParams;
class TStringList;

// A query on an SQLite connection. Its SQL text runs as the script wrote it: opening reads the
// whole result into memory (so the records can be walked, edited and counted like any dataset's),
// ExecSQL runs every statement of the text without a result. Each ":name" of the text is a
// parameter whose value SQLite binds, never pasted into the text; running a statement with a
// parameter that has no value fails naming it.
class TFDQuery : public TDataSet {
  ZT_CLASS(TFDQuery, TDataSet)
 public:
  explicit TFDQuery(TComponent* AOwner = nullptr);
  ~TFDQuery() override;

  TFDConnection* Connection() const { return FConnection; }
  void SetConnection(TFDConnection* value);
  TStringList* SQL() const { return FSQL.get(); }
  void SetSQL(TStringList* value);
  TParams* Params() const { return FParams.get(); }
  // Raises EDatabaseError "Parameter 'X' not found".
  TParam* ParamByName(const QString& name) const;

  // Runs the statements of the SQL text; returns the rows the last one changed.
  int ExecSQL();
  // Opens the query when its first statement returns rows, else runs the whole text; true when a
  // result was opened.
  bool OpenOrExecute();

  // Called by the connection when it is freed first.
  void ConnectionFreed() { FConnection = nullptr; }

 protected:
  void InternalOpen() override;

 private:
  sqlite3_stmt* Prepare(const QString& text, int& consumed) const;
  void BindParams(sqlite3_stmt* statement) const;
  void ReadResult(sqlite3_stmt* statement);
  QString CommandText() const;

  TFDConnection* FConnection = nullptr;
  std::unique_ptr<TStringList> FSQL;
  std::unique_ptr<TParams> FParams;
};

}  // namespace zt
