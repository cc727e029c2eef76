/*
 * Builds, reads and takes apart a JSON tree through run-time type information: methods are looked
 * up by name, invoked with TValue arguments, and their results compared with direct calls on the
 * same objects. The single test works on one tree from start to end, so each block relies on the
 * state the previous one left. Ownership passes along with the plain pointers, from the caller to
 * a container on adding and back to the caller on removal.
 */
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/RttiTraits.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

const TRttiInstanceType* TypeOfClass(TClass cls) {
  return RttiTypeOf(cls);
}

// Scripts build and read JSON through the registered members only, with plain references.
TEST(JsonRttiTest, ScriptsBuildAndReadJsonThroughTheRegisteredMembers) {
  auto* objectType = TypeOfClass(TJSONObject::StaticClass());
  auto* arrayType = TypeOfClass(TJSONArray::StaticClass());
  // The constructor is invoked on the class and hands back a plain pointer, so the test has to
  // take ownership itself.
  TObject* made =
      objectType->GetMethod("Create")->Invoke(TJSONObject::StaticClass(), {}).AsObject();
  std::unique_ptr<TJSONObject> object(ObjectAs<TJSONObject>(made));
  ASSERT_TRUE(object);

  TObject* name = TypeOfClass(TJSONString::StaticClass())
                      ->GetMethod("Create")
                      ->Invoke(TJSONString::StaticClass(), {QStringLiteral("Ada")})
                      .AsObject();
  // From here the object owns the string, which is why `name` is never deleted here.
  objectType->GetMethod("AddPair")->Invoke(object.get(),
                                           {QStringLiteral("name"), TValue::FromObject(name)});
  TObject* list = arrayType->GetMethod("Create")->Invoke(TJSONArray::StaticClass(), {}).AsObject();
  TObject* number = TypeOfClass(TJSONNumber::StaticClass())
                        ->GetMethod("Create")
                        ->Invoke(TJSONNumber::StaticClass(), {2.5})
                        .AsObject();
  arrayType->GetMethod("Add")->Invoke(list, {TValue::FromObject(number)});
  objectType->GetMethod("AddPair")->Invoke(object.get(),
                                           {QStringLiteral("list"), TValue::FromObject(list)});
  EXPECT_EQ(object->ToString(), R"({"name":"Ada","list":[2.5]})");
  EXPECT_EQ(objectType->GetProperty("Count")->GetValue(object.get()).AsInteger(), 2);

  auto* toJson = TypeOfClass(TJSONValue::StaticClass())->GetMethod("ToJSON");
  EXPECT_EQ(toJson->Invoke(object.get(), {}).AsString(), R"({"name":"Ada","list":[2.5]})");
  TObject* found =
      objectType->GetMethod("GetValue")->Invoke(object.get(), {QStringLiteral("list")}).AsObject();
  EXPECT_EQ(found, list);

  // A value held by a container cannot be handed to another one, nor into itself.
  EXPECT_THROW(objectType->GetMethod("AddPair")->Invoke(
                   object.get(), {QStringLiteral("again"), TValue::FromObject(number)}),
               EJSONException);
  // The object has no owner of its own, so what rules this out is the cycle: it already holds
  // `list`.
  EXPECT_THROW(arrayType->GetMethod("Add")->Invoke(list, {TValue::FromObject(object.get())}),
               EJSONException);
  // The refused calls must leave the tree as it was.
  EXPECT_EQ(object->ToString(), R"({"name":"Ada","list":[2.5]})");

  // A removed pair belongs to the caller and its value can be added elsewhere.
  std::unique_ptr<TJSONPair> removed(
      ObjectAs<TJSONPair>(objectType->GetMethod("RemovePair")
                              ->Invoke(object.get(), {QStringLiteral("list")})
                              .AsObject()));
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->Owner(), nullptr);
  EXPECT_EQ(object->ToString(), R"({"name":"Ada"})");

  auto* parse = TypeOfClass(TJSONValue::StaticClass())->GetMethod("ParseJSONValue");
  std::unique_ptr<TObject> parsed(
      parse->Invoke(TJSONValue::StaticClass(), {QStringLiteral("[true]")}).AsObject());
  EXPECT_EQ(ObjectAs<TJSONArray>(parsed.get())->Count(), 1);
  // Malformed text gives a null object through Invoke, not an exception.
  EXPECT_EQ(parse->Invoke(TJSONValue::StaticClass(), {QStringLiteral("[")}).AsObject(), nullptr);
}

}  // namespace
}  // namespace zt
