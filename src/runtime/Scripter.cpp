/*
 * Creates script units in the right language class and decides which language a piece of source
 * text belongs to. Detection counts marker words, and the resulting enum value is mapped by
 * UnitClassOf to a factory that AddLanguageUnit calls to put the new unit into the scripter.
 * Project units with a form design or a class directive bypass the counting and are VXO-Pascal.
 * The standard libraries have to be registered before the base constructor runs, which is why that
 * happens while its argument is evaluated.
 */
#include "runtime/Scripter.h"

#include "engine/compiler/Script.h"
#include "languages/BasicLanguage.h"
#include "languages/StandardLibraries.h"
#include "languages/VxoLanguage.h"
#include "languages/VxoPascalLanguage.h"
#include "platform/rtl/TStringList.h"
#include "runtime/ScriptSourceRewrite.h"

#include <QRegularExpression>
#include <array>

namespace zt {

ZT_DEFINE_CLASS(TZtScripter, TvxCustomScripter)

namespace {

std::unique_ptr<TvxScript> MakePlainUnit(TvxCustomScripter* scripter) {
  return std::make_unique<TvxScript>(scripter);
}
std::unique_ptr<TvxScript> MakeVxoUnit(TvxCustomScripter* scripter) {
  return std::make_unique<TvxVXOScript>(scripter);
}
std::unique_ptr<TvxScript> MakePascalUnit(TvxCustomScripter* scripter) {
  return std::make_unique<TvxVXOPascalScript>(scripter);
}
std::unique_ptr<TvxScript> MakeBasicUnit(TvxCustomScripter* scripter) {
  return std::make_unique<TvxBasicScript>(scripter);
}

TvxScriptClass UnitClassOf(TZtScriptLanguage language) {
  switch (language) {
    case TZtScriptLanguage::slVXOPascal:
      return &MakePascalUnit;
    case TZtScriptLanguage::slBasic:
      return &MakeBasicUnit;
    case TZtScriptLanguage::slVXObject:
      break;
  }
  return &MakeVxoUnit;
}

// The language units know "General" and "Math" only once the process's library list has them,
// and the base constructor already loads the default libraries.
TComponent* WithStandardLibraries(TComponent* owner) {
  RegisterStandardLibraries();
  return owner;
}

// A pattern adds one however often it matches, so a text with forty "dim" lines scores no higher
// for that word than a text with one.
int MarkerScore(const QString& text, std::span<const QRegularExpression> patterns) {
  int score = 0;
  for (const QRegularExpression& pattern : patterns)
    if (pattern.match(text).hasMatch()) ++score;
  return score;
}

QRegularExpression Marker(const char* word) {
  return QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(word)),
                            QRegularExpression::CaseInsensitiveOption);
}

}  // namespace

TZtScripter::TZtScripter(TComponent* AOwner) : TvxCustomScripter(WithStandardLibraries(AOwner)) {
  // The base constructor cannot reach this class's override yet.
  InitializeScripter();
  SetOptionExplicit(true);
  SetShortBooleanEval(true);
}

void TZtScripter::InitializeScripter() {
  TvxCustomScripter::InitializeScripter();
  SetScriptClass(&MakePlainUnit);
}

// The unit's exact class is compared, not its ancestry. A current unit of the plain TvxScript
// class carries no language, so it is treated like having no current unit and gives VXObject.
TvxScriptClass TZtScripter::DefaultScriptClass() const {
  const TvxScript* current = CurrentScript();
  if (!current || current->ClassType() == TvxScript::StaticClass()) return &MakeVxoUnit;
  const TClass unitClass = current->ClassType();
  if (unitClass == TvxBasicScript::StaticClass()) return &MakeBasicUnit;
  if (unitClass == TvxVXOPascalScript::StaticClass()) return &MakePascalUnit;
  return &MakeVxoUnit;
}

// Ties fall towards VXObject. A text with "sub", "dim" and "begin" scores 2, 0 and 1 and is Basic;
// one with "dim" and "void" scores 1, 1 and 0, so neither strict comparison holds and VXObject is
// returned.
TZtScriptLanguage TZtScripter::DetectLanguage(const QString& ASourceCode) {
  static const std::array<QRegularExpression, 4> basic = {Marker("sub"), Marker("dim"),
                                                          Marker("elseif"), Marker("imports")};
  static const std::array<QRegularExpression, 1> vxo = {Marker("void")};
  static const std::array<QRegularExpression, 2> pascal = {Marker("begin"), Marker("procedure")};
  const int b = MarkerScore(ASourceCode, basic);
  const int x = MarkerScore(ASourceCode, vxo);
  const int p = MarkerScore(ASourceCode, pascal);
  if (b > x && b > p) return TZtScriptLanguage::slBasic;
  if (p > x) return TZtScriptLanguage::slVXOPascal;
  return TZtScriptLanguage::slVXObject;
}

TZtScriptLanguage TZtScripter::UnitLanguage(const QString& ASourceCode,
                                            const QString& ADesignResource) {
  static const QRegularExpression classDirective(QStringLiteral("\\{\\$CLASS\\s"),
                                                 QRegularExpression::CaseInsensitiveOption);
  // The directive is searched in the raw source and needs white space after the word, as in
  // "{$CLASS TName}". A design made only of spaces and control characters counts as none.
  if (!TrimControls(ADesignResource).isEmpty() || classDirective.match(ASourceCode).hasMatch())
    return TZtScriptLanguage::slVXOPascal;
  return DetectLanguage(ASourceCode);
}

TvxScript* TZtScripter::AddScript(const QString& ASourceCode) {
  TvxScript* unit = AddLanguageUnit(this, DetectLanguage(ASourceCode));
  unit->SourceCode()->SetText(ASourceCode);
  return unit;
}

void TZtScripter::RemoveAllScripts() {
  // From the last: a unit's end may remove the debug units of its watches.
  while (ScriptCount() > 0) RemoveScript(Scripts(ScriptCount() - 1));
}

TvxScript* AddLanguageUnit(TvxCustomScripter* scripter, TZtScriptLanguage language) {
  return scripter->AddScript(UnitClassOf(language)(scripter));
}

}  // namespace zt
