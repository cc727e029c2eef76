/*
 * Exercises how a parsed tree is scanned, queried and edited. The fixture tests load a grammar,
 * bind handlers, parse an input and scan it, then compare the recorded events; binding has to
 * follow the load, because loading a grammar discards the handlers. The tree tests parse through
 * the shared helper and work on the nodes directly: texts, 1-based positions, child lists, include
 * buffers and edits. Some inputs are large or ambiguous on purpose, to drive the node storage
 * through growth, reuse and release.
 */
#include "ParserTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace zt {
namespace {

using test::Parse;

// Records the scan events of every rule as "+name" (before) and "-name" (after).
class ParserScanTest : public ::testing::Test {
 protected:
  // The name is captured by value because the closures run in a later scan, when the loop's local
  // is gone. A test that wants its own handler for one rule sets it after this call.
  void BindAll() {
    TNoTerminals* rules = parser.NoTerminals();
    for (int i = 0; i < rules->Count(); ++i) {
      const QString name = rules->Items(i)->IdS();
      rules->Items(i)->AssignNodeScanningEvents(
          [this, name](TNoTerminalNode*) {
            events << "+" + name + "@" + QString::number(parser.ScanningInputPos());
          },
          [this, name](TNoTerminalNode*) {
            events << "-" + name + "@" + QString::number(parser.ScanningInputPos());
          });
    }
  }

  TvxSyntaxParser parser;
  QStringList events;
};

// An event before a node reports the node's first position, and the one after it the last. In "xz
// y", a covers 1 to 2, which gives +a@1 and -a@2 around c at 2; b is at 4 because the blank takes
// 3.
TEST_F(ParserScanTest, BeforeChildrenAfterDepthFirstWithScanningPositions) {
  parser.SetGrammar({"<s>:<a> <b>", "<a>:x<c>", "<b>:y", "<c>:z"});
  BindAll();
  parser.SetInput("xz y");
  ASSERT_EQ(parser.CheckLanguage().Result, srCorrect);
  EXPECT_TRUE(parser.ScanSyntaxTree());
  EXPECT_EQ(events, (QStringList{"+s@1", "+a@1", "+c@2", "-c@2", "-a@2", "+b@4", "-b@4", "-s@4"}));
}

// The R after the rule name sets ReverseScanning for that rule. The scan ends on a at 1, yet the
// closing event is -s@2: it reports the end of s, not the place last visited.
TEST_F(ParserScanTest, ReverseFlagScansChildrenLastToFirst) {
  parser.SetGrammar({"<s>R:<a><b>", "<a>:x", "<b>:y"});
  BindAll();
  parser.SetInput("xy");
  ASSERT_EQ(parser.CheckLanguage().Result, srCorrect);
  EXPECT_TRUE(parser.NoTerminals()->Items(0)->ReverseScanning);
  parser.ScanSyntaxTree();
  EXPECT_EQ(events, (QStringList{"+s@1", "+b@2", "-b@2", "+a@1", "-a@1", "-s@2"}));
}

TEST_F(ParserScanTest, DisableBranchingSkipsTheChildren) {
  parser.SetGrammar({"<s>:<a><b>", "<a>:x<c>", "<b>:y", "<c>:z"});
  BindAll();
  // Replaces only the before handler of rule 1, so -a@2 still comes from BindAll. The flag acts on
  // a alone: c gives no events, but the sibling b is scanned as usual.
  parser.NoTerminals()->Items(1)->OnBeforeNodeScan = [this](TNoTerminalNode*) {
    events << "+a";
    parser.SetDisableBranching(true);
  };
  parser.SetInput("xzy");
  ASSERT_EQ(parser.CheckLanguage().Result, srCorrect);
  parser.ScanSyntaxTree();
  EXPECT_EQ(events, (QStringList{"+s@1", "+a", "-a@2", "+b@3", "-b@3", "-s@3"}));
}

TEST_F(ParserScanTest, ReloadingTheGrammarDropsBoundHandlers) {
  parser.SetGrammar({"<s>:x"});
  BindAll();
  parser.SetGrammar({"<s>:x"});
  parser.SetInput("x");
  parser.CheckLanguage();
  parser.ScanSyntaxTree();
  EXPECT_TRUE(events.isEmpty());
}

// The scan goes on with the rules as they are now: reloaded rules carry no handlers.
TEST_F(ParserScanTest, GrammarReloadedByAHandlerEndsTheOldHandlers) {
  parser.SetGrammar({"<s>:<a><b>", "<a>:x<c>", "<b>:y", "<c>:z"});
  BindAll();
  parser.NoTerminals()->Items(1)->OnBeforeNodeScan = [this](TNoTerminalNode*) {
    events << "+a";
    parser.SetGrammar({"<s>:<a><b>", "<a>:x<c>", "<b>:y", "<c>:z"});
  };
  parser.SetInput("xzy");
  ASSERT_EQ(parser.CheckLanguage().Result, srCorrect);
  parser.ScanSyntaxTree();
  // The scan had passed +s and +a when the rules were replaced, so neither -a nor -s follows, and
  // c and b stay silent too.
  EXPECT_EQ(events, (QStringList{"+s@1", "+a"}));
}

TEST_F(ParserScanTest, HandlerExceptionLeavesTheScanAndKeepsTheTree) {
  parser.SetGrammar({"<s>:<a>", "<a>:x"});
  parser.NoTerminals()->Items(1)->OnAfterNodeScan = [](TNoTerminalNode*) {
    throw Exception("generator failed");
  };
  parser.SetInput("x");
  ASSERT_EQ(parser.CheckLanguage().Result, srCorrect);
  EXPECT_THROW(parser.ScanSyntaxTree(), Exception);
  EXPECT_EQ(parser.Node()->Nodes().Count(), 1);
}

TEST(ParseTreeTest, NodeTextsAndRelativePositions) {
  TvxSyntaxParser parser;
  ASSERT_EQ(Parse(parser, test::CalcGrammar(), "total := 12 + x;").Result, srCorrect);
  TNoTerminalNode* statement = parser.Node()->Nodes()[0];
  TNoTerminalNode* assign = statement->Nodes()[0];
  EXPECT_EQ(assign->NoTerminalIndex(), test::crAssign);
  EXPECT_EQ(assign->ParentNode(), statement);
  EXPECT_EQ(assign->NoTerminal()->IdS(), "assign");
  EXPECT_EQ(assign->InputToken(), "total := 12 + x");
  TNoTerminalNode* expr = assign->Nodes().FindByNoTerminalName("EXPR");
  ASSERT_NE(expr, nullptr);
  // "total := " fills positions 1 to 9, so expr runs from the 1 at position 10 to the x at 15.
  EXPECT_EQ(expr->InitialPos(), 10);
  EXPECT_EQ(expr->FinalPos(), 15);
  // GetInputChar counts from the node's own start, so 1 is the character at input position 10. An
  // index far past the end gives a null character instead of an error.
  EXPECT_EQ(expr->GetInputChar(1), QChar(u'1'));
  EXPECT_EQ(expr->GetInputChar(99), QChar(0));
  // IndexOf takes a rule index and returns the child's place in the list, or -1 when no child
  // belongs to that rule.
  EXPECT_EQ(assign->Nodes().IndexOf(test::crId), 0);
  EXPECT_EQ(assign->Nodes().IndexOf(test::crCall), -1);
  EXPECT_EQ(assign->Nodes().FindByNoTerminalName("nothing"), nullptr);
  expr->SetInitialPos(11);
  EXPECT_EQ(expr->InputInitialPos(), 11);
}

TEST(ParseTreeTest, StrTokenDropsATrailingRemark) {
  TvxSyntaxParser parser;
  ASSERT_EQ(Parse(parser, {"<s>:<a>b", "<a>:a"}, "a{note}b").Result, srCorrect);
  TNoTerminalNode* a = parser.Node()->Nodes()[0];
  EXPECT_EQ(a->InputToken(), "a{note}");
  EXPECT_EQ(a->StrToken(), "a");
}

// The text is cut at the earliest remark opener of any kind that counts there, openers compared
// without regard to case and held to their prior delimiters.
TEST(ParseTreeTest, StrTokenCutsAtTheEarliestOpenerThatCounts) {
  const struct {
    const char* Text;
    const char* Expected;
  } cases[] = {
      {"ab(*c{d", "ab"},       {"ab{c(*d", "ab"}, {"x rem y", "x "},  {"xrem y", "xrem y"},
      {"xrem rem y", "xrem "}, {"xq{c", "x"},     {"plain", "plain"},
  };
  for (const auto& c : cases) {
    TvxSyntaxParser parser;
    // The remark kinds are cleared before the parse so that the openers reach the node as plain
    // text, and are added only afterwards, for StrToken to look for.
    parser.Comments()->Clear();
    ASSERT_EQ(Parse(parser, {"<s>:<a>", "<a>:(%)"}, c.Text).Result, srCorrect) << c.Text;
    parser.Comments()->Add("{", "}");
    parser.Comments()->Add("(*", "*)");
    // In "xrem rem y" the rem at 2 follows an x and is passed over, while the one at 6 follows a
    // blank, which leaves "xrem ".
    parser.Comments()->Add("REM ", "\r")->PriorDelims = QStringLiteral(" ");
    parser.Comments()->Add("Q{", "}");
    EXPECT_EQ(parser.Node()->Nodes()[0]->StrToken(), QString::fromUtf8(c.Expected)) << c.Text;
  }
}

// In "f(x, y)" the y is character 6 and the closing bracket character 7, so 0 and 8 lie just
// outside the input and both raise an error.
TEST(ParseTreeTest, FindNodeByPositionReturnsTheInnermostNode) {
  TvxSyntaxParser parser;
  ASSERT_EQ(Parse(parser, test::CalcGrammar(), "f(x, y)").Result, srCorrect);
  EXPECT_EQ(parser.FindNodeByPosition(6)->InputToken(), "y");
  EXPECT_EQ(parser.FindNodeByPosition(6)->NoTerminalIndex(), test::crId);
  EXPECT_EQ(parser.FindNodeByPosition(1)->InputToken(), "f");
  try {
    parser.FindNodeByPosition(0);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Tentativa de acessar uma posição inexistente no fonte");
  }
  EXPECT_THROW(parser.FindNodeByPosition(8), Exception);
}

TEST(ParseTreeTest, ChangeNodeStringMovesLaterNodesAndWidensEnclosingOnes) {
  TvxSyntaxParser parser;
  ASSERT_EQ(Parse(parser, test::CalcGrammar(), "x := y + z; y := 1").Result, srCorrect);
  TNoTerminalNode* y = parser.FindNodeByPosition(6);
  ASSERT_EQ(y->InputToken(), "y");
  TNoTerminalNode* assign = parser.Node()->Nodes()[0]->Nodes()[0];
  TNoTerminalNode* term = y->ParentNode();
  // The text grows by two characters, so z moves from 10 to 12 and the second statement moves with
  // it. Node pointers taken before the change stay usable.
  y->ChangeNodeString("yyy");
  EXPECT_EQ(parser.Input(), "x := yyy + z; y := 1");
  EXPECT_EQ(y->InputToken(), "yyy");
  EXPECT_EQ(term->InputToken(), "yyy");  // starts on the changed character, keeps its start
  EXPECT_EQ(assign->InputToken(), "x := yyy + z");
  EXPECT_EQ(parser.FindNodeByPosition(12)->InputToken(), "z");
  EXPECT_EQ(parser.Node()->Nodes()[1]->InputToken(), "y := 1");
  EXPECT_EQ(parser.Node()->InputToken(), parser.Input());
}

TEST(ParseTreeTest, RebuildFromNodesRewritesThroughTheRules) {
  TvxSyntaxParser parser;
  ASSERT_EQ(Parse(parser, test::CalcGrammar(), "a := b + 1;\r\nprint(a)").Result, srCorrect);
  // The result stands for the node's text in the rebuilt input. Returning the token unchanged
  // keeps b, and the text between the nodes, line break included, is carried over.
  parser.NoTerminals()->Items(test::crId)->OnNodeStringChange = [](TNoTerminalNode* node) {
    return node->InputToken() == "a" ? QString("alpha") : node->InputToken();
  };
  EXPECT_EQ(parser.RebuildFromNodes(), "alpha := b + 1;\r\nprint(alpha)");
  EXPECT_EQ(parser.Node()->Nodes()[1]->InputToken(), "print(alpha)");
}

// A node finds its parser from where it lies, and a large tree lies in several blocks; two
// parsers' trees are told apart, nodes recycled by backtracking are found again, and a list
// longer than a block's share has room of its own.
TEST(ParseTreeTest, NodesOfLargeTreesKnowTheirParser) {
  const int count = 150000;
  TvxSyntaxParser first;
  TvxSyntaxParser second;
  ASSERT_EQ(Parse(first, {"<r>:(<a>)", "<a>:x"}, QString(count, u'x')).Result, srCorrect);
  ASSERT_EQ(Parse(second, {"<r>:(<a>)", "<a>:x"}, "xx").Result, srCorrect);
  const TNoTerminalNodes& items = first.Node()->Nodes();
  ASSERT_EQ(items.Count(), count);
  for (int i : {0, 1, count / 2, count - 1}) {
    EXPECT_EQ(items[i]->vxSyntaxParser(), &first);
    EXPECT_EQ(items[i]->NoTerminal()->IdS(), "a");
    EXPECT_EQ(items[i]->InputInitialPos(), i + 1);
    EXPECT_EQ(items[i]->InputToken(), "x");
    EXPECT_EQ(items[i]->ParentNode(), first.Node());
  }
  EXPECT_EQ(second.Node()->Nodes()[1]->vxSyntaxParser(), &second);

  TvxSyntaxParser third;
  // At 3, b reads x but finds another x at 4 where it needs y, so the attempt is undone and a is
  // taken instead. At 4, b succeeds, which gives b, a, b.
  ASSERT_EQ(Parse(third, {"<r>:({<b>|<a>})", "<a>:x", "<b>:<a>y"}, "xyxxy").Result, srCorrect);
  QStringList rules;
  for (int i = 0; i < third.Node()->Nodes().Count(); ++i) {
    const TNoTerminalNode* node = third.Node()->Nodes()[i];
    EXPECT_EQ(node->vxSyntaxParser(), &third);
    rules << node->NoTerminal()->IdS() + ":" + node->InputToken();
  }
  EXPECT_EQ(rules, (QStringList{"b:xy", "a:x", "b:xy"}));
}

// A list of one child keeps it in place of its room: it grows into room of its own, gives its
// child back by Delete, and takes one in place again.
TEST(ParseTreeTest, ListsOfOneChildGrowAndShrink) {
  TvxSyntaxParser parser;
  ASSERT_EQ(Parse(parser, {"<r>:<a>", "<a>:x"}, "x").Result, srCorrect);
  TNoTerminalNodes& items = parser.Node()->Nodes();
  ASSERT_EQ(items.Count(), 1);
  TNoTerminalNode* first = items[0];
  EXPECT_EQ(first->InputToken(), "x");
  EXPECT_EQ(first->ParentNode(), parser.Node());

  std::vector<TNoTerminalNode*> added{first};
  // The added nodes are of rule 0, so the parsed child stays the only one of rule 1: IndexOf(1)
  // gives 0 while it is there and -1 once it is deleted.
  for (int i = 0; i < 5; ++i) added.push_back(items.Add(0));
  ASSERT_EQ(items.Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(items[i], added[static_cast<std::size_t>(i)]);
  EXPECT_EQ(items.IndexOf(1), 0);

  while (items.Count() > 1) items.Delete(0);
  EXPECT_EQ(items[0], added.back());
  items.Delete(0);
  EXPECT_EQ(items.Count(), 0);
  EXPECT_EQ(items.IndexOf(1), -1);

  TNoTerminalNode* again = items.Add(1);
  ASSERT_EQ(items.Count(), 1);
  EXPECT_EQ(items[0], again);
  EXPECT_EQ(again->ParentNode(), parser.Node());
  EXPECT_EQ(again->Nodes().Count(), 0);
  items.Delete(0);
  EXPECT_EQ(items.Count(), 0);
  EXPECT_EQ(items.Add(1)->ParentNode(), parser.Node());
}

// A released tree leaves an empty one and the input as it was; the next parse of that input
// builds the whole tree again, on room of its own.
TEST(ParseTreeTest, ReleasedTreeLeavesTheInputForTheNextParse) {
  const int count = 150000;
  TvxSyntaxParser parser;
  ASSERT_EQ(Parse(parser, {"<r>:(<a>)", "<a>:x"}, QString(count, u'x')).Result, srCorrect);
  parser.ReleaseTree();
  EXPECT_EQ(parser.Node()->Nodes().Count(), 0);
  EXPECT_EQ(parser.Node()->vxSyntaxParser(), &parser);
  EXPECT_EQ(parser.Input(), QString(count, u'x'));

  ASSERT_EQ(parser.CheckLanguage().Result, srCorrect);
  const TNoTerminalNodes& items = parser.Node()->Nodes();
  ASSERT_EQ(items.Count(), count);
  EXPECT_EQ(items[count - 1]->vxSyntaxParser(), &parser);
  EXPECT_EQ(items[count - 1]->InputInitialPos(), count);
}

// A node records the buffer it was read from; the main input records none.
TEST(ParseTreeTest, SetIncludeIsKeptPerNode) {
  TvxSyntaxParser parser;
  ASSERT_EQ(Parse(parser, {"<r>:<a><a>", "<a>:x"}, "xx").Result, srCorrect);
  TInclude* include = parser.Includes()->Add();
  // Differs from the main input only in its first character. While b covers position 2 alone it
  // reads x from either buffer; widened to start at 1 it reads "yx" here and "xx" from the main
  // input.
  include->InputBuffer = "yx";
  TNoTerminalNode* a = parser.Node()->Nodes()[0];
  TNoTerminalNode* b = parser.Node()->Nodes()[1];
  b->SetInclude(include);
  EXPECT_EQ(a->Include(), nullptr);
  EXPECT_EQ(b->Include(), include);
  EXPECT_EQ(b->InputToken(), "x");
  b->SetInputInitialPos(1);
  EXPECT_EQ(b->InputToken(), "yx");
  // The range belongs to the node, not to the buffer, so going back to the main input keeps
  // positions 1 to 2.
  b->SetInclude(nullptr);
  EXPECT_EQ(b->Include(), nullptr);
  EXPECT_EQ(b->InputToken(), "xx");
}

TEST(ParseTreeTest, ClearIsRefusedWhileParsing) {
  TvxSyntaxParser parser;
  parser.SetGrammar({"<s>:<a>", "<a>:x"});
  // Starts a second parse from inside the first, as soon as a node is created. The refusal is
  // thrown in the handler and travels out through the outer CheckLanguage.
  parser.OnNewNode = [&](TNoTerminalNode*) { parser.CheckLanguage(); };
  parser.SetInput("x");
  try {
    parser.CheckLanguage();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot clear parser when parsing");
  }
  // The parsing state has to be reset when an exception ends the parse; otherwise the last
  // CheckLanguage below would be refused as well.
  EXPECT_FALSE(parser.Parsing());
  parser.OnNewNode = nullptr;
  EXPECT_EQ(parser.CheckLanguage().Result, srCorrect);
}

}  // namespace
}  // namespace zt
