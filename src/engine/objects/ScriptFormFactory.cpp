/*
 * Stores the default form class and factory, null before any initialiser runs.
 */
#include "engine/objects/ScriptFormFactory.h"

namespace zt {

TClass DefaultScriptFormClass = nullptr;
TScriptFormFactory* DefaultScriptFormFactory = nullptr;

ZT_DEFINE_CLASS(TScriptFormFactory, TObject)

}  // namespace zt
