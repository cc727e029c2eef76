#include "platform/ui/WebBrowser.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_DEFINE_CLASS(TWebBrowser, TControl)

TWebBrowser::TWebBrowser(TComponent* owner) : TControl(owner) {}

TWebBrowser::~TWebBrowser() = default;

void TWebBrowser::Navigate() {}

void TWebBrowser::Navigate(const QString& url) {
  FURL = url;
  Navigate();
}

void TWebBrowser::LoadFromStrings(const QString& content, const QString& baseUrl) {
  FURL = baseUrl;
}

void TWebBrowser::EvaluateJavaScript(const QString& script) {}

ZT_RTTI_CLASS(TWebBrowser) {
  using C = TWebBrowser;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Overload<void()>("Navigate", &C::Navigate);
  b.Overload<void(const QString&)>("Navigate", &C::Navigate, {"AURL"});
  b.Method("GoBack", &C::GoBack);
  b.Method("GoForward", &C::GoForward);
  b.Method("Reload", &C::Reload);
  b.Method("LoadFromStrings", &C::LoadFromStrings, {"AContent", "ABaseUrl"});
  b.Method("EvaluateJavaScript", &C::EvaluateJavaScript, {"AJavaScript"});
  b.Public();
  b.Property("CanGoBack", &C::CanGoBack);
  b.Property("CanGoForward", &C::CanGoForward);
  b.Published();
  b.Property("URL", &C::URL, &C::SetURL);
  b.Event("OnDidStartLoad", &C::OnDidStartLoad, &C::SetOnDidStartLoad);
  b.Event("OnDidFinishLoad", &C::OnDidFinishLoad, &C::SetOnDidFinishLoad);
  b.Event("OnDidFailLoadWithError", &C::OnDidFailLoadWithError, &C::SetOnDidFailLoadWithError);
}

}  // namespace zt
