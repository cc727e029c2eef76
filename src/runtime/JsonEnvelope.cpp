/*
 * Reads flags and texts from parsed JSON whose types vary. The readers by key look the member up
 * first and pass on what they get, null included; the value readers then test its class and fall
 * back to false or empty text. Strings and numbers share one route to a flag, through their text.
 */
#include "runtime/JsonEnvelope.h"

#include "platform/rtl/JsonValue.h"

namespace zt {
namespace {

// Returns whether the text could be read and puts the answer in result, which stays untouched on
// failure: " 1 " reads as true, "0.0" reads as false, "yes" is not read.
bool TextAsBool(const QString& text, bool& result) {
  const QString trimmed = TrimControl(text);
  if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
    result = true;
    return true;
  }
  if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
    result = false;
    return true;
  }
  bool ok = false;
  const double number = trimmed.toDouble(&ok);
  if (!ok) return false;
  result = number != 0.0;
  return true;
}

}  // namespace

QString TrimControl(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin).unicode() <= 0x20) ++begin;
  while (end > begin && text.at(end - 1).unicode() <= 0x20) --end;
  return text.mid(begin, end - begin);
}

bool JsonValueAsBool(const TJSONValue* value) {
  auto* self = const_cast<TJSONValue*>(value);
  if (auto* flag = ObjectAs<TJSONBool>(self)) return flag->AsBoolean();
  if (ObjectAs<TJSONString>(self) || ObjectAs<TJSONNumber>(self)) {
    bool result = false;
    return TextAsBool(value->Value(), result) && result;
  }
  return false;
}

QString JsonValueAsText(const TJSONValue* value) {
  auto* self = const_cast<TJSONValue*>(value);
  if (ObjectAs<TJSONString>(self) || ObjectAs<TJSONNumber>(self) || ObjectAs<TJSONBool>(self))
    return value->Value();
  return {};
}

TJSONObject* AsJsonObject(TJSONValue* value) {
  return ObjectAs<TJSONObject>(value);
}

TJSONArray* AsJsonArray(TJSONValue* value) {
  return ObjectAs<TJSONArray>(value);
}

TJSONValue* JsonMember(const TJSONValue* object, const QString& key) {
  auto* asObject = ObjectAs<TJSONObject>(const_cast<TJSONValue*>(object));
  return asObject ? asObject->GetValue(key) : nullptr;
}

bool ReadJsonBool(const TJSONValue* object, const QString& key) {
  return JsonValueAsBool(JsonMember(object, key));
}

QString ReadJsonText(const TJSONValue* object, const QString& key) {
  return JsonValueAsText(JsonMember(object, key));
}

}  // namespace zt
