#pragma once

#include "platform/rtl/TComponent.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ScrollBox.h"

namespace zt {

class TControl;
class TCustomScrollBox;
class TForm;

// The keyboard panning of one form: while an on-screen keyboard is up, the focused control is
// kept in view by scrolling its scroll box, by padding the form's bottom, or by shifting its
// top-level container up; all of it is undone when the keyboard goes. It also hands the keyboard
// events on to the script's own handlers and publishes the keyboard to the form's event state.
// Owned by its form; at most one per form. On a desktop with a hardware keyboard no on-screen
// keyboard ever appears, so the panning stays idle there.
class TZtKeyboardPanState : public TComponent {
  ZT_CLASS(TZtKeyboardPanState, TComponent)
 public:
  explicit TZtKeyboardPanState(TForm* AForm);
  ~TZtKeyboardPanState() override;

  TForm* Form() const { return FForm; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  void SetShownHandler(TVirtualKeyboardEvent AHandler) { FShown = std::move(AHandler); }
  void SetHiddenHandler(TVirtualKeyboardEvent AHandler) { FHidden = std::move(AHandler); }
  // Makes the form's keyboard events come here (replacing what was there).
  void HookForm();

  void KeyboardShown(TObject* Sender, bool KeyboardVisible, const TRectF& Bounds);
  void KeyboardHidden(TObject* Sender, bool KeyboardVisible, const TRectF& Bounds);
  void AdjustForKeyboard();
  void RestoreAll();

  bool KeyboardVisible() const { return FKeyboardVisible; }
  float Extra() const { return FExtra; }

 private:
  void CalcContentBounds(TObject* Sender, TRectF& ContentBounds);
  bool AdjustScrollBox(TCustomScrollBox* ABox, TControl* AFocused, float AKeyboardTop);
  void AdjustForm(TControl* AFocused, float AKeyboardTop);

  TForm* FForm;
  bool FEnabled = false;
  TVirtualKeyboardEvent FShown;
  TVirtualKeyboardEvent FHidden;
  bool FKeyboardVisible = false;
  TRectF FBounds;
  TCustomScrollBox* FScrollBox = nullptr;
  float FSavedViewportY = 0;
  TCalcContentBoundsEvent FSavedCalc;
  float FExtra = 0;
  float FSavedPadding = 0;
  bool FPaddingApplied = false;
  TControl* FShiftControl = nullptr;
  float FSavedShiftY = 0;
  bool FShiftApplied = false;
};

// Keyboard panning of forms, by form; a missing form does nothing and answers false.
class TZtKeyboardPan {
 public:
  static TZtKeyboardPanState* FindState(TForm* AForm);
  static bool GetEnabled(TForm* AForm);
  static void SetEnabled(TForm* AForm, bool AValue);
  static void SetShownHandler(TForm* AForm, TVirtualKeyboardEvent AHandler);
  static void SetHiddenHandler(TForm* AForm, TVirtualKeyboardEvent AHandler);

 private:
  static TZtKeyboardPanState* FindOrCreateState(TForm* AForm);
};

}  // namespace zt
