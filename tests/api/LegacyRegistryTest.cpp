/*
 * Runs short scripts through the API runtime fixture and compares the printed lines, in order,
 * with fixed lists, which shows that hashing, JSON, cipher, array and application objects can be
 * reached from script code. When the lists differ, the joined runtime log goes into the failure
 * message.
 */
#include "ScriptRegistryTestSupport.h"

namespace zt::test {
namespace {

class LegacyRegistryTest : public TApiRuntimeFixture {};

TEST_F(LegacyRegistryTest, ScriptsReachTheCryptoAndJsonClasses) {
  // In a.b[1] the index counts from 0, so [10,20] gives its second element, 20. The hash is
  // expected as upper-case hex.
  const QString source = QStringLiteral(
      "var h: TZTSHA2Hash;\n    o: TZTJSONObject;\n    v: TZTJSONValue;\nbegin\n"
      "  h := TZTSHA2Hash.Create(nil);\n  Print(h.Hash('abc'));\n  h.Free;\n"
      "  o := TZTJSON.ParseToJSONObject('{\"a\":{\"b\":[10,20]}}');\n"
      "  v := o.GetValueByPath('a.b[1]');\n  Print(v.ToString);\n  v.Free;\n  o.Free;\nend.");
  EXPECT_EQ(RunMain(source),
            (QStringList{"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", "20"}))
      << Log.join('\n').toStdString();
}

// The cipher's settings through a variable that holds the bundle read 0 and take no writes; on
// the bundle's cipher they are its own.
TEST_F(LegacyRegistryTest, TheCipherSettingsReadZeroOnTheCryptoBundle) {
  const QString source = QStringLiteral(
      "var c, a;\nbegin\n  c := TZTCrypto.Create(nil);\n"
      "  c.AType := 2;\n  c.IVMode := 1;\n"
      "  Print(IntToStr(c.AType) + ' ' + IntToStr(c.IVMode) + ' ' + IntToStr(c.paddingMode));\n"
      "  a := c.AES;\n  a.AType := 2;\n  Print(IntToStr(a.AType));\n  c.Free;\nend.");
  EXPECT_EQ(RunMain(source), (QStringList{"0 0 0", "2"})) << Log.join('\n').toStdString();
}

TEST_F(LegacyRegistryTest, ScriptsReachTheTypedArraysAndTheApplication) {
  // One item is added, so index 0 reads 5, while index 7 lies past the end and must read 0 rather
  // than raise an error.
  const QString source = QStringLiteral(
      "var a: TZtArrayInteger;\nbegin\n  a := TZtArrayInteger.Create;\n  a.Add(5);\n"
      "  Print(IntToStr(a.GetItem(0)) + ' ' + IntToStr(a.GetItem(7)));\n  a.Free;\n"
      "  if Application <> nil then Print('app');\nend.");
  EXPECT_EQ(RunMain(source), (QStringList{"5 0", "app"})) << Log.join('\n').toStdString();
}

}  // namespace
}  // namespace zt::test
