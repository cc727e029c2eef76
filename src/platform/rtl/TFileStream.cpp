/*
 * Presents a file as a stream by wrapping a QFile and keeping a separate position beside it. The
 * constructors open the file at once or throw, so a finished object has an open file. Seek changes
 * just that position; Read and Write first move the QFile there, then advance it by the bytes
 * transferred.
 */
#include "platform/rtl/TFileStream.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiBuilder.h"

#include <QFile>
#include <QFileInfo>

namespace zt {

ZT_DEFINE_CLASS(TFileStream, TStream)

namespace {

constexpr std::uint32_t kDefaultRights = 0666;

// Octal digits stand for owner, group and others, with 4 for read, 2 for write and 1 for execute:
// 0640 lets the owner read and write and the group read.
QFileDevice::Permissions ToPermissions(std::uint32_t rights) {
  QFileDevice::Permissions result;
  if (rights & 0400) result |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
  if (rights & 0200) result |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
  if (rights & 0100) result |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
  if (rights & 0040) result |= QFileDevice::ReadGroup;
  if (rights & 0020) result |= QFileDevice::WriteGroup;
  if (rights & 0010) result |= QFileDevice::ExeGroup;
  if (rights & 0004) result |= QFileDevice::ReadOther;
  if (rights & 0002) result |= QFileDevice::WriteOther;
  if (rights & 0001) result |= QFileDevice::ExeOther;
  return result;
}

// Masks off the share bits, so they never alter the access: 0x0022 leaves 2, which gives
// ReadWrite.
QIODevice::OpenMode AccessMode(std::uint16_t mode) {
  switch (mode & 0x0003) {
    case fmOpenWrite:
      return QIODevice::WriteOnly;
    case fmOpenReadWrite:
      return QIODevice::ReadWrite;
    default:
      return QIODevice::ReadOnly;
  }
}

}  // namespace

TFileStream::TFileStream(const QString& FileName, std::uint16_t Mode)
    : TFileStream(FileName, Mode, kDefaultRights) {}

TFileStream::TFileStream(const QString& FileName, std::uint16_t Mode, std::uint32_t Rights)
    : FFileName(FileName), FFile(std::make_unique<QFile>(FileName)) {
  Open(Mode, Rights);
}

TFileStream::~TFileStream() = default;

void TFileStream::Open(std::uint16_t Mode, std::uint32_t Rights) {
  const QString fullName = QFileInfo(FFileName).absoluteFilePath();
  // Tested before the access bits, because those of a bare fmCreate are 0 and would pass for
  // fmOpenRead.
  if ((Mode & fmCreate) == fmCreate) {
    const auto mode = QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered;
    if (!FFile->open(mode, ToPermissions(Rights)))
      throw EFCreateError(
          QStringLiteral("Cannot create file \"%1\". %2").arg(fullName, FFile->errorString()));
    return;
  }
  // Without ExistingOnly a write mode would create a missing file, which an open must not do.
  const auto mode = AccessMode(Mode) | QIODevice::ExistingOnly | QIODevice::Unbuffered;
  if (!FFile->open(mode))
    throw EFOpenError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(fullName, FFile->errorString()));
}

std::int64_t TFileStream::Read(void* Buffer, std::int64_t Count) {
  if (FPosition < 0 || Count <= 0 || !FFile->isReadable()) return 0;
  if (!FFile->seek(FPosition)) return 0;
  const qint64 n = FFile->read(static_cast<char*>(Buffer), Count);
  // At the end of the file or on an error the position stays where it was.
  if (n <= 0) return 0;
  FPosition += n;
  return n;
}

std::int64_t TFileStream::Write(const void* Buffer, std::int64_t Count) {
  if (FPosition < 0 || Count <= 0 || !FFile->isWritable()) return 0;
  if (!FFile->seek(FPosition)) return 0;
  const qint64 n = FFile->write(static_cast<const char*>(Buffer), Count);
  if (n <= 0) return 0;
  FPosition += n;
  return n;
}

// The result is not held within the file: with 100 bytes, soEnd and -120 give -20, and Read and
// Write then return 0 until a seek makes the position non-negative.
std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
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

std::int64_t TFileStream::Size() {
  return FFile->size();
}

void TFileStream::SetSize(std::int64_t NewSize) {
  if (NewSize < 0 || !FFile->resize(NewSize)) throw EStreamError(FFile->errorString());
  // Cutting the file to 50 bytes moves a position of 80 to 50; growing it leaves the position
  // alone.
  if (FPosition > NewSize) FPosition = NewSize;
}

ZT_RTTI_CLASS(TFileStream) {
  using C = TFileStream;
  // This form takes no rights, so a file it creates gets kDefaultRights.
  b.Constructor<QString, std::uint16_t>("Create", {"AFileName", "Mode"});
  b.Property("FileName", &C::FileName);
}

}  // namespace zt
