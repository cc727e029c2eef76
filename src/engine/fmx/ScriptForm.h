#pragma once

#include "engine/objects/ScriptBasedObject.h"
#include "platform/ui/Form.h"

#include <memory>

namespace zt {

class TStringList;
class TvxVirtualMachine;

// A form of a form class declared in a script. It runs in a unit of its own (a copy of the
// declaring unit, which it owns) and keeps the property values and event bindings that its form
// text asked for but could not set while it was read.
class TScriptForm : public TForm, public IScriptBasedForm {
  ZT_CLASS(TScriptForm, TForm)
 public:
  // An empty hidden form with its two lists; its saved properties hold Visible=False, so that a
  // script form stays hidden whatever its form text says until the script shows it.
  explicit TScriptForm(TComponent* owner = nullptr);
  ~TScriptForm() override;

  // The second half of the script-side constructor, run on a new form of the host's
  // ScriptFormClass: gives the form its unit and loads the declaring unit's form text into it.
  virtual void CreateFromScript(TComponent* owner, TvxVirtualMachine* machine);
  // Called once the form's state has been read from a form text.
  void ReadState();

  TStrings* SaveProps() const;
  void SetSaveProps(TStrings* lines);
  TStrings* SaveEvents() const;
  void SetSaveEvents(TStrings* lines);
  // A unit that designs the form.
  TvxScript* DesignScript() const { return FDesignScript; }
  void SetDesignScript(TvxScript* script) { FDesignScript = script; }

  // IScriptBasedForm.
  TStrings* GetSaveProps() override { return SaveProps(); }
  TStrings* GetSaveEvents() override { return SaveEvents(); }
  TComponent* GetForm() override { return this; }
  TvxScript* GetRunScript() override { return FRunScript; }
  void SetRunScript(TvxScript* script) override { FRunScript = script; }
  void SetOnReadState(TNotifyEvent handler) override { FOnReadState = std::move(handler); }

 private:
  TvxScript* FRunScript = nullptr;
  TvxScript* FDesignScript = nullptr;
  std::unique_ptr<TStringList> FSaveProps;
  std::unique_ptr<TStringList> FSaveEvents;
  TNotifyEvent FOnReadState;
};

}  // namespace zt
