#include "platform/ui/ComboEdit.h"

#include "platform/rtl/MainThreadQueue.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"

#include <algorithm>
#include <cstdint>

namespace zt {

ZT_DEFINE_CLASS(TComboEdit, TEdit)

// The dropped-down list: one row per item, the item equal to the text shaded.
class TComboEditList : public TControl {
 public:
  TComboEditList(TComboEdit* edit, TComponent* owner) : TControl(owner), FEdit(edit) {}

  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override {
    TControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    const int index = int((y - 2) / TComboEdit::kRowHeight);
    if (index >= 0 && index < FEdit->Count()) FEdit->ChooseLater(index);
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
    const int chosen = FEdit->ItemIndex();
    for (int i = 0; i < FEdit->Count(); ++i) {
      const TRectF row{2, 2 + i * TComboEdit::kRowHeight, Width() - 2,
                       2 + (i + 1) * TComboEdit::kRowHeight};
      if (i == chosen) {
        c->Fill()->SetColor(0xFFDBEAFE);
        c->FillRect(row, 0, 0, kAllCorners, 1);
      }
      c->Fill()->SetColor(TAlphaColors::Black);
      c->FillText(row.Inset({8, 0, 4, 0}), FEdit->Items()->Strings(i), false, 1,
                  TTextAlign::Leading, TTextAlign::Center, TTextTrimming::Character);
    }
  }

 private:
  TComboEdit* FEdit;
};

TComboEdit::TComboEdit(TComponent* owner) : TEdit(owner), FItems(std::make_unique<TStringList>()) {
  FPopup = new TPopup(this);
  FPopup->SetStored(false);
  FPopup->SetPlacementTarget(this);
  FPopup->SetPlacement(TPlacement::Bottom);
  FPopup->OnClosePopup = [this](TObject*) {
    if (OnClosePopup) OnClosePopup(this);
  };
  FList = new TComboEditList(this, FPopup);
  FList->SetStored(false);
  FList->SetParent(FPopup);
  FList->SetAlign(TAlignLayout::Client);
  FItems->OnChange = [this](TObject*) {
    if (FList) FList->Repaint();
  };
}

TComboEdit::~TComboEdit() {
  FItems->OnChange = {};
  FPopup->OnClosePopup = {};
}

int TComboEdit::Count() const {
  return FItems->Count();
}

int TComboEdit::ItemIndex() const {
  return FItems->IndexOf(Text());
}

void TComboEdit::SetItemIndex(int index) {
  SetText(index >= 0 && index < FItems->Count() ? FItems->Strings(index) : QString());
  if (FList) FList->Repaint();
}

void TComboEdit::SetDropDownCount(int count) {
  FDropDownCount = std::max(1, count);
}

bool TComboEdit::DroppedDown() const {
  return FPopup->IsOpen();
}

void TComboEdit::DropDown() {
  if (FItems->Count() == 0 || FPopup->IsOpen()) return;
  FPopup->SetSize(Width(), float(std::min(FItems->Count(), FDropDownCount)) * kRowHeight + 4);
  FPopup->Popup();
  if (FPopup->IsOpen() && OnPopup) OnPopup(this);
}

void TComboEdit::CloseDropDown() {
  FPopup->ClosePopup();
}

TControl* TComboEdit::ListControl() const {
  return FList;
}

// Alt+Down opens the list as in other drop-down editors; Escape closes it.
void TComboEdit::KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) {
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

// The list is inside the popup that closing takes apart, so the choice runs after the click.
void TComboEdit::ChooseLater(int index) {
  const auto address = reinterpret_cast<std::uintptr_t>(this);
  QueueToMainThread([address, index] {
    auto* self = static_cast<TComboEdit*>(FindLiveObject(address, TComboEdit::StaticClass()));
    if (!self || self->IsDestroying()) return;
    self->CloseDropDown();
    self->SetItemIndex(index);
  });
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
