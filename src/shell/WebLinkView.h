#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "shell/AppUi.h"

#include <functional>

namespace zt {

class TLabel;
class TWebBrowser;

// Hands an address to the page viewer outside the program; false when it could not be opened.
using TWebLinkOpener = std::function<bool(const QString& url)>;
// Replaces the opener (the system browser by default); an empty function restores it.
void SetWebLinkOpener(TWebLinkOpener opener);

// A web page of the product's site under a header with a back arrow and a title. This build
// has no page engine, so the embedded browser control keeps the address and the page itself is
// handed to the system browser.
class TWebLinkView : public TAppView {
  ZT_CLASS(TWebLinkView, TAppView)
 public:
  explicit TWebLinkView(TComponent* owner = nullptr);

  void Open(const QString& title, const QString& url);
  // Blanks and hides the page so nothing keeps loading or playing once the view is left.
  void DeactivateBrowser();

  TNotifyEvent OnBack;

  TLabel* Title() const { return FTitle; }
  TWebBrowser* Browser() const { return FBrowser; }
  TControl* BackArea() const { return FBackArea; }
  const QString& Url() const { return FUrl; }

 private:
  void BackClick(TObject* sender);

  TLabel* FTitle = nullptr;
  TWebBrowser* FBrowser = nullptr;
  TControl* FBackArea = nullptr;
  QString FUrl;
};

}  // namespace zt
