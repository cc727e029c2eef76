/*
 * Checks and routes the use of members through run-time type information. For objects, SelfOf
 * turns the instance into the self pointer of the declaring class, and a TRttiCallable or
 * TRttiAccessor then does the typed work; record variants pass the caller's pointer straight on.
 * Indexed properties have no accessor but hold a read and a write method, and so share the
 * argument checks of Invoke. Wrong use ends in an exception: EInvalidOperation for a missing
 * instance, EInvalidCast for a wrong class or argument count, EPropertyError for a direction the
 * property lacks.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/TObject.h"

#include <vector>

namespace zt {

namespace {
[[noreturn]] void InvalidCast() {
  throw EInvalidCast(QStringLiteral("Invalid class typecast"));
}

[[noreturn]] void NeedsInstance(const QString& memberName) {
  throw EInvalidOperation(QStringLiteral("%1 cannot be used without an instance").arg(memberName));
}
}  // namespace

TRttiMember::~TRttiMember() = default;

// Only members whose parent is a class type can be used on an object; others end in EInvalidCast.
// The owner checks the object's class and may adjust the pointer, so accessors must get this
// result and not the raw instance.
void* TRttiMember::SelfOf(TObject* instance) const {
  if (!instance) NeedsInstance(FName);
  auto* owner = FParent ? FParent->AsInstance() : nullptr;
  if (!owner) InvalidCast();
  return owner->SelfOf(instance);
}

TRttiCallable::~TRttiCallable() = default;
TRttiAccessor::~TRttiAccessor() = default;

TRttiMethod::TRttiMethod(QString name, TMemberVisibility visibility, TMethodKind kind,
                         bool isStatic, const TRttiType* returnType,
                         std::vector<TRttiParameter> parameters,
                         std::unique_ptr<TRttiCallable> callable)
    : TRttiMember(std::move(name), visibility),
      FKind(kind),
      FIsStatic(isStatic),
      FReturnType(returnType),
      FParameters(std::move(parameters)),
      FCallable(std::move(callable)) {}

TRttiMethod::~TRttiMethod() = default;

// Constructors count as class methods, which lets them be invoked with a class or null in place of
// an object.
bool TRttiMethod::IsClassMethod() const {
  return FIsStatic || FKind == TMethodKind::mkConstructor ||
         FKind == TMethodKind::mkClassProcedure || FKind == TMethodKind::mkClassFunction;
}

void TRttiMethod::CheckArgumentCount(std::size_t count) const {
  if (count != FParameters.size()) throw EInvalidCast(QStringLiteral("Parameter count mismatch"));
}

// A null class stands for the declaring one. Otherwise the class must be the declaring class or a
// descendant, and it is passed on as given, so the callable learns which descendant was asked for.
// Without a class as parent there is nothing to compare with and the check is skipped.
TValue TRttiMethod::CallOnClass(const TClassInfo* cls, std::span<TValue> args) const {
  auto* owner = Parent() ? Parent()->AsInstance() : nullptr;
  const TClassInfo* declaring = owner ? owner->MetaclassType() : nullptr;
  if (!cls) cls = declaring;
  if (cls && declaring && !cls->InheritsFrom(declaring)) InvalidCast();
  return FCallable->Call(nullptr, cls, args);
}

TValue TRttiMethod::Invoke(TObject* instance, std::span<TValue> args) const {
  CheckArgumentCount(args.size());
  // For a class method the object only supplies its class, so it may be null and no self pointer
  // is worked out.
  if (IsClassMethod()) return CallOnClass(instance ? instance->ClassType() : nullptr, args);
  return FCallable->Call(SelfOf(instance), instance->ClassType(), args);
}

TValue TRttiMethod::Invoke(const TClassInfo* cls, std::span<TValue> args) const {
  CheckArgumentCount(args.size());
  if (!IsClassMethod()) NeedsInstance(Name());
  return CallOnClass(cls, args);
}

TValue TRttiMethod::Invoke(std::nullptr_t, std::span<TValue> args) const {
  // The cast selects the class overload; a bare nullptr would pick this one again and recurse
  // without end.
  return Invoke(static_cast<const TClassInfo*>(nullptr), args);
}

TValue TRttiMethod::Invoke(TObject* instance, std::initializer_list<TValue> args) const {
  // List elements are const but the call needs a mutable span, so it works on a copy. A value the
  // call puts into an argument slot is lost on return; callers who need it must use the span
  // overloads.
  std::vector<TValue> list(args);
  return Invoke(instance, std::span<TValue>(list));
}

TValue TRttiMethod::Invoke(const TClassInfo* cls, std::initializer_list<TValue> args) const {
  std::vector<TValue> list(args);
  return Invoke(cls, std::span<TValue>(list));
}

TValue TRttiMethod::Invoke(std::nullptr_t, std::initializer_list<TValue> args) const {
  std::vector<TValue> list(args);
  return Invoke(static_cast<const TClassInfo*>(nullptr), std::span<TValue>(list));
}

// A record carries no class to check, so the caller must pass a record of the declaring type.
// Class methods ignore the pointer and accept null.
TValue TRttiMethod::InvokeOnRecord(void* record, std::span<TValue> args) const {
  CheckArgumentCount(args.size());
  if (IsClassMethod()) return FCallable->Call(nullptr, nullptr, args);
  if (!record) NeedsInstance(Name());
  return FCallable->Call(record, nullptr, args);
}

TRttiDataMember::TRttiDataMember(QString name, TMemberVisibility visibility, const TRttiType* type,
                                 std::unique_ptr<TRttiAccessor> accessor)
    : TRttiMember(std::move(name), visibility), FType(type), FAccessor(std::move(accessor)) {}

TRttiDataMember::~TRttiDataMember() = default;

bool TRttiDataMember::IsReadable() const {
  return FAccessor->CanRead();
}
bool TRttiDataMember::IsWritable() const {
  return FAccessor->CanWrite();
}

TValue TRttiDataMember::Read(void* self) const {
  if (!FAccessor->CanRead())
    throw EPropertyError(QStringLiteral("Property %1 is write-only").arg(Name()));
  TValue value = FAccessor->Get(self);
  // A TDateTime member reads as a double from C++; it keeps its declared type.
  if (value.TypeInfo() != FType && FType->TypeKind() == TTypeKind::tkFloat)
    return TValue::FromFloat(FType, value.AsDouble());
  return value;
}

// Does nothing for members that are not of a float kind. Afterwards the declared type differs from
// the one the accessor reports, which is why Read compares the two.
void TRttiDataMember::MarkDateTime() {
  if (FType->TypeKind() == TTypeKind::tkFloat) FType = detail::DateTimeType();
}

void TRttiDataMember::Write(void* self, const TValue& value) const {
  if (!FAccessor->CanWrite())
    throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(Name()));
  FAccessor->Set(self, value);
}

TValue TRttiDataMember::GetValue(TObject* instance) const {
  return Read(SelfOf(instance));
}

void TRttiDataMember::SetValue(TObject* instance, const TValue& value) const {
  Write(SelfOf(instance), value);
}

TValue TRttiDataMember::GetRecordValue(const void* record) const {
  if (!record) NeedsInstance(Name());
  // Read takes a mutable self for objects and records alike, hence the cast.
  return Read(const_cast<void*>(record));
}

void TRttiDataMember::SetRecordValue(void* record, const TValue& value) const {
  if (!record) NeedsInstance(Name());
  Write(record, value);
}

TRttiIndexedProperty::TRttiIndexedProperty(QString name, TMemberVisibility visibility,
                                           const TRttiType* type,
                                           std::unique_ptr<TRttiMethod> readMethod,
                                           std::unique_ptr<TRttiMethod> writeMethod, bool isDefault)
    : TRttiMember(std::move(name), visibility),
      FType(type),
      FRead(std::move(readMethod)),
      FWrite(std::move(writeMethod)),
      FIsDefault(isDefault) {}

TRttiIndexedProperty::~TRttiIndexedProperty() = default;

// The write method takes the new value as an extra last parameter, which is not an index: with
// parameters (x, y, value) the result is 3 - 1 = 2. With neither method it is 0.
int TRttiIndexedProperty::IndexCount() const {
  if (FRead) return FRead->ParameterCount();
  return FWrite ? FWrite->ParameterCount() - 1 : 0;
}

TValue TRttiIndexedProperty::GetValue(TObject* instance, std::span<const TValue> indexes) const {
  if (!FRead) throw EPropertyError(QStringLiteral("Property %1 is write-only").arg(Name()));
  // Copied because Invoke takes a mutable span; it also rejects a wrong number of indexes.
  std::vector<TValue> args(indexes.begin(), indexes.end());
  return FRead->Invoke(instance, std::span<TValue>(args));
}

void TRttiIndexedProperty::SetValue(TObject* instance, std::span<const TValue> indexes,
                                    const TValue& value) const {
  if (!FWrite) throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(Name()));
  std::vector<TValue> args(indexes.begin(), indexes.end());
  // The value goes last, as IndexCount assumes: indexes 2 and 3 with value v become the arguments
  // (2, 3, v).
  args.push_back(value);
  FWrite->Invoke(instance, std::span<TValue>(args));
}

TValue TRttiIndexedProperty::GetValue(TObject* instance,
                                      std::initializer_list<TValue> indexes) const {
  // The span only borrows the list's array, which lives until the call is over.
  return GetValue(instance, std::span<const TValue>(indexes.begin(), indexes.size()));
}

void TRttiIndexedProperty::SetValue(TObject* instance, std::initializer_list<TValue> indexes,
                                    const TValue& value) const {
  SetValue(instance, std::span<const TValue>(indexes.begin(), indexes.size()), value);
}

}  // namespace zt
