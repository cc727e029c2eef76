/*
 * Picks a project's entry unit and turns projects into JSON for saving. Saving builds one object
 * per project, gathers them in an array and writes the finished text in a single step. SourcePath
 * is not part of the JSON.
 */
#include "runtime/ProjectModel.h"

#include "platform/rtl/AtomicFileWrite.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/JsonWriter.h"

namespace zt {

// Main wins wherever it stands, so the loop goes on after the first candidate: "", "Tools", "main"
// gives "Main", while "", "Tools", "Forms" gives "Tools".
QString EntryUnitName(const TZtProject& project) {
  QString entry;
  for (const TZtScriptUnit& unit : project.Units) {
    if (unit.UnitName.compare(QLatin1String("Main"), Qt::CaseInsensitive) == 0)
      return QStringLiteral("Main");
    if (entry.isEmpty()) entry = unit.UnitName;
  }
  return entry;
}

std::unique_ptr<TJSONObject> ProjectToJSON(const TZtProject& project) {
  auto object = std::make_unique<TJSONObject>();
  object->AddPair(QStringLiteral("Guid"), project.Guid)
      ->AddPair(QStringLiteral("FirmGuid"), project.FirmGuid)
      ->AddPair(QStringLiteral("Name"), project.Name)
      ->AddPair(QStringLiteral("Description"), project.Description);
  auto units = std::make_unique<TJSONArray>();
  for (const TZtScriptUnit& unit : project.Units) {
    auto entry = std::make_unique<TJSONObject>();
    entry->AddPair(QStringLiteral("UnitName"), unit.UnitName)
        ->AddPair(QStringLiteral("SourceCode"), unit.SourceCode)
        ->AddPair(QStringLiteral("DesignResource"), unit.DesignResource);
    // The array takes over the entry, which must be complete by now.
    units->Add(std::move(entry));
  }
  object->AddPair(QStringLiteral("Units"), std::move(units));
  return object;
}

void SaveProjectsToFile(const QString& fileName, const std::vector<TZtProject>& projects) {
  TJSONArray array;
  for (const TZtProject& project : projects) array.Add(ProjectToJSON(project));
  // The text is complete in memory before the target file is touched.
  const QByteArray text = WriteJson(array, TJsonTextForm::AsciiEscaped).toUtf8();
  WriteFileAtomically(fileName, QByteArray("\xEF\xBB\xBF") + text);
}

}  // namespace zt
