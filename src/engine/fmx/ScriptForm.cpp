/*
 * Ties a script form to its unit and its form text. CreateFromScript obtains the unit from the
 * machine and lets a short-lived TScriptFormLoader fill the form; during that read ReadState calls
 * the handler the loader installed, which works through the two saved lists.
 */
#include "engine/fmx/ScriptForm.h"

#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/fmx/ScriptFormLoader.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"

namespace zt {

ZT_DEFINE_CLASS(TScriptForm, TForm)

TScriptForm::TScriptForm(TComponent* owner)
    : TForm(owner),
      FSaveProps(std::make_unique<TStringList>()),
      FSaveEvents(std::make_unique<TStringList>()) {
  SetVisible(false);
  FSaveProps->AddPair(QStringLiteral("Visible"), QStringLiteral("False"));
}

TScriptForm::~TScriptForm() {
  TvxScript* unit = FRunScript;
  // Cleared before the unit is freed, so that GetRunScript no longer hands out a unit that is
  // going away.
  FRunScript = nullptr;
  FreeInstanceUnit(unit);
}

void TScriptForm::CreateFromScript(TComponent* owner, TvxVirtualMachine* machine) {
  (void)owner;
  TvxScript* unit = machine->CreateScriptFormUnit(this);
  // Must come before the load: the loader binds saved events to the unit from GetRunScript and
  // skips them when there is none.
  SetRunScript(unit);
  TScriptFormLoader loader(*this);
  loader.LoadFormResource(unit->ScriptInfo()->FormResource, unit->Scripter()->LoadFormEvents());
}

void TScriptForm::ReadState() {
  if (FOnReadState) FOnReadState(this);
}

TStrings* TScriptForm::SaveProps() const {
  return FSaveProps.get();
}

void TScriptForm::SetSaveProps(TStrings* lines) {
  FSaveProps->Assign(lines);
}

TStrings* TScriptForm::SaveEvents() const {
  return FSaveEvents.get();
}

void TScriptForm::SetSaveEvents(TStrings* lines) {
  FSaveEvents->Assign(lines);
}

ZT_RTTI_CLASS(TScriptForm) {
  b.Published();
  b.Property("SaveProps", &TScriptForm::SaveProps, &TScriptForm::SetSaveProps);
  b.Property("SaveEvents", &TScriptForm::SaveEvents, &TScriptForm::SetSaveEvents);
}

}  // namespace zt
