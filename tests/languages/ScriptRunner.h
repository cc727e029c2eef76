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

TScriptOutcome RunScript(const QString& language, const QString& source,
                         bool shortBooleanEval = false, bool optionExplicit = false);

}  // namespace zt::test
