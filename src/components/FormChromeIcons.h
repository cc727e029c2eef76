#pragma once

#include "platform/ui/AlphaColor.h"

#include <cstddef>
#include <cstdint>

namespace zt {

class TBitmap;

// The glyphs of the script form top bar (back chevron, three-dot menu), drawn in any colour.

// Loads `bitmap` from an image file held in memory; raises EBitmapLoadingFailed when nothing
// decodes it.
void LoadBitmapFromBytes(TBitmap* bitmap, const std::uint8_t* bytes, std::size_t length);
// Gives every pixel that is not fully transparent the colour's red, green and blue, keeping its
// own alpha, so one white glyph serves any colour.
void TintBitmap(TBitmap* bitmap, TAlphaColor color);
// The back chevron: 64 x 64, pointing left.
void LoadBackGlyph(TBitmap* bitmap, TAlphaColor color);
// Three vertical dots on a 64 x 64 transparent ground, anti-aliased by pixel coverage.
void DrawMoreGlyph(TBitmap* bitmap, TAlphaColor color);

}  // namespace zt
