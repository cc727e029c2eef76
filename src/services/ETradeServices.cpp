/*
 * Gives scripts a component that sends e-trade requests, either directly or queued. A queued
 * request passes from DoOperationThread through the main-thread queue to RunTask, which calls
 * DoOperation, logs the answer and calls the named script routine. Both ways share one client and
 * FReturnServiceStr, so a later answer overwrites the earlier one.
 */
#include "services/ETradeServices.h"

#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/MainThreadQueue.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"
#include "runtime/BridgeHooks.h"
#include "services/ETradeSoapClient.h"

namespace zt {

ZT_DEFINE_CLASS(TztETradeServices, TComponent)

namespace {

QString Stamp() {
  return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:mm:ss"), Now());
}

void CallRoutine(const QString& name) {
  if (!name.isEmpty() && OnCallRoutine) OnCallRoutine(name);
}

QString FailureText(const std::exception& failure) {
  if (const auto* own = dynamic_cast<const Exception*>(&failure)) return own->Message();
  return QString::fromUtf8(failure.what());
}

}  // namespace

TztETradeServices::TztETradeServices(TComponent* AOwner)
    : TComponent(AOwner), FReturnStringList(std::make_unique<TStringList>()) {}

// Defined here because the header only forward-declares the classes held by the unique_ptr
// members, and deleting them needs the full types.
TztETradeServices::~TztETradeServices() = default;

QString TztETradeServices::DoOperation(const QString& AParams) {
  if (!FReturnStringList) FReturnStringList = std::make_unique<TStringList>();
  // Created on the first call and then reused, so a later change of host does not reach this
  // component.
  if (!FVivandaService) FVivandaService = VivandaServiceProxy(false, ETradeDefaultEndpoint(false));
  // Parameters {"a":1} are sent as [{"a":1}]. If the call throws, the previous answer stays in the
  // field.
  FReturnServiceStr = FVivandaService->DoOperation(QLatin1Char('[') + AParams + QLatin1Char(']'));
  return FReturnServiceStr;
}

void TztETradeServices::DoOperationThread(const QString& AParams, const QString& ACompletionRoutine,
                                          const QString& AErrorRoutine) {
  std::weak_ptr<int> alive = FAlive;
  QueueToMainThread([this, alive, AParams, ACompletionRoutine, AErrorRoutine] {
    // The weak pointer expires with the component, so this test must come before anything that
    // uses the captured this.
    if (alive.expired()) return;
    RunTask(AParams, ACompletionRoutine, AErrorRoutine);
  });
}

void TztETradeServices::RunTask(const QString& AParams, const QString& ACompletionRoutine,
                                const QString& AErrorRoutine) {
  // The completion routine runs inside the try as well: if it throws after a good answer, the log
  // holds that answer plus two error lines, and the error routine is called too.
  try {
    FReturnServiceStr = DoOperation(AParams);
    FReturnStringList->Add(Stamp() + QLatin1Char(':') + FReturnServiceStr);
    CallRoutine(ACompletionRoutine);
  } catch (const std::exception& failure) {
    const QString stamp = Stamp();
    FReturnStringList->Add(QStringLiteral("ERROR Response:") + stamp + QLatin1Char(':') +
                           FReturnServiceStr);
    FReturnStringList->Add(stamp + QLatin1Char(':') + FailureText(failure));
    try {
      CallRoutine(AErrorRoutine);
    } catch (...) {
      // A task never raises; the error routine's own failure has nowhere left to go.
    }
  }
}

ZT_RTTI_CLASS(TztETradeServices) {
  using C = TztETradeServices;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("DoOperation", &C::DoOperation, {"AParams"});
  b.Method("DoOperationThread", &C::DoOperationThread,
           {"AParams", "ACompletionRoutine", "AErrorRoutine"});
  b.Published();
  // Without a setter, scripts can read the answer and the log object but not replace them.
  b.Property("ReturnServiceStr", &C::ReturnServiceStr);
  b.Property("ReturnStringList", &C::ReturnStringList);
  b.Property("ETradeToken", &C::ETradeToken, &C::SetETradeToken);
}

}  // namespace zt
