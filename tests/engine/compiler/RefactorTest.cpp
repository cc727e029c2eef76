// The language-independent part of source refactoring: searching the upper-case source, the
// edit counter and what a unit without a language refactor answers.
#include "engine/compiler/Refactor.h"
#include "engine/support/TinyScriptFixture.h"
#include "platform/rtl/TStringList.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

class RefactorBaseTest : public TinyScriptFixture {
 protected:
  // The fixture's part is constructed before this member, so Unit already exists when it is passed
  // on.
  RefactorBaseTest() : Refactor(Unit) {}
  TvxScriptRefactor Refactor;
};

TEST_F(RefactorBaseTest, FindSourceTextSearchesTheUpperCaseSourceFromAPosition) {
  SetSource("main begin\nend");
  // "MAIN BEGIN\r\nEND\r\n"
  struct Case {
    const char* Text;
    int Start;
    int Found;
  };
  // Positions count from 1, with two characters per line break, and 0 means not found, also for a
  // start of 0. "END" is at 13, so a search from 14 misses it. The searched text is not
  // upper-cased, so "begin" finds nothing.
  const Case cases[] = {
      {"BEGIN", 1, 6}, {"END", 1, 13},     {"END", 14, 0},      {"BEGIN", 0, 0},
      {"begin", 1, 0}, {"\r\nEND", 1, 11}, {"END\r\n!", 13, 0}, {"N", 17, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Refactor.FindSourceText(QString::fromLatin1(c.Text), c.Start), c.Found);
  }
}

TEST_F(RefactorBaseTest, OnlyAsciiLettersAreUpperCasedSoPositionsHold) {
  SetSource(QStringLiteral("main begin Log('stra\u00dfe \u00e9t\u00e9') end"));
  // A full upper-casing would turn the sharp s into "SS" and move "end" from 30 to 31, away from
  // its place in the real source.
  EXPECT_EQ(Refactor.FindSourceText("END", 1), 30);
  EXPECT_EQ(Refactor.UpcaseSource().size(), Unit->SourceCode()->Text().size());
}

TEST_F(RefactorBaseTest, IdentifierCharactersAreAsciiLettersDigitsPointAndUnderscore) {
  for (QChar c : QStringLiteral("aZ09._")) EXPECT_TRUE(Refactor.IsIdentChar(c)) << int(c.unicode());
  for (QChar c : QStringLiteral("\u00e9\u00c4 -$"))
    EXPECT_FALSE(Refactor.IsIdentChar(c)) << int(c.unicode());
}

TEST_F(RefactorBaseTest, TheBaseDeclaresNothingAndLeavesLanguageTextsAbstract) {
  SetSource("main begin end");
  EXPECT_EQ(Refactor.DeclareRoutine("Anything"), 0);
  EXPECT_EQ(Unit->SourceCode()->Text(), "main begin end\r\n");
  EXPECT_THROW(Refactor.IsStatementSeparator(u';'), EAbstractError);
  EXPECT_THROW(Refactor.BuildMethodHeader(nullptr), EAbstractError);
  EXPECT_THROW(Refactor.BuildPropertyDeclaration(nullptr), EAbstractError);
  // Unlike the abstract builders above, the arguments have a base answer, the empty text.
  EXPECT_EQ(Refactor.BuildMethodArgs(nullptr), "");
}

TEST_F(RefactorBaseTest, TheEditCounterNestsAndSurvivesExceptions) {
  {
    TvxScriptRefactor::TRefactorScope outer(Refactor);
    try {
      TvxScriptRefactor::TRefactorScope inner(Refactor);
      EXPECT_EQ(Unit->FRefactoring, 2);
      // Unwinding destroys the inner scope before the handler runs, so the counter goes from 2
      // back to 1, and to 0 when the outer block ends.
      throw EAbort("stop");
    } catch (const EAbort&) {
    }
    EXPECT_EQ(Unit->FRefactoring, 1);
  }
  EXPECT_EQ(Unit->FRefactoring, 0);
}

TEST_F(RefactorBaseTest, AUnitOfALanguageWithoutRefactorDeclaresNothing) {
  EXPECT_EQ(Unit->Refactor(), nullptr);
  EXPECT_EQ(Unit->DeclareRoutineInSource("Button1Click"), 0);
  EXPECT_EQ(Scripter->DeclareEventHandler("Button1Click"), 0);
  // Having no current script gives the same 0 as a unit without a refactor.
  Scripter->SetCurrentScript(nullptr);
  EXPECT_EQ(Scripter->DeclareEventHandler("Button1Click"), 0);
}

}  // namespace
}  // namespace zt::test
