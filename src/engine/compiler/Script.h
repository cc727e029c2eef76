#pragma once

#include "engine/compiler/CompileStacks.h"
#include "engine/compiler/Labels.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/machine/MachineUnit.h"
#include "engine/machine/SimplifiedCode.h"
#include "engine/values/DefaultInstances.h"
#include "platform/rtl/RttiEvent.h"
#include "platform/rtl/TObject.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zt {

class TMemoryStream;
class TComponent;
class TScriptBaseObject;
class TvxCustomScripter;
class TvxScripterServices;
class TvxMethod;
class TvxProperty;
class TvxScriptBasedLibrary;
class TvxScripterLibrary;
class TvxScriptBreaks;
class TvxScriptRefactor;
class TvxSyntaxParser;
class TvxUsedUnits;
class TvxVirtualMachine;
class TStringList;
class TStrings;
struct TElementContext;
struct TDecodedCompiledCode;
struct TSharedBinding;

// An instruction taken off the end of a unit's code, to be appended again after others.
struct TDetachedInstruction {
  TSimplifiedCode Code;
  // The label the instruction still waits for, if any.
  TLabelSpec* PendingLabel = nullptr;
};

// Readies the process's memory for reading and compiling a source of that many characters: a large
// compile makes tens of bytes of small allocations for every character of its source, and lets
// them fill large pages (see PrepareHeapForLargeWork). A host that reads a large source may call
// it before reading, so that the source's lines are made there too.
void PrepareMemoryForSource(qsizetype chars);

// One script unit of a host component: its instructions, its own default instances and the
// machine that runs it. The unit is an object of the live-object table, because routine names of
// the form "[unit]name" carry its identity as a number.
class TvxScript : public TObject, public IvxMachineUnit {
  ZT_CLASS(TvxScript, TObject)
 public:
  explicit TvxScript(TvxScripterServices* scripter);
  ~TvxScript() override;

  // The host component; the engine's lower folders reach it through ScripterServices().
  TvxCustomScripter* Scripter() const override { return FCustomScripter; }
  TvxScripterServices* ScripterServices() const override { return FScripter; }
  TvxScript* AsScript() override { return this; }
  // The machine is made at its first use: a unit that is never run (a host component's own unit,
  // most often) never fills a stack of slots. Nullptr when the host names no machine class.
  TvxVirtualMachine* VirtualMachine() const;
  // The machine when it has been made. Questions about running, pausing or globals ask this one:
  // a machine not made yet runs nothing and holds nothing, and asking must not make it.
  TvxVirtualMachine* MachineIfMade() const { return FVirtualMachine.get(); }
  // Code read from a stream names classes and members by their places in the writer's registry:
  // the machine checks them by name when it binds the code (told when it is made, if it is not
  // made yet).
  void SolveStoredReferencesByName();
  // The unit's default instances, searched before those of the host component.
  TvxObjects& DefaultInstances() override {
    if (FOwnObjectPending) IntInstance();
    return FDefaultInstances;
  }

  QString UnitName;
  bool FIsDebugScript = false;
  bool FSolvedAddressing = false;
  bool AddressingSolved() const override { return FSolvedAddressing; }
  void SetAddressingSolved(bool value) override { FSolvedAddressing = value; }
  bool IsDebugUnit() const override { return FIsDebugScript; }
  // One of the unit's routines is bound as an external routine of the "_DLL_" library.
  bool FLoadedDLL = false;

  TCodeList& Code() override { return FCode; }
  TSimplifiedCode* FirstInstruction() override { return FCode.First(); }
  bool Compiled() const override { return FCompiled; }
  // Installs compiled instructions (what the compiler or the code loader produce); the machine
  // binds them before their first run. Refused while the machine runs.
  void SetCode(TCodeList code, bool debugInfoExpanded = true);
  // The same for a unit cleared just before, with nothing done to it since but a look at the
  // classes the code names (the code loader clears a unit before it reads the code in, so that a
  // read that fails leaves it cleared): clearing it again would find nothing to drop.
  void SetCodeOfClearedUnit(TCodeList code, bool debugInfoExpanded = true);
  // Compiles the unit from its source lines with the grammar and handlers its language gave the
  // parser (ScriptCompile.cpp). A unit whose parser has no grammar keeps the code it was given.
  void Compile() override;
  void SilentCompile();
  virtual void Clear();
  // The object that edits the source in the unit's language; nullptr for a language without
  // one. Made when first asked for: most units (each script object's among them) never edit
  // their source.
  TvxScriptRefactor* Refactor() const;
  // Edits of the source under way through the refactor object: clearing the unit keeps its event
  // bindings meanwhile.
  int FRefactoring = 0;
  // Declares a routine of that name in the source; the line where its body goes, 0 without a
  // refactor object.
  virtual int DeclareRoutineInSource(const QString& name);
  // Removes the event bindings to this unit's routines (Clear, unless compiling, and the end of
  // the unit).
  void UnbindEvents();
  // An empty unit of this unit's language (the temporary unit of an in-process execution).
  virtual std::unique_ptr<TvxScript> NewUnitOfSameLanguage();
  // The text of a small script in this unit's language that assigns `expression` to the
  // variable `varName` (watches); empty for a unit without a language.
  virtual QString BuildAssignmentScript(const QString& varName, const QString& expression) const;
  // The unit's line breakpoints; they survive recompilation.
  // They live with the debugger (Breakpoints.cpp) and are made when first needed.
  TvxScriptBreaks& Breaks();
  // Installs the line breakpoints in the unit's code (after its debug information was expanded).
  void ApplyBreaks();
  // Fired when the unit is destroyed (a watch forgets its debug script).
  TEvent<void(TObject* sender)> OnDestroy;
  bool ExpandedDebugInfo() const { return FExpandedDebugInfo; }
  void ExpandDebugInfo(bool requiresCompilation) override;
  bool SilentCompiled() const { return FSilentCompiled; }
  // Writing true compiles, writing false clears.
  void SetCompiled(bool value);
  bool Compiling() const { return FCompiling; }
  bool SilentCompilation() const { return FSilentCompilation; }

  // Source, parser and symbols. The parser's text is the source's one lasting form: the lines
  // are made from it when first asked for after SetSourceText.
  TStringList* SourceCode() const;
  void SetSourceCode(const QStringList& lines);
  void SetSourceCode(TStrings* lines);
  // The source of `original` (a unit this one is a copy of), its text shared rather than copied.
  void ShareSourceCode(const TvxScript& original);
  // The same as SetSourceCode with the lines of `text` as a string list reads a text (the
  // runtime reads a unit's source so): a line feed, a carriage return or the two together end a
  // line, and a break at the end ends the last line rather than beginning an empty one. The
  // parser's text is made in one pass, without a string for every line.
  void SetSourceText(const QString& text);
  // The parser gets its language's grammar when first asked for: a unit that is never compiled
  // (each script object runs in one) builds none.
  TvxSyntaxParser* Parser() const {
    if (!FParser) MakeParser();
    if (FGrammarPending) InstallPendingGrammar();
    return FParser.get();
  }
  TvxScriptInfo* ScriptInfo() const { return FScriptInfo.get(); }
  // Made when first asked for, as the source lines are: a unit that never compiles or loads code
  // naming other units needs neither.
  TvxUsedUnits& UsedUnits();

  // The emission interface of the front-ends' code generators (ScriptEmit.cpp). The instruction
  // returned by EmitInstruction stays valid until the next one is emitted; keep code lines, not
  // addresses, across emissions.
  TSimplifiedCode& EmitInstruction(TInstruction op);
  // Index of the last emitted instruction; -1 when there is none.
  int CodeLine() const { return FCode.Count() - 1; }
  TSimplifiedCode* LastInstruction() { return FCode.At(FCode.Count() - 1); }
  TDetachedInstruction UnlinkLastInstruction();
  void RelinkInstruction(TDetachedInstruction instruction);
  void PlaceLabel(const QString& name);
  int ReferenceLabel(const QString& name);
  void PlaceLabel(const TNumberedLabel& label);
  int ReferenceLabel(const TNumberedLabel& label);
  TLabelList& Labels() { return CompileState().Labels; }
  void PushCompileStack(TStackType type, const Variant& value);
  void PushCompileStack(TStackType type, Variant&& value);
  void PushCompileStackEmpty(TStackType type);
  Variant PopCompileStack(TStackType type);
  QString PopCompileStackAsString(TStackType type);
  std::int32_t PopCompileStackAsInteger(TStackType type);
  double PopCompileStackAsFloat(TStackType type);
  bool PopCompileStackAsBoolean(TStackType type);
  Variant PeekCompileStack(TStackType type);
  std::int32_t PeekCompileStackAsInteger(TStackType type);
  bool PeekCompileStackIsNull(TStackType type);
  bool IsCompileStackEmpty(TStackType type) const {
    return !FCompileState || FCompileState->Stacks.IsEmpty(type);
  }
  TStackElement* CompileStackTop(TStackType type) const {
    return FCompileState ? FCompileState->Stacks.Top(type) : nullptr;
  }
  // A source position of -1 stands for the parser's scanning position.
  TvxVariableInfo* DeclareScriptVariable(const QString& name, int argIndex,
                                         TvxArgumentModifier modifier, bool global,
                                         int sourcePos = -1);
  TvxVariableInfo* FindOrDeclareVariable(const QString& name);
  void EmitStoreVariable(TvxVariableInfo* variable, bool allowConst);
  void EmitVarTest(int varIndex, const QString& varName, const TNumberedLabel& label,
                   std::uint8_t test);
  static void EncodeGetterRef(const TvxProperty* property, TSimplifiedCode& code);
  static void EncodeSetterRef(const TvxProperty* property, TSimplifiedCode& code);
  static void EncodeMethodRef(const TvxMethod* method, TSimplifiedCode& code);
  void ReportCompileError(const QString& message, int sourcePos);
  void CompileErrorAt(const QString& message, int row, int col);
  void DoUnknownElement(TElementContext& context);
  // The parser's scanning position: where the node being compiled begins.
  int ScanningPos() const;

  // Positions: a character position of the parser's input (1-based) as row and column.
  void GetRowColFromSource(int pos, int& row, int& col) const;
  QString SourcePositionText(int pos) const;

  // Objects visible to this unit only (ScriptObjects.cpp). The internal instance is the unit's
  // first default instance; its class, of the unit's own, carries the unit's named objects. It is
  // made when first needed, so units that never use it leave the class registry as it is.
  TvxObject* IntInstance();
  TvxClass* UsesObject(TObject* object, const QString& name = {}, const QString& className = {});
  // The unit of a script object sees the object as a default instance of its class and as
  // "Self". Both are added with the unit's own class, when that is first asked for: the code of
  // most classes names neither, and the unit's own class is a registry entry made for each
  // object and removed as it goes.
  void UseOwnObject(TObject* object, const QString& className);
  void UnuseObject(const QString& className);
  void AddObject(const QString& name, TObject* object);
  void RemoveObject(const QString& name);
  TvxProperty* DefineProp(const QString& name, TvxTypeKind dataType, TMachineProc getter,
                          TMachineProc setter, TClass propertyClass = nullptr,
                          bool isClassProp = false, int indexCount = 0);

  // Read and written by the front-ends while they generate code.
  TvxRoutineInfo* FCurrentRoutine = nullptr;
  TvxRoutineInfo* FDebugScriptMainRoutine = nullptr;
  int FCounterInit = 0;

  TRoutineSignature DeclaredSignature(const QString& routine) const override;
  // The source row and column of an instruction (0, 0 when unknown).
  void GetInstructionRowCol(const TSimplifiedCode* code, int& row, int& col) const override;
  // ".\r\nSource position: row,col" of an instruction.
  QString SourcePositionText(const TSimplifiedCode* code) const override;
  // Hands a runtime error to the host component's report (position of the current instruction).
  [[noreturn]] void RuntimeError(const QString& message) override;

  // The unit as a library of host components (ScriptLibraries.cpp). Registering takes `name` as
  // the unit name, compiles the unit when needed and replaces an earlier registration with the
  // same host; the unit owns its registrations and drops them when it is cleared or destroyed.
  // Without a host there is nothing to register with (nil).
  TvxScriptBasedLibrary* SelfRegisterAsLibrary(TvxScripterServices* scripter, const QString& name);
  TvxScriptBasedLibrary* SelfRegisterAsLibrary(const QString& name);
  // Drops the first registration with `scripter` named exactly `name` (any name when empty).
  void SelfUnregisterAsLibrary(TvxScripterServices* scripter, const QString& name);
  void SelfUnregisterAsLibrary(const QString& name);
  TvxScriptBasedLibrary* IsRegisteredAsLibrary(const TvxScripterServices* scripter) const;
  // External routines (ExternalRoutine.cpp): binds the unit's external declarations as methods
  // of the host's "_DLL_" library (after its code was loaded), and removes them (when the unit is
  // cleared or destroyed).
  void PrepareExternalRoutines();
  void UnbindExternalRoutines();
  // A uses entry of this unit; in a silent compile a name nothing resolves gives nil.
  TvxScripterLibrary* LoadLibrary(const QString& name, bool isDefault);
  // The file a library unit was loaded from; empty otherwise.
  QString FileName;
  // The compiled-code stream of the last normal compile or load. A compile's stream is written
  // when it is first asked for.
  TMemoryStream& CodeStream();
  // Classes and forms declared in scripts (ScriptObjectDeclarations.cpp, ScriptObjectUnits.cpp).
  void DeclareScriptClass(const QString& className);
  // The form text is the host's DesignFormResource when set, else the file found on the library
  // search path ("Cannot find form file" when there is none).
  void DeclareScriptForm(const QString& className, const QString& formFileName);
  void DefineScriptClass();
  void UndefineScriptClass();
  void DefineScriptForm();
  void UndefineScriptForm();
  // Declares again the class or form of code loaded from a stream.
  void DefineScriptBehavior();
  // A host may supply the form (and the form text) of a form unit instead of the declared ones.
  TComponent* DesignScriptForm() const { return FDesignScriptForm; }
  void SetDesignScriptForm(TComponent* form) { FDesignScriptForm = form; }
  const QString& DesignFormResource() const { return FDesignFormResource; }
  void SetDesignFormResource(const QString& text) { FDesignFormResource = text; }
  // The class form made for a form unit (owned by the unit).
  TComponent* ScriptForm() const { return FScriptForm.get(); }
  // The unit this one is a copy of (copies run the instances of script classes and forms), and
  // the copies of this one.
  TvxScript* OriginalScript() const { return FOriginalScript; }
  const std::vector<TvxScript*>& DerivedScripts() const { return FDerivedScripts; }
  static void SetOriginalScript(TvxScript* script, TvxScript* base);
  // The object or form this copy runs for.
  TScriptBaseObject* FOriginalObject = nullptr;
  // The unit's place in its host component's list of units, which the component keeps.
  std::size_t FListSlot = 0;
  TObject* FOriginalForm = nullptr;
  // "Self" of a class unit: a read-only property giving the unit's original object.
  void DefineSelfProperty();
  // The units of a class's freed objects, kept by the class unit for its next objects
  // (SpareObjectUnits.cpp): making a unit, its machine and its copy of the code, and freeing them
  // again, cost nine tenths of an object's life. KeepAsSpare takes a copy whose object went out
  // of its host's list into its original's spares (false, with nothing changed, when the copy is
  // not one to run another object); TakeSpare gives a spare back to `scripter`'s list, ready for
  // a new object, or nil when there is none that still runs the class unit's code.
  bool KeepAsSpare();
  TvxScript* TakeSpare(TvxScripterServices* scripter);

 protected:
  // A language's refactor object for this unit (Refactor).
  virtual std::unique_ptr<TvxScriptRefactor> NewRefactor();
  // A language gives the parser its grammar and settings in InstallGrammar, which runs when the
  // parser is first asked for once the language's constructor has called DeferGrammar.
  void DeferGrammar() { FGrammarPending = true; }
  // What Clear does to a unit just made, which holds nothing to drop yet: a language whose
  // constructor would clear the unit calls this instead.
  void StartCleared() {
    CheckMachine();
    FExpandedDebugInfo = false;
  }
  virtual void InstallGrammar() {}

 private:
  TvxScripterServices* FScripter;
  TvxCustomScripter* FCustomScripter;
  mutable std::unique_ptr<TvxScriptRefactor> FRefactor;
  mutable bool FRefactorMade = false;
  TvxObjects FDefaultInstances;
  TvxScript* FOriginalScript = nullptr;
  // In no particular order; FDerivedSlot is this unit's place among its original's copies.
  std::vector<TvxScript*> FDerivedScripts;
  std::size_t FDerivedSlot = 0;
  std::unique_ptr<TComponent> FScriptForm;
  TComponent* FDesignScriptForm = nullptr;
  QString FDesignFormResource;
  void GetOriginalObject(TvxVirtualMachine* machine);
  // Detaches the unit from its original and its copies and frees what it runs for.
  void ReleaseInstanceLinks();
  QString LoadFormFile(const QString& fileName);
  void UndeclareInstanceClass();
  TCodeList FCode;
  bool FCompiled = false;
  bool FExpandedDebugInfo = true;
  // The host's machine class when the unit was made, and the machine once made from it.
  TvxMachineClass FMachineClass = nullptr;
  mutable std::unique_ptr<TvxVirtualMachine> FVirtualMachine;
  bool FMachineSolvesByName = false;
  // After the machine, so that the breaks go first and remove their breakpoints from it.
  struct TBreaksDeleter {
    void operator()(TvxScriptBreaks* breaks) const;
  };
  std::unique_ptr<TvxScriptBreaks, TBreaksDeleter> FBreaks;

  // Compiling (ScriptCompile.cpp).
  void CreateCompileParts();
  void ClearCompileState();
  void DoCompile(bool silent);
  void ResolveLabelReferences();
  void PlaceLabel(TLabelSpec* label);
  int ReferenceLabel(TLabelSpec* label);
  void SourceCodeChanged();
  // What follows every change of the source once the parser has its new text.
  void AfterSourceChange();
  // Fills the source lines from the parser's text (after SetSourceText, or to undo a change).
  void MakeSourceLines() const;
  void CheckMachine() const;
  // The top of a compile-time stack; an empty one is a compile fault.
  const Variant& TopOfCompileStack(TStackType type);
  // Writes the stream of the last normal compile if it is still to be written.
  void WritePendingCodeStream();
  // Made when first asked for (SourceLines): until then the lines are a new list's, whose
  // settings the source text was cut with.
  mutable std::unique_ptr<TStringList> FSourceCode;
  TStringList& SourceLines() const;
  // The parser is made when first asked for: a copy of a unit (each script object runs in one)
  // never parses, and holds its source text in FParserText, which the parser takes when made.
  mutable std::unique_ptr<TvxSyntaxParser> FParser;
  mutable QString FParserText;
  void MakeParser() const;
  void SetParserText(const QString& text);
  // The source text the parser reads, made or not.
  const QString& ParserText() const;
  mutable bool FGrammarPending = false;
  void InstallPendingGrammar() const;
  std::unique_ptr<TvxScriptInfo> FScriptInfo;
  std::unique_ptr<TvxUsedUnits> FUsedUnits;
  std::unique_ptr<TObject> FInternalObject;
  TvxObject* FIntInstance = nullptr;
  // The object UseOwnObject is to add when the unit's own class is made (none once it is).
  TObject* FOwnObjectPending = nullptr;
  QString FOwnObjectClassName;
  void AddOwnObject();
  // The unit's own class leaves the registry as the unit goes (ScriptObjects.cpp).
  void ReleaseIntInstance();
  // What only compiling uses, made at the first compile: most units are copies of a class unit
  // that run one script object each and never compile.
  struct TCompileState {
    TCompileStacks Stacks;
    TLabelList Labels;
  };
  std::unique_ptr<TCompileState> FCompileState;
  TCompileState& CompileState() {
    if (!FCompileState) FCompileState = std::make_unique<TCompileState>();
    return *FCompileState;
  }
  // The code line at which a label was placed last: a store is not fused into an instruction
  // that a jump lands after.
  int FLastPlacedLine = -2;
  bool FSilentCompiled = false;
  bool FCompiling = false;
  bool FSilentCompilation = false;
  bool FClearingScript = false;
  bool FRollbackSourceCode = false;
  // The source lines are not made yet: the parser's text holds the source.
  mutable bool FSourceLinesPending = false;
  void UnregisterAllLibraries();
  // The unit goes: its registrations are dropped without clearing the units that use them.
  void ReleaseLibraries();
  void CompileOrReload();
  // Registrations are freed where library units are known (ScriptLibraries.cpp), so that the
  // unit's own code needs no library header.
  struct TLibraryRegistrationDeleter {
    void operator()(TvxScriptBasedLibrary* library) const;
  };
  std::vector<std::unique_ptr<TvxScriptBasedLibrary, TLibraryRegistrationDeleter>> FLibraries;
  std::unique_ptr<TMemoryStream> FCodeStream;
  // A normal compile leaves its stream to be written when it is asked for: most units are run,
  // not saved or copied, and writing a large unit's stream costs a few percent of its compile.
  bool FCodeStreamPending = false;
  // The stream as read for the copies of this unit (CodeStreamReader.cpp).
  struct TDecodedCodeDeleter {
    void operator()(TDecodedCompiledCode* decoded) const;
  };
  std::unique_ptr<TDecodedCompiledCode, TDecodedCodeDeleter> FDecodedCode;
  // The binding of that code that the copies share, once one of them has bound it (see
  // TSharedBinding); dropped with the code (Clear), since what it binds to may go with it.
  std::shared_ptr<TSharedBinding> FCopiesBinding;
  // Units of freed objects of this class unit (KeepAsSpare), out of the host's list; they run
  // FCopiesBinding, and go with it.
  std::vector<std::unique_ptr<TvxScript>> FSpares;
  bool CanRunAnotherObject() const;
  void DropSpares();
  friend void CopyCompiledCode(TvxScript& original, TvxScript& copy);
  friend void CopyBoundCompiledCode(TvxScript& original, TvxScript& copy);
};

}  // namespace zt
