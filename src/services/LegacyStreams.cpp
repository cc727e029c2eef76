/*
 * Turns the whole content of a stream into wrapped Base64 text through one helper, which both
 * stream classes offer to scripts as a read-only property that moves the stream's position.
 */
#include "services/LegacyStreams.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_DEFINE_CLASS(TZTMemoryStream, TMemoryStream)
ZT_DEFINE_CLASS(TZTFileStream, TFileStream)

QString StreamAsBase64Lines(TStream& AStream) {
  AStream.SetPosition(0);
  QByteArray bytes(static_cast<qsizetype>(AStream.Size()), '\0');
  if (!bytes.isEmpty()) AStream.ReadBuffer(bytes.data(), bytes.size());
  const QString encoded = QString::fromLatin1(bytes.toBase64());
  QString lines;
  // Each 76-character line adds two characters for CR LF, hence one 38th more.
  lines.reserve(encoded.size() + encoded.size() / 38);
  // 60 bytes encode to 80 characters: a line of 76 and one of 4, without a final CR LF.
  for (qsizetype at = 0; at < encoded.size(); at += 76) {
    if (at > 0) lines += QStringLiteral("\r\n");
    lines += encoded.mid(at, 76);
  }
  return lines;
}

QString TZTMemoryStream::AsBase64() {
  QString text = StreamAsBase64Lines(*this);
  SetPosition(0);
  return text;
}

QString TZTFileStream::AsBase64() {
  return StreamAsBase64Lines(*this);
}

ZT_RTTI_CLASS(TZTMemoryStream) {
  b.Constructor<>("Create");
  b.Published();
  b.Property("AsBase64", &TZTMemoryStream::AsBase64);
}

ZT_RTTI_CLASS(TZTFileStream) {
  b.Constructor<QString, std::uint16_t>("Create", {"AFileName", "AMode"});
  b.Published();
  b.Property("AsBase64", &TZTFileStream::AsBase64);
}

}  // namespace zt
