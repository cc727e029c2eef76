/*
 * Puts four kinds of overlay on a form: project loading, project-list loading, a running notice
 * and an error card. Each Show method builds a layer and stores it in a field that marks the
 * overlay as present; hiding clears the field before the layer is deleted, and Notification clears
 * it when the layer is destroyed from elsewhere. Runtime errors go through ShowRuntimeError to
 * ShowProjectError, which picks the wording in ChooseErrorMessage. Closing the error card defers
 * its deletion, because the click comes from inside it.
 */
#include "shell/ShellOverlays.h"

#include "platform/rtl/MainThreadQueue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Effects.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/ErrorTranslator.h"
#include "runtime/ProjectScriptService.h"
#include "runtime/UiText.h"
#include "shell/AppUi.h"

namespace zt {

ZT_DEFINE_CLASS(TShellOverlays, TComponent)

namespace {

constexpr TAlphaColor kShadowColor = 0xFF0A1B3A;
constexpr float kShadowDirection = 90;
// Doubles as a marker: ShowRuntimeError passes it as the project name and ShowProjectError
// compares against it to choose the runtime wording, so both have to use this constant.
const QString kRuntimeErrorName = QStringLiteral("Çalışma zamanı hatası");

// The translator's opening for messages it does not recognise, in the language it answered in
// (the Turkish sentence alone would let a raw reply through on an English desktop).
QString UnknownScriptErrorStart() {
  return PickUiText(
      QStringLiteral("An unexpected error occurred while running the script:|Script "
                     "çalıştırılırken beklenmeyen bir hata oluştu:"));
}

// Only fades in, from 0 to 1; hiding has no animation.
void FadeInOut(TControl* control, double seconds) {
  control->SetOpacity(0);
  TAnimator::AnimateFloat(control, QStringLiteral("Opacity"), 1, seconds, TAnimationType::Out,
                          TInterpolationType::Cubic);
}

TRectangle* AddBackdrop(TLayout* layer, TAlphaColor fill) {
  auto* backdrop = new TRectangle(layer);
  backdrop->SetParent(layer);
  backdrop->SetAlign(TAlignLayout::Client);
  backdrop->Fill()->SetKind(TBrushKind::Solid);
  backdrop->Fill()->SetColor(fill);
  backdrop->Stroke()->SetKind(TBrushKind::None);
  return backdrop;
}

// A centred card of the given size whose side margins keep it off narrow windows' edges.
TRectangle* AddCentredCard(TLayout* layer, float width, float height, float radius) {
  TRectangle* card = CreateCard(layer, layer, {0, 0, width, height}, radius);
  CentreCardOnLayer(card, layer, 20);
  return card;
}

// Hit testing is off so that a click on the text reaches the control under it, such as the copy
// button below its label.
TLabel* AddText(TLayout* layer, TFmxObject* parent, const QString& text, const TRectF& bounds,
                float size, TAlphaColor color, bool bold, TTextAlign align, bool wrap) {
  TLabel* label = CreateTextLabel(layer, parent, text, bounds, size, color, bold, align);
  label->SetWordWrap(wrap);
  label->SetHitTest(false);
  return label;
}

bool IsJsonReply(const QString& text) {
  return text.trimmed().startsWith(u'{');
}

}  // namespace

// FAlive holds a pointer to this object that queued work can watch through a weak_ptr. The
// destructor sets it to null, so work that runs later finds either an expired block or a null
// pointer.
TShellOverlays::TShellOverlays(TCustomForm* AHost)
    : TComponent(AHost), FHost(AHost), FAlive(std::make_shared<TShellOverlays*>(this)) {
  WantNotifications();
}

TShellOverlays::~TShellOverlays() {
  *FAlive = nullptr;
}

// A layer can be destroyed from outside, for instance together with the script form the error card
// was placed on. Clearing the matching field keeps later Hide and Show calls from using a dead
// pointer.
void TShellOverlays::Notification(TComponent* AComponent, TOperation AOperation) {
  TComponent::Notification(AComponent, AOperation);
  if (AOperation != opRemove) return;
  for (TLayout** field : {&FProjectLoading, &FServiceLoading, &FProjectRunning, &FProjectError})
    if (*field == AComponent) *field = nullptr;
  if (AComponent == FProjectErrorCopyLabel) FProjectErrorCopyLabel = nullptr;
}

// This object owns the layer, while the given form is only its visual parent. Hit testing is on so
// the layer takes clicks meant for what lies beneath. The caller still has to size it and store it
// in a field.
TLayout* TShellOverlays::NewLayer(TFmxObject* parent) {
  auto* layer = new TLayout(this);
  layer->SetParent(parent);
  layer->SetHitTest(true);
  layer->BringToFront();
  return layer;
}

// The field is taken by reference and set to null before the delete, so neither Notification nor
// the visibility handler sees the dying layer through it. With nothing shown it returns early and
// raises no event.
void TShellOverlays::HideLayer(TLayout*& layer) {
  if (!layer) return;
  TLayout* gone = layer;
  layer = nullptr;
  gone->SetVisible(false);
  delete gone;
  VisibilityChanged();
}

// The error card does not come through here; neither showing nor closing it raises the event.
void TShellOverlays::VisibilityChanged() {
  if (OnVisibilityChanged) OnVisibilityChanged(this);
}

void TShellOverlays::ShowProjectLoading(const QString& AProjectName) {
  HideServiceLoading();
  HideProjectLoading();
  TLayout* layer = NewLayer(FHost);
  layer->SetAlign(TAlignLayout::Client);
  layer->SetOpacity(0);
  // The top byte is the opacity: 0x73 is 115 of 255, about 45 percent.
  AddBackdrop(layer, 0x730A1B3A);
  TRectangle* card = AddCentredCard(layer, 320, 178, 24);
  AddShadow(card, kShadowColor, 0.24f, 7, kShadowDirection, 0.5f);

  TRectangle* tile = CreateCard(layer, card, {24, 28, 76, 80}, 26);
  tile->Fill()->SetColor(0xFFEFF6FF);
  tile->Stroke()->SetKind(TBrushKind::None);
  auto* spinner = new TAniIndicator(layer);
  spinner->SetParent(tile);
  spinner->SetSize(28, 28);
  spinner->SetAlign(TAlignLayout::Center);
  spinner->SetEnabled(true);

  AddText(layer, card, QStringLiteral("Proje hazırlanıyor"), {92, 29, 294, 56}, 17, AppColors::Ink,
          true, TTextAlign::Leading, false);
  AddText(layer, card, AProjectName, {92, 57, 294, 79}, 12, AppColors::Muted, false,
          TTextAlign::Leading, false);
  AddText(layer, card, QStringLiteral("Proje verileri alınıyor ve uygulama hazırlanıyor…"),
          {24, 103, 296, 145}, 12.5f, AppColors::Muted, false, TTextAlign::Center, true);
  FProjectLoading = layer;
  FadeInOut(layer, 0.16);
  VisibilityChanged();
}

void TShellOverlays::HideProjectLoading() {
  HideLayer(FProjectLoading);
}

// The card has no variable text, so one that is already up is left as it is and no further event
// is raised.
void TShellOverlays::ShowServiceLoading() {
  if (FServiceLoading) return;
  TLayout* layer = NewLayer(FHost);
  layer->SetAlign(TAlignLayout::Client);
  layer->SetOpacity(0);
  AddBackdrop(layer, 0x00000000);
  TRectangle* card = AddCentredCard(layer, 240, 58, 20);
  card->Fill()->SetColor(0xFFFCFDFF);
  card->Stroke()->SetColor(0xFFE4EAF3);
  AddShadow(card, kShadowColor, 0.12f, 6, kShadowDirection, 0.32f);

  auto* ring = new TCircle(layer);
  ring->SetParent(card);
  ring->SetBounds(17, 13, 32, 32);
  ring->Fill()->SetKind(TBrushKind::None);
  ring->Stroke()->SetColor(0xFFEFF6FF);
  ring->Stroke()->SetThickness(3);
  auto* arc = new TArc(layer);
  arc->SetParent(card);
  arc->SetBounds(17, 13, 32, 32);
  arc->SetStartAngle(0);
  arc->SetEndAngle(105);
  arc->Fill()->SetKind(TBrushKind::None);
  arc->Stroke()->SetColor(0xFF3B82F6);
  arc->Stroke()->SetThickness(3);
  auto* spin = new TFloatAnimation(layer);
  // The animation drives a property of its parent, so it must sit on the arc and not on the card.
  // 0 and 360 degrees look alike, which makes the endless 0.8 s turn seamless.
  spin->SetParent(arc);
  spin->SetPropertyName(QStringLiteral("RotationAngle"));
  spin->SetStartValue(0);
  spin->SetStopValue(360);
  spin->SetDuration(0.8);
  spin->SetLoop(true);
  spin->SetEnabled(true);

  AddText(layer, card, QStringLiteral("Projeler yükleniyor"), {63, 17, 223, 41}, 13.5f,
          AppColors::Ink, true, TTextAlign::Leading, false);
  FServiceLoading = layer;
  FadeInOut(layer, 0.14);
  VisibilityChanged();
}

void TShellOverlays::HideServiceLoading() {
  HideLayer(FServiceLoading);
}

// Service loading is hidden before the early return, so it disappears even when the running notice
// is already up.
void TShellOverlays::ShowProjectRunning() {
  HideServiceLoading();
  if (FProjectRunning) return;
  TLayout* layer = NewLayer(FHost);
  layer->SetAlign(TAlignLayout::Client);
  AddBackdrop(layer, 0x330A1B3A);
  constexpr float width = 220;
  const float left = (float(FHost->ClientWidth()) - width) / 2;
  TRectangle* card = CreateCard(layer, layer, {left, 12, left + width, 52}, 20);
  AddShadow(card, kShadowColor, 0.18f, 5, kShadowDirection, 0.4f);
  TLabel* text = AddText(layer, card, QStringLiteral("Proje çalışıyor"), {0, 0, width, 40}, 12.5f,
                         AppColors::Muted, true, TTextAlign::Center, false);
  text->SetAlign(TAlignLayout::Client);
  FProjectRunning = layer;
  VisibilityChanged();
}

void TShellOverlays::HideProjectRunning() {
  HideLayer(FProjectRunning);
}

// Without the translator a plain text passes unchanged and only a JSON reply is replaced. With it
// the summary is shown, unless the translator did not know the text and the text looks like a web
// reply.
QString TShellOverlays::ChooseErrorMessage(const QString& AMessage, bool AUseScriptTranslator) {
  if (!AUseScriptTranslator)
    return IsJsonReply(AMessage) ? TProjectScriptService::AccessDeniedMessage() : AMessage;
  QString shown = TranslateRuntimeError(AMessage).Summary;
  // Falling back to the message also makes the prefix test below come out as unrecognised, so a
  // raw reply with an empty summary is still replaced.
  if (shown.isEmpty()) shown = AMessage;
  // A raw web reply is never shown as a script error.
  const bool rawReply = IsJsonReply(AMessage) || AMessage.contains(QStringLiteral("\"status\""));
  // The translator answers a text it does not know either with its generic sentence or with the
  // text itself; a raw reply must be caught in both cases.
  const bool unrecognised =
      shown.startsWith(UnknownScriptErrorStart()) || shown.startsWith(AMessage);
  // Both conditions are needed. A reply the translator understood keeps its summary, and an
  // unknown plain error is shown as it is; only something like {"status":false} that comes back
  // untranslated is replaced.
  if (unrecognised && rawReply) return TProjectScriptService::AccessDeniedMessage();
  return shown;
}

void TShellOverlays::ShowProjectError(const QString& AProjectName, const QString& AMessage,
                                      const QString& ACopyText, bool AUseScriptTranslator) {
  if (FProjectError) {
    TLayout* previous = FProjectError;
    FProjectError = nullptr;
    FProjectErrorCopyLabel = nullptr;
    delete previous;
  }
  const QString shown = ChooseErrorMessage(AMessage, AUseScriptTranslator);
  // The copied text is the caller's own or, if that is blank, the untranslated message, so the
  // clipboard can hold other wording than the card.
  FProjectErrorText = ACopyText.trimmed().isEmpty() ? AMessage : ACopyText;

  // A script form in front would hide a card on the main window.
  TFmxObject* parent = FHost;
  TCustomForm* active = Application().ActiveForm();
  if (active && active != FHost) parent = active;
  TLayout* layer = NewLayer(parent);
  // This layer is not aligned to its parent, so it takes the client size here, before the card is
  // centred on it.
  if (auto* form = dynamic_cast<TCustomForm*>(parent))
    layer->SetBounds(0, 0, float(form->ClientWidth()), float(form->ClientHeight()));
  layer->SetOpacity(0);
  layer->SetVisible(true);
  AddBackdrop(layer, 0x990A1B3A);
  // The buttons sit at 320 to 368: a card 340 high would leave them hanging below its edge, so the
  // card ends 24 below them, as far as the icon tile is from its top.
  TRectangle* card = AddCentredCard(layer, 390, 392, 24);
  AddShadow(card, kShadowColor, 0.28f, 8, kShadowDirection, 0.55f);

  TRectangle* tile = CreateCard(layer, card, {24, 24, 72, 72}, 24);
  tile->Fill()->SetColor(0xFFFFECE9);
  tile->Stroke()->SetKind(TBrushKind::None);
  AddText(layer, tile, QStringLiteral("!"), {0, 0, 48, 48}, 24, AppColors::Error, true,
          TTextAlign::Center, false);

  const bool runtimeCase = AProjectName.compare(kRuntimeErrorName, Qt::CaseInsensitive) == 0;
  AddText(layer, card,
          runtimeCase ? QStringLiteral("Kod çalışırken hata oluştu")
                      : QStringLiteral("Proje çalıştırılamadı"),
          {84, 23, 312, 49}, 18, AppColors::Ink, true, TTextAlign::Leading, false);
  AddText(layer, card, AProjectName, {84, 50, 312, 72}, 12, AppColors::Muted, false,
          TTextAlign::Leading, false);
  AddText(layer, card,
          runtimeCase ? QStringLiteral("Kodun çalışması durduruldu. Aşağıdaki açıklama hatayı "
                                       "bulmanıza yardımcı olur; teknik ayrıntıyı "
                                       "kopyalayabilirsiniz.")
                      : QStringLiteral("Proje hazırlanırken beklenmeyen bir sorun oluştu. "
                                       "Ayrıntıyı kopyalayıp destek ekibiyle paylaşabilirsiniz."),
          {24, 88, 366, 142}, 12.5f, AppColors::Muted, false, TTextAlign::Leading, true);

  // The explanation, the detail box and the row of buttons share the card's inner width (the box
  // was narrower than the buttons below it).
  TRectangle* messageBox = CreateCard(layer, card, {24, 154, 366, 304}, 14);
  messageBox->Fill()->SetColor(0xFFF1F4F9);
  messageBox->Stroke()->SetColor(AppColors::FieldBorder);
  TVertScrollBox* scroll = CreateVertScrollBox(layer, messageBox);
  scroll->Padding()->SetLeft(12);
  scroll->Padding()->SetTop(10);
  scroll->Padding()->SetRight(12);
  scroll->Padding()->SetBottom(10);
  // The box is 366 - 24 = 342 wide, and paddings of 12 on each side leave 318. Top alignment and
  // auto size let the label grow with the text, so a long message scrolls inside the fixed
  // 150-high box.
  TLabel* message = AddText(layer, scroll, shown, {0, 0, 318, 20}, 11.5f, AppColors::Ink, false,
                            TTextAlign::Leading, true);
  message->SetAlign(TAlignLayout::Top);
  message->SetAutoSize(true);

  TRectangle* copyButton = CreateCard(layer, card, {24, 320, 190, 368}, 14);
  copyButton->Fill()->SetColor(0xFFEFF6FF);
  copyButton->Stroke()->SetColor(0xFFCFE0FF);
  copyButton->SetCursor(crHandPoint);
  AttachPressFeedback(copyButton);
  copyButton->OnClick = TNotifyEvent::Bind<&TShellOverlays::CopyProjectError>(this);
  FProjectErrorCopyLabel =
      AddText(layer, copyButton, QStringLiteral("Hatayı Kopyala"), {0, 0, 166, 48}, 12.5f,
              AppColors::Primary, true, TTextAlign::Center, false);
  CreatePrimaryButton(layer, card, QStringLiteral("Tamam"), {202, 320, 366, 368},
                      [this](TObject*) { CloseProjectError(); });

  FProjectError = layer;
  FadeInOut(layer, 0.18);
}

void TShellOverlays::CopyProjectError(TObject*) {
  if (!FProjectErrorCopyLabel) return;
  IClipboardService* clipboard = ClipboardService();
  if (!clipboard) {
    FProjectErrorCopyLabel->SetText(QStringLiteral("Kopyalanamadı"));
    return;
  }
  clipboard->SetClipboard(FProjectErrorText);
  FProjectErrorCopyLabel->SetText(QStringLiteral("Kopyalandı"));
}

// The fields are cleared at once, so a new error shown before the queued delete runs gets its own
// card and does not touch this one.
void TShellOverlays::CloseProjectError() {
  TLayout* card = FProjectError;
  FProjectError = nullptr;
  FProjectErrorCopyLabel = nullptr;
  FProjectErrorText.clear();
  if (!card) return;
  card->SetVisible(false);
  // The OK click that closes the card is still running inside it.
  std::weak_ptr<TShellOverlays*> alive = FAlive;
  QueueToMainThread([alive, card] {
    auto owner = alive.lock();
    // By now the owner may be gone with its block, may be marked null, or the card may have been
    // destroyed with its parent. In each case there is nothing left to delete here.
    if (!owner || !*owner || !IsLiveObject(card)) return;
    delete card;
  });
}

// Joins message, position and detail with empty lines between them and leaves out blank parts. For
// the message "Hata", detail "E1" and position "5" the text is Hata, then Konum: 5, then the
// detail heading with E1 below it.
void TShellOverlays::ShowRuntimeError(const QString& AFriendlyMessage,
                                      const QString& ATechnicalDetail, const QString& APosition) {
  static const QString kBreak = QStringLiteral("\r\n\r\n");
  static const QString kDetailHeading = QStringLiteral("Teknik ayrıntı:");
  QString text = AFriendlyMessage.trimmed();
  if (!APosition.trimmed().isEmpty())
    text += kBreak + QStringLiteral("Konum: ") + APosition.trimmed();
  // A message that already carries the detail heading does not get a second block.
  if (!ATechnicalDetail.trimmed().isEmpty() && !text.contains(kDetailHeading))
    text += kBreak + kDetailHeading + QStringLiteral("\r\n") + ATechnicalDetail.trimmed();
  // The empty copy text makes ShowProjectError put this whole text on the clipboard.
  ShowProjectError(kRuntimeErrorName, text, QString(), true);
}

}  // namespace zt
