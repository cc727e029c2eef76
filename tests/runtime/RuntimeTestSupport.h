#pragma once

#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/support/QtPrinters.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Exception.h"
#include "runtime/EngineScriptRuntime.h"
#include "runtime/ScriptApiHooks.h"
#include "runtime/UiText.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zt::test {

// A runtime whose script API is two routines, Print and Keep (and those a test adds), and whose log
// lines are kept. Texts are the English halves.
class TRuntimeFixture : public ::testing::Test {
 protected:
  TRuntimeFixture() {
    SetUiLanguageForTesting(QStringLiteral("en"));
    RegisterScriptApiHook = [this](TvxCustomScripter* scripter) {
      scripter->DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                             TMachineProc::Of<&TRuntimeFixture::Print>(this));
      scripter->DefineMethod(QStringLiteral("Keep"), 1, TvxTypeKind::tkNone, nullptr,
                             TMachineProc::Of<&TRuntimeFixture::Keep>(this));
      for (const auto& define : FExtraRoutines) define(scripter);
    };
    Runtime = std::make_shared<TZtEngineScriptRuntime>();
    Runtime->SetLogHandler([this](const QString& line) { Log << line; });
  }
  ~TRuntimeFixture() override {
    Runtime.reset();
    RegisterScriptApiHook = nullptr;
    SetUiLanguageForTesting({});
  }

 public:
  void Print(TvxVirtualMachine* machine) { Printed << VariantToString(machine->GetInputArg(0)); }
  void Keep(TvxVirtualMachine* machine) { Kept.push_back(machine->GetInputArgAsObject(0)); }

 protected:
  // One more host routine of the test's own, defined when the runtime is prepared.
  template <auto Method, class T>
  void AddTestRoutine(const char* name, int argCount, T* receiver) {
    FExtraRoutines.push_back([=](TvxCustomScripter* scripter) {
      scripter->DefineMethod(QString::fromUtf8(name), argCount, TvxTypeKind::tkNone, nullptr,
                             TMachineProc::Of<Method>(receiver));
    });
  }

  // Prepares, loads the units (name, source) and compiles.
  void Load(std::initializer_list<std::pair<const char*, const char*>> units) {
    Runtime->Prepare();
    for (const auto& [name, source] : units)
      Runtime->AddUnit(QString::fromUtf8(name), QString::fromUtf8(source), {});
    Runtime->Compile();
  }

  static QString ErrorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }

  bool LogHas(const QString& text) const {
    for (const QString& line : Log)
      if (line.contains(text)) return true;
    return false;
  }

  std::shared_ptr<TZtEngineScriptRuntime> Runtime;
  QStringList Log;
  QStringList Printed;
  // Objects scripts handed out with Keep.
  std::vector<TObject*> Kept;

 private:
  std::vector<std::function<void(TvxCustomScripter*)>> FExtraRoutines;
};

}  // namespace zt::test
