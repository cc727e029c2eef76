#pragma once

#include "engine/compiler/Script.h"
#include "engine/scripter/Scripter.h"
#include "engine/support/QtPrinters.h"
#include "engine/support/TinyScript.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <memory>

namespace zt::test {

// A host component whose current unit is a unit of the tiny test language.
class TinyScriptFixture : public ::testing::Test {
 protected:
  TinyScriptFixture() : Scripter(std::make_unique<TvxCustomScripter>()) {
    Unit = static_cast<TTinyScript*>(
        Scripter->AddScript(std::make_unique<TTinyScript>(Scripter.get())));
    Scripter->SetCurrentScript(Unit);
  }

  void SetSource(const QString& source) { Unit->SetSourceCode(source.split(QLatin1Char('\n'))); }

  Variant Run(const QString& source) {
    SetSource(source);
    Unit->Compile();
    return Scripter->Execute();
  }

  // The message of the compile error of `source`; empty when it compiles.
  QString CompileErrorOf(const QString& source) {
    SetSource(source);
    try {
      Unit->Compile();
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }

  std::unique_ptr<TvxCustomScripter> Scripter;
  TTinyScript* Unit = nullptr;
};

}  // namespace zt::test
