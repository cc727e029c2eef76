#pragma once

#include "components/GifAnimation.h"
#include "components/NativeWrappers.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Timer.h"

namespace zt {

class TZtMemo : public TMemo {
  ZT_CLASS(TZtMemo, TMemo)
  ZT_NATIVE_TAGS
 public:
  explicit TZtMemo(TComponent* AOwner = nullptr) : TMemo(AOwner) {}
};

class TZtTimer : public TTimer {
  ZT_CLASS(TZtTimer, TTimer)
  ZT_NATIVE_TAGS
 public:
  explicit TZtTimer(TComponent* AOwner = nullptr) : TTimer(AOwner) {}
};

// The animated GIF as scripts create it.
class TztGIFImage : public TGIFImage {
  ZT_CLASS(TztGIFImage, TGIFImage)
 public:
  explicit TztGIFImage(TComponent* AOwner = nullptr) : TGIFImage(AOwner) {}
};

// A string list a script created; the project session forgets it when it is freed.
class TZtStringList : public TStringList {
  ZT_CLASS(TZtStringList, TStringList)
  ZT_NATIVE_TAGS
 public:
  TZtStringList() = default;
  ~TZtStringList() override;
};

// A bare component scripts use as a named holder of tags.
class TztControl : public TComponent {
  ZT_CLASS(TztControl, TComponent)
  ZT_NATIVE_TAGS
 public:
  explicit TztControl(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  QString ComponentName() const { return Name(); }
  QString GetClassName() const { return ClassName(); }
};

// Lets a script draw on a control's canvas while the control paints; every drawing call does
// nothing when no canvas is at hand.
class TztCanvas : public TObject {
  ZT_CLASS(TztCanvas, TObject)
 public:
  TztCanvas() = default;
  ~TztCanvas() override;

  TCanvas* Canvas = nullptr;
  TControl* MyControl = nullptr;

  void AssignControl(TControl* AControl);
  bool BeginScene();
  void EndScene();
  void DrawArc(TPointF ACenter, TPointF ARadius, float AStartAngle, float ASweepAngle,
               float AOpacity);
  void DrawEllipse(TRectF ARect, float AOpacity);
  void DrawLine(TPointF APt1, TPointF APt2, float AOpacity);
  void DrawRect(TRectF ARect, float XRadius, float YRadius, TCorners ACorners, float AOpacity);
};

}  // namespace zt
