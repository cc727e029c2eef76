#pragma once

#include <cstdint>
#include <span>

namespace zt {

class TvxCustomScripter;

struct TScriptColorConstant {
  const char* Name;
  std::uint32_t Argb;  // alpha in the top byte
};

// The 155 colour constants of scripts in registration order: clAlpha, the named colours from
// clAliceblue to clLightyellow, six legacy colours, the named colours from clLime to clYellowgreen,
// clNull.
std::span<const TScriptColorConstant> ScriptColorConstants();

// Adds the colour constants to the scripter's system library. Scripts read each colour as a
// signed 32-bit integer, so an opaque colour is negative (clWhite is -1). Calling it again leaves
// one constant per name.
void RegisterColorConstants(TvxCustomScripter* AScripter);

}  // namespace zt
