/*
 * Reads and writes text at a byte position in the stream, converting to and from UTF-8.
 */
#include "platform/rtl/TStringStream.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TStringStream, TBytesStream)

QString TStringStream::ReadString(std::int64_t Count) {
  if (FPosition < 0) return {};
  // Count is in bytes: with 10 bytes, position 8 and Count 5, n is 2.
  const std::int64_t n =
      std::clamp<std::int64_t>(Size() - FPosition, 0, std::max<std::int64_t>(Count, 0));
  QString result = QString::fromUtf8(Memory() + FPosition, static_cast<qsizetype>(n));
  FPosition += n;
  return result;
}

void TStringStream::WriteString(const QString& AString) {
  const QByteArray bytes = AString.toUtf8();
  WriteBuffer(bytes.constData(), bytes.size());
}

}  // namespace zt
