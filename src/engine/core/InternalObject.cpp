/*
 * Holds the class definitions of two classes derived from TObject.
 */
#include "engine/core/InternalObject.h"
#include "engine/core/ScripterLibrary.h"

namespace zt {

ZT_DEFINE_CLASS(TvxInternalObject, TObject)
ZT_DEFINE_CLASS(TvxScripterLibrary, TObject)

}  // namespace zt
