// Runs a project folder through zrun as a developer would (offscreen, English messages) and keeps
// what it printed, with the lines its scripts logged ("[Script] ...") on their own.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace zt::test {

struct TZrunRun {
  int ExitCode = -1;  // -1 when zrun crashed or had to be killed
  QStringList ScriptLines;
  QString Output;
  QString Errors;
};

inline TZrunRun RunZrunProject(const QString& folder, const QStringList& options = {}) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(ZRUN_PATH), QStringList(options) << folder);
  // A deadline for a broken run, not a wait: a working project ends as soon as it is done.
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
  }
  TZrunRun run;
  run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.Output = QString::fromUtf8(process.readAllStandardOutput());
  run.Errors = QString::fromUtf8(process.readAllStandardError());
  for (const QString& line : run.Output.split(u'\n'))
    if (line.startsWith(QLatin1String("[Script] "))) run.ScriptLines << line.mid(9);
  return run;
}

}  // namespace zt::test
