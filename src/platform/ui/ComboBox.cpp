#include "platform/ui/ComboBox.h"

#include "platform/rtl/MainThreadQueue.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"

#include <algorithm>
#include <cstdint>

namespace zt {

ZT_DEFINE_CLASS(TComboBox, TControl)

// The open list: one row per item, the chosen one shaded.
class TComboListPanel : public TControl {
 public:
  TComboListPanel(TComboBox* combo, TComponent* owner) : TControl(owner), FCombo(combo) {}

  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override {
    TControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    const int index = int((y - 2) / TComboBox::kRowHeight);
    if (index >= 0 && index < FCombo->Count()) FCombo->ChooseLater(index);
  }

  void MouseMove(TShiftState shift, float x, float y) override {
    TControl::MouseMove(shift, x, y);
    const int hover = int((y - 2) / TComboBox::kRowHeight);
    if (hover != FHover) {
      FHover = hover;
      Repaint();
    }
  }

 protected:
  void Paint() override {
    TCanvas* c = Canvas();
    const TRectF r = LocalRect().Inset({0.5f, 0.5f, 0.5f, 0.5f});
    c->Fill()->SetKind(TBrushKind::Solid);
    c->Fill()->SetColor(TAlphaColors::White);
    c->FillRect(r, 3, 3, kAllCorners, 1);
    c->Stroke()->SetKind(TBrushKind::Solid);
    c->Stroke()->SetThickness(1);
    c->Stroke()->SetColor(0xFFB0B0B0);
    c->DrawRect(r, 3, 3, kAllCorners, 1);
    for (int i = 0; i < FCombo->Count(); ++i) {
      const TRectF row{2, 2 + i * TComboBox::kRowHeight, Width() - 2,
                       2 + (i + 1) * TComboBox::kRowHeight};
      if (i == FCombo->ItemIndex() || i == FHover) {
        c->Fill()->SetColor(i == FCombo->ItemIndex() ? 0xFFDBEAFE : 0xFFF3F4F6);
        c->FillRect(row, 0, 0, kAllCorners, 1);
      }
      c->Fill()->SetColor(TAlphaColors::Black);
      c->FillText(row.Inset({8, 0, 4, 0}), FCombo->Items()->Strings(i), false, 1,
                  TTextAlign::Leading, TTextAlign::Center, TTextTrimming::Character);
    }
  }

 private:
  TComboBox* FCombo;
  int FHover = -1;
};

TComboBox::TComboBox(TComponent* owner) : TControl(owner), FItems(std::make_unique<TStringList>()) {
  SetSize(120, 22);
  SetCanFocus(true);
  SetCursor(crHandPoint);
  FItems->OnChange = TNotifyEvent::Bind<&TComboBox::ItemsChanged>(this);
  FPopup = new TPopup(this);
  FPopup->SetStored(false);
  FPopup->SetPlacementTarget(this);
  FPopup->SetPlacement(TPlacement::Bottom);
  FList = new TComboListPanel(this, FPopup);
  FList->SetStored(false);
  FList->SetParent(FPopup);
  FList->SetAlign(TAlignLayout::Client);
}

TComboBox::~TComboBox() {
  FItems->OnChange = {};
}

int TComboBox::Count() const {
  return FItems->Count();
}

void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= FItems->Count()) index = -1;
  if (index == FItemIndex) return;
  FItemIndex = index;
  Repaint();
  if (OnChange) OnChange(this);
}

QString TComboBox::Text() const {
  return FItemIndex >= 0 && FItemIndex < FItems->Count() ? FItems->Strings(FItemIndex) : QString();
}

void TComboBox::Clear() {
  SetItemIndex(-1);
  FItems->Clear();
}

bool TComboBox::DroppedDown() const {
  return FPopup->IsOpen();
}

void TComboBox::DropDown() {
  if (FItems->Count() == 0 || FPopup->IsOpen()) return;
  FPopup->SetSize(Width(), float(std::min(FItems->Count(), kDropDownCount)) * kRowHeight + 4);
  FPopup->Popup();
}

void TComboBox::CloseDropDown() {
  FPopup->ClosePopup();
}

void TComboBox::Click() {
  TControl::Click();
  if (!IsLiveObject(this)) return;
  if (FPopup->IsOpen())
    CloseDropDown();
  else
    DropDown();
}

void TComboBox::KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) {
  TControl::KeyDown(key, keyChar, shift);
  if (key == vk::Down && FItemIndex + 1 < FItems->Count()) {
    SetItemIndex(FItemIndex + 1);
    key = 0;
  } else if (key == vk::Up && FItemIndex > 0) {
    SetItemIndex(FItemIndex - 1);
    key = 0;
  }
}

void TComboBox::ItemsChanged(TObject*) {
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  Repaint();
}

// The list is inside the popup that closing takes apart, so the choice runs after the click.
void TComboBox::ChooseLater(int index) {
  const auto address = reinterpret_cast<std::uintptr_t>(this);
  QueueToMainThread([address, index] {
    auto* self = static_cast<TComboBox*>(FindLiveObject(address, TComboBox::StaticClass()));
    if (!self || self->IsDestroying()) return;
    self->CloseDropDown();
    self->SetItemIndex(index);
  });
}

void TComboBox::Paint() {
  TCanvas* c = Canvas();
  const TRectF r = LocalRect().Inset({0.5f, 0.5f, 0.5f, 0.5f});
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(IsMouseOver() ? 0xFFF9FAFB : TAlphaColors::White);
  c->FillRect(r, 3, 3, kAllCorners, 1);
  c->Stroke()->SetKind(TBrushKind::Solid);
  c->Stroke()->SetThickness(1);
  c->Stroke()->SetColor(IsFocused() ? 0xFF3B82F6 : 0xFFB0B0B0);
  c->DrawRect(r, 3, 3, kAllCorners, 1);
  c->Fill()->SetColor(TAlphaColors::Black);
  c->FillText({8, 0, Width() - 24, Height()}, Text(), false, 1, TTextAlign::Leading,
              TTextAlign::Center, TTextTrimming::Character);
  const float cx = Width() - 12, cy = Height() / 2;
  c->Stroke()->SetColor(0xFF64748B);
  c->Stroke()->SetThickness(1.5f);
  c->DrawLine({cx - 4, cy - 2}, {cx, cy + 2}, 1);
  c->DrawLine({cx, cy + 2}, {cx + 4, cy - 2}, 1);
}

ZT_RTTI_CLASS(TComboBox) {
  using C = TComboBox;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("Clear", &C::Clear);
  b.Method("DropDown", &C::DropDown);
  b.Public();
  b.Property("Count", &C::Count);
  b.Property("Text", &C::Text);
  b.Published();
  b.Property("Items", &C::Items);
  b.Property("ItemIndex", &C::ItemIndex, &C::SetItemIndex).Default(-1);
  b.Event("OnChange", &C::OnChange);
}

}  // namespace zt
