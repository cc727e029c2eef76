/*
 * Checks the script form class from both sides. Scripts build forms, use their chrome, pass event
 * values and convert dates, while other tests read the registry entries for aliases and optional
 * arguments. The last test binds a routine in a script and then clicks the button natively after
 * the script has ended.
 */
#include "ScriptRegistryTestSupport.h"

#include "engine/values/ClassRegistry.h"
#include "platform/ui/StdCtrls.h"

namespace zt::test {
namespace {

class FormsApiTest : public TApiRuntimeFixture {};

TEST_F(FormsApiTest, AScriptBuildsAFormAndReadsItsChrome) {
  // The caption must reach the title label, and looking up a chrome component by name must give
  // the same object as the property. The last line shows that RunModal returns to the script here
  // without anyone closing the form.
  EXPECT_EQ(RunMain("var f;\nbegin\n  f := TForm.Create(nil);\n"
                    "  f.Caption := 'Orders';\n"
                    "  f.Width := 420;\n"
                    "  Print(f.Caption + ' ' + IntToStr(f.Width));\n"
                    "  Print(f.LblFormTitle.Text);\n"
                    "  Print(f.ztFindComponent('BtnGoBack') = f.BtnGoBack);\n"
                    "  f.RunModal;\n"
                    "  Print('after RunModal');\n"
                    "end."),
            QStringList({"Orders 420", "Orders", "True", "after RunModal"}))
      << Log.join('\n').toStdString();
}

TEST_F(FormsApiTest, EventValuesPassBetweenRoutinesOfOneForm) {
  // The value is kept by the form, not by the routine that set it, and is found under any letter
  // case. A value nobody has set reads as Null.
  EXPECT_EQ(RunMain("var f;\n"
                    "procedure Store;\nbegin\n  f.ztSenderItem := 'row 3';\nend;\n"
                    "procedure Read;\nbegin\n  Print(f.ZTSENDERITEM);\n"
                    "  Print(VarIsNull(f.ztTopic));\nend;\n"
                    "begin\n  f := TForm.Create(nil);\n  Store;\n  Read;\nend."),
            QStringList({"row 3", "True"}))
      << Log.join('\n').toStdString();
}

TEST_F(FormsApiTest, SqlDateTextThatIsNoDateGivesTheZeroDate) {
  // TDateTime counts days from 30 December 1899, and 1 January of year 1 is -693593, so the zero
  // date is one less. The leap day makes the round trip and gains a midnight time.
  EXPECT_EQ(RunMain("var f;\nbegin\n  f := TForm.Create(nil);\n"
                    "  Print(FloatToStr(f.ztSQLDateTimeToDateTime('')));\n"
                    "  Print(FloatToStr(f.ztSQLDateTimeToDateTime('no date')));\n"
                    "  Print(f.ztDateTimeToSQLStr(f.ztSQLDateTimeToDateTime('2024-02-29')));\n"
                    "end."),
            QStringList({"-693594", "-693594", "2024-02-29 00:00:00"}))
      << Log.join('\n').toStdString();
}

TEST_F(FormsApiTest, TheFormClassHasTwoFurtherNames) {
  Runtime->Prepare();
  for (const char* alias : {"TScriptForm", "TBaseForm"}) {
    TvxClass* entry = Scripter()->ClassByName(QString::fromLatin1(alias));
    ASSERT_NE(entry, nullptr) << alias;
    EXPECT_EQ(entry->AncestorName, "TForm") << alias;
  }
}

// Each further name creates a form with its chrome, as TForm.Create does.
TEST_F(FormsApiTest, TheFurtherNamesOfTheFormClassCreateForms) {
  // Both names create objects whose class name is TForm. The second form is owned by the first, so
  // its Owner's caption reads One.
  EXPECT_EQ(RunMain("var f, g;\nbegin\n  f := TScriptForm.Create(nil);\n"
                    "  f.Caption := 'One';\n  g := TBaseForm.Create(f);\n"
                    "  Print(f.ClassName + ' ' + f.LblFormTitle.Text);\n"
                    "  Print(g.ClassName + ' ' + g.Owner.Caption);\nend."),
            QStringList({"TForm One", "TForm One"}))
      << Log.join('\n').toStdString();
}

TEST_F(FormsApiTest, FormMembersAreDeclaredWithOptionalArguments) {
  Runtime->Prepare();
  TvxClass* form = Scripter()->ClassByName(QStringLiteral("TForm"));
  ASSERT_NE(form, nullptr);
  TvxMethod* create = form->MethodByName(QStringLiteral("Create"));
  ASSERT_NE(create, nullptr);
  EXPECT_TRUE(create->IsClassMethod);
  // DefArgCount is how many arguments a caller may leave out: the single one of Create, and all
  // six of DoAnimateFloat.
  EXPECT_EQ(create->DefArgCount, 1);
  TvxMethod* animate = form->MethodByName(QStringLiteral("DoAnimateFloat"));
  ASSERT_NE(animate, nullptr);
  EXPECT_EQ(animate->ArgCount(), 6);
  EXPECT_EQ(animate->DefArgCount, 6);
  EXPECT_EQ(animate->ArgDefs.at(5).Name, "AInterpolation");
  EXPECT_NE(form->MethodByName(QStringLiteral("AddGameAssetFromUrl")), nullptr);
  TvxProperty* sender = form->PropertyByName(QStringLiteral("ztSenderRow"));
  ASSERT_NE(sender, nullptr);
  // Scripts can read the row of an event but not assign it.
  EXPECT_FALSE(sender->Writeable());
}

TEST_F(FormsApiTest, AnEventKindConstantBindsARoutineToAControl) {
  RunMain(
      "var f, b;\n"
      "procedure Clicked(Sender);\nbegin\n  Print('clicked');\nend;\n"
      "begin\n  f := TForm.Create(nil);\n  b := TButton.Create(f);\n"
      "  b.Parent := f;\n"
      "  f.AddNewEvent(b, tbeOnClick, 'Clicked');\nend.");
  TForm* form = nullptr;
  for (TObject* object : Created)
    if (auto* f = ObjectAs<TForm>(object)) form = f;
  ASSERT_NE(form, nullptr) << Log.join('\n').toStdString();
  TButton* button = nullptr;
  // The script gives its button no name, so the empty Name tells it apart from any named button
  // the form owns.
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* b = ObjectAs<TButton>(form->Components(i)); b && b->Name().isEmpty()) button = b;
  ASSERT_NE(button, nullptr);
  button->Click();
  EXPECT_EQ(Printed, QStringList{"clicked"}) << Log.join('\n').toStdString();
}

}  // namespace
}  // namespace zt::test
