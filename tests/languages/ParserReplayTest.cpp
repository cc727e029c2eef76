// The parser replays attempts that fail on their first character instead of matching them again.
// Whatever it replays must come out exactly as matching would have: the result, the furthest
// error position with its rule, the suggestion, the effort and the tree. Each conformance script
// is parsed both ways as it stands, cut short, with one character changed, and partly (up to a
// target position), with each language's own grammar and handlers.
#include "engine/compiler/Script.h"
#include "engine/parser/Parser.h"
#include "engine/scripter/Scripter.h"
#include "engine/support/ParseTrace.h"
#include "languages/ConformanceScripts.h"
#include "languages/LanguageFactory.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

namespace zt {
namespace {

// The trace of a parse up to a target position; the target goes back to none afterwards.
QString ParseTrace(TvxSyntaxParser* parser, bool replay, int32_t target) {
  parser->SetTargetPos(target);
  QString trace = test::ParseTrace(*parser, replay);
  parser->SetTargetPos(0);
  return trace;
}

// The source as it stands, cut at spread-out places, with one character changed at those
// places (to characters that start or end tokens), and parsed up to those places.
struct TVariant {
  QString Source;
  int32_t Target;
};

std::vector<TVariant> Variants(const QString& source) {
  std::vector<TVariant> variants = {{source, 0}};
  const int size = static_cast<int>(source.size());
  const QString changes = QStringLiteral(";( x'{\n0.");
  for (int k = 1; k <= 12; ++k) {
    const int at = size * k / 13;
    variants.push_back({source.left(at), 0});
    QString changed = source;
    changed[at] = changes[k % changes.size()];
    variants.push_back({changed, 0});
    variants.push_back({source, at + 1});
  }
  return variants;
}

class ParserReplayTest : public testing::TestWithParam<test::TScriptCase> {};

TEST_P(ParserReplayTest, ReplayedAttemptsMatchFreshOnes) {
  QFile file(GetParam().Path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString source = QString::fromUtf8(file.readAll()).replace(QLatin1String("\r\n"), "\n");
  TvxCustomScripter scripter;
  TvxScript* unit = scripter.AddScript(CreateLanguageUnit(GetParam().Language, &scripter));
  TvxSyntaxParser* parser = unit->Parser();
  for (const TVariant& variant : Variants(source)) {
    parser->SetStrings(variant.Source.split(QLatin1Char('\n')));
    EXPECT_EQ(ParseTrace(parser, true, variant.Target), ParseTrace(parser, false, variant.Target))
        << "target " << variant.Target << " in:\n"
        << variant.Source.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ParserReplayTest, testing::ValuesIn(test::CollectScripts()),
                         test::CaseName);

}  // namespace
}  // namespace zt
