#pragma once
// Arguments of a script call as the global object's routines and members read them.
#include "engine/machine/VirtualMachine.h"
#include "platform/rtl/Exception.h"

#include <QString>

namespace zt {

inline QString ArgText(TvxVirtualMachine* AMachine, int AIndex) {
  return AMachine->GetInputArgAsString(AIndex);
}

// An object argument that must be of class T: nil passes, any other class is a cast error.
template <class T>
T* ObjectArg(TvxVirtualMachine* AMachine, int AIndex) {
  TObject* object = AMachine->GetInputArgAsObject(AIndex);
  if (!object) return nullptr;
  T* typed = ObjectAs<T>(object);
  if (!typed) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  return typed;
}

// The object a method was called on, as class T, or null when it is of another class.
template <class T>
T* CurrentObjectAs(TvxVirtualMachine* AMachine) {
  return ObjectAs<T>(AMachine->CurrentObject());
}

}  // namespace zt
