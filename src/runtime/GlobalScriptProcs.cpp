// The global routines through which scripts reach the running project: log, console,
// notifications, units, sleep, tests, questions, messages, colours.
#include "engine/machine/VirtualMachine.h"
#include "platform/ui/Dialogs.h"
#include "runtime/BridgeHooks.h"
#include "runtime/ZentavoRttiBridge.h"

namespace zt {

namespace {

const QString kNotificationsNotConnected = QStringLiteral(
    "Bildirim alt sistemi şu an bağlı değil (proje henüz tam açılmamış ya da kapanıyor olabilir).");

int HexPair(const QString& AText, int AStart) {
  bool ok = false;
  const int value = AText.mid(AStart, 2).toInt(&ok, 16);
  return ok && AText.mid(AStart, 2).size() == 2 ? value : 0;
}

// Title, body and the users (to reach, or to leave out) go to the hook in that order; without a
// running project the send fails and says why.
void SendThrough(const std::function<bool(const QString&, const QString&, const QString&)>& AHook,
                 TvxVirtualMachine* AMachine) {
  if (!AHook) {
    LastNotificationError = kNotificationsNotConnected;
    AMachine->ReturnOutputArg(false);
    return;
  }
  AMachine->ReturnOutputArg(AHook(TZentavoRttiBridge::InputString(AMachine, 0),
                                  TZentavoRttiBridge::InputString(AMachine, 1),
                                  TZentavoRttiBridge::InputString(AMachine, 2)));
}

}  // namespace

void TZentavoRttiBridge::ZentavoLogProc(TvxVirtualMachine* AMachine) {
  if (OnScriptLog) OnScriptLog(InputString(AMachine, 0));
}

void TZentavoRttiBridge::ConsoleTextProc(TvxVirtualMachine* AMachine) {
  if (OnRevealConsole) OnRevealConsole();
  ZentavoLogProc(AMachine);
}

void TZentavoRttiBridge::SendNotificationProc(TvxVirtualMachine* AMachine) {
  SendThrough(OnSendNotification, AMachine);
}

void TZentavoRttiBridge::SendNotifyAllUsersProc(TvxVirtualMachine* AMachine) {
  SendThrough(OnSendNotifyAllUsers, AMachine);
}

void TZentavoRttiBridge::GetLastNotificationErrorProc(TvxVirtualMachine* AMachine) {
  QString text;
  if (OnGetLastNotificationError) text = OnGetLastNotificationError();
  if (text.trimmed().isEmpty()) text = LastNotificationError;
  AMachine->ReturnOutputArg(text);
}

void TZentavoRttiBridge::ZentavoRunUnitProc(TvxVirtualMachine* AMachine) {
  if (OnRunUnit) OnRunUnit(InputString(AMachine, 0));
}

void TZentavoRttiBridge::ZentavoSleepProc(TvxVirtualMachine* AMachine) {
  if (OnSleep) OnSleep(AMachine->GetInputArgAsInteger(0));
}

void TZentavoRttiBridge::ZentavoRunAutoTestProc(TvxVirtualMachine* AMachine) {
  if (OnRunAutoTest) OnRunAutoTest(InputString(AMachine, 0));
}

void TZentavoRttiBridge::ZentavoRunStressTestProc(TvxVirtualMachine* AMachine) {
  if (OnRunStressTest) OnRunStressTest(InputString(AMachine, 0), AMachine->GetInputArgAsInteger(1));
}

void TZentavoRttiBridge::ZentavoAskAndCallProc(TvxVirtualMachine* AMachine) {
  if (OnAskAndCall)
    OnAskAndCall(InputString(AMachine, 0), InputString(AMachine, 1), InputString(AMachine, 2));
}

void TZentavoRttiBridge::ShowMessageProc(TvxVirtualMachine* AMachine) {
  ShowMessage(InputString(AMachine, 0));
}

// The program runs on desktop systems only.
void TZentavoRttiBridge::ZentavoPlatformIsMobileProc(TvxVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(false);
}

// "#RRGGBB" (or without "#", or with "$") as an opaque colour; an alpha written in front is not
// recognised: only the first six characters count.
void TZentavoRttiBridge::ZtHexToColorProc(TvxVirtualMachine* AMachine) {
  QString text = InputString(AMachine, 0);
  text.remove(u'#').remove(u'$');
  const std::uint32_t color = 0xFF000000u | (std::uint32_t(HexPair(text, 0)) << 16) |
                              (std::uint32_t(HexPair(text, 2)) << 8) |
                              std::uint32_t(HexPair(text, 4));
  AMachine->ReturnOutputArg(static_cast<std::int32_t>(color));
}

}  // namespace zt
