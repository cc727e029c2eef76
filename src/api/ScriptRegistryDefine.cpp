/*
 * Fills a scripter from constant and class tables, with constants going to the system library
 * class or, if that is absent, the global scope.
 */
#include "api/ScriptRegistryDefine.h"

#include "engine/scripter/Scripter.h"
#include "platform/rtl/Variant.h"

namespace zt {

TvxClass* SystemLibraryOf(TvxCustomScripter* AScripter) {
  if (TvxClass* library = AScripter->ClassByName(QStringLiteral("TvxSystemLibrary")))
    return library;
  return AScripter->GlobalScope();
}

void AddIntegerConstants(TvxCustomScripter* AScripter, std::span<const TScriptIntConstant> AItems) {
  TvxClass* library = SystemLibraryOf(AScripter);
  for (const TScriptIntConstant& item : AItems) {
    // Values outside the 32-bit range must stay Int64: 2147483647 becomes an Integer Variant, but
    // 4294967295 cast to 32 bits would turn into -1.
    const Variant value = item.Value >= INT32_MIN && item.Value <= INT32_MAX
                              ? Variant::FromInteger(static_cast<std::int32_t>(item.Value))
                              : Variant::FromInt64(item.Value);
    library->AddConstant(QString::fromLatin1(item.Name), value);
  }
}

void DefineClassRows(TvxCustomScripter* AScripter, std::span<const TScriptClassRow> ARows) {
  for (const TScriptClassRow& row : ARows)
    if (row.HostClass)
      AScripter->DefineClassByRTTI(row.HostClass, QString::fromLatin1(row.ScriptName),
                                   kPublicAndPublished, false, TRedefineOption::roInclude);
}

}  // namespace zt
