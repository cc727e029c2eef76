#pragma once

#include "languages/VxoPascalLanguage.h"

namespace zt {

// The VXObject language, the project runtime's default: the VXO-Pascal front-end with brace
// blocks, "=" for assignment, "==" for equality, && and ||, void procedures and parenthesised
// loop and if heads.
class TvxVXOScript : public TvxVXOPascalScript {
  ZT_CLASS(TvxVXOScript, TvxVXOPascalScript)
 public:
  explicit TvxVXOScript(TvxCustomScripter* scripter);
  std::unique_ptr<TvxScript> NewUnitOfSameLanguage() override;

 protected:
  std::unique_ptr<TvxScriptRefactor> NewRefactor() override;
};

}  // namespace zt
