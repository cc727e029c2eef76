/*
 * Checks the Variant value type through its public calls: which kind each factory yields, how
 * copies, moves and in-place setters treat the payload, and how references, shared text buffers
 * and kind names behave. Most cases put a payload in, replace or share it, then read back both the
 * value and the kind. Ownership is observed from outside, either by a counter that a small
 * interface object raises when it dies or by comparing text buffer addresses. Each test builds its
 * own Variants, so the order of the tests does not matter.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/Variant.h"
#include "platform/rtl/VariantPrinter.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

// An interface payload whose death can be seen. The counter is borrowed and must outlive each
// Variant that holds the object; with the default nullptr nothing is counted.
class TTextIntf : public IVariantInterface {
 public:
  explicit TTextIntf(QString text, int* destroyed = nullptr)
      : FText(std::move(text)), FDestroyed(destroyed) {}
  ~TTextIntf() override {
    if (FDestroyed) ++*FDestroyed;
  }
  std::optional<QString> TextValue() const override { return FText; }

 private:
  QString FText;
  int* FDestroyed;
};

TEST(VariantTest, FactoriesGiveTheirKindCodes) {
  struct Row {
    Variant Value;
    TVarType Kind;
  };
  // Several values fit only the kind they name: 60000 is above the signed 16-bit limit of 32767,
  // and 4000000000 is above the signed 32-bit limit of 2147483647. The plain constructors stand
  // beside the factories to pin which kind overload resolution picks.
  const Row rows[] = {
      {Variant(), varEmpty},
      {Variant::Null(), varNull},
      {Variant::FromSmallint(-5), varSmallint},
      {Variant::FromInteger(7), varInteger},
      {Variant(7), varInteger},
      {Variant::FromSingle(1.5f), varSingle},
      {Variant(1.5), varDouble},
      {Variant::FromCurrency(Currency{15000}), varCurrency},
      {Variant::FromDate(1.0), varDate},
      {Variant::FromOleStr("a"), varOleStr},
      {Variant::FromError(3), varError},
      {Variant(true), varBoolean},
      {Variant::FromShortInt(-1), varShortInt},
      {Variant::FromByte(200), varByte},
      {Variant::FromWord(60000), varWord},
      {Variant::FromLongWord(4000000000u), varLongWord},
      {Variant::FromInt64(1LL << 40), varInt64},
      {Variant::FromUInt64(~0ULL), varUInt64},
      {Variant::FromAnsiString("ab"), varString},
      {Variant("text"), varUString},
      {Variant::FromDispatch(nullptr), varDispatch},
      {Variant::FromUnknown(nullptr), varUnknown},
  };
  for (const auto& row : rows) EXPECT_EQ(row.Value.VType(), row.Kind) << row.Kind;
  // An upper bound, not an exact size: a larger inline payload fails here before it makes arrays
  // of Variant grow unnoticed.
  EXPECT_LE(sizeof(Variant), 32u);
}

TEST(VariantTest, CopiesAndMovesKeepValuesAndLeaveTheSourceEmpty) {
  Variant text("hello");
  Variant copy = text;
  EXPECT_EQ(copy, text);
  Variant moved = std::move(text);
  // A moved-from Variant must be Empty, which is stricter than the unspecified state the standard
  // library promises for its own types.
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(moved.ToString(), "hello");
  Variant number = Variant::FromInt64(42);
  // A text lands on a scalar here, and two lines on a scalar lands on a text, so assignment is
  // tried in both directions between owning and plain payloads.
  number = moved;
  EXPECT_EQ(number.ToString(), "hello");
  number = Variant(2.5);
  EXPECT_EQ(number.AsDouble(), 2.5);
  // The alias makes both sides of the copy assignment the same object; releasing the old payload
  // before reading the new one would lose the value.
  const Variant& same = number;
  number = same;  // self-assignment keeps the value
  EXPECT_EQ(number.AsDouble(), 2.5);
}

// IsObjectReference names only the reference the host made for that address and serial, however
// the Variant came by it (a copy, an assignment over a text) and whatever its words held before
// (an arithmetic result or a text over a reference keeps the old serial in its store).
TEST(VariantTest, AnObjectReferenceIsToldByItsKindTagAddressAndSerial) {
  const Variant reference = Variant::FromObjectReference(0x1000, 77);
  Variant overText("text");
  overText = reference;
  Variant number = reference;
  // The number now equals the address of the reference it replaced, so the kind has to tell the
  // two apart.
  number.SetInt64(0x1000);
  Variant textOverReference = reference;
  textOverReference = Variant("x");
  Variant pointing = reference;
  // IsObjectReference does not follow a by-reference Variant to its target. The Variant pointed at
  // must stay alive as long as this one is used.
  const Variant byRef = Variant::Reference(&pointing);
  struct TCase {
    const char* Name;
    Variant Value;
    bool Expected;
  };
  const TCase cases[] = {
      {"the reference", reference, true},
      {"a copy over a text", overText, true},
      {"another address", Variant::FromObjectReference(0x2000, 77), false},
      {"another serial", Variant::FromObjectReference(0x1000, 78), false},
      {"the address as a number", Variant::FromInt64(0x1000), false},
      {"the address set in place", number, false},
      {"no serial", Variant::FromObjectReference(0x1000, 0), false},
      {"a text over the reference", textOverReference, false},
      {"a reference to it", byRef, false},
      {"the address as an Integer", Variant::FromInteger(0x1000), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Value.IsObjectReference(0x1000, 77), c.Expected);
  }
}

TEST(VariantTest, ScalarMovesAndSettersReplaceAnyPayload) {
  // Moving a scalar into a Variant that owns text releases the text; the source ends Empty.
  Variant target("owned text");
  Variant scalar = Variant::FromInt64(-3);
  target = std::move(scalar);
  EXPECT_EQ(target.VType(), varInt64);
  EXPECT_EQ(target.AsInt64(), -3);
  EXPECT_TRUE(scalar.IsEmpty());
  target = std::move(target);  // self-move keeps the value
  EXPECT_EQ(target.AsInt64(), -3);

  struct Row {
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*Set)(Variant&);
    Variant Expected;
  };
  const Row rows[] = {
      {[](Variant& v) { v.SetInteger(-7); }, Variant::FromInteger(-7)},
      {[](Variant& v) { v.SetInt64(1LL << 40); }, Variant::FromInt64(1LL << 40)},
      {[](Variant& v) { v.SetUInt64(~0ULL); }, Variant::FromUInt64(~0ULL)},
      {[](Variant& v) { v.SetBoolean(true); }, Variant(true)},
      {[](Variant& v) { v.SetDouble(0.5); }, Variant(0.5)},
      {[](Variant& v) { v.SetNull(); }, Variant::Null()},
  };
  int destroyed = 0;
  for (const Row& row : rows) {
    // Built anew for each setter, so every setter meets a text, a counted interface and a plain
    // scalar as the old payload.
    Variant owned[] = {Variant("text"),
                       Variant::FromDispatch(MakeInterface<TTextIntf>("i", &destroyed)),
                       Variant::FromInteger(1)};
    for (Variant& v : owned) {
      row.Set(v);
      EXPECT_EQ(v, row.Expected);
      // The kind is compared on its own, so the test does not depend on operator== telling kinds
      // apart.
      EXPECT_EQ(v.VType(), row.Expected.VType());
    }
  }
  // One interface is made per row, so six rows must give six deaths; a setter that overwrote the
  // pointer without releasing it would leave the count short.
  EXPECT_EQ(destroyed, static_cast<int>(std::size(rows)));  // every interface released
}

TEST(VariantTest, InterfacesAreCountedAndFreedWithTheLastVariant) {
  int destroyed = 0;
  {
    Variant a = Variant::FromDispatch(MakeInterface<TTextIntf>("shown", &destroyed));
    Variant b = a;
    // Exactly two holders, a and b: the reference that MakeInterface created must have been handed
    // over, not kept as a third count.
    EXPECT_EQ(a.AsInterfaceUnchecked()->RefCount(), 2);
    EXPECT_EQ(b.ToString(), "shown");
    EXPECT_EQ(a, b);
  }
  EXPECT_EQ(destroyed, 1);
  // A null interface can be stored, but it has no text to give, so the conversion raises.
  EXPECT_THROW(Variant::FromUnknown(nullptr).ToString(), EVariantTypeCastError);
}

TEST(VariantTest, ReferencesPointAtTheFinalTarget) {
  Variant target = Variant::FromInteger(5);
  Variant ref = Variant::Reference(&target);
  EXPECT_EQ(ref.VType(), varByRef | varVariant);
  Variant refOfRef = Variant::Reference(&ref);
  // Taking a reference to a reference stores the final target, not the address of the Variant in
  // between.
  EXPECT_EQ(refOfRef.RefTargetUnchecked(), &target);
  EXPECT_EQ(refOfRef.AsInteger(), 5);
  // Deref returns the target itself, so this assignment replaces the target's value and leaves
  // refOfRef a reference.
  refOfRef.Deref() = Variant("changed");
  EXPECT_EQ(target.ToString(), "changed");
  EXPECT_THROW(Variant::Reference(nullptr), EVariantInvalidArgError);
}

TEST(VariantTest, AReferenceLoopRaisesInsteadOfHanging) {
  Variant a;
  Variant ref = Variant::Reference(&a);
  // The loop is closed after ref was made, so resolving targets in Reference cannot prevent it;
  // Deref has to notice it while following the chain.
  a = ref;  // a now refers to itself
  EXPECT_THROW(ref.Deref(), EVariantInvalidOpError);
}

TEST(VariantTest, AppendStringGrowsTheOwnBufferInPlace) {
  Variant s;
  // Appending to an Empty Variant turns it into a UnicodeString, while the Integer at the end of
  // this test is refused.
  s.AppendString("ab");
  EXPECT_EQ(s.VType(), varUString);
  s.AppendString("c");
  const QChar* before = s.AsWideStringUnchecked().constData();
  Variant shared = s;
  s.AppendString("d");  // shared: must not change the other Variant
  EXPECT_EQ(shared.ToString(), "abc");
  EXPECT_EQ(s.ToString(), "abcd");
  // The copy still has the old address, so it was s that moved to a new buffer when it grew.
  EXPECT_EQ(shared.AsWideStringUnchecked().constData(), before);
  EXPECT_THROW(Variant(1).AppendString("x"), EVariantInvalidOpError);
}

// A text assigned over a text shares the other's buffer, keeps its kind, and later changes to
// either leave the other as it was; a text over itself stays whole.
TEST(VariantTest, ATextOverATextSharesTheBufferAndStaysApart) {
  Variant target("old text");
  // The source has another text kind than the target, which shows that the kind travels with the
  // buffer.
  const Variant source = Variant::FromOleStr("new");
  target = source;
  EXPECT_EQ(target.VType(), varOleStr);
  // Equal addresses prove that no characters were copied; the append below must then detach the
  // target first, or source would read "new!" too.
  EXPECT_EQ(target.AsWideStringUnchecked().constData(), source.AsWideStringUnchecked().constData());
  target.AppendString("!");
  EXPECT_EQ(source.ToString(), "new");
  EXPECT_EQ(target.ToString(), "new!");
  const Variant& same = target;
  target = same;
  EXPECT_EQ(target.ToString(), "new!");
  Variant back("x");
  back = target;
  EXPECT_EQ(back.VType(), varOleStr);
  EXPECT_EQ(back.ToString(), "new!");
}

TEST(VariantTest, KindNamesFollowTheClassicTexts) {
  EXPECT_EQ(VarTypeAsText(varUString), "UnicodeString");
  // The array and by-reference flags are combined with a base kind by OR, and each shows as a
  // prefix before the base name.
  EXPECT_EQ(VarTypeAsText(varArray | varVariant), "Array Variant");
  EXPECT_EQ(VarTypeAsText(varByRef | varVariant), "ByRef Variant");
  EXPECT_EQ(VarTypeAsText(varLongWord), "LongWord");
  // A code without a name is written as a dollar sign and four hexadecimal digits.
  EXPECT_EQ(VarTypeAsText(0x0F), "$000F");
}

}  // namespace
}  // namespace zt
