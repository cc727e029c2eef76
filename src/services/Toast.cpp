/*
 * Turns toast requests into queued entries and shows them as cards, one at a time. Show parses a
 * request, appends it and calls ShowNextToast, which takes the front entry once no card is current
 * and a form is available. A card closes through StartClosing, and its destructor empties the
 * current-card slot and posts the next ShowNextToast, which is what keeps the queue moving. The
 * slot and the queue are shared by these functions without a lock.
 */
#include "services/Toast.h"

#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/MainThreadQueue.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/StrConvert.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Text.h"
#include "runtime/BridgeHooks.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TZtToast, TPersistent)
ZT_DEFINE_CLASS(TZtToastHost, TLayout)
ZT_DEFINE_CLASS(TZtToastCard, TRectangle)

namespace {

constexpr double kFadeSeconds = 0.22;
const QString kHostName = QStringLiteral("ZtToastHost");

// Returns a reference so that callers can assign the slot. ShowNextToast fills it and the card's
// destructor empties it; while it holds a card, further toasts wait.
TZtToastCard*& CurrentCardSlot() {
  static TZtToastCard* card = nullptr;
  return card;
}

// Ends after the card's time on screen and starts its closing; it animates no property.
class TZtToastTimer : public TAnimation {
 public:
  using TAnimation::TAnimation;

 protected:
  bool RequiresProperty() const override { return false; }
  void ProcessAnimation() override {}
};

QString Lowered(const QString& AText) {
  return AText.trimmed().toLower();
}

// The value's JSON text as scripts write it: a string's characters, a number's digits, true or
// false; empty for a missing member.
QString MemberText(const TJSONObject& AObject, const char* AName) {
  const TJSONValue* value = AObject.GetValue(QString::fromLatin1(AName));
  return value ? value->Value() : QString();
}

bool HasMember(const TJSONObject& AObject, const char* AName) {
  return AObject.GetValue(QString::fromLatin1(AName)) != nullptr;
}

// A forced type survives because "type" is read only while AType is still empty. Text is
// overwritten even when the object has neither "message" nor "text"; ParseToastOptions then puts
// the plain message back.
void ReadOptions(const TJSONObject& o, TZtToastEntry& e, QString& AType, bool& ABackgroundGiven) {
  if (AType.isEmpty()) AType = MemberText(o, "type");
  e.Position = MemberText(o, "position");
  e.Title = MemberText(o, "title");
  e.Text = HasMember(o, "message") ? MemberText(o, "message") : MemberText(o, "text");
  // Accepts an integral JSON number; a string such as "500" or a fraction gives 0, and with 0 the
  // card starts no timer.
  const auto* duration = dynamic_cast<const TJSONNumber*>(o.GetValue(QStringLiteral("durationMs")));
  e.DurationMs = duration && duration->IsInteger() ? duration->AsInt() : 0;
  // Must be read before "iconColor", which falls back to this colour when its own text is
  // unreadable.
  if (HasMember(o, "textColor"))
    e.TextColor = ParseToastColor(MemberText(o, "textColor"), e.TextColor);
  const char* bgKey = HasMember(o, "backgroundColor") ? "backgroundColor" : "bgColor";
  if (HasMember(o, bgKey)) {
    e.Background = ParseToastColor(MemberText(o, bgKey), 0);
    // Keeps ParseToastOptions from replacing the colour just read with the colour of the type.
    ABackgroundGiven = true;
  }
  if (HasMember(o, "icon")) {
    e.Icon = MemberText(o, "icon");
    e.ShowIcon = !e.Icon.isEmpty();
  }
  if (HasMember(o, "iconColor"))
    e.IconColor = ParseToastColor(MemberText(o, "iconColor"), e.TextColor);
  if (HasMember(o, "borderRadius")) {
    double radius = 0;
    // An unreadable radius leaves the entry's default of 16.
    if (TryStrToFloat(MemberText(o, "borderRadius"), radius)) e.Radius = static_cast<float>(radius);
  }
  if (HasMember(o, "dismissible"))
    e.Dismissible =
        MemberText(o, "dismissible").compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
  e.OnPress = MemberText(o, "onPress");
}

TCustomForm* ToastTargetForm() {
  TCustomForm* form = Application().ActiveForm();
  if (!form) form = Application().MainForm();
  if (form && form->IsDestroying()) return nullptr;
  return form;
}

// Looks the host up by name among the form's components, so repeated toasts on a form reuse one
// host. The form owns the host and the host owns the card, so closing the form also ends the card.
TZtToastHost* EnsureToastHost(TCustomForm& AForm) {
  if (auto* host = ObjectAs<TZtToastHost>(AForm.FindComponent(kHostName))) return host;
  auto* host = new TZtToastHost(&AForm);
  host->SetName(kHostName);
  host->SetParent(&AForm);
  host->SetAlign(TAlignLayout::Contents);
  host->SetHitTest(true);
  host->BringToFront();
  return host;
}

TText* AddText(TZtToastCard& ACard, float AX, float AY, float AHeight, float ASize) {
  auto* text = new TText(&ACard);
  text->SetParent(&ACard);
  // The width of 100 is provisional: Layout sets the final one for the title and body, and the
  // constructor sets the icon's.
  text->SetBounds(AX, AY, 100, AHeight);
  text->SetHitTest(false);
  text->Font()->SetSize(ASize);
  return text;
}

}  // namespace

std::deque<TZtToastEntry>& ToastQueue() {
  static std::deque<TZtToastEntry> queue;
  return queue;
}

TZtToastCard* CurrentToastCard() {
  return CurrentCardSlot();
}

TAlphaColor ToastTypeColor(const QString& AType) {
  const QString type = Lowered(AType);
  if (type == QLatin1String("success")) return 0xFF10B981;
  if (type == QLatin1String("error")) return 0xFFEF4444;
  if (type == QLatin1String("warning")) return 0xFFF59E0B;
  if (type == QLatin1String("info")) return 0xFF3B82F6;
  return 0xFF1E293B;
}

QString ToastTypeIcon(const QString& AType) {
  const QString type = Lowered(AType);
  if (type == QLatin1String("success")) return QStringLiteral("\u2713");
  if (type == QLatin1String("error")) return QStringLiteral("\u2715");
  if (type == QLatin1String("warning")) return QStringLiteral("\u26A0");
  if (type == QLatin1String("info")) return QStringLiteral("\u2139");
  return {};
}

// The number is read as 64 bits and cut to its low 32. "#3B82F6" gets the opaque alpha in front
// and is parsed as "$FF3B82F6", giving 0xFF3B82F6; the decimal "-1" becomes 0xFFFFFFFF.
TAlphaColor ParseToastColor(const QString& AText, TAlphaColor ADefault) {
  QString text = AText.trimmed();
  if (text.isEmpty()) return ADefault;
  std::int64_t value = 0;
  if (text.startsWith(QLatin1Char('#'))) {
    text.remove(0, 1);
    if (text.size() == 6) text.prepend(QStringLiteral("FF"));
    if (!TryStrToInt64(QLatin1Char('$') + text, value)) return ADefault;
  } else if (!TryStrToInt64(text, value)) {
    return ADefault;
  }
  return static_cast<TAlphaColor>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu);
}

TZtToastEntry ParseToastOptions(const QString& AMessage, const QString& AOptionsJson,
                                const QString& AForcedType) {
  TZtToastEntry e;
  e.Text = AMessage;
  QString type = Lowered(AForcedType);
  QString options = AOptionsJson.trimmed();
  // Without separate options, a message that starts with "{" is itself taken as the options, so a
  // script can pass one JSON argument. Its text is cleared so that the raw JSON is not shown.
  if (options.isEmpty() && AMessage.trimmed().startsWith(QLatin1Char('{'))) {
    options = AMessage.trimmed();
    e.Text.clear();
  }
  bool backgroundGiven = false;
  // Input that does not parse to a JSON object skips ReadOptions, and the entry keeps its
  // defaults, including the 2800 ms duration.
  if (const auto parsed = ParseJson(options))
    if (const auto* object = dynamic_cast<const TJSONObject*>(parsed.get()))
      ReadOptions(*object, e, type, backgroundGiven);
  type = Lowered(type);
  if (!backgroundGiven) e.Background = ToastTypeColor(type);
  // A missing or empty icon falls back to the sign of the type. An unknown type has no sign, so
  // ShowIcon turns false and the text moves to the left edge.
  if (e.Icon.isEmpty()) {
    e.Icon = ToastTypeIcon(type);
    e.ShowIcon = !e.Icon.isEmpty();
  }
  // Zero stands for "not given" here, so the icon takes the text's colour.
  if (e.IconColor == 0) e.IconColor = e.TextColor;
  e.Position = Lowered(e.Position);
  // An empty or unknown position, such as "left", becomes "bottom", so the card compares against
  // three lower-case words.
  if (e.Position != QLatin1String("top") && e.Position != QLatin1String("center"))
    e.Position = QStringLiteral("bottom");
  // Restores the message when the options held no text, as in Show("Saved", {"type":"success"},
  // "").
  if (e.Text.isEmpty() && !AMessage.isEmpty() && !AMessage.trimmed().startsWith(QLatin1Char('{')))
    e.Text = AMessage;
  return e;
}

namespace {

// A toast asked for while no form is on screen (a script usually shows its first form after
// starting its work) would otherwise wait for the next toast; it appears on the first form that
// comes up instead.
void ShowNextToastWhenAFormAppears() {
  // Registers the listener once per process. It stays registered, and later activations cost
  // little because ShowNextToast returns at once when a card is showing or the queue is empty.
  static bool listening = false;
  if (listening) return;
  listening = true;
  Application().AddFormActivatedListener(
      [](TCustomForm*) { QueueToMainThread([] { ShowNextToast(); }); });
}

}  // namespace

void ShowNextToast() {
  if (CurrentCardSlot() || ToastQueue().empty()) return;
  TCustomForm* form = ToastTargetForm();
  if (!form) {
    ShowNextToastWhenAFormAppears();
    return;
  }
  TZtToastHost* host = EnsureToastHost(*form);
  // Copied before pop_front, which destroys the queue's element. The entry is taken only after a
  // form was found, so a request made without a form stays queued.
  const TZtToastEntry entry = ToastQueue().front();
  ToastQueue().pop_front();
  auto* card = new TZtToastCard(host, entry);
  CurrentCardSlot() = card;
  // Raised again for a reused host, since controls added to the form later may lie above it.
  host->BringToFront();
}

void TZtToast::Show(const QString& AMessage, const QString& AOptionsJson,
                    const QString& AForcedType) {
  // Even with nothing on screen a request goes through the queue, which keeps the call order.
  ToastQueue().push_back(ParseToastOptions(AMessage, AOptionsJson, AForcedType));
  ShowNextToast();
}

void TZtToast::Dismiss() {
  // Closes the card on screen and leaves the queue alone, so the next waiting toast follows.
  if (TZtToastCard* card = CurrentCardSlot()) card->StartClosing();
}

TControl* TZtToastHost::ObjectAtPoint(TPointF absolute) {
  TControl* hit = TLayout::ObjectAtPoint(absolute);
  return hit == this ? nullptr : hit;
}

void TZtToastHost::Resize() {
  TLayout::Resize();
  // The card's width and resting place derive from the host's size, so they are worked out again
  // here.
  for (TFmxObject* child : Children())
    if (auto* card = ObjectAs<TZtToastCard>(child)) card->Layout();
}

TZtToastCard::TZtToastCard(TComponent* AOwner, const TZtToastEntry& AEntry)
    : TRectangle(AOwner), FEntry(AEntry) {
  SetHitTest(true);
  Stroke()->SetKind(TBrushKind::None);
  Fill()->SetKind(TBrushKind::Solid);
  Fill()->SetColor(FEntry.Background);
  SetXRadius(FEntry.Radius);
  SetYRadius(FEntry.Radius);

  float left = 16;
  if (FEntry.ShowIcon) {
    TText* icon = AddText(*this, 12, 8, 48, 18);
    icon->SetWidth(28);
    icon->SetText(FEntry.Icon);
    icon->SetColor(FEntry.IconColor);
    icon->SetHorzTextAlign(TTextAlign::Center);
    icon->SetVertTextAlign(TTextAlign::Center);
    left = 48;
  }
  const bool hasTitle = !FEntry.Title.isEmpty();
  if (hasTitle) {
    TText* title = AddText(*this, left, 10, 22, 15);
    title->SetName(QStringLiteral("Title"));
    title->Font()->SetStyle(TFontStyles{TFontStyle::fsBold});
    title->SetText(FEntry.Title);
    title->SetColor(FEntry.TextColor);
    title->SetHorzTextAlign(TTextAlign::Leading);
    title->SetVertTextAlign(TTextAlign::Center);
    title->SetWordWrap(false);
  }
  TText* body = AddText(*this, left, hasTitle ? 34 : 8, 40, 14);
  body->SetName(QStringLiteral("Body"));
  body->SetText(FEntry.Text);
  body->SetColor(FEntry.TextColor);
  body->SetHorzTextAlign(TTextAlign::Leading);
  body->SetVertTextAlign(TTextAlign::Leading);
  body->SetWordWrap(true);

  // The parent has to be set before Layout, which returns early without one, and the texts have to
  // exist by then because Layout sets their widths. Layout also computes FRestY, which the slide
  // below needs.
  if (auto* owner = dynamic_cast<TFmxObject*>(AOwner)) SetParent(owner);
  Layout();
  SetOpacity(0);
  TAnimator::AnimateFloat(this, QStringLiteral("Opacity"), 1, kFadeSeconds);
  // The slide starts 24 units off the resting place, towards the nearer edge. In a host 600 high
  // without padding, an untitled bottom card rests at 600 - 64 - 12 = 524 and moves there from
  // 548; a centred card just fades in.
  float fromY = FRestY;
  if (FEntry.Position == QLatin1String("top")) fromY -= 24;
  if (FEntry.Position == QLatin1String("bottom")) fromY += 24;
  Position()->SetY(fromY);
  TAnimator::AnimateFloat(this, QStringLiteral("Position.Y"), FRestY, kFadeSeconds);

  // With a duration of 0 or less no timer exists, and the card stays until a click, Dismiss or the
  // end of its host removes it.
  if (FEntry.DurationMs > 0) {
    FTimer = new TZtToastTimer(this);
    FTimer->SetParent(this);
    FTimer->SetPropertyName(QStringLiteral("ZtToastDuration"));
    FTimer->SetDuration(FEntry.DurationMs / 1000.0);
    FTimer->OnFinish = [this](TObject*) { StartClosing(); };
    FTimer->Start();
  }
}

// Runs however the card ends, also when its form is destroyed first. The next toast is posted
// rather than shown here, because this card and perhaps its host are still being torn down.
TZtToastCard::~TZtToastCard() {
  if (CurrentCardSlot() == this) CurrentCardSlot() = nullptr;
  QueueToMainThread([] { ShowNextToast(); });
}

void TZtToastCard::Layout() {
  auto* host = ObjectAs<TControl>(Parent());
  if (!host) return;
  // Leaves 16 units on each side within limits of 160 and 440: a host 400 wide gives 368, one 1000
  // wide gives 440.
  float width = std::min(host->Width() - 32, 440.0f);
  width = std::max(width, 160.0f);
  const float height = FEntry.Title.isEmpty() ? 64 : 84;
  const float x = (host->Width() - width) / 2;
  float topMargin = 12, bottomMargin = 12;
  // The form's padding is added to the top and bottom margins so that the card keeps clear of it;
  // a centred card does not use these margins.
  if (auto* layout = ObjectAs<TLayout>(Owner()))
    if (auto* form = ObjectAs<TCustomForm>(layout->Parent())) {
      topMargin += form->Padding()->Top();
      bottomMargin += form->Padding()->Bottom();
    }
  float y = host->Height() - height - bottomMargin;
  if (FEntry.Position == QLatin1String("top")) y = topMargin;
  if (FEntry.Position == QLatin1String("center")) y = (host->Height() - height) / 2;
  FRestY = y;
  SetBounds(x, y, width, height);
  for (TFmxObject* child : Children())
    if (auto* text = ObjectAs<TText>(child))
      if (text->Position()->X() >= 16) text->SetWidth(width - text->Position()->X() - 16);
}

void TZtToastCard::Click() {
  // The routine runs even when the card is not dismissible; such a card then stays on screen.
  if (!FEntry.OnPress.isEmpty() && OnCallRoutine) OnCallRoutine(FEntry.OnPress);
  if (FEntry.Dismissible) StartClosing();
  TRectangle::Click();
}

void TZtToastCard::StartClosing() {
  // The timer, a click and Dismiss can all lead here; the flag lets the first one start the fade
  // and ignores the rest.
  if (FClosing) return;
  FClosing = true;
  if (FTimer) FTimer->OnFinish = nullptr;
  if (FTimer && FTimer->Running()) FTimer->StopAtCurrent();
  // The form may destroy the card before the queued code runs, so the lambda keeps the address as
  // a number and looks it up among the live objects before using it. Deletion is queued so that it
  // does not happen inside the fade's own callback.
  const auto self = reinterpret_cast<std::uintptr_t>(this);
  const auto freeIfCurrent = [self] {
    auto* card = static_cast<TZtToastCard*>(FindLiveObject(self, TZtToastCard::StaticClass()));
    if (card && card == CurrentCardSlot()) delete card;
  };
  TFloatAnimation* fade = TAnimator::AnimateFloat(this, QStringLiteral("Opacity"), 0, kFadeSeconds);
  // Without a fade the deletion is still queued; otherwise the card would keep the slot and block
  // the waiting toasts.
  if (fade)
    fade->OnFinish = [freeIfCurrent](TObject*) { QueueToMainThread(freeIfCurrent); };
  else
    QueueToMainThread(freeIfCurrent);
}

ZT_RTTI_CLASS(TZtToast) {
  b.Constructor<>("Create");
}

}  // namespace zt
