#pragma once

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/NotifyEvent.h"

namespace zt {

class TComponent;
class TObject;
class TStrings;
class TvxScript;

// An object that a script created from a class or form declared in a script: it runs in a unit
// of its own, a copy of the declaring unit.
class IScriptBasedObject {
 public:
  virtual ~IScriptBasedObject() = default;
  virtual TvxScript* GetRunScript() = 0;
};

// A form declared in a script. The engine core reaches script forms through this interface only,
// so that it does not depend on the forms framework.
class IScriptBasedForm : public IScriptBasedObject {
 public:
  // Lines Name=Value, applied to the form's published properties once its text is read.
  virtual TStrings* GetSaveProps() = 0;
  // Lines Component.Event=Routine, bound to script routines once the form's text is read.
  virtual TStrings* GetSaveEvents() = 0;
  virtual TComponent* GetForm() = 0;
  virtual void SetRunScript(TvxScript* script) = 0;
  // Called after the form's state has been read from a form text.
  virtual void SetOnReadState(TNotifyEvent handler) = 0;
};

// The interface of `object` when it has one; nullptr otherwise.
IScriptBasedObject* AsScriptBasedObject(TObject* object);
IScriptBasedForm* AsScriptBasedForm(TObject* object);

// Frees the unit of an instance that is going: through its host component, which lists it.
void FreeInstanceUnit(TvxScript* unit);

// Whether objects of `cls` implement IScriptBasedForm. A class reference cannot be asked for its
// interfaces, so each implementing class is declared once at start-up; descendants inherit it.
bool ClassImplementsScriptBasedForm(TClass cls);
void DeclareScriptBasedFormClass(TClass cls);

}  // namespace zt
