#pragma once

#include "platform/rtl/Variant.h"

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

namespace zt {

struct TVarArrayBound {
  std::int32_t LowBound = 0;
  std::int32_t HighBound = -1;
  std::int64_t ElementCount() const { return std::int64_t{HighBound} - LowBound + 1; }
};

// A plain scalar element held in half the room of a Variant: the kind code and the int64 slot.
// Any Variant that owns nothing, carries no object serial number and is no reference fits.
struct TVarArrayCell {
  TVarType Type;
  std::int64_t Payload;
};

namespace detail {

// The array code's access to the inside of a Variant.
struct VariantAccess {
  static Variant Adopt(TVarArrayData* data);
  static const TVarArrayData& Data(const Variant& array) { return *array.FArray; }
  // The descriptor for writing: this Variant's own copy once another Variant shares it.
  static TVarArrayData& MutableData(Variant& array);
  // The descriptor as it is, to write only after checking it is not shared.
  static TVarArrayData& SharedData(Variant& array) { return *array.FArray; }
  static bool FitsCell(const Variant& value) noexcept {
    return !value.FOwns && !value.FTagged && value.FType != (varByRef | varVariant);
  }
  static TVarArrayCell CellOf(const Variant& value) noexcept { return {value.FType, value.FInt}; }
  static Variant FromCell(const TVarArrayCell& cell) noexcept {
    return Variant(cell.Type, cell.Payload);
  }
  static void SetFromCell(Variant& target, const TVarArrayCell& cell) noexcept {
    target.SetScalar(cell.Type, cell.Payload);
  }
  // `target` and `value` both hold arrays: target takes a share of value's.
  static void ShareArray(Variant& target, const Variant& value) noexcept {
    target.ShareArrayOver(value);
  }
};

}  // namespace detail

// The shared descriptor of a Variant array: bounds per dimension, the element kind and the
// elements (the last dimension varies fastest). Shared between copies of the array until one of
// them writes (copy-on-write).
//
// An array of scalars keeps its elements as cells (TVarArrayCell): a large array of numbers or
// flags then takes half the memory, and a new array of Variants is memory fresh from the
// system, already zero (the empty Variant is all zero bits), so creating it writes nothing.
// The first element stored that is not a plain scalar (a text, an array, an interface), and the
// first request for an element as a Variant to write through, turn the array into whole
// Variants for good.
class TVarArrayData {
 public:
  TVarArrayData(TVarType elementType, std::vector<TVarArrayBound> bounds);
  TVarArrayData(const TVarArrayData& other);
  TVarArrayData& operator=(const TVarArrayData&) = delete;
  ~TVarArrayData();
  // A one-dimension array of Variants, 0 .. n-1, holding the dereferenced values, made as one
  // block with room for its elements after the descriptor: an array built for one call (an open
  // array argument such as Format's) then costs one allocation rather than two.
  // Values taken (`take`) are moved into it (see VarArrayTakeOf).
  static TVarArrayData* MakeOf(std::span<Variant> values, bool take);
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* block) noexcept { ::operator delete(block); }
  // Ends a descriptor whose last reference went (in place of delete): the block of a small
  // array made by MakeOf may be kept back for the next one.
  static void Dispose(TVarArrayData* data) noexcept;

  TVarType ElementType() const { return FElementType; }
  // One for each dimension.
  std::span<const TVarArrayBound> Bounds() const {
    return FBounds.empty() ? std::span<const TVarArrayBound>(&FOneBound, 1)
                           : std::span<const TVarArrayBound>(FBounds);
  }
  std::size_t Count() const { return FCount; }
  // Elements kept as cells rather than Variants.
  bool IsCompact() const { return FCells != nullptr; }
  // The element at `offset`: in place for whole Variants, else rebuilt in `scratch`.
  const Variant& ElementAt(std::size_t offset, Variant& scratch) const;
  Variant Element(std::size_t offset) const;
  // Overwrites the element at `offset` (the caller owns this descriptor alone).
  void Store(std::size_t offset, Variant&& value);
  // The element itself as a Variant, to write through; turns cells into Variants first.
  Variant& ElementRef(std::size_t offset);
  // Position of the element at `indices`; raises EVariantBadIndexError.
  std::size_t Offset(std::span<const std::int32_t> indices) const;
  // The value an element of `elementType` holds before anything is stored in it.
  static Variant InitialElement(TVarType elementType);
  // True for a value a cell can hold.
  static bool FitsCell(const Variant& value) noexcept;

  // The one-index paths of the machine (see VarArrayReadElement and VarArrayStoreElement).
  bool ReadOne(std::int64_t index, Variant& out) const {
    const std::uint64_t offset = OneIndexOffset(index);
    if (offset >= FOneIndexCount) return false;
    if (FCells)
      detail::VariantAccess::SetFromCell(out, FCells[offset]);
    else
      out = FElements[offset];
    return true;
  }
  // The element at `offset` copied into `out`, and the element itself where the array keeps
  // whole Variants (nullptr for cells).
  void ReadAt(std::size_t offset, Variant& out) const {
    if (FCells)
      detail::VariantAccess::SetFromCell(out, FCells[offset]);
    else
      out = FElements[offset];
  }
  const Variant* WholeElement(std::size_t offset) const {
    return FCells ? nullptr : &FElements[offset];
  }
  const Variant* WholeOne(std::int64_t index) const {
    const std::uint64_t offset = OneIndexOffset(index);
    return offset < FOneIndexCount && !FCells ? &FElements[offset] : nullptr;
  }
  [[gnu::always_inline]] bool PeekOne(std::int64_t index, TVarType& type,
                                      std::int64_t& payload) const {
    const std::uint64_t offset = OneIndexOffset(index);
    if (offset >= FOneIndexCount) return false;
    if (FCells) {
      type = FCells[offset].Type;
      payload = FCells[offset].Payload;
      return true;
    }
    return PeekAt(offset, type, payload);
  }
  // PeekOne with the read of a whole Variant in line too, for a caller that reads the rows of a
  // table ("rows[j][0]"), which keep whole Variants once a row holds a text.
  [[gnu::always_inline]] bool PeekOneWholly(std::int64_t index, TVarType& type,
                                            std::int64_t& payload) const {
    const std::uint64_t offset = OneIndexOffset(index);
    return offset < FOneIndexCount && PeekAtWholly(offset, type, payload);
  }
  // PeekAt with the read of a cell always in line: the machine's reads of arrays of two
  // dimensions lie in a function too large for the compiler to take PeekAt in line. A whole
  // Variant is read out of line into a kind and payload of its own, so that the caller's are
  // never taken by address and stay in registers on the way through cells.
  [[gnu::always_inline]] bool PeekAtInLine(std::size_t offset, TVarType& type,
                                           std::int64_t& payload) const {
    if (FCells) {
      type = FCells[offset].Type;
      payload = FCells[offset].Payload;
      return true;
    }
    TVarType wholeType;
    std::int64_t wholePayload;
    const bool peeked = PeekAt(offset, wholeType, wholePayload);
    type = wholeType;
    payload = wholePayload;
    return peeked;
  }
  // False for an object reference, whose serial number the kind and payload leave out.
  bool PeekAt(std::size_t offset, TVarType& type, std::int64_t& payload) const {
    return PeekAtWholly(offset, type, payload);
  }
  // PeekAt always in line, the read of a whole Variant too.
  [[gnu::always_inline]] bool PeekAtWholly(std::size_t offset, TVarType& type,
                                           std::int64_t& payload) const {
    if (FCells) {
      type = FCells[offset].Type;
      payload = FCells[offset].Payload;
      return true;
    }
    const Variant& element = FElements[offset];
    type = element.VType();
    payload = element.AsInt64Unchecked();
    return element.ObjectSerial() == 0;
  }
  bool ReadOneBoolean(std::int64_t index, bool& out) const {
    const std::uint64_t offset = OneIndexOffset(index);
    if (offset >= FOneIndexCount) return false;
    if (FCells) {
      const TVarArrayCell& cell = FCells[offset];
      out = cell.Payload != 0;
      return cell.Type == varBoolean;
    }
    const Variant& element = FElements[offset];
    out = element.AsBooleanUnchecked();
    return element.IsBoolean();
  }
  // A plain number or Boolean, as its kind and payload, over the element `index`, where the
  // array keeps cells: what StoreOne does with such a value there. False, changing nothing, where
  // StoreOne would do anything else or nothing (whole Variants, a shared descriptor, another
  // element kind, an index outside the bounds).
  bool StoreOneCell(std::int64_t index, TVarType type, std::int64_t payload) {
    const std::uint64_t offset = OneIndexOffset(index);
    return offset < FOneIndexCount && StoreCellInPlace(offset, type, payload);
  }
  // The same at `offset`, as StoreInPlace stores such a value.
  bool StoreCellInPlace(std::size_t offset, TVarType type, std::int64_t payload) {
    if (!FCells || (FElementType != varVariant && FElementType != type) || IsShared()) return false;
    FCells[offset] = {type, payload};
    return true;
  }
  bool StoreOne(std::int64_t index, const Variant& value) {
    const std::uint64_t offset = OneIndexOffset(index);
    return offset < FOneIndexCount && StoreInPlace(offset, value);
  }
  // An array `value` over the element `index` of an array that keeps whole Variants and that no
  // other value shares: out of line, where StoreOne declines every array. No other value holding
  // this descriptor, `value` (which is not this array) cannot hold it either, so the array cannot
  // end up inside itself.
  bool StoreOneArray(std::int64_t index, const Variant& value) {
    const std::uint64_t offset = OneIndexOffset(index);
    if (offset >= FOneIndexCount || !value.IsArray() || FElementType != varVariant || IsShared())
      return false;
    if (&detail::VariantAccess::Data(value) == this) return false;
    // A row over a row (rows moved within a table) takes its share in line, with no frame for
    // the assignment's other pairs of kinds, which go out of line.
    if (!FCells && FElements[offset].IsArray())
      detail::VariantAccess::ShareArray(FElements[offset], value);
    else
      StoreWhole(static_cast<std::size_t>(offset), value);
    return true;
  }
  // The paths of several indexes (see VarArrayReadElementAt and VarArrayStoreElementAt): the
  // place of the element at the first of `indexes`, one for each dimension; false when fewer are
  // given or one lies outside its bounds.
  bool PlaceOf(std::span<const std::int64_t> indexes, std::size_t& offset) const {
    const std::span<const TVarArrayBound> bounds = Bounds();
    if (indexes.size() < bounds.size()) return false;
    std::uint64_t place = 0;
    for (std::size_t i = 0; i < bounds.size(); ++i) {
      const TVarArrayBound& bound = bounds[i];
      const std::uint64_t count = static_cast<std::uint64_t>(bound.ElementCount());
      const std::uint64_t at =
          static_cast<std::uint64_t>(indexes[i]) - static_cast<std::uint64_t>(bound.LowBound);
      if (at >= count) return false;
      place = place * count + at;
    }
    offset = static_cast<std::size_t>(place);
    return true;
  }
  // Overwrites the element at `offset` as StoreOne does; false, changing nothing, where StoreOne
  // would be false.
  bool StoreInPlace(std::size_t offset, const Variant& value) {
    if ((FElementType != varVariant && FElementType != value.VType()) || IsShared()) return false;
    if (FCells && detail::VariantAccess::FitsCell(value)) {
      FCells[offset] = detail::VariantAccess::CellOf(value);
      return true;
    }
    // A cell holds neither a reference nor an array, so only a whole Variant needs telling them.
    if (value.IsRef() || value.IsArray()) return false;
    StoreWhole(offset, value);
    return true;
  }

  // The element `from` of `source` stored over this one's element `index`, as ReadOne and then
  // StoreOne would; a plain scalar goes from cell to cell.
  bool CopyOne(std::int64_t index, const TVarArrayData& source, std::int64_t from) {
    const std::uint64_t offset = OneIndexOffset(index);
    const std::uint64_t sourceOffset = source.OneIndexOffset(from);
    if (FCells && source.FCells && offset < FOneIndexCount &&
        sourceOffset < source.FOneIndexCount) {
      const TVarArrayCell cell = source.FCells[sourceOffset];
      if ((FElementType != varVariant && FElementType != cell.Type) || IsShared()) return false;
      FCells[offset] = cell;
      return true;
    }
    Variant value;
    return source.ReadOne(from, value) && StoreOne(index, value);
  }

  void AddRef() const noexcept { FRefCount.fetch_add(1, std::memory_order_relaxed); }
  // True when this was the last reference (the caller deletes).
  bool Release() const noexcept { return FRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }
  bool IsShared() const noexcept { return FRefCount.load(std::memory_order_acquire) > 1; }

 private:
  friend struct detail::VariantAccess;

  // The place of `index` counted from the low bound of a one-dimension array; beyond
  // FOneIndexCount for an index outside the bounds, however far (unsigned arithmetic wraps).
  std::uint64_t OneIndexOffset(std::int64_t index) const {
    return static_cast<std::uint64_t>(index) - static_cast<std::uint64_t>(FLow);
  }
  void AllocateCells();
  void SetOneDimension();
  void StoreWhole(std::size_t offset, const Variant& value);
  void Widen();
  TVarArrayData(std::span<Variant> values, bool take);
  // The room after this descriptor in its block (MakeOf), else null.
  std::byte* Room() const {
    return FInRoom ? reinterpret_cast<std::byte*>(const_cast<TVarArrayData*>(this) + 1) : nullptr;
  }

  mutable std::atomic<int> FRefCount{1};
  TVarType FElementType;
  // The bounds of an array of several dimensions; empty for one dimension, whose bounds lie in
  // FOneBound, so that a small array made for one call (Format's arguments) takes no block of
  // its own for them.
  std::vector<TVarArrayBound> FBounds;
  TVarArrayBound FOneBound;
  std::size_t FCount = 0;
  // The low bound and element count of a one-dimension array, kept beside the vector for the
  // one-index paths, which then test an index with one comparison; no elements for more
  // dimensions.
  std::int64_t FLow = 0;
  std::uint64_t FOneIndexCount = 0;
  // From the allocator's zeroed memory, or the room after the descriptor; null once widened.
  TVarArrayCell* FCells = nullptr;
  // FCount whole Variants once the array keeps them so, on the heap or in the room after the
  // descriptor; null while it keeps cells.
  Variant* FElements = nullptr;
  bool FInRoom = false;
  // The bytes of room after the descriptor (MakeOf).
  std::uint32_t FRoomBytes = 0;
};

// Creates an array from pairs of bounds (low1, high1, low2, high2, ...) of elements of kind
// `elementType` (a simple kind or varVariant). Elements start as 0, "" or false of that kind
// (Empty for varVariant). Raises EVariantInvalidArgError for an odd or empty bounds list, a high
// bound below low - 1, an unsupported element kind or a size beyond reach.
Variant VarArrayCreate(std::initializer_list<std::int32_t> bounds, TVarType elementType);
Variant VarArrayCreate(std::span<const std::int32_t> bounds, TVarType elementType);
// A one-dimension array of Variants with bounds 0 .. n-1 holding the given values.
Variant VarArrayOf(std::initializer_list<Variant> values);
Variant VarArrayOf(std::span<const Variant> values);
// The same array made from values that are no longer needed where they are (the machine's stack
// above its top): each is moved in and left Empty, a reference gives a copy of its target.
Variant VarArrayTakeOf(std::span<Variant> values);

// The queries follow references. A value that is not an array raises EVariantNotAnArrayError
// ("Variant is not an array"), except VarArrayDimCount which gives 0.
bool VarIsArray(const Variant& value);
int VarArrayDimCount(const Variant& value);
// `dim` counts from 1; a dimension the array lacks raises EVariantInvalidArgError.
std::int32_t VarArrayLowBound(const Variant& value, int dim);
std::int32_t VarArrayHighBound(const Variant& value, int dim);
TVarType VarArrayElementType(const Variant& value);

// Element access by one index per dimension. An index outside the bounds, or a wrong number of
// indices, raises EVariantBadIndexError ("Variant or safe array index out of bounds").
Variant VarArrayGet(const Variant& array, std::span<const std::int32_t> indices);
Variant VarArrayGet(const Variant& array, std::initializer_list<std::int32_t> indices);
// Stores the dereferenced value, converted to the element kind (for typed arrays). Writes go to
// `array`'s own copy of the descriptor: other Variants sharing it keep the old elements.
// `array` may be a reference; the write goes to its target.
void VarArrayPut(Variant& array, const Variant& value, std::span<const std::int32_t> indices);
void VarArrayPut(Variant& array, const Variant& value, std::initializer_list<std::int32_t> indices);
// The element itself, for by-reference use; unshares the descriptor first. Whoever writes
// through it keeps to the element kind of a typed array. The element stays where it is only
// until the array is copied, written, redimensioned or freed: hold it no longer than that.
Variant& VarArrayElementRef(Variant& array, std::span<const std::int32_t> indices);
// The machine's element access with one index: copies the element of a one-dimension array
// (`array` is an array, not a reference) at `index` into `out` and gives true; false, leaving
// `out` alone, when the array has more dimensions or the index lies outside the bounds, and the
// general access raises the error.
inline bool VarArrayReadElement(const Variant& array, std::int64_t index, Variant& out) {
  return detail::VariantAccess::Data(array).ReadOne(index, out);
}
// The bounds of `array` (an array, not a reference) read in place when it has one dimension, for a
// routine that walks an open array argument; false for more dimensions.
inline bool VarArrayOneDimension(const Variant& array, std::int32_t& low, std::int32_t& high) {
  const std::span<const TVarArrayBound> bounds = detail::VariantAccess::Data(array).Bounds();
  if (bounds.size() != 1) return false;
  low = bounds.front().LowBound;
  high = bounds.front().HighBound;
  return true;
}
// The truth of that element when it is a Boolean, for a branch on it: true with the element's
// value in `value`; false when the array has more dimensions, the index lies outside the bounds
// or the element is of another kind, which the general read and test take.
inline bool VarArrayReadBooleanElement(const Variant& array, std::int64_t index, bool& value) {
  return detail::VariantAccess::Data(array).ReadOneBoolean(index, value);
}
// The kind and the raw payload (the integer slot, which a Double's bits share) of that element,
// read where it lies, for a caller that takes plain numbers and Booleans; false when the array
// has more dimensions, the index lies outside the bounds or the element is an object reference
// (whose serial number a copy keeps and a kind and payload would drop).
inline bool VarArrayPeekElement(const Variant& array, std::int64_t index, TVarType& type,
                                std::int64_t& payload) {
  return detail::VariantAccess::Data(array).PeekOne(index, type, payload);
}
// The same always in line, for a caller whose registers then keep the kind and payload, which a
// call would pass through memory (the evaluator of expression steps).
[[gnu::always_inline]] inline bool VarArrayPeekElementInLine(const Variant& array,
                                                             std::int64_t index, TVarType& type,
                                                             std::int64_t& payload) {
  return detail::VariantAccess::Data(array).PeekOne(index, type, payload);
}
// That element itself, read where it lies, where the array keeps whole Variants (a text among
// its elements); nullptr when it keeps cells (see VarArrayPeekElement), has more dimensions or
// the index lies outside the bounds.
inline const Variant* VarArrayPeekWholeElement(const Variant& array, std::int64_t index) {
  return detail::VariantAccess::Data(array).WholeOne(index);
}
// Overwrites that element with `value` and gives true when that needs neither a copy of a shared
// descriptor nor a conversion to the element kind; false otherwise, changing nothing, and also
// for a reference or an array (which could end up inside itself), which the general store takes
// (an array after VarArrayStoreArrayElement has declined it).
inline bool VarArrayStoreElement(Variant& array, std::int64_t index, const Variant& value) {
  return detail::VariantAccess::SharedData(array).StoreOne(index, value);
}
// The same for an array `value` (a row stored into a table, "rows[i] := row"), which
// VarArrayStoreElement declines, where `array` keeps whole Variants; false, changing nothing,
// otherwise.
inline bool VarArrayStoreArrayElement(Variant& array, std::int64_t index, const Variant& value) {
  return detail::VariantAccess::SharedData(array).StoreOneArray(index, value);
}
// The same for a plain number or a Boolean given as its kind and payload (no Variant made), where
// the array keeps cells; false, changing nothing, where the array keeps whole Variants or
// VarArrayStoreElement would give false.
[[gnu::always_inline]] inline bool VarArrayStoreCellElement(Variant& array, std::int64_t index,
                                                            TVarType type, std::int64_t payload) {
  return detail::VariantAccess::SharedData(array).StoreOneCell(index, type, payload);
}
// The machine's element access with several integer indexes: copies the element of `array` (an
// array, not a reference) at `indexes` into `out` and gives true, where the array has as many
// dimensions as there are indexes, or holds arrays in which the indexes left go on ("g[i][j]");
// false, leaving `out` alone, for too few or too many indexes, one outside its bounds or
// something that is no array on the way, and the general access then takes it.
inline bool VarArrayReadElementAt(const Variant& array, std::span<const std::int64_t> indexes,
                                  Variant& out) {
  const TVarArrayData* data = &detail::VariantAccess::Data(array);
  for (;;) {
    std::size_t offset;
    if (!data->PlaceOf(indexes, offset)) return false;
    indexes = indexes.subspan(data->Bounds().size());
    if (indexes.empty()) return data->ReadAt(offset, out), true;
    const Variant* inner = data->WholeElement(offset);
    if (!inner || !inner->IsArray()) return false;
    data = &detail::VariantAccess::Data(*inner);
  }
}
// The kind and the raw payload of the element that VarArrayReadElementAt would copy, read where
// it lies, as VarArrayPeekElement gives them for one index; false where that would be false.
inline bool VarArrayPeekElementAt(const Variant& array, std::span<const std::int64_t> indexes,
                                  TVarType& type, std::int64_t& payload) {
  const TVarArrayData* data = &detail::VariantAccess::Data(array);
  for (;;) {
    std::size_t offset;
    if (!data->PlaceOf(indexes, offset)) return false;
    indexes = indexes.subspan(data->Bounds().size());
    if (indexes.empty()) return data->PeekAt(offset, type, payload);
    const Variant* inner = data->WholeElement(offset);
    if (!inner || !inner->IsArray()) return false;
    data = &detail::VariantAccess::Data(*inner);
  }
}
// Overwrites the element of `array` at `indexes`, exactly one for each dimension, as
// VarArrayStoreElement overwrites one of a single index; false, changing nothing, where that
// would be false or the indexes do not fit the array's bounds.
inline bool VarArrayStoreElementAt(Variant& array, std::span<const std::int64_t> indexes,
                                   const Variant& value) {
  TVarArrayData& data = detail::VariantAccess::SharedData(array);
  std::size_t offset;
  return indexes.size() == data.Bounds().size() && data.PlaceOf(indexes, offset) &&
         data.StoreInPlace(offset, value);
}
// The same for a plain number or a Boolean given as its kind and payload, where the array keeps
// cells (see VarArrayStoreCellElement); false, changing nothing, otherwise.
inline bool VarArrayStoreCellElementAt(Variant& array, std::span<const std::int64_t> indexes,
                                       TVarType type, std::int64_t payload) {
  TVarArrayData& data = detail::VariantAccess::SharedData(array);
  std::size_t offset;
  return indexes.size() == data.Bounds().size() && data.PlaceOf(indexes, offset) &&
         data.StoreCellInPlace(offset, type, payload);
}
// Stores the element `from` of the array `source` (of one dimension) over the element `index` of
// `target`, as a read of the one and a store of the other give; false, changing nothing, where
// either would be false.
inline bool VarArrayCopyElement(Variant& target, std::int64_t index, const Variant& source,
                                std::int64_t from) {
  return detail::VariantAccess::SharedData(target).CopyOne(
      index, detail::VariantAccess::Data(source), from);
}
// Sets the high bound of the last dimension, keeping the elements that stay inside the bounds
// and initialising new ones.
void VarArrayRedim(Variant& array, std::int32_t highBound);

}  // namespace zt
