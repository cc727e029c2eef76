// Routines of a shared library declared external in VXO-Pascal and VXObject scripts and called
// through the "_DLL_" library.
#include "engine/codestream/CodeStream.h"
#include "engine/compiler/Script.h"
#include "engine/external/ExternalRoutine.h"
#include "engine/fmx/ScripterInit.h"
#include "engine/libraries/LibraryResolver.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/objects/ScriptBaseObject.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "languages/LanguageFactory.h"
#include "languages/PrintCapture.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TMemoryStream.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

// The build supplies the library name through a macro, so the test library has to be built along
// with these tests.
const QString kLibrary = QStringLiteral(ZT_EXTERNAL_TEST_LIBRARY);

// "function <declaration>; cdecl; external '<test library>';" in VXO-Pascal.
QString Declare(const QString& declaration, const QString& library = kLibrary) {
  // The text ends with a line break so that several declarations can be joined. The library name
  // is placed between single quotes and must not contain one itself.
  return declaration + QStringLiteral("; cdecl; external '") + library + QStringLiteral("';\n");
}

class ExternalRoutineTest : public testing::Test {
 protected:
  ExternalRoutineTest() { Host = MakeHost(Scripter, Capture); }

  // Static, so that tests can set up a second scripter with its own capture. The Print method
  // keeps the address of the capture, which therefore has to live as long as the scripter.
  static TvxScript* MakeHost(TvxCustomScripter& scripter, TPrintCapture& capture,
                             const char* language = "pascal") {
    scripter.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&TPrintCapture::Print>(&capture));
    // Calls into libraries need this permission; the first test takes it away again to see the
    // refusal.
    scripter.SetAllowDLLCalls(true);
    TvxScript* unit = scripter.AddScript(CreateLanguageUnit(language, &scripter));
    scripter.SetCurrentScript(unit);
    return unit;
  }

  // What the script printed, joined by "|", or the error that stopped it.
  QString Run(const QString& source, TvxScript* unit = nullptr) {
    // Without a unit the fixture's Host is used, and its previous source is replaced.
    unit = unit ? unit : Host;
    Capture.Lines.clear();
    try {
      unit->SetSourceCode(source.split('\n'));
      unit->Compile();
      // Execute runs the current script, so a unit other than Host has to be selected first.
      Scripter.SetCurrentScript(unit);
      Scripter.Execute();
    } catch (const Exception& e) {
      // Errors of compiling and of running both end up here, and lines printed before the error
      // are not returned.
      return e.Message();
    }
    return Capture.Lines.join('|');
  }

  // Declared before Scripter, so it is destroyed later and the bound Print method does not outlast
  // its target.
  TPrintCapture Capture;
  TvxCustomScripter Scripter;
  TvxScript* Host = nullptr;
};

TEST_F(ExternalRoutineTest, CallsAreRefusedUntilTheHostAllowsThem) {
  Scripter.SetAllowDLLCalls(false);
  const QString source =
      Declare("function zt_add(a, b: Integer): Integer") + "begin\n  Print(zt_add(2, 3));\nend.";
  const QString error = Run(source);
  EXPECT_TRUE(error.contains(
      "Cannot call external function \"@zt_add\". DLL calls not allowed in scripter."))
      << error.toStdString();
  // Binding and compiling went through: the routine is listed under its "@" name.
  EXPECT_NE(Host->ScriptInfo()->RoutineByName("@zt_add"), nullptr);
  // The same source now gives 5, so the permission alone caused the refusal.
  Scripter.SetAllowDLLCalls(true);
  EXPECT_EQ(Run(source), "5");
}

TEST_F(ExternalRoutineTest, ArgumentsAndResultsTravelByTheirDeclaredTypes) {
  // Several values are chosen for their size: 4886718345 does not fit in 32 bits, and 4000000000
  // would turn negative if read as signed. For the currencies, 1.23455 scales to 12345.5 and goes
  // to the even 12346, while 0.00025 scales to 2.5 and goes to the even 2.
  struct {
    const char* Declaration;
    const char* Expression;
    const char* Expected;
  } cases[] = {
      {"function zt_add(a, b: Integer): Integer", "zt_add(40, -2)", "38"},
      {"function zt_scale(x, factor: Double): Double", "zt_scale(1.5, 4)", "6"},
      {"function zt_half(x: Single): Single", "zt_half(3)", "1.5"},
      {"function zt_int64_echo(x: Int64): Int64", "zt_int64_echo(4886718345)", "4886718345"},
      {"function zt_negate8(x: ShortInt): ShortInt", "zt_negate8(5)", "-5"},
      {"function zt_big_cardinal: Cardinal", "zt_big_cardinal", "4000000000"},
      {"function zt_is_positive(x: Integer): Boolean", "zt_is_positive(7)", "True"},
      {"function zt_ansi_length(s: PAnsiChar): Integer", "zt_ansi_length('abcd')", "4"},
      {"function zt_greeting: PAnsiChar", "zt_greeting", "hello from C"},
      {"function zt_utf16_length(s: string): Integer", "zt_utf16_length('\u00e9t\u00e9!')", "4"},
      {"function zt_utf16_length(s: PChar): Integer", "zt_utf16_length('abc')", "3"},
      {"function zt_utf16_length(s: WideString): Integer", "zt_utf16_length('ab')", "2"},
      {"function zt_wide_greeting: PChar", "zt_wide_greeting", "wide \u00e9t\u00e9"},
      {"function zt_short_length(s: ShortString): Integer", "zt_short_length('seven!!')", "7"},
      {"function zt_short_result: ShortString", "zt_short_result", "short"},
      // A currency travels as its value times 10000, rounded half to even.
      {"function zt_int64_echo(c: Currency): Int64", "zt_int64_echo(1.23455)", "12346"},
      {"function zt_int64_echo(c: Currency): Int64", "zt_int64_echo(0.00025)", "2"},
      {"function zt_int64_echo(c: Currency): Int64", "zt_int64_echo(2.5)", "25000"},
      {"function zt_int64_echo(c: Int64): Currency", "zt_int64_echo(25000)", "2.5"},
      // A string result has no C form of its own: it is read as a 32-bit integer.
      {"function zt_add(a, b: Integer): string", "zt_add(1, 1)", "2"},
  };
  for (const auto& c : cases) {
    // Each row compiles a new source into the same unit. Some rows declare one function again with
    // other types, as with zt_utf16_length, so the new declaration must replace the old one.
    const QString source = Declare(QString::fromUtf8(c.Declaration)) + "begin\n  Print(" +
                           QString::fromUtf8(c.Expression) + ");\nend.";
    EXPECT_EQ(Run(source), QString::fromUtf8(c.Expected)) << c.Declaration;
  }
}

TEST_F(ExternalRoutineTest, VarArgumentsReceiveWhatTheRoutineWrote) {
  // Initial matters where the routine reads before it writes: 1.25 comes back doubled as 2.5, and
  // 'MiXed' comes back as 'MIXED'. In the byte row, "A" is the character with code 65.
  struct {
    const char* Declaration;
    const char* Initial;
    const char* Call;
    const char* Expected;
  } cases[] = {
      {"procedure zt_add_into(a, b: Integer; var sum: Integer)", "0", "zt_add_into(2, 3, v)", "5"},
      // One- and two-byte integers come back as one-character strings of their code.
      {"procedure zt_set_byte(var b: Byte)", "0", "zt_set_byte(v)", "A"},
      {"procedure zt_double_in_place(var d: Double)", "1.25", "zt_double_in_place(v)", "2.5"},
      {"procedure zt_replace_unicode(var s: string)", "'old'", "zt_replace_unicode(v)", "replaced"},
      {"procedure zt_replace_ansi(var s: AnsiString)", "'old'", "zt_replace_ansi(v)",
       "ansi replaced"},
      {"procedure zt_short_upper(var s: ShortString)", "'MiXed'", "zt_short_upper(v)", "MIXED"},
      {"function zt_fill_pointer(var p: Pointer): Integer", "0", "zt_fill_pointer(v)", "4660"},
  };
  for (const auto& c : cases) {
    // The script variable v is untyped, so the declared parameter type decides how its value is
    // passed and read back.
    const QString source = Declare(QString::fromUtf8(c.Declaration)) +
                           "var v;\nbegin\n  v := " + c.Initial + ";\n  " + c.Call +
                           ";\n  Print(v);\nend.";
    EXPECT_EQ(Run(source), QString::fromUtf8(c.Expected)) << c.Declaration;
  }
}

TEST_F(ExternalRoutineTest, ARoutineWritingIntoATextReachesOnlyItsOwnCopy) {
  // The parameter is passed by value, so the upper-cased text is lost: neither t nor s, which was
  // assigned the same text, changes.
  EXPECT_EQ(Run(Declare("procedure zt_upper_utf16(s: PChar)") +
                "var s, t;\nbegin\n  s := 'abc';\n  t := s;\n  zt_upper_utf16(t);\n"
                "  Print(s + t);\nend."),
            "abcabc");
  // With var the new text goes back into t, while s keeps 'abc' although t was assigned from it.
  EXPECT_EQ(Run(Declare("procedure zt_upper_utf16_var(var s: string)") +
                "var s, t;\nbegin\n  s := 'abc';\n  t := s;\n  zt_upper_utf16_var(t);\n"
                "  Print(s + t);\nend."),
            "abcABC");
}

TEST_F(ExternalRoutineTest, FailuresOfTheCallSideBecomeRuntimeErrors) {
  // Argument numbers in the messages count from 0, so the unsupported second parameter is #1. A
  // type name that cannot be resolved shows as -1 in place of a type.
  struct {
    QString Source;
    QString Expected;
  } cases[] = {
      {Declare("function zt_add(a, b: Integer): Integer", "zt_missing_library.so") +
           "begin\n  zt_add(1, 2);\nend.",
       "Cannot load library zt_missing_library.so"},
      {"function zt_nope: Integer; cdecl; external '" + kLibrary +
           "' name 'zt_not_exported';\nbegin\n  zt_nope;\nend.",
       "Function zt_not_exported not found in library " + kLibrary},
      {Declare("function zt_add(a: Interface; b: Integer): Integer") +
           "begin\n  zt_add(nil, 2);\nend.",
       "Argument #0 value (vtInterface) not supported"},
      {Declare("function zt_add(a: Integer; b: TNoSuchType): Integer") +
           "begin\n  zt_add(1, 2);\nend.",
       "Argument #1 value (-1) not supported"},
  };
  for (const auto& c : cases) {
    const QString error = Run(c.Source);
    // The test looks for a part of the error, since the runtime may add to it; the whole text is
    // shown on failure.
    EXPECT_TRUE(error.contains(c.Expected)) << error.toStdString();
  }
}

// Stands in for the DLL bridge: records the lists it receives, writes 42 into the cell of a var
// argument and then fails, as a routine that raises after writing would.
struct TRecordingBridge {
  // Static because Call is installed as a plain function and has no object to store into. Both
  // lists describe the latest call.
  static inline std::vector<std::int32_t> Types;
  static inline std::vector<std::int64_t> Cells;
  // Expects at least one argument, the last being a var parameter with room for a 32-bit integer,
  // since it writes through that address. The unused parameters keep the signature the hook
  // requires.
  static Variant Call(const QString&, const QString&, std::span<const TVarRec> values,
                      std::span<const std::int32_t> types, std::int32_t, TvxCallingConvention) {
    Types.assign(types.begin(), types.end());
    Cells.clear();
    // A currency value holds the address of its scaled number, so it is followed to record the
    // number. Other values are recorded as they are, which for the var argument means its address.
    for (const TVarRec& value : values)
      Cells.push_back(value.VType == TVarRec::vtCurrency
                          ? *reinterpret_cast<const std::int64_t*>(value.VInt64)
                          : value.VInt64);
    *reinterpret_cast<std::int32_t*>(values.back().VInt64) = 42;
    // Thrown after the write, so the caller has both a changed cell and a failure to deal with.
    throw Exception(QStringLiteral("routine failed"));
  }
};

TEST_F(ExternalRoutineTest, VarArgumentsAreWrittenBackWhenTheCallFails) {
  // The installed function is kept so that it can be put back; otherwise later tests would call
  // the recorder instead of the library.
  const TDllCallFunction installed = DllCallFunction();
  SetDllCallFunction(&TRecordingBridge::Call);
  // The variable starts at 1 and is printed after the except block, so 42 shows that the write
  // came back despite the exception.
  const QString output = Run(Declare("procedure zt_any(c: Currency; var n: Integer)") +
                             "var v;\nbegin\n  v := 1;\n  try\n    zt_any(1.23455, v);\n  except\n"
                             "    Print(LastExceptionMessage);\n  end;\n  Print(v);\nend.");
  // Restored before the first ASSERT, which would leave the test early. Run catches the bridge's
  // exception, so this line is reached.
  SetDllCallFunction(installed);
  ASSERT_EQ(output, "routine failed|42");
  // The var argument travels as a pointer (type 5); the currency as its scaled value.
  EXPECT_EQ(TRecordingBridge::Types, (std::vector<std::int32_t>{12, 5}));
  // The size has to be right before the element is read, hence ASSERT rather than EXPECT.
  ASSERT_EQ(TRecordingBridge::Cells.size(), 2u);
  EXPECT_EQ(TRecordingBridge::Cells[0], 12346);
}

TEST_F(ExternalRoutineTest, TheEntryNameCanDifferFromTheScriptName) {
  EXPECT_EQ(Run("function Sum(a, b: Integer): Integer; cdecl; external '" + kLibrary +
                "' name 'zt_add';\nbegin\n  Print(Sum(20, 22));\nend."),
            "42");
  // The routine is listed by its script name with "@" in front, not by the entry name in the
  // library.
  EXPECT_NE(Host->ScriptInfo()->RoutineByName("@Sum"), nullptr);
}

TEST_F(ExternalRoutineTest, VXObjectScriptsDeclareAndCallTheSameWay) {
  TPrintCapture capture;
  TvxCustomScripter scripter;
  // Uses a scripter of its own, so no declarations of the fixture's unit can help the script.
  TvxScript* unit = MakeHost(scripter, capture, "vxo");
  unit->SetSourceCode(
      QString(Declare("function zt_add(a, b: Integer): Integer") +
              Declare("void zt_add_into(a, b: Integer; var sum: Integer)") +
              "var s;\n{\n  s = 0;\n  zt_add_into(zt_add(1, 2), 4, s);\n  Print(s);\n}")
          .split('\n'));
  unit->Compile();
  scripter.Execute();
  // The result of one external call is an argument of the next: 1 + 2 = 3, then 3 + 4 = 7 is
  // written into s.
  EXPECT_EQ(capture.Lines, QStringList{"7"});
}

TEST_F(ExternalRoutineTest, BasicScriptsDeclareWithLibAliasAndConvention) {
  TPrintCapture capture;
  TvxCustomScripter scripter;
  TvxScript* unit = MakeHost(scripter, capture, "basic");
  // Sum gives an alias and a convention, while zt_add_into gives neither and so shows the
  // defaults; byref takes the place of var.
  unit->SetSourceCode(
      QString("function Sum lib \"" + kLibrary +
              "\" alias \"zt_add\" cdecl (a as integer, b as integer) as integer\n" +
              "sub zt_add_into lib \"" + kLibrary +
              "\" (a as integer, b as integer, byref total as integer)\n" +
              "dim s = 0\nzt_add_into(Sum(1, 2), 4, s)\nPrint(s)\n")
          .split('\n'));
  unit->Compile();
  scripter.Execute();
  EXPECT_EQ(capture.Lines, QStringList{"7"});
  const TvxRoutineInfo* sum = unit->ScriptInfo()->RoutineByName("@Sum");
  // The pointer is used on the next line, so the test must stop here if the routine is not listed.
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->CallingConvention, ccCDecl);
  // Basic's default convention is stdcall; every convention is the C one here all the same.
  EXPECT_EQ(unit->ScriptInfo()->RoutineByName("@zt_add_into")->CallingConvention, ccStdCall);
}

TEST_F(ExternalRoutineTest, LoadedCodeBindsItsExternalRoutinesAgain) {
  Host->SetSourceCode(QString(Declare("function zt_add(a, b: Integer): Integer") +
                              "begin\n  Print(zt_add(3, 4));\nend.")
                          .split('\n'));
  // The source has been set, but no separate Compile call comes before the save.
  TMemoryStream stream;
  SaveCodeToStream(*Host, stream);

  TPrintCapture capture;
  TvxCustomScripter host;
  TvxScript* unit = MakeHost(host, capture);
  // Saving leaves the position behind the last byte written, so it has to go back to the start
  // before loading.
  stream.SetPosition(0);
  // This scripter has not seen the source, so the external routine has to be bound from what the
  // stream holds.
  LoadCodeFromStream(*unit, stream);
  auto* library =
      ObjectAs<TvxDLL>(TvxHostLibraries::Of(host).FindLibraryByClass(TvxDLL::StaticClass()));
  ASSERT_NE(library, nullptr);
  // The library's class knows the method by its plain name; the "@" form belongs to the routine
  // list of the unit.
  EXPECT_NE(library->FatClass->MethodByName("zt_add"), nullptr);
  EXPECT_EQ(library->FatClass->MethodByName("@zt_add"), nullptr);
  host.Execute();
  EXPECT_EQ(capture.Lines, QStringList{"7"});
}

TEST_F(ExternalRoutineTest, ANameStandsForItsLatestDeclarationThatIsStillThere) {
  // The caller declares nothing itself, so its calls depend on the declarations in the two other
  // units.
  TvxScript* caller = Scripter.AddScript(CreateLanguageUnit("pascal", &Scripter));
  TvxScript* other = Scripter.AddScript(CreateLanguageUnit("pascal", &Scripter));
  // Two units declare the same name: one method, bound to the later declaration.
  ASSERT_EQ(Run(Declare("function zt_add(a, b: Integer): Integer") + "begin\nend."), "");
  // Binding the name to a routine that returns its first argument makes the two declarations
  // distinguishable: zt_add(5, 6) gives 5 here and 11 through the real addition.
  ASSERT_EQ(Run("function zt_add(a, b: Integer): Integer; cdecl; external '" + kLibrary +
                    "' name 'zt_int64_echo';\nbegin\nend.",
                other),
            "");
  const QString call = QStringLiteral("begin\n  Print(zt_add(5, 6));\nend.");
  EXPECT_EQ(Run(call, caller), "5");
  auto* library =
      ObjectAs<TvxDLL>(TvxHostLibraries::Of(Scripter).FindLibraryByClass(TvxDLL::StaticClass()));
  ASSERT_NE(library, nullptr);
  // FScript shows whose declaration is in force, here the unit that declared last.
  EXPECT_EQ(library->FScript, other);

  // The later declaration goes: the name falls back to the earlier one, for code compiled
  // before (bound to the declaration that went) and after alike.
  other->Clear();
  // Unlike Run, this executes the caller without compiling it again, so it tests code that was
  // bound before the declarations changed.
  auto run = [&] {
    Capture.Lines.clear();
    Scripter.SetCurrentScript(caller);
    try {
      Scripter.Execute();
    } catch (const Exception& e) {
      return e.Message();
    }
    return Capture.Lines.join('|');
  };
  // The old compiled call now reaches the real addition, 5 + 6 = 11, and the check below shows
  // that the library has moved to Host.
  EXPECT_EQ(run(), "11");
  EXPECT_EQ(library->FScript, Host);
  // Compiled afresh, the caller gets the same result.
  EXPECT_EQ(Run(call, caller), "11");

  // With no declaration left, the library goes and compiled calls refuse to run.
  Host->Clear();
  // The pointer fetched earlier must not be used from here on, because the library it referred to
  // has been removed.
  EXPECT_EQ(TvxHostLibraries::Of(Scripter).FindLibraryByClass(TvxDLL::StaticClass()), nullptr);
  EXPECT_TRUE(run().contains("no longer available"));
}

// Holds plain pointers and frees nothing itself; the test deletes the objects one by one to
// control when each goes.
struct TObjectKeeper {
  std::vector<TObject*> Kept;
  void Keep(TvxVirtualMachine* machine) { Kept.push_back(machine->GetInputArgAsObject(0)); }
};

// Objects of a script class run in copies of the declaring unit, which bind its external
// routines again; freeing an object must leave the routines to the units still there.
TEST_F(ExternalRoutineTest, ObjectsOfAClassUnitWithExternalsComeAndGo) {
  // Set up before the class unit is compiled, and matched by the finalizing call at the end, after
  // both objects are deleted.
  InitializeScripterFramework();
  TObjectKeeper keeper;
  Scripter.DefineMethod(QStringLiteral("Keep"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TObjectKeeper::Keep>(&keeper));
  TvxScript* adder = Scripter.AddScript(CreateLanguageUnit("pascal", &Scripter));
  adder->UnitName = QStringLiteral("Adder");
  // The directive in the first line makes the unit a class, which the script below creates as
  // TAdder. Sum passes its arguments on to the external routine.
  adder->SetSourceCode(QString("// {$CLASS Adder}\n" +
                               Declare("function zt_add(a, b: Integer): Integer") +
                               "function Sum(a, b);\nbegin\n  Result := zt_add(a, b);\nend;\n"
                               "begin\nend.")
                           .split('\n'));
  // The class unit has to be compiled before the script that creates its objects.
  adder->Compile();
  EXPECT_EQ(Run("begin\n  Keep(TAdder.Create);\n  Keep(TAdder.Create);\nend."), "");
  ASSERT_EQ(keeper.Kept.size(), 2u);
  // Goes from the object to the script copy it runs in and calls Sum on that copy's machine, so
  // each call uses the bindings of its own object.
  auto sum = [](TObject* object, int a, int b) {
    const Variant arguments[] = {Variant(a), Variant(b)};
    return AsScriptBasedObject(object)
        ->GetRunScript()
        ->VirtualMachine()
        ->ExecuteSubroutine(QStringLiteral("Sum"), std::span<const Variant>(arguments))
        .AsInt64();
  };
  EXPECT_EQ(sum(keeper.Kept[0], 1, 2), 3);
  delete keeper.Kept[0];
  // The first object is gone along with its copy, and the second must still reach the library: 3 +
  // 4 = 7.
  EXPECT_EQ(sum(keeper.Kept[1], 3, 4), 7);
  // This script declares no zt_add of its own, so it relies on a declaration that survived the
  // deletion.
  EXPECT_EQ(Run("begin\n  Print(zt_add(5, 6));\nend."), "11");
  delete keeper.Kept[1];
  // No objects are left, but the class unit is, and its own declaration is enough to give 7 + 8 =
  // 15.
  EXPECT_EQ(Run("begin\n  Print(zt_add(7, 8));\nend."), "15");
  FinalizeScripterFramework();
}

}  // namespace
}  // namespace zt::test
