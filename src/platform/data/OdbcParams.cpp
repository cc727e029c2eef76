/*
 * Binds variants to the markers of an ODBC statement as input parameters. Each value is first
 * converted into a buffer of its own, together with the C type, SQL type and sizes that describe
 * it, and the driver is then given the addresses of that buffer and its indicator. The driver
 * reads through these addresses when the statement is executed, so the buffers stay in the list
 * until the whole object goes.
 */
#include "platform/data/OdbcParams.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

#include <sql.h>
#include <sqlext.h>

#include <QString>
#include <algorithm>
#include <utility>

namespace zt {

namespace {

// SQL Server's longest nvarchar(n); longer texts go as nvarchar(max).
constexpr SQLULEN kLongestShortText = 4000;

}  // namespace

// One bound value with the buffer the driver reads it from.
struct TOdbcParamValue {
  // The defaults describe a one-character text, which is what a NULL is sent as.
  SQLSMALLINT CType = SQL_C_WCHAR;
  SQLSMALLINT SqlType = SQL_WVARCHAR;
  SQLULEN ColumnSize = 1;
  SQLSMALLINT DecimalDigits = 0;
  QString Text;
  // CType tells which member is in use; they share one address, so Buffer needs no case for each.
  union {
    SQLINTEGER Int32;
    SQLBIGINT Int64;
    SQLDOUBLE Float;
    SQLCHAR Bit;
    SQL_TIMESTAMP_STRUCT Timestamp;
  } Fixed{};
  SQLLEN BufferLength = 0;
  SQLLEN Indicator = 0;

  // Call this only once the value is set, because a later change of Text may move its characters.
  // The const is cast away for the ODBC signature; the parameter is bound for input.
  SQLPOINTER Buffer() {
    if (CType != SQL_C_WCHAR) return &Fixed;
    return const_cast<char16_t*>(reinterpret_cast<const char16_t*>(Text.utf16()));
  }
};

namespace {

// Describes a value that the caller puts in Fixed itself; this doesn't touch the union.
void SetFixed(TOdbcParamValue& value, SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize,
              SQLLEN bytes) {
  value.CType = cType;
  value.SqlType = sqlType;
  value.ColumnSize = columnSize;
  value.BufferLength = bytes;
  value.Indicator = bytes;
}

void SetTimestamp(TOdbcParamValue& value, TDateTime date) {
  const TDateTimeParts parts = DecodeDateTime(date);
  SQL_TIMESTAMP_STRUCT& stamp = value.Fixed.Timestamp;
  stamp.year = static_cast<SQLSMALLINT>(parts.Year);
  stamp.month = static_cast<SQLUSMALLINT>(parts.Month);
  stamp.day = static_cast<SQLUSMALLINT>(parts.Day);
  stamp.hour = static_cast<SQLUSMALLINT>(parts.Hour);
  stamp.minute = static_cast<SQLUSMALLINT>(parts.Minute);
  stamp.second = static_cast<SQLUSMALLINT>(parts.Second);
  // The fraction counts nanoseconds: 250 ms becomes 250000000.
  stamp.fraction = static_cast<SQLUINTEGER>(parts.MilliSecond) * 1000000u;
  // yyyy-mm-dd hh:mm:ss.fff, to the millisecond a date carries.
  SetFixed(value, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, sizeof stamp);
  value.DecimalDigits = 3;
}

// Column size counts UTF-16 units while buffer length and indicator count bytes: a text of 5 units
// gives 5, 10 and 10. The indicator carries the length, so the driver doesn't look for a
// terminating zero.
void SetText(TOdbcParamValue& value, QString text) {
  const auto length = static_cast<SQLULEN>(text.size());
  value.Text = std::move(text);
  value.CType = SQL_C_WCHAR;
  value.SqlType = length > kLongestShortText ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
  // An empty text still declares a size of 1, as a column size of 0 is not valid for this type;
  // its indicator of 0 keeps it empty.
  value.ColumnSize = std::max<SQLULEN>(length, 1);
  value.BufferLength = static_cast<SQLLEN>(length * sizeof(char16_t));
  value.Indicator = value.BufferLength;
}

void SetValue(TOdbcParamValue& value, const Variant& given) {
  switch (given.VType()) {
    case varNull:
      // NULL has no kind of its own: it goes as a text NULL, which the server converts to the
      // column's type.
      value.Indicator = SQL_NULL_DATA;
      return;
    case varBoolean:
      value.Fixed.Bit = given.AsBoolean() ? 1 : 0;
      SetFixed(value, SQL_C_BIT, SQL_BIT, 1, sizeof value.Fixed.Bit);
      return;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
      value.Fixed.Int32 = given.AsInteger();
      SetFixed(value, SQL_C_SLONG, SQL_INTEGER, 10, sizeof value.Fixed.Int32);
      return;
    // These kinds can exceed the 32-bit range, so they go as 64-bit integers.
    case varLongWord:
    case varInt64:
    case varUInt64:
      value.Fixed.Int64 = given.AsInt64();
      SetFixed(value, SQL_C_SBIGINT, SQL_BIGINT, 19, sizeof value.Fixed.Int64);
      return;
    case varSingle:
    case varDouble:
    case varCurrency:
      value.Fixed.Float = given.AsDouble();
      SetFixed(value, SQL_C_DOUBLE, SQL_DOUBLE, 15, sizeof value.Fixed.Float);
      return;
    case varDate:
      SetTimestamp(value, given.AsDate());
      return;
    default:
      SetText(value, VarToStr(given));
  }
}

}  // namespace

// Defined here, where TOdbcParamValue is complete; the header only declares it, and the unique_ptr
// needs the full type to delete it.
TOdbcParams::TOdbcParams() = default;
TOdbcParams::~TOdbcParams() = default;

short TOdbcParams::Bind(void* statement, unsigned short number, const Variant& value) {
  // Each value has its own heap object because the driver keeps its address: when the vector
  // grows, only the pointers move.
  TOdbcParamValue& bound = *FValues.emplace_back(std::make_unique<TOdbcParamValue>());
  SetValue(bound, value);
  return SQLBindParameter(statement, number, SQL_PARAM_INPUT, bound.CType, bound.SqlType,
                          bound.ColumnSize, bound.DecimalDigits, bound.Buffer(), bound.BufferLength,
                          &bound.Indicator);
}

}  // namespace zt
