#pragma once

#include "engine/compiler/SymbolInfo.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>
#include <span>

namespace zt {

// "vtInteger" .. "vtUnicodeString" for the argument kinds 0 to 17, the decimal number otherwise.
QString VarRecTypeName(std::int32_t kind);

// Calls the exported routine `routineName` of the shared library `dllName` (found or loaded by
// the platform's naming rule, never unloaded): each value is turned into a C argument by the
// type code beside it, the result is read by `resultType`. Every calling convention is the
// platform's C convention. Raises "Cannot load library %s", "Function %s not found in library
// %s", "%d argument values but %d types" and "Argument #%d value (%s) not supported".
Variant CallDLLFunction(const QString& dllName, const QString& routineName,
                        std::span<const TVarRec> values, std::span<const std::int32_t> types,
                        std::int32_t resultType, TvxCallingConvention convention);

}  // namespace zt
