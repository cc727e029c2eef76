#pragma once

#include "engine/parser/GrammarRules.h"
#include "engine/parser/ParseTree.h"
#include "engine/parser/ParserComments.h"
#include "engine/parser/ParserFirstChar.h"
#include "engine/parser/ParserIncludes.h"
#include "engine/parser/ParserTypes.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/TStringList.h"

#include <QString>
#include <QStringList>

#include <cstddef>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

namespace zt {

class TGrammarProgram;
class TFailedReferences;
struct TBuiltGrammar;
class TNodeIncludes;
struct TFailedReferenceKey;
struct TGrammarElement;
struct TTokenOutcome;
struct TTokenNode;

// The engine's grammar-driven parser. It is given a grammar as text (one rule per line),
// matches a source against it with an ordered-choice, backtracking matcher, builds a parse tree
// of rule nodes and walks the tree calling the handlers bound to the rules. All language
// knowledge lives in the grammar and the handlers.
class TvxSyntaxParser : public TComponent {
  ZT_CLASS(TvxSyntaxParser, TComponent)
 public:
  // Matcher calls nest with the source's nesting (a case branch takes three levels, an else-if
  // link six), and generated code reaches thousands of levels. A parse goes as deep as the
  // thread's stack holds at kMatchLevelBytes a level (scaled for builds with larger frames),
  // keeping kMatchStackReserve bytes free, up to kMaxMatchDepth; where the stack's end is not
  // known, up to kMaxMatchDepthUnknownStack. Deeper nesting ends in a syntax error at the
  // position reached instead of exhausting the stack. The limit is fixed when a parse starts,
  // so a parse with replayed attempts ends where one without them ends.
  static constexpr int32_t kMaxMatchDepth = 40000;
  static constexpr int32_t kMaxMatchDepthUnknownStack = 2500;
  static constexpr std::size_t kMatchLevelBytes = 512;
  static constexpr std::size_t kMatchStackReserve = std::size_t{512} << 10;
  // Nesting of the nodes of a kept attempt (ParserTokenMemo.h) at most; deeper ones are matched
  // each time.
  static constexpr int kMaxTokenNodeDepth = 32;
  // Include buffers suspended at once; a handler that keeps including ends in an error.
  static constexpr int kMaxIncludeDepth = 256;

  explicit TvxSyntaxParser(TComponent* AOwner = nullptr);
  ~TvxSyntaxParser() override;
  TvxSyntaxParser(const TvxSyntaxParser&) = delete;
  TvxSyntaxParser& operator=(const TvxSyntaxParser&) = delete;

  // Frees the tree and starts an empty one; refused while parsing.
  void Clear();
  // Frees the tree once nothing needs it any more (a compile, after its scan), so that its room
  // serves what comes next; the input and its position stay. Refused while parsing.
  void ReleaseTree();
  // Parses Input against the start rule and builds the tree.
  TParsingResults CheckLanguage();
  // Walks the tree from the root: before-handler, children, after-handler. Always true.
  bool ScanSyntaxTree();
  void ScanNode(TNoTerminalNode* ANode);
  // Rewrites node texts through the rules' OnNodeStringChange and returns the new Input.
  QString RebuildFromNodes();
  // The innermost node whose text contains position p.
  TNoTerminalNode* FindNodeByPosition(int32_t p);
  bool TestInputString(int32_t APos, const QString& s, bool ACaseSensitive) const;
  // From inside a remark handler: continue the parse in another buffer.
  void IncludeInput(const QString& AName);
  QString GetCustomLexeme(int i) const;
  void SetCustomLexeme(int i, const QString& Value);

  bool Parsing() const { return FParsing; }
  // Attempts that fail on their first character are replayed from what such an attempt did
  // before, and rule references that failed after much work are taken over when tried again at
  // the same place (on by default). Off, every attempt is matched afresh: the equivalence tests
  // compare both ways.
  bool FirstCharReplay() const { return FFirstCharReplay; }
  void SetFirstCharReplay(bool Value) { FFirstCharReplay = Value; }
  int32_t Effort() const { return static_cast<int32_t>(FEffort); }
  // Matcher calls the last CheckLanguage actually made; Effort also counts the attempts that were
  // replayed or taken over from a remembered failure.
  uint64_t Attempts() const { return FAttempts; }
  TNoTerminalNode* Node() const { return FNode; }
  TNoTerminals* NoTerminals() { return &FNoTerminals; }
  // Rule 0's compiled syntax; empty when there is no rule.
  QString StartSyntax() const;

  // Grammar text, one rule per line. Every change reloads the rules; handlers bound before are
  // lost.
  TStringList* Grammar() const { return FGrammar.get(); }
  // Copies the lines, in one change.
  void SetGrammar(TStrings* Value) { FGrammar->Assign(Value); }
  void SetGrammar(const QStringList& Value);
  void SetGrammarText(const QString& Value) { FGrammar->SetText(Value); }
  // A grammar cut, rewritten and compiled when the program was built (GrammarTable.h): the list
  // gets its lines, and the rules and their program are taken as they stand rather than made
  // from the lines.
  void SetBuiltGrammar(const TBuiltGrammar& AGrammar);

  const QString& Input() const { return FInput; }
  // The text the parser was given, also while it reads an included one.
  const QString& MainInput() const;
  // Allowed while no parse runs, or from a remark handler during one.
  void SetInput(const QString& Value);
  // Source lines; every change sets Input to the lines joined with CR LF, trailing CR LF.
  TStringList* Strings() const { return FStrings.get(); }
  void SetStrings(TStrings* Value) { FStrings->Assign(Value); }
  void SetStrings(const QStringList& Value);

  int32_t ScanningInputPos() const { return FScanningInputPos; }
  // Set by a before-scan handler to skip the node's children.
  bool DisableBranching() const { return FDisableBranching; }
  void SetDisableBranching(bool Value) { FDisableBranching = Value; }
  QChar StringDelimitter() const { return FStringDelimitter; }
  void SetStringDelimitter(QChar Value) { FStringDelimitter = Value; }
  bool AllowUnicodeIds() const { return FAllowUnicodeIds; }
  void SetAllowUnicodeIds(bool Value) { FAllowUnicodeIds = Value; }
  // 0 parses the whole input; a positive value parses only up to that position.
  int32_t TargetPos() const { return FTargetPos; }
  void SetTargetPos(int32_t Value) { FTargetPos = Value; }

  TSyntaxComments* Comments() { return &FComments; }
  const TSyntaxComments* Comments() const { return &FComments; }
  TIncludes* Includes() { return &FIncludes; }
  TInclude* CurrentInclude() const { return FCurrentInclude; }
  bool ProcessingRemarks() const { return FProcessingRemarks; }

  // Handed to a remark handler; writable only while remarks are processed.
  int32_t CurrentInputPos() const { return FCurrentInputPos; }
  void SetCurrentInputPos(int32_t Value);
  int32_t CurrentMaxInputPos() const { return FCurrentMaxInputPos; }
  void SetCurrentMaxInputPos(int32_t Value);
  // While on, remark skipping runs on through the input (a handler skipping a region).
  bool ContinueOnRemarks() const { return FContinueOnRemarks; }
  void SetContinueOnRemarks(bool Value);

  TExtractRemarkEvent OnExtractRemark;
  TNodeNotifyEvent OnRefuseNode;
  TRefuseInputEvent OnRefuseRemarks;
  TIncludeInputEvent OnIncludeInput;
  TNodeNotifyEvent OnNewNode;

 private:
  friend class TNoTerminalNode;
  friend class TNoTerminalNodes;
  friend class TParseTreeArena;

  struct TNestingLimit {
    int32_t InputPos;
    int32_t RuleIndex;
  };

  // Matching (ParserMatcher.cpp).
  // Matches one syntax from AInputPos, replaying the attempt where one character decides it.
  bool MatchSyntax(TNoTerminalNodes* ANodes, int32_t ASequence, int32_t AInputPos,
                   int32_t ARuleIndex, TParsingResults& R);
  bool MatchElements(TNoTerminalNodes* ANodes, int32_t ASequence, int32_t AInputPos,
                     int32_t ARuleIndex, TParsingResults& R);
  bool NestedMatch(const TGrammarElement& AElement, int32_t ASequence, TNoTerminalNodes* ANodes,
                   int32_t AInputPos, int32_t ARuleIndex, TParsingResults& R);
  bool MatchGroup(const TGrammarElement& AElement, int32_t ASequence, TNoTerminalNodes* ANodes,
                  int32_t AInputPos, int32_t ARuleIndex, TParsingResults& R);
  enum class TReplayed : uint8_t { No, Matched, Failed };
  TReplayed TryReplay(int32_t ASequence, int32_t AInputPos, int32_t ARuleIndex, TParsingResults& R);
  bool MatchReference(int32_t ARule, TNoTerminalNodes* ANodes, int32_t AInputPos,
                      TParsingResults& R);
  bool CharInLexeme(int d, QChar c) const;
  // The worked-out outcome of matching ASequence at APos when it may be replayed there.
  const TFirstCharOutcome* ReplayableOutcome(int32_t ASequence, int32_t APos);
  void Replay(const TFirstCharOutcome& AOutcome, int32_t APos, int32_t ARuleIndex,
              TParsingResults& R);
  // Replays at once the alternatives at the head of AChoice that fail on their first character
  // at APos, and gives their count (0 where none is skipped) and what the choice keeps of them.
  int32_t SkipFailingAlternatives(const TGrammarElement& AChoice, int32_t APos, int32_t ARuleIndex,
                                  TParsingResults& R, int32_t& AKeptInputPos,
                                  int32_t& AKeptSyntaxPos);
  void PrepareFirstCharTable();
  bool AcceptCharacter(TNoTerminalNodes* ANodes, int32_t ARuleIndex, int32_t APos);
  bool AcceptNode(TNoTerminal* ARule, TNoTerminalNode* ANode);
  // Remembered failures (ParserFailedReferences.h).
  bool MayRememberFailures() const;
  TFailedReferenceKey FailureKey(int32_t ARule, TNoTerminalNodes* ANodes, int32_t APos) const;
  bool TakeOverFailure(int32_t ARule, TNoTerminalNodes* ANodes, int32_t APos, TParsingResults& R);
  void RememberFailure(int32_t ARule, TNoTerminalNodes* ANodes, int32_t APos,
                       uint32_t AEffortBefore, int32_t AFurthestBefore, uint32_t AGeneration,
                       const TParsingResults& R);
  void DropNodes(TNoTerminalNodes* ANodes, int AKeep);
  // Most failed attempts left no node and no remark behind: one test each tells.
  void AfterFailedAttempt(TNoTerminalNodes* ANodes, int AKeep, int32_t ARestartPos) {
    if (ANodes->Count() > AKeep || FLastRemarkEnd > ARestartPos)
      CleanUpFailedAttempt(ANodes, AKeep, ARestartPos);
  }
  void CleanUpFailedAttempt(TNoTerminalNodes* ANodes, int AKeep, int32_t ARestartPos);
  void SetNodeFinal(TNoTerminalNode* ANode, int32_t APos);
  // Whole attempts kept by the text they read (ParserTokenMemo.h). TokenKeyAt sets FTokenKey
  // when an attempt of ASequence at APos may be taken over or kept.
  // Asked for nearly every attempt that is not replayed: the common refusals run inline.
  bool TokenKeyAt(int32_t ASequence, int32_t APos) {
    if (!FReplaying || !FQuietValid || FContinueOnRemarks || FLastRemarkEnd != 0) return false;
    const auto i = static_cast<std::size_t>(ASequence);
    if (i < FTokenOff->size() && (*FTokenOff)[i]) return false;
    // Several syntaxes are tried at one place in a row: the text is found once for them.
    if (APos != FTokenKey.Pos) ScanTokenKey(APos);
    FTokenKey.Sequence = ASequence;
    return FTokenKey.End != 0;
  }
  void ScanTokenKey(int32_t APos);
  // AAncestry: the rules above the nodes the attempt would make (TTokenMemo::Ancestry).
  const TTokenOutcome* KnownToken(uint64_t AAncestry);
  bool MayReplayToken(const TTokenOutcome& AOutcome, int32_t APos, const TParsingResults& R) const;
  // Takes over a kept outcome, adding its nodes to ANodes.
  void ReplayToken(const TTokenOutcome& AOutcome, int32_t APos, TNoTerminalNodes* ANodes,
                   TParsingResults& R);
  const TTokenNode* AddTokenNodes(const TTokenNode* ATemplate, uint32_t ACount, int32_t APos,
                                  TNoTerminalNodes* ANodes);
  bool CaptureTokenNodes(const TNoTerminalNodes* ANodes, int AFrom, int32_t APos, int ADepth);
  // Matches ASequence, taking over a known outcome or keeping the one it comes to.
  bool MatchToken(TNoTerminalNodes* ANodes, int32_t ASequence, int32_t AInputPos,
                  int32_t ARuleIndex, TParsingResults& R);
  uint32_t StartLearning(int32_t ASequence, const TParsingResults& R, TNoTerminalNodes* ANodes,
                         uint64_t AAncestry);
  void FinishLearning(uint32_t AId, int32_t ASequence, const TParsingResults& R);
  // Whatever a kept attempt may not do (take over a remembered failure) ends the learning.
  void StopLearning() {
    for (TLearning& learning : FLearnings) learning.Active = false;
  }
  // The surroundings of the content of a node of rule ARule added to ANodes.
  static uint64_t ContentAncestry(int32_t ARule, const TNoTerminalNodes* ANodes) {
    return TTokenMemo::Ancestry(ARule, ANodes->OwnerNode()->FNoTerminalIndex);
  }
  [[noreturn]] void RaiseGrammarFault(int32_t AFault, int32_t ARuleIndex) const;

  // Input buffers and remarks (ParserInput.cpp).
  QChar Ch(int32_t APos) const {
    return (APos >= 1 && APos <= FBufferLength) ? FBufferData[APos - 1] : QChar(0);
  }
  bool AtEnd(int32_t& APos, TParsingResults& R) {
    return APos > FEndPos && !ResumeSavedInputs(APos, R);
  }
  bool ResumeSavedInputs(int32_t& APos, TParsingResults& R);
  // Most positions cannot open a remark: one table look-up decides.
  void SkipRemarks(int32_t& APos, TParsingResults& R) {
    if (FContinueOnRemarks || (FHasRemarks && MayOpenRemark(APos))) SkipRemarksSlow(APos, R);
  }
  bool MayOpenRemark(int32_t APos) const {
    if (APos < 1 || APos > FEndPos) return false;
    const char16_t c = Ch(APos).unicode();
    return c < 128 ? FRemarkOpenerAscii.test(c) : FRemarkOpenerNonAscii;
  }
  // Whether a remark opens at APos; asked for up to two positions on every attempt, so the
  // opener search runs only where the table allows one.
  bool RemarkMayOpenAt(int32_t APos) const {
    return MayOpenRemark(APos) && RemarkOpenerAt(APos) != nullptr;
  }
  void SkipRemarksSlow(int32_t& APos, TParsingResults& R);
  const TSyntaxComment* RemarkOpenerAt(int32_t APos) const;
  bool BufferTextAt(int32_t APos, const QString& s) const;
  void PrepareRemarkTables();
  void PrepareQuietTable();
  void BufferChanged();

  // Tree.
  // The rule of a node, asked twice for every node of a scan.
  TNoTerminal* RuleOf(const TNoTerminalNode* ANode) const {
    return FNoTerminals.ItemOrNull(ANode->FNoTerminalIndex);
  }
  // AExpectedLength: the length of the source the new tree will be read from.
  void ResetTree(int32_t AExpectedLength);
  // The buffer of a node read from an include; nullptr for the main input.
  TInclude* IncludeOfNode(const TNoTerminalNode* ANode) const {
    return FNodeIncludes ? FindNodeInclude(ANode) : nullptr;
  }
  TInclude* FindNodeInclude(const TNoTerminalNode* ANode) const;
  void SetNodeInclude(const TNoTerminalNode* ANode, TInclude* AInclude);
  void RebuildNode(TNoTerminalNode* ANode);
  void CollectNodes(TNoTerminalNode* ANode, std::vector<TNoTerminalNode*>& AList);
  void ForgetTempNode(TNoTerminalNode* ANode);
  TParseTreeArena* Arena() { return FArena.get(); }

  bool FParsing = false;
  uint32_t FEffort = 0;
  uint64_t FAttempts = 0;
  int32_t FDepth = 0;
  int32_t FDepthLimit = kMaxMatchDepthUnknownStack;  // see kMaxMatchDepth
  const char* FStackFloor = nullptr;                 // see kMatchStackReserve
  std::unique_ptr<TParseTreeArena> FArena;
  TNoTerminalNode* FNode = nullptr;
  // Set once a node of this tree was read from an included buffer.
  std::unique_ptr<TNodeIncludes> FNodeIncludes;
  TNoTerminals FNoTerminals;
  std::shared_ptr<const TGrammarProgram> FProgram;
  std::unique_ptr<TStringList> FGrammar;
  // Set while the grammar list takes the lines of rules that are loaded already.
  bool FGrammarRulesLoaded = false;
  QString FInput;
  std::unique_ptr<TStringList> FStrings;
  const QChar* FBufferData = nullptr;
  int32_t FBufferLength = 0;
  int32_t FEndPos = 0;
  int32_t FScanningInputPos = 0;
  bool FDisableBranching = false;
  QChar FStringDelimitter = QChar(u'\'');
  std::array<QString, 10> FCustomLexemes;
  std::array<std::bitset<128>, 10> FCustomLexemeAscii;
  int32_t FCurrentInputPos = 0;
  int32_t FCurrentMaxInputPos = 0;
  int32_t FTargetPos = 0;
  TSyntaxComments FComments;
  std::bitset<128> FRemarkOpenerAscii;
  bool FRemarkOpenerNonAscii = false;
  bool FHasRemarks = false;
  bool FContinueOnRemarks = false;
  TSavedInputs FSavedInputs;
  TInclude* FCurrentInclude = nullptr;
  bool FProcessingRemarks = false;
  TIncludes FIncludes;
  int32_t FLastRemarkEnd = 0;
  bool FAllowUnicodeIds = false;
  std::unique_ptr<std::vector<TNoTerminalNode*>> FTempNodeList;
  bool FFirstCharReplay = true;
  // Set for the parse that runs when replay is on and no node event asks to see every node.
  std::shared_ptr<TFirstCharTable> FFirstChar;
  bool FReplaying = false;
  // By input position: the character is below 128 and no remark opens at it or just after it,
  // what a replay needs besides the outcome. Built over the main input when a replaying parse
  // starts; a change of the buffer or of its end drops it, and the checks are then made one by
  // one.
  // One bit a position: the table of a large source stays within a few pages.
  std::vector<uint64_t> FQuiet;
  bool FQuietValid = false;
  bool QuietAt(int32_t APos) const {
    const auto at = static_cast<std::size_t>(APos);
    return (FQuiet[at / 64] >> (at % 64)) & 1;
  }
  // Failed references remembered during a replaying parse, and the count of handler calls that
  // a remembered failure cannot stand in for (each one ends what was remembered before it).
  std::unique_ptr<TFailedReferences> FFailed;
  uint32_t FOpaqueCalls = 0;
  // Accept handlers asked, or stood in for by a kept outcome that asked one: what makes an
  // attempt being learned depend on the rules above its nodes.
  uint32_t FAcceptCalls = 0;
  // Every accept handler has a scope: what asked one may be kept (TNoTerminal::AcceptNodeScope).
  bool FAcceptShared = false;
  // The furthest input position looked at and the deepest nesting reached: what an attempt
  // being learned depends on. Kept up always, reset when a learning starts.
  int32_t FTouchPeak = 0;
  int32_t FDepthPeak = 0;
  struct TTokenKey {
    int32_t Sequence = 0;
    int32_t Pos = 0;  // 0: no text found yet
    int32_t End = 0;  // last position of the text; 0 where no attempt there may be kept
    uint32_t TextId = 0;
    // The text was met for the first time: most such texts (a routine's name, a number) are
    // not met again, and attempts at them are learned only when they are.
    bool Fresh = false;
  };
  TTokenKey FTokenKey;
  const std::vector<uint8_t>* FTokenOff = nullptr;  // the memo's syntaxes that are not asked
  // The attempts being learned, nested in one another, the innermost last.
  static constexpr std::size_t kMaxLearnings = 16;
  struct TLearning {
    bool Active = false;
    uint32_t Id = 0;
    TTokenKey Key;
    uint32_t Effort = 0;
    int32_t MaxInputPos = 0;
    uint32_t OpaqueCalls = 0;
    uint32_t AcceptCalls = 0;
    int32_t Depth = 0;
    // Where the attempt's nodes go: after the first Keep of that list.
    TNoTerminalNodes* Nodes = nullptr;
    int Keep = 0;
    uint64_t Ancestry = 0;
    int32_t OuterTouchPeak = 0;
    int32_t OuterDepthPeak = 0;
  };
  std::vector<TLearning> FLearnings;
  uint32_t FLearningCount = 0;
  std::vector<TTokenNode> FTokenNodes;  // the nodes of the attempt being kept
};

// Converts a 0-based character offset in the lines' text (joined with CR LF, trailing CR LF)
// into a 1-based row and column; the CR and LF of a line map to its last column.
void PositionToRowCol(const TStrings* Strings, int32_t APos, int32_t& Row, int32_t& Col);
void PositionToRowCol(const QStringList& Strings, int32_t APos, int32_t& Row, int32_t& Col);

}  // namespace zt
