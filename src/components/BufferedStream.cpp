/*
 * Buffers reads and writes through one window that moves over the stream in steps of 16384 bytes.
 * Read and Write copy to and from the window and call Seek when they reach its end; Seek commits a
 * dirty window before moving it. Loading is put off until bytes are needed, so a Seek alone reads
 * nothing.
 */
#include "components/BufferedStream.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/TStream.h"

#include <algorithm>
#include <cstring>

namespace zt {

ZT_DEFINE_CLASS(TBufferedStream, TObject)

TBufferedStream::TBufferedStream(TStream* AStream)
    : FStream(AStream), FBuffer(std::make_unique<std::uint8_t[]>(16384)) {
  // Taken once and afterwards raised only by Write, so nothing else may resize the stream while
  // this buffer is in use.
  FSize = FStream->Size();
  const std::int64_t position = std::clamp<std::int64_t>(FStream->Position(), 0, FSize);
  // Position 20000 gives a window start of 16384 and an offset of 3616 in it.
  FBufStart = position - position % FBufSize;
  FBufPos = position - FBufStart;
}

TBufferedStream::~TBufferedStream() {
  // A destructor must not throw: a failed write-back here is lost like any other failure during
  // unwinding; callers that care call Commit first.
  try {
    Commit();
    // Needed after Commit, which moves the stream while writing.
    FStream->SetPosition(Position());
  } catch (const std::exception&) {
  }
}

void TBufferedStream::ReadBuffer() {
  if (FStream->Seek(FBufStart, soBeginning) != FBufStart)
    throw Exception(QStringLiteral("TBufferedStream.ReadBuffer: seek failed"));
  // With a size of 20000 the window at 16384 asks for 3616 bytes; a window past the end asks for
  // none and counts as loaded but empty.
  const std::int64_t wanted = std::min(FBufSize, std::max<std::int64_t>(FSize - FBufStart, 0));
  const std::int64_t got = wanted > 0 ? FStream->Read(FBuffer.get(), wanted) : 0;
  if (got < 0) throw Exception(QStringLiteral("TBufferedStream.ReadBuffer: read failed"));
  FBytesInBuf = got;
  FLoaded = true;
}

void TBufferedStream::EnsureWindowLoaded() {
  if (!FLoaded) ReadBuffer();
}

void TBufferedStream::Commit() {
  if (!FDirty) return;
  if (FStream->Seek(FBufStart, soBeginning) != FBufStart)
    throw Exception(QStringLiteral("TBufferedStream.WriteBuffer: seek failed"));
  if (FStream->Write(FBuffer.get(), FBytesInBuf) != FBytesInBuf)
    throw Exception(QStringLiteral("TBufferedStream.WriteBuffer: write failed"));
  // Reached only after a full write, so a failed Commit leaves the window dirty and can be tried
  // again.
  FDirty = false;
}

std::int64_t TBufferedStream::Read(void* Buffer, std::int64_t Count) {
  // Limits the request to the bytes left. Past the end this is negative, the loop is skipped and
  // the result is 0.
  Count = std::min(Count, FSize - Position());
  auto* out = static_cast<std::uint8_t*>(Buffer);
  std::int64_t done = 0;
  while (done < Count) {
    // At offset 16384 the window is used up; seeking to the unchanged position selects the next
    // window at offset 0.
    if (FBufPos >= FBufSize) Seek(Position(), 0);
    EnsureWindowLoaded();
    const std::int64_t available = FBytesInBuf - FBufPos;
    if (available <= 0) break;
    const std::int64_t n = std::min(available, Count - done);
    std::memcpy(out + done, FBuffer.get() + FBufPos, std::size_t(n));
    FBufPos += n;
    done += n;
  }
  return done;
}

std::int64_t TBufferedStream::Write(const void* Buffer, std::int64_t Count) {
  const auto* in = static_cast<const std::uint8_t*>(Buffer);
  std::int64_t done = 0;
  while (done < Count) {
    if (FBufPos >= FBufSize) Seek(Position(), 0);
    // The window is read first so that writing it back keeps the bytes around the written ones.
    EnsureWindowLoaded();
    const std::int64_t n = std::min(FBufSize - FBufPos, Count - done);
    // After a seek past the valid bytes, the gap inside the window is filled with zeros, not with
    // leftovers of an earlier window.
    if (FBufPos > FBytesInBuf) std::memset(FBuffer.get() + FBytesInBuf, 0, FBufPos - FBytesInBuf);
    std::memcpy(FBuffer.get() + FBufPos, in + done, std::size_t(n));
    FBufPos += n;
    done += n;
    FBytesInBuf = std::max(FBytesInBuf, FBufPos);
    FDirty = true;
    FSize = std::max(FSize, Position());
    if (FBufPos >= FBufSize) Commit();
  }
  return done;
}

std::int64_t TBufferedStream::Seek(std::int64_t Offset, int Origin) {
  std::int64_t target = 0;
  switch (Origin) {
    case 0:
      target = Offset;
      break;
    case 1:
      target = Position() + Offset;
      break;
    case 2:
      target = FSize + Offset;
      break;
    default:
      throw Exception(QStringLiteral("TBufferedStream.Seek: invalid origin"));
  }
  target = std::max<std::int64_t>(target, 0);
  const std::int64_t windowStart = target - target % FBufSize;
  // Within the same window only the offset changes, so loaded and unsaved bytes stay in the
  // buffer.
  if (windowStart != FBufStart) {
    Commit();
    FBufStart = windowStart;
    FBytesInBuf = 0;
    FLoaded = false;
  }
  FBufPos = target - FBufStart;
  return target;
}

}  // namespace zt
