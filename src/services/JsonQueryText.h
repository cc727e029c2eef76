#pragma once

#include <QString>

namespace zt {

class TJSONValue;

// The text forms of the JSON dataset. Strings escape the quote and the backslash, use the short
// escapes for backspace, tab, line feed, form feed and carriage return, and write every other
// character below 32 or above 127 as \u with four upper-case hexadecimal digits; the slash
// stays as it is. So the text is pure ASCII whatever letters the data holds.
QString QuoteDatasetJsonString(const QString& text);
// Compact JSON of a value with the escaping above.
QString WriteDatasetJson(const TJSONValue& value);
// What a column stores for a JSON value: "" for null, a string's own characters, an object's or
// array's compact JSON, a number's or Boolean's literal text.
QString DatasetJsonValueText(const TJSONValue* value);
// A float as the writer puts it: general form, up to 15 significant digits, a point as decimal
// separator (2.0 is "2"). Values JSON cannot hold (NaN, infinities) give "null".
QString DatasetJsonNumber(double value);

}  // namespace zt
