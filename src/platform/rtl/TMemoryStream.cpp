#include "platform/rtl/TMemoryStream.h"

#include "platform/rtl/LargeBlocks.h"
#include "platform/rtl/TFileStream.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace zt {

ZT_DEFINE_CLASS(TMemoryStream, TStream)

std::int64_t TMemoryStream::Read(void* Buffer, std::int64_t Count) {
  if (FPosition < 0 || Count <= 0) return 0;
  const std::int64_t available = Size() - FPosition;
  const std::int64_t n = std::min(Count, available);
  if (n <= 0) return 0;
  std::memcpy(Buffer, FData.constData() + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* Buffer, std::int64_t Count) {
  if (FPosition < 0 || Count <= 0) return 0;
  const std::int64_t end = FPosition + Count;
  if (end > Size()) {
    // Growing may move the bytes; a source inside them (Memory()) is copied out first.
    const auto* source = static_cast<const char*>(Buffer);
    const std::less<const char*> before;
    if (!before(source, FData.constData()) && before(source, FData.constData() + FData.size())) {
      const QByteArray copy(source, static_cast<qsizetype>(Count));
      return Write(copy.constData(), Count);
    }
    SetSize(end);
  }
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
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
  NewSize = std::max<std::int64_t>(NewSize, 0);
  const std::int64_t oldSize = Size();
  FData.resize(static_cast<qsizetype>(NewSize));
  if (NewSize > oldSize)
    std::memset(FData.data() + oldSize, 0, static_cast<std::size_t>(NewSize - oldSize));
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Reserve(std::int64_t Capacity) {
  if (Capacity <= FData.capacity()) return;
  FData.reserve(static_cast<qsizetype>(Capacity));
  if (Capacity >= static_cast<std::int64_t>(kLargeBlockSize))
    AdviseLargePages(FData.data(), static_cast<std::size_t>(FData.capacity()));
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  const std::int64_t count = Stream->Size();
  SetSize(count);
  FPosition = 0;
  Stream->ReadBuffer(FData.data(), count);
}

void TMemoryStream::SaveToStream(TStream* Stream) {
  Stream->WriteBuffer(FData.constData(), Size());
}

void TMemoryStream::LoadFromFile(const QString& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

void TMemoryStream::SaveToFile(const QString& FileName) {
  TFileStream file(FileName, fmCreate);
  SaveToStream(&file);
}

}  // namespace zt
