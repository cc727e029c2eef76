#pragma once

// The comparison of two texts as the machine's shortcuts make it: the relation the general
// comparison (VarCompareOp) gives, without a boxed result and, for two characters, without a call.
#include "engine/machine/MachineFastOps.h"
#include "engine/machine/Opcodes.h"
#include "platform/rtl/VariantOps.h"

#include <QString>
#include <cstdint>

namespace zt {

// The orders of two values for which the comparison `op` (one of the six comparison opcodes)
// holds, as bits: bit 0 less, bit 1 equal, bit 2 greater.
constexpr std::uint8_t RelationOutcomes(TInstruction op) {
  switch (op) {
    case inOperNE:
      return 0b101;
    case inOperGE:
      return 0b110;
    case inOperLE:
      return 0b011;
    case inOperEqual:
      return 0b010;
    case inOperGreater:
      return 0b100;
    default:
      return 0b001;
  }
}

// The order of two texts (0 less, 1 equal, 2 greater), code unit by code unit, a text before the
// longer ones it begins, as the general comparison orders them. One character beside another, a
// scan's test of a character, is told in line; the general comparison reads longer ones.
[[gnu::always_inline]] inline unsigned TextOrder(const QString& a, const QString& b) {
  if (a.size() == 1 && b.size() == 1) {
    const char16_t x = a.front().unicode(), y = b.front().unicode();
    return x < y ? 0u : x == y ? 1u : 2u;
  }
  switch (VarCompareTexts(a, b)) {
    case TVariantRelationship::vrLessThan:
      return 0u;
    case TVariantRelationship::vrEqual:
      return 1u;
    default:
      return 2u;
  }
}

// Whether the comparison whose outcomes are `outcomes` (RelationOutcomes) holds of two texts.
// Texts of different lengths are unequal without a look at their code units.
[[gnu::always_inline]] inline bool TextRelation(std::uint8_t outcomes, const QString& a,
                                                const QString& b) {
  if (a.size() != b.size() && (outcomes == 0b010 || outcomes == 0b101)) return outcomes == 0b101;
  return (outcomes >> TextOrder(a, b)) & 1u;
}

}  // namespace zt
