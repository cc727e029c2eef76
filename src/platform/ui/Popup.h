#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Control.h"

namespace zt {

class TLayout;

// Ordinals are the original's.
enum class TPlacement {
  Bottom,
  Top,
  Left,
  Right,
  Center,
  BottomCenter,
  TopCenter,
  LeftCenter,
  RightCenter,
  Absolute,
  Mouse,
  MouseCenter
};
ZT_RTTI_ENUM(TPlacement, Bottom, Top, Left, Right, Center, BottomCenter, TopCenter, LeftCenter,
             RightCenter, Absolute, Mouse, MouseCenter)

// A panel shown over its form next to a placement target. While it is open a transparent layer
// over the whole form catches clicks elsewhere and closes it.
class TPopup : public TControl {
  ZT_CLASS(TPopup, TControl)
 public:
  explicit TPopup(TComponent* owner = nullptr);
  ~TPopup() override;

  TControl* PlacementTarget() const { return FTarget; }
  void SetPlacementTarget(TControl* target) { FTarget = target; }
  TPlacement Placement() const { return FPlacement; }
  void SetPlacement(TPlacement p) { FPlacement = p; }
  // Extra offset from the computed place.
  TPointF Offset() const { return FOffset; }
  void SetOffset(TPointF o) { FOffset = o; }
  bool IsOpen() const { return FBackdrop != nullptr; }
  void SetIsOpen(bool open);

  void Popup();
  void ClosePopup();
  // Where the popup goes on the form, in form coordinates.
  TPointF PlacedPosition() const;
  // Its backdrop is being freed while open (the form went first): the popup closes without
  // freeing it again.
  void BackdropFreed(TFmxObject* backdrop);

  TNotifyEvent OnPopup, OnClosePopup;

 private:
  TControl* FTarget = nullptr;
  TPlacement FPlacement = TPlacement::Bottom;
  TPointF FOffset;
  TLayout* FBackdrop = nullptr;
  TFmxObject* FHomeParent = nullptr;
};

}  // namespace zt
