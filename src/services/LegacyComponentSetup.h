#pragma once

#include "platform/rtl/TPersistent.h"

#include <QString>

namespace zt {

class TComponent;

// Applies a JSON object of layout and style settings to a control in one call, with the Pro
// controls' own style keys. Anything it cannot use is left alone; it never raises.
class TztComponentSetup : public TPersistent {
  ZT_CLASS(TztComponentSetup, TPersistent)
 public:
  void SetupComponent(TComponent* AComponent, const QString& AJSONProperties);
};

}  // namespace zt
