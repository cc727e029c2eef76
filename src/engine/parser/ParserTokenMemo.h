#pragma once

#include "engine/parser/ParserTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zt {

// What matching one syntax does at a name, a number, a keyword or a run of blanks followed by
// one character, when it calls no handler on the way that could look beyond its text: the same
// few syntaxes (a name, the optional argument list after it, an optional "as" or ".") are tried
// at every name of a unit, and each attempt walks the syntax character by character, nesting a
// call per group. Such an attempt depends only on the text it read, so its outcome is kept
// under that text and taken over whole wherever the same text comes again: the same result,
// positions, furthest-error record, effort and nodes, in one step. An attempt whose nodes met
// an accept handler depends also on the rules of the two nodes above the ones it made (what
// such a handler may look at); it is kept under those rules too.
// Kept small, like the tables that hold it: fresh memory is dear.
struct TTokenOutcome {
  TSyntaxResult Result = srIncorrect;  // srIncorrect or srOverFlow
  TSyntaxResult RecordResult = srIncorrect;
  // Set: the attempt's furthest-error record, made where the results had not reached it yet.
  // Not set: the attempt made no record beyond RecordOffset, and it stands in only where the
  // results have reached that far.
  bool HasRecord = false;
  int16_t InputOffset = 0;  // the results' input position relative to the start
  int16_t RecordOffset = 0;
  int16_t TouchOffset = 0;  // the furthest position the attempt looked at, relative to the start
  int16_t MaxDepth = 0;     // deepest nesting reached, relative to the caller's
  int32_t SyntaxPos = 0;
  int32_t RecordRule = 0;
  uint32_t Effort = 0;  // matcher calls made
  // The nodes a match made, as they stand in the memo's node table from NodesAt on: NodeCount
  // nodes at the top, each followed by its subtree.
  uint32_t NodesAt = 0;
  uint16_t NodeCount = 0;
  bool Ancestry = false;  // an accept handler was asked on the way
};

// One node of a kept match, positions relative to the start of the text.
struct TTokenNode {
  int32_t Rule = 0;
  int16_t Initial = 0;
  int16_t Final = 0;
  uint32_t Children = 0;
};

// The outcomes by syntax and text, for one grammar program and one set of character settings.
// Texts are numbered once as they are met, so that the outcomes of the syntaxes tried at one
// place are found by two numbers.
class TTokenMemo {
 public:
  // Longest text kept: longer names are matched as they stand.
  static constexpr int32_t kMaxKeyLength = 48;

  // The number of a text, given once to each different text; AFresh tells that it was given
  // now.
  uint32_t TextId(const char16_t* AText, int32_t ALength, uint64_t AHash, bool& AFresh);

  // The surroundings an outcome may depend on: the rules of the node that receives the nodes
  // of the match and of its parent.
  static uint64_t Ancestry(int32_t AOwnerRule, int32_t AParentRule) {
    return uint64_t{static_cast<uint32_t>(AOwnerRule)} << 32 | static_cast<uint32_t>(AParentRule);
  }
  // The outcome of ASequence at that text; AAncestry counts only for syntaxes whose outcomes
  // depend on it.
  const TTokenOutcome* Find(int32_t ASequence, uint32_t ATextId, uint64_t AAncestry) const {
    if (FOutcomes.empty()) return nullptr;
    const uint64_t key = Key(ASequence, ATextId);
    const uint64_t ancestry = ByAncestry(ASequence) ? AAncestry : 0;
    const std::size_t mask = FOutcomes.size() - 1;
    for (std::size_t i = Slot(key, ancestry) & mask;; i = (i + 1) & mask) {
      const TOutcomeEntry& entry = FOutcomes[i];
      if (entry.Key == key && entry.Ancestry == ancestry) return &entry.Outcome;
      if (entry.Key == kFree) return nullptr;
    }
  }
  // Keeps what one attempt did, and the nodes it made (ANodes, ANodeCount in all); a second
  // attempt at the same text only narrows what was known.
  void Learn(int32_t ASequence, uint32_t ATextId, uint64_t AAncestry, TTokenOutcome AOutcome,
             const TTokenNode* ANodes, std::size_t ANodeCount);
  const TTokenNode* Nodes(const TTokenOutcome& AOutcome) const {
    return FNodes.data() + AOutcome.NodesAt;
  }

  // Whether the outcomes of a syntax are kept by the surroundings as well: set once one of them
  // depended on them, for all that are learned from then on.
  bool ByAncestry(int32_t ASequence) const {
    const auto i = static_cast<std::size_t>(ASequence);
    return i < FByAncestry.size() && FByAncestry[i];
  }

  // Syntaxes whose attempts mostly make nodes or read on past the text are not asked again.
  bool Enabled(int32_t ASequence) const {
    const auto i = static_cast<std::size_t>(ASequence);
    return i >= FOff.size() || !FOff[i];
  }
  // By syntax: set where it is not asked; it grows as syntaxes are tried.
  const std::vector<uint8_t>& Off() const { return FOff; }
  void Tried(int32_t ASequence, bool AKept) {
    const auto i = static_cast<std::size_t>(ASequence);
    if (i >= FStats.size()) Widen(i + 1);
    TStats& stats = FStats[i];
    ++stats.Tries;
    stats.Kept += AKept;
    if (stats.Tries >= kTrialTries) Judge(i);
  }

 private:
  static constexpr uint32_t kTrialTries = 64;
  static constexpr uint64_t kFree = ~uint64_t{0};
  struct TOutcomeEntry {
    uint64_t Key = kFree;
    uint64_t Ancestry = 0;
    TTokenOutcome Outcome;
  };
  struct TTextEntry {
    uint32_t Hash = 0;  // the upper half of the text's hash
    uint32_t TextAt = 0;
    int32_t Length = -1;  // -1: free
    uint32_t Id = 0;
  };
  // The room a table starts with (a power of two, as every table size is). A table is written
  // whole when it is made, and a short script learns a few dozen outcomes: starting small spares
  // it pages it would never use, while doubling reaches a large script's size in a few steps.
  static constexpr std::size_t kFirstRoom = 128;
  // Tables are filled to half before they grow.
  static bool Crowded(std::size_t ACount, std::size_t ASize) { return (ACount + 1) * 2 > ASize; }
  struct TStats {
    uint32_t Tries = 0;
    uint32_t Kept = 0;
  };
  static uint64_t Key(int32_t ASequence, uint32_t ATextId) {
    return static_cast<uint64_t>(static_cast<uint32_t>(ASequence)) << 32 | ATextId;
  }
  static std::size_t Mix(uint64_t AValue) {
    return static_cast<std::size_t>((AValue * 0x9E3779B97F4A7C15ull) >> 24);
  }
  // Where an outcome's search starts. The syntax number lies in the key's upper half, which a
  // single product shifts out of a table's index bits, and the two rule numbers of the
  // surroundings line up with the syntax and the text: each half is multiplied apart and the
  // upper half folded down, so that the same text under other syntaxes or surroundings lands
  // elsewhere rather than in one long run of neighbours.
  static std::size_t Slot(uint64_t AKey, uint64_t AAncestry) {
    uint64_t h = AKey * 0x9E3779B97F4A7C15ull ^ AAncestry * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 32;
    return static_cast<std::size_t>(h);
  }
  void Widen(std::size_t ACount);
  void Judge(std::size_t AIndex);
  void GrowOutcomes();
  void GrowTexts();

  std::vector<TOutcomeEntry> FOutcomes;
  std::size_t FOutcomeCount = 0;
  std::vector<TTextEntry> FTexts;  // by hash
  std::size_t FTextCount = 0;
  std::vector<char16_t> FText;
  std::vector<TStats> FStats;
  std::vector<uint8_t> FOff;
  std::vector<uint8_t> FByAncestry;
  std::vector<TTokenNode> FNodes;
};

}  // namespace zt
