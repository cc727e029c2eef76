/*
 * Produces the texts that the JSON dataset stores in its columns and writes out, using one
 * escaping form for both.
 */
#include "services/JsonQueryText.h"

#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/JsonWriter.h"

#include <cmath>

namespace zt {

QString QuoteDatasetJsonString(const QString& text) {
  return QuoteJsonString(text, TJsonTextForm::AsciiShortEscapes);
}

QString WriteDatasetJson(const TJSONValue& value) {
  return WriteJson(value, TJsonTextForm::AsciiShortEscapes);
}

QString DatasetJsonValueText(const TJSONValue* value) {
  if (!value || value->IsNull()) return {};
  // ObjectAs is given a non-const pointer here; the value is only read.
  auto* self = const_cast<TJSONValue*>(value);
  if (ObjectAs<TJSONObject>(self) || ObjectAs<TJSONArray>(self)) return WriteDatasetJson(*value);
  return value->Value();
}

QString DatasetJsonNumber(double value) {
  // A number JSON cannot carry becomes null rather than a text no reader accepts.
  if (!std::isfinite(value)) return QStringLiteral("null");
  // Works on a copy, so the process's settings keep their separator: under a decimal comma, 1.5 is
  // still written "1.5".
  TFormatSettings settings = FormatSettings();
  settings.DecimalSeparator = u'.';
  return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, settings);
}

}  // namespace zt
