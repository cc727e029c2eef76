/*
 * Wraps an inner memo in the Pro frame: text, read-only state and text settings are read from and
 * written to the inner memo directly, so no second copy can drift from it. Its edit, focus and key
 * events are passed on with this control as the sender.
 */
#include "components/ProMemo.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Edit.h"

namespace zt {

ZT_DEFINE_CLASS(TZTProMemo, TZtProVisualControl)

TZTProMemo::TZTProMemo(TComponent* AOwner) : TZtProVisualControl(AOwner) {
  FMemo = new TMemo(this);
  // Not stored, because the constructor builds this child anew each time.
  FMemo->SetStored(false);
  FMemo->SetParent(this);
  FMemo->SetAlign(TAlignLayout::Client);
  FMemo->SetStyleLookup(QStringLiteral("transparentmemo"));
  FMemo->Margins()->SetRect({10, 8, 10, 8});
  FMemo->OnChangeTracking = [this](TObject*) {
    // The handler is looked up when the event fires, so one assigned after construction is still
    // called.
    if (OnChangeTracking) OnChangeTracking(this);
    if (OnChange) OnChange(this);
  };
  FMemo->OnEnter = [this](TObject*) {
    if (OnEnter) OnEnter(this);
  };
  FMemo->OnExit = [this](TObject*) {
    if (OnExit) OnExit(this);
  };
  FMemo->OnKeyDown = [this](TObject*, std::uint16_t& key, QChar& keyChar, TShiftState shift) {
    // Key and character go on by reference, so a handler that changes them changes the inner
    // memo's own variables.
    if (OnKeyDown) OnKeyDown(this, key, keyChar, shift);
  };
  FMemo->OnKeyUp = [this](TObject*, std::uint16_t& key, QChar& keyChar, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, keyChar, shift);
  };
  ApplySettings();
}

QString TZTProMemo::Text() const {
  return FMemo->Text();
}

void TZTProMemo::SetText(const QString& Value) {
  FMemo->SetText(Value);
}

bool TZTProMemo::ReadOnly() const {
  return FMemo->ReadOnly();
}

void TZTProMemo::SetReadOnly(bool Value) {
  FMemo->SetReadOnly(Value);
}

TTextSettings* TZTProMemo::ztTextSettings() const {
  return FMemo->TextSettings();
}

void TZTProMemo::SetztTextSettings(TTextSettings* Value) {
  // Copies the values into the memo's own settings object; null and that same object are ignored.
  if (Value && Value != FMemo->TextSettings()) FMemo->TextSettings()->Assign(*Value);
}

void TZTProMemo::ApplySettingsToContent() {
  if (!FMemo) return;
  FMemo->SetFontColor(ProSettings()->FontColor());
  ApplyProFont(FMemo->Font(), *ProSettings());
}

ZT_RTTI_CLASS(TZTProMemo) {
  using C = TZTProMemo;
  b.Published();
  b.Property("Text", &C::Text, &C::SetText);
  b.Property("TextPrompt", &C::TextPrompt, &C::SetTextPrompt);
  b.Property("ReadOnly", &C::ReadOnly, &C::SetReadOnly);
  b.Property("ztTextSettings", &C::ztTextSettings, &C::SetztTextSettings);
  b.Event("OnChange", &C::OnChange);
  b.Event("OnChangeTracking", &C::OnChangeTracking);
}

}  // namespace zt
