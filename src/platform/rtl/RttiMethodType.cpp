/*
 * Describes event types at run time: compares and prints their signatures, calls untyped handlers
 * and makes handlers that lead to a TRttiEventForwarder. MakeForwarder pairs the type's forwarding
 * code with the forwarder as data, and ForwarderOf recognises such a handler by that code.
 * MakeMethodHandler builds on this to let a registered method serve as an event handler, with the
 * forwarder passing the arguments to TRttiMethod::Invoke.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/Rtti.h"

#include <memory>

namespace zt {

namespace {

// Calls a registered method with the event's arguments.
class TMethodCallForwarder final : public TRttiEventForwarder {
 public:
  TMethodCallForwarder(TObject* instance, const TRttiMethod& method)
      : FInstance(instance), FMethod(method) {}
  TValue ForwardEvent(const TRttiMethodType&, std::span<TValue> args) override {
    return FMethod.Invoke(FInstance, args);
  }

 private:
  // Neither the object nor the method is owned; both must outlive every handler that uses this
  // forwarder.
  TObject* FInstance;
  const TRttiMethod& FMethod;
};

// Types are compared by address and names are ignored. Only being by reference has to agree,
// whereas SameSignature compares the exact flags.
bool SameParameters(const std::vector<TRttiParameter>& a, const std::vector<TRttiParameter>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].ParamType() != b[i].ParamType() || a[i].IsByRef() != b[i].IsByRef()) return false;
  return true;
}

}  // namespace

TRttiEventForwarder::~TRttiEventForwarder() = default;

TRttiMethodType::TRttiMethodType(QString name, std::vector<TRttiParameter> parameters,
                                 const TRttiType* returnType, TInvoke invoke,
                                 TMethodCode forwardCode)
    : TRttiType(TTypeKind::tkMethod, std::move(name), 2 * sizeof(void*)),
      FParameters(std::move(parameters)),
      FReturnType(returnType),
      FInvoke(invoke),
      FForwardCode(forwardCode) {}

bool TRttiMethodType::SameSignature(const TRttiMethodType& other) const {
  if (this == &other) return true;
  if (FReturnType != other.FReturnType || FParameters.size() != other.FParameters.size())
    return false;
  for (std::size_t i = 0; i < FParameters.size(); ++i)
    if (FParameters[i].ParamType() != other.FParameters[i].ParamType() ||
        FParameters[i].Flag() != other.FParameters[i].Flag())
      return false;
  return true;
}

// One parameter Sender of type TObject and no result give "procedure(Sender: TObject) of object";
// without parameters the brackets go too.
QString TRttiMethodType::SignatureText() const {
  QStringList params;
  for (const auto& p : FParameters) {
    QString prefix = p.IsVar() ? QStringLiteral("var ") : p.IsOut() ? QStringLiteral("out ") : "";
    params << prefix + p.Name() + QStringLiteral(": ") + p.ParamType()->Name();
  }
  QString list = params.isEmpty() ? QString() : u'(' + params.join(QStringLiteral("; ")) + u')';
  if (!FReturnType) return QStringLiteral("procedure%1 of object").arg(list);
  return QStringLiteral("function%1: %2 of object").arg(list, FReturnType->Name());
}

TValue TRttiMethodType::Invoke(const TMethod& method, std::span<TValue> args) const {
  // Checked first, so a wrong count throws even when the handler is unassigned.
  if (args.size() != FParameters.size())
    throw EInvalidCast(QStringLiteral("Parameter count mismatch"));
  if (!method.Assigned()) return {};
  return FInvoke(method, args);
}

// Keep stays empty, so the caller must keep the target alive. Data holds exactly a
// TRttiEventForwarder pointer, the type ForwarderOf casts back to.
TMethod TRttiMethodType::MakeForwarder(TRttiEventForwarder* target) const {
  TMethod m;
  m.Code = FForwardCode;
  m.Data = target;
  return m;
}

TRttiEventForwarder* TRttiMethodType::ForwarderOf(const TMethod& method) const {
  return method.Code == FForwardCode && method.Data ? static_cast<TRttiEventForwarder*>(method.Data)
                                                    : nullptr;
}

TMethod TRttiMethodType::MakeMethodHandler(TObject* instance, const TRttiMethod& method) const {
  if (method.ReturnType() != FReturnType || !SameParameters(method.GetParameters(), FParameters))
    throw EPropertyError(
        QStringLiteral("Method %1 does not match the event type %2").arg(method.Name(), Name()));
  auto forwarder = std::make_shared<TMethodCallForwarder>(instance, method);
  TMethod handler = MakeForwarder(forwarder.get());
  // Shares ownership with each copy of the handler; without it the forwarder would be destroyed on
  // return and Data would dangle.
  handler.Keep = std::move(forwarder);
  return handler;
}

void TRttiMethodType::SetParameterNames(const QStringList& names) const {
  // Stops at the shorter list: two names for three parameters leave the third name unchanged.
  // Types and flags are kept, so signature comparisons are not affected.
  for (std::size_t i = 0; i < FParameters.size() && i < static_cast<std::size_t>(names.size());
       ++i) {
    const auto& p = FParameters[i];
    FParameters[i] = TRttiParameter(names[static_cast<int>(i)], p.ParamType(), p.Flag());
  }
}

}  // namespace zt
