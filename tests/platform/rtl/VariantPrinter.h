#pragma once

#include "platform/rtl/QtTestPrinters.h"
#include "platform/rtl/Variant.h"

#include <ostream>

namespace zt {

// Shows a Variant in test failure messages as its kind and text.
inline void PrintTo(const Variant& value, std::ostream* os) {
  QString text;
  try {
    text = value.Deref().IsNull() ? QStringLiteral("Null") : value.ToString();
  } catch (const std::exception&) {
    text = QStringLiteral("?");
  }
  *os << VarTypeAsText(value.VType()).toStdString() << "(" << text.toStdString() << ")";
}

}  // namespace zt
