#pragma once

#include "platform/ui/Bitmap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"

namespace zt {

// A control that other code draws on: in its paint cycle through OnPaint, and at any time onto
// its own layer, a bitmap of the control's size that is shown under what OnPaint draws.
class TPaintBox : public TControl {
  ZT_CLASS(TPaintBox, TControl)
 public:
  explicit TPaintBox(TComponent* owner = nullptr);

  // The layer, sized to the control (its content is kept while the size stays).
  TBitmap* Layer();
  // Draws on the layer: BeginScene on the layer's canvas, the work, EndScene, repaint.
  template <class F>
  void DrawOnLayer(F&& work) {
    TCanvas* canvas = Layer()->Canvas();
    if (!canvas->BeginScene()) return;
    work(canvas);
    canvas->EndScene();
    Repaint();
  }
  void ClearLayer();

 protected:
  void Paint() override;

 private:
  TBitmap FLayer;
};

}  // namespace zt
