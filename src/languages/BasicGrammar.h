#pragma once

#include "engine/parser/GrammarTable.h"

#include <QString>
#include <QStringList>

namespace zt {

// Rule indexes of the Basic grammar: line i of the grammar text is rule i, and the handlers
// name rules by these indexes, so the lines keep their order.
enum TBasicRule : int {
  brProgram = 0,
  brMain = 1,
  brUses = 2,
  brImports = 3,
  brSubroutine = 4,
  brFunction = 5,
  brSubVisibility = 6,
  brExternal = 7,
  brFilename = 8,
  brExternalName = 9,
  brCallingConvention = 10,
  brInputArgs = 11,
  brForward = 12,
  brByRef = 13,
  brByVal = 14,
  brArgType = 15,
  brVarDecl = 16,
  brConstDecl = 17,
  brVarList = 18,
  brGlobalDecl = 19,
  brGlobalVisibility = 20,
  brStatement = 21,
  brCall = 22,
  brCallCode = 23,
  brDataVal = 24,
  brDataValCode = 25,
  brDataRef = 26,
  brDataRefCode = 27,
  brNewCall = 28,
  brNewCallCode = 29,
  brArgList = 30,
  brIndexing = 31,
  brAssign = 32,
  brPushOutput = 33,
  brFor = 34,
  brForControl = 35,
  brStep = 36,
  brDoLoop = 37,
  brTestLoop = 38,
  brTestLoopExpr = 39,
  brLoopTest = 40,
  brLoopTestExpr = 41,
  brWhile = 42,
  brUntil = 43,
  brWhileEnd = 44,
  brWhileEndExpr = 45,
  brIf = 46,
  brThen = 47,
  brThenSingle = 48,
  brElseIf = 49,
  brElse = 50,
  brElseSingle = 51,
  brExpression = 52,
  brOperator = 53,
  brUnary = 54,
  brLabel = 55,
  brId = 56,
  brReal = 57,
  brHex = 58,
  brFrac = 59,
  brExp = 60,
  brString = 61,
  brVector = 62,
  brTry = 63,
  brFinally = 64,
  brExcept = 65,
  brTryStatements = 66,
  brTryUpshot = 67,
  brCase = 68,
  brCaseExpr = 69,
  brCaseBranch = 70,
  brCaseTest = 71,
  brCaseMatch = 72,
  brExit = 73,
  brExitSub = 74,
  brExitFunction = 75,
  brExitDo = 76,
  brExitFor = 77,
  brReturn = 78,
  brWith = 79,
  brWithObj = 80,
  brCaseElse = 81,
};

// The grammar, rule i at index i, cut, rewritten and compiled when the program is built.
const TBuiltGrammar& BasicGrammar();

// Words that are never identifiers, in lower case.
const QStringList& BasicKeywords();

}  // namespace zt
