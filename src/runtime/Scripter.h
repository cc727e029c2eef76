#pragma once

#include "engine/scripter/Scripter.h"
#include "runtime/ScriptLanguage.h"

#include <QString>

namespace zt {

class TvxScript;

// The program's script host. Every project compiles with declared variables and short-circuit
// Boolean evaluation, and a unit added from source text gets the language its marker words point
// to, since project units carry no language of their own.
class TZtScripter : public TvxCustomScripter {
  ZT_CLASS(TZtScripter, TvxCustomScripter)
 public:
  explicit TZtScripter(TComponent* AOwner = nullptr);

  // Counts which of seven marker words occur (each at most once, whole words, any case, comments
  // and strings included). Basic needs a strict lead over both others; VXO-Pascal needs a lead
  // over VXObject; everything else, an empty text included, is VXObject.
  static TZtScriptLanguage DetectLanguage(const QString& ASourceCode);
  // The language a project unit is compiled in: VXO-Pascal for a unit with a form design or a
  // class directive ("{$CLASS"), whatever its words; the detected language for every other unit.
  // Whatever reads a unit before the compiler (the validator, the uses completion) reads it by
  // this decision, so that it sees the unit's strings and comments as the compiler will.
  static TZtScriptLanguage UnitLanguage(const QString& ASourceCode, const QString& ADesignResource);
  // A new unit of the detected language holding the source unchanged; the caller names it.
  TvxScript* AddScript(const QString& ASourceCode);
  using TvxCustomScripter::AddScript;

  // A unit the engine adds by itself (a library file named in a uses clause) takes the language
  // of the unit current at that moment, else VXObject.
  TvxScriptClass DefaultScriptClass() const override;
  // Removes every unit with its code; the engine's own Clear keeps the units.
  void RemoveAllScripts();

 protected:
  void InitializeScripter() override;
};

// Puts the scripter's current unit back when it goes (debug preparation switches units).
class TZtCurrentScriptScope {
 public:
  explicit TZtCurrentScriptScope(TvxCustomScripter& scripter)
      : FScripter(scripter), FPrevious(scripter.CurrentScript()) {}
  ~TZtCurrentScriptScope() { FScripter.SetCurrentScript(FPrevious); }
  TZtCurrentScriptScope(const TZtCurrentScriptScope&) = delete;
  TZtCurrentScriptScope& operator=(const TZtCurrentScriptScope&) = delete;

 private:
  TvxCustomScripter& FScripter;
  TvxScript* FPrevious;
};

// The unit of a language, made inside the scripter's collection.
TvxScript* AddLanguageUnit(TvxCustomScripter* scripter, TZtScriptLanguage language);

}  // namespace zt
