/*
 * Asks for a two-part project code in a modal card and sends it to the join service. Show builds a
 * fresh overlay each time, and Close detaches it from the dialog and frees it on a later turn of
 * the main loop. Typing passes through JoinCodeChanged, which cleans the text and spreads a whole
 * pasted code over both fields. SubmitJoinProject then sends the joined parts; FBusy blocks a
 * second submit and closing until the service answers. Delayed callbacks check that the dialog is
 * alive, and where they touch controls, that these are still the current ones.
 */
#include "shell/JoinProjectDialog.h"

#include "platform/rtl/MainThreadQueue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Effects.h"
#include "platform/ui/Form.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/StdCtrls.h"
#include "shell/AppUi.h"
#include "shell/ProjectJoinService.h"

#include <QSysInfo>
#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TJoinProjectDialog, TComponent)

namespace {

constexpr TAlphaColor kScrim = 0x990A1B3A;
constexpr TAlphaColor kShadow = 0xFF0A1B3A;
constexpr TAlphaColor kGradientTop = 0xFF3B82F6;
constexpr TAlphaColor kDash = 0xFF95A1B0;
constexpr TAlphaColor kSoftFill = 0xFFEFF6FF;
constexpr TAlphaColor kSoftBorder = 0xFFCFE0FF;
const QString kSubmitCaption = QStringLiteral("Katıl");

TRectF Corners(float left, float top, float right, float bottom) {
  return {left, top, right, bottom};
}

// Replaces the text while keeping the caret where the user was typing. The caret is capped at the
// new length: with "ab-c" and the caret at 4, the cleaned "ABC" puts it at 3.
void SetFieldText(TEdit* edit, const QString& text) {
  const int caret = edit->CaretPosition();
  edit->SetText(text);
  edit->SetCaretPosition(std::min(caret, static_cast<int>(text.size())));
  edit->SetSelLength(0);
}

}  // namespace

// Keeps ASCII digits and letters only, raising a to z by hand, so the result does not depend on
// language rules for capitals. "ab1-c d" becomes "AB1CD"; a letter such as "ç" is dropped, and
// text with nothing usable gives an empty string.
QString NormaliseJoinCode(const QString& text) {
  QString code;
  for (QChar c : text) {
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')) code += c;
  }
  return code;
}

TJoinProjectDialog::TJoinProjectDialog(TForm* host) : TComponent(host), FHost(host) {}

void TJoinProjectDialog::Show() {
  if (IsOpen()) return;
  // Each opening starts idle, whatever state the previous one ended in.
  FBusy = false;
  BuildOverlay();
  TAnimator::AnimateFloat(FOverlay, QStringLiteral("Opacity"), 1, 0.18, TAnimationType::Out,
                          TInterpolationType::Cubic);
  if (OnVisibilityChanged) OnVisibilityChanged(this);
}

void TJoinProjectDialog::BuildOverlay() {
  FOverlay = new TLayout(this);
  FOverlay->SetParent(FHost);
  FOverlay->SetAlign(TAlignLayout::Contents);
  FOverlay->BringToFront();
  // Starts fully transparent because Show fades the overlay in to 1.
  FOverlay->SetOpacity(0);
  FOverlay->SetCanFocus(true);
  FOverlay->SetHitTest(true);

  auto* scrim = new TRectangle(this);
  scrim->SetParent(FOverlay);
  scrim->SetAlign(TAlignLayout::Contents);
  scrim->Fill()->SetColor(kScrim);
  scrim->Stroke()->SetKind(TBrushKind::None);
  scrim->SetHitTest(true);  // taps on the scrim go nowhere

  FCard = CreateCard(this, FOverlay, TRectF::FromBounds(0, 0, 328, 318), 24);
  CentreCardOnLayer(FCard, FOverlay, 20);
  AddShadow(FCard, kShadow, 0.3f, 10, 90, 0.55f);
  BuildHeader();
  BuildFields();
  BuildButtons();
}

void TJoinProjectDialog::BuildHeader() {
  auto* disc = new TCircle(this);
  disc->SetParent(FCard);
  disc->SetBounds(24, 24, 52, 52);
  disc->Stroke()->SetKind(TBrushKind::None);
  ApplyGradientFill(disc, kGradientTop, AppColors::Primary, true);
  AddShadow(disc, AppColors::Primary, 0.35f, 4, 90, 0.4f);
  disc->SetHitTest(false);
  // Two crossing bars form a plus sign. Both are centred on 26, the middle of the 52-unit disc: 16
  // + 20 / 2 and 24.5 + 3 / 2.
  for (const TRectF& bar :
       {TRectF::FromBounds(16, 24.5f, 20, 3), TRectF::FromBounds(24.5f, 16, 3, 20)}) {
    auto* line = new TRectangle(this);
    line->SetParent(disc);
    line->SetBounds(bar.Left, bar.Top, bar.Width(), bar.Height());
    line->Fill()->SetColor(AppColors::White);
    line->Stroke()->SetKind(TBrushKind::None);
    line->SetXRadius(1.5f);
    line->SetYRadius(1.5f);
    line->SetHitTest(false);
  }
  CreateTextLabel(this, FCard, QStringLiteral("Projeye Katıl"), Corners(92, 27, 304, 51), 18.5f,
                  AppColors::Ink, true, TTextAlign::Leading);
  CreateTextLabel(this, FCard, QStringLiteral("Yeni bir proje ekle"), Corners(92, 53, 304, 73), 12,
                  AppColors::Muted, false, TTextAlign::Leading)
      ->SetWordWrap(false);
  CreateTextLabel(this, FCard, QStringLiteral("Size verilen firma ve proje kodlarını girin."),
                  Corners(24, 88, 304, 124), 12, AppColors::Muted, false, TTextAlign::Leading)
      ->SetWordWrap(true);
}

void TJoinProjectDialog::BuildFields() {
  CreateTextLabel(this, FCard, QStringLiteral("FİRMA KODU"), Corners(25, 132, 151, 148), 10,
                  AppColors::Muted, true, TTextAlign::Leading);
  CreateTextLabel(this, FCard, QStringLiteral("PROJE KODU"), Corners(177, 132, 303, 148), 10,
                  AppColors::Muted, true, TTextAlign::Leading);
  FFirmEdit = CreateInputField(this, FCard, QStringLiteral("ABCDE"), Corners(24, 150, 152, 198),
                               FFirmBox, false);
  FFirmEdit->SetMaxLength(11);  // room for a whole pasted code: five, a dash and five
  ConfigureEditKeyboard(FFirmEdit, TVirtualKeyboardType::Default, TReturnKeyType::Next, false);
  FProjectEdit = CreateInputField(this, FCard, QStringLiteral("XYZ12"), Corners(176, 150, 304, 198),
                                  FProjectBox, false);
  // This field has room for one part only, so it is the longer firm field that accepts a whole
  // pasted code.
  FProjectEdit->SetMaxLength(kCodePartLength);
  ConfigureEditKeyboard(FProjectEdit, TVirtualKeyboardType::Default, TReturnKeyType::Done, true);
  for (TEdit* edit : {FFirmEdit, FProjectEdit}) {
    edit->TextSettings()->SetHorzAlign(TTextAlign::Center);
    edit->Font()->SetStyle(TFontStyles{TFontStyle::fsBold});
    // Both fields share one handler, which tells them apart by the sender. It runs while the user
    // types, so errors and letter case are corrected at once.
    edit->OnChangeTracking = TNotifyEvent::Bind<&TJoinProjectDialog::JoinCodeChanged>(this);
  }
  CreateTextLabel(this, FCard, QStringLiteral("—"), Corners(153, 150, 175, 198), 15, kDash, true,
                  TTextAlign::Center);
  FErrorLabel = CreateTextLabel(this, FCard, QString(), Corners(24, 204, 304, 234), 11.5f,
                                AppColors::Error, true, TTextAlign::Center);
  FErrorLabel->SetWordWrap(true);
}

void TJoinProjectDialog::BuildButtons() {
  FCancelButton = CreateCard(this, FCard, Corners(24, 246, 156, 294), 14);
  FCancelButton->Fill()->SetColor(kSoftFill);
  FCancelButton->Stroke()->SetColor(kSoftBorder);
  // The button's label is a child drawn on top of it and covers its full 132 by 48 area.
  AttachPressFeedback(FCancelButton);
  FCancelButton->OnClick = TNotifyEvent::Bind<&TJoinProjectDialog::CancelClick>(this);
  CreateTextLabel(this, FCancelButton, QStringLiteral("Vazgeç"), TRectF::FromBounds(0, 0, 132, 48),
                  12.5f, AppColors::Primary, true, TTextAlign::Center);

  FSubmitButton = CreateCard(this, FCard, Corners(172, 246, 304, 294), 14);
  FSubmitButton->Fill()->SetColor(AppColors::Primary);
  FSubmitButton->Stroke()->SetKind(TBrushKind::None);
  AddShadow(FSubmitButton, AppColors::Primary, 0.3f, 5, 90, 0.4f);
  AttachPressFeedback(FSubmitButton);
  FSubmitButton->OnClick = TNotifyEvent::Bind<&TJoinProjectDialog::SubmitJoinProject>(this);
  FSubmitLabel =
      CreateTextLabel(this, FSubmitButton, kSubmitCaption, TRectF::FromBounds(0, 0, 132, 48), 14,
                      AppColors::White, true, TTextAlign::Center);
}

void TJoinProjectDialog::JoinCodeChanged(TObject* sender) {
  auto* edit = dynamic_cast<TEdit*>(sender);
  // Our own corrections change the text again; they are already clean.
  if (!edit || FNormalising) return;
  const QString code = NormaliseJoinCode(edit->Text());
  // Too long for one part means a whole code was pasted. "abcde-xyz12" is cleaned to "ABCDEXYZ12",
  // ten characters, and is split into "ABCDE" and "XYZ12".
  if (code.size() > kCodePartLength) {
    SplitWholeCode(code);
    return;
  }
  FNormalising = true;
  // Text that is already clean is not written back, which leaves the caret and selection untouched
  // during ordinary typing.
  if (edit->Text() != code) SetFieldText(edit, code);
  FNormalising = false;
  FErrorLabel->SetText(QString());
  // Any edit withdraws the error message, but only the edited field loses its error border.
  SetFieldErrorStyle(edit == FFirmEdit ? FFirmBox : FProjectBox, false);
  // A full firm code moves the user on to the project field without a tap.
  if (edit == FFirmEdit && code.size() == kCodePartLength) FProjectEdit->SetFocus();
}

void TJoinProjectDialog::SplitWholeCode(const QString& code) {
  // The flag covers both assignments; without it each SetText would re-enter JoinCodeChanged,
  // which would move the focus midway.
  FNormalising = true;
  FFirmEdit->SetText(code.left(kCodePartLength));
  // Takes at most one part's length, so characters beyond the second part are discarded.
  FProjectEdit->SetText(code.mid(kCodePartLength, kCodePartLength));
  FNormalising = false;
  FFirmEdit->SetTextPrompt(QString());
  FProjectEdit->SetTextPrompt(QString());
  FErrorLabel->SetText(QString());
  SetFieldErrorStyle(FFirmBox, false);
  SetFieldErrorStyle(FProjectBox, false);
  // Step the focus through both fields to the card, one turn of the loop each, so that neither
  // field keeps the caret once the editor has finished the paste.
  FFirmEdit->SetFocus();
  TJoinProjectDialog* self = this;
  // The controls are remembered by address so that the queued steps can tell whether the dialog
  // has since been closed, or closed and opened again with new controls.
  TEdit* project = FProjectEdit;
  TRectangle* card = FCard;
  QueueToMainThread([self, project, card] {
    if (!IsLiveObject(self) || self->FProjectEdit != project) return;
    project->SetFocus();
    QueueToMainThread([self, card] {
      if (IsLiveObject(self) && self->FCard == card) {
        // The card must be made focusable before it can take the focus.
        card->SetCanFocus(true);
        card->SetFocus();
      }
    });
  });
}

void TJoinProjectDialog::SubmitJoinProject(TObject*) {
  if (FBusy) return;
  const QString firm = FFirmEdit->Text().trimmed().toUpper();
  const QString project = FProjectEdit->Text().trimmed().toUpper();
  // Each field is marked on its own, so only the empty ones get an error border, and a border left
  // from an earlier attempt is removed from a filled one.
  SetFieldErrorStyle(FFirmBox, firm.isEmpty());
  SetFieldErrorStyle(FProjectBox, project.isEmpty());
  if (firm.isEmpty() || project.isEmpty()) {
    FErrorLabel->SetText(QStringLiteral("Firma ve proje kodunu gir."));
    return;
  }
  FErrorLabel->SetText(QString());
  // Set before the request goes out: from here until an answer arrives, further taps on submit
  // return at once and Close does nothing.
  FBusy = true;
  FSubmitLabel->SetText(QStringLiteral("Gönderiliyor…"));
  TJoinProjectDialog* self = this;
  // Kept so that the failure callback can recognise the overlay this request was sent from.
  TLayout* overlay = FOverlay;
  TProjectJoinService::JoinProject(
      firm + u'-' + project, QSysInfo::prettyProductName(), QString(),
      [self](const QString& message) {
        if (!IsLiveObject(self)) return;
        // Must come before Close, which returns without doing anything while FBusy is set.
        self->FBusy = false;
        self->Close(self);
        // Raised after closing, so a handler may show its own message without the dialog in the
        // way.
        if (self->OnJoined) self->OnJoined(self, message);
      },
      [self, overlay](const QString& message) {
        if (!IsLiveObject(self)) return;
        self->FBusy = false;
        // With the overlay gone or replaced, the label and field pointers no longer belong to this
        // request, so the error is not shown.
        if (self->FOverlay != overlay) return;
        self->FSubmitLabel->SetText(kSubmitCaption);
        SetFieldErrorStyle(self->FFirmBox, true);
        // The service judges the code as a whole, so both fields are marked. The dialog stays open
        // with the typed text for another try.
        SetFieldErrorStyle(self->FProjectBox, true);
        self->FErrorLabel->SetText(message);
      });
}

void TJoinProjectDialog::CancelClick(TObject* sender) {
  Close(sender);
}

void TJoinProjectDialog::Close(TObject*) {
  if (FBusy) return;
  // Raised while the controls still exist and the fields still point to them, unlike
  // OnVisibilityChanged, which follows once they are forgotten.
  if (OnPrepareClose) OnPrepareClose(this);
  TLayout* overlay = FOverlay;
  // The pointers are cleared now although the overlay lives a little longer. Queued focus steps
  // compare against them and stop when they no longer match.
  ForgetControls();
  if (!overlay) return;
  // Until the queued delete runs the overlay is still in the window, so it is disabled, hidden and
  // sent to the back to keep it from catching input.
  overlay->SetHitTest(false);
  overlay->SetEnabled(false);
  overlay->SetVisible(false);
  overlay->SendToBack();
  // Freed on a later turn: the tap that closes the dialog is still running inside it.
  QueueToMainThread([overlay] {
    // The window may have been torn down before this turn came and taken the overlay with it.
    if (IsLiveObject(overlay)) delete overlay;
  });
  if (OnVisibilityChanged) OnVisibilityChanged(this);
}

// Only drops the pointers and deletes nothing; the caller must keep its own copy of FOverlay
// first. A control added to the card and kept in a field needs a line here too, or it would dangle
// after closing.
void TJoinProjectDialog::ForgetControls() {
  FOverlay = nullptr;
  FCard = nullptr;
  FFirmBox = nullptr;
  FFirmEdit = nullptr;
  FProjectBox = nullptr;
  FProjectEdit = nullptr;
  FErrorLabel = nullptr;
  FSubmitButton = nullptr;
  FSubmitLabel = nullptr;
  FCancelButton = nullptr;
}

}  // namespace zt
