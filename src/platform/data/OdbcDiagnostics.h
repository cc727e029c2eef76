#pragma once

#include <QString>

namespace zt {

// The driver's messages for the last call on an ODBC handle (handleType: SQL_HANDLE_ENV, _DBC
// or _STMT), joined by "; "; empty when the driver left none.
QString OdbcDiagnostics(short handleType, void* handle);

}  // namespace zt
