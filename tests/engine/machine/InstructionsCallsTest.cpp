#include "engine/machine/MachineHandlers.h"
#include "engine/machine/SimplifiedCode.h"
#include "engine/support/MachineFixture.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/VariantArray.h"
#include "support/LargeStack.h"

#include <gtest/gtest.h>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace zt::test {
namespace {

// A host routine made of a lambda, so that each test states its routine where it uses it.
class THostRoutine {
 public:
  explicit THostRoutine(std::function<void(TvxVirtualMachine*)> body) : FBody(std::move(body)) {}
  void Call(TvxVirtualMachine* machine) { FBody(machine); }
  TMachineProc Proc() { return TMachineProc::Of<&THostRoutine::Call>(this); }

 private:
  std::function<void(TvxVirtualMachine*)> FBody;
};

class TWidget : public TObject {
  ZT_CLASS(TWidget, TObject)
 public:
  int Size = 3;
};
class TBigWidget : public TWidget {
  ZT_CLASS(TBigWidget, TWidget)
};
ZT_DEFINE_CLASS(TWidget, TObject)
ZT_DEFINE_CLASS(TBigWidget, TWidget)

class InstructionsCallsTest : public MachineFixture {
 protected:
  TvxMethod* DefineGlobal(const QString& name, int argCount, THostRoutine& routine,
                          TvxTypeKind result = TvxTypeKind::tkVariant) {
    return Scripter->DefineMethod(name, argCount, result, nullptr, routine.Proc());
  }

  // Runs the loaded unit as RunDescribed does: its result, or the text of the error it raised.
  Variant RunOutcome(bool oneByOne) {
    Machine()->SetCallExecHookEvent(oneByOne);
    Machine()->OnExecHook = [](TvxVirtualMachine*) {};
    try {
      return Scripter->Execute();
    } catch (const Exception& e) {
      return Variant(e.Message());
    }
  }

  // Runs the loaded unit, one instruction at a time when oneByOne (a hook between instructions
  // keeps every instruction on its own handler): the description of its result, or the text of
  // the error it raised.
  QString RunDescribed(bool oneByOne) {
    Machine()->SetCallExecHookEvent(oneByOne);
    Machine()->OnExecHook = [](TvxVirtualMachine*) {};
    try {
      return DescribeVariant(Scripter->Execute());
    } catch (const Exception& e) {
      return e.Message();
    }
  }

  // Registers TWidget with its Size property; the instruction that reads Size of the instance
  // the call finds.
  QString WidgetSizeCall() {
    TvxClass* entry = Scripter->DefineClass(TWidget::StaticClass());
    TvxProperty* property = entry->DefineIntegerProp("Size", WidgetSize.Proc(), {});
    const quint64 packed = (quint64(entry->Index()) << 17) + (quint64(property->Index()) << 2) + 1;
    return QStringLiteral("CallProc 'TWidget' 'Size' 0 vSmallInt=0 vSave2=%1").arg(packed);
  }

  // Stores what the constant Stored hands out into an element with `index`, by `store`, of the
  // array that `target` leaves in local 0, with the index 1 in local 2 and a text in local 1. A
  // global store finds the array in the global, which alone holds it.
  QString StoredValueIntoElement(const char* target, const char* index, const char* store) {
    const QString toGlobal = QString::fromLatin1(store).startsWith("StoreGlobal")
                                 ? "PushVar 0\nStoreGlobalVar 0\nStoreVarConst 0 2\n"
                                 : "";
    return QString::fromLatin1(target) + toGlobal +
           "StoreVarInteger 2 1\nStoreVarString 1 '1' vInteger3=1\n" + GlobalCall("Stored", 1, 0) +
           "\nPushOutput 0\n" + index + '\n' + store;
  }

  THostRoutine WidgetSize{[](TvxVirtualMachine* m) {
    m->ReturnOutputArg(Variant(static_cast<TWidget*>(m->CurrentObject())->Size));
  }};

  // "Make" returns an object reference of serial 77; "SerialOf" the serial of its argument.
  void DefineObjectReferenceProbes() {
    DefineGlobal("Make", 0, MakeObjectReference);
    DefineGlobal("SerialOf", 1, SerialOfArgument);
  }
  THostRoutine MakeObjectReference{
      [](TvxVirtualMachine* m) { m->ReturnOutputArg(Variant::FromObjectReference(0x1000, 77)); }};
  THostRoutine SerialOfArgument{[](TvxVirtualMachine* m) {
    m->ReturnOutputArg(
        Variant::FromInt64(static_cast<std::int64_t>(m->GetInputArg(0).ObjectSerial())));
  }};
};

constexpr const char* kSubtract =
    "Prepare '___MAIN___' 0\n"
    "PushInteger 10\nPushInteger 3\nCall @sub 2\nPushOutput 0\nRet\n"
    "sub: Prepare 'Sub' 1\nPushVar -2\nPushVar -1\nOperSub\nStoreVar 0\nPushVar 0\nRet\n";

TEST_F(InstructionsCallsTest, ScriptRoutineGetsItsFrameAndReturnsThroughTheResultSlot) {
  Load(kSubtract);
  EXPECT_EQ(Scripter->Execute(), Variant::FromInt64(7));
  EXPECT_EQ(Scripter->ExecuteSubroutine("sub", VarArrayOf({Variant(1), Variant(5)})), Variant(-4));
  EXPECT_EQ(Machine()->StackTop(), 0);
}

TEST_F(InstructionsCallsTest, RecursionAndUnknownRoutines) {
  Load(
      "Prepare '___MAIN___' 0\nRet\n"
      "f: Prepare 'Fact' 1\nPushVar -1\nPushInteger 1\nOperLE\nJumpIfFalse @rec\n"
      "StoreVarInteger 0 1\nJump @done\n"
      "rec: PushVar -1\nPushVar -1\nPushInteger 1\nOperSub\nCall @f 1\nPushOutput 0\nOperMul\n"
      "StoreVar 0\ndone: PushVar 0\nRet");
  EXPECT_EQ(Scripter->ExecuteSubroutine("FACT", Variant(10)), Variant::FromInt64(3628800));
  try {
    Scripter->ExecuteSubroutine("Nope");
    FAIL();
  } catch (const EvxScripterRuntime& e) {
    EXPECT_EQ(e.OriginalMessage(), "Subroutine 'Nope' does not exist in script");
  }
}

TEST_F(InstructionsCallsTest, RoutinesRunByNameAreFoundInAnyOrderAndInTheCodeLoadedLast) {
  // A host runs routines by name again and again (a script class's methods): the machine keeps
  // the last ones it found, which must give way to the others, to any spelling of a name, and to
  // the routines of code loaded afterwards.
  const auto routine = [](const char* name, int value) {
    return QStringLiteral("Prepare '%1' 1\nStoreVarInteger 0 %2\nPushVar 0\nRet\n")
        .arg(QString::fromLatin1(name))
        .arg(value);
  };
  QString code = QStringLiteral("Prepare '___MAIN___' 0\nRet\n");
  const char* const names[] = {"A", "B", "C", "D", "E", "F"};
  for (int i = 0; i < 6; ++i) code += routine(names[i], i + 1);
  Load(code);
  const struct {
    const char* Name;
    int Value;
  } calls[] = {{"A", 1}, {"b", 2}, {"C", 3}, {"d", 4}, {"E", 5}, {"f", 6},
               {"a", 1}, {"F", 6}, {"B", 2}, {"e", 5}, {"A", 1}, {"c", 3}};
  for (const auto& call : calls) {
    SCOPED_TRACE(call.Name);
    EXPECT_EQ(Scripter->ExecuteSubroutine(QString::fromLatin1(call.Name)),
              Variant::FromInt64(call.Value));
  }
  Load(QStringLiteral("Prepare '___MAIN___' 0\nRet\n") + routine("A", 100) + routine("C", 300));
  EXPECT_EQ(Scripter->ExecuteSubroutine("A"), Variant::FromInt64(100));
  EXPECT_EQ(Scripter->ExecuteSubroutine("c"), Variant::FromInt64(300));
  try {
    Scripter->ExecuteSubroutine("b");
    FAIL();
  } catch (const EvxScripterRuntime& e) {
    EXPECT_EQ(e.OriginalMessage(), "Subroutine 'b' does not exist in script");
  }
}

TEST_F(InstructionsCallsTest, RunawayRecursionIsAScriptError) {
  const QString message = ErrorOf("Prepare '___MAIN___' 0\nf: Prepare 'f' 0\nCall @f 0\nRet");
  EXPECT_TRUE(message.contains("Stack overflow when evaluating instruction Call"))
      << message.toStdString();
  EXPECT_EQ(Machine()->DebugStackLevel(), 0);
  EXPECT_FALSE(Machine()->Running());
}

// A(x) calls B(x), which calls C(x) = 12 div x.
constexpr const char* kThreeLevels =
    "a: Prepare 'A' 1\nPushVar -1\nCall @b 1\nPushOutput 0\nStoreVar 0\nPushVar 0\nRet\n"
    "b: Prepare 'B' 1\nPushVar -1\nCall @c 1\nPushOutput 0\nStoreVar 0\nPushVar 0\nRet\n"
    "c: Prepare 'C' 1\nPushInteger 12\nPushVar -1\nOperDiv pos=7:5\nStoreVar 0\nPushVar 0\n"
    "Ret\n";

TEST_F(InstructionsCallsTest, AnErrorDeepInCallsIsReportedAtItsInstructionAndLeavesEveryFrame) {
  const QString message =
      ErrorOf(QStringLiteral("Prepare '___MAIN___' 0\nPushInteger 0\nCall @a 1\nPushOutput 0\n"
                             "Ret\n") +
              kThreeLevels);
  EXPECT_TRUE(message.contains("Division by zero when evaluating instruction OperDiv"))
      << message.toStdString();
  EXPECT_TRUE(message.contains("Source position: 7,5")) << message.toStdString();
  EXPECT_EQ(Machine()->LastExceptionMessage(), "Division by zero");
  EXPECT_EQ(Machine()->DebugStackLevel(), 0);
  EXPECT_FALSE(Machine()->Running());
  EXPECT_EQ(Scripter->ExecuteSubroutine("A", Variant(4)), Variant(3));

  // Caught by the main body, which then calls through the same levels again.
  Load(QStringLiteral("Prepare '___MAIN___' 1\nTryExcept @h @after\n"
                      "PushInteger 0\nCall @a 1\nPushOutput 0\nStoreVar 0\nJump @after\n"
                      "h: PushInteger 6\nCall @a 1\nPushOutput 0\nStoreVar 0\n"
                      "after: PushVar 0\nRet\n") +
       kThreeLevels);
  EXPECT_EQ(Scripter->Execute(), Variant(2));
  EXPECT_EQ(Machine()->DebugStackLevel(), 0);
  EXPECT_EQ(Machine()->StackTop(), 0);
}

TEST_F(InstructionsCallsTest, VarArgumentsChangeTheCallersVariableThroughTwoLevels) {
  Load(
      "Prepare '___MAIN___' 1\nStoreVarInteger 0 1\nPushVarByRef 0\nCall @outer 1\nPushVar 0\n"
      "Ret\n"
      "outer: Prepare 'Outer' 0\nPushVarByRef -1\nCall @inner 1\nRet\n"
      "inner: Prepare 'Inner' 0\nPushVar -1\nPushInteger 41\nOperAdd\nStoreVarRef -1\nRet");
  EXPECT_EQ(Scripter->Execute(), Variant::FromInt64(42));
  Variant caller = Variant(1);
  Variant* byRef[] = {&caller};
  const Variant arguments[] = {caller};
  Scripter->ExecuteSubroutine("Inner", arguments, byRef);
  EXPECT_EQ(caller, Variant::FromInt64(42));
}

TEST_F(InstructionsCallsTest, HostRoutineReadsArgumentsAndReturnsItsResult) {
  THostRoutine join([](TvxVirtualMachine* m) {
    EXPECT_EQ(m->InputArgCount(), 2);
    EXPECT_EQ(m->CurrentMethodName(), "Join");
    m->ReturnOutputArg(Variant(m->GetInputArgAsString(0) + "-" + m->GetInputArgAsString(1)));
  });
  DefineGlobal("Join", 2, join);
  Load(QStringLiteral("Prepare '___MAIN___' 0\nPushString 'a'\nPushInteger 7\n%1\nPushOutput 0")
           .arg(GlobalCall("Join", 3, 2)));
  EXPECT_EQ(Scripter->Execute(), Variant("a-7"));
}

// The integer and float getters answer kinds that need no conversion in place: for every kind
// they must answer as the value system's conversions do, raising where those raise. An argument
// passed by reference (a var parameter) is read through the reference.
TEST_F(InstructionsCallsTest, NumberArgumentGettersAgreeWithTheConversionsForEveryKind) {
  const std::vector<Variant> values = {
      Variant(7),
      Variant(-7),
      Variant::FromInt64(5),
      Variant::FromInt64(std::int64_t{1} << 40),
      Variant::FromInt64(-(std::int64_t{1} << 40)),
      Variant::FromInt64(INT32_MIN),
      Variant::FromInt64(std::int64_t{INT32_MAX} + 1),
      Variant::FromUInt64(~std::uint64_t{0}),
      Variant::FromSmallint(-3),
      Variant::FromByte(200),
      Variant::FromLongWord(4000000000u),
      Variant(2.5),
      Variant(-1e12),
      Variant(-0.0),
      Variant::FromInt64((std::int64_t{1} << 53) + 1),
      Variant(true),
      Variant::Null(),
      Variant(),
      Variant("12"),
      Variant("2.5"),
      Variant("x"),
  };
  auto outcome = [](auto read) -> QString {
    try {
      const auto number = read();
      if constexpr (std::is_floating_point_v<decltype(number)>)
        return QString::number(number, 'g', 17) + (std::signbit(number) ? "-" : "+");
      else
        return QString::number(number);
    } catch (const Exception& e) {
      return QStringLiteral("raises ") + e.ClassName();
    }
  };
  QString asInteger, asInt64, asFloat;
  THostRoutine probe([&](TvxVirtualMachine* m) {
    const Variant value = m->GetInputArg(0);
    asInteger = outcome([&] { return m->GetInputArgAsInteger(0); });
    asInt64 = outcome([&] { return m->GetInputArgAsInt64(0); });
    asFloat = outcome([&] { return m->GetInputArgAsFloat(0); });
    EXPECT_EQ(asInteger, outcome([&] { return VariantToIntegerLenient(value); }))
        << DescribeVariant(value).toStdString();
    EXPECT_EQ(asFloat, outcome([&] { return VariantToFloat(value); }))
        << DescribeVariant(value).toStdString();
    const auto general = [&]() -> std::int64_t {
      if (value.IsNull()) return 0;
      if (value.HasSignedIntPayload()) return value.AsInt64Unchecked();
      return static_cast<std::int64_t>(VariantToUInt64(value));
    };
    EXPECT_EQ(asInt64, outcome(general)) << DescribeVariant(value).toStdString();
  });
  DefineGlobal("Probe", 1, probe);
  Load(QStringLiteral("Prepare '___MAIN___' 0\nRet\n"
                      "byValue: Prepare 'ByValue' 0\nPushVar -1\n%1\nRet\n"
                      "byRef: Prepare 'ByRef' 0\nPushVarByRef -1\n%1\nRet\n")
           .arg(GlobalCall("Probe", 3, 1)));
  for (const Variant& value : values) {
    Scripter->ExecuteSubroutine("ByValue", VarArrayOf({value}));
    const QString byValue = asInteger + "/" + asInt64 + "/" + asFloat;
    asInteger.clear();
    asInt64.clear();
    asFloat.clear();
    Scripter->ExecuteSubroutine("ByRef", VarArrayOf({value}));
    EXPECT_EQ(asInteger + "/" + asInt64 + "/" + asFloat, byValue)
        << DescribeVariant(value).toStdString();
  }
}

TEST_F(InstructionsCallsTest, AHostResultStoredAtOnceIsSeenInstructionByInstructionWhenAsked) {
  // The routine turns the exec hook on: the store after the call must still reach the hook.
  std::vector<TInstruction> seen;
  THostRoutine twice([&](TvxVirtualMachine* m) {
    m->ReturnOutputArg(Variant(m->GetInputArgAsInteger(0) * 2));
    m->OnExecHook = [&](TvxVirtualMachine* hooked) {
      seen.push_back(hooked->CurrentInstruction() ? hooked->CurrentInstruction()->OpCode
                                                  : inBreakPoint);
    };
    m->SetCallExecHookEvent(true);
  });
  DefineGlobal("Twice", 1, twice);
  Load(QStringLiteral("GlobalPrepare 1\nPrepare '___MAIN___' 0\nPushInteger 4\n%1\n"
                      "PushOutput 0\nStoreGlobalVar 0\nPushGlobalVar 0\nRet")
           .arg(GlobalCall("Twice", 3, 1)));
  EXPECT_EQ(Scripter->Execute(), Variant(8));
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], inCallProc);
  EXPECT_EQ(seen[1], inPushOutput);
}

// A result stored at once ("x := F(...)") moves from the call's result slot into the variable.
// For every kind of result, with and without arguments, into a local, a global, or a local that
// holds a reference (a plain store replaces the reference, a store through it writes the
// variable referred to), the variables must end as the instructions one by one leave them; an
// exec hook keeps the machine on the instructions' own handlers, which gives the reference.
TEST_F(InstructionsCallsTest, AResultStoredAtOnceEndsAsTheInstructionsOneByOneLeaveIt) {
  TWidget widget;
  Variant made;
  THostRoutine make([&](TvxVirtualMachine* m) { m->ReturnOutputArg(made); });
  DefineGlobal("Make0", 0, make);
  DefineGlobal("Make2", 2, make);
  const QString withArguments = "PushInteger 1\nPushString 'a'\n" + GlobalCall("Make2", 3, 2);
  const QString reference = "PushVarByRef 1\nStoreVar 0\n";
  const QString programs[] = {
      GlobalCall("Make0", 3, 0) + "\nPushOutput 0\nStoreVar 0",
      withArguments + "\nPushOutput 0\nStoreVar 0",
      withArguments + "\nPushOutput 0\nStoreGlobalVar 0",
      reference + withArguments + "\nPushOutput 0\nStoreVarRef 0",
      reference + withArguments + "\nPushOutput 0\nStoreVar 0",
  };
  const Variant values[] = {
      Variant(7),      Variant("text"), VarArrayOf({Variant(1), Variant("a")}),
      Variant::Null(), Variant(),       ObjectToVariant(&widget)};
  auto outcome = [&](const QString& body, bool oneByOne) {
    Load("GlobalPrepare 1\nPrepare '___MAIN___' 2\n" + body +
         "\nPushVar 0\nPushVar 1\nPushGlobalVar 0\nArrayOf 3");
    Machine()->SetCallExecHookEvent(oneByOne);
    Machine()->OnExecHook = [](TvxVirtualMachine*) {};
    return Scripter->Execute();
  };
  for (const Variant& value : values) {
    made = value;
    for (const QString& body : programs) {
      SCOPED_TRACE(DescribeVariant(value).toStdString() + "\n" + body.toStdString());
      const Variant fused = outcome(body, false);
      const Variant general = outcome(body, true);
      EXPECT_EQ(fused, general);
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(VarArrayGet(fused, {i}).ObjectSerial(), VarArrayGet(general, {i}).ObjectSerial());
    }
  }
}

TEST_F(InstructionsCallsTest, HostRoutineWithoutAResultYieldsNull) {
  THostRoutine silent([](TvxVirtualMachine*) {});
  DefineGlobal("Silent", 0, silent);
  // The slot that receives the result held a string before the call.
  Load(QStringLiteral("Prepare '___MAIN___' 0\nPushString 'stale'\nDrop 1\n%1\nPushOutput 0")
           .arg(GlobalCall("Silent", 3, 0)));
  EXPECT_EQ(Scripter->Execute(), Variant::Null());
}

// One value of every kind a result can have, `widget` standing for the objects.
std::vector<Variant> OneValueOfEachKind(TWidget& widget) {
  return {Variant(7),
          Variant::FromInt64(std::int64_t{1} << 40),
          Variant(2.5),
          Variant("text"),
          Variant::Null(),
          Variant(),
          VarArrayOf({Variant(1), Variant("a")}),
          ObjectToVariant(&widget)};
}

// A stored value (a constant, an object registered by name) is copied into the result slot by
// the call itself: the result is the value the property holds at the time of the call, of any
// kind, an object reference with the serial number that tells it from a later object.
TEST_F(InstructionsCallsTest, AStoredValueIsTheResultOfItsCallWhateverItsKind) {
  TWidget widget;
  const std::vector<Variant> values = OneValueOfEachKind(widget);
  TvxProperty* constant = Scripter->GlobalScope()->AddConstant("Stored", Variant(0));
  // The slot that receives the result held a string before the call.
  Load(QStringLiteral("Prepare '___MAIN___' 0\nPushString 'stale'\nDrop 1\n%1\nPushOutput 0")
           .arg(GlobalCall("Stored", 1, 0)));
  for (const Variant& value : values) {
    constant->Value = value;
    const Variant result = Scripter->Execute();
    EXPECT_EQ(result, value) << DescribeVariant(value).toStdString();
    EXPECT_EQ(result.ObjectSerial(), value.ObjectSerial());
  }
}

// "a[i] := True": the value a stored constant holds goes straight into the element. The host
// may change that value between runs, so the step must read it as it runs. For a value of every
// kind, arrays unshared, shared, reached through a reference, in a global or no array at all,
// and indexes inside, outside or of other kinds (local 1 holds a text), the element, the call's
// result slot read back afterwards and the error must be what the instructions one by one give.
TEST_F(InstructionsCallsTest, AStoredValueStoredIntoAnElementMatchesTheInstructionsOneByOne) {
  TWidget widget;
  const std::vector<Variant> values = OneValueOfEachKind(widget);
  TvxProperty* constant = Scripter->GlobalScope()->AddConstant("Stored", Variant(0));
  const char* const targets[] = {
      "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\n",
      "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\nPushVar 0\nStoreVar 3\n",  // shared
      "PushInteger 2\nInitArray\nStoreGlobalVar 0\nDrop 1\nPushGlobalVarByRef 0\nStoreVar 0\n",
      "PushInteger 4\nStoreVar 0\n",
      "",
  };
  const char* const indexes[] = {"PushInteger 1", "PushInteger 3", "PushDouble 1", "PushVar 1",
                                 "PushVar 2",     "PushOutput 0",  "PushOutput 1"};
  const char* const stores[] = {"StoreIdxVar 0 1", "StoreIdxVarRef 0 1", "StoreGlobalIdxVar 0 1"};
  struct TOutcome {
    Variant Value;
    QString Error;
  };
  auto outcome = [&](bool oneByOne) {
    Machine()->SetCallExecHookEvent(oneByOne);
    Machine()->OnExecHook = [](TvxVirtualMachine*) {};
    TOutcome result;
    try {
      result.Value = Scripter->Execute();
    } catch (const Exception& e) {
      result.Error = e.Message();
    }
    return result;
  };
  for (const char* target : targets) {
    for (const char* index : indexes) {
      for (const char* store : stores) {
        // The array (local 0, the global), then what the result slot holds after the store.
        const QString body = StoredValueIntoElement(target, index, store) +
                             "\nPushOutput 0\nStoreVar 1\nPushVar 0\nPushGlobalVar 0\nPushVar "
                             "1\nArrayOf 3";
        // Loaded once: the values below are the host's changes between runs.
        Load("GlobalPrepare 1\nPrepare '___MAIN___' 4\n" + body);
        for (const Variant& value : values) {
          SCOPED_TRACE(DescribeVariant(value).toStdString() + "\n" + body.toStdString());
          constant->Value = value;
          const TOutcome fused = outcome(false);
          const TOutcome reference = outcome(true);
          EXPECT_EQ(fused.Error, reference.Error);
          EXPECT_EQ(fused.Value, reference.Value);
        }
        const TCodeList& code = Unit()->Code();
        for (int i = 0; i < code.Count(); ++i) {
          if (code[i].OpCode == inCallProc) {
            EXPECT_EQ(code[i].Handler, hStoredValueStoreElement);
          }
        }
      }
    }
  }
}

// The same store followed by a push over the call's result slot. The step leaves the slot to the
// push only when the push reads nothing there: a constant, or a reference to the index's or the
// array's variable (local 2 holds the index 1, local 1 a text; local 4 is the result slot
// itself). Whatever the push, the result slot read back after it, the element and the error
// must be what the instructions one by one give.
TEST_F(InstructionsCallsTest,
       AStoredValueStoredIntoAnElementBeforeAPushMatchesTheInstructionsOneByOne) {
  TWidget widget;
  const std::vector<Variant> values = OneValueOfEachKind(widget);
  TvxProperty* constant = Scripter->GlobalScope()->AddConstant("Stored", Variant(0));
  struct TFollower {
    const char* Index;
    const char* Store;
    const char* Push;
    bool OverResult;
  };
  const TFollower followers[] = {
      {"PushVar 2", "StoreIdxVar 0 1", "PushInteger 7", true},
      {"PushVar 2", "StoreIdxVar 0 1", "PushDouble 0.5", true},
      {"PushVar 2", "StoreIdxVar 0 1", "PushString 'x'", true},
      {"PushVar 2", "StoreIdxVar 0 1", "PushConst 1", true},
      {"PushVar 2", "StoreIdxVar 0 1", "PushVarByRef 2", true},
      {"PushVar 2", "StoreIdxVar 0 1", "PushVarByRef 0", true},
      {"PushVar 2", "StoreIdxVarRef 0 1", "PushVarByRef 0", true},
      {"PushVar 2", "StoreGlobalIdxVar 0 1", "PushGlobalVarByRef 0", true},
      {"PushVar 4", "StoreIdxVar 0 1", "PushVarByRef 4", true},
      {"PushVar 1", "StoreIdxVar 0 1", "PushVarByRef 1", true},
      {"PushVar 2", "StoreIdxVar 0 1", "PushVarByRef 1", false},
      {"PushVar 2", "StoreIdxVar 0 1", "PushVarByRef 4", false},
      {"PushVar 2", "StoreIdxVar 0 1", "PushGlobalVarByRef 2", false},
      {"PushVar 2", "StoreGlobalIdxVar 0 1", "PushVarByRef 0", false},
      {"PushInteger 1", "StoreIdxVar 0 1", "PushVarByRef 1", false},
      {"PushOutput 1", "StoreIdxVar 0 1", "PushVarByRef 1", false},
      {"PushVar 2", "StoreIdxVar 0 1", "PushVar 4", false},
      {"PushVar 2", "StoreIdxVar 0 1", "PushOutput 0", false},
  };
  const char* const targets[] = {
      "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\n",
      "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\nPushVar 0\nStoreVar 3\n",  // shared
      "PushInteger 4\nStoreVar 0\n",
  };
  for (const TFollower& follower : followers) {
    for (const char* target : targets) {
      // The push, then the result slot read back, kept in local 3 beside the array.
      const QString body = StoredValueIntoElement(target, follower.Index, follower.Store) + '\n' +
                           follower.Push +
                           "\nPushOutput 0\nStoreVar 3\nDrop 1\nPushVar 0\nPushGlobalVar "
                           "0\nPushVar 3\nArrayOf 3";
      Load("GlobalPrepare 3\nPrepare '___MAIN___' 4\n" + body);
      for (const Variant& value : values) {
        SCOPED_TRACE(DescribeVariant(value).toStdString() + "\n" + body.toStdString());
        constant->Value = value;
        const Variant fused = RunOutcome(false);
        EXPECT_EQ(fused, RunOutcome(true));
      }
      // The handlers are chosen when the code first runs.
      const TCodeList& code = Unit()->Code();
      for (int i = 0; i < code.Count(); ++i) {
        if (code[i].OpCode == inCallProc) {
          ASSERT_EQ(code[i].Handler, hStoredValueStoreElement) << body.toStdString();
          EXPECT_EQ(code[i].Fused->PushOverResult, follower.OverResult) << body.toStdString();
        }
      }
    }
  }
}

// "b := True": the value a stored constant holds goes straight into the variable, read as the
// store runs (the host may change it between runs). For a value of every kind, stored into a
// local that held a number, a text or an array shared with another local, a global, a local
// through a reference (to a global, or none) and the call's result slot itself, in a loop whose
// first pass sets the slot up, the variables, the result slot read back afterwards (it held a
// text before) and the error must be what the instructions one by one give.
TEST_F(InstructionsCallsTest, AStoredValueStoredIntoAVariableMatchesTheInstructionsOneByOne) {
  TWidget widget;
  const std::vector<Variant> values = OneValueOfEachKind(widget);
  TvxProperty* constant = Scripter->GlobalScope()->AddConstant("Stored", Variant(0));
  struct TTarget {
    const char* Setup;
    const char* Store;
  };
  const TTarget targets[] = {
      {"StoreVarInteger 0 4\n", "StoreVar 0"},
      {"StoreVarString 0 'old' vInteger3=3\n", "StoreVar 0"},
      {"PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\nPushVar 0\nStoreVar 1\n", "StoreVar 0"},
      {"PushInteger 2\nInitArray\nStoreGlobalVar 0\nDrop 1\n", "StoreGlobalVar 0"},
      {"PushGlobalVarByRef 0\nStoreVar 0\n", "StoreVarRef 0"},
      {"StoreVarInteger 0 4\n", "StoreVarRef 0"},
      {"", "StoreVar 5"},
  };
  for (const TTarget& target : targets) {
    // Local 3 counts the passes; local 2 keeps what the result slot holds after the store.
    const QString body =
        QString::fromLatin1(target.Setup) +
        "StoreVarInteger 3 0\nPushString 'stale'\nDrop 1\nloop: " + GlobalCall("Stored", 1, 0) +
        "\nPushOutput 0\n" + target.Store +
        "\nPushOutput 0\nStoreVar 2\nPushVar 3\nPushInteger 1\nOperAdd\n"
        "StoreVar 3\nPushVar 3\nPushInteger 3\nOperLess\nJumpIfTrue @loop\n"
        "PushVar 0\nPushVar 1\nPushVar 2\nPushGlobalVar 0\nArrayOf 4";
    Load("GlobalPrepare 1\nPrepare '___MAIN___' 5\n" + body);
    for (const Variant& value : values) {
      SCOPED_TRACE(DescribeVariant(value).toStdString() + "\n" + body.toStdString());
      constant->Value = value;
      const Variant fused = RunOutcome(false);
      EXPECT_EQ(fused, RunOutcome(true));
    }
    const TCodeList& code = Unit()->Code();
    for (int i = 0; i < code.Count(); ++i) {
      if (code[i].OpCode == inCallProc) {
        EXPECT_EQ(code[i].Handler, hStoredValueStore) << body.toStdString();
      }
    }
  }
}

// A result made for the call moves into the result slot, and is built over it in place while the
// slot holds the Null the call left there. A routine may answer more than once: every pair of
// kinds, the later answer over the earlier one, must leave just the later one (the address
// checker sees a payload released twice or never).
TEST_F(InstructionsCallsTest, ALaterResultReplacesAnEarlierOneOfAnyKind) {
  TWidget widget;
  const std::vector<Variant> values = OneValueOfEachKind(widget);
  const Variant* first = nullptr;
  const Variant* second = nullptr;
  THostRoutine answer([&](TvxVirtualMachine* m) {
    m->ReturnOutputArg(Variant(*first));
    if (second) m->ReturnOutputArg(Variant(*second));
  });
  DefineGlobal("Answer", 0, answer);
  // The slot that receives the result held a string before the call.
  Load(QStringLiteral("Prepare '___MAIN___' 0\nPushString 'stale'\nDrop 1\n%1\nPushOutput 0")
           .arg(GlobalCall("Answer", 3, 0)));
  for (const Variant& a : values) {
    for (const Variant* b : {static_cast<const Variant*>(nullptr), &values[0], &values[3],
                             &values[4], &values[6], &values[7]}) {
      first = &a;
      second = b;
      const Variant& expected = b ? *b : a;
      const Variant result = Scripter->Execute();
      EXPECT_EQ(result, expected) << DescribeVariant(a).toStdString() << " then "
                                  << (b ? DescribeVariant(*b).toStdString() : "nothing");
      EXPECT_EQ(result.ObjectSerial(), expected.ObjectSerial());
    }
  }
}

TEST_F(InstructionsCallsTest, SetInputArgWritesThroughReferencesOnly) {
  THostRoutine setter([](TvxVirtualMachine* m) {
    m->SetInputArgIfByRef(1, Variant("ignored"));
    m->SetInputArg(0, Variant(m->GetInputArgAsInteger(0) * 2));
  });
  DefineGlobal("Twice", 2, setter)->SetVarArgs({0});
  Load(QStringLiteral("Prepare '___MAIN___' 1\nStoreVarInteger 0 21\nPushVarByRef 0\nPushInteger "
                      "1\n%1\nPushVar 0")
           .arg(GlobalCall("Twice", 3, 2)));
  EXPECT_EQ(Scripter->Execute(), Variant(42));
  const QString message = ErrorOf(QStringLiteral("Prepare '___MAIN___' 0\nPushInteger 5\n"
                                                 "PushInteger 1\n%1")
                                      .arg(GlobalCall("Twice", 3, 2)));
  EXPECT_TRUE(
      message.startsWith("RUNTIME ERROR\r\nMethod expects argument 0 as variable reference"))
      << message.toStdString();
}

TEST_F(InstructionsCallsTest, HostErrorIsReportedWithUnitRowAndColumn) {
  THostRoutine boom([](TvxVirtualMachine*) { throw EConvertError("kaboom"); });
  DefineGlobal("Boom", 0, boom);
  Unit()->UnitName = "Calc";
  QString seen;
  Scripter->OnRuntimeError = [&](TObject*, QString& msg, int row, int col, bool&) {
    seen = QStringLiteral("%1 @%2:%3").arg(msg).arg(row).arg(col);
  };
  const QString message =
      ErrorOf(QStringLiteral("Prepare '___MAIN___' 0\nPushInteger 1\n%1 pos=3:9\nRet")
                  .arg(GlobalCall("Boom", 3, 0)));
  EXPECT_EQ(message,
            "RUNTIME ERROR\r\nFile library Calc: kaboom when evaluating instruction CallProc "
            "($0,$0,$0,$0,'Boom').\r\nStack content is: [1].\r\nSource position: 3,9\r\n"
            "Position: 3, 9");
  EXPECT_TRUE(seen.startsWith("File library Calc: kaboom")) << seen.toStdString();
  EXPECT_TRUE(seen.endsWith("@3:9"));
  EXPECT_EQ(Machine()->LastExceptionMessage(), "kaboom");
  EXPECT_EQ(Machine()->LastExceptionClassName(), "EConvertError");
}

TEST_F(InstructionsCallsTest, RuntimeErrorHandlerCanSilenceTheError) {
  Scripter->OnRuntimeError = [](TObject*, QString&, int, int, bool& show) { show = false; };
  EXPECT_THROW(RunMain("PushInteger 1\nPushInteger 0\nOperMod"), EAbort);
}

TEST_F(InstructionsCallsTest, HaltFromAHostRoutineEndsTheRunAndANewRunIsAccepted) {
  THostRoutine halt([](TvxVirtualMachine* m) { m->Halt(); });
  DefineGlobal("Stop", 0, halt);
  Load(QStringLiteral("GlobalPrepare 1\nPrepare '___MAIN___' 0\nStoreVarInteger -1 0\n"
                      "Call @f 0\nPushInteger 1\nStoreGlobalVar 0\nRet\n"
                      "f: Prepare 'f' 0\n%1\nPushInteger 2\nStoreGlobalVar 0\nRet")
           .arg(GlobalCall("Stop", 3, 0)));
  EXPECT_EQ(Scripter->Execute(), Variant::Null());
  // Neither the rest of the routine nor the rest of the main body ran.
  EXPECT_EQ(Machine()->Slot(0), Variant::FromInt64(0));
  EXPECT_FALSE(Machine()->Halted());
  EXPECT_FALSE(Scripter->Running());
  EXPECT_NO_THROW(Scripter->Execute());
}

// A run halted in the middle of a statement leaves that statement's values on the stack; the
// run's result is still Null, not one of them.
TEST_F(InstructionsCallsTest, AHaltedRunGivesNoResultFromAnUnfinishedStatement) {
  THostRoutine halt([](TvxVirtualMachine* m) { m->Halt(); });
  THostRoutine request([](TvxVirtualMachine* m) { m->RequestHalt(); });
  DefineGlobal("Stop", 0, halt);
  DefineGlobal("AskToStop", 0, request);
  for (const char* routine : {"Stop", "AskToStop"}) {
    SCOPED_TRACE(routine);
    Load(QStringLiteral("Prepare '___MAIN___' 1\nPushInteger 7\n%1\nStoreVar 0\nRet")
             .arg(GlobalCall(routine, 3, 0)));
    EXPECT_EQ(Scripter->Execute(), Variant::Null());
    EXPECT_FALSE(Scripter->Running());
  }
}

TEST_F(InstructionsCallsTest, HaltRequestFromOutsideStopsARunawayLoop) {
  int passes = 0;
  Machine()->SetCallExecHookEvent(true);
  Machine()->OnExecHook = [&](TvxVirtualMachine* m) {
    if (++passes == 1000) m->RequestHalt();
  };
  Load("Prepare '___MAIN___' 0\nl: Jump @l");
  EXPECT_EQ(Scripter->Execute(), Variant::Null());
  EXPECT_GE(passes, 1000);
  EXPECT_FALSE(Scripter->Running());
}

// Statements of expression steps that follow one another run inside one step while nothing
// waits between instructions; a halt asked for from another thread (as a watchdog does) must
// still end a loop made only of them.
TEST_F(InstructionsCallsTest, HaltRequestFromAnotherThreadStopsALoopOfExpressionSteps) {
  std::atomic<bool> started{false};
  THostRoutine start([&](TvxVirtualMachine*) { started.store(true); });
  DefineGlobal("Started", 0, start);
  const QString loops[] = {
      // A loop of one statement, which jumps back to itself.
      QStringLiteral("l: PushVar 0\nPushInteger 3\nOperMul\nPushInteger 7\nOperMod\n"
                     "StoreVar 0\nJump @l"),
      // A while loop whose test and body are steps.
      QStringLiteral("l: PushVar 0\nPushInteger 0\nOperGE\nPushVar 0\nPushInteger 100\n"
                     "OperLess\nOperAnd\nJumpIfFalse @done\nPushVar 0\nPushInteger 1\n"
                     "OperAdd\nPushInteger 50\nOperMod\nStoreVar 0\nJump @l\ndone: Ret"),
      // A step followed by statements of one operator or none and a for loop's step, which the
      // step runs itself.
      QStringLiteral("StoreVarInteger 1 5\nPushInteger 0\nJump @t\nl: PushVar 0\nPushInteger "
                     "3\nOperMul\nPushInteger 7\nOperMod\nStoreVar 0\nPushVar 0\nStoreVar 0\n"
                     "PushVar 0\nPushInteger 1\nOperSub\nStoreVar 0\nPushInteger 1\nPushVar 0\n"
                     "OperAdd\nJump @t\nt: StoreVar 0\nPushVar 0\nPushVar 1\nOperLE\nJumpIfTrue "
                     "@l\nRet"),
  };
  for (const QString& loop : loops) {
    SCOPED_TRACE(loop.toStdString());
    started.store(false);
    Load(QStringLiteral("Prepare '___MAIN___' 2\nStoreVarInteger 0 1\n%1\n%2")
             .arg(GlobalCall("Started", 3, 0), loop));
    std::thread watchdog([&] {
      while (!started.load()) std::this_thread::yield();
      Machine()->RequestHalt();
    });
    EXPECT_EQ(Scripter->Execute(), Variant::Null());
    watchdog.join();
    EXPECT_FALSE(Scripter->Running());
  }
}

// An object reference moved into another variable ("y := obj"), from a local or a global, by a
// statement that the expression step before it runs on with, is the reference the host made,
// its serial with it, as the move on its own copies it.
TEST_F(InstructionsCallsTest, AnObjectReferenceMovedAfterAnExpressionStepKeepsItsSerial) {
  DefineObjectReferenceProbes();
  const char* const moves[] = {"PushVar 0\nStoreVar 2", "PushGlobalVar 0\nStoreVar 2",
                               "PushVar 0\nStoreGlobalVar 0\nPushGlobalVar 0\nStoreVar 2"};
  for (const char* move : moves) {
    SCOPED_TRACE(move);
    Load(QStringLiteral("GlobalPrepare 1\nPrepare '___MAIN___' 3\n%1\nPushOutput 0\nStoreVar "
                        "0\nPushVar 0\nStoreGlobalVar 0\nStoreVarInteger 1 4\nPushVar 1\n"
                        "PushInteger 2\nOperMul\nPushInteger 1\nOperAdd\nStoreVar 1\n%2\n"
                        "PushVar 2\n%3\nPushOutput 0")
             .arg(GlobalCall("Make", 3, 0), QString::fromLatin1(move),
                  GlobalCall("SerialOf", 3, 1)));
    EXPECT_EQ(Scripter->Execute(), Variant::FromInt64(77));
  }
}

// An object reference that a step moves into or out of an array's element, of one index or two
// ("x := g[i, j]", "g[i, j] := obj", "a[i * 2] := obj", an element passed on), is the reference
// the host made, its serial with it, as the instructions one by one copy it.
TEST_F(InstructionsCallsTest, AnObjectReferenceMovedThroughAnArrayByAStepKeepsItsSerial) {
  DefineObjectReferenceProbes();
  Scripter->GlobalScope()->AddConstant("Grid", VarArrayCreate({0, 2, 0, 1}, varVariant));
  // Local 0 the object, local 1 the index 1, local 3 an array of three holding the object at 1,
  // local 4 an array of two dimensions holding it at (1, 1); each program pushes what goes to
  // SerialOf.
  const char* const moves[] = {
      "PushVar 1\nPushIdxVar 3 1",
      "PushVar 1\nPushVar 1\nPushIdxVar 4 2\nStoreVar 2\nPushVar 2",
      "PushVar 1\nPushVar 1\nPushIdxVar 4 2\nPushInteger 0\nPushInteger 1\nStoreIdxVar 4 2\n"
      "PushInteger 0\nPushInteger 1\nPushIdxVar 4 2\nStoreVar 2\nPushVar 2",
      "PushVar 0\nPushInteger 2\nPushVar 1\nStoreIdxVar 4 2\nPushInteger 2\nPushInteger 1\n"
      "PushIdxVar 4 2\nStoreVar 2\nPushVar 2",
      "PushVar 0\nPushVar 1\nPushInteger 2\nOperMul\nStoreIdxVar 3 1\nPushInteger 2\n"
      "PushIdxVar 3 1\nStoreVar 2\nPushVar 2",
  };
  for (const char* move : moves) {
    SCOPED_TRACE(move);
    Load(
        QStringLiteral("Prepare '___MAIN___' 5\n%1\nPushOutput 0\nStoreVar 0\nStoreVarInteger 1 1\n"
                       "PushInteger 2\nInitArray\nStoreVar 3\nDrop 1\nPushVar 0\nPushInteger 1\n"
                       "StoreIdxVar 3 1\n%2\nPushOutput 0\nStoreVar 4\nPushVar 0\nPushInteger 1\n"
                       "PushInteger 1\nStoreIdxVar 4 2\n%3\n%4\nPushOutput 0")
            .arg(GlobalCall("Make", 3, 0), GlobalCall("Grid", 1, 0), QString::fromLatin1(move),
                 GlobalCall("SerialOf", 3, 1)));
    EXPECT_EQ(Scripter->Execute(), Variant::FromInt64(77));
  }
}

TEST_F(InstructionsCallsTest, HostCallbackRunsInANestedFrameAndRestoresRegisters) {
  int runningChanges = 0;
  Scripter->OnRunningChanged = [&](TvxVirtualMachine*) { ++runningChanges; };
  THostRoutine callback([](TvxVirtualMachine* m) {
    const Variant before = m->GetInputArg(0);
    EXPECT_TRUE(m->Running());
    const Variant inner = m->ExecuteSubroutine("Sub", VarArrayOf({Variant(9), Variant(4)}));
    EXPECT_EQ(m->GetInputArg(0), before);
    EXPECT_EQ(m->InputArgCount(), 1);
    EXPECT_EQ(m->CurrentMethodName(), "Back");
    m->ReturnOutputArg(Variant(inner.AsInt64() * 10));
  });
  DefineGlobal("Back", 1, callback);
  Load(QStringLiteral("Prepare '___MAIN___' 0\nPushInteger 8\n%1\nPushOutput 0\nRet\n"
                      "sub: Prepare 'Sub' 1\nPushVar -2\nPushVar -1\nOperSub\nStoreVar 0\n"
                      "PushVar 0\nRet")
           .arg(GlobalCall("Back", 3, 1)));
  EXPECT_EQ(Scripter->Execute(), Variant::FromInt64(50));
  EXPECT_EQ(runningChanges, 2);
}

TEST_F(InstructionsCallsTest, TryExceptCatchesAndLaterErrorsAreReportedAgain) {
  Load(
      "Prepare '___MAIN___' 1\n"
      "TryExcept @handler @after\n"
      "PushInteger 1\nPushInteger 0\nOperDiv\nStoreVar 0\nJump @after\n"
      "handler: StoreVarString 0 'caught'\n"
      "after: PushVar 0\n");
  EXPECT_EQ(Scripter->Execute(), Variant("caught"));
  EXPECT_EQ(Machine()->LastExceptionMessage(), "Division by zero");
  const QString message = ErrorOf(
      "Prepare '___MAIN___' 0\nTryExcept @h @a\nJump @a\nh: Drop 0\n"
      "a: PushInteger 1\nPushInteger 0\nOperDiv");
  EXPECT_TRUE(message.contains("when evaluating instruction OperDiv")) << message.toStdString();
}

TEST_F(InstructionsCallsTest, AbortIsCaughtByTryExcept) {
  EXPECT_EQ(RunMain("TryExcept @h @a\nAbort\nh: PushInteger 1\na: Drop 0"), Variant::FromInt64(1));
  EXPECT_THROW(RunMain("Abort"), EAbort);
}

TEST_F(InstructionsCallsTest, FinallyRunsOnceOnEveryWayOut) {
  THostRoutine count(
      [](TvxVirtualMachine* m) { m->SetInputArg(0, Variant(m->GetInputArgAsInteger(0) + 1)); });
  DefineGlobal("Count", 1, count)->SetVarArgs({0});
  const QString bump = QStringLiteral("PushGlobalVarByRef 0\n") + GlobalCall("Count", 3, 1);
  // Normal completion.
  Load(
      "GlobalPrepare 1\nPushInteger 0\nStoreGlobalVar 0\nPrepare '___MAIN___' 0\n"
      "TryFinally @fin @after\nPushInteger 5\nDrop 1\nfin: " +
      bump + "\nafter: PushGlobalVar 0");
  EXPECT_EQ(Scripter->Execute(), Variant(1));
  // An error: the finally part runs and the error continues with its own message.
  Load(
      "GlobalPrepare 1\nPushInteger 0\nStoreGlobalVar 0\nPrepare '___MAIN___' 0\n"
      "TryFinally @fin @after\nPushInteger 1\nPushInteger 0\nOperMod\nfin: " +
      bump + "\nafter: Ret");
  EXPECT_THROW(Scripter->Execute(), EvxScripterRuntime);
  EXPECT_EQ(Machine()->Slot(0), Variant(1));
  // Exit from the protected part: the finally part runs, then the routine ends.
  Load(
      "GlobalPrepare 1\nPushInteger 0\nStoreGlobalVar 0\nPrepare '___MAIN___' 0\n"
      "Call @f 0\nPushGlobalVar 0\nRet\n"
      "f: Prepare 'f' 0\nTryFinally @fin @after\nJump @exit\nfin: " +
      bump + "\nafter: PushInteger 100\nStoreGlobalVar 0\nexit: Ret");
  EXPECT_EQ(Scripter->Execute(), Variant(1));
}

TEST_F(InstructionsCallsTest, ObjectsAreCheckedAgainstTheLiveObjectTable) {
  auto widget = std::make_unique<TBigWidget>();
  Scripter->DefineClass(TWidget::StaticClass());
  Scripter->DefineClass(TBigWidget::StaticClass());
  Scripter->AddObject("W", widget.get());
  const QString pushW = GlobalCall("W", 1, 0);
  EXPECT_EQ(RunMain(pushW + "\nPushOutput 0\nPushClass 'TWidget'\nOperIs"), Variant(true));
  EXPECT_EQ(RunMain(pushW + "\nPushOutput 0\nCastClass 'TWidget'\nDrop 1\nPushInteger 1"),
            Variant::FromInt64(1));
  EXPECT_EQ(RunMain("PushInteger 0\nPushClass 'TWidget'\nOperIs"), Variant(false));

  struct {
    const char* Body;
    const char* Text;
  } const refused[] = {
      {"PushInteger 123456\nPushClass 'TWidget'\nOperIs", "Invalid object reference"},
      {"PushInteger 123456\nCastClass 'TWidget'", "Invalid object reference"},
      {"PushInteger 0\nCastClass 'TWidget'", "Invalid object to type cast (nil)"},
      {"PushInteger 123456\nCallProc '' 'Size' 0 vSmallInt=0 vSave2=1", "Invalid object reference"},
      {"PushConst 2\nCallProc '' 'Size' 0 vSmallInt=0 vSave2=1",
       "Object or Record required to access property: 'Size'"},
      {"PushInteger 0\nCastClass 'Nope'", "Invalid type cast. Class 'Nope' is not valid"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Body);
    const QString message =
        ErrorOf(QStringLiteral("Prepare '___MAIN___' 0\n") + QString::fromLatin1(c.Body));
    EXPECT_TRUE(message.contains(QString::fromLatin1(c.Text))) << message.toStdString();
  }
  // A freed object is refused like a forged one.
  const std::int64_t address = reinterpret_cast<std::intptr_t>(widget.get());
  widget.reset();
  const QString message = ErrorOf(QStringLiteral("Prepare '___MAIN___' 0\nPushInteger %1\n"
                                                 "PushClass 'TWidget'\nOperIs")
                                      .arg(address));
  EXPECT_TRUE(message.contains("Invalid object reference")) << message.toStdString();
}

TEST_F(InstructionsCallsTest, LateBoundAccessChecksMembersAndArgumentCounts) {
  TWidget widget;
  TvxClass* entry = Scripter->DefineClass(TWidget::StaticClass());
  THostRoutine size([](TvxVirtualMachine* m) {
    m->ReturnOutputArg(Variant(static_cast<TWidget*>(m->CurrentObject())->Size));
  });
  THostRoutine resize([](TvxVirtualMachine* m) {
    static_cast<TWidget*>(m->CurrentObject())->Size = m->GetInputArgAsInteger(0);
  });
  entry->DefineIntegerProp("Size", size.Proc(), resize.Proc());
  entry->DefineMethod("Grow", 2, TvxTypeKind::tkNone, nullptr, resize.Proc(), false, 1);
  entry->DefineMethod("Exact", 2, TvxTypeKind::tkNone, nullptr, resize.Proc());
  Scripter->AddObject("W", &widget);
  const QString pushW = GlobalCall("W", 1, 0) + "\nPushOutput 0\n";
  EXPECT_EQ(RunMain(pushW + "CallProc '' 'Size' 0 vSmallInt=0 vSave2=1\nPushOutput 0"), Variant(3));
  RunMain("PushInteger 9\n" + pushW + "CallProc '' 'Size' 255 vSmallInt=0 vSave2=2");
  EXPECT_EQ(widget.Size, 9);
  RunMain(pushW + "PushInteger 4\nCallProc '' 'Grow' 1 vSave2=3");
  EXPECT_EQ(widget.Size, 4);

  struct {
    const char* Call;
    const char* Text;
  } const refused[] = {
      {"CallProc '' 'Size' 0 vSave2=1", "Property 'Size' cannot be called as a method"},
      {"CallProc '' 'Nope' 0 vSmallInt=0 vSave2=1", "Unknown property or method: 'Nope'"},
      {"CallProc '' 'Exact' 0 vSave2=3",
       "Not enough actual parameters for method 'Exact'. Expected 2 parameters"},
      {"CallProc '' 'Grow' 0 vSave2=3",
       "Not enough actual parameters for method 'Grow'. Expected 1 to 2 parameters"},
      {"PushInteger 1\nPushInteger 1\nPushInteger 1\nCallProc '' 'Exact' 3 vSave2=3",
       "Too many parameters for method 'Exact'. Expected 2 parameters"},
      {"CallProc '' 'Nope' 0 vSave2=3", "Unknown method: 'Nope'"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Call);
    const QString message = ErrorOf(QStringLiteral("Prepare '___MAIN___' 0\n") + pushW +
                                    QString::fromLatin1(c.Call) + " pos=7:2");
    EXPECT_TRUE(message.startsWith(QStringLiteral("RUNTIME ERROR\r\n") +
                                   QString::fromLatin1(c.Text) + ".\r\nSource position: 7,2"))
        << message.toStdString();
  }
  const QString write = ErrorOf(QStringLiteral("Prepare '___MAIN___' 0\nPushInteger 1\n") + pushW +
                                "CallProc '' 'Grow' 255 vSmallInt=0 vSave2=2");
  EXPECT_TRUE(write.contains("Assign to method 'Grow' is not allowed")) << write.toStdString();
}

// A late-bound call keeps what it found by name for its instruction and its object's class; any
// change of the registry (a member added or removed, a class defined or removed) has it look again.
TEST_F(InstructionsCallsTest, ALateBoundCallFindsItsMethodAgainWhenTheRegistryChanges) {
  TWidget widget;
  TBigWidget big;
  TObject* current = &widget;
  THostRoutine object([&](TvxVirtualMachine* m) { m->ReturnOutputArg(ObjectToVariant(current)); });
  DefineGlobal("Obj", 0, object);
  auto returning = [](int value) {
    return std::make_unique<THostRoutine>([value](TvxVirtualMachine* m) {
      m->ReturnOutputArg(Variant(value + m->GetInputArgAsInteger(0)));
    });
  };
  std::vector<std::unique_ptr<THostRoutine>> routines;
  for (int value : {100, 200, 300, 400}) routines.push_back(returning(value));
  TvxClass* entry = Scripter->DefineClass(TWidget::StaticClass());
  entry->DefineMethod("Tick", 1, TvxTypeKind::tkVariant, nullptr, routines[0]->Proc());
  TvxMethod* later = nullptr;
  TvxClass* bigEntry = nullptr;

  Load(QStringLiteral("Prepare '___MAIN___' 0\n") + GlobalCall("Obj", 3, 0) +
       "\nPushOutput 0\nPushInteger 5\nCallProc '' 'Tick' 1 vSave2=3\nPushOutput 0");
  auto run = [&]() -> QString {
    try {
      return DescribeVariant(Scripter->Execute());
    } catch (const Exception& e) {
      return e.Message().section('\n', 1, 1).section('\r', 0, 0);
    }
  };
  struct {
    const char* Change;
    std::function<void()> Apply;
    const char* Result;
  } const steps[] = {
      {"first call", [] {}, "Integer:105"},
      {"same again", [] {}, "Integer:105"},
      {"a method of the name added last hides the first",
       [&] {
         later = entry->DefineNewMethod("Tick", 1, TvxTypeKind::tkVariant, nullptr,
                                        routines[1]->Proc());
       },
       "Integer:205"},
      {"removed again", [&] { entry->Methods.Remove(later); }, "Integer:105"},
      {"an object of a class the registry does not know yet", [&] { current = &big; },
       "Integer:105"},
      {"its own method",
       [&] {
         bigEntry = Scripter->Classes().ClassByName("TBigWidget");
         bigEntry->DefineNewMethod("Tick", 1, TvxTypeKind::tkVariant, nullptr, routines[2]->Proc());
       },
       "Integer:305"},
      {"the first object again at the same call", [&] { current = &widget; }, "Integer:105"},
      {"and the second", [&] { current = &big; }, "Integer:305"},
      {"its entry removed: defined again from its host class, with the ancestor's method",
       [&] { Scripter->Classes().Remove(bigEntry); }, "Integer:105"},
      {"no method of the name left",
       [&] {
         current = &widget;
         entry->Methods.Clear();
       },
       "Unknown method: 'Tick'."},
      {"defined again",
       [&] {
         entry->DefineMethod("Tick", 1, TvxTypeKind::tkVariant, nullptr, routines[3]->Proc());
       },
       "Integer:405"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Change);
    step.Apply();
    EXPECT_EQ(run(), QString::fromLatin1(step.Result));
  }
}

TEST_F(InstructionsCallsTest, QualifiedRoutineNamesResolveOnlyLiveUnits) {
  Load(kSubtract);
  const auto address = reinterpret_cast<std::uintptr_t>(Unit());
  const QString label = QStringLiteral("[%1]Sub").arg(address);
  EXPECT_EQ(Scripter->ExecuteSubroutine(label, VarArrayOf({Variant(5), Variant(1)})), Variant(4));
  EXPECT_EQ(Scripter->ExecuteSubroutine("[0]Sub"), Variant());
  EXPECT_EQ(Scripter->ExecuteSubroutine("[12345]Sub"), Variant());
  TWidget other;
  EXPECT_EQ(Scripter->ExecuteSubroutine(
                QStringLiteral("[%1]Sub").arg(reinterpret_cast<std::uintptr_t>(&other))),
            Variant());
  TvxCustomScripter foreign;
  EXPECT_EQ(foreign.ExecuteSubroutine(label), Variant());
  EXPECT_THROW(Scripter->ExecuteSubroutine("[x1]Sub"), EConvertError);
}

TEST_F(InstructionsCallsTest, WithObjectGivesTheNextCallItsInstance) {
  TWidget widget;
  const QString call = WidgetSizeCall();
  Scripter->AddObject("W", &widget);
  EXPECT_EQ(RunMain(GlobalCall("W", 1, 0) + "\nPushOutput 0\nStoreVar 0\nWithObject 0\n" + call +
                        "\nPushOutput 0",
                    1),
            Variant(3));
  const QString message =
      ErrorOf("Prepare '___MAIN___' 1\nStoreVarInteger 0 0\nWithObject 0\n" + call);
  EXPECT_TRUE(message.contains("Object or Record required to access property: 'Size'"))
      << message.toStdString();
}

TEST_F(InstructionsCallsTest, AnInstanceFreedBetweenTwoCallsIsRefusedAtTheSecond) {
  auto widget = std::make_unique<TWidget>();
  const QString call = WidgetSizeCall();
  THostRoutine freeWidget([&](TvxVirtualMachine*) { widget.reset(); });
  DefineGlobal("FreeWidget", 0, freeWidget);
  THostRoutine keepWidget([](TvxVirtualMachine*) {});
  DefineGlobal("KeepWidget", 0, keepWidget);
  Scripter->AddObject("W", widget.get());
  // The same reference twice, with a routine in between that frees the object, or not.
  auto program = [&](const QString& between) {
    return QStringLiteral("Prepare '___MAIN___' 2\n") + GlobalCall("W", 1, 0) +
           "\nPushOutput 0\nStoreVar 0\nPushVar 0\n" + call + "\nPushOutput 0\nStoreVar 1\n" +
           GlobalCall(between, 3, 0) + "\nPushVar 0\n" + call +
           "\nPushOutput 0\nPushVar 1\nOperAdd\nRet";
  };
  Load(program("KeepWidget"));
  EXPECT_EQ(Scripter->Execute(), Variant(6));
  const QString message = ErrorOf(program("FreeWidget"));
  EXPECT_TRUE(message.contains("Invalid object reference")) << message.toStdString();
}

// The step of a stored object's member read that goes on with the operator `op` on its result,
// and the step that also goes on with a setter of a stored object taking that result at once.
int StoredReadStep(TInstruction op, bool update) {
  switch (op) {
    case inOperAdd:
      return update ? dCallStoredUpdate_OperAdd : dCallStoredRead_OperAdd;
    case inOperSub:
      return update ? dCallStoredUpdate_OperSub : dCallStoredRead_OperSub;
    case inOperMul:
      return update ? dCallStoredUpdate_OperMul : dCallStoredRead_OperMul;
    case inOperSlash:
      return update ? dCallStoredUpdate_OperSlash : dCallStoredRead_OperSlash;
    case inOperDiv:
      return update ? dCallStoredUpdate_OperDiv : dCallStoredRead_OperDiv;
    case inOperMod:
      return update ? dCallStoredUpdate_OperMod : dCallStoredRead_OperMod;
    default:
      return dCallStoredMember;
  }
}

// Whether "call s; push output; call m" (`code` its first instruction) calls a setter.
bool CallsStoredSetter(const TSimplifiedCode& code) {
  return code.Handler == hCallStoredMember && code.Next->Next->vByte == 255;
}

// The step of "W.Size := W.Size op V.Size" for the operator `op`, the two reads, the operator and
// the setter in one dispatch.
int StoredPairUpdateStep(TInstruction op) {
  switch (op) {
    case inOperAdd:
      return dCallStoredPairUpdate_OperAdd;
    case inOperSub:
      return dCallStoredPairUpdate_OperSub;
    case inOperMul:
      return dCallStoredPairUpdate_OperMul;
    case inOperSlash:
      return dCallStoredPairUpdate_OperSlash;
    case inOperDiv:
      return dCallStoredPairUpdate_OperDiv;
    case inOperMod:
      return dCallStoredPairUpdate_OperMod;
    default:
      return dCallStoredMember;
  }
}

// Whether a setter's step (`write`) is followed by a push of its result slot.
bool ResultReadAfter(const TSimplifiedCode& write) {
  const TSimplifiedCode* after = write.Next->Next->Next;
  return after && after->OpCode == inPushOutput;
}

// The step the loop runs for the stored member call `code` begins: a setter, a member without
// arguments, one that goes on with an operator that takes its result at once ("W.Size + b"),
// or with that operator and a setter that takes the operator's result at once ("W.Size :=
// W.Size + b", not followed by a push of the setter's result slot).
//
// A member read whose result is pushed, a second member read, "push output; op" on the two and
// a setter that takes the operator's result at once ("W.Size := W.Size op V.Size", not followed
// by a push of the setter's result slot) are one step too.
int ExpectedStoredStep(const TSimplifiedCode& code) {
  if (CallsStoredSetter(code)) return dCallStoredSetter;
  const TSimplifiedCode* after = code.Next->Next->Next;
  if (after && after->Handler == inPushOutput && after->vInteger == 0 && after->Next &&
      after->Next->Handler == hCallStoredMember && !CallsStoredSetter(*after->Next)) {
    const TSimplifiedCode* operation = after->Next->Next->Next->Next;
    const TSimplifiedCode* op = operation ? operation->Next : nullptr;
    const TSimplifiedCode* write = op ? op->Next : nullptr;
    if (operation && operation->Handler == hPushOp && operation->OpCode == inPushOutput && write &&
        CallsStoredSetter(*write) && !ResultReadAfter(*write))
      return StoredPairUpdateStep(op->OpCode);
  }
  if (!after || after->Handler != hPushPushOp || after->OpCode != inPushOutput)
    return dCallStoredMember;
  const TSimplifiedCode* op = after->Next->Next;
  const TSimplifiedCode* write = op->Next;
  const bool update = write && CallsStoredSetter(*write) &&
                      !(write->Next->Next->Next && write->Next->Next->Next->OpCode == inPushOutput);
  return StoredReadStep(op->OpCode, update);
}

// "W.Size", "W.Size := v" and "W.Describe" on a value the host stores by name run as one step
// of the machine. Whatever the value holds (a live object, a freed one, a forged number, nil, a
// text, an object of another class), the step must give what the instructions one by one give:
// the same result, the same error at the same instruction, the same change to the object. An
// exec hook keeps the machine on the instructions' own handlers, which gives the reference.
TEST_F(InstructionsCallsTest, AMemberOfAStoredObjectRunsAsTheInstructionsOneByOne) {
  auto widget = std::make_unique<TBigWidget>();
  auto freed = std::make_unique<TWidget>();
  const Variant stale = ObjectToVariant(freed.get());
  freed.reset();
  TvxClass* entry = Scripter->DefineClass(TWidget::StaticClass());
  THostRoutine size([](TvxVirtualMachine* m) {
    auto* found = ObjectAs<TWidget>(m->CurrentObject());
    m->ReturnOutputArg(Variant(found ? found->Size : -1));
  });
  THostRoutine resize([](TvxVirtualMachine* m) {
    if (auto* found = ObjectAs<TWidget>(m->CurrentObject()))
      found->Size = m->GetInputArgAsInteger(0);
  });
  // What a member sees of its call: its instance, the value that named it, its argument count.
  THostRoutine describe([](TvxVirtualMachine* m) {
    const QString name = m->CurrentObject() ? m->CurrentObject()->ClassName() : "nil";
    m->ReturnOutputArg(Variant(name + " " + DescribeVariant(m->CurrentOleObject()) + " " +
                               QString::number(m->InputArgCount())));
  });
  THostRoutine silent([](TvxVirtualMachine*) {});
  const int sizeIndex = entry->DefineIntegerProp("Size", size.Proc(), resize.Proc())->Index();
  const int describeIndex =
      entry->DefineMethod("Describe", 0, TvxTypeKind::tkVariant, nullptr, describe.Proc())->Index();
  const int touchIndex =
      entry->DefineMethod("Touch", 0, TvxTypeKind::tkNone, nullptr, silent.Proc())->Index();
  auto member = [&](const char* name, int index, int kind, int args) {
    const quint64 packed = (quint64(entry->Index()) << 17) + (quint64(index) << 2) + kind;
    return QStringLiteral("CallProc 'TWidget' '%1' %2 vSmallInt=%3 vSave2=%4 pos=4:2")
        .arg(QString::fromLatin1(name))
        .arg(args)
        .arg(kind == 3 ? 1 : 0)
        .arg(packed);
  };
  TvxProperty* stored = Scripter->GlobalScope()->AddConstant("W", Variant(0));
  const QString w = GlobalCall("W", 1, 0) + "\n";
  const QString get = w + "PushOutput 0\n" + member("Size", sizeIndex, 1, 0) + "\n";
  const QString set = w + "PushOutput 0\n" + member("Size", sizeIndex, 2, 255) + "\n";
  QStringList programs = {
      get + "PushOutput 0\nPushInteger 1\nOperAdd",
      "PushInteger 9\n" + set + get + "PushOutput 0",
      w + "PushOutput 0\n" + member("Describe", describeIndex, 3, 0) + "\nPushOutput 0",
      // A member that returns nothing yields Null, whatever its result slot held.
      "PushString 'old'\nDrop 1\n" + w + "PushOutput 0\n" + member("Touch", touchIndex, 3, 0) +
          "\nPushOutput 0",
      "PushString 'old'\nPushString 'old'\nDrop 2\nPushInteger 9\n" + set + "PushOutput 0",
      // Inside a try block, whose loop stops at the block's bounds.
      "TryExcept @h @a\n" + get +
          "PushOutput 0\nStoreVar 0\nJump @a\nh: StoreVarString 0 'caught'\n" + "a: PushVar 0",
      // An operator on a result that is no number.
      w + "PushOutput 0\n" + member("Describe", describeIndex, 3, 0) +
          "\nPushOutput 0\nPushInteger 1\nOperAdd",
      "TryExcept @h @a\n" + get + "PushOutput 0\nPushInteger 2\nOperMul\n" + set +
          "Jump @a\nh: StoreVarString 0 'caught'\n" + "a: " + get + "PushOutput 0",
      // Reads whose results are pushed at once as operands: "W.Size + W.Size", "W.Describe +
      // W.Size", "W.Size - (W.Size * 2)".
      get + "PushOutput 0\n" + get + "PushOutput 0\nOperAdd",
      w + "PushOutput 0\n" + member("Describe", describeIndex, 3, 0) + "\nPushOutput 0\n" + get +
          "PushOutput 0\nOperAdd",
      get + "PushOutput 0\n" + get + "PushOutput 0\nPushInteger 2\nOperMul\nOperSub",
  };
  // A read whose result an operator takes at once, stored back: "W.Size := W.Size op b", for
  // every operator the read goes straight on with, and operands that fit, overflow, divide by
  // zero, are fractions or are read from a variable.
  for (const char* op : {"OperAdd", "OperSub", "OperMul", "OperSlash", "OperDiv", "OperMod"})
    for (const char* operand : {"PushInteger 2", "PushInteger 0", "PushInteger 9223372036854775807",
                                "PushDouble 0.5", "PushVar 0"})
      programs << get + "PushOutput 0\n" + operand + "\n" + op + "\n" + set + get + "PushOutput 0";
  const Variant values[] = {
      ObjectToVariant(widget.get()),  stale,        Variant::FromInt64(123456),
      Variant::FromInt64(0),          Variant("x"), Variant::Null(),
      ObjectToVariant(Scripter.get())};
  auto outcome = [&](const QString& body, bool oneByOne) {
    widget->Size = 3;
    Load("Prepare '___MAIN___' 1\n" + body);
    const QString text = RunDescribed(oneByOne);
    return text + " / Size " + QString::number(widget->Size);
  };
  for (const Variant& value : values) {
    stored->Value = value;
    for (const QString& body : programs) {
      SCOPED_TRACE(DescribeVariant(value).toStdString() + "\n" + body.toStdString());
      const QString fused = outcome(body, false);
      // The loop runs the step compiled for the member's kind and what follows it.
      bool stepChosen = false;
      for (int i = 0; i < Unit()->Code().Count(); ++i) {
        const TSimplifiedCode& code = Unit()->Code()[i];
        if (code.Handler != hCallStoredMember) continue;
        stepChosen = true;
        EXPECT_EQ(code.Dispatch, ExpectedStoredStep(code));
      }
      EXPECT_TRUE(stepChosen);
      EXPECT_EQ(fused, outcome(body, true));
    }
  }
}

// "W.Size := W.Size op b" in a loop runs the read, the operator and the write as one step while
// the instance cache names the stored object at both calls. Whatever the getter or the setter
// does at its third call (frees the object, stores another object by that name, stores the same
// object's address as a plain number, raises), and whatever the name stores, the loop must give
// what the instructions one by one give.
TEST_F(InstructionsCallsTest, AStoredObjectsUpdateInALoopRunsAsTheInstructionsOneByOne) {
  enum class TMishap {
    None,
    GetterFrees,
    GetterReplaces,
    GetterUntags,
    GetterRaises,
    SetterFrees,
    SetterReplaces,
    SetterRaises
  };
  TvxClass* entry = Scripter->DefineClass(TWidget::StaticClass());
  TvxProperty* stored = Scripter->GlobalScope()->AddConstant("W", Variant(0));
  std::unique_ptr<TWidget> widget, other;
  TMishap mishap = TMishap::None;
  int getterCalls = 0, setterCalls = 0;
  // The getter's call that misbehaves: the third is the first read of the second pass, the
  // fourth its second read where the statement reads twice.
  int getterMishapAt = 3;
  auto misbehave = [&](bool getter) {
    if (++(getter ? getterCalls : setterCalls) != (getter ? getterMishapAt : 3)) return;
    const bool mine =
        getter == (mishap == TMishap::GetterFrees || mishap == TMishap::GetterReplaces ||
                   mishap == TMishap::GetterUntags || mishap == TMishap::GetterRaises);
    if (!mine) return;
    if (mishap == TMishap::GetterFrees || mishap == TMishap::SetterFrees) widget.reset();
    if (mishap == TMishap::GetterReplaces || mishap == TMishap::SetterReplaces)
      stored->Value = ObjectToVariant(other.get());
    if (mishap == TMishap::GetterUntags && widget)
      stored->Value = Variant::FromInt64(reinterpret_cast<std::intptr_t>(widget.get()));
    if (mishap == TMishap::GetterRaises || mishap == TMishap::SetterRaises)
      throw Exception(getter ? "getter failed" : "setter failed");
  };
  THostRoutine size([&](TvxVirtualMachine* m) {
    auto* found = ObjectAs<TWidget>(m->CurrentObject());
    const int value = found ? found->Size : -1;
    misbehave(true);
    m->ReturnOutputArg(Variant(value));
  });
  THostRoutine resize([&](TvxVirtualMachine* m) {
    if (auto* found = ObjectAs<TWidget>(m->CurrentObject()))
      found->Size = m->GetInputArgAsInteger(0);
    misbehave(false);
  });
  // The same size as an Int64, the kind a host's 64-bit integer property answers.
  THostRoutine wideSize([&](TvxVirtualMachine* m) {
    auto* found = ObjectAs<TWidget>(m->CurrentObject());
    const std::int64_t value = found ? found->Size : -1;
    misbehave(true);
    m->ReturnOutputArg(Variant::FromInt64(value));
  });
  const int sizeIndex = entry->DefineIntegerProp("Size", size.Proc(), resize.Proc())->Index();
  const int wideIndex = entry->DefineIntegerProp("Wide", wideSize.Proc(), resize.Proc())->Index();
  const int fixedIndex = entry->DefineIntegerProp("Fixed", size.Proc(), {})->Index();
  auto member = [&](int index, int kind) {
    const quint64 packed = (quint64(entry->Index()) << 17) + (quint64(index) << 2) + kind;
    return QStringLiteral("CallProc 'TWidget' '%1' %2 vSmallInt=0 vSave2=%3 pos=4:2\n")
        .arg(index == sizeIndex   ? "Size"
             : index == wideIndex ? "Wide"
                                  : "Fixed")
        .arg(kind == 2 ? 255 : 0)
        .arg(packed);
  };
  const QString w = GlobalCall("W", 1, 0) + "\nPushOutput 0\n";
  auto program = [&](const QString& op, const QString& operand, int index) {
    // Five times "W.Size := W.Size op b", counted in local 1, then W.Size.
    return "PushInteger 0\nStoreVar 1\nl: " + w + member(index, 1) + "PushOutput 0\n" + operand +
           "\n" + op + "\n" + w + member(index, 2) +
           "PushVar 1\nPushInteger 1\nOperAdd\nStoreVar 1\n"
           "PushVar 1\nPushInteger 5\nOperLess\nJumpIfTrue @l\n" +
           w + member(sizeIndex, 1) + "PushOutput 0";
  };
  auto freedReference = [] {
    auto freed = std::make_unique<TWidget>();
    return ObjectToVariant(freed.get());
  };
  // The live object's address as a plain number names it too, but untagged: the instance
  // cache must not take it for the tagged reference to the same object, nor the reverse.
  const std::function<Variant()> values[] = {
      [&] { return ObjectToVariant(widget.get()); },
      freedReference,
      [&] { return Variant::FromInt64(reinterpret_cast<std::intptr_t>(widget.get())); },
      [] { return Variant::FromInt64(123456); },
      [] { return Variant::FromInt64(0); },
      [] { return Variant("x"); },
      [&] { return ObjectToVariant(Scripter.get()); }};
  // A second name, which stores the other object.
  TvxProperty* otherStored = Scripter->GlobalScope()->AddConstant("V", Variant(0));
  auto outcome = [&](const QString& body, const std::function<Variant()>& value, bool oneByOne) {
    widget = std::make_unique<TWidget>();
    other = std::make_unique<TWidget>();
    other->Size = 40;
    getterCalls = setterCalls = 0;
    stored->Value = value();
    otherStored->Value = ObjectToVariant(other.get());
    Load("Prepare '___MAIN___' 2\n" + body);
    const QString text = RunDescribed(oneByOne);
    return text + " / Size " + (widget ? QString::number(widget->Size) : "freed") + " / other " +
           QString::number(other->Size) + " / calls " + QString::number(getterCalls) + " " +
           QString::number(setterCalls);
  };
  auto check = [&](const QString& body, const std::function<Variant()>& value, bool update) {
    SCOPED_TRACE(body.toStdString());
    const QString fused = outcome(body, value, false);
    bool updateChosen = false;
    for (int i = 0; i < Unit()->Code().Count(); ++i) {
      const TSimplifiedCode& code = Unit()->Code()[i];
      if (code.Handler != hCallStoredMember) continue;
      EXPECT_EQ(code.Dispatch, ExpectedStoredStep(code));
      updateChosen |= (code.Dispatch >= dCallStoredUpdate_OperAdd &&
                       code.Dispatch <= dCallStoredUpdate_OperMod) ||
                      (code.Dispatch >= dCallStoredPairUpdate_OperAdd &&
                       code.Dispatch <= dCallStoredPairUpdate_OperMod);
    }
    EXPECT_EQ(updateChosen, update);
    EXPECT_EQ(fused, outcome(body, value, true));
  };
  const TMishap mishaps[] = {
      TMishap::None,         TMishap::GetterFrees, TMishap::GetterReplaces, TMishap::GetterUntags,
      TMishap::GetterRaises, TMishap::SetterFrees, TMishap::SetterReplaces, TMishap::SetterRaises};
  // The operands: constants the step decodes at binding (fitting, overflowing, dividing by 0 or
  // -1, wider than 32 bits, fractions, Double zero) and a variable; the read answers an Integer
  // (Size) or an Int64 (Wide).
  for (const int index : {sizeIndex, wideIndex}) {
    for (const char* op : {"OperAdd", "OperSub", "OperMul", "OperSlash", "OperDiv", "OperMod"}) {
      for (const char* operand :
           {"PushInteger 2", "PushInteger 0", "PushInteger -1", "PushInteger 9223372036854775807",
            "PushInteger -4294967296", "PushDouble 0.5", "PushDouble -2.5", "PushDouble 0",
            "PushVar 0"}) {
        const QString body = program(op, operand, index);
        for (const TMishap m : mishaps) {
          SCOPED_TRACE(static_cast<int>(m));
          mishap = m;
          check(body, values[0], true);
        }
        mishap = TMishap::None;
        for (const auto& value : values) check(body, value, true);
      }
    }
  }
  // A second member read as the operand: "W.Size := W.Size op W.Wide", "W.Size := W.Size op
  // W.Size" and "W.Size := W.Size op V.Size", of the same object or of another, with a mishap
  // at either read.
  const QString v = GlobalCall("V", 1, 0) + "\nPushOutput 0\n";
  for (const char* op : {"OperAdd", "OperSub", "OperMul", "OperSlash", "OperDiv", "OperMod"}) {
    for (const QString& operand :
         {w + member(wideIndex, 1) + "PushOutput 0", w + member(sizeIndex, 1) + "PushOutput 0",
          v + member(sizeIndex, 1) + "PushOutput 0"}) {
      const QString body = program(op, operand, sizeIndex);
      for (const int at : {3, 4}) {
        getterMishapAt = at;
        for (const TMishap m : mishaps) {
          SCOPED_TRACE(QString("mishap %1 at getter call %2").arg(int(m)).arg(at).toStdString());
          mishap = m;
          check(body, values[0], true);
        }
      }
      getterMishapAt = 3;
      mishap = TMishap::None;
      for (const auto& value : values) check(body, value, true);
    }
  }
  // A property without a setter: the store fails as it does one by one.
  mishap = TMishap::None;
  check(program("OperAdd", "PushInteger 1", fixedIndex), values[0], false);
}

// The update step may be the first to reach the slot at the stack top: the read before it, lower
// in the stack, found the object, and the top has just risen to where the machine's slots are set
// up to. The pushes after the step must find what they put there, as one by one.
TEST_F(InstructionsCallsTest, AStoredObjectsUpdateFirstToReachItsSlotLeavesTheSlotsAboveItSound) {
  TWidget widget;
  widget.Size = 10;
  TvxClass* entry = Scripter->DefineClass(TWidget::StaticClass());
  THostRoutine resize([](TvxVirtualMachine* m) {
    static_cast<TWidget*>(m->CurrentObject())->Size = m->GetInputArgAsInteger(0);
  });
  const int index = entry->DefineIntegerProp("Size", WidgetSize.Proc(), resize.Proc())->Index();
  Scripter->GlobalScope()->AddConstant("W", ObjectToVariant(&widget));
  auto member = [&](int kind) {
    const quint64 packed = (quint64(entry->Index()) << 17) + (quint64(index) << 2) + kind;
    return QStringLiteral("CallProc 'TWidget' 'Size' %1 vSmallInt=0 vSave2=%2\n")
        .arg(kind == 2 ? 255 : 0)
        .arg(packed);
  };
  const QString w = GlobalCall("W", 1, 0) + "\nPushOutput 0\n";
  // 127 locals: the read finds W at slot 127, a push lifts the top to 128, where the slots set up
  // so far end; then "W.Size := W.Size + 1" there, and two pushes above it.
  Load("Prepare '___MAIN___' 127\n" + w + member(1) + "PushOutput 0\nStoreVar 0\nPushInteger 0\n" +
       w + member(1) + "PushOutput 0\nPushInteger 1\nOperAdd\n" + w + member(2) +
       "PushInteger 5\nPushInteger 1\nDrop 1\nStoreVar 0\nDrop 1\nPushVar 0\nRet");
  const QString fused = RunDescribed(false);
  bool updateChosen = false;
  for (int i = 0; i < Unit()->Code().Count(); ++i)
    updateChosen |= Unit()->Code()[i].Dispatch == dCallStoredUpdate_OperAdd;
  EXPECT_TRUE(updateChosen) << Disassemble(Unit()->Code()).toStdString();
  EXPECT_EQ(fused, DescribeVariant(Variant::FromInt64(5)));
  EXPECT_EQ(fused, RunDescribed(true));
  EXPECT_EQ(widget.Size, 12);
}

// A member sees the value that named its instance also when the call before it found the same
// object: a class member's call in between, which has no instance, leaves nothing behind.
TEST_F(InstructionsCallsTest, AMemberSeesItsInstanceValueAfterAClassMemberCall) {
  auto widget = std::make_unique<TWidget>();
  TvxClass* entry = Scripter->DefineClass(TWidget::StaticClass());
  THostRoutine describe([](TvxVirtualMachine* m) {
    m->ReturnOutputArg(Variant(DescribeVariant(m->CurrentOleObject())));
  });
  THostRoutine make([](TvxVirtualMachine* m) { m->ReturnOutputArg(Variant(1)); });
  const int describeIndex =
      entry->DefineMethod("Describe", 0, TvxTypeKind::tkVariant, nullptr, describe.Proc())->Index();
  const int makeIndex =
      entry->DefineMethod("Make", 0, TvxTypeKind::tkInteger, nullptr, make.Proc(), true)->Index();
  Scripter->AddObject("W", widget.get());
  const QString call =
      GlobalCall("W", 1, 0) + "\nPushOutput 0\n" +
      QStringLiteral("CallProc 'TWidget' 'Describe' 0 vSmallInt=1 vSave2=%1\n")
          .arg((quint64(entry->Index()) << 17) + (quint64(describeIndex) << 2) + 3);
  const QString classCall =
      QStringLiteral(
          "PushClass 'TWidget'\nCallClassProc 'TWidget' 'Make' 1 vInteger=%1 vSave2=%2\n")
          .arg(entry->Index())
          .arg((quint64(entry->Index()) << 17) + (quint64(makeIndex) << 2) + 3);
  const QString between[] = {"", classCall};
  for (const QString& other : between) {
    SCOPED_TRACE(other.toStdString());
    Load("Prepare '___MAIN___' 1\n" + call + "PushOutput 0\nStoreVar 0\n" + call + other + call +
         "PushOutput 0\nPushVar 0\nOperEqual\nRet");
    EXPECT_EQ(Scripter->Execute(), Variant(true));
    EXPECT_EQ(Unit()->Code()[1].Handler, hCallStoredMember);
  }
}

// The step takes its instance through the same check as any member call: an object freed, and
// perhaps replaced by a new one at the same address, between two calls is refused at the second.
TEST_F(InstructionsCallsTest, AStoredObjectFreedBetweenTwoMemberCallsIsRefusedAtTheSecond) {
  auto widget = std::make_unique<TWidget>();
  std::unique_ptr<TWidget> successor;
  const QString call = WidgetSizeCall();
  THostRoutine freeWidget([&](TvxVirtualMachine*) {
    widget.reset();
    successor = std::make_unique<TWidget>();
  });
  DefineGlobal("FreeWidget", 0, freeWidget);
  THostRoutine keepWidget([](TvxVirtualMachine*) {});
  DefineGlobal("KeepWidget", 0, keepWidget);
  Scripter->AddObject("W", widget.get());
  auto program = [&](const QString& between) {
    const QString read = GlobalCall("W", 1, 0) + "\nPushOutput 0\n" + call + "\nPushOutput 0\n";
    return QStringLiteral("Prepare '___MAIN___' 1\n") + read + "StoreVar 0\n" +
           GlobalCall(between, 3, 0) + "\n" + read + "PushVar 0\nOperAdd\nRet";
  };
  Load(program("KeepWidget"));
  EXPECT_EQ(Scripter->Execute(), Variant(6));
  EXPECT_EQ(Unit()->Code()[1].Handler, hCallStoredMember);
  const QString message = ErrorOf(program("FreeWidget"));
  EXPECT_TRUE(message.contains("Invalid object reference")) << message.toStdString();
}

TEST_F(InstructionsCallsTest, ClassMembersAndClassReferences) {
  TvxClass* entry = Scripter->DefineClass(TWidget::StaticClass());
  THostRoutine make([](TvxVirtualMachine* m) {
    EXPECT_EQ(m->CurrentObject(), nullptr);
    EXPECT_EQ(m->GetCurrentClass()->Name, "TWidget");
    EXPECT_EQ(m->GetInputArgAsClass(0), TWidget::StaticClass());
    m->ReturnOutputArg(Variant(m->GetInputArgAsInteger(1) + 1));
  });
  TvxMethod* method =
      entry->DefineMethod("Make", 2, TvxTypeKind::tkInteger, nullptr, make.Proc(), true);
  const quint64 packed = (quint64(entry->Index()) << 17) + (quint64(method->Index()) << 2) + 3;
  EXPECT_EQ(RunMain(QStringLiteral("PushClass 'TWidget'\nPushInteger 4\n"
                                   "CallClassProc 'TWidget' 'Make' 2 vInteger=%1 vSave2=%2\n"
                                   "PushOutput 0")
                        .arg(entry->Index())
                        .arg(packed)),
            Variant(5));
}

}  // namespace
}  // namespace zt::test

namespace zt::test {
namespace {

using MachineBindingTest = InstructionsCallsTest;

TEST_F(MachineBindingTest, LoadedCodeBindsByNameAroundTheStoredIndex) {
  THostRoutine size([](TvxVirtualMachine* m) { m->ReturnOutputArg(Variant(11)); });
  TvxClass* entry = Scripter->DefineClass(TWidget::StaticClass());
  entry->DefineMethod("Other", 0, TvxTypeKind::tkNone, nullptr, size.Proc());
  TvxMethod* method = entry->DefineMethod("Size", 0, TvxTypeKind::tkInteger, nullptr, size.Proc());
  // Indexes as another process might have stored them: both off by one.
  const quint64 packed =
      (quint64(entry->Index() + 1) << 17) + (quint64(method->Index() - 1) << 2) + 3;
  const QString body = QStringLiteral(
                           "Prepare '___MAIN___' 0\nCallClassProc 'TWidget' 'Size' 0 vInteger=%1 "
                           "vSave2=%2\nPushOutput 0\nPushClass 'TWidget' %1")
                           .arg(entry->Index() + 1)
                           .arg(packed);
  Load(body);
  Machine()->SetFastSolving(false);
  const Variant result = Scripter->Execute();
  ASSERT_TRUE(VarIsArray(result));
  EXPECT_EQ(VarArrayGet(result, {0}), Variant(11));
  EXPECT_TRUE(Machine()->FastSolving());

  Load("Prepare '___MAIN___' 0\nPushClass 'TMissing' 3");
  Machine()->SetFastSolving(false);
  try {
    Scripter->Execute();
    FAIL();
  } catch (const EvxScripterRuntime& e) {
    EXPECT_EQ(e.OriginalMessage(),
              "Error in loaded compiled code: Class \"TMissing\" not registered");
  }
  Load(QStringLiteral("Prepare '___MAIN___' 0\nCallClassProc 'TWidget' 'Gone' 0 vInteger=%1 "
                      "vSave2=%2")
           .arg(entry->Index())
           .arg((quint64(entry->Index()) << 17) + 3 + (5 << 2)));
  Machine()->SetFastSolving(false);
  try {
    Scripter->Execute();
    FAIL();
  } catch (const EvxScripterRuntime& e) {
    EXPECT_EQ(e.OriginalMessage(),
              "Error in loaded compiled code: Method \"TWidget.Gone\" not registered");
  }
}

TEST_F(MachineBindingTest, DefaultInstanceIndexesOutsideTheListAreRefused) {
  // Loaded code may hold any number there, the lowest 32-bit one included.
  for (const char* index : {"5", "-3", "-2147483648"}) {
    SCOPED_TRACE(index);
    const QString message =
        ErrorOf(QStringLiteral("Prepare '___MAIN___' 0\nCallProc '' 'Size' 0 vInteger=%1 "
                               "vSmallInt=0 vSave2=1")
                    .arg(QString::fromLatin1(index)));
    EXPECT_TRUE(message.contains(
        QStringLiteral("Invalid default instance %1").arg(QString::fromLatin1(index))))
        << message.toStdString();
  }
}

TEST_F(MachineBindingTest, TopLevelRunsClearTheUsedSlotsUnlessTheHostPreventsIt) {
  Load("GlobalPrepare 1\nPrepare '___MAIN___' 1\nStoreVarString 0 'kept?'\nPushInteger 1");
  Scripter->Execute();
  EXPECT_EQ(Machine()->Slot(1), Variant::Null());
  Scripter->SetPreventStackInitialization(true);
  Scripter->Execute();
  EXPECT_EQ(Machine()->Slot(1), Variant("kept?"));
}

TEST_F(MachineBindingTest, ComponentsAreCreatedThroughTheirClass) {
  TvxClass* component = Scripter->ClassByName("TComponent");
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->Index(), 0);
  TvxMethod* create = component->MethodByName("Create");
  ASSERT_NE(create, nullptr);
  EXPECT_TRUE(create->IsClassMethod);
  EXPECT_EQ(create->ArgDefs[0].Name, "AOwner");
  TComponent owner(nullptr);
  Scripter->AddObject("Owner", &owner);
  const QString body = QStringLiteral(
                           "%1\nPushOutput 0\nCallClassProc 'TComponent' 'Create' 1 vInteger=0 "
                           "vSave2=%2\nPushOutput 0")
                           .arg(GlobalCall("Owner", 1, 0))
                           .arg((quint64(create->Index()) << 2) + 3);
  TObject* made = VariantToObject(RunMain(body));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassType(), TComponent::StaticClass());
  EXPECT_EQ(owner.ComponentCount(), 1);
}

TEST_F(MachineBindingTest, HaltReachesEveryUnitOfTheComponent) {
  TvxScript* second = Scripter->AddScript();
  second->SetCode(
      Assembled("Prepare 'Inner' 0\nCallProc 'TvxInternalObject' 'StopAll' 0 "
                "vInteger=0 vSave2=0\nPushInteger 5\nRet"));
  THostRoutine stopAll([&](TvxVirtualMachine*) { Scripter->Halt(); });
  THostRoutine callSecond([&](TvxVirtualMachine* m) {
    m->ReturnOutputArg(second->VirtualMachine()->ExecuteSubroutine("Inner"));
  });
  DefineGlobal("StopAll", 0, stopAll);
  DefineGlobal("CallSecond", 0, callSecond);
  TvxClass* scope = Scripter->GlobalScope();
  second->Code()[1].vSave2 =
      (quint64(scope->Index()) << 17) + (quint64(scope->Methods.IndexOf("StopAll")) << 2) + 3;
  int changes = 0;
  Scripter->OnRunningChanged = [&](TvxVirtualMachine*) { ++changes; };
  Load(QStringLiteral("GlobalPrepare 1\nPrepare '___MAIN___' 0\n%1\nPushInteger 1\n"
                      "StoreGlobalVar 0")
           .arg(GlobalCall("CallSecond", 3, 0)));
  Scripter->Execute();
  EXPECT_EQ(Machine()->Slot(0), Variant::Null());
  EXPECT_FALSE(Scripter->Running());
  EXPECT_EQ(changes, 2);
  EXPECT_NO_THROW(Scripter->Execute());
}

}  // namespace
}  // namespace zt::test

namespace zt::test {
namespace {

TEST_F(InstructionsCallsTest, JumpingBackIntoATryStatementFromItsProtectedPartIsBounded) {
  // A "continue" inside try...finally in an endless loop nests one protected part per pass.
  const QString message =
      ErrorOf("Prepare '___MAIN___' 0\nl: TryFinally @f @a\nJump @l\nf: Drop 0\na: Jump @l");
  EXPECT_TRUE(message.contains("Stack overflow when evaluating instruction TryFinally"))
      << message.toStdString();
  EXPECT_EQ(RunMain("PushInteger 2"), Variant::FromInt64(2));
}

// The random instruction lists of the machine's fuzz target: a finally part that jumps back into
// its own try statement. On the way out of the depth error each finally part used to start the
// whole nesting again, doubling the work per level; a halt did not stop it either.
constexpr const char* kFinallyReentersItsTry =
    "Prepare '___MAIN___' 0\nl: TryFinally @f @a\nJump @l\nf: Jump @l\na: Ret";

TEST_F(InstructionsCallsTest, AFinallyPartThatReentersItsTryStatementEndsInBoundedTime) {
  long instructions = 0;
  Machine()->SetCallExecHookEvent(true);
  Machine()->OnExecHook = [&](TvxVirtualMachine*) {
    if (++instructions > 1000000) throw Exception("runaway");
  };
  const QString message = ErrorOf(kFinallyReentersItsTry);
  EXPECT_TRUE(message.contains("Stack overflow when evaluating instruction"))
      << message.toStdString();
  EXPECT_LT(instructions, 1000000);

  // Halted after a while: no finally part runs any more, the run ends at once (the hook still
  // sees each enclosing try statement end, one per level).
  long afterHalt = -1;
  instructions = 0;
  Machine()->OnExecHook = [&](TvxVirtualMachine* m) {
    if (afterHalt >= 0) ++afterHalt;
    if (++instructions == 500) {
      afterHalt = 0;
      m->RequestHalt();
    }
    if (instructions > 1000000) throw Exception("runaway");
  };
  ErrorOf(kFinallyReentersItsTry);
  EXPECT_GE(afterHalt, 0);
  EXPECT_LE(afterHalt, TvxVirtualMachine::kMaxRunDepth);
  EXPECT_EQ(RunMain("PushInteger 2"), Variant::FromInt64(2));
}

// Script calls run inside their callers' loop while nothing waits between instructions, each in
// a loop of its own otherwise: every way out of a called routine other than its return leaves the
// machine the same either way. Global 0 counts what ran.
TEST_F(InstructionsCallsTest, EveryWayOutOfCalledRoutinesLeavesTheMachineAsNestedLoopsWould) {
  THostRoutine halt([](TvxVirtualMachine* m) { m->Halt(); });
  DefineGlobal("Stop", 0, halt);
  const QString bump =
      QStringLiteral("PushGlobalVar 0\nPushInteger 1\nOperAdd\nStoreGlobalVar 0\n");
  const QString start =
      QStringLiteral("GlobalPrepare 1\nPushInteger 0\nStoreGlobalVar 0\nPrepare '___MAIN___' 0\n");
  const QString ok = QStringLiteral("ok: Prepare 'Ok' 1\nStoreVarInteger 0 5\nPushVar 0\nRet\n");
  struct TCase {
    const char* name;
    QString code;
    QString message;       // a part of the error's report; empty when the run ends without one
    std::int64_t counted;  // -1: see below
    // Runaway recursion: the run of nested loops may meet the end of the native stack before
    // the depth limit (frames are large in some builds), and its report then names the
    // callee's Prepare; only the quiet run's report is checked.
    bool deep;
  };
  const TCase cases[] = {
      {"an error three calls deep",
       start + "PushInteger 0\nCall @a 1\nPushOutput 0\nRet\n" + kThreeLevels,
       "Division by zero when evaluating instruction OperDiv", 0, false},
      {"a frame the stack cannot hold, two calls deep",
       start + "Call @a 0\nRet\na: Prepare 'A' 1\nCall @big 0\nRet\nbig: Prepare 'Big' 3000\nRet\n",
       "Stack overflow when evaluating instruction Prepare", 0, false},
      {"runaway recursion with an argument",
       start + "PushInteger 7\nCall @f 1\nRet\nf: Prepare 'f' 0\nPushVar -1\nCall @f 1\nRet\n",
       "Stack overflow when evaluating instruction Call", 0, true},
      {"an error under try-finally two calls deep",
       start +
           "Call @a 0\nRet\na: Prepare 'A' 0\nCall @b 0\nRet\n"
           "b: Prepare 'B' 0\nTryFinally @fin @after\nPushInteger 1\nPushInteger 0\n"
           "OperMod\nfin: " +
           bump + "after: Ret\n",
       "when evaluating instruction OperMod", 1, false},
      // Each level counts itself on entry and once more in its finally part, which calls a
      // routine of its own on the way out of the depth error; the deepest level, refused its try
      // statement, has no finally part to run. How deep the run gets depends on the native
      // stack in the run of nested loops, so only the quiet run's count is checked.
      {"runaway recursion through finally parts that call",
       start + "Call @f 0\nRet\nf: Prepare 'f' 0\n" + bump +
           "TryFinally @fin @after\nCall @f 0\nfin: Call @g 0\nafter: Ret\ng: Prepare 'g' 0\n" +
           bump + "Ret\n",
       "Stack overflow when evaluating instruction", -1, true},
      {"a halt three calls deep",
       start + "Call @a 0\n" + bump + "Ret\na: Prepare 'A' 0\nCall @b 0\n" + bump +
           "Ret\nb: Prepare 'B' 0\nCall @c 0\n" + bump + "Ret\nc: Prepare 'C' 0\n" +
           GlobalCall("Stop", 3, 0) + "\n" + bump + "Ret\n",
       "", 0, false},
  };
  struct TOutcome {
    QString message;
    std::int64_t counted;
  };
  auto run = [&](const TCase& c, bool nested) {
    // A hook between instructions makes every call run a loop of its own.
    Machine()->SetCallExecHookEvent(nested);
    Machine()->OnExecHook = [](TvxVirtualMachine*) {};
    const TOutcome outcome{ErrorOf(c.code + ok), Machine()->Slot(0).AsInt64()};
    Machine()->SetCallExecHookEvent(false);
    EXPECT_EQ(Machine()->DebugStackLevel(), 0);
    EXPECT_FALSE(Machine()->Running());
    EXPECT_FALSE(Machine()->Halted());
    // The machine runs the unit's routines as before.
    EXPECT_EQ(Scripter->ExecuteSubroutine("Ok"), Variant::FromInt64(5));
    return outcome;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The quiet run's count tells where the recursion stopped: on a large stack it is the depth
    // limit. On the process's own stack, whose start the system shifts by a few kilobytes from
    // run to run, a sanitized build may meet the end of the native stack first.
    TOutcome quiet;
    TOutcome nested;
    OnLargeStack([&] {
      quiet = run(c, false);
      nested = run(c, true);
    });
    if (c.message.isEmpty())
      EXPECT_TRUE(quiet.message.isEmpty()) << quiet.message.toStdString();
    else
      EXPECT_TRUE(quiet.message.contains(c.message)) << quiet.message.toStdString();
    if (!c.deep) {
      EXPECT_EQ(quiet.message, nested.message);
    }
    if (c.counted >= 0) {
      EXPECT_EQ(quiet.counted, c.counted);
      EXPECT_EQ(nested.counted, c.counted);
    } else {
      EXPECT_GT(quiet.counted, 0);
      EXPECT_EQ(quiet.counted % 2, 1);
    }
  }
}

// A host routine sees one more level of script calls for each routine between it and the main
// body, whether those calls run in their callers' loop or each in a loop of its own.
TEST_F(InstructionsCallsTest, AHostRoutineSeesTheLevelOfEveryScriptCallBelowIt) {
  THostRoutine level(
      [](TvxVirtualMachine* m) { m->ReturnOutputArg(Variant::FromInt64(m->DebugStackLevel())); });
  DefineGlobal("Level", 0, level);
  const QString read = GlobalCall("Level", 3, 0) + "\nPushOutput 0\n";
  Load("Prepare '___MAIN___' 0\nCall @a 0\nPushOutput 0\n" + read +
       "OperSub\nRet\n"
       "a: Prepare 'A' 1\nCall @b 0\nPushOutput 0\nStoreVar 0\nPushVar 0\nRet\n"
       "b: Prepare 'B' 1\nCall @c 0\nPushOutput 0\nStoreVar 0\nPushVar 0\nRet\n"
       "c: Prepare 'C' 1\n" +
       read + "StoreVar 0\nPushVar 0\nRet\n");
  EXPECT_EQ(Scripter->Execute(), Variant::FromInt64(3));
  // With a hook between instructions, every call runs a loop of its own.
  Machine()->SetCallExecHookEvent(true);
  Machine()->OnExecHook = [](TvxVirtualMachine*) {};
  EXPECT_EQ(Scripter->Execute(), Variant::FromInt64(3));
}

}  // namespace
}  // namespace zt::test
