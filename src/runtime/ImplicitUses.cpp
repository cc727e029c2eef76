#include "runtime/ImplicitUses.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace zt {

namespace {

// What the patterns this replaces took for a word character and a blank.
bool IsWordChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
         u == u'_';
}

bool IsBlank(QChar c) {
  const char16_t u = c.unicode();
  return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// A word boundary lies before `at`.
bool IsBoundary(const QString& text, qsizetype at) {
  const bool before = at > 0 && IsWordChar(text.at(at - 1));
  const bool after = at < text.size() && IsWordChar(text.at(at));
  return before != after;
}

// "X in 'x.pas'" names X.
QString FirstWord(const QString& entry) {
  const QString text = entry.trimmed();
  qsizetype end = 0;
  while (end < text.size() && !IsBlank(text.at(end))) ++end;
  return text.left(end);
}

QString NameKey(QStringView name) {
  return name.toString().toCaseFolded();
}

// The uses clauses of a unit as its compiler reads them: found in the text with strings and
// comments blanked, so that a "uses" or a ";" in a string or a comment is none. A VXO-Pascal or
// VXObject clause ends with ";"; a Basic one with its last name, its ";" being optional (the
// clause was looked for up to the first ";" of the file, and a Basic unit's "a;b" string had the
// added names put into it).
struct TUsesClauses {
  qsizetype InsertAt = -1;  // where entries are added to the first clause
  QStringList Entries;
};

TUsesClauses ReadUsesClauses(const QString& stripped, TZtScriptLanguage language) {
  static const QRegularExpression pascal(
      QStringLiteral(R"(^\s*uses\s+([^;]+);)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
  static const QRegularExpression basic(
      QStringLiteral(R"(^[ \t]*uses[ \t]+([^\s,;:]+(?:\s*,\s*[^\s,;:]+)*))"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
  TUsesClauses clauses;
  auto matches = (language == TZtScriptLanguage::slBasic ? basic : pascal).globalMatch(stripped);
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    if (clauses.InsertAt < 0) clauses.InsertAt = match.capturedEnd(1);
    for (const QString& entry : match.captured(1).split(u',')) {
      const QString name = FirstWord(entry);
      if (!name.isEmpty()) clauses.Entries << name;
    }
  }
  return clauses;
}

// The names declared as variables of the script class TztUnit: such a variable, not the unit of
// the same name, is what "Name." refers to.
QSet<QString> DeclaredUnitVariables(const QString& stripped) {
  QSet<QString> names;
  if (!stripped.contains(QLatin1String("tztunit"), Qt::CaseInsensitive)) return names;
  static const QRegularExpression declaration(
      QStringLiteral(
          R"(^[ \t]*([A-Za-z_]\w*(?:[ \t]*,[ \t]*[A-Za-z_]\w*)*)[ \t]*:[ \t]*TztUnit[ \t]*;)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
  auto matches = declaration.globalMatch(stripped);
  while (matches.hasNext())
    for (const QString& entry : matches.next().captured(1).split(u','))
      if (!entry.trimmed().isEmpty()) names.insert(NameKey(entry.trimmed()));
  return names;
}

}  // namespace

TZtImplicitUses::TZtImplicitUses(const TZtProject& project) {
  for (std::size_t i = 0; i < project.Units.size(); ++i) {
    const QString name = project.Units[i].UnitName.trimmed();
    FNames << name;
    if (name.isEmpty()) continue;
    FUnitsByName[NameKey(name)].push_back(static_cast<int>(i));
    FLongestName = std::max(FLongestName, name.size());
  }
}

// The units named before a point ("Tools.Run", "Tools . Run"), in project order: for each point,
// the texts that end at the last non-blank before it and begin at a word boundary.
std::vector<int> TZtImplicitUses::ReferencedUnits(const QString& stripped) const {
  std::vector<int> found;
  for (qsizetype dot = stripped.indexOf(u'.'); dot >= 0; dot = stripped.indexOf(u'.', dot + 1)) {
    qsizetype end = dot;
    while (end > 0 && IsBlank(stripped.at(end - 1))) --end;
    for (qsizetype start = end - 1; start >= 0 && end - start <= FLongestName; --start) {
      if (!IsBoundary(stripped, start)) continue;
      const auto units =
          FUnitsByName.constFind(NameKey(QStringView(stripped).mid(start, end - start)));
      if (units != FUnitsByName.constEnd()) found.insert(found.end(), units->begin(), units->end());
    }
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

TZtCompletedUses TZtImplicitUses::Complete(const QString& source, const QString& stripped,
                                           const QString& unitName,
                                           TZtScriptLanguage language) const {
  const TUsesClauses clauses = ReadUsesClauses(stripped, language);
  TZtCompletedUses result{source, clauses.Entries};
  QSet<QString> skipped = DeclaredUnitVariables(stripped);
  skipped.insert(NameKey(unitName.trimmed()));
  for (const QString& entry : clauses.Entries) skipped.insert(NameKey(entry));
  QStringList added;
  for (int index : ReferencedUnits(stripped))
    if (!skipped.contains(NameKey(FNames[index]))) added << FNames[index];
  if (added.isEmpty()) return result;
  const QString list = added.join(u',');
  if (clauses.InsertAt >= 0)
    result.Source.insert(clauses.InsertAt, u',' + list);
  else
    result.Source.prepend(QStringLiteral("uses ") + list + QStringLiteral("; "));
  result.UsedUnits << added;
  return result;
}

}  // namespace zt
