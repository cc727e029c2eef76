#pragma once

#include "platform/rtl/TMemoryStream.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace zt {

// A memory stream that starts from, and hands back, a byte array.
class TBytesStream : public TMemoryStream {
  ZT_CLASS(TBytesStream, TMemoryStream)
 public:
  TBytesStream() = default;
  explicit TBytesStream(const QByteArray& ABytes);
  // The bytes as scripts pass them (the original's TBytes).
  explicit TBytesStream(const std::vector<std::uint8_t>& ABytes);

  // Exactly the stream's bytes (Size of them).
  QByteArray Bytes() const;
};

}  // namespace zt
