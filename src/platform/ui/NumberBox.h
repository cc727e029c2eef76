#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Edit.h"

namespace zt {

enum class TNumValueType { Integer, Float };
ZT_RTTI_ENUM(TNumValueType, Integer, Float)

// An edit that holds a number between Min and Max: the text shows the value, and what the user
// types is read back (and held to the range) when editing ends.
class TNumberBox : public TEdit {
  ZT_CLASS(TNumberBox, TEdit)
 public:
  explicit TNumberBox(TComponent* owner = nullptr);

  double Value() const { return FValue; }
  // Held to [Min, Max]; OnChange follows a change of the value.
  void SetValue(double value);
  double Min() const { return FMin; }
  void SetMin(double value);
  double Max() const { return FMax; }
  void SetMax(double value);
  double HorzIncrement() const { return FHorzIncrement; }
  void SetHorzIncrement(double value) { FHorzIncrement = value; }
  double VertIncrement() const { return FVertIncrement; }
  void SetVertIncrement(double value) { FVertIncrement = value; }
  int DecimalDigits() const { return FDecimalDigits; }
  void SetDecimalDigits(int digits);
  TNumValueType ValueType() const { return FValueType; }
  void SetValueType(TNumValueType type);

  void KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) override;

 private:
  void ShowValue();
  void ReadTypedValue();

  double FValue = 0;
  double FMin = 0;
  double FMax = 100;
  double FHorzIncrement = 1;
  double FVertIncrement = 5;
  int FDecimalDigits = 2;
  TNumValueType FValueType = TNumValueType::Integer;
};

}  // namespace zt
