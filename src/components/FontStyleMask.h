#pragma once

#include "platform/rtl/Variant.h"
#include "platform/ui/Font.h"

namespace zt {

// Scripts carry a font-style set as an integer: bold 1, italic 2, underline 4, strike-out 8.
int FontStylesToInt(TFontStyles Styles);
// Null or Empty: no styles. A Variant array: the styles whose ordinals its elements name (other
// numbers are ignored). Anything else: an integer whose low four bits are the mask. A value that
// is no integer raises the Variant conversion error.
TFontStyles VariantToFontStyles(const Variant& Value);

}  // namespace zt
