#pragma once

#include <memory>

namespace zt {

class IvxMachineUnit;
class TvxVirtualMachine;

// A host routine that scripts call: a code address and the receiver it runs on, like a method
// pointer. It receives the running machine and reads its arguments through the machine's argument
// protocol. Registry members, instructions and the event broker keep these by value; calling one
// costs one indirect call.
struct TMachineProc {
  using TCode = void (*)(void* receiver, TvxVirtualMachine* machine);

  TCode Code = nullptr;
  void* Data = nullptr;

  // A routine counts as assigned only when both halves are set.
  bool Assigned() const { return Code != nullptr && Data != nullptr; }
  void operator()(TvxVirtualMachine* machine) const { Code(Data, machine); }

  friend bool operator==(const TMachineProc& a, const TMachineProc& b) {
    return a.Code == b.Code && a.Data == b.Data;
  }

  // The method `Method` of `receiver`: TMachineProc::Of<&TFoo::Bar>(foo).
  template <auto Method, class T>
  static TMachineProc Of(T* receiver) {
    return {
        [](void* data, TvxVirtualMachine* machine) { (static_cast<T*>(data)->*Method)(machine); },
        receiver};
  }

  // A free routine (or a lambda without captures): TMachineProc::Function<&Routine>().
  template <void (*Routine)(TvxVirtualMachine*)>
  static TMachineProc Function() {
    static char receiver;  // any non-null receiver marks the routine assigned
    return {[](void*, TvxVirtualMachine* machine) { Routine(machine); }, &receiver};
  }
};

// The stored form of the same pointer; registration operations named Add... take this type.
using TGenericProc = TMachineProc;

// Makes the machine of a unit; a host component picks the machine class its units run on.
using TvxMachineClass = std::unique_ptr<TvxVirtualMachine> (*)(IvxMachineUnit* unit);

}  // namespace zt
