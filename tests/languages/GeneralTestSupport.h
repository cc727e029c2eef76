#pragma once

#include <QString>
#include <QStringList>

namespace zt::test {

// What a VXO-Pascal script printed (one entry per Print call) and the message of the error that
// ended it, run on a host component that holds "General" and "Math" as default libraries.
struct TLibraryOutcome {
  QStringList Output;
  QString Error;
};

TLibraryOutcome RunWithLibraries(const QString& source);
// The single line a script of Print statements printed, or the error text.
QString Printed(const QString& source);

}  // namespace zt::test
