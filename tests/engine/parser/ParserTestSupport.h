#pragma once

#include "engine/parser/GrammarTable.h"
#include "engine/parser/Parser.h"
#include "engine/support/ParserSampleGrammars.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>

#include <span>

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

// Rules cut when the program is built load as the same rule list as their lines loaded as a
// grammar text, and leave those lines in the parser's grammar list.
inline void ExpectRulesAsFromLines(std::span<const TGrammarRule> ARules) {
  QStringList lines;
  for (const TGrammarRule& rule : ARules) lines << StaticGrammarText(rule.Line);
  TvxSyntaxParser fromLines;
  fromLines.SetGrammar(lines);
  TvxSyntaxParser built;
  built.SetGrammarRules(ARules);
  EXPECT_EQ(built.Grammar()->ToStringList(), lines);
  TNoTerminals* expected = fromLines.NoTerminals();
  TNoTerminals* actual = built.NoTerminals();
  ASSERT_EQ(actual->Count(), expected->Count());
  for (int i = 0; i < expected->Count(); ++i) {
    SCOPED_TRACE(lines[i].toStdString());
    EXPECT_EQ(actual->Items(i)->IdS(), expected->Items(i)->IdS());
    EXPECT_EQ(actual->Items(i)->ReverseScanning, expected->Items(i)->ReverseScanning);
    EXPECT_EQ(actual->Items(i)->SyntaxText(), expected->Items(i)->SyntaxText());
    EXPECT_EQ(actual->Items(i)->Syntax(), expected->Items(i)->Syntax());
  }
}

}  // namespace zt::test
