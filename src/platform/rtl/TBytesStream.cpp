/*
 * Fills a memory stream from a byte array and copies its contents out again, for C++ callers as
 * QByteArray and for scripts as a vector of bytes.
 */
#include "platform/rtl/TBytesStream.h"

#include "platform/rtl/RttiBuilder.h"

#include <cstring>
#include <vector>

namespace zt {

ZT_DEFINE_CLASS(TBytesStream, TMemoryStream)

TBytesStream::TBytesStream(const QByteArray& ABytes) {
  SetSize(ABytes.size());
  // memcpy must not get a null pointer, even for zero bytes.
  if (!ABytes.isEmpty())
    std::memcpy(Memory(), ABytes.constData(), static_cast<std::size_t>(ABytes.size()));
}

TBytesStream::TBytesStream(const std::vector<std::uint8_t>& ABytes)
    : TBytesStream(QByteArray(reinterpret_cast<const char*>(ABytes.data()),
                              static_cast<qsizetype>(ABytes.size()))) {}

// A deep copy: later writes to the stream do not change an array already handed out.
QByteArray TBytesStream::Bytes() const {
  return QByteArray(Memory(), static_cast<qsizetype>(Length()));
}

// The original's one constructor of its own, which takes the bytes.
ZT_RTTI_CLASS(TBytesStream) {
  using C = TBytesStream;
  b.Constructor<std::vector<std::uint8_t>>("Create", {"ABytes"});
  b.Property("Bytes", [](C& self) {
    const QByteArray bytes = self.Bytes();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  });
}

}  // namespace zt
