#pragma once

#include "components/NativeWrappers.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Edit.h"
#include "platform/ui/StdCtrls.h"

namespace zt {

// What a script edit holds; it picks the input filter and keyboard, and what counts as empty.
ZT_ENUM(TZtTypeOfField, taString, taText, taNone, taFloat, taInteger, taDate, taTime, taShortTime,
        taImage, taForFloat)

class TztLabel : public TLabel {
  ZT_CLASS(TztLabel, TLabel)
  ZT_NATIVE_TAGS
  ZT_NATIVE_POSITION
  ZT_NATIVE_NAMED_TAG
 public:
  explicit TztLabel(TComponent* AOwner = nullptr) : TLabel(AOwner) {}
  QString Caption() const { return Text(); }
  void SetCaption(const QString& Value) { SetText(Value); }
  // Plain references kept for scripts; the two names are separate fields.
  TControl* ZtFocusControl = nullptr;
  TControl* MvFocusControl = nullptr;
};

class TztButton : public TButton {
  ZT_CLASS(TztButton, TButton)
  ZT_NATIVE_TAGS
  ZT_NATIVE_POSITION
  ZT_NATIVE_NAMED_TAG
 public:
  explicit TztButton(TComponent* AOwner = nullptr) : TButton(AOwner) {}
  QString Caption() const { return Text(); }
  void SetCaption(const QString& Value) { SetText(Value); }
  // Takes the button off its form without freeing it.
  void Detach();
};

// A text edit that knows what kind of value it holds: it filters typing, tells whether the
// value is missing, quotes it for SQL, and moves to the next edit on Tab.
class TztEdit : public TEdit {
  ZT_CLASS(TztEdit, TEdit)
  ZT_NATIVE_TAGS
  ZT_NATIVE_POSITION
 public:
  explicit TztEdit(TComponent* AOwner = nullptr);

  TZtTypeOfField ZtTypeOfField() const { return FZtTypeOfField; }
  void SetZtTypeOfField(TZtTypeOfField Value);
  bool IsNull() const;
  QString SQLText() const;
  bool IsString() const { return FZtTypeOfField == TZtTypeOfField::taString; }
  bool IsText() const { return FZtTypeOfField == TZtTypeOfField::taText; }
  bool IsNone() const { return FZtTypeOfField == TZtTypeOfField::taNone; }
  bool IsFloat() const { return FZtTypeOfField == TZtTypeOfField::taFloat; }
  bool IsInteger() const { return FZtTypeOfField == TZtTypeOfField::taInteger; }
  bool IsDate() const { return FZtTypeOfField == TZtTypeOfField::taDate; }
  bool IsTime() const { return FZtTypeOfField == TZtTypeOfField::taTime; }
  bool IsShortTime() const { return FZtTypeOfField == TZtTypeOfField::taShortTime; }
  bool IsImage() const { return FZtTypeOfField == TZtTypeOfField::taImage; }
  bool IsForFloat() const { return FZtTypeOfField == TZtTypeOfField::taForFloat; }

  void KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) override;

 private:
  TZtTypeOfField FZtTypeOfField = TZtTypeOfField::taString;
};

}  // namespace zt
