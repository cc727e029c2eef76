#pragma once

#include "platform/ui/AlphaColor.h"

#include <cstdint>
#include <memory>

class QImage;

namespace zt {

// One decoded GIF frame: a palette index per pixel, rows top to bottom, and its own 256 colours.
// Bits and Palette exist exactly when Width * Height = Size > 0.
struct TGIFPaletteImage {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Delay = 0;
  std::int32_t Size = 0;
  std::unique_ptr<std::uint8_t[]> Bits;
  std::unique_ptr<TAlphaColor[]> Palette;
  std::int32_t Tag = 0;
};

constexpr int kGIFPaletteLength = 256;

// A GIF file is untrusted: one image may hold at most this many pixels (the logical screen is
// composed at full size, 4 bytes a pixel), and the decoded images of one file, with their colour
// tables, at most kGIFMaxDecodedBytes, so that a small hostile file cannot demand gigabytes.
constexpr std::int64_t kGIFMaxImagePixels = std::int64_t(1) << 25;
constexpr std::int64_t kGIFMaxDecodedBytes = std::int64_t(1) << 28;

// Allocates zero-filled Bits and Palette for Width x Height. An empty size raises
// EAssertionFailed; a failed allocation leaves the record zeroed and raises EGIFImageError with
// the allocation's message.
void AllocatePaletteImage(TGIFPaletteImage& Image, std::int64_t Width, std::int64_t Height);
void FreePaletteImage(TGIFPaletteImage& Image);

// Draws the image with its top-left corner at (X, Y), clipped to the target; indices whose colour
// has alpha 0 leave the target unchanged. The target is 32-bit premultiplied ARGB.
void PaletteImageToBitmap(const TGIFPaletteImage& Image, QImage& Target, int X, int Y);

}  // namespace zt
