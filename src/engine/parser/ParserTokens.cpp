#include "engine/parser/Parser.h"
#include "engine/parser/ParserTokenMemo.h"

#include <algorithm>
#include <cstdint>

namespace zt {

namespace {

bool IsTokenCharacter(char16_t c) {
  return c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
         (c >= u'a' && c <= u'z');
}

}  // namespace

// The text an attempt is kept under: the blanks at the start, then a name or a number, then the
// one character after it. Every position of it must be quiet (no remark opens at it or after
// it), so the attempt meets no remark, and it must end before the input does.
void TvxSyntaxParser::ScanTokenKey(int32_t APos) {
  FTokenKey.Pos = APos;
  FTokenKey.End = 0;
  if (APos < 1) return;
  const int32_t limit = std::min(FEndPos, APos + TTokenMemo::kMaxKeyLength - 1);
  const QChar* text = FBufferData - 1;
  uint64_t hash = 0xcbf29ce484222325ull;
  int32_t pos = APos;
  char16_t c = 0;
  for (;; ++pos) {
    if (pos > limit || !QuietAt(pos)) return;
    c = text[pos].unicode();
    hash = (hash ^ c) * 0x100000001b3ull;
    if (c > 32) break;
  }
  while (IsTokenCharacter(c)) {
    if (++pos > limit || !QuietAt(pos)) return;
    c = text[pos].unicode();
    hash = (hash ^ c) * 0x100000001b3ull;
  }
  FTokenKey.End = pos;
  FTokenKey.TextId = FFirstChar->Tokens().TextId(reinterpret_cast<const char16_t*>(text + APos),
                                                 pos - APos + 1, hash);
}

const TTokenOutcome* TvxSyntaxParser::KnownToken() {
  const TTokenKey& key = FTokenKey;
  TTokenMemo& memo = FFirstChar->Tokens();
  const TTokenOutcome* known = memo.Find(key.Sequence, key.TextId);
  if (known) memo.Tried(key.Sequence, true);
  return known;
}

// A kept outcome stands in where matching would make no deeper call than the nesting limit
// allows, and, when its furthest-error record is not known, where the results already reach
// at least as far as any record it could have made.
bool TvxSyntaxParser::MayReplayToken(const TTokenOutcome& AOutcome, int32_t APos,
                                     const TParsingResults& R) const {
  return FDepth + AOutcome.MaxDepth <= FDepthLimit &&
         (AOutcome.HasRecord || APos + AOutcome.RecordOffset <= R.MaxInputPos);
}

void TvxSyntaxParser::ReplayToken(const TTokenOutcome& AOutcome, int32_t APos, TParsingResults& R) {
  FEffort += AOutcome.Effort;
  R.Result = AOutcome.Result;
  R.InputPos = APos + AOutcome.InputOffset;
  R.SyntaxPos = AOutcome.SyntaxPos;
  R.Suggestion = QChar(0);
  if (AOutcome.HasRecord && APos + AOutcome.RecordOffset > R.MaxInputPos) {
    R.MaxInputPos = APos + AOutcome.RecordOffset;
    R.NoTerminalIndex = AOutcome.RecordRule;
    R.LastResult = AOutcome.RecordResult;
  }
  FTouchPeak = std::max(FTouchPeak, APos + AOutcome.TouchOffset);
  FDepthPeak = std::max(FDepthPeak, FDepth + AOutcome.MaxDepth);
}

bool TvxSyntaxParser::MatchToken(TNoTerminalNodes* ANodes, int32_t ASequence, int32_t AInputPos,
                                 int32_t ARuleIndex, TParsingResults& R) {
  if (!TokenKeyAt(ASequence, AInputPos))
    return MatchElements(ANodes, ASequence, AInputPos, ARuleIndex, R);
  if (const TTokenOutcome* known = KnownToken(); known && MayReplayToken(*known, AInputPos, R)) {
    ReplayToken(*known, AInputPos, R);
    return false;
  }
  const uint32_t id = StartLearning(ASequence, R);
  const bool matched = MatchElements(ANodes, ASequence, AInputPos, ARuleIndex, R);
  if (id != 0) FinishLearning(id, ASequence, R);
  return matched;
}

// Learns the attempt keyed last (FTokenKey), unless another is being learned: 0 then.
uint32_t TvxSyntaxParser::StartLearning(int32_t ASequence, const TParsingResults& R) {
  if (FLearning.Active) {
    FFirstChar->Tokens().Tried(ASequence, false);
    return 0;
  }
  if (++FLearningCount == 0) ++FLearningCount;
  FLearning.Active = true;
  FLearning.Id = FLearningCount;
  FLearning.Key = FTokenKey;
  FLearning.Effort = FEffort;
  FLearning.MaxInputPos = R.MaxInputPos;
  FLearning.OpaqueCalls = FOpaqueCalls;
  FLearning.Depth = FDepth;
  FTouchPeak = 0;
  FDepthPeak = FDepth;
  return FLearning.Id;
}

// Keeps the outcome when the attempt made no node, called no handler, met no remark, read
// nothing past its text and left no suggestion.
void TvxSyntaxParser::FinishLearning(uint32_t AId, int32_t ASequence, const TParsingResults& R) {
  TTokenMemo& memo = FFirstChar->Tokens();
  if (!FLearning.Active || FLearning.Id != AId) {
    memo.Tried(ASequence, false);
    return;
  }
  const TTokenKey key = FLearning.Key;
  FLearning.Active = false;
  const bool keep = R.Suggestion.unicode() == 0 &&
                    (R.Result == srIncorrect || R.Result == srOverFlow) &&
                    FOpaqueCalls == FLearning.OpaqueCalls && FTouchPeak <= key.End &&
                    FLastRemarkEnd == 0 && !FContinueOnRemarks && FQuietValid;
  // What the attempt did lies within its text, a few positions from its start; the nesting it
  // reached is that of a few groups.
  const int32_t depth = FDepthPeak - FLearning.Depth;
  memo.Tried(key.Sequence, keep && depth <= INT16_MAX);
  if (!keep || depth > INT16_MAX) return;
  TTokenOutcome outcome;
  outcome.Result = R.Result;
  outcome.InputOffset = static_cast<int16_t>(R.InputPos - key.Pos);
  outcome.SyntaxPos = R.SyntaxPos;
  outcome.TouchOffset = static_cast<int16_t>(std::max(FTouchPeak, key.Pos) - key.Pos);
  outcome.Effort = FEffort - FLearning.Effort;
  outcome.MaxDepth = static_cast<int16_t>(depth);
  if (R.MaxInputPos > FLearning.MaxInputPos) {
    outcome.HasRecord = true;
    outcome.RecordOffset = static_cast<int16_t>(R.MaxInputPos - key.Pos);
    outcome.RecordRule = R.NoTerminalIndex;
    outcome.RecordResult = R.LastResult;
  } else {
    // No record passed the furthest position of the results, and none lies past what the
    // attempt looked at. A bound further back than the offset can say is drawn nearer, where
    // it only asks more of the results.
    outcome.RecordOffset = static_cast<int16_t>(
        std::max<int32_t>(INT16_MIN, std::min(FLearning.MaxInputPos, FTouchPeak) - key.Pos));
  }
  memo.Learn(key.Sequence, key.TextId, outcome);
}

}  // namespace zt
