/*
 * Turns JSON text into a TJSONValue tree by handing the nlohmann parser's events to a builder.
 * Scalars go straight to Put, while arrays and objects wait on a stack and reach their parent
 * through the same Put once they close. A handler that returns false stops the parse, and the
 * caller then gets nullptr and a reason instead of a half-built tree.
 */
#include "platform/rtl/JsonReader.h"

#include "platform/rtl/JsonValue.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace zt {
namespace {

// Builds our value tree from the parser's events. Containers under construction sit on an
// explicit stack, so nesting costs no native stack; the depth limit bounds the finished tree.
class TJsonTreeBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit TJsonTreeBuilder(int maxDepth) : FMaxDepth(maxDepth) {}

  std::unique_ptr<TJSONValue> TakeRoot() { return std::move(FRoot); }
  const QString& Error() const { return FError; }

  bool null() override { return Put(std::make_unique<TJSONNull>()); }
  bool boolean(bool value) override { return Put(std::make_unique<TJSONBool>(value)); }
  bool number_integer(number_integer_t value) override {
    return Put(std::make_unique<TJSONNumber>(static_cast<std::int64_t>(value)));
  }
  // Non-negative integers arrive here and may exceed the signed range, so they are kept as text:
  // 18446744073709551615 would not fit the std::int64_t constructor.
  bool number_unsigned(number_unsigned_t value) override {
    return Put(TJSONNumber::FromText(QString::number(value)));
  }
  // The parsed double is ignored in favour of the source text, so "1.50" stays "1.50". Integers
  // too large for 64 bits also arrive here and keep their digits.
  bool number_float(number_float_t, const string_t& text) override {
    return Put(TJSONNumber::FromText(QString::fromUtf8(text.data(), qsizetype(text.size()))));
  }
  bool string(string_t& value) override {
    return Put(
        std::make_unique<TJSONString>(QString::fromUtf8(value.data(), qsizetype(value.size()))));
  }
  bool binary(binary_t&) override { return Fail(QStringLiteral("binary values are not JSON")); }

  bool start_object(std::size_t) override { return Open(std::make_unique<TJSONObject>()); }
  bool key(string_t& name) override {
    FPendingKeys.push_back(QString::fromUtf8(name.data(), qsizetype(name.size())));
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(std::make_unique<TJSONArray>()); }
  bool end_array() override { return Close(); }

  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception&) override {
    // A reason that is already stored wins over the parser's general one.
    if (FError.isEmpty())
      FError = QStringLiteral("Invalid JSON at byte %1").arg(static_cast<qulonglong>(position));
    return false;
  }

 private:
  bool Fail(const QString& reason) {
    FError = reason;
    return false;
  }

  bool Open(std::unique_ptr<TJSONValue> container) {
    // Checked before the push, so exactly FMaxDepth containers may be open. With a limit of 2,
    // "[[1]]" passes and the third bracket of "[[[1]]]" is refused.
    if (static_cast<int>(FOpen.size()) >= FMaxDepth)
      return Fail(QStringLiteral("JSON nesting deeper than %1 levels").arg(FMaxDepth));
    FOpen.push_back(std::move(container));
    return true;
  }

  bool Close() {
    // The container must leave the stack before Put runs, because Put takes the top of the stack
    // as the parent.
    std::unique_ptr<TJSONValue> done = std::move(FOpen.back());
    FOpen.pop_back();
    return Put(std::move(done));
  }

  // Adds a finished value to the innermost open container, or makes it the root.
  bool Put(std::unique_ptr<TJSONValue> value) {
    if (FOpen.empty()) {
      FRoot = std::move(value);
      return true;
    }
    TJSONValue* parent = FOpen.back().get();
    if (auto* object = ObjectAs<TJSONObject>(parent)) {
      // Names wait on a stack because objects nest. In {"a":{"b":1}} the stack holds a and b; the
      // 1 takes b, then the closing inner object takes a.
      object->AddPair(std::move(FPendingKeys.back()), std::move(value));
      FPendingKeys.pop_back();
    } else {
      static_cast<TJSONArray*>(parent)->Add(std::move(value));
    }
    return true;
  }

  int FMaxDepth;
  std::vector<std::unique_ptr<TJSONValue>> FOpen;
  std::vector<QString> FPendingKeys;
  std::unique_ptr<TJSONValue> FRoot;
  QString FError;
};

}  // namespace

std::unique_ptr<TJSONValue> ParseJsonUtf8(const std::string& utf8, QString* error, int maxDepth) {
  TJsonTreeBuilder builder(maxDepth);
  bool ok = false;
  try {
    // The last argument makes the parse strict: anything but whitespace after the first value, as
    // in "1 2", is an error.
    ok = nlohmann::json::sax_parse(utf8, &builder, nlohmann::json::input_format_t::json, true);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    if (error)
      *error = builder.Error().isEmpty() ? QStringLiteral("Invalid JSON") : builder.Error();
    return nullptr;
  }
  return builder.TakeRoot();
}

std::unique_ptr<TJSONValue> ParseJson(const QString& text, QString* error, int maxDepth) {
  return ParseJsonUtf8(text.toUtf8().toStdString(), error, maxDepth);
}

}  // namespace zt
