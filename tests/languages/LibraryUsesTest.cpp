// Uses and imports entries of VXO-Pascal units load libraries through the host component: host
// libraries, other units of the host and library files.
#include "engine/codestream/CodeStream.h"
#include "engine/compiler/Script.h"
#include "engine/compiler/UsedUnits.h"
#include "engine/libraries/LibraryList.h"
#include "engine/libraries/LibraryResolver.h"
#include "engine/libraries/ScriptBasedLibrary.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScriptValues.h"
#include "languages/GeneralLibrary.h"
#include "languages/LanguageFactory.h"
#include "languages/MathLibrary.h"
#include "languages/PrintCapture.h"
#include "platform/rtl/TMemoryStream.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <cfenv>

namespace zt::test {
namespace {

// A host library with one routine, enough to show that a uses entry makes it callable. Hello is a
// static function, so the method needs no library instance to work on.
class TvxGreetLibrary : public TvxScripterLibrary {
  ZT_CLASS(TvxGreetLibrary, TvxScripterLibrary)
 public:
  explicit TvxGreetLibrary(TvxCustomScripter* scripter = nullptr) : FScripter(scripter) {}
  QString LibraryName() const override { return QStringLiteral("Greet"); }
  // Needs a scripter: an instance built with the constructor's default null cannot go through
  // here, because the pointer is dereferenced at once.
  void Init() {
    FScripter->DefineClass(StaticClass())
        ->DefineMethod("Hello", 1, TvxTypeKind::tkString, nullptr,
                       TMachineProc::Function<&Hello>());
  }
  static void Hello(TvxVirtualMachine* machine) {
    machine->ReturnOutputArg(Variant(QStringLiteral("hello ") + machine->GetInputArgAsString(0)));
  }

 private:
  TvxCustomScripter* FScripter;
};
ZT_DEFINE_CLASS(TvxGreetLibrary, TvxScripterLibrary)

std::unique_ptr<TvxScript> NewPascalUnit(TvxCustomScripter* scripter) {
  return CreateLanguageUnit(QStringLiteral("pascal"), scripter);
}

void WriteTextFile(const QString& path, const QString& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
}

class LibraryUsesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The library list outlives a single suite, and LibraryFileTest inherits this set-up, so it
    // runs once for each of the two suites. The lookup keeps the second run from registering the
    // library again.
    if (!LibraryList().FindByLibraryName("Greet")) RegisterScripterLibrary<TvxGreetLibrary>(true);
  }
  LibraryUsesTest() {
    Scripter.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&TPrintCapture::Print>(&Capture));
    // AddScript without an argument relies on this function to create the unit, so it has to be
    // set before the first AddUnit call below.
    Scripter.SetScriptClass(&NewPascalUnit);
    Unit = AddUnit(QString(), QString());
    Scripter.SetCurrentScript(Unit);
  }
  // A VXO-Pascal unit of the host with that name and source, not compiled.
  TvxScript* AddUnit(const QString& name, const QString& source) {
    TvxScript* unit = Scripter.AddScript();
    unit->UnitName = name;
    unit->SetSourceCode(source.split('\n'));
    return unit;
  }
  // Output of compiling and running `source`, or the error message.
  QString Run(const QString& source) {
    // Compile errors and run errors come back the same way, as text in place of the output, so a
    // test that expects output shows the message when it fails.
    try {
      Unit->SetSourceCode(source.split('\n'));
      Unit->Compile();
      Scripter.Execute();
    } catch (const Exception& e) {
      return e.Message();
    }
    // Capture keeps its lines from one run to the next. A test that calls Run twice clears them in
    // between, or results of 8 and then 9 would read "8|9" the second time.
    return Capture.Lines.join('|');
  }
  TvxHostLibraries& Libraries() { return TvxHostLibraries::Of(Scripter); }

  // Declared before Scripter and so destroyed after it, because the Print method holds its
  // address.
  TPrintCapture Capture;
  TvxCustomScripter Scripter;
  TvxScript* Unit = nullptr;
};

TEST_F(LibraryUsesTest, AUsesEntryMakesTheLibrarysRoutinesCallable) {
  // The entry is spelled GREET while the library calls itself Greet: names in uses entries match
  // whatever their case.
  EXPECT_EQ(Run("uses GREET;\nbegin\n  Print(Hello('you'));\nend."), "hello you");
  ASSERT_EQ(Unit->UsedUnits().Count(), 1);
  EXPECT_TRUE(Unit->UsedUnits().GetItem(0)->IsDefault);
  // False for a host library; an entry that names another unit of the host has it true, as the
  // test with units B and C checks.
  EXPECT_FALSE(Unit->UsedUnits().GetItem(0)->IsScript);
}

TEST_F(LibraryUsesTest, AMissingLibraryIsACompileErrorAtTheUsesEntry) {
  const QString error = Run("uses Nowhere;\nbegin\nend.");
  EXPECT_TRUE(error.contains("Library 'Nowhere' not found")) << error.toStdString();
  EXPECT_TRUE(error.contains("Source position: 1,")) << error.toStdString();
}

TEST_F(LibraryUsesTest, LoadedCodeLoadsTheLibrariesItsUnitUsed) {
  Unit->SetSourceCode(QString("uses Greet;\nbegin\n  Print(Hello('again'));\nend.").split('\n'));
  TMemoryStream stream;
  // Unit has source but has not been compiled by the test, so saving has to produce the code
  // itself.
  SaveCodeToStream(*Unit, stream);

  TPrintCapture capture;
  TvxCustomScripter host;
  host.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                    TMachineProc::Of<&TPrintCapture::Print>(&capture));
  TvxScript* unit = host.AddScript(CreateLanguageUnit("pascal", &host));
  host.SetCurrentScript(unit);
  // Writing left the position at the end of the stream; loading reads from the current position,
  // so it has to go back to the start.
  stream.SetPosition(0);
  LoadCodeFromStream(*unit, stream);
  // Checked before Execute: this host never saw the uses clause as source, so the library can only
  // have come in with the loaded code.
  EXPECT_NE(TvxHostLibraries::Of(host).FindLibraryByClass(TvxGreetLibrary::StaticClass()), nullptr);
  host.Execute();
  EXPECT_EQ(capture.Lines, QStringList{"hello again"});
}

TEST_F(LibraryUsesTest, MathIsLoadedOnDemandByAUsesEntry) {
  EXPECT_EQ(Run("uses math;\nbegin\n  Print(Max(2, 7));\nend."), "7");
  // A new host already holds General at index 0, so the library that the entry loads is the second
  // one, at index 1.
  ASSERT_EQ(Libraries().Count(), 2);
  EXPECT_EQ(Libraries().Items(1)->ClassType(), TvxMathLibrary::StaticClass());
}

TEST(DefaultLibrariesTest, AFreshHostHoldsGeneralAndNothingElse) {
  TvxCustomScripter host;
  TvxHostLibraries& libraries = TvxHostLibraries::Of(host);
  ASSERT_EQ(libraries.Count(), 1);
  TvxScripterLibrary* general = libraries.Items(0);
  EXPECT_EQ(general->ClassType(), TvxSystemLibrary::StaticClass());
  // The library object itself is the default instance under its name, which is what lets a script
  // write General.LowerCase. Math has no such instance until something loads it.
  const int index = host.DefaultInstances().IndexOf("General");
  ASSERT_GE(index, 0);
  EXPECT_EQ(host.DefaultInstances()[index]->Instance, general);
  EXPECT_EQ(host.DefaultInstances().IndexOf("Math"), -1);

  // Its routines, the library name and the constants need no uses entry.
  TPrintCapture capture;
  host.DefineMethod("Print", 1, TvxTypeKind::tkNone, nullptr,
                    TMachineProc::Of<&TPrintCapture::Print>(&capture));
  TvxScript* unit = host.AddScript(NewPascalUnit(&host));
  host.SetCurrentScript(unit);
  unit->SetSourceCode(
      QString("begin\n  Print(UpperCase('ab'));\n  Print(General.LowerCase('CD'));\n"
              "  Print(True);\nend.")
          .split('\n'));
  unit->Compile();
  host.Execute();
  EXPECT_EQ(capture.Lines, QStringList({"AB", "cd", "True"}));
}

// A uses B, B uses C: compiling A compiles B and C, and A reaches C's routines unqualified and
// through the unit name; each call runs on the machine of the unit that declares the routine.
TEST_F(LibraryUsesTest, UnitsNamedInUsesEntriesAreCompiledOnDemand) {
  TvxScript* c = AddUnit("C", "function Triple(x);\nbegin\n  Result := x * 3;\nend;\nbegin\nend.");
  TvxScript* b = AddUnit(
      "B", "uses C;\nfunction SixTimes(x);\nbegin\n  Result := Triple(x) * 2;\nend;\nbegin\nend.");
  // SixTimes(2) is Triple(2) * 2 = 12, C.Triple(5) is 15 and Triple(1) is 3. The last two reach C
  // although this source names only B.
  EXPECT_EQ(Run("uses B;\nbegin\n  Print(SixTimes(2));\n  Print(C.Triple(5));\n"
                "  Print(Triple(1));\nend."),
            "12|15|3");
  EXPECT_TRUE(b->Compiled());
  EXPECT_TRUE(c->Compiled());
  ASSERT_EQ(Unit->UsedUnits().Count(), 1);
  EXPECT_TRUE(Unit->UsedUnits().GetItem(0)->IsScript);

  TvxScriptBasedLibrary* library = c->IsRegisteredAsLibrary(&Scripter);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->InternalScript(), c);
  // The class name is a fixed prefix followed by the unit's name, so unit Tools gets
  // TvxScriptBasedLibraryTools.
  EXPECT_EQ(library->NewClass()->Name, "TvxScriptBasedLibraryC");
  EXPECT_NE(library->NewClass()->MethodByName("Triple"), nullptr);
  // The class publishes the routines the unit declares, such as Triple, but not this one.
  EXPECT_EQ(library->NewClass()->MethodByName("___MAIN___"), nullptr);
  // A second user of C gets the same library.
  EXPECT_EQ(Libraries().LoadLibrary("c", true, false), library);
}

TEST_F(LibraryUsesTest, VarArgumentsAndPublicGlobalsCrossTheUnitBoundary) {
  AddUnit("Store",
          "var Last;\nprocedure Bump(var n; delta);\nbegin\n  n := n + delta;\n  delta := 0;\n"
          "  Last := n;\nend;\nbegin\nend.");
  // Bump(k, s) adds 4 to 1, and k becomes 5 because n is a var parameter. Setting delta to 0
  // leaves s at 4, since delta is passed by value. Last reads 5 from outside the unit, then takes
  // the 7 written from there.
  EXPECT_EQ(Run("uses Store;\nvar k, s;\nbegin\n  k := 1;\n  s := 4;\n  Bump(k, s);\n"
                "  Print(k);\n  Print(s);\n  Print(Store.Last);\n  Store.Last := 7;\n"
                "  Print(Store.Last);\nend."),
            "5|4|5|7");
}

TEST_F(LibraryUsesTest, UnitsThatUseEachOtherAreACircularReference) {
  struct TCase {
    const char* Name;
    const char* Other;  // source of a second unit "Other", or nullptr
  };
  const TCase cases[] = {{"Self", nullptr}, {"Pair", "uses Pair;\nbegin\nend."}};
  for (const TCase& c : cases) {
    if (c.Other) AddUnit("Other", c.Other);
    // Both cases reuse the fixture's main unit under a new name. Self names itself in its uses
    // entry; Pair names Other, whose own entry leads back to Pair. In both, the error has to name
    // the main unit.
    Unit->UnitName = c.Name;
    const QString uses = c.Other ? "Other" : c.Name;
    const QString error = Run("uses " + uses + ";\nbegin\nend.");
    EXPECT_TRUE(
        error.contains(QString("INTERNAL ERROR\r\nCircular reference for unit %1.").arg(c.Name)))
        << error.toStdString();
    // The failed compile must not leave the unit marked as ready to run.
    EXPECT_FALSE(Unit->Compiled()) << c.Name;
  }
}

TEST_F(LibraryUsesTest, ChangingAUsedUnitMakesItsUsersCompileAgain) {
  TvxScript* tools = AddUnit("Tools",
                             "function Twice(x);\nbegin\n  Result := x * 2;\nend;\n"
                             "begin\nend.");
  EXPECT_EQ(Run("uses Tools;\nbegin\n  Print(Twice(4));\nend."), "8");
  ASSERT_TRUE(Unit->Compiled());
  ASSERT_GE(Scripter.DefaultInstances().IndexOf("TvxScriptBasedLibraryTools"), 0);

  tools->SetSourceCode(
      QString("function Twice(x);\nbegin\n  Result := x + x + 1;\nend;\nbegin\nend.").split('\n'));
  // Nothing has been compiled again yet: setting the source is enough to drop the library, its
  // default instance and its name in the global scope, and to make the user's code invalid. Code
  // bound to the old routines therefore cannot go on being used.
  EXPECT_FALSE(Unit->Compiled());
  EXPECT_EQ(tools->IsRegisteredAsLibrary(&Scripter), nullptr);
  EXPECT_EQ(Scripter.DefaultInstances().IndexOf("TvxScriptBasedLibraryTools"), -1);
  EXPECT_EQ(Scripter.GlobalScope()->MethodByName("Tools"), nullptr);

  Capture.Lines.clear();
  // The new body gives 4 + 4 + 1 = 9, where the old one gave 8.
  EXPECT_EQ(Run("uses Tools;\nbegin\n  Print(Twice(4));\nend."), "9");
}

// A unit that runs keeps the libraries it was compiled against: a change that would take one
// away is refused until it has stopped.
TEST_F(LibraryUsesTest, ALibraryInUseByARunningUnitStays) {
  const QString twice = "function Twice(x);\nbegin\n  Result := x * 2;\nend;\nbegin\nend.";
  TvxScript* tools = AddUnit("Tools", twice);
  struct TChanger {
    TvxScript* Tools;
    // Runs in the middle of the main unit's execution. SetSourceCode throws here, and the
    // exception travels through the machine to the script's own except block.
    void Change(TvxVirtualMachine*) { Tools->SetSourceCode(QStringList{"begin", "end."}); }
  } changer{tools};
  Scripter.DefineMethod("ChangeTools", 0, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TChanger::Change>(&changer));
  // The 4 printed after the refusal comes from the old Twice, so the refused change left the
  // library's code intact.
  EXPECT_EQ(Run("uses Tools;\nbegin\n  Print(Twice(1));\n  try\n    ChangeTools;\n  except\n"
                "    Print('refused');\n  end;\n  Print(Twice(2));\nend."),
            "2|refused|4");
  EXPECT_NE(tools->IsRegisteredAsLibrary(&Scripter), nullptr);
  EXPECT_TRUE(Unit->Compiled());
}

// A class unit named in a uses entry gives its class the unit's routines and globals as members;
// each call runs in the unit of the object it is made on.
TEST_F(LibraryUsesTest, AClassUnitGivesItsObjectsTheUnitsRoutines) {
  AddUnit(
      "Counter",
      "// {$CLASS Counter}\nvar Count;\nprocedure Bump(var by);\nbegin\n  Count := Count + by;\n"
      "  by := 0;\nend;\nfunction Value;\nbegin\n  Result := Count;\nend;\nbegin\n"
      "  Count := 10;\nend.");
  // The unit's main block sets Count to 10 for each object. a.Bump(5) makes a's count 15 and sets
  // n to 0 through the var parameter, while b still reads 10. Globals are thus kept per object,
  // and b.Count can be assigned directly.
  EXPECT_EQ(Run("uses Counter;\nvar a, b, n;\nbegin\n  a := TCounter.Create;\n"
                "  b := TCounter.Create;\n  n := 5;\n  a.Bump(n);\n  Print(n);\n"
                "  Print(a.Value);\n  Print(b.Value);\n  b.Count := 1;\n  Print(b.Count);\n"
                "  a.Free;\n  b.Free;\nend."),
            "0|15|10|1");
  // Unlike a plain unit such as Tools, a class unit puts neither its name in the global scope nor
  // a default instance in the list; its routines are reached through objects.
  EXPECT_EQ(Scripter.GlobalScope()->MethodByName("Counter"), nullptr);
  EXPECT_EQ(Scripter.DefaultInstances().IndexOf("TCounter"), -1);
}

TEST_F(LibraryUsesTest, AUnitRegistersAndUnregistersItselfByName) {
  TvxScript* unit = AddUnit("", "function Seven;\nbegin\n  Result := 7;\nend;\nbegin\nend.");
  // The unit starts without a name and uncompiled; registering gives it the name and compiles it.
  // The run below then reaches Lucky.Seven without a uses entry.
  TvxScriptBasedLibrary* library = unit->SelfRegisterAsLibrary("Lucky");
  EXPECT_EQ(unit->UnitName, "Lucky");
  EXPECT_TRUE(unit->Compiled());
  EXPECT_EQ(unit->IsRegisteredAsLibrary(&Scripter), library);
  EXPECT_EQ(Run("begin\n  Print(Lucky.Seven);\nend."), "7");

  // A name other than the registered one changes nothing.
  unit->SelfUnregisterAsLibrary("Other");
  EXPECT_EQ(unit->IsRegisteredAsLibrary(&Scripter), library);
  unit->SelfUnregisterAsLibrary("Lucky");
  EXPECT_EQ(unit->IsRegisteredAsLibrary(&Scripter), nullptr);
  // The main unit was compiled against Lucky, so its code goes when the library does. General is
  // then the one library left.
  EXPECT_FALSE(Unit->Compiled());
  EXPECT_EQ(Libraries().Count(), 1);

  // With no host there is nowhere to register, which gives null and not an exception.
  TvxScript withoutHost(nullptr);
  EXPECT_EQ(withoutHost.SelfRegisterAsLibrary("Alone"), nullptr);
}

// A unit may register with another host; whichever of the two ends first, the registration goes
// with it and nothing is left pointing at what was freed.
TEST_F(LibraryUsesTest, ARegistrationWithAnotherHostEndsWithEitherOfThem) {
  for (const bool hostEndsFirst : {true, false}) {
    TvxScript* unit = AddUnit("", "function Answer;\nbegin\n  Result := 42;\nend;\nbegin\nend.");
    auto other = std::make_unique<TvxCustomScripter>();
    TPrintCapture capture;
    other->DefineMethod("Print", 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TPrintCapture::Print>(&capture));
    TvxScript* user = other->AddScript(NewPascalUnit(other.get()));
    other->SetCurrentScript(user);
    unit->SelfRegisterAsLibrary(other.get(), "Deep");
    user->SetSourceCode(QString("begin\n  Print(Deep.Answer);\nend.").split('\n'));
    user->Compile();
    other->Execute();
    EXPECT_EQ(capture.Lines, QStringList{"42"});
    // The registration belongs to the other host, so asking about the unit's own host finds
    // nothing.
    EXPECT_EQ(unit->IsRegisteredAsLibrary(&Scripter), nullptr);
    if (hostEndsFirst) {
      other.reset();
      EXPECT_EQ(unit->IsRegisteredAsLibrary(nullptr), nullptr);
      // Clearing and removing the unit comes after the host is gone on purpose: a registration the
      // unit still remembered would be followed into freed memory here.
      unit->Clear();
      Scripter.RemoveScript(unit);
    } else {
      // The opposite order: removing the unit has to take its library out of the living host,
      // which is left with General alone, and to invalidate the user compiled against it.
      Scripter.RemoveScript(unit);
      EXPECT_EQ(TvxHostLibraries::Of(*other).Count(), 1);
      EXPECT_FALSE(user->Compiled());
    }
  }
}

// Code saved from a unit that used another unit loads where a unit of that name can be found.
TEST_F(LibraryUsesTest, SavedCodeFindsTheUnitsItUsedByName) {
  AddUnit("Helper", "function Inc1(x);\nbegin\n  Result := x + 1;\nend;\nbegin\nend.");
  Unit->SetSourceCode(QString("uses Helper;\nbegin\n  Print(Inc1(1));\nend.").split('\n'));
  TMemoryStream stream;
  SaveCodeToStream(*Unit, stream);

  for (const bool helperPresent : {true, false}) {
    TPrintCapture capture;
    TvxCustomScripter host;
    host.DefineMethod("Print", 1, TvxTypeKind::tkNone, nullptr,
                      TMachineProc::Of<&TPrintCapture::Print>(&capture));
    host.SetScriptClass(&NewPascalUnit);
    if (helperPresent) {
      TvxScript* helper = host.AddScript();
      helper->UnitName = "Helper";
      // Returns x + 10 where the saving host's Helper returned x + 1. The printed 11 therefore
      // proves that the loaded call goes to this host's unit and that no copy of the old routine
      // travelled in the stream.
      helper->SetSourceCode(
          QString("function Inc1(x);\nbegin\n  Result := x + 10;\nend;\nbegin\nend.").split('\n'));
    }
    TvxScript* unit = host.AddScript();
    host.SetCurrentScript(unit);
    // Both passes read the same stream, so each one has to rewind it.
    stream.SetPosition(0);
    if (!helperPresent) {
      // The missing unit is reported while loading, before there is any code to execute.
      EXPECT_THROW(LoadCodeFromStream(*unit, stream), EvxInternalError);
      continue;
    }
    LoadCodeFromStream(*unit, stream);
    host.Execute();
    EXPECT_EQ(capture.Lines, QStringList{"11"});
  }
}

class LibraryFileTest : public LibraryUsesTest {
 protected:
  // The base constructor has already built the host, so its library options can be changed here.
  // The search path is a temporary folder that is deleted along with the fixture.
  LibraryFileTest() {
    Options().UseScriptFiles = true;
    Options().SourceFileExt = ".pas";
    Options().CompiledFileExt = ".zpc";
    Options().SearchPath = {Folder.path()};
  }
  TScripterLibraryOptions& Options() { return Libraries().Options; }
  QTemporaryDir Folder;
};

TEST_F(LibraryFileTest, ASourceFileOnTheSearchPathBecomesALibraryUnit) {
  WriteTextFile(Folder.filePath("Tools.pas"),
                "function Twice(x);\nbegin\n  Result := x * 2;\nend;\nbegin\nend.");
  // Taken before the run because the host already holds the main unit; the file must add exactly
  // one.
  const int units = Scripter.ScriptCount();
  EXPECT_EQ(Run("uses Tools;\nbegin\n  Print(Twice(21));\nend."), "42");
  EXPECT_EQ(Scripter.ScriptCount(), units + 1);
  const std::vector<TvxScript*> loaded = Libraries().LoadedScripts();
  // The main unit is not in this list, which holds the unit made from the file.
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0]->FileName, Folder.filePath("Tools.pas"));
  EXPECT_EQ(loaded[0]->UnitName, "Tools");
  // Found again by its file, not loaded twice.
  EXPECT_EQ(Libraries().LoadLibrary("Tools", true, false),
            loaded[0]->IsRegisteredAsLibrary(&Scripter));
  EXPECT_EQ(Scripter.ScriptCount(), units + 1);
}

TEST_F(LibraryFileTest, ACompiledFileIsLoadedThroughTheCodeStream) {
  TvxScript* source =
      AddUnit("", "function Half(x);\nbegin\n  Result := x / 2;\nend;\nbegin\nend.");
  SaveCodeToFile(*source, Folder.filePath("Halves.zpc"));
  // With the source unit gone, Half can be found nowhere but in the compiled file.
  Scripter.RemoveScript(source);
  EXPECT_EQ(Run("uses Halves;\nbegin\n  Print(Half(9));\nend."), "4.5");
  ASSERT_EQ(Libraries().LoadedScripts().size(), 1u);
  EXPECT_TRUE(Libraries().LoadedScripts()[0]->ScriptInfo()->RoutineByName("Half"));

  // A library that goes clears the unit made from the file; the next use reads its code again.
  TvxScript* other = AddUnit("", "function Two;\nbegin\n  Result := 2;\nend;\nbegin\nend.");
  // This library has nothing to do with Halves, yet withdrawing it is enough to clear the file's
  // unit.
  other->SelfRegisterAsLibrary("Other");
  other->SelfUnregisterAsLibrary("Other");
  ASSERT_FALSE(Libraries().LoadedScripts()[0]->Compiled());
  Capture.Lines.clear();
  EXPECT_EQ(Run("uses Halves;\nbegin\n  Print(Half(5));\nend."), "2.5");
}

TEST_F(LibraryFileTest, FilesAreLookedForOnlyWhenAllowedAndOnlyByName) {
  WriteTextFile(Folder.filePath("Tools.pas"),
                "function Twice(x);\nbegin\n  Result := x * 2;\nend;\nbegin\nend.");
  QDir(Folder.path()).mkdir("sub");
  // The source file stays outside the search path, so a lookup that joined the folder and the name
  // unchecked would still open it through "../Tools".
  Options().SearchPath = {Folder.filePath("sub")};
  // The file sits one folder up: a name carrying a path may not reach it.
  for (const QString& name : QStringList{"../Tools", Folder.filePath("Tools"), "sub/../../Tools"}) {
    try {
      Libraries().LoadLibrary(name, true, false);
      ADD_FAILURE() << name.toStdString();
    } catch (const EvxInternalError& e) {
      // The message repeats the name exactly as it was asked for, path included.
      EXPECT_EQ(e.Message(), QString("INTERNAL ERROR\r\nLibrary '%1' not found").arg(name));
    }
  }
  Options().SearchPath = {Folder.path()};
  Options().UseScriptFiles = false;
  // With the last argument true, a library that is not found gives null; the calls above pass
  // false and get an exception.
  EXPECT_EQ(Libraries().LoadLibrary("Tools", true, true), nullptr);
  EXPECT_TRUE(Libraries().LoadedScripts().empty());
}

// The compiled extension is compared as written: with ".zpc" for compiled files, a file
// Lib.ZPC found through the source extension is read as source text.
TEST_F(LibraryFileTest, TheCompiledExtensionIsCaseSensitive) {
  Options().SourceFileExt = ".ZPC";
  // Treating .ZPC as .zpc would send this plain text to the code loader instead of the compiler.
  WriteTextFile(Folder.filePath("Lib.ZPC"),
                "function One;\nbegin\n  Result := 1;\nend;\nbegin\nend.");
  EXPECT_EQ(Run("uses Lib;\nbegin\n  Print(One);\nend."), "1");
}

TEST_F(LibraryUsesTest, FloatSettingsOfAScriptEndWithItsRun) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  // Exception flags stay set until cleared, so any left by earlier code would make the last check
  // fail.
  std::feclearexcept(FE_ALL_EXCEPT);
  // The printed 2 is the rounding mode as the script sees it during the run, which shows that the
  // setting took effect. The checks after it show that the mode is back to nearest and that no
  // exception flag is left behind.
  EXPECT_EQ(Run("uses Math;\nbegin\n  SetRoundMode(rmUp);\n  SetExceptions(4);\n"
                "  Print(GetRoundMode);\nend."),
            "2");
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

}  // namespace
}  // namespace zt::test
