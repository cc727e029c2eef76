/*
 * Supplies a small grammar, the numbers of its rules and a helper that runs the parser over an
 * input.
 */
#pragma once

#include "engine/core/Parser.h"
#include "platform/rtl/Exception.h"

#include <QString>
#include <QStringList>

namespace zt::test {

// A small statement language of its own, for the parser's tests, fuzz target and benchmark.
inline QStringList CalcGrammar() {
  return {
      "<program>:[( <statement>)] ",
      "<statement>:{<if>|<assign>|<call>}[ ;]",
      "<assign>R:<id> := <expr>",
      "<call>:<id> \"(\" [<expr>[( , <expr>)]] \")\"",
      "<expr>:<term>[( {+|-|*|/} <term>)]",
      "<term>:{<number>|<string>|<id>|\"(\" <expr> \")\"}",
      "<id>:{@|_}[({@|#|_})]",
      "<number>:(#)[.(#)]",
      "<string>:$",
      "<if>:if~ <expr> then~ <statement>",
  };
}

// The values follow the order of the lines in CalcGrammar, from crProgram 0 to crIf 9, so a new
// rule has to go in at the same place in both.
enum TCalcRule {
  crProgram,
  crStatement,
  crAssign,
  crCall,
  crExpr,
  crTerm,
  crId,
  crNumber,
  crString,
  crIf
};

// Returns the parser's verdict; the parser is the caller's, so its state can be examined
// afterwards.
inline TParsingResults Parse(TvxSyntaxParser& AParser, const QStringList& AGrammar,
                             const QString& AInput) {
  AParser.SetGrammar(AGrammar);
  AParser.SetInput(AInput);
  return AParser.CheckLanguage();
}

}  // namespace zt::test
