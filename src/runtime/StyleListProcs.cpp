// Typed script access to the visibility of any component and to string lists.
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Control.h"
#include "runtime/ZentavoRttiBridge.h"

namespace zt {

namespace {

// The cast result may be null, so every routine below that uses it tests it before touching the
// list.
TStrings* CurrentStrings(TvxVirtualMachine* AMachine) {
  return ObjectAs<TStrings>(AMachine->CurrentObject());
}

TStringList* CurrentStringList(TvxVirtualMachine* AMachine) {
  return ObjectAs<TStringList>(AMachine->CurrentObject());
}

}  // namespace

void TZentavoRttiBridge::ComponentVisibleGetProc(TvxVirtualMachine* AMachine) {
  auto* control = ObjectAs<TControl>(AMachine->CurrentObject());
  // An object that is not a TControl has no visibility to ask for, so it reads as visible; the
  // setter below ignores a write to such an object.
  AMachine->ReturnOutputArg(control ? control->Visible() : true);
}

void TZentavoRttiBridge::ComponentVisibleSetProc(TvxVirtualMachine* AMachine) {
  if (auto* control = ObjectAs<TControl>(AMachine->CurrentObject()))
    control->SetVisible(AMachine->GetInputArgAsBoolean(0));
}

// Texts are written and read in the framework's default encoding: no encoding objects exist for
// scripts to pass, so a second argument changes nothing.
void TZentavoRttiBridge::StringsSaveToFileProc(TvxVirtualMachine* AMachine) {
  if (TStrings* strings = CurrentStrings(AMachine)) strings->SaveToFile(InputString(AMachine, 0));
}

void TZentavoRttiBridge::StringsLoadFromFileProc(TvxVirtualMachine* AMachine) {
  if (TStrings* strings = CurrentStrings(AMachine)) strings->LoadFromFile(InputString(AMachine, 0));
}

void TZentavoRttiBridge::StringsCountGetProc(TvxVirtualMachine* AMachine) {
  TStrings* strings = CurrentStrings(AMachine);
  // The getters return a value on both paths, so a script reading from an object that is not a
  // string list still gets a result, here 0.
  AMachine->ReturnOutputArg(strings ? strings->Count() : 0);
}

// The lists grow as lines are added; the capacity scripts see is the room in use.
void TZentavoRttiBridge::StringListCapacityGetProc(TvxVirtualMachine* AMachine) {
  TStringList* list = CurrentStringList(AMachine);
  AMachine->ReturnOutputArg(list ? list->Count() : 0);
}

// Assigning a capacity has no effect: after a script sets 100 on a list of 3 lines, the getter
// above still gives 3.
void TZentavoRttiBridge::StringListCapacitySetProc(TvxVirtualMachine* AMachine) {}

void TZentavoRttiBridge::StringListSortedGetProc(TvxVirtualMachine* AMachine) {
  // Sorting is asked of TStringList, not of the wider TStrings, so other string lists read as
  // unsorted and the setter passes them by.
  TStringList* list = CurrentStringList(AMachine);
  AMachine->ReturnOutputArg(list ? list->Sorted() : false);
}

void TZentavoRttiBridge::StringListSortedSetProc(TvxVirtualMachine* AMachine) {
  if (TStringList* list = CurrentStringList(AMachine))
    list->SetSorted(AMachine->GetInputArgAsBoolean(0));
}

void TZentavoRttiBridge::StringsTextGetProc(TvxVirtualMachine* AMachine) {
  TStrings* strings = CurrentStrings(AMachine);
  AMachine->ReturnOutputArg(strings ? strings->Text() : QString());
}

void TZentavoRttiBridge::StringsTextSetProc(TvxVirtualMachine* AMachine) {
  if (TStrings* strings = CurrentStrings(AMachine)) strings->SetText(InputString(AMachine, 0));
}

void TZentavoRttiBridge::StringsItemGetProc(TvxVirtualMachine* AMachine) {
  TStrings* strings = CurrentStrings(AMachine);
  const int index = AMachine->GetInputArgAsInteger(0);
  // The null test comes first because Count() is called on the same pointer. With 3 lines, indexes
  // 0 to 2 reach the list, while -1 and 3 give an empty string, which a script cannot tell from an
  // empty line.
  const bool inRange = strings && index >= 0 && index < strings->Count();
  AMachine->ReturnOutputArg(inRange ? strings->Strings(index) : QString());
}

// An indexed property write brings the value as argument 0 and the index as argument 2.
void TZentavoRttiBridge::StringsItemSetProc(TvxVirtualMachine* AMachine) {
  TStrings* strings = CurrentStrings(AMachine);
  if (!strings) return;
  const int index = AMachine->GetInputArgAsInteger(2);
  // A write outside the existing lines is dropped and never lengthens the list: with 3 lines,
  // writing to index 3 changes nothing, and a script has to add or insert instead.
  if (index >= 0 && index < strings->Count()) strings->SetStrings(index, InputString(AMachine, 0));
}

void TZentavoRttiBridge::StringsAddProc(TvxVirtualMachine* AMachine) {
  TStrings* strings = CurrentStrings(AMachine);
  // Without a list the text argument is not read and the script gets -1, which cannot be the index
  // of a line.
  AMachine->ReturnOutputArg(strings ? strings->Add(InputString(AMachine, 0)) : -1);
}

// Works on any TStrings. The arguments come in call order, index first and text second, unlike the
// indexed property write above.
void TZentavoRttiBridge::StringListInsertProc(TvxVirtualMachine* AMachine) {
  if (TStrings* strings = CurrentStrings(AMachine))
    strings->Insert(AMachine->GetInputArgAsInteger(0), InputString(AMachine, 1));
}

void TZentavoRttiBridge::StringsDeleteProc(TvxVirtualMachine* AMachine) {
  if (TStrings* strings = CurrentStrings(AMachine))
    strings->Delete(AMachine->GetInputArgAsInteger(0));
}

void TZentavoRttiBridge::StringsClearProc(TvxVirtualMachine* AMachine) {
  if (TStrings* strings = CurrentStrings(AMachine)) strings->Clear();
}

void TZentavoRttiBridge::StringsIndexOfProc(TvxVirtualMachine* AMachine) {
  TStrings* strings = CurrentStrings(AMachine);
  // Here too -1 stands for a missing list, so a script that tests for a negative index needs no
  // separate check.
  AMachine->ReturnOutputArg(strings ? strings->IndexOf(InputString(AMachine, 0)) : -1);
}

}  // namespace zt
