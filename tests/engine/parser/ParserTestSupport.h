/*
 * Gives the parser tests a one-call parse and two comparisons of compiled grammars.
 * ExpectBuiltAsFromLines loads the same rules once from text and once prebuilt, compares the rule
 * lists and hands both programs to ExpectSamePrograms for a check table by table. Both comparisons
 * return void, as gtest's ASSERT macros require, and a failed ASSERT leaves only the function it
 * stands in, so the caller goes on.
 */
#pragma once

#include "engine/parser/GrammarProgram.h"
#include "engine/parser/GrammarTable.h"
#include "engine/parser/Parser.h"
#include "engine/support/ParserSampleGrammars.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/PermanentText.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>

#include <span>

namespace zt::test {

// The rules of CalcGrammar, in order.
enum TCalcRule {
  // Counted from 0 like the parser's rule list, so a value can be passed to Items and compared
  // with NoTerminalIndex. A rule that moves in the grammar has to move here too.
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

// Handlers on rules have to be set after this call, since SetGrammar replaces the rules that hold
// them.
inline TParsingResults Parse(TvxSyntaxParser& AParser, const QStringList& AGrammar,
                             const QString& AInput) {
  AParser.SetGrammar(AGrammar);
  AParser.SetInput(AInput);
  return AParser.CheckLanguage();
}

// Two compiled programs have the same tables.
inline void ExpectSamePrograms(const TGrammarProgram& AActual, const TGrammarProgram& AExpected) {
  // Counts are asserted before each loop because the loop indexes both programs up to the expected
  // count. The contents are only expected, so one run can list several differences.
  ASSERT_EQ(AActual.RuleCount(), AExpected.RuleCount());
  for (int32_t i = 0; i < AExpected.RuleCount(); ++i)
    EXPECT_EQ(AActual.RuleSequence(i), AExpected.RuleSequence(i)) << "rule " << i;
  EXPECT_EQ(AActual.StartSequence(), AExpected.StartSequence());
  ASSERT_EQ(AActual.SequenceCount(), AExpected.SequenceCount());
  for (int32_t i = 0; i < AExpected.SequenceCount(); ++i) {
    const TGrammarSequence& actual = AActual.Sequence(i);
    const TGrammarSequence& expected = AExpected.Sequence(i);
    // The start index is compared too, so the same elements stored at another offset count as a
    // difference.
    EXPECT_EQ(actual.FirstElement, expected.FirstElement) << "sequence " << i;
    EXPECT_EQ(actual.SyntaxLength, expected.SyntaxLength) << "sequence " << i;
    ASSERT_EQ(actual.ElementCount, expected.ElementCount) << "sequence " << i;
    for (int32_t k = 0; k < expected.ElementCount; ++k) {
      const TGrammarElement& a = AActual.Elements(actual)[k];
      const TGrammarElement& e = AExpected.Elements(expected)[k];
      EXPECT_TRUE(a.Op == e.Op && a.Char == e.Char && a.FoldedChar == e.FoldedChar &&
                  a.SyntaxPos == e.SyntaxPos && a.SyntaxEnd == e.SyntaxEnd && a.Arg == e.Arg &&
                  a.Count == e.Count)
          << "sequence " << i << ", element " << k;
    }
  }
  ASSERT_EQ(AActual.AlternativeCount(), AExpected.AlternativeCount());
  for (int32_t i = 0; i < AExpected.AlternativeCount(); ++i) {
    EXPECT_EQ(AActual.Alternative(i).Sequence, AExpected.Alternative(i).Sequence) << i;
    EXPECT_EQ(AActual.Alternative(i).Offset, AExpected.Alternative(i).Offset) << i;
  }
}

// A grammar built with the program loads as the same rule list, with the same program, as its
// lines loaded as a grammar text, and leaves those lines in the parser's grammar list.
inline void ExpectBuiltAsFromLines(const TBuiltGrammar& AGrammar) {
  QStringList lines;
  for (std::size_t i = 0; i < AGrammar.RuleCount(); ++i) lines << StaticText(AGrammar.Rule(i).Line);
  TvxSyntaxParser fromLines;
  fromLines.SetGrammar(lines);
  TvxSyntaxParser built;
  built.SetBuiltGrammar(AGrammar);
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
  // The parser runs the program built with the grammar, not one compiled from the lines.
  EXPECT_EQ(actual->Program().get(), AGrammar.Program);
  // The check above ties the parser to the grammar's own program, so comparing that program here
  // covers what the parser runs.
  ExpectSamePrograms(*AGrammar.Program, *expected->Program());
}

}  // namespace zt::test
