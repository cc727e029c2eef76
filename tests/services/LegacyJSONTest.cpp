/*
 * Pins down how the JSON wrapper classes look up, convert, edit, parse and save values, including
 * their exact error texts. Lookups and factory functions hand back raw pointers that the caller
 * must delete, so the tests pass them through a small owning helper. Deleting a wrapper is
 * separate from deleting the JSON node behind it: a lookup borrows the node from its container,
 * while adding to a container or reading a pair's value makes a copy. Expected strings also fix
 * the order of pairs, because replacing a key moves it to the end.
 */
#include "services/LegacyJSON.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include "support/ExceptionMessage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace zt {
namespace {

using test::MessageOf;

// Takes over a raw pointer so that it is deleted at the end of the expression or scope, even when
// a check fails or throws.
template <class T>
std::unique_ptr<T> Own(T* object) {
  return std::unique_ptr<T>(object);
}

std::unique_ptr<TZTJSONObject> Parse(const char* json) {
  return Own(TZTJSONObject::CreateFromJSON(QString::fromUtf8(json)));
}

TEST(LegacyJSONTest, PathLookupWalksObjectsAndArrays) {
  auto object = Parse(R"({"a":{"b":[10,20,30]},"Name":1})");
  // Indexes count from zero: a leads to the object, b to the array, and [1] to its second element,
  // 20.
  EXPECT_EQ(Own(object->GetValueByPath(QStringLiteral("a.b[1]")))->AsInteger(), 20);
  // Separators between tokens do not matter.
  EXPECT_EQ(Own(object->GetValueByPath(QStringLiteral("a b [2]")))->AsInteger(), 30);
  EXPECT_EQ(Own(object->GetValueByPath(QStringLiteral("a/b/[0]")))->AsInteger(), 10);
  // An empty path yields the starting value itself.
  EXPECT_EQ(Own(object->GetValueByPath(QString()))->ToString(), object->ToJSONString());

  // An index that fits an integer is reported as a bare number, while 99999999999 is too large for
  // 32 bits and is quoted with its brackets. The "Expected" messages name the container that the
  // next step needed, not the one found.
  const std::pair<const char*, const char*> failures[] = {
      {"a.b[3]", "JSON array index out of bounds: 3"},
      {"a.b[99999999999]", "JSON array index out of bounds: [99999999999]"},
      {"a.c", "JSON path not found: c"},
      {"a[0]", "Expected array in JSON path"},
      {"a.b.c", "Expected object in JSON path"},
      {"name", "JSON path not found: name"},  // names match exactly
  };
  for (const auto& [path, message] : failures) {
    SCOPED_TRACE(path);
    // Own frees the result should a lookup succeed against expectation.
    EXPECT_EQ(MessageOf([&] { Own(object->GetValueByPath(QString::fromLatin1(path))); }),
              QString::fromLatin1(message));
  }

  // A value wrapper walks from its own value.
  auto inner = Own(object->GetValue(QStringLiteral("a")));
  EXPECT_EQ(Own(inner->GetValueByPath(QStringLiteral("b[2]")))->AsFloat(), 30.0);
}

TEST(LegacyJSONTest, ValueConversions) {
  auto array = Own(TZTJSONArray::CreateFromJSON(
      QStringLiteral(R"([true,1.50,null,"x",2.9,-2.9,{},"2024-01-31T13:45:00Z"])")));
  // Each call makes a new wrapper that lives until the end of the statement using it.
  auto item = [&](int i) { return Own(array->GetItem(i)); };
  EXPECT_EQ(item(0)->AsString(), QStringLiteral("True"));
  // The number keeps its source text, so the trailing zero is not lost, while null reads as an
  // empty string.
  EXPECT_EQ(item(1)->AsString(), QStringLiteral("1.50"));
  EXPECT_EQ(item(2)->AsString(), QString());
  EXPECT_EQ(item(3)->AsString(), QStringLiteral("x"));
  // Fractions are cut toward zero, not rounded: 2.9 gives 2 and -2.9 gives -2.
  EXPECT_EQ(item(4)->AsInteger(), 2);
  EXPECT_EQ(item(5)->AsInteger(), -2);
  EXPECT_TRUE(item(0)->AsBoolean());
  EXPECT_TRUE(item(2)->IsNull());
  EXPECT_TRUE(item(1)->IsNumber());
  EXPECT_TRUE(item(3)->IsString());
  // The check looks at the text, since both elements are strings and only one holds an ISO 8601
  // time.
  EXPECT_FALSE(item(3)->IsDateTime());
  EXPECT_TRUE(item(7)->IsDateTime());
  // The clock time is taken as written, with no shift from UTC to local time.
  EXPECT_EQ(item(7)->AsDateTime(), EncodeDateTime(2024, 1, 31, 13, 45, 0, 0));

  EXPECT_EQ(MessageOf([&] { item(6)->AsString(); }), QStringLiteral("JSON value is not a string"));
  EXPECT_EQ(MessageOf([&] { item(3)->AsInteger(); }), QStringLiteral("JSON value is not a number"));
  EXPECT_EQ(MessageOf([&] { item(3)->AsFloat(); }), QStringLiteral("JSON value is not a number"));
  EXPECT_EQ(MessageOf([&] { item(1)->AsBoolean(); }),
            QStringLiteral("JSON value is not a boolean"));
  // Two different failures: a number is refused for its kind, whereas a string is accepted first
  // and then refused for its content.
  EXPECT_EQ(MessageOf([&] { item(1)->AsDateTime(); }),
            QStringLiteral("JSON value is not a string"));
  EXPECT_EQ(MessageOf([&] { item(3)->AsDateTime(); }),
            QStringLiteral("Invalid ISO 8601 datetime: \"x\""));

  // A wrapper without a value prints as null, yet IsNull is false, because that is reserved for a
  // real JSON null.
  TZTJSONValue empty;
  EXPECT_EQ(empty.ToString(), QStringLiteral("null"));
  EXPECT_FALSE(empty.IsNull());
}

TEST(LegacyJSONTest, ClassFunctionsMakeOwnedValues) {
  // ToString gives JSON text with quotes and escapes, unlike AsString, which gives the bare
  // content.
  EXPECT_EQ(Own(TZTJSONValue::Str(QStringLiteral("a\"b")))->ToString(),
            QStringLiteral(R"("a\"b")"));
  EXPECT_EQ(Own(TZTJSONValue::Int(-7))->ToString(), QStringLiteral("-7"));
  EXPECT_DOUBLE_EQ(Own(TZTJSONValue::Num(2.5))->AsFloat(), 2.5);
  EXPECT_EQ(Own(TZTJSONValue::Bool(false))->ToString(), QStringLiteral("false"));
  EXPECT_EQ(Own(TZTJSONValue::Null())->ToString(), QStringLiteral("null"));
  EXPECT_EQ(Own(TZTJSONValue::DT(EncodeDateTime(2024, 1, 31, 13, 45, 0, 0)))->AsString(),
            QStringLiteral("2024-01-31T13:45:00.000Z"));
}

TEST(LegacyJSONTest, ObjectPairsRepeatReplaceAndMerge) {
  TZTJSONObject object;
  auto one = Own(TZTJSONValue::Int(1));
  auto two = Own(TZTJSONValue::Int(2));
  // AddPair appends without looking for the key, so duplicates can exist, and a lookup returns the
  // first of them. A null pointer is stored as JSON null.
  object.AddPair(QStringLiteral("k"), one.get());
  object.AddPair(QStringLiteral("k"), two.get());
  object.AddPair(QStringLiteral("n"), nullptr);
  EXPECT_EQ(object.ToJSONString(), QStringLiteral(R"({"k":1,"k":2,"n":null})"));
  EXPECT_EQ(Own(object.GetValue(QStringLiteral("k")))->AsInteger(), 1);
  auto three = Own(TZTJSONValue::Int(3));
  // SetValue drops the first matching pair and appends the new one. Of k:1, k:2 only k:1 goes, so
  // a later duplicate stays.
  object.SetValue(QStringLiteral("k"), three.get());
  EXPECT_EQ(object.ToJSONString(), QStringLiteral(R"({"k":2,"n":null,"k":3})"));
  EXPECT_EQ(MessageOf([&] { Own(object.GetValue(QStringLiteral("K"))); }),
            QStringLiteral("Key \"K\" not found"));
  EXPECT_TRUE(object.HasKey(QStringLiteral("n")));
  EXPECT_FALSE(object.HasKey(QStringLiteral("N")));

  // Setting a key to its own current value keeps the value.
  auto own = Own(object.GetValue(QStringLiteral("n")));
  object.SetValue(QStringLiteral("n"), own.get());
  // The pair moves behind the others even though its value is unchanged.
  EXPECT_EQ(object.ToJSONString(), QStringLiteral(R"({"k":2,"k":3,"n":null})"));

  auto target = Parse(R"({"a":1,"b":1})");
  auto other = Parse(R"({"a":2,"c":3})");
  // Keys present on both sides take the incoming value and move to the end, so a and b become b,
  // a, c. A null source changes nothing.
  target->Merge(other.get());
  target->Merge(nullptr);
  EXPECT_EQ(target->ToJSONString(), QStringLiteral(R"({"b":1,"a":2,"c":3})"));
  // Merging an object into itself must neither lose nor repeat pairs.
  target->Merge(target.get());
  EXPECT_EQ(target->ToJSONString(), QStringLiteral(R"({"b":1,"a":2,"c":3})"));

  // After the merge, a sits at position 1; with three pairs, 3 is the first invalid index.
  auto pair = Own(target->GetValueAsPair(1));
  EXPECT_EQ(pair->Key(), QStringLiteral("a"));
  EXPECT_EQ(MessageOf([&] { Own(target->GetValueAsPair(3)); }),
            QStringLiteral("Pair index 3 is out of bounds"));
  TZTJSONObject fromPair;
  fromPair.AddJsonPair(pair.get());
  // A null pair is ignored, unlike a null value, which AddPair stores as JSON null.
  fromPair.AddJsonPair(nullptr);
  EXPECT_EQ(fromPair.ToJSONString(), QStringLiteral(R"({"a":2})"));

  // Removing an absent key is silent, whereas reading one raises.
  target->RemovePair(QStringLiteral("missing"));
  target->Clear();
  EXPECT_EQ(target->Count(), 0);
}

TEST(LegacyJSONTest, PairValuesAreCopiesAndLookupsBorrow) {
  auto object = Parse(R"({"a":{"x":1}})");
  auto borrowed = Own(object->GetValue(QStringLiteral("a")));
  // The edit goes through the borrowed node, so it shows up in the object that contains it.
  static_cast<TJSONObject*>(borrowed->Raw())->AddPair(QStringLiteral("y"), QStringLiteral("2"));
  EXPECT_EQ(object->ToJSONString(), QStringLiteral(R"({"a":{"x":1,"y":"2"}})"));

  TZTJSONPair pair(QStringLiteral("p"), borrowed.get());
  auto copy = Own(pair.Value());
  // Value returns a fresh copy, so z is added to that copy alone and the pair still holds x and y.
  static_cast<TJSONObject*>(copy->Raw())->AddPair(QStringLiteral("z"), QStringLiteral("3"));
  EXPECT_EQ(Own(pair.Value())->ToString(), QStringLiteral(R"({"x":1,"y":"2"})"));

  // Adding copies: later changes to the source do not reach the container.
  TZTJSONArray array;
  array.AddObject(object.get());
  object->Clear();
  EXPECT_EQ(array.ToJSONString(), QStringLiteral(R"([{"a":{"x":1,"y":"2"}}])"));
}

TEST(LegacyJSONTest, ArrayEditing) {
  auto array = Own(TZTJSONArray::CreateFromJSON(QStringLiteral("[1,2,1]")));
  auto one = Own(TZTJSONValue::Int(1));
  // The match is by content, since this value was created separately. The search runs from the
  // end: removing the first 1 would have left [2,1].
  array->RemoveValue(one.get());
  EXPECT_EQ(array->ToJSONString(), QStringLiteral("[1,2]"));
  auto three = Own(TZTJSONValue::Int(3));
  EXPECT_EQ(MessageOf([&] { array->RemoveValue(three.get()); }),
            QStringLiteral("Value not found in array"));
  EXPECT_EQ(MessageOf([&] { array->RemoveValue(nullptr); }),
            QStringLiteral("Value not found in array"));

  array->AddValue(nullptr);
  // The array is added to itself as it stood before the call, so the nested copy has three
  // elements and no further nesting.
  array->AddArray(array.get());
  EXPECT_EQ(array->ToJSONString(), QStringLiteral("[1,2,null,[1,2,null]]"));
  // Appends the four elements present at the start, giving eight, without chasing its own growth.
  array->Merge(array.get());
  EXPECT_EQ(array->Count(), 8);
  // The two values just outside the valid range of 0 to 7.
  for (const int bad : {-1, 8}) {
    const QString message = QStringLiteral("Index %1 is out of bounds").arg(bad);
    EXPECT_EQ(MessageOf([&] { Own(array->GetItem(bad)); }), message);
    EXPECT_EQ(MessageOf([&] { array->Remove(bad); }), message);
  }
  array->Remove(0);
  EXPECT_EQ(Own(array->GetItem(0))->AsInteger(), 2);
  auto clone = Own(array->Clone());
  EXPECT_EQ(clone->ToJSONString(), array->ToJSONString());
  array->Clear();
  EXPECT_EQ(array->Count(), 0);
  // The clone was taken after Remove left seven elements, and clearing the source does not touch
  // it.
  EXPECT_EQ(clone->Count(), 7);
}

TEST(LegacyJSONTest, ParsingRejectsTheWrongKind) {
  // A valid document of the wrong kind, malformed text and empty text all share one message.
  const std::pair<const char*, bool> objects[] = {
      {"[1]", false}, {"not json", false}, {"", false}, {R"({"a":1})", true}};
  for (const auto& [text, valid] : objects) {
    SCOPED_TRACE(text);
    if (valid) {
      EXPECT_NO_THROW(Own(TZTJSON::ParseToJSONObject(QString::fromUtf8(text))));
    } else {
      EXPECT_EQ(MessageOf([&] { Own(TZTJSON::ParseToJSONObject(QString::fromUtf8(text))); }),
                QStringLiteral("Invalid JSON object"));
    }
  }
  EXPECT_EQ(MessageOf([&] { Own(TZTJSONArray::CreateFromJSON(QStringLiteral("{}"))); }),
            QStringLiteral("Invalid JSON array"));
  // A bare number or null is a complete document here; an empty string is not.
  EXPECT_TRUE(TZTJSON::IsValidJSON(QStringLiteral("12")));
  EXPECT_TRUE(TZTJSON::IsValidJSON(QStringLiteral("null")));
  EXPECT_FALSE(TZTJSON::IsValidJSON(QString()));
  EXPECT_EQ(TZTJSON::ParseObjectToString(nullptr), QString());
  EXPECT_EQ(TZTJSON::ParseArrayToString(nullptr), QString());
}

TEST(LegacyJSONTest, FilesRoundTripWithByteOrderMark) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("data.json"));
  auto object = Parse(R"({"name":"Çağrı"})");
  TZTJSON::SaveObjectToFile(object.get(), path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Read as raw bytes, because the mark must be in the file itself. Loading has to skip it for the
  // round trip below to match.
  EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF"));
  EXPECT_EQ(Own(TZTJSON::LoadObjectFromFile(path))->ToJSONString(), object->ToJSONString());
  EXPECT_EQ(MessageOf([&] { TZTJSON::SaveObjectToFile(nullptr, path); }),
            QStringLiteral("JSON object is nil"));
  EXPECT_THROW(Own(TZTJSON::LoadObjectFromFile(dir.filePath(QStringLiteral("none.json")))),
               EFOpenError);
}

}  // namespace
}  // namespace zt
