// Checking a project unit before it loads: the validator's lexical pass (strip, declarations,
// member accesses) and the language detector, over generated units of growing size. Time per
// line should stay flat as the unit grows.
#include "engine/scripter/Scripter.h"
#include "platform/rtl/TStringList.h"
#include "runtime/ScriptValidator.h"
#include "runtime/Scripter.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

using namespace zt;

QString PascalUnit(int ALines) {
  // Dots inside a string, a remark and next to a doubled quote sit beside real member accesses, so
  // the lexical pass has to tell them apart. The routine number also goes into Missing%1, giving
  // each routine a member name of its own.
  static const char* const kRoutine[] = {
      "procedure Step%1(x, y);",
      "var t, u: TStringList; // two lists",
      "begin",
      "  t.Add('a.b ' + IntToStr(x));",
      "  { a remark with c.d }",
      "  u.Text := t.Text + 'it''s';",
      "  Unit2.Greet(x.Missing%1);",
      "end;",
  };
  QString source;
  // Whole routines of 8 lines are added until the count is reached, and the closing two lines come
  // on top: 64 gives Step0 to Step7 and 66 lines.
  for (int i = 0; source.count(u'\n') < ALines; ++i)
    for (const char* line : kRoutine)
      source += QString::fromLatin1(line).replace(QLatin1String("%1"), QString::number(i)) +
                QStringLiteral("\r\n");
  return source + QStringLiteral("begin\r\nend.\r\n");
}

void BM_ValidateUnit(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const QString source = PascalUnit(lines);
  TvxCustomScripter scripter;
  scripter.DefineClassByRTTI(TStringList::StaticClass());
  // The class has to be defined before this call, which collects the known names from the
  // scripter.
  TZtScriptValidator::BuildKnownIdentifiers(&scripter);
  constexpr auto kPascal = TZtScriptLanguage::slVXOPascal;
  // Declares the Greet that every generated routine calls through Unit2; done once, outside the
  // timing.
  TZtScriptValidator::RegisterUserDeclaredNames(QStringLiteral("Unit2"),
                                                QStringLiteral("procedure Greet;"), kPascal);
  for (auto _ : state) {
    TStringList findings;
    // Registering the unit's own declarations is part of the timed work, repeated under the same
    // unit name, while the findings list starts empty each pass.
    TZtScriptValidator::RegisterUserDeclaredNames(QStringLiteral("Main"), source, kPascal);
    TZtScriptValidator::FindUnknownMembers(QStringLiteral("Main"), source, kPascal, &findings);
    benchmark::DoNotOptimize(findings.Count());
  }
  // Counts the requested lines, without the closing two, so the items rate reads as lines per
  // second.
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_ValidateUnit)->RangeMultiplier(8)->Range(64, 32768);

void BM_DetectLanguage(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const QString source = PascalUnit(lines);
  for (auto _ : state) benchmark::DoNotOptimize(TZtScripter::DetectLanguage(source));
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_DetectLanguage)->RangeMultiplier(8)->Range(64, 32768);

}  // namespace

BENCHMARK_MAIN();
