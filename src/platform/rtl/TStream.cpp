#include "platform/rtl/TStream.h"

#include "platform/rtl/Exception.h"

#include <algorithm>
#include <vector>

namespace zt {

ZT_DEFINE_CLASS(TStream, TObject)

std::int64_t TStream::Size() {
  const std::int64_t position = Seek(0, soCurrent);
  const std::int64_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

void TStream::ReadBuffer(void* Buffer, std::int64_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count)
    throw EReadError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void* Buffer, std::int64_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count)
    throw EWriteError(QStringLiteral("Stream write error"));
}

std::int64_t TStream::CopyFrom(TStream* Source, std::int64_t Count) {
  if (Count <= 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  constexpr std::int64_t kChunk = 64 * 1024;
  std::vector<char> buffer(static_cast<std::size_t>(std::min(Count, kChunk)));
  std::int64_t remaining = Count;
  while (remaining > 0) {
    const std::int64_t chunk = std::min(remaining, kChunk);
    Source->ReadBuffer(buffer.data(), chunk);
    WriteBuffer(buffer.data(), chunk);
    remaining -= chunk;
  }
  return Count;
}

}  // namespace zt
