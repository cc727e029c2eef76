// Late-bound calls on dispatch values: the argument slots the object receives, failure texts,
// and scripts reaching host objects through CreateOleObject and GetActiveOleObject.
#include "languages/DispatchLib.h"
#include "languages/DispatchObjects.h"
#include "languages/ScriptRunner.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/VariantArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace zt::test {
namespace {

// An object with the members Sum (adds its arguments), Caption (a property), Items (an indexed
// property giving index * 10) and Fail (fails with an exception record). It records the last
// call it received.
class TTestDispatch : public IvxDispatch {
 public:
  // Ids are the 1-based positions in the names list, so "sum" matches index 0 and gets id 1. The
  // case labels in Invoke rely on that order: a name inserted in the middle shifts the ids behind
  // it.
  std::int32_t GetIDsOfNames(const QString& name, std::int32_t& dispId) override {
    const QStringList names{"Sum", "Caption", "Items", "Fail"};
    int index = -1;
    for (int i = 0; i < names.size() && index < 0; ++i)
      if (names[i].compare(name, Qt::CaseInsensitive) == 0) index = i;
    dispId = index < 0 ? kDispIdUnknown : index + 1;
    // A miss reports a failure status and also sets the id to kDispIdUnknown. No case in Invoke
    // handles that id, so a caller that goes on with the call ends in the default branch.
    return index < 0 ? kStatusMemberNotFound : 0;
  }

  std::int32_t Invoke(std::int32_t dispId, std::uint16_t flags, const TDispParams& params,
                      Variant& result, TExcepInfo& excepInfo) override {
    // Flags, slots and named ids are recorded before the switch, so a failing call leaves its
    // trace too. The slots are copied because the tests read them after the call has returned.
    LastFlags = flags;
    LastSlots.assign(params.Args, params.Args + params.ArgCount);
    LastNamed.assign(params.NamedArgs, params.NamedArgs + params.NamedArgCount);
    switch (dispId) {
      case 1: {
        std::int64_t sum = 0;
        // With no slots the loop does not run and the result is 0; the order of the slots does not
        // matter for the sum.
        for (const Variant& v : LastSlots) sum += v.AsInt64();
        result = Variant::FromInt64(sum);
        return 0;
      }
      case 2:
        // The test is for equality, not for a bit: flags of 4 | 2 = 6 take the reading branch and
        // leave Caption as it was.
        if (flags == 4)
          Caption = LastSlots.at(0);
        else
          result = Caption;
        return 0;
      case 3:
        // at() throws on an empty slot list instead of reading past it. Index 4 gives 40.
        result = Variant::FromInt64(LastSlots.at(0).AsInt64() * 10);
        return 0;
      case 4:
        excepInfo.Source = QStringLiteral("TestServer");
        excepInfo.Description = QStringLiteral("It broke");
        // Read as a signed 32-bit number, 0x80004005 is -2147467259, the status code the failure
        // texts below contain.
        return static_cast<std::int32_t>(0x80004005u);
      default:
        return kStatusMemberNotFound;
    }
  }

  // Zero stands for "not called yet". That works as long as the tests pass nonzero flags.
  std::uint16_t LastFlags = 0;
  std::vector<Variant> LastSlots;
  std::vector<std::int32_t> LastNamed;
  Variant Caption;
};

// Keeps the order in which the object received the slots, so a reversal by the caller stays
// visible.
std::vector<std::int64_t> SlotNumbers(const TTestDispatch& object) {
  std::vector<std::int64_t> numbers;
  for (const Variant& v : object.LastSlots) numbers.push_back(v.AsInt64());
  return numbers;
}

// Calls without arguments and with flags 3. An empty text means that the call succeeded, since the
// failures tested here produce a message.
QString FailureOf(IvxDispatch* object, const QString& name) {
  Variant result;
  try {
    DispatchCallByName(result, object, name, 3, 0, Variant::Null());
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

TEST(DispatchLibTest, ArgumentsReachTheObjectLastFirst) {
  TTestDispatch object;
  Variant result;
  // The lower-case name checks the lookup along the way. The arguments 1, 2, 3 arrive as 3, 2, 1,
  // so the first argument sits in the last slot.
  DispatchCallByName(result, &object, "sum", 3, 3, VarArrayOf({1, 2, 3}));
  EXPECT_EQ(SlotNumbers(object), (std::vector<std::int64_t>{3, 2, 1}));
  EXPECT_TRUE(object.LastNamed.empty());
  EXPECT_EQ(result.AsInt64(), 6);
}

TEST(DispatchLibTest, APropertyWriteNamesItsValueOnlyForExactlyThePutFlag) {
  TTestDispatch object;
  Variant result;
  // One index, then the value: the value lands in slot 0 and is the named argument.
  DispatchCallByName(result, &object, "Caption", 4, 2, VarArrayOf({7, QStringLiteral("new")}));
  ASSERT_EQ(object.LastSlots.size(), 2u);
  EXPECT_EQ(object.LastSlots[0].VType(), varOleStr);
  EXPECT_EQ(object.LastSlots[0].ToString(), "new");
  EXPECT_EQ(object.LastSlots[1].AsInt64(), 7);
  // Slot 0 holds the new value, and its single named id marks it as such; the index 7 in slot 1
  // stays positional.
  EXPECT_EQ(object.LastNamed, std::vector<std::int32_t>{kDispIdPropertyPut});
  // Flags of 6 contain the put bit but are not equal to 4, so the same member now gets its
  // argument without a name.
  DispatchCallByName(result, &object, "Caption", 4 | 2, 1, VarArrayOf({1}));
  EXPECT_TRUE(object.LastNamed.empty());
}

TEST(DispatchLibTest, CallsWithoutArgumentsFillNoSlot) {
  TTestDispatch object;
  Variant result;
  // Three ways to say "no arguments": null, an unassigned variant, and an array with bounds 0 to
  // -1, which has no elements.
  for (const Variant& none : {Variant::Null(), Variant(), VarArrayCreate({0, -1}, varVariant)}) {
    // A leftover slot is planted first, so the check below fails if Invoke is not reached.
    object.LastSlots.assign(1, Variant(99));
    DispatchCallByName(result, &object, "Sum", 3, 0, none);
    EXPECT_TRUE(object.LastSlots.empty());
  }
}

TEST(DispatchLibTest, FailuresGiveStatusSourceAndDescription) {
  TTestDispatch object;
  EXPECT_EQ(FailureOf(&object, "Fail"),
            "Status code: -2147467259\r\nSource: TestServer\r\nDescription: It broke");
  // An unknown name is looked up as unknown and fails in the call, without an exception record.
  EXPECT_EQ(FailureOf(&object, "Nothing"), "Status code: -2147352573\r\nSource: \r\nDescription: ");
  // A null object gives a status text in the same layout rather than a crash; source and
  // description stay empty.
  EXPECT_EQ(FailureOf(nullptr, "Sum"), "Status code: -2147467261\r\nSource: \r\nDescription: ");
}

TEST(DispatchLibTest, MoreArgumentsThanSlotsAreRefusedBeforeTheCall) {
  TTestDispatch object;
  std::vector<Variant> many(kMaxDispatchArgs + 1, Variant(1));
  Variant result;
  EXPECT_THROW(
      DispatchCallByName(result, &object, "Sum", 3, kMaxDispatchArgs + 1, VarArrayOf(many)),
      Exception);
  // The refused call passed flags 3, so a value still at 0 proves that Invoke did not run.
  EXPECT_EQ(object.LastFlags, 0);
  many.pop_back();
  // Exactly kMaxDispatchArgs arguments are still accepted. Each is 1, so the sum equals their
  // number.
  DispatchCallByName(result, &object, "Sum", 3, kMaxDispatchArgs, VarArrayOf(many));
  EXPECT_EQ(result.AsInt64(), kMaxDispatchArgs);
}

// Class strings are registered for the process; each test takes its own out again.
class DispatchScriptTest : public testing::Test {
 protected:
  // The factory makes a new object whenever it runs, so a Caption set in one test does not carry
  // over to the next.
  DispatchScriptTest() {
    RegisterOleClass("Test.Object",
                     [] { return TIntfPtr<IvxDispatch>(MakeInterface<TTestDispatch>()); });
  }
  ~DispatchScriptTest() override {
    UnregisterOleClass("Test.Object");
    RevokeActiveOleObject("Test.Running");
  }

  // What the script printed, joined by "|", or the error that stopped it.
  static QString Run(const QString& source) {
    // When a script fails, what it printed before the error is dropped and the error text alone is
    // returned.
    const TScriptOutcome outcome = RunScript("pascal", source);
    return outcome.Error.isEmpty() ? outcome.Output.join('|') : outcome.Error;
  }
};

TEST_F(DispatchScriptTest, ScriptsReadWriteAndCallMembersByName) {
  // The class string is found despite its different case. Reading 'hello' back shows that the
  // assignment arrived with exactly the put flag, since other flags would leave Caption unset.
  EXPECT_EQ(Run("var o;\nbegin\n  o := CreateOleObject('TEST.object');\n"
                "  o.Caption := 'hello';\n  Print(o.Caption);\n  Print(o.Sum(1, 2, 3));\n"
                "  Print(o.Items[4]);\nend."),
            "hello|6|40");
}

TEST_F(DispatchScriptTest, ClassStringsNobodyRegisteredAreRefused) {
  EXPECT_TRUE(
      Run("begin\n  CreateOleObject('Excel.Application');\nend.").contains("Invalid class string"));
  // This check has to come before the registration below, which makes the same class string
  // succeed.
  EXPECT_TRUE(
      Run("begin\n  GetActiveOleObject('Test.Running');\nend.").contains("Operation unavailable"));
  auto running = MakeInterface<TTestDispatch>();
  // The caption is set from the host side, so a script that prints it has reached this very object
  // and not a new one.
  running->Caption = QStringLiteral("already running");
  RegisterActiveOleObject("Test.Running", running);
  EXPECT_EQ(Run("var o;\nbegin\n  o := GetActiveOleObject('Test.Running');\n"
                "  Print(o.Caption);\nend."),
            "already running");
}

TEST_F(DispatchScriptTest, AFailingMemberIsARuntimeErrorOfTheScript) {
  const QString error =
      Run("var o;\nbegin\n  o := CreateOleObject('Test.Object');\n  o.Fail;\nend.");
  // The test looks for the text inside the error, which leaves room for whatever the script
  // runtime puts around it.
  EXPECT_TRUE(
      error.contains("Status code: -2147467259\r\nSource: TestServer\r\nDescription: It "
                     "broke"))
      << error.toStdString();
}

}  // namespace
}  // namespace zt::test
