#include "platform/rtl/Exception.h"
#include "services/ETradeSoapClient.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

// Any reply of the e-trade service must give an answer or raise the program's own error.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const int status : {200, 500}) {
    try {
      (void)zt::ReadDoOperationReply(status, body);
    } catch (const zt::Exception&) {
    }
  }
  return 0;
}
