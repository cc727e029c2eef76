#include "engine/parser/ParserTestSupport.h"
#include "languages/BasicGrammar.h"
#include "languages/VxoPascalGrammar.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

TEST(BuiltInGrammarsTest, RulesAreWhatTheGrammarLinesLoadAs) {
  const struct {
    const char* Language;
    std::span<const TGrammarRule> Rules;
  } cases[] = {
      {"VXO-Pascal", VxoPascalGrammar()},
      {"VXObject", VxoGrammar()},
      {"Basic", BasicGrammar()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    ExpectRulesAsFromLines(c.Rules);
  }
}

}  // namespace
}  // namespace zt::test
