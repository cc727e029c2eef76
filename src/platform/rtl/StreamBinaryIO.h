#pragma once

#include <QString>
#include <cstdint>

namespace zt {

class TStream;

// Fixed-layout binary values on a stream: integers and doubles little-endian whatever the host,
// strings as UTF-16LE code units. Reads raise EReadError "Stream read error" when the stream ends
// early; a string length that is negative or larger than what is left fails the same way, so a
// damaged stream never causes a huge allocation.
void WriteUInt8(TStream& Stream, std::uint8_t Value);
void WriteInt16LE(TStream& Stream, std::int16_t Value);
void WriteUInt16LE(TStream& Stream, std::uint16_t Value);
void WriteInt32LE(TStream& Stream, std::int32_t Value);
void WriteUInt32LE(TStream& Stream, std::uint32_t Value);
void WriteInt64LE(TStream& Stream, std::int64_t Value);
void WriteUInt64LE(TStream& Stream, std::uint64_t Value);
void WriteDoubleLE(TStream& Stream, double Value);

std::uint8_t ReadUInt8(TStream& Stream);
std::int16_t ReadInt16LE(TStream& Stream);
std::uint16_t ReadUInt16LE(TStream& Stream);
std::int32_t ReadInt32LE(TStream& Stream);
std::uint32_t ReadUInt32LE(TStream& Stream);
std::int64_t ReadInt64LE(TStream& Stream);
std::uint64_t ReadUInt64LE(TStream& Stream);
double ReadDoubleLE(TStream& Stream);

// The code units only, no length and no terminator.
void WriteUtf16LE(TStream& Stream, const QString& Value);
QString ReadUtf16LE(TStream& Stream, std::int64_t Length);
// An Int32 count of code units, then the code units.
void WriteLengthPrefixedUtf16(TStream& Stream, const QString& Value);
QString ReadLengthPrefixedUtf16(TStream& Stream);

}  // namespace zt
