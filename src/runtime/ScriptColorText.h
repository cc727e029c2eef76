#pragma once

#include <QString>
#include <cstdint>

namespace zt {

// A colour as scripts write it: "#RRGGBB" (opaque: read as "$FFRRGGBB"), "#AARRGGBB", "$..."
// hexadecimal or a decimal number, surrounding blanks ignored. False when it reads as no number.
bool TryParseColorText(const QString& AText, std::int64_t& AValue);

}  // namespace zt
