/*
 * Checks how grammar lines become numbered rules and when faults in them come to light. A line is
 * cut into a name, flags and syntax, and a reference by name is rewritten to the index of its
 * rule, so inserting or deleting a rule shifts what the numbers point to. A table built with the
 * program must give the same rules as its lines loaded as text. Faulty syntax and references to no
 * rule load without complaint and raise an error only when a parse reaches them.
 */
#include "ParserTestSupport.h"

#include "engine/parser/ParserError.h"

#include <gtest/gtest.h>

#include <array>

namespace zt {
namespace {

using test::Parse;

// Lines that try the corners of cutting and rewriting: a reverse flag and other flags, names
// that differ in case, an empty line and the empty name, references inside quotes, to no rule
// and left open, a second rule of a name, a line without a name or syntax.
constexpr std::array<const char16_t*, 8> kCornerTexts = {
    u"<uses>R:uses <ID>[( , <Id>)][ ;]",
    u"",
    u"<ID>:{@|_}[({@|#|_})]",
    u"<r>:a:b\"<r>\"<nowhere><>",
    u"<R>xRy:<uses>\"<\"<unclosed",
    u"no name at all",
    u"<only>",
    u"<e>:<r><uses><ID><e><r>\"\"<e>",
};
// Must stay a compile-time constant, because BuiltGrammar takes the lines as a template argument.
constexpr auto kCornerLines = grammar_table::Lines(kCornerTexts);

// Notation of every kind, faults among it, nested groups and choices, quotes inside them.
constexpr std::array<const char16_t*, 4> kNotationTexts = {
    u"<s>:{<a>|<b>}[( , <a>)] \"x{\" &1& # @ $ % ~ \\ ^{a{b|c}|\"|\"|[d]}",
    u"<a>:(x[y{z|<b>}])",
    u"<b>:x{a|()}",
    u"<c>:\"open",
};
constexpr auto kNotationLines = grammar_table::Lines(kNotationTexts);

TEST(ParserGrammarTest, GrammarsBuiltWithTheProgramLoadAsTheirLinesDo) {
  const TBuiltGrammar& corners = grammar_table::BuiltGrammar<kCornerLines>();
  const TBuiltGrammar& notation = grammar_table::BuiltGrammar<kNotationLines>();
  for (const TBuiltGrammar* grammar : {&corners, &notation}) test::ExpectBuiltAsFromLines(*grammar);

  TvxSyntaxParser parser;
  parser.SetBuiltGrammar(corners);
  // `<nowhere>` names no rule and becomes -1, while `<>` finds the empty line, whose empty name
  // stands at index 1. The quoted `<r>` is literal text and keeps its form.
  EXPECT_EQ(parser.NoTerminals()->Items(3)->Syntax(), "a:b\"<r>\"<-1><1>");
  // `<uses>` is rule 0, the quoted `<` opens no reference, and the reference left open at the end
  // of the line still becomes -1. The reverse flag asserted next comes from the R inside "xRy", so
  // other letters around it do not hide it.
  EXPECT_EQ(parser.NoTerminals()->Items(4)->Syntax(), "<0>\"<\"<-1>");
  EXPECT_TRUE(parser.NoTerminals()->Items(4)->ReverseScanning);
  // Changed lines load as text again.
  parser.Grammar()->Insert(0, "<z>:<e>");
  // Eight corner lines and the inserted one. The insertion at the top moves each old rule down by
  // one, so `<e>` goes from 7 to 8 and `<ID>` from 2 to 3, and the references must be worked out
  // again.
  ASSERT_EQ(parser.NoTerminals()->Count(), 9);
  EXPECT_EQ(parser.NoTerminals()->Items(0)->Syntax(), "<8>");
  EXPECT_EQ(parser.NoTerminals()->Items(1)->Syntax(), "uses <3>[( , <3>)][ ;]");
}

TEST(ParserGrammarTest, GrammarsBuiltWithTheProgramParse) {
  TvxSyntaxParser parser;
  parser.SetBuiltGrammar(grammar_table::BuiltGrammar<kCornerLines>());
  parser.SetInput("uses a , b ;");
  EXPECT_EQ(parser.CheckLanguage().Result, srCorrect);
  // `<ID>` needs at least one letter or underscore, so a semicolon straight after the keyword
  // cannot match.
  parser.SetInput("uses ;");
  EXPECT_NE(parser.CheckLanguage().Result, srCorrect);
}

TEST(ParserGrammarTest, LinesAreCutIntoNameFlagsAndSyntax) {
  TvxSyntaxParser parser;
  parser.SetGrammarText("<uses>R:uses <id>[( , <id>)][ ;]\r\n\r\n<ID>:{@|_}[({@|#|_})]\r\n");
  TNoTerminals* rules = parser.NoTerminals();
  ASSERT_EQ(rules->Count(), 3);  // the empty line is a rule too
  EXPECT_EQ(rules->Items(0)->IdS(), "uses");
  EXPECT_TRUE(rules->Items(0)->ReverseScanning);
  EXPECT_EQ(rules->Items(0)->SyntaxText(), "uses <id>[( , <id>)][ ;]");
  // Names are looked up without regard to case: `<id>` finds `<ID>`, which is rule 2 because the
  // empty line takes index 1. SyntaxText keeps the names as written, Syntax holds the indices.
  EXPECT_EQ(rules->Items(0)->Syntax(), "uses <2>[( , <2>)][ ;]");
  EXPECT_EQ(parser.StartSyntax(), "uses <2>[( , <2>)][ ;]");
  EXPECT_EQ(rules->Items(1)->IdS(), "");
  EXPECT_FALSE(rules->Items(2)->ReverseScanning);
  EXPECT_EQ(rules->IndexOf("id"), 2);
  EXPECT_EQ(rules->IndexOf("missing"), -1);
}

TEST(ParserGrammarTest, ReferencesInsideQuotesAndLaterColonsStayText) {
  TvxSyntaxParser parser;
  parser.SetGrammar({"<r>:a:b\"<r>\"<nowhere>", "<r>:x"});
  EXPECT_EQ(parser.NoTerminals()->Items(0)->Syntax(), "a:b\"<r>\"<-1>");
  // A second rule of the same name is kept under its own index and does not replace the first.
  EXPECT_EQ(parser.NoTerminals()->Items(1)->Syntax(), "x");
}

TEST(ParserGrammarTest, UnknownRuleFailsOnlyWhenReached) {
  TvxSyntaxParser parser;
  parser.SetGrammar({"<r>:{a|<nowhere>}"});
  int created = 0;
  parser.OnNewNode = [&](TNoTerminalNode*) { ++created; };
  parser.SetInput("a");
  EXPECT_EQ(parser.CheckLanguage().Result, srCorrect);
  parser.SetInput("b");
  EXPECT_THROW(parser.CheckLanguage(), EListError);
  // The count runs over both parses, so the handler is called once in total. The exception must
  // also leave the parser out of its parsing state, or the parser could not be used again.
  EXPECT_EQ(created, 1);
  EXPECT_FALSE(parser.Parsing());
}

TEST(ParserGrammarTest, GrammarFaultsAreRaisedWhenTheMatcherReachesThem) {
  const struct {
    const char* Syntax;
    const char* Message;
  } cases[] = {
      {"x\"abc", "Incorrect grammar. Literal string not terminated on 'broken'"},
      {"x(abc", "Incorrect grammar. Subexpression not terminated on 'broken'"},
      {"x[a\"]\"", "Incorrect grammar. Subexpression not terminated on 'broken'"},
      {"x{a|b", "Incorrect grammar. Subexpression not terminated on 'broken'"},
      {"x[]", "Incorrect grammar. Subexpression is empty on 'broken'"},
      {"x{a|()}", "Incorrect grammar. Subexpression is empty on 'broken'"},
  };
  // The start rule tries `<broken>` first. With "y" the leading x fails before the fault is read;
  // with "x" the matcher passes x and runs into it. In the third row the quotes hide the closing
  // bracket, so the option counts as unterminated.
  for (const auto& c : cases) {
    TvxSyntaxParser parser;
    parser.SetGrammar({"<s>:{<broken>|y}", QString("<broken>:") + c.Syntax});
    parser.SetInput("y");  // never reaches the fault: x does not match
    EXPECT_EQ(parser.CheckLanguage().Result, srCorrect) << c.Syntax;
    parser.SetInput("x");
    try {
      parser.CheckLanguage();
      // ADD_FAILURE records the miss and goes on, so the remaining rows still run.
      ADD_FAILURE() << "no error for " << c.Syntax;
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Syntax;
    }
  }
}

TEST(ParserGrammarTest, BarsSplitChoicesOnlyOutsideQuotesAndNestedBraces) {
  TvxSyntaxParser parser;
  EXPECT_EQ(Parse(parser, {"<r>:{\"|\"|x}"}, "|").Result, srCorrect);
  // The inner bar belongs to the nested choice, so the outer one has just two alternatives:
  // `a{b|c}`, which takes "ac", and `d`, which the next line takes.
  EXPECT_EQ(Parse(parser, {"<r>:{a{b|c}|d}"}, "ac").Result, srCorrect);
  EXPECT_EQ(Parse(parser, {"<r>:{a{b|c}|d}"}, "d").Result, srCorrect);
  // A bar inside parentheses still splits: the repetition is left unterminated.
  EXPECT_THROW(Parse(parser, {"<r>:{a(b|c)}"}, "ab"), EParserError);
}

TEST(ParserGrammarTest, AddedRulesAndDeletedRulesTakeEffect) {
  TvxSyntaxParser parser;
  parser.SetGrammar({"<r>:x"});
  // SetSyntax is given the rewritten form, with an index in place of a name. The index may point
  // past the last rule, since it is looked up only during a parse; rule 1 is added on the next
  // line.
  parser.NoTerminals()->Items(0)->SetSyntax("<1>");
  parser.NoTerminals()->Add("one", "1");
  EXPECT_EQ(parser.NoTerminals()->Items(1)->Syntax(), "1");
  parser.SetInput("1");
  EXPECT_EQ(parser.CheckLanguage().Result, srCorrect);
  parser.NoTerminals()->Delete(1);
  parser.NoTerminals()->Delete(7);  // ignored
  // Rule 0 still reads `<1>` after the deletion, so the parse now asks for a rule that is gone.
  EXPECT_THROW(parser.CheckLanguage(), EListError);
  parser.NoTerminals()->Items(0)->SetSyntax("1");
  EXPECT_EQ(parser.CheckLanguage().Result, srCorrect);
}

TEST(ParserGrammarTest, ManyAlternativesInOneChoice) {
  QString syntax = "{";
  // The alternatives run from `k0~` to `k39~`. For "k39 " the earlier `k3~` matches two
  // characters, but its `~` refuses the 9 that follows, so the matcher has to get to the last
  // alternative.
  for (int i = 0; i < 40; ++i) syntax += (i ? "|" : "") + QString("k%1~").arg(i);
  syntax += "}";
  TvxSyntaxParser parser;
  EXPECT_EQ(Parse(parser, {"<r>:" + syntax}, "k39 ").Result, srCorrect);
}

TEST(ParserGrammarTest, EveryChangeOfTheGrammarLinesReloadsTheRules) {
  TvxSyntaxParser parser;
  parser.SetGrammarText("<a>:x\n<b>:y\r<c>:<b>");
  EXPECT_EQ(parser.NoTerminals()->Count(), 3);
  parser.Grammar()->Insert(0, "<z>:<c>");
  ASSERT_EQ(parser.NoTerminals()->Count(), 4);
  // Rule `<c>` moved from index 2 to 3 and its target `<b>` from 1 to 2. The parse of "y" below
  // then runs from the new start rule through `<c>` to `<b>`.
  EXPECT_EQ(parser.NoTerminals()->Items(3)->Syntax(), "<2>");
  parser.SetInput("y");
  EXPECT_EQ(parser.CheckLanguage().Result, srCorrect);
  TStringList copy;
  copy.Add("<only>:q");
  parser.SetGrammar(&copy);
  EXPECT_EQ(parser.NoTerminals()->Count(), 1);
  copy.Add("<more>:r");
  // The parser took over the lines and not the list itself, so a later change to the caller's list
  // must not reload the rules.
  EXPECT_EQ(parser.NoTerminals()->Count(), 1);
}

TEST(ParserGrammarTest, StringsJoinWithCarriageReturnLineFeed) {
  TvxSyntaxParser parser;
  parser.SetStrings({"a", "b"});
  EXPECT_EQ(parser.Input(), "a\r\nb\r\n");
  // Positions count from 1: a, CR, LF, then b at 4 and its CR at 5. The last argument asks for an
  // exact case match, so "B" passes here and fails on the next line.
  EXPECT_TRUE(parser.TestInputString(4, "B\r", false));
  EXPECT_FALSE(parser.TestInputString(4, "B\r", true));
  // Position 6 holds the last character, so a two-character text would run past the end. An empty
  // text matches even at 99, and position 0 lies before the input.
  EXPECT_FALSE(parser.TestInputString(6, "\n\n", true));
  EXPECT_TRUE(parser.TestInputString(99, "", true));
  EXPECT_FALSE(parser.TestInputString(0, "a", true));
}

}  // namespace
}  // namespace zt
