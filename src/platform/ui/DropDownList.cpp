/*
 * Shows a combo control's items in a popup and reports the row that was clicked. TDropDownList
 * creates the popup and a panel that fills it; the panel paints the rows and turns mouse positions
 * into row indexes, fetching count, texts and chosen row from the IDropDownOwner each time, so no
 * copy of the items can go stale. A click is not carried out on the spot but queued to the main
 * thread, where the list closes first and the owner is told afterwards.
 */
#include "platform/ui/DropDownList.h"

#include "platform/rtl/MainThreadQueue.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/FieldFrame.h"
#include "platform/ui/Popup.h"

#include <algorithm>
#include <cstdint>

namespace zt {

class TDropDownPanel : public TControl {
 public:
  TDropDownPanel(TDropDownList* list, TControl* control, IDropDownOwner* owner, TComponent* popup)
      : TControl(popup), FList(list), FControl(control), FOwner(owner) {}

  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override {
    TControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    const int index = RowAt(y);
    // RowAt knows nothing of the item count, so a position below the last row is rejected here.
    if (index >= 0 && index < FOwner->DropDownItemCount()) ChooseLater(index);
  }

  void MouseMove(TShiftState shift, float x, float y) override {
    TControl::MouseMove(shift, x, y);
    const int hover = RowAt(y);
    // Repaints only when the pointer crosses into another row, not on each move.
    if (hover != FHover) {
      FHover = hover;
      Repaint();
    }
  }

 protected:
  void Paint() override {
    TCanvas* c = Canvas();
    PaintFieldFrame(c, LocalRect(), TAlphaColors::White, 0xFFB0B0B0);
    const int chosen = FOwner->DropDownChosenIndex();
    for (int i = 0; i < FOwner->DropDownItemCount(); ++i) {
      // The 2 units leave room for the frame, so row 3 starts at 2 + 3 * 24 = 74. RowAt must use
      // the same offset.
      const float top = 2 + float(i) * TDropDownList::kRowHeight;
      const TRectF row{2, top, Width() - 2, top + TDropDownList::kRowHeight};
      // The chosen colour wins when the mouse is over the chosen row.
      if (i == chosen || i == FHover) {
        c->Fill()->SetColor(i == chosen ? 0xFFDBEAFE : 0xFFF3F4F6);
        c->FillRect(row, 0, 0, kAllCorners, 1);
      }
      c->Fill()->SetColor(TAlphaColors::Black);
      c->FillText(row.Inset({8, 0, 4, 0}), FOwner->DropDownItemText(i), false, 1,
                  TTextAlign::Leading, TTextAlign::Center, TTextTrimming::Character);
    }
  }

 private:
  // Reverses the row layout of Paint: y = 50 gives 48 / 24 = row 2. The cast cuts toward zero, so
  // y = 1 on the top border still gives row 0.
  static int RowAt(float y) { return int((y - 2) / TDropDownList::kRowHeight); }

  // The panel is inside the popup that closing takes apart, so the choice runs after the click.
  void ChooseLater(int index) {
    // Kept as a number because the control may be destroyed before the queue runs; the lookup by
    // address decides whether it may be used as a pointer again.
    const auto address = reinterpret_cast<std::uintptr_t>(FControl);
    QueueToMainThread([address, list = FList, owner = FOwner, index] {
      // The list and the owner live exactly as long as the control.
      auto* control = static_cast<TControl*>(FindLiveObject(address, TControl::StaticClass()));
      if (!control || control->IsDestroying()) return;
      list->Close();
      owner->DropDownChoose(index);
    });
  }

  TDropDownList* FList;
  TControl* FControl;
  IDropDownOwner* FOwner;
  int FHover = -1;
};

TDropDownList::TDropDownList(TControl* control, IDropDownOwner* owner)
    : FControl(control), FOwner(owner), FPopup(new TPopup(control)) {
  FPopup->SetStored(false);
  FPopup->SetPlacementTarget(control);
  FPopup->SetPlacement(TPlacement::Bottom);
  FPanel = new TDropDownPanel(this, control, owner, FPopup);
  FPanel->SetStored(false);
  FPanel->SetParent(FPopup);
  // The panel takes its size from the popup, so Open has to size only the popup.
  FPanel->SetAlign(TAlignLayout::Client);
}

bool TDropDownList::IsOpen() const {
  return FPopup->IsOpen();
}

void TDropDownList::Open(int visibleRows) {
  const int count = FOwner->DropDownItemCount();
  if (count == 0 || FPopup->IsOpen()) return;
  // The 4 units are the 2-unit edges above and below the rows: 3 items with 8 allowed give 3 * 24
  // + 4 = 76.
  FPopup->SetSize(FControl->Width(), float(std::min(count, visibleRows)) * kRowHeight + 4);
  FPopup->Popup();
}

void TDropDownList::Close() {
  FPopup->ClosePopup();
}

void TDropDownList::Repaint() {
  FPanel->Repaint();
}

TControl* TDropDownList::Panel() const {
  return FPanel;
}

// Hands out the popup's own event by reference, so a handler assigned here is called by the popup
// directly.
TNotifyEvent& TDropDownList::OnClose() {
  return FPopup->OnClosePopup;
}

}  // namespace zt
