#pragma once

#include "platform/ui/WebBrowser.h"

namespace zt {

class TTimer;

// The web browser of script forms. Pages written for a browser with tabs open links in a new
// window, which an embedded browser cannot show; so after every page load such links are
// rewritten to open in this control. The rewrite waits 100 ms after the last load ended, so
// that pages that load in several steps are rewritten once they settle.
class TZtWebBrowser : public TWebBrowser {
  ZT_CLASS(TZtWebBrowser, TWebBrowser)
 public:
  explicit TZtWebBrowser(TComponent* AOwner = nullptr);
  ~TZtWebBrowser() override;

  void ApplyLegacyNavigationFix();
  TTimer* NavigationFixTimer() const { return FNavigationFixTimer; }

  static QString NavigationFixScript();

 private:
  void PageFinished(TObject* Sender);
  void NavigationFixTimerTick(TObject* Sender);

  TTimer* FNavigationFixTimer = nullptr;  // owned as a component
};

}  // namespace zt
