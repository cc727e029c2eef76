#pragma once

#include "engine/core/ScriptValues.h"
#include "engine/core/ScripterLibrary.h"
#include "engine/core/SymbolInfo.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zt {

class TvxClass;
class TvxCustomScripter;
class TvxRoutineInfo;
class TvxScript;
class TvxVirtualMachine;

// The bridge to routines of shared libraries (the DLL call unit of the languages layer): the
// library name, the routine name, one tagged value and one type code per argument, the result
// type code and the declared calling convention. It raises with its own messages.
using TDllCallFunction = Variant (*)(const QString& dllName, const QString& routineName,
                                     std::span<const TVarRec> values,
                                     std::span<const std::int32_t> types, std::int32_t resultType,
                                     TvxCallingConvention convention);

// Installed once by the layer that can call shared libraries; until then every external call
// fails as a library that cannot be loaded.
void SetDllCallFunction(TDllCallFunction function);
TDllCallFunction DllCallFunction();

// What a "_DLL_" method calls: the declaration of one external routine of one unit. Code
// compiled against the method keeps a pointer to its binding, so bindings live as long as the
// host component; a binding whose declaration is gone refuses to run.
struct TvxExternalBinding {
  const TvxScript* Script = nullptr;
  QString Name;
  TvxRoutineInfo* Routine = nullptr;
  void Call(TvxVirtualMachine* machine);
};

// The bindings of one host component: a component it owns, made on first use.
class TvxExternalBindings : public TComponent {
  ZT_CLASS(TvxExternalBindings, TComponent)
 public:
  explicit TvxExternalBindings(TvxCustomScripter* scripter);
  ~TvxExternalBindings() override;
  static TvxExternalBindings& Of(TvxCustomScripter& scripter);

  // The binding of `name` declared by `script`, made when there is none yet.
  TvxExternalBinding* BindingFor(const TvxScript* script, const QString& name);
  // Every live binding of `script` loses its declaration; `removed` gets each of them.
  template <class F>
  void ForgetScript(const TvxScript* script, F removed) {
    for (const auto& binding : FBindings)
      if (binding->Script == script && binding->Routine) {
        binding->Routine = nullptr;
        removed(binding.get());
      }
  }

 private:
  std::vector<std::unique_ptr<TvxExternalBinding>> FBindings;
};

// The library "_DLL_": one method per routine that a unit of the host declares external. It is
// loaded only when a declaration (or a uses entry) asks for it.
class TvxDLL : public TvxScripterLibrary {
  ZT_CLASS(TvxDLL, TvxScripterLibrary)
 public:
  explicit TvxDLL(TvxCustomScripter* scripter = nullptr);
  ~TvxDLL() override;

  QString LibraryName() const override { return QStringLiteral("_DLL_"); }
  void Init();
  // Removes the methods of the declarations of the recorded unit.
  void Finalize() override;

  // The unit and library name of the most recent external declaration.
  TvxScript* FScript = nullptr;
  QString FFileName;
  // The registry class that carries the methods.
  TvxClass* FatClass = nullptr;

  // Defines (or redefines) the method of an external routine; its name is the routine's name
  // without a leading "@".
  void Bind(TvxRoutineInfo& routine);
  // Removes every method that a declaration of `script` defined and is still bound to it (a
  // later declaration of the same name in another unit keeps its method).
  void Unbind(const TvxScript* script);

 private:
  TvxCustomScripter* FScripter;
};

// The convention a declaration names ("stdcall", "safecall", "cdecl", "pascal", "register", in
// any letter case); ccRegister for any other word.
TvxCallingConvention CallingConventionOfName(const QString& word);

// Binds a routine declared external (its calling convention, library and entry name set) as a
// method of the host's "_DLL_" library, loading that library on first use.
void PrepareExternalClass(TvxRoutineInfo& routine);
// Removes the external routines `script` declared from its host's "_DLL_" library (when the
// unit is cleared or destroyed).
void UnbindExternalRoutines(TvxScript& script);
// A call of an external routine from a script: permission, argument marshalling by declared
// type, the DLL call, the result and the write-back of var arguments.
void CallExternalRoutine(TvxRoutineInfo& routine, TvxVirtualMachine* machine);

}  // namespace zt
