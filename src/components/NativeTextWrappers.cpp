/*
 * Implements the label, button and edit that scripts use, and the tables through which their
 * members are reached. The edit does the real work: the field type set on it picks the character
 * filter and keyboard, and the same type later decides how its text is parsed to tell whether a
 * value is present. Key handling tries to move the focus first and hands the key to the base edit
 * if that fails.
 */
#include "components/NativeTextWrappers.h"

#include "components/EditFocusTraversal.h"
#include "platform/rtl/DateTimeParse.h"
#include "platform/rtl/StrConvert.h"
#include "platform/ui/Events.h"

namespace zt {

ZT_DEFINE_CLASS(TztLabel, TLabel)
ZT_DEFINE_CLASS(TztButton, TButton)
ZT_DEFINE_CLASS(TztEdit, TEdit)

void TztButton::Detach() {
  SetParent(nullptr);
  SetVisible(false);
  SetName(QString());
}

TztEdit::TztEdit(TComponent* AOwner) : TEdit(AOwner) {
  TextSettings()->SetHorzAlign(TTextAlign::Leading);
  TextSettings()->SetVertAlign(TTextAlign::Center);
}

void TztEdit::SetZtTypeOfField(TZtTypeOfField Value) {
  if (Value == FZtTypeOfField) return;
  FZtTypeOfField = Value;
  // Reset first, so a type without a keyboard of its own does not keep the one from the previous
  // type.
  SetKeyboardType(TVirtualKeyboardType::Default);
  switch (Value) {
    case TZtTypeOfField::taFloat:
    case TZtTypeOfField::taForFloat:
      SetFilterChar(QStringLiteral("0123456789,"));
      SetKeyboardType(TVirtualKeyboardType::DecimalNumberPad);
      break;
    case TZtTypeOfField::taInteger:
      SetFilterChar(QStringLiteral("0123456789"));
      SetKeyboardType(TVirtualKeyboardType::NumberPad);
      break;
    case TZtTypeOfField::taDate:
    case TZtTypeOfField::taTime:
    case TZtTypeOfField::taShortTime:
      // Drops the digit filter that an earlier numeric type may have left.
      SetFilterChar(QString());
      SetKeyboardType(TVirtualKeyboardType::NumbersAndPunctuation);
      break;
    default:
      SetFilterChar(QString());
      break;
  }
}

// Text that does not parse as the field's type counts as missing, just as blank text does: "abc"
// in a taFloat edit gives true.
bool TztEdit::IsNull() const {
  const QString text = Text().trimmed();
  switch (FZtTypeOfField) {
    case TZtTypeOfField::taFloat:
    case TZtTypeOfField::taInteger:
    case TZtTypeOfField::taForFloat: {
      double value = 0;
      return !TryStrToFloat(text, value);
    }
    case TZtTypeOfField::taDate: {
      TDateTime value;
      return !TryStrToDate(text, value);
    }
    case TZtTypeOfField::taTime:
    case TZtTypeOfField::taShortTime: {
      TDateTime value;
      return !TryStrToTime(text, value);
    }
    default:
      return text.isEmpty();
  }
}

QString TztEdit::SQLText() const {
  // Works on a copy, so the edit keeps its text. Each quote is doubled and the whole is wrapped:
  // it's becomes 'it''s', and an empty edit gives ''.
  QString text = Text();
  return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

void TztEdit::KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) {
  if (key == vk::Tab || keyChar == QChar(u'\t')) {
    if (FocusNextEdit(this, shift.Contains(TShiftStateItem::ssShift))) {
      // Clearing both marks the key as used, and the return keeps the base edit from handling it
      // as well.
      key = 0;
      keyChar = QChar();
      return;
    }
  }
  TEdit::KeyDown(key, keyChar, shift);
}

ZT_RTTI_CLASS(TztLabel) {
  using C = TztLabel;
  b.Published();
  PublishZtTags(b);
  PublishZtPosition(b);
  PublishZtNamedTag(b);
  b.Property("Caption", &C::Caption, &C::SetCaption);
  b.Property("ZtFocusControl", &C::ZtFocusControl);
  b.Property("MvFocusControl", &C::MvFocusControl);
}

ZT_RTTI_CLASS(TztButton) {
  using C = TztButton;
  b.Method("Detach", &C::Detach);
  b.Published();
  PublishZtTags(b);
  PublishZtPosition(b);
  PublishZtNamedTag(b);
  b.Property("Caption", &C::Caption, &C::SetCaption);
}

ZT_RTTI_CLASS(TztEdit) {
  using C = TztEdit;
  b.Published();
  PublishZtTags(b);
  PublishZtPosition(b);
  b.Property("ZtTypeOfField", &C::ZtTypeOfField, &C::SetZtTypeOfField);
  b.Property("SQLText", &C::SQLText);
  b.Property("IsNull", &C::IsNull);
  b.Property("IsString", &C::IsString);
  b.Property("IsText", &C::IsText);
  b.Property("IsNone", &C::IsNone);
  b.Property("IsFloat", &C::IsFloat);
  b.Property("IsInteger", &C::IsInteger);
  b.Property("IsDate", &C::IsDate);
  b.Property("IsTime", &C::IsTime);
  b.Property("IsShortTime", &C::IsShortTime);
  b.Property("IsImage", &C::IsImage);
  b.Property("IsForFloat", &C::IsForFloat);
}

}  // namespace zt
