/*
 * Expands the LZW-compressed data of one GIF image into palette indices. TCodeReader joins the
 * data sub-blocks into one bit stream and cuts codes out of it, GIFDecodeLZW turns a code into a
 * string of indices, and TPixelWriter places them in the picture. The string table is two parallel
 * arrays: an entry is the string named by prefix plus the index in suffix. Table and code width
 * must grow in step, because the stored entries decide how many bits the next code has.
 */
#include "components/GifLzwDecoder.h"

#include "components/GifImageError.h"

#include <array>
#include <vector>

namespace zt {

namespace {

// No real code can equal this value: codes are at most 12 bits wide, so they end at 0xFFF.
constexpr std::uint16_t kEndOfData = 0xFFFF;
constexpr int kMaxCodeSize = 12;
constexpr int kTableSize = 1 << kMaxCodeSize;

[[noreturn]] void DecodeError() {
  throw EGIFImageError(QStringLiteral("Error when decoding GIF data"));
}

// Reads codes least significant bit first across the data sub-blocks.
class TCodeReader {
 public:
  TCodeReader(const std::uint8_t* data, std::size_t size, std::size_t start)
      : FData(data), FSize(size), FPos(start) {}

  // At most 11 bits are left when a byte is added, so FBits holds 19 at most. With codeSize 9 and
  // the bytes 0x00, 0x03 the code is 0x300 & 0x1FF = 256, and 7 bits with the value 1 stay for the
  // next call.
  std::uint16_t ReadCode(int codeSize) {
    while (FBitCount < codeSize) {
      int byte = NextByte();
      if (byte < 0) return kEndOfData;
      FBits |= std::uint32_t(byte) << FBitCount;
      FBitCount += 8;
    }
    const std::uint16_t code = std::uint16_t(FBits & ((1u << codeSize) - 1));
    FBits >>= codeSize;
    FBitCount -= codeSize;
    return code;
  }

 private:
  // The next data byte, stepping over sub-block size bytes; -1 at the terminator or the end.
  int NextByte() {
    while (FLeftInBlock == 0) {
      if (FEnded || FPos >= FSize) return -1;
      FLeftInBlock = FData[FPos++];
      if (FLeftInBlock == 0) {
        FEnded = true;
        return -1;
      }
    }
    if (FPos >= FSize) return -1;
    --FLeftInBlock;
    return FData[FPos++];
  }

  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos;
  int FLeftInBlock = 0;
  bool FEnded = false;
  std::uint32_t FBits = 0;
  int FBitCount = 0;
};

// Places decoded indices left to right, row by row (in interlace order when asked).
class TPixelWriter {
 public:
  TPixelWriter(std::uint8_t* bits, int width, int height, bool interlaced)
      : FBits(bits), FWidth(width), FHeight(height), FInterlaced(interlaced) {}

  bool RowsRemain() const { return FRow < FHeight; }

  void Put(std::uint16_t index) {
    if (!RowsRemain()) return;
    FBits[std::size_t(FRow) * std::size_t(FWidth) + std::size_t(FColumn)] = std::uint8_t(index);
    if (++FColumn < FWidth) return;
    FColumn = 0;
    FRow = FInterlaced ? NextInterlacedRow() : FRow + 1;
  }

 private:
  // With FHeight 10 the rows come as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. The loop skips passes that have
  // no row in a low image, and returning FHeight makes RowsRemain false.
  int NextInterlacedRow() {
    static constexpr std::array<int, 4> kStart{0, 4, 2, 1};
    static constexpr std::array<int, 4> kStep{8, 8, 4, 2};
    int next = FRow + kStep[FPass];
    while (next >= FHeight) {
      if (++FPass >= int(kStart.size())) return FHeight;
      next = kStart[FPass];
    }
    return next;
  }

  std::uint8_t* FBits;
  int FWidth;
  int FHeight;
  bool FInterlaced;
  int FRow = 0;
  int FColumn = 0;
  int FPass = 0;
};

}  // namespace

void GIFDecodeLZW(const std::uint8_t* Data, std::size_t DataSize, int Width, int Height,
                  bool Interlaced, std::uint8_t* Bits) {
  if (DataSize == 0) DecodeError();
  const int minCodeSize = Data[0];
  if (minCodeSize < 2 || minCodeSize > 9) DecodeError();

  const std::uint16_t clearCode = std::uint16_t(1u << minCodeSize);
  const std::uint16_t endCode = clearCode + 1;
  const std::uint16_t firstFreeCode = clearCode + 2;
  const std::uint16_t literalMask = clearCode - 1;
  int codeSize = minCodeSize + 1;
  int limit = 1 << codeSize;
  int nextFree = firstFreeCode;
  bool tableFull = false;
  std::uint16_t previous = 0;
  std::uint16_t firstChar = 0;

  // Unwritten entries read as 0, so a chain through them ends at a literal.
  std::vector<std::uint16_t> prefix(kTableSize, 0);
  std::vector<std::uint16_t> suffix(kTableSize, 0);
  std::vector<std::uint16_t> stack;
  stack.reserve(kTableSize + 2);

  TCodeReader reader(Data, DataSize, 1);
  TPixelWriter writer(Bits, Width, Height, Interlaced);

  std::uint16_t code = reader.ReadCode(codeSize);
  while (code != endCode && code != kEndOfData && writer.RowsRemain()) {
    if (code == clearCode) {
      codeSize = minCodeSize + 1;
      limit = 1 << codeSize;
      nextFree = firstFreeCode;
      tableFull = false;
      code = reader.ReadCode(codeSize);
      // An end code right after a clear ends the image; it is no pixel.
      if (code == kEndOfData || code == endCode) break;
      writer.Put(code & literalMask);
      previous = code;
      firstChar = code & literalMask;
    } else {
      stack.clear();
      std::uint16_t walk = code;
      if (code >= nextFree) {
        // The code being defined by this very step: the previous string plus its first character.
        walk = previous;
        stack.push_back(firstChar);
      }
      int chain = 0;
      while (walk > literalMask) {
        // Damaged data can make an entry its own prefix: with nextFree 6, code 7 leaves previous
        // at 7, and the next step stores entry 7 with prefix 7. The count ends such a walk.
        if (++chain > kTableSize) DecodeError();
        stack.push_back(suffix[walk]);
        walk = prefix[walk];
      }
      firstChar = walk & literalMask;
      stack.push_back(firstChar);
      for (auto it = stack.rbegin(); it != stack.rend(); ++it) writer.Put(*it);
      if (!tableFull) {
        prefix[std::size_t(nextFree)] = previous;
        suffix[std::size_t(nextFree)] = firstChar;
        // With a minimum size of 2, codes start 3 bits wide; storing entry 7 makes nextFree 8, so
        // the next code has 4 bits. At 12 bits the table stays as it is until a clear code, since
        // entry 4096 would lie outside the arrays.
        if (++nextFree >= limit) {
          if (codeSize < kMaxCodeSize) {
            ++codeSize;
            limit <<= 1;
          } else {
            tableFull = true;
          }
        }
      }
      previous = code;
    }
    code = reader.ReadCode(codeSize);
  }
  // The loop reads one code ahead, so an image whose last pixel is written still fails if the data
  // stops right there.
  if (code == kEndOfData) DecodeError();
}

}  // namespace zt
