// The routines installed for host members defined from run-time type information, and the
// registry's published-property routines: they carry a script's call to such a member through the
// machine's argument protocol (argument conversion, overload choice by argument count, invocation,
// results and var arguments written back).
#include "engine/machine/VirtualMachine.h"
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

#include <vector>

namespace zt {

namespace {

// Event properties hold method pointers, which have no script value: with event support on, the
// host component's translators read them as routine names and bind routines written to them.
Variant TranslatedEventValue(TvxScripterServices* scripter, TvxVirtualMachine* machine,
                             TObject* instance, const TRttiProperty* info) {
  // Stays Null unless a translator is installed and the property is published, so a script reading
  // an untranslated event gets Null rather than an error.
  Variant value = Variant::Null();
  if (scripter && scripter->OnTranslateMethodGetter &&
      info->Visibility() == TMemberVisibility::mvPublished)
    scripter->OnTranslateMethodGetter(machine, instance, info, value);
  return value;
}

// Under the same two conditions as the read. Otherwise the write is dropped without an error, and
// the argument is not even fetched.
void TranslateEventWrite(TvxScripterServices* scripter, TvxVirtualMachine* machine,
                         TObject* instance, const TRttiProperty* info) {
  if (scripter && scripter->OnTranslateMethodSetter &&
      info->Visibility() == TMemberVisibility::mvPublished)
    scripter->OnTranslateMethodSetter(machine, instance, info, machine->GetInputArg(0));
}

}  // namespace

// PropInfo must point to a TRttiProperty of the current object's class, as the cast does not check
// it. Unlike GetRttiProperty, which looks the property up by name at each access, this uses the
// one stored in the registry entry.
void TvxProperty::GetPublishedValue(TvxVirtualMachine* machine) {
  const auto* info = static_cast<const TRttiProperty*>(PropInfo);
  // With no object the read gives Null, where GetRttiProperty raises an error.
  if (!machine->CurrentObject()) {
    machine->ReturnOutputArg(Variant::Null());
    return;
  }
  // Must come before the general read below, as a method pointer has no script value to return.
  if (DataType == TvxTypeKind::tkMethod) {
    machine->ReturnOutputArg(
        TranslatedEventValue(Scripter, machine, machine->CurrentObject(), info));
    return;
  }
  machine->ReturnOutputArgValue(info->GetValue(machine->CurrentObject()));
}

// Mirrors GetPublishedValue: a write with no current object is ignored, and an event goes to the
// translator.
void TvxProperty::SetPublishedValue(TvxVirtualMachine* machine) {
  const auto* info = static_cast<const TRttiProperty*>(PropInfo);
  if (!machine->CurrentObject()) return;
  if (DataType == TvxTypeKind::tkMethod) {
    TranslateEventWrite(Scripter, machine, machine->CurrentObject(), info);
    return;
  }
  const Variant value = machine->GetInputArg(0);
  // An integer property takes its value through VariantToIntegerLenient and is then cast to the
  // property's own type. Every other kind is converted by ScrPrepareValue from that type.
  if (DataType == TvxTypeKind::tkInteger)
    info->SetValue(machine->CurrentObject(),
                   TValue(VariantToIntegerLenient(value)).Cast(info->PropertyType()));
  else
    info->SetValue(machine->CurrentObject(), ScrPrepareValue(info->PropertyType(), value));
}

// The component is looked up by the property's Name at each read and not kept, so the result
// follows what the owner holds at that moment. An owner that is no TComponent gives the script
// value of a null object.
void TvxProperty::GetOwnedComponent(TvxVirtualMachine* machine) {
  auto* owner = ObjectAs<TComponent>(machine->CurrentObject());
  machine->ReturnOutputArg(ObjectToVariant(owner ? owner->FindComponent(Name) : nullptr));
}

namespace {

// Only the number of arguments decides, not their types. Of candidates Add(a), Add(a, b) and
// Add(s, t), a call with two arguments takes Add(a, b), the first in the list that fits. The
// result is nullptr when none has that count, which callers must check.
const TRttiMethod* ChooseOverload(const std::vector<const TRttiMethod*>& candidates, int count) {
  for (const TRttiMethod* candidate : candidates)
    if (candidate->ParameterCount() == count) return candidate;
  return nullptr;
}

// Reads one argument per declared parameter, so the method must come from ChooseOverload, which
// has matched its count to the arguments given. Each is converted to its parameter's type, and
// position i in the result is parameter i, which FinishCall relies on.
std::vector<TValue> PrepareArguments(TvxVirtualMachine* machine, const TRttiMethod& method) {
  std::vector<TValue> args;
  const auto& parameters = method.GetParameters();
  for (std::size_t i = 0; i < parameters.size(); ++i)
    args.push_back(
        ScrPrepareValue(parameters[i].ParamType(), machine->GetInputArg(static_cast<int>(i))));
  return args;
}

// Must run after the invocation and with the same args vector, since the var parameters are
// written back from it by position.
void FinishCall(TvxVirtualMachine* machine, const TRttiMethod& method,
                const std::vector<TValue>& args, const TValue& result) {
  // A constructor's result is returned even if its return type maps to tkNone; without that test
  // the script would not get the new instance. A plain procedure returns nothing.
  if (ScrTypeKind(method.ReturnType()) != TvxTypeKind::tkNone || method.IsConstructor())
    machine->ReturnOutputArgValue(result);
  const auto& parameters = method.GetParameters();
  // Only by-reference parameters are written back. For a method (a, var b) called with two
  // arguments, just argument 1 is set, from args[1].
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].IsByRef()) machine->SetInputArgValue(static_cast<int>(i), args[i]);
}

// A member may be reached as a method or as a property. The method name wins, and the property
// name is used only when it is empty.
QString MemberNameOf(TvxVirtualMachine* machine) {
  const QString method = machine->CurrentMethodName();
  return method.isEmpty() ? machine->CurrentPropertyName() : method;
}

// Callers use the result without a check: RuntimeError does not return, so a null object never
// gets past here.
TObject* RequireObject(TvxVirtualMachine* machine, const QString& member) {
  TObject* object = machine->CurrentObject();
  if (!object)
    machine->RuntimeError(
        QStringLiteral("Object or Record required to access property: '%1'").arg(member));
  return object;
}

// The class is the object's actual one, so members of a descendant are found even where the
// script's declaration names an ancestor. As with RequireObject, the result is not null.
const TRttiInstanceType* TypeOfObject(TvxVirtualMachine* machine, TObject* object) {
  const TRttiInstanceType* type = RttiTypeOf(object->ClassType());
  if (!type)
    machine->RuntimeError(
        QStringLiteral("No type information for class '%1'").arg(object->ClassName()));
  return type;
}

// Being noreturn lets the callers use the looked-up member right after their null test.
[[noreturn]] void RaiseUnknownMember(TvxVirtualMachine* machine, TObject* object,
                                     const QString& member) {
  machine->RuntimeError(
      QStringLiteral("Unknown member '%1' of class '%2'").arg(member, object->ClassName()));
}

}  // namespace

// Runs a method, class method or constructor by name. With no class, no type information or no
// overload of the given argument count it returns quietly, leaving no result; only an instance
// method without an object raises an error.
void TvxScripterServices::InvokeRttiMethod(TvxVirtualMachine* machine) {
  TObject* object = machine->CurrentObject();
  TvxClass* current = machine->CurrentClass();
  // An object's actual class comes before the class the call was made on, which serves calls with
  // no object, such as constructors.
  TClass hostClass = object ? object->ClassType() : current ? current->ClassRef : nullptr;
  const TRttiInstanceType* type = hostClass ? RttiTypeOf(hostClass) : nullptr;
  if (!type) return;
  const TRttiMethod* method =
      ChooseOverload(type->GetMethods(MemberNameOf(machine)), machine->InputArgCount());
  if (!method) return;
  std::vector<TValue> args = PrepareArguments(machine, *method);
  // Class methods and constructors are invoked on the class, even if an object is at hand; the
  // others need the object itself.
  TValue result;
  if (method->IsClassMethod() || method->IsConstructor())
    result = method->Invoke(hostClass, args);
  else
    result = method->Invoke(RequireObject(machine, method->Name()), args);
  FinishCall(machine, *method, args, result);
}

// The order of checks matters: the object first, then its type information, then the member, since
// each error message and lookup uses what came before.
void TvxScripterServices::GetRttiProperty(TvxVirtualMachine* machine) {
  const QString name = machine->CurrentPropertyName();
  TObject* object = RequireObject(machine, name);
  const TRttiProperty* property = TypeOfObject(machine, object)->GetProperty(name);
  if (!property) RaiseUnknownMember(machine, object, name);
  // Events go to the translators, here of this services object, before the value would be read.
  if (property->PropertyType()->TypeKind() == TTypeKind::tkMethod) {
    machine->ReturnOutputArg(TranslatedEventValue(this, machine, object, property));
    return;
  }
  machine->ReturnOutputArgValue(property->GetValue(object));
}

void TvxScripterServices::SetRttiProperty(TvxVirtualMachine* machine) {
  const QString name = machine->CurrentPropertyName();
  TObject* object = RequireObject(machine, name);
  const TRttiProperty* property = TypeOfObject(machine, object)->GetProperty(name);
  if (!property) RaiseUnknownMember(machine, object, name);
  // An event write ends here, whether or not a translator took it, so it does not reach the
  // SetValue below.
  if (property->PropertyType()->TypeKind() == TTypeKind::tkMethod)
    return TranslateEventWrite(this, machine, object, property);
  property->SetValue(object, ScrPrepareValue(property->PropertyType(), machine->GetInputArg(0)));
}

namespace {

// Converts up to `count` indexes, each to the type of the accessor's parameter at the same place.
// The second bound keeps a count larger than the parameter list from reading past its end.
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

void TvxScripterServices::GetRttiIndexedProperty(TvxVirtualMachine* machine) {
  const QString name = machine->CurrentPropertyName();
  TObject* object = RequireObject(machine, name);
  const TRttiIndexedProperty* property = TypeOfObject(machine, object)->GetIndexedProperty(name);
  if (!property) RaiseUnknownMember(machine, object, name);
  // The event translators take a TRttiProperty, which an indexed property is not, so an
  // event-typed one simply reads as Null.
  if (property->PropertyType()->TypeKind() == TTypeKind::tkMethod) {
    machine->ReturnOutputArg(Variant::Null());
    return;
  }
  // A write-only property has no read method. The check must precede the use of its parameter list
  // below.
  if (!property->ReadMethod())
    machine->RuntimeError(QStringLiteral("Could not find getter or setter for indexed property."));
  const std::vector<TValue> indexes = PrepareIndexes(
      machine, *property->ReadMethod(), property->ReadMethod()->GetParameters().size());
  // Every parameter of the read method is an index, so all of them were converted.
  machine->ReturnOutputArgValue(property->GetValue(object, indexes));
}

void TvxScripterServices::SetRttiIndexedProperty(TvxVirtualMachine* machine) {
  const QString name = machine->CurrentPropertyName();
  TObject* object = RequireObject(machine, name);
  const TRttiIndexedProperty* property = TypeOfObject(machine, object)->GetIndexedProperty(name);
  if (!property) RaiseUnknownMember(machine, object, name);
  // Ignored, matching the Null that GetRttiIndexedProperty gives for such a property.
  if (property->PropertyType()->TypeKind() == TTypeKind::tkMethod) return;
  if (!property->WriteMethod())
    machine->RuntimeError(QStringLiteral("Could not find getter or setter for indexed property."));
  // The write method's last parameter is the new value, not an index: SetItem(x, y, value) has
  // three parameters and takes two indexes. The test for zero matters because the count is
  // unsigned, and 0 - 1 would wrap to a huge number.
  const std::size_t count = property->WriteMethod()->GetParameters().size();
  const std::vector<TValue> indexes =
      PrepareIndexes(machine, *property->WriteMethod(), count > 0 ? count - 1 : 0);
  property->SetValue(object, indexes,
                     ScrPrepareValue(property->PropertyType(), machine->GetInputArg(0)));
}

// Fields have no event translation: the value is returned as it is, whatever the field's type.
void TvxScripterServices::GetRttiField(TvxVirtualMachine* machine) {
  const QString name = machine->CurrentPropertyName();
  TObject* object = RequireObject(machine, name);
  const TRttiField* field = TypeOfObject(machine, object)->GetField(name);
  if (!field) RaiseUnknownMember(machine, object, name);
  machine->ReturnOutputArgValue(field->GetValue(object));
}

void TvxScripterServices::SetRttiField(TvxVirtualMachine* machine) {
  const QString name = machine->CurrentPropertyName();
  TObject* object = RequireObject(machine, name);
  const TRttiField* field = TypeOfObject(machine, object)->GetField(name);
  if (!field) RaiseUnknownMember(machine, object, name);
  field->SetValue(object, ScrPrepareValue(field->FieldType(), machine->GetInputArg(0)));
}

// The record type comes from the registry class the call was made on, as no record exists yet.
// FRecordRef must point to a TRttiRecordType, since the cast does not check it.
void TvxScripterServices::CreateRecord(TvxVirtualMachine* machine) {
  TvxClass* entry = machine->CurrentClass();
  const auto* type = entry ? static_cast<const TRttiRecordType*>(entry->FRecordRef) : nullptr;
  if (!type)
    machine->RuntimeError(QStringLiteral("Cannot execute record method. No type info available."));
  machine->ReturnOutputArgValue(type->CreateValue());
}

// The wrapper is released through FRecordWrappers, which manages it, rather than deleted here. An
// object that is no record wrapper is left alone.
void TvxScripterServices::FreeRecord(TvxVirtualMachine* machine) {
  if (auto* wrapper = ObjectAs<TGenericRecordWrapper>(machine->CurrentObject()))
    FRecordWrappers.Free(wrapper);
}

// Without a wrapper nothing is returned and no error is raised.
void TvxScripterServices::GetRecordField(TvxVirtualMachine* machine) {
  auto* wrapper = ObjectAs<TGenericRecordWrapper>(machine->CurrentObject());
  if (!wrapper) return;
  machine->ReturnOutputArgValue(wrapper->FieldByName(machine->CurrentPropertyName()));
}

void TvxScripterServices::SetRecordField(TvxVirtualMachine* machine) {
  auto* wrapper = ObjectAs<TGenericRecordWrapper>(machine->CurrentObject());
  if (!wrapper || !wrapper->RecordType()) return;
  const QString name = machine->CurrentPropertyName();
  // The field is looked up for its type, to which the argument is converted. An unknown name ends
  // the write without an error.
  const TRttiField* field = wrapper->RecordType()->GetField(name);
  if (!field) return;
  wrapper->RecordValue().SetField(name,
                                  ScrPrepareValue(field->FieldType(), machine->GetInputArg(0)));
}

void TvxScripterServices::InvokeRecordMethod(TvxVirtualMachine* machine) {
  auto* wrapper = ObjectAs<TGenericRecordWrapper>(machine->CurrentObject());
  const TRttiRecordType* type = nullptr;
  // A wrapper knows its own record type; the class entry is asked only for a call with no record,
  // such as a constructor.
  if (wrapper) {
    type = wrapper->RecordType();
  } else if (TvxClass* entry = machine->CurrentClass()) {
    type = static_cast<const TRttiRecordType*>(entry->FRecordRef);
  }
  if (!type)
    machine->RuntimeError(QStringLiteral("Cannot execute record method. No type info available."));
  const TRttiMethod* method =
      ChooseOverload(type->GetMethods(MemberNameOf(machine)), machine->InputArgCount());
  if (!method) return;
  std::vector<TValue> args = PrepareArguments(machine, *method);
  // An instance method needs a wrapper. The test below must precede the invocation, which would
  // otherwise call Rec() on a null wrapper.
  const bool onRecord = !(method->IsClassMethod() || method->IsConstructor());
  if (onRecord && !wrapper)
    machine->RuntimeError(QStringLiteral("Cannot execute record method. No type info available."));
  // Class methods and constructors get nullptr in place of a record.
  const TValue result = method->InvokeOnRecord(onRecord ? wrapper->Rec() : nullptr, args);
  FinishCall(machine, *method, args, result);
}

}  // namespace zt
