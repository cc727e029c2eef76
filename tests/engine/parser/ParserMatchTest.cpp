/*
 * Runs small grammars over short inputs and checks what the matcher reports: the result, the
 * position it ended at, the furthest position reached, the nodes and the effort. Positions in the
 * input count from 1. Choices are ordered and a matched alternative is not revisited, which
 * explains many of the expected failures. Later tests hook in handlers that refuse nodes or
 * characters, and check that deep nesting, left recursion and empty repetitions come to an end.
 */
#include "ParserTestSupport.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

using test::Parse;

// InputPos is one past the last matched character on success, so "BEGIN" gives 6, and the failing
// character on a mismatch, so "bxgin" gives 2. srOverFlow means the rule matched but text is left
// over, as with "begins"; srIncomplete means the input ended while the rule still wanted more.
struct TMatchCase {
  const char* Syntax;
  const char* Input;
  TSyntaxResult Expected;
  int32_t InputPos;  // 0: not checked
};

// One rule, one input: the outcomes the language front-ends rely on.
TEST(ParserMatchTest, SingleRuleOutcomes) {
  // The rows also pin down the notation: square brackets make a part optional, and parentheses
  // repeat it but need it at least once, so `a(b)c` refuses "ac". A blank before `\` must contain
  // a line break, and one before `^` must not.
  const TMatchCase cases[] = {
      {"begin", "BEGIN", srCorrect, 6},
      {"begin", "Begin", srCorrect, 6},
      {"begin", "begins", srOverFlow, 6},
      {"begin", "bxgin", srIncorrect, 2},
      {"\u00e9", "\u00c9", srIncorrect, 0},  // only ASCII letters fold
      {"var~ <n>", "var x", srCorrect, 0},
      {"var~ <n>", "var(x", srIncorrect, 4},  // '(' stays for the next element
      {"var~ {\"(\"|<n>}", "var(", srCorrect, 5},
      {"var~ <n>", "varx", srIncorrect, 4},
      {"{a|ab}", "ab", srOverFlow, 2},     // ordered choice, no longest match
      {"{ax|a}b", "ab", srCorrect, 3},     // backtracking into the next alternative
      {"{ab|a}b", "ab", srIncomplete, 0},  // a matched alternative is never revisited
      // Alternatives that fail at different places report the choice's start; the furthest
      // place stays in MaxInputPos.
      {"{abc|abd|x}", "abz", srIncorrect, 1},
      {"{abc|abd}", "abz", srIncorrect, 3},
      {"#@%", "1x?", srCorrect, 4},
      {"#", "x", srIncorrect, 1},
      {"@", "_", srCorrect, 2},
      {"$", "'it''s'", srCorrect, 8},
      {"$", "'open", srIncomplete, 0},
      {"$x", "'a'x", srCorrect, 5},
      {"a[b]c", "ac", srCorrect, 3},
      {"a(b)c", "abbbc", srCorrect, 6},
      {"a(b)c", "ac", srIncorrect, 2},
      {"\"(\"<n>\")\"", "(x)", srCorrect, 4},
      {"\"a b\"", "A B", srCorrect, 4},
      {"a b", "a   \r\n b", srCorrect, 0},
      {"x \\y", "x\r\n  y", srCorrect, 0},
      {"x \\y", "x  y", srIncorrect, 0},
      {"x ^y", "x  y", srCorrect, 0},
      {"x ^y", "x \r\ny", srIncorrect, 0},
  };
  for (const auto& c : cases) {
    // A new parser for each row keeps settings and earlier parses from affecting the outcome.
    // `<n>` is added to every grammar so that rows may refer to a name.
    TvxSyntaxParser parser;
    const auto r = Parse(parser, {QString("<r>:") + QString::fromUtf8(c.Syntax), "<n>:(@)"},
                         QString::fromUtf8(c.Input));
    EXPECT_EQ(r.Result, c.Expected) << c.Syntax << " / " << c.Input;
    if (c.InputPos) {
      EXPECT_EQ(r.InputPos, c.InputPos) << c.Syntax << " / " << c.Input;
    }
  }
}

TEST(ParserMatchTest, MaxInputPosKeepsTheFurthestFailure) {
  TvxSyntaxParser parser;
  const auto r = Parse(parser, {"<r>:{abc|abd|<x>}", "<x>:x"}, "abz");
  // Both literals match "ab" and fail at 3, while `<x>` fails at 1 and must not pull the furthest
  // position back. The rule reported is 0, because the literals stand in `<r>` itself and not in
  // `<x>`.
  EXPECT_EQ(r.MaxInputPos, 3);
  EXPECT_EQ(r.LastResult, srIncorrect);
  EXPECT_EQ(r.NoTerminalIndex, 0);
}

TEST(ParserMatchTest, EmptyGrammarAcceptsOnlyEmptyInput) {
  TvxSyntaxParser parser;
  EXPECT_EQ(Parse(parser, {}, "").Result, srCorrect);
  // With no rules nothing can be consumed, so the very first character is already left over.
  EXPECT_EQ(Parse(parser, {}, "x").Result, srOverFlow);
  EXPECT_TRUE(parser.StartSyntax().isEmpty());
}

TEST(ParserMatchTest, SuggestionNamesTheCharacterThatWouldContinueAToken) {
  TvxSyntaxParser parser;
  auto r = Parse(parser, {"<r>:begin"}, "beg");
  EXPECT_EQ(r.Result, srIncomplete);
  EXPECT_EQ(r.Suggestion, QChar(u'i'));
  // A blank clears the suggestion: the next token could be anything after white space.
  r = Parse(parser, {"<r>:begin end"}, "begin ");
  EXPECT_EQ(r.Result, srIncomplete);
  EXPECT_EQ(r.Suggestion, QChar(0));
  // Alternatives that agree keep the suggestion; alternatives that differ drop it.
  r = Parse(parser, {"<r>:{abc|abd}"}, "ab");
  EXPECT_EQ(r.Result, srIncomplete);
  // Both alternatives run out after "ab", one wanting c and the other d, so there is no single
  // character to name.
  EXPECT_EQ(r.Suggestion, QChar(0));
}

TEST(ParserMatchTest, RuleWithEmptySyntaxMakesAnEmptyNode) {
  TvxSyntaxParser parser;
  const auto r = Parse(parser, {"<r>:x<push_output>y", "<push_output>:"}, "xy");
  ASSERT_EQ(r.Result, srCorrect);
  const TNoTerminalNode* node = parser.Node()->Nodes()[0];
  EXPECT_EQ(node->NoTerminalIndex(), 1);
  // The node starts at 2, where y stands, and ends one before its start, at 1. Its length, final
  // minus initial plus one, is therefore 0, so code that walks nodes has to accept an end before
  // the start.
  EXPECT_EQ(node->InputInitialPos(), 2);
  EXPECT_EQ(node->InputFinalPos(), 1);
  EXPECT_EQ(node->TokenLenght(), 0);
}

TEST(ParserMatchTest, FurthestPositionGivesRowAndColumnOfTheSyntaxError) {
  TvxSyntaxParser parser;
  parser.SetGrammar(test::CalcGrammar());
  parser.Strings()->SetText("x := 1;\r\ncall(x, 2);\r\ny := (3 + ;");
  const auto r = parser.CheckLanguage();
  EXPECT_NE(r.Result, srCorrect);
  int32_t row = 0;
  int32_t col = 0;
  // MaxInputPos counts from 1 and PositionToRowCol from 0, hence the minus one. The first two
  // lines take 9 and 13 characters with their breaks, so the semicolon is at 33; passing 32 gives
  // row 3, column 11.
  PositionToRowCol(parser.Strings(), r.MaxInputPos - 1, row, col);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 11);  // the semicolon where a term should be
}

TEST(ParserMatchTest, PositionToRowColMapsLineBreaksToTheLastColumn) {
  const QStringList lines = {"ab", "cd"};
  const struct {
    int32_t Pos, Row, Col;
  } cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, 2}, {3, 1, 2},
               {4, 2, 1}, {7, 2, 2}, {8, 3, 1}, {50, 3, 1}};
  // Line "ab" covers 0 and 1, and its CR and LF at 2 and 3 are both put on column 2. Position 8 is
  // just past the last break and opens a row 3 that the list does not have; anything further, such
  // as 50, stays there.
  for (const auto& c : cases) {
    int32_t row = 0;
    int32_t col = 0;
    PositionToRowCol(lines, c.Pos, row, col);
    EXPECT_EQ(row, c.Row) << c.Pos;
    EXPECT_EQ(col, c.Col) << c.Pos;
  }
}

TEST(ParserMatchTest, BacktrackingDropsTheNodesOfAFailedAlternativeLastFirst) {
  TvxSyntaxParser parser;
  QStringList refused;
  parser.OnRefuseNode = [&](TNoTerminalNode* node) {
    refused << parser.NoTerminals()->Items(node->NoTerminalIndex())->IdS();
  };
  const auto r = Parse(parser, {"<r>:{<a><b>x|<a><b>y}", "<a>:a", "<b>:b"}, "aby");
  ASSERT_EQ(r.Result, srCorrect);
  // The first alternative makes nodes for `<a>` and `<b>` and then fails on x against y. They are
  // given back in reverse order of making, before the second alternative makes its own two.
  EXPECT_EQ(refused, (QStringList{"b", "a"}));
  ASSERT_EQ(parser.Node()->Nodes().Count(), 2);
  EXPECT_EQ(parser.Node()->Nodes()[1]->InputToken(), "b");
}

TEST(ParserMatchTest, RejectedNodeMakesTheReferenceFail) {
  TvxSyntaxParser parser;
  parser.SetGrammar({"<r>:{<kw>|<id>}", "<kw>:begin", "<id>:(@)"});
  // The literal matches in any case, but the token holds the text as typed, so the handler sees
  // "BEGIN". Its refusal counts as a failed match, and the choice moves on to `<id>`, rule 2.
  parser.NoTerminals()->Items(1)->OnAcceptNode = [](TNoTerminalNode* node) {
    return node->InputToken() != "BEGIN";
  };
  parser.SetInput("BEGIN");
  ASSERT_EQ(parser.CheckLanguage().Result, srCorrect);
  EXPECT_EQ(parser.Node()->Nodes()[0]->NoTerminalIndex(), 2);
}

TEST(ParserMatchTest, RepetitionThatCanMatchEmptyInputEnds) {
  TvxSyntaxParser parser;
  auto r = Parse(parser, {"<r>:([x])"}, "xxx");
  EXPECT_EQ(r.Result, srCorrect);
  r = Parse(parser, {"<r>:( )y"}, "  y");
  EXPECT_EQ(r.Result, srCorrect);
  r = Parse(parser, {"<r>:(<e>)z", "<e>:"}, "z");
  EXPECT_EQ(r.Result, srCorrect);
  // `<e>` matches without consuming anything, so the repetition has to stop after one pass or it
  // would never end. The node of that pass is kept.
  EXPECT_EQ(parser.Node()->Nodes().Count(), 1);
}

TEST(ParserMatchTest, DeepNestingEndsInASyntaxErrorAtThePositionReached) {
  TvxSyntaxParser parser;
  parser.SetGrammar(test::CalcGrammar());
  const int depth = 100000;
  parser.SetInput("x := " + QString(depth, u'(') + "1" + QString(depth, u')'));
  const auto r = parser.CheckLanguage();
  EXPECT_EQ(r.Result, srIncorrect);
  // The first parenthesis is at 6 and the digit at 6 + depth, so the parse must give up somewhere
  // among the opening parentheses.
  EXPECT_GT(r.MaxInputPos, 6);
  EXPECT_LT(r.MaxInputPos, 6 + depth);
  EXPECT_FALSE(parser.Parsing());
  // The parser stays usable.
  parser.SetInput("x := ((1))");
  EXPECT_EQ(parser.CheckLanguage().Result, srCorrect);
}

TEST(ParserMatchTest, LeftRecursiveGrammarEndsInASyntaxError) {
  TvxSyntaxParser parser;
  // `<e>` refers to itself before consuming anything, so each level starts again at position 1.
  // The nesting has to be cut off, and the outcome is a syntax error although the text looks
  // valid.
  EXPECT_EQ(Parse(parser, {"<e>:{<e>+x|x}"}, "x+x").Result, srIncorrect);
}

TEST(ParserMatchTest, PartialParseStopsAtTheTargetAndKeepsTheTree) {
  TvxSyntaxParser parser;
  parser.SetGrammar(test::CalcGrammar());
  parser.SetInput("x := 1;\r\ncall(ab");
  parser.SetTargetPos(15);  // inside "ab"
  EXPECT_EQ(parser.CheckLanguage().Result, srCorrect);
  TNoTerminalNode* node = parser.FindNodeByPosition(15);
  EXPECT_EQ(node->NoTerminalIndex(), test::crId);
  // The input has 16 characters, with a at 15 and b at 16. The name is cut at the target, so its
  // token is just "a".
  EXPECT_EQ(node->InputToken(), "a");
  // The whole input fails where the partial parse was content to stop.
  parser.SetTargetPos(0);
  const auto r = parser.CheckLanguage();
  EXPECT_EQ(r.Result, srOverFlow);
  // The matcher got as far as 17, one past the last character, before it fell back to a shorter
  // match.
  EXPECT_EQ(r.MaxInputPos, 17);
}

TEST(ParserMatchTest, EffortCountsMatcherInvocations) {
  TvxSyntaxParser parser;
  Parse(parser, {"<r>:a[b](c)<d>", "<d>:d"}, "acd");
  // the rule, the option, two repetition attempts, the reference
  EXPECT_EQ(parser.Effort(), 5);
}

TEST(ParserMatchTest, CustomLexemesAndAcceptedCharacters) {
  TvxSyntaxParser parser;
  parser.SetCustomLexeme(3, "xyz\u00e9");
  EXPECT_EQ(parser.GetCustomLexeme(3), "xyz\u00e9");
  EXPECT_EQ(Parse(parser, {"<r>:(&3)"}, "zx\u00e9").Result, srCorrect);
  // Unlike literals, a custom lexeme tells upper from lower case.
  EXPECT_EQ(Parse(parser, {"<r>:(&3)"}, "X").Result, srIncorrect);
  parser.SetGrammar({"<r>:(&)"});
  std::vector<int32_t> asked;
  // An `&` without a number leaves the decision to this handler. It gets the node being matched,
  // here the root, and a position from 1, hence the minus one. It refuses the exclamation mark at
  // 3, so the repetition ends there with text left over.
  parser.NoTerminals()->Items(0)->OnAcceptCharacter = [&](TNoTerminalNode* node, int32_t pos) {
    asked.push_back(pos);
    return node == parser.Node() && parser.Input()[pos - 1] != u'!';
  };
  parser.SetInput("ab!");
  EXPECT_EQ(parser.CheckLanguage().Result, srOverFlow);
  EXPECT_EQ(asked, (std::vector<int32_t>{1, 2, 3}));
}

TEST(ParserMatchTest, UnicodeIdentifiersOnlyWhenAllowed) {
  TvxSyntaxParser parser;
  EXPECT_EQ(Parse(parser, {"<r>:(@)"}, "\u00e7a").Result, srIncorrect);
  parser.SetAllowUnicodeIds(true);
  EXPECT_EQ(Parse(parser, {"<r>:(@)"}, "\u00e7a").Result, srCorrect);
}

}  // namespace
}  // namespace zt
