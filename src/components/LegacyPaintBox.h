#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/PaintBox.h"

#include <cstdint>
#include <memory>

namespace zt {

class TBitmap;
class TBrush;
class TCanvas;
class TFont;
class TStream;
class TStrokeBrush;

// The drawing tool of the legacy paint box (ordinals are the scripts' values).
enum TFunctionDraw : std::uint8_t {
  fdNone,
  fdPen,
  fdLine,
  fdRectangle,
  fdEllipse,
  fdFillBgr,
  fdBitmapStamp,
  fdPolyLine,  // draws nothing
};
ZT_RTTI_ENUM(TFunctionDraw, fdNone, fdPen, fdLine, fdRectangle, fdEllipse, fdFillBgr, fdBitmapStamp,
             fdPolyLine)

// A drawing surface for scripts: the user draws with the mouse (strokes, lines, rectangles,
// ellipses, stamps, a background fill) onto a bitmap that the control shows; scripts stamp
// bitmaps and text onto it, fill it, save it and load it. A line, rectangle or ellipse being
// dragged shows as a preview and lands on the bitmap on release.
class TztPaintBox : public TPaintBox {
  ZT_CLASS(TztPaintBox, TPaintBox)
 public:
  // Parents itself to `AOwner` (when that is a control or form) and fills it.
  explicit TztPaintBox(TComponent* AOwner = nullptr);
  ~TztPaintBox() override;

  TAlphaColor ForegroundColor() const { return ffgColor; }
  void SetForegroundColor(TAlphaColor value);
  TAlphaColor BackgroundColor() const { return fbgColor; }
  void SetBackgroundColor(TAlphaColor value);
  float Thickness() const { return fThickness; }
  void SetThickness(float value);
  bool NoFill() const { return fnofill; }
  void SetNoFill(bool value) { fnofill = value; }
  TBitmap* BitmapStamp() const { return fbmpstamp.get(); }
  // Keeps a copy; nullptr is ignored.
  void SetBitmapStamp(TBitmap* value);
  TFunctionDraw FuncDraw = fdPen;

  void FillColor(TAlphaColor color);
  void StampBitmap(float X, float Y, TBitmap* B);
  void StampText(float X, float Y, TFont* F, const QString& Text);
  void SaveToJPEGStream(TStream* Stream);
  void SaveToStream(TStream* Stream);
  void SaveToFile(const QString& AFileName);
  // A file or stream that holds no readable picture raises EBitmapLoadingFailed and leaves the
  // drawing as it was.
  void LoadFromFile(const QString& AFileName);
  void LoadFromStream(TStream* Stream);
  void SaveToBitmap(TBitmap* B);
  void SaveToBitmap(TBitmap* B, int Width, int Height);
  void LoadFromBitmap(TBitmap* B);
  // For scripts (the scripts' MouseLeave): a shape being dragged is dropped undrawn; a pen dot
  // not yet moved is kept. The framework's own hover leave does not call it.
  void ScriptMouseLeave();

  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  void MouseMove(TShiftState shift, float x, float y) override;
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;

 protected:
  void Paint() override;
  void Resize() override;

 private:
  bool InDesignMode() const;
  void StartShape(TPointF point);
  void DrawShape(TCanvas* canvas, bool withBitmap);
  void DrawLineOrDot(TCanvas* canvas);
  // Draws the current shape onto the drawing for good.
  void CommitShape();
  void KeepCopy();
  void NewStrokeBrush();
  void ReplaceDrawing(const TBitmap& picture);

  bool fDrawing = false;
  std::unique_ptr<TBitmap> fbmpstamp;
  std::unique_ptr<TBitmap> fdrawbmp;
  std::unique_ptr<TBitmap> forigbmp;
  TRectF fdrawrect;
  TPointF pFrom{-1, -1};
  TPointF pTo{-1, -1};
  float fThickness = 1;
  TAlphaColor ffgColor = TAlphaColors::Black;
  TAlphaColor fbgColor = TAlphaColors::White;
  bool fnofill = false;
  std::unique_ptr<TBrush> fcbrush;
  std::unique_ptr<TStrokeBrush> fcstroke;
  bool MouseMoved = false;
  bool MouseDowned = false;
};

}  // namespace zt
