/*
 * Turns numbers and UTF-16 text into little-endian bytes on a stream and back. The multi-byte
 * numbers pass through one pair of templates that fix the byte order, and doubles travel as their
 * 64-bit pattern. Nothing on the stream marks the type or width of a value, so a reader must make
 * the matching calls in the order the writer used.
 */
#include "platform/rtl/StreamBinaryIO.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/TStream.h"

#include <QByteArray>
#include <QtEndian>
#include <bit>

namespace zt {

namespace {

// The width on the stream is sizeof(T), so T decides the format: a std::uint16_t of 0x1234 goes
// out as the bytes 34 12.
template <class T>
void WriteLE(TStream& stream, T value) {
  unsigned char bytes[sizeof(T)];
  qToLittleEndian(value, bytes);
  stream.WriteBuffer(bytes, sizeof(T));
}

// T stands only in the return type, so callers must name it; a wrong width would shift the reads
// that follow.
template <class T>
T ReadLE(TStream& stream) {
  unsigned char bytes[sizeof(T)];
  stream.ReadBuffer(bytes, sizeof(T));
  return qFromLittleEndian<T>(bytes);
}

[[noreturn]] void ReadError() {
  throw EReadError(QStringLiteral("Stream read error"));
}

}  // namespace

void WriteUInt8(TStream& Stream, std::uint8_t Value) {
  Stream.WriteBuffer(&Value, 1);
}
void WriteInt16LE(TStream& Stream, std::int16_t Value) {
  WriteLE(Stream, Value);
}
void WriteUInt16LE(TStream& Stream, std::uint16_t Value) {
  WriteLE(Stream, Value);
}
void WriteInt32LE(TStream& Stream, std::int32_t Value) {
  WriteLE(Stream, Value);
}
void WriteUInt32LE(TStream& Stream, std::uint32_t Value) {
  WriteLE(Stream, Value);
}
void WriteInt64LE(TStream& Stream, std::int64_t Value) {
  WriteLE(Stream, Value);
}
void WriteUInt64LE(TStream& Stream, std::uint64_t Value) {
  WriteLE(Stream, Value);
}
// Byte order is defined here for integers, so the bits are moved unchanged into one: 1.0 is
// 0x3FF0000000000000 and its last two bytes on the stream are F0 3F.
void WriteDoubleLE(TStream& Stream, double Value) {
  WriteLE(Stream, std::bit_cast<std::uint64_t>(Value));
}

std::uint8_t ReadUInt8(TStream& Stream) {
  std::uint8_t value = 0;
  Stream.ReadBuffer(&value, 1);
  return value;
}
std::int16_t ReadInt16LE(TStream& Stream) {
  return ReadLE<std::int16_t>(Stream);
}
std::uint16_t ReadUInt16LE(TStream& Stream) {
  return ReadLE<std::uint16_t>(Stream);
}
std::int32_t ReadInt32LE(TStream& Stream) {
  return ReadLE<std::int32_t>(Stream);
}
std::uint32_t ReadUInt32LE(TStream& Stream) {
  return ReadLE<std::uint32_t>(Stream);
}
std::int64_t ReadInt64LE(TStream& Stream) {
  return ReadLE<std::int64_t>(Stream);
}
std::uint64_t ReadUInt64LE(TStream& Stream) {
  return ReadLE<std::uint64_t>(Stream);
}
double ReadDoubleLE(TStream& Stream) {
  return std::bit_cast<double>(ReadLE<std::uint64_t>(Stream));
}

void WriteUtf16LE(TStream& Stream, const QString& Value) {
  // A little-endian host holds the text as it is written: no copy to turn it around.
  // constData, not utf16: utf16 of an empty string without storage allocates a terminated one.
  if constexpr (std::endian::native == std::endian::little) {
    Stream.WriteBuffer(Value.constData(), Value.size() * 2);
    return;
  }
  // Value is const and may share its storage, so the swapped units go to a buffer of their own.
  QByteArray bytes(Value.size() * 2, Qt::Uninitialized);
  qToLittleEndian<char16_t>(reinterpret_cast<const char16_t*>(Value.constData()), Value.size(),
                            bytes.data());
  Stream.WriteBuffer(bytes.constData(), bytes.size());
}

QString ReadUtf16LE(TStream& Stream, std::int64_t Length) {
  // Halving what is left, rather than doubling Length, keeps a huge Length from overflowing. With
  // 7 bytes left, 3 units pass and 4 raise. The stream must be able to tell its size and position.
  if (Length < 0 || Length > (Stream.Size() - Stream.Position()) / 2) ReadError();
  QString result(static_cast<qsizetype>(Length), Qt::Uninitialized);
  QByteArray bytes(static_cast<qsizetype>(Length * 2), Qt::Uninitialized);
  Stream.ReadBuffer(bytes.data(), bytes.size());
  qFromLittleEndian<char16_t>(bytes.constData(), Length, result.data());
  return result;
}

// The count is in code units, not bytes or characters: "a" gives 01 00 00 00 61 00, and a
// surrogate pair counts as 2.
void WriteLengthPrefixedUtf16(TStream& Stream, const QString& Value) {
  WriteInt32LE(Stream, static_cast<std::int32_t>(Value.size()));
  WriteUtf16LE(Stream, Value);
}

// A negative prefix stays negative when widened to 64 bits, so the range check in ReadUtf16LE
// catches it.
QString ReadLengthPrefixedUtf16(TStream& Stream) {
  return ReadUtf16LE(Stream, ReadInt32LE(Stream));
}

}  // namespace zt
