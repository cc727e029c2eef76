/*
 * Calls routines exported by a test library through CallNativeRoutine and checks how each kind of
 * value travels in and out. A test looks up an address by name, fills arguments whose type tag
 * matches the field that is set, names the result type and reads the result field belonging to it.
 */
#include "platform/os/NativeCall.h"

#include "platform/os/SharedLibrary.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace zt::os {
namespace {

// An unknown name gives null, which CallNativeRoutine refuses with an exception, so a misspelt
// routine fails its test instead of being called.
void* Routine(const char* name) {
  void* library = FindOrLoadSharedLibrary(QStringLiteral(ZT_EXTERNAL_TEST_LIBRARY));
  return FindSharedLibrarySymbol(library, QString::fromLatin1(name));
}

// For integer types only: the value goes into the signed 64-bit field, whatever the tag.
// Floating-point and pointer arguments fill their own fields.
TNativeArg Arg(TNativeType type, std::int64_t value) {
  TNativeArg arg;
  arg.Type = type;
  arg.SInt = value;
  return arg;
}

TEST(NativeCallTest, IntegerFloatAndDoubleArgumentsAndResults) {
  const TNativeArg ints[] = {Arg(TNativeType::SInt32, 40), Arg(TNativeType::SInt32, -2)};
  EXPECT_EQ(CallNativeRoutine(Routine("zt_add"), ints, TNativeType::SInt32).SInt, 38);

  TNativeArg doubles[2];
  doubles[0].Type = doubles[1].Type = TNativeType::Double;
  doubles[0].Double = 1.5;
  doubles[1].Double = 4;
  EXPECT_EQ(CallNativeRoutine(Routine("zt_scale"), doubles, TNativeType::Double).Double, 6.0);

  TNativeArg single;
  single.Type = TNativeType::Float;
  single.Float = 3.0f;
  EXPECT_EQ(CallNativeRoutine(Routine("zt_half"), {&single, 1}, TNativeType::Float).Float, 1.5f);

  // The value needs 33 bits, so a cut to 32 would come back as 0x23456789.
  const TNativeArg wide[] = {Arg(TNativeType::SInt64, 0x123456789LL)};
  EXPECT_EQ(CallNativeRoutine(Routine("zt_int64_echo"), wide, TNativeType::SInt64).SInt,
            0x123456789LL);
}

TEST(NativeCallTest, NarrowResultsAreExtendedByTheirOwnSign) {
  const TNativeArg five[] = {Arg(TNativeType::SInt8, 5)};
  // As a byte, -5 is 0xFB, which would read as 251 if it were widened without its sign. The
  // unsigned case below is the opposite: 4000000000 would turn negative if its top bit were taken
  // as a sign.
  EXPECT_EQ(CallNativeRoutine(Routine("zt_negate8"), five, TNativeType::SInt8).SInt, -5);
  EXPECT_EQ(CallNativeRoutine(Routine("zt_big_cardinal"), {}, TNativeType::UInt32).UInt,
            4000000000u);
}

TEST(NativeCallTest, ShortStringResultComesBackInItsBuffer) {
  const TNativeResult result =
      CallNativeRoutine(Routine("zt_short_result"), {}, TNativeType::ShortString);
  // The first byte holds the length and the characters start at index 1.
  ASSERT_EQ(result.ShortString[0], 5);
  EXPECT_EQ(std::memcmp(&result.ShortString[1], "short", 5), 0);
}

TEST(NativeCallTest, PointerOutArgumentIsWrittenByTheRoutine) {
  void* written = nullptr;
  TNativeArg out;
  out.Type = TNativeType::Pointer;
  // The argument is the address of the local pointer, so the routine writes through it into
  // written.
  out.Pointer = &written;
  EXPECT_EQ(CallNativeRoutine(Routine("zt_fill_pointer"), {&out, 1}, TNativeType::SInt32).SInt, 8);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(written), 0x1234u);
}

TEST(NativeCallTest, RefusesANullAddressAndAShortStringArgument) {
  EXPECT_THROW(CallNativeRoutine(nullptr, {}, TNativeType::Void), EArgumentException);
  TNativeArg bad;
  bad.Type = TNativeType::ShortString;
  // The address is valid here, so the exception can only be due to the argument: a short string is
  // supported as a result, not as a parameter.
  EXPECT_THROW(CallNativeRoutine(Routine("zt_add"), {&bad, 1}, TNativeType::SInt32),
               EArgumentException);
}

}  // namespace
}  // namespace zt::os
