/*
 * Checks the JSON catalogue of the script API, from the tree through its text form to the exported
 * file. BuildScriptApiCatalog makes the tree from a prepared scripter, ScriptApiCatalogText turns
 * a tree into text, and ExportScriptApiJson writes the file. The helpers walk from a class to its
 * properties, methods and parameters, and accept null so that lookups can be chained.
 */
#include "ScriptRegistryTestSupport.h"
#include "api/ScriptApiExport.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/JsonValue.h"

#include <QFile>
#include <QTemporaryDir>

namespace zt::test {
namespace {

// Compares names with case. A null list gives null, and entries that are no objects are skipped,
// but each object in the list must have a "name" pair.
TJSONObject* Find(TJSONArray* list, const QString& name) {
  for (int i = 0; list && i < list->Count(); ++i) {
    auto* entry = ObjectAs<TJSONObject>(list->Items(i));
    if (entry && entry->GetValue(QStringLiteral("name"))->Value() == name) return entry;
  }
  return nullptr;
}

// Gives null both for a missing key and for a value that is no array, which lets a test assert
// that a list is absent.
TJSONArray* ArrayOf(TJSONObject* object, const char* key) {
  return object ? ObjectAs<TJSONArray>(object->GetValue(QString::fromLatin1(key))) : nullptr;
}

QString Text(TJSONObject* object, const char* key) {
  TJSONValue* value = object ? object->GetValue(QString::fromLatin1(key)) : nullptr;
  // The marker keeps a missing key apart from one that is present with an empty value.
  return value ? value->Value() : QStringLiteral("<absent>");
}

TEST(ScriptApiExportTest, AnEmptyScripterWritesAnEmptyClassListAfterTheByteOrderMark) {
  TvxCustomScripter scripter;
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("api.json"));
  ExportScriptApiJson(&scripter, file);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // The three bytes in front are the UTF-8 byte order mark; the JSON follows with no spaces or
  // final line break.
  EXPECT_EQ(written.readAll(), QByteArray("\xEF\xBB\xBF{\"classes\":[]}"));
  // Missing folders are not created; the export raises an error instead.
  EXPECT_THROW(ExportScriptApiJson(&scripter, dir.filePath(QStringLiteral("no/such/api.json"))),
               EStreamError);
}

TEST(ScriptApiExportTest, TextEscapesEverythingOutsideAsciiWithUpperCaseDigits) {
  TJSONObject root;
  root.AddPair(QStringLiteral("name"), QString::fromUtf8("Şube\t\"a\\b\"/\x01"));
  EXPECT_EQ(ScriptApiCatalogText(root), QStringLiteral(R"({"name":"\u015Eube\t\"a\\b\"/\u0001"})"));
}

class TScriptApiCatalogTest : public TApiRuntimeFixture {
 protected:
  void SetUp() override {
    // Preparing comes first, so that the scripter knows the program's classes when the catalogue
    // is built from it.
    Runtime->Prepare();
    Root = BuildScriptApiCatalog(Scripter());
    Classes = ArrayOf(Root.get(), "classes");
    ASSERT_NE(Classes, nullptr);
  }
  std::unique_ptr<TJSONObject> Root;
  // Points into the tree that Root owns, so it is valid only while Root is kept.
  TJSONArray* Classes = nullptr;
};

TEST_F(TScriptApiCatalogTest, ListsOnlyTheProgramsDesignableControls) {
  ASSERT_GT(Classes->Count(), 10);
  for (int i = 0; i < Classes->Count(); ++i) {
    const QString name = Text(ObjectAs<TJSONObject>(Classes->Items(i)), "name");
    EXPECT_TRUE(name.toUpper().startsWith(QLatin1String("TZT"))) << name.toStdString();
    // Non-visual components and the base classes stay out.
    EXPECT_NE(name.toLower(), QStringLiteral("tztcontrol"));
    EXPECT_NE(name.toLower(), QStringLiteral("tzthttp"));
    EXPECT_NE(name.toLower(), QStringLiteral("tztprosettings"));
  }
  EXPECT_NE(Find(Classes, QStringLiteral("TZtProButton")), nullptr);
  EXPECT_NE(Find(Classes, QStringLiteral("TZtProPanel")), nullptr);
  // Latin-1 and UTF-8 give the same bytes only for pure ASCII: 'é' would be one byte in the first
  // and two in the second.
  EXPECT_TRUE(ScriptApiCatalogText(*Root).toLatin1() == ScriptApiCatalogText(*Root).toUtf8());
}

TEST_F(TScriptApiCatalogTest, DescribesPropertiesWithTheirValuesOnAFreshInstance) {
  TJSONObject* label = Find(Classes, QStringLiteral("TZtProLabel"));
  ASSERT_NE(label, nullptr);
  TJSONArray* properties = ArrayOf(label, "properties");
  TJSONObject* name = Find(properties, QStringLiteral("Name"));
  ASSERT_NE(name, nullptr);
  // An empty default is still written out, while dfmDefault is left out altogether for Name.
  EXPECT_EQ(Text(name, "default"), QString());
  EXPECT_EQ(Text(name, "dfmDefault"), QStringLiteral("<absent>"));
  // A Pro control lists none of the properties its style object covers.
  EXPECT_EQ(Find(properties, QStringLiteral("Fill")), nullptr);
  EXPECT_EQ(Find(properties, QStringLiteral("Caption")), nullptr);
  TJSONObject* align = Find(properties, QStringLiteral("Align"));
  ASSERT_NE(align, nullptr);
  EXPECT_EQ(Text(align, "selectionMode"), QStringLiteral("single"));
  EXPECT_GT(ArrayOf(align, "allowedValues")->Count(), 10);
  TJSONObject* visible = Find(properties, QStringLiteral("Visible"));
  ASSERT_NE(visible, nullptr);
  EXPECT_EQ(Text(visible, "default"), QStringLiteral("True"));
  // A Boolean gets its default as 'True' but no list of allowed values, unlike the enumerated
  // Align.
  EXPECT_EQ(ArrayOf(visible, "allowedValues"), nullptr);
  TJSONObject* width = Find(properties, QStringLiteral("Width"));
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(Text(width, "dfmDefault"), Text(width, "default"));
}

TEST_F(TScriptApiCatalogTest, MarksTrailingDefaultArgumentsOptional) {
  TJSONObject* list = Find(Classes, QStringLiteral("TZtProListView"));
  ASSERT_NE(list, nullptr);
  TJSONObject* addItem = Find(ArrayOf(list, "methods"), QStringLiteral("AddItem"));
  ASSERT_NE(addItem, nullptr);
  EXPECT_EQ(Text(addItem, "returnType"), QStringLiteral("void"));
  TJSONArray* parameters = ArrayOf(addItem, "parameters");
  ASSERT_EQ(parameters->Count(), 4);
  auto* first = ObjectAs<TJSONObject>(parameters->Items(0));
  EXPECT_EQ(Text(first, "name"), QStringLiteral("ACaption"));
  // Flags are compared as text, since Text returns the value's string form.
  EXPECT_EQ(Text(first, "optional"), QStringLiteral("true"));
  EXPECT_EQ(Text(first, "byRef"), QStringLiteral("false"));
}

}  // namespace
}  // namespace zt::test
