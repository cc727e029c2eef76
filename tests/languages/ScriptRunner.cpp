#include "languages/ScriptRunner.h"
#include "languages/PrintCapture.h"

#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "languages/LanguageFactory.h"
#include "platform/rtl/Exception.h"

namespace zt::test {

TScriptOutcome RunScript(const QString& language, const QString& source, bool shortBooleanEval,
                         bool optionExplicit) {
  TPrintCapture capture;
  TvxCustomScripter scripter;
  scripter.SetShortBooleanEval(shortBooleanEval);
  scripter.SetOptionExplicit(optionExplicit);
  scripter.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TPrintCapture::Print>(&capture));
  TvxScript* unit = scripter.AddScript(CreateLanguageUnit(language, &scripter));
  scripter.SetCurrentScript(unit);
  TScriptOutcome outcome;
  try {
    QString text = source;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unit->SetSourceCode(text.split(QLatin1Char('\n')));
    unit->Compile();
    scripter.Execute();
  } catch (const Exception& e) {
    outcome.Error = e.Message();
  }
  outcome.Output = capture.Lines;
  return outcome;
}

}  // namespace zt::test
