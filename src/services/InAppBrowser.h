#pragma once

#include "platform/rtl/TPersistent.h"
#include "platform/ui/Shapes.h"

#include <QString>

namespace zt {

class TZtWebBrowser;

// The script object "InAppBrowser": a web page on a sheet over the active form, with a top bar
// whose back button closes it. At most one sheet exists in the process.
class TZtInAppBrowser : public TPersistent {
  ZT_CLASS(TZtInAppBrowser, TPersistent)
 public:
  // An empty address does nothing (an open sheet stays open).
  void Open(const QString& AUrl);
  void Close();
};

class TZtInAppSheet : public TLayout {
  ZT_CLASS(TZtInAppSheet, TLayout)
 public:
  explicit TZtInAppSheet(TComponent* AOwner);
  ~TZtInAppSheet() override;
  TZtWebBrowser* Browser() const { return FBrowser; }
  void SetBrowser(TZtWebBrowser* ABrowser) { FBrowser = ABrowser; }

 private:
  TZtWebBrowser* FBrowser = nullptr;  // owned as a component
};

// Trimmed; a Markdown link "[text](address)" gives its address; an address without "://" gets
// "https://" in front.
QString NormalizeBrowserUrl(const QString& AUrl);
TZtInAppSheet* CurrentInAppSheet();

}  // namespace zt
