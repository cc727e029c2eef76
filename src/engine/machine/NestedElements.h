#pragma once

// Stores into an element of an array held in an array ("items[i][F] := v"), made where the
// element lies. A copy of the inner array read out and written back would share it while the
// store runs, and the store would then copy the whole inner array each time.
#include "platform/rtl/VariantArray.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace zt {

// The descriptor that holds the element at `indexes`, one for each dimension of `array` (an
// array, not a reference) and of the arrays held in it that the indexes left go on in, as
// VarArrayReadElementAt walks them, and the element's place in it; nullptr where that read would
// be false or a descriptor on the way is shared: its other holders would see a write made there.
inline TVarArrayData* OwnedHolderOfElement(Variant& array, std::span<const std::int64_t> indexes,
                                           std::size_t& offset) {
  TVarArrayData* data = &detail::VariantAccess::SharedData(array);
  for (;;) {
    if (data->IsShared() || !data->PlaceOf(indexes, offset)) return nullptr;
    indexes = indexes.subspan(data->Bounds().size());
    if (indexes.empty()) return data;
    const Variant* inner = data->WholeElement(offset);
    if (!inner || !inner->IsArray()) return nullptr;
    // The descriptor holding it is no other value's, so the element may be written through.
    data = &detail::VariantAccess::SharedData(const_cast<Variant&>(*inner));
  }
}

// The array held at `index` of the one-dimension array `array` (not a reference), the holder of
// an element a store writes where it lies: nullptr where either descriptor is shared, the index
// lies outside the bounds or the element holds no array.
inline TVarArrayData* OwnedArrayAt(Variant& array, std::int64_t index) {
  TVarArrayData& data = detail::VariantAccess::SharedData(array);
  const Variant* inner = data.IsShared() ? nullptr : data.WholeOne(index);
  if (!inner || !inner->IsArray()) return nullptr;
  // The descriptor holding it is no other value's, so the element may be written through.
  TVarArrayData& held = detail::VariantAccess::SharedData(const_cast<Variant&>(*inner));
  return held.IsShared() ? nullptr : &held;
}

// A plain scalar (its kind and payload: a number, a Boolean, Empty, Null) stored over the element
// `second` of the one-dimension array held at `first` of `array`, a field of a table of records
// ("items[i][F] := v"), as StoreNestedElement stores it, without walking the general path; false,
// changing nothing, where that path must decide.
inline bool StoreScalarInHeldArray(Variant& array, std::int64_t first, std::int64_t second,
                                   TVarType type, std::int64_t payload) {
  TVarArrayData* held = OwnedArrayAt(array, first);
  if (!held) return false;
  if (held->StoreOneCell(second, type, payload)) return true;
  const Variant* element = held->WholeOne(second);
  if (!element || (held->ElementType() != varVariant && held->ElementType() != type)) return false;
  Variant& target = const_cast<Variant&>(*element);
  target.SetInt64(payload);
  target.ReplaceScalar(type, payload);
  return true;
}

// VarArrayStoreElementAt, also through arrays held in arrays: the element at `indexes`
// overwritten with `value` where that needs no copy of a shared descriptor, no conversion to the
// element kind and stores no reference or array; false, changing nothing, otherwise.
inline bool StoreNestedElement(Variant& array, std::span<const std::int64_t> indexes,
                               const Variant& value) {
  std::size_t offset;
  TVarArrayData* holder = OwnedHolderOfElement(array, indexes, offset);
  return holder && holder->StoreInPlace(offset, value);
}

// The array held at `indices` of `array`, made `array`'s own first, to store into where it lies;
// nullptr, with nothing changed, when that element holds no array. An index outside the bounds
// raises as VarArrayGet raises.
inline Variant* InnerArrayToWrite(Variant& array, std::span<const std::int32_t> indices) {
  const TVarArrayData& data = detail::VariantAccess::Data(array.Deref());
  const Variant* inner = data.WholeElement(data.Offset(indices));
  if (!inner || !inner->IsArray()) return nullptr;
  return &VarArrayElementRef(array, indices);
}

}  // namespace zt
