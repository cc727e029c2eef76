/*
 * Provides the class definitions of the engine exceptions in one translation unit.
 */
#include "engine/core/PendingValues.h"
namespace zt {
ZT_DEFINE_CLASS(EvxCompileError, Exception)
ZT_DEFINE_CLASS(EvxRuntimeError, Exception)
ZT_DEFINE_CLASS(EvxDefinitionError, Exception)
ZT_DEFINE_CLASS(EvxInternalError, Exception)
ZT_DEFINE_CLASS(EvxScripterFatal, Exception)
ZT_DEFINE_CLASS(EvxScripterRuntime, Exception)
}
