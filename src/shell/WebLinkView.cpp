/*
 * Shows a header above an embedded browser and hands each opened address on to an opener. The
 * opener is one process-wide function shared by the views; when it is empty, the system browser is
 * used. Open informs the embedded browser first and the opener second, and reports a failure of
 * either as one message. Going back blanks and hides the browser before OnBack is raised.
 */
#include "shell/WebLinkView.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WebBrowser.h"
#include "shell/AppIcons.h"

#include <QDesktopServices>
#include <QUrl>

namespace zt {

ZT_DEFINE_CLASS(TWebLinkView, TAppView)

namespace {

constexpr int kBackArrowIcon = 6;
constexpr TAlphaColor kDivider = 0xFFEBEFF6;

bool OpenInSystemBrowser(const QString& url) {
  const QUrl address(url, QUrl::StrictMode);
  // Only web pages: the address must not make the desktop start anything else.
  if (!address.isValid() || (address.scheme() != u"https" && address.scheme() != u"http"))
    return false;
  return QDesktopServices::openUrl(address);
}

// A static inside the function is built on first use, so the opener can be set or read at any
// point of program start.
TWebLinkOpener& Opener() {
  static TWebLinkOpener opener;
  return opener;
}

// The fill is white by default; the divider changes its colour afterwards.
TRectangle* CreatePlainRect(TComponent* owner, TFmxObject* parent, TAlignLayout align) {
  auto* rect = new TRectangle(owner);
  rect->SetParent(parent);
  rect->SetAlign(align);
  rect->Fill()->SetKind(TBrushKind::Solid);
  rect->Fill()->SetColor(AppColors::White);
  rect->Stroke()->SetKind(TBrushKind::None);
  return rect;
}

}  // namespace

void SetWebLinkOpener(TWebLinkOpener opener) {
  Opener() = std::move(opener);
}

TWebLinkView::TWebLinkView(TComponent* owner) : TAppView(owner) {
  SetAlign(TAlignLayout::None);
  // The background takes the clicks so that nothing behind the page reacts to them.
  TRectangle* background = CreatePlainRect(this, this, TAlignLayout::Contents);
  background->SetHitTest(true);

  TRectangle* header = CreatePlainRect(this, this, TAlignLayout::Top);
  header->SetHeight(52);
  auto* backArea = new TLayout(this);
  backArea->SetParent(header);
  backArea->SetAlign(TAlignLayout::Left);
  backArea->SetWidth(48);
  backArea->SetHitTest(true);
  backArea->SetCursor(crHandPoint);
  backArea->OnClick = TNotifyEvent::Bind<&TWebLinkView::BackClick>(this);
  FBackArea = backArea;
  TPath* arrow = CreateIconPath(this, backArea, kBackArrowIcon, TRectF::FromBounds(14, 16, 20, 20),
                                AppColors::Ink, 1.8f);
  // The arrow lets clicks through to the 48-wide area around it, which carries the handler.
  arrow->SetHitTest(false);

  FTitle = new TLabel(this);
  FTitle->SetParent(header);
  FTitle->SetAlign(TAlignLayout::Client);
  FTitle->Margins()->SetRect({4, 0, 16, 0});
  FTitle->SetHitTest(false);
  ApplyTextStyle(FTitle, QString(), 16, AppColors::Ink, true, TTextAlign::Leading);

  TRectangle* divider = CreatePlainRect(this, header, TAlignLayout::Bottom);
  divider->SetHeight(1);
  divider->Fill()->SetColor(kDivider);
  divider->SetHitTest(false);

  FBrowser = new TWebBrowser(this);
  FBrowser->SetParent(this);
  FBrowser->SetAlign(TAlignLayout::Client);
  // Stays hidden until Open is called.
  FBrowser->SetVisible(false);
}

void TWebLinkView::Open(const QString& title, const QString& url) {
  FTitle->SetText(title);
  // Recorded before the attempt, so Url() gives the requested address even if opening fails.
  FUrl = url;
  FBrowser->SetVisible(true);
  bool opened = false;
  try {
    FBrowser->Navigate(url);
    // Not reached when Navigate throws; `opened` is then false and the user sees the message.
    opened = Opener() ? Opener()(url) : OpenInSystemBrowser(url);
  } catch (const std::exception&) {
    opened = false;
  }
  if (!opened) ReportStatus(QStringLiteral("Sayfa açılamadı. Bağlantınızı kontrol edin."), true);
}

void TWebLinkView::DeactivateBrowser() {
  if (!FBrowser) return;
  try {
    // An idle browser has nothing to blank.
    if (!FBrowser->URL().isEmpty() && FBrowser->URL() != u"about:blank")
      FBrowser->Navigate(QStringLiteral("about:blank"));
  } catch (const std::exception&) {
    // Leaving the page must not fail because the page would not stop.
  }
  // Runs after a failed Navigate as well, so the page is hidden either way.
  FBrowser->SetVisible(false);
}

void TWebLinkView::BackClick(TObject*) {
  // Comes before the handler so that the page is already stopped when the owner switches views.
  DeactivateBrowser();
  if (OnBack) OnBack(this);
}

}  // namespace zt
