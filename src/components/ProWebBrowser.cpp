/*
 * Wraps a child TWebBrowser and passes navigation, script and page calls straight to it, while the
 * child's load events are raised again on the wrapper. Only local files take a longer path:
 * LoadFile reads the bytes, PageTextFromBytes turns them into plain ASCII markup, and LoadHTML
 * hands that text to the child. The child is created in the constructor and the other methods use
 * it unchecked. The block at the end lists what scripts can reach by name.
 */
#include "components/ProWebBrowser.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/WebBrowser.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace zt {

ZT_DEFINE_CLASS(TZTProWebBrowser, TZtProVisualControl)

namespace {

QString DecodePageBytes(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE")) {
    QStringDecoder utf16(QStringDecoder::Utf16LE);
    return utf16(bytes.mid(2));
  }
  if (bytes.startsWith("\xFE\xFF")) {
    QStringDecoder utf16(QStringDecoder::Utf16BE);
    return utf16(bytes.mid(2));
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  // Storing the result in a QString runs the decoding, so hasError on the next line already speaks
  // for these bytes.
  QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  // Pages that are not UTF-8 were written on the Windows systems of Turkish users.
  QStringDecoder ansi("windows-1254");
  if (ansi.isValid()) return ansi(bytes);
  // Reached when Qt has no converter for the Turkish code page. Latin-1 accepts any byte but
  // differs in some Turkish letters: 0xFE becomes þ here, not ş.
  return QString::fromLatin1(bytes);
}

// Units 9, 10 and 13 (tab, line feed, carriage return) fall between the ranges and are kept.
bool IsDroppedControl(char16_t unit) {
  return unit <= 8 || unit == 11 || unit == 12 || (unit >= 14 && unit <= 31);
}

}  // namespace

QString PageTextFromBytes(const QByteArray& Bytes) {
  const QString decoded = DecodePageBytes(Bytes);
  QString page;
  page.reserve(decoded.size());
  for (QChar c : decoded) {
    const char16_t unit = c.unicode();
    if (unit < 128) {
      if (!IsDroppedControl(unit)) page += c;
    } else {
      // The number is the UTF-16 unit in decimal: ş, U+015F, becomes &#351;.
      page += QStringLiteral("&#%1;").arg(int(unit));
    }
  }
  return page;
}

TZTProWebBrowser::TZTProWebBrowser(TComponent* AOwner) : TZtProVisualControl(AOwner) {
  FBrowser = new TWebBrowser(this);
  FBrowser->SetStored(false);
  FBrowser->SetParent(this);
  FBrowser->SetAlign(TAlignLayout::Client);
  // The margin of 1 on each side keeps the page off the outer edge of the frame.
  FBrowser->Margins()->SetRect({1, 1, 1, 1});
  // Each handler tests the script's event when it fires, not now, so scripts may assign or clear
  // events at any later time.
  FBrowser->SetOnDidStartLoad([this](TObject*) {
    if (OnDidStartLoad) OnDidStartLoad(this);
  });
  FBrowser->SetOnDidFinishLoad([this](TObject*) {
    if (OnDidFinishLoad) OnDidFinishLoad(this);
    if (OnNavigateComplete) OnNavigateComplete(this);
  });
  FBrowser->SetOnDidFailLoadWithError([this](TObject*) {
    if (OnDidFailLoadWithError) OnDidFailLoadWithError(this);
  });
  // The page engine asks before each navigation; the address is not passed on.
  FBrowser->OnShouldStartLoadWithRequest = [this](TObject*) {
    if (OnBeforeNavigate) OnBeforeNavigate(this);
  };
  ApplySettings();
}

QString TZTProWebBrowser::URL() const {
  return FBrowser->URL();
}

void TZTProWebBrowser::SetURL(const QString& Value) {
  FBrowser->SetURL(Value);
}

bool TZTProWebBrowser::CanGoBack() const {
  return FBrowser->CanGoBack();
}

bool TZTProWebBrowser::CanGoForward() const {
  return FBrowser->CanGoForward();
}

void TZTProWebBrowser::Navigate(const QString& AURL) {
  FBrowser->Navigate(AURL);
}

void TZTProWebBrowser::GoBack() {
  FBrowser->GoBack();
}

void TZTProWebBrowser::GoForward() {
  FBrowser->GoForward();
}

void TZTProWebBrowser::Reload() {
  FBrowser->Reload();
}

void TZTProWebBrowser::EvaluateJavaScript(const QString& AJavaScript) {
  FBrowser->EvaluateJavaScript(AJavaScript);
}

void TZTProWebBrowser::LoadHTML(const QString& AHTML) {
  FBrowser->LoadFromStrings(AHTML, QString());
}

void TZTProWebBrowser::LoadFile(const QString& AFileName) {
  const QString path = QFileInfo(AFileName).absoluteFilePath();
  QFile file(path);
  // A folder fails isFile and an unreadable file fails open; both raise the same exception before
  // the page shown is touched.
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    throw EFileNotFoundException(QStringLiteral("The specified file was not found: %1").arg(path));
  LoadHTML(PageTextFromBytes(file.readAll()));
}

void TZTProWebBrowser::ClearCache() {
  try {
    FBrowser->Stop();
    FBrowser->SetEnableCaching(false);
    if (!FBrowser->URL().trimmed().isEmpty()) FBrowser->Reload();
  } catch (...) {
  }
  // A separate try, so that caching is switched on again even when the stop or the reload above
  // raised.
  try {
    FBrowser->SetEnableCaching(true);
  } catch (...) {
  }
}

ZT_RTTI_CLASS(TZTProWebBrowser) {
  using C = TZTProWebBrowser;
  b.Public();
  b.Method("Navigate", &C::Navigate, {"AURL"});
  b.Method("GoBack", &C::GoBack);
  b.Method("GoForward", &C::GoForward);
  b.Method("Reload", &C::Reload);
  b.Method("EvaluateJavaScript", &C::EvaluateJavaScript, {"AJavaScript"});
  b.Method("LoadHTML", &C::LoadHTML, {"AHTML"});
  b.Method("LoadFile", &C::LoadFile, {"AFileName"});
  b.Method("ClearCache", &C::ClearCache);
  b.Published();
  b.Property("URL", &C::URL, &C::SetURL);
  // Registered with a getter alone, so scripts can read it but not assign it.
  b.Property("CanGoBack", &C::CanGoBack);
  b.Property("CanGoForward", &C::CanGoForward);
  b.Event("OnDidStartLoad", &C::OnDidStartLoad);
  b.Event("OnDidFinishLoad", &C::OnDidFinishLoad);
  b.Event("OnDidFailLoadWithError", &C::OnDidFailLoadWithError);
  b.Event("OnBeforeNavigate", &C::OnBeforeNavigate);
  b.Event("OnNavigateComplete", &C::OnNavigateComplete);
}

}  // namespace zt
