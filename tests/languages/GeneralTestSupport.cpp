/*
 * Runs a Pascal script on a scripter built afresh for each call, then reports the outcome either
 * as separate output and error or folded into one string.
 */
#include "languages/GeneralTestSupport.h"
#include "languages/PrintCapture.h"

#include "engine/compiler/Script.h"
#include "engine/libraries/LibraryResolver.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "languages/GeneralLibrary.h"
#include "languages/LanguageFactory.h"
#include "languages/MathLibrary.h"
#include "platform/rtl/Exception.h"

namespace zt::test {

TLibraryOutcome RunWithLibraries(const QString& source) {
  // Declared before the scripter so that it is destroyed after it: the Print method defined below
  // keeps this object's address.
  TPrintCapture capture;
  TvxCustomScripter scripter;
  TvxHostLibraries::Of(scripter).AddLibrary(TvxMathLibrary::StaticClass(), true);
  scripter.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TPrintCapture::Print>(&capture));
  TvxScript* unit = scripter.AddScript(CreateLanguageUnit(QStringLiteral("pascal"), &scripter));
  scripter.SetCurrentScript(unit);
  TLibraryOutcome outcome;
  try {
    unit->SetSourceCode(source.split(QLatin1Char('\n')));
    unit->Compile();
    scripter.Execute();
  } catch (const Exception& e) {
    outcome.Error = e.Message();
  }
  // Filled after a failure too, so lines printed before the exception stay beside its message.
  outcome.Output = capture.Lines;
  return outcome;
}

QString Printed(const QString& source) {
  const TLibraryOutcome outcome = RunWithLibraries(source);
  // An error hides earlier output; without one, Print(1) then Print(2) gives "1|2".
  if (!outcome.Error.isEmpty()) return QStringLiteral("error: ") + outcome.Error;
  return outcome.Output.join(QLatin1Char('|'));
}

}  // namespace zt::test
