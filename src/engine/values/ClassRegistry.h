#pragma once

#include "engine/values/MachineProc.h"
#include "platform/rtl/TObject.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zt {

class TRttiProperty;
class TRttiRecordType;
class TRttiType;
class TvxClass;
class TvxClasses;
class TvxClassRef;
class TvxScripterServices;
class TvxVirtualMachine;

// Moves on whenever any registry gains or loses an entry or a member, or an entry takes a name or
// a host class, so that what was found by name in a registry (a late-bound access's class and
// member) can be kept until then rather than looked for on every use.
inline std::atomic<std::uint32_t> GClassRegistryGeneration{1};
inline std::uint32_t ClassRegistryGeneration() {
  return GClassRegistryGeneration.load(std::memory_order_relaxed);
}
// Changes made inside a TUnitScopeChange on this thread: those leave the generation alone.
inline thread_local int GUnitScopeChanges = 0;
inline void NoteClassRegistryChange() {
  if (GUnitScopeChanges == 0) GClassRegistryGeneration.fetch_add(1, std::memory_order_relaxed);
}

// A unit's own class (its unit scope, TvxInternalObjectN) is named by a number never given out
// again, and no late-bound access ever takes it as an object's class: making it, adding members
// to it and removing it cannot change what a look-up by name finds, so that those changes, made
// inside this scope, leave the generation alone. Every script object makes and frees one, and
// moving the generation for it sent every late-bound access after it back to a search of the
// registry. Entries other than the unit scope are not changed inside it.
class TUnitScopeChange {
 public:
  TUnitScopeChange() { ++GUnitScopeChanges; }
  ~TUnitScopeChange() { --GUnitScopeChanges; }
  TUnitScopeChange(const TUnitScopeChange&) = delete;
  TUnitScopeChange& operator=(const TUnitScopeChange&) = delete;
};

// Kinds of member values; the ordinals equal those of the run-time type kinds of the same names.
enum class TvxTypeKind : std::uint8_t {
  tkNone,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray,
  tkUString
};

enum class TvxArgumentModifier : std::uint8_t { moNone, moConst, moVar };

// What defining a class from run-time type information does when the class is registered already.
enum class TRedefineOption : std::uint8_t { roNone, roInclude, roOverwrite };

// Member visibilities as a bit set: bit n stands for visibility ordinal n (private, protected,
// public, published).
using TMemberVisibilitySet = std::uint8_t;
inline constexpr TMemberVisibilitySet kVisibilityPublic = 1u << 2;
inline constexpr TMemberVisibilitySet kVisibilityPublished = 1u << 3;

// Options of a definition from run-time type information.
struct TDefineClassOptions {
  // Also define the classes and enumerations that the members' types name.
  bool Recursive = false;
  TMemberVisibilitySet VisibilityFilter = kVisibilityPublic | kVisibilityPublished;
  TRedefineOption Redefine = TRedefineOption::roNone;
  // Taken instead of the class's declared properties and fields when the flags are set.
  std::vector<const TRttiProperty*> Properties;
  bool CustomProperties = false;
};

// One argument of a registered method.
struct TvxDataDef {
  QString Name;
  TvxTypeKind DataType = TvxTypeKind::tkNone;
  TvxArgumentModifier Modifier = TvxArgumentModifier::moNone;
  QString DataTypeName;
  QString DefaultValueText;
};

// A property (also: constant, variable, object, field) of a registry entry.
class TvxProperty {
 public:
  TvxProperty(TvxClass* owner, TvxScripterServices* scripter) : Scripter(scripter), FOwner(owner) {}

  TvxScripterServices* Scripter;
  QString Name;
  TvxTypeKind DataType = TvxTypeKind::tkNone;
  TGenericProc Getter;
  TGenericProc Setter;
  TClass FPropertyClass = nullptr;
  QString FPropertyClassName;
  TvxClass* FVirtualClass = nullptr;
  // Published-property information and run-time type of properties read from type information.
  const void* PropInfo = nullptr;
  const void* PropType = nullptr;
  // The stored value of constants and object properties; the address of a registered variable.
  Variant Value;
  bool IsClassProp = false;
  int IndexCount = 0;
  QString LibContext;

  bool Writeable() const { return Setter.Code != nullptr; }
  // The name of the property's run-time type, else its class name, else its published type.
  QString PropTypeName() const;
  TvxClass* vxClass() const { return FOwner; }
  int Index() const;
  void Assign(const TvxProperty& source);
  // The registry entry that describes the values this property yields (nil for plain values).
  TvxClass* UpdateObjectInfo();
  // Sets the routines and the stored value, here and in each descendant's property of this name.
  void AssignStoredValue(TGenericProc getter, TGenericProc setter, const Variant& value);

  // Accessors the registry installs; the receiver is the property.
  void GetStoredValue(TvxVirtualMachine* machine);
  void GetVariantVariable(TvxVirtualMachine* machine);
  void SetVariantVariable(TvxVirtualMachine* machine);
  void GetDoubleVariable(TvxVirtualMachine* machine);
  void SetDoubleVariable(TvxVirtualMachine* machine);
  void GetSingleVariable(TvxVirtualMachine* machine);
  void SetSingleVariable(TvxVirtualMachine* machine);
  void GetStringVariable(TvxVirtualMachine* machine);
  void SetStringVariable(TvxVirtualMachine* machine);
  void GetIntegerVariable(TvxVirtualMachine* machine);
  void SetIntegerVariable(TvxVirtualMachine* machine);
  void GetBooleanVariable(TvxVirtualMachine* machine);
  void SetBooleanVariable(TvxVirtualMachine* machine);
  // The component the machine's current object owns under this property's name (0 when none).
  void GetOwnedComponent(TvxVirtualMachine* machine);
  // Published properties: read and write through PropInfo on the machine's current object.
  void GetPublishedValue(TvxVirtualMachine* machine);
  void SetPublishedValue(TvxVirtualMachine* machine);

 private:
  template <class T>
  T* VariableAddress() const;

  TvxClass* FOwner;
};

// A method (or global routine) of a registry entry.
class TvxMethod {
 public:
  TvxMethod(TvxClass* owner, TvxScripterServices* scripter) : Scripter(scripter), FOwner(owner) {}

  TvxScripterServices* Scripter;
  QString Name;
  TGenericProc Proc;
  TvxTypeKind ResultDataType = TvxTypeKind::tkNone;
  const void* ResultType = nullptr;
  const void* Code = nullptr;
  std::vector<TvxDataDef> ArgDefs;
  bool IsClassMethod = false;
  std::uint32_t ByRefArgMask = 0;
  int DefArgCount = 0;
  TClass FResultClass = nullptr;
  QString FResultClassName;
  TvxClass* FResultVirtualClass = nullptr;
  QString LibContext;

  int ArgCount() const { return static_cast<int>(ArgDefs.size()); }
  // Resizes the argument definitions to exactly `count`.
  void SetArgCount(int count);
  TvxClass* vxClass() const { return FOwner; }
  int Index() const;
  void Assign(const TvxMethod& source);
  TvxClass* UpdateObjectInfo();
  // "Name: Type = Default; ..." fills the argument definitions in order.
  void UpdateParameterHints(const QString& hints);
  // Marks the given arguments as passed by reference, here and in the descendants' methods of
  // this name and argument count.
  void SetVarArgs(std::initializer_list<int> indexes);
  void SetVarArgs(const std::vector<int>& indexes);
  bool IsByRefArg(int index) const;
  QString ResultTypeName() const;
  // The method yields a script library (a uses-able unit of routines) rather than an object.
  bool ReturnsLibrary() const;

 private:
  TvxClass* FOwner;
};

// Members of one entry. Lookups by name run from the last member to the first, so the member
// added last hides earlier ones of the same name.
template <class T>
class TvxMembers {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  T* Items(int index) const { return FItems.at(static_cast<std::size_t>(index)).get(); }
  T* operator[](int index) const { return Items(index); }
  int IndexOf(const QString& name) const;
  T* ByName(const QString& name) const;
  // The last member of that name that belongs to the class itself (class method or property).
  T* ClassMemberByName(const QString& name) const;
  // The member stored code names by index and name: the one at `index` when its name matches
  // (or without looking at the name when `trustIndex`), else the nearest one of that name around
  // the index (the higher index wins a tie). nullptr when there is none.
  T* FindStored(int index, const QString& name, bool trustIndex) const;
  int IndexOfItem(const T* item) const;
  T* Append(std::unique_ptr<T> item);
  void Remove(T* item);
  void Clear() {
    FItems.clear();
    NoteClassRegistryChange();
  }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::vector<std::unique_ptr<T>> FItems;
};

using TvxProperties = TvxMembers<TvxProperty>;
using TvxMethods = TvxMembers<TvxMethod>;

// One registry entry: a host class (or record, or global scope) as scripts see it. It is an
// object of the live-object table, because scripts carry class references as integers.
class TvxClass : public TObject {
  ZT_CLASS(TvxClass, TObject)
 public:
  explicit TvxClass(TvxClasses* collection);
  TvxClass(const TvxClass&) = delete;
  TvxClass& operator=(const TvxClass&) = delete;
  ~TvxClass() override;

  // Read here; changed only through SetName, which keeps the registry's index of names right.
  const QString& Name = FName;
  TvxProperties Properties;
  TvxMethods Methods;
  TClass ClassRef = nullptr;
  const void* FRecordRef = nullptr;
  QString AncestorName;
  TvxClass* Ancestor = nullptr;
  std::vector<TvxClass*> FDescendants;
  TvxProperty* DefaultProperty = nullptr;
  void* FBaseScript = nullptr;
  std::unique_ptr<TvxClassRef> FImplicitClassRef;
  QString LibContext;

  TvxClasses* Collection() const { return FCollection; }
  TvxScripterServices* Scripter() const;
  void SetName(const QString& name);
  int Index() const;
  bool IsImplicit() const { return FImplicitClassRef != nullptr; }
  // The global scope of a host component or unit (its host class descends from TvxInternalObject).
  bool IsInternalClass() const;
  // A library's class (its host class descends from TvxScripterLibrary).
  bool IsLibraryClass() const;

  TvxProperty* PropertyByName(const QString& name) const { return Properties.ByName(name); }
  TvxMethod* MethodByName(const QString& name) const { return Methods.ByName(name); }
  TvxProperty* ClassPropertyByName(const QString& name) const;
  TvxMethod* ClassMethodByName(const QString& name) const;
  void RemoveProperty(const QString& name);
  TvxClass* CastFromString(const QString& className);
  bool IsDefaultInstance() const;
  void SetImplicitElement(TvxProperty* value);
  void SetImplicitElement(TvxMethod* value);
  void SetDefaultProperty(TvxProperty* value);
  void LinkAncestor(const QString& ancestorName);

  // Registration of members.
  TvxProperty* AddProp(const QString& name, TvxTypeKind dataType, TGenericProc getter,
                       TGenericProc setter, TClass propertyClass = nullptr,
                       bool isClassProp = false, int indexCount = 0);
  TvxProperty* SetProp(const QString& name, TvxTypeKind dataType, TGenericProc getter,
                       TGenericProc setter, TClass propertyClass = nullptr,
                       bool isClassProp = false, int indexCount = 0);
  TvxProperty* AddIntegerProp(const QString& name, TGenericProc getter, TGenericProc setter,
                              bool isClassProp = false);
  TvxProperty* AddStringProp(const QString& name, TGenericProc getter, TGenericProc setter,
                             bool isClassProp = false);
  TvxProperty* AddBooleanProp(const QString& name, TGenericProc getter, TGenericProc setter,
                              bool isClassProp = false);
  TvxProperty* AddFloatProp(const QString& name, TGenericProc getter, TGenericProc setter,
                            bool isClassProp = false);
  TvxProperty* AddVariantProp(const QString& name, TGenericProc getter, TGenericProc setter,
                              bool isClassProp = false);
  TvxProperty* AddObjectProp(const QString& name, TGenericProc getter, TGenericProc setter,
                             TClass propertyClass, bool isClassProp = false);
  // As SetProp; a Variant property without routines and without class defines nothing (nil).
  TvxProperty* DefineProp(const QString& name, TvxTypeKind dataType, TMachineProc getter,
                          TMachineProc setter, TClass propertyClass = nullptr,
                          bool isClassProp = false, int indexCount = 0);
  TvxProperty* DefineNewProp(const QString& name, TvxTypeKind dataType, TMachineProc getter,
                             TMachineProc setter, TClass propertyClass = nullptr,
                             bool isClassProp = false, int indexCount = 0);
  TvxProperty* DefineIntegerProp(const QString& name, TMachineProc getter, TMachineProc setter,
                                 bool isClassProp = false);
  TvxProperty* DefineStringProp(const QString& name, TMachineProc getter, TMachineProc setter,
                                bool isClassProp = false);
  TvxProperty* DefineBooleanProp(const QString& name, TMachineProc getter, TMachineProc setter,
                                 bool isClassProp = false);
  TvxProperty* DefineFloatProp(const QString& name, TMachineProc getter, TMachineProc setter,
                               bool isClassProp = false);
  TvxProperty* DefineVariantProp(const QString& name, TMachineProc getter, TMachineProc setter,
                                 bool isClassProp = false);
  TvxProperty* DefineObjectProp(const QString& name, TMachineProc getter, TMachineProc setter,
                                TClass propertyClass, bool isClassProp = false);
  TvxMethod* AddProc(const QString& name, const void* code, int argCount,
                     TvxTypeKind resultDataType, TGenericProc proc, TClass resultClass = nullptr,
                     bool isClassMethod = false, int defArgCount = 0);
  TvxMethod* SetProc(const QString& name, const void* code, int argCount,
                     TvxTypeKind resultDataType, TGenericProc proc, TClass resultClass = nullptr,
                     bool isClassMethod = false, int defArgCount = 0,
                     const QString& parameterHints = {});
  TvxMethod* AddMethod(const QString& name, int argCount, TvxTypeKind resultDataType,
                       TClass resultClass, TGenericProc proc, bool isClassMethod = false,
                       int defArgCount = 0);
  TvxMethod* DefineNewMethod(const QString& name, int argCount, TvxTypeKind resultDataType,
                             TClass resultClass, TMachineProc proc, bool isClassMethod = false,
                             int defArgCount = 0);
  TvxMethod* DefineMethod(const QString& name, int argCount, TvxTypeKind resultDataType,
                          TClass resultClass, TMachineProc proc, bool isClassMethod = false,
                          int defArgCount = 0, const QString& parameterHints = {});
  TvxProperty* AddConstant(const QString& name, const Variant& value);
  // Host variables: the variable must outlive the registry, which keeps only its address.
  TvxProperty* AddVariable(const QString& name, Variant& variable);
  TvxProperty* AddVariable(const QString& name, double& variable);
  TvxProperty* AddVariable(const QString& name, float& variable);
  TvxProperty* AddVariable(const QString& name, QString& variable);
  TvxProperty* AddVariable(const QString& name, std::int32_t& variable);
  TvxProperty* AddVariable(const QString& name, bool& variable);
  TvxProperty* AddObject(const QString& name, TObject* object);
  TvxProperty* AddNativeObjectProp(const QString& name, TObject* object);
  // One constant per value of an enumeration (Boolean types add nothing).
  void AddEnumeration(const TRttiType* type);
  // A property read and written through published type information.
  TvxProperty* AddPublishedProperty(const TRttiProperty* info);

 private:
  friend class TvxClasses;
  void ApplyLibContext(QString& context) const;
  bool PassesMembersOn() const;
  TvxProperty* StoreProp(bool append, const QString& name, TvxTypeKind dataType,
                         TGenericProc getter, TGenericProc setter, TClass propertyClass,
                         bool isClassProp, int indexCount);
  TvxMethod* StoreProc(bool append, const QString& name, const void* code, int argCount,
                       TvxTypeKind resultDataType, TGenericProc proc, TClass resultClass,
                       bool isClassMethod, int defArgCount, const QString* parameterHints);
  TvxProperty* AddVariableOf(const QString& name, void* address, TGenericProc getter,
                             TGenericProc setter);
  void DetachFromRelatives();
  void NoteImplicit(std::unique_ptr<TvxClassRef> ref);
  // Adds the entry to the ancestor's descendants; false when it is among them already.
  bool ListUnder(TvxClass* ancestor);
  void UnlistFrom(TvxClass* ancestor);

  TvxClasses* FCollection;
  QString FName;
  // Where the entry stood in its registry when last found there.
  mutable int FIndexHint = -1;
  // An empty entry holding the place of a unit's class that went (TvxClasses::RemoveUnitScope).
  bool FVacant = false;
  // The entries whose descendants hold this one (one at most, nearly always): an ancestor that
  // every unit's scope descends from has thousands of descendants, too many to search.
  std::vector<TvxClass*> FListedUnder;
};

// An implicit class reference as compiled code stores it.
class TvxClassRef {
 public:
  // Registers the class again after a unit's compiled code was read; any failure becomes
  // "Error loading implicit class reference." and the reason. `unitScope` is the loading unit's
  // own global scope.
  void CheckLoaded(TvxClasses& classes, TvxClass* unitScope) const;

  int ClassIndex = 0;
  int ElementIndex = 0;
  bool ElementIsMethod = false;
  QString ElementName;
  QString ClassName;
  QString ElementClassName;
  int ElementClassIndex = 0;
};

// The class registry of one host component. Entries are searched from the first to the last.
class TvxClasses {
 public:
  explicit TvxClasses(TvxScripterServices* scripter) : FScripter(scripter) {}
  TvxClasses(const TvxClasses&) = delete;
  TvxClasses& operator=(const TvxClasses&) = delete;
  ~TvxClasses();

  TvxScripterServices* Scripter() const { return FScripter; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TvxClass* Items(int index) const { return FItems.at(static_cast<std::size_t>(index)).get(); }
  TvxClass* operator[](int index) const { return Items(index); }
  int IndexOf(const QString& name) const;
  int IndexOfItem(const TvxClass* item) const;
  TvxClass* ClassByName(const QString& name) const;
  // The entry stored code names by index and name (see TvxMembers::FindStored).
  TvxClass* FindStored(int index, const QString& name, bool trustIndex) const;
  // A new, empty entry at the end.
  TvxClass* Add();
  void Remove(TvxClass* entry);
  // Removes the class of a unit that goes (its global scope). Such a class is named by a number
  // never given out before, so no other entry shares its name, and compiled code finds it by
  // name, never by index: its place stays, as an empty entry that the next unit's class takes,
  // so that the entries after it keep the indexes that compiled code holds.
  void RemoveUnitScope(TvxClass* entry);

  TvxClass* AddHostClass(TClass hostClass, const QString& className = {});
  // Registers a class from its run-time type information (methods, properties, indexed
  // properties, fields), its ancestors first.
  TvxClass* DefineClass(TClass hostClass, const TDefineClassOptions& options,
                        const QString& className = {});
  // The entry of a record type (no host class until a value of it is met).
  TvxClass* DefineRecordClass(const TRttiRecordType* type, const QString& recordName = {});
  TvxClass* AutoDefineClass(TClass hostClass, const QString& className = {});
  // When no entry of the name has a host class, `current` becomes a newly defined one and the
  // result is true; otherwise `current` is the entry found.
  bool TestCheckLoaded(TClass hostClass, TvxClass*& current, const QString& className = {});
  int ImplicitClassCount() const;
  // The entries that are implicit class references, in registry order.
  std::vector<const TvxClass*> ImplicitClasses() const;
  int RegLevel() const { return FRegLevel; }

 private:
  friend class TvxClass;
  struct TRegistration {
    explicit TRegistration(TvxClasses& classes) : Classes(classes) { ++Classes.FRegLevel; }
    ~TRegistration() { --Classes.FRegLevel; }
    TvxClasses& Classes;
  };

  // Names as SameText compares them: equal names hash alike whatever the case of their letters.
  struct TNameHash {
    std::size_t operator()(const QString& name) const noexcept;
  };
  struct TNameEqual {
    bool operator()(const QString& a, const QString& b) const;
  };

  TvxScripterServices* FScripter;
  int FRegLevel = 0;
  std::vector<std::unique_ptr<TvxClass>> FItems;
  // The first entry of each name. Every script object adds an entry of its own, each looked up
  // by name first: a search from the first entry made the n-th object cost n comparisons. Built
  // again from the list after any change it cannot follow cheaply (a removal, the renaming of an
  // entry other than the last).
  mutable std::unordered_map<QString, int, TNameHash, TNameEqual> FFirstIndexOfName;
  mutable bool FNameIndexStale = true;

  // Entries that became implicit class references (few: each compiled unit writes them all).
  std::vector<TvxClass*> FImplicitEntries;
  // The places of unit classes that went, each held by an empty entry until another unit's class
  // takes it (a place may have left the end of the list since: checked when taken).
  std::vector<int> FVacantSlots;
  // A new entry for a class of `name`, which no entry has: a unit's class takes a vacant place.
  TvxClass* AddNamed(const QString& name);

  void RebuildNameIndex() const;
  void Rename(TvxClass& entry, const QString& name);

  void DefineTypeOf(const TRttiType* type, const TDefineClassOptions& options);
  void AddPublishedPropertiesOf(TvxClass& entry, TClass hostClass);
};

// The entry of values whose class is known only at run time: member access on them is late-bound.
TvxClass* UndefinedClass();

// Whether a class name stored in code designates a unit's own global scope ("TvxInternalObject"
// followed by digits): such names are resolved to the loading unit's scope, not by registry index.
bool NamesUnitScope(const QString& className);

}  // namespace zt
