/*
 * Checks that script code calling a method on an object of a class unit, or on a script form,
 * works on that object's own values. The fixture registers a host routine that records what
 * scripts print, and its constructor adds a small class unit beside whatever units a test adds. A
 * test builds its units from inline source, runs the main one, requires an empty error text and
 * then compares the recorded values as text. The form test instead reads the captions of two form
 * objects that the script hands back to the host.
 */
#include "engine/fmx/ScriptForm.h"
#include "engine/libraries/LibraryResolver.h"
#include "engine/values/ScriptValues.h"
#include "languages/ScriptInstanceHost.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace zt::test {
namespace {

// A unit that uses a class unit reaches the routines and public variables of each object through
// the object itself: every call runs in that object's own copy of the class unit.
struct TScriptClassMethods : TScriptInstanceHost {
  // Values in the order the script printed them. GoogleTest builds a new fixture for each test, so
  // this starts empty and nothing has to clear it.
  std::vector<Variant> Printed;

  TScriptClassMethods() {
    // The handler is bound to this fixture instance, so its calls append to this test's own list.
    // The 1 is the argument count, which is why the handler reads just argument 0.
    Scripter.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&TScriptClassMethods::Print>(this));
    // The main block gives an object its starting Balance of 100. Total raises the caller's
    // variable before adding it, so a Balance of 106 with a bonus of 10 returns 117 and leaves 11
    // behind.
    AddUnit(QStringLiteral("Account"), QStringLiteral("// {$CLASS Account}\n"
                                                      "var Balance;\n"
                                                      "procedure Deposit(Amount);\n"
                                                      "begin\n"
                                                      "  Balance := Balance + Amount;\n"
                                                      "end;\n"
                                                      "function Total(var Bonus);\n"
                                                      "begin\n"
                                                      "  Bonus := Bonus + 1;\n"
                                                      "  Result := Balance + Bonus;\n"
                                                      "end;\n"
                                                      "begin\n"
                                                      "  Balance := 100;\n"
                                                      "end."));
  }
  void Print(TvxVirtualMachine* machine) { Printed.push_back(machine->GetInputArg(0)); }
  // Turning each value into text lets one list comparison cover numbers and strings alike, at the
  // price that the number 30 and the text '30' look the same.
  QStringList PrintedTexts() const {
    QStringList texts;
    for (const Variant& value : Printed) texts << VariantToString(value);
    return texts;
  }
};

TEST_F(TScriptClassMethods, MethodsAndArgumentsReachTheObjectsOwnUnit) {
  // Object a ends at 100 + 5 + 1 = 106 and b at 100 + 7 = 107. The deposits alternate, so a
  // Balance shared by both would reach 113 and change both totals.
  TvxScript* main = AddUnit(QStringLiteral("Main"), QStringLiteral("uses Account;\n"
                                                                   "var a, b, bonus;\n"
                                                                   "begin\n"
                                                                   "  a := TAccount.Create;\n"
                                                                   "  b := TAccount.Create;\n"
                                                                   "  a.Deposit(5);\n"
                                                                   "  b.Deposit(7);\n"
                                                                   "  a.Deposit(1);\n"
                                                                   "  bonus := 10;\n"
                                                                   "  Print(a.Total(bonus));\n"
                                                                   "  Print(bonus);\n"
                                                                   "  Print(b.Total(bonus));\n"
                                                                   "  a.Free;\n"
                                                                   "  b.Free;\n"
                                                                   "end."));
  ASSERT_EQ(Run(main).toStdString(), "");
  // The first call raises bonus from 10 to 11 and gives 106 + 11 = 117. The second raises the same
  // variable to 12 and gives 107 + 12 = 119, so the last value also depends on the var parameter
  // having been passed back.
  EXPECT_EQ(PrintedTexts(), (QStringList{"117", "11", "119"}));
}

TEST_F(TScriptClassMethods, AMethodEndingInACopyOfTheResultGivesIt) {
  // Larger ends by copying one of its parameters into Result, Named by copying one of its locals.
  // Only Larger counts its calls.
  AddUnit(QStringLiteral("Picker"), QStringLiteral("// {$CLASS Picker}\n"
                                                   "var Calls;\n"
                                                   "function Larger(a, b);\n"
                                                   "begin\n"
                                                   "  Calls := Calls + 1;\n"
                                                   "  if a > b then Result := a else Result := b;\n"
                                                   "end;\n"
                                                   "function Named(a);\n"
                                                   "var s, u;\n"
                                                   "begin\n"
                                                   "  s := 'n' + IntToStr(a);\n"
                                                   "  u := IntToStr(a * 10);\n"
                                                   "  if a > 2 then Result := s else Result := u;\n"
                                                   "end;\n"
                                                   "begin\n"
                                                   "  Calls := 0;\n"
                                                   "end."));
  // The loop takes both branches of each method from a single call site: Larger returns b for i up
  // to 3 and a from 4 on, while Named switches from u to s at 3.
  TvxScript* main =
      AddUnit(QStringLiteral("Main"), QStringLiteral("uses Picker;\n"
                                                     "var p, i, s, t;\n"
                                                     "begin\n"
                                                     "  p := TPicker.Create;\n"
                                                     "  s := 0; t := '';\n"
                                                     "  for i := 1 to 6 do\n"
                                                     "  begin\n"
                                                     "    s := s + p.Larger(i, 7 - i);\n"
                                                     "    t := t + p.Named(i);\n"
                                                     "  end;\n"
                                                     "  Print(s);\n"
                                                     "  Print(t);\n"
                                                     "  Print(p.Calls);\n"
                                                     "  p.Free;\n"
                                                     "end."));
  ASSERT_EQ(Run(main).toStdString(), "");
  // Larger gives 6, 5, 4, 4, 5, 6, which add up to 30. Named gives 10 and 20, then n3 to n6,
  // joined without separators. Six passes leave Calls at 6.
  EXPECT_EQ(PrintedTexts(), (QStringList{"30", "1020n3n4n5n6", "6"}));
}

TEST_F(TScriptClassMethods, AFormsRoutinesRunInThatFormsOwnUnit) {
  // The folder is deleted when this variable goes out of scope, so it has to outlive the run that
  // needs the form file.
  QTemporaryDir folder;
  QFile formFile(folder.filePath(QStringLiteral("note.xfm")));
  ASSERT_TRUE(formFile.open(QIODevice::WriteOnly));
  formFile.write("object NoteForm: TNoteForm\n  Caption = 'Note'\nend\n");
  // Closing flushes the buffered text, so the whole form description is on disk before the script
  // runs.
  formFile.close();
  // The unit's directive names note.xfm without a folder, so the search path has to point at the
  // temporary one before the run.
  TvxHostLibraries::Of(Scripter).Options.SearchPath = {folder.path()};
  AddUnit(QStringLiteral("Note"), QStringLiteral("// {$FORM TNoteForm, note.xfm}\n"
                                                 "procedure Rename(Text);\n"
                                                 "begin\n"
                                                 "  Self.Caption := Text;\n"
                                                 "end;\n"
                                                 "begin\n"
                                                 "end."));
  // The script does not free the forms; it passes both to Keep, and the test takes them over from
  // there.
  TvxScript* main = AddUnit(QStringLiteral("Main"), QStringLiteral("uses Note;\n"
                                                                   "var f, g;\n"
                                                                   "begin\n"
                                                                   "  f := TNoteForm.Create(nil);\n"
                                                                   "  g := TNoteForm.Create(nil);\n"
                                                                   "  Keep(f);\n"
                                                                   "  Keep(g);\n"
                                                                   "  f.Rename('First');\n"
                                                                   "end."));
  ASSERT_EQ(Run(main).toStdString(), "");
  ASSERT_EQ(Kept.size(), 2u);
  // The smart pointers delete the forms when the test body ends, even after a failed check below,
  // and so before the fixture and its scripter are destroyed.
  std::unique_ptr<TScriptForm> first(ObjectAs<TScriptForm>(Kept[0]));
  std::unique_ptr<TScriptForm> second(ObjectAs<TScriptForm>(Kept[1]));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Caption(), QStringLiteral("First"));
  // The second form still has the caption from the form file, which shows that Rename's Self was
  // the first form alone.
  EXPECT_EQ(second->Caption(), QStringLiteral("Note"));
}

}  // namespace
}  // namespace zt::test
