#pragma once

#include "api/ScriptRegistry.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Form.h"
#include "runtime/BridgeHooks.h"
#include "runtime/EngineScriptRuntime.h"
#include "runtime/ScriptApiHooks.h"
#include "runtime/ScriptFormNavStack.h"
#include "runtime/ScriptValidator.h"
#include "runtime/Scripter.h"
#include "runtime/UiText.h"
#include "support/PumpEvents.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zt::test {

// A project runtime prepared with the whole script API, plus a Print routine that collects its
// argument's text. Forms the scripts create are freed afterwards and the hooks emptied.
class TApiRuntimeFixture : public ::testing::Test {
 protected:
  TApiRuntimeFixture() {
    SetUiLanguageForTesting(QStringLiteral("en"));
    InstallScriptApi();
    auto registerApi = RegisterScriptApiHook;
    RegisterScriptApiHook = [this, registerApi](TvxCustomScripter* scripter) {
      registerApi(scripter);
      scripter->DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                             TMachineProc::Of<&TApiRuntimeFixture::Print>(this));
    };
    OnScriptObjectCreated = [this](TObject* object) { Created.push_back(object); };
    Runtime = std::make_shared<TZtEngineScriptRuntime>();
    Runtime->SetLogHandler([this](const QString& line) { Log << line; });
  }

  ~TApiRuntimeFixture() override {
    for (TForm* form : std::vector<TForm*>(ScriptFormNavStack().Forms())) delete form;
    // Forms first, since they free what they own; then whatever else is still alive (the
    // project session would free these).
    FreeCreated(TForm::StaticClass());
    FreeCreated(nullptr);
    Runtime.reset();
    PumpUntil([] { return true; });
    RegisterScriptApiHook = nullptr;
    RegisterFormShowMethodsHook = nullptr;
    OnScriptObjectCreated = nullptr;
    SetUiLanguageForTesting({});
  }

 public:
  void FreeCreated(TClass cls) {
    for (TObject* object : Created)
      delete FindLiveObject(reinterpret_cast<std::uintptr_t>(object), cls);
  }
  void Print(TvxVirtualMachine* machine) { Printed << VariantToString(machine->GetInputArg(0)); }

 protected:
  // Prepares a new scripter, compiles the unit "Main" and runs it; the printed lines.
  QStringList RunMain(const QString& source) {
    Printed.clear();
    Runtime->Prepare();
    Runtime->AddUnit(QStringLiteral("Main"), source, {});
    Runtime->Compile();
    Runtime->RunUnit(QStringLiteral("Main"));
    return Printed;
  }

  // The message of the failure of RunMain, empty when it succeeded.
  QString RunMainError(const QString& source) {
    try {
      RunMain(source);
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }

  // What the validator finds unknown in the source of unit "Main" (the scripter must be prepared).
  static QStringList UnknownMembers(const QString& source) {
    TStringList found;
    TZtScriptValidator::FindUnknownMembers(QStringLiteral("Main"), source,
                                           TZtScripter::UnitLanguage(source, {}), &found);
    QStringList lines;
    for (int i = 0; i < found.Count(); ++i) lines << found.Strings(i);
    return lines;
  }

  TvxCustomScripter* Scripter() const { return Runtime->Scripter(); }

  std::shared_ptr<TZtEngineScriptRuntime> Runtime;
  QStringList Log;
  QStringList Printed;
  std::vector<TObject*> Created;
};

}  // namespace zt::test
