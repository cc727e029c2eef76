#pragma once

#include <QString>

namespace zt {

class TJSONValue;

// The two text forms of a JSON value; both are compact (no whitespace between tokens).
enum class TJsonTextForm {
  // Characters above code 127 written as they are; control characters escaped.
  Compact,
  // Pure ASCII: every character below 32 or above 127 as a \u escape of four hex digits, the
  // form the platform web API, the project export and the crash queue use.
  AsciiEscaped,
  // Pure ASCII too, but \b \t \n \f \r as their short escapes and the other escapes in upper-case
  // hex digits: the form of the dataset JSON texts and of the exported script API catalog.
  AsciiShortEscapes,
};

QString WriteJson(const TJSONValue& value, TJsonTextForm form);
// The JSON string literal of a text, quotes included.
QString QuoteJsonString(const QString& text, TJsonTextForm form);

}  // namespace zt
