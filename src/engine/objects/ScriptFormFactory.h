#pragma once

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/TObject.h"

#include <QString>

namespace zt {

class IScriptBasedForm;
class TComponent;
class TvxVirtualMachine;

// Makes the forms that scripts create from form classes declared in scripts. The forms framework
// installs one at start-up; the engine core reaches forms and form texts only through it.
class TScriptFormFactory : public TObject {
  ZT_CLASS(TScriptFormFactory, TObject)
 public:
  // A new form of the calling machine's host form class, owned by `owner`, with a unit of its own.
  virtual TComponent* CreateScriptForm(TComponent* owner, TvxVirtualMachine* machine) = 0;
  // Reads a form text into `form`. The form text reader belongs to the forms framework, and a
  // form unit's own class form is loaded from the engine core, hence this second entry.
  virtual void LoadFormResource(IScriptBasedForm& form, const QString& text, bool loadEvents) = 0;
};

// Form class that every new host component takes as its script form class (nil until the forms
// framework starts).
extern TClass DefaultScriptFormClass;
// The factory the script-side form constructor uses (nil until the forms framework starts).
extern TScriptFormFactory* DefaultScriptFormFactory;

}  // namespace zt
