/*
 * Holds the member lists of structured types and answers searches by name. The lists are built
 * late: the first GetDeclared call goes through EnsureMembers, which runs FBuild under the RTTI
 * lock, and the builder fills the lists through the Add methods. Searches walk the BaseStructure
 * chain from the type upwards, so each ancestor is built when the walk reaches it, and a member
 * declared nearer hides one of the same name further up.
 */
#include "platform/rtl/Rtti.h"
#include "platform/rtl/RttiLock.h"

namespace zt {

namespace {
template <class T>
bool SameMemberName(const T* member, const QString& name) {
  return member->Name().compare(name, Qt::CaseInsensitive) == 0;
}
}  // namespace

// Owned keeps every member alive; the other lists hold plain pointers into it, sorted by kind and
// in the order of adding. Replacing the whole struct therefore invalidates all member pointers at
// once.
struct TRttiStructuredType::TMembers {
  std::vector<std::unique_ptr<TRttiMember>> Owned;
  std::vector<const TRttiMethod*> Methods;
  std::vector<const TRttiProperty*> Properties;
  std::vector<const TRttiIndexedProperty*> IndexedProperties;
  std::vector<const TRttiField*> Fields;
};

TRttiStructuredType::TRttiStructuredType(TTypeKind kind, QString name, int size)
    : TRttiType(kind, std::move(name), size), FMembers(std::make_unique<TMembers>()) {}

// Defaulted here because destroying FMembers needs the complete TMembers.
TRttiStructuredType::~TRttiStructuredType() = default;

// The span looks straight into the vector, so a later Add or ClearMembers invalidates it. An
// exception from the builder passes through to the caller.
std::span<const TRttiMethod* const> TRttiStructuredType::GetDeclaredMethods() const {
  EnsureMembers();
  return FMembers->Methods;
}
std::span<const TRttiProperty* const> TRttiStructuredType::GetDeclaredProperties() const {
  EnsureMembers();
  return FMembers->Properties;
}
std::span<const TRttiIndexedProperty* const> TRttiStructuredType::GetDeclaredIndexedProperties()
    const {
  EnsureMembers();
  return FMembers->IndexedProperties;
}
std::span<const TRttiField* const> TRttiStructuredType::GetDeclaredFields() const {
  EnsureMembers();
  return FMembers->Fields;
}

namespace {

// Members of a type and its ancestors, the nearest first.
template <class T, class Declared>
std::vector<const T*> Collect(const TRttiStructuredType* type, Declared declared) {
  std::vector<const T*> all;
  for (auto* t = type; t; t = t->BaseStructure())
    for (auto* m : (t->*declared)()) all.push_back(m);
  return all;
}

// Stops at the first match, leaving ancestors beyond it unbuilt; null when the chain has none.
template <class T, class Declared>
const T* FindFirst(const TRttiStructuredType* type, Declared declared, const QString& name) {
  for (auto* t = type; t; t = t->BaseStructure())
    for (auto* m : (t->*declared)())
      if (SameMemberName(m, name)) return m;
  return nullptr;
}

}  // namespace

std::vector<const TRttiMethod*> TRttiStructuredType::GetMethods() const {
  return Collect<TRttiMethod>(this, &TRttiStructuredType::GetDeclaredMethods);
}

// Gathers all overloads, those of ancestors included, with the nearest type's first. Inherited
// methods are not dropped when a descendant declares the same name.
std::vector<const TRttiMethod*> TRttiStructuredType::GetMethods(const QString& name) const {
  std::vector<const TRttiMethod*> found;
  for (auto* t = static_cast<const TRttiStructuredType*>(this); t; t = t->BaseStructure())
    for (auto* m : t->GetDeclaredMethods())
      if (SameMemberName(m, name)) found.push_back(m);
  return found;
}

// With overloads, this is the one added first in the nearest type that has the name.
const TRttiMethod* TRttiStructuredType::GetMethod(const QString& name) const {
  return FindFirst<TRttiMethod>(this, &TRttiStructuredType::GetDeclaredMethods, name);
}

std::vector<const TRttiProperty*> TRttiStructuredType::GetProperties() const {
  return Collect<TRttiProperty>(this, &TRttiStructuredType::GetDeclaredProperties);
}

const TRttiProperty* TRttiStructuredType::GetProperty(const QString& name) const {
  return FindFirst<TRttiProperty>(this, &TRttiStructuredType::GetDeclaredProperties, name);
}

std::vector<const TRttiIndexedProperty*> TRttiStructuredType::GetIndexedProperties() const {
  return Collect<TRttiIndexedProperty>(this, &TRttiStructuredType::GetDeclaredIndexedProperties);
}

const TRttiIndexedProperty* TRttiStructuredType::GetIndexedProperty(const QString& name) const {
  return FindFirst<TRttiIndexedProperty>(this, &TRttiStructuredType::GetDeclaredIndexedProperties,
                                         name);
}

// A default declared in a descendant takes precedence over an inherited one.
const TRttiIndexedProperty* TRttiStructuredType::GetDefaultIndexedProperty() const {
  for (auto* t = static_cast<const TRttiStructuredType*>(this); t; t = t->BaseStructure())
    for (auto* p : t->GetDeclaredIndexedProperties())
      if (p->IsDefault()) return p;
  return nullptr;
}

std::vector<const TRttiField*> TRttiStructuredType::GetFields() const {
  return Collect<TRttiField>(this, &TRttiStructuredType::GetDeclaredFields);
}

const TRttiField* TRttiStructuredType::GetField(const QString& name) const {
  return FindFirst<TRttiField>(this, &TRttiStructuredType::GetDeclaredFields, name);
}

void TRttiStructuredType::ClearMembers() {
  FMembers = std::make_unique<TMembers>();
}

// Takes ownership and sets the parent; the returned pointer stays valid until ClearMembers or the
// type's destruction.
const TRttiMethod* TRttiStructuredType::AddMethod(std::unique_ptr<TRttiMethod> method) {
  method->SetParent(this);
  auto* raw = method.get();
  FMembers->Owned.push_back(std::move(method));
  FMembers->Methods.push_back(raw);
  return raw;
}

// Returns a non-const pointer, unlike the other Add methods, so the caller can go on configuring
// the property.
TRttiProperty* TRttiStructuredType::AddProperty(std::unique_ptr<TRttiProperty> property) {
  property->SetParent(this);
  auto* raw = property.get();
  FMembers->Owned.push_back(std::move(property));
  FMembers->Properties.push_back(raw);
  return raw;
}

const TRttiIndexedProperty* TRttiStructuredType::AddIndexedProperty(
    std::unique_ptr<TRttiIndexedProperty> property) {
  property->SetParent(this);
  auto* raw = property.get();
  FMembers->Owned.push_back(std::move(property));
  FMembers->IndexedProperties.push_back(raw);
  return raw;
}

const TRttiField* TRttiStructuredType::AddField(std::unique_ptr<TRttiField> field) {
  field->SetParent(this);
  auto* raw = field.get();
  FMembers->Owned.push_back(std::move(field));
  FMembers->Fields.push_back(raw);
  return raw;
}

void TRttiStructuredType::EnsureMembers() const {
  // The acquire pairs with the release store below: a thread that sees true also sees the filled
  // lists and needs no lock.
  if (FBuilt.load(std::memory_order_acquire)) return;
  std::lock_guard guard(detail::RttiLock());
  // Another thread may have finished while this one waited. FBuilding is true only when the
  // builder itself asks for members, as the lock is held for the whole build; that inner call sees
  // the lists as filled so far instead of recursing.
  if (FBuilt.load(std::memory_order_relaxed) || FBuilding) return;
  FBuilding = true;
  try {
    if (FBuild) FBuild(const_cast<TRttiStructuredType&>(*this));
  } catch (...) {
    // Drops the half-filled lists, so the next attempt starts empty and adds nothing twice.
    const_cast<TRttiStructuredType*>(this)->ClearMembers();
    FBuilding = false;
    throw;
  }
  FBuilding = false;
  // Stored last, once the lists are complete. A type without FBuild is marked built too and stays
  // empty.
  FBuilt.store(true, std::memory_order_release);
}

}  // namespace zt
