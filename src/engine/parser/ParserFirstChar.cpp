#include "engine/parser/ParserFirstChar.h"

#include "engine/parser/GrammarProgram.h"
#include "engine/parser/ParserChars.h"

#include <algorithm>
#include <new>

namespace zt {

namespace {

using TOutcome = TFirstCharOutcome;

// The outcome being worked out for one call of the matcher, in the matcher's own terms.
struct TCall {
  TOutcome Out;
  int32_t MaxOffset = -0x7fff;  // furthest record kept so far

  // The matcher keeps a record only when it lies beyond the furthest one so far; at run time the
  // starting furthest position is not known, so every record that may still take effect is kept
  // in order (at most one before the start, one at it and one after it).
  void Record(int8_t AOffset, TSyntaxResult AResult, int32_t ARule) {
    if (AOffset <= MaxOffset) return;
    MaxOffset = AOffset;
    Out.Records[Out.RecordCount++] = {AOffset, AResult, ARule};
  }
  // Takes in what a nested call did; its records name the caller's rule unless it was a rule of
  // its own (ARule).
  void Absorb(const TOutcome& ANested, int32_t ARule = TOutcome::kCallerRule) {
    Out.Effort += ANested.Effort;
    Out.MaxDepth = std::max(Out.MaxDepth, 1 + ANested.MaxDepth);
    Out.ResetsRemarkEnd = Out.ResetsRemarkEnd || ANested.ResetsRemarkEnd;
    for (uint8_t i = 0; i < ANested.RecordCount; ++i) {
      const TFirstCharRecord& r = ANested.Records[i];
      Record(r.Offset, r.Result, r.Rule == TOutcome::kCallerRule ? ARule : r.Rule);
    }
  }
};

}  // namespace

TFirstCharTable::TFirstCharTable(std::shared_ptr<const TGrammarProgram> AProgram,
                                 const TFirstCharSettings& ASettings)
    : FProgram(std::move(AProgram)),
      FSettings(ASettings),
      FSequenceCount(static_cast<size_t>(FProgram->SequenceCount())),
      FAlternativeCount(static_cast<size_t>(FProgram->AlternativeCount())) {
  FSlots = NewSlots(FSequenceCount * 128);
  FOutcomes.emplace_back();  // the unknown outcome
  FChoiceSlots = NewSlots(FAlternativeCount * 128);
  FChoiceSkips.emplace_back();  // skips nothing
}

TFirstCharTable::TSlots TFirstCharTable::NewSlots(std::size_t ACount) {
  static_assert(kNotWorkedOut == 0, "the slots start as zeroed memory");
  const std::size_t bytes = std::max<std::size_t>(ACount, 1) * sizeof(int32_t);
  return TSlots(static_cast<int32_t*>(AllocateZeroedBlock(bytes)), TFreeSlots{bytes});
}

std::shared_ptr<TFirstCharTable> TFirstCharTable::Shared(
    std::shared_ptr<const TGrammarProgram> AProgram, const TFirstCharSettings& ASettings) {
  // Tables are filled as they are used, so each thread keeps its own.
  thread_local std::vector<std::weak_ptr<TFirstCharTable>> tables;
  std::erase_if(tables, [](const std::weak_ptr<TFirstCharTable>& t) { return t.expired(); });
  for (const std::weak_ptr<TFirstCharTable>& t : tables) {
    std::shared_ptr<TFirstCharTable> table = t.lock();
    if (table && table->Fits(AProgram.get(), ASettings)) return table;
  }
  auto table = std::make_shared<TFirstCharTable>(std::move(AProgram), ASettings);
  tables.push_back(table);
  return table;
}

int32_t TFirstCharTable::Work(int32_t ASequence, char16_t c) {
  FSlots.get()[SlotIndex(FSequenceCount, ASequence, c)] = kInProgress;
  const TOutcome outcome = Simulate(ASequence, c);
  if (outcome.Kind == TOutcome::Unknown) return kUnknown;
  FOutcomes.push_back(outcome);
  return static_cast<int32_t>(FOutcomes.size());  // the new outcome's index plus one
}

// Takes the alternatives in order while each one fails on c, as the matcher's choice would
// replay them one by one.
int32_t TFirstCharTable::WorkChoice(int32_t AFirst, int32_t ACount, char16_t c) {
  TCall call;
  TChoiceSkip skip;
  for (int32_t i = 0; i < ACount && i < UINT8_MAX; ++i) {
    const TGrammarAlternative alternative = FProgram->Alternative(AFirst + i);
    const TOutcome inner = Outcome(alternative.Sequence, c);  // a copy: the table may grow
    if (inner.Kind != TOutcome::Fails) break;
    call.Absorb(inner);
    if (i == 0) {
      skip.KeptInputOffset = inner.InputOffset;
      skip.KeptSyntaxPos = alternative.Offset + inner.SyntaxPos;
    } else {
      // Every failure here is a mismatch: the matcher keeps no syntax position for two.
      skip.KeptSyntaxPos = 0;
      if (skip.KeptInputOffset != inner.InputOffset) skip.KeptInputOffset = 0;
    }
    skip.Count = static_cast<uint8_t>(i + 1);
  }
  if (skip.Count == 0) return 1;  // the skip of nothing
  skip.Effort = call.Out.Effort;
  // The replays were made from the choice's own call: the nesting they reach is theirs.
  skip.MaxDepth = call.Out.MaxDepth - 1;
  skip.ResetsRemarkEnd = call.Out.ResetsRemarkEnd;
  skip.RecordCount = call.Out.RecordCount;
  skip.Records = call.Out.Records;
  FChoiceSkips.push_back(skip);
  return static_cast<int32_t>(FChoiceSkips.size());
}

// Follows the matcher (TvxSyntaxParser::MatchSyntax) step by step for a start at character c,
// with no remark at or after c and input left beyond it. Anything that would take a character,
// ask a handler, raise a fault or end the input is beyond what is worked out here: the outcome
// is then unknown and the matcher runs.
TOutcome TFirstCharTable::Simulate(int32_t ASequence, char16_t c) {
  const TGrammarProgram& program = *FProgram;
  TCall call;
  call.Out.Effort = 1;
  call.Out.MaxDepth = 1;
  const TOutcome unknown;

  const TGrammarSequence& sequence = program.Sequence(ASequence);
  const TGrammarElement* element = program.Elements(sequence);
  const TGrammarElement* const last = element + sequence.ElementCount;
  TSyntaxResult result = srNotDefined;
  int32_t syntaxPos = 1;
  int8_t inputOffset = 0;
  int32_t recordRule = TOutcome::kCallerRule;
  // The character has been taken: what follows it is not known here, so only the end of the
  // sequence may come next.
  bool taken = false;

  auto nested = [&](int32_t ANestedSequence) { return Outcome(ANestedSequence, c); };
  while (result == srNotDefined) {
    if (element == last) {
      syntaxPos = sequence.SyntaxLength + 1;
      result = srOverFlow;
      break;
    }
    if (taken) return unknown;
    const TGrammarElement& e = *element++;
    auto take = [&] {
      taken = true;
      inputOffset = 1;
    };
    syntaxPos = e.SyntaxEnd;
    auto mismatch = [&] {
      result = srIncorrect;
      inputOffset = 0;
      syntaxPos = e.SyntaxEnd - 1;
    };
    auto groupFailed = [&](int8_t AInputOffset, int32_t ASyntaxPos) {
      result = srIncorrect;
      inputOffset = AInputOffset;
      syntaxPos = ASyntaxPos;
    };

    switch (e.Op) {
      case TGrammarOp::Literal:
        if (FoldAsciiUpper(c) == e.FoldedChar)
          take();
        else
          mismatch();
        break;
      case TGrammarOp::Digit:
        if (c >= u'0' && c <= u'9')
          take();
        else
          mismatch();
        break;
      case TGrammarOp::IdLetter:
        // Below 128 the letters of Unicode are the ASCII ones.
        if (IsAsciiIdLetter(c))
          take();
        else
          mismatch();
        break;
      case TGrammarOp::CustomLexeme:
        if (e.Arg < 0 || e.Arg >= 10) return unknown;
        if (FSettings.LexemeAscii[static_cast<size_t>(e.Arg)].test(c))
          take();
        else
          mismatch();
        break;
      case TGrammarOp::WordEnd:
        if (c <= 32) return unknown;
        if (c != u'(' && c != u';') mismatch();
        break;
      case TGrammarOp::StringLiteral:
        if (c == FSettings.StringDelimitter) return unknown;
        mismatch();
        break;
      case TGrammarOp::Blank:
        if (c <= 32) return unknown;
        break;
      case TGrammarOp::LineBreakBlank:
      case TGrammarOp::SameLineBlank:
        if (c <= 32) return unknown;
        result = srIncorrect;
        syntaxPos = e.SyntaxEnd - 1;
        inputOffset = -1;
        break;
      case TGrammarOp::Option:
      case TGrammarOp::Quoted: {
        const TOutcome inner = nested(e.Arg);
        if (inner.Kind == TOutcome::Unknown) return unknown;
        call.Absorb(inner);
        if (inner.Kind == TOutcome::MatchesEmpty || inner.Kind == TOutcome::MatchesOne) {
          inputOffset = inner.InputOffset;
          taken = inner.Kind == TOutcome::MatchesOne;
          call.Out.ResetsRemarkEnd = true;
        } else if (e.Op == TGrammarOp::Quoted) {
          groupFailed(inner.InputOffset, e.SyntaxPos + inner.SyntaxPos);
        }
        break;
      }
      case TGrammarOp::Repetition: {
        const TOutcome inner = nested(e.Arg);
        if (inner.Kind != TOutcome::Fails) return unknown;
        call.Absorb(inner);
        groupFailed(inner.InputOffset, e.SyntaxPos + inner.SyntaxPos);
        break;
      }
      case TGrammarOp::Choice: {
        if (e.Count <= 0) return unknown;
        bool matched = false;
        int8_t keptInputOffset = 0;
        int32_t keptSyntaxPos = 0;
        for (int32_t i = 0; i < e.Count; ++i) {
          const TGrammarAlternative& alternative = program.Alternative(e.Arg + i);
          const TOutcome inner = nested(alternative.Sequence);
          if (inner.Kind == TOutcome::Unknown) return unknown;
          call.Absorb(inner);
          if (inner.Kind == TOutcome::MatchesEmpty || inner.Kind == TOutcome::MatchesOne) {
            inputOffset = inner.InputOffset;
            taken = inner.Kind == TOutcome::MatchesOne;
            call.Out.ResetsRemarkEnd = true;
            matched = true;
            break;
          }
          const int32_t failedSyntaxPos = alternative.Offset + inner.SyntaxPos;
          if (i == 0) {
            keptInputOffset = inner.InputOffset;
            keptSyntaxPos = failedSyntaxPos;
          } else {
            // Every failure here is a mismatch: the matcher keeps no syntax position for two.
            keptSyntaxPos = 0;
            if (keptInputOffset != inner.InputOffset) keptInputOffset = 0;
          }
        }
        if (!matched) groupFailed(keptInputOffset, e.SyntaxPos + keptSyntaxPos);
        break;
      }
      case TGrammarOp::Reference: {
        // A rule outside the lists raises an error; a rule that matches hands its node to its
        // acceptance handler: both are the matcher's.
        if (e.Arg < 0 || e.Arg >= program.RuleCount() || e.Arg >= FSettings.RuleCount)
          return unknown;
        const TOutcome inner = nested(program.RuleSequence(e.Arg));
        if (inner.Kind != TOutcome::Fails) return unknown;
        call.Absorb(inner, e.Arg);
        groupFailed(inner.InputOffset, e.SyntaxPos);
        recordRule = e.Arg;
        break;
      }
      case TGrammarOp::AnyChar:
      case TGrammarOp::AcceptChar:
      case TGrammarOp::Fault:
        return unknown;
    }
  }

  call.Record(inputOffset, result, recordRule);
  call.Out.Kind = result == srIncorrect ? TOutcome::Fails
                  : taken               ? TOutcome::MatchesOne
                                        : TOutcome::MatchesEmpty;
  call.Out.InputOffset = inputOffset;
  call.Out.SyntaxPos = syntaxPos;
  return call.Out;
}

}  // namespace zt
