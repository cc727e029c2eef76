#pragma once

#include "platform/rtl/Exception.h"

#include <QString>

namespace zt::test {

// The message of the exception `action` raises, or "<no error>" when it raises none.
template <class F>
QString MessageOf(F&& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QStringLiteral("<no error>");
}

}  // namespace zt::test
