/*
 * Appends GIF blocks to one byte buffer in the order of the calls. Values are written without
 * checks, so a test can also produce broken files, and a graphic control has to be written before
 * the image it belongs to. Image turns its indices into literal LZW codes, packs them into
 * sub-blocks and writes them behind the descriptor; the data is not made smaller.
 */
#include "components/GifTestBuilder.h"

namespace zt::test {

QByteArray GifImageData(int minCodeSize, const std::vector<TGifCode>& codes) {
  QByteArray packed;
  std::uint32_t bits = 0;
  int count = 0;
  for (const auto& [code, size] : codes) {
    // Fewer than 8 bits are waiting here, so a 12-bit code fits easily. The 3-bit codes 4, 1, 6, 5
    // become the bytes 0x8C and 0x0B.
    bits |= std::uint32_t(code) << count;
    count += size;
    while (count >= 8) {
      packed.append(char(bits & 0xFF));
      bits >>= 8;
      count -= 8;
    }
  }
  if (count > 0) packed.append(char(bits & 0xFF));
  QByteArray data(1, char(minCodeSize));
  for (qsizetype i = 0; i < packed.size(); i += 255) {
    const QByteArray block = packed.mid(i, 255);
    data.append(char(block.size()));
    data.append(block);
  }
  data.append('\0');
  return data;
}

std::vector<TGifCode> LiteralCodes(int minCodeSize, const std::vector<std::uint8_t>& indices,
                                   bool clearWhenFull) {
  const int clear = 1 << minCodeSize;
  const int firstFree = clear + 2;
  int size = minCodeSize + 1;
  int nextFree = firstFree;
  bool first = true;
  std::vector<TGifCode> codes{{clear, size}};
  for (std::uint8_t index : indices) {
    // At code size 8 the entries start at 258; after 254 literals nextFree is 511, and one more
    // would widen the codes to 10 bits. The clear code itself is still written at the old width,
    // before the reset.
    if (clearWhenFull && !first && nextFree + 1 >= (1 << size)) {
      codes.push_back({clear, size});
      size = minCodeSize + 1;
      nextFree = firstFree;
      first = true;
    }
    codes.push_back({index, size});
    // Mirror the decoder: every code but the first after a clear adds an entry.
    if (!first && nextFree < 4096) {
      if (++nextFree >= (1 << size) && size < 12) ++size;
    }
    first = false;
  }
  codes.push_back({clear + 1, size});
  return codes;
}

// Finds the smallest n for which 2 << n holds count: 5 and 8 both give 2. A count above 256 gives
// a value too large for the three bits it is stored in.
int GifTableSizeCode(std::size_t count) {
  int code = 0;
  while ((std::size_t(2) << code) < count) ++code;
  return code;
}

TGifBuilder::TGifBuilder(int screenWidth, int screenHeight,
                         std::vector<std::uint32_t> globalPalette, int backgroundIndex,
                         const char* version) {
  FBytes.append("GIF");
  FBytes.append(version, 3);
  Word(screenWidth);
  Word(screenHeight);
  const bool hasTable = !globalPalette.empty();
  // The top bit announces the table and the low three bits its size: 8 entries give 0x80 | 0x70 |
  // 2 = 0xF2.
  FBytes.append(
      char((hasTable ? 0x80 : 0) | 0x70 | (hasTable ? GifTableSizeCode(globalPalette.size()) : 7)));
  FBytes.append(char(backgroundIndex));
  FBytes.append('\0');
  if (hasTable) ColourTable(std::move(globalPalette));
}

void TGifBuilder::Word(int value) {
  FBytes.append(char(value & 0xFF));
  FBytes.append(char((value >> 8) & 0xFF));
}

void TGifBuilder::ColourTable(std::vector<std::uint32_t> palette) {
  // The size code can express powers of two and nothing between, so 5 entries are padded with
  // black to the 8 a decoder will read.
  palette.resize(std::size_t(2) << GifTableSizeCode(palette.size()), 0);
  for (std::uint32_t rgb : palette) {
    FBytes.append(char((rgb >> 16) & 0xFF));
    FBytes.append(char((rgb >> 8) & 0xFF));
    FBytes.append(char(rgb & 0xFF));
  }
}

TGifBuilder& TGifBuilder::GraphicControl(int disposal, int delay, int transparentIndex) {
  FBytes.append("\x21\xF9\x04", 3);
  // Bit 0 says whether the index counts: disposal 2 with transparency gives 0x09. Index 0 can be
  // transparent too, so a negative number stands for none.
  FBytes.append(char((disposal << 2) | (transparentIndex >= 0 ? 1 : 0)));
  Word(delay);
  FBytes.append(char(transparentIndex >= 0 ? transparentIndex : 0));
  FBytes.append('\0');
  return *this;
}

TGifBuilder& TGifBuilder::Netscape(int loopCount) {
  FBytes.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
  Word(loopCount);
  FBytes.append('\0');
  return *this;
}

TGifBuilder& TGifBuilder::Comment(const QByteArray& text) {
  FBytes.append("\x21\xFE", 2);
  // The length is a single byte, so the text must not exceed 255 bytes.
  FBytes.append(char(text.size()));
  FBytes.append(text);
  FBytes.append('\0');
  return *this;
}

void TGifBuilder::Descriptor(const TGifTestImage& image) {
  FBytes.append(',');
  Word(image.Left);
  Word(image.Top);
  Word(image.Width);
  Word(image.Height);
  const bool local = !image.LocalPalette.empty();
  FBytes.append(char((local ? 0x80 | GifTableSizeCode(image.LocalPalette.size()) : 0) |
                     (image.Interlaced ? 0x40 : 0)));
  if (local) ColourTable(image.LocalPalette);
}

TGifBuilder& TGifBuilder::ImageWithData(const TGifTestImage& image, const QByteArray& data) {
  Descriptor(image);
  FBytes.append(data);
  return *this;
}

TGifBuilder& TGifBuilder::Image(const TGifTestImage& image) {
  std::vector<std::uint8_t> ordered = image.Indices;
  if (image.Interlaced) {
    ordered.clear();
    const int starts[] = {0, 4, 2, 1};
    const int steps[] = {8, 8, 4, 2};
    // Copies whole rows in the order an interlaced file stores them; for height 5 that is 0, 4, 2,
    // 1, 3.
    for (int pass = 0; pass < 4; ++pass)
      for (int row = starts[pass]; row < image.Height; row += steps[pass])
        ordered.insert(ordered.end(), image.Indices.begin() + row * image.Width,
                       image.Indices.begin() + (row + 1) * image.Width);
  }
  return ImageWithData(image,
                       GifImageData(image.MinCodeSize, LiteralCodes(image.MinCodeSize, ordered)));
}

TGifBuilder& TGifBuilder::Raw(const QByteArray& bytes) {
  FBytes.append(bytes);
  return *this;
}

TGifBuilder& TGifBuilder::Trailer() {
  FBytes.append(';');
  return *this;
}

}  // namespace zt::test
