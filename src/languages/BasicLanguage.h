#pragma once

#include "languages/VxoPascalLanguage.h"

namespace zt {

// The Basic language: the shared front-end with Basic's grammar, reserved words, comments
// (', REM and #), directives (#FORM, #CLASS) and the handlers in which Basic differs: routines
// with visibility and results named after the function, typed and initialised declarations,
// four loop forms, elseif, exit and return, the & operator, literals, new and the special names
// Empty and Nothing. Basic's own handlers are in BasicCodegen.cpp.
class TvxBasicScript : public TvxVXOPascalScript {
  ZT_CLASS(TvxBasicScript, TvxVXOPascalScript)
 public:
  explicit TvxBasicScript(TvxCustomScripter* scripter);

  std::unique_ptr<TvxScript> NewUnitOfSameLanguage() override;
  QString BuildAssignmentScript(const QString& varName, const QString& expression) const override;
  void HandleRemarkDirective(TvxSyntaxParser* parser, int startPos, int finalPos) override;
  // The text after a directive's first blank, trimmed; empty when there is no blank.
  static QString DirectiveArgument(const QString& comment);

 protected:
  QString ResultVariableName(const TvxRoutineInfo* routine) const override;
  bool SolveSpecialIdentifier(const QString& upperName, TDataOperation operation) override;
  void AfterLabel(TNoTerminalNode* node) override;
  void InstallGrammar() override;
  std::unique_ptr<TvxScriptRefactor> NewRefactor() override;

 private:
  void BindBasicHandlers();

  void BeforeProgram(TNoTerminalNode* node);
  void AfterProgram(TNoTerminalNode* node);
  void AfterInputArgs(TNoTerminalNode* node) override;
  void AfterVarList(TNoTerminalNode* node) override;
  void AfterExternal(TNoTerminalNode* node) override;
  void AfterTestLoopExpr(TNoTerminalNode* node);
  void AfterUntil(TNoTerminalNode* node) override;
  void AfterReal(TNoTerminalNode* node) override;
  void AfterHex(TNoTerminalNode* node) override;
  void AfterExitRoutine(TNoTerminalNode* node);
  void AfterExitLoop(TNoTerminalNode* node);
  void AfterReturn(TNoTerminalNode* node);
};

}  // namespace zt
