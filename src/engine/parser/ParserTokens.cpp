#include "engine/parser/Parser.h"
#include "engine/parser/ParserTokenMemo.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zt {

namespace {

// Read for every character of every key: one load rather than four range tests.
constexpr std::array<bool, 128> kTokenCharacters = [] {
  std::array<bool, 128> table{};
  for (char16_t c = 0; c < 128; ++c)
    table[c] = c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
               (c >= u'a' && c <= u'z');
  return table;
}();

bool IsTokenCharacter(char16_t c) {
  return c < 128 && kTokenCharacters[c];
}

}  // namespace

// The text an attempt is kept under: the blanks at the start, then a name or a number, then the
// blanks after it and the one character after them (what decides whether a name goes on with
// arguments, an index or a member). Every position of it must be quiet (no remark opens at it
// or after it), so the attempt meets no remark, and it must end before the input does.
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
  if (IsTokenCharacter(c)) {
    do {
      if (++pos > limit || !QuietAt(pos)) return;
      c = text[pos].unicode();
      hash = (hash ^ c) * 0x100000001b3ull;
    } while (IsTokenCharacter(c));
    while (c <= 32) {
      if (++pos > limit || !QuietAt(pos)) return;
      c = text[pos].unicode();
      hash = (hash ^ c) * 0x100000001b3ull;
    }
  }
  FTokenKey.End = pos;
  FTokenKey.TextId = FFirstChar->Tokens().TextId(reinterpret_cast<const char16_t*>(text + APos),
                                                 pos - APos + 1, hash, FTokenKey.Fresh);
}

const TTokenOutcome* TvxSyntaxParser::KnownToken(uint64_t AAncestry) {
  const TTokenKey& key = FTokenKey;
  TTokenMemo& memo = FFirstChar->Tokens();
  const TTokenOutcome* known = memo.Find(key.Sequence, key.TextId, AAncestry);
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

void TvxSyntaxParser::ReplayToken(const TTokenOutcome& AOutcome, int32_t APos,
                                  TNoTerminalNodes* ANodes, TParsingResults& R) {
  FEffort += AOutcome.Effort;
  if (AOutcome.NodeCount != 0)
    AddTokenNodes(FFirstChar->Tokens().Nodes(AOutcome), AOutcome.NodeCount, APos, ANodes);
  FAcceptCalls += AOutcome.Ancestry;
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

// The nodes of a kept outcome, each followed by its subtree; returns the template's next node.
const TTokenNode* TvxSyntaxParser::AddTokenNodes(const TTokenNode* ATemplate, uint32_t ACount,
                                                 int32_t APos, TNoTerminalNodes* ANodes) {
  for (uint32_t i = 0; i < ACount; ++i) {
    const TTokenNode& t = *ATemplate++;
    TNoTerminalNode* node = FArena->New(ANodes, t.Rule);
    ANodes->FItems.push_back(*FArena, node);
    node->FInputInitialPos = APos + t.Initial;
    node->FInputFinalPos = APos + t.Final;
    if (FCurrentInclude) SetNodeInclude(node, FCurrentInclude);
    if (t.Children != 0) ATemplate = AddTokenNodes(ATemplate, t.Children, APos, &node->Nodes());
  }
  return ATemplate;
}

// Copies the nodes of ANodes from AFrom on, with their subtrees, into FTokenNodes; false where
// the subtree is too deep to be kept.
bool TvxSyntaxParser::CaptureTokenNodes(const TNoTerminalNodes* ANodes, int AFrom, int32_t APos,
                                        int ADepth) {
  if (ADepth > kMaxTokenNodeDepth) return false;
  for (int i = AFrom; i < ANodes->Count(); ++i) {
    const TNoTerminalNode* node = ANodes->FItems[static_cast<std::size_t>(i)];
    TTokenNode t;
    t.Rule = node->FNoTerminalIndex;
    t.Initial = static_cast<int16_t>(node->FInputInitialPos - APos);
    t.Final = static_cast<int16_t>(node->FInputFinalPos - APos);
    t.Children = static_cast<uint32_t>(node->Nodes().Count());
    FTokenNodes.push_back(t);
    if (!CaptureTokenNodes(&node->Nodes(), 0, APos, ADepth + 1)) return false;
  }
  return true;
}

bool TvxSyntaxParser::MatchToken(TNoTerminalNodes* ANodes, int32_t ASequence, int32_t AInputPos,
                                 int32_t ARuleIndex, TParsingResults& R) {
  if (!TokenKeyAt(ASequence, AInputPos))
    return MatchElements(ANodes, ASequence, AInputPos, ARuleIndex, R);
  const TNoTerminalNode* owner = ANodes->OwnerNode();
  const uint64_t ancestry = TTokenMemo::Ancestry(
      owner->FNoTerminalIndex, owner->FParent ? owner->FParent->FNoTerminalIndex : -1);
  if (const TTokenOutcome* known = KnownToken(ancestry);
      known && MayReplayToken(*known, AInputPos, R)) {
    ReplayToken(*known, AInputPos, ANodes, R);
    return false;
  }
  const uint32_t id = StartLearning(ASequence, R, ANodes, ancestry);
  const bool matched = MatchElements(ANodes, ASequence, AInputPos, ARuleIndex, R);
  if (id != 0) FinishLearning(id, ASequence, R);
  return matched;
}

// Learns the attempt keyed last (FTokenKey), nested in the ones being learned already; 0 where
// too many are, or where its text is met for the first time.
uint32_t TvxSyntaxParser::StartLearning(int32_t ASequence, const TParsingResults& R,
                                        TNoTerminalNodes* ANodes, uint64_t AAncestry) {
  if (FTokenKey.Fresh) return 0;
  if (FLearnings.size() >= kMaxLearnings) {
    FFirstChar->Tokens().Tried(ASequence, false);
    return 0;
  }
  if (++FLearningCount == 0) ++FLearningCount;
  TLearning& learning = FLearnings.emplace_back();
  learning.Active = true;
  learning.Id = FLearningCount;
  learning.Key = FTokenKey;
  learning.Effort = FEffort;
  learning.MaxInputPos = R.MaxInputPos;
  learning.OpaqueCalls = FOpaqueCalls;
  learning.AcceptCalls = FAcceptCalls;
  learning.Depth = FDepth;
  learning.Nodes = ANodes;
  learning.Keep = ANodes->Count();
  learning.Ancestry = AAncestry;
  // The peaks start afresh for this attempt; the enclosing one gets them back when it ends.
  learning.OuterTouchPeak = FTouchPeak;
  learning.OuterDepthPeak = FDepthPeak;
  FTouchPeak = 0;
  FDepthPeak = FDepth;
  return learning.Id;
}

// Keeps the outcome when the attempt called no handler that may look beyond its nodes, met no
// remark, read nothing past its text and left no suggestion; with the nodes it made, when it
// matched.
void TvxSyntaxParser::FinishLearning(uint32_t AId, int32_t ASequence, const TParsingResults& R) {
  TTokenMemo& memo = FFirstChar->Tokens();
  if (AId == 0 || FLearnings.empty() || FLearnings.back().Id != AId) {
    memo.Tried(ASequence, false);
    return;
  }
  const TLearning learning = FLearnings.back();
  FLearnings.pop_back();
  const int32_t touchPeak = FTouchPeak;
  const int32_t depthPeak = FDepthPeak;
  FTouchPeak = std::max(touchPeak, learning.OuterTouchPeak);
  FDepthPeak = std::max(depthPeak, learning.OuterDepthPeak);
  const TTokenKey key = learning.Key;
  const bool keep = learning.Active && R.Suggestion.unicode() == 0 &&
                    (R.Result == srIncorrect || R.Result == srOverFlow) &&
                    FOpaqueCalls == learning.OpaqueCalls && touchPeak <= key.End &&
                    FLastRemarkEnd == 0 && !FContinueOnRemarks && FQuietValid;
  // What the attempt did lies within its text, a few positions from its start; the nesting it
  // reached is that of a few groups.
  const int32_t depth = depthPeak - learning.Depth;
  memo.Tried(key.Sequence, keep && depth <= INT16_MAX);
  if (!keep || depth > INT16_MAX) return;
  FTokenNodes.clear();
  TNoTerminalNodes* nodes = learning.Nodes;
  uint16_t nodeCount = 0;
  if (R.Result == srOverFlow && nodes->Count() > learning.Keep) {
    if (nodes->Count() - learning.Keep > UINT16_MAX ||
        !CaptureTokenNodes(nodes, learning.Keep, key.Pos, 0))
      return;
    nodeCount = static_cast<uint16_t>(nodes->Count() - learning.Keep);
  }
  TTokenOutcome outcome;
  outcome.NodeCount = nodeCount;
  outcome.Ancestry = FAcceptCalls != learning.AcceptCalls;
  if (outcome.Ancestry && !FAcceptShared) return;
  outcome.Result = R.Result;
  outcome.InputOffset = static_cast<int16_t>(R.InputPos - key.Pos);
  outcome.SyntaxPos = R.SyntaxPos;
  outcome.TouchOffset = static_cast<int16_t>(std::max(touchPeak, key.Pos) - key.Pos);
  outcome.Effort = FEffort - learning.Effort;
  outcome.MaxDepth = static_cast<int16_t>(depth);
  if (R.MaxInputPos > learning.MaxInputPos) {
    outcome.HasRecord = true;
    outcome.RecordOffset = static_cast<int16_t>(R.MaxInputPos - key.Pos);
    outcome.RecordRule = R.NoTerminalIndex;
    outcome.RecordResult = R.LastResult;
  } else {
    // No record passed the furthest position of the results, and none lies past what the
    // attempt looked at. A bound further back than the offset can say is drawn nearer, where
    // it only asks more of the results.
    outcome.RecordOffset = static_cast<int16_t>(
        std::max<int32_t>(INT16_MIN, std::min(learning.MaxInputPos, touchPeak) - key.Pos));
  }
  memo.Learn(key.Sequence, key.TextId, learning.Ancestry, outcome, FTokenNodes.data(),
             FTokenNodes.size());
}

}  // namespace zt
