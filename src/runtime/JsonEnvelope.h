#pragma once

#include <QString>

namespace zt {

class TJSONValue;
class TJSONObject;
class TJSONArray;

// Reading the platform's replies. The platform is loose about types ("status" arrives as true,
// 1, "1" or "True"), so flags and texts are read by one rule wherever a reply is read.

// JSON true/false count as themselves; a string or number counts when it reads as a Boolean text
// (a number: 0 false, anything else true; the words true/false in any letter case); anything
// else, and a missing value, is false.
bool JsonValueAsBool(const TJSONValue* value);
bool ReadJsonBool(const TJSONValue* object, const QString& key);
// Strings give their text, numbers their number text, Booleans "true"/"false"; anything else,
// and a missing key, the empty text.
QString JsonValueAsText(const TJSONValue* value);
QString ReadJsonText(const TJSONValue* object, const QString& key);

TJSONObject* AsJsonObject(TJSONValue* value);
TJSONArray* AsJsonArray(TJSONValue* value);
// The member `key` of `object` when `object` is a JSON object; nullptr otherwise.
TJSONValue* JsonMember(const TJSONValue* object, const QString& key);

// Trims characters up to U+0020 at both ends, as the platform's clients always did.
QString TrimControl(const QString& text);

}  // namespace zt
