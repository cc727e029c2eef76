#include "platform/rtl/VariantArray.h"

#include "platform/rtl/AddressChecked.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/LargeBlocks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

namespace zt {

namespace detail {

Variant VariantAccess::Adopt(TVarArrayData* data) {
  Variant result;
  result.FType = varArray | data->ElementType();
  result.FOwns = true;
  result.FArray = data;
  return result;
}

TVarArrayData& VariantAccess::MutableData(Variant& array) {
  if (array.FArray->IsShared()) {
    auto* copy = new TVarArrayData(*array.FArray);
    if (array.FArray->Release()) TVarArrayData::Dispose(array.FArray);
    array.FArray = copy;
  }
  return *array.FArray;
}

}  // namespace detail

namespace {

using detail::VariantAccess;

// Arrays larger than this are refused up front instead of failing an allocation midway: 2^25
// elements are 1 GB of Variants, more than any script has a use for, and few enough that the
// refusal comes before the process runs out of memory.
constexpr std::int64_t kMaxElements = 1 << 25;

[[noreturn]] void RaiseNotAnArray() {
  throw EVariantNotAnArrayError(QStringLiteral("Variant is not an array"));
}

[[noreturn]] void RaiseCreateError() {
  throw EVariantInvalidArgError(QStringLiteral("Error creating variant or safe array"));
}

[[noreturn]] void RaiseBadIndex() {
  throw EVariantBadIndexError(QStringLiteral("Variant or safe array index out of bounds"));
}

bool IsValidElementType(TVarType type) {
  return type == varVariant || type == varSmallint || type == varInteger || type == varSingle ||
         type == varDouble || type == varCurrency || type == varDate || type == varOleStr ||
         type == varDispatch || type == varError || type == varBoolean || type == varUnknown ||
         (type >= varShortInt && type <= varUInt64) || type == varString || type == varUString;
}

const TVarArrayData& ArrayOf(const Variant& value) {
  const Variant& v = value.Deref();
  if (!v.IsArray()) RaiseNotAnArray();
  return VariantAccess::Data(v);
}

TVarArrayData& MutableArrayOf(Variant& value) {
  Variant& v = value.Deref();
  if (!v.IsArray()) RaiseNotAnArray();
  return VariantAccess::MutableData(v);
}

const TVarArrayBound& BoundOf(const Variant& value, int dim) {
  const auto& bounds = ArrayOf(value).Bounds();
  if (dim < 1 || dim > static_cast<int>(bounds.size()))
    throw EVariantInvalidArgError(QStringLiteral("Invalid argument"));
  return bounds[static_cast<std::size_t>(dim - 1)];
}

std::int64_t TotalElements(std::span<const TVarArrayBound> bounds) {
  std::int64_t total = 1;
  for (const auto& bound : bounds) {
    total *= bound.ElementCount();
    if (total > kMaxElements) throw EOutOfMemory(QStringLiteral("Out of memory"));
  }
  return total;
}

}  // namespace

namespace {

// Room for `count` Variants on the heap (at least one, so that a block is always there).
Variant* AllocateVariants(std::size_t count) {
  auto* block =
      static_cast<Variant*>(::operator new(std::max<std::size_t>(count, 1) * sizeof(Variant)));
  if (count * sizeof(Variant) >= kLargeBlockSize) AdviseLargePages(block, count * sizeof(Variant));
  return block;
}

// Fills raw room with `count` Variants made by `make(i)`; on a failure the ones made go again
// and so does a heap block.
template <typename TMake>
Variant* FillVariants(Variant* block, bool onHeap, std::size_t count, TMake make) {
  std::size_t made = 0;
  try {
    for (; made < count; ++made) new (block + made) Variant(make(made));
  } catch (...) {
    std::destroy_n(block, made);
    if (onHeap) ::operator delete(block);
    throw;
  }
  return block;
}

}  // namespace

TVarArrayData::TVarArrayData(TVarType elementType, std::vector<TVarArrayBound> bounds)
    : FElementType(elementType),
      FBounds(std::move(bounds)),
      FCount(static_cast<std::size_t>(TotalElements(FBounds))) {
  if (FBounds.size() == 1) {
    FOneBound = FBounds.front();
    FBounds = {};
  }
  SetOneDimension();
  Variant initial = InitialElement(elementType);
  if (FitsCell(initial)) {
    AllocateCells();
    // Memory from calloc is zero, which is already an Empty cell.
    const TVarArrayCell cell = VariantAccess::CellOf(initial);
    if (cell.Type != varEmpty || cell.Payload != 0) std::fill_n(FCells, FCount, cell);
  } else {
    FElements = FillVariants(AllocateVariants(FCount), true, FCount,
                             [&](std::size_t) -> const Variant& { return initial; });
  }
}

// Made with its elements in their final form at once: an array built for one call (Format's
// arguments) is not first made of empty cells and then widened. Values taken (`take`) are moved
// out rather than copied, except references, whose targets are copied.
TVarArrayData::TVarArrayData(std::span<Variant> values, bool take)
    : FElementType(varVariant),
      FOneBound{0, static_cast<std::int32_t>(values.size()) - 1},
      FCount(values.size()),
      FLow(0),
      FOneIndexCount(values.size()),
      FInRoom(true) {
  std::size_t scalars = 0;
  while (scalars < FCount && VariantAccess::FitsCell(values[scalars].Deref())) ++scalars;
  if (scalars == FCount) {
    FCells = reinterpret_cast<TVarArrayCell*>(Room());
    for (std::size_t i = 0; i < FCount; ++i) FCells[i] = VariantAccess::CellOf(values[i].Deref());
    return;
  }
  auto* elements = reinterpret_cast<Variant*>(Room());
  std::size_t made = 0;
  try {
    for (; made < FCount; ++made) {
      Variant& value = values[made];
      if (take && !value.IsRef())
        new (elements + made) Variant(std::move(value));
      else
        new (elements + made) Variant(value.Deref());
    }
  } catch (...) {
    std::destroy_n(elements, made);
    throw;
  }
  FElements = elements;
}

namespace {

// The block of the last small array made by MakeOf that went, kept back by each thread for the
// next one: a Format or another routine of an open array in a loop then neither takes a block
// from the allocator nor gives one back for each call. Plain thread-locals stay readable to the
// end of the thread; the keeper frees the block as the thread ends and closes the slot, so that
// an array released later (a thread-local Variant of its own) frees its block at once. Under the
// address sanitizer nothing is kept: every block goes back, and a use after the last release is
// still caught.
#if defined(ZT_ADDRESS_CHECKED)
constexpr bool kKeepSpareBlock = false;
#else
constexpr bool kKeepSpareBlock = true;
#endif
constexpr std::size_t kMostSpareRoom = 8 * sizeof(Variant);
thread_local void* SpareBlock = nullptr;
thread_local std::size_t SpareRoom = 0;
thread_local bool SpareClosed = false;
struct TSpareKeeper {
  bool Armed = false;
  ~TSpareKeeper() {
    ::operator delete(SpareBlock);
    SpareBlock = nullptr;
    SpareClosed = true;
  }
};
thread_local TSpareKeeper SpareKeeper;

}  // namespace

TVarArrayData* TVarArrayData::MakeOf(std::span<Variant> values, bool take) {
  static_assert(sizeof(TVarArrayData) % alignof(Variant) == 0 &&
                sizeof(Variant) >= sizeof(TVarArrayCell));
  // At least one cell, so that a compact array always has a block (an empty one too).
  std::size_t room = std::max<std::size_t>(values.size(), 1) * sizeof(Variant);
  void* block;
  if (SpareBlock && SpareRoom >= room) {
    block = std::exchange(SpareBlock, nullptr);
    room = SpareRoom;
  } else {
    block = ::operator new(sizeof(TVarArrayData) + room);
  }
  TVarArrayData* data;
  try {
    data = ::new (block) TVarArrayData(values, take);
  } catch (...) {
    ::operator delete(block);
    throw;
  }
  data->FRoomBytes = static_cast<std::uint32_t>(std::min<std::size_t>(room, UINT32_MAX));
  return data;
}

void TVarArrayData::Dispose(TVarArrayData* data) noexcept {
  if (!kKeepSpareBlock || !data->FInRoom || data->FRoomBytes > kMostSpareRoom || SpareBlock ||
      SpareClosed) {
    delete data;
    return;
  }
  const std::size_t room = data->FRoomBytes;
  data->~TVarArrayData();
  // The elements' own arrays, released just now, may have left a block there meanwhile.
  if (SpareBlock) {
    ::operator delete(data);
    return;
  }
  SpareKeeper.Armed = true;  // made on first use, so that it frees the block as the thread ends
  SpareBlock = data;
  SpareRoom = room;
}

TVarArrayData::TVarArrayData(const TVarArrayData& other)
    : FElementType(other.FElementType),
      FBounds(other.FBounds),
      FOneBound(other.FOneBound),
      FCount(other.FCount) {
  SetOneDimension();
  if (other.FCells) {
    AllocateCells();
    std::copy_n(other.FCells, FCount, FCells);
  } else {
    FElements = FillVariants(AllocateVariants(FCount), true, FCount,
                             [&](std::size_t i) -> const Variant& { return other.FElements[i]; });
  }
}

void TVarArrayData::SetOneDimension() {
  if (FBounds.empty()) {
    FLow = FOneBound.LowBound;
    FOneIndexCount = static_cast<std::uint64_t>(FOneBound.ElementCount());
  } else {
    // No index passes: the one-index paths leave arrays of more dimensions alone.
    FLow = 0;
    FOneIndexCount = 0;
  }
}

TVarArrayData::~TVarArrayData() {
  const std::byte* room = Room();
  if (FElements) {
    std::destroy_n(FElements, FCount);
    if (reinterpret_cast<std::byte*>(FElements) != room) ::operator delete(FElements);
  }
  if (reinterpret_cast<std::byte*>(FCells) != room) std::free(FCells);
}

void TVarArrayData::AllocateCells() {
  // At least one cell, so that a compact array always has a block (an empty one too).
  FCells = static_cast<TVarArrayCell*>(
      std::calloc(std::max<std::size_t>(FCount, 1), sizeof(TVarArrayCell)));
  if (!FCells) throw std::bad_alloc();
  if (FCount * sizeof(TVarArrayCell) >= kLargeBlockSize)
    AdviseLargePages(FCells, FCount * sizeof(TVarArrayCell));
}

void TVarArrayData::Widen() {
  // Cells never fail to become Variants: nothing to undo midway.
  Variant* elements = AllocateVariants(FCount);
  for (std::size_t i = 0; i < FCount; ++i)
    new (elements + i) Variant(VariantAccess::FromCell(FCells[i]));
  if (reinterpret_cast<std::byte*>(FCells) != Room()) std::free(FCells);
  FCells = nullptr;
  FElements = elements;
}

bool TVarArrayData::FitsCell(const Variant& value) noexcept {
  return VariantAccess::FitsCell(value);
}

const Variant& TVarArrayData::ElementAt(std::size_t offset, Variant& scratch) const {
  if (!FCells) return FElements[offset];
  scratch = VariantAccess::FromCell(FCells[offset]);
  return scratch;
}

Variant TVarArrayData::Element(std::size_t offset) const {
  return FCells ? VariantAccess::FromCell(FCells[offset]) : FElements[offset];
}

void TVarArrayData::StoreWhole(std::size_t offset, const Variant& value) {
  // Over a whole Variant the copy is assigned in place (a text over a text, "a[j + 1] := a[j]"
  // in a sort), rather than made apart and moved in: the assignment copies `value` before it
  // lets go of what the element held, which may hold `value`.
  if (!FCells) {
    FElements[offset] = value;
    return;
  }
  Store(offset, Variant(value));
}

void TVarArrayData::Store(std::size_t offset, Variant&& value) {
  if (FCells) {
    if (FitsCell(value)) {
      FCells[offset] = VariantAccess::CellOf(value);
      return;
    }
    Widen();
  }
  FElements[offset] = std::move(value);
}

Variant& TVarArrayData::ElementRef(std::size_t offset) {
  if (FCells) Widen();
  return FElements[offset];
}

std::size_t TVarArrayData::Offset(std::span<const std::int32_t> indices) const {
  const std::span<const TVarArrayBound> bounds = Bounds();
  if (indices.size() != bounds.size()) RaiseBadIndex();
  std::size_t offset = 0;
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const auto& bound = bounds[i];
    if (indices[i] < bound.LowBound || indices[i] > bound.HighBound) RaiseBadIndex();
    offset = offset * static_cast<std::size_t>(bound.ElementCount()) +
             static_cast<std::size_t>(std::int64_t{indices[i]} - bound.LowBound);
  }
  return offset;
}

Variant TVarArrayData::InitialElement(TVarType elementType) {
  if (elementType == varVariant) return Variant();
  if (elementType == varDispatch) return Variant::FromDispatch(nullptr);
  if (elementType == varUnknown) return Variant::FromUnknown(nullptr);
  if (elementType == varError) return Variant::FromError(0);
  if (elementType == varString || elementType == varUString || elementType == varOleStr)
    return Variant().AsType(elementType);
  return Variant::FromInteger(0).AsType(elementType);
}

Variant VarArrayCreate(std::initializer_list<std::int32_t> bounds, TVarType elementType) {
  return VarArrayCreate(std::span<const std::int32_t>(bounds.begin(), bounds.size()), elementType);
}

Variant VarArrayCreate(std::span<const std::int32_t> bounds, TVarType elementType) {
  if (bounds.empty() || bounds.size() % 2 != 0 || !IsValidElementType(elementType))
    RaiseCreateError();
  std::vector<TVarArrayBound> dims;
  for (std::size_t i = 0; i < bounds.size(); i += 2) {
    TVarArrayBound bound{bounds[i], bounds[i + 1]};
    if (bound.ElementCount() < 0) RaiseCreateError();
    dims.push_back(bound);
  }
  return VariantAccess::Adopt(new TVarArrayData(elementType, std::move(dims)));
}

Variant VarArrayOf(std::initializer_list<Variant> values) {
  return VarArrayOf(std::span<const Variant>(values.begin(), values.size()));
}

Variant VarArrayOf(std::span<const Variant> values) {
  // Nothing is taken from values made this way: they are only read.
  const std::span<Variant> read(const_cast<Variant*>(values.data()), values.size());
  return VariantAccess::Adopt(TVarArrayData::MakeOf(read, false));
}

Variant VarArrayTakeOf(std::span<Variant> values) {
  return VariantAccess::Adopt(TVarArrayData::MakeOf(values, true));
}

bool VarIsArray(const Variant& value) {
  return value.Deref().IsArray();
}

int VarArrayDimCount(const Variant& value) {
  const Variant& v = value.Deref();
  return v.IsArray() ? static_cast<int>(VariantAccess::Data(v).Bounds().size()) : 0;
}

std::int32_t VarArrayLowBound(const Variant& value, int dim) {
  return BoundOf(value, dim).LowBound;
}

std::int32_t VarArrayHighBound(const Variant& value, int dim) {
  return BoundOf(value, dim).HighBound;
}

TVarType VarArrayElementType(const Variant& value) {
  return ArrayOf(value).ElementType();
}

Variant VarArrayGet(const Variant& array, std::span<const std::int32_t> indices) {
  const TVarArrayData& data = ArrayOf(array);
  return data.Element(data.Offset(indices));
}

Variant VarArrayGet(const Variant& array, std::initializer_list<std::int32_t> indices) {
  return VarArrayGet(array, std::span<const std::int32_t>(indices.begin(), indices.size()));
}

void VarArrayPut(Variant& array, const Variant& value, std::span<const std::int32_t> indices) {
  // Convert (and check the index) before unsharing, so a failed store changes nothing.
  const TVarArrayData& shared = ArrayOf(array);
  const std::size_t offset = shared.Offset(indices);
  Variant stored = value.AsType(shared.ElementType());
  MutableArrayOf(array).Store(offset, std::move(stored));
}

void VarArrayPut(Variant& array, const Variant& value,
                 std::initializer_list<std::int32_t> indices) {
  VarArrayPut(array, value, std::span<const std::int32_t>(indices.begin(), indices.size()));
}

Variant& VarArrayElementRef(Variant& array, std::span<const std::int32_t> indices) {
  const std::size_t offset = ArrayOf(array).Offset(indices);
  return MutableArrayOf(array).ElementRef(offset);
}

void VarArrayRedim(Variant& array, std::int32_t highBound) {
  const TVarArrayData& old = ArrayOf(array);
  std::vector<TVarArrayBound> bounds(old.Bounds().begin(), old.Bounds().end());
  TVarArrayBound& last = bounds.back();
  const std::int64_t oldCount = last.ElementCount();
  last.HighBound = highBound;
  const std::int64_t newCount = last.ElementCount();
  if (newCount < 0) RaiseCreateError();
  auto* resized = new TVarArrayData(old.ElementType(), bounds);
  Variant replacement = VariantAccess::Adopt(resized);
  // Rows of the last dimension keep their leading elements.
  const std::int64_t rows = oldCount == 0 ? 0 : static_cast<std::int64_t>(old.Count()) / oldCount;
  const std::int64_t kept = std::min(oldCount, newCount);
  for (std::int64_t row = 0; row < rows; ++row)
    for (std::int64_t j = 0; j < kept; ++j)
      resized->Store(static_cast<std::size_t>(row * newCount + j),
                     old.Element(static_cast<std::size_t>(row * oldCount + j)));
  array.Deref() = std::move(replacement);
}

}  // namespace zt
