#pragma once

#include "platform/rtl/TStream.h"

#include <QString>
#include <cstdint>
#include <memory>

class QFile;

namespace zt {

// Open modes of TFileStream: one access mode or fmCreate, combined with one share mode.
constexpr std::uint16_t fmCreate = 0xFF00;
constexpr std::uint16_t fmOpenRead = 0x0000;
constexpr std::uint16_t fmOpenWrite = 0x0001;
constexpr std::uint16_t fmOpenReadWrite = 0x0002;
// Share modes are accepted for compatibility; files on this system are not locked against others.
constexpr std::uint16_t fmShareCompat = 0x0000;
constexpr std::uint16_t fmShareExclusive = 0x0010;
constexpr std::uint16_t fmShareDenyWrite = 0x0020;
constexpr std::uint16_t fmShareDenyRead = 0x0030;
constexpr std::uint16_t fmShareDenyNone = 0x0040;

// A stream on a file. fmCreate creates the file or empties an existing one and opens it for
// reading and writing. Failures raise EFCreateError "Cannot create file \"%s\". %s" or
// EFOpenError "Cannot open file \"%s\". %s" with the full path and the system's reason.
class TFileStream : public TStream {
  ZT_CLASS(TFileStream, TStream)
 public:
  TFileStream(const QString& FileName, std::uint16_t Mode);
  // Rights: the permission bits (such as 0600) of a file that fmCreate makes; an existing file
  // keeps its own.
  TFileStream(const QString& FileName, std::uint16_t Mode, std::uint32_t Rights);
  ~TFileStream() override;

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override;
  void SetSize(std::int64_t NewSize) override;

  const QString& FileName() const { return FFileName; }

 private:
  void Open(std::uint16_t Mode, std::uint32_t Rights);

  QString FFileName;
  std::unique_ptr<QFile> FFile;
  std::int64_t FPosition = 0;
};

}  // namespace zt
