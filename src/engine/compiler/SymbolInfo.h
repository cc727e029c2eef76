#pragma once

#include "engine/machine/SimplifiedCode.h"
#include "engine/values/ClassRegistry.h"
#include "platform/rtl/TObject.h"
#include "platform/rtl/Variant.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace zt {

class TvxScript;
class TvxScriptInfo;
class TvxRoutineInfo;
class TvxRoutinesInfo;
class TvxVariablesInfo;

enum TvxScriptBehavior : std::uint8_t { sbNormal, sbClass, sbForm };
enum TvxRoutineVisibility : std::uint8_t { rvPublic, rvPrivate };
enum TvxVariableVisibility : std::uint8_t { vvPublic, vvPrivate };
enum TvxCallingConvention : std::uint8_t { ccStdCall, ccRegister, ccPascal, ccCDecl, ccSafeCall };

// The type code of a declared type name (compared as a whole, without regard to letter case);
// -1 for a name outside the table. A registered class name is decided by the caller (code 7).
int SystemTypeOfName(const QString& typeName);

// Where a routine's prepare instruction lives. Instructions sit in a growing array while a unit
// compiles, so the routine keeps the list and the index rather than an address; the list may be
// another unit's (a debug script runs in the frame of a routine of the unit it evaluates).
struct TCodeRef {
  TCodeList* List = nullptr;
  int Index = -1;

  bool Assigned() const { return List && Index >= 0 && Index < List->Count(); }
  TSimplifiedCode* Get() const { return Assigned() ? &(*List)[Index] : nullptr; }
};

// One variable: a global, an argument or a local of a routine.
class TvxVariableInfo {
 public:
  QString VarName;
  std::int32_t DeclarationSourcePos = 0;
  std::int32_t ArgIndex = -1;
  TvxArgumentModifier Modifier = TvxArgumentModifier::moNone;
  TvxClass* DeclaredClass = nullptr;
  bool Global = false;
  QString TypeDecl;
  std::int32_t SystemType = -1;
  TvxVariableVisibility Visibility = vvPublic;

  // The slot number instructions carry: globals count from 0 in the global list; arguments of a
  // routine with n arguments have -n .. -1, its locals 0, 1, ... in declaration order.
  int VarIndex() const;
  // DeclaredClass from the registry of the unit's host component, SystemType from TypeDecl.
  void SetTypeFromString(const QString& typeStr);
  QString DeclaredClassName() const;
  void SetDeclaredClassName(const QString& name) { SetTypeFromString(name); }
  bool SameDeclaration(const TvxVariableInfo* other) const;
  // The routine whose variable this is; nullptr for a global.
  TvxRoutineInfo* Routine() const { return FRoutine; }
  TvxScriptInfo* ScriptInfo() const;
  bool Internal() const { return VarName.startsWith(QLatin1Char('#')); }
  void Assign(const TvxVariableInfo& source);

  // The value in the unit's running machine (see SymbolValues.cpp).
  Variant Value() const;
  void SetValue(const Variant& value);

 private:
  friend class TvxVariablesInfo;
  TvxVariablesInfo* FCollection = nullptr;
  TvxRoutineInfo* FRoutine = nullptr;
  int FPosition = 0;
};

// An owned list of variables in declaration order. A later variable of a name hides an earlier
// one.
class TvxVariablesInfo {
 public:
  TvxVariablesInfo(TvxRoutineInfo* routine, TvxScriptInfo* scriptInfo)
      : FRoutine(routine), FScriptInfo(scriptInfo) {}
  TvxVariablesInfo(const TvxVariablesInfo&) = delete;
  TvxVariablesInfo& operator=(const TvxVariablesInfo&) = delete;

  TvxVariableInfo* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  TvxVariableInfo* Items(int i) const { return FItems.at(static_cast<std::size_t>(i)).get(); }
  TvxVariableInfo* operator[](int i) const { return Items(i); }
  // Position of the last variable of that name (ASCII letters without regard to case), or -1.
  int IndexOf(const QString& name) const;
  TvxVariableInfo* FindByName(const QString& name) const;
  void Clear();
  // Copies the variables of `source` one by one.
  void Assign(const TvxVariablesInfo& source);

  TvxRoutineInfo* Routine() const { return FRoutine; }
  TvxScriptInfo* ScriptInfo() const { return FScriptInfo; }

 private:
  TvxRoutineInfo* FRoutine;
  TvxScriptInfo* FScriptInfo;
  std::vector<std::unique_ptr<TvxVariableInfo>> FItems;
  // Name key -> position of the last variable of that name; kept only for long lists, where a
  // scan would cost more than the key.
  mutable QHash<QString, int> FIndex;
  mutable int FIndexedCount = 0;
};

// One routine of a unit: its arguments, locals and where its code begins.
class TvxRoutineInfo {
 public:
  explicit TvxRoutineInfo(TvxRoutinesInfo* collection);
  TvxRoutineInfo(const TvxRoutineInfo&) = delete;
  TvxRoutineInfo& operator=(const TvxRoutineInfo&) = delete;

  TvxVariablesInfo& Variables() { return FVariables; }
  const TvxVariablesInfo& Variables() const { return FVariables; }
  const QString& Name() const { return FName; }
  // Renaming keeps the unit's name look-up current.
  void SetName(const QString& name);
  TCodeRef DeclarationInstruction;
  bool IsFunction = false;
  std::int32_t ArgCount = 0;
  std::int32_t ByRefArgMask = 0;
  std::int32_t ResultIndex = 0;
  TvxRoutineInfo* Prototype = nullptr;
  TvxCallingConvention CallingConvention = ccRegister;
  QString ExternalDll;
  QString ExternalName;
  const QString& ResultTypeDecl() const { return FResultTypeDecl; }
  // Also sets the result class from the registry of the unit's host component.
  void SetResultTypeDecl(const QString& typeDecl);
  TvxClass* ResultClass = nullptr;
  QString ResultClassName() const;
  void SetResultClassName(const QString& name);
  TvxRoutineVisibility Visibility = rvPublic;

  // Appends a variable; an argument (index 0 or more) counts in ArgCount, a var argument sets its
  // bit in ByRefArgMask. Duplicate names are accepted here.
  TvxVariableInfo* DeclareVariable(const QString& name, int sourcePos, int argIndex,
                                   TvxArgumentModifier modifier);
  TvxVariableInfo* VariableByName(const QString& name) const { return FVariables.FindByName(name); }
  int LocalVarCount() const { return FVariables.Count() - ArgCount; }
  bool IsByRefArg(int n) const { return (ByRefArgMask >> (n & 31)) & 1; }
  TvxScriptInfo* ScriptInfo() const;
  TvxRoutinesInfo* Collection() const { return FCollection; }
  bool Internal() const { return FName.startsWith(QLatin1Char('#')); }
  void Assign(const TvxRoutineInfo& source);

 private:
  TvxRoutinesInfo* FCollection;
  TvxVariablesInfo FVariables;
  QString FName;
  QString FResultTypeDecl;
};

// The routines of a unit in declaration order.
class TvxRoutinesInfo {
 public:
  explicit TvxRoutinesInfo(TvxScriptInfo* owner) : FOwner(owner) {}
  TvxRoutinesInfo(const TvxRoutinesInfo&) = delete;
  TvxRoutinesInfo& operator=(const TvxRoutinesInfo&) = delete;

  TvxRoutineInfo* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  TvxRoutineInfo* Items(int i) const { return FItems.at(static_cast<std::size_t>(i)).get(); }
  TvxRoutineInfo* operator[](int i) const { return Items(i); }
  // Position of the first routine of that name (ASCII letters without regard to case), or -1.
  int IndexOf(const QString& name) const;
  int IndexOfItem(const TvxRoutineInfo* routine) const;
  void GetNames(QStringList& names) const;
  void Clear();
  void Assign(const TvxRoutinesInfo& source);
  TvxScriptInfo* Owner() const { return FOwner; }

 private:
  friend class TvxRoutineInfo;
  void Renamed(TvxRoutineInfo* routine, const QString& oldName);
  void Reindex() const;

  TvxScriptInfo* FOwner;
  std::vector<std::unique_ptr<TvxRoutineInfo>> FItems;
  mutable QHash<QString, int> FIndex;
  mutable bool FIndexValid = true;
};

// The symbol table of one unit: filled by compilation, read by hosts, libraries and the debugger.
class TvxScriptInfo : public TObject {
  ZT_CLASS(TvxScriptInfo, TObject)
 public:
  explicit TvxScriptInfo(TvxScript* script = nullptr);
  ~TvxScriptInfo() override;

  TvxRoutinesInfo& Routines() {
    if (FOriginal) [[unlikely]]
      TakeOwnTables();
    return FRoutines;
  }
  const TvxRoutinesInfo& Routines() const {
    if (FOriginal) [[unlikely]]
      TakeOwnTables();
    return FRoutines;
  }
  TvxVariablesInfo& Globals() {
    if (FOriginal) [[unlikely]]
      TakeOwnTables();
    return FGlobals;
  }
  const TvxVariablesInfo& Globals() const {
    if (FOriginal) [[unlikely]]
      TakeOwnTables();
    return FGlobals;
  }
  // The routines and globals as declared, for look-ups that read names, counts and declarations
  // and keep no pointer to what they find: a copy still reading its original's tables answers
  // from those (their variables and routines are the original's, so their values are read
  // through this table: GlobalValue).
  const TvxRoutinesInfo& DeclaredRoutines() const {
    return FOriginal ? FOriginal->FRoutines : FRoutines;
  }
  const TvxVariablesInfo& DeclaredGlobals() const {
    return FOriginal ? FOriginal->FGlobals : FGlobals;
  }
  // The unit of an object of a script class is a copy of its class's unit, made for each object
  // and mostly freed unasked: it reads `original`'s tables (which it keeps) until something asks
  // for its own, which are then copied from them and linked to `code`'s prepare instructions.
  // `original`'s routines are linked to a list of the same instructions (LinkRoutineDeclarations).
  void ReadTablesOf(std::shared_ptr<const TvxScriptInfo> original, TCodeList& code);
  // A global's value in this unit's machine (Unassigned while there is none).
  Variant GlobalValue(const TvxVariableInfo& global) const;
  void SetGlobalValue(const TvxVariableInfo& global, const Variant& value) const;
  std::int32_t CodeSize = 0;
  TvxScript* Script() const { return FScript; }
  void SetScript(TvxScript* script) { FScript = script; }
  // While the tables are read from an original (ReadTablesOf), its main routine: of the same
  // name and declaration as the one the copy's own tables get.
  TvxRoutineInfo* MainRoutine = nullptr;
  QString MainRoutineName() const;
  void SetMainRoutineName(const QString& name);
  QString ScriptClassName;
  QString FormResource;
  TvxScriptBehavior Behavior = sbNormal;
  bool IsClass() const { return Behavior == sbClass; }
  bool IsForm() const { return Behavior == sbForm; }
  QString UnitName;

  void Clear();
  TvxRoutineInfo* RoutineByName(const QString& name) const;
  // Appends a routine; an existing routine of that name is not looked at.
  TvxRoutineInfo* DeclareRoutine(const QString& name, TCodeRef declInst, bool isFunction);
  // Relinks every routine to the prepare instruction carrying its name (appending a routine for
  // a prepare instruction without one) and recounts CodeSize; for code loaded without compiling.
  void LinkRoutineDeclarations(TCodeList& code);

 private:
  void TakeOwnTables() const;

  TvxScript* FScript;
  TvxRoutinesInfo FRoutines;
  TvxVariablesInfo FGlobals;
  // See ReadTablesOf.
  mutable std::shared_ptr<const TvxScriptInfo> FOriginal;
  mutable TCodeList* FCodeToLink = nullptr;
};

}  // namespace zt
