/*
 * Builds components through run-time type information, first by invoking a registered constructor
 * and then by looking a class up by name. TFancyGadget registers no constructor of its own, so it
 * uses the one of TGadget, and the class to build travels in the place of the instance.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TComponent.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

class TGadget : public TComponent {
  ZT_CLASS(TGadget, TComponent)
 public:
  using TComponent::TComponent;
};

class TFancyGadget : public TGadget {
  ZT_CLASS(TFancyGadget, TGadget)
 public:
  using TGadget::TGadget;
};

ZT_DEFINE_CLASS(TGadget, TComponent)
ZT_RTTI_CLASS(TGadget) {
  b.Constructor<TComponent*>("Create", {"AOwner"});
}
ZT_DEFINE_CLASS(TFancyGadget, TGadget)

TEST(RttiComponentTest, VirtualConstructorTakesTheOwnerAndTheCalledClass) {
  TComponent owner(nullptr);
  auto* create = RttiTypeOf(TFancyGadget::StaticClass())->GetMethod("Create");
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create->GetParameters()[0].Name(), "AOwner");
  EXPECT_EQ(create->GetParameters()[0].ParamType(), RttiTypeOf(TComponent::StaticClass()));

  // Owned: the owner frees it.
  TObject* made = create->Invoke(TFancyGadget::StaticClass(), {TValue(&owner)}).AsObject();
  EXPECT_EQ(made->ClassType(), TFancyGadget::StaticClass());
  EXPECT_EQ(static_cast<TComponent*>(made)->Owner(), &owner);

  // With no class given, the constructor builds TGadget, the class that registered it. A null
  // owner leaves the object to the caller, hence the unique_ptr.
  std::unique_ptr<TObject> free(create->Invoke(nullptr, {TValue(nullptr)}).AsObject());
  EXPECT_EQ(free->ClassType(), TGadget::StaticClass());

  TObject plain;
  EXPECT_THROW(create->Invoke(nullptr, {TValue(&plain)}), EInvalidCast);
  // TComponent is an ancestor of TGadget, not a descendant, so this constructor cannot build it.
  EXPECT_THROW(create->Invoke(TComponent::StaticClass(), {TValue(nullptr)}), EInvalidCast);
}

TEST(RttiComponentTest, InstancesByClassNameGetTheirOwner) {
  // The lookup by name needs this registration first.
  RegisterClass(TFancyGadget::StaticClass());
  TComponent owner(nullptr);
  TObject* made = CreateInstanceByName("TFancyGadget", &owner);
  EXPECT_EQ(static_cast<TComponent*>(made)->Owner(), &owner);
  UnregisterClass(TFancyGadget::StaticClass());
}

}  // namespace
}  // namespace zt
