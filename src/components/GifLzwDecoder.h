#pragma once

#include <cstddef>
#include <cstdint>

namespace zt {

// Decodes one image's data (the minimum code size byte, then data sub-blocks up to the
// terminator) into Width * Height palette indices at Bits, rows top to bottom; interlaced rows
// arrive in the four passes of the format. Pixels never written keep their value. A minimum code
// size outside 2..9, a code chain longer than the table, or data that ends before the end code
// raises EGIFImageError "Error when decoding GIF data".
void GIFDecodeLZW(const std::uint8_t* Data, std::size_t DataSize, int Width, int Height,
                  bool Interlaced, std::uint8_t* Bits);

}  // namespace zt
