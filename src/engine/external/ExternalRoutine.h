#pragma once

#include "engine/compiler/SymbolInfo.h"
#include "engine/values/ScriptValues.h"
#include "engine/values/ScripterLibrary.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zt {

class TvxClass;
class TvxScripterServices;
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

class TvxExternalBindings;

// What a "_DLL_" method calls: the declaration of one external routine of one unit. Code
// compiled against the method keeps a pointer to its binding, so bindings live as long as the
// host component. When its declaration is gone, a binding calls the latest declaration of the
// same name that is still there, and refuses to run when there is none.
struct TvxExternalBinding {
  TvxExternalBindings* Owner = nullptr;
  TvxScript* Script = nullptr;
  QString Name;
  TvxRoutineInfo* Routine = nullptr;
  // Order of the declarations: a later one has a greater number.
  std::uint64_t Sequence = 0;
  void Call(TvxVirtualMachine* machine);
};

// The bindings of one host component: a component it owns, made on first use.
class TvxExternalBindings : public TComponent {
  ZT_CLASS(TvxExternalBindings, TComponent)
 public:
  explicit TvxExternalBindings(TvxScripterServices* scripter);
  ~TvxExternalBindings() override;
  static TvxExternalBindings& Of(TvxScripterServices& scripter);

  // The binding of `name` declared by `script` (made when there is none yet), now bound to
  // `routine` as the latest declaration.
  TvxExternalBinding* Bind(TvxScript* script, const QString& name, TvxRoutineInfo* routine);
  // The latest declaration of `name` (of any name when empty) that is still there, or nullptr.
  TvxExternalBinding* LatestLive(const QString& name = {}) const;
  // Every binding of `script` loses its declaration; `forgotten` gets each one that had one.
  template <class F>
  void ForgetScript(const TvxScript* script, F forgotten) {
    for (const auto& binding : FBindings)
      if (binding->Script == script && binding->Routine) {
        binding->Routine = nullptr;
        forgotten(binding.get());
      }
  }

 private:
  std::vector<std::unique_ptr<TvxExternalBinding>> FBindings;
  std::uint64_t FSequence = 0;
};

// The library "_DLL_": one method per routine that a unit of the host declares external. It is
// loaded only when a declaration (or a uses entry) asks for it.
class TvxDLL : public TvxScripterLibrary {
  ZT_CLASS(TvxDLL, TvxScripterLibrary)
 public:
  explicit TvxDLL(TvxScripterServices* scripter = nullptr);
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
  // Forgets the declarations of `script`. A method bound to one of them passes to the latest
  // remaining declaration of its name, or goes when there is none; a method that a later
  // declaration of another unit holds stays as it is.
  void Unbind(const TvxScript* script);

 private:
  TvxScripterServices* FScripter;
};

// The convention a declaration names ("stdcall", "safecall", "cdecl", "pascal", "register", in
// any letter case); ccRegister for any other word.
TvxCallingConvention CallingConventionOfName(const QString& word);

// Binds a routine declared external (its calling convention, library and entry name set) as a
// method of the host's "_DLL_" library, loading that library on first use.
void PrepareExternalClass(TvxRoutineInfo& routine);
// A call of an external routine from a script: permission, argument marshalling by declared
// type, the DLL call, the result and the write-back of var arguments.
void CallExternalRoutine(TvxRoutineInfo& routine, TvxVirtualMachine* machine);

}  // namespace zt
