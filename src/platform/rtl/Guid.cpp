/*
 * Creates, compares, prints and parses GUIDs in the braced 38-character form. Printing and parsing
 * share one layout: both treat the text as hex digits from the highest byte down, so D1 to D3 come
 * out the same whatever the machine's byte order. StringToGUID is TryStringToGUID with failure
 * turned into an exception.
 */
#include "platform/rtl/Guid.h"

#include "platform/rtl/Exception.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cstring>

namespace zt {

namespace {

// Positions of the hyphens in the braced form; every other inner character is a hex digit.
constexpr int kTextLength = 38;
// Indexes count the opening brace as 0: digits fill 1 to 8, so the first hyphen is at 9.
constexpr int kHyphens[] = {9, 14, 19, 24};

bool IsHyphenPosition(int i) {
  return std::find(std::begin(kHyphens), std::end(kHyphens), i) != std::end(kHyphens);
}

// Returns -1 for anything but an ASCII hex digit.
int HexValue(QChar c) {
  char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// Pads with leading zeros, so 5 in two digits gives "05"; without that the groups would lose their
// fixed width.
QString Hex(std::uint64_t value, int digits) {
  return QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

}  // namespace

bool operator==(const TGUID& a, const TGUID& b) {
  return a.D1 == b.D1 && a.D2 == b.D2 && a.D3 == b.D3 && std::memcmp(a.D4, b.D4, 8) == 0;
}

bool IsEqualGUID(const TGUID& a, const TGUID& b) {
  return a == b;
}

TGUID CreateGUID() {
  TGUID guid;
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  guid.D1 = words[0];
  guid.D2 = static_cast<std::uint16_t>(words[1] >> 16);
  // Version 4 in the top nibble of D3, the RFC 4122 variant in the top bits of D4[0].
  guid.D3 = static_cast<std::uint16_t>((words[1] & 0x0FFF) | 0x4000);
  // Eight bytes cover both words[2] and words[3].
  std::memcpy(guid.D4, &words[2], 8);
  // Leaves 0x80 to 0xBF, so the fourth group starts with 8, 9, A or B.
  guid.D4[0] = static_cast<std::uint8_t>((guid.D4[0] & 0x3F) | 0x80);
  return guid;
}

QString GUIDToString(const TGUID& guid) {
  QString text = u'{' + Hex(guid.D1, 8) + u'-' + Hex(guid.D2, 4) + u'-' + Hex(guid.D3, 4) + u'-' +
                 Hex(guid.D4[0], 2) + Hex(guid.D4[1], 2) + u'-';
  for (int i = 2; i < 8; ++i) text += Hex(guid.D4[i], 2);
  return text + u'}';
}

// Leaves `guid` untouched on failure, as the fields are set after the whole text has passed.
bool TryStringToGUID(const QString& text, TGUID& guid) {
  if (text.size() != kTextLength || text.front() != u'{' || text.back() != u'}') return false;
  std::uint8_t bytes[16];
  int count = 0;
  for (int i = 1; i < kTextLength - 1; ++i) {
    if (IsHyphenPosition(i)) {
      if (text[i] != u'-') return false;
      continue;
    }
    // Digits are taken in pairs, "A7" giving 10 * 16 + 7 = 167. Each group has an even length, so
    // a pair does not straddle a hyphen, and the 32 digits fill `bytes` exactly.
    int high = HexValue(text[i]);
    int low = HexValue(text[++i]);
    if (high < 0 || low < 0 || IsHyphenPosition(i)) return false;
    bytes[count++] = static_cast<std::uint8_t>(high * 16 + low);
  }
  guid.D1 = static_cast<std::uint32_t>(bytes[0]) << 24 |
            static_cast<std::uint32_t>(bytes[1]) << 16 | static_cast<std::uint32_t>(bytes[2]) << 8 |
            bytes[3];
  guid.D2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
  guid.D3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
  std::memcpy(guid.D4, bytes + 8, 8);
  return true;
}

TGUID StringToGUID(const QString& text) {
  TGUID guid;
  if (!TryStringToGUID(text, guid))
    throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(text));
  return guid;
}

}  // namespace zt
