/*
 * Lets scripts read and write font styles, and read a Pro label's style object, through property
 * routines called by the virtual machine. Each routine casts the machine's current object to the
 * class it serves; a getter returns its value as the output argument, and a setter takes the new
 * value from input argument 0.
 */
#include "components/BridgeStyleProcs.h"

#include "components/FontStyleMask.h"
#include "components/ProLabel.h"
#include "components/ProSettings.h"
#include "components/ProTextSettings.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "platform/ui/Font.h"

namespace zt {

// Bold with underline reads as 1 + 4 = 5. A getter returns a value on both paths, so the script
// expression gets a result even for another class.
void TZtBridgeStyleProcs::FontStyleGetProc(TvxVirtualMachine* AMachine) {
  auto* font = ObjectAs<TFont>(AMachine->CurrentObject());
  AMachine->ReturnOutputArg(font ? FontStylesToInt(font->Style()) : 0);
}

// The whole set is replaced, not merged: writing 2 to a bold font leaves it italic only.
void TZtBridgeStyleProcs::FontStyleSetProc(TvxVirtualMachine* AMachine) {
  if (auto* font = ObjectAs<TFont>(AMachine->CurrentObject()))
    font->SetStyle(VariantToFontStyles(AMachine->GetInputArg(0)));
}

// TZtFontSettings converts to and from the mask itself, so this pair calls its methods instead of
// the shared mask helpers.
void TZtBridgeStyleProcs::FontSettingsStyleGetProc(TvxVirtualMachine* AMachine) {
  auto* settings = ObjectAs<TZtFontSettings>(AMachine->CurrentObject());
  AMachine->ReturnOutputArg(settings ? settings->StyleAsInt() : 0);
}

void TZtBridgeStyleProcs::FontSettingsStyleSetProc(TvxVirtualMachine* AMachine) {
  if (auto* settings = ObjectAs<TZtFontSettings>(AMachine->CurrentObject()))
    settings->AssignStyleFromVariant(AMachine->GetInputArg(0));
}

void TZtBridgeStyleProcs::ProSettingsFontStyleGetProc(TvxVirtualMachine* AMachine) {
  auto* settings = ObjectAs<TZtProSettings>(AMachine->CurrentObject());
  AMachine->ReturnOutputArg(settings ? FontStylesToInt(settings->FontStyle()) : 0);
}

void TZtBridgeStyleProcs::ProSettingsFontStyleSetProc(TvxVirtualMachine* AMachine) {
  if (auto* settings = ObjectAs<TZtProSettings>(AMachine->CurrentObject()))
    settings->SetFontStyle(VariantToFontStyles(AMachine->GetInputArg(0)));
}

// The object itself is handed out, so a script changes the label's style through the result; there
// is no setter to match.
void TZtBridgeStyleProcs::ProLabelPropertiesGetProc(TvxVirtualMachine* AMachine) {
  auto* label = ObjectAs<TZtProLabel>(AMachine->CurrentObject());
  AMachine->ReturnOutputArg(ObjectToVariant(label ? label->Properties() : nullptr));
}

}  // namespace zt
