/*
 * Allocates, frees and draws the record that holds one decoded GIF frame. Allocation sets the size
 * fields last, so a failure leaves an empty record, which PaletteImageToBitmap refuses. Drawing
 * looks up each visible pixel's index in the frame's own palette.
 */
#include "components/GifPaletteImage.h"

#include "components/GifImageError.h"
// The platform's assertion failure, raised for an image or bitmap that does not exist.
#include "platform/rtl/Exception.h"

#include <QImage>
#include <algorithm>
#include <new>

namespace zt {

void FreePaletteImage(TGIFPaletteImage& Image) {
  Image = TGIFPaletteImage{};
}

void AllocatePaletteImage(TGIFPaletteImage& Image, std::int64_t Width, std::int64_t Height) {
  FreePaletteImage(Image);
  const std::int64_t size = Width * Height;
  if (Width <= 0 || Height <= 0) throw EAssertionFailed(QStringLiteral("Assertion failure"));
  if (size > kGIFMaxImagePixels) throw EGIFImageError(QStringLiteral("Out of memory"));
  // The nothrow form gives null on failure, so both arrays can be tested together and released
  // before the error is raised.
  Image.Bits.reset(new (std::nothrow) std::uint8_t[std::size_t(size)]());
  Image.Palette.reset(new (std::nothrow) TAlphaColor[kGIFPaletteLength]());
  if (!Image.Bits || !Image.Palette) {
    FreePaletteImage(Image);
    throw EGIFImageError(QStringLiteral("Out of memory"));
  }
  Image.Width = std::int32_t(Width);
  Image.Height = std::int32_t(Height);
  Image.Size = std::int32_t(size);
}

void PaletteImageToBitmap(const TGIFPaletteImage& Image, QImage& Target, int X, int Y) {
  if (!Image.Bits || !Image.Palette || Target.isNull())
    throw EAssertionFailed(QStringLiteral("Assertion failure"));
  const int left = std::max(X, 0);
  const int top = std::max(Y, 0);
  // The sums are 64-bit so that a large X or Y cannot overflow. With X = -3, Width 10 and a target
  // 5 wide, x runs from 0 to 4 and reads source columns 3 to 7.
  const int right = std::min<std::int64_t>(std::int64_t(X) + Image.Width, Target.width());
  const int bottom = std::min<std::int64_t>(std::int64_t(Y) + Image.Height, Target.height());
  for (int y = top; y < bottom; ++y) {
    const std::uint8_t* source = Image.Bits.get() + std::int64_t(y - Y) * Image.Width;
    auto* line = reinterpret_cast<QRgb*>(Target.scanLine(y));
    for (int x = left; x < right; ++x) {
      const TAlphaColor color = Image.Palette[source[x - X]];
      if ((color >> 24) != 0) line[x] = qPremultiply(color);
    }
  }
}

}  // namespace zt
