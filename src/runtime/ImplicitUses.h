#pragma once

#include "runtime/ProjectModel.h"
#include "runtime/ScriptLanguage.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace zt {

// A unit's source with its uses clause completed, and the units it then uses.
struct TZtCompletedUses {
  QString Source;
  // The entries of its uses clauses as written (each cut at its first blank, so that "X in
  // 'x.pas'" is X), then the units added.
  QStringList UsedUnits;
};

// Completes the uses clause of a project's units with the project units they refer to
// ("Tools.Run") but do not name. The project's unit names go into a table once and each unit's
// text is read once, so that opening a project takes time in proportion to its size (a pattern
// per pair of units took minutes for 2,000 units).
//
// The clause is completed where it stands, by the unit's language, and never by adding a line:
// the entries go at the end of its list (before the ";" in VXO-Pascal and VXObject, after the last
// name in Basic, whose clause ends with its line), and a unit without a clause gets one in front of
// its first line. So the runtime never changes a unit's strings or code, and every line the
// compiler, the validator or the debugger names is the line the user wrote.
class TZtImplicitUses {
 public:
  explicit TZtImplicitUses(const TZtProject& project);

  // `stripped` is the source with its strings and comments blanked in the unit's language (the
  // validator's StripStringsAndComments), of the same length.
  TZtCompletedUses Complete(const QString& source, const QString& stripped, const QString& unitName,
                            TZtScriptLanguage language) const;

 private:
  std::vector<int> ReferencedUnits(const QString& stripped) const;

  QStringList FNames;                             // trimmed, by unit index
  QHash<QString, std::vector<int>> FUnitsByName;  // case-folded name -> indices, in project order
  qsizetype FLongestName = 0;
};

}  // namespace zt
