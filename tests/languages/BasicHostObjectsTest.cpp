// Basic scripts reaching host objects: typed and untyped variables, set, new, with blocks,
// var arguments of host methods, and the member errors as Basic words them.
#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/ScriptValues.h"
#include "languages/LanguageFactory.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

// Level is the only state of the host object. The properties and methods registered below all read
// or change it, so a script can check through one member what another one did.
class TBasicGauge : public TObject {
  ZT_CLASS(TBasicGauge, TObject)
 public:
  int Level = 0;
};
ZT_DEFINE_CLASS(TBasicGauge, TObject)

class BasicHostObjectsTest : public testing::Test {
 protected:
  BasicHostObjectsTest() {
    TvxClass* gauge = Scripter.DefineClass(TBasicGauge::StaticClass());
    gauge->DefineIntegerProp("Level", TMachineProc::Of<&BasicHostObjectsTest::GetLevel>(this),
                             TMachineProc::Of<&BasicHostObjectsTest::SetLevel>(this));
    // Target has an empty getter and shares Level's setter: writing u.Target = 40 makes Level 40,
    // while reading Target ends in the error that MemberErrors expects.
    gauge->DefineProp("Target", TvxTypeKind::tkInteger, {},
                      TMachineProc::Of<&BasicHostObjectsTest::SetLevel>(this));
    gauge->DefineMethod("Raise", 1, TvxTypeKind::tkInteger, nullptr,
                        TMachineProc::Of<&BasicHostObjectsTest::RaiseLevel>(this));
    // SetVarArgs takes zero-based positions, so {0} makes the single argument of Swap a var
    // argument. A script must then pass a variable there; Gauge.Swap(1 + 1) is refused.
    gauge
        ->DefineMethod("Swap", 1, TvxTypeKind::tkNone, nullptr,
                       TMachineProc::Of<&BasicHostObjectsTest::Swap>(this))
        ->SetVarArgs({0});
    Scripter.AddObject("Gauge", &Object);
    Scripter.DefineMethod("Print", 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&BasicHostObjectsTest::Print>(this));
    Unit = Scripter.AddScript(CreateLanguageUnit(QStringLiteral("basic"), &Scripter));
    Scripter.SetCurrentScript(Unit);
  }

  // The cast is unchecked. It holds because the handlers that call Self are registered on the
  // gauge class alone; Print, registered on the scripter itself, must not use it.
  static TBasicGauge* Self(TvxVirtualMachine* m) {
    return static_cast<TBasicGauge*>(m->CurrentObject());
  }
  void GetLevel(TvxVirtualMachine* m) { m->ReturnOutputArg(Variant(Self(m)->Level)); }
  void SetLevel(TvxVirtualMachine* m) { Self(m)->Level = m->GetInputArgAsInteger(0); }
  void RaiseLevel(TvxVirtualMachine* m) {
    Self(m)->Level += m->GetInputArgAsInteger(0);
    m->ReturnOutputArg(Variant(Self(m)->Level));
  }
  // The old level is saved before it is overwritten, then written back into the argument. With
  // Level 1 and x 9, Gauge.Swap(x) leaves Level 9 and x 1.
  void Swap(TvxVirtualMachine* m) {
    const int old = Self(m)->Level;
    Self(m)->Level = m->GetInputArgAsInteger(0);
    m->SetInputArg(0, Variant(old));
  }
  void Print(TvxVirtualMachine* m) { Output << VariantToString(m->GetInputArg(0)); }

  // Compiles and runs; the error message, or empty.
  std::string Run(const char* source) {
    // The fixture keeps one unit for all runs of a test, so the lines of an earlier run are
    // dropped first.
    Output.clear();
    Unit->SetSourceCode(QString::fromUtf8(source).split(QLatin1Char('\n')));
    try {
      Unit->Compile();
      Scripter.Execute();
    } catch (const Exception& e) {
      return e.Message().toStdString();
    }
    return {};
  }

  // Declared before Scripter, which is given this object's address and the fixture's handlers, so
  // the object is destroyed after the scripter.
  TBasicGauge Object;
  TvxCustomScripter Scripter;
  TvxScript* Unit = nullptr;
  QStringList Output;
};

// Gauge, g and u are one object: Raise(2) turns 5 into 7, and u.Target = 40 is seen through g as
// well. Only n is a second object, so the last sum is 3 + 40 = 43.
TEST_F(BasicHostObjectsTest, TypedUntypedAndNewObjects) {
  ASSERT_EQ(Run("dim g as TBasicGauge\n"
                "set g = Gauge\n"
                "g.Level = 5\n"
                "Print(Gauge.Raise(2))\n"
                "dim u = Gauge\n"
                "u.Target = 40\n"
                "Print(u.Level)\n"
                "Print(Gauge is TBasicGauge)\n"
                "dim n = new TBasicGauge\n"
                "n.Level = 3\n"
                "Print(n.Level + g.Level)\n"
                "n.Free"),
            "");
  EXPECT_EQ(Output, QStringList({"7", "40", "True", "43"}));
}

// Inside the with block Target and Raise belong to n, giving 4 + 1 = 5, but Level is also a
// declared variable and the variable wins, so "mine" is printed. Free, without a prefix, releases
// n. The block does not touch Gauge, whose level starts at 1 for the swap.
TEST_F(BasicHostObjectsTest, WithBlocksAndVarArguments) {
  ASSERT_EQ(Run("dim Level = \"mine\", x = 9\n"
                "dim n as TBasicGauge = new TBasicGauge\n"
                "with n\n"
                "  Target = 4\n"
                "  Print(Raise(1))\n"
                "  Print(Level)\n"
                "  Free\n"
                "end with\n"
                "Gauge.Level = 1\n"
                "Gauge.Swap(x)\n"
                "Print(x & \" \" & Gauge.Level)"),
            "");
  EXPECT_EQ(Output, QStringList({"5", "mine", "1 9"}));
}

TEST_F(BasicHostObjectsTest, MemberErrors) {
  const struct {
    const char* Source;
    const char* Message;
  } cases[] = {
      {"Print(Gauge.Target)", "Property 'Target' cannot be readed"},
      {"Gauge.Swap(1 + 1)", "Method 'Swap' expects variable reference"},
      {"dim g as TBasicGauge\ng.Nope(1)", "Unknown member method: 'Nope'"},
      {"dim v\nwith v\nend with", "Undefined class in \"with\" clause."},
      {"with 5\nend with", "Syntax error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    // rfind with position 0 matches only at the start, so a message may go on after the expected
    // text, for example with a source position.
    EXPECT_EQ(Run(c.Source).rfind(c.Message, 0), 0u) << Run(c.Source);
  }
}

}  // namespace
}  // namespace zt::test
