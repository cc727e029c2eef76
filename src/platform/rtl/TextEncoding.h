#pragma once

#include <QByteArray>
#include <QString>

namespace zt {

// Text files: a UTF-8 or UTF-16 (either byte order) mark decides the encoding; without one the
// bytes are taken as UTF-8, and byte sequences that are not UTF-8 become U+FFFD.
QString DecodeTextBytes(const QByteArray& Bytes);
// UTF-8, with the UTF-8 byte order mark in front when WithBOM is set.
QByteArray EncodeTextBytes(const QString& Text, bool WithBOM);

}  // namespace zt
