#pragma once

#include <QString>
#include <QStringList>

namespace zt::test {

// The outcome of compiling and running one script in-process: what Print wrote, one entry per
// call, and the error message when compiling or running failed.
struct TScriptOutcome {
  QStringList Output;
  QString Error;
};

// `units` are files of units the script's uses clause may name by file name without the
// extension (a class unit whose objects the script creates), in the script's language, as zscript
// adds those of --unit.
TScriptOutcome RunScript(const QString& language, const QString& source,
                         bool shortBooleanEval = false, bool optionExplicit = false,
                         const QStringList& units = {});

}  // namespace zt::test
