#include "runtime/ScriptValidator.h"

#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "platform/rtl/TStrings.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <memory>
#include <vector>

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

// One way a language writes a comment, as its compiler reads it.
struct TCommentForm {
  QLatin1StringView Open;         // matched without regard to case
  QLatin1StringView Close;        // empty: the comment runs to the line end
  QLatin1StringView PriorDelims;  // not empty: opens only at the start or after one of these
};

// How a language writes its strings and comments. Each unit is read by the language it is
// compiled in: Basic strings are in double quotes and its apostrophe opens a comment, so a Basic
// "report.txt" or "it's" read as VXO-Pascal showed a member "txt" or hid the code up to the next
// apostrophe.
struct TLexis {
  QChar StringDelimiter;  // a doubled delimiter stands inside the string
  std::vector<TCommentForm> Comments;
};

const TLexis& LexisOf(TZtScriptLanguage language) {
  using namespace Qt::Literals::StringLiterals;
  // The VXO-Pascal compiler takes no brace comments, but a unit is checked while its form and
  // class directives are still written in braces ("{$FORM ...}"): the runtime turns them into line
  // comments only when it loads the unit.
  static const TLexis pascal{
      u'\'',
      {{"//"_L1, {}, {}}, {"/*"_L1, "*/"_L1, {}}, {"(*"_L1, "*)"_L1, {}}, {"{"_L1, "}"_L1, {}}}};
  // Braces delimit blocks. The paren-star comment is VXObject's as much as VXO-Pascal's: read as
  // code, a member named in it was reported.
  static const TLexis vxObject{u'\'',
                               {{"(*"_L1, "*)"_L1, {}}, {"/*"_L1, "*/"_L1, {}}, {"//"_L1, {}, {}}}};
  // REM and # open a comment only at the start of a line or of a statement.
  static const TLexis basic{
      u'"', {{"'"_L1, {}, {}}, {"REM "_L1, {}, " :\r\n"_L1}, {"#"_L1, {}, " :\r\n"_L1}}};
  switch (language) {
    case TZtScriptLanguage::slVXOPascal:
      return pascal;
    case TZtScriptLanguage::slBasic:
      return basic;
    case TZtScriptLanguage::slVXObject:
      break;
  }
  return vxObject;
}

const TCommentForm* CommentAt(const TLexis& lexis, QStringView source, qsizetype at) {
  const QChar first = source.at(at).toLower();
  for (const TCommentForm& comment : lexis.Comments) {
    if (QChar(comment.Open.front()).toLower() != first) continue;
    if (at > 0 && !comment.PriorDelims.isEmpty() &&
        !comment.PriorDelims.contains(source.at(at - 1)))
      continue;
    if (source.mid(at).startsWith(comment.Open, Qt::CaseInsensitive)) return &comment;
  }
  return nullptr;
}

// Where a comment that opens at `at` ends (the line end itself is not part of it).
qsizetype CommentEnd(const TCommentForm& comment, QStringView source, qsizetype at) {
  const qsizetype from = at + comment.Open.size();
  if (comment.Close.isEmpty()) {
    qsizetype end = from;
    while (end < source.size() && source.at(end) != u'\n' && source.at(end) != u'\r') ++end;
    return end;
  }
  const qsizetype close = source.indexOf(comment.Close, from);
  return close < 0 ? source.size() : close + comment.Close.size();
}

qsizetype StringEnd(QChar delimiter, QStringView source, qsizetype at) {
  qsizetype end = at + 1;
  while (end < source.size()) {
    if (source.at(end) != delimiter) {
      ++end;
    } else if (end + 1 < source.size() && source.at(end + 1) == delimiter) {
      end += 2;
    } else {
      return end + 1;
    }
  }
  return end;
}

void AddName(const QString& name, TNameSet& known, TNameSet* unitSet) {
  const QString key = name.trimmed().toLower();
  if (key.isEmpty()) return;
  known.insert(key);
  if (unitSet) unitSet->insert(key);
}

void AddSplitNames(const QString& list, TNameSet& known, TNameSet* unitSet) {
  for (const QString& part : list.split(u',')) AddName(part, known, unitSet);
}

// The names of a Basic declaration list ("a, b as Integer = f(1, 2), c"): the first word of each
// part between commas outside brackets.
void AddBasicDeclaredNames(QStringView list, TNameSet& known, TNameSet* unitSet) {
  static const QRegularExpression leadingName(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)"));
  int depth = 0;
  qsizetype partStart = 0;
  for (qsizetype i = 0; i <= list.size(); ++i) {
    const QChar c = i < list.size() ? list.at(i) : QChar(u',');
    if (c == u'(' || c == u'[') ++depth;
    if ((c == u')' || c == u']') && depth > 0) --depth;
    if (c != u',' || depth > 0) continue;
    const QRegularExpressionMatch name = leadingName.match(list.mid(partStart, i - partStart).toString());
    if (name.hasMatch()) AddName(name.captured(1), known, unitSet);
    partStart = i + 1;
  }
}

// Lower-cased variable name to its type name as written; only types beginning with T count.
QHash<QString, QString> DeclaredVariableTypes(const QString& stripped) {
  static const QRegularExpression typed(
      QStringLiteral("([A-Za-z_][A-Za-z0-9_]*(?:\\s*,\\s*[A-Za-z_][A-Za-z0-9_]*)*)\\s*:\\s*(T[A-Za-"
                     "z_][A-Za-z0-9_]*)\\s*;"));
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

void RegisterPascalDeclarations(const QString& stripped, TNameSet& known, TNameSet* unitSet) {
  static const QRegularExpression routines(QStringLiteral(
      "(?im)^[ \\t]*(?:procedure|function|void)\\s+(?:[A-Za-z_][A-Za-z0-9_]*\\.)?([A-Za-z_][A-"
      "Za-z0-9_]*)"));
  static const QRegularExpression typed(QStringLiteral(
      "([A-Za-z_][A-Za-z0-9_]*(?:\\s*,\\s*[A-Za-z_][A-Za-z0-9_]*)*)\\s*:\\s*[A-Za-z_][A-Za-z0-"
      "9_]*(?:\\s*<[^;]+>)?\\s*;"));
  static const QRegularExpression untypedVars(QStringLiteral(
      "(?im)^[ \\t]*var[ \\t]+([A-Za-z_][A-Za-z0-9_]*(?:[ \\t]*,[ \\t]*[A-Za-z_][A-Za-z0-9_]*)*)[ "
      "\\t]*(?:;|$)"));
  for (const QRegularExpression* pattern : {&routines, &typed, &untypedVars}) {
    auto it = pattern->globalMatch(stripped);
    while (it.hasNext()) AddSplitNames(it.next().captured(1), known, unitSet);
  }
}

// Basic declares routines with sub or function, either of them public or private, and variables
// with dim, public or private; the VXO-Pascal patterns knew none of these, so a call of a Basic
// class's or library's routine was refused though the engine runs it.
void RegisterBasicDeclarations(const QString& stripped, TNameSet& known, TNameSet* unitSet) {
  static const QRegularExpression routines(
      QStringLiteral("(?im)^[ \\t]*(?:(?:public|private)[ \\t]+)?(?:sub|function)[ "
                     "\\t]+([A-Za-z_][A-Za-z0-9_]*)"));
  static const QRegularExpression variables(QStringLiteral(
      "(?im)^[ \\t]*(?:dim|public|private)[ \\t]+(?!(?:sub|function)\\b)([^\\r\\n:]*)"));
  auto it = routines.globalMatch(stripped);
  while (it.hasNext()) AddName(it.next().captured(1), known, unitSet);
  it = variables.globalMatch(stripped);
  while (it.hasNext()) AddBasicDeclaredNames(it.next().capturedView(1), known, unitSet);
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

QString TZtScriptValidator::StripStringsAndComments(const QString& ASource,
                                                    TZtScriptLanguage ALanguage) {
  const TLexis& lexis = LexisOf(ALanguage);
  QString out = ASource;
  const QStringView source(ASource);
  const auto blank = [&](qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i)
      if (source.at(i) != u'\n') out[i] = u' ';
  };
  qsizetype i = 0;
  while (i < source.size()) {
    qsizetype end = i;
    if (source.at(i) == lexis.StringDelimiter)
      end = StringEnd(lexis.StringDelimiter, source, i);
    else if (const TCommentForm* comment = CommentAt(lexis, source, i))
      end = CommentEnd(*comment, source, i);
    if (end == i) {
      ++i;
      continue;
    }
    blank(i, end);
    i = end;
  }
  return out;
}

void TZtScriptValidator::RegisterUserDeclaredNames(const QString& AUnitName, const QString& ASource,
                                                   TZtScriptLanguage ALanguage) {
  auto& tables = Tables();
  if (!tables) return;
  TNameSet* unitSet = nullptr;
  const QString unitKey = AUnitName.trimmed().toLower();
  if (!unitKey.isEmpty()) unitSet = &tables->UnitNames[unitKey];
  const QString stripped = StripStringsAndComments(ASource, ALanguage);
  if (ALanguage == TZtScriptLanguage::slBasic)
    RegisterBasicDeclarations(stripped, tables->KnownNames, unitSet);
  else
    RegisterPascalDeclarations(stripped, tables->KnownNames, unitSet);
  static const QRegularExpression constants(
      QStringLiteral("(?im)^[ \\t]*const[ \\t]+([A-Za-z_][A-Za-z0-9_]*)[ \\t]*(?::[^=;]+)?="));
  auto it = constants.globalMatch(stripped);
  while (it.hasNext()) AddName(it.next().captured(1), tables->KnownNames, unitSet);
}

void TZtScriptValidator::FindUnknownMembers(const QString& AUnitName, const QString& ASource,
                                            TZtScriptLanguage ALanguage, TStrings* AResult) {
  const auto& tables = Tables();
  if (!tables || !AResult) return;
  const QString stripped = StripStringsAndComments(ASource, ALanguage);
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
