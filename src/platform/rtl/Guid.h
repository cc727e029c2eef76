#pragma once

#include <QString>
#include <cstdint>

namespace zt {

struct TGUID {
  std::uint32_t D1 = 0;
  std::uint16_t D2 = 0;
  std::uint16_t D3 = 0;
  std::uint8_t D4[8] = {};

  friend bool operator==(const TGUID& a, const TGUID& b);
};

bool IsEqualGUID(const TGUID& a, const TGUID& b);

// A random (version 4) GUID from the system's secure random source.
TGUID CreateGUID();
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
QString GUIDToString(const TGUID& guid);
// Reads the braced form in either letter case; anything else raises EConvertError
// "'S' is not a valid GUID value".
bool TryStringToGUID(const QString& text, TGUID& guid);
TGUID StringToGUID(const QString& text);

}  // namespace zt
