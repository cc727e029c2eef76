// Handlers of the data instructions that do more than the dispatch loop keeps inline: operators
// on rounded integers, class references, element access of arrays, strings and default
// properties, the side stack and array construction.
#include "engine/machine/MachineUnit.h"
#include "engine/machine/NestedElements.h"
#include "engine/machine/ScriptFieldSites.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScriptValues.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/CharacterText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/VariantArray.h"
#include "platform/rtl/VariantOps.h"

#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

namespace zt {

std::int64_t TvxVirtualMachine::RoundedOperand(const Variant& value) {
  const Variant& v = value.Deref();
  if (v.HasSignedIntPayload()) return v.AsInt64Unchecked();
  if (v.IsBoolean()) return v.AsBooleanUnchecked() ? -1 : 0;
  const double rounded = std::nearbyint(v.AsDouble());
  if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
    RaiseVarOverflowError(v.VType(), varInt64);
  return static_cast<std::int64_t>(rounded);
}

namespace {

Variant LowInteger(std::uint64_t bits) {
  return Variant::FromInteger(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
}

}  // namespace

void TvxVirtualMachine::DoBinaryOperator(TInstruction op) {
  if (FStackTop < 2) RaiseStackUnderflow();
  Variant& slot = FProcStack[FStackTop - 2];
  const Variant& left = slot.Deref();
  const Variant& right = FProcStack[FStackTop - 1].Deref();
  Variant result;
  switch (op) {
    case inOperConcat:
      result = Variant(VariantToString(left) + VariantToString(right));
      break;
    case inOperSlash:
      result = VarDiv(left, right);
      break;
    case inOperExp:
      result = Variant(std::pow(left.AsDouble(), right.AsDouble()));
      break;
    case inOperOr:
    case inOperXor:
    case inOperAnd: {
      const auto a = static_cast<std::uint64_t>(RoundedOperand(left));
      const auto b = static_cast<std::uint64_t>(RoundedOperand(right));
      result = LowInteger(op == inOperOr ? (a | b) : op == inOperXor ? (a ^ b) : (a & b));
      break;
    }
    case inOperDiv:
    case inOperMod: {
      const std::int64_t a = RoundedOperand(left);
      const std::int64_t b = RoundedOperand(right);
      if (b == 0) throw EDivByZero(QStringLiteral("Division by zero"));
      // The one quotient that does not fit wraps, as the machine's 64-bit division would.
      if (b == -1)
        result = LowInteger(op == inOperDiv ? 0 - static_cast<std::uint64_t>(a) : 0);
      else
        result = LowInteger(static_cast<std::uint64_t>(op == inOperDiv ? a / b : a % b));
      break;
    }
    case inOperShl:
    case inOperShr: {
      const auto a = static_cast<std::uint64_t>(RoundedOperand(left));
      const auto places = static_cast<unsigned>(RoundedOperand(right) & 63);
      result = LowInteger(op == inOperShl ? a << places : a >> places);
      break;
    }
    default:
      RaiseInternalError(QStringLiteral("Not an operator: %1").arg(InstructionName(op)));
  }
  slot = std::move(result);
  --FStackTop;
}

void TvxVirtualMachine::DoPushClass(TSimplifiedCode& c) {
  if (!c.vPointer) {
    c.vPointer = FScripter ? FScripter->ClassByName(c.vString) : nullptr;
    if (!c.vPointer)
      FUnit->RuntimeError(QStringLiteral("Invalid class reference '%1'").arg(c.vString) +
                          FUnit->SourcePositionText(&c));
  }
  PushSlot() = ObjectToVariant(static_cast<TvxClass*>(c.vPointer));
}

namespace {

// The registry entry a class reference value designates; nullptr for anything else (a forged
// number included: it is looked up in the live-object table, never dereferenced blindly).
TvxClass* ClassOfReference(const Variant& value) {
  if (!value.HasSignedIntPayload() || value.AsInt64Unchecked() == 0) return nullptr;
  return static_cast<TvxClass*>(FindLiveObject(
      static_cast<std::uintptr_t>(value.AsInt64Unchecked()), TvxClass::StaticClass()));
}

}  // namespace

void TvxVirtualMachine::DoOperIs() {
  if (FStackTop < 2) RaiseStackUnderflow();
  Variant& slot = FProcStack[FStackTop - 2];
  TObject* object = VariantToObject(slot.Deref());
  bool result = false;
  if (object) {
    const Variant& right = FProcStack[FStackTop - 1].Deref();
    TvxClass* entry = ClassOfReference(right);
    if (!entry)
      RuntimeError(QStringLiteral("Invalid class reference '%1'").arg(DescribeVariant(right)));
    result = entry->ClassRef && object->InheritsFrom(entry->ClassRef);
  }
  slot = Variant(result);
  --FStackTop;
}

// ---- element access ---------------------------------------------------------------------------

namespace {

// The indexes of one array access as integers. Most arrays have few dimensions: their indexes
// stay on the stack, so that an element access allocates nothing.
class TArrayIndexes {
 public:
  TArrayIndexes(const Variant* first, int count) {
    const auto n = static_cast<std::size_t>(count);
    std::int32_t* out = FInline.data();
    if (n > FInline.size()) {
      FHeap.resize(n);
      out = FHeap.data();
    }
    for (std::size_t i = 0; i < n; ++i) out[i] = first[i].Deref().AsInteger();
    FView = {out, n};
  }
  TArrayIndexes(const TArrayIndexes&) = delete;
  TArrayIndexes& operator=(const TArrayIndexes&) = delete;
  operator std::span<const std::int32_t>() const { return FView; }

 private:
  std::array<std::int32_t, 8> FInline;
  std::vector<std::int32_t> FHeap;
  std::span<const std::int32_t> FView;
};

[[noreturn]] void RaiseTooFewIndexes() {
  throw EVariantBadIndexError(QStringLiteral("Variant or safe array index out of bounds"));
}

bool HoldsObjectReference(const Variant& v) {
  return v.VType() == varInteger || v.VType() == varInt64;
}

// The most indexes the in-place paths of several indexes take; more take the general path.
constexpr int kMostInPlaceIndexes = 8;

// The `count` indexes from `first` on as integers, when each is an Integer or Int64 (also
// through a reference); false for any other kind, which the general access converts.
bool IntegerIndexes(const Variant* first, int count, std::int64_t* indexes) {
  for (int i = 0; i < count; ++i) {
    const Variant& index = first[i].Deref();
    if (!index.HasSignedIntPayload()) return false;
    indexes[i] = index.AsInt64Unchecked();
  }
  return true;
}

// Whether the indexes p to k (of those from `indexSlots` on, counted from 1) go through arrays
// only, the last array taking the last of them: a store there runs no script code (a default
// property's setter) that could move the arrays on the way. An index outside the bounds raises as
// the general read of the element raises.
bool IndexesEndInArray(const Variant& array, const Variant* indexSlots, int p, int k) {
  const Variant* at = &array;
  for (;;) {
    if (!VarIsArray(*at)) return false;
    const int dims = VarArrayDimCount(*at);
    if (p + dims - 1 > k) return false;
    if (p + dims == k + 1) return true;
    const TArrayIndexes indexes(indexSlots + p - 1, dims);
    const TVarArrayData& data = detail::VariantAccess::Data(at->Deref());
    at = data.WholeElement(data.Offset(indexes));
    if (!at) return false;
    p += dims;
  }
}

}  // namespace

void TvxVirtualMachine::DoStoreIndexed(int slot, int indexCount) {
  if (FStackTop < indexCount + 1) RaiseStackUnderflow();
  FStackTop -= indexCount + 1;
  const int valueSlot = FStackTop;
  if (indexCount == 1) {
    // One integer index into an array of one dimension that no other value shares: the element
    // is overwritten in place, an array value too (a row moved in a table) where that array is not
    // the target itself; the target itself takes the general path, which unshares it first, so
    // that an array never ends up inside itself. The operands are read in the order the general
    // path reads them.
    const Variant& value = FProcStack[valueSlot].Deref();
    Variant& target = SlotAt(slot).Deref();
    if (target.IsArray()) {
      const Variant& index = FProcStack[valueSlot + 1].Deref();
      if (index.HasSignedIntPayload() &&
          (VarArrayStoreElement(target, index.AsInt64Unchecked(), value) ||
           VarArrayStoreArrayElement(target, index.AsInt64Unchecked(), value)))
        return;
    }
  } else if (indexCount <= kMostInPlaceIndexes) {
    // The same with an integer index for each dimension of the array and of the arrays held in it
    // that the indexes go on in ("items[i][F]").
    const Variant& value = FProcStack[valueSlot].Deref();
    Variant& target = SlotAt(slot).Deref();
    std::int64_t indexes[kMostInPlaceIndexes];
    if (target.IsArray() && IntegerIndexes(&FProcStack[valueSlot + 1], indexCount, indexes) &&
        StoreNestedElement(target, {indexes, static_cast<std::size_t>(indexCount)}, value))
      return;
  }
  const Variant value = FProcStack[valueSlot].Deref();
  StoreIndexed(SlotAt(slot).Deref(), value, valueSlot + 1, 1, indexCount);
}

void TvxVirtualMachine::StoreIndexed(Variant& target, const Variant& value, int firstIndexSlot,
                                     int p, int k) {
  if (VarIsArray(target)) {
    const int dims = VarArrayDimCount(target);
    if (p + dims - 1 > k) RaiseTooFewIndexes();
    const TArrayIndexes indexes(&FProcStack[firstIndexSlot + p - 1], dims);
    if (p + dims == k + 1) {
      VarArrayPut(target, value, indexes);
    } else if (Variant* inner = IndexesEndInArray(target, &FProcStack[firstIndexSlot], p, k)
                                    ? InnerArrayToWrite(target, indexes)
                                    : nullptr) {
      StoreIndexed(*inner, value, firstIndexSlot, p + dims, k);
    } else {
      Variant element = VarArrayGet(target, indexes);
      StoreIndexed(element, value, firstIndexSlot, p + dims, k);
      VarArrayPut(target, element, indexes);
    }
  } else if (target.IsString()) {
    if (p != k) RuntimeError(QStringLiteral("String variable has only one dimension"));
    QString text = target.ToString();
    const qsizetype at = FProcStack[firstIndexSlot + p - 1].Deref().AsInteger();
    if (at >= 1 && at <= text.size()) text.remove(at - 1, 1);
    text.insert(std::clamp<qsizetype>(at - 1, 0, text.size()), VariantToString(value));
    target = Variant(std::move(text));
  } else if (HoldsObjectReference(target)) {
    TObject* object = VariantToObject(target);
    TvxClass* entry = object && FScripter ? FScripter->ClassByName(object->ClassName()) : nullptr;
    if (!entry || !entry->DefaultProperty || !entry->DefaultProperty->Setter.Assigned())
      RuntimeError(QStringLiteral("Variable is not an array"));
    CallDefaultPropertySetter(object, value, firstIndexSlot + p - 1, k - p + 1, firstIndexSlot + k);
  } else {
    RuntimeError(QStringLiteral("Variable is not an array"));
  }
}

// A character of a text at an Integer index, read where the text lies into the index's slot: a
// loop over a text's characters ("Ord(s[i])") then copies no text, and a character below 256 is
// a text that needs no allocation. As the general read, an index below 1 reads the first
// character and one past the end an empty text. False, with nothing changed, for an index of
// any other kind, which takes the general conversion. In line in its one caller: the call
// cost a third of the read.
[[gnu::always_inline]] inline bool TvxVirtualMachine::ReadCharacterInPlace(const Variant& source,
                                                                           Variant& indexSlot) {
  const Variant& index = indexSlot.Deref();
  std::int64_t at = index.AsInt64Unchecked();
  if (!(index.IsInteger() ||
        (index.IsInt64() && index.ObjectSerial() == 0 && at == std::int32_t(at))))
    return false;
  const QString& text = source.AsWideStringUnchecked();
  at = std::max<std::int64_t>(1, at);
  QString character = at <= text.size() ? CharacterText(text[at - 1].unicode()) : QString();
  // Built in the slot, which holds the index or a reference to it and so owns nothing to
  // release: a temporary moved in would be swapped through the whole value and then destroyed.
  std::destroy_at(&indexSlot);
  std::construct_at(&indexSlot, std::move(character));
  return true;
}

void TvxVirtualMachine::DoPushIndexed(int slot, int indexCount) {
  if (FStackTop < indexCount) RaiseStackUnderflow();
  if (indexCount == 1) {
    // One integer index into an array of one dimension: the element is read in place, without
    // a counted copy of the array; the index's slot receives it. Arrays of more dimensions
    // decline.
    const Variant& source = SlotAt(slot).Deref();
    if (source.IsArray()) {
      Variant& indexSlot = FProcStack[FStackTop - 1];
      const Variant& index = indexSlot.Deref();
      if (index.HasSignedIntPayload() &&
          VarArrayReadElement(source, index.AsInt64Unchecked(), indexSlot))
        return;
    } else if (source.IsWideString() && ReadCharacterInPlace(source, FProcStack[FStackTop - 1])) {
      return;
    }
  }
  PushIndexedOtherwise(slot, indexCount);
}

// Out of line, so that the reads of one index above, which run by the million in loops, save
// and restore none of the registers the general read's temporaries need.
void TvxVirtualMachine::PushIndexedOtherwise(int slot, int indexCount) {
  if (indexCount > 1 && indexCount <= kMostInPlaceIndexes) {
    // The same with several integer indexes; the first index's slot receives the element.
    const int first = FStackTop - indexCount;
    const Variant& source = SlotAt(slot).Deref();
    std::int64_t indexes[kMostInPlaceIndexes];
    if (source.IsArray() && IntegerIndexes(&FProcStack[first], indexCount, indexes) &&
        VarArrayReadElementAt(source, {indexes, static_cast<std::size_t>(indexCount)},
                              FProcStack[first])) {
      FStackTop = first + 1;
      return;
    }
  }
  const Variant source = SlotAt(slot).Deref();
  FStackTop -= indexCount;
  const int firstIndexSlot = FStackTop;
  Variant result = ReadIndexed(source, firstIndexSlot, 1, indexCount);
  PushSlot() = std::move(result);
}

Variant TvxVirtualMachine::ReadIndexed(const Variant& source, int firstIndexSlot, int p, int k) {
  if (VarIsArray(source)) {
    const int dims = VarArrayDimCount(source);
    if (p + dims - 1 > k) RaiseTooFewIndexes();
    const TArrayIndexes indexes(&FProcStack[firstIndexSlot + p - 1], dims);
    Variant element = VarArrayGet(source, indexes);
    if (p + dims == k + 1) return element;
    return ReadIndexed(element, firstIndexSlot, p + dims, k);
  }
  if (source.IsString()) {
    if (p != k) RuntimeError(QStringLiteral("String variable has only one dimension"));
    const QString text = source.ToString();
    const qsizetype at =
        std::max<qsizetype>(1, FProcStack[firstIndexSlot + p - 1].Deref().AsInteger());
    return Variant(at <= text.size() ? CharacterText(text[at - 1].unicode()) : QString());
  }
  if (HoldsObjectReference(source)) {
    TObject* object = VariantToObject(source);
    TvxClass* entry = object && FScripter ? FScripter->ClassByName(object->ClassName()) : nullptr;
    if (entry && entry->DefaultProperty && entry->DefaultProperty->Getter.Assigned()) {
      // The getter reads the indexes in place and returns its value above them.
      const int resultSlot = firstIndexSlot + k;
      TouchSlot(resultSlot);
      SlotAt(resultSlot) = Variant::Null();
      CallDefaultProperty(object, false, firstIndexSlot + p - 1, k - p + 1, resultSlot);
      return FProcStack[resultSlot];
    }
  }
  RuntimeError(QStringLiteral("Variable is not an array"));
}

// The setter gets its arguments as a compiled property write lays them out: the value as argument
// 0 and the indexes from argument 2 on. Below the first index lies the value only when the
// object is the outermost target, and no slot is left for argument 1, so they are laid out anew
// in the free slots from `freeSlot` on.
void TvxVirtualMachine::CallDefaultPropertySetter(TObject* object, const Variant& value,
                                                  int indexSlot, int indexCount, int freeSlot) {
  const int outputSlot = freeSlot + 2 + indexCount;
  TouchSlot(outputSlot);
  SlotAt(outputSlot) = Variant::Null();
  SlotAt(freeSlot) = value;
  SlotAt(freeSlot + 1) = Variant::Null();
  for (int i = 0; i < indexCount; ++i) SlotAt(freeSlot + 2 + i) = FProcStack[indexSlot + i].Deref();
  CallDefaultProperty(object, true, freeSlot, indexCount, outputSlot);
}

// `argumentSlot` is where argument 0 lies: the first index of a getter, the value of a setter.
void TvxVirtualMachine::CallDefaultProperty(TObject* object, bool write, int argumentSlot,
                                            int indexCount, int outputSlot) {
  TvxClass* entry = FScripter->ClassByName(object->ClassName());
  TvxProperty* property = entry->DefaultProperty;
  const int savedInput = FCurrentInputArgBase, savedIndex = FCurrentArrayIndexBase;
  const int savedOutput = FOutputBase;
  TObject* const savedObject = FCurrentObject;
  TvxClass* const savedClass = FCurrentClass;
  const TDefaultPropertyCall savedCall = FDefaultPropertyCall;
  FCurrentInputArgBase = argumentSlot;
  FCurrentArrayIndexBase = write ? argumentSlot + 2 : argumentSlot;
  FOutputBase = outputSlot;
  FCurrentObject = object;
  FCurrentClass = nullptr;
  FDefaultPropertyCall = {FCurrentInstruction, write ? indexCount + 2 : indexCount};
  FTempCurrentPropertyName = property->Name;
  BeginScriptFieldNameOverride();
  auto restore = [&] {
    EndScriptFieldNameOverride();
    FTempCurrentPropertyName.clear();
    FDefaultPropertyCall = savedCall;
    FCurrentInputArgBase = savedInput;
    FCurrentArrayIndexBase = savedIndex;
    FOutputBase = savedOutput;
    FCurrentObject = savedObject;
    FCurrentClass = savedClass;
  };
  try {
    (write ? property->Setter : property->Getter)(this);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

bool TvxVirtualMachine::PushTextReference(const TSimplifiedCode& c) {
  const int index = c.OpCode == inPushGlobalVar ? c.vInteger : FStackBase + c.vInteger;
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(kStackSize)) return false;
  Variant& variable = FProcStack[index];
  if (!variable.IsWideString()) return false;
  PushReferenceTo(variable);
  return true;
}

// ---- arrays and the side stack ----------------------------------------------------------------

void TvxVirtualMachine::DoInitArray() {
  const std::int64_t high = RoundedOperand(Top());
  if (high < -1 || high > INT32_MAX) RaiseVarOverflowError(varInt64, varInteger);
  Variant array = VarArrayCreate({0, static_cast<std::int32_t>(high)}, varVariant);
  PushSlot() = std::move(array);
}

void TvxVirtualMachine::DoArrayOf(int n) {
  if (n < 0 || n > FStackTop) RaiseStackUnderflow();
  // The values are popped: moved into the array rather than copied and left behind.
  Variant array = VarArrayTakeOf(std::span<Variant>(FProcStack + (FStackTop - n), n));
  FStackTop -= n;
  PushSlot() = std::move(array);
}

void TvxVirtualMachine::DoSaveStackValue(int n) {
  if (n < 0 || n > FStackTop) RaiseStackUnderflow();
  if (n > kTempStackSize - FTempStackTop) throw Exception(QStringLiteral("Side stack overflow"));
  for (int i = 0; i < n; ++i) FTempStack[FTempStackTop++] = std::move(FProcStack[--FStackTop]);
}

void TvxVirtualMachine::DoLoadStackValue(int n) {
  if (n < 0 || n > FTempStackTop) throw Exception(QStringLiteral("Side stack underflow"));
  for (int i = 0; i < n; ++i) PushSlot() = std::move(FTempStack[--FTempStackTop]);
}

}  // namespace zt
