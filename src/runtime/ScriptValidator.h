#pragma once

#include "runtime/ScriptLanguage.h"

#include <QString>

namespace zt {

class TStrings;
class TvxCustomScripter;

// Finds member accesses (a name after a point) that neither the registered script API nor the
// project's own declarations know, before any unit is loaded. The check is lexical: strings and
// comments are blanked out and names compare without regard to case. Each unit is read in the
// language it is compiled in (TZtScripter::UnitLanguage): its strings, comments and declarations
// are those of that language.
class TZtScriptValidator {
 public:
  // Rebuilds the known names and the class members from the scripter's classes; forgets the
  // names units declared.
  static void BuildKnownIdentifiers(TvxCustomScripter* AScripter);
  // The names the unit declares become known to every unit. Nothing before the first build.
  static void RegisterUserDeclaredNames(const QString& AUnitName, const QString& ASource,
                                        TZtScriptLanguage ALanguage);
  // One line per unknown member access; nothing before the first build.
  static void FindUnknownMembers(const QString& AUnitName, const QString& ASource,
                                 TZtScriptLanguage ALanguage, TStrings* AResult);
  // The source with string literals and comments blanked (line feeds kept), same length.
  static QString StripStringsAndComments(const QString& ASource, TZtScriptLanguage ALanguage);
  // Forgets everything, as before the first build.
  static void Reset();
};

}  // namespace zt
