/*
 * Registers the run-time members of TObject and hands them to a structured type's builder, so
 * lookups on any descendant find them through the ancestor walk.
 */
#include "platform/rtl/RttiBuilder.h"

namespace zt {

// The members every class inherits from TObject.
void ZtRttiRegister(TRttiClassBuilder<TObject>& b) {
  b.Constructor();
  // Deletes the instance itself, so the caller must drop its pointer afterwards.
  b.SelfMethod("Free", [](TObject& self) { delete &self; });
  b.SelfMethod("ClassType", [](TObject& self) { return self.ClassType(); });
  b.ClassMethod("ClassName", [](TClass cls) { return cls->Name; });
  b.ClassMethod("ClassParent", [](TClass cls) { return cls->Parent; });
  b.ClassMethod("InheritsFrom", [](TClass cls, TClass other) { return cls->InheritsFrom(other); },
                {"AClass"});
}

namespace detail {
void BuildObjectMembers(TRttiStructuredType& type) {
  BuildClass<TObject>(type);
}
}  // namespace detail

}  // namespace zt
