/*
 * Passes the three built-in grammars, VXO-Pascal, VXObject and Basic, to one shared check, and
 * traces the language name so that a failure tells which grammar it came from.
 */
#include "engine/parser/ParserTestSupport.h"
#include "languages/BasicGrammar.h"
#include "languages/VxoPascalGrammar.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

TEST(BuiltInGrammarsTest, RulesAndProgramsAreWhatTheGrammarLinesLoadAs) {
  const struct {
    const char* Language;
    const TBuiltGrammar& Grammar;
  } cases[] = {
      {"VXO-Pascal", VxoPascalGrammar()},
      {"VXObject", VxoGrammar()},
      {"Basic", BasicGrammar()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    ExpectBuiltAsFromLines(c.Grammar);
  }
}

}  // namespace
}  // namespace zt::test
