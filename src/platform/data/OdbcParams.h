#pragma once

#include <memory>
#include <vector>

namespace zt {

class Variant;
struct TOdbcParamValue;

// The values an ODBC statement's "?" markers are bound to, each in the C and SQL types that fit
// its kind: text as UTF-16 (the wide text the driver is spoken to in), integers, floats, Booleans
// as bits, dates as timestamps, and NULL. The driver reads the values while the statement runs,
// so these must live as long as the statement.
class TOdbcParams {
 public:
  TOdbcParams();
  ~TOdbcParams();
  TOdbcParams(const TOdbcParams&) = delete;
  TOdbcParams& operator=(const TOdbcParams&) = delete;

  // Binds the value to marker `number` (the first is 1) of the statement; the driver's return
  // code (SQLRETURN), whose failure the statement's diagnostics explain.
  short Bind(void* statement, unsigned short number, const Variant& value);

 private:
  std::vector<std::unique_ptr<TOdbcParamValue>> FValues;
};

}  // namespace zt
