/*
 * Gives each class its run-time type and class reference type, created on first request and cached
 * in the class's own metadata record. RttiTypeOf and RttiClassRefTypeOf both go through ClassData,
 * which reads the cache without locking and takes a mutex only to fill it, so threads asking at
 * once share one pair. The instance type then finds its parent type, lists published properties
 * and creates objects through the class's factory.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/RttiLock.h"
#include "platform/rtl/TObject.h"

#include <atomic>
#include <mutex>

namespace zt {

// What a class's metadata record holds of its run-time type information.
class TRttiClassData {
 public:
  explicit TRttiClassData(const TClassInfo* cls)
      : Type(cls), ClassRef(cls->Name + QStringLiteral("Class"), cls) {}
  TRttiInstanceType Type;
  TRttiClassRefType ClassRef;
};

namespace detail {
void BuildObjectMembers(TRttiStructuredType& type);

std::recursive_mutex& RttiLock() {
  // Never deleted, so code that runs during static destruction can still lock it.
  static auto* lock = new std::recursive_mutex();
  return *lock;
}
}  // namespace detail

namespace {

template <class T>
bool SameName(const T* member, const QString& name) {
  return member->Name().compare(name, Qt::CaseInsensitive) == 0;
}

// Creating a class's type takes no other lock than the type name table's, so it may happen
// while registrations or static initialisations are under way on other threads.
std::mutex& ClassDataLock() {
  static auto* lock = new std::mutex();
  return *lock;
}

TRttiClassData* ClassData(const TClassInfo* cls) {
  std::atomic_ref<TRttiClassData*> slot(cls->Rtti);
  if (auto* data = slot.load(std::memory_order_acquire)) return data;
  std::lock_guard guard(ClassDataLock());
  // Another thread may have filled the slot while this one waited; without this second look the
  // class would get two pairs of types.
  if (auto* data = slot.load(std::memory_order_relaxed)) return data;
  // Lives as long as the class metadata: the whole process.
  auto* data = new TRttiClassData(cls);
  // Set before the slot is stored, so no thread can obtain TObject's type without its member
  // builder.
  if (cls == TObject::StaticClass()) data->Type.SetBuild(&detail::BuildObjectMembers);
  detail::RegisterTypeName(&data->Type);
  detail::RegisterTypeName(&data->ClassRef);
  slot.store(data, std::memory_order_release);
  return data;
}

}  // namespace

TRttiInstanceType::TRttiInstanceType(const TClassInfo* cls)
    : TRttiStructuredType(TTypeKind::tkClass, cls->Name, sizeof(void*)), FClass(cls) {}

TRttiInstanceType::~TRttiInstanceType() = default;

const TRttiInstanceType* TRttiInstanceType::BaseType() const {
  return FClass->Parent ? RttiTypeOf(FClass->Parent) : nullptr;
}

std::vector<const TRttiProperty*> TRttiInstanceType::GetPublishedProperties() const {
  std::vector<const TRttiProperty*> found;
  for (auto* p : GetProperties()) {
    if (p->Visibility() != TMemberVisibility::mvPublished) continue;
    bool hidden = false;
    // The first of several published properties with the same name wins: Caption followed by
    // caption lists only Caption. Unpublished ones are skipped earlier and hide nothing.
    for (auto* q : found) hidden = hidden || SameName(q, p->Name());
    if (!hidden) found.push_back(p);
  }
  return found;
}

TObject* TRttiInstanceType::CreateInstance(TComponent* owner) const {
  if (!FClass->Factory)
    throw EInvalidOperation(
        QStringLiteral("Cannot create an instance of the abstract class %1").arg(FClass->Name));
  return FClass->Factory(owner);
}

void* TRttiInstanceType::SelfOf(TObject* instance) const {
  // The instance is used at once, so callers must rule out null, as TRttiMember::SelfOf does.
  if (!instance->InheritsFrom(FClass)) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  return FSelfOf ? FSelfOf(instance) : instance;
}

const TRttiInstanceType* RttiTypeOf(const TClassInfo* cls) {
  return cls ? &ClassData(cls)->Type : nullptr;
}

const TRttiClassRefType* RttiClassRefTypeOf(const TClassInfo* cls) {
  return cls ? &ClassData(cls)->ClassRef : nullptr;
}

TObject* CreateInstanceByName(const QString& className, TComponent* owner) {
  return RttiTypeOf(FindClass(className))->CreateInstance(owner);
}

}  // namespace zt
