#pragma once

#include <QString>
#include <memory>
#include <string>

namespace zt {

class TJSONValue;

// Deepest nesting of arrays and objects the reader accepts. Deeper input is refused as invalid,
// so that hostile replies cannot exhaust the stack of the code that walks or frees the tree.
constexpr int kJsonMaxDepth = 512;

// Parses a whole JSON text (a leading UTF-8 byte-order mark and surrounding whitespace allowed).
// Returns nullptr for invalid text and, when `error` is given, stores a short English reason.
std::unique_ptr<TJSONValue> ParseJson(const QString& text, QString* error = nullptr,
                                      int maxDepth = kJsonMaxDepth);
std::unique_ptr<TJSONValue> ParseJsonUtf8(const std::string& utf8, QString* error = nullptr,
                                          int maxDepth = kJsonMaxDepth);

}  // namespace zt
