#pragma once

#include "platform/rtl/TStream.h"

#include <QByteArray>
#include <QString>

namespace zt {

// A stream kept in memory. Writing past the end grows it (a gap left by a seek past the end reads
// as zero bytes).
class TMemoryStream : public TStream {
  ZT_CLASS(TMemoryStream, TStream)
 public:
  TMemoryStream() = default;

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override { return FData.size(); }
  void SetSize(std::int64_t NewSize) override;

  // The bytes; valid until the size changes.
  char* Memory() { return FData.data(); }
  const char* Memory() const { return FData.constData(); }
  void Clear();
  // Room for Capacity bytes, so that writing up to that size grows the stream in place; a large
  // room is asked to be backed by large pages, which a stream filled once at its full size
  // (compiled code) first touches with far fewer faults.
  void Reserve(std::int64_t Capacity);

  // Replaces the content with all of Stream (from its start); the position becomes 0.
  void LoadFromStream(TStream* Stream);
  // Writes the whole content to Stream at its position.
  void SaveToStream(TStream* Stream);
  void LoadFromFile(const QString& FileName);
  void SaveToFile(const QString& FileName);

 protected:
  QByteArray FData;
  std::int64_t FPosition = 0;
};

}  // namespace zt
