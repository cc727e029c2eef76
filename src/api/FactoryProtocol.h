#pragma once

#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace zt {

class TComponent;
class TObject;
class TvxVirtualMachine;

// What every creating procedure of the script API does around building its object: owner and
// parent are cast before anything exists, the name comes from argument 1, and the finished object
// is parented, reported to the project session and handed back to the script.

// Argument AIndex of the call; a position beyond the passed arguments reads as Empty (nil, empty
// text, 0), because every argument of a creating method is optional and the stack slot past the
// last argument holds nothing the caller meant.
Variant FactoryArg(TvxVirtualMachine* AMachine, int AIndex);
QString FactoryArgString(TvxVirtualMachine* AMachine, int AIndex);
std::int64_t FactoryArgInt(TvxVirtualMachine* AMachine, int AIndex);
TObject* FactoryArgObject(TvxVirtualMachine* AMachine, int AIndex);

// The current object as a component; nil passes, anything else raises "Invalid class typecast".
TComponent* FactoryOwner(TvxVirtualMachine* AMachine);
// Argument 0 as a component by the same rule.
TComponent* FactoryParentArg(TvxVirtualMachine* AMachine);

// Names AComponent from argument 1 (an empty text leaves it unnamed).
void FactoryNameFromArg(TvxVirtualMachine* AMachine, TComponent* AComponent);

// Sets the parent when it is a framework object; a component that cannot hold controls (a REST
// or MQTT component) leaves the control without parent instead of breaking the call.
void FactoryAttachParent(TComponent* AControl, TComponent* AParent);

// Reports the object to the session (when a session listens) and returns it to the script.
void FactoryReportAndReturn(TvxVirtualMachine* AMachine, TObject* AObject);

// Parents, reports and returns a component built and named by the caller; from here on its owner
// (or the session) is responsible for it.
template <class T>
T* FactoryFinish(TvxVirtualMachine* AMachine, std::unique_ptr<T> AObject, TComponent* AParent) {
  FactoryAttachParent(AObject.get(), AParent);
  T* object = AObject.release();
  FactoryReportAndReturn(AMachine, object);
  return object;
}

}  // namespace zt
