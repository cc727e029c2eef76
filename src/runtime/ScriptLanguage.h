#pragma once

#include <cstdint>

namespace zt {

// The script languages a project unit can be written in.
enum class TZtScriptLanguage : std::uint8_t { slVXObject, slVXOPascal, slBasic };

}  // namespace zt
