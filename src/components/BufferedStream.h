#pragma once

#include "platform/rtl/TObject.h"

#include <cstdint>
#include <memory>

namespace zt {

class TStream;

// A read and write buffer over a stream it does not own: one window of 16 KiB aligned to
// multiples of its size, so that a parser reading a byte at a time asks the stream for whole
// windows. Failures of the underlying stream raise Exception with the operation's name.
class TBufferedStream : public TObject {
  ZT_CLASS(TBufferedStream, TObject)
 public:
  explicit TBufferedStream(TStream* AStream);
  // Writes a dirty window back and leaves the underlying stream at the buffered position.
  ~TBufferedStream() override;
  TBufferedStream(const TBufferedStream&) = delete;
  TBufferedStream& operator=(const TBufferedStream&) = delete;

  std::int64_t Read(void* Buffer, std::int64_t Count);
  std::int64_t Write(const void* Buffer, std::int64_t Count);
  // Origin 0 counts from the beginning, 1 from the current position, 2 from the end.
  std::int64_t Seek(std::int64_t Offset, int Origin);

  std::int64_t Position() const { return FBufStart + FBufPos; }
  void SetPosition(std::int64_t Value) { Seek(Value, 0); }
  std::int64_t Size() const { return FSize; }

  // Writes a dirty window back to the stream.
  void Commit();

 private:
  void ReadBuffer();
  void EnsureWindowLoaded();

  TStream* FStream;
  const std::int64_t FBufSize = 16384;
  std::unique_ptr<std::uint8_t[]> FBuffer;
  std::int64_t FBufPos = 0;      // position inside the window
  std::int64_t FBytesInBuf = 0;  // valid bytes of the window; 0 when it is not loaded
  std::int64_t FBufStart = 0;    // stream position of the window
  bool FDirty = false;
  bool FLoaded = false;
  std::int64_t FSize = 0;
};

}  // namespace zt
