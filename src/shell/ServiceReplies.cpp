/*
 * Turns reply envelopes into plain values and picks display texts for failures, on top of the
 * runtime's JSON readers. A missing or unfit member shows up as false, null or an empty text.
 */
#include "shell/ServiceReplies.h"

#include "platform/rtl/JsonValue.h"
#include "runtime/JsonEnvelope.h"

#include <initializer_list>

namespace zt {

QString ShellNoConnectionText() {
  return QStringLiteral("Sunucuya bağlanılamadı. Bağlantınızı kontrol edin.");
}

QString TransportFailureText(const QString& text, int status, const QString& fallback) {
  if (status == 0) return ShellNoConnectionText();
  const std::unique_ptr<TJSONValue> body = TJSONValue::ParseJSONValue(text);
  // The message is copied into a QString before body, which owns the parsed tree, goes out of
  // scope.
  const QString message = ReadJsonText(AsJsonObject(body.get()), QStringLiteral("message"));
  return message.isEmpty() ? fallback : message;
}

bool ReplyStatus(const TJSONValue* reply) {
  return ReadJsonBool(reply, QStringLiteral("status"));
}

QString ReplyMessage(const TJSONValue* reply) {
  return ReadJsonText(reply, QStringLiteral("message"));
}

// The result points into the reply's own tree, so it is usable only while the reply lives.
TJSONObject* FirstDataObject(const TJSONValue* reply) {
  TJSONValue* data = JsonMember(reply, QStringLiteral("data"));
  if (TJSONObject* object = AsJsonObject(data)) return object;
  return FirstDataArrayObject(reply);
}

TJSONObject* FirstDataArrayObject(const TJSONValue* reply) {
  TJSONArray* items = AsJsonArray(JsonMember(reply, QStringLiteral("data")));
  if (!items || items->Count() == 0) return nullptr;
  // Later elements are not searched: [1, {}] gives nullptr even though an object follows.
  return AsJsonObject(items->Items(0));
}

bool TryReadText(const TJSONValue* object, const QString& key, QString& text) {
  const TJSONValue* value = JsonMember(object, key);
  if (!value) return false;
  if (!dynamic_cast<const TJSONString*>(value) && !dynamic_cast<const TJSONNumber*>(value) &&
      !dynamic_cast<const TJSONBool*>(value))
    return false;
  text = JsonValueAsText(value);
  return true;
}

// A missing member and an empty string look the same here; TryReadText tells them apart by its
// return value.
QString ReadStrictString(const TJSONValue* object, const QString& key) {
  const auto* value = dynamic_cast<const TJSONString*>(JsonMember(object, key));
  return value ? value->Value() : QString();
}

QString FirstNonEmpty(std::initializer_list<QString> texts) {
  for (const QString& text : texts)
    if (!text.isEmpty()) return text;
  return {};
}

}  // namespace zt
