// A grammar where each enclosing block reads its inner text afresh through a second alternative
// doubles the matcher's work with every level of nesting. Failed references are remembered so
// that such text is matched once; what a remembered failure stands in for must come out exactly
// as matching again would: result, furthest position with its rule, effort and tree.
#include "ParserTestSupport.h"
#include "engine/support/ParseTrace.h"

#include <gtest/gtest.h>

#include <QSet>

namespace zt {
namespace {

// Keywords are no names, except as a member after a period (the same test as the languages').
// "try" is no keyword here, so a "try" that opens no block is a call: each nested "try" is read
// once as a block and once more as a call statement of the block around it.
void FilterKeywords(TvxSyntaxParser& parser, int32_t reach) {
  static const QSet<QString> keywords = {"begin", "end", "if", "then", "do", "finally", "except"};
  TNoTerminal* id = parser.NoTerminals()->Items(test::kPascalIdRule);
  id->OnAcceptNode = [](TNoTerminalNode* node) {
    if (!keywords.contains(node->InputToken().toLower())) return true;
    TNoTerminalNode* parent = node->ParentNode();
    TNoTerminalNode* grand = parent ? parent->ParentNode() : nullptr;
    return parent && grand && parent->NoTerminalIndex() == grand->NoTerminalIndex();
  };
  id->AcceptNodeReach = reach;
}

QString NestedTry(int levels, const QString& inner) {
  QString source = QStringLiteral("begin\r\n");
  for (int i = 0; i < levels; ++i) source += QStringLiteral("  try\r\n");
  return source + inner + QStringLiteral("\r\nend.");
}

uint64_t AttemptsFor(int levels) {
  TvxSyntaxParser parser;
  parser.SetGrammar(test::PascalGrammar());
  FilterKeywords(parser, 2);
  parser.SetInput(NestedTry(levels, QStringLiteral("x := 1")));
  parser.CheckLanguage();
  return parser.Attempts();
}

TEST(ParserFailedReferencesTest, NestedBlocksThatFailAreMatchedOnce) {
  // Each level still reads the statements after its opening as a list of its own, so the work
  // grows with the square of the nesting; matching every failed block afresh made eight more
  // levels cost about a thousand times the attempts, and sixty levels 2^60.
  const uint64_t eight = AttemptsFor(8);
  const uint64_t sixteen = AttemptsFor(16);
  // Stops here when the work still doubles, before sixty levels would not end.
  ASSERT_LT(sixteen, eight * 5) << eight << " attempts for 8 levels, " << sixteen << " for 16";
  EXPECT_LT(AttemptsFor(60), sixteen * 40);
}

TEST(ParserFailedReferencesTest, RememberedFailuresLeaveWhatMatchingLeaves) {
  const QString cases[] = {
      NestedTry(9, QStringLiteral("x := 1")),
      NestedTry(9, QStringLiteral("x := ;")),
      NestedTry(8, QStringLiteral("finally end")),
      NestedTry(8, QStringLiteral("x := 1 finally y := 2 end")),
      NestedTry(7, QStringLiteral("x := 1; (")),
      NestedTry(7, QStringLiteral("a.end")),
  };
  TvxSyntaxParser parser;
  parser.SetGrammar(test::PascalGrammar());
  FilterKeywords(parser, 2);
  for (const QString& input : cases) {
    parser.SetInput(input);
    EXPECT_EQ(test::ParseTrace(parser, true), test::ParseTrace(parser, false))
        << input.toStdString();
    // A partial parse up to the middle of the text takes other paths.
    parser.SetTargetPos(static_cast<int32_t>(input.size() / 2));
    EXPECT_EQ(test::ParseTrace(parser, true), test::ParseTrace(parser, false))
        << input.toStdString();
    parser.SetTargetPos(0);
  }
}

TEST(ParserFailedReferencesTest, HandlersThatMayReadAnythingAreCalledEveryTime) {
  TvxSyntaxParser parser;
  parser.SetGrammar(test::PascalGrammar());
  FilterKeywords(parser, -1);
  int calls = 0;
  TNoTerminal* id = parser.NoTerminals()->Items(test::kPascalIdRule);
  id->OnAcceptNode = [&calls, accept = id->OnAcceptNode](TNoTerminalNode* node) {
    ++calls;
    return accept(node);
  };
  parser.SetInput(NestedTry(8, QStringLiteral("x := 1")));
  parser.SetFirstCharReplay(false);
  parser.CheckLanguage();
  const int fresh = calls;
  calls = 0;
  parser.SetFirstCharReplay(true);
  parser.CheckLanguage();
  EXPECT_EQ(calls, fresh);
}

TEST(ParserFailedReferencesTest, RemarkHandlersEndWhatWasRemembered) {
  // A remark handler may change what later text means; the failures remembered before it are
  // not taken over after it, and each remark is handed over as often as matching reaches it.
  TvxSyntaxParser parser;
  parser.SetGrammar(test::PascalGrammar());
  FilterKeywords(parser, 2);
  QStringList remarks;
  parser.OnExtractRemark = [&remarks](TvxSyntaxParser* p, int32_t start, int32_t final) {
    remarks << QString::number(start) + QLatin1Char('-') + QString::number(final) +
                   QLatin1Char(':') + p->Input().mid(start - 1, final - start + 1);
  };
  const QString input = NestedTry(8, QStringLiteral("x {a} := 1 {b}"));
  parser.SetInput(input);
  const QString remembered = test::ParseTrace(parser, true);
  const QStringList rememberedRemarks = remarks;
  remarks.clear();
  EXPECT_EQ(remembered, test::ParseTrace(parser, false));
  EXPECT_EQ(rememberedRemarks, remarks);
}

}  // namespace
}  // namespace zt
