// Host classes and records defined from run-time type information, and the generic routines
// that carry a script's call to such a member: argument conversion, overload choice by argument
// count, invocation, results and var arguments written back.
#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/NameRules.h"
#include "engine/values/RecordWrapper.h"
#include "engine/values/RttiValues.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/TComponent.h"

#include <algorithm>
#include <vector>

namespace zt {

namespace {

bool Visible(TMemberVisibility visibility, TMemberVisibilitySet filter) {
  return (filter & (1u << static_cast<unsigned>(visibility))) != 0;
}

}  // namespace

// ---- registry: definitions ----------------------------------------------------------------------

void TvxClass::AddEnumeration(const TRttiType* type) {
  const TRttiEnumerationType* enumeration = type ? type->AsEnumeration() : nullptr;
  if (!enumeration)
    RaiseInternalError(QStringLiteral("Invalid type information on call to AddEnumeration"));
  if (enumeration->IsBoolean()) return;
  for (std::int64_t ordinal = enumeration->MinValue(); ordinal <= enumeration->MaxValue();
       ++ordinal) {
    const QString name = enumeration->GetName(ordinal);
    if (SameText(name, QStringLiteral("True")) || SameText(name, QStringLiteral("False"))) continue;
    AddConstant(
        name, Variant::FromInteger(static_cast<std::int32_t>(enumeration->ScriptValueOf(ordinal))));
  }
}

TvxProperty* TvxClass::AddPublishedProperty(const TRttiProperty* info) {
  auto property = std::make_unique<TvxProperty>(this, Scripter());
  TvxProperty* p = Properties.Append(std::move(property));
  ApplyLibContext(p->LibContext);
  p->Name = info->Name();
  p->DataType = static_cast<TvxTypeKind>(info->PropertyType()->TypeKind());
  if (info->IsReadable()) p->Getter = TMachineProc::Of<&TvxProperty::GetPublishedValue>(p);
  if (info->IsWritable()) p->Setter = TMachineProc::Of<&TvxProperty::SetPublishedValue>(p);
  p->PropInfo = info;
  p->FPropertyClass =
      p->DataType == TvxTypeKind::tkClass ? ClassOfRttiType(info->PropertyType()) : nullptr;
  return p;
}

namespace {

// Event properties hold method pointers, which have no script value: with event support on, the
// host component's translators read them as routine names and bind routines written to them.
Variant TranslatedEventValue(TvxCustomScripter* scripter, TvxVirtualMachine* machine,
                             TObject* instance, const TRttiProperty* info) {
  Variant value = Variant::Null();
  if (scripter && scripter->OnTranslateMethodGetter &&
      info->Visibility() == TMemberVisibility::mvPublished)
    scripter->OnTranslateMethodGetter(machine, instance, info, value);
  return value;
}

void TranslateEventWrite(TvxCustomScripter* scripter, TvxVirtualMachine* machine, TObject* instance,
                         const TRttiProperty* info) {
  if (scripter && scripter->OnTranslateMethodSetter &&
      info->Visibility() == TMemberVisibility::mvPublished)
    scripter->OnTranslateMethodSetter(machine, instance, info, machine->GetInputArg(0));
}

}  // namespace

void TvxProperty::GetPublishedValue(TvxVirtualMachine* machine) {
  const auto* info = static_cast<const TRttiProperty*>(PropInfo);
  if (!machine->CurrentObject()) {
    machine->ReturnOutputArg(Variant::Null());
    return;
  }
  if (DataType == TvxTypeKind::tkMethod) {
    machine->ReturnOutputArg(
        TranslatedEventValue(Scripter, machine, machine->CurrentObject(), info));
    return;
  }
  machine->ReturnOutputArgValue(info->GetValue(machine->CurrentObject()));
}

void TvxProperty::SetPublishedValue(TvxVirtualMachine* machine) {
  const auto* info = static_cast<const TRttiProperty*>(PropInfo);
  if (!machine->CurrentObject()) return;
  if (DataType == TvxTypeKind::tkMethod) {
    TranslateEventWrite(Scripter, machine, machine->CurrentObject(), info);
    return;
  }
  const Variant value = machine->GetInputArg(0);
  if (DataType == TvxTypeKind::tkInteger || DataType == TvxTypeKind::tkChar ||
      DataType == TvxTypeKind::tkWChar)
    info->SetValue(machine->CurrentObject(),
                   TValue(VariantToIntegerLenient(value)).Cast(info->PropertyType()));
  else
    info->SetValue(machine->CurrentObject(), ScrPrepareValue(info->PropertyType(), value));
}

namespace {

void AddPublishedProperties(TvxClass& entry, TClass hostClass, const TvxCustomScripter* scripter) {
  const TRttiInstanceType* type = RttiTypeOf(hostClass);
  if (!type) return;
  std::vector<const TRttiProperty*> published = type->GetPublishedProperties();
  std::sort(published.begin(), published.end(),
            [](auto* a, auto* b) { return NameKey(a->Name()) < NameKey(b->Name()); });
  for (const TRttiProperty* info : published) {
    const auto kind = static_cast<TvxTypeKind>(info->PropertyType()->TypeKind());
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
                                     const TvxCustomScripter* scripter) {
  const TRttiInstanceType* type = RttiTypeOf(hostClass);
  if (!type) return;
  for (const TRttiProperty* info : type->GetPublishedProperties()) {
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
  const QString name = recordName.isEmpty() && type ? type->Name() : recordName;
  const int index = IndexOf(name);
  TvxClass* entry = index >= 0 ? Items(index) : Add();
  if (entry->LibContext.isEmpty() || FRegLevel == 1)
    entry->LibContext = FScripter ? FScripter->LibraryNameUnderRegistration() : QString();
  if (!entry->FRecordRef) {
    entry->Name = name;
    entry->FRecordRef = type;
  }
  return entry;
}

void TvxClasses::DefineTypeOf(const TRttiType* type, const TDefineClassOptions& options) {
  if (!type) return;
  if (type->AsEnumeration()) {
    if (FScripter) FScripter->AddEnumeration(type);
  } else if (const TRttiInstanceType* instance = type->AsInstance()) {
    if (!ClassByName(instance->MetaclassType()->Name))
      DefineClass(instance->MetaclassType(), options);
  }
}

namespace {

void DefineRecordsOf(TvxCustomScripter* scripter, const TRttiType* type) {
  if (!scripter || !type) return;
  if (const TRttiRecordType* record = type->AsRecord()) {
    scripter->DefineRecordByRTTI(record);
  } else if (const TRttiDynamicArrayType* array = type->AsDynamicArray()) {
    if (const TRttiRecordType* element = array->ElementType()->AsRecord())
      scripter->DefineRecordByRTTI(element);
  }
}

// Marks the var and out parameters and names the arguments of a method defined from type
// information.
void DescribeArguments(TvxMethod& method, const TRttiMethod& info) {
  std::vector<int> byRef;
  const auto& parameters = info.GetParameters();
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].IsByRef()) byRef.push_back(static_cast<int>(i));
  if (!byRef.empty()) method.SetVarArgs(byRef);
  for (std::size_t i = 0; i < parameters.size() && i < method.ArgDefs.size(); ++i) {
    method.ArgDefs[i].Name = parameters[i].Name();
    method.ArgDefs[i].DataTypeName =
        parameters[i].ParamType() ? parameters[i].ParamType()->Name() : QString();
  }
}

}  // namespace

TvxClass* TvxClasses::DefineClass(TClass hostClass, const TDefineClassOptions& options,
                                  const QString& className) {
  if (!hostClass) return nullptr;
  TRegistration registration(*this);
  const QString name = className.isEmpty() ? hostClass->Name : className;
  const int index = IndexOf(name);
  TvxClass* entry = index >= 0 ? Items(index) : Add();
  if (entry->LibContext.isEmpty() || FRegLevel == 1)
    entry->LibContext = FScripter ? FScripter->LibraryNameUnderRegistration() : QString();
  if (entry->ClassRef && options.Redefine == TRedefineOption::roNone) return entry;
  if (entry->ClassRef && options.Redefine == TRedefineOption::roOverwrite) {
    entry->Methods.Clear();
    entry->Properties.Clear();
    entry->DefaultProperty = nullptr;
    if (entry->Ancestor) {
      auto& siblings = entry->Ancestor->FDescendants;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), entry), siblings.end());
      entry->Ancestor = nullptr;
    }
  }
  entry->Name = name;
  entry->ClassRef = hostClass;
  if (!SameText(name, hostClass->Name)) {
    DefineClass(hostClass, options);
    entry->AncestorName = hostClass->Name;
    entry->LinkAncestor(entry->AncestorName);
    return entry;
  }
  if (hostClass->Parent) {
    DefineClass(hostClass->Parent, options);
    entry->AncestorName = hostClass->Parent->Name;
    if (!entry->AncestorName.isEmpty()) entry->LinkAncestor(entry->AncestorName);
  }
  const TRttiInstanceType* type = RttiTypeOf(hostClass);
  if (!type) return entry;
  TvxCustomScripter* scripter = FScripter;
  const bool include = options.Redefine == TRedefineOption::roInclude;
  const TMachineProc invoke =
      scripter ? TMachineProc::Of<&TvxCustomScripter::InvokeRttiMethod>(scripter) : TMachineProc();

  bool constructorDefined = false;
  for (const TRttiMethod* info : type->GetDeclaredMethods()) {
    if (!info->HasExtendedInfo() || !Visible(info->Visibility(), options.VisibilityFilter))
      continue;
    const bool isConstructor = info->IsConstructor();
    const bool skipExisting =
        include && entry->MethodByName(info->Name()) && !(isConstructor && !constructorDefined);
    const bool formCreate = scripter && scripter->ScriptFormClass() &&
                            hostClass->InheritsFrom(scripter->ScriptFormClass()) &&
                            SameText(info->Name(), QStringLiteral("Create"));
    if (!skipExisting && !formCreate) {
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
    if (options.Recursive) {
      if (ClassOfRttiType(info->ReturnType()) != hostClass)
        DefineTypeOf(info->ReturnType(), options);
      for (const TRttiParameter& parameter : info->GetParameters())
        DefineTypeOf(parameter.ParamType(), options);
    }
  }

  std::vector<const TRttiProperty*> properties;
  if (options.CustomProperties) {
    properties = options.Properties;
  } else {
    for (const TRttiProperty* info : type->GetDeclaredProperties()) properties.push_back(info);
  }
  for (const TRttiProperty* info : properties) {
    if (!Visible(info->Visibility(), options.VisibilityFilter) || !info->PropertyType()) continue;
    if (!(include && entry->PropertyByName(info->Name()))) {
      TvxProperty* property =
          entry->DefineProp(info->Name(), ScrTypeKind(info->PropertyType()),
                            info->IsReadable() && scripter
                                ? TMachineProc::Of<&TvxCustomScripter::GetRttiProperty>(scripter)
                                : TMachineProc(),
                            info->IsWritable() && scripter
                                ? TMachineProc::Of<&TvxCustomScripter::SetRttiProperty>(scripter)
                                : TMachineProc(),
                            ClassOfRttiType(info->PropertyType()));
      if (property) {
        property->FPropertyClassName = RecordNameOfRttiType(info->PropertyType());
        property->PropType = info->PropertyType();
      }
    }
    DefineRecordsOf(scripter, info->PropertyType());
    if (options.Recursive) DefineTypeOf(info->PropertyType(), options);
  }

  for (const TRttiIndexedProperty* info : type->GetDeclaredIndexedProperties()) {
    if (!Visible(info->Visibility(), options.VisibilityFilter)) continue;
    if (!(include && entry->PropertyByName(info->Name()))) {
      TvxProperty* property = entry->DefineProp(
          info->Name(), ScrTypeKind(info->PropertyType()),
          info->IsReadable() && scripter
              ? TMachineProc::Of<&TvxCustomScripter::GetRttiIndexedProperty>(scripter)
              : TMachineProc(),
          info->IsWritable() && scripter
              ? TMachineProc::Of<&TvxCustomScripter::SetRttiIndexedProperty>(scripter)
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

  for (const TRttiField* info : type->GetDeclaredFields()) {
    if (!Visible(info->Visibility(), options.VisibilityFilter)) continue;
    if (!(include && entry->PropertyByName(info->Name()))) {
      TvxProperty* property = entry->DefineProp(
          info->Name(), ScrTypeKind(info->FieldType()),
          scripter ? TMachineProc::Of<&TvxCustomScripter::GetRttiField>(scripter) : TMachineProc(),
          scripter ? TMachineProc::Of<&TvxCustomScripter::SetRttiField>(scripter) : TMachineProc(),
          ClassOfRttiType(info->FieldType()));
      if (property) {
        property->FPropertyClassName = RecordNameOfRttiType(info->FieldType());
        property->PropType = info->FieldType();
      }
    }
    if (options.Recursive) DefineTypeOf(info->FieldType(), options);
  }
  if (!options.CustomProperties) AddInheritedPublishedProperties(*entry, hostClass, scripter);
  return entry;
}

// ---- host component: definitions ----------------------------------------------------------------

TvxClass* TvxCustomScripter::DefineClassByRTTI(TClass hostClass, const QString& className,
                                               TMemberVisibilitySet visibilityFilter,
                                               bool recursive, TRedefineOption redefine) {
  TDefineClassOptions options;
  options.VisibilityFilter = visibilityFilter;
  options.Recursive = recursive;
  options.Redefine = redefine;
  return FClasses->DefineClass(hostClass, options, className);
}

TvxClass* TvxCustomScripter::DefineRecord(const TRttiRecordType* type, const QString& recordName) {
  TvxClass* entry = FClasses->DefineRecordClass(type, recordName);
  entry->DefineMethod(QStringLiteral("Create"), 0, TvxTypeKind::tkClass, nullptr,
                      TMachineProc::Of<&TvxCustomScripter::CreateRecord>(this), true, 0);
  entry->DefineMethod(QStringLiteral("Free"), 0, TvxTypeKind::tkNone, nullptr,
                      TMachineProc::Of<&TvxCustomScripter::FreeRecord>(this), false, 0);
  return entry;
}

TvxClass* TvxCustomScripter::DefineRecordByRTTI(const TRttiRecordType* type) {
  TvxClass* entry = DefineRecord(type);
  for (const TRttiField* field : type->GetDeclaredFields()) {
    TvxProperty* property =
        entry->DefineProp(field->Name(), ScrTypeKind(field->FieldType()),
                          TMachineProc::Of<&TvxCustomScripter::GetRecordField>(this),
                          TMachineProc::Of<&TvxCustomScripter::SetRecordField>(this),
                          ClassOfRttiType(field->FieldType()));
    if (property) {
      property->FPropertyClassName = RecordNameOfRttiType(field->FieldType());
      property->PropType = field->FieldType();
    }
  }
  for (const TRttiMethod* info : type->GetDeclaredMethods()) {
    if (!info->HasExtendedInfo() || entry->MethodByName(info->Name())) continue;
    TvxMethod* method = entry->DefineMethod(
        info->Name(), info->ParameterCount(),
        info->IsConstructor() ? TvxTypeKind::tkClass : ScrTypeKind(info->ReturnType()),
        ClassOfRttiType(info->ReturnType()),
        TMachineProc::Of<&TvxCustomScripter::InvokeRecordMethod>(this),
        info->IsClassMethod() || info->IsConstructor(), 0);
    method->FResultClassName = RecordNameOfRttiType(info->ReturnType());
    method->ResultType = info->ReturnType();
    DescribeArguments(*method, *info);
  }
  return entry;
}

void TvxCustomScripter::AddComponent(TComponent* component) {
  GlobalScope()->AddNativeObjectProp(component->Name(), component);
}

void TvxCustomScripter::AddComponents(TComponent* owner) {
  for (int i = 0; i < owner->ComponentCount(); ++i) AddComponent(owner->Components(i));
}

TvxClass* TvxCustomScripter::DefineFormClass(TComponent* form, const QString& formClassName) {
  TvxClass* entry = DefineClass(form->ClassType(), formClassName);
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* owned = form->Components(i);
    if (owned->Name().isEmpty()) continue;
    TvxProperty* property =
        entry->DefineProp(owned->Name(), TvxTypeKind::tkClass, {}, {}, owned->ClassType());
    property->Getter = TMachineProc::Of<&TvxProperty::GetOwnedComponent>(property);
  }
  return entry;
}

void TvxCustomScripter::AddForm(TComponent* form, const QString& formClassName) {
  if (form->Name().isEmpty())
    RaiseDefinitionError(QStringLiteral("Cannot add form without a name"));
  AddComponent(form);
  DefineFormClass(form, formClassName);
}

void TvxCustomScripter::AddDataModule(TComponent* dataModule, const QString& dataModuleClassName) {
  if (dataModule->Name().isEmpty())
    RaiseDefinitionError(QStringLiteral("Cannot add data module without a name"));
  AddComponent(dataModule);
  DefineFormClass(dataModule, dataModuleClassName);
}

void TvxProperty::GetOwnedComponent(TvxVirtualMachine* machine) {
  auto* owner = ObjectAs<TComponent>(machine->CurrentObject());
  machine->ReturnOutputArg(ObjectToVariant(owner ? owner->FindComponent(Name) : nullptr));
}

void TvxCustomScripter::AddEnumeration(const TRttiType* type) {
  GlobalScope()->AddEnumeration(type);
}

// ---- installed routines -------------------------------------------------------------------------

namespace {

const TRttiMethod* ChooseOverload(const std::vector<const TRttiMethod*>& candidates, int count) {
  for (const TRttiMethod* candidate : candidates)
    if (candidate->ParameterCount() == count) return candidate;
  return nullptr;
}

std::vector<TValue> PrepareArguments(TvxVirtualMachine* machine, const TRttiMethod& method) {
  std::vector<TValue> args;
  const auto& parameters = method.GetParameters();
  for (std::size_t i = 0; i < parameters.size(); ++i)
    args.push_back(
        ScrPrepareValue(parameters[i].ParamType(), machine->GetInputArg(static_cast<int>(i))));
  return args;
}

void FinishCall(TvxVirtualMachine* machine, const TRttiMethod& method,
                const std::vector<TValue>& args, const TValue& result) {
  if (ScrTypeKind(method.ReturnType()) != TvxTypeKind::tkNone || method.IsConstructor())
    machine->ReturnOutputArgValue(result);
  const auto& parameters = method.GetParameters();
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].IsByRef()) machine->SetInputArgValue(static_cast<int>(i), args[i]);
}

QString MemberNameOf(TvxVirtualMachine* machine) {
  const QString method = machine->CurrentMethodName();
  return method.isEmpty() ? machine->CurrentPropertyName() : method;
}

TObject* RequireObject(TvxVirtualMachine* machine, const QString& member) {
  TObject* object = machine->CurrentObject();
  if (!object)
    machine->RuntimeError(
        QStringLiteral("Object or Record required to access property: '%1'").arg(member));
  return object;
}

const TRttiInstanceType* TypeOfObject(TvxVirtualMachine* machine, TObject* object) {
  const TRttiInstanceType* type = RttiTypeOf(object->ClassType());
  if (!type)
    machine->RuntimeError(
        QStringLiteral("No type information for class '%1'").arg(object->ClassName()));
  return type;
}

[[noreturn]] void RaiseUnknownMember(TvxVirtualMachine* machine, TObject* object,
                                     const QString& member) {
  machine->RuntimeError(
      QStringLiteral("Unknown member '%1' of class '%2'").arg(member, object->ClassName()));
}

}  // namespace

void TvxCustomScripter::InvokeRttiMethod(TvxVirtualMachine* machine) {
  TObject* object = machine->CurrentObject();
  TvxClass* current = machine->CurrentClass();
  TClass hostClass = object ? object->ClassType() : current ? current->ClassRef : nullptr;
  const TRttiInstanceType* type = hostClass ? RttiTypeOf(hostClass) : nullptr;
  if (!type) return;
  const TRttiMethod* method =
      ChooseOverload(type->GetMethods(MemberNameOf(machine)), machine->InputArgCount());
  if (!method) return;
  std::vector<TValue> args = PrepareArguments(machine, *method);
  TValue result;
  if (method->IsClassMethod() || method->IsConstructor())
    result = method->Invoke(hostClass, args);
  else
    result = method->Invoke(RequireObject(machine, method->Name()), args);
  FinishCall(machine, *method, args, result);
}

void TvxCustomScripter::GetRttiProperty(TvxVirtualMachine* machine) {
  const QString name = machine->CurrentPropertyName();
  TObject* object = RequireObject(machine, name);
  const TRttiProperty* property = TypeOfObject(machine, object)->GetProperty(name);
  if (!property) RaiseUnknownMember(machine, object, name);
  if (property->PropertyType()->TypeKind() == TTypeKind::tkMethod) {
    machine->ReturnOutputArg(TranslatedEventValue(this, machine, object, property));
    return;
  }
  machine->ReturnOutputArgValue(property->GetValue(object));
}

void TvxCustomScripter::SetRttiProperty(TvxVirtualMachine* machine) {
  const QString name = machine->CurrentPropertyName();
  TObject* object = RequireObject(machine, name);
  const TRttiProperty* property = TypeOfObject(machine, object)->GetProperty(name);
  if (!property) RaiseUnknownMember(machine, object, name);
  if (property->PropertyType()->TypeKind() == TTypeKind::tkMethod)
    return TranslateEventWrite(this, machine, object, property);
  property->SetValue(object, ScrPrepareValue(property->PropertyType(), machine->GetInputArg(0)));
}

namespace {

std::vector<TValue> PrepareIndexes(TvxVirtualMachine* machine, const TRttiMethod& accessor,
                                   std::size_t count) {
  std::vector<TValue> indexes;
  const auto& parameters = accessor.GetParameters();
  for (std::size_t i = 0; i < count && i < parameters.size(); ++i)
    indexes.push_back(
        ScrPrepareValue(parameters[i].ParamType(), machine->GetArrayIndex(static_cast<int>(i))));
  return indexes;
}

}  // namespace

void TvxCustomScripter::GetRttiIndexedProperty(TvxVirtualMachine* machine) {
  const QString name = machine->CurrentPropertyName();
  TObject* object = RequireObject(machine, name);
  const TRttiIndexedProperty* property = TypeOfObject(machine, object)->GetIndexedProperty(name);
  if (!property) RaiseUnknownMember(machine, object, name);
  if (property->PropertyType()->TypeKind() == TTypeKind::tkMethod) {
    machine->ReturnOutputArg(Variant::Null());
    return;
  }
  if (!property->ReadMethod())
    machine->Script()->RuntimeError(
        QStringLiteral("Could not find getter or setter for indexed property."));
  const std::vector<TValue> indexes = PrepareIndexes(
      machine, *property->ReadMethod(), property->ReadMethod()->GetParameters().size());
  machine->ReturnOutputArgValue(property->GetValue(object, indexes));
}

void TvxCustomScripter::SetRttiIndexedProperty(TvxVirtualMachine* machine) {
  const QString name = machine->CurrentPropertyName();
  TObject* object = RequireObject(machine, name);
  const TRttiIndexedProperty* property = TypeOfObject(machine, object)->GetIndexedProperty(name);
  if (!property) RaiseUnknownMember(machine, object, name);
  if (property->PropertyType()->TypeKind() == TTypeKind::tkMethod) return;
  if (!property->WriteMethod())
    machine->Script()->RuntimeError(
        QStringLiteral("Could not find getter or setter for indexed property."));
  const std::size_t count = property->WriteMethod()->GetParameters().size();
  const std::vector<TValue> indexes =
      PrepareIndexes(machine, *property->WriteMethod(), count > 0 ? count - 1 : 0);
  property->SetValue(object, indexes,
                     ScrPrepareValue(property->PropertyType(), machine->GetInputArg(0)));
}

void TvxCustomScripter::GetRttiField(TvxVirtualMachine* machine) {
  const QString name = machine->CurrentPropertyName();
  TObject* object = RequireObject(machine, name);
  const TRttiField* field = TypeOfObject(machine, object)->GetField(name);
  if (!field) RaiseUnknownMember(machine, object, name);
  machine->ReturnOutputArgValue(field->GetValue(object));
}

void TvxCustomScripter::SetRttiField(TvxVirtualMachine* machine) {
  const QString name = machine->CurrentPropertyName();
  TObject* object = RequireObject(machine, name);
  const TRttiField* field = TypeOfObject(machine, object)->GetField(name);
  if (!field) RaiseUnknownMember(machine, object, name);
  field->SetValue(object, ScrPrepareValue(field->FieldType(), machine->GetInputArg(0)));
}

void TvxCustomScripter::CreateRecord(TvxVirtualMachine* machine) {
  TvxClass* entry = machine->CurrentClass();
  const auto* type = entry ? static_cast<const TRttiRecordType*>(entry->FRecordRef) : nullptr;
  if (!type)
    machine->RuntimeError(QStringLiteral("Cannot execute record method. No type info available."));
  machine->ReturnOutputArgValue(type->CreateValue());
}

void TvxCustomScripter::FreeRecord(TvxVirtualMachine* machine) {
  if (auto* wrapper = ObjectAs<TGenericRecordWrapper>(machine->CurrentObject()))
    FRecordWrappers.Free(wrapper);
}

void TvxCustomScripter::GetRecordField(TvxVirtualMachine* machine) {
  auto* wrapper = ObjectAs<TGenericRecordWrapper>(machine->CurrentObject());
  if (!wrapper) return;
  machine->ReturnOutputArgValue(wrapper->FieldByName(machine->CurrentPropertyName()));
}

void TvxCustomScripter::SetRecordField(TvxVirtualMachine* machine) {
  auto* wrapper = ObjectAs<TGenericRecordWrapper>(machine->CurrentObject());
  if (!wrapper || !wrapper->RecordType()) return;
  const QString name = machine->CurrentPropertyName();
  const TRttiField* field = wrapper->RecordType()->GetField(name);
  if (!field) return;
  wrapper->RecordValue().SetField(name,
                                  ScrPrepareValue(field->FieldType(), machine->GetInputArg(0)));
}

void TvxCustomScripter::InvokeRecordMethod(TvxVirtualMachine* machine) {
  auto* wrapper = ObjectAs<TGenericRecordWrapper>(machine->CurrentObject());
  const TRttiRecordType* type = nullptr;
  if (wrapper) {
    type = wrapper->RecordType();
  } else if (TvxClass* entry = machine->CurrentClass()) {
    type = static_cast<const TRttiRecordType*>(entry->FRecordRef);
  }
  if (!type)
    machine->Script()->RuntimeError(
        QStringLiteral("Cannot execute record method. No type info available."));
  const TRttiMethod* method =
      ChooseOverload(type->GetMethods(MemberNameOf(machine)), machine->InputArgCount());
  if (!method) return;
  std::vector<TValue> args = PrepareArguments(machine, *method);
  const bool onRecord = !(method->IsClassMethod() || method->IsConstructor());
  if (onRecord && !wrapper)
    machine->Script()->RuntimeError(
        QStringLiteral("Cannot execute record method. No type info available."));
  const TValue result = method->InvokeOnRecord(onRecord ? wrapper->Rec() : nullptr, args);
  FinishCall(machine, *method, args, result);
}

}  // namespace zt
