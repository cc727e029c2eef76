#include "platform/rtl/TStream.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiBuilder.h"

#include <algorithm>
#include <vector>

namespace zt {

ZT_DEFINE_CLASS(TStream, TObject)

namespace {

using TBytes = std::vector<std::uint8_t>;

// The most a script may make a stream hold by its size or by writing past its end (a memory
// stream takes that much memory): more is EOutOfMemory "Out of memory", as for texts and arrays.
constexpr std::int64_t kMaxScriptStreamSize = std::int64_t{1} << 30;

// The most bytes one read hands a script: as many elements as a script's array may have.
constexpr std::int64_t kMaxScriptBytesRead = std::int64_t{1} << 25;

void CheckScriptStreamEnd(std::int64_t AEnd) {
  if (AEnd > kMaxScriptStreamSize) throw EOutOfMemory(QStringLiteral("Out of memory"));
}

// Where the original read or wrote outside the byte array a script passed, the part outside is
// left out here: a read grows the array to hold what it reads, a write takes no more bytes than
// the array has, and a Count of 0 or less moves nothing.
std::int64_t ReadIntoBytes(TStream& AStream, TBytes& ABuffer, std::int64_t ACount) {
  if (ACount <= 0) return 0;
  const std::int64_t available = std::max<std::int64_t>(0, AStream.Size() - AStream.Position());
  const std::int64_t count = std::min(ACount, available);
  if (count > kMaxScriptBytesRead) throw EOutOfMemory(QStringLiteral("Out of memory"));
  if (ABuffer.size() < static_cast<std::size_t>(count))
    ABuffer.resize(static_cast<std::size_t>(count));
  return AStream.Read(ABuffer.data(), count);
}

std::int64_t WriteFromBytes(TStream& AStream, const TBytes& ABuffer, std::int64_t ACount) {
  const std::int64_t count = std::min(ACount, static_cast<std::int64_t>(ABuffer.size()));
  if (count <= 0) return 0;
  CheckScriptStreamEnd(AStream.Position() + count);
  return AStream.Write(ABuffer.data(), count);
}

}  // namespace

TStream* RequireStreamArgument(TStream* AStream) {
  if (!AStream) throw EInvalidPointer(QStringLiteral("Invalid pointer operation"));
  return AStream;
}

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

// Scripts pass byte arrays (TBytes) where the original's untyped buffers lie beyond a script's
// values.
ZT_RTTI_CLASS(TStream) {
  using C = TStream;
  b.SelfMethod("Read",
               [](C& self, TBytes& Buffer, std::int64_t Count) {
                 return ReadIntoBytes(self, Buffer, Count);
               },
               {"var Buffer", "Count"});
  b.SelfMethod("Write",
               [](C& self, const TBytes& Buffer, std::int64_t Count) {
                 return WriteFromBytes(self, Buffer, Count);
               },
               {"Buffer", "Count"});
  b.Method("Seek", &C::Seek, {"Offset", "Origin"});
  b.SelfMethod("CopyFrom",
               [](C& self, TStream* Source, std::int64_t Count) {
                 TStream* source = RequireStreamArgument(Source);
                 CheckScriptStreamEnd(self.Position() + (Count > 0 ? Count : source->Size()));
                 return self.CopyFrom(source, Count);
               },
               {"Source", "Count"});
  b.Property("Position", &C::Position, &C::SetPosition);
  b.Property("Size", &C::Size, [](C& self, std::int64_t Value) {
    CheckScriptStreamEnd(Value);
    self.SetSize(Value);
  });
}

}  // namespace zt
