/*
 * Shows a web page in a sheet that covers the active form, or the main form when none is active,
 * with a bar and a back button on top. One sheet exists at a time: Open closes the previous one
 * and records the new one in a shared slot, which the sheet's destructor empties. The back button
 * and the first navigation both run later from the main thread queue, so they look the sheet up
 * again by id.
 */
#include "services/InAppBrowser.h"

#include "platform/rtl/MainThreadQueue.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/ZentavoRttiBridge.h"
#include "services/ScriptWebBrowser.h"

namespace zt {

ZT_DEFINE_CLASS(TZtInAppBrowser, TPersistent)
ZT_DEFINE_CLASS(TZtInAppSheet, TLayout)

namespace {

TZtInAppSheet*& CurrentSheetSlot() {
  static TZtInAppSheet* sheet = nullptr;
  return sheet;
}

TZtInAppSheet* LiveSheet(std::uintptr_t AId) {
  return static_cast<TZtInAppSheet*>(FindLiveObject(AId, TZtInAppSheet::StaticClass()));
}

}  // namespace

QString NormalizeBrowserUrl(const QString& AUrl) {
  QString url = AUrl.trimmed();
  if (url.isEmpty()) return url;
  const qsizetype link = url.indexOf(QLatin1String("]("), 1);
  if (url.startsWith(QLatin1Char('[')) && link > 0 && url.endsWith(QLatin1Char(')')))
    url = url.mid(link + 2, url.size() - link - 3).trimmed();
  if (!url.isEmpty() && !url.contains(QLatin1String("://")))
    url.prepend(QStringLiteral("https://"));
  return url;
}

TZtInAppSheet* CurrentInAppSheet() {
  return CurrentSheetSlot();
}

TZtInAppSheet::TZtInAppSheet(TComponent* AOwner) : TLayout(AOwner) {}

TZtInAppSheet::~TZtInAppSheet() {
  // Runs however the sheet dies, including with its form, so the slot never keeps a dead pointer.
  // Close depends on this, as it only deletes.
  if (CurrentSheetSlot() == this) CurrentSheetSlot() = nullptr;
}

void TZtInAppBrowser::Close() {
  delete CurrentSheetSlot();
}

void TZtInAppBrowser::Open(const QString& AUrl) {
  const QString url = NormalizeBrowserUrl(AUrl);
  if (url.isEmpty()) return;
  // Comes after the empty check, so a blank address leaves an open sheet in place.
  Close();
  TCustomForm* form = Application().ActiveForm();
  if (!form) form = Application().MainForm();
  if (!form || form->IsDestroying()) return;
  // A form without a solid fill has no single colour to copy, so opaque white is used.
  const TAlphaColor background =
      form->Fill()->Kind() == TBrushKind::Solid ? form->Fill()->Color() : 0xFFFFFFFFu;

  auto* sheet = new TZtInAppSheet(form);
  CurrentSheetSlot() = sheet;
  sheet->SetParent(form);
  sheet->SetAlign(TAlignLayout::Contents);
  sheet->Padding()->SetTop(form->Padding()->Top());
  sheet->BringToFront();

  auto* backdrop = new TRectangle(sheet);
  backdrop->SetParent(sheet);
  backdrop->SetAlign(TAlignLayout::Contents);
  backdrop->SetHitTest(false);
  backdrop->Fill()->SetKind(TBrushKind::Solid);
  backdrop->Fill()->SetColor(background);
  backdrop->Stroke()->SetKind(TBrushKind::None);
  backdrop->SendToBack();

  auto* topBar = new TRectangle(sheet);
  topBar->SetName(QStringLiteral("LytTopBar"));
  topBar->SetParent(sheet);
  auto* back = new TButton(topBar);
  back->SetName(QStringLiteral("BtnGoBack"));
  back->SetParent(topBar);
  const auto id = reinterpret_cast<std::uintptr_t>(sheet);
  back->OnClick = [id](TObject*) {
    // The button belongs to the sheet, so deleting the sheet inside the click would destroy the
    // control still handling it.
    QueueToMainThread([id] {
      if (TZtInAppSheet* live = LiveSheet(id); live && live == CurrentSheetSlot()) delete live;
    });
  };
  TZentavoRttiBridge::ApplyFormTopBarChrome(topBar, back, nullptr, nullptr);
  topBar->Fill()->SetKind(TBrushKind::Solid);
  topBar->Fill()->SetColor(background);

  auto* browser = new TZtWebBrowser(sheet);
  sheet->SetBrowser(browser);
  browser->SetAlign(TAlignLayout::Client);
  browser->SetURL(url);
  browser->SetParent(sheet);
  sheet->Realign();

  QueueToMainThread([id] {
    TZtInAppSheet* live = LiveSheet(id);
    // The sheet may have been closed or replaced before this runs; only the current one may load
    // its page.
    if (!live || live != CurrentSheetSlot()) return;
    TZtWebBrowser* web = live->Browser();
    if (web && FindLiveObject(reinterpret_cast<std::uintptr_t>(web)) && !web->IsDestroying())
      web->Navigate();
  });
}

ZT_RTTI_CLASS(TZtInAppBrowser) {
  b.Constructor<>("Create");
}

}  // namespace zt
