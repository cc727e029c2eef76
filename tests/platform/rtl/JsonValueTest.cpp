/*
 * Checks the JSON value tree together with its reader and writer: text is parsed into values,
 * inspected or changed, and written back for comparison. The cases cover exact round trips,
 * lookups among duplicate names, the escape forms, refusal of bad or too deeply nested input,
 * number conversion, and ownership in trees built by hand. Parsing reports failure by a null
 * result, so tests that go on to use a parsed value assert it first.
 */
#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/JsonWriter.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

std::unique_ptr<TJSONValue> Parse(const QString& text) {
  return TJSONValue::ParseJSONValue(text);
}

TEST(JsonValueTest, RoundTripKeepsKeyOrderDuplicatesAndNumberText) {
  struct Case {
    const char* input;
    const char* compact;
  };
  // Numbers keep their spelling, so 1.50 does not become 1.5 and integers too long for 64 bits
  // lose no digits. Whitespace between tokens is dropped, and so is a leading UTF-8 byte order
  // mark.
  const Case cases[] = {
      {R"({"z":1,"a":2,"m":3})", R"({"z":1,"a":2,"m":3})"},
      {R"({"k":1,"k":"two","k":null})", R"({"k":1,"k":"two","k":null})"},
      {R"([1.50, 1e5, -2.0E-3, 12345678901234567890123, 0.1000])",
       R"([1.50,1e5,-2.0E-3,12345678901234567890123,0.1000])"},
      {R"( { "a" : [ true , false , null ] , "b" : { } , "c" : [ ] } )",
       R"({"a":[true,false,null],"b":{},"c":[]})"},
      {"18446744073709551615", "18446744073709551615"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"\xEF\xBB\xBF\"bom\"", R"("bom")"},
  };
  for (const Case& c : cases) {
    auto value = Parse(QString::fromUtf8(c.input));
    ASSERT_TRUE(value) << c.input;
    EXPECT_EQ(value->ToString(), QString::fromUtf8(c.compact)) << c.input;
  }
}

TEST(JsonValueTest, LookupsFindTheFirstPairOfAName) {
  auto value = Parse(R"({"k":1,"K":2,"k":3})");
  auto* object = ObjectAs<TJSONObject>(value.get());
  ASSERT_TRUE(object);
  EXPECT_EQ(object->Count(), 3);
  EXPECT_EQ(object->GetValue("k")->Value(), "1");
  EXPECT_EQ(object->GetValue("K")->Value(), "2");
  EXPECT_EQ(object->GetValue("missing"), nullptr);
  // Removes just the first "k", the one holding 1, so the next lookup of that name reaches the
  // pair holding 3.
  EXPECT_EQ(object->RemovePair("k")->JsonValue()->Value(), "1");
  EXPECT_EQ(object->GetValue("k")->Value(), "3");
  EXPECT_EQ(object->ToString(), R"({"K":2,"k":3})");
}

TEST(JsonValueTest, EscapesInEachTextForm) {
  const QString text = QString::fromUtf8("a\"b\\c/\n\t\x01 \x7F ş € 😀");
  EXPECT_EQ(QuoteJsonString(text, TJsonTextForm::Compact),
            QString::fromUtf8("\"a\\\"b\\\\c/\\n\\t\\u0001 \x7F ş € 😀\""));
  EXPECT_EQ(QuoteJsonString(text, TJsonTextForm::AsciiEscaped),
            "\"a\\\"b\\\\c/\\u000a\\u0009\\u0001 \x7F \\u015f \\u20ac \\ud83d\\ude00\"");
  EXPECT_EQ(QuoteJsonString(text, TJsonTextForm::AsciiShortEscapes),
            "\"a\\\"b\\\\c/\\n\\t\\u0001 \x7F \\u015F \\u20AC \\uD83D\\uDE00\"");
  auto parsed = Parse(QuoteJsonString(text, TJsonTextForm::AsciiEscaped));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->Value(), text);
  auto surrogates = Parse(R"("\ud83d\ude00\u015F")");
  ASSERT_TRUE(surrogates);
  EXPECT_EQ(surrogates->Value(), QString::fromUtf8("😀ş"));
}

TEST(JsonValueTest, InvalidInputIsRefusedWithAReason) {
  // Among these are a second value after the first, a leading zero, a raw newline inside a string,
  // a lone high surrogate, and the byte C3 followed by 28, which is not a UTF-8 continuation byte.
  const char* invalid[] = {"",        "   ",        "{",   "[1,]",     "{\"a\" 1}",
                           "{'a':1}", "[1] [2]",    "01",  "1.",       "NaN",
                           "\"\\x\"", "\"a\nb\"",   "tru", "{\"a\":}", "\"\xC3\x28\"",
                           "[1,2",    "\"\\ud800\""};
  for (const char* text : invalid) {
    QString error;
    EXPECT_EQ(ParseJsonUtf8(text, &error), nullptr) << text;
    EXPECT_FALSE(error.isEmpty()) << text;
  }
}

TEST(JsonValueTest, NestingDeeperThanTheLimitIsRefused) {
  // Exactly kJsonMaxDepth nested arrays are accepted; the one pair of brackets added below tips it
  // over.
  const std::string atLimit = std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']');
  EXPECT_NE(ParseJsonUtf8(atLimit), nullptr);
  const std::string tooDeep = "[" + atLimit + "]";
  QString error;
  EXPECT_EQ(ParseJsonUtf8(tooDeep, &error), nullptr);
  EXPECT_TRUE(error.contains("nesting"));
  // Far beyond the limit the refusal must still come quickly and without exhausting the stack.
  std::string hostile = "[{\"a\":";
  hostile.append(1 << 20, '{');
  EXPECT_EQ(ParseJsonUtf8(hostile), nullptr);
  // Every bracket here legally opens another array, so the depth limit has to stop the parser long
  // before the text runs out.
  EXPECT_EQ(ParseJsonUtf8(std::string(1 << 20, '[')), nullptr);
}

TEST(JsonValueTest, NumbersConvertFromTheirText) {
  auto value = Parse(R"([42, -7, 2.75, 1e3, 99999999999999999999, "x"])");
  auto* array = ObjectAs<TJSONArray>(value.get());
  ASSERT_TRUE(array);
  // Gives null when the item is not a number, as with "x" at index 5.
  auto number = [&](int i) { return ObjectAs<TJSONNumber>(array->Items(i)); };
  EXPECT_EQ(number(0)->AsInt(), 42);
  EXPECT_TRUE(number(0)->IsInteger());
  EXPECT_EQ(number(1)->AsInt64(), -7);
  EXPECT_DOUBLE_EQ(number(2)->AsDouble(), 2.75);
  // The fraction is cut off, not rounded: 2.75 gives 2.
  EXPECT_EQ(number(2)->AsInt64(), 2);
  EXPECT_FALSE(number(2)->IsInteger());
  EXPECT_EQ(number(3)->AsInt64(), 1000);
  // The text is about 1e20, beyond the 64-bit maximum of about 9.2e18, so the result stops at that
  // maximum.
  EXPECT_EQ(number(4)->AsInt64(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(number(5), nullptr);
  EXPECT_EQ(array->Items(6), nullptr);
  EXPECT_EQ(TJSONNumber(0.5).Value(), "0.5");
  EXPECT_EQ(TJSONNumber(std::int64_t{-12}).Value(), "-12");
}

TEST(JsonValueTest, BuiltValuesOwnTheirChildrenAndCloneDeeply) {
  TJSONObject object;
  auto inner = std::make_unique<TJSONArray>();
  // Add returns the array, which allows chaining, and an empty pointer is stored as a JSON null.
  inner->Add("x")->Add(std::make_unique<TJSONBool>(true))->Add(std::unique_ptr<TJSONValue>());
  object.AddPair("list", std::move(inner))
      ->AddPair("name", "Ada")
      ->AddPair("n", std::unique_ptr<TJSONValue>());
  EXPECT_EQ(object.ToString(), R"({"list":["x",true,null],"name":"Ada","n":null})");
  std::unique_ptr<TJSONValue> copy = object.Clone();
  // Removing the list from the original must not show in the copy, which has children of its own.
  object.RemovePair("list");
  EXPECT_EQ(copy->ToJSON(), R"({"list":["x",true,null],"name":"Ada","n":null})");
  EXPECT_EQ(copy->ClassName(), "TJSONObject");
  EXPECT_TRUE(IsLiveObject(copy.get()));
}

}  // namespace
}  // namespace zt
