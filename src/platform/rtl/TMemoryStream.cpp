/*
 * Keeps a stream's bytes in one heap block, tracking used size, capacity and position separately.
 * Write and SetSize both resize through SetSizeForOverwrite, which calls Grow when the block is
 * too small; they differ in which new bytes they clear. Loading and saving pass the whole content
 * to or from another stream, and the file versions do so through a temporary TFileStream.
 */
#include "platform/rtl/TMemoryStream.h"

#include "platform/rtl/LargeBlocks.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TFileStream.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <functional>

namespace zt {

ZT_DEFINE_CLASS(TMemoryStream, TStream)

TMemoryStream::~TMemoryStream() {
  if (FMemory) FreeBlock(FMemory);
}

std::int64_t TMemoryStream::Read(void* Buffer, std::int64_t Count) {
  if (FPosition < 0 || Count <= 0) return 0;
  const std::int64_t available = Size() - FPosition;
  // With 10 bytes and position 8, a request for 5 yields 2; at position 15 the minimum is -5, so
  // nothing is copied.
  const std::int64_t n = std::min(Count, available);
  if (n <= 0) return 0;
  std::memcpy(Buffer, FMemory + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* Buffer, std::int64_t Count) {
  if (FPosition < 0 || Count <= 0) return 0;
  const std::int64_t end = FPosition + Count;
  if (end > Size()) {
    // Growing may move the bytes; a source inside them (Memory()) is copied out first.
    const auto* source = static_cast<const char*>(Buffer);
    // std::less gives a total order even for pointers into unrelated blocks, which the built-in
    // comparison does not promise.
    const std::less<const char*> before;
    if (FMemory && !before(source, FMemory) && before(source, FMemory + FSize)) {
      const QByteArray copy(source, static_cast<qsizetype>(Count));
      // The copy lies outside the block, so this second call passes the test above and goes on to
      // grow.
      return Write(copy.constData(), Count);
    }
    // Taken before the resize overwrites FSize. With 10 bytes and position 15, writing 5 clears
    // bytes 10 to 14 and fills 15 to 19.
    const std::int64_t oldSize = FSize;
    SetSizeForOverwrite(end);
    // Only a gap left by a seek past the end is cleared: the rest is written over at once.
    if (FPosition > oldSize)
      std::memset(FMemory + oldSize, 0, static_cast<std::size_t>(FPosition - oldSize));
  }
  std::memcpy(FMemory + FPosition, Buffer, static_cast<std::size_t>(Count));
  FPosition = end;
  return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning:
      FPosition = Offset;
      break;
    case soCurrent:
      FPosition += Offset;
      break;
    case soEnd:
      FPosition = Size() + Offset;
      break;
  }
  return FPosition;
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
  const std::int64_t oldSize = FSize;
  // Bytes cut off earlier remain in the block, so going from 10 to 4 to 8 must clear bytes 4 to 7
  // again.
  SetSizeForOverwrite(NewSize);
  if (FSize > oldSize) std::memset(FMemory + oldSize, 0, static_cast<std::size_t>(FSize - oldSize));
}

char* TMemoryStream::SetSizeForOverwrite(std::int64_t NewSize) {
  // A negative size counts as 0. With a capacity of 64, a size of 65 asks for 96 and a size of 200
  // for exactly 200; shrinking keeps the block.
  NewSize = std::max<std::int64_t>(NewSize, 0);
  // Growing by little at a time still moves the bytes only a logarithmic number of times.
  if (NewSize > FCapacity) Grow(std::max(NewSize, FCapacity + FCapacity / 2));
  FSize = NewSize;
  if (FPosition > NewSize) FPosition = NewSize;
  return Memory();
}

void TMemoryStream::Reserve(std::int64_t Capacity) {
  if (Capacity > FCapacity) Grow(Capacity);
}

// Callers pass more than the present capacity, so the old bytes fit. The fields change only after
// the copy, and the old block must not be freed before it.
void TMemoryStream::Grow(std::int64_t Capacity) {
  constexpr std::int64_t kSmallestRoom = 64;
  const auto room = static_cast<std::size_t>(std::max(Capacity, kSmallestRoom));
  char* memory = static_cast<char*>(AllocateBlock(room));
  if (FSize > 0) std::memcpy(memory, FMemory, static_cast<std::size_t>(FSize));
  if (FMemory) FreeBlock(FMemory);
  FMemory = memory;
  FCapacity = static_cast<std::int64_t>(room);
}

void TMemoryStream::Clear() {
  if (FMemory) FreeBlock(FMemory);
  // Stops the destructor from freeing the block twice and makes Memory() fall back to FNoBytes.
  FMemory = nullptr;
  FSize = 0;
  FCapacity = 0;
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  const std::int64_t count = Stream->Size();
  SetSize(count);
  // SetSize lowers the position only when it lies past the new end, so it is reset here.
  FPosition = 0;
  Stream->ReadBuffer(Memory(), count);
}

void TMemoryStream::SaveToStream(TStream* Stream) {
  Stream->WriteBuffer(Memory(), Size());
}

void TMemoryStream::LoadFromFile(const QString& FileName) {
  // Opened before the content is touched: if the file cannot be opened, the exception leaves this
  // stream as it was.
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

void TMemoryStream::SaveToFile(const QString& FileName) {
  TFileStream file(FileName, fmCreate);
  SaveToStream(&file);
}

ZT_RTTI_CLASS(TMemoryStream) {
  using C = TMemoryStream;
  b.Constructor<>("Create");
  b.Method("Clear", &C::Clear);
  // A stream loaded from itself already holds what it would load: the copy would run over its
  // own bytes.
  b.SelfMethod("LoadFromStream",
               [](C& self, TStream* Stream) {
                 // Rewinding matches the position an ordinary load leaves.
                 if (RequireStreamArgument(Stream) == &self)
                   self.SetPosition(0);
                 else
                   self.LoadFromStream(Stream);
               },
               {"Stream"});
  b.SelfMethod("SaveToStream",
               [](C& self, TStream* Stream) { self.SaveToStream(RequireStreamArgument(Stream)); },
               {"Stream"});
  b.Method("LoadFromFile", &C::LoadFromFile, {"FileName"});
  b.Method("SaveToFile", &C::SaveToFile, {"FileName"});
}

}  // namespace zt
