/*
 * Keeps the focused control visible while the virtual keyboard covers part of a form. A
 * TZtKeyboardPanState belongs to one form, takes over its two keyboard events, and passes them on
 * to the handlers stored in FShown and FHidden. When the keyboard appears, the state scrolls the
 * nearest enclosing scroll box, or else pads the form or shifts the outermost control. What it
 * changes is saved first, and RestoreAll puts it back before a new adjustment, when the keyboard
 * hides and when panning is switched off.
 */
#include "components/KeyboardPan.h"

#include "platform/ui/Form.h"
#include "platform/ui/ScrollBox.h"
#include "runtime/ZentavoRttiBridge.h"

#include <algorithm>
#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TZtKeyboardPanState, TComponent)

namespace {

// Null counts as not alive. Visual objects have a destroying flag of their own, so both flags are
// checked before anything is restored on a form or control.
bool Alive(const TComponent* AComponent) {
  if (!AComponent || AComponent->ComponentState().Contains(csDestroying)) return false;
  const auto* object = ObjectAs<TFmxObject>(const_cast<TComponent*>(AComponent));
  return !object || !object->IsDestroying();
}

}  // namespace

TZtKeyboardPanState::TZtKeyboardPanState(TForm* AForm) : TComponent(AForm), FForm(AForm) {}

TZtKeyboardPanState::~TZtKeyboardPanState() {
  // When the form itself is going down, its padding, controls and handlers are left alone.
  if (!Alive(FForm)) return;
  RestoreAll();
  // The script's own handlers stay on the form without the panning.
  if (FForm->OnVirtualKeyboardShown) FForm->OnVirtualKeyboardShown = FShown;
  if (FForm->OnVirtualKeyboardHidden) FForm->OnVirtualKeyboardHidden = FHidden;
}

void TZtKeyboardPanState::SetEnabled(bool AValue) {
  FEnabled = AValue;
  if (FEnabled) {
    HookForm();
    // The event hooks stay in place while panning is off, so FKeyboardVisible and FBounds are
    // current and the form can be adjusted at once if the keyboard is already up.
    if (FKeyboardVisible) AdjustForKeyboard();
  } else {
    RestoreAll();
  }
}

// Replaces whatever handlers the form has without saving them; the ones called afterwards are
// FShown and FHidden. Calling it again changes nothing.
void TZtKeyboardPanState::HookForm() {
  FForm->OnVirtualKeyboardShown =
      TVirtualKeyboardEvent::Bind<&TZtKeyboardPanState::KeyboardShown>(this);
  FForm->OnVirtualKeyboardHidden =
      TVirtualKeyboardEvent::Bind<&TZtKeyboardPanState::KeyboardHidden>(this);
}

void TZtKeyboardPanState::KeyboardShown(TObject* Sender, bool KeyboardVisible,
                                        const TRectF& Bounds) {
  FKeyboardVisible = true;
  FBounds = Bounds;
  TZentavoRttiBridge::PublishVirtualKeyboard(FForm, true, Bounds);
  if (FEnabled) AdjustForKeyboard();
  // The stored handler runs last, so it finds the layout already adjusted.
  if (FShown) FShown(Sender, KeyboardVisible, Bounds);
}

void TZtKeyboardPanState::KeyboardHidden(TObject* Sender, bool KeyboardVisible,
                                         const TRectF& Bounds) {
  FKeyboardVisible = false;
  RestoreAll();
  TZentavoRttiBridge::PublishVirtualKeyboard(FForm, false, Bounds);
  if (FHidden) FHidden(Sender, KeyboardVisible, Bounds);
}

void TZtKeyboardPanState::AdjustForKeyboard() {
  if (!FEnabled || !FKeyboardVisible || !Alive(FForm)) return;
  auto* focused = ObjectAs<TControl>(FForm->Focused());
  if (!focused) return;
  TCustomScrollBox* box = nullptr;
  for (TFmxObject* p = focused->Parent(); p && p != FForm; p = p->Parent())
    if ((box = ObjectAs<TCustomScrollBox>(p))) break;
  // The keyboard's top edge in the form's client coordinates.
  const float keyboardTop = FBounds.Top - float(FForm->Top());
  // An earlier adjustment must be undone before measuring. Otherwise the shifted position or the
  // larger padding would be saved as the original, and the form would creep with each keyboard
  // event.
  RestoreAll();
  if (box && Alive(box)) {
    AdjustScrollBox(box, focused, keyboardTop);
    return;
  }
  AdjustForm(focused, keyboardTop);
}

bool TZtKeyboardPanState::AdjustScrollBox(TCustomScrollBox* ABox, TControl* AFocused,
                                          float AKeyboardTop) {
  FScrollBox = ABox;
  FSavedViewportY = ABox->ViewportPosition().Y;
  FSavedCalc = ABox->OnCalcContentBounds;
  ABox->OnCalcContentBounds =
      TCalcContentBoundsEvent::Bind<&TZtKeyboardPanState::CalcContentBounds>(this);
  const float boxTop = ABox->AbsoluteToLocal({0, AKeyboardTop}).Y;
  const float height = ABox->Height();
  // For a box 500 high with the keyboard's top at 300, visibleBottom is 284 and FExtra is 216 + 24
  // = 240. A control ending at 350 then scrolls by 66. The floor of 80 keeps a usable strip in the
  // calculation even if the keyboard covers nearly the whole box.
  const float visibleBottom = std::max(80.0f, std::min(height, boxTop) - 16);
  FExtra = std::max(0.0f, height - visibleBottom) + 24;
  // FExtra must be set by now, since CalcContentBounds adds it to the content; the extra length
  // gives controls near the end room to scroll up.
  ABox->UpdateContent();
  const TPointF topLeft = ABox->AbsoluteToLocal(AFocused->LocalToAbsolute({0, 0}));
  const TPointF bottom = ABox->AbsoluteToLocal(AFocused->LocalToAbsolute({0, AFocused->Height()}));
  float delta = 0;
  if (bottom.Y > visibleBottom)
    delta = bottom.Y - visibleBottom;
  else if (topLeft.Y < 12)
    delta = topLeft.Y - 12;
  if (std::fabs(delta) > 0.5f) {
    const TPointF viewport = ABox->ViewportPosition();
    ABox->SetViewportPosition({viewport.X, std::max(0.0f, viewport.Y + delta)});
  }
  return true;
}

void TZtKeyboardPanState::AdjustForm(TControl* AFocused, float AKeyboardTop) {
  const float overlap = float(FForm->ClientHeight()) - AKeyboardTop;
  if (overlap < 1) return;
  TControl* top = AFocused;
  while (TControl* parent = top->ParentControl()) top = parent;
  // An aligned control gets its position from the layout, which would undo a shift, so the form's
  // bottom padding makes room instead.
  if (top->Align() != TAlignLayout::None) {
    FSavedPadding = FForm->Padding()->Bottom();
    FPaddingApplied = true;
    FForm->Padding()->SetBottom(FSavedPadding + overlap);
    return;
  }
  // Measured in the coordinates of the container's parent: the form's client area here, since
  // the container is the outermost control.
  const float focusedBottom = AFocused->LocalToAbsolute({0, AFocused->Height()}).Y;
  // With the control's bottom at 520 and the keyboard's top at 500, need is 36: the overlap plus a
  // margin of 16. The outermost control moves up by that much.
  const float need = focusedBottom + 16 - AKeyboardTop;
  if (need > 0.5f) {
    FShiftControl = top;
    FSavedShiftY = top->Position()->Y();
    FShiftApplied = true;
    top->Position()->SetY(FSavedShiftY - need);
  }
}

void TZtKeyboardPanState::CalcContentBounds(TObject* Sender, TRectF& ContentBounds) {
  // The box's own handler goes first because it may set the bounds anew, which would lose the
  // extra length.
  if (FSavedCalc) FSavedCalc(Sender, ContentBounds);
  if (Sender == FScrollBox && FExtra > 0) ContentBounds.Bottom += FExtra;
}

// May be called at any time, also with nothing applied: the flags and pointers show what there is
// to undo, and they are cleared even if the target is being destroyed.
void TZtKeyboardPanState::RestoreAll() {
  if (FScrollBox && Alive(FScrollBox)) {
    FExtra = 0;
    FScrollBox->OnCalcContentBounds = FSavedCalc;
    FScrollBox->SetViewportPosition({FScrollBox->ViewportPosition().X, FSavedViewportY});
    FScrollBox->UpdateContent();
  }
  FScrollBox = nullptr;
  FSavedCalc = nullptr;
  FSavedViewportY = 0;
  if (FPaddingApplied && Alive(FForm)) FForm->Padding()->SetBottom(FSavedPadding);
  FPaddingApplied = false;
  if (FShiftApplied && Alive(FShiftControl)) FShiftControl->Position()->SetY(FSavedShiftY);
  FShiftApplied = false;
  FShiftControl = nullptr;
}

TZtKeyboardPanState* TZtKeyboardPan::FindState(TForm* AForm) {
  if (!AForm) return nullptr;
  for (int i = 0; i < AForm->ComponentCount(); ++i)
    if (auto* state = ObjectAs<TZtKeyboardPanState>(AForm->Components(i))) return state;
  return nullptr;
}

TZtKeyboardPanState* TZtKeyboardPan::FindOrCreateState(TForm* AForm) {
  if (TZtKeyboardPanState* state = FindState(AForm)) return state;
  // The form becomes the owner, which also puts the state among the components that FindState
  // searches.
  return new TZtKeyboardPanState(AForm);
}

bool TZtKeyboardPan::GetEnabled(TForm* AForm) {
  TZtKeyboardPanState* state = FindState(AForm);
  return state && state->Enabled();
}

void TZtKeyboardPan::SetEnabled(TForm* AForm, bool AValue) {
  if (!AForm) return;
  if (AValue) {
    FindOrCreateState(AForm)->SetEnabled(true);
  } else if (TZtKeyboardPanState* state = FindState(AForm)) {
    // Switching off does not create a state for a form that has none.
    state->SetEnabled(false);
  }
}

void TZtKeyboardPan::SetShownHandler(TForm* AForm, TVirtualKeyboardEvent AHandler) {
  if (!AForm) return;
  TZtKeyboardPanState* state = FindOrCreateState(AForm);
  state->SetShownHandler(std::move(AHandler));
  // Setting a handler hooks the form even while panning is off; FEnabled alone decides whether the
  // layout is adjusted.
  state->HookForm();
}

void TZtKeyboardPan::SetHiddenHandler(TForm* AForm, TVirtualKeyboardEvent AHandler) {
  if (!AForm) return;
  TZtKeyboardPanState* state = FindOrCreateState(AForm);
  state->SetHiddenHandler(std::move(AHandler));
  state->HookForm();
}

}  // namespace zt
