#include "engine/parser/GrammarProgram.h"
#include "engine/parser/Parser.h"
#include "engine/parser/ParserChars.h"
#include "engine/parser/ParserError.h"
#include "engine/parser/ParserFailedReferences.h"
#include "engine/parser/ParserMessages.h"
#include "engine/parser/ParserTokenMemo.h"
#include "platform/rtl/NativeStack.h"

#include <algorithm>
#include <array>

namespace zt {

namespace {

bool IsUnicodeLetter(QChar c) {
  switch (c.category()) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
      return true;
    default:
      return false;
  }
}

bool IsLineBreak(char16_t c) {
  return c == u'\r' || c == u'\n';
}

// Keeps the matcher's nesting counted, also when a handler's exception passes through.
class TDepthGuard {
 public:
  explicit TDepthGuard(int32_t& ADepth) : FDepth(ADepth) { ++FDepth; }
  ~TDepthGuard() { --FDepth; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;

 private:
  int32_t& FDepth;
};

}  // namespace

void TvxSyntaxParser::RaiseGrammarFault(int32_t AFault, int32_t ARuleIndex) const {
  const char* text = AFault == gfLiteralNotTerminated ? ParserMessages::kLiteralNotTerminated
                     : AFault == gfSubexpressionEmpty ? ParserMessages::kSubexpressionEmpty
                                                      : ParserMessages::kSubexpressionNotTerminated;
  const QString rule = ARuleIndex >= 0 && ARuleIndex < FNoTerminals.Count()
                           ? FNoTerminals.Items(ARuleIndex)->IdS()
                           : QString();
  throw EParserError(QString::fromUtf8(text).arg(rule));
}

bool TvxSyntaxParser::CharInLexeme(int d, QChar c) const {
  const auto index = static_cast<size_t>(d);
  if (c.unicode() < 128) return FCustomLexemeAscii[index].test(c.unicode());
  return FCustomLexemes[index].contains(c);
}

bool TvxSyntaxParser::AcceptCharacter(TNoTerminalNodes* ANodes, int32_t ARuleIndex, int32_t APos) {
  if (ARuleIndex < 0 || ARuleIndex >= FNoTerminals.Count()) return false;
  TNoTerminal* rule = FNoTerminals.Items(ARuleIndex);
  if (!rule->OnAcceptCharacter) return false;
  ++FOpaqueCalls;
  return rule->OnAcceptCharacter(ANodes->OwnerNode(), APos);
}

bool TvxSyntaxParser::AcceptNode(TNoTerminal* ARule, TNoTerminalNode* ANode) {
  if (ARule->AcceptNodeReach < 0 || ARule->AcceptNodeReach > 2) ++FOpaqueCalls;
  ++FAcceptCalls;
  return ARule->OnAcceptNode(ANode);
}

// A failure may be remembered, or taken over, where the outcome depends only on the main input
// and the rules around: no include is being read, no remark handler is skipping a region, and
// no remark end waits to be refused.
bool TvxSyntaxParser::MayRememberFailures() const {
  return !FCurrentInclude && FSavedInputs.Empty() && !FContinueOnRemarks && FLastRemarkEnd == 0;
}

void TvxSyntaxParser::DropNodes(TNoTerminalNodes* ANodes, int AKeep) {
  auto& items = ANodes->FItems;
  while (static_cast<int>(items.size()) > AKeep) {
    TNoTerminalNode* node = items.back();
    if (OnRefuseNode) OnRefuseNode(node);
    items.pop_back();
    FArena->Release(node);
  }
}

void TvxSyntaxParser::CleanUpFailedAttempt(TNoTerminalNodes* ANodes, int AKeep,
                                           int32_t ARestartPos) {
  DropNodes(ANodes, AKeep);
  if (FLastRemarkEnd > ARestartPos) {
    if (OnRefuseRemarks) OnRefuseRemarks(FCurrentInclude, ARestartPos);
    FLastRemarkEnd = 0;
  }
}

void TvxSyntaxParser::SetNodeFinal(TNoTerminalNode* ANode, int32_t APos) {
  if (IncludeOfNode(ANode) != FCurrentInclude) {
    throw Exception(QString::fromUtf8(ParserMessages::kInvalidIncludedInputBuffer));
  }
  ANode->FInputFinalPos = APos;
}

void TvxSyntaxParser::PrepareFirstCharTable() {
  FReplaying = FFirstCharReplay && !OnNewNode && !OnRefuseNode;
  if (!FReplaying) return;
  TFirstCharSettings settings;
  settings.StringDelimitter = FStringDelimitter.unicode();
  settings.LexemeAscii = FCustomLexemeAscii;
  settings.RuleCount = FNoTerminals.Count();
  // Matches that asked an accept handler are kept only where its answers are known to be those
  // of every parser sharing the table.
  FAcceptShared = true;
  for (int i = 0; i < FNoTerminals.Count(); ++i) {
    const TNoTerminal* rule = FNoTerminals.Items(i);
    if (!rule->OnAcceptNode) continue;
    if (settings.AcceptScopes.empty()) settings.AcceptScopes.resize(FNoTerminals.Count(), nullptr);
    settings.AcceptScopes[static_cast<std::size_t>(i)] = rule->AcceptNodeScope;
    if (!rule->AcceptNodeScope) FAcceptShared = false;
  }
  if (!FFirstChar || !FFirstChar->Fits(FProgram.get(), settings))
    FFirstChar = TFirstCharTable::Shared(FProgram, settings);
  FTokenOff = &FFirstChar->Tokens().Off();
  PrepareQuietTable();
}

// A replay holds where the worked-out outcome assumed it: a character below 128 with no remark
// at it or just after it (the matcher looks for one after each character it takes), no remark
// end waiting to be refused, depth left for every call the attempt would make, and input left
// after a character it takes.
// Asked for before nearly every attempt: it runs in the caller's frame.
[[gnu::always_inline]] inline const TFirstCharOutcome* TvxSyntaxParser::ReplayableOutcome(
    int32_t ASequence, int32_t APos) {
  if (!FReplaying || APos < 1 || APos > FEndPos || FContinueOnRemarks) return nullptr;
  const char16_t c = FBufferData[APos - 1].unicode();
  if (FLastRemarkEnd > APos) return nullptr;
  if (FQuietValid) {
    if (!QuietAt(APos)) return nullptr;
  } else if (c >= 128 || (FHasRemarks && (RemarkMayOpenAt(APos) || RemarkMayOpenAt(APos + 1)))) {
    return nullptr;
  }
  const TFirstCharOutcome& outcome = FFirstChar->Outcome(ASequence, c);
  if (outcome.Kind == TFirstCharOutcome::Unknown || FDepth + outcome.MaxDepth > FDepthLimit)
    return nullptr;
  // A match that takes the character ends with input left only when more follows.
  if (outcome.Kind == TFirstCharOutcome::MatchesOne && APos + 1 > FEndPos) return nullptr;
  return &outcome;
}

namespace {

// Leaves in R the furthest-error records of a match that is replayed rather than walked, as the
// walk would have left them: a record counts only where it lies beyond the furthest one so far.
[[gnu::always_inline]] inline void LeaveReplayedRecords(
    const std::array<TFirstCharRecord, 3>& records, uint8_t count, int32_t APos, int32_t ARuleIndex,
    TParsingResults& R) {
  for (uint8_t i = 0; i < count; ++i) {
    const TFirstCharRecord& record = records[i];
    const int32_t at = APos + record.Offset;
    if (at <= R.MaxInputPos) continue;
    R.MaxInputPos = at;
    R.NoTerminalIndex = record.Rule == TFirstCharOutcome::kCallerRule ? ARuleIndex : record.Rule;
    R.LastResult = record.Result;
  }
}

}  // namespace

[[gnu::noinline]] void TvxSyntaxParser::Replay(const TFirstCharOutcome& AOutcome, int32_t APos,
                                               int32_t ARuleIndex, TParsingResults& R) {
  FEffort += AOutcome.Effort;
  FTouchPeak = std::max(FTouchPeak, APos + (AOutcome.Kind == TFirstCharOutcome::MatchesOne));
  FDepthPeak = std::max(FDepthPeak, FDepth + AOutcome.MaxDepth);
  R.Result = AOutcome.Kind == TFirstCharOutcome::Fails ? srIncorrect : srOverFlow;
  R.InputPos = APos + AOutcome.InputOffset;
  R.SyntaxPos = AOutcome.SyntaxPos;
  R.Suggestion = QChar(0);
  LeaveReplayedRecords(AOutcome.Records, AOutcome.RecordCount, APos, ARuleIndex, R);
  if (AOutcome.ResetsRemarkEnd) FLastRemarkEnd = 0;
}

[[gnu::noinline]] int32_t TvxSyntaxParser::SkipFailingAlternatives(const TGrammarElement& AChoice,
                                                                   int32_t APos, int32_t ARuleIndex,
                                                                   TParsingResults& R,
                                                                   int32_t& AKeptInputPos,
                                                                   int32_t& AKeptSyntaxPos) {
  // Where each alternative's replay would hold (ReplayableOutcome): they all start here.
  if (!FReplaying || APos < 1 || APos > FEndPos || FContinueOnRemarks || FLastRemarkEnd > APos)
    return 0;
  const char16_t c = FBufferData[APos - 1].unicode();
  if (FQuietValid) {
    if (!QuietAt(APos)) return 0;
  } else if (c >= 128 || (FHasRemarks && (RemarkMayOpenAt(APos) || RemarkMayOpenAt(APos + 1)))) {
    return 0;
  }
  const TChoiceSkip& skip = FFirstChar->ChoiceSkip(AChoice.Arg, AChoice.Count, c);
  if (skip.Count == 0 || FDepth + skip.MaxDepth > FDepthLimit) return 0;
  FEffort += skip.Effort;
  FTouchPeak = std::max(FTouchPeak, APos);
  FDepthPeak = std::max(FDepthPeak, FDepth + skip.MaxDepth);
  LeaveReplayedRecords(skip.Records, skip.RecordCount, APos, ARuleIndex, R);
  if (skip.ResetsRemarkEnd) FLastRemarkEnd = 0;
  AKeptInputPos = APos + skip.KeptInputOffset;
  AKeptSyntaxPos = skip.KeptSyntaxPos;
  return skip.Count;
}

bool TvxSyntaxParser::MatchSyntax(TNoTerminalNodes* ANodes, int32_t ASequence, int32_t AInputPos,
                                  int32_t ARuleIndex, TParsingResults& R) {
  if (const TFirstCharOutcome* outcome = ReplayableOutcome(ASequence, AInputPos)) {
    Replay(*outcome, AInputPos, ARuleIndex, R);
    return false;
  }
  return MatchElements(ANodes, ASequence, AInputPos, ARuleIndex, R);
}

// One attempt of a group's content. A nested match counts when it matched, or when the input
// ran out during a partial parse; quoted text must match outright. Made once or more for every
// group the matcher meets, and mostly replayed: one call decides and replays that case. Each
// path keeps to frames of its own, so that a level of nesting stays within its share of the
// stack.
[[gnu::always_inline]] inline bool TvxSyntaxParser::NestedMatch(
    const TGrammarElement& AElement, int32_t ASequence, TNoTerminalNodes* ANodes, int32_t AInputPos,
    int32_t ARuleIndex, TParsingResults& R) {
  switch (TryReplay(ASequence, AInputPos, ARuleIndex, R)) {
    case TReplayed::Matched:
      return true;
    case TReplayed::Failed:
      return false;
    case TReplayed::No:
      break;
  }
  return MatchGroup(AElement, ASequence, ANodes, AInputPos, ARuleIndex, R);
}

[[gnu::noinline]] TvxSyntaxParser::TReplayed TvxSyntaxParser::TryReplay(int32_t ASequence,
                                                                        int32_t AInputPos,
                                                                        int32_t ARuleIndex,
                                                                        TParsingResults& R) {
  const TFirstCharOutcome* outcome = ReplayableOutcome(ASequence, AInputPos);
  if (!outcome) return TReplayed::No;
  Replay(*outcome, AInputPos, ARuleIndex, R);
  return outcome->Kind == TFirstCharOutcome::Fails ? TReplayed::Failed : TReplayed::Matched;
}

bool TvxSyntaxParser::MatchGroup(const TGrammarElement& AElement, int32_t ASequence,
                                 TNoTerminalNodes* ANodes, int32_t AInputPos, int32_t ARuleIndex,
                                 TParsingResults& R) {
  MatchToken(ANodes, ASequence, AInputPos, ARuleIndex, R);
  if (R.Result == srCorrect || R.Result == srOverFlow) return true;
  return R.Result == srIncomplete && FTargetPos > 0 && AElement.Op != TGrammarOp::Quoted;
}

TFailedReferenceKey TvxSyntaxParser::FailureKey(int32_t ARule, TNoTerminalNodes* ANodes,
                                                int32_t APos) const {
  const TNoTerminalNode* parent = ANodes->OwnerNode();
  const TNoTerminalNode* grandparent = parent ? parent->ParentNode() : nullptr;
  return {ARule, APos, parent ? parent->FNoTerminalIndex : -1,
          grandparent ? grandparent->FNoTerminalIndex : -1};
}

// Takes over what a remembered failure left, where matching again would leave the same: no
// handler that it cannot stand in for ran since, it is tried no deeper than it was matched (so
// it stays within the nesting limit), and the furthest position it reached either is known or
// lies behind the one reached by now.
[[gnu::noinline]] bool TvxSyntaxParser::TakeOverFailure(int32_t ARule, TNoTerminalNodes* ANodes,
                                                        int32_t APos, TParsingResults& R) {
  const TFailedReference* failed = FFailed->Find(FailureKey(ARule, ANodes, APos));
  if (!failed || failed->Generation != FOpaqueCalls || FDepth > failed->Depth ||
      (!failed->FurthestExact && R.MaxInputPos < failed->Furthest))
    return false;
  StopLearning();
  FEffort += failed->Effort;
  R.Result = failed->Result;
  R.InputPos = failed->InputPos;
  R.SyntaxPos = failed->SyntaxPos;
  R.Suggestion = failed->Suggestion;
  if (failed->FurthestExact && failed->Furthest > R.MaxInputPos) {
    R.MaxInputPos = failed->Furthest;
    R.NoTerminalIndex = failed->FurthestRule;
    R.LastResult = failed->FurthestResult;
  }
  return true;
}

[[gnu::noinline]] void TvxSyntaxParser::RememberFailure(int32_t ARule, TNoTerminalNodes* ANodes,
                                                        int32_t APos, uint32_t AEffortBefore,
                                                        int32_t AFurthestBefore,
                                                        uint32_t AGeneration,
                                                        const TParsingResults& R) {
  TFailedReference failed;
  failed.Result = R.Result;
  failed.Suggestion = R.Suggestion;
  failed.InputPos = R.InputPos;
  failed.SyntaxPos = R.SyntaxPos;
  failed.FurthestExact = R.MaxInputPos > AFurthestBefore;
  failed.Furthest = R.MaxInputPos;
  failed.FurthestRule = R.NoTerminalIndex;
  failed.FurthestResult = R.LastResult;
  failed.Effort = FEffort - AEffortBefore;
  failed.Depth = FDepth;
  failed.Generation = AGeneration;
  FFailed->Remember(FailureKey(ARule, ANodes, APos), failed);
}

bool TvxSyntaxParser::MatchReference(int32_t ARule, TNoTerminalNodes* ANodes, int32_t AInputPos,
                                     TParsingResults& R) {
  const bool known = ARule >= 0 && ARule < FProgram->RuleCount() && ARule < FNoTerminals.Count();
  // A rule that fails on its first character leaves no node behind: it need not make one. One
  // that is otherwise decided there makes its node and is replayed into it. A failure
  // remembered at this place and in these surroundings is taken over whole.
  const TFirstCharOutcome* outcome = nullptr;
  const TTokenOutcome* token = nullptr;
  bool keyed = false;
  bool remember = false;
  if (FReplaying && known) {
    const int32_t sequence = FProgram->RuleSequence(ARule);
    outcome = ReplayableOutcome(sequence, AInputPos);
    if (outcome && outcome->Kind == TFirstCharOutcome::Fails) {
      Replay(*outcome, AInputPos, ARule, R);
      return false;
    }
    // A rule whose whole attempt is known by the text it reads is taken over like a replay.
    if (!outcome && TokenKeyAt(sequence, AInputPos)) {
      keyed = true;
      token = KnownToken(ContentAncestry(ARule, ANodes));
      if (token && !MayReplayToken(*token, AInputPos, R)) token = nullptr;
      if (token && token->Result == srIncorrect) {
        ReplayToken(*token, AInputPos, ANodes, R);
        return false;
      }
    }
    remember = !outcome && !token && MayRememberFailures();
    if (remember && FFailed->MayHave(AInputPos) && TakeOverFailure(ARule, ANodes, AInputPos, R))
      return false;
  }
  const uint64_t attemptsBefore = FAttempts;
  const uint32_t effortBefore = FEffort;
  const uint32_t generation = FOpaqueCalls;
  const int32_t furthestBefore = R.MaxInputPos;

  TNoTerminalNode* node = FArena->New(ANodes, ARule);
  ANodes->FItems.push_back(*FArena, node);
  node->FInputInitialPos = AInputPos;
  if (FCurrentInclude) SetNodeInclude(node, FCurrentInclude);
  if (OnNewNode) OnNewNode(node);
  if (!known) throw EListError(QString::fromUtf8(ParserMessages::kListIndexOutOfBounds).arg(ARule));
  if (outcome) {
    Replay(*outcome, AInputPos, ARule, R);
  } else if (token) {
    ReplayToken(*token, AInputPos, &node->Nodes(), R);
  } else if (keyed) {
    const uint32_t id = StartLearning(FProgram->RuleSequence(ARule), R, &node->Nodes(),
                                      ContentAncestry(ARule, ANodes));
    MatchElements(&node->Nodes(), FProgram->RuleSequence(ARule), AInputPos, ARule, R);
    if (id != 0) FinishLearning(id, FProgram->RuleSequence(ARule), R);
  } else {
    MatchElements(&node->Nodes(), FProgram->RuleSequence(ARule), AInputPos, ARule, R);
  }
  bool matched = R.Result == srCorrect || R.Result == srOverFlow ||
                 (R.Result == srIncomplete && FTargetPos > 0);
  SetNodeFinal(node, R.InputPos - 1);
  TNoTerminal* rule = FNoTerminals.Items(ARule);
  if (matched && rule->OnAcceptNode && !AcceptNode(rule, node)) {
    matched = false;
    R.Result = srIncorrect;
  }
  if (!matched && remember && generation == FOpaqueCalls &&
      FAttempts - attemptsBefore >= TFailedReferences::kWorthRemembering)
    RememberFailure(ARule, ANodes, AInputPos, effortBefore, furthestBefore, generation, R);
  return matched;
}

// The matcher: matches one syntax (a rule's or a group's content) from AInputPos, when the
// attempt is not replayed (MatchSyntax). The caller's position is not moved; the outcome is left
// in R, which the whole parse shares.
bool TvxSyntaxParser::MatchElements(TNoTerminalNodes* ANodes, int32_t ASequence, int32_t AInputPos,
                                    int32_t ARuleIndex, TParsingResults& R) {
  TDepthGuard depth(FDepth);
  // The stack test only guards against frames larger than the limit allowed for.
  if (FDepth > FDepthLimit || NativeStackBelow(FStackFloor))
    throw TNestingLimit{AInputPos, ARuleIndex};
  if (FDepth > FDepthPeak) FDepthPeak = FDepth;
  ++FEffort;
  ++FAttempts;
  int32_t inputPos = AInputPos;
  SkipRemarks(inputPos, R);

  const TGrammarSequence& sequence = FProgram->Sequence(ASequence);
  const TGrammarElement* element = FProgram->Elements(sequence);
  const TGrammarElement* const last = element + sequence.ElementCount;
  TSyntaxResult result = srNotDefined;
  int32_t syntaxPos = 1;
  QChar suggestion(0);
  bool suggestionFlag = true;
  bool exhausted = false;
  int32_t recordRule = ARuleIndex;

  while (result == srNotDefined) {
    if (element == last) {
      syntaxPos = sequence.SyntaxLength + 1;
      result = AtEnd(inputPos, R) ? srCorrect : srOverFlow;
      break;
    }
    const TGrammarElement& e = *element++;
    const int32_t elementStart = inputPos;
    syntaxPos = e.SyntaxEnd;

    // Single-character elements take their character first.
    QChar c(0);
    int32_t takenAt = 0;
    auto take = [&](bool ASkipRemarksAfter) {
      if (AtEnd(inputPos, R)) {
        exhausted = true;
        return;
      }
      takenAt = inputPos;
      c = Ch(inputPos++);
      if (ASkipRemarksAfter) SkipRemarks(inputPos, R);
    };
    // A mismatch gives the character back.
    auto mismatch = [&] {
      result = srIncorrect;
      inputPos = takenAt;
      syntaxPos = e.SyntaxEnd - 1;
    };
    auto incomplete = [&] {
      result = srIncomplete;
      syntaxPos = e.SyntaxPos;
    };
    // A group that failed makes the whole call fail with its outcome.
    auto groupFailed = [&](TSyntaxResult AResult, int32_t AInputPos, QChar ASuggestion,
                           int32_t ASyntaxPos) {
      result = AResult;
      inputPos = AInputPos;
      if (suggestionFlag) suggestion = ASuggestion;
      syntaxPos = ASyntaxPos;
    };

    switch (e.Op) {
      case TGrammarOp::Literal:
        take(true);
        if (exhausted) {
          incomplete();
          if (suggestionFlag) suggestion = QChar(e.Char);
        } else if (FoldAsciiUpper(c.unicode()) == e.FoldedChar) {
          suggestionFlag = true;
        } else {
          mismatch();
        }
        break;

      case TGrammarOp::Digit:
        take(true);
        if (exhausted) {
          incomplete();
        } else if (c >= u'0' && c <= u'9') {
          suggestionFlag = true;
        } else {
          mismatch();
        }
        break;

      case TGrammarOp::IdLetter:
        take(true);
        if (exhausted) {
          incomplete();
        } else if (IsAsciiIdLetter(c.unicode()) || (FAllowUnicodeIds && IsUnicodeLetter(c))) {
          suggestionFlag = true;
        } else {
          mismatch();
        }
        break;

      case TGrammarOp::AnyChar:
        take(true);
        if (exhausted) {
          incomplete();
        } else {
          suggestionFlag = false;
        }
        break;

      case TGrammarOp::CustomLexeme:
        take(false);
        if (exhausted) {
          incomplete();
        } else if (CharInLexeme(e.Arg, c)) {
          suggestionFlag = true;
        } else {
          mismatch();
        }
        break;

      case TGrammarOp::AcceptChar:
        take(false);
        if (exhausted) {
          incomplete();
        } else if (AcceptCharacter(ANodes, ARuleIndex, takenAt)) {
          suggestionFlag = true;
        } else {
          mismatch();
        }
        break;

      case TGrammarOp::WordEnd:
        take(true);
        if (exhausted) {
          incomplete();
        } else if (c.unicode() <= 32) {
          suggestionFlag = true;
        } else if (c == u'(' || c == u';') {
          inputPos = takenAt;
        } else {
          mismatch();
        }
        break;

      case TGrammarOp::StringLiteral: {
        take(false);
        if (exhausted) {
          incomplete();
          suggestion = QChar(0);
          break;
        }
        if (c != FStringDelimitter) {
          mismatch();
          break;
        }
        for (;;) {
          if (inputPos > FEndPos) {
            exhausted = true;
            incomplete();
            suggestion = QChar(0);
            break;
          }
          const int32_t at = inputPos++;
          if (Ch(at) != FStringDelimitter) continue;
          if (at == FEndPos || Ch(inputPos) != FStringDelimitter) break;
          ++inputPos;  // a doubled delimiter stands for one
        }
        break;
      }

      case TGrammarOp::Blank:
        suggestionFlag = false;
        for (;;) {
          if (AtEnd(inputPos, R)) {
            exhausted = true;
            break;
          }
          if (Ch(inputPos).unicode() > 32) break;
          ++inputPos;
          SkipRemarks(inputPos, R);
        }
        break;

      case TGrammarOp::LineBreakBlank:
      case TGrammarOp::SameLineBlank: {
        if (exhausted) {
          result = srIncomplete;
          syntaxPos = e.SyntaxEnd - 1;
          break;
        }
        const bool sameLine = e.Op == TGrammarOp::SameLineBlank;
        const char16_t first = Ch(inputPos).unicode();
        bool ok = first <= 32 && !(sameLine && IsLineBreak(first));
        bool sawLineBreak = IsLineBreak(first);
        if (ok) {
          ++inputPos;
          for (;;) {
            if (AtEnd(inputPos, R)) {
              exhausted = true;
              break;
            }
            const char16_t next = Ch(inputPos).unicode();
            if (next > 32) break;
            if (IsLineBreak(next)) {
              if (sameLine) {
                ok = false;
                break;
              }
              sawLineBreak = true;
            }
            ++inputPos;
            SkipRemarks(inputPos, R);
          }
        }
        if (ok && !sameLine && !sawLineBreak) ok = false;
        // What the blank read lies past where a failure leaves the position.
        FTouchPeak = std::max(FTouchPeak, inputPos);
        if (!ok) {
          result = srIncorrect;
          syntaxPos = e.SyntaxEnd - 1;
          inputPos = elementStart - 1;
        }
        break;
      }

      case TGrammarOp::Option: {
        const int keep = ANodes->Count();
        if (NestedMatch(e, e.Arg, ANodes, inputPos, ARuleIndex, R)) {
          inputPos = R.InputPos;
          FLastRemarkEnd = 0;
          suggestionFlag = true;
        } else {
          AfterFailedAttempt(ANodes, keep, inputPos);
          suggestionFlag = false;
        }
        break;
      }

      case TGrammarOp::Repetition: {
        int keep = ANodes->Count();
        if (!NestedMatch(e, e.Arg, ANodes, inputPos, ARuleIndex, R)) {
          const TSyntaxResult failed = R.Result;
          const int32_t failedAt = R.InputPos;
          const QChar failedSuggestion = R.Suggestion;
          const int32_t failedSyntaxPos = e.SyntaxPos + R.SyntaxPos;
          AfterFailedAttempt(ANodes, keep, inputPos);
          groupFailed(failed, failedAt, failedSuggestion, failedSyntaxPos);
          break;
        }
        inputPos = R.InputPos;
        FLastRemarkEnd = 0;
        suggestionFlag = false;
        for (;;) {
          if (FTargetPos > 0 && AtEnd(inputPos, R)) break;
          keep = ANodes->Count();
          if (!NestedMatch(e, e.Arg, ANodes, inputPos, ARuleIndex, R)) {
            AfterFailedAttempt(ANodes, keep, inputPos);
            break;
          }
          // Content that can match empty input would repeat forever; an attempt that took
          // nothing ends the repetition and leaves nothing behind.
          if (R.InputPos == inputPos) {
            DropNodes(ANodes, keep);
            break;
          }
          inputPos = R.InputPos;
          FLastRemarkEnd = 0;
        }
        break;
      }

      case TGrammarOp::Choice: {
        bool matched = false;
        TSyntaxResult kept = srNotDefined;
        int32_t keptInputPos = 0;
        int32_t keptSyntaxPos = 0;
        QChar keptSuggestion(0);
        int32_t i =
            SkipFailingAlternatives(e, inputPos, ARuleIndex, R, keptInputPos, keptSyntaxPos);
        if (i > 0) kept = srIncorrect;
        for (; i < e.Count; ++i) {
          const TGrammarAlternative& alternative = FProgram->Alternative(e.Arg + i);
          const int keep = ANodes->Count();
          if (NestedMatch(e, alternative.Sequence, ANodes, inputPos, ARuleIndex, R)) {
            inputPos = R.InputPos;
            FLastRemarkEnd = 0;
            suggestionFlag = true;
            matched = true;
            break;
          }
          const TSyntaxResult failed = R.Result;
          const int32_t failedAt = R.InputPos;
          const QChar failedSuggestion = R.Suggestion;
          const int32_t failedSyntaxPos = alternative.Offset + R.SyntaxPos;
          AfterFailedAttempt(ANodes, keep, inputPos);
          if (i == 0) {
            kept = failed;
            keptInputPos = failedAt;
            keptSuggestion = failedSuggestion;
            keptSyntaxPos = failedSyntaxPos;
          } else if (failed != kept || failed == srIncorrect) {
            kept = srIncorrect;
            keptSuggestion = QChar(0);
            keptSyntaxPos = 0;
            if (keptInputPos != failedAt) keptInputPos = elementStart;
          } else if (keptSuggestion != failedSuggestion) {
            keptSuggestion = QChar(0);
          }
        }
        if (!matched) groupFailed(kept, keptInputPos, keptSuggestion, e.SyntaxPos + keptSyntaxPos);
        break;
      }

      case TGrammarOp::Reference: {
        const int keep = ANodes->Count();
        if (MatchReference(e.Arg, ANodes, inputPos, R)) {
          inputPos = R.InputPos;
          FLastRemarkEnd = 0;
          suggestionFlag = true;
        } else {
          const TSyntaxResult failed = R.Result;
          const int32_t failedAt = R.InputPos;
          const QChar failedSuggestion = R.Suggestion;
          AfterFailedAttempt(ANodes, keep, inputPos);
          groupFailed(failed, failedAt, failedSuggestion, e.SyntaxPos);
          recordRule = e.Arg;
        }
        break;
      }

      case TGrammarOp::Quoted: {
        const int keep = ANodes->Count();
        if (NestedMatch(e, e.Arg, ANodes, inputPos, ARuleIndex, R)) {
          inputPos = R.InputPos;
          FLastRemarkEnd = 0;
          suggestionFlag = true;
        } else {
          const TSyntaxResult failed = R.Result;
          const int32_t failedAt = R.InputPos;
          const QChar failedSuggestion = R.Suggestion;
          const int32_t failedSyntaxPos = e.SyntaxPos + R.SyntaxPos;
          AfterFailedAttempt(ANodes, keep, inputPos);
          groupFailed(failed, failedAt, failedSuggestion, failedSyntaxPos);
        }
        break;
      }

      case TGrammarOp::Fault:
        RaiseGrammarFault(e.Arg, ARuleIndex);
    }
  }

  R.Result = result;
  R.InputPos = inputPos;
  R.SyntaxPos = syntaxPos;
  R.Suggestion = suggestion;
  if (inputPos > FTouchPeak) FTouchPeak = inputPos;
  if (result != srCorrect && inputPos > R.MaxInputPos) {
    R.NoTerminalIndex = recordRule;
    R.MaxInputPos = inputPos;
    R.LastResult = result;
  }
  return result == srCorrect;
}

}  // namespace zt
