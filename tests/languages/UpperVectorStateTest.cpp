// A script runs with the processor's vector registers clear of the AVX state that Qt's text hash
// leaves behind, which would slow every SSE instruction of the run.
#include "engine/compiler/Script.h"
#include "engine/scripter/Scripter.h"
#include "engine/support/QtPrinters.h"
#include "engine/values/ScriptValues.h"
#include "languages/PrintCapture.h"
#include "languages/VxoPascalLanguage.h"

#include <gtest/gtest.h>
#include <QHash>

#include <memory>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

namespace zt::test {
namespace {

// Whether the processor tells which register states are in use (XGETBV with ECX = 1) and has AVX.
bool CanTellUpperHalvesInUse() {
#if defined(__x86_64__) && defined(__GNUC__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & (1u << 28)) || !(ecx & (1u << 27)))
    return false;
  if (!__get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx)) return false;
  return (eax & (1u << 2)) != 0;
#else
  return false;
#endif
}

bool UpperHalvesInUse() {
#if defined(__x86_64__) && defined(__GNUC__)
  unsigned low = 0, high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
  return (low & (1u << 2)) != 0;
#else
  return false;
#endif
}

size_t HashOfText() {
  return qHash(QStringLiteral("a name a host keeps in a QHash"), 7);
}

class UpperVectorStateTest : public testing::Test {
 protected:
  UpperVectorStateTest() {
    Scripter.DefineMethod("Print", 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&TPrintCapture::Print>(&Printed));
    Scripter.DefineMethod("HashText", 0, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Function<&HashText>());
    Scripter.DefineMethod("UpperHalvesInUse", 0, TvxTypeKind::tkVariant, nullptr,
                          TMachineProc::Function<&ReportUpperHalves>());
    Unit = Scripter.AddScript(std::make_unique<TvxVXOPascalScript>(&Scripter));
    Scripter.SetCurrentScript(Unit);
  }

  static void HashText(TvxVirtualMachine*) { (void)HashOfText(); }
  static void ReportUpperHalves(TvxVirtualMachine* m) {
    m->ReturnOutputArg(Variant(UpperHalvesInUse()));
  }

  TvxCustomScripter Scripter;
  TvxScript* Unit = nullptr;
  TPrintCapture Printed;
};

// Both where the run begins (after a compile and a hash by the host) and after a host routine
// that hashes a text.
TEST_F(UpperVectorStateTest, ScriptRunsWithTheUpperHalvesClear) {
  if (!CanTellUpperHalvesInUse()) GTEST_SKIP() << "the processor does not tell its AVX state";
  (void)HashOfText();
  if (!UpperHalvesInUse()) GTEST_SKIP() << "Qt's text hash leaves the AVX state clear here";
  Unit->SetSourceText(
      "begin\n"
      "  Print(UpperHalvesInUse);\n"
      "  HashText;\n"
      "  Print(UpperHalvesInUse);\n"
      "end.");
  Unit->Compile();
  (void)HashOfText();
  Scripter.Execute();
  EXPECT_EQ(Printed.Lines, (QStringList{"False", "False"}));
}

}  // namespace
}  // namespace zt::test
