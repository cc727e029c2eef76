#pragma once

#include "engine/compiler/ElementContext.h"
#include "engine/compiler/Script.h"
#include "engine/machine/Opcodes.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

namespace zt {

class TNoTerminalNode;
struct TBuiltGrammar;
class TvxClass;
class TvxMethod;
class TvxProperty;
class TvxSyntaxParser;
class TvxVariableInfo;

enum TLoopStatement : std::uint8_t { lsNone, lsFor, lsWhile, lsRepeat };

// Indexes of the grammar rules that the shared handlers look at; -1 for a rule the grammar lacks.
// VXO-Pascal and VXObject share one set; Basic numbers its rules otherwise.
struct TFrontEndRules {
  int Expression, Operator, Real, Hex, ArgList, Indexing, Assign, DataValCode, DataRefCode;
  // A call statement that names exit, break or continue may leave an enclosing try statement.
  int Call;
  int ForDowntoControl, Step, CaseTest, CaseBranch, Except, WithObj;
  // The parts of an if statement after its then part, and a case statement's else part.
  int ElseIf = -1, CaseElse = -1;
  // Statements of their own that leave a routine or a loop (Basic's exit and return).
  int Exit = -1, Return = -1;
  // The element of a "new" clause, which creates an object of the named class.
  int NewCall = -1;
};
const TFrontEndRules& PascalFrontEndRules();

// What distinguishes VXObject from VXO-Pascal: the grammar, the reserved words, three operator
// spellings and the directive form. Everything else is shared.
struct TVxoLanguageScheme {
  const TBuiltGrammar* Grammar;
  const QStringList* Keywords;
  // Comment pairs in the order they are added; "\r" closes a line comment.
  std::vector<std::pair<QString, QString>> Comments;
  QString EqualText;
  QString OrText;
  QString AndText;
  bool PascalDirectives;
  TFrontEndRules Rules = PascalFrontEndRules();
  QString ConcatText = QStringLiteral("XXXX");
  QString WithObjectRequiredText = QStringLiteral("Object required in \"with\" clause");
  QString PropertyNotReadableText = QStringLiteral("Property '%1' cannot be read");
  // Languages with another rule numbering bind their own handlers.
  bool BindPascalRules = true;
};

// The VXO-Pascal language: a script unit whose parser has the VXO-Pascal grammar and whose
// handlers, bound to the grammar's rules, generate the unit's code while the tree is walked.
// Handlers are grouped by topic: ExpressionCodegen.cpp, MemberCodegen.cpp, DeclarationCodegen.cpp
// and StatementCodegen.cpp.
class TvxVXOPascalScript : public TvxScript {
  ZT_CLASS(TvxVXOPascalScript, TvxScript)
 public:
  explicit TvxVXOPascalScript(TvxCustomScripter* scripter);
  ~TvxVXOPascalScript() override;

  void Clear() override;
  std::unique_ptr<TvxScript> NewUnitOfSameLanguage() override;
  QString BuildAssignmentScript(const QString& varName, const QString& expression) const override;

  // Exposed for tests and the directive handler.
  static QString DecodeStringLiteral(const QString& text, QChar delimiter = QChar(u'\''));
  static std::int64_t HexLiteralValue(const QString& text, int prefixLength = 1);
  bool AcceptIdentifierNode(TNoTerminalNode* node) const;
  bool IsKeyword(QStringView text) const;
  virtual void HandleRemarkDirective(TvxSyntaxParser* parser, int startPos, int finalPos);

  // What the last directive declared (script class or form), for hosts and tests.
  QString DeclaredScriptClass;
  QString DeclaredFormClass;
  QString DeclaredFormFile;

 protected:
  // The scheme outlives the unit (the languages' schemes live as long as the process).
  TvxVXOPascalScript(TvxCustomScripter* scripter, const TVxoLanguageScheme& scheme);

  // The routine that names the result variable of a function ("Result" here).
  virtual QString ResultVariableName(const TvxRoutineInfo* routine) const;
  // What a directive declares: the unit becomes a script form or a script class.
  void DeclareFormDirective(const QString& className, const QString& fileName);
  void DeclareClassDirective(const QString& className);
  // Binds the current routine, declared external, to its library entry.
  void BindExternalRoutine(TvxRoutineInfo* routine);
  void DeclareResultAndCheckPrototype(TvxRoutineInfo* routine);
  TvxRoutineInfo* OpenRoutine(TNoTerminalNode* node, const QString& name, bool bodiless,
                              bool isFunction, const TvxRoutineVisibility* visibility);
  const TFrontEndRules& Rules() const { return FScheme.Rules; }

  void InstallGrammar() override;
  std::unique_ptr<TvxScriptRefactor> NewRefactor() override;
  void BindHandlers();
  void HandleVxoDirective(const QString& text);

  // ---- expressions (ExpressionCodegen.cpp)
  void BeforeExpression(TNoTerminalNode* node);
  void AfterExpression(TNoTerminalNode* node);
  void AfterOperator(TNoTerminalNode* node);
  void AfterUnary(TNoTerminalNode* node);
  virtual void AfterReal(TNoTerminalNode* node);
  // Emits the push of a number written as a few plain decimal digits, read without a copy of
  // its text; false (nothing emitted) for anything else.
  bool EmitShortDecimal(TNoTerminalNode* node);
  virtual void AfterHex(TNoTerminalNode* node);
  void AfterString(TNoTerminalNode* node);
  void AfterVector(TNoTerminalNode* node);
  void AfterId(TNoTerminalNode* node);
  // The text of an identifier token, shared with the other places the same name was met lately.
  const QString& IdentifierText(QStringView token);
  TInstruction OperatorOfText(const QString& text) const;
  TInstruction OperatorOfNode(TNoTerminalNode* node) const;
  void EmitPendingOperator(std::int32_t entry);
  void CheckExpressionDepth();

  // ---- member access and calls (MemberCodegen.cpp)
  enum TElementKind {
    ekNone,
    ekVariable,
    ekRoutine,
    ekProperty,
    ekMethod,
    ekClassRef,
    ekCast,
    ekSpecial
  };
  struct TElement;
  void BeforeArgList(TNoTerminalNode* node);
  void AfterArgList(TNoTerminalNode* node);
  void BeforeIndexing(TNoTerminalNode* node);
  void AfterIndexing(TNoTerminalNode* node);
  void AfterAsClass(TNoTerminalNode* node);
  void SolveMemberAccess(TNoTerminalNode* node, TDataOperation operation);
  bool ResolveElement(TElement& e);
  virtual bool SolveSpecialIdentifier(const QString& upperName, TDataOperation operation);
  bool ResolveNewClause(TElement& e);
  bool EmitScriptConstant(const QStringList& names, const QString& upperName);
  bool ApplyDefaultProperty(TElement& e);
  void EmitVariableAccess(TElement& e);
  bool IsSelfAppend(const TElement& e) const;
  void EmitPropertyAccess(TElement& e, TvxProperty* property, int indexCount, int instance);
  void EmitMethodCall(TElement& e);
  void EmitRoutineCall(TElement& e);
  void ResolveByRefArguments(const TvxMethod* method, const TvxRoutineInfo* routine);
  void ReportUnknownElement(const TElement& e);
  bool ArgumentPosition(TNoTerminalNode* node, int& argPos) const;
  TSimplifiedCode& Emit(TInstruction op);
  bool ShortEval() const;

  // ---- declarations (DeclarationCodegen.cpp)
  void BeforeGlobalDecl(TNoTerminalNode* node);
  void BeforeMain(TNoTerminalNode* node);
  void AfterMain(TNoTerminalNode* node);
  void AfterUses(TNoTerminalNode* node);
  void AfterImports(TNoTerminalNode* node);
  void LoadUsedLibraries(TNoTerminalNode* node, bool isDefault);
  void BeforeSubroutine(TNoTerminalNode* node);
  void AfterSubroutine(TNoTerminalNode* node);
  virtual void AfterExternal(TNoTerminalNode* node);
  virtual void AfterInputArgs(TNoTerminalNode* node);
  void AfterConstExpr(TNoTerminalNode* node);
  virtual void AfterVarList(TNoTerminalNode* node);
  virtual void AfterLabel(TNoTerminalNode* node);

  // ---- statements (StatementCodegen.cpp)
  void BeforeFor(TNoTerminalNode* node);
  void AfterFor(TNoTerminalNode* node);
  void AfterForControl(TNoTerminalNode* node);
  void AfterStep(TNoTerminalNode* node);
  void BeforeWhile(TNoTerminalNode* node);
  void AfterWhile(TNoTerminalNode* node);
  void BeforeWhileControl(TNoTerminalNode* node);
  void AfterWhileControl(TNoTerminalNode* node);
  void BeforeRepeat(TNoTerminalNode* node);
  void BeforeUntil(TNoTerminalNode* node);
  virtual void AfterUntil(TNoTerminalNode* node);
  void BeforeIf(TNoTerminalNode* node);
  void AfterIf(TNoTerminalNode* node);
  void BeforeThen(TNoTerminalNode* node);
  void AfterThen(TNoTerminalNode* node);
  void BeforeElseIf(TNoTerminalNode* node);
  void BeforeElse(TNoTerminalNode* node);
  void BeforeTry(TNoTerminalNode* node);
  void AfterTryStatements(TNoTerminalNode* node);
  void AfterTryUpshot(TNoTerminalNode* node);
  void BeforeCase(TNoTerminalNode* node);
  void AfterCase(TNoTerminalNode* node);
  void AfterCaseExpr(TNoTerminalNode* node);
  void BeforeCaseBranch(TNoTerminalNode* node);
  void AfterCaseTest(TNoTerminalNode* node);
  void BeforeCaseMatch(TNoTerminalNode* node);
  void AfterCaseMatch(TNoTerminalNode* node);
  void AfterWith(TNoTerminalNode* node);
  void AfterWithObj(TNoTerminalNode* node);
  void EmitJump(TInstruction op, const TNumberedLabel& label);
  void EmitLeave(const TNumberedLabel& label, int loopTryDepth, const QString& name);
  void EmitExit();
  void EmitBreakOrContinue(bool isBreak);
  void EmitPushVariable(const TvxVariableInfo* variable);
  void CloseRepeat(TInstruction jump);
  bool MayLeave(TNoTerminalNode* node) const;

  // What only compiling uses, made at the first compile (Codegen): most units are copies of a
  // class unit that run one script object each and never compile.
  struct TCodegenState {
    // Statement numbers and the loop and class context (names as the engine's debugger knows them).
    std::int32_t ForCount = 0, CurrentFor = 0;
    std::int32_t WhileCount = 0, CurrentWhile = 0;
    std::int32_t RepeatCount = 0, CurrentRepeat = 0;
    std::int32_t IfCount = 0, CurrentIf = 0;
    // The number whose "@Else" label the current if statement's next part places: the statement's
    // own, or that of its last else-if.
    std::int32_t NextElse = 0;
    std::int32_t CaseCount = 0, CurrentCase = 0;
    std::int32_t WithCount = 0, CurrentWith = 0;
    std::int32_t OperatorCount = 0, CurrentOperator = 0;
    std::int32_t CaseVarIndex = 0;
    // The branch of the current case statement being compiled, from 1.
    std::int32_t CaseBranchLevel = 0;
    TLoopStatement CurrentLoop = lsNone;
    TvxClass* CurrentClass = nullptr;
    bool IsClassReference = false;
    std::int32_t LastByRefArgMask = 0;
    std::int32_t ByRefArgMask = 0;
    bool ThereIsAnySubrot = false;

    // By-reference candidates of argument lists, as code lines: the list being compiled and the
    // one compiled last. Code lines stay valid while instructions are appended.
    using TPushVarList = std::vector<int>;
    std::vector<TPushVarList> PushVarListStack;
    TPushVarList PushVarList;
    TPushVarList LastPushVarList;
    std::vector<TvxClass*> ClassContext;
    std::vector<bool> ClassRefContext;
    std::vector<std::int32_t> MaskContext;
    std::vector<TPushVarList> IndexPushVarContext;

    // Loops and try statements being compiled, innermost last. A jump that leaves a try part
    // cannot simply go to its label: the machine runs each part of a try statement as a nested run
    // that ends only at the part's end, so the jump stores a leave code and goes to that end, and
    // code after the try statement continues the jump (also through enclosing try statements).
    struct TTryFrame {
      int Number = 0;
      int TryLine = 0;
      bool InHandler = false;
      // Local variable holding the pending leave code; nullptr when no jump leaves this statement.
      TvxVariableInfo* LeaveVar = nullptr;
      std::vector<TNumberedLabel> LeaveTargets;
      QStringList LeaveNames;
    };
    std::vector<TTryFrame> TryFrames;
    // The variables holding the objects of the enclosing with statements, innermost last.
    std::vector<TvxVariableInfo*> WithVars;
    // The try depth at which each enclosing loop began, innermost last.
    std::vector<int> LoopTryDepth;
    int TryCount = 0;

    // Nesting of expressions being compiled: past the limit the unit reports a compile error.
    int ExpressionDepth = 0;
  };
  using TPushVarList = TCodegenState::TPushVarList;
  using TTryFrame = TCodegenState::TTryFrame;
  std::unique_ptr<TCodegenState> FCodegen;
  TCodegenState& Codegen() {
    if (!FCodegen) FCodegen = std::make_unique<TCodegenState>();
    return *FCodegen;
  }
  const TCodegenState& Codegen() const { return const_cast<TvxVXOPascalScript*>(this)->Codegen(); }

  // The language's scheme, made once for the process: a unit refers to it rather than copying
  // its texts and comment list.
  const TVxoLanguageScheme& FScheme;
  // What the unit's compile looks keywords and operators up in, made once for each scheme and
  // shared by the units of its language: each script object runs in a unit of its own, which
  // never compiles.
  struct TLookupTables {
    // Lengths and lower-cased ASCII first letters of the keywords: a quick test before the list.
    std::bitset<64> KeywordLengths;
    std::bitset<128> KeywordFirsts;
    bool KeywordFilter = true;
    // Operator texts by opcode, from inOperNE to inOperNot.
    std::array<QString, inOperNot - inOperNE + 1> OperatorTexts;
    static_assert(std::tuple_size_v<decltype(OperatorTexts)> <= 32);
    // By an ASCII character, the operator texts (bit i for OperatorTexts[i]) that begin with it:
    // an operator's text is compared with those alone.
    std::array<std::uint32_t, 128> OperatorsByFirst{};
  };
  static const TLookupTables& LookupTablesOf(const TVxoLanguageScheme& scheme);
  static TLookupTables MakeLookupTables(const TVxoLanguageScheme& scheme);
  // The tables of the unit's scheme, looked up when first read: a unit that never compiles, as
  // each script object's, reads none.
  const TLookupTables& Tables() const {
    if (!FTables) [[unlikely]]
      FTables = &LookupTablesOf(FScheme);
    return *FTables;
  }
  mutable const TLookupTables* FTables = nullptr;
  // Identifier texts met lately, by a hash of the text: the same few names come back all over a
  // unit, and handing out a shared text costs a count where a new one costs an allocation. Two
  // texts share a bucket, the one met last first, so that two names used in turn do not keep
  // pushing each other out.
  // Made with the grammar, which a compile asks for before it meets a name: a unit that never
  // compiles (each script object runs in one) goes without them.
  using TRecentNames = std::array<QString, 64>;
  std::unique_ptr<TRecentNames> FRecentNames;
};

}  // namespace zt
