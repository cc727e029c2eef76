// The unary minus of scripts: a plain number negates where it lies, and every kind of value gives
// what the general operator gives (the same kind and value), whether the operand is a routine's
// result, a variable or a variable passed by reference; a value that cannot be negated raises the
// general operator's error at the minus's statement.
#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/ScriptValues.h"
#include "languages/VxoPascalLanguage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/VariantOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace zt::test {
namespace {

// Runs small Pascal scripts that negate values supplied by the host and compares what they show
// with what VarNeg gives for the same values in C++. A test fills Values, then Run compiles and
// executes a source on the one Unit. The script fetches operands through Item and ItemCount and
// reports through Show, which appends kind and text to Output. The host routines are bound to the
// fixture object, so script and test share Values and Output. Values must be filled before Run,
// and Output holds only what the latest Run showed.
class UnaryMinusTest : public testing::Test {
 protected:
  UnaryMinusTest() {
    Scripter.DefineMethod("Item", 1, TvxTypeKind::tkVariant, nullptr,
                          TMachineProc::Of<&UnaryMinusTest::Item>(this));
    Scripter.DefineMethod("ItemCount", 0, TvxTypeKind::tkInteger, nullptr,
                          TMachineProc::Of<&UnaryMinusTest::ItemCount>(this));
    Scripter.DefineMethod("Show", 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&UnaryMinusTest::Show>(this));
    // The scripter takes over the unit, so Unit is a plain pointer that is valid only while
    // Scripter keeps the script.
    Unit = Scripter.AddScript(std::make_unique<TvxVXOPascalScript>(&Scripter));
    Scripter.SetCurrentScript(Unit);
  }

  // A value's kind code and text, which tell an Integer from an Int64 and 1 from 1.0.
  static QString Describe(const Variant& value) {
    // A Double of -2.5 reads "5:-2.5". Comparing text also lets NaN match NaN, which a comparison
    // of the numbers would not.
    return QString::number(value.VType()) + QLatin1Char(':') + VariantToString(value);
  }

  // The index goes straight into the vector, so scripts must keep it between 0 and ItemCount - 1.
  void Item(TvxVirtualMachine* m) {
    m->ReturnOutputArg(Values[static_cast<std::size_t>(m->GetInputArgAsInteger(0))]);
  }
  void ItemCount(TvxVirtualMachine* m) {
    m->ReturnOutputArg(Variant::FromInteger(static_cast<std::int32_t>(Values.size())));
  }
  void Show(TvxVirtualMachine* m) { Output << Describe(m->GetInputArg(0)); }

  // Compiles and runs; the error message, or empty.
  QString Run(const QString& source) {
    // One test calls Run several times on the same unit, so lines of an earlier run must not
    // remain. Lines shown before an error do stay, and the error test relies on that.
    Output.clear();
    Unit->SetSourceCode(source.split(QLatin1Char('\n')));
    try {
      Unit->Compile();
      Scripter.Execute();
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }

  std::vector<Variant> Values;
  TvxCustomScripter Scripter;
  TvxScript* Unit = nullptr;
  QStringList Output;
};

TEST_F(UnaryMinusTest, EveryKindNegatesAsTheGeneralOperatorDoes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // The limits matter because a negated minimum does not fit its own kind: -(-2147483648) is
  // 2147483648, one above the largest Integer. The small and unsigned kinds raise the same
  // question of which kind the result gets. No result is written down here, as VarNeg supplies
  // them all.
  Values = {
      Variant::FromInteger(5),
      Variant::FromInteger(-7),
      Variant::FromInteger(0),
      Variant::FromInteger(std::numeric_limits<std::int32_t>::max()),
      Variant::FromInteger(std::numeric_limits<std::int32_t>::min()),
      Variant::FromInt64(42),
      Variant::FromInt64(-3000000000),
      Variant::FromInt64(std::numeric_limits<std::int64_t>::max()),
      Variant::FromInt64(std::numeric_limits<std::int64_t>::min()),
      Variant(1.5),
      Variant(-0.25),
      Variant(0.0),
      Variant(-0.0),
      Variant(infinity),
      Variant(nan),
      Variant::FromByte(200),
      Variant::FromSmallint(-32768),
      Variant::FromShortInt(-128),
      Variant::FromWord(65535),
      Variant::FromLongWord(4294967295u),
      Variant::FromUInt64(std::numeric_limits<std::uint64_t>::max()),
      Variant::FromSingle(2.5f),
      Variant::FromCurrency(Currency{12345}),
      Variant::FromDate(45000.5),
      Variant(true),
      Variant(false),
      Variant("12"),
      Variant("-2.5"),
      Variant::Null(),
      Variant(),
      Variant::FromObjectReference(0x1000, 9),
  };
  // Each value gives five lines: the minus on a routine's result, on a variable, on a var
  // parameter, on a variable assigned back to itself, and a double minus on that variable.
  ASSERT_EQ(Run("var k, v;\n"
                "procedure ShowNegated(var x);\n"
                "begin\n"
                "  Show(-x);\n"
                "end;\n"
                "begin\n"
                "  for k := 0 to ItemCount - 1 do\n"
                "  begin\n"
                "    Show(-Item(k));\n"
                "    v := Item(k);\n"
                "    Show(-v);\n"
                "    ShowNegated(v);\n"
                "    v := -v;\n"
                "    Show(v);\n"
                "    Show(-(-v));\n"
                "  end;\n"
                "end."),
            QString());
  QStringList expected;
  for (const Variant& value : Values) {
    const QString negated = Describe(VarNeg(value));
    // By the fifth line v already holds the negated value, so -(-v) is the third negation of the
    // original: 5 becomes -5, 5, -5. It is computed in three steps because a negation may change
    // the kind.
    expected << negated << negated << negated << negated << Describe(VarNeg(VarNeg(VarNeg(value))));
  }
  EXPECT_EQ(Output, expected);
}

TEST_F(UnaryMinusTest, AValueThatCannotBeNegatedRaisesTheGeneralOperatorsErrorWhereTheMinusIs) {
  const Variant cases[] = {Variant("abc"), Variant::FromError(5), Variant("")};
  for (const Variant& value : cases) {
    SCOPED_TRACE(Describe(value).toStdString());
    QString general;
    try {
      VarNeg(value);
    } catch (const Exception& e) {
      general = e.Message();
    }
    // An empty text would make the startsWith check below pass on the bare error heading.
    ASSERT_FALSE(general.isEmpty());
    // Item 0 can be negated and item 1 cannot, so the script gets through one minus before it
    // fails on the other.
    Values = {Variant(2.5), value};
    const QString message =
        Run("var v;\n"
            "begin\n"
            "  v := -Item(0);\n"
            "  Show(v);\n"
            "  v := Item(1);\n"
            "  Show(1 + -v);\n"
            "end.");
    // Just one line proves that the first minus worked and that the run stopped before the second
    // Show.
    EXPECT_EQ(Output, QStringList{QStringLiteral("5:-2.5")});
    EXPECT_TRUE(message.startsWith(QStringLiteral("RUNTIME ERROR\r\n") + general))
        << message.toStdString();
    // The failing minus is in Show(1 + -v), the sixth line of the source. The comma ends the line
    // number, and the column is left open.
    EXPECT_TRUE(message.contains(QStringLiteral("Source position: 6,"))) << message.toStdString();
  }
}

}  // namespace
}  // namespace zt::test
