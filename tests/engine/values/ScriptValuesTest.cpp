/*
 * Exercises the conversions between Variants and the plain values a script engine needs: numbers,
 * characters, texts, objects, array elements and references. Most tests run a table of inputs
 * through one or more conversions and compare the results, with separate checks for inputs that
 * must raise. The object tests follow an address from ObjectToVariant back through
 * VariantToObject, including after the object is destroyed. The last tests cover packed source
 * positions, ordinals in raw memory and the shared script constants.
 */
#include "engine/values/EngineErrors.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/VariantArray.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <memory>
#include <new>

namespace zt {
namespace {

// An interface that offers a text value. DescribeVariant shows that text, but the numeric
// conversions ignore it and give 0.
class TTextIntf : public IVariantInterface {
 public:
  std::optional<QString> TextValue() const override { return QStringLiteral("intf"); }
};

// With TCircle below it, this gives a two-level hierarchy: a circle must pass a check for TShape,
// and a shape must fail one for TCircle.
class TShape : public TObject {
  ZT_CLASS(TShape, TObject)
};
class TCircle : public TShape {
  ZT_CLASS(TCircle, TShape)
};
ZT_DEFINE_CLASS(TShape, TObject)
ZT_DEFINE_CLASS(TCircle, TShape)

TEST(ScriptValuesTest, StrToFloatLenientReadsTheLeadingNumber) {
  struct Row {
    const char* Text;
    double Expected;
  };
  // The longest valid number at the start counts and the rest is dropped, so "1e+" gives 1. Comma
  // and point both act as the decimal separator, and a second one ends the number: "1,5,3" gives
  // 1.5. Leading spaces are skipped but a leading tab is not, so "\t5" gives 0.
  const Row rows[] = {
      {"1.5", 1.5}, {"1,5", 1.5},     {"1,5,3", 1.5}, {"1.5,3", 1.5}, {"  -2.5e2xyz", -250},
      {"", 0},      {"abc", 0},       {"True", 0},    {"1e", 1},      {"1e+", 1},
      {".5", 0.5},  {"+7", 7},        {"\t5", 0},     {"12abc", 12},  {"0.1", 0.1},
      {"-", 0},     {"2.675", 2.675}, {"1e-400", 0},  {"3E2", 300},   {"- 5", 0},
  };
  for (const auto& row : rows) EXPECT_EQ(StrToFloatLenient(row.Text), row.Expected) << row.Text;
  // Too large a number becomes infinity instead of an error, just as the too small "1e-400" above
  // becomes 0.
  EXPECT_EQ(StrToFloatLenient("1e400"), std::numeric_limits<double>::infinity());
}

TEST(ScriptValuesTest, IntegerFloatAndUnsignedConversionsTable) {
  auto intf = Variant::FromDispatch(MakeInterface<TTextIntf>());
  struct Row {
    Variant Value;
    std::int32_t Integer;
    std::uint64_t Unsigned;
    double Float;
  };
  // Floats and numeric texts round to the nearest integer, with halves going to the even one, so
  // 2.5 gives 2 and 3.5 gives 4. The Integer result of 5e9 is 5000000000 - 4294967296 = 705032704.
  // Currency counts ten-thousandths, so 25000 means 2.5. Null, Empty and interfaces give 0 in each
  // column.
  const Row rows[] = {
      {Variant(7), 7, 7, 7.0},
      {Variant::FromWord(65535), 65535, 65535, 65535.0},
      {Variant::FromError(3), 3, 3, 3.0},
      {Variant(2.5), 2, 2, 2.5},  // halves to even
      {Variant(3.5), 4, 4, 3.5},
      {Variant(5e9), 705032704, 5000000000ULL, 5e9},  // low 32 bits only in the Integer
      {Variant::FromCurrency(Currency{25000}), 2, 2, 2.5},
      {Variant::FromSingle(1.5f), 2, 2, 1.5},
      {Variant::FromDate(1.25), 1, 1, 1.25},
      {Variant("12.6"), 13, 13, 12.6},
      {Variant("1,5"), 2, 2, 1.5},
      {Variant("True"), 0, 0, 0.0},  // text is never a Boolean here
      {Variant("abc"), 0, 0, 0.0},
      {Variant::FromAnsiString("42"), 42, 42, 42.0},
      {Variant(true), 1, 1, 1.0},  // the Boolean itself is 1, not -1
      {Variant(false), 0, 0, 0.0},
      {Variant::Null(), 0, 0, 0.0},
      {intf, 0, 0, 0.0},
      {Variant(), 0, 0, 0.0},
      {Variant::FromInt64(-5), -5, 0, -5.0},
      {Variant::FromShortInt(-3), -3, 0, -3.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(DescribeVariant(row.Value).toStdString());
    EXPECT_EQ(VariantToIntegerLenient(row.Value), row.Integer);
    EXPECT_EQ(VariantToFloat(row.Value), row.Float);
    // The Int64 and ShortInt rows hold negative numbers, so their Unsigned column is not compared.
    // The next test shows that an Int64 of -1 raises an overflow there.
    if (row.Value.VType() != varInt64 && row.Value.VType() != varShortInt) {
      EXPECT_EQ(VariantToUInt64(row.Value), row.Unsigned);
    }
  }
  EXPECT_EQ(VariantToInt64(Variant(5e9)), 5000000000LL);
  // All 64 bits must survive. A detour through a double would round this value up to 2 to the
  // power 64, and one through a signed integer would make it -1.
  EXPECT_EQ(VariantToUInt64(Variant::FromUInt64(~0ULL)), ~0ULL);
}

TEST(ScriptValuesTest, LastRowCastsFailWithTheValueSystemsErrors) {
  // An integer kind outside the Integer range raises, whereas the double 5e9 in the table above
  // wraps to its low 32 bits. The same holds for a LongWord of 4000000000, which is above
  // 2147483647.
  EXPECT_THROW(VariantToIntegerLenient(Variant::FromInt64(1LL << 40)), EVariantOverflowError);
  EXPECT_THROW(VariantToIntegerLenient(Variant::FromLongWord(4000000000u)), EVariantOverflowError);
  EXPECT_THROW(VariantToIntegerLenient(VarArrayOf({1})), EVariantTypeCastError);
  EXPECT_THROW(VariantToFloat(VarArrayOf({1})), EVariantTypeCastError);
  EXPECT_THROW(VariantToUInt64(Variant::FromInt64(-1)), EVariantOverflowError);
  // VariantToInt64 is strict about text: "abc" raises here, though VariantToIntegerLenient and
  // VariantToUInt64 turn it into 0.
  EXPECT_THROW(VariantToInt64(Variant("abc")), EVariantTypeCastError);
  Variant target = 9;
  // A reference is followed to its target before the conversion.
  EXPECT_EQ(VariantToIntegerLenient(Variant::Reference(&target)), 9);
}

// Integers in the Integer range are taken without the checked cast; at and beyond the edges of
// that range every integer kind gives what the checked cast gives, or its error.
TEST(ScriptValuesTest, IntegerArgumentsMatchTheCheckedCastAtTheEdges) {
  const std::int64_t edges[] = {0,
                                -1,
                                INT32_MAX,
                                INT32_MIN,
                                std::int64_t{INT32_MAX} + 1,
                                std::int64_t{INT32_MIN} - 1,
                                INT64_MAX,
                                INT64_MIN};
  for (const std::int64_t edge : edges) {
    // The casts wrap each edge into the narrower kinds, which adds further values to the test. For
    // example, -1 becomes 4294967295 as a LongWord, which overflows, and 255 as a Byte, which
    // fits.
    const Variant values[] = {Variant::FromInt64(edge),
                              Variant::FromInteger(static_cast<std::int32_t>(edge)),
                              Variant::FromLongWord(static_cast<std::uint32_t>(edge)),
                              Variant::FromSmallint(static_cast<std::int16_t>(edge)),
                              Variant::FromByte(static_cast<std::uint8_t>(edge))};
    for (const Variant& value : values) {
      SCOPED_TRACE(DescribeVariant(value).toStdString());
      bool overflow = false;
      std::int32_t expected = 0;
      // AsInteger is the yardstick, so its overflow is recorded and then demanded of the lenient
      // conversion too. Another kind of exception is not caught and fails the test.
      try {
        expected = value.AsInteger();
      } catch (const EVariantOverflowError&) {
        overflow = true;
      }
      if (overflow)
        EXPECT_THROW(VariantToIntegerLenient(value), EVariantOverflowError);
      else
        EXPECT_EQ(VariantToIntegerLenient(value), expected);
    }
  }
}

TEST(ScriptValuesTest, RoundingFollowsTheCurrentMode) {
  // The rounding mode outlives the test, so it is set back to nearest for the tests that follow.
  // The result is stored first so that the comparison itself runs in the normal mode.
  std::fesetround(FE_UPWARD);
  const std::int32_t upward = VariantToIntegerLenient(Variant(2.1));
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(upward, 3);
  EXPECT_EQ(VariantToIntegerLenient(Variant(2.1)), 2);
}

TEST(ScriptValuesTest, CharactersKeepTheLowBitsOfNumbersAndTheFirstUnitOfTexts) {
  struct Row {
    Variant Value;
    char16_t Char;
    char16_t WideChar;
  };
  // 321 is 0x141: VariantToChar keeps the low byte 0x41, which is 65, while VariantToWideChar
  // keeps all 16 bits. Empty text gives 0, and so does an array, which the numeric conversions
  // reject with an error.
  const Row rows[] = {
      {Variant(321), 65, 321},
      {Variant(65.4), 65, 65},
      {Variant(u"\u0141x"), 0x141, 0x141},  // texts give their full first code unit
      {Variant(""), 0, 0},
      {Variant(true), 1, 1},
      {Variant::Null(), 0, 0},
      {Variant(), 0, 0},
      {Variant::FromInt64(321), 65, 321},
      {VarArrayOf({1}), 0, 0},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(VariantToChar(row.Value), row.Char);
    EXPECT_EQ(VariantToWideChar(row.Value), row.WideChar);
  }
}

TEST(ScriptValuesTest, ObjectsTravelAsLiveAddresses) {
  auto circle = std::make_unique<TCircle>();
  const Variant carried = ObjectToVariant(circle.get());
  // The object travels as an Int64 holding its address, so a script can treat it like any other
  // number.
  EXPECT_EQ(carried.VType(), varInt64);
  EXPECT_EQ(VariantToObject(carried), circle.get());
  // The class check accepts descendants of the requested class, and a circle is a TShape.
  EXPECT_EQ(VariantToObject(carried, TShape::StaticClass()), circle.get());
  EXPECT_EQ(VariantToObject(ObjectToVariant(nullptr)), nullptr);
  // A float that holds the address exactly reads back all 64 bits.
  const auto address = reinterpret_cast<std::uintptr_t>(circle.get());
  EXPECT_EQ(VariantToObject(Variant(static_cast<double>(address))), circle.get());
  Variant ref = Variant::Reference(const_cast<Variant*>(&carried));
  EXPECT_EQ(VariantToObject(ref), circle.get());
  // Null, Empty, a nil interface, "0" and False all stand for address 0. They give a null pointer
  // and no error, the same as a carried nullptr.
  EXPECT_EQ(VariantToObject(Variant::Null()), nullptr);
  EXPECT_EQ(VariantToObject(Variant()), nullptr);
  EXPECT_EQ(VariantToObject(Variant::FromUnknown(nullptr)), nullptr);
  EXPECT_EQ(VariantToObject(Variant("0")), nullptr);
  EXPECT_EQ(VariantToObject(Variant(false)), nullptr);
}

TEST(ScriptValuesTest, ForgedStaleAndMistypedObjectReferencesRaise) {
  auto shape = std::make_unique<TShape>();
  const Variant carried = ObjectToVariant(shape.get());
  // The object is alive but of the wrong class, which raises EInvalidCast. The cases below name no
  // live object at all and raise EInvalidObjectReference.
  EXPECT_THROW(VariantToObject(carried, TCircle::StaticClass()), EInvalidCast);
  // Frees the object while the Variant still holds its address, so the lookup has to notice that
  // nothing lives there any more.
  shape.reset();
  try {
    VariantToObject(carried);
    FAIL() << "a freed object was accepted";
  } catch (const EInvalidObjectReference& e) {
    EXPECT_EQ(e.Message(), "Invalid object reference");
  }
  EXPECT_THROW(VariantToObject(Variant::FromInt64(12345)), EInvalidObjectReference);
  EXPECT_THROW(VariantToObject(Variant(true)), EInvalidObjectReference);  // address 1
  // Text is read as a number first and then checked like any other address.
  EXPECT_THROW(VariantToObject(Variant("4096")), EInvalidObjectReference);
}

TEST(ScriptValuesTest, AReferenceToAFreedObjectStaysInvalidWhenItsAddressIsReused) {
  // The storage is kept, so the second object is built at exactly the address of the first.
  alignas(TShape) unsigned char storage[sizeof(TShape)];
  auto* first = new (storage) TShape();
  const Variant stale = ObjectToVariant(first);
  // The copy and the array element are made while the first object lives, so both take over its
  // serial number. Made later from the bare number, they would carry none and resolve to the
  // second object.
  Variant copied = stale;
  const Variant held = VarArrayOf({stale});
  first->~TShape();
  auto* second = new (storage) TShape();
  // The rest of the test means something only if the address really is reused, so a mismatch stops
  // it here.
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  EXPECT_THROW(VariantToObject(stale), EInvalidObjectReference);
  EXPECT_THROW(VariantToObject(copied), EInvalidObjectReference);
  EXPECT_THROW(VariantToObject(VarArrayGet(held, {0})), EInvalidObjectReference);
  EXPECT_THROW(VariantToObject(Variant::Reference(&copied)), EInvalidObjectReference);
  // The new object's own reference works, and so does its address as a plain integer (one that
  // went through arithmetic or text carries no serial number).
  EXPECT_EQ(VariantToObject(ObjectToVariant(second)), second);
  EXPECT_EQ(VariantToObject(Variant::FromInt64(stale.AsInt64Unchecked())), second);
  // The stale reference still reads as the same number.
  EXPECT_EQ(stale.AsInt64(), ObjectToVariant(second).AsInt64());
  // Storing the same number through SetInt64 drops the serial number. The Variant that was refused
  // above is now a plain integer and resolves to the object living at that address.
  copied.SetInt64(stale.AsInt64Unchecked());
  EXPECT_EQ(VariantToObject(copied), second);
  // The object was built in a local buffer, so its destructor is called by hand and delete must
  // not be used.
  second->~TShape();
}

TEST(ScriptValuesTest, TextsAndKindTests) {
  Variant target = 1.5;
  EXPECT_EQ(VariantToString(Variant::Null()), "");
  EXPECT_EQ(VariantToString(Variant()), "");
  EXPECT_EQ(VariantToString(Variant::Reference(&target)), "1.5");
  EXPECT_EQ(VariantToString(Variant(true)), "True");
  EXPECT_THROW(VariantToString(VarArrayOf({1})), EVariantTypeCastError);
  Variant text = "x";
  EXPECT_TRUE(VariantIsString(Variant::Reference(&text)));
  EXPECT_TRUE(VariantIsString(Variant::FromAnsiString("x")));
  EXPECT_TRUE(VariantIsString(Variant::FromOleStr("x")));
  EXPECT_FALSE(VariantIsString(Variant(1)));
  // Boolean and the integer kinds of each width count as ordinal.
  for (const Variant& v : {Variant::FromSmallint(1), Variant(1), Variant(true),
                           Variant::FromShortInt(1), Variant::FromByte(1), Variant::FromWord(1),
                           Variant::FromLongWord(1), Variant::FromInt64(1), Variant::FromUInt64(1)})
    EXPECT_TRUE(VariantIsOrdinal(v)) << v.VType();
  // Converting to a whole number is not enough to be ordinal: an Error value and a Currency both
  // convert, yet neither counts.
  for (const Variant& v : {Variant(1.0), Variant("1"), Variant(), Variant::FromError(1),
                           Variant::FromCurrency(Currency{1})})
    EXPECT_FALSE(VariantIsOrdinal(v)) << v.VType();
}

TEST(ScriptValuesTest, ArrayBoundsAndLengths) {
  // The array runs from 1 to 3, so the low bound differs from 0 and the length is 3 - 1 + 1 = 3.
  const Variant array = VarArrayCreate({1, 3}, varVariant);
  EXPECT_EQ(VarArrayLow(array), 1);
  EXPECT_EQ(VarArrayHigh(array), 3);
  EXPECT_EQ(VarLength(array), 3);
  EXPECT_EQ(VarLength(Variant::Null()), 0);
  // For a value that is not an array the length is that of its text, so the number 123 has length
  // 3.
  EXPECT_EQ(VarLength(Variant(123)), 3);
  EXPECT_EQ(VarLength(Variant("hello")), 5);
  // A high bound one below the low bound makes an empty array: -1 - 0 + 1 = 0.
  EXPECT_EQ(VarLength(VarArrayCreate({0, -1}, varVariant)), 0);
  // Unlike VarLength, the bound functions accept arrays only and raise for anything else tried
  // here.
  EXPECT_THROW(VarArrayHigh(Variant(1)), EVariantNotAnArrayError);
  EXPECT_THROW(VarArrayLow(Variant("abc")), EVariantNotAnArrayError);
}

TEST(ScriptValuesTest, DescribeVariantLabelsByKind) {
  Variant target = 5;
  struct Row {
    Variant Value;
    const char* Expected;
  };
  // Most kinds give a label, a colon and the text of the value. ShortInt, Int64 and UInt64 give
  // the bare number, and a reference gives its target's text without a label. Arrays and unknown
  // interfaces become "(unknown)" instead of raising, so the function can describe them in failure
  // messages.
  const Row rows[] = {
      {Variant(), "Empty"},
      {Variant::Null(), "Null"},
      {Variant::FromSmallint(2), "Smallint:2"},
      {Variant(5), "Integer:5"},
      {Variant::FromSingle(1.5f), "Single:1.5"},
      {Variant(1.5), "Double:1.5"},
      {Variant::FromCurrency(Currency{15000}), "Currency:1.5"},
      {Variant::FromDate(0), "Date:30.12.1899"},
      {Variant::FromOleStr("o"), "OleStr:o"},
      {Variant::FromDispatch(MakeInterface<TTextIntf>()), "Dispatch:intf"},
      {Variant::FromError(4), "Error:4"},
      {Variant(true), "Boolean:True"},
      {Variant::FromByte(1), "Byte:1"},
      {Variant::FromWord(2), "Word:2"},
      {Variant::FromLongWord(3), "Longword:3"},
      {Variant::FromAnsiString("a"), "String:a"},
      {Variant("u"), "UnicodeString:u"},
      {Variant::FromShortInt(-1), "-1"},
      {Variant::FromInt64(77), "77"},
      {Variant::FromUInt64(78), "78"},
      {Variant::Reference(&target), "5"},
      {VarArrayOf({1}), "(unknown)"},
      {Variant::FromUnknown(nullptr), "(unknown)"},
  };
  for (const auto& row : rows) EXPECT_EQ(DescribeVariant(row.Value), row.Expected);
}

TEST(ScriptValuesTest, VarRecElementsByTag) {
  auto circle = std::make_unique<TCircle>();
  const QString wide = QStringLiteral("wide");
  const QByteArray bytes("bytes");
  const Variant inner = Variant::FromWord(9);
  struct Row {
    TVarRec Element;
    Variant Expected;
  };
  // Single characters, narrow or wide, become texts. An object goes in by the same route as
  // ObjectToVariant, and a Variant element comes out as it went in, here still a Word. The value 1
  // << 40 does not fit an Integer and stays an Int64.
  const Row rows[] = {
      {TVarRec(std::int32_t{5}), Variant::FromInteger(5)},
      {TVarRec(true), Variant(true)},
      {TVarRec('c'), Variant("c")},
      {TVarRec(2.5), Variant(2.5)},
      {TVarRec(bytes, TVarRec::vtString), Variant("bytes")},
      {TVarRec(static_cast<TObject*>(circle.get())), ObjectToVariant(circle.get())},
      {TVarRec(u'\u0141'), Variant(u"\u0141")},
      {TVarRec(bytes), Variant::FromAnsiString("bytes")},
      {TVarRec(Currency{12345}), Variant::FromCurrency(Currency{12345})},
      {TVarRec(inner), inner},
      {TVarRec(std::int64_t{1} << 40), Variant::FromInt64(std::int64_t{1} << 40)},
      {TVarRec(wide), Variant(wide)},
  };
  for (const auto& row : rows) EXPECT_EQ(VarRecToVariant(row.Element), row.Expected);
}

TEST(ScriptValuesTest, UnsupportedVarRecTagsRaiseScripterFatal) {
  for (std::uint8_t tag : {5, 6, 8, 10, 14, 15, 18, 200}) {
    try {
      // The payload is null, so the refusal has to come from the tag alone, without reading any
      // data.
      VarRecToVariant(TVarRec(tag, nullptr));
      // The cast makes the stream print a number, since a std::uint8_t would be written as a
      // character.
      FAIL() << "tag " << int(tag) << " accepted";
    } catch (const EvxScripterFatal& e) {
      EXPECT_EQ(e.Message(),
                QStringLiteral("Unsupported parameter type in array of const: %1").arg(tag));
    }
  }
}

TEST(ScriptValuesTest, ReferencesPointAtTheInnermostTarget) {
  Variant value = 3;
  Variant ref = VariantReference(&value);
  // A reference to a reference is collapsed when it is made. It points straight at value and not
  // at ref, so one step always reaches the real target.
  Variant refOfRef = VariantReference(&ref);
  EXPECT_EQ(refOfRef.VType(), varByRef | varVariant);
  EXPECT_EQ(refOfRef.RefTargetUnchecked(), &value);
}

// The position functions are templates that need just this field, so this small type can take the
// place of a real instruction.
struct TFakeInstruction {
  std::uint32_t vDebugInfo;
};

TEST(ScriptValuesTest, PackedSourcePositions) {
  // Packed positions count from 1 and are read back from 0, so row 10 and column 7 come out as 9
  // and 6.
  const TFakeInstruction code{MakeDebugInfo(10, 7)};
  EXPECT_EQ(InstructionRow(&code), 9);
  EXPECT_EQ(InstructionCol(&code), 6);
  // A bare nullptr has no instruction type to deduce, so the type is spelled out. Without an
  // instruction, both functions give -1.
  EXPECT_EQ(InstructionRow<TFakeInstruction>(nullptr), -1);
  EXPECT_EQ(InstructionCol<TFakeInstruction>(nullptr), -1);
  // These are the largest row (20 bits) and column (12 bits), which together set all 32 bits. A
  // signed shift would read the column as -1 and return -2 instead of 4094.
  EXPECT_EQ(DebugInfoRow(MakeDebugInfo(1048575, 4095)), 1048574);
  EXPECT_EQ(DebugInfoCol(MakeDebugInfo(1048575, 4095)), 4094);  // unsigned shift
  // The column sits above the row's 20 bits: 2 * 1048576 + 3 = 2097155.
  EXPECT_EQ(MakeDebugInfo(3, 2), (2u << 20) + 3u);
}

TEST(ScriptValuesTest, OrdinalMemoryBySize) {
  std::uint32_t word = 0x12345678;
  // The low byte comes first in memory, so size 1 reads 0x78 and size 2 reads 0x5678. A size other
  // than 1 or 2, such as 3, reads all four bytes, so the memory must be at least that wide.
  EXPECT_EQ(ReadOrdinalBySize(&word, 1), 0x78u);
  EXPECT_EQ(ReadOrdinalBySize(&word, 2), 0x5678u);
  EXPECT_EQ(ReadOrdinalBySize(&word, 4), 0x12345678u);
  EXPECT_EQ(ReadOrdinalBySize(&word, 3), 0x12345678u);
  // Only the low bytes that the size names are replaced: 0x12345678 becomes 0x123456DD, and then
  // 0x1234CCDD with size 2. Size 0 is treated as four bytes and replaces the whole word.
  WriteOrdinalBySize(&word, 0xAABBCCDD, 1);
  EXPECT_EQ(word, 0x123456DDu);
  WriteOrdinalBySize(&word, 0xAABBCCDD, 2);
  EXPECT_EQ(word, 0x1234CCDDu);
  WriteOrdinalBySize(&word, 0xAABBCCDD, 0);
  EXPECT_EQ(word, 0xAABBCCDDu);
  const std::int32_t mask = 0x15;
  EXPECT_EQ(RecordFieldValue(&mask), 0x15);
}

TEST(ScriptValuesTest, ScriptConstantsAndTheSharedNull) {
  EXPECT_EQ(ScriptConstant(scTrue), Variant(true));
  EXPECT_EQ(ScriptConstant(scFalse), Variant(false));
  EXPECT_EQ(ScriptConstant(scNull), Variant::Null());
  EXPECT_EQ(ScriptConstant(scUnassigned), Variant());
  // Nil is a Byte of 0, distinct from Null and Empty. VariantToObject would read it as a null
  // pointer, as it does other zero values.
  EXPECT_EQ(ScriptConstant(scNil), Variant::FromByte(0));
  // Compares addresses: the function returns a reference to one shared Variant per index, not a
  // fresh copy, and scTrue is index 0.
  EXPECT_EQ(&ScriptConstant(scTrue), &ScriptConstant(0));
  EXPECT_TRUE(NullVariant().IsNull());
  // Indexes outside the table on either side raise an internal error.
  EXPECT_THROW(ScriptConstant(5), EvxInternalError);
  EXPECT_THROW(ScriptConstant(-1), EvxInternalError);
}

}  // namespace
}  // namespace zt
