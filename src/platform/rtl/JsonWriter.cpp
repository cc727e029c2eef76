#include "platform/rtl/JsonWriter.h"

#include "platform/rtl/JsonValue.h"

namespace zt {
namespace {

void AppendHexEscape(QString& out, char16_t unit) {
  static const char kHex[] = "0123456789abcdef";
  out += QLatin1String("\\u");
  for (int shift = 12; shift >= 0; shift -= 4) out += QLatin1Char(kHex[(unit >> shift) & 0xF]);
}

void AppendQuoted(QString& out, const QString& text, TJsonTextForm form) {
  const bool ascii = form == TJsonTextForm::AsciiEscaped;
  out += u'"';
  for (QChar ch : text) {
    const char16_t unit = ch.unicode();
    if (unit == u'"') {
      out += QLatin1String("\\\"");
    } else if (unit == u'\\') {
      out += QLatin1String("\\\\");
    } else if (unit < 0x20) {
      if (ascii) {
        AppendHexEscape(out, unit);
        continue;
      }
      switch (unit) {
        case u'\b':
          out += QLatin1String("\\b");
          break;
        case u'\f':
          out += QLatin1String("\\f");
          break;
        case u'\n':
          out += QLatin1String("\\n");
          break;
        case u'\r':
          out += QLatin1String("\\r");
          break;
        case u'\t':
          out += QLatin1String("\\t");
          break;
        default:
          AppendHexEscape(out, unit);
      }
    } else if (ascii && unit > 0x7F) {
      AppendHexEscape(out, unit);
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
