// A shared library that the tests of external calls load by path: one small routine per kind of
// argument and result that scripts can declare.
#include <cstdint>
#include <cstring>

#define ZT_EXPORT extern "C" __attribute__((visibility("default")))

ZT_EXPORT std::int32_t zt_add(std::int32_t a, std::int32_t b) {
  return a + b;
}

ZT_EXPORT double zt_scale(double x, double factor) {
  return x * factor;
}

ZT_EXPORT float zt_half(float x) {
  return x / 2.0f;
}

ZT_EXPORT std::int64_t zt_int64_echo(std::int64_t value) {
  return value;
}

ZT_EXPORT std::int8_t zt_negate8(std::int8_t value) {
  return static_cast<std::int8_t>(-value);
}

ZT_EXPORT std::uint32_t zt_big_cardinal() {
  return 4000000000u;
}

ZT_EXPORT std::uint8_t zt_is_positive(std::int32_t value) {
  return value > 0 ? 1 : 0;
}

ZT_EXPORT void zt_add_into(std::int32_t a, std::int32_t b, std::int32_t* sum) {
  *sum = a + b;
}

ZT_EXPORT void zt_set_byte(std::uint8_t* value) {
  *value = 65;
}

ZT_EXPORT void zt_double_in_place(double* value) {
  *value *= 2;
}

ZT_EXPORT std::int32_t zt_ansi_length(const char* text) {
  return text ? static_cast<std::int32_t>(std::strlen(text)) : -1;
}

ZT_EXPORT const char* zt_greeting() {
  return "hello from C";
}

ZT_EXPORT std::int32_t zt_utf16_length(const char16_t* text) {
  if (!text) return -1;
  std::int32_t length = 0;
  while (text[length]) ++length;
  return length;
}

ZT_EXPORT const char16_t* zt_wide_greeting() {
  return u"wide \u00e9t\u00e9";
}

// A var string: the routine points the caller's string at text of its own.
ZT_EXPORT void zt_replace_unicode(const char16_t** text) {
  *text = u"replaced";
}

ZT_EXPORT void zt_replace_ansi(const char** text) {
  *text = "ansi replaced";
}

// Short strings: a length byte, then the characters.
ZT_EXPORT std::int32_t zt_short_length(const std::uint8_t* text) {
  return text[0];
}

ZT_EXPORT void zt_short_upper(std::uint8_t* text) {
  for (int i = 1; i <= text[0]; ++i)
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<std::uint8_t>(text[i] - 32);
}

struct TShortString {
  std::uint8_t Bytes[256];
};

ZT_EXPORT TShortString zt_short_result() {
  TShortString result{};
  std::memcpy(result.Bytes + 1, "short", 5);
  result.Bytes[0] = 5;
  return result;
}

// Writes through a pointer-out argument and returns how many bytes it wrote.
ZT_EXPORT std::int32_t zt_fill_pointer(void** out) {
  *out = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x1234));
  return 8;
}

// Writes into the text it was given.
ZT_EXPORT void zt_upper_utf16(char16_t* text) {
  for (; text && *text; ++text)
    if (*text >= u'a' && *text <= u'z') *text = static_cast<char16_t>(*text - 32);
}

ZT_EXPORT void zt_upper_utf16_var(char16_t** text) {
  zt_upper_utf16(*text);
}
