/*
 * Carries a late-bound member access from a script value to the automation object behind it.
 * CallDispatchMember unwraps the value and asks for the dispatch interface, DispatchCallByName
 * turns the member name into an id, and DispatchInvoke lays out the arguments and makes the call.
 * A failure status from the object, or a value that holds no usable object, ends in RaiseStatus,
 * which turns it into an exception.
 */
#include "languages/DispatchLib.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/VariantArray.h"

#include <array>

namespace zt {

namespace {

// Texts travel as wide automation strings, everything else as it is.
Variant ToOleVariant(const Variant& value) {
  const Variant& v = value.Deref();
  if (v.VType() == varUString || v.VType() == varString) return Variant::FromOleStr(v.ToString());
  return v;
}

[[noreturn]] void RaiseStatus(std::int32_t status, const TExcepInfo& excepInfo) {
  throw Exception(QStringLiteral("Status code: %1\r\nSource: %2\r\nDescription: %3")
                      .arg(status)
                      .arg(excepInfo.Source, excepInfo.Description));
}

}  // namespace

void DispatchInvoke(Variant& result, IvxDispatch* disp, std::int32_t dispId, std::uint16_t flags,
                    int argCount, const Variant& args) {
  // The slots hold 64 arguments; a longer call is refused before any slot is filled.
  if (argCount > kMaxDispatchArgs)
    throw Exception(QStringLiteral("A dispatch call takes at most %1 arguments, not %2")
                        .arg(kMaxDispatchArgs)
                        .arg(argCount));
  TExcepInfo excepInfo;
  // A dispatch value without an object has nothing to call; report it as the object would.
  if (!disp) RaiseStatus(kStatusPointer, excepInfo);
  std::array<Variant, kMaxDispatchArgs> argSlots;
  const Variant& list = args.Deref();
  // Without an argument list there is no array to ask for a bound; the loop then has nothing to
  // read as long as argCount is 0.
  const std::int32_t low = list.IsEmpty() || list.IsNull() ? 0 : VarArrayLowBound(list, 1);
  // The order is reversed here: with 3 arguments and a low bound of 0, slot 0 takes element 2 and
  // slot 2 takes element 0.
  for (int j = 0; j < argCount; ++j)
    argSlots[static_cast<std::size_t>(j)] =
        ToOleVariant(VarArrayGet(list, {low + argCount - 1 - j}));
  static const std::int32_t kPropertyPutName = kDispIdPropertyPut;
  TDispParams params;
  params.Args = argSlots.data();
  params.ArgCount = argCount;
  if (flags == 4) {
    params.NamedArgs = &kPropertyPutName;
    params.NamedArgCount = 1;
  }
  result = Variant();
  const std::int32_t status = disp->Invoke(dispId, flags, params, result, excepInfo);
  if (status != 0) RaiseStatus(status, excepInfo);
}

void DispatchCallByName(Variant& result, IvxDispatch* disp, const QString& name,
                        std::uint16_t flags, int argCount, const Variant& args) {
  // Stays unknown when there is no object, and DispatchInvoke then reports the missing object.
  std::int32_t dispId = kDispIdUnknown;
  if (disp) disp->GetIDsOfNames(name, dispId);
  DispatchInvoke(result, disp, dispId, flags, argCount, args);
}

void CallDispatchMember(Variant& result, const Variant& dispatch, const QString& name,
                        std::uint16_t flags, int argCount, const Variant& args) {
  const TIntfPtr<IVariantInterface> intf = dispatch.Deref().AsInterface();
  // An interface of another kind is told apart from no interface at all, which goes on as null and
  // gets the pointer status.
  if (intf && !dynamic_cast<IvxDispatch*>(intf.Get())) RaiseStatus(kStatusNoInterface, {});
  DispatchCallByName(result, dynamic_cast<IvxDispatch*>(intf.Get()), name, flags, argCount, args);
}

}  // namespace zt
