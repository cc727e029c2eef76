#pragma once

#include "platform/rtl/TComponent.h"

#include <QString>
#include <memory>

namespace zt {

class TStringList;
class VivandaWebServiceSoap;

// Lets scripts call the platform's e-trade service: directly (the call blocks and raises the
// service's failures) or as a task that runs on the main thread after the current script call,
// logs its answer with a time stamp and ends in a script routine named by the script.
class TztETradeServices : public TComponent {
  ZT_CLASS(TztETradeServices, TComponent)
 public:
  explicit TztETradeServices(TComponent* AOwner);
  ~TztETradeServices() override;

  QString DoOperation(const QString& AParams);
  // Returns at once. Never raises: a failure becomes two log lines and the error routine.
  void DoOperationThread(const QString& AParams, const QString& ACompletionRoutine,
                         const QString& AErrorRoutine);

  const QString& ReturnServiceStr() const { return FReturnServiceStr; }
  TStringList* ReturnStringList() const { return FReturnStringList.get(); }
  const QString& ETradeToken() const { return FETradeToken; }
  void SetETradeToken(const QString& Value) { FETradeToken = Value; }

 private:
  void RunTask(const QString& AParams, const QString& ACompletionRoutine,
               const QString& AErrorRoutine);

  QString FReturnServiceStr;
  std::unique_ptr<TStringList> FReturnStringList;
  QString FETradeToken;
  std::unique_ptr<VivandaWebServiceSoap> FVivandaService;
  // Queued tasks hold a weak reference to this, so that a task reaching the main thread after
  // the component was freed does nothing.
  std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

}  // namespace zt
