#pragma once

#include "platform/rtl/Variant.h"

#include <QString>
#include <vector>

namespace zt {

struct TMathConstant {
  QString Name;
  Variant Value;
};

// The constants of "Math" in registration order.
const std::vector<TMathConstant>& MathConstants();

}  // namespace zt
