#pragma once

#include "engine/parser/ParserTypes.h"

#include <QChar>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zt {

// Rule references that failed after much work, remembered for the rest of one parse. A
// backtracking grammar can try the same rule at the same place again and again: nested blocks
// whose inner text each enclosing alternative reads afresh double the work with every level. A
// failed reference leaves nothing behind but its outcome in the results, its effort and the
// furthest position it reached, so a second attempt can take them over instead of matching
// again. What it depends on besides the input from its position: the rule, and the rules of the
// two nodes above it (what the accept handlers that allow remembering may look at).
struct TFailedReferenceKey {
  int32_t Rule = 0;
  int32_t Pos = 0;
  int32_t Parent = 0;
  int32_t Grandparent = 0;

  bool operator==(const TFailedReferenceKey&) const = default;
};

struct TFailedReferenceKeyHash {
  std::size_t operator()(const TFailedReferenceKey& AKey) const {
    uint64_t h = static_cast<uint32_t>(AKey.Pos);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(AKey.Rule);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(AKey.Parent);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(AKey.Grandparent);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

struct TFailedReference {
  // The outcome left in the results.
  TSyntaxResult Result = srIncorrect;
  QChar Suggestion = QChar(0);
  int32_t InputPos = 0;
  int32_t SyntaxPos = 0;
  // The furthest position the attempt reached. When it moved the results' furthest position,
  // FurthestExact is set and the record is the one made there; otherwise the attempt reached no
  // further than MaxInputPos was then, and it may only stand in where it is at least that far.
  int32_t Furthest = 0;
  bool FurthestExact = false;
  int32_t FurthestRule = 0;
  TSyntaxResult FurthestResult = srIncorrect;
  uint32_t Effort = 0;
  int32_t Depth = 0;  // the matcher's nesting where it failed: no deeper attempt takes it over
  // Handler calls that no remembered outcome may stand in for (remark handlers, accept handlers
  // that may look anywhere) happened this often before: any later one ends the remembering.
  uint32_t Generation = 0;
};

class TFailedReferences {
 public:
  // Failures that took fewer matcher calls than this are cheaper to match again.
  static constexpr uint64_t kWorthRemembering = 32;

  void Reset(int32_t AEndPos) {
    FItems.clear();
    FSize = static_cast<std::size_t>(AEndPos) + 2;
    FAt.assign((FSize + 63) / 64, 0);
  }
  // Most places have no failure remembered: one look-up in a table by position decides.
  bool MayHave(int32_t APos) const {
    const auto at = static_cast<std::size_t>(APos);
    return APos >= 0 && at < FSize && ((FAt[at / 64] >> (at % 64)) & 1);
  }
  const TFailedReference* Find(const TFailedReferenceKey& AKey) const {
    const auto it = FItems.find(AKey);
    return it == FItems.end() ? nullptr : &it->second;
  }
  void Remember(const TFailedReferenceKey& AKey, const TFailedReference& AFailure) {
    const auto at = static_cast<std::size_t>(AKey.Pos);
    if (AKey.Pos < 0 || at >= FSize) return;
    FAt[at / 64] |= uint64_t{1} << (at % 64);
    FItems[AKey] = AFailure;
  }

 private:
  std::unordered_map<TFailedReferenceKey, TFailedReference, TFailedReferenceKeyHash> FItems;
  // By position, one bit each: some failure is remembered there.
  std::vector<uint64_t> FAt;
  std::size_t FSize = 0;
};

}  // namespace zt
