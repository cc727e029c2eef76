#pragma once

#include <QByteArray>
#include <cstdint>
#include <utility>
#include <vector>

namespace zt::test {

// One LZW code and the bit width it is written with.
using TGifCode = std::pair<int, int>;

// Codes packed least significant bit first, then cut into data sub-blocks with the terminator,
// behind the minimum code size byte: a complete image data section.
QByteArray GifImageData(int minCodeSize, const std::vector<TGifCode>& codes);

// The code sequence that writes every index as a literal: a clear code first, then the literals
// at the widths a decoder grows to, and the end code. With `clearWhenFull` a clear code keeps the
// width at its smallest; without it the table grows to 12 bits and fills.
std::vector<TGifCode> LiteralCodes(int minCodeSize, const std::vector<std::uint8_t>& indices,
                                   bool clearWhenFull = true);

struct TGifTestImage {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  // Row-major in display order; interlaced images are reordered by the builder.
  std::vector<std::uint8_t> Indices;
  std::vector<std::uint32_t> LocalPalette;  // RGB; empty: no local table
  bool Interlaced = false;
  int MinCodeSize = 8;
};

// Writes small GIF files block by block.
class TGifBuilder {
 public:
  // globalPalette: RGB entries (padded to a power of two); empty: no global table.
  TGifBuilder(int screenWidth, int screenHeight, std::vector<std::uint32_t> globalPalette,
              int backgroundIndex = 0, const char* version = "89a");

  TGifBuilder& GraphicControl(int disposal, int delay, int transparentIndex = -1);
  TGifBuilder& Netscape(int loopCount);
  TGifBuilder& Comment(const QByteArray& text);
  TGifBuilder& Image(const TGifTestImage& image);
  // An image descriptor (and local table) followed by the given raw image data.
  TGifBuilder& ImageWithData(const TGifTestImage& image, const QByteArray& data);
  TGifBuilder& Raw(const QByteArray& bytes);
  TGifBuilder& Trailer();

  const QByteArray& Bytes() const { return FBytes; }

 private:
  void Descriptor(const TGifTestImage& image);
  void Word(int value);
  void ColourTable(std::vector<std::uint32_t> palette);

  QByteArray FBytes;
};

// Size code of a colour table holding `count` entries.
int GifTableSizeCode(std::size_t count);

}  // namespace zt::test
