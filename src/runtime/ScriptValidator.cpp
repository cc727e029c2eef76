#include "runtime/ScriptValidator.h"

#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "platform/rtl/TStrings.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <memory>

namespace zt {

namespace {

using TNameSet = QSet<QString>;

// Process-wide: built once per project open, read while its units are checked.
struct TValidatorTables {
  TNameSet KnownNames;
  QHash<QString, TNameSet> ClassMembers;
  QHash<QString, TNameSet> UnitNames;
};

std::unique_ptr<TValidatorTables>& Tables() {
  static std::unique_ptr<TValidatorTables> tables;
  return tables;
}

constexpr auto kCaseless = QRegularExpression::CaseInsensitiveOption;

bool IsBraceLanguage(const QString& source) {
  static const QRegularExpression routine(
      QStringLiteral("(?im)^\\s*(void|function)\\s+[A-Za-z_][A-Za-z0-9_]*\\s*\\("));
  static const QRegularExpression lonelyBrace(QStringLiteral("(?m)^\\s*\\{\\s*$"));
  return routine.match(source).hasMatch() || lonelyBrace.match(source).hasMatch();
}

void AddSplitNames(const QString& list, TNameSet& known, TNameSet* unitSet) {
  for (const QString& part : list.split(u',')) {
    const QString name = part.trimmed().toLower();
    if (name.isEmpty()) continue;
    known.insert(name);
    if (unitSet) unitSet->insert(name);
  }
}

// Lower-cased variable name to its type name as written; only types beginning with T count.
QHash<QString, QString> DeclaredVariableTypes(const QString& stripped) {
  static const QRegularExpression typed(
      QStringLiteral("([A-Za-z_][A-Za-z0-9_]*(?:\\s*,\\s*[A-Za-z_][A-Za-z0-9_]*)*)\\s*:\\s*(T[A-Za-"
                     "z_][A-Za-z0-9_]*"
                     ")\\s*;"));
  QHash<QString, QString> types;
  auto it = typed.globalMatch(stripped);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    for (const QString& part : match.captured(1).split(u',')) {
      const QString name = part.trimmed().toLower();
      if (!name.isEmpty()) types.insert(name, match.captured(2));
    }
  }
  return types;
}

}  // namespace

void TZtScriptValidator::Reset() {
  Tables().reset();
}

void TZtScriptValidator::BuildKnownIdentifiers(TvxCustomScripter* AScripter) {
  auto& tables = Tables();
  if (!tables) tables = std::make_unique<TValidatorTables>();
  tables->KnownNames.clear();
  tables->ClassMembers.clear();
  tables->UnitNames.clear();
  if (!AScripter) return;
  const TvxClasses& classes = AScripter->Classes();
  for (int i = 0; i < classes.Count(); ++i) {
    const TvxClass* entry = classes.Items(i);
    if (entry->Name.trimmed().isEmpty()) continue;
    TNameSet members;
    for (int p = 0; p < entry->Properties.Count(); ++p)
      members.insert(entry->Properties.Items(p)->Name.toLower());
    for (int m = 0; m < entry->Methods.Count(); ++m)
      members.insert(entry->Methods.Items(m)->Name.toLower());
    tables->KnownNames.unite(members);
    tables->ClassMembers.insert(entry->Name.toLower(), std::move(members));
  }
}

QString TZtScriptValidator::StripStringsAndComments(const QString& ASource) {
  enum class TState { Normal, LineComment, BraceComment, ParenStar, SlashStar, String };
  const bool braceLanguage = IsBraceLanguage(ASource);
  QString out = ASource;
  const qsizetype n = ASource.size();
  const auto at = [&](qsizetype i) { return i < n ? ASource.at(i) : QChar(); };
  const auto blank = [&](qsizetype i) {
    if (ASource.at(i) != u'\n') out[i] = u' ';
  };
  TState state = TState::Normal;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = ASource.at(i);
    switch (state) {
      case TState::Normal:
        if (c == u'/' && at(i + 1) == u'/') {
          state = TState::LineComment;
          blank(i);
        } else if (c == u'/' && at(i + 1) == u'*') {
          state = TState::SlashStar;
          blank(i);
          blank(++i);
        } else if (c == u'{' && !braceLanguage) {
          state = TState::BraceComment;
          blank(i);
        } else if (c == u'(' && at(i + 1) == u'*' && !braceLanguage) {
          state = TState::ParenStar;
          blank(i);
          blank(++i);
        } else if (c == u'\'') {
          state = TState::String;
          blank(i);
        }
        break;
      case TState::LineComment:
        if (c == u'\n')
          state = TState::Normal;
        else
          blank(i);
        break;
      case TState::BraceComment:
        blank(i);
        if (c == u'}') state = TState::Normal;
        break;
      case TState::ParenStar:
        blank(i);
        if (c == u'*' && at(i + 1) == u')') {
          blank(++i);
          state = TState::Normal;
        }
        break;
      case TState::SlashStar:
        blank(i);
        if (c == u'*' && at(i + 1) == u'/') {
          blank(++i);
          state = TState::Normal;
        }
        break;
      case TState::String:
        blank(i);
        if (c == u'\'') {
          if (at(i + 1) == u'\'')
            blank(++i);
          else
            state = TState::Normal;
        }
        break;
    }
  }
  return out;
}

void TZtScriptValidator::RegisterUserDeclaredNames(const QString& AUnitName,
                                                   const QString& ASource) {
  auto& tables = Tables();
  if (!tables) return;
  TNameSet* unitSet = nullptr;
  const QString unitKey = AUnitName.trimmed().toLower();
  if (!unitKey.isEmpty()) unitSet = &tables->UnitNames[unitKey];
  const QString stripped = StripStringsAndComments(ASource);

  static const QRegularExpression routines(QStringLiteral(
      "(?im)^[ \\t]*(?:procedure|function|void)\\s+(?:[A-Za-z_][A-Za-z0-9_]*\\.)?([A-Za-z_][A-Za-"
      "z0-9_]*)"));
  static const QRegularExpression typed(QStringLiteral(
      "([A-Za-z_][A-Za-z0-9_]*(?:\\s*,\\s*[A-Za-z_][A-Za-z0-9_]*)*)\\s*:\\s*[A-Za-z_][A-Za-z0-9_]*"
      "(?:\\s*<[^;]+>)?\\s*;"));
  static const QRegularExpression untypedVars(QStringLiteral(
      "(?im)^[ \\t]*var[ \\t]+([A-Za-z_][A-Za-z0-9_]*(?:[ \\t]*,[ \\t]*[A-Za-z_][A-Za-z0-9_]*)*)[ "
      "\\t]*(?:;|$)"));
  static const QRegularExpression constants(
      QStringLiteral("(?im)^[ \\t]*const[ \\t]+([A-Za-z_][A-Za-z0-9_]*)[ \\t]*(?::[^=;]+)?="));
  for (const QRegularExpression* pattern : {&routines, &typed, &untypedVars, &constants}) {
    auto it = pattern->globalMatch(stripped);
    while (it.hasNext()) AddSplitNames(it.next().captured(1), tables->KnownNames, unitSet);
  }
}

void TZtScriptValidator::FindUnknownMembers(const QString& AUnitName, const QString& ASource,
                                            TStrings* AResult) {
  const auto& tables = Tables();
  if (!tables || !AResult) return;
  const QString stripped = StripStringsAndComments(ASource);
  const QHash<QString, QString> types = DeclaredVariableTypes(stripped);
  TNameSet reported;
  static const QRegularExpression access(
      QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)?\\.([A-Za-z_][A-Za-z0-9_]*)"));
  int line = 1;
  qsizetype counted = 0;
  auto it = access.globalMatch(stripped);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    line += static_cast<int>(stripped.mid(counted, match.capturedStart() - counted).count(u'\n'));
    counted = match.capturedStart();
    const QString qualifier = match.captured(1);
    const QString member = match.captured(2);
    const QString qualifierKey = qualifier.toLower();
    const QString memberKey = member.toLower();
    const auto report = [&](const QString& key, const QString& owner) {
      if (reported.contains(key)) return;
      reported.insert(key);
      if (owner.isEmpty())
        AResult->Add(QStringLiteral("Tanımsız property/metot: '%1'  (Unit '%2', satır %3)")
                         .arg(member, AUnitName, QString::number(line)));
      else
        AResult->Add(QStringLiteral("Tanımsız property/metot: %1.%2  (Unit '%3', satır %4)")
                         .arg(owner, member, AUnitName, QString::number(line)));
    };
    const auto variable = types.constFind(qualifierKey);
    const bool isVariable = !qualifier.isEmpty() && variable != types.constEnd();
    if (!qualifier.isEmpty() && !isVariable && tables->UnitNames.contains(qualifierKey)) {
      if (!tables->UnitNames.value(qualifierKey).contains(memberKey))
        report(qualifierKey + u'.' + memberKey, qualifier);
      continue;
    }
    if (isVariable) {
      const QString& typeName = variable.value();
      const auto members = tables->ClassMembers.constFind(typeName.toLower());
      const bool known =
          (members != tables->ClassMembers.constEnd() && members->contains(memberKey)) ||
          tables->KnownNames.contains(memberKey);
      if (!known) report(typeName.toLower() + u'.' + memberKey, typeName);
      continue;
    }
    if (!tables->KnownNames.contains(memberKey)) report(memberKey, {});
  }
}

}  // namespace zt
