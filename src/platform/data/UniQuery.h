#pragma once

#include "platform/data/DataSet.h"

#include <memory>

namespace zt {

class TStringList;
class TUniConnection;

// A query on a SQL Server connection. The SQL text runs as the script wrote it; opening reads
// the first result set into memory.
class TUniQuery : public TDataSet {
  ZT_CLASS(TUniQuery, TDataSet)
 public:
  explicit TUniQuery(TComponent* AOwner = nullptr);
  ~TUniQuery() override;

  TUniConnection* Connection() const { return FConnection; }
  void SetConnection(TUniConnection* value);
  TStringList* SQL() const { return FSQL.get(); }
  void SetSQL(TStringList* value);

  // Runs the SQL text without a result; returns the rows it changed (-1 when unknown).
  int ExecSQL();

  void ConnectionFreed() { FConnection = nullptr; }

 protected:
  void InternalOpen() override;

 private:
  TUniConnection* FConnection = nullptr;
  std::unique_ptr<TStringList> FSQL;
};

}  // namespace zt
