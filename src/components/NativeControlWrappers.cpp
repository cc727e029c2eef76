/*
 * Gives the script-facing standard controls their behaviour beyond the base classes and registers
 * each one's type information. The combo box keeps a second string list beside its items, and
 * AddItem and Clear change both so that one index finds a text and its value. The number box
 * builds two step buttons in its constructor, sends both to one click handler and raises them
 * again each time its settings are applied.
 */
#include "components/NativeControlWrappers.h"

#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/StdCtrls.h"

namespace zt {

ZT_DEFINE_CLASS(TztSwitch, TSwitch)
ZT_DEFINE_CLASS(TztComboBox, TComboBox)
ZT_DEFINE_CLASS(TZtCheckBox, TCheckBox)
ZT_DEFINE_CLASS(TZtRadioButton, TRadioButton)
ZT_DEFINE_CLASS(TZtExpander, TExpander)
ZT_DEFINE_CLASS(TZtNumberBox, TNumberBox)
ZT_DEFINE_CLASS(TZtDateEdit, TDateEdit)
ZT_DEFINE_CLASS(TZtPanel, TPanel)

// TztComboBox ----------------------------------------------------------------------------------

TztComboBox::TztComboBox(TComponent* AOwner)
    : TComboBox(AOwner), FValues(std::make_unique<TStringList>()) {}

TztComboBox::~TztComboBox() = default;

// Text and value share an index only while both lists grow together, so entries that need a value
// must come through here. After AddItem("Red", "1") and AddItem("Blue", "2"), index 1 gives "Blue"
// from GetItemIndex and "2" from ValueByIndex.
void TztComboBox::AddItem(const QString& AText, const QString& AValue) {
  Items()->Add(AText);
  FValues->Add(AValue);
}

QString TztComboBox::ValueByIndex(int AIndex) const {
  return AIndex >= 0 && AIndex < FValues->Count() ? FValues->Strings(AIndex) : QString();
}

// Returns the item's text, not a position; an index of -1 gives an empty string.
QString TztComboBox::GetItemIndex(int AIndex) const {
  return AIndex >= 0 && AIndex < Items()->Count() ? Items()->Strings(AIndex) : QString();
}

void TztComboBox::ClearItems() {
  Clear();
}

// Both lists must empty together, or texts added later would be paired with old values. As an
// override it also covers a clear made through the base class, and ClearItems ends up here too.
void TztComboBox::Clear() {
  FValues->Clear();
  TComboBox::Clear();
}

// TZtNumberBox ---------------------------------------------------------------------------------

TZtNumberBox::TZtNumberBox(TComponent* AOwner) : TNumberBox(AOwner) {
  SetKeyboardType(TVirtualKeyboardType::NumberPad);
  TextSettings()->SetHorzAlign(TTextAlign::Center);
  TextSettings()->SetVertAlign(TTextAlign::Center);
  FBtnDecrease = NewStepButton(QStringLiteral("-"), -1, TAlignLayout::Left);
  FBtnIncrease = NewStepButton(QStringLiteral("+"), 1, TAlignLayout::MostRight);
  // The buttons exist only from here on, so this is the first call that can raise them.
  ApplySettings();
}

// The box owns the button and is also its parent. The tag carries the step's direction, which
// StepClick reads back.
TButton* TZtNumberBox::NewStepButton(const QString& ACaption, int ATag, TAlignLayout AAlign) {
  auto* button = new TButton(this);
  button->SetStored(false);
  button->SetParent(this);
  button->SetWidth(20);
  button->SetAlign(AAlign);
  // Without focus of its own, a button leaves the focus in the editor when it is clicked.
  button->SetCanFocus(false);
  button->SetText(ACaption);
  button->SetTag(ATag);
  button->OnClick = TNotifyEvent::Bind<&TZtNumberBox::StepClick>(this);
  return button;
}

// The step buttons must stay above the editor, which a new style puts back on top.
void TZtNumberBox::ApplySettings() {
  TNumberBox::ApplySettings();
  if (FBtnDecrease) FBtnDecrease->BringToFront();
  if (FBtnIncrease) FBtnIncrease->BringToFront();
}

void TZtNumberBox::StepClick(TObject* Sender) {
  auto* button = ObjectAs<TButton>(Sender);
  if (!button) return;
  // An increment of zero or less would make the buttons do nothing or run backwards, so 1 takes
  // its place.
  const double step = HorzIncrement() > 0 ? HorzIncrement() : 1;
  // Tag -1 steps down and tag 1 steps up. With a step of 1 and a maximum of 10, "+" at 9.5 gives
  // 10.5, which is then cut to 10.
  double value = button->Tag() < 1 ? Value() - step : Value() + step;
  if (value > Max())
    value = Max();
  else if (value < Min())
    value = Min();
  SetValue(value);
}

// TZtDateEdit ----------------------------------------------------------------------------------

QString TZtDateEdit::DateStr() const {
  return DateTimeToStr(Date());
}

// Type information -----------------------------------------------------------------------------

ZT_RTTI_CLASS(TztSwitch) {
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TztComboBox) {
  using C = TztComboBox;
  b.Public();
  b.Method("AddItem", &C::AddItem, {"AText", "AValue"});
  b.Method("ValueByIndex", &C::ValueByIndex, {"AIndex"});
  b.Method("GetValueIndex", &C::GetValueIndex, {"AIndex"});
  b.Method("GetItemIndex", &C::GetItemIndex, {"AIndex"});
  b.Method("ClearItems", &C::ClearItems);
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TZtCheckBox) {
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TZtRadioButton) {
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TZtExpander) {
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TZtNumberBox) {
  b.Published();
  PublishZtTags(b);
}

ZT_RTTI_CLASS(TZtDateEdit) {
  b.Published();
  PublishZtTags(b);
  // Registered with a getter alone, so scripts can read the text but not set the date through it.
  b.Property("DateStr", &TZtDateEdit::DateStr);
}

ZT_RTTI_CLASS(TZtPanel) {
  b.Published();
  PublishZtTags(b);
  PublishZtPosition(b);
}

}  // namespace zt
