/*
 * Turns file bytes into text and back: decoding drops the mark it finds, while encoding writes
 * UTF-8 only, so UTF-16 input does not return to UTF-16.
 */
#include "platform/rtl/TextEncoding.h"

#include <QStringDecoder>

namespace zt {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");
const QByteArray kUtf16BeBom("\xFE\xFF");

QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes) {
  // Stateless takes the bytes as one whole text, so an odd last byte is an error rather than kept
  // for a next call.
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
  return decoder(bytes);
}

}  // namespace

QString DecodeTextBytes(const QByteArray& Bytes) {
  if (Bytes.startsWith(kUtf8Bom)) return QString::fromUtf8(Bytes.constData() + 3, Bytes.size() - 3);
  if (Bytes.startsWith(kUtf16LeBom))
    return Decode(QStringConverter::Utf16LE, QByteArrayView(Bytes).sliced(2));
  if (Bytes.startsWith(kUtf16BeBom))
    return Decode(QStringConverter::Utf16BE, QByteArrayView(Bytes).sliced(2));
  return QString::fromUtf8(Bytes);
}

QByteArray EncodeTextBytes(const QString& Text, bool WithBOM) {
  return WithBOM ? kUtf8Bom + Text.toUtf8() : Text.toUtf8();
}

}  // namespace zt
