#include "platform/rtl/TBytesStream.h"

#include <cstring>

namespace zt {

ZT_DEFINE_CLASS(TBytesStream, TMemoryStream)

TBytesStream::TBytesStream(const QByteArray& ABytes) {
  SetSize(ABytes.size());
  if (!ABytes.isEmpty())
    std::memcpy(Memory(), ABytes.constData(), static_cast<std::size_t>(ABytes.size()));
}

QByteArray TBytesStream::Bytes() const {
  return QByteArray(Memory(), static_cast<qsizetype>(Length()));
}

}  // namespace zt
