/*
 * Builds and runs two modal cards over a host window: one confirms leaving a project and sends the
 * request, the other shows a project's join code and copies it. Show gets a transparent overlay
 * with scrim and card from BuildFrame, adds its own texts and buttons, then fades the overlay in.
 * FOverlay doubles as the open flag, so Close clears the widget pointers before it hands the
 * overlay to DisposeOverlay. The reply to a leave request can arrive after the dialog is gone, so
 * its handlers test IsLiveObject before touching it.
 */
#include "shell/ProjectDialogs.h"

#include "platform/rtl/MainThreadQueue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Effects.h"
#include "platform/ui/Form.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/StdCtrls.h"
#include "shell/AppIcons.h"
#include "shell/AppUi.h"
#include "shell/ProjectJoinService.h"

namespace zt {

ZT_DEFINE_CLASS(TLeaveProjectDialog, TComponent)
ZT_DEFINE_CLASS(TActivationCodeDialog, TComponent)

namespace {

constexpr TAlphaColor kScrim = 0xA60A1B3A;
constexpr TAlphaColor kShadow = 0xFF0A1B3A;
constexpr TAlphaColor kLeaveBand = 0xFFFFECE9;
constexpr TAlphaColor kCodeBand = 0xFFEFF6FF;
constexpr TAlphaColor kCodeDisc = 0xFF3B82F6;
constexpr TAlphaColor kQuiet = 0xFF95A1B0;
constexpr TAlphaColor kBoxFill = 0xFFF1F4F9;
// The fixed horizontal positions below depend on this width: the 60-wide disc sits at (332 - 60) /
// 2 = 136, and content with a margin of 24 ends at 332 - 24 = 308. Changing the width means
// recomputing them.
constexpr float kCardWidth = 332;
constexpr int kLeaveIcon = 16;
constexpr int kKeyIcon = 20;
// Shared by Show and by the failure path of SubmitLeaveProject, which has to put back the same
// caption after the progress text.
const QString kLeaveCaption = QStringLiteral("Ayrıl");

TRectF Corners(float left, float top, float right, float bottom) {
  return {left, top, right, bottom};
}

struct TDialogFrame {
  TLayout* Overlay = nullptr;
  TRectangle* Scrim = nullptr;
  TRectangle* Card = nullptr;
};

// What both dialogs share: the overlay over the whole window, the scrim, the card with its
// coloured header band and the icon disc.
TDialogFrame BuildFrame(TComponent* owner, TForm* host, float cardHeight, float bandHeight,
                        TAlphaColor bandColor, float discY, TAlphaColor discColor, int icon) {
  TDialogFrame frame;
  frame.Overlay = new TLayout(owner);
  frame.Overlay->SetParent(host);
  // Contents alignment stretches the overlay over the whole host, and its hit testing keeps taps
  // from reaching the controls underneath.
  frame.Overlay->SetAlign(TAlignLayout::Contents);
  frame.Overlay->BringToFront();
  // Starts invisible; the caller fills the card first and then calls FadeInOverlay. Without that
  // call the dialog would be open but not seen.
  frame.Overlay->SetOpacity(0);
  frame.Overlay->SetCanFocus(true);
  frame.Overlay->SetHitTest(true);

  frame.Scrim = new TRectangle(owner);
  frame.Scrim->SetParent(frame.Overlay);
  frame.Scrim->SetAlign(TAlignLayout::Contents);
  frame.Scrim->Fill()->SetColor(kScrim);
  frame.Scrim->Stroke()->SetKind(TBrushKind::None);
  // The scrim must receive taps because both dialogs bind its OnClick to Close. It is added before
  // the card so that the card is drawn above it.
  frame.Scrim->SetHitTest(true);

  frame.Card = CreateCard(owner, frame.Overlay, Corners(0, 0, kCardWidth, cardHeight), 24);
  CentreCardOnLayer(frame.Card, frame.Overlay, 20);
  AddShadow(frame.Card, kShadow, 0.3f, 12, 90, 0.6f);

  auto* band = new TRectangle(owner);
  band->SetParent(frame.Card);
  band->SetBounds(0, 0, kCardWidth, bandHeight);
  band->Fill()->SetColor(bandColor);
  band->Stroke()->SetKind(TBrushKind::None);
  band->SetXRadius(24);
  band->SetYRadius(24);
  // Just the top corners are rounded, with the same radius of 24 as the card, so the band follows
  // the card's outline above and ends in a straight edge below.
  band->SetCorners(TCorners{TCorner::TopLeft, TCorner::TopRight});
  band->SetHitTest(false);

  auto* disc = new TCircle(owner);
  disc->SetParent(frame.Card);
  disc->SetBounds(136, discY, 60, 60);
  disc->Fill()->SetColor(discColor);
  disc->Stroke()->SetKind(TBrushKind::None);
  disc->SetHitTest(false);
  AddShadow(disc, discColor, 0.4f, 5, 90, 0.45f);
  // The 24-unit icon is centred in the 60-unit disc by an inset of (60 - 24) / 2 = 18. Band, disc
  // and icon are decoration and stay out of hit testing.
  CreateIconPath(owner, disc, icon, TRectF::FromBounds(18, 18, 24, 24), AppColors::White, 2.2f)
      ->SetHitTest(false);
  return frame;
}

void FadeInOverlay(TLayout* overlay) {
  TAnimator::AnimateFloat(overlay, QStringLiteral("Opacity"), 1, 0.18, TAnimationType::Out,
                          TInterpolationType::Cubic);
}

// The overlay stays out of the way at once and goes on a later turn: the tap that closes the
// dialog is still running inside it.
void DisposeOverlay(TLayout* overlay) {
  overlay->SetHitTest(false);
  overlay->SetEnabled(false);
  overlay->SetVisible(false);
  overlay->SendToBack();
  // The dialog owns the overlay and may be destroyed before this queued turn runs, taking the
  // overlay with it; the liveness test prevents a second delete.
  QueueToMainThread([overlay] {
    if (IsLiveObject(overlay)) delete overlay;
  });
}

TLabel* Centred(TComponent* owner, TFmxObject* parent, const QString& text, const TRectF& bounds,
                float size, TAlphaColor color, bool bold) {
  TLabel* label =
      CreateTextLabel(owner, parent, text, bounds, size, color, bold, TTextAlign::Center);
  return label;
}

// Keeps a text of unknown length on one line and cuts it at a character. A project title has a row
// just 20 high, so a wrapped second line would run into the content below.
TLabel* OneLine(TLabel* label) {
  label->SetWordWrap(false);
  label->SetTrimming(TTextTrimming::Character);
  return label;
}

}  // namespace

// Badge supplies the firm half. "ABC" and "123" give "ABC-123"; a half that is blank after
// trimming is dropped together with the dash. With both halves blank the result is empty, which
// TActivationCodeDialog::Show takes as "no code defined".
QString ComposeJoinCode(const TAppEntry& AEntry) {
  const QString firm = AEntry.Badge.trimmed();
  const QString project = AEntry.ProjectActivationCode.trimmed();
  if (!firm.isEmpty() && !project.isEmpty()) return firm + u'-' + project;
  if (!project.isEmpty()) return project;
  return firm;
}

// --- leave -------------------------------------------------------------------------------------

TLeaveProjectDialog::TLeaveProjectDialog(TForm* AHost) : TComponent(AHost), FHost(AHost) {}

void TLeaveProjectDialog::Show(const TAppEntry& AEntry) {
  if (IsOpen()) return;
  FBusy = false;
  // A copy, so the later request names the project the dialog was opened for, whatever happens to
  // the caller's entry meanwhile.
  FTarget = AEntry;
  const TDialogFrame frame =
      BuildFrame(this, FHost, 344, 104, kLeaveBand, 40, AppColors::Error, kLeaveIcon);
  FOverlay = frame.Overlay;
  FScrim = frame.Scrim;
  FScrim->OnClick = TNotifyEvent::Bind<&TLeaveProjectDialog::Close>(this);
  TRectangle* card = frame.Card;
  Centred(this, card, QStringLiteral("Projeden ayrıl"), Corners(24, 118, 308, 144), 19,
          AppColors::Ink, true);
  OneLine(Centred(this, card, AEntry.Title, Corners(24, 146, 308, 166), 12.5f, AppColors::Muted,
                  false));
  Centred(this, card,
          QStringLiteral("Projeden çıkınca erişiminiz kaldırılır. Yeniden katılmak için firma ve "
                         "proje kodu gerekir."),
          Corners(28, 176, 304, 228), 12.5f, AppColors::Muted, false)
      ->SetWordWrap(true);
  // Created empty with its space already reserved between the explanation and the buttons, so
  // showing an error later moves nothing.
  FErrorLabel =
      Centred(this, card, QString(), Corners(24, 232, 308, 262), 11.5f, AppColors::Error, true);
  FErrorLabel->SetWordWrap(true);

  FCancelButton = CreateCard(this, card, Corners(24, 272, 162, 322), 15);
  FCancelButton->Fill()->SetKind(TBrushKind::None);
  AttachPressFeedback(FCancelButton);
  FCancelButton->OnClick = TNotifyEvent::Bind<&TLeaveProjectDialog::Close>(this);
  Centred(this, FCancelButton, QStringLiteral("Vazgeç"), TRectF::FromBounds(0, 0, 138, 50), 13,
          kQuiet, true);

  // The two buttons share the 284 units between the margins: 24 to 162 and 170 to 308, each 138
  // wide with a gap of 8. The caption bounds repeat that 138 by 50 size.
  FSubmitButton = CreateCard(this, card, Corners(170, 272, 308, 322), 15);
  FSubmitButton->Fill()->SetColor(AppColors::Error);
  FSubmitButton->Stroke()->SetKind(TBrushKind::None);
  AddShadow(FSubmitButton, AppColors::Error, 0.35f, 6, 90, 0.45f);
  AttachPressFeedback(FSubmitButton);
  FSubmitButton->OnClick = TNotifyEvent::Bind<&TLeaveProjectDialog::SubmitLeaveProject>(this);
  FSubmitLabel = Centred(this, FSubmitButton, kLeaveCaption, TRectF::FromBounds(0, 0, 138, 50), 14,
                         AppColors::White, true);

  FadeInOverlay(FOverlay);
  if (OnVisibilityChanged) OnVisibilityChanged(this);
}

void TLeaveProjectDialog::Close(TObject*) {
  // This one test locks the scrim, the cancel button and the back key while a request runs, since
  // they all end up here.
  if (FBusy) return;
  TLayout* overlay = FOverlay;
  // Cleared before disposal, so IsOpen is false at once and Show can build a new overlay while the
  // old one still waits to be deleted. Closing a dialog that is not open ends below without an
  // event.
  FOverlay = nullptr;
  FScrim = nullptr;
  FErrorLabel = nullptr;
  FSubmitButton = nullptr;
  FSubmitLabel = nullptr;
  FCancelButton = nullptr;
  if (!overlay) return;
  DisposeOverlay(overlay);
  if (OnVisibilityChanged) OnVisibilityChanged(this);
}

bool TLeaveProjectDialog::TryHardwareBack() {
  // False means either that nothing is open or that a request is running; a caller that must tell
  // the two apart reads Busy().
  if (!IsOpen() || FBusy) return false;
  Close(this);
  return true;
}

void TLeaveProjectDialog::SubmitLeaveProject(TObject*) {
  if (FBusy || !FOverlay) return;
  FErrorLabel->SetText(QString());
  FBusy = true;
  FSubmitButton->SetEnabled(false);
  FSubmitLabel->SetText(QStringLiteral("Ayrılınıyor…"));
  TLeaveProjectDialog* self = this;
  // Remembers which opening sent the request, so the failure handler writes its message to that
  // opening's widgets and no other.
  TLayout* overlay = FOverlay;
  TProjectJoinService::LeaveProject(
      FTarget.FirmGuid, FTarget.ProjectGuid,
      [self](const QString& message) {
        if (!IsLiveObject(self)) return;
        // Must precede Close, which refuses to act while FBusy is set. OnLeft comes after it, so
        // its handler finds the dialog already closed.
        self->FBusy = false;
        self->Close(self);
        if (self->OnLeft) self->OnLeft(self, message);
      },
      [self, overlay](const QString& message) {
        if (!IsLiveObject(self)) return;
        self->FBusy = false;
        if (self->FOverlay != overlay) return;
        // The dialog stays open after a failure: button and caption return to their first state
        // and the user can try again or cancel.
        self->FSubmitButton->SetEnabled(true);
        self->FSubmitLabel->SetText(kLeaveCaption);
        self->FErrorLabel->SetText(message);
      });
}

// --- join code ---------------------------------------------------------------------------------

TActivationCodeDialog::TActivationCodeDialog(TForm* AHost) : TComponent(AHost), FHost(AHost) {}

void TActivationCodeDialog::Show(const TAppEntry& AEntry) {
  if (IsOpen()) return;
  // Kept after Close, so Code() goes on returning the code of the last opening until the next
  // Show.
  FCode = ComposeJoinCode(AEntry);
  const TDialogFrame frame = BuildFrame(this, FHost, 300, 100, kCodeBand, 38, kCodeDisc, kKeyIcon);
  FOverlay = frame.Overlay;
  frame.Scrim->OnClick = TNotifyEvent::Bind<&TActivationCodeDialog::Close>(this);
  TRectangle* card = frame.Card;
  Centred(this, card, QStringLiteral("Aktivasyon Kodu"), Corners(24, 114, 308, 140), 19,
          AppColors::Ink, true);
  OneLine(Centred(this, card, AEntry.Title, Corners(24, 142, 308, 162), 12.5f, AppColors::Muted,
                  false));
  TRectangle* box = CreateCard(this, card, Corners(24, 174, 308, 226), 14);
  box->Fill()->SetColor(kBoxFill);
  // The copy button exists just when there is a code. Otherwise FCopyButton and FCopyLabel stay
  // null, which CopyClick and users of the accessors must allow for.
  if (!FCode.isEmpty()) {
    TLabel* code = CreateTextLabel(this, box, FCode, Corners(16, 0, 176, 52), 14,
                                   AppColors::Primary, true, TTextAlign::Leading);
    OneLine(code);
    FCopyButton = CreateCard(this, box, Corners(184, 8, 274, 44), 12);
    FCopyButton->Fill()->SetColor(kCodeBand);
    FCopyButton->Stroke()->SetKind(TBrushKind::None);
    AttachPressFeedback(FCopyButton);
    FCopyButton->OnClick = TNotifyEvent::Bind<&TActivationCodeDialog::CopyClick>(this);
    FCopyLabel = Centred(this, FCopyButton, QStringLiteral("Kopyala"),
                         TRectF::FromBounds(0, 0, 90, 36), 12, AppColors::Primary, true);
  } else {
    CreateTextLabel(this, box, QStringLiteral("Bu proje için aktivasyon kodu tanımlı değil"),
                    Corners(16, 0, 268, 52), 11.5f, AppColors::Muted, false, TTextAlign::Leading)
        ->SetWordWrap(true);
  }
  TRectangle* close =
      CreatePrimaryButton(this, card, QStringLiteral("Kapat"), Corners(24, 238, 308, 286),
                          TNotifyEvent::Bind<&TActivationCodeDialog::Close>(this));
  close->SetXRadius(14);
  close->SetYRadius(14);
  FadeInOverlay(FOverlay);
  if (OnVisibilityChanged) OnVisibilityChanged(this);
}

void TActivationCodeDialog::Close(TObject*) {
  TLayout* overlay = FOverlay;
  FOverlay = nullptr;
  FCopyLabel = nullptr;
  FCopyButton = nullptr;
  if (!overlay) return;
  DisposeOverlay(overlay);
  if (OnVisibilityChanged) OnVisibilityChanged(this);
}

bool TActivationCodeDialog::TryHardwareBack() {
  if (!IsOpen()) return false;
  Close(this);
  return true;
}

void TActivationCodeDialog::CopyClick(TObject*) {
  if (FCode.isEmpty() || !FCopyLabel) return;
  IClipboardService* clipboard = ClipboardService();
  if (clipboard) {
    clipboard->SetClipboard(FCode);
    // The button's own caption reports the outcome. Nothing switches it back; the next Show builds
    // a fresh label with the original text.
    FCopyLabel->SetText(QStringLiteral("Kopyalandı"));
  } else {
    FCopyLabel->SetText(QStringLiteral("Kopyalanamadı"));
  }
}

}  // namespace zt
