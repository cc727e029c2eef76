/*
 * Runs short scripts through the shared runtime fixture and checks both what they print and what
 * they leave behind on the C++ side. RunMain gives back the printed lines and RunMainError the
 * error text, while the fixture's Created list holds the objects of a run, so a test can check
 * owners, parents and names that the script never printed. Tests that ask the validator or the
 * class registry call Runtime->Prepare() before they do so. Log is streamed into failure messages
 * to show what the run reported. A smaller fixture at the end covers path functions, points and
 * the registration of record types.
 */
#include "ScriptRegistryTestSupport.h"

#include "components/NativeLayoutWrappers.h"
#include "components/NativeMiscWrappers.h"
#include "components/NativeTextWrappers.h"
#include "engine/values/ClassRegistry.h"
#include "runtime/ZentavoRttiBridge.h"

#include <QTemporaryDir>

namespace zt::test {
namespace {

// Scripts build native controls through the factory methods of TForm, as projects do: the
// validator knows every name they use, and the run creates, owns, parents and reports them.
class NativeFactoriesTest : public TApiRuntimeFixture {
 protected:
  // Filters Created by a cast with ObjectAs and keeps its order, so front() is the earliest object
  // of that type. The pointers are borrowed from Created; the caller must not delete them.
  template <class T>
  std::vector<T*> CreatedOf() const {
    std::vector<T*> result;
    for (TObject* object : Created)
      if (T* typed = ObjectAs<T>(object)) result.push_back(typed);
    return result;
  }

  // Gives the first TForm of the run, or null when the script failed before it made one. Tests
  // that go on to use the form therefore assert on it first.
  TForm* CreatedForm() const {
    const auto forms = CreatedOf<TForm>();
    return forms.empty() ? nullptr : forms.front();
  }
};

// The string list lines probe the edges of the index range. Add returns the new index, so two
// calls print "01", followed by the count 2. Strings[sl.Count] then reads index 2, one past the
// last line, and gives an empty text, hence "[]". The write to index 5 is ignored without an
// error, which is why the final text still holds just a and b.
const char* const kEverydayScript =
    "var f, lay, lbl, btn, ed, tmr, sl;\n"
    "begin\n"
    "  f := TForm.Create(nil);\n"
    "  lay := f.AddNewLayout(f, 'LayMain');\n"
    "  lbl := f.AddNewLabel(lay, 'LblTitle', 'Hello');\n"
    "  btn := f.AddNewButton(lay, 'BtnSave', 'Save');\n"
    "  ed := f.AddNewEdit(lay, 'EdName', 'Your name');\n"
    "  tmr := f.AddNewTimer(lay, 'TmrTick', 250);\n"
    "  sl := f.NewStringList;\n"
    "  Print(lbl.Text + '|' + btn.Text + '|' + ed.TextPrompt);\n"
    "  Print(lbl.ClassName + ' ' + btn.ClassName + ' ' + lay.ClassName);\n"
    "  Print(IntToStr(tmr.Interval));\n"
    "  Print(IntToStr(sl.Add('a')) + IntToStr(sl.Add('b')) + ' ' + IntToStr(sl.Count));\n"
    "  Print('[' + sl.Strings[sl.Count] + ']');\n"
    "  sl.Strings[5] := 'x';\n"
    "  Print(sl.Text);\n"
    "end.";

TEST_F(NativeFactoriesTest, AnEverydayScriptPassesTheValidatorAndBuildsItsForm) {
  Runtime->Prepare();
  // UnknownMembers lists the names the validator does not know, so an empty list means the script
  // passes. Comparing with an empty QStringList makes a failure print the offending names.
  EXPECT_EQ(UnknownMembers(QString::fromLatin1(kEverydayScript)), QStringList());

  // The class names are compared with their exact letter case, which differs between TztLabel and
  // TZtLayout. The last line shows that Text ends each entry, including the final one, with CR LF.
  EXPECT_EQ(RunMain(QString::fromLatin1(kEverydayScript)),
            QStringList({"Hello|Save|Your name", "TztLabel TztButton TZtLayout", "250", "01 2",
                         "[]", "a\r\nb\r\n"}))
      << Log.join('\n').toStdString();

  TForm* form = CreatedForm();
  ASSERT_NE(form, nullptr);
  auto* layout = ObjectAs<TZtLayout>(form->FindComponent(QStringLiteral("LayMain")));
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->Parent(), form);
  // The script never sets Align, so Top is the default that AddNewLayout itself applies.
  EXPECT_EQ(layout->Align(), TAlignLayout::Top);
  auto* label = ObjectAs<TztLabel>(form->FindComponent(QStringLiteral("LblTitle")));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Parent(), layout);
  // The timer belongs to the form whatever the first argument says, and has no parent.
  auto* timer = ObjectAs<TZtTimer>(form->FindComponent(QStringLiteral("TmrTick")));
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->Owner(), form);
  // Every created object is reported; the string list has no owner.
  EXPECT_EQ(CreatedOf<TZtStringList>().size(), 1u);
  EXPECT_EQ(CreatedOf<TztButton>().size(), 1u);
  EXPECT_EQ(CreatedOf<TZtTimer>().size(), 1u);
}

TEST_F(NativeFactoriesTest, AButtonOfAnExistingNameIsReusedWithTheNewCaption) {
  // The second call goes through the other factory name and passes nil as the parent. The test a =
  // b compares references, so "True" means both variables hold one button, and its text is the
  // caption given last.
  EXPECT_EQ(RunMain("var f, a, b;\nbegin\n  f := TForm.Create(nil);\n"
                    "  a := f.AddNewButton(f, 'BtnGo', 'First');\n"
                    "  b := f.AddNewNativeButton(nil, 'BtnGo', 'Second');\n"
                    "  Print(VarToStr(a = b) + ' ' + b.Text);\nend."),
            QStringList{"True Second"})
      << Log.join('\n').toStdString();
  // A count of one shows that the second call did not create a spare button and then drop it.
  EXPECT_EQ(CreatedOf<TztButton>().size(), 1u);
  auto* button = CreatedOf<TztButton>().front();
  // The reuse does not detach it from the form when no new parent is given.
  EXPECT_EQ(button->Parent(), CreatedForm());
}

TEST_F(NativeFactoriesTest, NamesTakenOrInvalidFailWithTheFrameworksTexts) {
  // The name is held by a label here, so the button factory has nothing of its own class to reuse
  // and the call must fail. Compare the reuse test above, where the holder of the name is a
  // button.
  const QString taken = RunMainError(
      "var f;\nbegin\n  f := TForm.Create(nil);\n"
      "  f.AddNewLabel(f, 'LblX', 'x');\n  f.AddNewButton(f, 'LblX', 'y');\nend.");
  EXPECT_TRUE(taken.contains(QStringLiteral("A component named LblX already exists")))
      << taken.toStdString();
  // The failed call must not leave a half-made button among the reported objects.
  EXPECT_TRUE(CreatedOf<TztButton>().empty());

  // The name '1 bad' breaks the identifier rules twice: it starts with a digit and contains a
  // space.
  const QString invalid =
      RunMainError("var f;\nbegin\n  f := TForm.Create(nil);\n  f.AddNewCircle(f, '1 bad');\nend.");
  EXPECT_TRUE(invalid.contains(QStringLiteral("is not a valid component name")))
      << invalid.toStdString();
}

TEST_F(NativeFactoriesTest, MisusedFactoriesGiveTheEnginesTextWithThePlaceNotACrash) {
  // Expected and Position are fragments that must both occur in the one error text, not the whole
  // message.
  struct TCase {
    const char* Source;
    const char* Expected;
    const char* Position;
  };
  // Positions count rows and columns from 1 in the script text, so changing a source, even its
  // spacing, means counting again. In the first case row 4 is the AddNewLabel line and column 38
  // its closing semicolon. The third case likewise points at the semicolon, column 28 of row 5.
  // The assignment in the second case is reported at column 9 of row 6, directly after l.Text.
  const TCase cases[] = {
      // One argument too many for a factory whose arguments are all optional.
      {"var f;\nbegin\n  f := TForm.Create(nil);\n"
       "  f.AddNewLabel(f, 'L', 'x', 'extra');\nend.",
       "Too many parameters for method 'AddNewLabel'. Expected 3 parameters", "Position: 4, 38"},
      // A control used after it was freed.
      {"var f, l;\nbegin\n  f := TForm.Create(nil);\n"
       "  l := f.AddNewLabel(f, 'L', 'x');\n  l.Free;\n  l.Text := 'again';\nend.",
       "Invalid object reference", "Position: 6, 9"},
      // A factory called on something that is no component.
      {"var f, c;\nbegin\n  f := TForm.Create(nil);\n  c := f.NewCanvas;\n"
       "  f.AddNewRectangle(c, 'R');\nend.",
       "Invalid class typecast", "Position: 5, 28"},
  };
  for (const TCase& c : cases) {
    const QString error = RunMainError(QString::fromLatin1(c.Source));
    EXPECT_FALSE(error.isEmpty()) << c.Source;
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.Expected))) << error.toStdString();
    // The place of the failing statement: the unit, its row and column.
    EXPECT_TRUE(error.contains(QStringLiteral("Main:"))) << error.toStdString();
    // Checked apart from the message, so a failure tells a wrong text from a wrong place.
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.Position))) << error.toStdString();
  }
}

TEST_F(NativeFactoriesTest, TailFactoriesSkipANilParentAndKeepTheirDefaults) {
  // The circle and the rectangle get nil as parent and must stay without one instead of falling
  // back to the form. The memo's height is never set by the script, so 30 comes from the factory.
  // Trim keeps a line break at the end of the memo's text from affecting the comparison.
  EXPECT_EQ(RunMain("var f, c, r, m;\nbegin\n  f := TForm.Create(nil);\n"
                    "  c := f.AddNewCircle(nil, 'Dot');\n"
                    "  r := f.AddNewRectangle(nil, '');\n"
                    "  m := f.AddNewMemo(f, 'Notes', 'line one');\n"
                    "  Print(VarToStr(c.Parent = nil) + ' ' + VarToStr(r.Parent = nil));\n"
                    "  Print(Trim(m.Text) + ' ' + FloatToStr(m.Height));\nend."),
            QStringList({"True True", "line one 30"}))
      << Log.join('\n').toStdString();
  const auto rects = CreatedOf<TztRectangle>();
  ASSERT_EQ(rects.size(), 1u);
  // An empty name is accepted and stays empty, so the rectangle has to be found by its type;
  // FindComponent needs a name.
  EXPECT_TRUE(rects.front()->Name().isEmpty());
  // Owner and parent are independent: the form owns the rectangle although it has no parent.
  EXPECT_EQ(rects.front()->Owner(), CreatedForm());
}

TEST_F(NativeFactoriesTest, ContainersWaitInTheUpdateStateUntilTheFormIsShown) {
  RunMain(
      "var f, v, h;\nbegin\n  f := TForm.Create(nil);\n"
      "  v := f.AddNewVertScrollBox(f, 'Cards');\n"
      "  h := f.AddNewHorzScrollBox(f, 'Strip');\nend.");
  TForm* form = CreatedForm();
  ASSERT_NE(form, nullptr);
  auto* cards = ObjectAs<TZtVertScrollBox>(form->FindComponent(QStringLiteral("Cards")));
  auto* strip = ObjectAs<TZtHorzScrollBox>(form->FindComponent(QStringLiteral("Strip")));
  ASSERT_NE(cards, nullptr);
  ASSERT_NE(strip, nullptr);
  // These two checks must come before ShowScriptForm, which ends the update state. Without them,
  // the checks after it would also pass for boxes that had never been updating.
  EXPECT_TRUE(cards->IsUpdating());
  EXPECT_TRUE(strip->IsUpdating());
  TZentavoRttiBridge::ShowScriptForm(form, false);
  EXPECT_FALSE(cards->IsUpdating());
  EXPECT_FALSE(strip->IsUpdating());
}

TEST_F(NativeFactoriesTest, PlainScriptObjectsAndTheirMembers) {
  // Four lines are expected from four Print calls. The last one shows that Visible still reads
  // True after the script assigned False to it on this control, in contrast to the button in the
  // reflection setter test below.
  EXPECT_EQ(RunMain("var f, c, g, cv;\nbegin\n  f := TForm.Create(nil);\n"
                    "  c := f.NewControl('Holder');\n"
                    "  Print(c.ComponentName + ' ' + c.GetClassName);\n"
                    "  c.SetName('Renamed');\n"
                    "  Print(c.ComponentName);\n"
                    "  cv := f.NewCanvas;\n"
                    "  cv.AssignControl(c);\n"
                    "  cv.BeginScene;\n  cv.EndScene;\n"
                    "  g := f.AddNewGIFImage(f, 'Spinner');\n"
                    "  g.Play;\n  g.Stop;\n"
                    "  Print(VarToStr(c.Visible));\n  c.Visible := False;\n"
                    "  Print(VarToStr(c.Visible));\nend."),
            QStringList({"Holder TztControl", "Renamed", "True", "True"}))
      << Log.join('\n').toStdString();
  ASSERT_EQ(CreatedOf<TztCanvas>().size(), 1u);
  // By the end of the script the canvas no longer refers to the control it was given through
  // AssignControl.
  EXPECT_EQ(CreatedOf<TztCanvas>().front()->MyControl, nullptr);
}

TEST_F(NativeFactoriesTest, ClickOnAnyControlRunsItsHandler) {
  // AddNewEvent gets the handler as a text and finds the procedure by that name. The handler's
  // line is among the results of RunMain, so it has run by the time the run returns.
  EXPECT_EQ(RunMain("var f, b;\n"
                    "procedure Clicked(Sender);\nbegin\n  Print('clicked');\nend;\n"
                    "begin\n  f := TForm.Create(nil);\n"
                    "  b := f.AddNewButton(f, 'BtnOk', 'OK');\n"
                    "  f.AddNewEvent(b, tbeOnClick, 'Clicked');\n"
                    "  b.Click;\nend."),
            QStringList{"clicked"})
      << Log.join('\n').toStdString();
}

TEST_F(NativeFactoriesTest, StringListsOfTheGlobalObjectAreScriptStringLists) {
  // IndexOf gives 0 for the line that exists and -1 for the missing one; joined without a
  // separator they read "0-1".
  EXPECT_EQ(RunMain("var a, b;\nbegin\n  a := Zentavo.StringListNew;\n"
                    "  b := TForm.Create(nil).NewStringList;\n"
                    "  Print(a.ClassName + ' ' + b.ClassName);\n"
                    "  a.Add('x');\n  Print(IntToStr(a.IndexOf('x')) + IntToStr(a.IndexOf('y')));\n"
                    "end."),
            QStringList({"TZtStringList TZtStringList", "0-1"}))
      << Log.join('\n').toStdString();
}

TEST_F(NativeFactoriesTest, TheReflectionSetterReadsBooleanTexts) {
  // The setter gets two texts and then the number 0. Setting 'True' in between matters: without it
  // the last "False" could be left over from the first call and would prove nothing about the
  // number.
  EXPECT_EQ(RunMain("var f, b;\nbegin\n  f := TForm.Create(nil);\n"
                    "  b := f.AddNewButton(f, 'BtnA', 'A');\n"
                    "  ztRTSetProperty(b, 'Visible', 'False');\n"
                    "  Print(VarToStr(ztRTGetProperty(b, 'Visible')));\n"
                    "  ztRTSetProperty(b, 'Visible', 'True');\n"
                    "  Print(VarToStr(ztRTGetProperty(b, 'Visible')));\n"
                    "  ztRTSetProperty(b, 'Visible', 0);\n"
                    "  Print(VarToStr(ztRTGetProperty(b, 'Visible')));\nend."),
            QStringList({"False", "True", "False"}))
      << Log.join('\n').toStdString();
}

TEST_F(NativeFactoriesTest, FrameworkClassesAndTheirHandAddedMembersAreRegistered) {
  Runtime->Prepare();
  // Some names here differ in letter case from what ClassName prints, such as TztLayout against
  // TZtLayout. They are still found because the lookup ignores case, as the all-lowercase lookup
  // below shows.
  for (const char* name : {"TComponent", "TztComponent", "TPersistent", "TStrings", "TStringList",
                           "TDataSet", "TJSONObject", "TApplication", "TUIPackWaitingIndicator",
                           "TztLabel", "TztButton", "TztEdit", "TztLayout", "TztStringList",
                           "TZtVertScrollBox", "TztListView", "TZTChart", "TSearchBox"}) {
    TvxClass* entry = Scripter()->ClassByName(QString::fromLatin1(name));
    ASSERT_NE(entry, nullptr) << name;
  }
  // The second registration of the vertical scroll box gives the entry its letter case.
  EXPECT_EQ(Scripter()->ClassByName(QStringLiteral("tztvertscrollbox"))->Name,
            QStringLiteral("TZtVertScrollBox"));
  EXPECT_EQ(Scripter()->ClassByName(QStringLiteral("TztComponent"))->AncestorName,
            QStringLiteral("TComponent"));
  TvxClass* strings = Scripter()->ClassByName(QStringLiteral("TStringList"));
  TvxMethod* save = strings->MethodByName(QStringLiteral("SaveToFile"));
  ASSERT_NE(save, nullptr);
  // One argument of SaveToFile may be left out. The file test below relies on this when it calls
  // the method with and without a second argument.
  EXPECT_EQ(save->DefArgCount, 1);
  TvxClass* form = Scripter()->ClassByName(QStringLiteral("TForm"));
  for (const char* factory : {"AddNewLabel", "AddNewNativeLabel", "AddNewButton", "AddNewEdit",
                              "AddNewLayout", "AddNewTimer", "NewStringList", "NewCanvas",
                              "NewControl", "AddNewVertScrollBox", "AddNewListView"}) {
    TvxMethod* method = form->MethodByName(QString::fromLatin1(factory));
    ASSERT_NE(method, nullptr) << factory;
    // The factories are instance methods, so scripts call them on a form object and not on the
    // class TForm.
    EXPECT_FALSE(method->IsClassMethod) << factory;
    // Equal counts mean that each argument has a default, so a call may stop after whichever
    // argument it likes.
    EXPECT_EQ(method->DefArgCount, method->ArgCount()) << factory;
  }
  // Click is registered on TControl itself, so controls derived from it can be clicked without an
  // entry of their own.
  EXPECT_NE(
      Scripter()->ClassByName(QStringLiteral("TControl"))->MethodByName(QStringLiteral("Click")),
      nullptr);
}

TEST_F(NativeFactoriesTest, StringListsSaveWithOrWithoutAnEncodingArgument) {
  // The directory is deleted together with this object, so it has to live until the script has
  // read the file back.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("lines.txt"));
  // QString::arg puts the same path into each %1. The second save passes the form where an
  // encoding is expected and must still write the file. It also has to replace the content: had it
  // appended, the count would be 4 and not the 2 in front of "two".
  EXPECT_EQ(RunMain(QStringLiteral("var f, a, b;\nbegin\n  f := TForm.Create(nil);\n"
                                   "  a := f.NewStringList;\n  a.Add('one');\n  a.Add('two');\n"
                                   "  a.SaveToFile('%1');\n  a.SaveToFile('%1', f);\n"
                                   "  b := f.NewStringList;\n  b.LoadFromFile('%1');\n"
                                   "  Print(IntToStr(b.Count) + b.Strings[1]);\nend.")
                        .arg(file)),
            QStringList{"2two"})
      << Log.join('\n').toStdString();
}

}  // namespace
}  // namespace zt::test

namespace zt::test {
namespace {

class RuntimeRecordsTest : public TApiRuntimeFixture {};

TEST_F(RuntimeRecordsTest, PathFunctionsPointsAndTypedValuesReachScripts) {
  // GetExtension takes the part from the last dot only, so orders.tar.gz gives ".gz".
  // ChangeExtension adds the dot itself when it gets 'json'. The point's X is never assigned and
  // prints 0, so Create starts with cleared coordinates.
  EXPECT_EQ(RunMain("var p;\nbegin\n"
                    "  Print(TPath.Combine('/data', 'orders.csv'));\n"
                    "  Print(TPath.GetExtension('/data/orders.tar.gz'));\n"
                    "  Print(TPath.ChangeExtension('/data/orders.csv', 'json'));\n"
                    "  Print(TPath.GetDirectoryName('/data/orders.csv') + ' ' +\n"
                    "        TPath.GetFileNameWithoutExtension('/data/orders.csv'));\n"
                    "  p := TPoint3D.Create;\n  p.Z := 2.5;\n"
                    "  Print(FloatToStr(p.X) + ' ' + FloatToStr(p.Z));\nend."),
            QStringList({"/data/orders.csv", ".gz", "/data/orders.json", "/data orders", "0 2.5"}))
      << Log.join('\n').toStdString();
  Runtime->Prepare();
  // This covers registration only; of these names, the script above uses just TPath and TPoint3D.
  for (const char* name : {"TGestureEventInfo", "TRectF", "TPointF", "TPoint3D", "TValue", "TPath"})
    EXPECT_NE(Scripter()->ClassByName(QString::fromLatin1(name)), nullptr) << name;
}

}  // namespace
}  // namespace zt::test
