#include "services/JsonQueryText.h"

#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/JsonValue.h"

#include <cmath>

namespace zt {

namespace {

void AppendUnicodeEscape(QString& out, char16_t unit) {
  static const char kHex[] = "0123456789ABCDEF";
  out += QLatin1String("\\u");
  for (int shift = 12; shift >= 0; shift -= 4) out += QLatin1Char(kHex[(unit >> shift) & 0xF]);
}

void AppendQuoted(QString& out, const QString& text) {
  out += u'"';
  for (QChar ch : text) {
    switch (const char16_t unit = ch.unicode()) {
      case u'"':
        out += QLatin1String("\\\"");
        break;
      case u'\\':
        out += QLatin1String("\\\\");
        break;
      case u'\b':
        out += QLatin1String("\\b");
        break;
      case u'\t':
        out += QLatin1String("\\t");
        break;
      case u'\n':
        out += QLatin1String("\\n");
        break;
      case u'\f':
        out += QLatin1String("\\f");
        break;
      case u'\r':
        out += QLatin1String("\\r");
        break;
      default:
        if (unit < 0x20 || unit > 0x7F)
          AppendUnicodeEscape(out, unit);
        else
          out += ch;
    }
  }
  out += u'"';
}

void AppendValue(QString& out, const TJSONValue& value) {
  auto* self = const_cast<TJSONValue*>(&value);
  if (auto* object = ObjectAs<TJSONObject>(self)) {
    out += u'{';
    for (int i = 0; i < object->Count(); ++i) {
      if (i > 0) out += u',';
      AppendQuoted(out, object->Pairs(i)->Name());
      out += u':';
      AppendValue(out, *object->Pairs(i)->JsonValue());
    }
    out += u'}';
  } else if (auto* array = ObjectAs<TJSONArray>(self)) {
    out += u'[';
    for (int i = 0; i < array->Count(); ++i) {
      if (i > 0) out += u',';
      AppendValue(out, *array->Items(i));
    }
    out += u']';
  } else if (ObjectAs<TJSONString>(self)) {
    AppendQuoted(out, value.Value());
  } else {
    out += value.Value();
  }
}

}  // namespace

QString QuoteDatasetJsonString(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  AppendQuoted(out, text);
  return out;
}

QString WriteDatasetJson(const TJSONValue& value) {
  QString out;
  AppendValue(out, value);
  return out;
}

QString DatasetJsonValueText(const TJSONValue* value) {
  if (!value || value->IsNull()) return {};
  auto* self = const_cast<TJSONValue*>(value);
  if (ObjectAs<TJSONObject>(self) || ObjectAs<TJSONArray>(self)) return WriteDatasetJson(*value);
  return value->Value();
}

QString DatasetJsonNumber(double value) {
  // A number JSON cannot carry becomes null rather than a text no reader accepts.
  if (!std::isfinite(value)) return QStringLiteral("null");
  TFormatSettings settings = FormatSettings();
  settings.DecimalSeparator = u'.';
  return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, settings);
}

}  // namespace zt
