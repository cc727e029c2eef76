#pragma once

#include "engine/parser/ParserTokenMemo.h"
#include "engine/parser/ParserTypes.h"
#include "platform/rtl/LargeBlocks.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace zt {

class TGrammarProgram;

// What matching one syntax does when it is decided by the very first character it looks at: it
// fails there, matches nothing, or takes just that character (the letters of a name, the digits
// of a number). Most attempts of a backtracking grammar end that way (a choice tries each
// alternative, a statement each kind of statement), and each such attempt nests calls, makes and
// drops tree nodes and leaves its traces in the shared results. The outcome depends only on the
// syntax and that character, so it is worked out once and then replayed: the same result, the
// same furthest-error records and the same effort, without walking the syntax again.
struct TFirstCharRecord {
  int8_t Offset = 0;                   // position of the record relative to the start
  TSyntaxResult Result = srIncorrect;  // the record's LastResult
  int32_t Rule = 0;                    // its NoTerminalIndex; kCallerRule: the caller's rule
};

struct TFirstCharOutcome {
  static constexpr int32_t kCallerRule = -0x7fffffff;
  // MatchesEmpty and MatchesOne leave input behind (the matcher's srOverFlow); MatchesOne holds
  // only where a character follows the one it takes.
  enum TKind : uint8_t { Unknown, Fails, MatchesEmpty, MatchesOne };
  TKind Kind = Unknown;
  int8_t InputOffset = 0;  // R.InputPos relative to the start
  bool ResetsRemarkEnd = false;
  uint8_t RecordCount = 0;
  int32_t SyntaxPos = 0;
  uint32_t Effort = 0;   // matcher calls made
  int32_t MaxDepth = 0;  // deepest nesting reached, the call itself being 1
  std::array<TFirstCharRecord, 3> Records;
};

// The leading alternatives of a choice that all fail on the character they start at, taken
// together: the choice goes on with the next one at once. What the failures left is what the
// matcher keeps of them (the remembered result is a mismatch), with their records, effort and
// nesting together.
struct TChoiceSkip {
  uint8_t Count = 0;  // alternatives skipped; 0: the first one does not fail there
  int8_t KeptInputOffset = 0;
  bool ResetsRemarkEnd = false;
  uint8_t RecordCount = 0;
  int32_t KeptSyntaxPos = 0;
  uint32_t Effort = 0;
  int32_t MaxDepth = 0;
  std::array<TFirstCharRecord, 3> Records;
};

// What the outcome depends on besides the grammar: the parser's character settings.
struct TFirstCharSettings {
  char16_t StringDelimitter = u'\'';
  std::array<std::bitset<128>, 10> LexemeAscii;
  int32_t RuleCount = 0;
  // By rule: the scope of its accept handler (TNoTerminal::AcceptNodeScope), nullptr where it
  // has none; empty where no rule has one.
  std::vector<const void*> AcceptScopes;

  bool operator==(const TFirstCharSettings&) const = default;
};

// The outcomes of one grammar program under one set of settings, worked out on demand.
class TFirstCharTable {
 public:
  TFirstCharTable(std::shared_ptr<const TGrammarProgram> AProgram,
                  const TFirstCharSettings& ASettings);

  // The table for that program and those settings, shared by the parsers of one thread (the
  // units of a project use one grammar per language): what one unit worked out, the next one
  // replays at once.
  static std::shared_ptr<TFirstCharTable> Shared(std::shared_ptr<const TGrammarProgram> AProgram,
                                                 const TFirstCharSettings& ASettings);

  bool Fits(const TGrammarProgram* AProgram, const TFirstCharSettings& ASettings) const {
    return FProgram.get() == AProgram && FSettings == ASettings;
  }
  // The outcome of matching sequence ASequence at a character c (below 128) with no remark at or
  // just after it and the input not ending there.
  const TFirstCharOutcome& Outcome(int32_t ASequence, char16_t c) {
    int32_t& slot = FSlots.get()[SlotIndex(FSequenceCount, ASequence, c)];
    if (slot == kNotWorkedOut) slot = Work(ASequence, c);
    // A syntax that reaches itself before taking a character is left to the matcher: while in
    // progress its slot names the unknown outcome.
    return FOutcomes[static_cast<size_t>(slot - 1)];
  }
  // The failing alternatives at the head of the choice whose alternatives are listed from
  // AFirst (ACount of them), at a character c as for Outcome.
  const TChoiceSkip& ChoiceSkip(int32_t AFirst, int32_t ACount, char16_t c) {
    int32_t& slot = FChoiceSlots.get()[SlotIndex(FAlternativeCount, AFirst, c)];
    if (slot == kNotWorkedOut) slot = WorkChoice(AFirst, ACount, c);
    return FChoiceSkips[static_cast<size_t>(slot - 1)];
  }
  // Whole attempts at names, numbers and blanks, which depend on the same settings.
  TTokenMemo& Tokens() { return FTokens; }

 private:
  // A slot holds its outcome's index plus one, so that a table nobody has asked yet is all zero
  // bits: it comes zeroed from the allocator, and only the pages of the slots asked for get
  // touched (a short script asks for a few hundred of a grammar's tens of thousands).
  static constexpr int32_t kNotWorkedOut = 0;
  static constexpr int32_t kUnknown = 1;  // the unknown outcome, index 0
  static constexpr int32_t kInProgress = kUnknown;
  struct TFreeSlots {
    std::size_t Bytes;
    void operator()(int32_t* p) const noexcept { FreeZeroedBlock(p, Bytes); }
  };
  using TSlots = std::unique_ptr<int32_t[], TFreeSlots>;
  // A table of ACount slots, all kNotWorkedOut.
  static TSlots NewSlots(std::size_t ACount);
  // The slots lie by character first: the attempts made at one character ask for many syntaxes
  // there, and a script uses few distinct characters, so the slots it asks for share a few pages
  // (by syntax first, the syntaxes asked for spread their slots over the whole table).
  static size_t SlotIndex(size_t ACount, int32_t AIndex, char16_t c) {
    return c * ACount + static_cast<size_t>(AIndex);
  }

  int32_t Work(int32_t ASequence, char16_t c);
  int32_t WorkChoice(int32_t AFirst, int32_t ACount, char16_t c);
  TFirstCharOutcome Simulate(int32_t ASequence, char16_t c);

  std::shared_ptr<const TGrammarProgram> FProgram;
  TFirstCharSettings FSettings;
  size_t FSequenceCount = 0;
  size_t FAlternativeCount = 0;
  // The outcome's index by character and sequence (SlotIndex), asked for on every attempt: one
  // flat table, filled as outcomes are worked out.
  TSlots FSlots;
  std::vector<TFirstCharOutcome> FOutcomes;  // 0 is the unknown outcome
  // By character and first alternative, as FSlots: the index of the skip plus one.
  TSlots FChoiceSlots;
  std::vector<TChoiceSkip> FChoiceSkips;  // 0 skips nothing
  TTokenMemo FTokens;
};

}  // namespace zt
