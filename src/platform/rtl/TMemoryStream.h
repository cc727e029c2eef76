#pragma once

#include "platform/rtl/TStream.h"

#include <QString>

namespace zt {

// A stream kept in memory. Writing past the end grows it (a gap left by a seek past the end reads
// as zero bytes).
class TMemoryStream : public TStream {
  ZT_CLASS(TMemoryStream, TStream)
 public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override { return FSize; }
  void SetSize(std::int64_t NewSize) override;

  // The bytes; valid until the size changes.
  char* Memory() { return FMemory ? FMemory : FNoBytes; }
  const char* Memory() const { return FMemory ? FMemory : FNoBytes; }
  // Empties the stream and gives its room back.
  void Clear();
  // Room for Capacity bytes, so that writing up to that size grows the stream in place.
  void Reserve(std::int64_t Capacity);
  // Sets the size like SetSize, leaving the bytes past the old end as they come (not cleared),
  // for a caller that writes every one of them at once; returns Memory().
  char* SetSizeForOverwrite(std::int64_t NewSize);

  // Replaces the content with all of Stream (from its start); the position becomes 0.
  void LoadFromStream(TStream* Stream);
  // Writes the whole content to Stream at its position.
  void SaveToStream(TStream* Stream);
  void LoadFromFile(const QString& FileName);
  void SaveToFile(const QString& FileName);

 protected:
  // Size, for the readers of a constant stream.
  std::int64_t Length() const { return FSize; }

  std::int64_t FPosition = 0;

 private:
  // The room comes in blocks (LargeBlocks.h): a large stream, such as a unit's compiled code
  // that is filled once at its full size, lies on large pages, which it first touches with a
  // few faults rather than one for every small page.
  void Grow(std::int64_t Capacity);

  char* FMemory = nullptr;
  std::int64_t FSize = 0;
  std::int64_t FCapacity = 0;
  char FNoBytes[1] = {0};
};

}  // namespace zt
