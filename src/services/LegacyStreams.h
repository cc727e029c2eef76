#pragma once

#include "platform/rtl/TFileStream.h"
#include "platform/rtl/TMemoryStream.h"

#include <QString>

namespace zt {

// The whole content of a stream in Base64 (with "=" padding), in lines of 76 characters joined
// by CR LF; the position is set to 0 first and left after the last byte read.
QString StreamAsBase64Lines(TStream& AStream);

// Memory and file streams that scripts can read as Base64 text.
class TZTMemoryStream : public TMemoryStream {
  ZT_CLASS(TZTMemoryStream, TMemoryStream)
 public:
  TZTMemoryStream() = default;
  // The position stays at 0 afterwards.
  QString AsBase64();
};

class TZTFileStream : public TFileStream {
  ZT_CLASS(TZTFileStream, TFileStream)
 public:
  TZTFileStream(const QString& AFileName, std::uint16_t AMode) : TFileStream(AFileName, AMode) {}
  // The position is at the end afterwards.
  QString AsBase64();
};

}  // namespace zt
