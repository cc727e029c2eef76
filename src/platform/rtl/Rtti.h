#pragma once

// The query face of the run-time type information: members of classes and records, event
// (method) types, invocation through typed values. Registration lives in RttiBuilder.h.

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/RttiTypes.h"
#include "platform/rtl/TValue.h"

#include <QString>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace zt {

class TObject;
class TComponent;
class TRttiStructuredType;

enum class TMethodKind : std::uint8_t {
  mkProcedure,
  mkFunction,
  mkConstructor,
  mkDestructor,
  mkClassProcedure,
  mkClassFunction,
};

enum class TParamFlag : std::uint8_t { pfNone = 0, pfVar = 1, pfConst = 2, pfOut = 32 };

class TRttiParameter {
 public:
  TRttiParameter(QString name, const TRttiType* type, TParamFlag flag)
      : FName(std::move(name)), FType(type), FFlag(flag) {}
  const QString& Name() const { return FName; }
  const TRttiType* ParamType() const { return FType; }
  TParamFlag Flag() const { return FFlag; }
  bool IsVar() const { return FFlag == TParamFlag::pfVar; }
  bool IsOut() const { return FFlag == TParamFlag::pfOut; }
  // Passed by reference: the call writes the argument back.
  bool IsByRef() const { return IsVar() || IsOut(); }

 private:
  QString FName;
  const TRttiType* FType;
  TParamFlag FFlag;
};

// A member of a class or record type.
class TRttiMember {
 public:
  TRttiMember(QString name, TMemberVisibility visibility)
      : FName(std::move(name)), FVisibility(visibility) {}
  virtual ~TRttiMember();
  TRttiMember(const TRttiMember&) = delete;
  TRttiMember& operator=(const TRttiMember&) = delete;

  const QString& Name() const { return FName; }
  TMemberVisibility Visibility() const { return FVisibility; }
  // The class or record that declares the member.
  const TRttiStructuredType* Parent() const { return FParent; }
  void SetParent(const TRttiStructuredType* parent) { FParent = parent; }

 protected:
  // The address the member's accessors work on: the object as the declaring class, checked to
  // be an instance of it.
  void* SelfOf(TObject* instance) const;

 private:
  QString FName;
  TMemberVisibility FVisibility;
  const TRttiStructuredType* FParent = nullptr;
};

// The code behind a registered method: converts the arguments, calls, writes var and out
// arguments back and returns the result (Empty for procedures). `self` is the declaring type's
// own address, nullptr for static routines; constructors get the class to create.
class TRttiCallable {
 public:
  virtual ~TRttiCallable();
  virtual TValue Call(void* self, const TClassInfo* cls, std::span<TValue> args) const = 0;
};

class TRttiMethod : public TRttiMember {
 public:
  TRttiMethod(QString name, TMemberVisibility visibility, TMethodKind kind, bool isStatic,
              const TRttiType* returnType, std::vector<TRttiParameter> parameters,
              std::unique_ptr<TRttiCallable> callable);
  ~TRttiMethod() override;

  TMethodKind MethodKind() const { return FKind; }
  bool IsConstructor() const { return FKind == TMethodKind::mkConstructor; }
  // Callable on the class itself: class methods, static routines and constructors.
  bool IsClassMethod() const;
  bool IsStatic() const { return FIsStatic; }
  // Every registered method carries its parameter list.
  bool HasExtendedInfo() const { return true; }
  // nullptr for procedures.
  const TRttiType* ReturnType() const { return FReturnType; }
  const std::vector<TRttiParameter>& GetParameters() const { return FParameters; }
  int ParameterCount() const { return static_cast<int>(FParameters.size()); }

  // Calls the method. Instance methods need `instance`; class methods take the instance's class
  // or the declaring class when nullptr; constructors create an object of that class and return
  // it (the caller owns it). `args` must have one value per parameter; var and out parameters
  // are written back into it. Raises EInvalidCast for a wrong argument count or type.
  TValue Invoke(TObject* instance, std::span<TValue> args) const;
  TValue Invoke(const TClassInfo* cls, std::span<TValue> args) const;
  TValue Invoke(std::nullptr_t, std::span<TValue> args) const;
  TValue Invoke(TObject* instance, std::initializer_list<TValue> args) const;
  TValue Invoke(const TClassInfo* cls, std::initializer_list<TValue> args) const;
  TValue Invoke(std::nullptr_t, std::initializer_list<TValue> args) const;
  // A method of a record, on the record at `record` (nullptr for static methods).
  TValue InvokeOnRecord(void* record, std::span<TValue> args) const;

  // Registration: a static function registered as a constructor.
  void MarkConstructor() { FKind = TMethodKind::mkConstructor; }

 private:
  void CheckArgumentCount(std::size_t count) const;
  TValue CallOnClass(const TClassInfo* cls, std::span<TValue> args) const;

  TMethodKind FKind;
  bool FIsStatic;
  const TRttiType* FReturnType;
  std::vector<TRttiParameter> FParameters;
  std::unique_ptr<TRttiCallable> FCallable;
};

// Reads and writes one property or field on the declaring type's own address.
class TRttiAccessor {
 public:
  virtual ~TRttiAccessor();
  virtual bool CanRead() const = 0;
  virtual bool CanWrite() const = 0;
  virtual TValue Get(void* self) const = 0;
  virtual void Set(void* self, const TValue& value) const = 0;
};

// Properties and fields: a named value of a type on an instance.
class TRttiDataMember : public TRttiMember {
 public:
  TRttiDataMember(QString name, TMemberVisibility visibility, const TRttiType* type,
                  std::unique_ptr<TRttiAccessor> accessor);
  ~TRttiDataMember() override;

  const TRttiType* DataType() const { return FType; }
  bool IsReadable() const;
  bool IsWritable() const;

  // The value is cast to the member's type; raises EInvalidCast when it cannot be, and
  // EPropertyError for a read-only or write-only member.
  TValue GetValue(TObject* instance) const;
  void SetValue(TObject* instance, const TValue& value) const;
  // The same on a record at `record`.
  TValue GetRecordValue(const void* record) const;
  void SetRecordValue(void* record, const TValue& value) const;

  // Registration: a float member declared as TDateTime (an alias of double in C++).
  void MarkDateTime();

 private:
  TValue Read(void* self) const;
  void Write(void* self, const TValue& value) const;

  const TRttiType* FType;
  std::unique_ptr<TRttiAccessor> FAccessor;
};

class TRttiProperty : public TRttiDataMember {
 public:
  using TRttiDataMember::TRttiDataMember;
  const TRttiType* PropertyType() const { return DataType(); }
  // The stored default (the original's `default n`): form writers leave out ordinal values equal
  // to it. Not set means `nodefault`.
  const std::optional<std::int64_t>& Default() const { return FDefault; }
  void SetDefault(std::optional<std::int64_t> value) { FDefault = value; }
  bool IsStored() const { return FStored; }
  void SetStored(bool stored) { FStored = stored; }

 private:
  std::optional<std::int64_t> FDefault;
  bool FStored = true;
};

class TRttiField : public TRttiDataMember {
 public:
  using TRttiDataMember::TRttiDataMember;
  const TRttiType* FieldType() const { return DataType(); }
};

// A property with index parameters. Its read method takes the indexes; its write method the
// indexes followed by the value.
class TRttiIndexedProperty : public TRttiMember {
 public:
  TRttiIndexedProperty(QString name, TMemberVisibility visibility, const TRttiType* type,
                       std::unique_ptr<TRttiMethod> readMethod,
                       std::unique_ptr<TRttiMethod> writeMethod, bool isDefault);
  ~TRttiIndexedProperty() override;

  const TRttiType* PropertyType() const { return FType; }
  const TRttiMethod* ReadMethod() const { return FRead.get(); }
  const TRttiMethod* WriteMethod() const { return FWrite.get(); }
  bool IsReadable() const { return FRead != nullptr; }
  bool IsWritable() const { return FWrite != nullptr; }
  // The class's default property (`property Items[...]: T ...; default;`).
  bool IsDefault() const { return FIsDefault; }
  int IndexCount() const;

  TValue GetValue(TObject* instance, std::span<const TValue> indexes) const;
  void SetValue(TObject* instance, std::span<const TValue> indexes, const TValue& value) const;
  TValue GetValue(TObject* instance, std::initializer_list<TValue> indexes) const;
  void SetValue(TObject* instance, std::initializer_list<TValue> indexes,
                const TValue& value) const;

 private:
  const TRttiType* FType;
  std::unique_ptr<TRttiMethod> FRead;
  std::unique_ptr<TRttiMethod> FWrite;
  bool FIsDefault;
};

// Classes and records: their declared members, in declaration order.
class TRttiStructuredType : public TRttiType {
 public:
  TRttiStructuredType(TTypeKind kind, QString name, int size);
  ~TRttiStructuredType() override;

  std::span<const TRttiMethod* const> GetDeclaredMethods() const;
  std::span<const TRttiProperty* const> GetDeclaredProperties() const;
  std::span<const TRttiIndexedProperty* const> GetDeclaredIndexedProperties() const;
  std::span<const TRttiField* const> GetDeclaredFields() const;

  // Declared members followed by those of the ancestors (the nearest first); records have no
  // ancestors. Names compare without regard to case; the single lookups return the first match,
  // so a member hides an ancestor's member of its name.
  std::vector<const TRttiMethod*> GetMethods() const;
  std::vector<const TRttiMethod*> GetMethods(const QString& name) const;
  const TRttiMethod* GetMethod(const QString& name) const;
  std::vector<const TRttiProperty*> GetProperties() const;
  const TRttiProperty* GetProperty(const QString& name) const;
  std::vector<const TRttiIndexedProperty*> GetIndexedProperties() const;
  const TRttiIndexedProperty* GetIndexedProperty(const QString& name) const;
  const TRttiIndexedProperty* GetDefaultIndexedProperty() const;
  std::vector<const TRttiField*> GetFields() const;
  const TRttiField* GetField(const QString& name) const;

  // Nearest ancestor with type information: the parent class for classes, nullptr for records.
  virtual const TRttiStructuredType* BaseStructure() const { return nullptr; }

  // Registration.
  const TRttiMethod* AddMethod(std::unique_ptr<TRttiMethod> method);
  // Drops what a failed registration added, so that the next query registers afresh.
  void ClearMembers();
  // The routine that registers the members, run on their first query (under the registration
  // lock, never inside another type's creation).
  using TBuild = void (*)(TRttiStructuredType&);
  void SetBuild(TBuild build) const { FBuild = build; }
  TRttiProperty* AddProperty(std::unique_ptr<TRttiProperty> property);
  const TRttiIndexedProperty* AddIndexedProperty(std::unique_ptr<TRttiIndexedProperty> property);
  const TRttiField* AddField(std::unique_ptr<TRttiField> field);

 protected:
  void EnsureMembers() const;

 private:
  struct TMembers;
  std::unique_ptr<TMembers> FMembers;
  mutable TBuild FBuild = nullptr;
  mutable std::atomic<bool> FBuilt{false};
  mutable bool FBuilding = false;
};

class TRttiInstanceType : public TRttiStructuredType {
 public:
  explicit TRttiInstanceType(const TClassInfo* cls);
  ~TRttiInstanceType() override;

  const TClassInfo* MetaclassType() const { return FClass; }
  const TRttiInstanceType* BaseType() const;
  const TRttiStructuredType* BaseStructure() const override { return BaseType(); }
  // The published properties of the class and its ancestors (a property hides an ancestor's
  // property of its name).
  std::vector<const TRttiProperty*> GetPublishedProperties() const;

  // Creates an object through the class's virtual constructor; the caller owns it. Raises
  // EInvalidOperation for an abstract class.
  TObject* CreateInstance(TComponent* owner = nullptr) const;

  // Registration: how to view an object as the class the members were registered on.
  using TSelfOf = void* (*)(TObject*);
  void SetSelfOf(TSelfOf selfOf) { FSelfOf = selfOf; }
  void* SelfOf(TObject* instance) const;

 private:
  const TClassInfo* FClass;
  TSelfOf FSelfOf = nullptr;
};

// Operations on a record type's storage, supplied by its registration.
struct TRecordOps {
  std::size_t Size = 0;
  std::size_t Alignment = 1;
  void (*Construct)(void* data) = nullptr;  // zero-initialised value
  void (*CopyConstruct)(void* data, const void* source) = nullptr;
  void (*Destruct)(void* data) = nullptr;
  void (*Assign)(void* data, const void* source) = nullptr;
};

class TRttiRecordType : public TRttiStructuredType {
 public:
  TRttiRecordType(QString name, TRecordOps ops);
  const TRecordOps& Ops() const { return FOps; }
  // A zero-initialised record of this type.
  TValue CreateValue() const;

 private:
  TRecordOps FOps;
};

class TRttiMethodType;

// Receives events whose handler was made by TRttiMethodType::MakeForwarder: the engine's event
// adapter implements it to run script routines for any event type. Var arguments it changes in
// `args` are written back to the event's caller.
class TRttiEventForwarder {
 public:
  virtual ~TRttiEventForwarder();
  virtual TValue ForwardEvent(const TRttiMethodType& type, std::span<TValue> args) = 0;
};

// An event (method pointer) type: its parameters and result. Two event properties of one C++
// signature share one method type object, so comparing type pointers tells whether two
// properties take the same handlers.
class TRttiMethodType : public TRttiType {
 public:
  using TInvoke = TValue (*)(const TMethod& method, std::span<TValue> args);
  TRttiMethodType(QString name, std::vector<TRttiParameter> parameters, const TRttiType* returnType,
                  TInvoke invoke, TMethodCode forwardCode);

  const std::vector<TRttiParameter>& GetParameters() const { return FParameters; }
  const TRttiType* ReturnType() const { return FReturnType; }
  // Same parameter types, flags and result (the names may differ).
  bool SameSignature(const TRttiMethodType& other) const;
  // "procedure(Sender: TObject) of object".
  QString SignatureText() const;

  // Calls a handler of this type with typed arguments (var arguments are written back).
  // Calling an unassigned handler does nothing and returns Empty.
  TValue Invoke(const TMethod& method, std::span<TValue> args) const;
  // A handler of this type that passes its arguments as typed values to `target`.
  TMethod MakeForwarder(TRttiEventForwarder* target) const;
  // The code of the handlers MakeForwarder makes (an event adapter's method code).
  TMethodCode ForwarderCode() const { return FForwardCode; }
  // The forwarder behind a handler made by MakeForwarder, else nullptr.
  TRttiEventForwarder* ForwarderOf(const TMethod& method) const;
  // A handler that calls the registered method `method` of `instance` (form text names event
  // handlers by method name). Raises EPropertyError when the method's parameters or result
  // differ from this type's.
  TMethod MakeMethodHandler(TObject* instance, const TRttiMethod& method) const;

  // Registration.
  void SetParameterNames(const QStringList& names) const;

 private:
  mutable std::vector<TRttiParameter> FParameters;
  const TRttiType* FReturnType;
  TInvoke FInvoke;
  TMethodCode FForwardCode;
};

// The run-time type of a class (created on first use; members registered on first query).
const TRttiInstanceType* RttiTypeOf(const TClassInfo* cls);
// The class reference type `class of cls`.
const TRttiClassRefType* RttiClassRefTypeOf(const TClassInfo* cls);
// Creates an object of the registered class of that name (GetClass). Raises EClassNotFound for
// an unknown name and EInvalidOperation for an abstract class.
TObject* CreateInstanceByName(const QString& className, TComponent* owner = nullptr);

// A property reached through object-valued properties: "Position.X", "Fill.Color".
struct TRttiPropertyPath {
  TObject* Instance = nullptr;
  const TRttiProperty* Property = nullptr;
};
// nullptr members when a step is missing or an intermediate value is nil.
TRttiPropertyPath FindPropertyPath(TObject* root, const QString& path);

}  // namespace zt
