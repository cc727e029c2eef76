/*
 * Writes a JSON tree as compact text by walking it recursively and appending to one string. The
 * chosen form affects only names and string values, which share one quoting routine; numbers,
 * Booleans and null are copied from their own text.
 */
#include "platform/rtl/JsonWriter.h"

#include "platform/rtl/JsonValue.h"

namespace zt {
namespace {

void AppendHexEscape(QString& out, char16_t unit, TJsonTextForm form) {
  const char* hex =
      form == TJsonTextForm::AsciiShortEscapes ? "0123456789ABCDEF" : "0123456789abcdef";
  out += QLatin1String("\\u");
  for (int shift = 12; shift >= 0; shift -= 4) out += QLatin1Char(hex[(unit >> shift) & 0xF]);
}

// The short escape of a control character, or null when it has none.
const char* ShortEscape(char16_t unit) {
  switch (unit) {
    case u'\b':
      return "\\b";
    case u'\f':
      return "\\f";
    case u'\n':
      return "\\n";
    case u'\r':
      return "\\r";
    case u'\t':
      return "\\t";
    default:
      return nullptr;
  }
}

void AppendQuoted(QString& out, const QString& text, TJsonTextForm form) {
  const bool ascii = form != TJsonTextForm::Compact;
  const bool shortEscapes = form != TJsonTextForm::AsciiEscaped;
  out += u'"';
  for (QChar ch : text) {
    const char16_t unit = ch.unicode();
    if (unit == u'"') {
      out += QLatin1String("\\\"");
    } else if (unit == u'\\') {
      out += QLatin1String("\\\\");
    } else if (unit < 0x20) {
      const char* escape = shortEscapes ? ShortEscape(unit) : nullptr;
      if (escape)
        out += QLatin1String(escape);
      else
        AppendHexEscape(out, unit, form);
    } else if (ascii && unit > 0x7F) {
      AppendHexEscape(out, unit, form);
    } else {
      out += ch;
    }
  }
  out += u'"';
}

void AppendValue(QString& out, const TJSONValue& value, TJsonTextForm form) {
  auto* self = const_cast<TJSONValue*>(&value);
  if (auto* object = ObjectAs<TJSONObject>(self)) {
    out += u'{';
    for (int i = 0; i < object->Count(); ++i) {
      if (i > 0) out += u',';
      const TJSONPair* pair = object->Pairs(i);
      AppendQuoted(out, pair->Name(), form);
      out += u':';
      // Dereferenced without a check because pairs and arrays store a TJSONNull in place of a null
      // pointer.
      AppendValue(out, *pair->JsonValue(), form);
    }
    out += u'}';
  } else if (auto* array = ObjectAs<TJSONArray>(self)) {
    out += u'[';
    for (int i = 0; i < array->Count(); ++i) {
      if (i > 0) out += u',';
      AppendValue(out, *array->Items(i), form);
    }
    out += u']';
  } else if (ObjectAs<TJSONString>(self)) {
    AppendQuoted(out, value.Value(), form);
  } else {
    // Numbers, Booleans and null write their own text.
    out += value.Value();
  }
}

}  // namespace

QString WriteJson(const TJSONValue& value, TJsonTextForm form) {
  QString out;
  AppendValue(out, value, form);
  return out;
}

QString QuoteJsonString(const QString& text, TJsonTextForm form) {
  QString out;
  AppendQuoted(out, text, form);
  return out;
}

}  // namespace zt
