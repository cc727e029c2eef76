/*
 * Keeps a number in FValue and the edit's text in step with it. Typed text, the arrow keys, and a
 * new range or type that no longer fits the value lead to SetValue, which rounds, clamps, rewrites
 * the text and raises OnChange if the number differs. ShowValue goes from number to text,
 * ReadTypedValue the other way.
 */
#include "platform/ui/NumberBox.h"

#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/StrConvert.h"
#include "platform/ui/UiExceptions.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TNumberBox, TEdit)

TNumberBox::TNumberBox(TComponent* owner) : TEdit(owner) {
  TextSettings()->SetHorzAlign(TTextAlign::Center);
  SetKeyboardType(TVirtualKeyboardType::NumberPad);
  if (auto* line = qobject_cast<QLineEdit*>(Editor()))
    QObject::connect(line, &QLineEdit::editingFinished,
                     [this] { RunGuarded([this] { ReadTypedValue(); }); });
  ShowValue();
}

void TNumberBox::SetValue(double value) {
  if (FValueType == TNumValueType::Integer) value = std::round(value);
  // The upper bound is raised to Min when Max lies below it, since std::clamp needs ordered
  // bounds: Min 0 and Max -5 give 0.
  value = std::clamp(value, FMin, std::max(FMin, FMax));
  if (value == FValue) {
    // The text can be stale even though the value is not: at 100 with Max 100, typing 250 clamps
    // back to 100 and the text must be rewritten.
    ShowValue();
    return;
  }
  FValue = value;
  ShowValue();
  if (OnChange) OnChange(this);
}

void TNumberBox::SetMin(double value) {
  FMin = value;
  if (FValue < FMin) SetValue(FMin);
}

void TNumberBox::SetMax(double value) {
  FMax = value;
  if (FValue > FMax) SetValue(FMax);
}

void TNumberBox::SetDecimalDigits(int digits) {
  FDecimalDigits = std::clamp(digits, 0, 15);
  ShowValue();
}

void TNumberBox::SetValueType(TNumValueType type) {
  FValueType = type;
  // Reapplies the value under the new type: a switch to Integer turns 2.6 into 3 and raises
  // OnChange.
  SetValue(FValue);
}

void TNumberBox::ShowValue() {
  const QString text =
      FValueType == TNumValueType::Integer
          ? QString::number(std::int64_t(FValue))
          : FloatToStrF(FValue, TFloatFormat::ffFixed, 15, FDecimalDigits, FormatSettings());
  if (Text() != text) SetText(text);
}

void TNumberBox::ReadTypedValue() {
  double typed = 0;
  if (TryStrToFloat(Text().trimmed(), typed))
    SetValue(typed);
  else
    ShowValue();
}

void TNumberBox::KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) {
  TEdit::KeyDown(key, keyChar, shift);
  if (key == vk::Up || key == vk::Down) {
    const double step = FHorzIncrement > 0 ? FHorzIncrement : 1;
    SetValue(FValue + (key == vk::Up ? step : -step));
    key = 0;
  }
}

ZT_RTTI_CLASS(TNumberBox) {
  using C = TNumberBox;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Published();
  b.Property("Value", &C::Value, &C::SetValue);
  b.Property("Min", &C::Min, &C::SetMin);
  b.Property("Max", &C::Max, &C::SetMax);
  b.Property("HorzIncrement", &C::HorzIncrement, &C::SetHorzIncrement);
  b.Property("VertIncrement", &C::VertIncrement, &C::SetVertIncrement);
  b.Property("DecimalDigits", &C::DecimalDigits, &C::SetDecimalDigits);
  b.Property("ValueType", &C::ValueType, &C::SetValueType);
}

}  // namespace zt
