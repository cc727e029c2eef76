#include "engine/parser/ParseTree.h"

#include "engine/parser/Parser.h"
#include "platform/rtl/LargeBlocks.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <new>
#include <stdexcept>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zt {

// ---- TNodeSlots ----

void TNodeSlots::erase(std::size_t i) {
  if (Single()) return Empty();
  std::copy(FData + i + 1, FData + FCount, FData + i);
  --FCount;
}

void TNodeSlots::Grow(TParseTreeArena& AArena) {
  if (Single()) {
    TNoTerminalNode* const one = FOne;
    FData = AArena.AllocateSlots(kFirstSlots);
    FData[0] = one;
    FCount = 1;
    return;
  }
  const uint32_t old = Capacity();
  TNoTerminalNode** data = AArena.AllocateSlots(old == 0 ? kFirstSlots : old * 2);
  std::copy(FData, FData + FCount, data);
  if (FData) AArena.FreeSlots(FData, old);
  FData = data;
}

// ---- TNoTerminalNodes ----

TNoTerminalNode* TNoTerminalNodes::Add(int32_t NoTermIndex) {
  TvxSyntaxParser* parser = OwnerNode()->vxSyntaxParser();
  TNoTerminalNode* node = parser->Arena()->New(this, NoTermIndex);
  FItems.push_back(*parser->Arena(), node);
  return node;
}

void TNoTerminalNodes::Delete(int i) {
  if (i < 0 || i >= Count()) return;
  TNoTerminalNode* node = FItems[static_cast<size_t>(i)];
  FItems.erase(static_cast<size_t>(i));
  node->vxSyntaxParser()->Arena()->Release(node);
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
  TvxSyntaxParser* parser = OwnerNode()->vxSyntaxParser();
  const int rule = parser->NoTerminals()->IndexOf(AName);
  if (rule < 0) return nullptr;
  const int i = IndexOf(rule);
  return i < 0 ? nullptr : Items(i);
}

// ---- TNoTerminalNode ----

TNoTerminal* TNoTerminalNode::NoTerminal() const {
  TNoTerminals* rules = vxSyntaxParser()->NoTerminals();
  return FNoTerminalIndex >= 0 && FNoTerminalIndex < rules->Count() ? rules->Items(FNoTerminalIndex)
                                                                    : nullptr;
}

TInclude* TNoTerminalNode::Include() const {
  return vxSyntaxParser()->IncludeOfNode(this);
}

void TNoTerminalNode::SetInclude(TInclude* Value) {
  vxSyntaxParser()->SetNodeInclude(this, Value);
}

const QString& TNoTerminalNode::Buffer() const {
  const TvxSyntaxParser* parser = vxSyntaxParser();
  if (TInclude* include = parser->IncludeOfNode(this)) return include->InputBuffer;
  return parser->MainInput();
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
  const TSyntaxComments* comments = vxSyntaxParser()->Comments();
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
  TvxSyntaxParser* parser = vxSyntaxParser();
  const int32_t oldFinal = FInputFinalPos;
  const int32_t delta = static_cast<int32_t>(s.size()) - TokenLenght();
  QString input = parser->Input();
  const int first = std::clamp<int>(FInputInitialPos, 1, static_cast<int>(input.size()) + 1);
  const int last = std::clamp<int>(FInputFinalPos, first - 1, static_cast<int>(input.size()));
  input.replace(first - 1, last - first + 1, s);
  parser->FInput = input;
  parser->BufferChanged();
  if (delta != 0) {
    if (parser->FTempNodeList) {
      for (TNoTerminalNode* n : *parser->FTempNodeList) n->MoveAfterChange(this, oldFinal, delta);
    } else {
      std::vector<TNoTerminalNode*> all;
      parser->CollectNodes(parser->Node(), all);
      for (TNoTerminalNode* n : all) n->MoveAfterChange(this, oldFinal, delta);
    }
  }
  FInputFinalPos += delta;
}

// ---- TParseTreeArena ----

namespace {

// A block of TParseTreeArena::kBlockBytes that starts on a multiple of its size. Taken straight
// from the system rather than through malloc: the alignment would cost malloc a block's worth of
// slack, and the pages are not cleared twice.
void* MapAlignedBlock(bool ALargePages) {
  constexpr std::size_t size = TParseTreeArena::kBlockBytes;
#if defined(__linux__)
  void* map = mmap(nullptr, size * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) throw std::bad_alloc();
  const auto begin = reinterpret_cast<std::uintptr_t>(map);
  const std::uintptr_t aligned = (begin + size - 1) & ~(size - 1);
  if (aligned > begin) munmap(map, aligned - begin);
  if (aligned + size < begin + size * 2)
    munmap(reinterpret_cast<void*>(aligned + size), begin + size * 2 - (aligned + size));
  void* block = reinterpret_cast<void*>(aligned);
  if (ALargePages) AdviseLargePages(block, size);
  return block;
#else
  (void)ALargePages;
  void* block = nullptr;
  if (posix_memalign(&block, size, size) != 0) throw std::bad_alloc();
  return block;
#endif
}

void UnmapAlignedBlock(void* ABlock) {
#if defined(__linux__)
  munmap(ABlock, TParseTreeArena::kBlockBytes);
#else
  std::free(ABlock);
#endif
}

// One block of small pages kept from the last tree that let one go. Trees are made again and
// again (each unit's parser makes one when it is made, and again at each clear and parse), and a
// block taken back is mapped already, with its first pages cleared by the system, where a new one
// costs a mapping and a fault for each page the tree touches. Any leftover bytes are overwritten
// as they are taken, as the arena does with the room it reuses within a tree.
std::atomic<void*> GSpareBlock{nullptr};

void* TakeSmallBlock() {
  if (void* spare = GSpareBlock.exchange(nullptr, std::memory_order_acquire)) return spare;
  return MapAlignedBlock(false);
}

void GiveBackSmallBlock(void* ABlock) {
  void* none = nullptr;
  if (!GSpareBlock.compare_exchange_strong(none, ABlock, std::memory_order_release))
    UnmapAlignedBlock(ABlock);
}

// Bytes of tree a source character makes, about: nodes and child lists together, in the
// languages' grammars.
constexpr std::size_t kTreeBytesPerChar = 32;
// The room a tree takes in one piece at most (sources of several million characters); a larger
// tree maps the rest of its blocks one by one, so that a huge source asks for no room it may not
// get in one piece.
constexpr std::size_t kMostReservedBlocks = 128;

}  // namespace

TParseTreeArena::TParseTreeArena(TvxSyntaxParser* AParser, int32_t ASourceLength)
    : FParser(AParser) {
  const std::size_t expected =
      static_cast<std::size_t>(std::max(ASourceLength, 0)) * kTreeBytesPerChar;
  FLargePages = expected > kBlockBytes / 2;
  if (!FLargePages) return;
  FReservedBlocks = std::min((expected + kBlockBytes - 1) / kBlockBytes, kMostReservedBlocks);
  FReserved = static_cast<char*>(std::aligned_alloc(kBlockBytes, FReservedBlocks * kBlockBytes));
  // Without the room in one piece the tree still has its blocks, mapped one by one.
  if (!FReserved) {
    FReservedBlocks = 0;
    return;
  }
  AdviseLargePages(FReserved, FReservedBlocks * kBlockBytes);
}

TParseTreeArena::~TParseTreeArena() {
  // Nodes and child lists own nothing outside the arena: the blocks go as they are.
  std::free(FReserved);
  // Only the first block of a tree expected to be small has small pages (see NewBlock).
  for (std::size_t i = 0; i < FBlocks.size(); ++i) {
    if (i == 0 && !FLargePages)
      GiveBackSmallBlock(FBlocks[i]);
    else
      UnmapAlignedBlock(FBlocks[i]);
  }
  for (void* room : FOwnSlots) FreeBlock(room);
}

void TParseTreeArena::NewBlock() {
  void* block;
  if (FReservedTaken < FReservedBlocks) {
    block = FReserved + FReservedTaken++ * kBlockBytes;
  } else {
    // A tree that outgrows one block is large whatever its source said.
    const bool large = FLargePages || FReservedTaken > 0 || !FBlocks.empty();
    FBlocks.reserve(FBlocks.size() + 1);
    block = large ? MapAlignedBlock(true) : TakeSmallBlock();
    FBlocks.push_back(block);
  }
  new (block) TBlockHeader{FParser};
  FNext = static_cast<char*>(block) + sizeof(TBlockHeader);
  FLeft = kBlockBytes - sizeof(TBlockHeader);
}

TNoTerminalNode* TParseTreeArena::New(TNoTerminalNodes* AOwnerNodes, int32_t ANoTerminalIndex) {
  TNoTerminalNode* node;
  if (!FFree.empty()) {
    node = FFree.back();
    FFree.pop_back();
  } else {
    node = new (Take(sizeof(TNoTerminalNode))) TNoTerminalNode();
  }
  node->FNoTerminalIndex = ANoTerminalIndex;
  node->FInputInitialPos = -1;
  node->FInputFinalPos = -1;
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
  const std::size_t bytes = std::size_t{ACapacity} * sizeof(TNoTerminalNode*);
  if (ACapacity > kLargestSharedSlots) {
    FOwnSlots.reserve(FOwnSlots.size() + 1);
    FOwnSlots.push_back(AllocateBlock(bytes));
    return static_cast<TNoTerminalNode**>(FOwnSlots.back());
  }
  return static_cast<TNoTerminalNode**>(Take(bytes));
}

void TParseTreeArena::FreeSlots(TNoTerminalNode** ASlots, uint32_t ACapacity) {
  FFreeSlots[static_cast<size_t>(std::countr_zero(ACapacity))].push_back(ASlots);
}

void TParseTreeArena::Release(TNoTerminalNode* ANode) {
  for (TNoTerminalNode* child : ANode->Nodes().FItems) Release(child);
  ANode->Nodes().FItems.clear();
  FParser->ForgetTempNode(ANode);
  if (FParser->FNodeIncludes) FParser->SetNodeInclude(ANode, nullptr);
  ANode->FParent = nullptr;
  FFree.push_back(ANode);
}

}  // namespace zt
