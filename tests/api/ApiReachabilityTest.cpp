// Holds the script API that projects are promised (tests/api/data/promised-names.txt) against a
// scripter prepared exactly as the runtime prepares one, and against the catalog export. A name
// that is missing fails the test unless tests/api/data/known-missing.txt lists it with the reason;
// a listed name that has become reachable fails it too, so that the list only ever shrinks.
#include "ScriptRegistryTestSupport.h"
#include "api/ScriptApiExport.h"
#include "api/ScriptRegistryDefine.h"
#include "platform/rtl/JsonValue.h"
#include "platform/ui/Control.h"
#include "support/SourceTree.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <iostream>

namespace zt::test {
namespace {

QString DataFile(const char* name) {
  return SourceTreePath(QStringLiteral("tests/api/data/") + QString::fromLatin1(name));
}

// Lines without comments and blanks, trimmed.
QStringList ReadLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QStringList lines;
  QTextStream stream(&file);
  while (!stream.atEnd()) {
    const QString line = stream.readLine().trimmed();
    if (!line.isEmpty() && !line.startsWith(u'#')) lines << line;
  }
  return lines;
}

// known-missing.txt: the name, white space, then why it is missing.
QHash<QString, QString> ReadKnownMissing() {
  QHash<QString, QString> known;
  for (const QString& line : ReadLines(DataFile("known-missing.txt"))) {
    const qsizetype space = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
    const QString name = space < 0 ? line : line.left(space);
    known.insert(name.toLower(), space < 0 ? QString() : line.mid(space).trimmed());
  }
  return known;
}

class TApiReachabilityTest : public TApiRuntimeFixture {
 protected:
  void SetUp() override {
    Runtime->Prepare();
    Promised = ReadLines(DataFile("promised-names.txt"));
    ASSERT_GT(Promised.size(), 1000) << "promised-names.txt not found or cut short";
  }

  // The entry of a class and the entries it inherits from, nearest first.
  std::vector<const TvxClass*> Lineage(const TvxClass* cls) const {
    std::vector<const TvxClass*> result;
    QSet<const TvxClass*> seen;
    while (cls && !seen.contains(cls)) {
      seen.insert(cls);
      result.push_back(cls);
      const TvxClass* next = cls->Ancestor;
      if (!next && !cls->AncestorName.isEmpty()) next = Scripter()->ClassByName(cls->AncestorName);
      if (!next && cls->ClassRef && cls->ClassRef->Parent)
        for (TClass host = cls->ClassRef->Parent; host && !next; host = host->Parent)
          next = Scripter()->ClassByName(host->Name);
      cls = next;
    }
    return result;
  }

  bool HasMember(const QString& className, const QString& member) const {
    for (const TvxClass* cls : Lineage(Scripter()->ClassByName(className))) {
      if (cls->PropertyByName(member)) return true;
      // A method declared without a procedure only tells the caller it is not defined.
      if (const TvxMethod* method = cls->MethodByName(member))
        return method->Proc.Code != nullptr || method->Code != nullptr;
    }
    return false;
  }

  // A class, or a name scripts use without qualification: routine, object, constant, variable.
  bool HasGlobal(const QString& name) const {
    if (Scripter()->ClassByName(name)) return true;
    const TvxClasses& classes = Scripter()->Classes();
    for (int i = 0; i < classes.Count(); ++i) {
      const TvxClass* cls = classes.Items(i);
      const bool scope = cls == Scripter()->GlobalScope() || cls->IsLibraryClass() ||
                         cls->IsInternalClass() || cls == SystemLibraryOf(Scripter());
      if (scope && (cls->PropertyByName(name) || cls->MethodByName(name))) return true;
    }
    return false;
  }

  bool IsReachable(const QString& name) const {
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? HasGlobal(name) : HasMember(name.left(dot), name.mid(dot + 1));
  }

  QStringList Promised;
};

TEST_F(TApiReachabilityTest, EveryPromisedNameIsRegisteredOrListedAsMissingWithItsReason) {
  const QHash<QString, QString> known = ReadKnownMissing();
  QStringList unexpected;
  QStringList nowReachable;
  QStringList withoutReason;
  QSet<QString> promisedKeys;
  int registered = 0;
  for (const QString& name : Promised) {
    promisedKeys.insert(name.toLower());
    const bool reachable = IsReachable(name);
    if (reachable) ++registered;
    const auto entry = known.constFind(name.toLower());
    if (!reachable && entry == known.constEnd()) unexpected << name;
    if (reachable && entry != known.constEnd()) nowReachable << name;
    if (entry != known.constEnd() && entry->isEmpty()) withoutReason << name;
  }
  QStringList strays;
  for (auto it = known.constBegin(); it != known.constEnd(); ++it)
    if (!promisedKeys.contains(it.key())) strays << it.key();
  std::cout << "[ reachability ] registered " << registered << " of " << Promised.size()
            << " promised script names; " << known.size() << " listed as missing\n";
  EXPECT_TRUE(unexpected.isEmpty())
      << "Not reachable from scripts and not in known-missing.txt:\n  "
      << unexpected.join(QStringLiteral("\n  ")).toStdString();
  EXPECT_TRUE(nowReachable.isEmpty())
      << "Reachable now: remove these lines from known-missing.txt:\n  "
      << nowReachable.join(QStringLiteral("\n  ")).toStdString();
  EXPECT_TRUE(withoutReason.isEmpty())
      << "known-missing.txt entries must say why: " << withoutReason.join(u' ').toStdString();
  EXPECT_TRUE(strays.isEmpty()) << "known-missing.txt names nothing promised: "
                                << strays.join(u' ').toStdString();
}

// A promised host class is more than a name: scripts reach members of it or of its ancestors
// beyond those every object has (Create, Free, ClassName...). A class registered without its
// members (the streams once were) shows here even when no member of it is promised by name.
TEST_F(TApiReachabilityTest, EveryPromisedHostClassHasMembersBeyondThoseOfEveryObject) {
  const TvxClass* root = Scripter()->ClassByName(QStringLiteral("TObject"));
  ASSERT_NE(root, nullptr);
  const auto ownMember = [root](const TvxClass* cls) {
    for (const auto& method : cls->Methods)
      if (!root->MethodByName(method->Name)) return true;
    for (const auto& property : cls->Properties)
      if (!root->PropertyByName(property->Name)) return true;
    return false;
  };
  QStringList empty;
  for (const QString& name : Promised) {
    if (name.contains(u'.')) continue;
    const TvxClass* cls = Scripter()->ClassByName(name);
    if (!cls || !cls->ClassRef || cls == root) continue;
    const std::vector<const TvxClass*> lineage = Lineage(cls);
    if (std::none_of(lineage.begin(), lineage.end(), ownMember)) empty << name;
  }
  EXPECT_TRUE(empty.isEmpty()) << "Promised classes without members for scripts:\n  "
                               << empty.join(QStringLiteral("\n  ")).toStdString();
}

// The catalog export lists every promised control class of the program (the designable classes
// whose names begin with "TZT"), and with it the promised methods those classes carry themselves.
TEST_F(TApiReachabilityTest, TheCatalogExportListsThePromisedControlClassesAndTheirMethods) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("api.json"));
  Runtime->ExportApiJSON(file);
  ASSERT_FALSE(Log.isEmpty());
  EXPECT_EQ(Log.last(), QStringLiteral("[Runtime] Script API JSON exported: ") + file);
  QFile catalogFile(file);
  ASSERT_TRUE(catalogFile.open(QIODevice::ReadOnly));
  const QByteArray bytes = catalogFile.readAll();
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  auto root = TJSONValue::ParseJSONValue(QString::fromLatin1(bytes.mid(3)));
  auto* catalog = ObjectAs<TJSONObject>(root.get());
  ASSERT_NE(catalog, nullptr);
  auto* classes = ObjectAs<TJSONArray>(catalog->GetValue(QStringLiteral("classes")));
  ASSERT_NE(classes, nullptr);
  QHash<QString, QSet<QString>> methodsByClass;
  for (int i = 0; i < classes->Count(); ++i) {
    auto* entry = ObjectAs<TJSONObject>(classes->Items(i));
    ASSERT_NE(entry, nullptr);
    QSet<QString>& methods =
        methodsByClass[entry->GetValue(QStringLiteral("name"))->Value().toLower()];
    auto* list = ObjectAs<TJSONArray>(entry->GetValue(QStringLiteral("methods")));
    ASSERT_NE(list, nullptr);
    for (int m = 0; m < list->Count(); ++m)
      methods.insert(ObjectAs<TJSONObject>(list->Items(m))
                         ->GetValue(QStringLiteral("name"))
                         ->Value()
                         .toLower());
  }

  QStringList notInCatalog;
  int controls = 0;
  for (const QString& name : Promised) {
    const qsizetype dot = name.indexOf(u'.');
    const QString className = dot < 0 ? name : name.left(dot);
    const TvxClass* cls = Scripter()->ClassByName(className);
    if (!cls || !cls->ClassRef || !cls->ClassRef->InheritsFrom(TControl::StaticClass()) ||
        !cls->Name.toUpper().startsWith(QLatin1String("TZT")))
      continue;
    const auto entry = methodsByClass.constFind(cls->Name.toLower());
    if (dot < 0) {
      ++controls;
      if (entry == methodsByClass.constEnd()) notInCatalog << name;
      continue;
    }
    const QString member = name.mid(dot + 1);
    if (entry != methodsByClass.constEnd() && cls->Methods.ByName(member) &&
        member.compare(QLatin1String("Create"), Qt::CaseInsensitive) != 0 &&
        !entry->contains(member.toLower()))
      notInCatalog << name;
  }
  EXPECT_GT(controls, 10);
  EXPECT_TRUE(notInCatalog.isEmpty()) << "Missing from the catalog export:\n  "
                                      << notInCatalog.join(QStringLiteral("\n  ")).toStdString();
}

}  // namespace
}  // namespace zt::test
