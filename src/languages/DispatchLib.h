#pragma once

#include "languages/Dispatch.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>

namespace zt {

// The most arguments one dispatch call carries.
inline constexpr int kMaxDispatchArgs = 64;

// Looks `name` up on `disp` (the status of the look-up is ignored: an unknown name fails in the
// call, with the object's status) and invokes it with DispatchInvoke.
void DispatchCallByName(Variant& result, IvxDispatch* disp, const QString& name,
                        std::uint16_t flags, int argCount, const Variant& args);
// Invokes member `dispId` with `argCount` arguments taken from the one-dimension array `args`
// (script order; Null or Empty when there are none) and placed last argument first; a property
// write (flags exactly 4) names its value. A failure status raises "Status code: %d" CR LF
// "Source: %s" CR LF "Description: %s"; more than 64 arguments are refused before the call.
void DispatchInvoke(Variant& result, IvxDispatch* disp, std::int32_t dispId, std::uint16_t flags,
                    int argCount, const Variant& args);

// The machine's late-bound access to a dispatch value: `dispatch` holds the object.
void CallDispatchMember(Variant& result, const Variant& dispatch, const QString& name,
                        std::uint16_t flags, int argCount, const Variant& args);

}  // namespace zt
