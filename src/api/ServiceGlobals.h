#pragma once

namespace zt {

class TvxCustomScripter;
class TztAlphaColor;
class TztComponentSetup;
class TZtInAppBrowser;
class TZtToast;

// The service objects of the script library that scripts reach by global name, and the steps of
// the system globals' registration that publish them.

TztAlphaColor& AlphaColorObject();
TZtInAppBrowser& InAppBrowserObject();
TZtToast& ToastObject();
TztComponentSetup& ComponentSetupObject();

// ztAlphaColor.
void DefineAlphaColorGlobal(TvxCustomScripter* AScripter);
// TZtInAppBrowser with Open and Close, and InAppBrowser.
void DefineInAppBrowserGlobal(TvxCustomScripter* AScripter);
// TZtToast with its methods, and Toast.
void DefineToastGlobal(TvxCustomScripter* AScripter);
// ztComponent.
void DefineComponentSetupGlobal(TvxCustomScripter* AScripter);

}  // namespace zt
