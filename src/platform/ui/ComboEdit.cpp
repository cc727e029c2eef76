/*
 * Joins a free text edit to a drop-down list of suggestions. No chosen index is stored: it is
 * looked up from the text when asked for, and choosing an item writes its text, so typing and
 * choosing cannot disagree. The list reads its rows from the control through the private
 * IDropDownOwner base.
 */
#include "platform/ui/ComboEdit.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TComboEdit, TEdit)

TComboEdit::TComboEdit(TComponent* owner)
    : TEdit(owner),
      FItems(std::make_unique<TStringList>()),
      FList(std::make_unique<TDropDownList>(this, static_cast<IDropDownOwner*>(this))) {
  FList->OnClose() = [this](TObject*) {
    if (OnClosePopup) OnClosePopup(this);
  };
  // An open list is redrawn when the items change; the edit's text is left alone.
  FItems->OnChange = [this](TObject*) { FList->Repaint(); };
}

TComboEdit::~TComboEdit() {
  // Both handlers capture this control, so they are removed before its members go.
  FItems->OnChange = {};
  FList->OnClose() = {};
}

QString TComboEdit::DropDownItemText(int index) const {
  return FItems->Strings(index);
}

int TComboEdit::Count() const {
  return FItems->Count();
}

int TComboEdit::ItemIndex() const {
  // Searched anew on each call, so typing the text of an item chooses it as well.
  return FItems->IndexOf(Text());
}

void TComboEdit::SetItemIndex(int index) {
  SetText(index >= 0 && index < FItems->Count() ? FItems->Strings(index) : QString());
  FList->Repaint();
}

void TComboEdit::SetDropDownCount(int count) {
  // Zero and negative counts become 1. The new value is used the next time the list opens.
  FDropDownCount = std::max(1, count);
}

bool TComboEdit::DroppedDown() const {
  return FList->IsOpen();
}

void TComboEdit::DropDown() {
  if (FList->IsOpen()) return;
  FList->Open(FDropDownCount);
  // Open may leave the list closed, so its state is asked again and OnPopup is raised just for a
  // list that shows.
  if (FList->IsOpen() && OnPopup) OnPopup(this);
}

void TComboEdit::CloseDropDown() {
  FList->Close();
}

TControl* TComboEdit::ListControl() const {
  return FList->Panel();
}

// Alt+Down opens the list as in other drop-down editors; Escape closes it.
void TComboEdit::KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) {
  // Handled ahead of the edit, which does not see these keys. Down without Alt, and Escape with
  // the list closed, go on to it.
  if (key == vk::Down && shift.Contains(TShiftStateItem::ssAlt)) {
    DropDown();
    key = 0;
    return;
  }
  if (key == vk::Escape && DroppedDown()) {
    CloseDropDown();
    key = 0;
    return;
  }
  TEdit::KeyDown(key, keyChar, shift);
}

ZT_RTTI_CLASS(TComboEdit) {
  using C = TComboEdit;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("DropDown", &C::DropDown);
  b.Method("CloseDropDown", &C::CloseDropDown);
  // Project units reach Items.Add under this name (the runtime rewrites "x.Items.Add(").
  b.SelfMethod("AddItem", [](C& self, const QString& text) { return self.Items()->Add(text); },
               {"AText"});
  b.Public();
  b.Property("Count", &C::Count);
  b.Property("DroppedDown", &C::DroppedDown);
  b.Published();
  b.Property("Items", &C::Items);
  b.Property("ItemIndex", &C::ItemIndex, &C::SetItemIndex);
  b.Property("DropDownCount", &C::DropDownCount, &C::SetDropDownCount).Default(8);
  b.Event("OnPopup", &C::OnPopup);
  b.Event("OnClosePopup", &C::OnClosePopup);
}

}  // namespace zt
