/*
 * Runs the life of a parse around the matcher: it loads grammar and source, prepares the state a
 * match needs, and owns, walks and rewrites the resulting tree. Changes to the grammar and source
 * lists arrive through their change handlers, which reload the rules or replace FInput.
 * CheckLanguage then clears the old tree and matches the start rule into FNode, and only after
 * that have ScanSyntaxTree, RebuildFromNodes and FindNodeByPosition a parsed tree to work on.
 * FParsing guards the shared buffer and tree, so clearing is refused during a match and input may
 * change only while remarks are processed.
 */
#include "engine/parser/Parser.h"

#include "engine/parser/GrammarProgram.h"
#include "engine/parser/GrammarTable.h"
#include "engine/parser/ParserFailedReferences.h"
#include "engine/parser/ParserMessages.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NativeStack.h"
#include "platform/rtl/PermanentText.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace zt {

ZT_DEFINE_CLASS(TvxSyntaxParser, TComponent)

class TNodeIncludes {
 public:
  // Keyed by node address, so an entry means something only while that node lives. The arena
  // recycles the room of dropped nodes, and a stale entry would give the next node at that address
  // the wrong buffer.
  std::unordered_map<const TNoTerminalNode*, TInclude*> Items;
};

TvxSyntaxParser::TvxSyntaxParser(TComponent* AOwner)
    : TComponent(AOwner),
      FGrammar(std::make_unique<TStringList>()),
      FStrings(std::make_unique<TStringList>()),
      FFailed(std::make_unique<TFailedReferences>()) {
  // SetBuiltGrammar raises the flag while it copies lines whose rules are in place already;
  // reloading them here would replace those rules with ones made from the text.
  FGrammar->OnChange = [this](TObject*) {
    if (!FGrammarRulesLoaded) FNoTerminals.LoadFromStrings(FGrammar->ToStringList());
  };
  // The text goes through SetInput, so changing the lines during a parse throws unless remarks are
  // being processed.
  FStrings->OnChange = [this](TObject*) { SetInput(FStrings->Text()); };
  ResetTree(FBufferLength);
  FComments.Add(QStringLiteral("{"), QStringLiteral("}"));
  BufferChanged();
}

TvxSyntaxParser::~TvxSyntaxParser() {
  // The handlers capture this parser. They are unhooked first so that nothing the lists do while
  // being destroyed can call into members that are already gone.
  FGrammar->OnChange = nullptr;
  FStrings->OnChange = nullptr;
  FTempNodeList.reset();
  FNode = nullptr;
  FArena.reset();
}

void TvxSyntaxParser::ResetTree(int32_t AExpectedLength) {
  // FNode is nulled before its arena goes, so it does not dangle if making the new arena throws.
  // The include table goes too, because a new node may get the address of an old one. Freeing the
  // old arena before making the next keeps two trees from being held at once.
  FNode = nullptr;
  FNodeIncludes.reset();
  FArena.reset();
  FArena = std::make_unique<TParseTreeArena>(this, AExpectedLength);
  FNode = FArena->New(nullptr, 0);
}

// Needs FNodeIncludes to exist; IncludeOfNode tests that first and spares trees without included
// text the look-up.
TInclude* TvxSyntaxParser::FindNodeInclude(const TNoTerminalNode* ANode) const {
  const auto it = FNodeIncludes->Items.find(ANode);
  return it == FNodeIncludes->Items.end() ? nullptr : it->second;
}

void TvxSyntaxParser::SetNodeInclude(const TNoTerminalNode* ANode, TInclude* AInclude) {
  // A null include means the main input, which is recorded by having no entry. The table is
  // therefore made only when the first real include is set.
  if (!AInclude) {
    if (FNodeIncludes) FNodeIncludes->Items.erase(ANode);
    return;
  }
  if (!FNodeIncludes) FNodeIncludes = std::make_unique<TNodeIncludes>();
  FNodeIncludes->Items[ANode] = AInclude;
}

void TvxSyntaxParser::Clear() {
  if (FParsing) throw Exception(QString::fromUtf8(ParserMessages::kCannotClearWhenParsing));
  ResetTree(FBufferLength);
  FScanningInputPos = 0;
  // A parse that stopped inside an included buffer leaves the outer ones suspended. The first
  // saved is the outermost, so its text becomes the input again before the stack is dropped.
  if (!FSavedInputs.Empty()) {
    FInput = FSavedInputs.First()->SavedInputBuffer;
    FSavedInputs.Clear();
    BufferChanged();
  }
  FIncludes.Clear();
  FCurrentInclude = nullptr;
  FContinueOnRemarks = false;
}

void TvxSyntaxParser::ReleaseTree() {
  if (FParsing) throw Exception(QString::fromUtf8(ParserMessages::kCannotClearWhenParsing));
  // The empty tree in its place expects no source: it stays on a small page.
  ResetTree(0);
}

TParsingResults TvxSyntaxParser::CheckLanguage() {
  TParsingResults results;
  FEffort = 0;
  FAttempts = 0;
  results.MaxInputPos = 0;
  // Clear may put the main text back as the input, so the end position and the tables have to be
  // worked out after it.
  Clear();
  // A target beyond the text would only make the matcher read past it.
  FEndPos = FTargetPos > 0 ? std::min(FTargetPos, FBufferLength) : FBufferLength;
  FNode->FInputInitialPos = 1;
  // Holding a shared reference keeps this program alive for the whole match, even if the rules
  // come to use another one meanwhile.
  FProgram = FNoTerminals.Program();
  PrepareRemarkTables();
  PrepareFirstCharTable();
  FDepth = 0;
  FOpaqueCalls = 0;
  FFailed->Reset(FReplaying ? FEndPos : 0);
  FStackFloor = NativeStackFloor(kMatchStackReserve);
  // The limit is the room above the floor divided by the bytes a level takes. With a frame scale
  // of 1, 1 MiB of room gives 1048576 / 512 = 2048 levels, and anything from 20480000 bytes up is
  // capped at 40000.
  FDepthLimit = FStackFloor ? static_cast<int32_t>(std::min<std::size_t>(
                                  kMaxMatchDepth, NativeStackRoom(FStackFloor) /
                                                      (kMatchLevelBytes * kNativeFrameScale)))
                            : kMaxMatchDepthUnknownStack;
  FLastRemarkEnd = 0;
  FLearnings.clear();
  // Positions start at 1, so 0 matches none and the first look-up has to scan. A key left from the
  // last parse could otherwise be taken for the text at the same position of a new source.
  FTokenKey.Pos = 0;
  FParsing = true;
  try {
    MatchSyntax(&FNode->Nodes(), FProgram->StartSequence(), 1, 0, results);
  } catch (const TNestingLimit& limit) {
    // Too deep a nesting is reported as an ordinary syntax error at the position reached, with
    // NestingTooDeep telling it apart; the caller sees no exception.
    results.Result = srIncorrect;
    results.InputPos = limit.InputPos;
    results.NestingTooDeep = true;
    results.MaxInputPos = limit.InputPos;
    results.NoTerminalIndex = limit.RuleIndex;
    results.LastResult = srIncorrect;
  } catch (...) {
    // The flag must fall before the exception leaves, or every later Clear, and with it every
    // later parse, would be refused.
    FParsing = false;
    SetNodeFinal(FNode, results.InputPos - 1);
    throw;
  }
  FParsing = false;
  // InputPos is the position after the matched text, so the root ends one before it: 11 gives a
  // final position of 10, and 1 gives 0, an empty match.
  SetNodeFinal(FNode, results.InputPos - 1);
  return results;
}

bool TvxSyntaxParser::ScanSyntaxTree() {
  ScanNode(FNode);
  return true;
}

// Before handler, children, After handler, for every node of the subtree; iterative, since a
// tree as deep as the matcher allows would not fit the calling thread's stack as a recursion.
void TvxSyntaxParser::ScanNode(TNoTerminalNode* ANode) {
  // The rule of a node is looked up once, when the node is entered, and again only where a
  // handler added or removed rules meanwhile.
  struct TVisit {
    TNoTerminalNode* Node;
    TNoTerminal* Rule;
    uint32_t Taken;  // children scanned so far
  };
  std::vector<TVisit> pending;
  // The count of rule changes at the start of the scan. While it stands, the rule pointers kept in
  // the visits hold; once it differs, they are looked up again by node.
  const uint32_t rules = FNoTerminals.Changes();
  auto ruleOf = [&](const TVisit& visit) {
    return FNoTerminals.Changes() == rules ? visit.Rule : RuleOf(visit.Node);
  };
  // A node with no children to scan (about half of them) is left at once, without a visit.
  auto enter = [&](TNoTerminalNode* node) {
    // Cleared for each node, so that a handler's request to skip children covers its own node and
    // not the ones after it.
    FDisableBranching = false;
    TNoTerminal* rule = RuleOf(node);
    if (rule && rule->OnBeforeNodeScan) {
      FScanningInputPos = node->FInputInitialPos;
      rule->OnBeforeNodeScan(node);
    }
    // The children are tested after the Before handler has run, since it may have changed them. A
    // node whose children are skipped still gets its After handler below.
    if (!FDisableBranching && !node->Nodes().FItems.empty()) {
      pending.push_back({node, rule, 0});
      return;
    }
    if (FNoTerminals.Changes() != rules) rule = RuleOf(node);
    if (rule && rule->OnAfterNodeScan) {
      FScanningInputPos = node->FInputFinalPos;
      rule->OnAfterNodeScan(node);
    }
  };
  enter(ANode);
  while (!pending.empty()) {
    TVisit& visit = pending.back();
    TNoTerminalNode* node = visit.Node;
    const auto& children = node->Nodes().FItems;
    if (visit.Taken < children.size()) {
      // The count is advanced before enter is called, because enter may push to the vector and
      // leave the visit reference dangling.
      const std::size_t taken = visit.Taken++;
      const TNoTerminal* rule = ruleOf(visit);
      // With three children, a reversed rule takes indexes 2, 1, 0 as the count runs 0, 1, 2.
      enter(rule && rule->ReverseScanning ? children[children.size() - 1 - taken]
                                          : children[taken]);
      continue;
    }
    TNoTerminal* rule = ruleOf(visit);
    if (rule && rule->OnAfterNodeScan) {
      FScanningInputPos = node->FInputFinalPos;
      rule->OnAfterNodeScan(node);
    }
    pending.pop_back();
  }
}

void TvxSyntaxParser::CollectNodes(TNoTerminalNode* ANode, std::vector<TNoTerminalNode*>& AList) {
  AList.push_back(ANode);
  for (TNoTerminalNode* child : ANode->Nodes().FItems) CollectNodes(child, AList);
}

void TvxSyntaxParser::ForgetTempNode(TNoTerminalNode* ANode) {
  if (!FTempNodeList) return;
  auto& list = *FTempNodeList;
  // Takes the node out of the list of a running rebuild, so that no pointer to a dropped node
  // stays in it; outside a rebuild there is no list.
  list.erase(std::remove(list.begin(), list.end(), ANode), list.end());
}

void TvxSyntaxParser::RebuildNode(TNoTerminalNode* ANode) {
  // Children are rewritten first, since ChangeNodeString drops the children of the node it
  // changes. The parent's handler thus sees text that already holds their changes.
  for (int i = 0; i < ANode->Nodes().Count(); ++i) RebuildNode(ANode->Nodes().Items(i));
  TNoTerminal* rule = ANode->NoTerminal();
  if (rule && rule->OnNodeStringChange) ANode->ChangeNodeString(rule->OnNodeStringChange(ANode));
}

QString TvxSyntaxParser::RebuildFromNodes() {
  FTempNodeList = std::make_unique<std::vector<TNoTerminalNode*>>();
  try {
    CollectNodes(FNode, *FTempNodeList);
    // Sorts by descending end. Being stable, it keeps a parent ahead of a child that ends at the
    // same place: a root and its last child ending at 20 come in that order, before a node ending
    // at 12.
    std::stable_sort(FTempNodeList->begin(), FTempNodeList->end(),
                     [](const TNoTerminalNode* a, const TNoTerminalNode* b) {
                       return a->FInputFinalPos > b->FInputFinalPos;
                     });
    RebuildNode(FNode);
  } catch (...) {
    FTempNodeList.reset();
    throw;
  }
  FTempNodeList.reset();
  return FInput;
}

TNoTerminalNode* TvxSyntaxParser::FindNodeByPosition(int32_t p) {
  auto contains = [p](const TNoTerminalNode* n) {
    return p >= n->FInputInitialPos && p <= n->FInputFinalPos;
  };
  // Both ends count as inside, so an empty match, which ends before it begins, contains no
  // position. With a root at 1 to 20 and a child at 5 to 9, position 7 gives the child and
  // position 12 the root.
  if (!contains(FNode)) throw Exception(QString::fromUtf8(ParserMessages::kPositionOutOfSource));
  TNoTerminalNode* found = FNode;
  for (;;) {
    const auto& children = found->Nodes().FItems;
    auto next = std::find_if(children.begin(), children.end(), contains);
    if (next == children.end()) return found;
    found = *next;
  }
}

bool TvxSyntaxParser::TestInputString(int32_t APos, const QString& s, bool ACaseSensitive) const {
  for (int i = 0; i < s.size(); ++i) {
    // The sum is taken in 64 bits so that a position near the int32_t limit cannot overflow. Text
    // reaching outside the input does not match, while an empty s matches anywhere.
    const int64_t pos = int64_t(APos) + i;
    if (pos < 1 || pos > FInput.size()) return false;
    const QChar c = FInput[static_cast<int>(pos - 1)];
    if (ACaseSensitive ? c != s[i] : c.toLower() != s[i].toLower()) return false;
  }
  return true;
}

QString TvxSyntaxParser::GetCustomLexeme(int i) const {
  return i >= 0 && i < 10 ? FCustomLexemes[static_cast<size_t>(i)] : QString();
}

void TvxSyntaxParser::SetCustomLexeme(int i, const QString& Value) {
  // Only slots 0 to 9 exist, and other indexes are ignored without an error.
  if (i < 0 || i >= 10) return;
  const auto index = static_cast<size_t>(i);
  FCustomLexemes[index] = Value;
  // The set must be emptied first, or characters of the previous lexeme would still be accepted by
  // it. Characters from 128 up have no bit and are found only in the stored text.
  FCustomLexemeAscii[index].reset();
  for (QChar c : Value) {
    if (c.unicode() < 128) FCustomLexemeAscii[index].set(c.unicode());
  }
}

QString TvxSyntaxParser::StartSyntax() const {
  return FNoTerminals.Count() > 0 ? FNoTerminals.Items(0)->Syntax() : QString();
}

void TvxSyntaxParser::SetGrammar(const QStringList& Value) {
  // The update bracket turns clearing and filling into one change, so the rules are not reloaded
  // from a list that is empty for a moment.
  FGrammar->BeginUpdate();
  FGrammar->Clear();
  FGrammar->AddStrings(Value);
  FGrammar->EndUpdate();
}

void TvxSyntaxParser::SetBuiltGrammar(const TBuiltGrammar& AGrammar) {
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(AGrammar.RuleCount()));
  for (std::size_t i = 0; i < AGrammar.RuleCount(); ++i)
    lines.append(StaticText(AGrammar.Rule(i).Line));
  FNoTerminals.LoadRules(AGrammar);
  // Set only after the rules are loaded and rolled back on leaving, also by an exception, so that
  // later edits of the list reload the rules as usual.
  const QScopedValueRollback<bool> loaded(FGrammarRulesLoaded, true);
  SetGrammar(lines);
}

void TvxSyntaxParser::SetInput(const QString& Value) {
  if (FParsing && !FProcessingRemarks) {
    throw Exception(QString::fromUtf8(ParserMessages::kInputOutside));
  }
  FInput = Value;
  BufferChanged();
  // A handler that rewrites the buffer moves its end with it; reading on to the old end would
  // only meet characters that are no longer there.
  if (FParsing) {
    // The target limits the main input only; an include is read to its end. With a target of 50, a
    // main buffer of 80 ends at 50, one of 30 at 30, and an included one of 80 at 80.
    FEndPos =
        FTargetPos > 0 && !FCurrentInclude ? std::min(FTargetPos, FBufferLength) : FBufferLength;
  }
}

void TvxSyntaxParser::SetStrings(const QStringList& Value) {
  FStrings->BeginUpdate();
  FStrings->Clear();
  FStrings->AddStrings(Value);
  FStrings->EndUpdate();
}

void TvxSyntaxParser::SetCurrentInputPos(int32_t Value) {
  if (!FProcessingRemarks) {
    throw Exception(QString::fromUtf8(ParserMessages::kCurrentInputPosOutside));
  }
  FCurrentInputPos = Value;
}

void TvxSyntaxParser::SetCurrentMaxInputPos(int32_t Value) {
  if (!FProcessingRemarks) {
    throw Exception(QString::fromUtf8(ParserMessages::kCurrentMaxInputPosOutside));
  }
  FCurrentMaxInputPos = Value;
}

void TvxSyntaxParser::SetContinueOnRemarks(bool Value) {
  if (!FProcessingRemarks) {
    throw Exception(QString::fromUtf8(ParserMessages::kContinueOnRemarksOutside));
  }
  FContinueOnRemarks = Value;
}

void PositionToRowCol(const TStrings* Strings, int32_t APos, int32_t& Row, int32_t& Col) {
  PositionToRowCol(Strings->ToStringList(), APos, Row, Col);
}

void PositionToRowCol(const QStringList& Strings, int32_t APos, int32_t& Row, int32_t& Col) {
  int64_t total = 0;
  // Each line counts two more for its CR LF. The lines "ab" and "cd" total 8, so offset 8 or
  // beyond gives row 3, column 1.
  for (const QString& line : Strings) total += line.size() + 2;
  if (APos >= total) {
    Row = static_cast<int32_t>(Strings.size()) + 1;
    Col = 1;
    return;
  }
  // Offsets before the text have no line; they are shown at its start.
  Row = 1;
  Col = 1;
  int64_t offset = 0;
  for (int i = 0; i < Strings.size(); ++i) {
    const int64_t length = Strings[i].size();
    // The range takes in the line's CR and LF. For "ab" and "cd", offset 4 is row 2, column 1,
    // while offset 2, the first CR, would be column 3 and is held to 2.
    if (offset <= APos && APos <= offset + length + 1) {
      Row = i + 1;
      Col = static_cast<int32_t>(std::min<int64_t>(APos - offset + 1, length));
      return;
    }
    offset += length + 2;
  }
}

}  // namespace zt
