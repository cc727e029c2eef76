#pragma once

#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/support/Assembler.h"
#include "engine/support/QtPrinters.h"
#include "engine/values/ClassRegistry.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <memory>

namespace zt::test {

// A host component with one unit whose code is assembled from text (see Assembler.h).
class MachineFixture : public ::testing::Test {
 protected:
  MachineFixture() : Scripter(std::make_unique<TvxCustomScripter>()) {}

  TvxScript* Unit() { return Scripter->CurrentScript(); }
  TvxVirtualMachine* Machine() { return Unit()->VirtualMachine(); }

  void Load(const QString& text) { Unit()->SetCode(Assembled(text)); }

  // Runs a main routine made of `body` (with `locals` local variables) and returns what it left
  // on the stack.
  Variant RunMain(const QString& body, int locals = 0) {
    Load(QStringLiteral("Prepare '___MAIN___' %1\n").arg(locals) + body);
    return Scripter->Execute();
  }

  // The message of the runtime error that running `text` raises (empty when none).
  QString ErrorOf(const QString& text, const QString& label = {}) {
    Load(text);
    try {
      Scripter->ExecuteSubroutine(label);
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }

  // Operand text of an inCallProc that calls the global routine or property `member` through the
  // host component's global scope (default instance 0).
  QString GlobalCall(const QString& member, int kind, int argCount) {
    TvxClass* scope = Scripter->GlobalScope();
    const int memberIndex =
        kind == 3 ? scope->Methods.IndexOf(member) : scope->Properties.IndexOf(member);
    const quint64 packed =
        (quint64(scope->Index()) << 17) + (quint64(memberIndex) << 2) + quint64(kind);
    return QStringLiteral("CallProc 'TvxInternalObject' '%1' %2 vInteger=0 vSmallInt=%3 vSave2=%4")
        .arg(member)
        .arg(argCount)
        .arg(kind == 3 ? 1 : 0)
        .arg(packed);
  }

  std::unique_ptr<TvxCustomScripter> Scripter;
};

}  // namespace zt::test
