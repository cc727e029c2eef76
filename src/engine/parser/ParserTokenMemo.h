#pragma once

#include "engine/parser/ParserTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zt {

// What matching one syntax does at a name, a number, a keyword or a run of blanks followed by
// one character, when it makes no node and calls no handler on the way: the same few syntaxes
// (a name, the optional argument list after it, an optional "as" or ".") are tried at every
// name of a unit, and each attempt walks the syntax character by character, nesting a call per
// group. Such an attempt depends only on the text it read, so its outcome is kept under that
// text and taken over whole wherever the same text comes again: the same result, positions,
// furthest-error record and effort, in one step.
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
};

// The outcomes by syntax and text, for one grammar program and one set of character settings.
// Texts are numbered once as they are met, so that the outcomes of the syntaxes tried at one
// place are found by two numbers.
class TTokenMemo {
 public:
  // Longest text kept: longer names are matched as they stand.
  static constexpr int32_t kMaxKeyLength = 48;

  // The number of a text, given once to each different text.
  uint32_t TextId(const char16_t* AText, int32_t ALength, uint64_t AHash);

  const TTokenOutcome* Find(int32_t ASequence, uint32_t ATextId) const {
    if (FOutcomes.empty()) return nullptr;
    const uint64_t key = Key(ASequence, ATextId);
    const std::size_t mask = FOutcomes.size() - 1;
    for (std::size_t i = Mix(key) & mask;; i = (i + 1) & mask) {
      const TOutcomeEntry& entry = FOutcomes[i];
      if (entry.Key == key) return &entry.Outcome;
      if (entry.Key == kFree) return nullptr;
    }
  }
  // Keeps what one attempt did; a second attempt at the same text only narrows what was known.
  void Learn(int32_t ASequence, uint32_t ATextId, const TTokenOutcome& AOutcome);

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
    TTokenOutcome Outcome;
  };
  struct TTextEntry {
    uint32_t Hash = 0;  // the upper half of the text's hash
    uint32_t TextAt = 0;
    int32_t Length = -1;  // -1: free
    uint32_t Id = 0;
  };
  // Tables are filled to three quarters before they grow.
  static bool Crowded(std::size_t ACount, std::size_t ASize) {
    return (ACount + 1) * 4 > ASize * 3;
  }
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
};

}  // namespace zt
