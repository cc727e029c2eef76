#pragma once

#include "engine/compiler/Script.h"
#include "engine/fmx/ScripterInit.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "languages/LanguageFactory.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace zt::test {

// Installs the forms framework for the lifetime of one test and puts the engine's defaults back
// afterwards, so that other tests keep their headless machines.
struct TFrameworkScope {
  TFrameworkScope() { InitializeScripterFramework(); }
  ~TFrameworkScope() { FinalizeScripterFramework(); }
};

// A host of VXO-Pascal units with a host routine Keep through which scripts hand out the objects
// and forms they create.
struct TScriptInstanceHost : testing::Test {
  TFrameworkScope Framework;
  TvxCustomScripter Scripter;
  std::vector<TObject*> Kept;

  TScriptInstanceHost() {
    Scripter.DefineMethod(QStringLiteral("Keep"), 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&TScriptInstanceHost::Keep>(this));
  }
  void Keep(TvxVirtualMachine* machine) { Kept.push_back(machine->GetInputArgAsObject(0)); }

  TvxScript* AddUnit(const QString& name, const QString& source) {
    TvxScript* unit = Scripter.AddScript(CreateLanguageUnit(QStringLiteral("pascal"), &Scripter));
    unit->UnitName = name;
    unit->SetSourceCode(source.split(QLatin1Char('\n')));
    return unit;
  }
  static QString ErrorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }
  // Compiles and runs `unit` as the host's current unit; the error message, or empty.
  QString Run(TvxScript* unit) {
    return ErrorOf([&] {
      unit->Compile();
      Scripter.SetCurrentScript(unit);
      Scripter.Execute();
    });
  }
  // Runs `body` as the main block of a unit that uses `units` and declares `variables`, then
  // removes the unit; the error message, or empty.
  QString RunMain(const QString& units, const QString& variables, const QString& body) {
    TvxScript* main =
        AddUnit(QStringLiteral("Main"),
                QStringLiteral("uses %1;\nvar %2;\nbegin\n%3\nend.").arg(units, variables, body));
    const QString error = Run(main);
    Scripter.RemoveScript(main);
    return error;
  }
};

}  // namespace zt::test
