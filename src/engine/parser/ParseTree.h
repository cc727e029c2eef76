#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace zt {

class TvxSyntaxParser;
class TNoTerminal;
class TNoTerminalNode;
class TInclude;
class TParseTreeArena;

// The child list of a node. It owns its nodes: deleting one frees its subtree.
class TNoTerminalNodes {
 public:
  explicit TNoTerminalNodes(TNoTerminalNode* AOwnerNode) : FOwnerNode(AOwnerNode) {}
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
  TNoTerminalNode* Items(int i) const { return FItems.at(static_cast<size_t>(i)); }
  TNoTerminalNode* operator[](int i) const { return Items(i); }
  TNoTerminalNode* OwnerNode() const { return FOwnerNode; }

 private:
  friend class TNoTerminalNode;
  friend class TParseTreeArena;
  friend class TvxSyntaxParser;

  TNoTerminalNode* FOwnerNode;
  std::vector<TNoTerminalNode*> FItems;
};

// One parse-tree node: the text of one rule match. Nodes live in the tree's arena and are freed
// with the tree; code generators keep none beyond the scan.
class TNoTerminalNode {
 public:
  TNoTerminalNode(const TNoTerminalNode&) = delete;
  TNoTerminalNode& operator=(const TNoTerminalNode&) = delete;

  int32_t NoTerminalIndex() const { return FNoTerminalIndex; }
  // First and last input position of the node's text; an empty match ends one before it begins.
  int32_t InputInitialPos() const { return FInputInitialPos; }
  void SetInputInitialPos(int32_t Value) { FInputInitialPos = Value; }
  int32_t InputFinalPos() const { return FInputFinalPos; }
  void SetInputFinalPos(int32_t Value) { FInputFinalPos = Value; }
  TNoTerminalNodes& Nodes() { return FNodes; }
  const TNoTerminalNodes& Nodes() const { return FNodes; }
  TvxSyntaxParser* vxSyntaxParser() const { return FParser; }
  // The buffer the node was read from; nullptr for the parser's own input.
  TInclude* Include() const { return FInclude; }
  void SetInclude(TInclude* Value) { FInclude = Value; }

  TNoTerminalNodes* OwnerNodes() const { return FOwnerNodes; }
  TNoTerminalNode* ParentNode() const { return FOwnerNodes ? FOwnerNodes->OwnerNode() : nullptr; }
  TNoTerminal* NoTerminal() const;

  QString InputToken() const;
  // The same text, read in place: valid until the parser's input changes.
  QStringView InputTokenView() const;
  // The node's text without a remark that ends it.
  QString StrToken() const;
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

  TNoTerminalNode() : FNodes(this) {}
  ~TNoTerminalNode() = default;
  const QString& Buffer() const;
  void MoveAfterChange(TNoTerminalNode* AChanged, int32_t AOldFinal, int32_t ADelta);

  int32_t FNoTerminalIndex = 0;
  int32_t FInputInitialPos = -1;
  int32_t FInputFinalPos = -1;
  TNoTerminalNodes FNodes;
  TvxSyntaxParser* FParser = nullptr;
  TInclude* FInclude = nullptr;
  TNoTerminalNodes* FOwnerNodes = nullptr;
};

// Storage of one parse tree's nodes. Nodes dropped by backtracking are recycled (their child
// vectors keep their capacity); the whole tree is freed at once with the arena. Chunks double in
// size up to a large block, so a small unit's tree stays small and a large one's fills few,
// large pages.
class TParseTreeArena {
 public:
  TParseTreeArena();
  TParseTreeArena(const TParseTreeArena&) = delete;
  TParseTreeArena& operator=(const TParseTreeArena&) = delete;
  ~TParseTreeArena();

  TNoTerminalNode* New(TvxSyntaxParser* AParser, TNoTerminalNodes* AOwnerNodes,
                       int32_t ANoTerminalIndex);
  // Returns the node and its subtree to the arena.
  void Release(TNoTerminalNode* ANode);

 private:
  static constexpr size_t kFirstChunkNodes = 256;
  struct TChunk {
    TNoTerminalNode* Nodes;
    size_t Capacity;
  };
  std::vector<TChunk> FChunks;
  size_t FUsedInLastChunk = 0;
  std::vector<TNoTerminalNode*> FFree;
};

}  // namespace zt
