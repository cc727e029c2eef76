#pragma once

#include "components/ProVisualControl.h"

namespace zt {

class TWebBrowser;

// An embedded web browser inside the Pro frame; its load events reach scripts with the Pro
// browser as Sender.
class TZTProWebBrowser : public TZtProVisualControl {
  ZT_CLASS(TZTProWebBrowser, TZtProVisualControl)
 public:
  explicit TZTProWebBrowser(TComponent* AOwner = nullptr);

  QString URL() const;
  void SetURL(const QString& Value);
  bool CanGoBack() const;
  bool CanGoForward() const;
  void Navigate(const QString& AURL);
  void GoBack();
  void GoForward();
  void Reload();
  void EvaluateJavaScript(const QString& AJavaScript);
  void LoadHTML(const QString& AHTML);
  // Loads a local page file. Raises EFileNotFoundException for a missing file.
  void LoadFile(const QString& AFileName);
  // Loads the current page again without the cache; never raises.
  void ClearCache();

  TWebBrowser* Browser() const { return FBrowser; }

  TNotifyEvent OnDidStartLoad, OnDidFinishLoad, OnDidFailLoadWithError, OnBeforeNavigate,
      OnNavigateComplete;

 private:
  TWebBrowser* FBrowser = nullptr;
};

// A page file's bytes as text: a byte order mark decides (UTF-8, UTF-16 either order); else
// UTF-8, and bytes that are no UTF-8 are read in the Windows Turkish code page. Control
// characters other than tab and line breaks are dropped and every code unit from 128 up is
// written as a character reference, so the page survives any encoding the browser assumes.
QString PageTextFromBytes(const QByteArray& Bytes);

}  // namespace zt
