/*
 * Runs SQL text on a SQLite connection and keeps the result as records in memory. Changing the
 * text closes the dataset and rebuilds the parameter list; callers then set the parameters, and
 * opening or executing prepares the text, binds the values by name and steps through the
 * statement. Rows are read to the end before columns and records are replaced, so the statement is
 * finalized once opening is done. Opening uses the first statement of the text, while ExecSQL runs
 * them one after another. Query and connection point at each other, and SetConnection keeps both
 * sides in step.
 */
#include "platform/data/SqliteQuery.h"

#include "platform/data/Params.h"
#include "platform/data/SqlParamScanner.h"
#include "platform/data/SqliteConnection.h"
#include "platform/data/SqliteDateTime.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"

#include <sqlite3.h>

namespace zt {

ZT_DEFINE_CLASS(TFDQuery, TDataSet)

namespace {

// Frees a prepared statement on every way out.
struct TStatementGuard {
  // May be null, as it is for a text with nothing but a comment; finalizing null does nothing.
  sqlite3_stmt* Statement;
  ~TStatementGuard() { sqlite3_finalize(Statement); }
};

// A declared column's field type: a date or time type by name, else SQLite's type-affinity
// rules; ftUnknown for an expression, which has no declared type.
TFieldType DeclaredFieldType(sqlite3_stmt* statement, int column) {
  const char* declared = sqlite3_column_decltype(statement, column);
  if (!declared) return TFieldType::ftUnknown;
  const QString type = QString::fromUtf8(declared).toUpper();
  if (const TFieldType dateTime = SqliteDateTimeFieldType(type); dateTime != TFieldType::ftUnknown)
    return dateTime;
  // The order of these tests matters, since the first match wins: BOOL is taken out before the
  // affinity names, and INT comes before the text names, so even POINT counts as an integer type.
  // DECIMAL(10,2) reaches DEC and becomes a float, and a name that matches nothing becomes wide
  // text.
  if (type.contains(u"BOOL")) return TFieldType::ftBoolean;
  if (type.contains(u"INT")) return TFieldType::ftLargeint;
  if (type.contains(u"CHAR") || type.contains(u"CLOB") || type.contains(u"TEXT"))
    return TFieldType::ftWideString;
  if (type.contains(u"BLOB")) return TFieldType::ftBlob;
  if (type.contains(u"REAL") || type.contains(u"FLOA") || type.contains(u"DOUB") ||
      type.contains(u"NUM") || type.contains(u"DEC"))
    return TFieldType::ftFloat;
  return TFieldType::ftWideString;
}

// An expression column's field type from the kind of its first non-null value.
TFieldType ValueFieldType(int firstValueKind) {
  switch (firstValueKind) {
    case SQLITE_INTEGER:
      return TFieldType::ftLargeint;
    case SQLITE_FLOAT:
      return TFieldType::ftFloat;
    case SQLITE_BLOB:
      return TFieldType::ftBlob;
    // Covers text, and also a column that had no value in any row or a result without rows.
    default:
      return TFieldType::ftWideString;
  }
}

QString ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement, column));
  // The length must be asked for after the text, because fetching the text converts it to UTF-16.
  // It comes in bytes, hence the halving.
  return QString::fromUtf16(text, sqlite3_column_bytes16(statement, column) / 2);
}

Variant ColumnValue(sqlite3_stmt* statement, int column) {
  // The kind is that of this row's value, not of the column: SQLite lets a column hold different
  // kinds from row to row.
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return Variant::FromInt64(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
      return Variant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
      return Variant(ColumnText(statement, column));
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
      // QByteArray copies the bytes, which is needed because SQLite's pointer doesn't outlast the
      // next step.
      return Variant::FromAnsiString(QByteArray(data, sqlite3_column_bytes(statement, column)));
    }
    default:
      return Variant::Null();
  }
}

QString ColumnName(sqlite3_stmt* statement, int column) {
  return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(statement, column)));
}

// A date or time column's value in any of the forms SQLite keeps them in; an empty text is no
// value. A text that is no date is refused: read as text it would only fail later, in the script.
Variant DateTimeColumnValue(sqlite3_stmt* statement, int column) {
  TDateTime value = 0;
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
      return Variant::Null();
    case SQLITE_INTEGER:
      // An integer counts seconds from 1970-01-01, so 86400 is 1970-01-02 at midnight.
      return Variant::FromDate(UnixToDateTime(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
      return Variant::FromDate(JulianDayToDateTime(sqlite3_column_double(statement, column)));
    default: {
      const QString text = ColumnText(statement, column);
      if (text.trimmed().isEmpty()) return Variant::Null();
      if (!TrySqliteTextToDateTime(text, value))
        throw EDatabaseError(QStringLiteral("Field '%1': '%2' is not a valid date and time")
                                 .arg(ColumnName(statement, column), text));
      return Variant::FromDate(value);
    }
  }
}

// SQLite's own binding of a parameter's value: numbers as numbers, dates as the texts its date
// functions read, everything else as text.
int BindValue(sqlite3_stmt* statement, int index, const Variant& value) {
  // An unbound value doesn't get this far, because BoundValue raises before the call.
  switch (value.VType()) {
    case varNull:
      return sqlite3_bind_null(statement, index);
    case varBoolean:
      return sqlite3_bind_int(statement, index, value.AsBoolean() ? 1 : 0);
    case varSingle:
    case varDouble:
    case varCurrency:
      return sqlite3_bind_double(statement, index, value.AsDouble());
    case varDate: {
      const QString text = DateTimeToSqliteText(value.AsDate());
      // The length is in bytes, two for each UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the
      // text, which is needed because the string is gone when this function returns.
      return sqlite3_bind_text16(statement, index, text.utf16(), static_cast<int>(text.size() * 2),
                                 SQLITE_TRANSIENT);
    }
    default:
      break;
  }
  // Whole numbers of the remaining kinds keep their 64 bits instead of turning into text.
  if (value.HasSignedIntPayload() || value.VType() == varUInt64)
    return sqlite3_bind_int64(statement, index, value.AsInt64());
  const QString text = VarToStr(value);
  return sqlite3_bind_text16(statement, index, text.utf16(), static_cast<int>(text.size() * 2),
                             SQLITE_TRANSIENT);
}

}  // namespace

TFDQuery::TFDQuery(TComponent* AOwner)
    : TDataSet(AOwner),
      FSQL(std::make_unique<TStringList>()),
      FParams(std::make_unique<TParams>()) {
  // A new statement makes the old result meaningless and brings its own parameters.
  FSQL->OnChange = [this](TObject*) {
    // Closing comes first, so no open result is left beside a parameter list that belongs to
    // another text.
    Close();
    // Parameters whose names are still in the new text keep their values; new ones start unbound
    // and must be set before the SQL runs.
    FParams->Update(SqlParamNames(FSQL->Text()));
  };
}

TFDQuery::~TFDQuery() {
  // Takes this query off the connection's list, which would otherwise keep a pointer to a
  // destroyed object.
  SetConnection(nullptr);
}

void TFDQuery::SetConnection(TFDConnection* value) {
  if (value == FConnection) return;
  // The result came from the old connection, so it is closed before the link changes. Detaching
  // and attaching then move the query from one connection's list to the other's.
  Close();
  if (FConnection) FConnection->DetachQuery(this);
  FConnection = value;
  if (FConnection) FConnection->AttachQuery(this);
}

void TFDQuery::SetSQL(TStringList* value) {
  // Assigning the query's own list must stop here, as the Clear below would empty the source
  // before it is copied. A null list just clears the text.
  if (value == FSQL.get()) return;
  Close();
  FSQL->Clear();
  if (value) FSQL->AddStrings(value);
}

TParam* TFDQuery::ParamByName(const QString& name) const {
  return FParams->ParamByName(name);
}

QString TFDQuery::CommandText() const {
  return FSQL->Text();
}

// Compiles the first statement of the text without running it and sets consumed to the number of
// UTF-16 units used. The caller owns the statement and must finalize it. The result is null
// without an error when there was only a comment, blanks or a semicolon.
sqlite3_stmt* TFDQuery::Prepare(const QString& text, int& consumed) const {
  if (!FConnection) DatabaseError(QStringLiteral("The query has no connection"));
  // Handle raises when the connection is closed, so a query doesn't open its connection by itself.
  sqlite3* db = FConnection->Handle();
  sqlite3_stmt* statement = nullptr;
  const void* tail = nullptr;
  const int bytes = static_cast<int>(text.size() * 2);
  const int rc = sqlite3_prepare16_v2(db, text.utf16(), bytes, &statement, &tail);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(statement);
    DatabaseError(SqliteErrorText(db, rc));
  }
  // The tail points into the same buffer just behind the compiled statement: for "SELECT 1; SELECT
  // 2" consumed is 9, the first statement with its semicolon.
  consumed = tail ? static_cast<int>(static_cast<const char16_t*>(tail) -
                                     reinterpret_cast<const char16_t*>(text.utf16()))
                  : static_cast<int>(text.size());
  return statement;
}

void TFDQuery::BindParams(sqlite3_stmt* statement) const {
  // SQLite numbers parameters from 1 and gives a name that is repeated in the same spelling one
  // number, so :id used twice is bound once.
  for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i) {
    const char* placeholder = sqlite3_bind_parameter_name(statement, i);
    const QString name =
        placeholder ? QString::fromUtf8(placeholder) : QStringLiteral("?%1").arg(i);
    // The parameter list holds names without the colon, so :id is looked up as id. A bare "?"
    // becomes ?1 or the like, a name the scanner never lists, and so BoundValue raises for it.
    const int rc =
        BindValue(statement, i, FParams->BoundValue(name.startsWith(u':') ? name.mid(1) : name));
    if (rc != SQLITE_OK) DatabaseError(SqliteErrorText(sqlite3_db_handle(statement), rc));
  }
}

// Steps through the statement, whose parameters must be bound by now, and hands columns and rows
// to the dataset. If a step or a date conversion raises, the field definitions and records have
// not been touched yet.
void TFDQuery::ReadResult(sqlite3_stmt* statement) {
  sqlite3* db = sqlite3_db_handle(statement);
  const int columns = sqlite3_column_count(statement);
  std::vector<TFieldType> declared(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c)
    declared[static_cast<std::size_t>(c)] = DeclaredFieldType(statement, c);
  std::vector<std::vector<Variant>> rows;
  // SQLITE_NULL here means that no value has been seen yet. The kinds are needed for columns
  // without a declared type.
  std::vector<int> firstKinds(static_cast<std::size_t>(columns), SQLITE_NULL);
  for (;;) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) break;
    // Any code but a row or the end is a failure, a locked database among them; the rows read so
    // far are discarded.
    if (rc != SQLITE_ROW) DatabaseError(SqliteErrorText(db, rc));
    std::vector<Variant> row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      const auto index = static_cast<std::size_t>(c);
      // The declared type decides how the value is read: the integer 86400 becomes a date in a
      // DATETIME column and stays a number in an INTEGER one.
      row.push_back(IsDateTimeFieldType(declared[index]) ? DateTimeColumnValue(statement, c)
                                                         : ColumnValue(statement, c));
      // The first value that isn't NULL settles the kind: NULL, 5, 'x' gives an integer column,
      // though the third row still holds a text.
      if (firstKinds[index] == SQLITE_NULL) firstKinds[index] = sqlite3_column_type(statement, c);
    }
    rows.push_back(std::move(row));
  }
  FieldDefs().Clear();
  for (int c = 0; c < columns; ++c) {
    const auto index = static_cast<std::size_t>(c);
    // A declared type wins over the kinds seen, so a declared column has the same field type even
    // when the result is empty.
    FieldDefs().Add(ColumnName(statement, c), declared[index] != TFieldType::ftUnknown
                                                  ? declared[index]
                                                  : ValueFieldType(firstKinds[index]));
  }
  SetRecords(std::move(rows));
}

void TFDQuery::InternalOpen() {
  const QString text = CommandText();
  int consumed = 0;
  TStatementGuard guard{Prepare(text, consumed)};
  // Checked before binding, so a text that returns no columns gives this message rather than one
  // about a missing parameter value.
  if (!guard.Statement || sqlite3_column_count(guard.Statement) == 0)
    DatabaseError(QStringLiteral("The SQL text returns no result set"));
  BindParams(guard.Statement);
  // The rows are copied into the dataset here, so the guard may finalize the statement on return.
  ReadResult(guard.Statement);
}

// Runs the statements of the text in turn. Each is prepared only after the one before it has run,
// so a table created by the first can be used by the second. No transaction is opened here: when a
// statement fails, the ones after it don't run, and the earlier ones are not rolled back by this
// method.
int TFDQuery::ExecSQL() {
  Close();
  QString rest = CommandText();
  int changed = 0;
  while (!rest.trimmed().isEmpty()) {
    int consumed = 0;
    TStatementGuard guard{Prepare(rest, consumed)};
    // Cut off before the null check, so that a comment or a lone semicolon also shortens the text
    // and the loop comes to an end.
    rest = rest.mid(consumed);
    if (!guard.Statement) continue;  // a comment or a lone semicolon
    BindParams(guard.Statement);
    sqlite3* db = sqlite3_db_handle(guard.Statement);
    int rc;
    // Rows that a statement returns are passed over; it has to be stepped to the end for its work
    // to be complete.
    while ((rc = sqlite3_step(guard.Statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) DatabaseError(SqliteErrorText(db, rc));
    // Overwritten in each round, so the result is the count read after the last statement, not a
    // sum.
    changed = sqlite3_changes(db);
  }
  return changed;
}

// Decides by the first statement alone: if it has result columns the dataset is opened, otherwise
// the whole text is executed. The return value tells which of the two happened.
bool TFDQuery::OpenOrExecute() {
  Close();
  int consumed = 0;
  bool returnsRows;
  {
    // Only compiled to count its columns, not run, so no parameter needs a value yet. The block
    // finalizes this statement before the real run prepares the text again.
    TStatementGuard guard{Prepare(CommandText(), consumed)};
    returnsRows = guard.Statement && sqlite3_column_count(guard.Statement) > 0;
  }
  if (returnsRows)
    Open();
  else
    ExecSQL();
  return returnsRows;
}

ZT_RTTI_CLASS(TFDQuery) {
  using C = TFDQuery;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("ExecSQL", &C::ExecSQL);
  b.Method("ParamByName", &C::ParamByName, {"Value"});
  b.Published();
  b.Property("Connection", &C::Connection, &C::SetConnection);
  b.Property("SQL", &C::SQL, &C::SetSQL);
  // Params has no setter, since the list follows from the SQL text; scripts set the values of its
  // members.
  b.Property("Params", &C::Params);
}

}  // namespace zt
