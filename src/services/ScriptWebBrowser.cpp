/*
 * Turns the end of a page load into a delayed script run. A finished load reaches PageFinished,
 * which restarts the timer; the timer's tick then runs the script through
 * ApplyLegacyNavigationFix. That method is also registered by name below, so it can be called
 * without waiting for the timer.
 */
#include "services/ScriptWebBrowser.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Timer.h"

namespace zt {

ZT_DEFINE_CLASS(TZtWebBrowser, TWebBrowser)

TZtWebBrowser::TZtWebBrowser(TComponent* AOwner) : TWebBrowser(AOwner) {
  SetHitTest(true);
  SetEnabled(true);
  FNavigationFixTimer = new TTimer(this);
  FNavigationFixTimer->SetEnabled(false);
  FNavigationFixTimer->SetInterval(100);
  FNavigationFixTimer->SetOnTimer(TNotifyEvent::Bind<&TZtWebBrowser::NavigationFixTimerTick>(this));
  SetOnDidFinishLoad(TNotifyEvent::Bind<&TZtWebBrowser::PageFinished>(this));
}

TZtWebBrowser::~TZtWebBrowser() = default;

QString TZtWebBrowser::NavigationFixScript() {
  return QStringLiteral(
      "(function(){var a=document.querySelectorAll('a[target=\"_blank\"]');for(var "
      "i=0;i<a.length;i++){a[i].target='_self';}return true;})();");
}

void TZtWebBrowser::ApplyLegacyNavigationFix() {
  EvaluateJavaScript(NavigationFixScript());
}

void TZtWebBrowser::PageFinished(TObject* Sender) {
  // Switching the timer off and on restarts its interval: if a second load ends 60 ms after the
  // first, the tick comes 100 ms after the second.
  FNavigationFixTimer->SetEnabled(false);
  FNavigationFixTimer->SetEnabled(true);
}

void TZtWebBrowser::NavigationFixTimerTick(TObject* Sender) {
  // Makes the timer one-shot; left enabled, it would run the script again every 100 ms.
  FNavigationFixTimer->SetEnabled(false);
  if (ComponentState().Contains(csDestroying)) return;
  try {
    ApplyLegacyNavigationFix();
  } catch (...) {
    // The page may refuse scripts or be gone already; the links then stay as they were.
  }
}

ZT_RTTI_CLASS(TZtWebBrowser) {
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("ApplyLegacyNavigationFix", &TZtWebBrowser::ApplyLegacyNavigationFix);
}

}  // namespace zt
