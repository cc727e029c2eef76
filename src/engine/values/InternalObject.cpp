/*
 * Defines the classes TvxInternalObject and TvxScripterLibrary, both directly under TObject.
 */
#include "engine/values/InternalObject.h"
#include "engine/values/ScripterLibrary.h"

namespace zt {

ZT_DEFINE_CLASS(TvxInternalObject, TObject)
ZT_DEFINE_CLASS(TvxScripterLibrary, TObject)

}  // namespace zt
