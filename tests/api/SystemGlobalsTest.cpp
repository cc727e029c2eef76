/*
 * Covers the process-wide global object that scripts share, the static functions that fill and
 * reset it, and the building of project file folders from firm and project names. The object does
 * not exist until something needs it, so the fixture frees it before and after a test to keep the
 * tests independent of their order. Identity values are stored as given, and only the folder path
 * derived from them is sanitised. The last tests use a global object of their own and need no
 * fixture.
 */
#include "api/GlobalObject.h"
#include "api/SystemGlobals.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Bitmap.h"
#include "runtime/SystemGlobalsHooks.h"
#include "services/LegacyLocation.h"

#include <gtest/gtest.h>
#include <QDir>

namespace zt {
namespace {

// Each test starts without a global object, as the process does.
class SystemGlobalsTest : public ::testing::Test {
 protected:
  SystemGlobalsTest() { TZtSystemGlobals::FreeGlobalObject(); }
  ~SystemGlobalsTest() override {
    TZtSystemGlobals::FreeGlobalObject();
    // Removal goes by the folder name on disk, so a test has to list the sanitised name, such as
    // firm_1 for the firm "firm:1".
    for (const QString& firm : Firms)
      QDir(QDir(ProjectsBaseFolder()).filePath(firm)).removeRecursively();
  }

  // Firm folders made by a test, removed afterwards.
  QStringList Firms;
};

// Blank input gives the fallback. Blanks and control characters at the ends are dropped, and a
// character not allowed in file names becomes one underscore. Each pair of dots also becomes one
// underscore, taken from the left: "..." gives "_." and "...." gives "__". In "../etc" the pair
// and the slash are replaced separately, hence "__etc".
TEST(SanitizePathPartTest, MakesOneSafeComponent) {
  const struct {
    const char* Value;
    const char* Expected;
  } cases[] = {
      {"  ", "Fallback"},
      {"", "Fallback"},
      {"a/b:c", "a_b_c"},
      {"..", "_"},
      {"...", "_."},
      {"....", "__"},
      {" firm-1 ", "firm-1"},
      {"\t\nx\x01", "x"},
      {"a\\b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
      {"../etc", "__etc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SanitizePathPart(QString::fromLatin1(c.Value), QStringLiteral("Fallback")),
              QString::fromLatin1(c.Expected))
        << c.Value;
}

TEST_F(SystemGlobalsTest, ProjectFilesFolderIsMadeBesideTheExecutable) {
  // Listed before the call, because the call itself creates the folder and it must be removed even
  // when an expectation fails.
  Firms << QStringLiteral("UnknownFirm");
  // A firm of blanks and a null project both count as missing and take their fallback names. The
  // result ends in a slash, so a file name can be appended directly.
  const QString path = BuildProjectFilesPath(QStringLiteral("  "), QString());
  EXPECT_EQ(path, QDir(AppBaseFolder())
                      .filePath(QStringLiteral("Assets/Projects/UnknownFirm/"
                                               "UnknownProject/")));
  EXPECT_TRUE(QDir(path).exists());
  EXPECT_TRUE(ProjectsBaseFolder().endsWith(QStringLiteral("/Assets/Projects")));
}

// Setting an identity, resetting and assigning a null bitmap must not bring the global object into
// being. Getters then answer empty strings, and the files path is the projects folder with a
// slash.
TEST_F(SystemGlobalsTest, WithoutGlobalObjectCallsChangeNothing) {
  TZtSystemGlobals::SetProjectIdentity(QStringLiteral("F"), QStringLiteral("P"),
                                       QStringLiteral("N"));
  TZtSystemGlobals::SetUserIdentity(QStringLiteral("U"), QStringLiteral("User"), 3);
  TZtSystemGlobals::ResetProjectState();
  TZtSystemGlobals::AssignGlobalBitmap(nullptr);
  EXPECT_EQ(TZtSystemGlobals::GlobalObject(), nullptr);
  EXPECT_EQ(TZtSystemGlobals::CurrentProjectGuid(), QString());
  EXPECT_EQ(TZtSystemGlobals::CurrentUserGuid(), QString());
  EXPECT_EQ(TZtSystemGlobals::CurrentAppFilesPath(), ProjectsBaseFolder() + QLatin1Char('/'));
}

TEST_F(SystemGlobalsTest, IdentityThroughTheRuntimeHooksAndResetKeepsTheUser) {
  // Has to come first, since the identity and reset calls below go through the runtime hooks.
  InstallSystemGlobals();
  TBitmap picture(2, 2);
  TZtSystemGlobals::AssignGlobalBitmap(&picture);  // makes the global object
  TZentavoGlobalObj* global = TZtSystemGlobals::GlobalObject();
  ASSERT_NE(global, nullptr);
  // The width of 2 matches the picture assigned above, so the call that made the object also took
  // over the image.
  EXPECT_EQ(global->GetGlobalBitmap()->Width(), 2);

  Firms << QStringLiteral("firm_1");
  SystemGlobalsSetProjectIdentity(QStringLiteral("firm:1"), QStringLiteral(" p/1 "),
                                  QStringLiteral("Shop"));
  SystemGlobalsSetUserIdentity(QStringLiteral("U-1"), QStringLiteral("Ayşe"), 7);
  EXPECT_EQ(global->FFirmGUID, QStringLiteral("firm:1"));
  EXPECT_EQ(global->FAppProjectName, QStringLiteral("Shop"));
  // The project identifier keeps its blanks and slash. Only the path is cleaned: " p/1 " is
  // trimmed to "p/1" and then becomes "p_1", just as "firm:1" becomes "firm_1".
  EXPECT_EQ(TZtSystemGlobals::CurrentProjectGuid(), QStringLiteral(" p/1 "));
  EXPECT_EQ(TZtSystemGlobals::CurrentAppFilesPath(),
            ProjectsBaseFolder() + QStringLiteral("/firm_1/p_1/"));
  EXPECT_TRUE(QDir(TZtSystemGlobals::CurrentAppFilesPath()).exists());

  // Everything set from here on differs from its default, so that the loop below can tell a
  // cleared value from one that was never set. FAppPlatform is the exception among them that must
  // survive.
  global->FGlobalResult = QStringLiteral("r");
  global->FGlobalVariableInteger = 5;
  global->FGlobalVariableDateTime = 45000;
  global->FDBLastError = QStringLiteral("e");
  global->FAppPlatform = 2;
  global->SetHoldScreen(true);
  global->SetLocationValue(QStringLiteral("41,29"));
  global->GetGlobalVariableStringList()->Add(QStringLiteral("x"));
  global->GetCommonResultJSON()->Add(QStringLiteral("[]"));
  global->SetCompatValue(QStringLiteral("FormMain"), Variant(1));

  // The second round resets a state that is already clear and must give the same result, so a
  // reset can be repeated without harm.
  for (int round = 0; round < 2; ++round) {
    SystemGlobalsResetProjectState();
    EXPECT_EQ(TZtSystemGlobals::CurrentProjectGuid(), QString());
    EXPECT_EQ(global->FFirmGUID, QString());
    EXPECT_EQ(global->FAppProjectName, QString());
    EXPECT_EQ(TZtSystemGlobals::CurrentAppFilesPath(), ProjectsBaseFolder() + QLatin1Char('/'));
    // User identity and platform do not belong to the project and therefore outlive the reset.
    EXPECT_EQ(TZtSystemGlobals::CurrentUserGuid(), QStringLiteral("U-1"));
    EXPECT_EQ(global->FAppUserDisplayName, QStringLiteral("Ayşe"));
    EXPECT_EQ(global->FAppUserProfile, 7);
    EXPECT_EQ(global->FAppPlatform, 2);
    EXPECT_EQ(global->FGlobalResult, QString());
    EXPECT_EQ(global->FGlobalVariableInteger, 0);
    EXPECT_EQ(global->FGlobalVariableDateTime, 0);
    EXPECT_EQ(global->FDBLastError, QString());
    EXPECT_FALSE(global->GetHoldScreen());
    // The stored text is gone; the location manager, which stays, has no position.
    EXPECT_EQ(global->GetLocationValue(), QStringLiteral("0|0"));
    EXPECT_NE(global->GetLocationManager(), nullptr);
    EXPECT_EQ(global->GetGlobalVariableStringList()->Count(), 0);
    EXPECT_EQ(global->GetCommonResultJSON()->Count(), 0);
    // Stored as "FormMain" and looked up in capitals, so the null cannot come from a mismatch in
    // letter case, which the lookup ignores.
    EXPECT_TRUE(global->GetCompatValue(QStringLiteral("FORMMAIN")).IsNull());
    EXPECT_FALSE(global->HasGlobalBitmap());
  }
  // The reset clears the object in place. A pointer obtained earlier stays valid and needs no
  // second lookup.
  EXPECT_EQ(TZtSystemGlobals::GlobalObject(), global);
}

// Installing also sets the default formats. Day 31 cannot be mistaken for a month, hour 23 rules
// out a twelve-hour clock, and 5 seconds shows the padding to two digits.
TEST_F(SystemGlobalsTest, DefaultFormatsGiveDayFirstDatesAndColonTimes) {
  InstallSystemGlobals();
  EXPECT_EQ(DateToStr(EncodeDate(2024, 12, 31)), QStringLiteral("31.12.2024"));
  EXPECT_EQ(TimeToStr(EncodeTime(23, 59, 5, 0)), QStringLiteral("23:59:05"));
}

TEST(GlobalObjectTest, CompatValuesFoldOnlyPlainLetters) {
  TZentavoGlobalObj global;
  global.SetCompatValue(QStringLiteral("FormMain"), Variant(QStringLiteral("m")));
  EXPECT_EQ(global.GetCompatValue(QStringLiteral("formmain")).ToString(), QStringLiteral("m"));
  EXPECT_EQ(global.GetCompatValue(QStringLiteral("FORMMAIN")).ToString(), QStringLiteral("m"));
  // Another spelling of the same name overwrites the entry, and the new value may be of another
  // type: text "m" gives way to the integer 3.
  global.SetCompatValue(QStringLiteral("formMAIN"), Variant(3));
  EXPECT_EQ(global.GetCompatValue(QStringLiteral("FormMain")).AsInteger(), 3);
  EXPECT_TRUE(global.GetCompatValue(QStringLiteral("Other")).IsNull());
  // Letters outside a-z keep their case: "ı" and "I" are different names.
  global.SetCompatValue(QStringLiteral("ışık"), Variant(1));
  // Folding only a-z changes neither "ş" nor "ı", so the two spellings do not meet whether letters
  // are folded up or down.
  EXPECT_TRUE(global.GetCompatValue(QStringLiteral("IŞIK")).IsNull());
}

TEST(GlobalObjectTest, StringListIsCopiedNeverReplaced) {
  TZentavoGlobalObj global;
  // Taken before the assignment, to show that the setter copies the lines into this same list.
  // Scripts may therefore hold on to the list, and the caller keeps ownership of the one it
  // passed.
  TStringList* own = global.GetGlobalVariableStringList();
  TStringList other;
  other.Add(QStringLiteral("a"));
  other.Add(QStringLiteral("b"));
  global.SetGlobalVariableStringList(&other);
  EXPECT_EQ(global.GetGlobalVariableStringList(), own);
  EXPECT_EQ(own->Text(), other.Text());
  // Null is accepted and means an empty list; the global object's own list is not given up.
  global.SetGlobalVariableStringList(nullptr);
  EXPECT_EQ(own->Count(), 0);
  // The remaining expectations are the defaults of a new object, before any project is opened.
  EXPECT_FALSE(global.GetPlatformIsMobile());
  EXPECT_TRUE(global.FShowExceptions);
  EXPECT_EQ(global.FAppFilesPath, ProjectsBaseFolder() + QLatin1Char('/'));
  EXPECT_EQ(global.FAppBasePath, AppBaseFolder());
}

}  // namespace
}  // namespace zt
