#pragma once

#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace zt {

class TvxScripterServices;
class TvxDebugWatches;
class TvxScript;
class TvxVirtualMachine;

enum TWatchStatus : std::uint8_t {
  wsNotEvaluated,
  wsEvaluated,
  wsCompileError,
  wsRuntimeError,
  wsProcessNotAvailable
};

// The variable that a watch's assignment script stores the expression's value in.
QString DebugWatchVariableName();

// The debug script of a watch: a unit of the host, flagged as a debug script, whose source is the
// language's assignment of the expression to the watch variable. When someone else frees the unit
// the watch forgets it; otherwise the watch removes it from the host when it goes.
class TWatchDebugScript {
 public:
  // The unit is one of the language of `languageOf` (a plain unit without one).
  TWatchDebugScript(TvxScripterServices* scripter, TvxScript* languageOf);
  ~TWatchDebugScript();
  TWatchDebugScript(const TWatchDebugScript&) = delete;
  TWatchDebugScript& operator=(const TWatchDebugScript&) = delete;

  TvxScript* Unit() const { return FUnit; }
  // Makes the unit one of the language of `evaluated` (a new unit when the language differs) and
  // gives it the assignment script of `expression`.
  void Prepare(TvxScript& evaluated, const QString& expression);
  void SetExpression(const QString& expression);
  void Clear();
  // Compiles the unit in the frame the machine runs; false when that fails.
  bool Compile(TvxVirtualMachine& machine);
  // Runs the unit on the paused machine: wsEvaluated with the watch variable's value in
  // `result`, or wsRuntimeError when it failed or left no such variable.
  TWatchStatus Run(TvxVirtualMachine& machine, Variant& result);

 private:
  void Attach(TvxScript* unit);
  void Release();

  TvxScripterServices* FScripter;
  TvxScript* FUnit = nullptr;
};

// A watch of one machine.
class TvxDebugWatch {
 public:
  explicit TvxDebugWatch(TvxDebugWatches* collection);
  TvxDebugWatch(const TvxDebugWatch&) = delete;
  TvxDebugWatch& operator=(const TvxDebugWatch&) = delete;

  const QString& Expression() const { return FExpression; }
  // A new expression rebuilds the debug script's source; the watch is then not evaluated.
  void SetExpression(const QString& value);
  TvxScript* DebugScript() const { return FDebugScript.Unit(); }
  const Variant& LastResult() const { return FLastResult; }
  // Sets ResultChanged when the type or the value differs from the last one, else clears it.
  void SetLastResult(const Variant& value);
  TWatchStatus WatchStatus = wsNotEvaluated;
  bool AlwaysCompile = true;
  bool Enabled = true;
  bool ResultChanged = false;

  void CompileAndEvaluate();
  void Evaluate();
  // The collection's evaluation of this watch.
  void FullEvaluate();
  void Reset();
  TvxVirtualMachine* Machine() const;

 private:
  friend class TvxDebugWatches;
  TvxDebugWatches* FCollection;
  QString FExpression;
  TWatchDebugScript FDebugScript;
  Variant FLastResult = Variant::Null();
};

// The watches of one machine. They never raise: failures become their statuses.
class TvxDebugWatches {
 public:
  explicit TvxDebugWatches(TvxVirtualMachine* machine) : FMachine(machine) {}
  TvxDebugWatches(const TvxDebugWatches&) = delete;
  TvxDebugWatches& operator=(const TvxDebugWatches&) = delete;

  TvxVirtualMachine* Machine() const { return FMachine; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TvxDebugWatch* Items(int i) const { return FItems.at(static_cast<std::size_t>(i)).get(); }
  TvxDebugWatch* Add();
  void Delete(TvxDebugWatch* watch);
  // Nothing for a disabled watch or an empty expression; compiles first when the watch always
  // compiles or has not been evaluated.
  void Evaluate(TvxDebugWatch* watch);
  void CompileAndEvaluate(TvxDebugWatch* watch);
  void EvaluateAll();
  void CompileAndEvaluateAll();
  void Reset();
  // The machine's code went: debug scripts bound to it compile again before they run.
  void CodeCleared();

 private:
  TvxVirtualMachine* FMachine;
  std::vector<std::unique_ptr<TvxDebugWatch>> FItems;
};

// A watch of the host component: evaluated on the current unit's machine.
class TvxScripterWatch {
 public:
  explicit TvxScripterWatch(TvxScripterServices* scripter);
  TvxScripterWatch(const TvxScripterWatch&) = delete;
  TvxScripterWatch& operator=(const TvxScripterWatch&) = delete;

  const QString& Expression() const { return FExpression; }
  void SetExpression(const QString& value);
  TvxScript* DebugScript() const { return FDebugScript.Unit(); }
  bool Enabled = true;
  TWatchStatus WatchStatus = wsNotEvaluated;
  const Variant& LastResult() const { return FLastResult; }

  void Evaluate();
  void Reset();

 private:
  TvxScripterServices* FScripter;
  QString FExpression;
  TWatchDebugScript FDebugScript;
  Variant FLastResult = Variant::Null();
};

class TvxScripterWatches {
 public:
  explicit TvxScripterWatches(TvxScripterServices* scripter) : FScripter(scripter) {}
  TvxScripterWatches(const TvxScripterWatches&) = delete;
  TvxScripterWatches& operator=(const TvxScripterWatches&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  TvxScripterWatch* Items(int i) const { return FItems.at(static_cast<std::size_t>(i)).get(); }
  TvxScripterWatch* Add();
  void Delete(TvxScripterWatch* watch);
  void EvaluateAll();

 private:
  TvxScripterServices* FScripter;
  std::vector<std::unique_ptr<TvxScripterWatch>> FItems;
};

}  // namespace zt
