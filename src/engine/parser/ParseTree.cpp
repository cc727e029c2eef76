#include "engine/parser/ParseTree.h"

#include "engine/parser/Parser.h"
#include "platform/rtl/LargeBlocks.h"

#include <algorithm>
#include <bit>
#include <new>
#include <stdexcept>

namespace zt {

// ---- TNodeSlots ----

void TNodeSlots::erase(std::size_t i) {
  std::copy(FData + i + 1, FData + FCount, FData + i);
  --FCount;
}

void TNodeSlots::Grow(TParseTreeArena& AArena) {
  const uint32_t old = Capacity();
  TNoTerminalNode** data = AArena.AllocateSlots(old == 0 ? kFirstSlots : old * 2);
  std::copy(FData, FData + FCount, data);
  if (FData) AArena.FreeSlots(FData, old);
  FData = data;
}

// ---- TNoTerminalNodes ----

TNoTerminalNode* TNoTerminalNodes::Add(int32_t NoTermIndex) {
  TvxSyntaxParser* parser = OwnerNode()->FParser;
  TNoTerminalNode* node = parser->Arena()->New(parser, this, NoTermIndex);
  FItems.push_back(*parser->Arena(), node);
  return node;
}

void TNoTerminalNodes::Delete(int i) {
  if (i < 0 || i >= Count()) return;
  TNoTerminalNode* node = FItems[static_cast<size_t>(i)];
  FItems.erase(static_cast<size_t>(i));
  node->FParser->Arena()->Release(node);
}

void TNoTerminalNodes::ThrowIndexOutOfRange() {
  throw std::out_of_range("TNoTerminalNodes: index out of range");
}

int TNoTerminalNodes::IndexOf(int32_t NoTerminalIndex) const {
  for (int i = 0; i < Count(); ++i) {
    if (FItems[static_cast<size_t>(i)]->FNoTerminalIndex == NoTerminalIndex) return i;
  }
  return -1;
}

TNoTerminalNode* TNoTerminalNodes::FindByNoTerminalName(const QString& AName) const {
  TvxSyntaxParser* parser = OwnerNode()->FParser;
  if (!parser) return nullptr;
  const int rule = parser->NoTerminals()->IndexOf(AName);
  if (rule < 0) return nullptr;
  const int i = IndexOf(rule);
  return i < 0 ? nullptr : Items(i);
}

// ---- TNoTerminalNode ----

TNoTerminal* TNoTerminalNode::NoTerminal() const {
  if (!FParser) return nullptr;
  TNoTerminals* rules = FParser->NoTerminals();
  return FNoTerminalIndex >= 0 && FNoTerminalIndex < rules->Count() ? rules->Items(FNoTerminalIndex)
                                                                    : nullptr;
}

const QString& TNoTerminalNode::Buffer() const {
  static const QString empty;
  if (FInclude) return FInclude->InputBuffer;
  return FParser ? FParser->MainInput() : empty;
}

QString TNoTerminalNode::InputToken() const {
  return InputTokenView().toString();
}

QStringView TNoTerminalNode::InputTokenView() const {
  const QString& buffer = Buffer();
  const int first = std::max(FInputInitialPos, 1);
  const int last = std::min<int>(FInputFinalPos, static_cast<int>(buffer.size()));
  return last >= first ? QStringView(buffer).mid(first - 1, last - first + 1) : QStringView();
}

QString TNoTerminalNode::StrToken() const {
  return StrTokenView().toString();
}

// The text ends where the first remark opens: for each opener its first occurrence that counts
// (after one of its prior delimiters, when it has them), the earliest of them.
QStringView TNoTerminalNode::StrTokenView() const {
  const QStringView token = InputTokenView();
  if (!FParser) return token;
  const TSyntaxComments* comments = FParser->Comments();
  qsizetype end = token.size();
  for (int k = 0; k < comments->Count(); ++k) {
    const TSyntaxComment* comment = comments->Items(k);
    if (comment->OpenString.isEmpty()) continue;
    for (qsizetype i = token.indexOf(comment->OpenString, 0, Qt::CaseInsensitive);
         i >= 0 && i < end; i = token.indexOf(comment->OpenString, i + 1, Qt::CaseInsensitive)) {
      if (comment->PriorDelims.isEmpty() || i == 0 || comment->PriorDelims.contains(token[i - 1])) {
        end = i;
        break;
      }
    }
  }
  return token.left(end);
}

int32_t TNoTerminalNode::InitialPos() const {
  const TNoTerminalNode* parent = ParentNode();
  return parent ? FInputInitialPos - parent->FInputInitialPos + 1 : FInputInitialPos;
}

void TNoTerminalNode::SetInitialPos(int32_t Value) {
  const TNoTerminalNode* parent = ParentNode();
  FInputInitialPos = parent ? Value + parent->FInputInitialPos - 1 : Value;
}

int32_t TNoTerminalNode::FinalPos() const {
  const TNoTerminalNode* parent = ParentNode();
  return parent ? FInputFinalPos - parent->FInputInitialPos + 1 : FInputFinalPos;
}

void TNoTerminalNode::SetFinalPos(int32_t Value) {
  const TNoTerminalNode* parent = ParentNode();
  FInputFinalPos = parent ? Value + parent->FInputInitialPos - 1 : Value;
}

QChar TNoTerminalNode::GetInputChar(int i) const {
  const QString& buffer = Buffer();
  const int64_t pos = int64_t(FInputInitialPos) + i - 1;
  if (i < 1 || i > TokenLenght() || pos < 1 || pos > buffer.size()) return QChar(0);
  return buffer[static_cast<int>(pos - 1)];
}

void TNoTerminalNode::MoveAfterChange(TNoTerminalNode* AChanged, int32_t AOldFinal,
                                      int32_t ADelta) {
  if (this == AChanged) return;
  bool enclosing = false;
  for (const TNoTerminalNode* n = AChanged->ParentNode(); n; n = n->ParentNode()) {
    if (n == this) {
      enclosing = true;
      break;
    }
  }
  if (enclosing) {
    FInputFinalPos += ADelta;
  } else if (FInputInitialPos > AOldFinal) {
    FInputInitialPos += ADelta;
    FInputFinalPos += ADelta;
  } else if (FInputFinalPos >= AOldFinal) {
    FInputFinalPos += ADelta;
  }
}

// Nodes that enclose the changed one widen, later nodes move. Deliberately, a node that starts
// on the changed node's last character moves only when it lies after it: an enclosing node
// that starts on the same character (a one-character identifier being renamed) keeps its start.
void TNoTerminalNode::ChangeNodeString(const QString& s) {
  while (Nodes().Count() > 0) Nodes().Delete(Nodes().Count() - 1);
  if (!FParser) return;
  const int32_t oldFinal = FInputFinalPos;
  const int32_t delta = static_cast<int32_t>(s.size()) - TokenLenght();
  QString input = FParser->Input();
  const int first = std::clamp<int>(FInputInitialPos, 1, static_cast<int>(input.size()) + 1);
  const int last = std::clamp<int>(FInputFinalPos, first - 1, static_cast<int>(input.size()));
  input.replace(first - 1, last - first + 1, s);
  FParser->FInput = input;
  FParser->BufferChanged();
  if (delta != 0) {
    if (FParser->FTempNodeList) {
      for (TNoTerminalNode* n : *FParser->FTempNodeList) n->MoveAfterChange(this, oldFinal, delta);
    } else {
      std::vector<TNoTerminalNode*> all;
      FParser->CollectNodes(FParser->Node(), all);
      for (TNoTerminalNode* n : all) n->MoveAfterChange(this, oldFinal, delta);
    }
  }
  FInputFinalPos += delta;
}

// ---- TParseTreeArena ----

TParseTreeArena::TParseTreeArena() = default;

TParseTreeArena::~TParseTreeArena() {
  for (size_t c = 0; c < FChunks.size(); ++c) {
    const size_t used = c + 1 == FChunks.size() ? FUsedInLastChunk : FChunks[c].Capacity;
    for (size_t i = 0; i < used; ++i) FChunks[c].Nodes[i].~TNoTerminalNode();
    FreeBlock(FChunks[c].Nodes);
  }
}

TNoTerminalNode* TParseTreeArena::New(TvxSyntaxParser* AParser, TNoTerminalNodes* AOwnerNodes,
                                      int32_t ANoTerminalIndex) {
  TNoTerminalNode* node;
  if (!FFree.empty()) {
    node = FFree.back();
    FFree.pop_back();
  } else {
    if (FChunks.empty() || FUsedInLastChunk == FChunks.back().Capacity) {
      const size_t largest = kLargeBlockSize / sizeof(TNoTerminalNode);
      const size_t capacity =
          FChunks.empty() ? kFirstChunkNodes : std::min(FChunks.back().Capacity * 2, largest);
      // Slots are constructed as they are handed out: the block is not cleared first.
      FChunks.reserve(FChunks.size() + 1);
      FChunks.push_back(
          {static_cast<TNoTerminalNode*>(AllocateBlock(capacity * sizeof(TNoTerminalNode))),
           capacity});
      FUsedInLastChunk = 0;
    }
    node = new (FChunks.back().Nodes + FUsedInLastChunk) TNoTerminalNode();
    ++FUsedInLastChunk;
  }
  node->FNoTerminalIndex = ANoTerminalIndex;
  node->FInputInitialPos = -1;
  node->FInputFinalPos = -1;
  node->FParser = AParser;
  node->FInclude = nullptr;
  node->FParent = AOwnerNodes ? AOwnerNodes->OwnerNode() : nullptr;
  return node;
}

TNoTerminalNode** TParseTreeArena::AllocateSlots(uint32_t ACapacity) {
  auto& reusable = FFreeSlots[static_cast<size_t>(std::countr_zero(ACapacity))];
  if (!reusable.empty()) {
    TNoTerminalNode** room = reusable.back();
    reusable.pop_back();
    return room;
  }
  if (FSlotsLeft < ACapacity) {
    const size_t size = std::max<size_t>(FNextSlotChunk, ACapacity);
    FNextSlotChunk = std::min(FNextSlotChunk * 2, kLargestSlotChunk);
    FSlotChunks.push_back(std::make_unique_for_overwrite<TNoTerminalNode*[]>(size));
    FSlotNext = FSlotChunks.back().get();
    FSlotsLeft = size;
  }
  TNoTerminalNode** room = FSlotNext;
  FSlotNext += ACapacity;
  FSlotsLeft -= ACapacity;
  return room;
}

void TParseTreeArena::FreeSlots(TNoTerminalNode** ASlots, uint32_t ACapacity) {
  FFreeSlots[static_cast<size_t>(std::countr_zero(ACapacity))].push_back(ASlots);
}

void TParseTreeArena::Release(TNoTerminalNode* ANode) {
  for (TNoTerminalNode* child : ANode->Nodes().FItems) Release(child);
  ANode->Nodes().FItems.clear();
  if (ANode->FParser) ANode->FParser->ForgetTempNode(ANode);
  ANode->FParser = nullptr;
  ANode->FParent = nullptr;
  FFree.push_back(ANode);
}

}  // namespace zt
