/*
 * Fills the two hash tables of the memo, one numbering texts and one holding outcomes, and judges
 * which syntaxes stay worth asking. TextId numbers a text first; Learn then files an outcome under
 * that number and the syntax. Both tables step from slot to slot until a match or a free slot, so
 * some slots must stay free.
 */
#include "engine/parser/ParserTokenMemo.h"

#include <algorithm>

namespace zt {

uint32_t TTokenMemo::TextId(const char16_t* AText, int32_t ALength, uint64_t AHash, bool& AFresh) {
  AFresh = false;
  // Growing first leaves a free slot to end the search below, and makes the table on first use. At
  // 128 slots, 64 held texts trigger it, as (64 + 1) * 2 is 130.
  if (Crowded(FTextCount, FTexts.size())) GrowTexts();
  const std::size_t mask = FTexts.size() - 1;
  const auto hash = static_cast<uint32_t>(AHash >> 32);
  std::size_t i = Mix(hash) & mask;
  for (;; i = (i + 1) & mask) {
    const TTextEntry& entry = FTexts[i];
    if (entry.Length < 0) break;
    if (entry.Hash == hash && entry.Length == ALength &&
        std::equal(AText, AText + ALength, FText.data() + entry.TextAt))
      return entry.Id;
  }
  AFresh = true;
  TTextEntry& entry = FTexts[i];
  entry.Hash = hash;
  // An offset rather than a pointer, since FText may move as it grows.
  entry.TextAt = static_cast<uint32_t>(FText.size());
  entry.Length = ALength;
  entry.Id = static_cast<uint32_t>(FTextCount++);
  FText.insert(FText.end(), AText, AText + ALength);
  return entry.Id;
}

void TTokenMemo::Learn(int32_t ASequence, uint32_t ATextId, uint64_t AAncestry,
                       TTokenOutcome AOutcome, const TTokenNode* ANodes, std::size_t ANodeCount) {
  const auto index = static_cast<std::size_t>(ASequence);
  // Done before the ancestry is chosen below, so the outcome that raises the flag is itself filed
  // under its surroundings.
  if (AOutcome.Ancestry && !ByAncestry(ASequence)) {
    if (index >= FByAncestry.size()) FByAncestry.resize(index + 1, 0);
    FByAncestry[index] = 1;
  }
  if (Crowded(FOutcomeCount, FOutcomes.size())) GrowOutcomes();
  const uint64_t key = Key(ASequence, ATextId);
  const uint64_t ancestry = ByAncestry(ASequence) ? AAncestry : 0;
  const std::size_t mask = FOutcomes.size() - 1;
  std::size_t i = Slot(key, ancestry) & mask;
  while (FOutcomes[i].Key != kFree &&
         !(FOutcomes[i].Key == key && FOutcomes[i].Ancestry == ancestry))
    i = (i + 1) & mask;
  TOutcomeEntry& entry = FOutcomes[i];
  if (entry.Key == key) {
    TTokenOutcome& known = entry.Outcome;
    // The same text gives the same outcome; what differs is only how much of its record the
    // results let an attempt show.
    if (known.HasRecord) return;
    // A record replaces a bare bound. Of two bounds the smaller stays: 5 and 3 leave 3, which lets
    // MayReplayToken accept more places.
    if (AOutcome.HasRecord) {
      AOutcome.NodesAt = known.NodesAt;  // the same nodes
      known = AOutcome;
    } else
      known.RecordOffset = std::min(known.RecordOffset, AOutcome.RecordOffset);
    return;
  }
  AOutcome.NodesAt = static_cast<uint32_t>(FNodes.size());
  FNodes.insert(FNodes.end(), ANodes, ANodes + ANodeCount);
  entry.Key = key;
  entry.Ancestry = ancestry;
  entry.Outcome = AOutcome;
  ++FOutcomeCount;
}

// Refiles each entry under the wider mask; pointers that Find returned earlier are invalid
// afterwards.
void TTokenMemo::GrowOutcomes() {
  std::vector<TOutcomeEntry> old = std::move(FOutcomes);
  FOutcomes.assign(std::max<std::size_t>(old.size() * 2, kFirstRoom), TOutcomeEntry{});
  const std::size_t mask = FOutcomes.size() - 1;
  for (const TOutcomeEntry& entry : old) {
    if (entry.Key == kFree) continue;
    std::size_t i = Slot(entry.Key, entry.Ancestry) & mask;
    while (FOutcomes[i].Key != kFree) i = (i + 1) & mask;
    FOutcomes[i] = entry;
  }
}

void TTokenMemo::GrowTexts() {
  std::vector<TTextEntry> old = std::move(FTexts);
  FTexts.assign(std::max<std::size_t>(old.size() * 2, kFirstRoom), TTextEntry{});
  const std::size_t mask = FTexts.size() - 1;
  for (const TTextEntry& entry : old) {
    if (entry.Length < 0) continue;
    std::size_t i = Mix(entry.Hash) & mask;
    while (FTexts[i].Length >= 0) i = (i + 1) & mask;
    FTexts[i] = entry;
  }
}

// Both grow together, so Judge can index FOff unchecked.
void TTokenMemo::Widen(std::size_t ACount) {
  FStats.resize(ACount);
  FOff.resize(ACount, 0);
}

// Judged over each run of trials: a syntax kept or taken over less than one time in four is
// matched as it stands from then on.
void TTokenMemo::Judge(std::size_t AIndex) {
  TStats& stats = FStats[AIndex];
  // Of 64 tries, 15 kept gives 60 < 64 and turns the syntax off; 16 leaves it on.
  FOff[AIndex] = stats.Kept * 4 < stats.Tries;
  stats = {};
}

}  // namespace zt
