#pragma once

#include "platform/data/DataSet.h"

#include <memory>

namespace zt {

class TParam;
class TParams;
class TStringList;
class TUniConnection;

// A query on a SQL Server connection. The SQL text runs as the script wrote it; opening reads
// the first result set into memory. Each ":name" of the text is a parameter: it goes to the
// driver as a "?" marker bound to the parameter's value, never pasted into the text; running the
// text with a parameter that has no value fails naming it.
class TUniQuery : public TDataSet {
  ZT_CLASS(TUniQuery, TDataSet)
 public:
  explicit TUniQuery(TComponent* AOwner = nullptr);
  ~TUniQuery() override;

  TUniConnection* Connection() const { return FConnection; }
  void SetConnection(TUniConnection* value);
  TStringList* SQL() const { return FSQL.get(); }
  void SetSQL(TStringList* value);
  TParams* Params() const { return FParams.get(); }
  // Raises EDatabaseError "Parameter 'X' not found".
  TParam* ParamByName(const QString& name) const;

  // Runs the SQL text without a result; returns the rows it changed (-1 when unknown).
  int ExecSQL();

  void ConnectionFreed() { FConnection = nullptr; }

 protected:
  void InternalOpen() override;

 private:
  TUniConnection* FConnection = nullptr;
  std::unique_ptr<TStringList> FSQL;
  std::unique_ptr<TParams> FParams;
};

}  // namespace zt
