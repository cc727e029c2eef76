/*
 * Lets a user draw with the mouse onto a bitmap and gives scripts ways to stamp, fill, save and
 * load that bitmap. Mouse events keep a start and an end point; Paint shows the bitmap with the
 * unfinished shape on top, while CommitShape runs the same drawing code against the bitmap itself.
 * A second bitmap holds the drawing as it was after its last change, and Resize scales from it.
 * Code that changes the drawing therefore has to refresh that copy, or the change is lost at the
 * next resize.
 */
#include "components/LegacyPaintBox.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStream.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TztPaintBox, TPaintBox)

namespace {

constexpr TAlphaColor kResizeGround = TAlphaColors::Black;
constexpr int kJpegQuality = 93;
constexpr TPointF kNoPoint{-1, -1};

TRectF FullRect(const TBitmap& bitmap) {
  return TRectF::FromBounds(0, 0, float(bitmap.Width()), float(bitmap.Height()));
}

TRectF CentredOn(float x, float y, const TBitmap& bitmap) {
  const float w = float(bitmap.Width()), h = float(bitmap.Height());
  // The point is the middle of the box: a 20 by 10 bitmap at (100, 50) covers 90 to 110 across and
  // 45 to 55 down.
  return TRectF::FromBounds(x - w / 2, y - h / 2, w, h);
}

// Reads from the stream's current position, not its start, and gives an empty array when nothing
// is left.
QByteArray ReadRest(TStream* stream) {
  QByteArray data;
  const std::int64_t rest = stream->Size() - stream->Position();
  if (rest <= 0) return data;
  data.resize(qsizetype(rest));
  // Read may deliver less than was asked for, so the array is cut to the bytes that arrived.
  data.resize(qsizetype(stream->Read(data.data(), rest)));
  return data;
}

void WriteAll(TStream* stream, const QByteArray& data) {
  stream->WriteBuffer(data.constData(), data.size());
}

}  // namespace

TztPaintBox::TztPaintBox(TComponent* AOwner) : TPaintBox(AOwner) {
  // Parenting and aligning can resize the control before the bitmaps exist; Resize returns early
  // in that case.
  if (auto* parent = dynamic_cast<TFmxObject*>(AOwner)) SetParent(parent);
  SetAlign(TAlignLayout::Client);
  fdrawrect = LocalRect();
  const int w = int(std::lround(Width())), h = int(std::lround(Height()));
  fdrawbmp = std::make_unique<TBitmap>(w, h);
  forigbmp = std::make_unique<TBitmap>(w, h);
  forigbmp->Clear(TAlphaColors::Black);
  fcbrush = std::make_unique<TBrush>(TBrushKind::Solid, fbgColor);
  NewStrokeBrush();
  // Comes last because it needs both bitmaps. It also overwrites the black copy, so a new box
  // starts in the background colour.
  FillColor(fbgColor);
}

TztPaintBox::~TztPaintBox() = default;

// The stroke brush carries its own colour and thickness, so a change of either builds a new one.
void TztPaintBox::NewStrokeBrush() {
  fcstroke = std::make_unique<TStrokeBrush>(TBrushKind::Solid, ffgColor);
  fcstroke->SetThickness(fThickness);
  fcstroke->SetCap(TStrokeCap::Round);
}

void TztPaintBox::SetForegroundColor(TAlphaColor value) {
  if (value == ffgColor) return;
  ffgColor = value;
  NewStrokeBrush();
}

void TztPaintBox::SetThickness(float value) {
  if (value == fThickness) return;
  fThickness = value;
  NewStrokeBrush();
}

void TztPaintBox::SetBackgroundColor(TAlphaColor value) {
  if (value == fbgColor) return;
  fbgColor = value;
  fcbrush = std::make_unique<TBrush>(TBrushKind::Solid, fbgColor);
}

void TztPaintBox::SetBitmapStamp(TBitmap* value) {
  if (!value) return;
  if (!fbmpstamp) fbmpstamp = std::make_unique<TBitmap>();
  // The stamp object is made once and then refilled, so a pointer from BitmapStamp() outlives a
  // change of stamp.
  fbmpstamp->Assign(*value);
}

// The copy that a resize draws back is refreshed by every change of the drawing, so a resize
// never brings back an older picture (or the black ground of a new box).
void TztPaintBox::KeepCopy() {
  forigbmp->Assign(*fdrawbmp);
}

void TztPaintBox::FillColor(TAlphaColor color) {
  fdrawbmp->Clear(color);
  KeepCopy();
  Repaint();
}

void TztPaintBox::StampBitmap(float X, float Y, TBitmap* B) {
  if (B && !B->IsEmpty()) {
    TCanvas* canvas = fdrawbmp->Canvas();
    if (canvas->BeginScene()) {
      canvas->DrawBitmap(*B, FullRect(*B), CentredOn(X, Y, *B), 1);
      canvas->EndScene();
    }
  }
  KeepCopy();
  Repaint();
}

void TztPaintBox::StampText(float X, float Y, TFont* F, const QString& Text) {
  if (Text.isEmpty()) return;
  TCanvas* canvas = fdrawbmp->Canvas();
  if (canvas->BeginScene()) {
    if (F) canvas->Font()->Assign(*F);
    canvas->Fill()->SetKind(TBrushKind::Solid);
    canvas->Fill()->SetColor(ffgColor);
    // The box is 1000 wide and 10 high, and the text is centred in it both ways, so its middle
    // lies at (X - 25, Y - 20).
    canvas->FillText(TRectF::FromBounds(X - 525, Y - 25, 1000, 10), Text, false, 1,
                     TTextAlign::Center, TTextAlign::Center);
    canvas->EndScene();
  }
  KeepCopy();
  Repaint();
}

void TztPaintBox::SaveToJPEGStream(TStream* Stream) {
  if (!Stream) return;
  // The picture is encoded in memory first, so a failure raises before any byte reaches the
  // caller's stream.
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  if (fdrawbmp->IsEmpty() || !fdrawbmp->Image().save(&buffer, "JPEG", kJpegQuality))
    throw EBitmapSavingFailed(QStringLiteral("Saving bitmap failed"));
  WriteAll(Stream, data);
}

void TztPaintBox::SaveToStream(TStream* Stream) {
  if (Stream) WriteAll(Stream, fdrawbmp->SaveToBytes("PNG"));
}

void TztPaintBox::SaveToFile(const QString& AFileName) {
  fdrawbmp->SaveToFile(AFileName);
}

// Paint stretches the whole bitmap over the control's rectangle, so a loaded picture of another
// size still fills the box.
void TztPaintBox::ReplaceDrawing(const TBitmap& picture) {
  fdrawbmp->Assign(picture);
  KeepCopy();
  Repaint();
}

void TztPaintBox::LoadFromFile(const QString& AFileName) {
  // Decoding into a local bitmap means that an exception leaves before the drawing is touched.
  TBitmap picture;
  picture.LoadFromFile(AFileName);
  ReplaceDrawing(picture);
}

void TztPaintBox::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  TBitmap picture;
  picture.LoadFromBytes(ReadRest(Stream));
  ReplaceDrawing(picture);
}

void TztPaintBox::SaveToBitmap(TBitmap* B) {
  if (B) B->Assign(*fdrawbmp);
}

void TztPaintBox::SaveToBitmap(TBitmap* B, int Width, int Height) {
  // A target bitmap of zero width is left alone, so the caller must give it a size first, although
  // the result replaces that size.
  if (!B || B->Width() == 0 || fdrawbmp->IsEmpty() || Width <= 0 || Height <= 0) return;
  // The whole drawing, shrunk or grown to fit the box without distortion.
  const QImage& drawing = fdrawbmp->Image();
  // Cross-multiplying compares the proportions without division, in 64 bits against overflow. A
  // 400 by 200 drawing for a 100 by 100 box gives 20000 <= 40000, so the width decides and the
  // result is 100 by 50; for a 300 by 100 box 60000 exceeds 40000, so the height decides and it is
  // 200 by 100.
  const bool widthBinds = qint64(Width) * drawing.height() <= qint64(Height) * drawing.width();
  B->SetImage(widthBinds ? drawing.scaledToWidth(Width, Qt::SmoothTransformation)
                         : drawing.scaledToHeight(Height, Qt::SmoothTransformation));
}

// A missing bitmap is ignored rather than dereferenced.
void TztPaintBox::LoadFromBitmap(TBitmap* B) {
  if (!B || B->IsEmpty()) return;
  TCanvas* canvas = fdrawbmp->Canvas();
  if (canvas->BeginScene()) {
    // Unlike a load from a file or stream, this draws over the existing picture from the top left
    // corner at the bitmap's own size; the drawing keeps its dimensions.
    canvas->DrawBitmap(*B, FullRect(*B), FullRect(*B), 1);
    canvas->EndScene();
  }
  KeepCopy();
  Repaint();
}

bool TztPaintBox::InDesignMode() const {
  return ComponentState().Contains(csDesigning);
}

void TztPaintBox::StartShape(TPointF point) {
  if (InDesignMode() || FuncDraw == fdNone) return;
  pFrom = pTo = point;
  fDrawing = true;
}

// The caller must have begun the canvas scene. With the bitmap this paints the control, preview
// included; without it only the shape is drawn, which is how a commit avoids drawing the bitmap
// onto itself.
void TztPaintBox::DrawShape(TCanvas* canvas, bool withBitmap) {
  if (withBitmap) canvas->DrawBitmap(*fdrawbmp, FullRect(*fdrawbmp), fdrawrect, 1);
  if (FuncDraw == fdNone || !fDrawing) return;
  // Both brushes are set afresh for each shape because StampText and DrawLineOrDot change the
  // canvas fill.
  canvas->Stroke()->Assign(*fcstroke);
  canvas->Fill()->Assign(*fcbrush);
  // Sorting the corners allows a drag in any direction: from (50, 40) to (10, 20) gives left 10,
  // top 20, right 50, bottom 40.
  const TRectF r{std::min(pFrom.X, pTo.X), std::min(pFrom.Y, pTo.Y), std::max(pFrom.X, pTo.X),
                 std::max(pFrom.Y, pTo.Y)};
  switch (FuncDraw) {
    case fdPen:
    case fdLine:
      DrawLineOrDot(canvas);
      break;
    case fdRectangle:
      // The fill goes first so that it cannot cover the inner half of the outline.
      if (!fnofill) canvas->FillRect(r, 0, 0, kAllCorners, 1);
      canvas->DrawRect(r, 0, 0, kAllCorners, 1);
      break;
    case fdEllipse:
      if (!fnofill) canvas->FillEllipse(r, 1);
      canvas->DrawEllipse(r, 1);
      break;
    case fdFillBgr:
      canvas->Clear(fbgColor);
      break;
    case fdBitmapStamp:
      if (fbmpstamp && !fbmpstamp->IsEmpty())
        canvas->DrawBitmap(*fbmpstamp, FullRect(*fbmpstamp), CentredOn(pTo.X, pTo.Y, *fbmpstamp),
                           1);
      break;
    case fdNone:
    case fdPolyLine:
      break;
  }
}

// A line that has not left its start point strokes nothing, but a click is meant to leave a
// round dot of the stroke's thickness, as a round cap would draw it.
void TztPaintBox::DrawLineOrDot(TCanvas* canvas) {
  if (!(pFrom == pTo)) {
    canvas->DrawLine(pFrom, pTo, 1);
    return;
  }
  const float radius = fThickness / 2;
  // DrawShape has just set the background brush as fill, but a dot must have the stroke's colour.
  // With thickness 10 at (50, 50) it spans 45 to 55 both ways.
  canvas->Fill()->SetColor(ffgColor);
  canvas->FillEllipse({pTo.X - radius, pTo.Y - radius, pTo.X + radius, pTo.Y + radius}, 1);
}

// Must run while fDrawing is still set, since DrawShape draws no shape without it.
void TztPaintBox::CommitShape() {
  TCanvas* canvas = fdrawbmp->Canvas();
  if (canvas->BeginScene()) {
    DrawShape(canvas, false);
    canvas->EndScene();
  }
  KeepCopy();
}

void TztPaintBox::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TPaintBox::MouseDown(button, shift, x, y);
  if (!fDrawing) StartShape({x, y});
  MouseDowned = true;
}

void TztPaintBox::MouseMove(TShiftState shift, float x, float y) {
  TPaintBox::MouseMove(shift, x, y);
  // A background fill does not depend on the pointer, so moves are ignored and the release commits
  // it.
  if (!fDrawing || FuncDraw == fdFillBgr) return;
  pTo = {x, y};
  Repaint();
  // Pen and stamp leave their mark at every move, and the end point becomes the next start: moves
  // from (0, 0) to (3, 4) and then (6, 8) commit two joined segments. The other tools only preview
  // until release.
  if (FuncDraw == fdPen || FuncDraw == fdBitmapStamp) {
    CommitShape();
    pFrom = pTo;
  }
  MouseMoved = true;
}

void TztPaintBox::MouseUp(TMouseButton button, TShiftState shift, float x, float y) {
  TPaintBox::MouseUp(button, shift, x, y);
  // A release without a press seen before still starts a shape here, so the pen leaves its dot.
  if (!MouseDowned && !fDrawing) StartShape({x, y});
  if (!MouseMoved) {
    pTo = {x, y};
    Repaint();
    if (FuncDraw == fdPen) {
      CommitShape();
      pFrom = pTo;
    }
  }
  MouseMoved = MouseDowned = false;
  if (!fDrawing) return;
  pTo = {x, y};
  // Commits the finished line, rectangle, ellipse or fill, or the pen's last piece, before the
  // flag and points are reset.
  CommitShape();
  fDrawing = false;
  pFrom = pTo = kNoPoint;
}

void TztPaintBox::ScriptMouseLeave() {
  if (!MouseMoved) {
    Repaint();
    // Only an unmoved pen is committed; clearing fDrawing below then discards whatever else was in
    // progress.
    if (FuncDraw == fdPen) {
      CommitShape();
      pFrom = pTo;
    }
  }
  MouseMoved = MouseDowned = fDrawing = false;
}

void TztPaintBox::Paint() {
  TPaintBox::Paint();
  if (InDesignMode()) return;
  DrawShape(Canvas(), true);
}

void TztPaintBox::Resize() {
  TPaintBox::Resize();
  if (!fdrawbmp) return;
  fdrawrect = LocalRect();
  fdrawbmp->SetSize(int(Width()), int(Height()));
  TCanvas* canvas = fdrawbmp->Canvas();
  if (!canvas->BeginScene()) return;
  canvas->Clear(kResizeGround);
  // The copy is not refreshed here, so repeated resizes scale from the same source: a 400 by 300
  // drawing shrunk to 100 by 75 and grown back regains its detail if nothing was drawn in between.
  canvas->DrawBitmap(*forigbmp, FullRect(*forigbmp), fdrawrect, 1);
  canvas->EndScene();
}

ZT_RTTI_CLASS(TztPaintBox) {
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Public();
  b.Property("ForegroundColor", &TztPaintBox::ForegroundColor, &TztPaintBox::SetForegroundColor);
  b.Property("BackgroundColor", &TztPaintBox::BackgroundColor, &TztPaintBox::SetBackgroundColor);
  b.Property("Thickness", &TztPaintBox::Thickness, &TztPaintBox::SetThickness);
  // Bound straight to the field, so a script's change of tool takes effect at once, even in the
  // middle of a drag.
  b.Property("FuncDraw", &TztPaintBox::FuncDraw);
  b.Property("NoFill", &TztPaintBox::NoFill, &TztPaintBox::SetNoFill);
  b.Property("BitmapStamp", &TztPaintBox::BitmapStamp, &TztPaintBox::SetBitmapStamp);
  b.Method("FillColor", &TztPaintBox::FillColor, {"AColor"});
  b.Method("StampBitmap", &TztPaintBox::StampBitmap, {"X", "Y", "B"});
  b.Method("StampText", &TztPaintBox::StampText, {"X", "Y", "F", "Text"});
  b.Method("SaveToJPEGStream", &TztPaintBox::SaveToJPEGStream, {"Stream"});
  b.Method("SaveToStream", &TztPaintBox::SaveToStream, {"Stream"});
  b.Method("SaveToFile", &TztPaintBox::SaveToFile, {"AFileName"});
  b.Method("LoadFromFile", &TztPaintBox::LoadFromFile, {"AFileName"});
  b.Method("LoadFromStream", &TztPaintBox::LoadFromStream, {"Stream"});
  b.Overload<void(TBitmap*)>("SaveToBitmap", &TztPaintBox::SaveToBitmap, {"B"});
  b.Overload<void(TBitmap*, int, int)>("SaveToBitmap", &TztPaintBox::SaveToBitmap,
                                       {"B", "Width", "Height"});
  b.Method("LoadFromBitmap", &TztPaintBox::LoadFromBitmap, {"B"});
  // Scripts see this as MouseLeave although the C++ method has another name.
  b.Method("MouseLeave", &TztPaintBox::ScriptMouseLeave);
}

}  // namespace zt
