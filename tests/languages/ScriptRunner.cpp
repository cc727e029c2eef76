/*
 * Compiles and runs one script in-process on a scripter of its own and gathers what it prints.
 * Units are added before the main script, which is then made current. An Exception from compiling
 * or executing becomes the error text.
 */
#include "languages/ScriptRunner.h"
#include "languages/PrintCapture.h"

#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "languages/LanguageFactory.h"
#include "platform/rtl/Exception.h"

#include <QFile>
#include <QFileInfo>

namespace zt::test {

namespace {

// The unit in `file` under its file name without the extension; false where it cannot be read.
bool AddUnit(TvxCustomScripter& scripter, const QString& language, const QString& file) {
  QFile unitFile(file);
  if (!unitFile.open(QIODevice::ReadOnly)) return false;
  TvxScript* unit = scripter.AddScript(CreateLanguageUnit(language, &scripter));
  // Only the last extension is dropped: "a.b.pas" gives "a.b".
  unit->UnitName = QFileInfo(file).completeBaseName();
  unit->SetSourceText(QString::fromUtf8(unitFile.readAll()));
  return true;
}

}  // namespace

TScriptOutcome RunScript(const QString& language, const QString& source, bool shortBooleanEval,
                         bool optionExplicit, const QStringList& units) {
  // Declared before the scripter, so destroyed after it: the Print method defined below holds its
  // address.
  TPrintCapture capture;
  TvxCustomScripter scripter;
  scripter.SetShortBooleanEval(shortBooleanEval);
  scripter.SetOptionExplicit(optionExplicit);
  scripter.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TPrintCapture::Print>(&capture));
  TScriptOutcome outcome;
  for (const QString& file : units)
    if (!AddUnit(scripter, language, file)) {
      // Returns before anything is compiled, so Output stays empty.
      outcome.Error = QStringLiteral("Cannot open file ") + file;
      return outcome;
    }
  TvxScript* unit = scripter.AddScript(CreateLanguageUnit(language, &scripter));
  scripter.SetCurrentScript(unit);
  try {
    QString text = source;
    // Otherwise each line split from a CRLF source would keep a trailing CR.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unit->SetSourceCode(text.split(QLatin1Char('\n')));
    unit->Compile();
    scripter.Execute();
  } catch (const Exception& e) {
    outcome.Error = e.Message();
  }
  // Reached after a failure too, so lines printed before the error are kept.
  outcome.Output = capture.Lines;
  return outcome;
}

}  // namespace zt::test
