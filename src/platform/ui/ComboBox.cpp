/*
 * Shows one chosen item of a string list and lets the user change it by keys or from a drop-down
 * list. The drop-down asks the control for its rows through the private IDropDownOwner base and
 * reports a choice the same way. Keys, scripts and the drop-down all choose through SetItemIndex,
 * which raises OnChange.
 */
#include "platform/ui/ComboBox.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FieldFrame.h"

#include <cstdint>
#include <memory>

namespace zt {

ZT_DEFINE_CLASS(TComboBox, TControl)

TComboBox::TComboBox(TComponent* owner)
    : TControl(owner),
      FItems(std::make_unique<TStringList>()),
      FList(std::make_unique<TDropDownList>(this, static_cast<IDropDownOwner*>(this))) {
  SetSize(120, 22);
  SetCanFocus(true);
  SetCursor(crHandPoint);
  FItems->OnChange = TNotifyEvent::Bind<&TComboBox::ItemsChanged>(this);
}

TComboBox::~TComboBox() {
  // Unhooked first, so that no late notice from the items reaches a control that is half
  // destroyed.
  FItems->OnChange = {};
}

QString TComboBox::DropDownItemText(int index) const {
  return FItems->Strings(index);
}

int TComboBox::Count() const {
  return FItems->Count();
}

void TComboBox::SetItemIndex(int index) {
  // With 3 items, 5 becomes -1; if nothing was chosen before, that is no change and OnChange stays
  // silent.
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
  // Done while the items still exist, so that OnChange is raised; ItemsChanged would reset the
  // index without it.
  SetItemIndex(-1);
  FItems->Clear();
}

bool TComboBox::DroppedDown() const {
  return FList->IsOpen();
}

void TComboBox::DropDown() {
  FList->Open(kDropDownCount);
}

void TComboBox::CloseDropDown() {
  FList->Close();
}

void TComboBox::Click() {
  TControl::Click();
  // The OnClick handler may have freed this control.
  if (!IsLiveObject(this)) return;
  if (FList->IsOpen())
    CloseDropDown();
  else
    DropDown();
}

void TComboBox::KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) {
  TControl::KeyDown(key, keyChar, shift);
  // From -1, Down chooses item 0. At either end the key is left as it is, so the caller can still
  // use it; 0 marks it as used.
  if (key == vk::Down && FItemIndex + 1 < FItems->Count()) {
    SetItemIndex(FItemIndex + 1);
    key = 0;
  } else if (key == vk::Up && FItemIndex > 0) {
    SetItemIndex(FItemIndex - 1);
    key = 0;
  }
}

void TComboBox::ItemsChanged(TObject*) {
  // The index stays by position while it fits: index 4 with 3 items left becomes -1, without
  // OnChange.
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  Repaint();
}

void TComboBox::Paint() {
  TCanvas* c = Canvas();
  PaintFieldFrame(c, LocalRect(), IsMouseOver() ? 0xFFF9FAFB : TAlphaColors::White,
                  IsFocused() ? 0xFF3B82F6 : 0xFFB0B0B0);
  c->Fill()->SetColor(TAlphaColors::Black);
  c->FillText({8, 0, Width() - 24, Height()}, Text(), false, 1, TTextAlign::Leading,
              TTextAlign::Center, TTextTrimming::Character);
  // The chevron, at the default 120 by 22, runs from (104, 9) down to (108, 13) and up to (112,
  // 9).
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
