#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/TObject.h"

#include <cstdint>

namespace zt {

enum TSeekOrigin { soBeginning, soCurrent, soEnd };
ZT_RTTI_ENUM(TSeekOrigin, soBeginning, soCurrent, soEnd)

// A sequence of bytes with a position. `Read` and `Write` move what they can and report how many
// bytes that was; `ReadBuffer` and `WriteBuffer` insist on all of them and raise EReadError
// "Stream read error" / EWriteError "Stream write error" otherwise. A position before the start
// or past the end is allowed; reading there gives nothing.
class TStream : public TObject {
  ZT_CLASS(TStream, TObject)
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
  virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;
  // Returns the new position.
  virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;

  std::int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(std::int64_t Value) { Seek(Value, soBeginning); }
  virtual std::int64_t Size();
  virtual void SetSize(std::int64_t NewSize) = 0;

  void ReadBuffer(void* Buffer, std::int64_t Count);
  void WriteBuffer(const void* Buffer, std::int64_t Count);

  // Copies Count bytes from Source's position on; a Count of 0 or less copies the whole of Source
  // from its start. Returns the number of bytes copied.
  std::int64_t CopyFrom(TStream* Source, std::int64_t Count);
};

// The stream a script passed: nil is EInvalidPointer "Invalid pointer operation", where the
// original would have read through a nil reference.
TStream* RequireStreamArgument(TStream* AStream);

}  // namespace zt
