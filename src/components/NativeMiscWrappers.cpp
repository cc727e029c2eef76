/*
 * Implements the remaining script helpers, chiefly a canvas object that forwards drawing to the
 * canvas of a control. A script assigns the control, opens a scene, draws and ends the scene;
 * without a canvas each step does nothing. String lists and canvas objects report their own
 * destruction through a hook.
 */
#include "components/NativeMiscWrappers.h"

#include "runtime/BridgeHooks.h"

namespace zt {

ZT_DEFINE_CLASS(TZtMemo, TMemo)
ZT_DEFINE_CLASS(TZtTimer, TTimer)
ZT_DEFINE_CLASS(TztGIFImage, TGIFImage)
ZT_DEFINE_CLASS(TZtStringList, TStringList)
ZT_DEFINE_CLASS(TztControl, TComponent)
ZT_DEFINE_CLASS(TztCanvas, TObject)

namespace {

void ReportFreed(TObject* object) {
  // The hook is optional; with none set, objects are freed without a report.
  if (OnScriptObjectFreed) OnScriptObjectFreed(object);
}

}  // namespace

TZtStringList::~TZtStringList() {
  // Runs in the destructor body, while the list's base part is still intact.
  ReportFreed(this);
}

TztCanvas::~TztCanvas() {
  ReportFreed(this);
}

// The canvas is fetched once, here, so a script must assign the control again in each paint cycle,
// or it would keep the earlier pointer. Assigning null clears both fields.
void TztCanvas::AssignControl(TControl* AControl) {
  MyControl = AControl;
  // Our scenes keep no canvas of their own: only a control in its paint cycle has one.
  Canvas = AControl ? AControl->Canvas() : nullptr;
}

// False means there is no canvas or that it refused the scene; call EndScene only after true.
bool TztCanvas::BeginScene() {
  return Canvas && Canvas->BeginScene();
}

void TztCanvas::EndScene() {
  if (Canvas) Canvas->EndScene();
}

void TztCanvas::DrawArc(TPointF ACenter, TPointF ARadius, float AStartAngle, float ASweepAngle,
                        float AOpacity) {
  if (Canvas) Canvas->DrawArc(ACenter, ARadius, AStartAngle, ASweepAngle, AOpacity);
}

void TztCanvas::DrawEllipse(TRectF ARect, float AOpacity) {
  if (Canvas) Canvas->DrawEllipse(ARect, AOpacity);
}

void TztCanvas::DrawLine(TPointF APt1, TPointF APt2, float AOpacity) {
  if (Canvas) Canvas->DrawLine(APt1, APt2, AOpacity);
}

void TztCanvas::DrawRect(TRectF ARect, float XRadius, float YRadius, TCorners ACorners,
                         float AOpacity) {
  if (Canvas) Canvas->DrawRect(ARect, XRadius, YRadius, ACorners, AOpacity);
}

ZT_RTTI_CLASS(TZtMemo) {
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TZtTimer) {
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TztGIFImage) {}

ZT_RTTI_CLASS(TZtStringList) {
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TztControl) {
  using C = TztControl;
  b.Method("ComponentName", &C::ComponentName);
  b.Method("GetClassName", &C::GetClassName);
  // The lambda receives the component as self and passes the name on to its SetName.
  b.SelfMethod("SetName", [](C& self, const QString& AName) { self.SetName(AName); }, {"AName"});
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TztCanvas) {
  using C = TztCanvas;
  b.Method("AssignControl", &C::AssignControl, {"AControl"});
  b.Method("BeginScene", &C::BeginScene);
  b.Method("EndScene", &C::EndScene);
  b.Method("DrawArc", &C::DrawArc,
           {"ACenter", "ARadius", "AStartAngle", "ASweepAngle", "AOpacity"});
  b.Method("DrawEllipse", &C::DrawEllipse, {"ARect", "AOpacity"});
  b.Method("DrawLine", &C::DrawLine, {"APt1", "APt2", "AOpacity"});
  b.Published();
  b.Property("Canvas", &C::Canvas);
  b.Property("MyControl", &C::MyControl);
  // A second name for the same field, so a change made through either name shows in both.
  b.Property("fCanvas", &C::Canvas);
  b.Property("fmyControl", &C::MyControl);
}

}  // namespace zt
