#pragma once

#include "engine/parser/GrammarTable.h"

#include <QString>
#include <QStringList>

namespace zt {

// Rule indexes of the VXO-Pascal grammar. VXObject's grammar has the same rules in the same
// order, so one binding table serves both front-ends.
enum TVxoPascalRule : int {
  prProgram = 0,
  prGlobalDecl = 1,
  prMain = 2,
  prLibraries = 3,
  prUses = 4,
  prImports = 5,
  prSubroutine = 6,
  prCallingConvention = 7,
  prExternal = 8,
  prFilename = 9,
  prForward = 10,
  prProcedure = 11,
  prFunction = 12,
  prInputArgs = 13,
  prByRef = 14,
  prByVal = 15,
  prConstDecl = 16,
  prConstExpr = 17,
  prConstName = 18,
  prVarDecl = 19,
  prVarList = 20,
  prVarName = 21,
  prVarType = 22,
  prStatement = 23,
  prBlock = 24,
  prCall = 25,
  prCallCode = 26,
  prCallPtr = 27,
  prCallPtrCode = 28,
  prDataVal = 29,
  prDataValCode = 30,
  prDataRef = 31,
  prDataRefCode = 32,
  prArgList = 33,
  prIndexing = 34,
  prAssign = 35,
  prPushOutput = 36,
  prFor = 37,
  prForControl = 38,
  prForDowntoControl = 39,
  prStep = 40,
  prWhile = 41,
  prWhileControl = 42,
  prRepeat = 43,
  prUntil = 44,
  prIf = 45,
  prThen = 46,
  prElse = 47,
  prExpression = 48,
  prOperator = 49,
  prUnary = 50,
  prLabel = 51,
  prId = 52,
  prReal = 53,
  prHex = 54,
  prFrac = 55,
  prExp = 56,
  prString = 57,
  prVector = 58,
  prTry = 59,
  prFinally = 60,
  prExcept = 61,
  prTryStatements = 62,
  prTryUpshot = 63,
  prCase = 64,
  prCaseExpr = 65,
  prCaseBranch = 66,
  prCaseTest = 67,
  prCaseMatch = 68,
  prWith = 69,
  prWithObj = 70,
  prAsClass = 71,
  prArrayDecl = 72,
  prElseIf = 73,
  prCaseElse = 74,
};

// The grammars, rule i at index i, cut, rewritten and compiled when the program is built.
const TBuiltGrammar& VxoPascalGrammar();
const TBuiltGrammar& VxoGrammar();

// Words that are never identifiers, in lower case.
const QStringList& VxoPascalKeywords();
const QStringList& VxoKeywords();

}  // namespace zt
