#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace zt {

class TJSONObject;

// One unit of a project: its name as scripts use it, its source, and its form design text (the
// text form of a component stream) when it is a form.
struct TZtScriptUnit {
  QString UnitName;
  QString SourceCode;
  QString DesignResource;
};

// One project, built afresh from the platform each time it is opened and handed on by value.
struct TZtProject {
  QString Guid;
  QString FirmGuid;
  QString Name;
  QString Description;
  std::vector<TZtScriptUnit> Units;
  QString SourcePath;
};

// "Main" (spelt so) when a unit is named Main in any letter case, otherwise the first non-empty
// unit name; empty when there is none.
QString EntryUnitName(const TZtProject& project);
std::unique_ptr<TJSONObject> ProjectToJSON(const TZtProject& project);
// One compact, pure-ASCII JSON array of the projects, written as UTF-8 with a byte-order mark,
// replacing the file. Raises when the file cannot be written.
void SaveProjectsToFile(const QString& fileName, const std::vector<TZtProject>& projects);

}  // namespace zt
