#include "platform/ui/Popup.h"

#include "platform/rtl/RttiBuilder.h"

#include "platform/rtl/MainThreadQueue.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Shapes.h"

#include <memory>

namespace zt {

ZT_DEFINE_CLASS(TPopup, TControl)

namespace {

// The click catcher: a click on it (outside the popup) closes the popup.
class TPopupBackdrop : public TLayout {
 public:
  explicit TPopupBackdrop(TPopup* popup) : TLayout(nullptr), FPopup(popup) {}
  // Freed while the popup is open (its form goes first): the popup leaves before this backdrop
  // frees its children, since the popup belongs to its owner, not to the backdrop.
  ~TPopupBackdrop() override {
    // A closed popup may be gone while its backdrop still waits for its deferred free.
    auto* popup = static_cast<TPopup*>(
        FindLiveObject(reinterpret_cast<std::uintptr_t>(FPopup), TPopup::StaticClass()));
    if (popup && popup->Parent() == this) popup->BackdropFreed(this);
  }
  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override {
    TLayout::MouseDown(button, shift, x, y);
    FPopup->ClosePopup();
  }
  // Expires when this backdrop goes, whoever frees it (its form does when the form goes first).
  std::weak_ptr<void> Lifetime() const { return FLifetime; }

 private:
  TPopup* FPopup;
  std::shared_ptr<void> FLifetime = std::make_shared<int>(0);
};

}  // namespace

TPopup::TPopup(TComponent* owner) : TControl(owner) {
  SetSize(200, 150);
  SetVisible(false);
}

TPopup::~TPopup() {
  BeginDestruction();
  if (FBackdrop) {
    // The popup is inside its own backdrop: leave it before the backdrop goes.
    TLayout* backdrop = FBackdrop;
    FBackdrop = nullptr;
    SetParent(FHomeParent);
    delete backdrop;
  }
}

void TPopup::BackdropFreed(TFmxObject* backdrop) {
  if (backdrop != FBackdrop) return;
  FBackdrop = nullptr;
  SetVisible(false);
  SetParent(FHomeParent && !FHomeParent->IsDestroying() ? FHomeParent : nullptr);
}

void TPopup::SetIsOpen(bool open) {
  if (open)
    Popup();
  else
    ClosePopup();
}

TPointF TPopup::PlacedPosition() const {
  if (!FTarget) return FOffset;
  const TRectF t = FTarget->AbsoluteRect();
  const float w = Width(), h = Height();
  const float cx = (t.Left + t.Right - w) / 2, cy = (t.Top + t.Bottom - h) / 2;
  TPointF p;
  switch (FPlacement) {
    case TPlacement::Top:
      p = {t.Left, t.Top - h};
      break;
    case TPlacement::Left:
      p = {t.Left - w, t.Top};
      break;
    case TPlacement::Right:
      p = {t.Right, t.Top};
      break;
    case TPlacement::Center:
    case TPlacement::MouseCenter:
      p = {cx, cy};
      break;
    case TPlacement::BottomCenter:
      p = {cx, t.Bottom};
      break;
    case TPlacement::TopCenter:
      p = {cx, t.Top - h};
      break;
    case TPlacement::LeftCenter:
      p = {t.Left - w, cy};
      break;
    case TPlacement::RightCenter:
      p = {t.Right, cy};
      break;
    case TPlacement::Absolute:
      p = {};
      break;
    default:
      p = {t.Left, t.Bottom};
      break;
  }
  return {p.X + FOffset.X, p.Y + FOffset.Y};
}

void TPopup::Popup() {
  if (IsOpen()) return;
  TCustomForm* form = FTarget ? dynamic_cast<TCustomForm*>(FTarget->Root()) : nullptr;
  if (!form) form = dynamic_cast<TCustomForm*>(Root());
  if (!form) form = Application().ActiveForm();
  if (!form) return;
  const TPointF at = PlacedPosition();
  FHomeParent = Parent();
  auto* backdrop = new TPopupBackdrop(this);
  backdrop->SetParent(form);
  backdrop->SetAlign(TAlignLayout::Contents);
  FBackdrop = backdrop;
  SetParent(backdrop);
  Position()->SetPoint(at);
  SetVisible(true);
  if (OnPopup) OnPopup(this);
}

void TPopup::ClosePopup() {
  if (!IsOpen()) return;
  TLayout* backdrop = FBackdrop;
  FBackdrop = nullptr;
  SetVisible(false);
  SetParent(FHomeParent);
  // The backdrop may be the control whose click handler runs now: it goes on a later turn. By
  // then its form may have freed it and another layout may live at its address, so the deferred
  // free asks the backdrop's own lifetime, not the address.
  backdrop->SetVisible(false);
  QueueToMainThread([backdrop, lifetime = static_cast<TPopupBackdrop*>(backdrop)->Lifetime()] {
    if (!lifetime.expired()) delete backdrop;
  });
  if (OnClosePopup) OnClosePopup(this);
}

ZT_RTTI_CLASS(TPopup) {
  b.Public();
  b.Method("Popup", &TPopup::Popup);
  b.Method("ClosePopup", &TPopup::ClosePopup);
  b.Published();
  b.Property("PlacementTarget", &TPopup::PlacementTarget, &TPopup::SetPlacementTarget);
  b.Property("Placement", &TPopup::Placement, &TPopup::SetPlacement);
  b.Property("IsOpen", &TPopup::IsOpen, &TPopup::SetIsOpen);
  b.Event("OnPopup", &TPopup::OnPopup);
  b.Event("OnClosePopup", &TPopup::OnClosePopup);
}

}  // namespace zt
