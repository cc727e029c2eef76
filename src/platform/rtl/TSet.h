#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace zt {

// A set of an enumeration (the original's `set of T`), held as a bit mask where bit n stands for
// the value of ordinal n. Enumerations of up to 64 values.
template <class E>
class TSet {
  static_assert(std::is_enum_v<E>, "TSet holds values of an enumeration");

 public:
  using TElement = E;

  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }
  static constexpr TSet FromBits(std::uint64_t bits) {
    TSet s;
    s.FBits = bits;
    return s;
  }

  constexpr std::uint64_t Bits() const { return FBits; }
  constexpr bool IsEmpty() const { return FBits == 0; }
  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr TSet& Include(E e) {
    FBits |= Bit(e);
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    FBits &= ~Bit(e);
    return *this;
  }

  friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.FBits | b.FBits); }
  friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.FBits & ~b.FBits); }
  friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.FBits & b.FBits); }
  friend constexpr bool operator==(TSet a, TSet b) { return a.FBits == b.FBits; }
  // Subset test, as the original's `<=` on sets.
  constexpr bool IsSubsetOf(TSet other) const { return (FBits & ~other.FBits) == 0; }

 private:
  static constexpr std::uint64_t Bit(E e) {
    return std::uint64_t{1} << static_cast<unsigned>(static_cast<std::underlying_type_t<E>>(e));
  }
  std::uint64_t FBits = 0;
};

}  // namespace zt
