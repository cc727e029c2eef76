/*
 * Gathers the diagnostic records of an ODBC handle into one line of text.
 */
#include "platform/data/OdbcDiagnostics.h"

#include <sql.h>
#include <sqlext.h>

#include <QStringList>

namespace zt {

QString OdbcDiagnostics(short handleType, void* handle) {
  QStringList messages;
  // Records count from 1, and the first number without a record ends the loop.
  for (SQLSMALLINT record = 1;; ++record) {
    SQLWCHAR state[6] = {};
    SQLINTEGER nativeError = 0;
    SQLWCHAR text[1024] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &nativeError, text,
                                        static_cast<SQLSMALLINT>(std::size(text)), &length);
    if (!SQL_SUCCEEDED(rc)) break;
    // The driver reports the full length even of a message it cut, so at most 1023 characters are
    // taken.
    const int chars = std::min<int>(length, static_cast<int>(std::size(text)) - 1);
    messages << QString::fromUtf16(reinterpret_cast<const char16_t*>(text), chars);
  }
  return messages.join(QStringLiteral("; "));
}

}  // namespace zt
