// Host classes and records defined from run-time type information. The routines installed for
// their members run on the machine's argument protocol and live with it (machine/RttiCalls.cpp).
#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/NameRules.h"
#include "engine/values/RecordWrapper.h"
#include "engine/values/RttiValues.h"
#include "engine/values/ScriptValues.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/TComponent.h"

#include <algorithm>
#include <vector>

namespace zt {

namespace {

// The visibility's ordinal is its bit number in the filter: ordinal 2 tests 1 << 2 = 4, so a
// filter of 12 (bits 2 and 3) lets it through and a filter of 8 does not.
bool Visible(TMemberVisibility visibility, TMemberVisibilitySet filter) {
  return (filter & (1u << static_cast<unsigned>(visibility))) != 0;
}

}  // namespace

// ---- registry: definitions ----------------------------------------------------------------------

void TvxClass::AddEnumeration(const TRttiType* type) {
  // Null and types that are not enumerations both end in the internal error; a Boolean type is
  // accepted but adds nothing.
  const TRttiEnumerationType* enumeration = type ? type->AsEnumeration() : nullptr;
  if (!enumeration)
    RaiseInternalError(QStringLiteral("Invalid type information on call to AddEnumeration"));
  if (enumeration->IsBoolean()) return;
  // The counter has 64 bits, so it can step past a MaxValue at the top of the 32-bit range and end
  // the loop.
  for (std::int64_t ordinal = enumeration->MinValue(); ordinal <= enumeration->MaxValue();
       ++ordinal) {
    const QString name = enumeration->GetName(ordinal);
    // These two names are kept out even when an enumeration that is not Boolean uses them.
    if (SameText(name, QStringLiteral("True")) || SameText(name, QStringLiteral("False"))) continue;
    // Scripts see ScriptValueOf(ordinal), which need not be the ordinal itself, narrowed to 32
    // bits.
    AddConstant(
        name, Variant::FromInteger(static_cast<std::int32_t>(enumeration->ScriptValueOf(ordinal))));
  }
}

TvxProperty* TvxClass::AddPublishedProperty(const TRttiProperty* info) {
  auto property = std::make_unique<TvxProperty>(this, Scripter());
  // Appended before it is filled in, because the accessors below store its address as their
  // receiver. The property must therefore stay at that address for as long as they can be called.
  TvxProperty* p = Properties.Append(std::move(property));
  ApplyLibContext(p->LibContext);
  p->Name = info->Name();
  p->DataType = static_cast<TvxTypeKind>(info->PropertyType()->TypeKind());
  // A property that cannot be read or written keeps an unassigned routine on that side.
  if (info->IsReadable()) p->Getter = TMachineProc::Of<&TvxProperty::GetPublishedValue>(p);
  if (info->IsWritable()) p->Setter = TMachineProc::Of<&TvxProperty::SetPublishedValue>(p);
  p->PropInfo = info;
  p->FPropertyClass =
      p->DataType == TvxTypeKind::tkClass ? ClassOfRttiType(info->PropertyType()) : nullptr;
  return p;
}

namespace {

void AddPublishedProperties(TvxClass& entry, TClass hostClass,
                            const TvxScripterServices* scripter) {
  const TRttiInstanceType* type = RttiTypeOf(hostClass);
  if (!type) return;
  std::vector<const TRttiProperty*> published = type->GetPublishedProperties();
  // Sorting by NameKey makes the order independent of declaration order and of ASCII letter case.
  std::sort(published.begin(), published.end(),
            [](auto* a, auto* b) { return NameKey(a->Name()) < NameKey(b->Name()); });
  for (const TRttiProperty* info : published) {
    const auto kind = static_cast<TvxTypeKind>(info->PropertyType()->TypeKind());
    // Arrays are left out whatever the filter says. Otherwise the host component's filter decides,
    // and without a host component the kinds ordered after tkUString are dropped.
    if (kind == TvxTypeKind::tkArray) continue;
    if (scripter && !scripter->TypeInfoFilterHas(kind)) continue;
    if (!scripter && kind > TvxTypeKind::tkUString) continue;
    entry.AddPublishedProperty(info);
  }
}

// An ancestor's entry may hold a published property only in its automatic published list (an
// entry made by AddHostClass), and such properties are not passed on to descendants: an entry
// defined from type information takes the inherited published properties it still lacks itself,
// so that Name and Tag of every component stay readable.
void AddInheritedPublishedProperties(TvxClass& entry, TClass hostClass,
                                     const TvxScripterServices* scripter) {
  const TRttiInstanceType* type = RttiTypeOf(hostClass);
  if (!type) return;
  for (const TRttiProperty* info : type->GetPublishedProperties()) {
    // A name the entry already answers to is skipped, so the accessors DefineClass installed for
    // declared properties are not replaced.
    if (entry.PropertyByName(info->Name())) continue;
    const auto kind = static_cast<TvxTypeKind>(info->PropertyType()->TypeKind());
    if (kind == TvxTypeKind::tkArray) continue;
    if (scripter && !scripter->TypeInfoFilterHas(kind)) continue;
    if (!scripter && kind > TvxTypeKind::tkUString) continue;
    entry.AddPublishedProperty(info);
  }
}

}  // namespace

void TvxClasses::AddPublishedPropertiesOf(TvxClass& entry, TClass hostClass) {
  AddPublishedProperties(entry, hostClass, FScripter);
}

TvxClass* TvxClasses::DefineRecordClass(const TRttiRecordType* type, const QString& recordName) {
  TRegistration registration(*this);
  // An empty recordName falls back to the type's own name; with a null type as well, the name
  // stays empty.
  const QString name = recordName.isEmpty() && type ? type->Name() : recordName;
  const int index = IndexOf(name);
  TvxClass* entry = index >= 0 ? Items(index) : Add();
  // Outside level 1 an entry that already has a library context keeps it.
  if (entry->LibContext.isEmpty() || FRegLevel == 1)
    entry->LibContext = FScripter ? FScripter->LibraryNameUnderRegistration() : QString();
  // The first definition binds the record type. Later calls with the same name return the entry
  // with its type unchanged and report no registry change.
  if (!entry->FRecordRef) {
    entry->SetName(name);
    entry->FRecordRef = type;
    NoteClassRegistryChange();
  }
  return entry;
}

// Only enumerations and classes are handled; other types and null are ignored. Enumerations also
// need a host component, since their constants go to its global scope.
void TvxClasses::DefineTypeOf(const TRttiType* type, const TDefineClassOptions& options) {
  if (!type) return;
  if (type->AsEnumeration()) {
    if (FScripter) FScripter->AddEnumeration(type);
  } else if (const TRttiInstanceType* instance = type->AsInstance()) {
    // This check ends the recursion for classes that refer to each other: if A has a property of
    // class B and B one of class A, defining A defines B, and B then finds A registered.
    if (!ClassByName(instance->MetaclassType()->Name))
      DefineClass(instance->MetaclassType(), options);
  }
}

namespace {

void DefineRecordsOf(TvxScripterServices* scripter, const TRttiType* type) {
  if (!scripter || !type) return;
  if (const TRttiRecordType* record = type->AsRecord()) {
    scripter->DefineRecordByRTTI(record);
  } else if (const TRttiDynamicArrayType* array = type->AsDynamicArray()) {
    // One array level is unwrapped: an array of records defines the record, an array of arrays of
    // records does not.
    if (const TRttiRecordType* element = array->ElementType()->AsRecord())
      scripter->DefineRecordByRTTI(element);
  }
}

// Marks the var and out parameters and names the arguments of a method defined from type
// information.
void DescribeArguments(TvxMethod& method, const TRttiMethod& info) {
  // Holds zero-based positions: for (a, var b, out c) it becomes 1, 2.
  std::vector<int> byRef;
  const auto& parameters = info.GetParameters();
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].IsByRef()) byRef.push_back(static_cast<int>(i));
  if (!byRef.empty()) method.SetVarArgs(byRef);
  // Bounded by both lists, so a method with fewer argument definitions than parameters is not
  // overrun. A parameter without a type gets an empty type name.
  for (std::size_t i = 0; i < parameters.size() && i < method.ArgDefs.size(); ++i) {
    method.ArgDefs[i].Name = parameters[i].Name();
    method.ArgDefs[i].DataTypeName =
        parameters[i].ParamType() ? parameters[i].ParamType()->Name() : QString();
  }
}

}  // namespace

// Finds or creates the entry by name, links its ancestor chain, then adds the declared methods,
// properties, indexed properties and fields, and last the inherited published properties. The
// entry pointer is held across nested definitions that may add further entries, so entries must
// keep their addresses while the registry grows.
TvxClass* TvxClasses::DefineClass(TClass hostClass, const TDefineClassOptions& options,
                                  const QString& className) {
  if (!hostClass) return nullptr;
  TRegistration registration(*this);
  const QString name = className.isEmpty() ? hostClass->Name : className;
  const int index = IndexOf(name);
  TvxClass* entry = index >= 0 ? Items(index) : Add();
  if (entry->LibContext.isEmpty() || FRegLevel == 1)
    entry->LibContext = FScripter ? FScripter->LibraryNameUnderRegistration() : QString();
  // ClassRef tells whether the entry was bound to a host class before. One that was not is filled
  // in under every Redefine option.
  if (entry->ClassRef && options.Redefine == TRedefineOption::roNone) return entry;
  // Overwriting starts from an empty entry. DefaultProperty has to go with the list it points
  // into, and the entry is taken off its ancestor's list while the Ancestor pointer is still there
  // to find it.
  if (entry->ClassRef && options.Redefine == TRedefineOption::roOverwrite) {
    entry->Methods.Clear();
    entry->Properties.Clear();
    entry->DefaultProperty = nullptr;
    if (entry->Ancestor) {
      entry->UnlistFrom(entry->Ancestor);
      entry->Ancestor = nullptr;
    }
  }
  // Name and class are set before any nested definition, so a member type that leads back to this
  // class finds it by name.
  entry->SetName(name);
  entry->ClassRef = hostClass;
  NoteClassRegistryChange();
  // An entry under another name gets no members of its own here. Defining TFoo as "TBar" defines
  // TFoo in full and makes TBar its descendant, which reaches the members through the ancestor
  // link.
  if (!SameText(name, hostClass->Name)) {
    DefineClass(hostClass, options);
    entry->AncestorName = hostClass->Name;
    entry->LinkAncestor(entry->AncestorName);
    return entry;
  }
  // Ancestors are defined first, up to the root, with the same options; roInclude and roOverwrite
  // therefore rework their entries too.
  if (hostClass->Parent) {
    DefineClass(hostClass->Parent, options);
    entry->AncestorName = hostClass->Parent->Name;
    if (!entry->AncestorName.isEmpty()) entry->LinkAncestor(entry->AncestorName);
  }
  // Without type information the entry still has its name, class and ancestor, but no members from
  // here.
  const TRttiInstanceType* type = RttiTypeOf(hostClass);
  if (!type) return entry;
  TvxScripterServices* scripter = FScripter;
  const bool include = options.Redefine == TRedefineOption::roInclude;
  // One routine on the host component serves all the methods. Without a host component it is
  // unassigned, and the methods are described but have no code.
  const TMachineProc invoke =
      scripter ? TMachineProc::Of<&TvxScripterServices::InvokeRttiMethod>(scripter)
               : TMachineProc();

  bool constructorDefined = false;
  for (const TRttiMethod* info : type->GetDeclaredMethods()) {
    if (!info->HasExtendedInfo() || !Visible(info->Visibility(), options.VisibilityFilter))
      continue;
    const bool isConstructor = info->IsConstructor();
    // Matters only under roInclude, where existing names are kept. The first constructor is
    // defined even if its name exists: with Create present and two declared Create constructors,
    // the first gives false and is defined, the second gives true and is skipped.
    const bool skipExisting =
        include && entry->MethodByName(info->Name()) && !(isConstructor && !constructorDefined);
    // Create of the script form class and its descendants is not defined from type information.
    const bool formCreate = scripter && scripter->ScriptFormClass() &&
                            hostClass->InheritsFrom(scripter->ScriptFormClass()) &&
                            SameText(info->Name(), QStringLiteral("Create"));
    if (!skipExisting && !formCreate) {
      // A constructor is described as returning an object of hostClass instead of using the return
      // type from the type information.
      TvxMethod* method = entry->DefineMethod(
          info->Name(), info->ParameterCount(),
          isConstructor ? TvxTypeKind::tkClass : ScrTypeKind(info->ReturnType()),
          isConstructor ? hostClass : ClassOfRttiType(info->ReturnType()), invoke,
          info->IsClassMethod(), 0);
      method->FResultClassName =
          isConstructor ? QString() : RecordNameOfRttiType(info->ReturnType());
      method->ResultType = info->ReturnType();
      DescribeArguments(*method, *info);
      if (isConstructor) constructorDefined = true;
    }
    // Runs for skipped methods too, so the types in their signatures still become known to
    // scripts.
    if (options.Recursive) {
      if (ClassOfRttiType(info->ReturnType()) != hostClass)
        DefineTypeOf(info->ReturnType(), options);
      for (const TRttiParameter& parameter : info->GetParameters())
        DefineTypeOf(parameter.ParamType(), options);
    }
  }

  std::vector<const TRttiProperty*> properties;
  // The caller's list replaces the declared properties, but its items must still pass the
  // visibility filter.
  if (options.CustomProperties) {
    properties = options.Properties;
  } else {
    for (const TRttiProperty* info : type->GetDeclaredProperties()) properties.push_back(info);
  }
  for (const TRttiProperty* info : properties) {
    if (!Visible(info->Visibility(), options.VisibilityFilter) || !info->PropertyType()) continue;
    if (!(include && entry->PropertyByName(info->Name()))) {
      // The accessors run on the host component and not on the property. A side that cannot be
      // read or written, or a missing host component, leaves the routine unassigned.
      TvxProperty* property =
          entry->DefineProp(info->Name(), ScrTypeKind(info->PropertyType()),
                            info->IsReadable() && scripter
                                ? TMachineProc::Of<&TvxScripterServices::GetRttiProperty>(scripter)
                                : TMachineProc(),
                            info->IsWritable() && scripter
                                ? TMachineProc::Of<&TvxScripterServices::SetRttiProperty>(scripter)
                                : TMachineProc(),
                            ClassOfRttiType(info->PropertyType()));
      // DefineProp may return null, and the type details are then dropped.
      if (property) {
        property->FPropertyClassName = RecordNameOfRttiType(info->PropertyType());
        property->PropType = info->PropertyType();
      }
    }
    // Record types are defined even without Recursive, while classes and enumerations are followed
    // only with it.
    DefineRecordsOf(scripter, info->PropertyType());
    if (options.Recursive) DefineTypeOf(info->PropertyType(), options);
  }

  for (const TRttiIndexedProperty* info : type->GetDeclaredIndexedProperties()) {
    if (!Visible(info->Visibility(), options.VisibilityFilter)) continue;
    if (!(include && entry->PropertyByName(info->Name()))) {
      // Differs from a plain property by its index count; the one marked as default also becomes
      // the entry's default property.
      TvxProperty* property = entry->DefineProp(
          info->Name(), ScrTypeKind(info->PropertyType()),
          info->IsReadable() && scripter
              ? TMachineProc::Of<&TvxScripterServices::GetRttiIndexedProperty>(scripter)
              : TMachineProc(),
          info->IsWritable() && scripter
              ? TMachineProc::Of<&TvxScripterServices::SetRttiIndexedProperty>(scripter)
              : TMachineProc(),
          ClassOfRttiType(info->PropertyType()), false, info->IndexCount());
      if (property) {
        property->FPropertyClassName = RecordNameOfRttiType(info->PropertyType());
        if (info->IsDefault()) entry->SetDefaultProperty(property);
      }
    }
    DefineRecordsOf(scripter, info->PropertyType());
    if (options.Recursive) DefineTypeOf(info->PropertyType(), options);
  }

  // Fields become properties with both accessors, as there is no readable or writable flag to
  // consult.
  for (const TRttiField* info : type->GetDeclaredFields()) {
    if (!Visible(info->Visibility(), options.VisibilityFilter)) continue;
    if (!(include && entry->PropertyByName(info->Name()))) {
      TvxProperty* property = entry->DefineProp(
          info->Name(), ScrTypeKind(info->FieldType()),
          scripter ? TMachineProc::Of<&TvxScripterServices::GetRttiField>(scripter)
                   : TMachineProc(),
          scripter ? TMachineProc::Of<&TvxScripterServices::SetRttiField>(scripter)
                   : TMachineProc(),
          ClassOfRttiType(info->FieldType()));
      if (property) {
        property->FPropertyClassName = RecordNameOfRttiType(info->FieldType());
        property->PropType = info->FieldType();
      }
    }
    if (options.Recursive) DefineTypeOf(info->FieldType(), options);
  }
  // Runs last so that declared members take precedence, and not at all with a custom list, which
  // alone decides the properties.
  if (!options.CustomProperties) AddInheritedPublishedProperties(*entry, hostClass, scripter);
  return entry;
}

// ---- host component: definitions ----------------------------------------------------------------

TvxClass* TvxScripterServices::DefineClassByRTTI(TClass hostClass, const QString& className,
                                                 TMemberVisibilitySet visibilityFilter,
                                                 bool recursive, TRedefineOption redefine) {
  TDefineClassOptions options;
  options.VisibilityFilter = visibilityFilter;
  options.Recursive = recursive;
  options.Redefine = redefine;
  // The custom property list stays at its default here, so the declared properties are used.
  return FClasses->DefineClass(hostClass, options, className);
}

TvxClass* TvxScripterServices::DefineRecord(const TRttiRecordType* type,
                                            const QString& recordName) {
  TvxClass* entry = FClasses->DefineRecordClass(type, recordName);
  // Create is a class method, as no record exists yet when a script calls it, and it yields a
  // tkClass value because scripts hold records as wrapper objects. Free works on an existing
  // wrapper.
  entry->DefineMethod(QStringLiteral("Create"), 0, TvxTypeKind::tkClass, nullptr,
                      TMachineProc::Of<&TvxScripterServices::CreateRecord>(this), true, 0);
  entry->DefineMethod(QStringLiteral("Free"), 0, TvxTypeKind::tkNone, nullptr,
                      TMachineProc::Of<&TvxScripterServices::FreeRecord>(this), false, 0);
  return entry;
}

// The type must not be null, although DefineRecord alone accepts that. Field types are not
// followed: a record inside this one gets no entry from here.
TvxClass* TvxScripterServices::DefineRecordByRTTI(const TRttiRecordType* type) {
  TvxClass* entry = DefineRecord(type);
  for (const TRttiField* field : type->GetDeclaredFields()) {
    TvxProperty* property =
        entry->DefineProp(field->Name(), ScrTypeKind(field->FieldType()),
                          TMachineProc::Of<&TvxScripterServices::GetRecordField>(this),
                          TMachineProc::Of<&TvxScripterServices::SetRecordField>(this),
                          ClassOfRttiType(field->FieldType()));
    if (property) {
      property->FPropertyClassName = RecordNameOfRttiType(field->FieldType());
      property->PropType = field->FieldType();
    }
  }
  for (const TRttiMethod* info : type->GetDeclaredMethods()) {
    // The first method of a name wins. Create and Free are already there from DefineRecord, so the
    // record's own methods with those names are passed over, as are later overloads.
    if (!info->HasExtendedInfo() || entry->MethodByName(info->Name())) continue;
    // Constructors are registered as class methods, so scripts can call them without an instance.
    TvxMethod* method = entry->DefineMethod(
        info->Name(), info->ParameterCount(),
        info->IsConstructor() ? TvxTypeKind::tkClass : ScrTypeKind(info->ReturnType()),
        ClassOfRttiType(info->ReturnType()),
        TMachineProc::Of<&TvxScripterServices::InvokeRecordMethod>(this),
        info->IsClassMethod() || info->IsConstructor(), 0);
    method->FResultClassName = RecordNameOfRttiType(info->ReturnType());
    method->ResultType = info->ReturnType();
    DescribeArguments(*method, *info);
  }
  return entry;
}

void TvxScripterServices::AddComponent(TComponent* component) {
  GlobalScope()->AddNativeObjectProp(component->Name(), component);
}

// Covers the components the owner lists directly; neither the owner nor their own components are
// added.
void TvxScripterServices::AddComponents(TComponent* owner) {
  for (int i = 0; i < owner->ComponentCount(); ++i) AddComponent(owner->Components(i));
}

// Gives the form's class a tkClass property for each named component the form owns, so scripts can
// reach the component as a member of the form.
TvxClass* TvxScripterServices::DefineFormClass(TComponent* form, const QString& formClassName) {
  TvxClass* entry = DefineClass(form->ClassType(), formClassName);
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* owned = form->Components(i);
    // Without a name there is nothing a script could call the property by.
    if (owned->Name().isEmpty()) continue;
    TvxProperty* property =
        entry->DefineProp(owned->Name(), TvxTypeKind::tkClass, {}, {}, owned->ClassType());
    // Set after DefineProp because the getter's receiver is the property itself. The setter stays
    // unassigned.
    property->Getter = TMachineProc::Of<&TvxProperty::GetOwnedComponent>(property);
  }
  return entry;
}

void TvxScripterServices::AddForm(TComponent* form, const QString& formClassName) {
  // Checked first, so a form without a name raises before anything is registered.
  if (form->Name().isEmpty())
    RaiseDefinitionError(QStringLiteral("Cannot add form without a name"));
  AddComponent(form);
  DefineFormClass(form, formClassName);
}

void TvxScripterServices::AddDataModule(TComponent* dataModule,
                                        const QString& dataModuleClassName) {
  if (dataModule->Name().isEmpty())
    RaiseDefinitionError(QStringLiteral("Cannot add data module without a name"));
  // Same order as for forms: first the global name for the instance, then the class with its owned
  // components.
  AddComponent(dataModule);
  DefineFormClass(dataModule, dataModuleClassName);
}

void TvxScripterServices::AddEnumeration(const TRttiType* type) {
  // The constants land in the global scope, so scripts use them without naming the enumeration.
  GlobalScope()->AddEnumeration(type);
}

}  // namespace zt
