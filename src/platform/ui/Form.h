#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Control.h"
#include "platform/ui/Events.h"
#include "platform/ui/FmxObject.h"
#include "platform/ui/Position.h"
#include "platform/ui/Root.h"

#include <QImage>
#include <memory>

class QGraphicsScene;
class QGraphicsView;
class QEventLoop;

namespace zt {

class TFormRootItem;
class TFormView;
class TTouchManager;

// Ordinals are the original's.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
ZT_RTTI_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize)
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
ZT_RTTI_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized)
enum class TFmxFormBorderStyle { None, Single, Sizeable, ToolWindow, SizeToolWin };
ZT_RTTI_ENUM(TFmxFormBorderStyle, None, Single, Sizeable, ToolWindow, SizeToolWin)
enum class TFormPosition {
  Designed,
  Default,
  DefaultPosOnly,
  DefaultSizeOnly,
  ScreenCenter,
  DesktopCenter,
  MainFormCenter,
  OwnerFormCenter,
};
ZT_RTTI_ENUM(TFormPosition, Designed, Default, DefaultPosOnly, DefaultSizeOnly, ScreenCenter,
             DesktopCenter, MainFormCenter, OwnerFormCenter)

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;

using TCloseEvent = TUiEvent<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TUiEvent<void(TObject* Sender, bool& CanClose)>;

// A top-level window holding a tree of controls: one graphics scene and view per form, the form's
// own fill behind the controls, the align root of its children, and the dispatch of mouse and key
// input to the control under the pointer or in focus.
class TCustomForm : public TFmxObject, public IRoot {
  ZT_CLASS(TCustomForm, TFmxObject)
 public:
  // An empty, hidden form (the original's CreateNew).
  explicit TCustomForm(TComponent* owner = nullptr);
  ~TCustomForm() override;

  // Window.
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& caption);
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  void SetLeft(int x);
  void SetTop(int y);
  // The window has no frame of its own here: its size is its client size.
  int Width() const { return FClientWidth; }
  int Height() const { return FClientHeight; }
  void SetWidth(int w) { SetClientSize(w, FClientHeight); }
  void SetHeight(int h) { SetClientSize(FClientWidth, h); }
  int ClientWidth() const { return FClientWidth; }
  int ClientHeight() const { return FClientHeight; }
  void SetClientWidth(int w) { SetClientSize(w, FClientHeight); }
  void SetClientHeight(int h) { SetClientSize(FClientWidth, h); }
  void SetClientSize(int w, int h);
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState s);
  TFmxFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFmxFormBorderStyle s);
  TFormPosition Position() const { return FPosition; }
  void SetPosition(TFormPosition p);
  TBrush* Fill() { return &FFill; }
  // The form's touch settings; made on first use.
  TTouchManager* Touch();
  TBounds* Padding() { return &FPadding; }
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool k) { FKeyPreview = k; }
  bool Active() const;

  // Showing and closing.
  bool Visible() const { return FVisible; }
  void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Asks OnCloseQuery, then OnClose, then hides, frees (later) or minimises as the action says.
  void Close();
  bool CloseQuery();
  // Shows the form and runs a nested message loop until ModalResult is set or the form closes.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult r);
  // Frees the form on a later turn of the message loop (safe inside its own event handlers).
  void Release();

  // Layout.
  void Realign() override;
  bool IsUpdating() const override { return FUpdating > 0; }
  void BeginUpdate() { ++FUpdating; }
  void EndUpdate();
  void Loading() override;
  void Loaded() override;

  // Controls and focus.
  TControl* ObjectAtPoint(TPointF p) const;
  TControl* Focused() const override { return FFocused; }
  void SetFocused(TControl* control) override;
  TControl* ActiveControl() const { return FFocused; }
  void SetActiveControl(TControl* c) { SetFocused(c); }
  // Moves the focus to the next (or previous) control that takes it, in tab order.
  void SelectNext(bool forward = true);
  TControl* Hovered() const { return FHovered; }
  TControl* Captured() const { return FCaptured; }
  void SubtreeRemoved(TFmxObject* subtree) override;
  IRoot* AsRoot() override { return this; }

  // Input in client coordinates; the window calls these and so does the test harness.
  void MouseDown(TMouseButton button, TShiftState shift, float x, float y,
                 bool doubleClick = false);
  void MouseMove(TShiftState shift, float x, float y);
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y);
  void MouseWheel(TShiftState shift, int delta, float x, float y);
  void KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift);
  void KeyUp(std::uint16_t& key, QChar& keyChar, TShiftState shift);
  // A gesture at a point of the client area: the control under it and then its parents may
  // handle it; one nobody handled goes to the form's own OnGesture.
  void Gesture(const TGestureEventInfo& info);
  // The platform's on-screen keyboard appeared or went away (screen coordinates). Only where an
  // input method shows such a keyboard does this happen; on a desktop with a hardware keyboard
  // it never does and the two events stay silent.
  void VirtualKeyboardChanged(bool visible, const TRectF& bounds);

  // Painting.
  void Invalidate();
  // The form's own drawing surface for drawing outside any paint cycle (between BeginScene and
  // EndScene): a layer of the client size shown over the fill and under the controls.
  TCanvas* Canvas();
  // Renders the form's client area as it looks now (without showing it).
  QImage RenderToImage();
  QGraphicsScene* Scene() const;
  QGraphicsView* View() const;

  // Events.
  TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnResize, OnActivate, OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TKeyEvent OnKeyDown, OnKeyUp;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TPaintEvent OnPaint;
  TGestureEvent OnGesture;
  TVirtualKeyboardEvent OnVirtualKeyboardShown, OnVirtualKeyboardHidden;

  // Called by the window.
  void WindowResized(int w, int h);
  void WindowActivated(bool active);
  // The window's close button: closes the form as Close does.
  void WindowCloseRequested();
  void PaintBackground(TCanvas* canvas);

 protected:
  void DoAddObject(TFmxObject* child, int index) override;
  void DoRemoveObject(TFmxObject* child) override;
  void ChildrenChanged() override;
  virtual void DoShow();
  virtual void DoHide();
  // Runs OnClose; a descendant may act on the close action the handler chose.
  virtual void DoClose(TCloseAction& action);

 private:
  void UpdateHover(TControl* target);
  void SyncSceneRect();
  TControl* ClickTarget(TPointF p) const;

  QString FCaption;
  int FLeft = 0, FTop = 0;
  int FClientWidth = 640, FClientHeight = 480;
  TWindowState FWindowState = TWindowState::wsNormal;
  TFmxFormBorderStyle FBorderStyle = TFmxFormBorderStyle::Sizeable;
  TFormPosition FPosition = TFormPosition::DefaultPosOnly;
  TBrush FFill{TBrushKind::None, TAlphaColors::White};
  TBounds FPadding;
  bool FKeyPreview = false;
  bool FVisible = false;
  bool FActive = false;
  TModalResult FModalResult = mrNone;
  QEventLoop* FModalLoop = nullptr;
  int FUpdating = 0;
  bool FNeedAlign = false;
  bool FAligning = false;
  TControl* FFocused = nullptr;
  TControl* FHovered = nullptr;
  TControl* FCaptured = nullptr;
  TPointF FPressPoint;
  bool FDragScrolling = false;
  std::unique_ptr<TBitmap> FLayer;
  std::unique_ptr<QGraphicsScene> FScene;
  std::unique_ptr<TFormRootItem> FRootItem;
  std::unique_ptr<TFormView> FView;
  std::unique_ptr<TTouchManager> FTouch;
};

class TForm : public TCustomForm {
  ZT_CLASS(TForm, TCustomForm)
 public:
  using TCustomForm::TCustomForm;
};

}  // namespace zt
