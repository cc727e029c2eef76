/*
 * Checks how remarks in the input are passed over and what handlers may do with them. While
 * matching, the parser skips text between the openers and closers in its comment list and hands
 * each remark to OnExtractRemark if one is set. From inside that handler the input may be
 * replaced, a region skipped or another buffer included; outside it such calls raise an exception.
 * Backtracking over a remark is reported through OnRefuseRemarks, and a node must begin and end in
 * the same buffer.
 */
#include "ParserTestSupport.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

using test::Parse;

TEST(ParserRemarksTest, RemarkBetweenCharactersIsSkipped) {
  TvxSyntaxParser parser;
  EXPECT_EQ(Parse(parser, {"<r>:ab"}, "a{note}b").Result, srCorrect);
  EXPECT_EQ(Parse(parser, {"<r>:ab"}, "{lead}ab{trail}").Result, srCorrect);
  // A remark left open runs to the end of the input, so the result is that more text is wanted,
  // not that a character is wrong.
  EXPECT_EQ(Parse(parser, {"<r>:ab"}, "a{never closed").Result, srIncomplete);
}

TEST(ParserRemarksTest, SecondRemarkInARowNeedsAHandler) {
  TvxSyntaxParser parser;
  EXPECT_EQ(Parse(parser, {"<r>:ab"}, "a{x}{y}b").Result, srIncorrect);
  QList<QPair<int, int>> remarks;
  parser.OnExtractRemark = [&](TvxSyntaxParser* p, int32_t start, int32_t final) {
    EXPECT_EQ(p, &parser);
    EXPECT_TRUE(p->ProcessingRemarks());
    remarks.append({start, final});
  };
  EXPECT_EQ(Parse(parser, {"<r>:ab"}, "a{x}{y}b").Result, srCorrect);
  // Both ends are inclusive and count from 1: in "a{x}{y}b" the first remark covers 2 to 4 and the
  // second 5 to 7.
  EXPECT_EQ(remarks, (QList<QPair<int, int>>{{2, 4}, {5, 7}}));
  EXPECT_FALSE(parser.ProcessingRemarks());
}

TEST(ParserRemarksTest, CommentListDecidesWhatIsARemark) {
  TvxSyntaxParser parser;
  // A new parser already knows the curly brace remark. Clearing the list is what makes "{a}"
  // ordinary text in the last check.
  parser.Comments()->Clear();
  parser.Comments()->Add("//", "\r");
  parser.Comments()->Add("(*", "*)");
  const QStringList grammar = {"<r>:x ;"};
  // The remark ends at the CR, and the LF after it is read as part of the blank before the
  // semicolon.
  EXPECT_EQ(Parse(parser, grammar, "x // note\r\n;").Result, srCorrect);
  EXPECT_EQ(Parse(parser, grammar, "x (* A *) ;").Result, srCorrect);
  EXPECT_EQ(Parse(parser, grammar, "x {a} ;").Result, srIncorrect);
}

TEST(ParserRemarksTest, PriorDelimitersLimitWhereAnOpenerCounts) {
  TvxSyntaxParser parser;
  parser.Comments()->Clear();
  TSyntaxComment* rem = parser.Comments()->Add("REM ", "\r");
  // The opener counts only after one of these characters or at the very start of the input. It is
  // found in any case, so "rem " in the input opens a remark as well.
  rem->PriorDelims = QString(" :\r\n");
  // After the blank "rem" opens a remark, so nothing is left for the name and the input ends too
  // early.
  EXPECT_EQ(Parse(parser, {"<r>:x (@)"}, "x rem note\r").Result, srIncomplete);
  // Here "rem" follows x directly, which is no delimiter, so it is read as text and the parse
  // fails on a character and not at the end.
  EXPECT_EQ(Parse(parser, {"<r>:x (@) rem note"}, "xrem note").Result, srIncorrect);
  EXPECT_EQ(Parse(parser, {"<r>:x rem(@)"}, "x rem note").Result, srIncomplete);
  EXPECT_EQ(Parse(parser, {"<r>:(@)"}, "REM note\rab").Result, srCorrect);
  // After b the opener does not count, so the repetition reads "abREM" as one name and the rest is
  // left over.
  EXPECT_EQ(Parse(parser, {"<r>:(@)"}, "abREM x").Result, srOverFlow);
}

TEST(ParserRemarksTest, HandlerCanSkipARegionWithContinueOnRemarks) {
  TvxSyntaxParser parser;
  // {$IFDEF X} skips to {$ENDIF}: the handler turns skipping on and off.
  parser.OnExtractRemark = [&](TvxSyntaxParser* p, int32_t start, int32_t final) {
    // Start and final are inclusive, so the length needs the plus one.
    const QString remark = p->Input().mid(start - 1, final - start + 1);
    if (remark == "{$IFDEF X}") p->SetContinueOnRemarks(true);
    if (remark == "{$ENDIF}") p->SetContinueOnRemarks(false);
  };
  // No part of the grammar matches "junk!", so a correct result shows that the region between the
  // two remarks was passed over.
  EXPECT_EQ(Parse(parser, {"<r>:a b"}, "a {$IFDEF X} junk! {$ENDIF} b").Result, srCorrect);
  // The parse is over and no remark is being handled, so these four calls must all be refused.
  EXPECT_THROW(parser.SetContinueOnRemarks(true), Exception);
  EXPECT_THROW(parser.SetCurrentInputPos(1), Exception);
  EXPECT_THROW(parser.SetCurrentMaxInputPos(1), Exception);
  EXPECT_THROW(parser.IncludeInput("x"), Exception);
}

TEST(ParserRemarksTest, BacktrackingBeforeAnExtractedRemarkIsReported) {
  TvxSyntaxParser parser;
  parser.OnExtractRemark = [](TvxSyntaxParser*, int32_t, int32_t) {};
  QList<int> refused;
  parser.OnRefuseRemarks = [&](TInclude* include, int32_t pos) {
    // A null include stands for the main input.
    EXPECT_EQ(include, nullptr);
    refused << pos;
  };
  EXPECT_EQ(Parse(parser, {"<r>:{ax|ay}"}, "a{r}y").Result, srCorrect);
  // The first alternative reads a, passes the remark and fails on x against y. The matcher goes
  // back to position 1, which is the position reported.
  EXPECT_EQ(refused, QList<int>{1});
}

TEST(ParserRemarksTest, IncludedBufferIsReadInPlaceOfTheRemark) {
  TvxSyntaxParser parser;
  QStringList asked;
  parser.OnIncludeInput = [&](TvxSyntaxParser*, const QString& name, QString& buffer,
                              TObject*& info) {
    asked << name;
    buffer = "b c ";
    info = nullptr;
  };
  parser.OnExtractRemark = [](TvxSyntaxParser* p, int32_t start, int32_t final) {
    const QString remark = p->Input().mid(start - 1, final - start + 1);
    if (remark.startsWith("{$I ")) p->IncludeInput(remark.mid(4, remark.size() - 5));
  };
  parser.SetGrammar({"<r>:a <n> <n> <n>", "<n>:(@)"});
  parser.SetInput("a {$I part} d");
  const auto r = parser.CheckLanguage();
  EXPECT_EQ(r.Result, srCorrect);
  EXPECT_EQ(asked, QStringList{"part"});
  ASSERT_EQ(parser.Includes()->Count(), 1);
  EXPECT_EQ(parser.Includes()->Items(0)->Name, "part");
  // The first two nodes come from the included buffer, and the third is read after the return to
  // the main input. Include() tells a node's buffer, which is needed to make sense of its
  // positions.
  const TNoTerminalNode* b = parser.Node()->Nodes()[0];
  EXPECT_EQ(b->Include(), parser.Includes()->Items(0));
  EXPECT_EQ(b->InputToken(), "b");
  EXPECT_EQ(parser.Node()->Nodes()[2]->InputToken(), "d");
  EXPECT_EQ(parser.Node()->Nodes()[2]->Include(), nullptr);
  // The parse ends with the main input in place again, and the included text is not merged into
  // it.
  EXPECT_EQ(parser.Input(), "a {$I part} d");
  parser.Clear();
  EXPECT_EQ(parser.Includes()->Count(), 0);
}

}  // namespace
}  // namespace zt

namespace zt {
namespace {

TEST(ParserRemarksTest, NodeThatEndsInAnotherBufferIsAnError) {
  TvxSyntaxParser parser;
  parser.OnIncludeInput = [](TvxSyntaxParser*, const QString&, QString& buffer, TObject*&) {
    buffer = "x";
  };
  parser.OnExtractRemark = [](TvxSyntaxParser* p, int32_t, int32_t) { p->IncludeInput("p"); };
  // `<n>` takes x from the included buffer and y from the main input, so its start and end
  // positions would refer to different texts.
  parser.SetGrammar({"<r>:a <n>", "<n>:x y"});
  parser.SetInput("a {p} y");
  try {
    parser.CheckLanguage();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "Invalid included input buffer. Each nodes must begin and end on the same input "
              "buffer");
  }
  EXPECT_FALSE(parser.Parsing());
  EXPECT_FALSE(parser.ProcessingRemarks());
  // The next parse starts from the main input again.
  parser.OnExtractRemark = nullptr;
  parser.SetGrammar({"<r>:a y"});
  // The input is still "a {p} y". Without a handler the remark is just skipped, so nothing of the
  // failed parse's buffer may remain.
  EXPECT_EQ(parser.CheckLanguage().Result, srCorrect);
}

}  // namespace
}  // namespace zt

namespace zt {
namespace {

TEST(ParserRemarksTest, InputChangesOnlyBetweenParsesOrFromARemarkHandler) {
  TvxSyntaxParser parser;
  parser.SetGrammar({"<r>:<a>b", "<a>:a"});
  // The node for `<a>` is made in the middle of a parse, where changing the input is refused.
  parser.OnNewNode = [&](TNoTerminalNode*) { parser.SetInput("b"); };
  parser.SetInput("ab");
  try {
    parser.CheckLanguage();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "SetInput should only be called when processing input remarks");
  }
  parser.OnNewNode = nullptr;
  // A handler may replace the rest of the buffer, as a preprocessor would.
  parser.OnExtractRemark = [](TvxSyntaxParser* p, int32_t, int32_t final) {
    // The text up to the end of the remark is kept, so the position the parser goes on from stays
    // valid: "a{x}" and then "b".
    p->SetInput(p->Input().left(final) + "b");
  };
  parser.SetInput("a{x}zzz");
  EXPECT_EQ(parser.CheckLanguage().Result, srCorrect);
  EXPECT_EQ(parser.Input(), "a{x}b");
}

TEST(ParserRemarksTest, IncludingANameAgainReadsItsBufferAgain) {
  TvxSyntaxParser parser;
  int supplied = 0;
  parser.OnIncludeInput = [&](TvxSyntaxParser*, const QString&, QString& buffer, TObject*&) {
    ++supplied;
    buffer = "x ";
  };
  parser.OnExtractRemark = [](TvxSyntaxParser* p, int32_t, int32_t) { p->IncludeInput("X"); };
  parser.SetGrammar({"<r>:(<n> )", "<n>:x"});
  parser.SetInput("{i} {I} x");
  const auto r = parser.CheckLanguage();
  EXPECT_EQ(r.Result, srCorrect) << int(r.Result) << " " << r.InputPos << " " << r.MaxInputPos;
  // The second remark asks for the same name, and the buffer supplied the first time is used again
  // without another call.
  EXPECT_EQ(supplied, 1);
  EXPECT_EQ(parser.Includes()->Count(), 1);
  // Two nodes come from the buffer, read once for each remark, and the third from the x in the
  // main input.
  EXPECT_EQ(parser.Node()->Nodes().Count(), 3);
}

}  // namespace
}  // namespace zt
