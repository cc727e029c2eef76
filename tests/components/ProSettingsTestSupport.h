#pragma once

#include "components/ProSettings.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/TValue.h"

#include <gtest/gtest.h>
#include <QString>

namespace zt::prosettingstest {

// Reads and writes style values by their published names, as scripts will.
inline const TRttiProperty* PropertyOf(TObject& object, const char* name) {
  const TRttiProperty* property = RttiTypeOf(object.ClassType())->GetProperty(name);
  EXPECT_NE(property, nullptr) << name;
  return property;
}

// Booleans, enumerations, sets, integers and colours as their ordinal; floats as they are.
inline double NumberOf(TObject& object, const char* name) {
  const TValue value = PropertyOf(object, name)->GetValue(&object);
  return value.Kind() == TTypeKind::tkFloat ? value.AsDouble() : double(value.AsOrdinal());
}

inline void SetNumber(TObject& object, const char* name, double number) {
  const TRttiProperty* property = PropertyOf(object, name);
  const TRttiType* type = property->PropertyType();
  if (type->TypeKind() == TTypeKind::tkFloat)
    property->SetValue(&object, TValue::FromFloat(type, number));
  else
    property->SetValue(&object, TValue::FromOrdinal(type, std::int64_t(number)));
}

// Counts the notifications of one style object and checks that each names it as Sender.
class TChangeCounter {
 public:
  explicit TChangeCounter(TZtProSettings& settings) : FSettings(settings) {
    settings.OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, &FSettings);
      ++FCount;
    };
  }
  // The notifications since the last call.
  int Take() { return std::exchange(FCount, 0); }

 private:
  TZtProSettings& FSettings;
  int FCount = 0;
};

}  // namespace zt::prosettingstest
