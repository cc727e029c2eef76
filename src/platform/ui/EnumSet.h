#pragma once

#include <cstdint>
#include <initializer_list>

namespace zt {

// A set of up to 32 members of an enumeration, stored as the original stores small sets: bit n
// stands for the member of ordinal n.
template <class E>
class TEnumSet {
 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> members) {
    for (E m : members) FBits |= Bit(m);
  }
  static constexpr TEnumSet FromBits(std::uint32_t bits) {
    TEnumSet s;
    s.FBits = bits;
    return s;
  }

  constexpr bool Contains(E m) const { return (FBits & Bit(m)) != 0; }
  constexpr TEnumSet& Include(E m) { return FBits |= Bit(m), *this; }
  constexpr TEnumSet& Exclude(E m) { return FBits &= ~Bit(m), *this; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr std::uint32_t Bits() const { return FBits; }

  friend constexpr bool operator==(TEnumSet, TEnumSet) = default;

 private:
  static constexpr std::uint32_t Bit(E m) { return std::uint32_t(1) << unsigned(m); }
  std::uint32_t FBits = 0;
};

}  // namespace zt
