#pragma once

#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>

namespace zt {

class TvxVirtualMachine;

// Invocation flags of late-bound calls on dispatch values.
inline constexpr std::uint16_t kDispatchMethod = 1;
inline constexpr std::uint16_t kDispatchPropertyGet = 2;
inline constexpr std::uint16_t kDispatchPropertyPut = 4;

// The bridge to dispatch values (automation objects): calls the member `name` of `dispatch` with
// the invocation flags and `argCount` arguments held in the one-dimension array `args` (Null when
// there are none), in script order. Installed by the layer that implements the dispatch calls;
// raises with its own messages.
using TDispatchCallFunction = void (*)(Variant& result, const Variant& dispatch,
                                       const QString& name, std::uint16_t flags, int argCount,
                                       const Variant& args);

void SetDispatchCallFunction(TDispatchCallFunction function);
TDispatchCallFunction DispatchCallFunction();

// How a late-bound member is reached.
enum class TLateBoundAccess : std::uint8_t { Read, Write, Call };

// When the instance of the machine's current late-bound instruction is a dispatch value (and a
// bridge is installed), performs the access on it and returns true: a read passes the index
// values, a write the index values then the value assigned, a call the arguments. False leaves
// the access to the machine's other instance kinds.
bool DispatchLateBound(TvxVirtualMachine& machine, TLateBoundAccess access);

}  // namespace zt
