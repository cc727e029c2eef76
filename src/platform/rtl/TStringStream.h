#pragma once

#include "platform/rtl/TBytesStream.h"

#include <QString>

namespace zt {

// A memory stream over the UTF-8 bytes of a text.
class TStringStream : public TBytesStream {
  ZT_CLASS(TStringStream, TBytesStream)
 public:
  TStringStream() = default;
  explicit TStringStream(const QString& AString) : TBytesStream(AString.toUtf8()) {}

  // The whole content decoded as UTF-8, whatever the position.
  QString DataString() const {
    return QString::fromUtf8(Memory(), static_cast<qsizetype>(Length()));
  }
  // Reads up to Count bytes from the position and decodes them.
  QString ReadString(std::int64_t Count);
  // Writes the UTF-8 bytes of AString at the position.
  void WriteString(const QString& AString);
};

}  // namespace zt
