/*
 * Makes seven growable array classes available to scripts. Their behaviour comes from one class
 * template, and one function template registers the same members for each, so a member added there
 * reaches all seven.
 */
#include "services/LegacyArrays.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_DEFINE_CLASS(TZtArrayInteger, TPersistent)
ZT_DEFINE_CLASS(TZtArrayString, TPersistent)
ZT_DEFINE_CLASS(TZtArrayDouble, TPersistent)
ZT_DEFINE_CLASS(TZtArrayBoolean, TPersistent)
ZT_DEFINE_CLASS(TZtArraySingle, TPersistent)
ZT_DEFINE_CLASS(TZtArrayWord, TPersistent)
ZT_DEFINE_CLASS(TZtArrayExtended, TPersistent)

namespace {

// The seven classes publish the same members; only the element type differs.
template <class C>
void RegisterArrayMembers(TRttiClassBuilder<C>& b) {
  using T = decltype(std::declval<C&>().GetItem(0));
  b.template Constructor<>("Create");
  // The members are inherited, so &C::Add would have the base template's type; lambdas taking C
  // itself avoid that.
  b.SelfMethod("Add", [](C& self, T AItem) { self.Add(AItem); }, {"AItem"});
  b.SelfMethod("Count", [](C& self) { return self.Count(); });
  b.SelfMethod("GetItem", [](C& self, int AIndex) { return self.GetItem(AIndex); }, {"AIndex"});
  b.SelfMethod("SetItem",
               [](C& self, int AIndex, T NewValue) { return self.SetItem(AIndex, NewValue); },
               {"AIndex", "NewValue"});
  b.SelfMethod("RemoveAll", [](C& self) { return self.RemoveAll(); });
  // Later elements move down by one: after RemoveAt(1) on 5, 6, 7, index 1 holds 7.
  b.SelfMethod("RemoveAt", [](C& self, int AIndex) { return self.RemoveAt(AIndex); }, {"AIndex"});
}

}  // namespace

ZT_RTTI_CLASS(TZtArrayInteger) {
  RegisterArrayMembers(b);
}
ZT_RTTI_CLASS(TZtArrayString) {
  RegisterArrayMembers(b);
}
ZT_RTTI_CLASS(TZtArrayDouble) {
  RegisterArrayMembers(b);
}
ZT_RTTI_CLASS(TZtArrayBoolean) {
  RegisterArrayMembers(b);
}
ZT_RTTI_CLASS(TZtArraySingle) {
  RegisterArrayMembers(b);
}
ZT_RTTI_CLASS(TZtArrayWord) {
  RegisterArrayMembers(b);
}
// Holds the same element type as TZtArrayDouble but is a class of its own, so it is registered
// separately.
ZT_RTTI_CLASS(TZtArrayExtended) {
  RegisterArrayMembers(b);
}

}  // namespace zt
