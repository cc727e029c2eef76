/*
 * Checks the type information that the library's own classes register, here components, string
 * lists and collections. Each test changes an object through its descriptors and then looks at the
 * effect through ordinary calls, or the other way round. That shows that the registered entries
 * lead to the real setters, with their validation and side effects.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/TCollection.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/TStringList.h"

#include "platform/rtl/QtTestPrinters.h"

#include <gtest/gtest.h>

#include <memory>

namespace zt {
namespace {

QStringList NamesOf(const std::vector<const TRttiProperty*>& properties) {
  QStringList names;
  for (auto* p : properties) names << p->Name();
  return names;
}

TEST(RuntimeLibraryRttiTest, ComponentsPublishNameAndTag) {
  const TRttiInstanceType* type = RttiTypeOf(TComponent::StaticClass());
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(NamesOf(type->GetPublishedProperties()), (QStringList{"Name", "Tag"}));

  TComponent form(nullptr);
  RegisterClass(TComponent::StaticClass());
  // The name is looked up among the registered classes, so the class must be registered by now. It
  // can be unregistered right after, as the object no longer depends on the lookup. The form owns
  // the new component.
  TObject* made = CreateInstanceByName("TComponent", &form);
  UnregisterClass(TComponent::StaticClass());
  auto* edit = ObjectAs<TComponent>(made);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Owner(), &form);

  type->GetProperty("Name")->SetValue(edit, TValue(QString("Edit1")));
  // Two to the power of 40 does not fit in 32 bits, so a Tag cut to an int on the way would show.
  type->GetProperty("Tag")->SetValue(edit, TValue(std::int64_t{1} << 40));
  EXPECT_EQ(edit->Name(), "Edit1");
  EXPECT_EQ(edit->Tag(), std::int64_t{1} << 40);
  EXPECT_EQ(type->GetProperty("Tag")->GetValue(edit).AsInt64(), std::int64_t{1} << 40);
  // A component name cannot start with a digit. The setter's own exception reaches the caller
  // unchanged and is not turned into a property error.
  EXPECT_THROW(type->GetProperty("Name")->SetValue(edit, TValue(QString("1x"))), EComponentError);

  // The component made above is the only one the form owns.
  EXPECT_EQ(type->GetProperty("ComponentCount")->GetValue(&form).AsInteger(), 1);
  // The component is called Edit1, so the search ignores case.
  EXPECT_EQ(type->GetMethod("FindComponent")->Invoke(&form, {TValue(QString("EDIT1"))}).AsObject(),
            edit);
}

TEST(RuntimeLibraryRttiTest, StringListPropertiesAndDefaultIndex) {
  TStringList list;
  const TRttiInstanceType* type = RttiTypeOf(list.ClassType());
  // The line break splits the text into two entries, which CommaText then joins with a comma.
  type->GetProperty("Text")->SetValue(&list, TValue(QString("a=1\nb=2")));
  EXPECT_EQ(type->GetProperty("Count")->GetValue(&list).AsInteger(), 2);
  EXPECT_EQ(type->GetProperty("CommaText")->GetValue(&list).AsString(), "a=1,b=2");
  type->GetProperty("Sorted")->SetValue(&list, TValue(true));
  EXPECT_TRUE(list.Sorted());
  const TRttiIndexedProperty* strings = nullptr;
  // The default indexed property is found here by its flag instead of by a known name.
  for (auto* p : type->GetIndexedProperties())
    if (p->IsDefault()) strings = p;
  ASSERT_NE(strings, nullptr);
  EXPECT_EQ(strings->Name(), "Strings");
  // Sorting leaves the order as it was, since "a=1" comes before "b=2", so index 1 is still the
  // second line.
  EXPECT_EQ(strings->GetValue(&list, {TValue(1)}).AsString(), "b=2");
}

TEST(RuntimeLibraryRttiTest, CollectionItemsAndItems) {
  TOwnedCollection items(nullptr, CollectionItemClassOf<TCollectionItem>());
  items.Add();
  auto* second = items.Add();
  const TRttiInstanceType* itemType = RttiTypeOf(second->ClassType());
  EXPECT_EQ(itemType->GetProperty("Index")->GetValue(second).AsInteger(), 1);
  // Writing Index moves the item within its collection: the second item goes from place 1 to place
  // 0. Its ID stays 1, because an ID is given when the item is added and does not follow the
  // position.
  itemType->GetProperty("Index")->SetValue(second, TValue(0));
  EXPECT_EQ(items.Items(0), second);
  EXPECT_EQ(itemType->GetProperty("ID")->GetValue(second).AsInteger(), 1);
  const TRttiInstanceType* collectionType = RttiTypeOf(items.ClassType());
  EXPECT_EQ(collectionType->GetProperty("Count")->GetValue(&items).AsInteger(), 2);
}

}  // namespace
}  // namespace zt
