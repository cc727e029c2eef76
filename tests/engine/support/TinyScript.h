#pragma once

#include "engine/compiler/Script.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace zt {
class TNoTerminalNode;
}

namespace zt::test {

// A tiny script language of the tests, built the way the real front-ends are: a grammar given to
// the unit's parser and Before/After handlers bound to its rules, which emit code through the
// unit's emission interface. It has globals (optionally set to a number), routines with arguments
// and a result, locals, assignments, if, while, return, calls of script routines (also before their
// declaration) and of host routines of the global scope, integers, strings and six operators
// (evaluated left to right). Language front-ends may copy its pattern.
//
//   global g = 1, h;
//   func add(a, b) begin return a + b end
//   main begin var x; x := add(1, 2); g := x * 10; return g end
//
// A routine's result is its variable "Result"; the main block is the routine "___MAIN___".
class TTinyScript : public TvxScript {
 public:
  explicit TTinyScript(TvxCustomScripter* scripter);

  void Clear() override;
  std::unique_ptr<TvxScript> NewUnitOfSameLanguage() override;

  static QStringList Grammar();
  // Rule indexes: the grammar's line numbers.
  enum TRule {
    rUnit,
    rGlobals,
    rGlobalName,
    rRoutine,
    rLabel,
    rParams,
    rParam,
    rMain,
    rRoutineBody,
    rBody,
    rStatement,
    rAssign,
    rIf,
    rCond,
    rWhile,
    rWhileCond,
    rReturn,
    rVar,
    rCallStatement,
    rCall,
    rArg,
    rExpr,
    rOperation,
    rTerm,
    rNumber,
    rString,
    rName,
    rId,
  };

 private:
  void Bind(TRule rule, void (TTinyScript::*before)(TNoTerminalNode*),
            void (TTinyScript::*after)(TNoTerminalNode*));
  bool AcceptIdentifier(TNoTerminalNode* node);

  void BeforeGlobals(TNoTerminalNode* node);
  void AfterGlobalName(TNoTerminalNode* node);
  void BeforeRoutine(TNoTerminalNode* node);
  void AfterLabel(TNoTerminalNode* node);
  void AfterParam(TNoTerminalNode* node);
  void BeforeMain(TNoTerminalNode* node);
  void BeforeRoutineBody(TNoTerminalNode* node);
  void AfterRoutine(TNoTerminalNode* node);
  void AfterAssign(TNoTerminalNode* node);
  void BeforeIf(TNoTerminalNode* node);
  void AfterCond(TNoTerminalNode* node);
  void AfterIf(TNoTerminalNode* node);
  void BeforeWhile(TNoTerminalNode* node);
  void AfterWhileCond(TNoTerminalNode* node);
  void AfterWhile(TNoTerminalNode* node);
  void AfterReturn(TNoTerminalNode* node);
  void AfterVar(TNoTerminalNode* node);
  void AfterCall(TNoTerminalNode* node);
  void AfterOperation(TNoTerminalNode* node);
  void AfterTerm(TNoTerminalNode* node);
  void AfterNumber(TNoTerminalNode* node);
  void AfterString(TNoTerminalNode* node);
  void AfterName(TNoTerminalNode* node);
  void AfterId(TNoTerminalNode* node);

  void BeginRoutine(const QString& name, int pos);
  QString EndSubLabel() const;

  int FIfCount = 0;
  int FWhileCount = 0;
  bool FThereIsAnySubrot = false;
};

}  // namespace zt::test
