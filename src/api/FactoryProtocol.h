#pragma once

#include "platform/rtl/Variant.h"
#include "platform/ui/AlignLayout.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace zt {

class TComponent;
class TControl;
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

// Owner and parent of a creating call, cast before anything is built so that a bad cast leaves
// nothing behind.
struct TFactoryCall {
  TvxVirtualMachine* Machine;
  TComponent* Owner;
  TComponent* Parent;
};

// The owner, and the parent from argument 0.
TFactoryCall FactoryBeginCall(TvxVirtualMachine* AMachine);
// The owner only: objects owned by the form but not shown never read argument 0.
TFactoryCall FactoryBeginUnparentedCall(TvxVirtualMachine* AMachine);

// The usual order: built, optionally held in the framework's update state so that the children a
// script adds next are laid out once when the form is shown, then named from argument 1. A
// rejected name frees the half-built control at once.
template <class T>
std::unique_ptr<T> FactoryNewNamed(const TFactoryCall& ACall, bool AEnterUpdate = false) {
  auto control = std::make_unique<T>(ACall.Owner);
  if constexpr (requires { control->BeginUpdate(); })
    if (AEnterUpdate) control->BeginUpdate();
  FactoryNameFromArg(ACall.Machine, control.get());
  return control;
}

// A width or height of 0 and the alignment None leave what the control was created with.
void FactorySizeAndAlign(TControl* AControl, float AWidth, float AHeight, TAlignLayout AAlign);

// The tail some creating procedures share: the defaults are set first and the name after them;
// then parent (skipped when nil), report and result as in the main shape.
template <class T>
T* FactoryFinishNamedLast(const TFactoryCall& ACall, std::unique_ptr<T> AObject) {
  FactoryNameFromArg(ACall.Machine, AObject.get());
  return FactoryFinish(ACall.Machine, std::move(AObject), ACall.Parent);
}

// The creating procedure of most plain controls: owner and parent cast, built and named, the
// caller's texts set (ASetUp, optional), sized and aligned, then parented, reported and returned.
template <class T, class SetUp>
T* CreateSizedControl(TvxVirtualMachine* AMachine, float AWidth, float AHeight, TAlignLayout AAlign,
                      SetUp ASetUp) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto control = FactoryNewNamed<T>(call);
  ASetUp(*control);
  FactorySizeAndAlign(control.get(), AWidth, AHeight, AAlign);
  return FactoryFinish(AMachine, std::move(control), call.Parent);
}

template <class T>
T* CreateSizedControl(TvxVirtualMachine* AMachine, float AWidth, float AHeight,
                      TAlignLayout AAlign) {
  return CreateSizedControl<T>(AMachine, AWidth, AHeight, AAlign, [](T&) {});
}

}  // namespace zt
