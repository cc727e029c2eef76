#pragma once

#include <QString>
#include <initializer_list>

namespace zt {

class TJSONValue;
class TJSONObject;

// How the shell's services read the platform's replies and failures. A reply is an envelope
// {"status", "message", "data"}; anything that is not a JSON object counts as status false with
// an empty message.

// The text every shell service shows when no connection could be made.
QString ShellNoConnectionText();

// The display text of a failed request: the connection text for status 0, else the non-empty
// "message" of the failure's text read as a JSON object, else `fallback`.
QString TransportFailureText(const QString& text, int status, const QString& fallback);

bool ReplyStatus(const TJSONValue* reply);
QString ReplyMessage(const TJSONValue* reply);
// "data" when it is an object; its first element when it is a non-empty array whose first
// element is an object; otherwise nullptr.
TJSONObject* FirstDataObject(const TJSONValue* reply);
// Only the first element of a "data" array, and only when it is an object.
TJSONObject* FirstDataArrayObject(const TJSONValue* reply);

// A member read as text when it is a JSON string, number or Boolean; false (and `text`
// untouched) when it is missing or of another kind.
bool TryReadText(const TJSONValue* object, const QString& key, QString& text);
// A member that must be a JSON string; empty otherwise.
QString ReadStrictString(const TJSONValue* object, const QString& key);

// The first non-empty text, or the empty text.
QString FirstNonEmpty(std::initializer_list<QString> texts);

}  // namespace zt
