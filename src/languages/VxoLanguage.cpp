#include "languages/VxoLanguage.h"

#include "languages/VxoPascalGrammar.h"

namespace zt {

ZT_DEFINE_CLASS(TvxVXOScript, TvxVXOPascalScript)

namespace {

TVxoLanguageScheme VxoScheme() {
  return {&VxoGrammarText(),
          &VxoKeywords(),
          {{QStringLiteral("(*"), QStringLiteral("*)")},
           {QStringLiteral("/*"), QStringLiteral("*/")},
           {QStringLiteral("//"), QStringLiteral("\r")}},
          QStringLiteral("=="),
          QStringLiteral("||"),
          QStringLiteral("&&"),
          false};
}

}  // namespace

TvxVXOScript::TvxVXOScript(TvxCustomScripter* scripter)
    : TvxVXOPascalScript(scripter, VxoScheme()) {}

std::unique_ptr<TvxScript> TvxVXOScript::NewUnitOfSameLanguage() {
  return std::make_unique<TvxVXOScript>(Scripter());
}

}  // namespace zt
