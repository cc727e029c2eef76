#pragma once

#include "platform/rtl/TObject.h"

namespace zt {

// The object behind a global scope: the default instance whose registry entry holds the
// host-level (or unit-level) routines, constants, variables and objects. Internal entries neither
// copy their ancestor's members nor pass their own on, so scopes stay separate.
class TvxInternalObject : public TObject {
  ZT_CLASS(TvxInternalObject, TObject)
};

}  // namespace zt
