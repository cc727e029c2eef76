#pragma once

#include "platform/rtl/ClassInfo.h"

#include <vector>

namespace zt {

// One visual control class that forms built by scripts and form designs can hold: whether it
// holds child controls, whether it is a container without a surface of its own, and the size a
// newly placed one gets.
struct TZtDesignerComponentInfo {
  TClass CompClass = nullptr;
  bool CanParent = false;
  bool DesignGuide = false;
  float DefaultWidth = 0;
  float DefaultHeight = 0;
};

// The 72 rows of the catalog in their fixed order; a row whose control is not part of this
// program yet has no class. Pure; the caller owns the result.
std::vector<TZtDesignerComponentInfo> BuildDesignerCatalog();
// Makes every catalog class known to the framework's class registry by name (skipping names the
// registry knows already), so that form designs streamed from text can create them. Once per
// process; later calls return at once.
void RegisterDesignerClasses();

}  // namespace zt
