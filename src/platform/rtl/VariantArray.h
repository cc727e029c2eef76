#pragma once

#include "platform/rtl/Variant.h"

#include <atomic>
#include <initializer_list>
#include <span>
#include <vector>

namespace zt {

struct TVarArrayBound {
  std::int32_t LowBound = 0;
  std::int32_t HighBound = -1;
  std::int64_t ElementCount() const { return std::int64_t{HighBound} - LowBound + 1; }
};

// The shared descriptor of a Variant array: bounds per dimension, the element kind and the
// elements (the last dimension varies fastest). Shared between copies of the array until one of
// them writes (copy-on-write).
class TVarArrayData {
 public:
  TVarArrayData(TVarType elementType, std::vector<TVarArrayBound> bounds);
  TVarArrayData(const TVarArrayData& other);
  TVarArrayData& operator=(const TVarArrayData&) = delete;

  TVarType ElementType() const { return FElementType; }
  const std::vector<TVarArrayBound>& Bounds() const { return FBounds; }
  const std::vector<Variant>& Elements() const { return FElements; }
  std::vector<Variant>& Elements() { return FElements; }
  // Position of the element at `indices` in Elements(); raises EVariantBadIndexError.
  std::size_t Offset(std::span<const std::int32_t> indices) const;
  // The value an element of `elementType` holds before anything is stored in it.
  static Variant InitialElement(TVarType elementType);

  void AddRef() const noexcept { FRefCount.fetch_add(1, std::memory_order_relaxed); }
  // True when this was the last reference (the caller deletes).
  bool Release() const noexcept { return FRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }
  bool IsShared() const noexcept { return FRefCount.load(std::memory_order_acquire) > 1; }

 private:
  void PrepareElements(std::size_t count);

  mutable std::atomic<int> FRefCount{1};
  TVarType FElementType;
  std::vector<TVarArrayBound> FBounds;
  std::vector<Variant> FElements;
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
// The machine's element access with one index: the element of a one-dimension array (`array`
// is an array, not a reference) at `index`, read in place; nullptr when the array has more
// dimensions or the index lies outside the bounds, and the general access raises the error.
const Variant* VarArrayElementAt(const Variant& array, std::int64_t index);
// The same element to overwrite with a value of kind `type`, when that needs neither a copy of a
// shared descriptor nor a conversion to the element kind; nullptr otherwise.
Variant* VarArrayElementToStore(Variant& array, std::int64_t index, TVarType type);
// Sets the high bound of the last dimension, keeping the elements that stay inside the bounds
// and initialising new ones.
void VarArrayRedim(Variant& array, std::int32_t highBound);

}  // namespace zt
