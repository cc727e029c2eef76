#pragma once

#include "engine/values/ClassRegistry.h"
#include "engine/values/MachineProc.h"

#include <QString>
#include <cstdint>
#include <span>

namespace zt {

class TvxCustomScripter;
class TvxVirtualMachine;

// Helpers the registration steps share: every registry binds static host procedures, defines
// classes from tables and adds integer constants to the system library.

// Short names of the value kinds for the registration tables.
namespace kinds {
inline constexpr TvxTypeKind tkNone = TvxTypeKind::tkNone;
inline constexpr TvxTypeKind tkInteger = TvxTypeKind::tkInteger;
inline constexpr TvxTypeKind tkFloat = TvxTypeKind::tkFloat;
inline constexpr TvxTypeKind tkString = TvxTypeKind::tkString;
inline constexpr TvxTypeKind tkClass = TvxTypeKind::tkClass;
inline constexpr TvxTypeKind tkVariant = TvxTypeKind::tkVariant;
}  // namespace kinds

inline constexpr TMemberVisibilitySet kPublicAndPublished =
    kVisibilityPublic | kVisibilityPublished;

// A static host procedure as the engine's routine pointer.
template <void (*Routine)(TvxVirtualMachine*)>
TMachineProc Host() {
  return TMachineProc::Function<Routine>();
}

// The registered class "TvxSystemLibrary", whose constants and objects scripts see without
// qualification; the global scope when the scripter has no such library.
TvxClass* SystemLibraryOf(TvxCustomScripter* AScripter);

struct TScriptIntConstant {
  const char* Name;
  std::int64_t Value;
};

// Adds each constant as an integer Variant to the system library, in table order; a name the
// library has already is replaced in place.
void AddIntegerConstants(TvxCustomScripter* AScripter, std::span<const TScriptIntConstant> AItems);

// A class of a registry's table by its script name. A row whose host class is not part of this
// program yet has no class and is skipped.
struct TScriptClassRow {
  const char* ScriptName;
  TClass HostClass;
};

// Defines each row's class from its run-time type information (public and published members), in
// table order; rows without a class are skipped.
void DefineClassRows(TvxCustomScripter* AScripter, std::span<const TScriptClassRow> ARows);

}  // namespace zt
