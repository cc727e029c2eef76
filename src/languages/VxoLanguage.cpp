/*
 * Supplies VXObject as scheme values handed to the VXO-Pascal front-end, whose parser set-up, rule
 * handlers and code generation state it inherits; beyond its constructor the class only overrides
 * the two factories.
 */
#include "languages/VxoLanguage.h"

#include "languages/VxoPascalGrammar.h"
#include "languages/VxoPascalRefactor.h"

namespace zt {

ZT_DEFINE_CLASS(TvxVXOScript, TvxVXOPascalScript)

namespace {

const TVxoLanguageScheme& VxoScheme() {
  static const TVxoLanguageScheme scheme{&VxoGrammar(),
                                         &VxoKeywords(),
                                         {{QStringLiteral("(*"), QStringLiteral("*)")},
                                          {QStringLiteral("/*"), QStringLiteral("*/")},
                                          {QStringLiteral("//"), QStringLiteral("\r")}},
                                         QStringLiteral("=="),
                                         QStringLiteral("||"),
                                         QStringLiteral("&&"),
                                         false};
  return scheme;
}

}  // namespace

TvxVXOScript::TvxVXOScript(TvxCustomScripter* scripter)
    : TvxVXOPascalScript(scripter, VxoScheme()) {}

std::unique_ptr<TvxScriptRefactor> TvxVXOScript::NewRefactor() {
  return std::make_unique<TzuVezaruRefactor>(this);
}

// The inherited factory would make a VXO-Pascal unit here, and text evaluated inside a VXObject
// routine would then be read with := for assignment and = for equality.
std::unique_ptr<TvxScript> TvxVXOScript::NewUnitOfSameLanguage() {
  return std::make_unique<TvxVXOScript>(Scripter());
}

}  // namespace zt
