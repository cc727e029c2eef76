/*
 * Checks which unit a project starts with and how a list of projects is written to a file as JSON.
 */
#include "platform/rtl/JsonValue.h"
#include "runtime/ProjectModel.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace zt {
namespace {

TZtProject ProjectWith(std::initializer_list<const char*> names) {
  TZtProject project;
  for (const char* name : names) project.Units.push_back({name, {}, {}});
  return project;
}

TEST(ProjectModelTest, EntryUnit) {
  // A unit called main in any case wins over earlier ones and is reported as "Main". Without one
  // the first name that is not empty is taken, and with no names the result is empty.
  EXPECT_EQ(EntryUnitName(ProjectWith({"Form1", "main", "Lib"})), "Main");
  EXPECT_EQ(EntryUnitName(ProjectWith({"", "Alpha", "Beta"})), "Alpha");
  EXPECT_EQ(EntryUnitName(ProjectWith({})), "");
  EXPECT_EQ(EntryUnitName(ProjectWith({"", ""})), "");
}

TEST(ProjectModelTest, ExportIsOneAsciiArrayWithAByteOrderMark) {
  TZtProject first;
  first.Guid = "G1";
  first.FirmGuid = "F1";
  first.Name = "One";
  // Set so that the exact comparison below would fail if the path were exported.
  first.SourcePath = "/never/written";
  first.Units.push_back({"Main", QString::fromUtf8("ShowMessage('ş');\r\n"), {}});
  TZtProject second = ProjectWith({});
  second.Name = "Two";
  EXPECT_EQ(ProjectToJSON(second)->ToString(),
            R"({"Guid":"","FirmGuid":"","Name":"Two","Description":"","Units":[]})");

  QTemporaryDir folder;
  const QString path = folder.filePath("projects.json");
  SaveProjectsToFile(path, {first, second});
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  const QByteArray text = bytes.mid(3);
  for (char ch : text) EXPECT_TRUE(ch >= 32 && ch < 127);
  EXPECT_EQ(
      text,
      R"([{"Guid":"G1","FirmGuid":"F1","Name":"One","Description":"","Units":[{"UnitName":"Main",)"
      R"("SourceCode":"ShowMessage('\u015f');\u000d\u000a","DesignResource":""}]},)"
      R"({"Guid":"","FirmGuid":"","Name":"Two","Description":"","Units":[]}])");
  // The save does not create missing folders; it throws.
  EXPECT_THROW(SaveProjectsToFile(folder.filePath("missing/dir/x.json"), {first}), Exception);
}

}  // namespace
}  // namespace zt
