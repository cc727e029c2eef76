#pragma once

#include "engine/objects/ScriptFormFactory.h"
#include "platform/rtl/Exception.h"

namespace zt {

// The forms framework's factory: script forms are TScriptForm objects (or of a descendant the
// host chose), loaded with TScriptFormLoader.
class TFMXScriptFormFactory : public TScriptFormFactory {
  ZT_CLASS(TFMXScriptFormFactory, TScriptFormFactory)
 public:
  TComponent* CreateScriptForm(TComponent* owner, TvxVirtualMachine* machine) override;
  void LoadFormResource(IScriptBasedForm& form, const QString& text, bool loadEvents) override;
};

}  // namespace zt
