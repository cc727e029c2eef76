/*
 * Forwards the host's definitions to the registry objects it holds. Global objects, constants,
 * properties and methods pass through GlobalScope(), the class entry of FInternalInstance, while
 * DefineClass goes to FClasses and UsesObject to FDefaultInstances. The constructor leaves these
 * three members null, so they must be set before any of those calls is made.
 */
#include "engine/values/ScripterServices.h"

#include "platform/rtl/TMemoryStream.h"

namespace zt {

TvxScripterServices::TvxScripterServices(TComponent* AOwner, TvxCustomScripter* scripter)
    : TComponent(AOwner), FScripter(scripter) {}

// Defined here because destroying the unique_ptr to TMemoryStream needs the complete type, which
// the header only declares.
TvxScripterServices::~TvxScripterServices() = default;

TMemoryStream& TvxScripterServices::PCode() {
  // The stream is made on first use; the component keeps ownership, and callers get a reference.
  if (!FPCode) FPCode = std::make_unique<TMemoryStream>();
  return *FPCode;
}

TvxClass* TvxScripterServices::GlobalScope() const {
  return FInternalInstance->vxClass();
}

TvxClass* TvxScripterServices::DefineClass(TClass hostClass, const QString& className) {
  return FClasses->AddHostClass(hostClass, className);
}

TvxClass* TvxScripterServices::UsesObject(TObject* object, const QString& name,
                                          const QString& className) {
  // The result is the class entry of the added instance, not the instance entry itself, so members
  // can be defined on it directly.
  return FDefaultInstances->Add(object, name, className)->vxClass();
}

void TvxScripterServices::AddObject(const QString& name, TObject* object) {
  GlobalScope()->AddObject(name, object);
}

void TvxScripterServices::AddConstant(const QString& name, const Variant& value) {
  GlobalScope()->AddConstant(name, value);
}

TvxProperty* TvxScripterServices::DefineProp(const QString& name, TvxTypeKind dataType,
                                             TMachineProc getter, TMachineProc setter,
                                             TClass propertyClass, bool isClassProp,
                                             int indexCount) {
  return GlobalScope()->DefineProp(name, dataType, getter, setter, propertyClass, isClassProp,
                                   indexCount);
}

TvxMethod* TvxScripterServices::DefineMethod(const QString& name, int argCount,
                                             TvxTypeKind resultDataType, TClass resultClass,
                                             TMachineProc proc, bool isClassMethod, int defArgCount,
                                             const QString& parameterHints) {
  return GlobalScope()->DefineMethod(name, argCount, resultDataType, resultClass, proc,
                                     isClassMethod, defArgCount, parameterHints);
}

void TvxScripterServices::RemoveProperty(const QString& name) {
  GlobalScope()->RemoveProperty(name);
}

bool TvxScripterServices::PropertyExists(const QString& name) const {
  return GlobalScope()->PropertyByName(name) != nullptr;
}

}  // namespace zt
