#pragma once

#include "engine/parser/Parser.h"
#include "engine/support/ParserSampleGrammars.h"
#include "platform/rtl/Exception.h"

#include <QString>
#include <QStringList>

namespace zt::test {

// The rules of CalcGrammar, in order.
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

inline TParsingResults Parse(TvxSyntaxParser& AParser, const QStringList& AGrammar,
                             const QString& AInput) {
  AParser.SetGrammar(AGrammar);
  AParser.SetInput(AInput);
  return AParser.CheckLanguage();
}

}  // namespace zt::test
