/*
 * Builds and queries the symbol table of one script unit: its routines, their arguments and
 * locals, and its globals. Declaring a routine appends it and then names it, and naming is what
 * feeds the routine index; variables are appended unnamed and enter their list's index at a later
 * look-up. Names are matched without regard to ASCII case, by a scan in short lists and through a
 * hash in longer ones. A table can also borrow another unit's tables through ReadTablesOf; the
 * first call of Routines() or Globals() then makes TakeOwnTables copy them and point the copied
 * routines at the unit's own instruction list.
 */
#include "engine/compiler/SymbolInfo.h"

#include "engine/compiler/Script.h"
#include "engine/machine/ScriptFieldSites.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/NameRules.h"
#include "engine/values/ScripterServices.h"

#include <cstring>
#include <utility>

namespace zt {

ZT_DEFINE_CLASS(TvxScriptInfo, TObject)

namespace {

// Short lists are scanned: comparing a few names costs less than building a key.
constexpr int kScanLimit = 12;

struct TSystemTypeName {
  const char* Name;
  int Code;
};

// Entries must be in lower case, because SameAsciiName folds only the text it is given. Codes may
// repeat: pchar and pwidechar both give 10.
constexpr TSystemTypeName kSystemTypes[] = {
    {"integer", 0},     {"boolean", 1},      {"char", 2},      {"extended", 3},
    {"shortstring", 4}, {"pointer", 5},      {"pchar", 10},    {"pansichar", 6},
    {"tobject", 7},     {"class", 8},        {"widechar", 9},  {"pwidechar", 10},
    {"ansistring", 11}, {"currency", 12},    {"variant", 13},  {"interface", 14},
    {"widestring", 15}, {"int64", 16},       {"longint", 100}, {"cardinal", 200},
    {"longword", 300},  {"single", 400},     {"byte", 502},    {"shortint", 602},
    {"word", 709},      {"smallint", 809},   {"string", 17},   {"double", 912},
    {"real", 1012},     {"tdatetime", 1112}, {"comp", 1212},
};

TvxClass* RegisteredClass(const TvxScriptInfo* info, const QString& name) {
  // Without a script attached to a scripter there is no registry to ask, so a class name then
  // resolves to nullptr, just as an unknown one may.
  if (!info || !info->Script() || !info->Script()->Scripter() || name.isEmpty()) return nullptr;
  return info->Script()->ScripterServices()->ClassByName(name);
}

}  // namespace

// Every declared variable is typed through here: the names are compared in place, ASCII letters
// without regard to case, as SameText compares.
bool SameAsciiName(const QString& text, const char* name) {
  const qsizetype length = static_cast<qsizetype>(std::strlen(name));
  if (text.size() != length) return false;
  for (qsizetype i = 0; i < length; ++i) {
    char16_t c = text[i].unicode();
    // Only A to Z are folded, and only on this side; an upper-case letter in `name` could never
    // match.
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != static_cast<char16_t>(name[i])) return false;
  }
  return true;
}

int SystemTypeOfName(const QString& typeName) {
  // 11 is the length of the longest table entry, "shortstring". A longer name added to the table
  // would be rejected here before the scan unless this limit grows with it.
  if (typeName.isEmpty() || typeName.size() > 11) return -1;
  for (const TSystemTypeName& entry : kSystemTypes)
    if (SameAsciiName(typeName, entry.Name)) return entry.Code;
  return -1;
}

// ---- variables --------------------------------------------------------------------------------

int TvxVariableInfo::VarIndex() const {
  // Positions number arguments and locals in one run, so arguments must be declared before locals.
  // With ArgCount 2, positions 0, 1, 2 become slots -2, -1, 0.
  if (Global || !FRoutine) return FPosition;
  return FPosition - FRoutine->ArgCount;
}

TvxScriptInfo* TvxVariableInfo::ScriptInfo() const {
  return FCollection ? FCollection->ScriptInfo() : nullptr;
}

void TvxVariableInfo::SetTypeFromString(const QString& typeStr) {
  // The class is looked up by `typeStr` but the system type by TypeDecl, so TypeDecl has to be
  // filled before this call.
  DeclaredClass = RegisteredClass(ScriptInfo(), typeStr);
  SystemType = SystemTypeOfName(TypeDecl);
  // A built-in name keeps its own code even if a class was found; 7 is used only when the table
  // gave -1.
  if (SystemType < 0 && DeclaredClass) SystemType = 7;
}

QString TvxVariableInfo::DeclaredClassName() const {
  return DeclaredClass ? DeclaredClass->Name : QString();
}

bool TvxVariableInfo::SameDeclaration(const TvxVariableInfo* other) const {
  return other && SameText(VarName, other->VarName) && ArgIndex == other->ArgIndex &&
         Modifier == other->Modifier && DeclaredClass == other->DeclaredClass;
}

// TypeDecl, SystemType and Visibility are left to the list's Assign. The collection, routine and
// position stay those given by Add, since they describe where this copy lives.
void TvxVariableInfo::Assign(const TvxVariableInfo& source) {
  VarName = source.VarName;
  DeclarationSourcePos = source.DeclarationSourcePos;
  ArgIndex = source.ArgIndex;
  Modifier = source.Modifier;
  DeclaredClass = source.DeclaredClass;
  Global = source.Global;
}

TvxVariableInfo* TvxVariablesInfo::Add() {
  // A routine has a few variables: room for them at once, rather than growing one by one.
  constexpr std::size_t kFirstRoom = 8;
  if (FItems.capacity() == 0) FItems.reserve(kFirstRoom);
  auto variable = std::make_unique<TvxVariableInfo>();
  variable->FCollection = this;
  variable->FRoutine = FRoutine;
  // Taken before push_back, so Count() is the index the variable is about to get. It is not
  // updated later; removing or reordering single items would make VarIndex wrong.
  variable->FPosition = Count();
  FItems.push_back(std::move(variable));
  return FItems.back().get();
}

int TvxVariablesInfo::IndexOf(const QString& name) const {
  const int count = Count();
  if (count <= kScanLimit) {
    // Scanning from the end lets the latest declaration of a name win.
    for (int i = count - 1; i >= 0; --i)
      if (SameText(FItems[static_cast<std::size_t>(i)]->VarName, name)) return i;
    return -1;
  }
  // Names are read when looked up, not when added: declarations fill VarName after Add.
  for (; FIndexedCount < count; ++FIndexedCount)
    FIndex.insert(NameKey(FItems[static_cast<std::size_t>(FIndexedCount)]->VarName), FIndexedCount);
  // Inserting in rising order makes a later duplicate replace an earlier one: "a" at 3 and "A" at
  // 14 give 14. Entries below FIndexedCount are not read again until Clear, so VarName must be
  // final before a look-up indexes it.
  return FIndex.value(NameKey(name), -1);
}

TvxVariableInfo* TvxVariablesInfo::FindByName(const QString& name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : Items(i);
}

void TvxVariablesInfo::Clear() {
  // A table that loses its declarations no longer holds the fields late-bound sites found at its
  // places; one that only grows still does.
  if (!FItems.empty()) NoteScriptFieldTablesChanged();
  FItems.clear();
  // The index goes with the items: a leftover FIndexedCount would make IndexOf skip the first
  // variables added afterwards.
  FIndex.clear();
  FIndexedCount = 0;
}

void TvxVariablesInfo::Assign(const TvxVariablesInfo& source) {
  // Clear would otherwise destroy the very items about to be copied.
  if (&source == this) return;
  Clear();
  for (const auto& item : source.FItems) {
    TvxVariableInfo* copy = Add();
    copy->Assign(*item);
    copy->TypeDecl = item->TypeDecl;
    copy->SystemType = item->SystemType;
    copy->Visibility = item->Visibility;
  }
}

// ---- routines ---------------------------------------------------------------------------------

TvxRoutineInfo::TvxRoutineInfo(TvxRoutinesInfo* collection)
    : FCollection(collection), FVariables(this, collection ? collection->Owner() : nullptr) {}

void TvxRoutineInfo::SetName(const QString& name) {
  // The old name tells Renamed whether this is a first naming (empty) or a real rename. FName is
  // set before the call because Renamed reads the new name from the routine.
  const QString old = FName;
  FName = name;
  if (FCollection) FCollection->Renamed(this, old);
}

void TvxRoutineInfo::SetResultTypeDecl(const QString& typeDecl) {
  FResultTypeDecl = typeDecl;
  // The text is kept even when it names no registered class; ResultClass is then nullptr.
  ResultClass = RegisteredClass(ScriptInfo(), typeDecl);
}

QString TvxRoutineInfo::ResultClassName() const {
  return ResultClass ? ResultClass->Name : QString();
}

void TvxRoutineInfo::SetResultClassName(const QString& name) {
  ResultClass = RegisteredClass(ScriptInfo(), name);
}

TvxVariableInfo* TvxRoutineInfo::DeclareVariable(const QString& name, int sourcePos, int argIndex,
                                                 TvxArgumentModifier modifier) {
  TvxVariableInfo* variable = FVariables.Add();
  variable->VarName = name;
  variable->DeclarationSourcePos = sourcePos;
  variable->ArgIndex = argIndex;
  variable->Modifier = modifier;
  // VarIndex subtracts ArgCount, so slots shift while arguments are still being added: the first
  // argument is -1 until the second arrives, then -2. Read slots only once the argument list is
  // complete.
  if (argIndex >= 0) ++ArgCount;
  // A plain argument 0 followed by a var argument 1 leaves ArgCount 2 and mask 2 (binary 10),
  // which IsByRefArg reads back with the same masking of the index.
  if (modifier == TvxArgumentModifier::moVar)
    ByRefArgMask |= std::int32_t(1u << (static_cast<unsigned>(argIndex) & 31));
  return variable;
}

TvxScriptInfo* TvxRoutineInfo::ScriptInfo() const {
  return FCollection ? FCollection->Owner() : nullptr;
}

void TvxRoutineInfo::Assign(const TvxRoutineInfo& source) {
  FVariables.Assign(source.FVariables);
  SetName(source.FName);
  // This still refers to the source's instruction list; TakeOwnTables redirects it afterwards.
  DeclarationInstruction = source.DeclarationInstruction;
  IsFunction = source.IsFunction;
  // The variables were copied without DeclareVariable, so the count and the mask it would have
  // built are copied as well.
  ArgCount = source.ArgCount;
  ByRefArgMask = source.ByRefArgMask;
  ResultIndex = source.ResultIndex;
  CallingConvention = source.CallingConvention;
  ExternalDll = source.ExternalDll;
  ExternalName = source.ExternalName;
  FResultTypeDecl = source.FResultTypeDecl;
  ResultClass = source.ResultClass;
}

TvxRoutineInfo* TvxRoutinesInfo::Add() {
  FItems.push_back(std::make_unique<TvxRoutineInfo>(this));
  return FItems.back().get();
}

void TvxRoutinesInfo::Renamed(TvxRoutineInfo* routine, const QString& oldName) {
  // A stale index is rebuilt whole by the next look-up in a long list, so there is nothing to
  // maintain.
  if (!FIndexValid) return;
  // A new routine is named once and only adds its key; renaming an older one (a forward
  // declaration giving way to its implementation) can change which routine a name finds first.
  if (!oldName.isEmpty()) {
    FIndexValid = false;
    return;
  }
  const int position = IndexOfItem(routine);
  const QString key = NameKey(routine->Name());
  // An existing key is kept, as the first routine of a name wins: with "Foo" at 0, naming routine
  // 5 "foo" leaves the entry at 0.
  if (!FIndex.contains(key)) FIndex.insert(key, position);
}

void TvxRoutinesInfo::Reindex() const {
  FIndex.clear();
  // Walking backwards lets the lowest position overwrite the others: for a name at 9 and 2, the
  // entry ends as 2.
  for (int i = Count() - 1; i >= 0; --i)
    FIndex.insert(NameKey(FItems[static_cast<std::size_t>(i)]->Name()), i);
  FIndexValid = true;
}

int TvxRoutinesInfo::IndexOf(const QString& name) const {
  // The scan runs forward, the opposite of the one for variables, because here the first
  // declaration is the one found.
  if (Count() <= kScanLimit) {
    for (int i = 0; i < Count(); ++i)
      if (SameText(FItems[static_cast<std::size_t>(i)]->Name(), name)) return i;
    return -1;
  }
  if (!FIndexValid) Reindex();
  return FIndex.value(NameKey(name), -1);
}

int TvxRoutinesInfo::IndexOfItem(const TvxRoutineInfo* routine) const {
  // The routine asked about is mostly the one being compiled, the last declared so far.
  if (!FItems.empty() && FItems.back().get() == routine) return Count() - 1;
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<std::size_t>(i)].get() == routine) return i;
  return -1;
}

void TvxRoutinesInfo::GetNames(QStringList& names) const {
  names.clear();
  for (const auto& routine : FItems) names << routine->Name();
}

void TvxRoutinesInfo::Clear() {
  FItems.clear();
  FIndex.clear();
  // An empty index is correct for an empty list, so routines named from now on can add their keys
  // one at a time.
  FIndexValid = true;
}

void TvxRoutinesInfo::Assign(const TvxRoutinesInfo& source) {
  if (&source == this) return;
  // Clear sets FIndexValid to true, so it has to come before the flag is dropped; while the flag
  // is false, Renamed returns at once for each copied routine.
  Clear();
  // The copies take the routines' names in the source's order, so that the source's index is
  // theirs: it is shared rather than built again name by name (each script object's unit is such
  // a copy).
  FIndexValid = false;
  FItems.reserve(source.FItems.size());
  for (const auto& item : source.FItems) {
    TvxRoutineInfo* copy = Add();
    copy->Assign(*item);
    copy->Visibility = item->Visibility;
  }
  FIndex = source.FIndex;
  // If the source's index was stale, the copy's is too, and it is rebuilt when first needed.
  FIndexValid = source.FIndexValid;
}

// ---- the unit's table -------------------------------------------------------------------------

TvxScriptInfo::TvxScriptInfo(TvxScript* script)
    : FScript(script), FRoutines(this), FGlobals(nullptr, this) {}

// FGlobals is read directly, because Globals() would make a borrowing table copy everything just
// to be destroyed.
TvxScriptInfo::~TvxScriptInfo() {
  // Another unit's globals may be declared where these lay: the places late-bound sites found
  // fields at are asked again.
  if (FGlobals.Count() > 0) NoteScriptFieldTablesChanged();
}

QString TvxScriptInfo::MainRoutineName() const {
  return MainRoutine ? MainRoutine->Name() : QString();
}

void TvxScriptInfo::SetMainRoutineName(const QString& name) {
  MainRoutine = RoutineByName(name);
}

void TvxScriptInfo::Clear() {
  // MainRoutine points into this table's routines or the original's, and both may be freed below.
  MainRoutine = nullptr;
  FOriginal.reset();
  FCodeToLink = nullptr;
  FRoutines.Clear();
  FGlobals.Clear();
  FormResource.clear();
  ScriptClassName.clear();
  UnitName.clear();
  Behavior = sbNormal;
}

TvxRoutineInfo* TvxScriptInfo::RoutineByName(const QString& name) const {
  // Routines() gives a borrowing table its own routines first, so the pointer returned belongs to
  // this unit and not to the original.
  const TvxRoutinesInfo& routines = Routines();
  const int i = routines.IndexOf(name);
  return i < 0 ? nullptr : routines.Items(i);
}

TvxRoutineInfo* TvxScriptInfo::DeclareRoutine(const QString& name, TCodeRef declInst,
                                              bool isFunction) {
  TvxRoutineInfo* routine = Routines().Add();
  routine->SetName(name);
  routine->DeclarationInstruction = declInst;
  routine->IsFunction = isFunction;
  return routine;
}

void TvxScriptInfo::LinkRoutineDeclarations(TCodeList& code) {
  CodeSize = code.Count();
  for (int i = 0; i < code.Count(); ++i) {
    if (code[i].OpCode != inPrepare) continue;
    TvxRoutineInfo* routine = RoutineByName(code[i].vString);
    if (!routine) routine = DeclareRoutine(code[i].vString, {}, false);
    // If several prepare instructions carry the same name, the last one stays linked. The address
    // of `code` is kept, so the list must outlive these links.
    routine->DeclarationInstruction = TCodeRef{&code, i};
  }
}

// `original` must be non-null and hold its own tables, as its FRoutines and FGlobals are read
// directly. `code` is kept as a bare pointer and must live at least until the tables are taken.
void TvxScriptInfo::ReadTablesOf(std::shared_ptr<const TvxScriptInfo> original, TCodeList& code) {
  Clear();
  CodeSize = code.Count();
  // Read before the move below, which empties `original`.
  MainRoutine = original->MainRoutine;
  FOriginal = std::move(original);
  FCodeToLink = &code;
}

void TvxScriptInfo::TakeOwnTables() const {
  auto& self = const_cast<TvxScriptInfo&>(*this);
  // FOriginal is emptied before anything else, otherwise RoutineByName below would enter this
  // method again through Routines(). The local pointer keeps the original alive during the
  // copying.
  const std::shared_ptr<const TvxScriptInfo> original = std::move(self.FOriginal);
  TCodeList* code = std::exchange(self.FCodeToLink, nullptr);
  self.FRoutines.Assign(original->FRoutines);
  self.FGlobals.Assign(original->FGlobals);
  // Looked up by name in the copied routines, so it must follow their Assign; the borrowed pointer
  // would otherwise outlive its table.
  self.MainRoutine = original->MainRoutine ? RoutineByName(original->MainRoutine->Name()) : nullptr;
  // The original's routines were linked to its own list of the same instructions.
  for (int i = 0; i < self.FRoutines.Count(); ++i) {
    TCodeRef& declaration = self.FRoutines[i]->DeclarationInstruction;
    // Only the list changes: both hold the same instructions, so index 40 in the original's list
    // is index 40 here. A routine without a list stays unlinked.
    if (declaration.List) declaration.List = code;
  }
}

}  // namespace zt
