#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zt {

class TvxSyntaxParser;
class TNoTerminal;
class TNoTerminalNode;
class TInclude;
class TParseTreeArena;

// The children of one node, in an array whose room comes from the tree's arena: a tree has
// about as many child lists as nodes, and each would otherwise be an allocation of its own. A
// list of one child (a third of the lists that have any) keeps it in place of the pointer to its
// room, and takes room only for a second one.
class TNodeSlots {
 public:
  std::size_t size() const { return FCount & kCountBits; }
  bool empty() const { return size() == 0; }
  TNoTerminalNode* operator[](std::size_t i) const { return Data()[i]; }
  TNoTerminalNode* back() const { return Data()[size() - 1]; }
  TNoTerminalNode* const* begin() const { return Data(); }
  TNoTerminalNode* const* end() const { return Data() + size(); }
  void pop_back() {
    if (Single())
      Empty();
    else
      --FCount;
  }
  void clear() {
    if (Single())
      Empty();
    else
      FCount = 0;
  }
  void push_back(TParseTreeArena& AArena, TNoTerminalNode* ANode) {
    if (FCount == 0 && !FData) {
      FOne = ANode;
      FCount = kSingle | 1;
      return;
    }
    if (Full()) Grow(AArena);
    FData[FCount++] = ANode;
  }
  void erase(std::size_t i);

 private:
  // Set in the count while the list holds one child in place (FOne).
  static constexpr uint32_t kSingle = uint32_t{1} << 31;
  static constexpr uint32_t kCountBits = kSingle - 1;
  // Most nodes that have two children or more have four or fewer (a rule's parts): room starts
  // for four, so that it seldom grows.
  static constexpr uint32_t kFirstSlots = 4;
  bool Single() const { return (FCount & kSingle) != 0; }
  TNoTerminalNode* const* Data() const { return Single() ? &FOne : FData; }
  // No child and no room.
  void Empty() {
    FData = nullptr;
    FCount = 0;
  }
  // The room is not stored: a list grows by doubling from four, so its room is the least power
  // of two, four or more, that holds its count. A list that lost children may have more room
  // than that; it is then only taken for less.
  uint32_t Capacity() const { return FData ? std::max(kFirstSlots, std::bit_ceil(FCount)) : 0; }
  bool Full() const {
    return Single() || !FData || (FCount >= kFirstSlots && (FCount & (FCount - 1)) == 0);
  }
  void Grow(TParseTreeArena& AArena);

  union {
    TNoTerminalNode** FData = nullptr;  // the room, while the list is not Single
    TNoTerminalNode* FOne;              // the child, while it is
  };
  uint32_t FCount = 0;
};

// The child list of a node. It owns its nodes: deleting one frees its subtree. It is part of
// its node (a tree has as many lists as nodes), which it reaches without a pointer of its own.
class TNoTerminalNodes {
 public:
  TNoTerminalNodes(const TNoTerminalNodes&) = delete;
  TNoTerminalNodes& operator=(const TNoTerminalNodes&) = delete;

  // Appends a node for that rule, carrying the owner node's parser.
  TNoTerminalNode* Add(int32_t NoTermIndex);
  void Delete(int i);
  // Index of the first child of that rule, or -1.
  int IndexOf(int32_t NoTerminalIndex) const;
  // The first child of the rule of that name, or nullptr.
  TNoTerminalNode* FindByNoTerminalName(const QString& AName) const;

  int Count() const { return static_cast<int>(FItems.size()); }
  TNoTerminalNode* Items(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= FItems.size()) ThrowIndexOutOfRange();
    return FItems[static_cast<size_t>(i)];
  }
  TNoTerminalNode* operator[](int i) const { return Items(i); }
  TNoTerminalNode* OwnerNode() const;

 private:
  friend class TNoTerminalNode;
  friend class TParseTreeArena;
  friend class TvxSyntaxParser;

  TNoTerminalNodes() = default;
  [[noreturn]] static void ThrowIndexOutOfRange();

  // The node's own fields follow in the room the list leaves at its end.
  [[no_unique_address]] TNodeSlots FItems;
};

// One parse-tree node: the text of one rule match. Nodes live in the tree's arena and are freed
// with the tree; code generators keep none beyond the scan. A unit has about fourteen a line,
// and each new page of the arena costs the system a clearing: the node is kept to 32 bytes. Its
// parser is found from the arena block it lies in, and the buffer it was read from, which is the
// parser's own input for nearly every node, is kept aside by the parser for the few that came
// from an included buffer.
class TNoTerminalNode : private TNoTerminalNodes {
 public:
  TNoTerminalNode(const TNoTerminalNode&) = delete;
  TNoTerminalNode& operator=(const TNoTerminalNode&) = delete;

  int32_t NoTerminalIndex() const { return FNoTerminalIndex; }
  // First and last input position of the node's text; an empty match ends one before it begins.
  int32_t InputInitialPos() const { return FInputInitialPos; }
  void SetInputInitialPos(int32_t Value) { FInputInitialPos = Value; }
  int32_t InputFinalPos() const { return FInputFinalPos; }
  void SetInputFinalPos(int32_t Value) { FInputFinalPos = Value; }
  TNoTerminalNodes& Nodes() { return *this; }
  const TNoTerminalNodes& Nodes() const { return *this; }
  TvxSyntaxParser* vxSyntaxParser() const;
  // The buffer the node was read from; nullptr for the parser's own input.
  TInclude* Include() const;
  void SetInclude(TInclude* Value);

  TNoTerminalNodes* OwnerNodes() const { return FParent ? &FParent->Nodes() : nullptr; }
  TNoTerminalNode* ParentNode() const { return FParent; }
  TNoTerminal* NoTerminal() const;

  QString InputToken() const;
  // The same text, read in place: valid until the parser's input changes.
  QStringView InputTokenView() const;
  // The node's text without a remark that ends it.
  QString StrToken() const;
  // The same text, read in place: valid until the parser's input changes.
  QStringView StrTokenView() const;
  // Positions relative to the parent's first character (1 = that character); absolute for the
  // root.
  int32_t InitialPos() const;
  void SetInitialPos(int32_t Value);
  int32_t FinalPos() const;
  void SetFinalPos(int32_t Value);
  int32_t TokenLenght() const { return FInputFinalPos - FInputInitialPos + 1; }
  void SetTokenLenght(int32_t Value) { FInputFinalPos = FInputInitialPos + Value - 1; }
  // Character i (1-based) of the node's text; #0 outside it.
  QChar GetInputChar(int i) const;

  // Replaces the node's text in the parser's input, drops its children and moves the other
  // nodes by the change in length.
  void ChangeNodeString(const QString& s);

 private:
  friend class TParseTreeArena;
  friend class TNoTerminalNodes;
  friend class TvxSyntaxParser;

  TNoTerminalNode() = default;
  ~TNoTerminalNode() = default;
  const QString& Buffer() const;
  void MoveAfterChange(TNoTerminalNode* AChanged, int32_t AOldFinal, int32_t ADelta);

  int32_t FNoTerminalIndex = 0;
  int32_t FInputInitialPos = -1;
  int32_t FInputFinalPos = -1;
  TNoTerminalNode* FParent = nullptr;
};

static_assert(sizeof(void*) != 8 || sizeof(TNoTerminalNode) == 32,
              "a node is its child list, three positions and its parent");

inline TNoTerminalNode* TNoTerminalNodes::OwnerNode() const {
  return static_cast<TNoTerminalNode*>(const_cast<TNoTerminalNodes*>(this));
}

// Storage of one parse tree's nodes and child lists, carved from blocks of kBlockBytes that
// start on a multiple of kBlockBytes: the block's first bytes name the parser, so that a node
// finds its parser from its own address. A tree fills its blocks from front to back, so a
// small unit's tree touches a few pages of one block; a large source's blocks are asked for
// large pages from the start, so that filling them costs a few faults rather than thousands.
// Nodes dropped by backtracking are recycled, and child lists that grow hand their old room to
// the next list of that size; the whole tree is freed at once with the arena.
class TParseTreeArena {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{2} << 20;

  // ASourceLength: the length of the source the tree will be read from, which tells how large
  // the tree will grow.
  TParseTreeArena(TvxSyntaxParser* AParser, int32_t ASourceLength);
  TParseTreeArena(const TParseTreeArena&) = delete;
  TParseTreeArena& operator=(const TParseTreeArena&) = delete;
  ~TParseTreeArena();

  TNoTerminalNode* New(TNoTerminalNodes* AOwnerNodes, int32_t ANoTerminalIndex);
  // Returns the node and its subtree to the arena.
  void Release(TNoTerminalNode* ANode);
  static TvxSyntaxParser* ParserOf(const TNoTerminalNode* ANode) {
    const auto block = reinterpret_cast<std::uintptr_t>(ANode) & ~(kBlockBytes - 1);
    return reinterpret_cast<const TBlockHeader*>(block)->Parser;
  }

 private:
  struct alignas(16) TBlockHeader {
    TvxSyntaxParser* Parser;
  };
  // A child list longer than this has room of its own, outside the blocks.
  static constexpr std::size_t kLargestSharedSlots = 8192;
  friend class TNodeSlots;
  // Room for ACapacity children (a power of two); given back when a list outgrows it, for the
  // next list of that size.
  TNoTerminalNode** AllocateSlots(uint32_t ACapacity);
  void FreeSlots(TNoTerminalNode** ASlots, uint32_t ACapacity);
  void* Take(std::size_t ABytes) {
    if (ABytes > FLeft) NewBlock();
    void* room = FNext;
    FNext += ABytes;
    FLeft -= ABytes;
    return room;
  }
  void NewBlock();

  TvxSyntaxParser* FParser;
  bool FLargePages = false;
  // The room of a large tree, as much as its source's length tells, taken from the heap in one
  // piece: freed with the tree, it is room the steps after the parse take without the system
  // clearing new pages for them. Blocks beyond it are mapped one by one.
  char* FReserved = nullptr;
  std::size_t FReservedBlocks = 0;
  std::size_t FReservedTaken = 0;
  std::vector<void*> FBlocks;  // the mapped blocks
  char* FNext = nullptr;
  std::size_t FLeft = 0;
  std::vector<TNoTerminalNode*> FFree;
  std::vector<void*> FOwnSlots;  // the room of long lists
  std::array<std::vector<TNoTerminalNode**>, 32> FFreeSlots;
};

inline TvxSyntaxParser* TNoTerminalNode::vxSyntaxParser() const {
  return TParseTreeArena::ParserOf(this);
}

}  // namespace zt
