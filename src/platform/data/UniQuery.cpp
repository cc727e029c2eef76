/*
 * Runs SQL text on a TUniConnection and turns the result into dataset records. Opening and ExecSQL
 * both create a TOdbcStatement, which binds the parameters, executes the text and frees its handle
 * when it goes out of scope. Opening then describes the columns, maps each SQL type to a field
 * type, and lets that field type decide how every value is fetched. All rows are in memory before
 * the statement is freed, so an open query holds no ODBC statement.
 */
#include "platform/data/UniQuery.h"

#include "platform/data/OdbcDiagnostics.h"
#include "platform/data/OdbcParams.h"
#include "platform/data/Params.h"
#include "platform/data/SqlParamScanner.h"
#include "platform/data/UniConnection.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"

#include <sql.h>
#include <sqlext.h>

namespace zt {

ZT_DEFINE_CLASS(TUniQuery, TDataSet)

namespace {

// An ODBC statement on a connection, freed on every way out.
class TOdbcStatement {
 public:
  // Handle() throws on a closed connection, before anything is allocated. A timeout of 0 skips the
  // attribute.
  explicit TOdbcStatement(TUniConnection& connection) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection.Handle(), &FHandle)))
      throw EDatabaseError(OdbcDiagnostics(SQL_HANDLE_DBC, connection.Handle()));
    if (const int timeout = connection.CommandTimeout(); timeout > 0)
      SQLSetStmtAttrW(FHandle, SQL_ATTR_QUERY_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeout)), 0);
  }
  // The body runs before the members are destroyed, so the handle goes first and the bound values
  // in FParams after it.
  ~TOdbcStatement() { SQLFreeHandle(SQL_HANDLE_STMT, FHandle); }
  TOdbcStatement(const TOdbcStatement&) = delete;
  TOdbcStatement& operator=(const TOdbcStatement&) = delete;

  SQLHSTMT Handle() const { return FHandle; }
  // SQL_NO_DATA passes because ODBC 3 returns it for an UPDATE or DELETE that matches no row,
  // which is not an error.
  void Check(SQLRETURN rc) const {
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
      const QString reason = OdbcDiagnostics(SQL_HANDLE_STMT, FHandle);
      throw EDatabaseError(reason.isEmpty() ? QStringLiteral("The SQL Server statement failed")
                                            : reason);
    }
  }
  // Each ":name" of the text runs as a "?" bound to the parameter's value.
  void Execute(const QString& sql, const TParams& params) {
    // The places serve twice, for binding and for writing the markers, so both agree on the order.
    // ODBC counts markers from 1, hence place 0 is bound as number 1.
    const std::vector<TSqlParamPlace> places = FindSqlParams(sql);
    for (std::size_t i = 0; i < places.size(); ++i)
      Check(FParams.Bind(FHandle, static_cast<SQLUSMALLINT>(i + 1),
                         params.BoundValue(places[i].Name)));
    const QString text = SqlWithPositionalMarkers(sql, places);
    Check(SQLExecDirectW(FHandle,
                         reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(
                             reinterpret_cast<const char16_t*>(text.utf16()))),
                         static_cast<SQLINTEGER>(text.size())));
  }

 private:
  SQLHSTMT FHandle = SQL_NULL_HSTMT;
  // Freed after the statement, which may read them until then.
  TOdbcParams FParams;
};

// The result also selects the fetch in ReadColumn, so a changed mapping changes how values are
// read, not only the field's type.
TFieldType FieldTypeOfSqlType(SQLSMALLINT type) {
  switch (type) {
    case SQL_BIT:
      return TFieldType::ftBoolean;
    case SQL_TINYINT:
      return TFieldType::ftByte;
    case SQL_SMALLINT:
      return TFieldType::ftSmallint;
    case SQL_INTEGER:
      return TFieldType::ftInteger;
    case SQL_BIGINT:
      return TFieldType::ftLargeint;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return TFieldType::ftFloat;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return TFieldType::ftFMTBcd;
    case SQL_TYPE_DATE:
      return TFieldType::ftDate;
    case SQL_TYPE_TIME:
      return TFieldType::ftTime;
    case SQL_TYPE_TIMESTAMP:
      return TFieldType::ftDateTime;
    case SQL_GUID:
      return TFieldType::ftGuid;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      return TFieldType::ftWideMemo;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return TFieldType::ftBlob;
    // Character types and any code not listed above are fetched as text.
    default:
      return TFieldType::ftWideString;
  }
}

// Reads a text or binary column in chunks, as long values come.
template <SQLSMALLINT CType, class Unit>
bool ReadChunks(const TOdbcStatement& statement, SQLUSMALLINT column, std::vector<Unit>& out) {
  Unit buffer[2048];
  // For text, the driver ends every chunk with a null character, which takes room in the buffer
  // but is not part of the value. Binary chunks have none.
  const SQLLEN terminator = CType == SQL_C_WCHAR ? static_cast<SQLLEN>(sizeof(Unit)) : 0;
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN rc =
        SQLGetData(statement.Handle(), column, CType, buffer, sizeof buffer, &indicator);
    if (rc == SQL_NO_DATA) return true;
    statement.Check(rc);
    if (indicator == SQL_NULL_DATA) return false;
    // The indicator tells the bytes left before this call, or SQL_NO_TOTAL, so a larger one means
    // a full buffer. A text of 5000 characters is 10000 bytes: the chunks bring 4094, 4094 and
    // 1812 bytes, that is 2047, 2047 and 906 characters.
    SQLLEN bytes = sizeof buffer - terminator;
    if (indicator != SQL_NO_TOTAL && indicator < bytes) bytes = indicator;
    out.insert(out.end(), buffer, buffer + bytes / static_cast<SQLLEN>(sizeof(Unit)));
    // SQL_SUCCESS marks the last chunk; a cut one comes with SQL_SUCCESS_WITH_INFO and loops
    // again. An empty value ends here too, with nothing added, and so stays distinct from null.
    if (rc == SQL_SUCCESS) return true;
  }
}

// Returns false for null, in which case the value must not be used. T has to be the C type that
// cType names, since the driver writes into it directly.
template <class T>
bool ReadFixed(const TOdbcStatement& statement, SQLUSMALLINT column, SQLSMALLINT cType, T& value) {
  SQLLEN indicator = 0;
  statement.Check(SQLGetData(statement.Handle(), column, cType, &value, sizeof value, &indicator));
  return indicator != SQL_NULL_DATA;
}

Variant ReadColumn(const TOdbcStatement& statement, SQLUSMALLINT column, TFieldType type) {
  // Every integer width is fetched as 64 bits, and the driver widens the smaller ones.
  if (IsIntegerFieldType(type)) {
    SQLBIGINT value = 0;
    return ReadFixed(statement, column, SQL_C_SBIGINT, value) ? Variant::FromInt64(value)
                                                              : Variant::Null();
  }
  if (IsFloatFieldType(type)) {
    double value = 0;
    return ReadFixed(statement, column, SQL_C_DOUBLE, value) ? Variant(value) : Variant::Null();
  }
  if (type == TFieldType::ftBoolean) {
    unsigned char value = 0;
    return ReadFixed(statement, column, SQL_C_BIT, value) ? Variant(value != 0) : Variant::Null();
  }
  if (type == TFieldType::ftTime) {
    SQL_TIME_STRUCT value{};
    if (!ReadFixed(statement, column, SQL_C_TYPE_TIME, value)) return Variant::Null();
    // The ODBC time structure has no fraction, so the milliseconds are 0.
    return Variant::FromDate(EncodeTime(value.hour, value.minute, value.second, 0));
  }
  // One fetch serves both types: the driver converts a plain date to a timestamp at midnight.
  if (type == TFieldType::ftDate || type == TFieldType::ftDateTime) {
    SQL_TIMESTAMP_STRUCT value{};
    if (!ReadFixed(statement, column, SQL_C_TYPE_TIMESTAMP, value)) return Variant::Null();
    // The fraction is in nanoseconds and the date takes milliseconds: 123000000 becomes 123, and
    // anything finer is cut off.
    return Variant::FromDate(EncodeDateTime(value.year, value.month, value.day, value.hour,
                                            value.minute, value.second,
                                            static_cast<int>(value.fraction / 1000000)));
  }
  if (type == TFieldType::ftBlob) {
    std::vector<char> bytes;
    if (!ReadChunks<SQL_C_BINARY>(statement, column, bytes)) return Variant::Null();
    return Variant::FromAnsiString(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  std::vector<char16_t> text;
  if (!ReadChunks<SQL_C_WCHAR>(statement, column, text)) return Variant::Null();
  return Variant(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace

TUniQuery::TUniQuery(TComponent* AOwner)
    : TDataSet(AOwner),
      FSQL(std::make_unique<TStringList>()),
      FParams(std::make_unique<TParams>()) {
  // A new statement makes the old result meaningless and brings its own parameters.
  FSQL->OnChange = [this](TObject*) {
    // Parameters are rebuilt from the new text, so set the SQL before looking parameters up or
    // giving them values.
    Close();
    FParams->Update(SqlParamNames(FSQL->Text()));
  };
}

TUniQuery::~TUniQuery() {
  // Closes the result and leaves the connection's list. If the connection was freed first,
  // FConnection is already null and this does nothing.
  SetConnection(nullptr);
}

void TUniQuery::SetConnection(TUniConnection* value) {
  if (value == FConnection) return;
  // The old result belongs to the old connection, so it is closed before the switch. Attaching is
  // what lets the new connection close this query or tell it that it is being freed.
  Close();
  if (FConnection) FConnection->DetachQuery(this);
  FConnection = value;
  if (FConnection) FConnection->AttachQuery(this);
}

void TUniQuery::SetSQL(TStringList* value) {
  // Assigning the query's own list must stop here, or Clear would empty the source before it is
  // copied. A null value leaves the SQL empty.
  if (value == FSQL.get()) return;
  Close();
  FSQL->Clear();
  if (value) FSQL->AddStrings(value);
}

TParam* TUniQuery::ParamByName(const QString& name) const {
  return FParams->ParamByName(name);
}

void TUniQuery::InternalOpen() {
  if (!FConnection) DatabaseError(QStringLiteral("The query has no connection"));
  TOdbcStatement statement(*FConnection);
  statement.Execute(FSQL->Text(), *FParams);
  SQLSMALLINT columns = 0;
  statement.Check(SQLNumResultCols(statement.Handle(), &columns));
  // The text has already run by now, so a statement without a result has taken effect even though
  // opening fails.
  if (columns == 0) DatabaseError(QStringLiteral("The SQL text returns no result set"));
  FieldDefs().Clear();
  std::vector<TFieldType> types;
  for (SQLUSMALLINT c = 1; c <= columns; ++c) {
    SQLWCHAR name[256] = {};
    SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    statement.Check(SQLDescribeColW(statement.Handle(), c, name, 256, &nameLength, &sqlType, &size,
                                    &digits, &nullable));
    const TFieldType type = FieldTypeOfSqlType(sqlType);
    types.push_back(type);
    // Only wide strings carry a size: a column of 50 characters gives 50, while a size of 0 or of
    // a million and more is passed as 0.
    const int textSize =
        type == TFieldType::ftWideString && size > 0 && size < 1000000 ? static_cast<int>(size) : 0;
    // The driver reports a name's full length even when the buffer cut it, so a 300-character name
    // is limited to the 255 that fit beside the terminator.
    FieldDefs().Add(
        QString::fromUtf16(reinterpret_cast<const char16_t*>(name), std::min<int>(nameLength, 255)),
        type, textSize);
  }
  std::vector<std::vector<Variant>> rows;
  for (;;) {
    const SQLRETURN rc = SQLFetch(statement.Handle());
    if (rc == SQL_NO_DATA) break;
    statement.Check(rc);
    std::vector<Variant> row;
    // Columns are read from left to right because many drivers let SQLGetData only move forward.
    // ODBC columns start at 1, the types at 0.
    for (SQLUSMALLINT c = 1; c <= columns; ++c)
      row.push_back(ReadColumn(statement, c, types[c - 1]));
    rows.push_back(std::move(row));
  }
  // Handed over only when every row was read, so a failure midway leaves no partial set of
  // records.
  SetRecords(std::move(rows));
}

int TUniQuery::ExecSQL() {
  Close();
  if (!FConnection) DatabaseError(QStringLiteral("The query has no connection"));
  TOdbcStatement statement(*FConnection);
  statement.Execute(FSQL->Text(), *FParams);
  // Stays -1, meaning unknown, unless the driver supplies a count.
  SQLLEN changed = -1;
  SQLRowCount(statement.Handle(), &changed);
  return static_cast<int>(changed);
}

ZT_RTTI_CLASS(TUniQuery) {
  using C = TUniQuery;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("ExecSQL", &C::ExecSQL);
  b.Method("ParamByName", &C::ParamByName, {"Value"});
  b.Published();
  b.Property("Connection", &C::Connection, &C::SetConnection);
  b.Property("SQL", &C::SQL, &C::SetSQL);
  // Read-only: the parameter set follows the SQL text, and callers change only the parameters in
  // it.
  b.Property("Params", &C::Params);
}

}  // namespace zt
